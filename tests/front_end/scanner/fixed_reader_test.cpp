// The fixed-form statement reader: which lines are comments and which
// continue a statement, tab format, D lines, labels and rows with their
// tails, continuation limits, INCLUDE and END lines, line directives, the
// once-per-run and once-per-file messages, and the OpenMP sentinels.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/string_table.h"
#include "death_test.h"
#include "scanner/fixed_internal.h"
#include "scanner_driver.h"

namespace {

Scan_result fixed(const std::string &source, const Scanner_settings &s = {})
{
    return scan_text(source, s, "scan.f");
}

// The statements the reader gathers, read directly: label, rows (without
// their padding), per row its line, comment count and tail.
struct Read_row {
    std::string text;
    int32_t line;
    int32_t comments;
    std::string tail;  // "-" for none
};
struct Read_statement {
    std::string label;
    std::vector<Read_row> rows;
};

std::vector<Read_statement> read_statements(const std::string &source, int32_t line_length = 72,
                                            int32_t continuations = 255)
{
    write_file("read.f", source);
    inistr_();
    max_line_length = line_length;
    max_continuations = continuations;
    fixed_form::chars_per_line = line_length - 6;
    mainfilename = "read.f";
    scanner::source = std::fopen("read.f", "rb");
    fixed_form::fx0_init();
    const size_t rows = size_t(fixed_form::statement_rows());
    std::vector<char> text(rows * size_t(fixed_form::chars_per_line) + 1);
    std::vector<int32_t> lnum(rows), cmts(rows);
    std::vector<Stringptr> fnum(rows);
    std::vector<const char *> tail(rows);
    char label[7];
    std::vector<Read_statement> result;
    int32_t lines = 0, endinp = 0;
    for (int n = 0; n < 1000; n++) {
        fixed_form::fixed_read_stmt(text.data(), label, lnum.data(), cmts.data(), fnum.data(), &lines, &endinp,
                                    tail.data());
        if (lines > 0) {
            Read_statement st{label, {}};
            for (int32_t k = 0; k < lines; k++) {
                std::string row(text.data() + k * fixed_form::chars_per_line, size_t(fixed_form::chars_per_line));
                row.erase(row.find_last_not_of(' ') + 1);
                st.rows.push_back({row, lnum[size_t(k)], cmts[size_t(k)], tail[size_t(k)] ? tail[size_t(k)] : "-"});
            }
            result.push_back(st);
        }
        if (endinp) break;
    }
    std::fclose(scanner::source);
    scanner::source = nullptr;
    return result;
}

TEST(Fixed_reader, RowsLabelsCommentsAndTails)
{
    enter_fresh_directory("kelvo_fixed_reader");
    std::vector<Read_statement> s = read_statements(
        "C a comment line\n"
        "  100 X = 1 +\n"
        "* another, then an empty line and a '!' line\n"
        "\n"
        "   ! indented remark\n"
        "     1     2\n"
        "      Y = " + std::string(62, 'A') + "\n"   // exactly 72 characters
        "      Z = " + std::string(62, 'B') + "TAIL\n"
        "                                                                          TEXT\n"
        "      END\n");
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].label, "  100");
    ASSERT_EQ(s[0].rows.size(), 2u);
    EXPECT_EQ(s[0].rows[0].text, "X = 1 +");
    EXPECT_EQ(s[0].rows[0].line, 2);
    EXPECT_EQ(s[0].rows[0].comments, 1);
    // The comment lines between the two lines count on the second row.
    EXPECT_EQ(s[0].rows[1].text, "     2");
    EXPECT_EQ(s[0].rows[1].line, 6);
    EXPECT_EQ(s[0].rows[1].comments, 3);
    EXPECT_EQ(s[0].rows[0].tail, "-");
    // 72 characters have no tail; one more is a tail of its own.
    EXPECT_EQ(s[1].label, "     ");
    EXPECT_EQ(s[1].rows[0].tail, "-");
    EXPECT_EQ(s[2].rows[0].text, "Z = " + std::string(62, 'B'));
    EXPECT_EQ(s[2].rows[0].tail, "TAIL");
    // Text only beyond the statement field makes a comment line.
    EXPECT_EQ(s[3].rows[0].text, "END");
    EXPECT_EQ(s[3].rows[0].comments, 1);
}

struct Tab_case {
    const char *line;
    const char *label;
    const char *row;
    int rows;  // 2 when the line continues the one before it
};

