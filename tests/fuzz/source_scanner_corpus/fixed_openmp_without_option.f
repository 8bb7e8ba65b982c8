C scanner-options:
C     Without the OpenMP setting the sentinel lines are comments; a
C     directive line among the comments draws one warning per file.
      PROGRAM NOOMP
      INTEGER I
      I = 1
C$OMP PARALLEL
!$OMP BARRIER
!$    I = 2
C$OMP END PARALLEL
      PRINT *, I
      END
