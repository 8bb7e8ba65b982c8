C scanner-options:
C     FORMAT items re-cut from the names and numbers the tokeniser cut:
C     I5, 1I5, E12.4, 1PE12.4, 2P, and DT'list'(10); the slashes and
C     colons FORMAT reads apart.
      PROGRAM FMTS
      INTEGER I
      REAL X
      I = 42
      X = 3.25
      WRITE (*, 100) I, I, X, X
  100 FORMAT (I5, 1I5, E12.4, 1PE12.4)
      WRITE (*, 200) X
  200 FORMAT (2P, F10.3, 1X, 'DONE'//3HABC, :, 2(I3/))
  300 FORMAT (DT'list'(10), 3F10.3)
      END