TEST(Fixed_reader, TabFormat)
{
    enter_fresh_directory("kelvo_fixed_reader");
    const Tab_case cases[] = {
        {"\tX = 1", "     ", "X = 1", 1},
        {"\t1+ 2", "     ", "+ 2", 2},       // a digit after the tab: column 6
        {"\t0X = 1", "     ", "0X = 1", 1},  // 0 is no continuation mark: column 7
        {"10\tX = 1", "10   ", "X = 1", 1},
        {"  10\t1X", "  10 ", "1X", 1},      // a digit after such a tab is text
        {"     \tX", "     ", "X", 1},       // a tab in column 6
        {"X\tY = 1", "X\tY =", "1", 1},      // not blanks and digits: no tab format
    };
    for (const Tab_case &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<Read_statement> s = read_statements(std::string("      A = 0\n") + c.line + "\n      END\n");
        ASSERT_GE(s.size(), 2u);
        const Read_statement &st = c.rows == 2 ? s[0] : s[1];
        ASSERT_EQ(int(st.rows.size()), c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(st.label, c.label);
        }
        EXPECT_EQ(st.rows.back().text, c.row);
    }
}

// With D lines compiled, a "D" and a tab put the text in column 7, or
// with a digit after the tab make a continuation line.
TEST(Fixed_reader, DebugLines)
{
    enter_fresh_directory("kelvo_fixed_reader");
    Scanner_settings d;
    d.d_lines = 1;
    Scan_result r = fixed("D\tX = 1\nD\t1+ 2\n      Y = 3\nD    1+ 4\n      Z = 5\n     1+ 6\nD     END\n", d);
    EXPECT_EQ(token_codes(r),
              "TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS TNAME'Y' TEQUAL TICONST'3' TPLUS TICONST'4' TZEOS "
              "TNAME'Z' TEQUAL TICONST'5' TPLUS TICONST'6' TZEOS TEND TZEOS");
    EXPECT_EQ(r.message_numbers, (std::vector<int>{4037, 5096, 4037, 5098, 5096}));
    // A D line that continues a debug statement is one; an ordinary line
    // that continues it is not.
    r = fixed("D     X = 1\n     1+ 2\n      END\n", d);
    EXPECT_EQ(r.message_numbers, (std::vector<int>{5096, 5097}));
    // Without the setting every D line is a comment.
    r = fixed("D     X = 1\nd     Y = 1\n      END\n");
    EXPECT_EQ(token_codes(r), "TEND TZEOS");
    EXPECT_EQ(r.message_numbers, (std::vector<int>{5095, 5095}));
    EXPECT_EQ(r.tokens[0].comments, 2);
}

struct Continuation_case {
    int32_t limit;
    int lines;
    std::vector<int> messages;
};

// The 21st line of a statement draws the remark 1760 whatever the limit
// (when the limit allows it); the first line beyond the limit ends the
// compilation.  A limit of 19 stores the 21st line all the same: its row
// is read back intact (and, under AddressSanitizer, within the stores).
TEST(Fixed_reader, ContinuationLimits)
{
    enter_fresh_directory("kelvo_fixed_reader");
    auto statement = [](int lines) {
        std::string s = "      X = 0\n";
        for (int k = 1; k < lines; k++) s += "     " + std::string(1, char('A' + k % 26)) + "+ " + std::to_string(k) + "\n";
        return s + "      END\n";
    };
    const Continuation_case cases[] = {
        {19, 20, {}}, {19, 21, {1760}}, {255, 21, {1760}}, {255, 20, {}}, {5, 6, {}}, {0, 1, {}},
    };
    for (const Continuation_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.lines));
        Scanner_settings s;
        s.max_continuations = c.limit;
        Scan_result r = fixed(statement(c.lines), s);
        EXPECT_EQ(r.message_numbers, c.messages);
        ASSERT_GE(r.tokens.size(), 4u);
        // The last row's number is the last token of the statement.
        const Scanned_token &last = r.tokens[r.tokens.size() - 5];
        EXPECT_EQ(last.text, c.lines == 1 ? "0" : std::to_string(c.lines - 1));
        EXPECT_EQ(last.line, c.lines);
    }
    const Continuation_case fatal[] = {{19, 22, {}}, {5, 7, {}}, {0, 2, {}}};
    for (const Continuation_case &c : fatal) {
        Scanner_settings s;
        s.max_continuations = c.limit;
        EXPECT_FATAL(fixed(statement(c.lines), s), "Too many continuation lines");
    }
}

