// The fixed-form tokeniser: raw tokens of statement texts (names and
// numbers run together over blanks, exponents and fields, Hollerith, BOZ
// and character literals, dotted words, punctuation, labels and errors),
// and the places and comment counts of the tokens.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/settings.h"
#include "core/string_table.h"
#include "scanner/fixed_internal.h"
#include "scanner_driver.h"

namespace {

// The raw tokens of a source, as the queue would read them: each its name
// with its text quoted after it (an error token's text without the NUL it
// counts), an end of statement of length 1 or 2 written TZEOS;1, TZEOS;2.
std::string raw_tokens(const std::string &source, bool data_statement = false, int32_t line_length = 72,
                       std::vector<int32_t> *columns = nullptr)
{
    write_file("raw.f", source);
    inistr_();
    max_line_length = line_length;
    max_continuations = 255;
    mainfilename = "raw.f";
    scanner::source = std::fopen("raw.f", "rb");
    fixed_form::fixed_scanner_init();
    fixed_form::in_data_statement = data_statement;
    std::string out;
    static char text[SCANNER_TEXT_BUFFER];
    for (int n = 0; n < 10000; n++) {
        int32_t length = 0, line = 0, column = 0, comments = 0;
        Stringptr file = 0;
        int code = fixed_form::fixed_get_token1(text, sizeof text, &length, &file, &line, &column, &comments);
        if (code == TZEOF) break;
        if (columns != nullptr) columns->push_back(column);
        if (!out.empty()) out += ' ';
        out += token_name(code);
        if (code == TZEOS) {
            if (length != 0) out += ";" + std::to_string(length);
        } else if (length > 0) {
            int32_t shown = code == TERROR ? length - 1 : length;
            out += "'" + std::string(text, size_t(shown)) + "'";
        }
    }
    std::fclose(scanner::source);
    scanner::source = nullptr;
    return out;
}

struct Token_case {
    const char *source;  // lines without their first six columns
    const char *tokens;
};

std::string lines_of(const char *source)
{
    std::string s = "      ";
    for (const char *c = source; *c != 0; c++) {
        s += *c;
        if (*c == '\n') s += "      ";
    }
    return s + "\n";
}

TEST(Fixed_tokeniser, NamesNumbersAndFields)
{
    enter_fresh_directory("kelvo_fixed_tokeniser");
    const Token_case cases[] = {
        {"DO 10 I = 1, 5", "TNAME'DO10I' TEQUAL TICONST'1' TCOMMA TICONST'5' TZEOS"},
        {"N = 1 000", "TNAME'N' TEQUAL TICONST'1000' TZEOS"},
        {"do 10 i = 1.5", "TNAME'DO10I' TEQUAL TRCONST'1.5' TZEOS"},
        {"CHARACTER*8 HELLO", "TNAME'CHARACTER' TSTAR TICONST'8' TNAME'HELLO' TZEOS"},
        {"X = 1.EQ.2", "TNAME'X' TEQUAL TICONST'1' TEQ TICONST'2' TZEOS"},
        {"X = 1.E5 + 1.D0 + 1 . e - 3", "TNAME'X' TEQUAL TRCONST'1.E5' TPLUS TDCONST'1.D0' TPLUS TRCONST'1.E-3' TZEOS"},
        {"X = 1.", "TNAME'X' TEQUAL TRCONST'1.' TZEOS"},
        {"X = 1.)", "TNAME'X' TEQUAL TRCONST'1.' TRPAREN TZEOS"},
        {"X = .5E+2 + 2E3", "TNAME'X' TEQUAL TRCONST'.5E+2' TPLUS TRCONST'2E3' TZEOS"},
        // These forms serve FORMAT statements, in any statement.
        {"X = 1X", "TNAME'X' TEQUAL TFIELDX'1X' TZEOS"},
        {"X = 2*1X", "TNAME'X' TEQUAL TICONST'2' TSTAR TICONST'1' TNAME'X' TZEOS"},
        {"X = 2E12.4", "TNAME'X' TEQUAL TFIELD'2E12.4' TZEOS"},
        {"X = 1.5E12.4", "TNAME'X' TEQUAL TRCONST'1.5E12' TRCONST'.4' TZEOS"},
        {"X = 10DT", "TNAME'X' TEQUAL TDT'10DT' TZEOS"},
        // Kinds.
        {"X = 1_8 + 2.5_DP + .TRUE._1",
         "TNAME'X' TEQUAL TICONST'1' TKIND TICONST'8' TPLUS TRCONST'2.5' TKIND TNAME'DP' TPLUS TLCONST'.TRUE.' "
         "TKIND TICONST'1' TZEOS"},
        {"C = K_'AB' // X_Y", "TNAME'C' TEQUAL TNAME'K' TKIND TCCONST'AB' TCONCAT TNAME'X_Y' TZEOS"},
    };
    for (const Token_case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(raw_tokens(lines_of(c.source)), c.tokens);
    }
}

TEST(Fixed_tokeniser, LiteralsAndHollerith)
{
    enter_fresh_directory("kelvo_fixed_tokeniser");
    const Token_case cases[] = {
        {"C = 'IT''S' // \"A B\"", "TNAME'C' TEQUAL TCCONST'IT'S' TCONCAT TCCONST'A B' TZEOS"},
        {"C = 'NO END", "TNAME'C' TEQUAL TERROR'Unterminated character literal' TZEOS"},
        {"C = 'A!B'  ! remark", "TNAME'C' TEQUAL TCCONST'A!B' TZEOS"},
        {"CALL F(3HA B, 0H, 1H!)", "TNAME'CALLF' TLPAREN THCONST'A B' TCOMMA THCONST TCOMMA THCONST'!' TRPAREN TZEOS"},
        {"CALL F(5HAB)", "TNAME'CALLF' TLPAREN THCONST'AB)  ' TZEOS"},
        {"CALL F(99HAB)", "TNAME'CALLF' TLPAREN TERROR'Insufficient chars for Hollerith' TZEOS"},
        {"X = B'101' + O'17' + Z'1f' + b' 1 0 '",
         "TNAME'X' TEQUAL TBOZ'B101' TPLUS TBOZ'O17' TPLUS TBOZ'Z1F' TPLUS TBOZ'B10' TZEOS"},
        {"X = B'102' + 1", "TNAME'X' TEQUAL TERROR'Invalid character in binary constant' TPLUS TICONST'1' TZEOS"},
        {"X = O'8' + Z'G'",
         "TNAME'X' TEQUAL TERROR'Invalid character in octal constant' TPLUS TERROR'Invalid character in "
         "hexadecimal constant' TZEOS"},
        {"X = Z'12", "TNAME'X' TEQUAL TERROR'Unterminated BOZ constant' TZEOS"},
        {"X = AB'1'", "TNAME'X' TEQUAL TNAME'AB' TCCONST'1' TZEOS"},
    };
    for (const Token_case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(raw_tokens(lines_of(c.source)), c.tokens);
    }
    // A literal goes on over the row's padding into the next row.
    EXPECT_EQ(raw_tokens("      C = 'AB\n     1CD'\n"),
              "TNAME'C' TEQUAL TCCONST'AB" + std::string(59, ' ') + "CD' TZEOS");
    // In a DATA statement a count after "*" may begin a Hollerith constant.
    EXPECT_EQ(raw_tokens(lines_of("DATA X/2*3HABC/"), true),
              "TNAME'DATAX' TSLASH TICONST'2' TSTAR THCONST'ABC' TSLASH TZEOS");
    EXPECT_EQ(raw_tokens(lines_of("DATA X/2*3HABC/")),
              "TNAME'DATAX' TSLASH TICONST'2' TSTAR TICONST'3' TNAME'HABC' TSLASH TZEOS");
    // With the dusty setting a literal followed by O or X is typeless.
    dusty_option = 1;
    EXPECT_EQ(raw_tokens(lines_of("X = '17'O + 'FF'x + 'A'XY")),
              "TNAME'X' TEQUAL TBOZ'o17' TPLUS TBOZ'xFF' TPLUS TCCONST'A' TNAME'XY' TZEOS");
    dusty_option = 0;
}

TEST(Fixed_tokeniser, OperatorsAndPunctuation)
{
    enter_fresh_directory("kelvo_fixed_tokeniser");
    const Token_case cases[] = {
        {"X = A**2 // B /= C == D => E <= F >= G < H > I",
         "TNAME'X' TEQUAL TNAME'A' TDSTAR TICONST'2' TCONCAT TNAME'B' TNE TNAME'C' TEQ TNAME'D' TARROW TNAME'E' "
         "TLE TNAME'F' TGE TNAME'G' TLT TNAME'H' TGT TNAME'I' TZEOS"},
        {"X = (/ 1 /) + [2] + A%B", "TNAME'X' TEQUAL TLBRACKET TICONST'1' TRBRACKET TPLUS TLBRACKET2 TICONST'2' "
                                  "TRBRACKET2 TPLUS TNAME'A' TPERCENT TNAME'B' TZEOS"},
        {"REAL :: X(:)", "TNAME'REAL' TDCOLON TNAME'X' TLPAREN TCOLON TRPAREN TZEOS"},
        {"X = .A. .NOT. .XOR. .EQV. .NEQV.", "TNAME'X' TEQUAL TNAMOP'.A.' TNOT TNAMOP'.XOR.' TEQV TNEQV TZEOS"},
        {"X = .FALSE. .OR. .true.", "TNAME'X' TEQUAL TLCONST'.FALSE.' TOR TLCONST'.TRUE.' TZEOS"},
        {"X = .AB + . + 1", "TNAME'X' TEQUAL TERROR'Incomplete operator symbol' TPLUS TERROR'Dangling decimal point' "
                            "TPLUS TICONST'1' TZEOS"},
        {"CALL F(A(..))", "TNAME'CALLF' TLPAREN TNAME'A' TLPAREN TDOTDOT TRPAREN TRPAREN TZEOS"},
        {"X = @ + &", "TNAME'X' TEQUAL TERROR'Invalid character '@'' TPLUS TERROR'Invalid character '&'' TZEOS"},
        {"X = \x01", "TNAME'X' TEQUAL TERROR'Invalid character - octal value 1' TZEOS"},
        {"X = \xe9", "TNAME'X' TEQUAL TERROR'Invalid character - octal value 351' TZEOS"},
        {"X = 1; Y = 2;; Z = 3 ;", "TNAME'X' TEQUAL TICONST'1' TZEOS;2 TNAME'Y' TEQUAL TICONST'2' TZEOS;2 TNAME'Z' "
                                   "TEQUAL TICONST'3' TZEOS;1"},
    };
    for (const Token_case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(raw_tokens(lines_of(c.source)), c.tokens);
    }
}

TEST(Fixed_tokeniser, Labels)
{
    enter_fresh_directory("kelvo_fixed_tokeniser");
    const Token_case cases[] = {
        {"   10 X = 1\n", "TLABEL'10' TNAME'X' TEQUAL TICONST'1' TZEOS"},
        {"00100 X = 1\n", "TLABEL'100' TNAME'X' TEQUAL TICONST'1' TZEOS"},
        {" 1 2  X = 1\n", "TLABEL'12' TNAME'X' TEQUAL TICONST'1' TZEOS"},
        {"   0  X = 1\n", "TERROR'Label is zero' TNAME'X' TEQUAL TICONST'1' TZEOS"},
        {"  1A  X = 1\n", "TERROR'Invalid character in label' TNAME'X' TEQUAL TICONST'1' TZEOS"},
        {"   12\n", "TLABEL'12' TERROR'Label without statement' TZEOS"},
    };
    for (const Token_case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(raw_tokens(c.source), c.tokens);
    }
}

// Places: the line of the row a token begins in, its column in that row
// (column 7 of its line is 6, a tab inside the statement field one
// column), the whole column however far right, and the comment count:
// comment lines before every row entered on the way to the token, inline
// comments since the token before; the label token carries none (the
// comment lines before the first row count on the token after it).
TEST(Fixed_tokeniser, PlacesAndComments)
{
    enter_fresh_directory("kelvo_fixed_tokeniser");
    Scan_result r = scan_text("C one\nC two\n   10 X\t= 1 + ! inline\nC three\n     1     2\n      END\n", {}, "scan.f");
    ASSERT_GE(r.tokens.size(), 8u);
    EXPECT_EQ(dump_line(r.tokens[0]), "3:0 TLABEL '10'");
    EXPECT_EQ(dump_line(r.tokens[1]), "3:6 TNAME 'X' comments=2");
    EXPECT_EQ(dump_line(r.tokens[2]), "3:8 TEQUAL");
    EXPECT_EQ(dump_line(r.tokens[4]), "3:12 TPLUS");
    EXPECT_EQ(dump_line(r.tokens[5]), "5:11 TICONST '2' comments=2");
    EXPECT_EQ(dump_line(r.tokens[6]), "5:12 TZEOS");
    // An inline comment at the end counts on the end of the statement.
    r = scan_text("      X = 1 ! why\n      END\n", {}, "scan.f");
    ASSERT_GE(r.tokens.size(), 4u);
    EXPECT_EQ(dump_line(r.tokens[3]), "1:11 TZEOS comments=1");
    // A name run on into the next row: the end of the statement is after
    // its last character, in that row.
    r = scan_text("      K = ITOT\n     &AL\n", {}, "scan.f");
    ASSERT_GE(r.tokens.size(), 4u);
    EXPECT_EQ(dump_line(r.tokens[2]), "1:10 TNAME 'ITOTAL'");
    EXPECT_EQ(dump_line(r.tokens[3]), "2:8 TZEOS");
    // Columns past 255 keep their value.
    std::vector<int32_t> columns;
    std::string wide = "      X = " + std::string(270, ' ') + "Y\n";
    EXPECT_EQ(raw_tokens(wide, false, 300, &columns), "TNAME'X' TEQUAL TNAME'Y' TZEOS");
    EXPECT_EQ(columns, (std::vector<int32_t>{6, 8, 280, 281}));
    Scanner_settings s;
    s.max_line_length = 300;
    r = scan_text(wide, s, "scan.f");
    ASSERT_GE(r.tokens.size(), 3u);
    EXPECT_EQ(dump_line(r.tokens[2]), "1:280 TNAME 'Y'");
}

} // namespace
