// Checked 64-bit products, integer ** integer with its run-time errors,
// real ** integer and the decimal text of 64-bit integers.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>
#include <cstdio>

#include <gtest/gtest.h>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "zunf90.h"

namespace {

// The call multiplies the accumulator in place and returns 1, or on overflow returns 0 and leaves
// the accumulator as it was; both parts are checked.
TEST(CheckedProduct, EdgeCases)
{
    struct Case {
        int64_t a, m;
        bool ok;
    };
    const int64_t MIN = INT64_MIN, MAX = INT64_MAX;
    // 3037000499 is the largest integer whose square fits: it gives 9223372030926249001, while the
    // square of 3037000500 passes INT64_MAX. (2**32 - 1) * (3 * 2**31 - 1) overflows although its
    // low 64 bits read as a positive number, so the sign of a wrapped product cannot reveal it.
    const Case cases[] = {
        {int64_t(1) << 31, int64_t(1) << 31, true},
        {int64_t(1) << 32, int64_t(1) << 32, false},
        {-(int64_t(1) << 62), 2, true},
        {int64_t(1) << 62, 2, false},
        {(int64_t(1) << 32) - 1, 3 * (int64_t(1) << 31) - 1, false},
        {MIN, 1, true}, {MIN, 0, true}, {MIN, -1, false}, {MIN, 2, false},
        {1, MIN, true}, {0, MIN, true}, {-1, MIN, false},
        {MAX, 1, true}, {MAX, -1, true}, {MAX, 2, false},
        {-1, MAX, true}, {3037000499, 3037000499, true}, {3037000500, 3037000500, false},
        {-3037000500, 3037000500, false}, {-(int64_t(1) << 31), int64_t(1) << 32, true},
        {0, 0, true}, {0, MAX, true}, {-7, -9, true},
    };
    for (const Case &c : cases) {
        int64_t acc = c.a;
        int32_t ok = __ZUNf90_multiply_i64_by_i64(&acc, c.m);
        EXPECT_EQ(ok, c.ok ? 1 : 0) << c.a << " * " << c.m;
        // The 128-bit product is the expected value only where it fits; otherwise the accumulator
        // must still hold its starting operand.
        EXPECT_EQ(acc, c.ok ? int64_t(__int128(c.a) * c.m) : c.a) << c.a << " * " << c.m;
    }
}

// Against 128-bit products over operands of every size.
TEST(CheckedProduct, AgreesWithWideProducts)
{
    std::mt19937_64 rng(99);
    for (int i = 0; i < 200000; i++) {
        // Shifting by 0 to 63 bits varies the length of the operands, so products land on both
        // sides of the 64-bit limit; full-width draws alone would nearly always overflow.
        int64_t a = int64_t(rng() >> (rng() % 64));
        int64_t m = int64_t(rng() >> (rng() % 64));
        // Negating as unsigned stays defined for INT64_MIN, which maps to itself; a signed
        // negation would overflow.
        if (rng() & 1) a = int64_t(0 - uint64_t(a));
        if (rng() & 1) m = int64_t(0 - uint64_t(m));
        // Magnitudes are at most 2**63, so the product is at most 2**126 and fits in __int128.
        __int128 p = __int128(a) * m;
        bool fits = p >= INT64_MIN && p <= INT64_MAX;
        int64_t acc = a;
        ASSERT_EQ(__ZUNf90_multiply_i64_by_i64(&acc, m), fits ? 1 : 0) << a << " * " << m;
        ASSERT_EQ(acc, fits ? int64_t(p) : a);
    }
}

// What the run-time error hook reported while a power was computed.
struct Reported {
    int number;
    std::string line;
};
// Filled by record during a call and read by the test afterwards, so it has to be cleared before
// each case.
std::vector<Reported> reported;

void record(const Message_record &m) { reported.push_back({m.number, m.line}); }

struct Power_case {
    // The result is compared only where message is 0; the 0 in the error rows is a filler.
    int64_t base, exponent, result;
    int message;  // 0 for none, else the message number reported
};

TEST(IntegerPower, ResultsAndRuntimeErrors)
{
    // A negative exponent gives the truncated reciprocal, so 5 ** -1 is 0 and only the bases 1 and
    // -1 stay nonzero. INT64_MIN is even and has no positive counterpart, hence the row (-1) **
    // INT64_MIN = 1. The range is lopsided: (-2) ** 63 is exactly INT64_MIN, while 2 ** 63 is one
    // too large.
    const Power_case cases[] = {
        {2, 62, int64_t(1) << 62, 0},
        {2, 63, 0, 4021},
        {-2, 63, INT64_MIN, 0},
        {-2, 64, 0, 4021},
        {0, 0, 0, 4020},
        {0, -1, 0, 4019},
        {0, 5, 0, 0},
        {5, -1, 0, 0},
        {-1, -3, -1, 0},
        {-1, INT64_MIN, 1, 0},
        {-1, INT64_MAX, -1, 0},
        {1, INT64_MIN, 1, 0},
        {3, 39, 4052555153018976267, 0},
        {3, 40, 0, 4021},
        {-3, 39, -4052555153018976267, 0},
        {7, 0, 1, 0},
        {-9, 1, -9, 0},
        {10, 18, 1000000000000000000, 0},
        {10, 19, 0, 4021},
        {INT64_MAX, 2, 0, 4021},
    };
    for (const Power_case &c : cases) {
        reported.clear();
        FILE *saved_stream = message_stream;
        Message_sink saved_sink = message_sink;
        // The stream and the sink are swapped for the one call and put back before fclose, so
        // message_stream is never left pointing at a closed file.
        FILE *quiet = std::fopen("/dev/null", "w");
        message_stream = quiet;
        message_sink = record;
        runtime_error = 0;
        int64_t r = __ZUNf90_i4powi4_g(0, 0, c.base, c.exponent);
        message_sink = saved_sink;
        message_stream = saved_stream;
        std::fclose(quiet);
        if (c.message == 0) {
            EXPECT_EQ(r, c.result) << c.base << " ** " << c.exponent;
            EXPECT_EQ(runtime_error, 0) << c.base << " ** " << c.exponent;
            EXPECT_TRUE(reported.empty()) << c.base << " ** " << c.exponent;
        } else {
            EXPECT_EQ(runtime_error, 1) << c.base << " ** " << c.exponent;
            // ASSERT leaves the test when the count is wrong, which keeps reported[0] below from
            // indexing an empty vector.
            ASSERT_EQ(reported.size(), 1u) << c.base << " ** " << c.exponent;
            EXPECT_EQ(reported[0].number, c.message) << c.base << " ** " << c.exponent;
            if (c.message == 4021) {
                const std::string &text = reported[0].line;
                std::string want = std::to_string(c.base) + "**" + std::to_string(c.exponent);
                EXPECT_NE(text.find(want), std::string::npos) << text;
            }
        }
        runtime_error = 0;
    }
}

TEST(RealPower, DoubleAndSingle)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(__ZUNf90_dpowi4(2.0, -2), 0.25);
    EXPECT_EQ(__ZUNf90_dpowi4(-0.0, -1), -inf);
    EXPECT_EQ(__ZUNf90_dpowi4(-0.0, -2), inf);
    EXPECT_EQ(__ZUNf90_dpowi4(0.0, -3), inf);
    // A zero base to the power 0 is NaN here, where std::pow returns 1; a NaN base to the power 0
    // still gives 1.
    EXPECT_TRUE(std::isnan(__ZUNf90_dpowi4(0.0, 0)));
    EXPECT_EQ(__ZUNf90_dpowi4(std::nan(""), 0), 1.0);
    EXPECT_EQ(__ZUNf90_dpowi4(3.0, 5), 243.0);
    EXPECT_EQ(__ZUNf90_dpowi4(-2.0, 3), -8.0);
    EXPECT_EQ(__ZUNf90_dpowi4(2.0, 1023), 0x1p1023);
    EXPECT_EQ(__ZUNf90_dpowi4(2.0, 1024), inf);
    // The smallest subnormal double. Inverting 2**1074 could not produce it, because that power
    // overflows to infinity and its reciprocal is 0.
    EXPECT_EQ(__ZUNf90_dpowi4(2.0, -1074), 0x1p-1074);
    EXPECT_EQ(__ZUNf90_dpowi4(1.0, INT64_MIN), 1.0);
    EXPECT_EQ(__ZUNf90_dpowi4(-1.0, INT64_MIN), 1.0);
    EXPECT_EQ(__ZUNf90_dpowi4(-1.0, INT64_MAX), -1.0);
    EXPECT_EQ(__ZUNf90_dpowi4(2.0, INT64_MIN), 0.0);
    EXPECT_EQ(__ZUNf90_fpowi4(2.0f, 10), 1024.0f);
    EXPECT_EQ(__ZUNf90_fpowi4(2.0f, -3), 0.125f);
    EXPECT_EQ(__ZUNf90_fpowi4(-0.0f, -1), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(__ZUNf90_fpowi4(-0.0f, 0)));
    EXPECT_EQ(__ZUNf90_fpowi4(10.0f, 39), std::numeric_limits<float>::infinity());
}

TEST(DecimalText, SignedValues)
{
    struct Case {
        int64_t v;
        const char *text;
    };
    const Case cases[] = {{INT64_MIN, "-9223372036854775808"}, {INT64_MAX, "9223372036854775807"},
                          {0, "0"}, {-1, "-1"}, {42, "42"}};
    for (const Case &c : cases) {
        char buffer[32];
        // With the buffer full of x, a missing terminating NUL shows up as trailing characters in
        // the string comparison.
        std::memset(buffer, 'x', sizeof buffer);
        int32_t n = __ZUNf90_putlls(c.v, buffer);
        EXPECT_EQ(n, int32_t(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text);
    }
}

} // namespace
