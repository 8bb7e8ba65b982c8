// Literal constants: logical, decimal integer, real and BOZ texts turned
// into values, with the messages of malformed and unrepresentable ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "diagnostics/diagnostics.h"
#include "types/literals.h"
#include "core/settings.h"
#include "core/string_table.h"

namespace {

struct Reported {
    int number;
    int msg_class;
};
std::vector<Reported> reported;

// The class stored is the effective one carried by the record, so the tests see the severity a
// message was given when it was reported.
void record(const Message_record &m) { reported.push_back({m.number, m.effective_class}); }

class Literals : public testing::Test {
protected:
    void SetUp() override
    {
        inistr_();
        reported.clear();
        message_sink = record;
        // Warn_subnormal is a global that Reals leaves at 1, so it is reset both here and in
        // TearDown to keep the tests independent of their order.
        Warn_subnormal = 0;
    }
    void TearDown() override
    {
        message_sink = nullptr;
        Warn_subnormal = 0;
    }
};

// The message numbers reported, in order.
std::vector<int> numbers()
{
    std::vector<int> n;
    for (const Reported &r : reported) n.push_back(r.number);
    return n;
}

TEST_F(Literals, Logicals)
{
    // evall has three results: 1 and 0 for the two logical texts and -1 for anything else. The -1
    // comes without a message, so a caller has to test for it. Text after the closing point, as in
    // .TRUE.X, also gives -1.
    EXPECT_EQ(evall(mkstring(".TRUE.")), 1);
    EXPECT_EQ(evall(mkstring(".FALSE.")), 0);
    EXPECT_EQ(evall(mkstring(".T.")), -1);
    EXPECT_EQ(evall(mkstring(".TRUE.X")), -1);
    EXPECT_TRUE(reported.empty());
}

TEST_F(Literals, DecimalIntegers)
{
    struct Case {
        const char *text;
        int32_t ok;
        int64_t value;
    };
    // The magnitude 2^63 is accepted with either sign and gives INT64_MIN; one more is out of
    // range. 18446744073709551620 is 2^64 + 4, which would wrap to a harmless-looking 4 if
    // overflow were judged by the wrapped value. The last case shows that leading zeros do not
    // count towards the range.
    const std::vector<Case> cases = {
        {"0", 1, 0},
        {"+17", 1, 17},
        {"-17", 1, -17},
        {"9223372036854775807", 1, INT64_MAX},
        {"-9223372036854775807", 1, -INT64_MAX},
        {"-9223372036854775808", 1, INT64_MIN},
        {"9223372036854775808", 1, INT64_MIN},
        {"9223372036854775809", 0, 0},
        {"-9223372036854775809", 0, 0},
        {"18446744073709551620", 0, 0},
        {"99999999999999999999999", 0, 0},
        {"000000000000000000000000042", 1, 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        reported.clear();
        // The starting value differs from every expected one, so the comparison below proves that
        // evali_s stores a result, and that it stores 0 on failure.
        int64_t v = 12345;
        EXPECT_EQ(evali_s(mkstring(c.text), &v), c.ok);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(evali(mkstring(c.text)), c.value);
        if (c.ok) {
            EXPECT_TRUE(reported.empty());
        } else {
            // One 3025 comes from evali_s and one from evali, which converts the same text again.
            // The assertion is fatal because the next line indexes the list.
            ASSERT_EQ(numbers(), (std::vector<int>{3025, 3025}));
            EXPECT_EQ(reported[0].msg_class, MC_ERROR);
        }
    }
}

TEST_F(Literals, Reals)
{
    struct Case {
        const char *text;
        int32_t warn_subnormal;
        int32_t ok_d, ok_dd;
        std::vector<int> messages;  // of evald then evaldd
    };
    // 1.0E-310 lies below the smallest normal double, about 2.2E-308, but is still representable
    // as a subnormal; 1.0E-400 is too small even for that. The subnormal warning appears once for
    // the two calls, since evald gives it and evaldd does not. For 1.2.3 evald still returns 1,
    // while evaldd refuses the text.
    const std::vector<Case> cases = {
        {"1.5", 0, 1, 1, {}},
        {"1.0E-310", 0, 1, 1, {}},
        {"1.0E-310", 1, 1, 1, {3032}},
        {"1.0E-400", 1, 1, 1, {3029, 3029}},
        {"1.0E400", 0, 0, 0, {3030, 3030}},
        {"1.2.3", 0, 1, 0, {3028}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.warn_subnormal ? " warning on subnormals" : ""));
        reported.clear();
        Warn_subnormal = c.warn_subnormal;
        double d = -1;
        DDReal dd{-1, -1};
        EXPECT_EQ(evald(mkstring(c.text), &d), c.ok_d);
        EXPECT_EQ(evaldd(mkstring(c.text), &dd), c.ok_dd);
        EXPECT_EQ(numbers(), c.messages);
        // The high part must be the very double that evald yields. The comparison is limited to
        // texts evaldd accepts, because 1.2.3 has no common value.
        if (c.ok_dd) {
            EXPECT_EQ(d, dd.hi);
        }
    }
    // The last case of the loop left its 3028 in the list, which would spoil the check for silence
    // below.
    reported.clear();
    double d;
    DDReal dd;
    ASSERT_EQ(evald(mkstring("0.1"), &d), 1);
    EXPECT_EQ(d, 0.1);
    ASSERT_EQ(evaldd(mkstring("0.1"), &dd), 1);
    EXPECT_EQ(dd.hi, 0.1);
    // 0.1 has no exact binary form, so the low part must hold the remainder that the high part
    // lost.
    EXPECT_NE(dd.lo, 0.0);
    EXPECT_TRUE(reported.empty());
    // The classes: underflow and subnormal values warn, out of range and
    // unreadable texts are errors.
    Warn_subnormal = 1;
    evald(mkstring("1.0E-310"), &d);
    evald(mkstring("1.0E-400"), &d);
    evald(mkstring("1.0E400"), &d);
    evaldd(mkstring("1.2.3"), &dd);
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_EQ(reported[0].msg_class, MC_WARNING);
    EXPECT_EQ(reported[1].msg_class, MC_WARNING);
    EXPECT_EQ(reported[2].msg_class, MC_ERROR);
    EXPECT_EQ(reported[3].msg_class, MC_ERROR);
}

TEST_F(Literals, BozConstants)
{
    struct Case {
        const char *text;
        int32_t ok;
        uint64_t value;
        std::vector<int> messages;
    };
    // The letter selects the base: O777 is 7*64 + 7*8 + 7 = 511. Lower-case x and o still convert
    // but draw a message, whereas a digit outside the base gives 0 and 3033. Excess high digits
    // are dropped silently: the leading 1 of Z10000000000000001 falls off the top of 64 bits and
    // leaves 1. A letter without digits is 0.
    const std::vector<Case> cases = {
        {"B1010", 1, 10, {}},
        {"Z1f", 1, 31, {}},
        {"Z1F", 1, 31, {}},
        {"O777", 1, 511, {}},
        {"O78", 0, 0, {3033}},
        {"B102", 0, 0, {3033}},
        {"ZFG", 0, 0, {3033}},
        {"xFF", 1, 255, {3027}},
        {"o17", 1, 15, {3026}},
        {"ZFFFFFFFFFFFFFFFFF", 1, UINT64_MAX, {}},
        {"Z10000000000000001", 1, 1, {}},
        {"Z", 1, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        reported.clear();
        uint64_t v = 77;
        EXPECT_EQ(evalboz(mkstring(c.text), &v), c.ok);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(numbers(), c.messages);
    }
    // An unknown base letter is an internal error rather than a user message, so callers must pass
    // a text that starts with a known one.
    EXPECT_PANIC(
        {
            uint64_t v;
            evalboz(mkstring("Q12"), &v);
        },
        "Unknown constant type in evalboz");
}

TEST_F(Literals, MessageTexts)
{
    // The recorded entries hold numbers and classes but no wording, so the formatted texts are
    // read from the error output of a child process.
    Child_result r = run_in_child([] {
        uint64_t v;
        int64_t i;
        evalboz(mkstring("O78"), &v);
        evalboz(mkstring("xFF"), &v);
        evali_s(mkstring("99999999999999999999"), &i);
    });
    EXPECT_NE(r.err.find("Invalid character '8' in base 8 constant"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("VAX format hexadecimal constant"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Integer literal constant 99999999999999999999 out of range"),
              std::string::npos)
        << r.err;
}

} // namespace
