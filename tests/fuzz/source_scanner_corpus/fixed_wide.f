ÅC scanner-options: -ffixed-line-length-132
C     132 columns: the statement field ends at column 132 (the last
C     digit, in column 133, is no part of the statement).
      PROGRAM WIDE
      INTEGER IVALUE
      IVALUE = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18 + 19 + 20 + 21 + 22 + 23 + 24 + 25 + 26
      PRINT *, IVALUE
      END
