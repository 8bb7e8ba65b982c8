C scanner-options:
C     Declarations of fixed form: types with lengths and attributes run
C     together, IMPLICIT with letters and selectors, blank COMMON, a
C     derived type, a module and its procedures.
      MODULE FXDECL
      IMPLICIT REAL*8 (A-H, O-Z), INTEGER (I-N)
      TYPE POINT
         REAL X, Y
      END TYPE POINT
      TYPE, EXTENDS(POINT) :: POINT3
         REAL Z
      END TYPE
      INTEGER, PARAMETER :: NMAX = 10
      REAL*8 D1, TABLE(NMAX)
      CHARACTER*8 HELLO, NAMES(3)*4
      LOGICAL, DIMENSION(NMAX) :: FLAGS
      COMMON // SCRAT(4)
      CONTAINS
      PURE INTEGER FUNCTION TWICE(K)
      INTEGER, INTENT(IN) :: K
      TWICE = 2 * K
      END FUNCTION TWICE
      SUBROUTINE MOVE(P)
      TYPE(POINT), INTENT(INOUT) :: P
      P%X = P%X + 1.0
      END SUBROUTINE
      END MODULE FXDECL
