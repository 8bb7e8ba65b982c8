C scanner-options:
C     The statement field ends at column 72: what stands beyond it, such
C     as card sequence numbers, is no part of the statement; a line with
C     text only beyond it is a comment.
      PROGRAM COLS                                                      COLS0010
      INTEGER IVALUE                                                    COLS0020
      IVALUE = 1                                                        + 9
      IVALUE = IVALUE + 2                                               +++
                                                                        COLS0040
      PRINT *, IVALUE                                                   COLS0050
      END                                                               COLS0060
