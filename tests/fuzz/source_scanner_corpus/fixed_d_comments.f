C scanner-options: -fd-lines-as-comments
C     D lines are comments unless they are compiled.
      PROGRAM DCOMM
      INTEGER I
      I = 1
D     PRINT *, 'DEBUG', I
d     I = 2
      PRINT *, I
      END
