! Run-time oracle for the differential tables of the constant folder: reads
! operands as bit patterns at run time, so nothing is folded by the
! compiler, and prints each result's bits with the IEEE flags it raised.
! Built -O0 -ffp-contract=off -fno-range-check.
!
! Standard input, one case a line, the first field naming the category:
!   I  kind op a b        integer a op b (op 1 + 2 - 3 * 4 / 5 **) in
!                         INTEGER(kind); prints the kind's result (0 where
!                         the exact one does not fit) and the exact result
!                         in INTEGER(16)
!   R2I skind tkind bits  INT(x, tkind) of REAL(skind) bits: class (0 in
!                         range, 1 out of range, 2 NaN) and the result
!   I2R skind tkind v     REAL(i, tkind) of INTEGER(skind) v: bits, inexact
!   D2F bits              REAL(x, 4) of a double: bits, overflow, underflow,
!                         inexact
!   CMP lk lbits rk rbits a < b, a == b, a > b of two operands, each kind
!                         code 3 (INTEGER(4)), 14 (INTEGER(8)), 4 (REAL(4)),
!                         5 (REAL(8)) with its bits in hexadecimal
!   TR kind bits          TRANSFER(bits, 0.0_kind): bits, 1 NaN, 2 infinite
! Integers are decimal, bits hexadecimal.  Each output line repeats the case
! number first.
program arith_golden_oracle
  use, intrinsic :: ieee_arithmetic
  use, intrinsic :: ieee_exceptions
  implicit none
  character(len=256) :: line
  character(len=4) :: cat
  integer :: ios, n
  n = 0
  do
     read (*, '(a)', iostat=ios) line
     if (ios /= 0) exit
     n = n + 1
     read (line, *) cat
     select case (trim(cat))
     case ('I')
        call integer_case(n, line)
     case ('R2I')
        call real_to_integer_case(n, line)
     case ('I2R')
        call integer_to_real_case(n, line)
     case ('D2F')
        call double_to_single_case(n, line)
     case ('CMP')
        call comparison_case(n, line)
     case ('TR')
        call transfer_case(n, line)
     end select
  end do

