// The free-form tokeniser: numbers against operators, kind underscores,
// Hollerith and BOZ literals, FORMAT-like forms, operators, punctuation and
// error tokens.  Each case is the right side of an assignment, which the
// classifier hands on unchanged.
#include <gtest/gtest.h>

#include <string>

#include "scanner_driver.h"

namespace {

struct Case {
    const char *right_side;
    const char *tokens;  // after X =
};

void expect_right_sides(const Case *cases, size_t n, const Scanner_settings &s = {})
{
    for (size_t k = 0; k < n; k++) {
        const Case &c = cases[k];
        SCOPED_TRACE(c.right_side);
        Scan_result r = scan_text(std::string("x = ") + c.right_side + "\n", s);
        ASSERT_TRUE(r.reached_end);
        EXPECT_EQ(token_codes(r), std::string("TNAME'X' TEQUAL ") + c.tokens + " TZEOS");
    }
}

TEST(Free_tokeniser, NumbersAgainstOperatorsAndKinds)
{
    enter_fresh_directory("kelvo_tokens");
    const Case cases[] = {
        {"1.eq.2", "TICONST'1' TEQ TICONST'2'"},
        {"1.EQV.b", "TICONST'1' TEQV TNAME'B'"},
        {"1.edge.2", "TICONST'1' TNAMOP'.EDGE.' TICONST'2'"},   // a defined operator beginning with E
        {"1.dot.2", "TICONST'1' TNAMOP'.DOT.' TICONST'2'"},     // ... and with D
        {"1.and.y", "TICONST'1' TAND TNAME'Y'"},
        {"1.e5", "TRCONST'1.E5'"},
        {"1.5d-3", "TDCONST'1.5D-3'"},
        {"1e5", "TRCONST'1E5'"},
        {"3.", "TRCONST'3.'"},
        {".5", "TRCONST'.5'"},
        {"1.e", "TERRNUM'1.E'"},
        {"1.5ex", "TERRNUM'1.5EX'"},
        {"1.5_8", "TRCONST'1.5' TKIND TICONST'8'"},
        {"1.5 _8", "TRCONST'1.5' TERRKND TICONST'8'"},
        {"1e5 _8", "TRCONST'1E5' TKIND TICONST'8'"},  // no point: the kind is read as usual
        {"1_8", "TICONST'1' TKIND TICONST'8'"},
        {"1 _8", "TICONST'1' TERRKND TICONST'8'"},
        {"1_ 8", "TICONST'1' TERRKND TICONST'8'"},
        {"k_'abc'", "TNAME'K' TKIND TCCONST'abc'"},
        {"abc _4", "TNAME'ABC' TERRKND TICONST'4'"},
        {".true._1", "TLCONST'.TRUE.' TKIND TICONST'1'"},
        {".false. _1", "TLCONST'.FALSE.' TERRKND TICONST'1'"},
        {"i5.eq.1", "TNAME'I5' TEQ TICONST'1'"},
    };
    expect_right_sides(cases, std::size(cases));
}

TEST(Free_tokeniser, EditDescriptorForms)
{
    enter_fresh_directory("kelvo_tokens");
    const Case cases[] = {
        {"f10.3", "TFIELD'F10.3'"},
        {"e12.4e3", "TFIELD'E12.4E3'"},
        {"g10.3e2", "TFIELD'G10.3E2'"},
        {"es12.4", "TFIELD'ES12.4'"},
        {"e12.4e", "TERRFLD'E12.4E'"},
        {"1e12.4", "TFIELD'1E12.4'"},
        {"2es10.3", "TFIELD'2ES10.3'"},
        {"1en12.3e2", "TFIELD'1EN12.3E2'"},
        {"3e)", "TERRFLD'3E)'"},
        {"3e", "TERRFLD'3E'"},  // the end of the line is not swallowed
        {"1x", "TFIELDX'1X'"},
        {"2p", "TSCALE'2P'"},
        {"10dt", "TDT'10DT'"},
        {"1e2.x", "TRCONST'1E2' TERROP'.X'"},  // the point after the field is given back
    };
    expect_right_sides(cases, std::size(cases));
}

TEST(Free_tokeniser, HollerithCountsAndContexts)
{
    enter_fresh_directory("kelvo_tokens");
    std::string long_text(5277, 'q');
    std::string just_right = "(5277h" + long_text + ")";
    std::string expected = "TLPAREN THCONST'" + long_text + "' TRPAREN";
    const Case cases[] = {
        {"3habc", "THCONST'abc'"},
        {"(3h a,)", "TLPAREN THCONST' a,' TRPAREN"},
        {"(0habc)", "TLPAREN TERROR'Invalid Hollerith constant' TNAME'HABC' TRPAREN"},
        {"(5278habc)", "TLPAREN TERROR'Invalid Hollerith constant' TNAME'HABC' TRPAREN"},
        {"y 3 habc", "TNAME'Y' TICONST'3' TNAME'HABC'"},   // after a name: no Hollerith
        {"y 3habc", "TNAME'Y' TERRLBL'3' TNAME'HABC'"},    // ... and no integer run into a name
        {"2*3habc", "TICONST'2' TSTAR TICONST'3' TNAME'HABC'"},  // after "*" only in DATA
        {"(2habc)", "TLPAREN THCONST'ab' TNAME'C' TRPAREN"},
        {"(5habc", "TLPAREN THCONST'abc'"},  // a short line: the constant stops at its end
        {just_right.c_str(), expected.c_str()},
    };
    Scanner_settings quiet;
    quiet.wlonglines = 1;
    expect_right_sides(cases, std::size(cases), quiet);
    // In a DATA statement "*" starts a Hollerith context too.
    Scan_result r = scan_text("data x /2*3habc/\n");
    EXPECT_EQ(token_codes(r), "TDATA TNAME'X' TSLASH TICONST'2' TSTAR THCONST'abc' TSLASH TZEOS");
}

TEST(Free_tokeniser, BozLiterals)
{
    enter_fresh_directory("kelvo_tokens");
    const Case cases[] = {
        {"b'101'", "TBOZ'B101'"},
        {"o\"17\"", "TBOZ'O17'"},
        {"Z'fF'", "TBOZ'ZfF'"},
        {"b'101", "TERRBOZ'B101'"},
        {"bb'101'", "TNAME'BB' TCCONST'101'"},
        {"'ff'x", "TCCONST'ff' TNAME'X'"},  // postfixed forms only with the dusty setting
    };
    expect_right_sides(cases, std::size(cases));
    const Case dusty[] = {
        {"'ff'x", "TBOZ'xff'"},
        {"'17'O", "TBOZ'o17'"},
        {"'ff'xy", "TCCONST'ff' TNAME'XY'"},
        {"'ff'x1", "TCCONST'ff' TNAME'X1'"},
    };
    Scanner_settings s;
    s.dusty = 1;
    expect_right_sides(dusty, std::size(dusty), s);
}

TEST(Free_tokeniser, OperatorsAndPunctuation)
{
    enter_fresh_directory("kelvo_tokens");
    const Case cases[] = {
        {"(/= b)", "TLPAREN TNE TNAME'B' TRPAREN"},
        {"a(//)", "TNAME'A' TLRB"},
        {"a(//b)", "TNAME'A' TLSLSH TNAME'B' TRPAREN"},
        {"(/1, 2/)", "TLBRACKET TICONST'1' TCOMMA TICONST'2' TRBRACKET"},
        {"[1]", "TLBRACKET2 TICONST'1' TRBRACKET2"},
        {"a**2 // b / c", "TNAME'A' TDSTAR TICONST'2' TCONCAT TNAME'B' TSLASH TNAME'C'"},
        {"a <= b < c >= d > e == f /= g", "TNAME'A' TLE TNAME'B' TLT TNAME'C' TGE TNAME'D' TGT TNAME'E' TEQ TNAME'F' TNE TNAME'G'"},
        {"a%b(1:2, ::3)", "TNAME'A' TPERCENT TNAME'B' TLPAREN TICONST'1' TCOLON TICONST'2' TCOMMA TDCOLON TICONST'3' TRPAREN"},
        {"f(..)", "TNAME'F' TLPAREN TDOTDOT TRPAREN"},
        {"a .", "TNAME'A' TERRDOT'.'"},
        {"a .abc", "TNAME'A' TERROP'.ABC'"},
        {"a .not. b .neqv. c", "TNAME'A' TNOT TNAME'B' TNEQV TNAME'C'"},
        {"a @ b", "TNAME'A' TERROR'Invalid character \\'@\\'' TNAME'B'"},
        {"a \a b", "TNAME'A' TERROR'Invalid character - octal value 7' TNAME'B'"},
        {"a \xc3\xa9", "TNAME'A' TERROR'Invalid character - octal value 303' TERROR'Invalid character - octal value 251'"},
        {"'it''s' // \"say \"\"x\"\"\"", "TCCONST'it\\'s' TCONCAT TCCONST'say \"x\"'"},
        {"'abc", "TERRCHR'abc'"},
        {"$x", "TNAME'$X'"},
    };
    expect_right_sides(cases, std::size(cases));
}

TEST(Free_tokeniser, EndsOfStatements)
{
    enter_fresh_directory("kelvo_tokens");
    EXPECT_EQ(token_codes(scan_text("x = 1; y = 2\n")),
              "TNAME'X' TEQUAL TICONST'1' TZEOS;2 TNAME'Y' TEQUAL TICONST'2' TZEOS");
    EXPECT_EQ(token_codes(scan_text("x = 1;; ! done\ny = 2\n")),
              "TNAME'X' TEQUAL TICONST'1' TZEOS;1 TNAME'Y' TEQUAL TICONST'2' TZEOS");
    EXPECT_EQ(token_codes(scan_text("x = 1 ;\n")), "TNAME'X' TEQUAL TICONST'1' TZEOS;1");
    // The last line without its line feed: the Info 4040, the end of the
    // statement, then the end of the file.
    Scan_result r = scan_text("x = 1");
    EXPECT_EQ(token_codes(r), "TNAME'X' TEQUAL TICONST'1' TZEOS");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Info: scan.f90, line 1: Unterminated last line of file");
    EXPECT_TRUE(r.reached_end);
    // An INCLUDE file in the same state: 4791, TZEOS, then TIEOF.
    write_file("tail.inc", "y = 2");
    r = scan_text("include 'tail.inc'\nz = 3\n");
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'tail.inc' TZEOS TNAME'Y' TEQUAL TICONST'2' TZEOS TIEOF "
                              "TNAME'Z' TEQUAL TICONST'3' TZEOS");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Info: tail.inc, line 1: Unterminated last line of INCLUDE file");
}

// A character literal closed just before an "&" ends its character
// context there: the continuation that follows is an ordinary one.
TEST(Free_tokeniser, AmpersandRightAfterALiteral)
{
    enter_fresh_directory("kelvo_tokens");
    EXPECT_EQ(token_codes(scan_text("x = 'abc'&\n  // 'd'\n")),
              "TNAME'X' TEQUAL TCCONST'abc' TCONCAT TCCONST'd' TZEOS");
    // Continued with "&", the text goes on directly: a doubled delimiter.
    EXPECT_EQ(token_codes(scan_text("x = 'ab'&\n  &'c'\n")), "TNAME'X' TEQUAL TCCONST'ab\\'c' TZEOS");
}

} // namespace
