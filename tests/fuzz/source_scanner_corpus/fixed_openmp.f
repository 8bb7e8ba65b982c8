C scanner-options: -fopenmp
C     OpenMP sentinels in column 1 ("!", "C", "*"): directive lines and
C     their continuation lines, run-together directive words and
C     clauses,
C     and conditional-compilation lines with a label.
      PROGRAM OMPFIX
      INTEGER I, N
      REAL A(100), S
      N = 100
      S = 0.0
!$OMP PARALLEL DO PRIVATE(I) SHARED(A)
!$OMP&  REDUCTION(+:S)
      DO 10 I = 1, N
   10 S = S + A(I)
!$OMP END PARALLEL DO
C$OMP PARALLEL
*$OMP SINGLE
!$    S = S + 1.0
!$   &      + 2.0
!$OMP END SINGLE NOWAIT
C$OMP BARRIER
c$omp end parallel
!$ 20 CONTINUE
      PRINT *, S
      END
