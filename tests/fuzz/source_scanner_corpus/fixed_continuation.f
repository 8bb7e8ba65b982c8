C scanner-options:
C     Continuation lines: any character but a blank or a zero in column
C     6 continues the line before it, with comment lines between; blanks
C     mean nothing, so a name goes on across the row's end; a zero in
C     column 6 begins a statement; ";" separates statements.
      PROGRAM CONTIN
      INTEGER ITOTAL,
C     a comment line between the lines of a statement
     1        JVALUE,
*     and another, then an empty line

     +        KVALUE
      ITOTAL = 1 +
     &         2 +
     $         3
     0JVALUE = 1 000 000
      KVALUE = ITOT
     &AL
      ITOTAL = 4; JVALUE = 5;; KVALUE = 6;
      PRINT *, ITOTAL, JVALUE,
     !         KVALUE
      END
