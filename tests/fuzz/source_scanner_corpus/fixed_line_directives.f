C scanner-options:
C     Line directives: the lines after one are numbered from its number,
C     in the file it names.
      PROGRAM LINES
      INTEGER I
# 100 "generated.f"
      I = 1
# 200
      I = 2
#"original.f" 300
      PRINT *, I
      END
