// The free-form token queue: ring growth and wrap-round, the string
// buffer's limits (a token and a statement too long), and the re-cutting
// of FORMAT statements.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "death_test.h"
#include "scanner/free_internal.h"
#include "scanner_driver.h"

namespace {

std::string repeated(const std::string &s, int n)
{
    std::string r;
    for (int k = 0; k < n; k++) r += s;
    return r;
}

TEST(Free_queue, LongLeftSideIsReadAheadWholeAndTakenInOrder)
{
    enter_fresh_directory("kelvo_queue");
    // A(1, 1, ..., 1) = 2: 202 tokens read by the assignment test before
    // the first is taken.
    std::string left = "a(" + repeated("1, ", 99) + "1)";
    Scan_result r = scan_text(left + " = 2\n");
    EXPECT_EQ(free_form::tokenq_capacity(), 256);
    std::string expected = "TNAME'A' TLPAREN" + repeated(" TICONST'1' TCOMMA", 99) +
                           " TICONST'1' TRPAREN TEQUAL TICONST'2' TZEOS";
    EXPECT_EQ(token_codes(r), expected);
    EXPECT_EQ(free_form::string_buffer_top(), 0);  // every token taken: the buffer is empty
}

// The queue itself, under the classifier: three tokens always queued while
// one is taken at a time make the ring go round without growing; a queue
// that then fills while wrapped round doubles with its records in order.
TEST(Free_queue, RingWrapsRoundAndGrowsInOrder)
{
    enter_fresh_directory("kelvo_queue");
    const int n = 1000;
    std::string source = "x = 0";
    for (int k = 1; k <= n; k++) source += " + " + std::to_string(k);
    write_file("ring.f90", source + "\n");
    FILE *f = std::fopen("ring.f90", "r");
    ASSERT_NE(f, nullptr);
    scanner::source = f;
    free_form::free_scanner_init();
    auto take = [](std::string *texts) {
        token_record t;
        free_form::read_tokenq(&t);
        if (t.code != TZEOS && t.length > 0) *texts += std::string(t.text, size_t(t.length));
        *texts += ' ';
        return int(t.code);
    };
    std::string texts;
    // The capacity never shrinks: it is what earlier scans left (64 in a
    // fresh process).  Taking more tokens than it holds, the head goes
    // round the ring.
    const int32_t capacity = free_form::tokenq_capacity();
    ASSERT_LT(capacity, 1000);
    for (int k = 0; k < capacity + 41; k++) {
        free_form::check_tokenq(3);
        take(&texts);
    }
    EXPECT_EQ(free_form::tokenq_capacity(), capacity);
    // Now more tokens at once than the ring holds, while it is wrapped.
    free_form::check_tokenq(capacity + 10);
    EXPECT_EQ(free_form::tokenq_capacity(), 2 * capacity);
    while (take(&texts) != TZEOS) {}
    std::string expected = "X  0 ";
    for (int k = 1; k <= n; k++) expected += " " + std::to_string(k) + " ";
    EXPECT_EQ(texts, expected + " ");
    std::fclose(f);
    scanner::source = nullptr;
}

TEST(Free_queue, TokenTooLongIsCut)
{
    enter_fresh_directory("kelvo_queue");
    Scanner_settings s;
    s.wlonglines = 1;
    std::string word(40000, 'A');
    Scan_result r = scan_text("x = " + word + " + 1\n", s);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Error: scan.f90, line 1: Token too long (40000 characters - maximum is 33791)");
    ASSERT_GE(r.tokens.size(), 6u);
    EXPECT_EQ(r.tokens[2].code, TNAME);
    EXPECT_EQ(r.tokens[2].length, 33791);
    EXPECT_EQ(r.tokens[2].text, word.substr(0, 33791));
    // Beyond the 16 bits of a token's column, the column stays at the last
    // value it can hold.
    EXPECT_EQ(dump_line(r.tokens[3]), "1:32767 TPLUS");
    EXPECT_EQ(token_codes(r).substr(0, 16), "TNAME'X' TEQUAL ");
}

TEST(Free_queue, StatementTooLongEndsTheCompilation)
{
    enter_fresh_directory("kelvo_queue");
    // One continuation line: 265 bytes for the texts of the tokens queued
    // at once, each with its NUL.  The left side of an assignment is read
    // ahead whole.
    Scanner_settings s;
    s.max_continuations = 1;
    s.wlonglines = 1;
    std::string fits = "x(" + repeated("abcdefgh,", 20) + "a) = 1\n";
    Scan_result ok = scan_text(fits, s);
    EXPECT_TRUE(ok.reached_end);
    EXPECT_TRUE(ok.messages.empty());
    std::string too_long = "x(" + repeated("abcdefgh,", 30) + "a) = 1\n";
    EXPECT_FATAL(scan_text(too_long, s),
                 "Fatal Error: scan.f90, line 1: Statement too long - more than 264 characters");
    // With no continuation lines the buffer holds one byte.
    s.max_continuations = 0;
    EXPECT_FATAL(scan_text("x = 1\n", s), "Fatal Error: scan.f90, line 1: Statement too long - more than 0 characters");
}

TEST(Free_queue, FormatItems)
{
    enter_fresh_directory("kelvo_queue");
    struct Case {
        const char *items;
        const char *tokens;  // between "TLABEL'10' TFORMAT" and TZEOS
    };
    const Case cases[] = {
        {"(i5, 1i5, e12.4, 1pe12.4, 2p, f10.3)",
         "TLPAREN TNAME'I5' TCOMMA TNAME'1I5' TCOMMA TNAME'E12.4' TCOMMA TSCALE'1P' TNAME'E12.4' TCOMMA "
         "TSCALE'2P' TCOMMA TNAME'F10.3' TRPAREN"},
        {"(dt'list'(10), dt(2))",
         "TLPAREN TDT'DT' TCCONST'list' TDTLPAREN TICONST'10' TRPAREN TCOMMA TDT'DT' TDTLPAREN TICONST'2' "
         "TRPAREN TRPAREN"},
        {"(1x, 2 pf10.3, 3 i 5)",
         "TLPAREN TFIELD'1X' TCOMMA TSCALE'2P' TNAME'F10.3' TCOMMA TNAME'3I5' TRPAREN"},
        {"(2e12.4e3, 3(i2, 1x), 10habcdefghij)",
         "TLPAREN TNAME'2E12.4E3' TCOMMA TICONST'3' TLPAREN TNAME'I2' TCOMMA TFIELD'1X' TRPAREN TCOMMA "
         "THCONST'abcdefghij' TRPAREN"},
        {"(a, (//), a)",
         "TLPAREN TNAME'A' TCOMMA TLPAREN TSLASH TSLASH TRPAREN TCOMMA TNAME'A' TRPAREN"},
        {"(//a)", "TLPAREN TSLASH TSLASH TNAME'A' TRPAREN"},
        {"(/a/)", "TLPAREN TSLASH TNAME'A' TSLASH TRPAREN"},
        {"(a//a, i5::)", "TLPAREN TNAME'A' TSLASH TSLASH TNAME'A' TCOMMA TNAME'I5' TCOLON TCOLON TRPAREN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.items);
        Scan_result r = scan_text(std::string("10 format ") + c.items + "\n");
        EXPECT_EQ(token_codes(r), std::string("TLABEL'10' TFORMAT ") + c.tokens + " TZEOS");
    }
    // The pieces of a split token stand one column apart ("::" at one).
    Scan_result r = scan_text("10 format (//)\n");
    ASSERT_GE(r.tokens.size(), 6u);
    EXPECT_EQ(dump_line(r.tokens[2]), "1:10 TLPAREN");
    EXPECT_EQ(dump_line(r.tokens[3]), "1:11 TSLASH");
    EXPECT_EQ(dump_line(r.tokens[4]), "1:12 TSLASH");
    EXPECT_EQ(dump_line(r.tokens[5]), "1:13 TRPAREN");
}

} // namespace
