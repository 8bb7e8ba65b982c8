C scanner-options:
C     Keywords split from names they are run together with: DO10I=1,5
C     is a DO statement and DO20J=1.5 an assignment; the END forms and
C     a variable named END; RECURSIVEINTEGERFUNCTIONF.
      RECURSIVEINTEGERFUNCTIONF(N)RESULT(R)
      INTEGER N
      IF (N .LE. 1) THEN
         R = 1
      ELSE
         R = N * F(N - 1)
      ENDIF
      ENDFUNCTIONF
      PROGRAM SPLIT
      INTEGER END, DO10I, I, F
      REAL DO20J
      DO10I=1,5
   10 CONTINUE
      DO20J=1.5
      END = F(3)
      DO I = 1, END
         DO10I = END + I
      END DO
      GO TO 30
   30 ENDFILE 10
      PRINT *, END, DO20J, DO10I
      ENDPROGRAMSPLIT
