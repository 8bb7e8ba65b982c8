C scanner-options:
C     Executable statements of fixed form: the IF forms, GO TO forms,
C     READ and WRITE with labels, CALL with alternate returns, ASSIGN,
C     SELECT CASE, WHERE, STOP.
      PROGRAM EXEC
      INTEGER I, J, K, A(5)
      REAL X
      I = 1
      IF (I .EQ. 1) GOTO 10
      IF (I - 2) 10, 20, 30
   10 IF (I .GT. 0) THEN
         J = 1
      ELSE IF (I .LT. 0) THEN
         J = 2
      ELSE
         J = 3
      END IF
   20 GO TO (10, 20, 30), J
   30 ASSIGN 40 TO K
   40 READ (5, 100, ERR=50, END=60) X
   50 WRITE (6, 100) X
   60 PRINT 100, X
  100 FORMAT (F10.3)
      CALL SUB(I, *10, *20)
      SELECT CASE (I)
      CASE (1)
         J = 4
      CASE DEFAULT
         J = 5
      END SELECT
      WHERE (A .GT. 0) A = 0
      STOP 1
      END
      SUBROUTINE SUB(I, *, *)
      INTEGER I
      IF (I .GT. 0) RETURN 1
      RETURN 2
      END
