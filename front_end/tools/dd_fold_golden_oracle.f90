! REAL(16) oracle of the double-double operator golden table: reads lines of
! "op ah al bh bl" (op 1 + 2 - 3 * 4 / 5 ** integer 6 ** real; each operand
! a double-double given as the bits of its high and low doubles as signed
! integers; for op 5 bh is the integer exponent and bl is 0), forms each
! operand as real(hi, 16) + real(lo, 16) in IEEE binary128 (exact for the
! operands the generator draws) and writes the bits of a op b, one line each.
program dd_fold_golden_oracle
  implicit none
  integer, parameter :: qp = 16
  integer :: op, ios
  integer(8) :: ah, al, bh, bl
  real(qp) :: a, b, r
  do
    read (*, *, iostat=ios) op, ah, al, bh, bl
    if (ios /= 0) exit
    a = real(transfer(ah, 1.0d0), qp) + real(transfer(al, 1.0d0), qp)
    if (op /= 5) b = real(transfer(bh, 1.0d0), qp) + real(transfer(bl, 1.0d0), qp)
    select case (op)
    case (1); r = a + b
    case (2); r = a - b
    case (3); r = a * b
    case (4); r = a / b
    case (5); r = a ** int(bh, 4)
    case default; r = a ** b
    end select
    write (*, '(z32.32)') transfer(r, 0_16)
  end do
end program dd_fold_golden_oracle
