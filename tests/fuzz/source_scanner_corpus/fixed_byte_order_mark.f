﻿C scanner-options:
C     A UTF-8 byte-order mark before the first line is not part of it.
      PROGRAM BOMFIX
      PRINT *, 'ok'
      END