contains

  subroutine integer_case(n, line)
    integer, intent(in) :: n
    character(len=*), intent(in) :: line
    character(len=4) :: cat
    integer :: kind, op
    integer(8) :: a, b
    integer(16) :: qa, qb, q
    integer(1) :: a1, b1
    integer(2) :: a2, b2
    integer(4) :: a4, b4
    integer(8) :: r
    read (line, *) cat, kind, op, a, b
    qa = a
    qb = b
    q = 0
    r = 0
    if ((op == 4 .and. b == 0) .or. (op == 5 .and. a == 0 .and. b <= 0)) then
       write (*, '(i0, 1x, i0, 1x, i0)') n, 0, 0
       return
    end if
    select case (op)
    case (1)
       q = qa + qb
    case (2)
       q = qa - qb
    case (3)
       q = qa * qb
    case (4)
       q = qa / qb
    case (5)
       q = qa ** qb
    end select
    ! The kind's own result only where the exact one fits it (the
    ! processor traps the quotient of the most negative value and -1).
    if (q < -2_16 ** (8 * kind - 1) .or. q >= 2_16 ** (8 * kind - 1)) then
       write (*, '(i0, 1x, i0, 1x, i0)') n, 0, q
       return
    end if
    select case (kind)
    case (1)
       a1 = int(a, 1)
       b1 = int(b, 1)
       r = iop1(a1, b1, op)
    case (2)
       a2 = int(a, 2)
       b2 = int(b, 2)
       r = iop2(a2, b2, op)
    case (4)
       a4 = int(a, 4)
       b4 = int(b, 4)
       r = iop4(a4, b4, op)
    case (8)
       r = iop8(a, b, op)
    end select
    write (*, '(i0, 1x, i0, 1x, i0)') n, r, q
  end subroutine integer_case

  integer(8) function iop1(a, b, op)
    integer(1), intent(in) :: a, b
    integer, intent(in) :: op
    integer(1) :: r
    select case (op)
    case (1); r = a + b
    case (2); r = a - b
    case (3); r = a * b
    case (4); r = a / b
    case default; r = a ** b
    end select
    iop1 = r
  end function iop1

  integer(8) function iop2(a, b, op)
    integer(2), intent(in) :: a, b
    integer, intent(in) :: op
    integer(2) :: r
    select case (op)
    case (1); r = a + b
    case (2); r = a - b
    case (3); r = a * b
    case (4); r = a / b
    case default; r = a ** b
    end select
    iop2 = r
  end function iop2

  integer(8) function iop4(a, b, op)
    integer(4), intent(in) :: a, b
    integer, intent(in) :: op
    integer(4) :: r
    select case (op)
    case (1); r = a + b
    case (2); r = a - b
    case (3); r = a * b
    case (4); r = a / b
    case default; r = a ** b
    end select
    iop4 = r
  end function iop4

  integer(8) function iop8(a, b, op)
    integer(8), intent(in) :: a, b
    integer, intent(in) :: op
    select case (op)
    case (1); iop8 = a + b
    case (2); iop8 = a - b
    case (3); iop8 = a * b
    case (4); iop8 = a / b
    case default; iop8 = a ** b
    end select
  end function iop8

  subroutine real_to_integer_case(n, line)
    integer, intent(in) :: n
    character(len=*), intent(in) :: line
    character(len=4) :: cat
    integer :: sk, tk, cls
    integer(8) :: bits, r
    real(4) :: x4
    real(8) :: x8
    real(16) :: t, lo, hi
    read (line, *) cat, sk, tk
    read (line(index(trim(line), ' ', back=.true.) + 1:len_trim(line)), '(z16)') bits
    if (sk == 4) then
       x4 = transfer(int(bits, 4), x4)
       x8 = x4
    else
       x8 = transfer(bits, x8)
    end if
    lo = -2.0_16 ** (8 * tk - 1)
    hi = 2.0_16 ** (8 * tk - 1) - 1
    r = 0
    if (ieee_is_nan(x8)) then
       cls = 2
    else if (.not. ieee_is_finite(x8)) then
       cls = 1
    else
       t = aint(real(x8, 16))
       if (t < lo .or. t > hi) then
          cls = 1
       else
          cls = 0
       end if
    end if
    if (cls /= 1) then
       select case (tk)
       case (1)
          if (sk == 4) then; r = int(x4, 1); else; r = int(x8, 1); end if
       case (2)
          if (sk == 4) then; r = int(x4, 2); else; r = int(x8, 2); end if
       case (4)
          if (sk == 4) then; r = int(x4, 4); else; r = int(x8, 4); end if
       case (8)
          if (sk == 4) then; r = int(x4, 8); else; r = int(x8, 8); end if
       end select
    end if
    write (*, '(i0, 1x, i0, 1x, i0)') n, cls, r
  end subroutine real_to_integer_case

  subroutine integer_to_real_case(n, line)
    integer, intent(in) :: n
    character(len=*), intent(in) :: line
    character(len=4) :: cat
    integer :: sk, tk
    integer(8) :: v, bits
    integer(4) :: v4
    real(4) :: r4
    real(8) :: r8
    logical :: inexact
    read (line, *) cat, sk, tk, v
    v4 = int(v, 4)
    call ieee_set_flag(ieee_all, .false.)
    if (tk == 4) then
       if (sk == 4) then; r4 = real(v4, 4); else; r4 = real(v, 4); end if
       bits = transfer(r4, 0_4)
       bits = iand(bits, int(z'FFFFFFFF', 8))
    else
       if (sk == 4) then; r8 = real(v4, 8); else; r8 = real(v, 8); end if
       bits = transfer(r8, 0_8)
    end if
    call ieee_get_flag(ieee_inexact, inexact)
    write (*, '(i0, 1x, z16.16, 1x, l1)') n, bits, inexact
  end subroutine integer_to_real_case

  subroutine double_to_single_case(n, line)
    integer, intent(in) :: n
    character(len=*), intent(in) :: line
    integer(8) :: bits
    integer(4) :: out
    real(8) :: x
    real(4) :: f
    logical :: overflow, underflow, inexact
    read (line(index(trim(line), ' ', back=.true.) + 1:len_trim(line)), '(z16)') bits
    x = transfer(bits, x)
    call ieee_set_flag(ieee_all, .false.)
    f = real(x, 4)
    call ieee_get_flag(ieee_overflow, overflow)
    call ieee_get_flag(ieee_underflow, underflow)
    call ieee_get_flag(ieee_inexact, inexact)
    out = transfer(f, out)
    write (*, '(i0, 1x, z8.8, 1x, l1, 1x, l1, 1x, l1)') n, out, overflow, underflow, inexact
  end subroutine double_to_single_case

  subroutine comparison_case(n, line)
    integer, intent(in) :: n
    character(len=*), intent(in) :: line
    character(len=4) :: cat
    character(len=16) :: lt, rt
    integer :: lk, rk
    integer(8) :: lb, rb
    logical :: less, equal, greater
    read (line, *) cat, lk, lt, rk, rt
    read (lt, '(z16)') lb
    read (rt, '(z16)') rb
    call relate(lk, lb, rk, rb, less, equal, greater)
    write (*, '(i0, 1x, l1, 1x, l1, 1x, l1)') n, less, equal, greater
  end subroutine comparison_case

  ! Each pair compared in its own kinds, as the language mixes them.
  subroutine relate(lk, lb, rk, rb, less, equal, greater)
    integer, intent(in) :: lk, rk
    integer(8), intent(in) :: lb, rb
    logical, intent(out) :: less, equal, greater
    integer(4) :: li4, ri4
    integer(8) :: li8, ri8
    real(4) :: lf, rf
    real(8) :: ld, rd
    li4 = int(lb, 4); ri4 = int(rb, 4)
    li8 = lb; ri8 = rb
    lf = transfer(int(lb, 4), lf); rf = transfer(int(rb, 4), rf)
    ld = transfer(lb, ld); rd = transfer(rb, rd)
    select case (lk * 100 + rk)
    case (303); less = li4 < ri4; equal = li4 == ri4; greater = li4 > ri4
    case (314); less = li4 < ri8; equal = li4 == ri8; greater = li4 > ri8
    case (304); less = li4 < rf; equal = li4 == rf; greater = li4 > rf
    case (305); less = li4 < rd; equal = li4 == rd; greater = li4 > rd
    case (1403); less = li8 < ri4; equal = li8 == ri4; greater = li8 > ri4
    case (1414); less = li8 < ri8; equal = li8 == ri8; greater = li8 > ri8
    case (1404); less = li8 < rf; equal = li8 == rf; greater = li8 > rf
    case (1405); less = li8 < rd; equal = li8 == rd; greater = li8 > rd
    case (403); less = lf < ri4; equal = lf == ri4; greater = lf > ri4
    case (414); less = lf < ri8; equal = lf == ri8; greater = lf > ri8
    case (404); less = lf < rf; equal = lf == rf; greater = lf > rf
    case (405); less = lf < rd; equal = lf == rd; greater = lf > rd
    case (503); less = ld < ri4; equal = ld == ri4; greater = ld > ri4
    case (514); less = ld < ri8; equal = ld == ri8; greater = ld > ri8
    case (504); less = ld < rf; equal = ld == rf; greater = ld > rf
    case default; less = ld < rd; equal = ld == rd; greater = ld > rd
    end select
  end subroutine relate

  subroutine transfer_case(n, line)
    integer, intent(in) :: n
    character(len=*), intent(in) :: line
    character(len=4) :: cat
    integer :: kind, cls
    integer(8) :: bits, out
    real(4) :: f
    real(8) :: d
    read (line, *) cat, kind
    read (line(index(trim(line), ' ', back=.true.) + 1:len_trim(line)), '(z16)') bits
    if (kind == 4) then
       f = transfer(int(bits, 4), f)
       out = iand(int(transfer(f, 0_4), 8), int(z'FFFFFFFF', 8))
       d = f
    else
       d = transfer(bits, d)
       out = transfer(d, out)
    end if
    cls = 0
    if (ieee_is_nan(d)) then
       cls = 1
    else if (.not. ieee_is_finite(d)) then
       cls = 2
    end if
    write (*, '(i0, 1x, z16.16, 1x, i0)') n, out, cls
  end subroutine transfer_case

end program arith_golden_oracle
