// The free-form character reader: long lines, CRLF line ends, every form
// of "&" continuation with its markers, character contexts, line
// directives, OpenMP sentinels and their transitions, the continuation
// limits and the byte-order mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/tokens.h"
#include "scanner_driver.h"

namespace {

std::vector<std::string> messages_numbered(const Scan_result &r, int number)
{
    std::vector<std::string> found;
    for (size_t k = 0; k < r.messages.size(); k++)
        if (r.message_numbers[k] == number) found.push_back(r.messages[k]);
    return found;
}

std::string repeated(const std::string &line, int n)
{
    std::string s;
    for (int k = 0; k < n; k++) s += line;
    return s;
}

TEST(Free_reader, LongLines)
{
    enter_fresh_directory("kelvo_reader");
    // "x=" and digits: 132 characters exactly, then one more.
    std::string exactly = "x=" + std::string(130, '1') + "\n";
    std::string longer = "x=" + std::string(131, '1') + "\n";
    EXPECT_TRUE(scan_text(exactly).messages.empty());
    Scan_result r = scan_text(longer);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Extension(ZUN): scan.f90, line 1: Line longer than 132 characters");
    // The long-line count is per run: this scan already had one.  Nine more
    // give eight warnings and the tenth the "suppressed" form; the
    // eleventh and later nothing.
    r = scan_text(repeated(longer, 12));
    EXPECT_EQ(messages_numbered(r, 4346).size(), 8u);
    ASSERT_EQ(messages_numbered(r, 4347).size(), 1u);
    EXPECT_EQ(messages_numbered(r, 4347)[0],
              "Extension(ZUN): scan.f90, line 9: Line longer than 132 characters - further long line messages suppressed");
    EXPECT_EQ(r.messages.size(), 9u);
    EXPECT_TRUE(scan_text(longer).messages.empty());
}

TEST(Free_reader, LongLinesNotWarnedInDirectivesOrWhenSwitchedOff)
{
    enter_fresh_directory("kelvo_reader");
    std::string longer = "x=" + std::string(131, '1') + "\n";
    Scanner_settings off;
    off.wlonglines = 1;
    EXPECT_TRUE(scan_text(longer, off).messages.empty());
    std::string directive = "#line 7 \"" + std::string(200, 'f') + "\"\nx = 1\n";
    Scan_result r = scan_text(directive);
    EXPECT_TRUE(r.messages.empty()) << r.dump;
    EXPECT_EQ(r.tokens[0].line, 7);
    EXPECT_EQ(r.tokens[0].file, std::string(200, 'f'));
}

TEST(Free_reader, CrlfRemarkedOncePerRun)
{
    enter_fresh_directory("kelvo_reader");
    Scan_result first = scan_text("x = 1\r\ny = 2\r\n", {}, "a.f90");
    EXPECT_EQ(token_codes(first), "TNAME'X' TEQUAL TICONST'1' TZEOS TNAME'Y' TEQUAL TICONST'2' TZEOS");
    ASSERT_EQ(first.messages.size(), 1u);
    EXPECT_EQ(first.messages[0], "Remark: a.f90, line 1: CRLF (DOS text) format");
    Scan_result second = scan_text("z = 3\r\n", {}, "b.f90");
    EXPECT_TRUE(second.messages.empty());
    // A carriage return alone is a character of the line.
    Scan_result lone = scan_text("z = 3\r4\n", {}, "c.f90");
    EXPECT_EQ(token_codes(lone), "TNAME'Z' TEQUAL TICONST'3' TERROR'Invalid character - octal value 15' TICONST'4' TZEOS");
}

struct Source_case {
    const char *source;
    const char *tokens;
};

TEST(Free_reader, ContinuationForms)
{
    enter_fresh_directory("kelvo_reader");
    const Source_case cases[] = {
        // Blank lines, comment lines, then "&", two blanks and a name: one
        // blank and the name; the name right after the "&": joined.
        {"x = a&\n\n! one\n! two\n   &  b\n", "TNAME'X' TEQUAL TNAME'A' TNAME'B' TZEOS"},
        {"x = a&\n\n! one\n! two\n   &b\n", "TNAME'X' TEQUAL TNAME'AB' TZEOS"},
        {"x = a&\n   b\n", "TNAME'X' TEQUAL TNAME'A' TNAME'B' TZEOS"},
        {"x = a & ! why\n  + b\n", "TNAME'X' TEQUAL TNAME'A' TPLUS TNAME'B' TZEOS"},
        {"x = 12&\n&34\n", "TNAME'X' TEQUAL TICONST'1234' TZEOS"},
        {"x = a &\n#line 40\n  + b\ny = 1\n", "TNAME'X' TEQUAL TNAME'A' TPLUS TNAME'B' TZEOS TNAME'Y' TEQUAL TICONST'1' TZEOS"},
        // Markers: an "&" that continues nothing, an "&" followed by
        // text, an "&" alone on a continuation line.
        {"& x = 1\n", "TERROR'Invalid continuation' TNAME'X' TEQUAL TICONST'1' TZEOS"},
        {"x = a & b\n", "TNAME'X' TEQUAL TNAME'A' TERROR'Ampersand not followed by end-of-line or comment' TNAME'B' TZEOS"},
        {"x = a &\n &\n b\n",
         "TNAME'X' TEQUAL TNAME'A' TERROR'Invalid continuation' TZEOS TNAME'B' TERROR'Unrecognised statement' TZEOS"},
        // Character contexts: "&", blanks and text stay in the literal; a
        // continuation line must begin with "&".
        {"x = 'ab &  cd'\n", "TNAME'X' TEQUAL TCCONST'ab &  cd' TZEOS"},
        {"x = 'ab&   \n  &cd'\n", "TNAME'X' TEQUAL TCCONST'abcd' TZEOS"},
        {"x = 'ab&\n\n! c\n  & cd'\n", "TNAME'X' TEQUAL TCCONST'ab cd' TZEOS"},
        {"x = 'ab&\n  cd'\n",
         "TNAME'X' TEQUAL TERROR'Invalid continuation in character context' TNAME'CD' TERRCHR TZEOS"},
    };
    for (const Source_case &c : cases) {
        SCOPED_TRACE(c.source);
        Scan_result r = scan_text(c.source);
        EXPECT_EQ(token_codes(r), c.tokens);
    }
}

TEST(Free_reader, PlacesAcrossContinuations)
{
    enter_fresh_directory("kelvo_reader");
    Scan_result r = scan_text("x = a +&\n! note\n     & b\ny\t= 1\n");
    ASSERT_GE(r.tokens.size(), 9u);
    EXPECT_EQ(dump_line(r.tokens[3]), "1:6 TPLUS");
    // The token after the continuation is placed where it stands, and the
    // comment line passed on the way counts before it.
    EXPECT_EQ(dump_line(r.tokens[4]), "3:7 TNAME 'B' comments=1");
    EXPECT_EQ(dump_line(r.tokens[6]), "4:0 TNAME 'Y'");
    EXPECT_EQ(dump_line(r.tokens[7]), "4:8 TEQUAL");  // a tab reaches column 8
}

struct Directive_case {
    const char *directive;
    bool accepted;
    int line;          // of the line after it
    const char *file;  // its file
};

TEST(Free_reader, LineDirectives)
{
    enter_fresh_directory("kelvo_reader");
    const std::string digits1023 = "#" + std::string(1022, '0') + "7";
    const std::string digits1024 = "#" + std::string(1023, '0') + "7";
    const Directive_case cases[] = {
        {"#line 7 \"f.f90\"", true, 7, "f.f90"},
        {"# line 7 \"f.f90\" 1 3", true, 7, "f.f90"},  // flags after the name
        {"#LINE7", true, 7, ""},
        {"# 20", true, 20, ""},
        {"#\t20 \"g.f90\"", true, 20, "g.f90"},
        {"#\"h.f90\" 30", true, 30, "h.f90"},
        {"# 2147483647", true, 2147483647, ""},
        {digits1023.c_str(), true, 7, ""},
        {digits1024.c_str(), false, 2, ""},
        {"# 2147483648", false, 2, ""},   // beyond 32 bits: malformed
        {"# 99999999999999999999", false, 2, ""},
        {"#line x", false, 2, ""},
        {"#lines 7", false, 2, ""},
        {"# 7 junk", false, 2, ""},
        {"# 7 \"unclosed", false, 2, ""},
        {"#pragma once", false, 2, ""},
        {"#", false, 2, ""},
    };
    for (const Directive_case &c : cases) {
        SCOPED_TRACE(c.directive);
        Scan_result r = scan_text(std::string(c.directive) + "\nx = 1\n");
        size_t first = 0;
        if (!c.accepted) {
            ASSERT_FALSE(r.tokens.empty());
            EXPECT_EQ(token_codes(r).substr(0, 32), "TERROR'Invalid #line directive' ");
            EXPECT_EQ(r.tokens[0].line, 1);
            first = 1;
        }
        ASSERT_GT(r.tokens.size(), first);
        EXPECT_EQ(r.tokens[first].code, TNAME);
        EXPECT_EQ(r.tokens[first].line, c.line);
        EXPECT_EQ(r.tokens[first].file, c.file);
    }
    // A line counter at the largest line number stays there.
    Scan_result r = scan_text("# 2147483647\nx = 1\ny = 2\n");
    EXPECT_EQ(r.tokens.back().line, 2147483647);
}

TEST(Free_reader, SentinelsRecognised)
{
    enter_fresh_directory("kelvo_reader");
    Scanner_settings s;
    s.openmp = 1;
    Scan_result r = scan_text("  !$omp barrier\n!$ x = 1\n!$ompx\n!$omp   \ny = 2 !$omp barrier\n", s);
    EXPECT_EQ(token_codes(r),
              "TOMPDIR TBARRIER TZEOS TOMPCC TNAME'X' TEQUAL TICONST'1' TZEOS TZEOCC TNAME'Y' TEQUAL TICONST'2' TZEOS");
    EXPECT_EQ(dump_line(r.tokens[0]), "1:2 TOMPDIR");
    EXPECT_EQ(dump_line(r.tokens[1]), "1:8 TBARRIER");
    EXPECT_EQ(r.messages, (std::vector<std::string>{
                              "Error: scan.f90, line 3: OpenMP sentinel must be followed by a space",
                              "Warning: scan.f90, line 4: OpenMP sentinel not followed by any directive - ignored"}));
}

TEST(Free_reader, SentinelsWithoutOpenMP)
{
    enter_fresh_directory("kelvo_reader");
    Scan_result r = scan_text("!$omp parallel\nx = 1\n!$OMP end parallel\n");
    EXPECT_EQ(token_codes(r), "TNAME'X' TEQUAL TICONST'1' TZEOS");
    EXPECT_EQ(r.messages, (std::vector<std::string>{
                              "Questionable: scan.f90, line 1: Comment begins with the OpenMP sentinel but the -openmp option was not used"}));
    Scanner_settings off;
    off.not_openmp = 1;
    EXPECT_TRUE(scan_text("!$omp parallel\nx = 1\n", off).messages.empty());
}

TEST(Free_reader, SentinelTransitionsOnContinuationLines)
{
    enter_fresh_directory("kelvo_reader");
    Scanner_settings s;
    s.openmp = 1;
    struct Case {
        const char *source;
        const char *tokens;
        int message;  // 0 for none
    };
    const Case cases[] = {
        // The same kind continues.
        {"!$omp parallel &\n!$omp& private(x)\n", "TOMPDIR TPARALLEL TPRIVATE TLPAREN TNAME'X' TRPAREN TZEOS", 0},
        {"!$ x = 1 &\n!$ & + 2\n", "TOMPCC TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS TZEOCC", 0},
        // An ordinary line continued by a conditional line: 4759, and on.
        {"x = 1 &\n!$ + 2\n", "TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS", 4759},
        // A conditional line continued by an ordinary line: 4756.
        {"!$ x = 1 &\n + 2\n", "TOMPCC TNAME'X' TEQUAL TICONST'1' TPLUS TICONST'2' TZEOS", 4756},
        // A directive continued by an ordinary line: 4761.
        {"!$omp parallel &\n private(x)\n", "TOMPDIR TPARALLEL TPRIVATE TLPAREN TNAME'X' TRPAREN TZEOS", 4761},
        // An ordinary line continued by a directive line: the mismatch.
        {"x = 1 &\n!$omp + 2\n",
         "TNAME'X' TEQUAL TICONST'1' TERROR'Ordinary continued line followed by OpenMP directive' TPLUS TICONST'2' TZEOS", 0},
        {"!$omp parallel &\n!$ private(x)\n",
         "TOMPDIR TPARALLEL TERROR'Continued OpenMP directive followed by OpenMP conditional compilation sentinel (!$)' "
         "TPRIVATE TLPAREN TNAME'X' TRPAREN TZEOS", 0},
        // In a character context.
        {"!$omp critical (x) 'ab&\n&cd'\n",
         "TOMPDIR TCRITICAL TLPAREN TNAME'X' TRPAREN TERROR'Continued OpenMP directive followed by ordinary continuation' TNAME'CD' TERRCHR TZEOS", 0},
        // ... where the conditional kind is taken on: the line's end ends it.
        {"x = 'ab&\n!$ &cd'\n", "TNAME'X' TEQUAL TCCONST'abcd' TZEOS TZEOCC", 4759},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Scan_result r = scan_text(c.source, s);
        EXPECT_EQ(token_codes(r), c.tokens);
        std::vector<int> warned;
        for (int n : r.message_numbers)
            if (n != 3000 && (n < 1533 || n > 1540)) warned.push_back(n);  // not the error tokens' reports
        EXPECT_EQ(warned, c.message == 0 ? std::vector<int>{} : std::vector<int>{c.message});
    }
}

// The continuation limits: 1760 at the 40th continuation line of a
// statement, 4038 at the first beyond max_continuations; a limit of 39
// draws both at the 40th.
TEST(Free_reader, ContinuationLimits)
{
    enter_fresh_directory("kelvo_reader");
    struct Case {
        int32_t limit;
        int lines;  // continuation lines
        std::vector<int> messages;
    };
    const Case cases[] = {
        {255, 39, {}},
        {255, 40, {1760}},
        {255, 80, {1760}},
        {39, 39, {}},
        {39, 40, {1760, 4038}},
        {2, 2, {}},
        {2, 3, {4038}},
        {2, 50, {4038, 1760}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.lines));
        Scanner_settings s;
        s.max_continuations = c.limit;
        std::string source = "x = 1 &\n" + repeated("  + 1 &\n", c.lines - 1) + "  + 1\ny = 2 &\n + 1\n";
        Scan_result r = scan_text(source, s);
        EXPECT_EQ(r.message_numbers, c.messages);
        EXPECT_TRUE(r.reached_end);
    }
    Scanner_settings s;
    s.max_continuations = 39;
    Scan_result r = scan_text("x = 1 &\n" + repeated("  + 1 &\n", 39) + "  + 1\n", s);
    EXPECT_EQ(r.messages, (std::vector<std::string>{
                              "Extension(F2003): scan.f90, line 40: More than 39 continuation lines",
                              "Error: scan.f90, line 40: Too many continuation lines"}));
}

TEST(Free_reader, ByteOrderMark)
{
    enter_fresh_directory("kelvo_reader");
    Scan_result r = scan_text("\xEF\xBB\xBFx = 1\n");
    EXPECT_EQ(token_codes(r), "TNAME'X' TEQUAL TICONST'1' TZEOS");
    EXPECT_EQ(dump_line(r.tokens[0]), "1:0 TNAME 'X'");
    EXPECT_EQ(encoding_option, 2);
    EXPECT_EQ(input_file_bom, 1);
    // A mark that is not one: its bytes are source again.
    Scanner_settings s;
    s.encoding = 0;
    r = scan_text("\xEF\xBBx = 1\n", s);
    EXPECT_EQ(token_codes(r),
              "TERROR'Invalid character - octal value 357' TERROR'Invalid character - octal value 273' "
              "TNAME'X' TEQUAL TICONST'1' TZEOS");
    EXPECT_EQ(encoding_option, 3);
    EXPECT_EQ(input_file_bom, 0);
}

} // namespace
