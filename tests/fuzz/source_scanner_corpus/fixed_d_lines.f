C scanner-options: -fd-lines-as-code
C     D lines compiled as statements: a D and a tab, a D continuation of
C     a debug statement.
      PROGRAM DCODE
      INTEGER I
      I = 1
D     PRINT *, 'DEBUG',
D    1         I
D	I = I + 1
      PRINT *, I
      END