TEST(Fixed_reader, ContinuationMarksAndColumnSix)
{
    enter_fresh_directory("kelvo_fixed_reader");
    struct Case {
        const char *source;
        const char *tokens;
        std::vector<int> messages;
    };
    const Case cases[] = {
        // Column 6 on an initial line, after an END line, after an INCLUDE
        // file's end.
        {"     1X = 1\n      END\n", "TNAME'X' TEQUAL TICONST'1' TZEOS TEND TZEOS", {4036}},
        {"      END\n     1X = 1\n", "TEND TZEOS TNAME'X' TEQUAL TICONST'1' TZEOS", {4034}},
        {"      INCLUDE 'one.inc'\n     1Y = 2\n      END\n",
         "TINCLUDE TCCONST'one.inc' TZEOS TNAME'X' TEQUAL TICONST'1' TZEOS TIEOF TNAME'Y' TEQUAL TICONST'2' "
         "TZEOS TEND TZEOS",
         {4035}},
        // A "!" in column 6 continues; elsewhere it begins a comment.
        {"      X = 1\n     !+ 2\n   !  + 3\n      END\n", "TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS TEND TZEOS",
         {}},
        // Columns 1 to 5 of a continuation line must be blank.
        {"      X = 1\n   12+ + 2\n      END\n", "TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS TEND TZEOS", {4039}},
        // A zero in column 6 begins a statement.
        {"      X = 1\n     0Y = 2\n      END\n",
         "TNAME'X' TEQUAL TICONST'1' TZEOS TNAME'Y' TEQUAL TICONST'2' TZEOS TEND TZEOS", {}},
    };
    write_file("one.inc", "      X = 1\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Scan_result r = fixed(c.source);
        EXPECT_EQ(token_codes(r), c.tokens);
        EXPECT_EQ(r.message_numbers, c.messages);
    }
}

// INCLUDE and program-unit END lines end their statement at once: a line
// with a mark in column 6 after them begins a statement (and draws its
// message); after any other statement it continues it.
TEST(Fixed_reader, EndAndIncludeLines)
{
    enter_fresh_directory("kelvo_fixed_reader");
    struct Case {
        const char *line;
        bool ends_at_once;
    };
    const Case cases[] = {
        {"      END", true},
        {"      end subroutine foo", true},
        {"      E N D  F U N C T I O N", true},
        {"      END PROGRAM P ! done", true},
        {"      ENDBLOCKDATA", true},
        {"      END MODULE", true},
        {"      END ! remark", false},
        {"      ENDFILE 10", false},
        {"      END DO", false},
        {"      END = 1", false},
        {"      ENDFUNCTIONAL = 1", false},
        {"      END BLOCK", false},
        {"      INCLUDE \"a.inc\"", true},
        {"      INCLUDE = 1", false},
    };
    write_file("a.inc", "C nothing\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Scan_result r = fixed(std::string(c.line) + "\n     1X\n      END\n");
        bool message = !r.message_numbers.empty() && r.message_numbers[0] >= 4034 && r.message_numbers[0] <= 4036;
        EXPECT_EQ(message, c.ends_at_once);
    }
    // With sentinels honoured, END alone on a directive line is no END line.
    Scanner_settings omp;
    omp.openmp = 1;
    Scan_result r = fixed("!$OMP END\n!$OMP&PARALLEL\n      END\n", omp);
    EXPECT_EQ(token_codes(r), "TOMPDIR TENDPARALLEL TZEOS TEND TZEOS");
}

struct Directive_case {
    std::string directive;
    bool accepted;
    int32_t line;      // of the line after it
    const char *file;  // its file
};

