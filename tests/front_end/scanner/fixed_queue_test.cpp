// The fixed-form token queue: its sizes, which hold the longest legal
// statement (a 20-row statement of 132 columns in one literal, a 20-line
// assignment whose name begins with DO); the string buffer starting again
// at a statement's end; the limits that end the compilation, with nothing
// written past the buffer; and the FORMAT rescan.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/settings.h"
#include "core/string_table.h"
#include "death_test.h"
#include "scanner/fixed_internal.h"
#include "scanner_driver.h"

namespace {

void open_source(const std::string &source, int32_t line_length = 72, int32_t continuations = 255)
{
    write_file("queue.f", source);
    inistr_();
    max_line_length = line_length;
    max_continuations = continuations;
    mainfilename = "queue.f";
    scanner::source = std::fopen("queue.f", "rb");
    fixed_form::fixed_scanner_init();
}

struct Size_case {
    int32_t continuations;
    int32_t line_length;
    int32_t slots;
    int64_t bytes;
};

// Each store is the larger of what max_continuations lines of 66 tokens
// and 132 characters want and what the statement's rows (at least 21, the
// line of the continuation remark) hold, with two slots more and room for
// the label and the longest error text.
TEST(Fixed_queue, Sizes)
{
    enter_fresh_directory("kelvo_fixed_queue");
    const Size_case cases[] = {
        {19, 72, 1388, 2508},
        {19, 132, 2648, 2715},
        {255, 72, 16898, 33660},
        {0, 72, 1388, 1455},
        {40, 1049, 42765, 42832},
    };
    for (const Size_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.continuations) + " " + std::to_string(c.line_length));
        open_source("      END\n", c.line_length, c.continuations);
        EXPECT_EQ(fixed_form::max_tok_queue(), c.slots);
        EXPECT_EQ(fixed_form::string_buffer_size(), c.bytes);
        std::fclose(scanner::source);
        scanner::source = nullptr;
    }
}

// A statement of 20 full rows of 126 characters, almost all of it one
// character literal, at 132 columns with 19 continuation lines.
TEST(Fixed_queue, LongestLiteralStatement)
{
    enter_fresh_directory("kelvo_fixed_queue");
    std::string source = "      C='" + std::string(123, 'A') + "\n";
    for (int k = 1; k < 19; k++) source += "     &" + std::string(126, char('A' + k)) + "\n";
    source += "     &" + std::string(125, 'Z') + "'\n      END\n";
    Scanner_settings s;
    s.max_line_length = 132;
    s.max_continuations = 19;
    Scan_result r = scan_text(source, s, "scan.f");
    ASSERT_TRUE(r.reached_end);
    EXPECT_TRUE(r.messages.empty());
    ASSERT_GE(r.tokens.size(), 3u);
    EXPECT_EQ(r.tokens[2].code, TCCONST);
    EXPECT_EQ(r.tokens[2].text.size(), 20u * 126 - 4);
}

// DOSUM = A1+A2+... over 20 lines: the assignment test reads the whole
// statement to tell it from a DO statement.
TEST(Fixed_queue, LongAssignmentToADoName)
{
    enter_fresh_directory("kelvo_fixed_queue");
    std::string source = "      DOSUM = A+B+C+D+E+F+G+H+I+J+K+L+M+N+O+P+Q+R+S+T+U+V+W+X+Y+Z+A+B+C\n";
    for (int k = 1; k < 20; k++) source += "     &+A+B+C+D+E+F+G+H+I+J+K+L+M+N+O+P+Q+R+S+T+U+V+W+X+Y+Z+A+B+C+D+E+F\n";
    source += "      END\n";
    Scanner_settings s;
    s.max_continuations = 19;
    Scan_result r = scan_text(source, s, "scan.f");
    ASSERT_TRUE(r.reached_end);
    ASSERT_GE(r.tokens.size(), 2u);
    EXPECT_EQ(r.tokens[0].code, TNAME);
    EXPECT_EQ(r.tokens[0].text, "DOSUM");
    EXPECT_EQ(r.tokens[1].code, TEQUAL);
    EXPECT_EQ(r.tokens.size(), 2u + 29 + 28 + 19 * 32 * 2 + 4);
}

