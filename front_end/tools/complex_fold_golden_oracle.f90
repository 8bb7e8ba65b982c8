! Run-time oracle of the complex operator golden table: reads lines of
! "kind op are aim bre bim" (kind 4 or 8; op 1 + 2 - 3 * 4 / 5 **; the
! parts' bits as signed integers) and writes the bits of the result's real
! and imaginary parts.  Built -O0 -ffp-contract=off.
program complex_fold_golden_oracle
  implicit none
  integer :: kind, op, ios
  integer(8) :: p(4), r8(2)
  integer(4) :: r4(2)
  complex(4) :: x4, y4, z4
  complex(8) :: x8, y8, z8
  do
    read (*, *, iostat=ios) kind, op, p
    if (ios /= 0) exit
    if (kind == 4) then
      x4 = cmplx(transfer(int(p(1), 4), 1.0), transfer(int(p(2), 4), 1.0), 4)
      y4 = cmplx(transfer(int(p(3), 4), 1.0), transfer(int(p(4), 4), 1.0), 4)
      select case (op)
      case (1); z4 = x4 + y4
      case (2); z4 = x4 - y4
      case (3); z4 = x4 * y4
      case (4); z4 = x4 / y4
      case default; z4 = x4 ** y4
      end select
      r4(1) = transfer(real(z4), r4(1))
      r4(2) = transfer(aimag(z4), r4(2))
      write (*, '(I0, 1X, I0)') r4
    else
      x8 = cmplx(transfer(p(1), 1.0d0), transfer(p(2), 1.0d0), 8)
      y8 = cmplx(transfer(p(3), 1.0d0), transfer(p(4), 1.0d0), 8)
      select case (op)
      case (1); z8 = x8 + y8
      case (2); z8 = x8 - y8
      case (3); z8 = x8 * y8
      case (4); z8 = x8 / y8
      case default; z8 = x8 ** y8
      end select
      r8(1) = transfer(real(z8, 8), r8(1))
      r8(2) = transfer(aimag(z8), r8(2))
      write (*, '(I0, 1X, I0)') r8
    end if
  end do
end program complex_fold_golden_oracle