// Line directives: the forms accepted, numbers read with an overflow check
// (beyond 32 bits the directive is malformed), and a malformed directive
// still counted as a line of its file.
TEST(Fixed_reader, LineDirectives)
{
    enter_fresh_directory("kelvo_fixed_reader");
    const Directive_case cases[] = {
        {"#line 20 \"a.f\"", true, 20, "a.f"},
        {"#LINE20", true, 20, ""},
        {"# 20", true, 20, ""},
        {"# 20 \"b.f\" 3", true, 20, "b.f"},
        {"#  \"c.f\"  30", true, 30, "c.f"},
        {"#\t7\t\"d.f\"\t", true, 7, "d.f"},
        {"# 2147483647", true, 2147483647, ""},
        {"# " + std::string(1022, '0') + "7", true, 7, ""},
        {"# " + std::string(1023, '9'), false, 2, ""},
        {"# " + std::string(1023, '0') + "7", false, 2, ""},
        {"# 2147483648", false, 2, ""},
        {"#pragma once", false, 2, ""},
        {"#line", false, 2, ""},
        {"# 20 \"unclosed", false, 2, ""},
        {"# 20 \"e.f\" 3 4", false, 2, ""},
        {"#", false, 2, ""},
    };
    for (const Directive_case &c : cases) {
        SCOPED_TRACE(c.directive.substr(0, 40));
        Scan_result r = fixed(c.directive + "\n      X = 1\n");
        ASSERT_FALSE(r.tokens.empty());
        EXPECT_EQ(r.tokens[0].code, TNAME);
        EXPECT_EQ(r.tokens[0].line, c.line);
        EXPECT_EQ(r.tokens[0].file, c.file);
        if (c.accepted) {
            EXPECT_TRUE(r.messages.empty());
        } else {
            EXPECT_EQ(r.messages, std::vector<std::string>{"Error: scan.f, line 1: Invalid #line directive"});
        }
    }
    // A line counter at the largest number stays there.
    Scan_result r = fixed("# 2147483647\n      X = 1\n      Y = 2\n");
    ASSERT_GE(r.tokens.size(), 5u);
    EXPECT_EQ(r.tokens[4].line, INT32_MAX);
}

// The CRLF remark is given once per run, over several files; the TAB
// warning ten times (the tenth says so), the 11th line in tab format draws
// none.
TEST(Fixed_reader, MessagesOncePerRun)
{
    enter_fresh_directory("kelvo_fixed_reader");
    Scan_result r = fixed("      X = 1\r\n      END\r\n");
    EXPECT_EQ(r.messages, std::vector<std::string>{"Remark: scan.f, line 1: CRLF (DOS text) format"});
    EXPECT_EQ(token_codes(r), "TNAME'X' TEQUAL TICONST'1' TZEOS TEND TZEOS");
    r = fixed("      X = 1\r\n      END\r\n");
    EXPECT_TRUE(r.messages.empty());
    std::string tabs;
    for (int k = 0; k < 11; k++) tabs += "\tX = 1\n";
    r = fixed(tabs);
    std::vector<int> expected(9, 4037);
    expected.push_back(4232);
    EXPECT_EQ(r.message_numbers, expected);
    r = fixed("\tX = 1\n");
    EXPECT_TRUE(r.messages.empty());
}

// A file that ends without a newline keeps its last line.
TEST(Fixed_reader, UnterminatedLastLine)
{
    enter_fresh_directory("kelvo_fixed_reader");
    Scan_result r = fixed("      X = 1\n      END");
    EXPECT_EQ(token_codes(r), "TNAME'X' TEQUAL TICONST'1' TZEOS TEND TZEOS");
    EXPECT_EQ(r.messages, std::vector<std::string>{"Info: scan.f, line 1: Unterminated last line of file"});
}

// A second main file in the same run is counted from its own first line,
// under no name, whatever the file before it reached.
TEST(Fixed_reader, EachMainFileCountsFromOne)
{
    enter_fresh_directory("kelvo_fixed_reader");
    Scan_result r = fixed("#line 500 \"other.f\"\n      X = 1\n      END\n");
    ASSERT_FALSE(r.tokens.empty());
    EXPECT_EQ(r.tokens[0].line, 500);
    r = fixed("      Y = 1\n      END\n");
    ASSERT_FALSE(r.tokens.empty());
    EXPECT_EQ(dump_line(r.tokens[0]), "1:6 TNAME 'Y'");
}

// The stores of a statement follow the width of its rows: a file of 132
// columns after one of 72, with the same continuation limit, is read in
// stores made for its own rows.
TEST(Fixed_reader, StoresFollowTheLineLength)
{
    enter_fresh_directory("kelvo_fixed_reader");
    Scan_result r = fixed("      X = 1\n      END\n");
    ASSERT_TRUE(r.reached_end);
    Scanner_settings wide;
    wide.max_line_length = 132;
    std::string source = "      X = " + std::string(122, 'A') + "\n";
    for (int k = 1; k < 140; k++) source += "     &" + std::string(126, 'B') + "\n";
    r = fixed(source + "      END\n", wide);
    ASSERT_TRUE(r.reached_end);
    ASSERT_GE(r.tokens.size(), 3u);
    EXPECT_EQ(r.tokens[2].text.size(), 122u + 139 * 126);
}

struct Sentinel_case {
    const char *source;
    const char *tokens;
    std::vector<int> messages;
};