TEST(Fixed_queue, BufferStartsAgainAtTheEndOfAStatement)
{
    enter_fresh_directory("kelvo_fixed_queue");
    open_source("      ABC = DEF\n      GHI = 1\n");
    // Looking ahead into the next statement keeps the texts until the
    // queue empties at an end of statement.
    EXPECT_EQ(fixed_form::fixed_check_tokenq(0), TNAME);
    EXPECT_EQ(fixed_form::fixed_check_tokenq(4), TNAME);
    EXPECT_EQ(fixed_form::tokenq_length(), 5);
    const char *text = nullptr;
    int32_t length = 0;
    fixed_form::fixed_next_tokenq_value(&text, &length);
    EXPECT_EQ(std::string(text, size_t(length)), "ABC");
    // Deleting a slot moves the later ones up; its text stays.
    EXPECT_EQ(fixed_form::fixed_check_tokenq(1), TEQUAL);
    fixed_form::tokenq_delete(fixed_form::tokenq_ring_index(1));
    EXPECT_EQ(fixed_form::tokenq_length(), 4);
    EXPECT_EQ(fixed_form::fixed_check_tokenq(1), TNAME);
    fixed_form::fixed_set_next_tokenq_type(TCNAME);
    EXPECT_EQ(fixed_form::fixed_next_tokenq(), TCNAME);
    token_record t{};
    for (int k = 0; k < 3; k++) fixed_form::fixed_read_tokenq(&t);
    EXPECT_EQ(t.code, TZEOS);
    EXPECT_EQ(fixed_form::string_buffer_top(), 9);  // GHI is still queued
    fixed_form::fixed_read_tokenq(&t);
    EXPECT_EQ(std::string(t.text, size_t(t.length)), "GHI");
    fixed_form::fixed_read_tokenq(&t);
    fixed_form::fixed_read_tokenq(&t);
    fixed_form::fixed_read_tokenq(&t);
    EXPECT_EQ(t.code, TZEOS);
    EXPECT_EQ(fixed_form::string_buffer_top(), 0);
    EXPECT_EQ(fixed_form::tokenq_length(), 0);
    EXPECT_EQ(fixed_form::fixed_next_tokenq(), TZEOF);
    std::fclose(scanner::source);
}

// A token of 33,792 characters; a statement whose error texts fill the
// buffer (and the tokeniser stops writing at its end).
TEST(Fixed_queue, LimitsEndTheCompilation)
{
    enter_fresh_directory("kelvo_fixed_queue");
    Scanner_settings wide;
    wide.max_line_length = 1049;
    wide.max_continuations = 40;
    std::string source = "      C='" + std::string(1040, 'A') + "\n";
    for (int k = 1; k < 32; k++) source += "     &" + std::string(1043, 'B') + "\n";
    source += "     &" + std::string(33792 - 1040 - 31 * 1043, 'C') + "'\n";
    EXPECT_FATAL(scan_text(source, wide, "scan.f"), "Token too long (33792 characters - maximum is 33791)");
    // A FORMAT field joined from pieces to that length.
    std::string field = "      FORMAT(E1";
    while (field.size() < 1045) field += ".1E1";
    field += "\n";
    std::string rows = "     &";
    while (rows.size() < 1046) rows += ".1E1";
    for (int k = 1; k < 34; k++) field += rows + "\n";
    size_t joined = 0;
    for (char c : field) joined += c == 'E' || c == '.' || c == '1';
    field += "     &)\n";
    EXPECT_FATAL(scan_text(field, wide, "scan.f"),
                 "Token too long (" + std::to_string(joined) + " characters - maximum is 33791)");
    std::string errors;
    for (int k = 0; k < 60; k++) errors += (k == 0 ? "      X=" + std::string(64, '@') : "     &" + std::string(66, '@')) + "\n";
    EXPECT_FATAL(scan_text(errors, {}, "scan.f"), "Statement too long - more than 33659 characters");
}

