// The free-form statement classifier: statements against the token codes
// the parser receives, grouped as the classifier's state files are
// (statement start and keywords; declarations; OpenMP directives;
// executable statements), the nesting counters across statements, the
// coverage of every table action by a rule, and the end of the source.
#include <gtest/gtest.h>

#include <string>

#include "death_test.h"
#include "scanner/free_internal.h"
#include "scanner_driver.h"

namespace {

// Scans small pieces of free-form source and compares the resulting tokens, written as one line of
// codes, with the expected line. Most tests hold a table of statements that goes through
// expect_statements, which scans each entry separately. Others look at the nesting counters in
// free_form, which the tests set to 0 themselves where a count matters. The last ones walk the
// keyword tables, or open a file as scanner::source, initialise the scanner and call read_token
// directly to reach the invalid state and the end of the source.
struct Statement_case {
    const char *source;  // one or more lines
    // Codes are separated by single spaces, with the token's text in quotes where it has one.
    // Names are expected in upper case whatever the source used, while character constants keep
    // their case, as in TCCONST'a.inc'. TZEOS closes each statement, so a source of two lines has
    // two of them.
    const char *tokens;
};

// Uses non-fatal expectations, so one wrong statement does not hide the ones after it. The default
// settings leave OpenMP to the caller, who must pass settings with it switched on for directives.
void expect_statements(const Statement_case *cases, size_t n, const Scanner_settings &s = {})
{
    for (size_t k = 0; k < n; k++) {
        // The codes alone do not show which row failed, so the trace adds the source text to the
        // failure report.
        SCOPED_TRACE(cases[k].source);
        // The newline ends the last line of the case, which is why table entries are written
        // without one.
        Scan_result r = scan_text(std::string(cases[k].source) + "\n", s);
        EXPECT_EQ(token_codes(r), cases[k].tokens);
    }
}

// Keywords are not reserved in Fortran, so the same word must come out as a keyword or a name
// according to the rest of the statement. The pairs here differ in little more than that: "end
// function f" gives TEND, but "end foo" gives the name END.
TEST(Free_classifier, StatementStartAndKeywords)
{
    enter_fresh_directory("kelvo_classifier");
    // The parenthesis groups decide the IF rows. With one group, "if (x) then = 1" is an IF whose
    // statement assigns to a variable THEN; with three, IF itself becomes a name. An unknown
    // statement still yields its tokens, with TERROR placed after the first name. MODULE before
    // SUBROUTINE becomes TMODULEX, but before PROCEDURE or a module name it stays TMODULE.
    const Statement_case cases[] = {
        // The assignment test comes before any keyword.
        {"if (x) then = 1", "TIF TLPAREN TNAME'X' TRPAREN TNAME'THEN' TEQUAL TICONST'1' TZEOS"},
        {"a(1)(2:3)%b = 1",
         "TNAME'A' TLPAREN TICONST'1' TRPAREN TLPAREN TICONST'2' TCOLON TICONST'3' TRPAREN TPERCENT TNAME'B' "
         "TEQUAL TICONST'1' TZEOS"},
        {"if(1)(2)(3) = 1",  // three groups: no assignment, and no keyword check either
         "TNAME'IF' TLPAREN TICONST'1' TRPAREN TLPAREN TICONST'2' TRPAREN TLPAREN TICONST'3' TRPAREN TEQUAL "
         "TICONST'1' TZEOS"},
        {"p => q", "TNAME'P' TARROW TNAME'Q' TZEOS"},
        {"do = 1", "TNAME'DO' TEQUAL TICONST'1' TZEOS"},
        {"foo bar", "TNAME'FOO' TERROR'Unrecognised statement' TNAME'BAR' TZEOS"},
        {"10 continue", "TLABEL'10' TCONTINUE TZEOS"},
        {"outer: do i = 1, 2", "TCNAME'OUTER' TCOLON TDO TNAME'I' TEQUAL TICONST'1' TCOMMA TICONST'2' TZEOS"},
        {"endfunction", "TEND TFUNCTION TZEOS"},
        {"end function f", "TEND TFUNCTION TNAME'F' TZEOS"},
        {"end subroutine", "TEND TSUBROUTINE TZEOS"},
        {"end foo", "TNAME'END' TNAME'FOO' TZEOS"},
        {"end", "TEND TZEOS"},
        {"end file 10", "TENDFILE TICONST'10' TZEOS"},
        {"error stop 1", "TERRORSTOP TICONST'1' TZEOS"},
        {"go to 10", "TGOTO TLABEL'10' TZEOS"},
        {"goto 10", "TGOTO TLABEL'10' TZEOS"},
        {"module m", "TMODULE TNAME'M' TZEOS"},
        {"module procedure f", "TMODULE TPROCEDURE TNAME'F' TZEOS"},
        {"module subroutine s", "TMODULEX TSUBROUTINE TNAME'S' TZEOS"},
        {"double precision x", "TDOUBLE TNAME'X' TZEOS"},
        {"doubleprecision x", "TDOUBLE TNAME'X' TZEOS"},
        {"double complex z", "TDOUBLECOMPLEX TNAME'Z' TZEOS"},
        {"block data b", "TBLOCKDATA TNAME'B' TZEOS"},
        {"end block data", "TEND TBLOCKDATA TZEOS"},
        {"block\nend block", "TBLOCK TZEOS TENDBLOCK TZEOS"},
        {"else if (x) then", "TELSEIF TLPAREN TNAME'X' TRPAREN TTHEN TZEOS"},
        {"else outer", "TELSE TCNAME'OUTER' TZEOS"},
        {"elsewhere (m)", "TELSEWHERE_MASKED TLPAREN TNAME'M' TRPAREN TZEOS"},
        {"use, intrinsic :: iso_c_binding, only: c_int",
         "TUSE TCOMMA TINTRINSIC TDCOLON TNAME'ISO_C_BINDING' TCOMMA TONLY TCOLON TNAME'C_INT' TZEOS"},
        {"use m, operator(.x.) => y",
         "TUSE TNAME'M' TCOMMA TOPERATOR TLPAREN TNAMOP'.X.' TRPAREN TARROW TNAME'Y' TZEOS"},
    };
    expect_statements(cases, std::size(cases));
}

// Many declarations can be told apart only by what follows the first word or the closing
// parenthesis. These rows pin down both outcomes, so a change to the lookahead for one form shows
// up as a wrong token in its neighbour.
TEST(Free_classifier, Declarations)
{
    enter_fresh_directory("kelvo_classifier");
    // "type (10), x" gives TVAXTYPE and "type (t), save :: x" gives TTYPE, though both have a
    // comma after the parentheses. In IMPLICIT the letters are in the last group: "character
    // (len=10) (x)" takes the first as a length and only X as TLETTER. A name before a double
    // colon in brackets or ALLOCATE becomes TTYPENAME. In "operator(//)" the opening parenthesis
    // and slash must not merge into the array constructor token TLBRACKET, which "(/ real(8) :: 1
    // /)" does expect. DOUBLE without PRECISION, as in "[double, y]", stays a name.
    const Statement_case cases[] = {
        {"integer function f(x)", "TINTEGER TFUNCTION TNAME'F' TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"integer f", "TINTEGER TNAME'F' TZEOS"},
        {"real(kind=8), dimension(3), intent(in out) :: a",
         "TREAL TLPAREN TNAME'KIND' TEQUAL TICONST'8' TRPAREN TCOMMA TDIMENSION TLPAREN TICONST'3' TRPAREN "
         "TCOMMA TINTENT TLPAREN TINOUT TRPAREN TDCOLON TNAME'A' TZEOS"},
        {"character*8 function f()", "TCHARACTER TSTAR TICONST'8' TFUNCTION TNAME'F' TLPAREN TRPAREN TZEOS"},
        {"character(len=*), intent(in) :: s",
         "TCHARACTER TLPAREN TNAME'LEN' TEQUAL TSTAR TRPAREN TCOMMA TINTENT TLPAREN TIN TRPAREN TDCOLON TNAME'S' TZEOS"},
        {"type(point), pointer :: p",
         "TTYPE TLPAREN TNAME'POINT' TRPAREN TCOMMA TPOINTER TDCOLON TNAME'P' TZEOS"},
        {"type(integer) :: i", "TTYPE TLPAREN TINTEGER TRPAREN TDCOLON TNAME'I' TZEOS"},
        {"implicit none", "TIMPLICIT TNONE TZEOS"},
        {"implicit integer (a-h)", "TIMPLICIT TINTEGER TLPAREN TLETTER'A' TMINUS TLETTER'H' TRPAREN TZEOS"},
        {"implicit character (len=10) (x)",
         "TIMPLICIT TCHARACTER TLPAREN TNAME'LEN' TEQUAL TICONST'10' TRPAREN TLPAREN TLETTER'X' TRPAREN TZEOS"},
        {"implicit real (a), double precision (d)",
         "TIMPLICIT TREAL TLPAREN TLETTER'A' TRPAREN TCOMMA TDOUBLE TLPAREN TLETTER'D' TRPAREN TZEOS"},
        {"implicit double foo (a)", "TIMPLICIT TNAME'DOUBLE' TNAME'FOO' TLPAREN TNAME'A' TRPAREN TZEOS"},
        {"type, extends(base) :: t",
         "TTYPE TCOMMA TEXTENDS TLPAREN TNAME'BASE' TRPAREN TDCOLON TNAME'T' TZEOS"},
        {"type, bind(c) :: t", "TTYPE TCOMMA TBIND TLPAREN TC_KEYWORD TRPAREN TDCOLON TNAME'T' TZEOS"},
        {"type point", "TTYPE TNAME'POINT' TZEOS"},
        {"type 10, x", "TVAXTYPE TLABEL'10' TCOMMA TNAME'X' TZEOS"},
        {"type (10)", "TVAXTYPE TLPAREN TICONST'10' TRPAREN TZEOS"},
        {"type (10), x", "TVAXTYPE TLPAREN TICONST'10' TRPAREN TCOMMA TNAME'X' TZEOS"},
        {"type (t), save :: x", "TTYPE TLPAREN TNAME'T' TRPAREN TCOMMA TSAVE TDCOLON TNAME'X' TZEOS"},
        {"x = [integer :: 1, 2]",
         "TNAME'X' TEQUAL TLBRACKET2 TINTEGER TDCOLON TICONST'1' TCOMMA TICONST'2' TRBRACKET2 TZEOS"},
        {"x = [point :: p]", "TNAME'X' TEQUAL TLBRACKET2 TTYPENAME'POINT' TDCOLON TNAME'P' TRBRACKET2 TZEOS"},
        {"x = (/ real(8) :: 1 /)",
         "TNAME'X' TEQUAL TLBRACKET TREAL TLPAREN TICONST'8' TRPAREN TDCOLON TICONST'1' TRBRACKET TZEOS"},
        {"x = (/ double precision :: 1d0 /)",
         "TNAME'X' TEQUAL TLBRACKET TDOUBLE TDCOLON TDCONST'1D0' TRBRACKET TZEOS"},
        {"x = [double, y]", "TNAME'X' TEQUAL TLBRACKET2 TNAME'DOUBLE' TCOMMA TNAME'Y' TRBRACKET2 TZEOS"},
        {"interface operator(//)", "TINTERFACE TOPERATOR TLPAREN TCONCAT TRPAREN TZEOS"},
        {"interface operator(/)", "TINTERFACE TOPERATOR TLPAREN TSLASH TRPAREN TZEOS"},
        {"interface operator( /)", "TINTERFACE TOPERATOR TLPAREN TSLASH TRPAREN TZEOS"},
        {"interface assignment(=)", "TINTERFACE TASSIGNMENT TLPAREN TEQUAL TRPAREN TZEOS"},
        {"interface read(formatted)", "TINTERFACE TREAD TLPAREN TFORMATTED TRPAREN TZEOS"},
        {"common // x", "TCOMMON TSLASH TSLASH TNAME'X' TZEOS"},
        {"common /c/ a, b", "TCOMMON TSLASH TNAME'C' TSLASH TNAME'A' TCOMMA TNAME'B' TZEOS"},
        {"pure elemental integer function f(x) result(y) bind(c, name='f')",
         "TPURE TELEMENTAL TINTEGER TFUNCTION TNAME'F' TLPAREN TNAME'X' TRPAREN TRESULT TLPAREN TNAME'Y' TRPAREN "
         "TBIND TLPAREN TC_KEYWORD TCOMMA TNAME_KEYWORD TEQUAL TCCONST'f' TRPAREN TZEOS"},
        {"recursive subroutine s(a) bind(c, name='s')",
         "TRECURSIVE TSUBROUTINE TNAME'S' TLPAREN TNAME'A' TRPAREN TBIND TLPAREN TC_KEYWORD TCOMMA "
         "TNAME_KEYWORD TEQUAL TCCONST's' TRPAREN TZEOS"},
        {"integer recursive function f()", "TINTEGER TRECURSIVE TFUNCTION TNAME'F' TLPAREN TRPAREN TZEOS"},
        {"procedure(real), pointer :: p",
         "TPROCEDURE TLPAREN TREAL TRPAREN TCOMMA TPOINTER TDCOLON TNAME'P' TZEOS"},
        {"procedure(iface), nopass :: p",
         "TPROCEDURE TLPAREN TNAME'IFACE' TRPAREN TCOMMA TNOPASS TDCOLON TNAME'P' TZEOS"},
        {"generic :: operator(+) => add",
         "TGENERIC TDCOLON TOPERATOR TLPAREN TPLUS TRPAREN TARROW TNAME'ADD' TZEOS"},
        {"generic, public :: g => a", "TGENERIC TCOMMA TPUBLIC TDCOLON TNAME'G' TARROW TNAME'A' TZEOS"},
        {"abstract interface", "TABSTRACT TINTERFACE TZEOS"},
        {"allocate(character(len=5) :: s, stat=i)",
         "TALLOCATE TLPAREN TCHARACTER TLPAREN TNAME'LEN' TEQUAL TICONST'5' TRPAREN TDCOLON TNAME'S' TCOMMA "
         "TSTAT TEQUAL TNAME'I' TRPAREN TZEOS"},
        {"allocate(x(10), source=y, errmsg=m)",
         "TALLOCATE TLPAREN TNAME'X' TLPAREN TICONST'10' TRPAREN TCOMMA TSOURCE TEQUAL TNAME'Y' TCOMMA TERRMSG "
         "TEQUAL TNAME'M' TRPAREN TZEOS"},
        {"allocate(point :: p)", "TALLOCATE TLPAREN TTYPENAME'POINT' TDCOLON TNAME'P' TRPAREN TZEOS"},
        {"allocate(double precision :: d(2))",
         "TALLOCATE TLPAREN TDOUBLE TDCOLON TNAME'D' TLPAREN TICONST'2' TRPAREN TRPAREN TZEOS"},
        {"bind(c, name='x') :: v",
         "TBIND TLPAREN TC_KEYWORD TCOMMA TNAME_KEYWORD TEQUAL TCCONST'x' TRPAREN TDCOLON TNAME'V' TZEOS"},
        {"intent(in out) :: a", "TINTENT TLPAREN TINOUT TRPAREN TDCOLON TNAME'A' TZEOS"},
        {"integer, intent(in) :: a", "TINTEGER TCOMMA TINTENT TLPAREN TIN TRPAREN TDCOLON TNAME'A' TZEOS"},
        {"real, codimension[*] :: c",
         "TREAL TCOMMA TCODIMENSION TLBRACKET2 TSTAR TRBRACKET2 TDCOLON TNAME'C' TZEOS"},
        {"class(t), allocatable :: c", "TCLASS TLPAREN TNAME'T' TRPAREN TCOMMA TALLOCATABLE TDCOLON TNAME'C' TZEOS"},
        {"module, intrinsic :: m", "TMODULE TCOMMA TINTRINSIC TDCOLON TNAME'M' TZEOS"},
    };
    expect_statements(cases, std::size(cases));
}

// The meaning of TYPE IS depends on earlier statements, so the source is scanned as one text here
// instead of line by line through expect_statements.
TEST(Free_classifier, SelectConstructsAndTypeGuards)
{
    enter_fresh_directory("kelvo_classifier");
    // Inside SELECT TYPE, TYPE IS and CLASS IS are guards; after END SELECT
    // TYPE is a definition again.
    Scan_result r = scan_text(
        "select type (a)\ntype is (integer)\nclass is (t) inner\nclass default\nend select\ntype is (x)\n");
    // Inside the construct IS is the keyword TIS and the word after the guard is a construct name,
    // TCNAME'INNER'. In the last statement IS comes out as TNAME'IS', the name of a type, although
    // the text has the same shape as a guard.
    EXPECT_EQ(token_codes(r),
              "TSELECT TTYPE TLPAREN TNAME'A' TRPAREN TZEOS TTYPE TIS TLPAREN TINTEGER TRPAREN TZEOS "
              "TCLASS TIS TLPAREN TNAME'T' TRPAREN TCNAME'INNER' TZEOS TCLASS TDEFAULT TZEOS TENDSELECT TZEOS "
              "TTYPE TNAME'IS' TLPAREN TNAME'X' TRPAREN TZEOS");
    EXPECT_EQ(free_form::select_nesting, 0);
    struct Count_case {
        const char *source;
        // The value of select_nesting after the scan, counted from 0: 1 while the construct is
        // still open and 0 once its END SELECT has been read, whether written as one word or two.
        int nesting;
    };
    const Count_case counts[] = {
        {"select case (i)", 1},
        {"selectcase (i)", 1},
        {"select type (x)", 1},
        {"selecttype (x)", 1},
        {"select rank (x)", 1},
        {"select case (i)\nend select", 0},
        {"selectcase (i)\nendselect", 0},
        {"select case (i)\nend select outer", 0},
    };
    for (const Count_case &c : counts) {
        SCOPED_TRACE(c.source);
        // The first five cases leave a construct open, so the counter is put back here to make
        // each expected number belong to its own case.
        free_form::select_nesting = 0;
        scan_text(std::string(c.source) + "\n");
        EXPECT_EQ(free_form::select_nesting, c.nesting);
    }
    // The counts above do not show how the joined spelling is tokenised: it must arrive as TSELECT
    // and TCASE, two tokens, as the spaced form would.
    EXPECT_EQ(token_codes(scan_text("selectcase (i)\n")), "TSELECT TCASE TLPAREN TNAME'I' TRPAREN TZEOS");
}

// Both counters move on the statements that open and close a construct. The tests look at the
// tokens as well as the final count, since a wrong token could still leave the count at 0.
TEST(Free_classifier, WhereAndBlockNesting)
{
    enter_fresh_directory("kelvo_classifier");
    free_form::where_nesting = 0;
    // ELSE followed by WHERE becomes one token, with a separate code when a mask follows. ELSE
    // followed by another word is TELSE with a construct name, both inside the WHERE and after it
    // has closed, so an open WHERE must not turn every ELSE into an ELSEWHERE.
    Scan_result r = scan_text("where (m)\nelse where (n)\nelse where\nelse x\nend where\nelse x\n");
    EXPECT_EQ(token_codes(r),
              "TWHERE TLPAREN TNAME'M' TRPAREN TZEOS TELSEWHERE2_MASKED TLPAREN TNAME'N' TRPAREN TZEOS "
              "TELSEWHERE2 TZEOS TELSE TCNAME'X' TZEOS TENDWHERE TZEOS TELSE TCNAME'X' TZEOS");
    EXPECT_EQ(free_form::where_nesting, 0);
    // A WHERE statement opens no construct.
    scan_text("where (m) a = 0\n");
    EXPECT_EQ(free_form::where_nesting, 0);
    free_form::block_nesting = 0;
    // There are two openings and three endings, so the count goes 1, 2, 1, 0 and has to stay at 0
    // on the last line. That surplus END BLOCK still comes out as TENDBLOCK; only the counter
    // refuses to go below zero.
    r = scan_text("block\nblock\nend block\nendblock\nend block\n");
    EXPECT_EQ(token_codes(r), "TBLOCK TZEOS TBLOCK TZEOS TENDBLOCK TZEOS TENDBLOCK TZEOS TENDBLOCK TZEOS");
    EXPECT_EQ(free_form::block_nesting, 0);
}

// Directive words may be run together, and clause words are keywords only in certain places. The
// rows therefore pair joined and spaced spellings, and use clause words both as clauses and as
// arguments.
TEST(Free_classifier, OpenMPDirectives)
{
    enter_fresh_directory("kelvo_classifier");
    Scanner_settings s;
    // An exclamation mark starts a comment in free form, so the directive lines below need this
    // setting to be read as OpenMP.
    s.openmp = 1;
    // A joined word is split completely: "targetteamsdistributeparalleldosimd" yields six tokens.
    // Within a clause the place decides: TO before the colon in MAP is TTO, while STATIC in
    // SCHEDULE stays a name. TLSLSH covers the parenthesis and both slashes of "(//", so the
    // closing parenthesis that follows has no TLPAREN to match it in the token line. After an
    // unknown directive, clause words such as PRIVATE are plain names too. A conditional line
    // starting with "!$ " ends with TZEOCC after its TZEOS.
    const Statement_case cases[] = {
        {"!$omp parallel do", "TOMPDIR TPARALLEL TDO TZEOS"},
        {"!$omp paralleldo", "TOMPDIR TPARALLEL TDO TZEOS"},
        {"!$omp end parallel do", "TOMPDIR TENDPARALLEL TDO TZEOS"},
        {"!$omp endparalleldo", "TOMPDIR TENDPARALLEL TDO TZEOS"},
        {"!$omp targetteamsdistributeparalleldosimd private(x)",
         "TOMPDIR TTARGET TTEAMS TDISTRIBUTE TPARALLEL TDO TSIMD TPRIVATE TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"!$omp targetenterdata map(to: x)",
         "TOMPDIR TTARGET TENTER TDATA TMAP TLPAREN TTO TCOLON TNAME'X' TRPAREN TZEOS"},
        {"!$omp target enter data", "TOMPDIR TTARGET TENTER TDATA TZEOS"},
        {"!$omp do reduction(+:s) schedule(static) nowait",
         "TOMPDIR TDO TREDUCTION TLPAREN TPLUS TCOLON TNAME'S' TRPAREN TSCHEDULE TLPAREN TNAME'STATIC' TRPAREN "
         "TNOWAIT TZEOS"},
        {"!$omp parallel reduction(/:x) shared(y)",
         "TOMPDIR TPARALLEL TREDUCTION TLPAREN TSLASH TCOLON TNAME'X' TRPAREN TSHARED TLPAREN TNAME'Y' TRPAREN TZEOS"},
        {"!$omp parallel reduction(//:x) shared(y)",
         "TOMPDIR TPARALLEL TREDUCTION TLSLSH TCOLON TNAME'X' TRPAREN TSHARED TLPAREN TNAME'Y' TRPAREN TZEOS"},
        // "(//" opens a parenthesis like "(": a clause word inside the next
        // parentheses stays a name.
        {"!$omp parallel reduction(//:x) private(shared)",
         "TOMPDIR TPARALLEL TREDUCTION TLSLSH TCOLON TNAME'X' TRPAREN TPRIVATE TLPAREN TNAME'SHARED' TRPAREN TZEOS"},
        {"!$omp frobnicate private(x)", "TOMPDIR TNAME'FROBNICATE' TNAME'PRIVATE' TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"!$omp end frobnicate", "TOMPDIR TEND TNAME'FROBNICATE' TZEOS"},
        {"!$omp target map(always, to: x)",
         "TOMPDIR TTARGET TMAP TLPAREN TALWAYS TCOMMA TTO TCOLON TNAME'X' TRPAREN TZEOS"},
        {"!$omp target map(tofrom: x) defaultmap(tofrom: scalar)",
         "TOMPDIR TTARGET TMAP TLPAREN TTOFROM TCOLON TNAME'X' TRPAREN TDEFAULTMAP TLPAREN TTOFROM TCOLON TSCALAR "
         "TRPAREN TZEOS"},
        {"!$omp cancel parallel if(cancel: x)",
         "TOMPDIR TCANCEL TPARALLEL TIF TLPAREN TCANCEL TCOLON TNAME'X' TRPAREN TZEOS"},
        {"!$omp cancellation point do", "TOMPDIR TCANCELLATION TPOINT TDO TZEOS"},
        {"!$omp parallel proc_bind(spread) num_threads(4)",
         "TOMPDIR TPARALLEL TPROC_BIND TLPAREN TSPREAD TRPAREN TNUM_THREADS TLPAREN TICONST'4' TRPAREN TZEOS"},
        {"!$omp task depend(in: a) untied",
         "TOMPDIR TTASK TDEPEND TLPAREN TIN TCOLON TNAME'A' TRPAREN TUNTIED TZEOS"},
        {"!$omp declare reduction(myadd: integer: omp_out = omp_out + omp_in) initializer(omp_priv = 0)",
         "TOMPDIR TDECLARE TREDUCTION TLPAREN TNAME'MYADD' TCOLON TINTEGER TCOLON TOMP_OUT TEQUAL TOMP_OUT "
         "TPLUS TOMP_IN TRPAREN TINITIALIZER TLPAREN TOMP_PRIV TEQUAL TICONST'0' TRPAREN TZEOS"},
        {"!$omp declarereduction(r: double precision: omp_out = 1)",
         "TOMPDIR TDECLARE TREDUCTION TLPAREN TNAME'R' TCOLON TDOUBLE TCOLON TOMP_OUT TEQUAL TICONST'1' TRPAREN TZEOS"},
        {"!$omp target if(target: c)", "TOMPDIR TTARGET TIF TLPAREN TTARGET TCOLON TNAME'C' TRPAREN TZEOS"},
        {"!$omp target data if(targetenterdata: c)",
         "TOMPDIR TTARGET TDATA TIF TLPAREN TTARGET TENTER TDATA TCOLON TNAME'C' TRPAREN TZEOS"},
        {"!$omp parallel if(c .and. d)",
         "TOMPDIR TPARALLEL TIF TLPAREN TNAME'C' TAND TNAME'D' TRPAREN TZEOS"},
        {"!$omp critical (lock)", "TOMPDIR TCRITICAL TLPAREN TNAME'LOCK' TRPAREN TZEOS"},
        {"!$omp end critical (lock)", "TOMPDIR TENDCRITICAL TLPAREN TNAME'LOCK' TRPAREN TZEOS"},
        {"!$omp atomic update", "TOMPDIR TATOMIC TUPDATE TZEOS"},
        {"!$ x = 1", "TOMPCC TNAME'X' TEQUAL TICONST'1' TZEOS TZEOCC"},
    };
    expect_statements(cases, std::size(cases), s);
    // The pieces of a combined word stand at the word; a clause word's
    // second piece one column to its right.
    Scan_result r = scan_text("!$omp paralleldo\n", s);
    // This has to be a fatal check, because the next lines index tokens 1 and 2 and would read
    // past the end of a shorter vector.
    ASSERT_GE(r.tokens.size(), 3u);
    EXPECT_EQ(dump_line(r.tokens[1]), "1:6 TPARALLEL");
    // The column counts from 0: "!$omp " takes columns 0 to 5, so the word starts at 6. The
    // letters of DO are at column 14, but the token reports 6 because it shares the position of
    // the whole word.
    EXPECT_EQ(dump_line(r.tokens[2]), "1:6 TDO");
}

// Much of this table is about numbers: the same digits must be a TLABEL where the statement refers
// to a label and a TICONST where they are a value. The other rows check keywords that count only
// in one position, such as STAT= or a construct name after END DO.
TEST(Free_classifier, ExecutableStatements)
{
    enter_fresh_directory("kelvo_classifier");
    // In "read (5, 100) a" the 100 is a format label, but in "read (5, 10) + x" the 10 is a
    // constant, because the plus sign after the parenthesis makes the group an expression. WRITE
    // has no such second reading and keeps TLABEL'10'. In a CALL a number is a label only after a
    // star that begins an argument, also behind a keyword as in "k=*30". In OPEN the unit 10 is a
    // constant and the number after ERR= a label. A stray word after an INCLUDE name adds TERROR
    // before it, and scanning goes on.
    const Statement_case cases[] = {
        {"if (x) 10, 20, 30",
         "TIF TLPAREN TNAME'X' TRPAREN TLABEL'10' TCOMMA TLABEL'20' TCOMMA TLABEL'30' TZEOS"},
        {"if (x) call s", "TIF TLPAREN TNAME'X' TRPAREN TCALL TNAME'S' TZEOS"},
        {"if (x) frob", "TIF TLPAREN TNAME'X' TRPAREN TNAME'FROB' TERROR'Unrecognised statement' TZEOS"},
        {"read (5, 100) a", "TREAD TLPAREN TICONST'5' TCOMMA TLABEL'100' TRPAREN TNAME'A' TZEOS"},
        {"read (unit=5, fmt=100) a",
         "TREAD TLPAREN TNAME'UNIT' TEQUAL TICONST'5' TCOMMA TNAME'FMT' TEQUAL TLABEL'100' TRPAREN TNAME'A' TZEOS"},
        {"read 100, a", "TREAD TLABEL'100' TCOMMA TNAME'A' TZEOS"},
        {"read (5, *, end=99, err=98) a",
         "TREAD TLPAREN TICONST'5' TCOMMA TSTAR TCOMMA TNAME'END' TEQUAL TLABEL'99' TCOMMA TNAME'ERR' TEQUAL "
         "TLABEL'98' TRPAREN TNAME'A' TZEOS"},
        {"read (5, 10) + x", "TREAD TLPAREN TICONST'5' TCOMMA TICONST'10' TRPAREN TPLUS TNAME'X' TZEOS"},
        {"write (6, 10) + x", "TWRITE TLPAREN TICONST'6' TCOMMA TLABEL'10' TRPAREN TPLUS TNAME'X' TZEOS"},
        {"call s(1, *20)", "TCALL TNAME'S' TLPAREN TICONST'1' TCOMMA TSTAR TLABEL'20' TRPAREN TZEOS"},
        {"call s(a(1), *20, k=*30)",
         "TCALL TNAME'S' TLPAREN TNAME'A' TLPAREN TICONST'1' TRPAREN TCOMMA TSTAR TLABEL'20' TCOMMA TNAME'K' "
         "TEQUAL TSTAR TLABEL'30' TRPAREN TZEOS"},
        {"do 10, while (x)", "TDO TLABEL'10' TCOMMA TWHILE TLPAREN TNAME'X' TRPAREN TZEOS"},
        {"do concurrent (integer :: i = 1:n)",
         "TDO TCONCURRENT TLPAREN TINTEGER TDCOLON TNAME'I' TEQUAL TICONST'1' TCOLON TNAME'N' TRPAREN TZEOS"},
        {"do 10 i = 1, 2", "TDO TLABEL'10' TNAME'I' TEQUAL TICONST'1' TCOMMA TICONST'2' TZEOS"},
        {"stop 1, quiet = .true.", "TSTOP TICONST'1' TCOMMA TKEYWORD'QUIET' TEQUAL TLCONST'.TRUE.' TZEOS"},
        {"end do loop1", "TENDDO TCNAME'LOOP1' TZEOS"},
        {"goto (10, 20) i", "TGOTO TLPAREN TLABEL'10' TCOMMA TLABEL'20' TRPAREN TNAME'I' TZEOS"},
        {"go to x, (10, 20)", "TGOTO TNAME'X' TCOMMA TLPAREN TLABEL'10' TCOMMA TLABEL'20' TRPAREN TZEOS"},
        {"assign 10 to x", "TASSIGN TLABEL'10' TTO TNAME'X' TZEOS"},
        {"print 10, x", "TPRINT TLABEL'10' TCOMMA TNAME'X' TZEOS"},
        {"print *, x", "TPRINT TSTAR TCOMMA TNAME'X' TZEOS"},
        {"open (10, file='x', err=100)",
         "TOPEN TLPAREN TICONST'10' TCOMMA TNAME'FILE' TEQUAL TCCONST'x' TCOMMA TNAME'ERR' TEQUAL TLABEL'100' "
         "TRPAREN TZEOS"},
        {"rewind (10, err=5)", "TREWIND TLPAREN TICONST'10' TCOMMA TNAME'ERR' TEQUAL TLABEL'5' TRPAREN TZEOS"},
        {"case (1:2) outer", "TCASE TLPAREN TICONST'1' TCOLON TICONST'2' TRPAREN TCNAME'OUTER' TZEOS"},
        {"case default", "TCASE TDEFAULT TZEOS"},
        {"rank (*)", "TRANK TLPAREN TSTAR TRPAREN TZEOS"},
        {"sync all", "TSYNC TALL TZEOS"},
        {"sync images (*, stat=s)", "TSYNC TIMAGES TLPAREN TSTAR TCOMMA TSTAT TEQUAL TNAME'S' TRPAREN TZEOS"},
        {"lock (l, acquired_lock=b, errmsg=m)",
         "TLOCK TLPAREN TNAME'L' TCOMMA TKEYWORD'ACQUIRED_LOCK' TEQUAL TNAME'B' TCOMMA TERRMSG TEQUAL TNAME'M' "
         "TRPAREN TZEOS"},
        {"event post (e[2])", "TEVENT TPOST TLPAREN TNAME'E' TLBRACKET2 TICONST'2' TRBRACKET2 TRPAREN TZEOS"},
        {"form team (1, t)", "TFORM TTEAM TLPAREN TICONST'1' TCOMMA TNAME'T' TRPAREN TZEOS"},
        {"change team (t)", "TCHANGE TTEAM TLPAREN TNAME'T' TRPAREN TZEOS"},
        {"end team (stat=s) outer", "TENDTEAM TLPAREN TSTAT TEQUAL TNAME'S' TRPAREN TCNAME'OUTER' TZEOS"},
        {"fail image", "TFAIL TIMAGE TZEOS"},
        {"critical", "TCRITICAL TZEOS"},
        {"data x /1/", "TDATA TNAME'X' TSLASH TICONST'1' TSLASH TZEOS"},
        {"include 'a.inc' x", "TINCLUDE TCCONST'a.inc' TERROR'Badly formed INCLUDE line' TNAME'X' TZEOS"},
        {"include", "TINCLUDE TZEOS"},
        {"where (m) a = 0", "TWHERE TLPAREN TNAME'M' TRPAREN TNAME'A' TEQUAL TICONST'0' TZEOS"},
    };
    expect_statements(cases, std::size(cases));
}

// The depth a statement counted never carries into the next one: after
// the unbalanced parentheses of one statement, STAT= is still found in
// the next.
TEST(Free_classifier, DepthStartsAfreshEachStatement)
{
    enter_fresh_directory("kelvo_classifier");
    // ALLOCATE goes two parentheses deep before it ends. LOCK then needs its own count from the
    // start, since STAT must be seen directly inside the outer parentheses to become TSTAT and not
    // an ordinary name.
    Scan_result r = scan_text("allocate (x(3))\nlock (l, stat=s)\n");
    EXPECT_EQ(token_codes(r),
              "TALLOCATE TLPAREN TNAME'X' TLPAREN TICONST'3' TRPAREN TRPAREN TZEOS "
              "TLOCK TLPAREN TNAME'L' TCOMMA TSTAT TEQUAL TNAME'S' TRPAREN TZEOS");
}

// Every action of every free-form table row is a state with a rule, or a
// special case that the classifier decides itself.
TEST(Free_classifier, EveryTableActionHasARule)
{
    // Walks the tables themselves instead of a copied list, so a row added later is checked
    // without touching this test. The trace names the table and the keyword, as an action number
    // alone would not lead back to the row.
    for (int t = 0; t < free_form::n_all_tables; t++) {
        const keyword_table_ref &table = free_form::all_tables[t];
        for (int k = 0; k < table.n_rows; k++) {
            const keyword_entry &row = table.rows[k];
            SCOPED_TRACE(std::string(table.name) + " " + row.text);
            if (row.action >= 0) {
                // An action of zero or more is a state number, and the classifier must have a rule
                // for it; a row pointing to a state without one would otherwise show up only when
                // a source used that keyword.
                EXPECT_TRUE(free_form::has_rule_for_state(row.action)) << row.action;
            } else if (table.rows == free_form::keyword_table.rows) {
                // Tables are recognised by the address of their rows. The main keyword table may
                // use the special actions -1 to -12 except -10, which is reserved for the table of
                // words that follow END. A new special action needs this bound moved as well.
                EXPECT_GE(row.action, -12);
                EXPECT_NE(row.action, -10);
            } else if (table.rows == free_form::end_followers.rows) {
                EXPECT_TRUE(row.action == -1 || row.action == -10);
            } else {
                // The DOUBLE row of the type tables: the DOUBLE rule.
                EXPECT_EQ(row.action, -1);
                EXPECT_STREQ(row.text, "DOUBLE");
                EXPECT_EQ(keyword_first(row), 0);
            }
        }
    }
    // These two show that has_rule_for_state can answer no. If it returned true for everything,
    // the loop above would prove nothing.
    EXPECT_FALSE(free_form::has_rule_for_state(1000));
    EXPECT_FALSE(free_form::has_rule_for_state(-1));
}

// Forces a state number that no rule has, and checks that the reader answers with an error token
// instead of stopping the program.
TEST(Free_classifier, InvalidStateGivesAnErrorToken)
{
    enter_fresh_directory("kelvo_classifier");
    write_file("s.f90", "x = 1\n");
    FILE *f = std::fopen("s.f90", "r");
    ASSERT_NE(f, nullptr);
    // The source has to be in place before the scanner is initialised and read. The test owns the
    // FILE and closes it at the end.
    scanner::source = f;
    free_form::free_scanner_init();
    // read_token receives only a pointer and no size, so the buffer must have the full length the
    // scanner works with. Being static keeps it off the stack.
    static char text[SCANNER_TEXT_BUFFER];
    token_record t{};
    // A normal read first shows that the setup works and leaves the scanner in the middle of a
    // statement, so the error that follows comes from the changed state alone.
    EXPECT_EQ(free_form::read_token(&t, text), TNAME);
    free_form::state = 777;
    EXPECT_EQ(free_form::read_token(&t, text), TERROR);
    // The text is taken with its stored length, so the check does not depend on a terminating
    // zero.
    EXPECT_EQ(std::string(t.text, size_t(t.length)), "Token read routine in invalid state");
    // The record was last filled for X on the first line of the file, so the zeros show that the
    // error token sets its own position and does not keep the previous one.
    EXPECT_EQ(t.line, 0);
    EXPECT_EQ(t.column, 0);
    std::fclose(f);
    // The pointer is global and would otherwise still refer to the closed file when a later test
    // runs.
    scanner::source = nullptr;
}

// GoogleTest runs suites whose names end in DeathTest before the others, hence the separate suite
// name. TZEOF may be read once: the loop stops at it, and the single call after the loop is the
// one expected to panic with the given message.
TEST(Free_classifierDeathTest, ReadAfterTheEndOfTheSource)
{
    enter_fresh_directory("kelvo_classifier");
    write_file("s.f90", "end\n");
    EXPECT_PANIC(
        {
            FILE *f = std::fopen("s.f90", "r");
            scanner::source = f;
            free_form::free_scanner_init();
            static char text[SCANNER_TEXT_BUFFER];
            token_record t{};
            while (free_form::read_token(&t, text) != TZEOF) {}
            free_form::read_token(&t, text);
        },
        "Impossible read past eof");
}

} // namespace
