C scanner-options:
C     Lexical errors: a zero label, a letter in a label, an invalid
C     character, an unterminated literal, a bad BOZ digit, a dangling
C     point, a label without a statement.
      PROGRAM LEXERR
      INTEGER I
    0 I = 1
   1A I = 2
      I = 3 @ 4
      PRINT *, 'NO END
      I = B'102'
      I = 1 + (.)
   40
      END
