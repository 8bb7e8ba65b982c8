C scanner-options:
C     Continuation marks where no statement is continued: on the first
C     line of a program, after an END line; a label on a continuation
C     line.
     1PROGRAM CONERR
      INTEGER I
      I = 1 +
   10+    2
      END
     +SUBROUTINE S
      END
