C scanner-options: -I inc
C     INCLUDE lines: a file found through the -I directory, read in
C     place; the including file goes on after the INCLUDE line.
      PROGRAM INCFIX
      INCLUDE 'fixed_common.inc'
      TOTAL = 1.5
      INCLUDE "fixed_body.inc"
      PRINT *, TOTAL, COUNT
      END
