C scanner-options: -fopenmp
C     Continuation lines of another kind than the line they continue:
C     a directive continued by an ordinary line, an ordinary line by a
C     directive line, a conditional line by an ordinary line.
      PROGRAM OMPMIX
      INTEGER I
      REAL X
      X = 1.0
!$OMP PARALLEL
     &PRIVATE(I)
!$OMP END PARALLEL
      X = X +
!$OMP&  2.0
!$    X = X
     &  + 3.0
      PRINT *, X
      END
