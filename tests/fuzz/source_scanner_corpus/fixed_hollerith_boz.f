C scanner-options:
C     Hollerith constants (in DATA after a repeat count too) and BOZ
C     literals; a doubled apostrophe inside a character literal; a
C     Hollerith constant that runs into the row's padding.
      PROGRAM HOLBOZ
      INTEGER I, J, K, L(2)
      CHARACTER*4 C
      DATA I, J, K /B'101', O'17', Z'1F'/
      DATA L /2*4HABCD/
      C = 'IT''S'
      CALL SHOW(2HOK)
      CALL SHOW(5HAB
     1)
      PRINT *, I, J, K, C
      END
      SUBROUTINE SHOW(H)
      INTEGER H
      PRINT 10, H
   10 FORMAT (1X, A2)
      END
