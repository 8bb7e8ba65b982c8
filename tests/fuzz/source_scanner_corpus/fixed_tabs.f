C scanner-options:
C     Tab format: a tab in column 1 puts the text in column 7, or with a
C     digit after it makes a continuation line; a label, a tab and text.
	PROGRAM TABS
	INTEGER I,
	1	J
	I = 1
10	J = 2
   20	CONTINUE
	PRINT *, I, J
	END
