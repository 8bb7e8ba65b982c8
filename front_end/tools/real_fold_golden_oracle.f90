! Run-time oracle of the real operator golden tables: reads lines of
! "kind op a b" (kind 4 or 8; op 1 + 2 - 3 * 4 / 5 **; a and b the operands'
! bits as signed integers) and writes the result's bits, one line each.
! Built -O0 -ffp-contract=off, so each operation is one IEEE operation.
program real_fold_golden_oracle
  implicit none
  integer :: kind, op, ios
  integer(8) :: a8, b8, r8
  integer(4) :: a4, b4, r4
  real(4) :: x4, y4, z4
  real(8) :: x8, y8, z8
  do
    read (*, *, iostat=ios) kind, op, a8, b8
    if (ios /= 0) exit
    if (kind == 4) then
      a4 = int(a8, 4)
      b4 = int(b8, 4)
      x4 = transfer(a4, x4)
      y4 = transfer(b4, y4)
      select case (op)
      case (1); z4 = x4 + y4
      case (2); z4 = x4 - y4
      case (3); z4 = x4 * y4
      case (4); z4 = x4 / y4
      case default; z4 = x4 ** y4
      end select
      r4 = transfer(z4, r4)
      write (*, '(I0)') r4
    else
      x8 = transfer(a8, x8)
      y8 = transfer(b8, y8)
      select case (op)
      case (1); z8 = x8 + y8
      case (2); z8 = x8 - y8
      case (3); z8 = x8 * y8
      case (4); z8 = x8 / y8
      case default; z8 = x8 ** y8
      end select
      r8 = transfer(z8, r8)
      write (*, '(I0)') r8
    end if
  end do
end program real_fold_golden_oracle
