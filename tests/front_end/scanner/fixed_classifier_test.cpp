// The fixed-form classifier: statements against the token codes the parser
// receives, grouped as the classifier's files are (statement keywords and
// the assignment test; declarations; executable statements; OpenMP
// directive lines), the nesting counters across statements, the coverage
// of every table action by a rule, the settings the scanner accepts and
// the end of the source.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/settings.h"
#include "death_test.h"
#include "scanner/fixed_internal.h"
#include "scanner_driver.h"

namespace {

// Scans short fixed-form sources and compares the tokens that come back, written as one string,
// with the string each row expects. Most tests hold a table of rows and pass it to
// expect_statements, which sets the text in the statement columns through fixed_lines, scans it
// and compares. Directive lines are built by hand instead, because their sentinel belongs in
// column 1. The remaining tests check the keyword tables directly, try the limits of the settings,
// or call fixed_read_token themselves; those calls depend on scanner state held in globals, so
// their setup must come first.
struct Statement_case {
    const char *source;  // statements, each from column 7
    // The codes stand in token order with one blank between them, and a token that carries text
    // shows it in quotes, as in TLABEL'10'. A TZEOS closes each statement, so a row of two source
    // lines normally holds two of them.
    const char *tokens;
};

// Puts six blanks before the first line and after every newline, so each statement starts in
// column 7, where fixed form expects it. "BLOCK\nENDBLOCKDATA" thus becomes two indented lines. A
// directive sentinel in the text would also be moved to column 7, so sources with !$OMP lines
// can't go through here.
std::string fixed_lines(const char *source)
{
    std::string s = "      ";
    for (const char *c = source; *c != 0; c++) {
        s += *c;
        if (*c == '\n') s += "      ";
    }
    // The rows leave out the last newline, and it is added here. A row that ended in its own
    // newline would gain a further line of six blanks.
    return s + "\n";
}

// Each row is a scan of its own, so a row that needs context must carry it in its text:
// "BLOCK\nENDBLOCKDATA" opens the BLOCK that its second line depends on. The check is an EXPECT,
// so one failing row does not hide the rows after it.
void expect_statements(const Statement_case *cases, size_t n, const Scanner_settings &s = {})
{
    for (size_t k = 0; k < n; k++) {
        // All rows fail at the same EXPECT line below, so the trace is what tells which source was
        // being scanned.
        SCOPED_TRACE(cases[k].source);
        Scan_result r = scan_text(fixed_lines(cases[k].source), s, "scan.f");
        EXPECT_EQ(token_codes(r), cases[k].tokens);
    }
}

TEST(Fixed_classifier, StatementKeywords)
{
    enter_fresh_directory("kelvo_fixed_classifier");
    // A statement that fits no rule keeps its first name, then a TERROR, and the rest of its
    // tokens still follow, as in the FOO(1) row. Rows with two lines show context at work:
    // ENDBLOCKDATA alone gives TEND TBLOCKDATA, but after an open BLOCK it gives TENDBLOCK with
    // the construct name DATA. For TYPE, the text behind the parenthesis decides: "TYPE(T),
    // POINTER :: X" is a declaration and "TYPE(F), X" gives TVAXTYPE.
    const Statement_case cases[] = {
        {"DO10I=1,5", "TDO TLABEL'10' TNAME'I' TEQUAL TICONST'1' TCOMMA TICONST'5' TZEOS"},
        {"DO10I=1.5", "TNAME'DO10I' TEQUAL TRCONST'1.5' TZEOS"},
        {"DO 10, I = 1, 5", "TDO TLABEL'10' TCOMMA TNAME'I' TEQUAL TICONST'1' TCOMMA TICONST'5' TZEOS"},
        {"DO10=1,5", "TNAME'DO10' TEQUAL TICONST'1' TCOMMA TICONST'5' TZEOS"},
        {"DO I = 1, N", "TDO TNAME'I' TEQUAL TICONST'1' TCOMMA TNAME'N' TZEOS"},
        {"DO WHILE (X)", "TDO TWHILE TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"DO 10 WHILE (X)", "TDO TLABEL'10' TWHILE TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"DO CONCURRENT (I=1:N)", "TDO TCONCURRENT TLPAREN TNAME'I' TEQUAL TICONST'1' TCOLON TNAME'N' TRPAREN TZEOS"},
        {"DO", "TDO TZEOS"},
        {"A(I)=1", "TNAME'A' TLPAREN TNAME'I' TRPAREN TEQUAL TICONST'1' TZEOS"},
        {"A(I)(1:2)=1", "TNAME'A' TLPAREN TNAME'I' TRPAREN TLPAREN TICONST'1' TCOLON TICONST'2' TRPAREN TEQUAL "
                        "TICONST'1' TZEOS"},
        {"A%B=1", "TNAME'A' TPERCENT TNAME'B' TEQUAL TICONST'1' TZEOS"},
        {"P=>Q", "TNAME'P' TARROW TNAME'Q' TZEOS"},
        {"A(I)", "TNAME'A' TERROR'Unrecognised statement' TLPAREN TNAME'I' TRPAREN TZEOS"},
        {"FOO(1)", "TNAME'FOO' TERROR'Unrecognised statement' TLPAREN TICONST'1' TRPAREN TZEOS"},
        {"CALLX", "TCALL TNAME'X' TZEOS"},
        {"CALL_X(1)", "TNAME'CALL_X' TERROR'Unrecognised statement' TLPAREN TICONST'1' TRPAREN TZEOS"},
        {"CALL", "TNAME'CALL' TERROR'Unrecognised statement' TZEOS"},
        {"ELSEIF(X)THEN", "TELSEIF TLPAREN TNAME'X' TRPAREN TTHEN TZEOS"},
        {"ELSE IF (X) THEN", "TELSEIF TLPAREN TNAME'X' TRPAREN TTHEN TZEOS"},
        {"ELSEWHERE", "TELSE TCNAME'WHERE' TZEOS"},
        {"ELSE OUTER", "TELSE TCNAME'OUTER' TZEOS"},
        {"ENDBLOCKDATA", "TEND TBLOCKDATA TZEOS"},
        {"BLOCK\nENDBLOCKDATA", "TBLOCK TZEOS TENDBLOCK TCNAME'DATA' TZEOS"},
        {"MODULE FOO", "TMODULE TNAME'FOO' TZEOS"},
        {"MODULE FOO\nMODULE FUNCTION F(X)", "TMODULE TNAME'FOO' TZEOS TMODULEX TFUNCTION TNAME'F' TLPAREN TNAME'X' "
                                             "TRPAREN TZEOS"},
        {"MODULE FOO\nMODULE PROCEDURE F", "TMODULE TNAME'FOO' TZEOS TMODULE TPROCEDURE TNAME'F' TZEOS"},
        {"TYPE 10, X", "TVAXTYPE TLABEL'10' TCOMMA TNAME'X' TZEOS"},
        {"TYPE *, X", "TVAXTYPE TSTAR TCOMMA TNAME'X' TZEOS"},
        {"TYPE 'A'", "TVAXTYPE TCCONST'A' TZEOS"},
        {"TYPE(T) X", "TTYPE TLPAREN TNAME'T' TRPAREN TNAME'X' TZEOS"},
        {"TYPE(T), POINTER :: X", "TTYPE TLPAREN TNAME'T' TRPAREN TCOMMA TPOINTER TDCOLON TNAME'X' TZEOS"},
        {"TYPE(F), X", "TVAXTYPE TLPAREN TNAME'F' TRPAREN TCOMMA TNAME'X' TZEOS"},
        {"TYPE(F)", "TVAXTYPE TLPAREN TNAME'F' TRPAREN TZEOS"},
        {"TYPE POINT", "TTYPE TNAME'POINT' TZEOS"},
        {"TYPE X, Y", "TVAXTYPE TNAME'X' TCOMMA TNAME'Y' TZEOS"},
        {"INTERFACE OPERATOR(+)", "TINTERFACE TOPERATOR TLPAREN TPLUS TRPAREN TZEOS"},
        {"INTERFACE ASSIGNMENT(=)", "TINTERFACE TASSIGNMENT TLPAREN TEQUAL TRPAREN TZEOS"},
        {"INTERFACE READ(FORMATTED)", "TINTERFACE TREAD TLPAREN TFORMATTED TRPAREN TZEOS"},
        {"INTERFACE GEN", "TINTERFACE TNAME'GEN' TZEOS"},
        {"OUTER: DO I=1,10", "TCNAME'OUTER' TCOLON TDO TNAME'I' TEQUAL TICONST'1' TCOMMA TICONST'10' TZEOS"},
        {"DOUBLE PRECISION X", "TDOUBLE TNAME'X' TZEOS"},
        {"DOUBLEPRECISION = 1", "TNAME'DOUBLEPRECISION' TEQUAL TICONST'1' TZEOS"},
        {"DOUBLE COMPLEX Z", "TDOUBLECOMPLEX TNAME'Z' TZEOS"},
        {"END", "TEND TZEOS"},
        {"END = 1", "TNAME'END' TEQUAL TICONST'1' TZEOS"},
        {"ENDFILE 10", "TENDFILE TICONST'10' TZEOS"},
        {"ENDDO", "TENDDO TZEOS"},
        {"END IF OUTER", "TENDIF TCNAME'OUTER' TZEOS"},
        {"END X", "TNAME'ENDX' TERROR'Unrecognised statement' TZEOS"},
        {"GO TO 10", "TGOTO TLABEL'10' TZEOS"},
        {"ERROR STOP 1", "TERRORSTOP TICONST'1' TZEOS"},
        {"SELECT CASE (I)", "TSELECT TCASE TLPAREN TNAME'I' TRPAREN TZEOS"},
        {"SELECT TYPE (A)", "TSELECT TTYPE TLPAREN TNAME'A' TRPAREN TZEOS"},
        {"ABSTRACT INTERFACE", "TABSTRACT TINTERFACE TZEOS"},
        {"SYNC ALL", "TSYNC TALL TZEOS"},
        {"SYNC = 1", "TNAME'SYNC' TEQUAL TICONST'1' TZEOS"},
        {"CRITICAL", "TCRITICAL TZEOS"},
        {"CHANGE TEAM (T)", "TCHANGE TTEAM TLPAREN TNAME'T' TRPAREN TZEOS"},
        {"FORM TEAM (1, T)", "TFORM TTEAM TLPAREN TICONST'1' TCOMMA TNAME'T' TRPAREN TZEOS"},
        {"EVENT POST (E)", "TEVENT TPOST TLPAREN TNAME'E' TRPAREN TZEOS"},
        {"FAIL IMAGE", "TFAIL TIMAGE TZEOS"},
        // A rest is handed on even where the keyword's state reads no more
        // of the statement; a state that reads the next token without a
        // rest reads it from the statement.
        {"CRITICAL X", "TCRITICAL TNAME'X' TZEOS"},
        {"RECURSIVE FUNCTION(X)", "TRECURSIVE TFUNCTION TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"X = 1; IF (X) Y = 2", "TNAME'X' TEQUAL TICONST'1' TZEOS;2 TIF TLPAREN TNAME'X' TRPAREN TNAME'Y' TEQUAL "
                                "TICONST'2' TZEOS"},
    };
    expect_statements(cases, std::size(cases));
}

// Covers words and characters whose token depends on their place in a declaration. The same pair
// of slashes is two TSLASH in COMMON//A but one TCONCAT inside OPERATOR(//), and NAME has a
// keyword token of its own in BIND(C, NAME='f') while LEN and KIND in a CHARACTER selector stay
// plain names.
TEST(Fixed_classifier, Declarations)
{
    enter_fresh_directory("kelvo_fixed_classifier");
    // REAL*8D1 checks that the length stops at 8 and D1 becomes the declared name, although 8D1
    // would be a valid real constant elsewhere. In IMPLICITREAL(A-H) the only parenthesis holds
    // letters, so A and H are TLETTER; in IMPLICITREAL(8)(A-H) a second parenthesis follows, so
    // the first is read as the kind.
    const Statement_case cases[] = {
        {"RECURSIVE INTEGER FUNCTION F(X)",
         "TRECURSIVE TINTEGER TFUNCTION TNAME'F' TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"PURE ELEMENTAL REAL(8) FUNCTION F(X) RESULT(Y)",
         "TPURE TELEMENTAL TREAL TLPAREN TICONST'8' TRPAREN TFUNCTION TNAME'F' TLPAREN TNAME'X' TRPAREN TRESULT "
         "TLPAREN TNAME'Y' TRPAREN TZEOS"},
        {"INTEGER FUNCTION F(X) BIND(C, NAME='f')",
         "TINTEGER TFUNCTION TNAME'F' TLPAREN TNAME'X' TRPAREN TBIND TLPAREN TC_KEYWORD TCOMMA TNAME_KEYWORD "
         "TEQUAL TCCONST'f' TRPAREN TZEOS"},
        // In a declaration part the same words declare an array.
        {"X = 1\nINTEGER FUNCTIONF(10)",
         "TNAME'X' TEQUAL TICONST'1' TZEOS TINTEGER TNAME'FUNCTIONF' TLPAREN TICONST'10' TRPAREN TZEOS"},
        {"SUBROUTINE S(A) BIND(C)", "TSUBROUTINE TNAME'S' TLPAREN TNAME'A' TRPAREN TBIND TLPAREN TC_KEYWORD TRPAREN "
                                    "TZEOS"},
        {"INTEGER,DIMENSION(10)::A", "TINTEGER TCOMMA TDIMENSION TLPAREN TICONST'10' TRPAREN TDCOLON TNAME'A' TZEOS"},
        {"REAL, INTENT(IN OUT), TARGET :: A",
         "TREAL TCOMMA TINTENT TLPAREN TINOUT TRPAREN TCOMMA TTARGET TDCOLON TNAME'A' TZEOS"},
        {"REAL, BIND(C, NAME='x') :: A",
         "TREAL TCOMMA TBIND TLPAREN TC_KEYWORD TCOMMA TNAME_KEYWORD TEQUAL TCCONST'x' TRPAREN TDCOLON TNAME'A' "
         "TZEOS"},
        {"REAL*8D1", "TREAL TSTAR TICONST'8' TNAME'D1' TZEOS"},
        {"REAL*8E1X, Y", "TREAL TSTAR TICONST'8' TNAME'E1X' TCOMMA TNAME'Y' TZEOS"},
        {"REAL*8 X", "TREAL TSTAR TICONST'8' TNAME'X' TZEOS"},
        {"CHARACTER*(*) S", "TCHARACTER TSTAR TLPAREN TSTAR TRPAREN TNAME'S' TZEOS"},
        {"CHARACTER(LEN=10,KIND=1) S", "TCHARACTER TLPAREN TNAME'LEN' TEQUAL TICONST'10' TCOMMA TNAME'KIND' TEQUAL "
                                       "TICONST'1' TRPAREN TNAME'S' TZEOS"},
        {"ENDSUBROUTINEFOO", "TEND TSUBROUTINE TNAME'FOO' TZEOS"},
        {"END FUNCTION", "TEND TFUNCTION TZEOS"},
        {"TYPE,EXTENDS(T)::U", "TTYPE TCOMMA TEXTENDS TLPAREN TNAME'T' TRPAREN TDCOLON TNAME'U' TZEOS"},
        {"TYPE, ABSTRACT, BIND(C) :: U",
         "TTYPE TCOMMA TABSTRACT TCOMMA TBIND TLPAREN TC_KEYWORD TRPAREN TDCOLON TNAME'U' TZEOS"},
        {"TYPE IS (INTEGER(4)) NAME",
         "TTYPE TIS TLPAREN TINTEGER TLPAREN TICONST'4' TRPAREN TRPAREN TCNAME'NAME' TZEOS"},
        {"CLASS IS (T)", "TCLASS TIS TLPAREN TNAME'T' TRPAREN TZEOS"},
        {"CLASS DEFAULT", "TCLASS TDEFAULT TZEOS"},
        {"CLASS DEFAULT OUTER", "TCLASS TDEFAULT TCNAME'OUTER' TZEOS"},
        {"CLASS(*), POINTER :: P", "TCLASS TLPAREN TSTAR TRPAREN TCOMMA TPOINTER TDCOLON TNAME'P' TZEOS"},
        {"IMPLICITREAL(A-H),INTEGER(I-N)",
         "TIMPLICIT TREAL TLPAREN TLETTER'A' TMINUS TLETTER'H' TRPAREN TCOMMA TINTEGER TLPAREN TLETTER'I' TMINUS "
         "TLETTER'N' TRPAREN TZEOS"},
        {"IMPLICITREAL(8)(A-H)",
         "TIMPLICIT TREAL TLPAREN TICONST'8' TRPAREN TLPAREN TLETTER'A' TMINUS TLETTER'H' TRPAREN TZEOS"},
        {"IMPLICIT REAL*8 (A-H)", "TIMPLICIT TREAL TSTAR TICONST'8' TLPAREN TLETTER'A' TMINUS TLETTER'H' TRPAREN TZEOS"},
        {"IMPLICIT TYPE(T) (A)", "TIMPLICIT TTYPE TLPAREN TNAME'T' TRPAREN TLPAREN TLETTER'A' TRPAREN TZEOS"},
        {"IMPLICIT NONE", "TIMPLICIT TNONE TZEOS"},
        {"INTENT(OUT) :: A", "TINTENT TLPAREN TOUT TRPAREN TDCOLON TNAME'A' TZEOS"},
        {"USE,INTRINSIC::ISO_C_BINDING", "TUSE TCOMMA TINTRINSIC TDCOLON TNAME'ISO_C_BINDING' TZEOS"},
        {"USE M, ONLY: A, OPERATOR(.X.)",
         "TUSE TNAME'M' TCOMMA TONLY TCOLON TNAME'A' TCOMMA TOPERATOR TLPAREN TNAMOP'.X.' TRPAREN TZEOS"},
        {"COMMON//A", "TCOMMON TSLASH TSLASH TNAME'A' TZEOS"},
        {"COMMON /B/ X, Y", "TCOMMON TSLASH TNAME'B' TSLASH TNAME'X' TCOMMA TNAME'Y' TZEOS"},
        {"DATA X, Y //", "TDATA TNAME'X' TCOMMA TNAME'Y' TSLASH TSLASH TZEOS"},
        {"PROCEDURE(REAL), POINTER :: P",
         "TPROCEDURE TLPAREN TREAL TRPAREN TCOMMA TPOINTER TDCOLON TNAME'P' TZEOS"},
        {"PUBLIC :: OPERATOR(//), ASSIGNMENT(=), X",
         "TPUBLIC TDCOLON TOPERATOR TLPAREN TCONCAT TRPAREN TCOMMA TASSIGNMENT TLPAREN TEQUAL TRPAREN TCOMMA "
         "TNAME'X' TZEOS"},
        {"PRIVATE OPERATOR(/)", "TPRIVATE TOPERATOR TLPAREN TSLASH TRPAREN TZEOS"},
        {"GENERIC, PUBLIC :: G => A", "TGENERIC TCOMMA TPUBLIC TDCOLON TNAME'G' TARROW TNAME'A' TZEOS"},
        {"BIND(C, NAME='y') :: A", "TBIND TLPAREN TC_KEYWORD TCOMMA TNAME_KEYWORD TEQUAL TCCONST'y' TRPAREN TDCOLON "
                                   "TNAME'A' TZEOS"},
    };
    expect_statements(cases, std::size(cases));
    // The second slash of "//" stands at its own place.
    Scan_result r = scan_text("      COMMON//A\n", {}, "scan.f");
    // An ASSERT, because the next lines index tokens 1 and 2 and must not run on a shorter result.
    ASSERT_GE(r.tokens.size(), 3u);
    // The dump gives line and column, with columns counted from 0: the six blanks take 0 to 5 and
    // COMMON takes 6 to 11, so the first slash is at 12 and the second at 13. Had the pair been
    // split without moving the position, both would show 12.
    EXPECT_EQ(dump_line(r.tokens[1]), "1:12 TSLASH");
    EXPECT_EQ(dump_line(r.tokens[2]), "1:13 TSLASH");
}

// Much of this table is about telling statement labels from integer constants. In READ(5,100)X the
// unit 5 is TICONST and the format 100 is TLABEL; with keywords, UNIT=5 stays a constant while
// FMT=100, ERR=200 and END=9 give labels. In a CALL, *10 as an argument is a star and a label.
TEST(Fixed_classifier, ExecutableStatements)
{
    enter_fresh_directory("kelvo_fixed_classifier");
    // Position also decides between names and keywords. After IF(...), THEN ends the statement as
    // TTHEN, but "THEN = 3" makes it a variable. QUIET= directly in a STOP statement is a
    // TKEYWORD, whereas N= inside the parentheses of "STOP (N=1)" is an ordinary name. A name in
    // front of a double colon in ALLOCATE or an array constructor becomes TTYPENAME.
    const Statement_case cases[] = {
        {"IF(X)THEN", "TIF TLPAREN TNAME'X' TRPAREN TTHEN TZEOS"},
        {"IF(X)GOTO10", "TIF TLPAREN TNAME'X' TRPAREN TGOTO TLABEL'10' TZEOS"},
        {"IF(X)10,20,30", "TIF TLPAREN TNAME'X' TRPAREN TLABEL'10' TCOMMA TLABEL'20' TCOMMA TLABEL'30' TZEOS"},
        {"IF(A(1).EQ.2) THEN = 3", "TIF TLPAREN TNAME'A' TLPAREN TICONST'1' TRPAREN TEQ TICONST'2' TRPAREN "
                                   "TNAME'THEN' TEQUAL TICONST'3' TZEOS"},
        {"IF(X) CALL F(1)", "TIF TLPAREN TNAME'X' TRPAREN TCALL TNAME'F' TLPAREN TICONST'1' TRPAREN TZEOS"},
        {"GOTO (10,20), I", "TGOTO TLPAREN TLABEL'10' TCOMMA TLABEL'20' TRPAREN TCOMMA TNAME'I' TZEOS"},
        {"GO TO I (10, 20)", "TGOTO TNAME'I' TLPAREN TLABEL'10' TCOMMA TLABEL'20' TRPAREN TZEOS"},
        {"CASE (1:3) INNER", "TCASE TLPAREN TICONST'1' TCOLON TICONST'3' TRPAREN TCNAME'INNER' TZEOS"},
        {"CASE DEFAULT", "TCASE TDEFAULT TZEOS"},
        {"READ(5,100)X", "TREAD TLPAREN TICONST'5' TCOMMA TLABEL'100' TRPAREN TNAME'X' TZEOS"},
        {"READ(5,FMT=100,ERR=200)X", "TREAD TLPAREN TICONST'5' TCOMMA TNAME'FMT' TEQUAL TLABEL'100' TCOMMA "
                                     "TNAME'ERR' TEQUAL TLABEL'200' TRPAREN TNAME'X' TZEOS"},
        {"READ100,X", "TREAD TLABEL'100' TCOMMA TNAME'X' TZEOS"},
        {"READ(UNIT=5,IOSTAT=I,END=9)", "TREAD TLPAREN TNAME'UNIT' TEQUAL TICONST'5' TCOMMA TNAME'IOSTAT' TEQUAL "
                                        "TNAME'I' TCOMMA TNAME'END' TEQUAL TLABEL'9' TRPAREN TZEOS"},
        {"WRITE(6,100)", "TWRITE TLPAREN TICONST'6' TCOMMA TLABEL'100' TRPAREN TZEOS"},
        {"PRINT 100, X", "TPRINT TLABEL'100' TCOMMA TNAME'X' TZEOS"},
        {"PRINT *, X", "TPRINT TSTAR TCOMMA TNAME'X' TZEOS"},
        {"BACKSPACE(10, ERR=20)", "TBACKSPACE TLPAREN TICONST'10' TCOMMA TNAME'ERR' TEQUAL TLABEL'20' TRPAREN TZEOS"},
        {"REWIND 10", "TREWIND TICONST'10' TZEOS"},
        {"CALLSUB(A,*10)", "TCALL TNAME'SUB' TLPAREN TNAME'A' TCOMMA TSTAR TLABEL'10' TRPAREN TZEOS"},
        {"CALL S(A(1),*10,*20)", "TCALL TNAME'S' TLPAREN TNAME'A' TLPAREN TICONST'1' TRPAREN TCOMMA TSTAR TLABEL'10' "
                                 "TCOMMA TSTAR TLABEL'20' TRPAREN TZEOS"},
        {"FORMAT(2X,'A'//)", "TFORMAT TLPAREN TFIELD'2X' TCOMMA TCCONST'A' TSLASH TSLASH TRPAREN TZEOS"},
        {"WHERE(A>0)B=1", "TWHERE TLPAREN TNAME'A' TGT TICONST'0' TRPAREN TNAME'B' TEQUAL TICONST'1' TZEOS"},
        {"STOP 1, QUIET=.TRUE.", "TSTOP TICONST'1' TCOMMA TKEYWORD'QUIET' TEQUAL TLCONST'.TRUE.' TZEOS"},
        {"STOP (N=1)", "TSTOP TLPAREN TNAME'N' TEQUAL TICONST'1' TRPAREN TZEOS"},
        {"ASSIGN10TOI", "TASSIGN TLABEL'10' TTO TNAME'I' TZEOS"},
        {"ALLOCATE(REAL(8)::X(10), STAT=S)",
         "TALLOCATE TLPAREN TREAL TLPAREN TICONST'8' TRPAREN TDCOLON TNAME'X' TLPAREN TICONST'10' TRPAREN TCOMMA "
         "TSTAT TEQUAL TNAME'S' TRPAREN TZEOS"},
        {"ALLOCATE(T::X, SOURCE=Y)", "TALLOCATE TLPAREN TTYPENAME'T' TDCOLON TNAME'X' TCOMMA TSOURCE TEQUAL TNAME'Y' "
                                     "TRPAREN TZEOS"},
        {"DEALLOCATE(X, ERRMSG=M)", "TDEALLOCATE TLPAREN TNAME'X' TCOMMA TERRMSG TEQUAL TNAME'M' TRPAREN TZEOS"},
        {"FORALL (I=1:N) A(I) = 0", "TFORALL TLPAREN TNAME'I' TEQUAL TICONST'1' TCOLON TNAME'N' TRPAREN TNAME'A' "
                                    "TLPAREN TNAME'I' TRPAREN TEQUAL TICONST'0' TZEOS"},
        {"FORALL (INTEGER :: I=1:N) A(I) = 0",
         "TFORALL TLPAREN TINTEGER TDCOLON TNAME'I' TEQUAL TICONST'1' TCOLON TNAME'N' TRPAREN TNAME'A' TLPAREN "
         "TNAME'I' TRPAREN TEQUAL TICONST'0' TZEOS"},
        {"SYNC IMAGES(*, STAT=S)", "TSYNC TIMAGES TLPAREN TSTAR TCOMMA TSTAT TEQUAL TNAME'S' TRPAREN TZEOS"},
        {"LOCK(L, ACQUIRED_LOCK=A)", "TLOCK TLPAREN TNAME'L' TCOMMA TKEYWORD'ACQUIRED_LOCK' TEQUAL TNAME'A' TRPAREN "
                                     "TZEOS"},
        {"END TEAM (STAT=S) OUTER", "TENDTEAM TLPAREN TSTAT TEQUAL TNAME'S' TRPAREN TCNAME'OUTER' TZEOS"},
        {"X = [REAL :: 1, 2] + (/ T :: A /)",
         "TNAME'X' TEQUAL TLBRACKET2 TREAL TDCOLON TICONST'1' TCOMMA TICONST'2' TRBRACKET2 TPLUS TLBRACKET "
         "TTYPENAME'T' TDCOLON TNAME'A' TRBRACKET TZEOS"},
    };
    expect_statements(cases, std::size(cases));
}

// Checks directive lines, where the words are directive and clause names and each expected string
// begins with TOMPDIR. An unknown directive such as FOO BAR(X) comes out as the single name FOOBAR
// with no TERROR behind it, unlike an unrecognised ordinary statement.
TEST(Fixed_classifier, OpenMPDirectiveLines)
{
    enter_fresh_directory("kelvo_fixed_classifier");
    Scanner_settings omp;
    // To plain Fortran a line that begins with an exclamation mark is a comment, so OpenMP has to
    // be switched on for these lines to yield tokens.
    omp.openmp = 1;
    // Clause arguments are keywords only where the clause knows them: SPREAD in PROC_BIND gives
    // TSPREAD, while SHARED in DEFAULT stays a TNAME. An IF clause may name a directive of several
    // words before its colon, so "TARGET ENTER DATA: L" gives three keywords, then TCOLON and the
    // name L.
    const Statement_case cases[] = {
        {"PARALLELDOPRIVATE(X)", "TOMPDIR TPARALLEL TDO TPRIVATE TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"END PARALLEL DO", "TOMPDIR TENDPARALLEL TDO TZEOS"},
        {"ENDTASKGROUP", "TOMPDIR TENDTASKGROUP TZEOS"},
        {"END TASKLOOP", "TOMPDIR TENDTASKLOOP TZEOS"},
        {"CANCELLATIONPOINTPARALLEL", "TOMPDIR TCANCELLATION TPOINT TPARALLEL TZEOS"},
        {"CANCEL DO, IF(CANCEL: X)", "TOMPDIR TCANCEL TDO TCOMMA TIF TLPAREN TCANCEL TCOLON TNAME'X' TRPAREN TZEOS"},
        {"TASKWAIT", "TOMPDIR TTASKWAIT TZEOS"},
        {"TASKYIELD", "TOMPDIR TTASKYIELD TZEOS"},
        {"TASKWAIT DEPEND(IN: A)", "TOMPDIR TTASKWAIT TDEPEND TLPAREN TIN TCOLON TNAME'A' TRPAREN TZEOS"},
        {"TASKLOOPPRIVATE(X)", "TOMPDIR TTASKLOOP TPRIVATE TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"TASK UNTIED", "TOMPDIR TTASK TUNTIED TZEOS"},
        {"SECTIONS", "TOMPDIR TSECTIONS TZEOS"},
        {"SECTION", "TOMPDIR TSECTION TZEOS"},
        {"TARGET MAP(ALWAYS,TO:A)", "TOMPDIR TTARGET TMAP TLPAREN TALWAYS TCOMMA TTO TCOLON TNAME'A' TRPAREN TZEOS"},
        {"TARGET MAP(TOFROM: A) DEFAULTMAP(TOFROM:SCALAR)",
         "TOMPDIR TTARGET TMAP TLPAREN TTOFROM TCOLON TNAME'A' TRPAREN TDEFAULTMAP TLPAREN TTOFROM TCOLON TSCALAR "
         "TRPAREN TZEOS"},
        {"TARGET ENTER DATA MAP(TO: A) IF(TARGET ENTER DATA: L)",
         "TOMPDIR TTARGET TENTER TDATA TMAP TLPAREN TTO TCOLON TNAME'A' TRPAREN TIF TLPAREN TTARGET TENTER TDATA "
         "TCOLON TNAME'L' TRPAREN TZEOS"},
        {"PARALLEL IF(TARGET DATA: L) NUM_THREADS(4)",
         "TOMPDIR TPARALLEL TIF TLPAREN TTARGET TDATA TCOLON TNAME'L' TRPAREN TNUM_THREADS TLPAREN TICONST'4' "
         "TRPAREN TZEOS"},
        {"PARALLEL PROC_BIND(SPREAD) DEFAULT(SHARED)",
         "TOMPDIR TPARALLEL TPROC_BIND TLPAREN TSPREAD TRPAREN TDEFAULT TLPAREN TNAME'SHARED' TRPAREN TZEOS"},
        {"TASK DEPEND(INOUT: A)", "TOMPDIR TTASK TDEPEND TLPAREN TINOUT TCOLON TNAME'A' TRPAREN TZEOS"},
        {"SIMD SIMDLEN(4) SAFELEN(8)",
         "TOMPDIR TSIMD TSIMDLEN TLPAREN TICONST'4' TRPAREN TSAFELEN TLPAREN TICONST'8' TRPAREN TZEOS"},
        {"DECLARE SIMD(F)", "TOMPDIR TDECLARE TSIMD TLPAREN TNAME'F' TRPAREN TZEOS"},
        {"DECLARE REDUCTION(MERGE: TYPE(T): OMP_OUT = F(OMP_OUT, OMP_IN))\n!$OMP& INITIALIZER(OMP_PRIV = T())",
         "TOMPDIR TDECLARE TREDUCTION TLPAREN TNAME'MERGE' TCOLON TTYPE TLPAREN TNAME'T' TRPAREN TCOLON TOMP_OUT "
         "TEQUAL TNAME'F' TLPAREN TOMP_OUT TCOMMA TOMP_IN TRPAREN TRPAREN TINITIALIZER TLPAREN TOMP_PRIV TEQUAL "
         "TNAME'T' TLPAREN TRPAREN TRPAREN TZEOS"},
        {"THREADPRIVATE(/C/)", "TOMPDIR TTHREADPRIVATE TLPAREN TSLASH TNAME'C' TSLASH TRPAREN TZEOS"},
        {"FLUSH(A)", "TOMPDIR TFLUSH TLPAREN TNAME'A' TRPAREN TZEOS"},
        {"FOO BAR(X)", "TOMPDIR TNAME'FOOBAR' TLPAREN TNAME'X' TRPAREN TZEOS"},
    };
    // The loop repeats expect_statements by hand because that helper would indent the sentinel
    // away from column 1.
    for (const Statement_case &c : cases) {
        SCOPED_TRACE(c.source);
        // The sentinel fills columns 1 to 5 and the blank in column 6 marks an initial line. It is
        // put before the first line only, so the DECLARE REDUCTION row carries its own "!$OMP&" on
        // its second line; the ampersand in column 6 continues the directive, and the two lines
        // give one statement with one TZEOS.
        Scan_result r = scan_text(std::string("!$OMP ") + c.source + "\n", omp, "scan.f");
        EXPECT_EQ(token_codes(r), c.tokens);
    }
}

// The counters that span statements: WHERE constructs (a WHERE statement
// leaves none open), BLOCK constructs, INTERFACE blocks (an ABSTRACT
// INTERFACE block is one) and program units, which decide what MODULE
// begins.
TEST(Fixed_classifier, NestingAcrossStatements)
{
    enter_fresh_directory("kelvo_fixed_classifier");
    // The first row reads ELSEWHERE both ways: inside the open WHERE it is TELSEWHERE, and after
    // ENDWHERE the same letters are TELSE with the construct name WHERE. In the third row, MODULE
    // before PROCEDURE F belongs to the interface block, and once END INTERFACE and END MODULE
    // have closed everything, MODULE N starts a new unit.
    const Statement_case cases[] = {
        {"WHERE(A>0)\nELSEWHERE(A<0)\nELSEWHERE\nENDWHERE\nELSEWHERE",
         "TWHERE TLPAREN TNAME'A' TGT TICONST'0' TRPAREN TZEOS TELSEWHERE_MASKED TLPAREN TNAME'A' TLT TICONST'0' "
         "TRPAREN TZEOS TELSEWHERE TZEOS TENDWHERE TZEOS TELSE TCNAME'WHERE' TZEOS"},
        {"WHERE(A>0)B=1\nELSEWHERE", "TWHERE TLPAREN TNAME'A' TGT TICONST'0' TRPAREN TNAME'B' TEQUAL TICONST'1' "
                                     "TZEOS TELSE TCNAME'WHERE' TZEOS"},
        {"MODULE M\nABSTRACT INTERFACE\nEND INTERFACE\nINTERFACE G\nMODULE PROCEDURE F\nEND INTERFACE\nEND MODULE\n"
         "MODULE N",
         "TMODULE TNAME'M' TZEOS TABSTRACT TINTERFACE TZEOS TENDINTERFACE TZEOS TINTERFACE TNAME'G' TZEOS TMODULE "
         "TPROCEDURE TNAME'F' TZEOS TENDINTERFACE TZEOS TEND TMODULE TZEOS TMODULE TNAME'N' TZEOS"},
        {"PROGRAM P\nEND PROGRAM P\nMODULE M", "TPROGRAM TNAME'P' TZEOS TEND TPROGRAM TNAME'P' TZEOS TMODULE TNAME'M' "
                                               "TZEOS"},
    };
    expect_statements(cases, std::size(cases));
    // A file begins outside every program unit, whatever the file before
    // it left open.
    Scan_result r = scan_text("      MODULE A\n      INTEGER X\n", {}, "scan.f");
    // The first result is dropped on purpose: that scan matters only for leaving MODULE A open.
    // The second must start from fresh counters, or MODULE B would be read as if it stood inside
    // A.
    r = scan_text("      MODULE B\n      END\n", {}, "scan.f");
    EXPECT_EQ(token_codes(r), "TMODULE TNAME'B' TZEOS TEND TZEOS");
    // A parenthesis left open by a bad statement does not reach the next.
    Scanner_settings omp;
    omp.openmp = 1;
    // The text is written out in full, since the directive must start in column 1. The CHARACTER
    // line opens a parenthesis that it never closes; PARALLEL and PRIVATE must still come out as
    // keywords on the next line, which shows that the depth starts again at each statement.
    r = scan_text("      CHARACTER*(10, X\n!$OMP PARALLEL PRIVATE(X)\n", omp, "scan.f");
    EXPECT_EQ(token_codes(r), "TCHARACTER TSTAR TLPAREN TICONST'10' TCOMMA TNAME'X' TZEOS TOMPDIR TPARALLEL TPRIVATE "
                              "TLPAREN TNAME'X' TRPAREN TZEOS");
}

// Looks up the action of every row in every listed table as a state. A row added with an action
// that has no rule is caught here by table and text, without needing a source that reaches it; at
// run time it would end in the error token that StateWithoutARule checks.
TEST(Fixed_classifier, EveryTableActionHasARule)
{
    for (int t = 0; t < fixed_form::n_all_tables; t++) {
        const keyword_table_ref &table = fixed_form::all_tables[t];
        for (int k = 0; k < table.n_rows; k++) {
            EXPECT_TRUE(fixed_form::has_rule_for_state(table.rows[k].action))
                << table.name << " " << table.rows[k].text << " " << table.rows[k].action;
        }
    }
}

// The tables looked up by whole words hold no row that begins another, so
// that a word and a longer row are never confused.
TEST(Fixed_classifier, ExactTablesHaveNoPrefixRows)
{
    // The list is kept by hand. A table that comes to be looked up by whole words has to be added
    // here, or its rows go unchecked.
    const keyword_table_ref *exact[] = {&fixed_form::type_name,    &fixed_form::data_types,
                                        &fixed_form::type_followers, &fixed_form::io_keywords,
                                        &fixed_form::end_followers, &fixed_form::sub_fun_prefix};
    for (const keyword_table_ref *table : exact) {
        // Every ordered pair is compared, because beginning another word works in one direction
        // only: IN begins INOUT, but not the reverse.
        for (int a = 0; a < table->n_rows; a++) {
            for (int b = 0; b < table->n_rows; b++) {
                if (a == b) continue;
                const char *x = table->rows[a].text, *y = table->rows[b].text;
                // Comparing just the length of x gives 0 exactly when y starts with x. IN against
                // INOUT compares two characters and would fail; two equal rows at different places
                // fail as well.
                EXPECT_NE(std::strncmp(x, y, std::strlen(x)), 0) << table->name << ": " << x << " begins " << y;
            }
        }
    }
}

// Fixes the accepted range of line lengths at 7 to 1049, both ends included, and the lowest number
// of continuation lines at 0. Anyone who moves a limit in the scanner has to move the matching
// rows here.
TEST(Fixed_classifier, SettingsBounds)
{
    enter_fresh_directory("kelvo_fixed_classifier");
    struct Case {
        int32_t line_length, continuations;
    };
    // Each row breaks one limit and keeps the other value acceptable: 6 and 1050 lie one step
    // outside the line lengths, and -1 one step below the continuations.
    const Case refused[] = {{6, 19}, {1050, 19}, {72, -1}};
    for (const Case &c : refused) {
        Scanner_settings s;
        s.max_line_length = c.line_length;
        s.max_continuations = c.continuations;
        EXPECT_PANIC(scan_text("      END\n", s, "scan.f"), "out of range");
    }
    for (const Case &c : {Case{7, 0}, Case{1049, 19}}) {
        Scanner_settings s;
        s.max_line_length = c.line_length;
        s.max_continuations = c.continuations;
        Scan_result r = scan_text("      END\n", s, "scan.f");
        // Only the end of the scan is checked, not the tokens: a line length of 7 leaves a single
        // statement column, too narrow for END.
        EXPECT_TRUE(r.reached_end);
    }
}

// The scan consumes every token up to the end of the source, and the scanner's state outlives the
// call, so one further direct read asks for a token after the end. That must panic and not return
// a second end token.
TEST(Fixed_classifier, ReadPastTheEnd)
{
    enter_fresh_directory("kelvo_fixed_classifier");
    Scan_result r = scan_text("      END\n", {}, "scan.f");
    // Without this the read below might just fetch a token that was still left, and the panic
    // would say nothing about the end of the source.
    ASSERT_TRUE(r.reached_end);
    static char text[SCANNER_TEXT_BUFFER];
    token_record t{};
    EXPECT_PANIC(fixed_form::fixed_read_token(&t, text), "Impossible read past eof");
}

// Sets up the scanner by hand, as a driver would, and then forces a state that no rule handles.
// The reader must answer with an error token that the caller can report, in contrast to the panic
// for a read past the end.
TEST(Fixed_classifier, StateWithoutARule)
{
    enter_fresh_directory("kelvo_fixed_classifier");
    write_file("scan.f", "      X = 1\n");
    scanner::source = std::fopen("scan.f", "rb");
    mainfilename = "scan.f";
    fixed_form::fixed_scanner_init();
    // Set after fixed_scanner_init, so that nothing the initialisation does to the state can
    // replace the forced value before the read.
    fixed_form::state = 499;
    static char text[SCANNER_TEXT_BUFFER];
    token_record t{};
    EXPECT_EQ(fixed_form::fixed_read_token(&t, text), TERROR);
    // The string is built from pointer and length, so the check does not rely on a terminating
    // zero behind the token text.
    EXPECT_EQ(std::string(t.text, size_t(t.length)), "Token read routine in invalid state");
    EXPECT_EQ(t.line, 0);
    std::fclose(scanner::source);
    // The source pointer is global and outlives this test, so it is cleared once the file is
    // closed; otherwise later code in the same process could find a closed stream in it.
    scanner::source = nullptr;
}

} // namespace
