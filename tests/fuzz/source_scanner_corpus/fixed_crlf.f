C scanner-options:
C     Lines ending in a carriage return and a line feed.
      PROGRAM CRLF
      INTEGER I
      I = 1
      PRINT *, I
      END