// Statements as long as the settings allow are read in time proportional
// to their length: a 256-line assignment at 1049 columns whose name begins
// with DO (the assignment test reads all of it), and a FORMAT statement
// whose pieces all join into fields.
TEST(Fixed_queue, LongStatementsInLinearTime)
{
    enter_fresh_directory("kelvo_fixed_queue");
    Scanner_settings wide;
    wide.max_line_length = 1049;
    std::string sum = "      DOX = A";
    while (sum.size() < 1047) sum += "+A";
    sum += "\n";
    std::string row = "     &";
    while (row.size() < 1047) row += "+A";
    for (int k = 1; k < 256; k++) sum += row + "\n";
    // E1 .1E1 .1E1 ...: a name and real constants, joined into one field.
    std::string format = "      FORMAT(E1";
    while (format.size() < 1045) format += ".1E1";
    format += "\n";
    std::string pieces = "     &";
    while (pieces.size() < 1046) pieces += ".1E1";
    for (int k = 1; k < 7; k++) format += pieces + "\n";
    format += "     &)\n";
    auto start = std::chrono::steady_clock::now();
    Scan_result r = scan_text(sum + format + "      END\n", wide, "scan.f");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(r.reached_end);
    EXPECT_LT(seconds, 10.0);
    // The FORMAT statement: one field of all its pieces.
    size_t k = 0;
    while (k < r.tokens.size() && r.tokens[k].code != TFORMAT) k++;
    ASSERT_LT(k + 3, r.tokens.size());
    EXPECT_EQ(r.tokens[k + 2].code, TFIELD);
    size_t characters = 0;
    for (char c : format) characters += c == 'E' || c == '.' || c == '1';
    EXPECT_EQ(r.tokens[k + 2].text.size(), characters);
    EXPECT_EQ(r.tokens[k + 3].code, TRPAREN);
}

struct Format_case {
    const char *format;
    const char *tokens;
};

TEST(Fixed_queue, FormatRescan)
{
    enter_fresh_directory("kelvo_fixed_queue");
    const Format_case cases[] = {
        {"(I5)", "TLPAREN TFIELD'I5' TRPAREN"},
        {"(1I5, 3F10.3)", "TLPAREN TFIELD'1I5' TCOMMA TFIELD'3F10.3' TRPAREN"},
        {"(E12.4, 2E12.4E3)", "TLPAREN TFIELD'E12.4' TCOMMA TFIELD'2E12.4E3' TRPAREN"},
        {"(1PE12.4, 2P, -2PF10.3)",
         "TLPAREN TSCALE'1P' TFIELD'E12.4' TCOMMA TSCALE'2P' TCOMMA TMINUS TSCALE'2P' TFIELD'F10.3' TRPAREN"},
        {"(1X, 2(A, 10X))", "TLPAREN TFIELD'1X' TCOMMA TICONST'2' TLPAREN TFIELD'A' TCOMMA TFIELD'10X' TRPAREN TRPAREN"},
        {"(DT'list'(10), DT(5), 10DT)",
         "TLPAREN TDT'DT' TCCONST'list' TDTLPAREN TICONST'10' TRPAREN TCOMMA TDT'DT' TDTLPAREN TICONST'5' TRPAREN TCOMMA "
         "TDT'10DT' TRPAREN"},
        {"(5HHELLO, 'A', I5.3, EN12.3)", "TLPAREN THCONST'HELLO' TCOMMA TCCONST'A' TCOMMA TFIELD'I5.3' TCOMMA "
                                         "TFIELD'EN12.3' TRPAREN"},
        // The joined punctuation FORMAT reads apart.
        {"(2X,'A'//)", "TLPAREN TFIELD'2X' TCOMMA TCCONST'A' TSLASH TSLASH TRPAREN"},
        {"(I5/)", "TLPAREN TFIELD'I5' TSLASH TRPAREN"},
        {"(/I5, T10:)", "TLPAREN TSLASH TFIELD'I5' TCOMMA TFIELD'T10' TCOLON TRPAREN"},
        {"(I5::I3)", "TLPAREN TFIELD'I5' TCOLON TCOLON TFIELD'I3' TRPAREN"},
    };
    for (const Format_case &c : cases) {
        SCOPED_TRACE(c.format);
        Scan_result r = scan_text(std::string("  100 FORMAT") + c.format + "\n", {}, "scan.f");
        std::string codes = token_codes(r);
        EXPECT_EQ(codes, std::string("TLABEL'100' TFORMAT ") + c.tokens + " TZEOS");
    }
}

} // namespace
