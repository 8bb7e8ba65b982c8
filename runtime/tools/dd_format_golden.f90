! Prints REAL(16) values under the edit descriptors and rounding modes the
! decimal output tests compare with.  Standard input: the number of
! descriptors, one descriptor a line (index and format text), then lines of
! "value-index mode-index hi lo" (i6, i1, z16, z16) with hi and lo the bit patterns of the two
! doubles in hexadecimal.  The sum hi + lo is exact in REAL(16) (a -0 high part with a zero low
! part stays -0).  Standard
! output: "value-index descriptor-index mode-index |text|" per line.
program dd_format_golden
  implicit none
  integer, parameter :: qp = 16
  integer :: n_formats, i, iv, im, ios, idx
  character(len=64) :: formats(64)
  character(len=512) :: line, text
  character(len=10), parameter :: modes(5) = &
       [character(len=10) :: 'NEAREST', 'UP', 'DOWN', 'ZERO', 'COMPATIBLE']
  integer(8) :: bh, bl
  real(8) :: h, l
  real(qp) :: q

  read (*, *) n_formats
  do i = 1, n_formats
     read (*, '(a)') line
     read (line, *) idx
     formats(idx) = adjustl(line(index(line, ' ') + 1:))
  end do
  do
     read (*, '(i6, 1x, i1, 1x, z16, 1x, z16)', iostat=ios) iv, im, bh, bl
     if (ios /= 0) exit
     h = transfer(bh, h)
     l = transfer(bl, l)
     q = real(h, qp)
     if (l /= 0) q = q + real(l, qp)
     do i = 1, n_formats
        text = ''
        write (text, '(' // trim(formats(i)) // ')', round=trim(modes(im))) q
        write (*, '(i0, 1x, i0, 1x, i0, 1x, a, a, a)') iv, i, im, '|', trim(text), '|'
     end do
  end do
end program dd_format_golden