TEST(Fixed_reader, OpenMPSentinels)
{
    enter_fresh_directory("kelvo_fixed_reader");
    Scanner_settings omp;
    omp.openmp = 1;
    const Sentinel_case cases[] = {
        {"!$OMP BARRIER\nC$OMP BARRIER\n*$omp barrier\n", "TOMPDIR TBARRIER TZEOS TOMPDIR TBARRIER TZEOS TOMPDIR TBARRIER TZEOS", {}},
        // A tab in column 6 of a sentinel line is a blank there.
        {"!$OMP\tBARRIER\n      X = 1\n!$OMP\tBARRIER\n",
         "TOMPDIR TBARRIER TZEOS TNAME'X' TEQUAL TICONST'1' TZEOS TOMPDIR TBARRIER TZEOS", {}},
        // A directive line without a directive is a comment.
        {"!$OMP\n!$OMP   ! note\n      X = 1\n", "TNAME'X' TEQUAL TICONST'1' TZEOS", {}},
        {"!$    X = 1\n!$ 10 CONTINUE\n",
         "TOMPCC TNAME'X' TEQUAL TICONST'1' TZEOS TZEOCC TOMPCC TLABEL'10' TCONTINUE TZEOS TZEOCC", {}},
        // Other letters after "$", or a sentinel not in column 1: comments.
        {"!$XYZ X = 1\n  !$OMP BARRIER\nC$ A X = 1\n", "", {}},
        // Continued by its own kind.
        {"!$OMP PARALLEL\n!$OMP&PRIVATE(X)\n", "TOMPDIR TPARALLEL TPRIVATE TLPAREN TNAME'X' TRPAREN TZEOS", {}},
        {"!$    X = 1\n!$   &+ 2\n", "TOMPCC TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS TZEOCC", {}},
        // The six transitions.
        {"      X = 1\n!$OMP&+ 2\n", "TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS", {4754}},
        {"!$OMP PARALLEL\n     &PRIVATE(X)\n", "TOMPDIR TPARALLEL TPRIVATE TLPAREN TNAME'X' TRPAREN TZEOS", {4755}},
        {"!$    X = 1\n     &+ 2\n", "TOMPCC TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS TZEOCC", {4756}},
        {"!$OMP PARALLEL\n!$   &PRIVATE(X)\n", "TOMPDIR TPARALLEL TPRIVATE TLPAREN TNAME'X' TRPAREN TZEOS", {4757}},
        {"!$    X = 1\n!$OMP&+ 2\n", "TOMPCC TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS TZEOCC", {4758}},
        {"      X = 1\n!$   &+ 2\n", "TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS", {4759}},
        // A continuation-marked sentinel line that begins a statement is of
        // its own kind.
        {"!$OMP&BARRIER\n     &X\n      Y = 1\n     &+ 2\n",
         "TOMPDIR TBARRIER TNAME'X' TZEOS TNAME'Y' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS", {4036, 4755}},
    };
    for (const Sentinel_case &c : cases) {
        SCOPED_TRACE(c.source);
        Scan_result r = fixed(c.source, omp);
        EXPECT_EQ(token_codes(r), c.tokens);
        EXPECT_EQ(r.message_numbers, c.messages);
    }
}

// Without the OpenMP setting, a directive line met while continuation
// lines are looked for draws 4844 once per source file, at its own line,
// before the next statement; never when OpenMP was switched off on
// purpose.
TEST(Fixed_reader, SentinelsWithoutOpenMP)
{
    enter_fresh_directory("kelvo_fixed_reader");
    const std::string source = "      X = 1\nC$OMP PARALLEL\n      Y = 2\n!$OMP BARRIER\n      Z = 3\nC$OMP BARRIER\n";
    Scan_result r = fixed(source);
    EXPECT_EQ(token_codes(r), "TNAME'X' TEQUAL TICONST'1' TZEOS TNAME'Y' TEQUAL TICONST'2' TZEOS TNAME'Z' TEQUAL "
                              "TICONST'3' TZEOS");
    EXPECT_EQ(r.messages, std::vector<std::string>{"Questionable: scan.f, line 2: Comment begins with the OpenMP "
                                                   "sentinel but the -openmp option was not used"});
    EXPECT_NE(r.dump.find("TZEOS\n>> Questionable"), std::string::npos) << r.dump;
    // Again in the next file; and one seen after the last statement is not
    // lost.
    r = fixed("      X = 1\nC$OMP PARALLEL\n");
    EXPECT_EQ(r.message_numbers, std::vector<int>{4844});
    Scanner_settings off;
    off.not_openmp = 1;
    r = fixed(source, off);
    EXPECT_TRUE(r.messages.empty());
}

} // namespace
