// EXPONENT, FRACTION, NEAREST, RRSPACING, SCALE, SET_EXPONENT and SPACING of
// every real kind, as tables of bit patterns with the flags each raises.

#include <bit>
#include <cfenv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "death_test.h"
#include "zunf90.h"

namespace {

// Rows OR these together in the flags column, and the column is compared with the complete set of
// raised flags. A 0 therefore asserts that nothing was raised, not even inexact, and UF alone
// asserts that underflow came without inexact.
constexpr int IN = FE_INEXACT;
constexpr int UF = FE_UNDERFLOW;
constexpr int OV = FE_OVERFLOW;
constexpr int NV = FE_INVALID;

constexpr double D_INF = std::numeric_limits<double>::infinity();
constexpr double D_NAN = std::numeric_limits<double>::quiet_NaN();
constexpr double D_MAX = std::numeric_limits<double>::max();
// D_TINY is the smallest normal double. D_SUB_MAX lies exactly one D_SUB_MIN below it, being 2**52
// - 1 units of 2**-1074, so the two form the boundary that the subnormal rows step across.
constexpr double D_TINY = 0x1p-1022;
constexpr double D_SUB_MIN = 0x1p-1074;
constexpr double D_SUB_MAX = 0x0.fffffffffffffp-1022;

constexpr float F_INF = std::numeric_limits<float>::infinity();
constexpr float F_NAN = std::numeric_limits<float>::quiet_NaN();
constexpr float F_MAX = std::numeric_limits<float>::max();
constexpr float F_SUB_MIN = 0x1p-149f;

// Comparing the bit patterns keeps 0.0 and -0.0 apart, which == would treat as equal. Many rows
// depend on the sign of a zero result.
uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

// A NaN expected where the processor makes one (x - x) matches any NaN;
// NaN operands passed through are checked bit for bit separately.
testing::AssertionResult same(double got, double want)
{
    if (std::isnan(want) ? std::isnan(got) : bits(got) == bits(want)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << got << " (0x" << std::hex << bits(got)
                                       << "), expected " << std::hexfloat << want;
}

testing::AssertionResult same(float got, float want)
{
    if (std::isnan(want) ? std::isnan(got) : bits(got) == bits(want)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << got << " (0x" << std::hex << bits(got)
                                       << "), expected " << std::hexfloat << want;
}

// The halves are compared separately, so a pair with the right sum but another split fails: {0.5,
// 0.5} does not match {1.0, 0.0}. The NaN rule also applies per half, so an expected {D_NAN, 0.0}
// accepts any NaN above but demands +0.0 below.
testing::AssertionResult same(DDReal got, DDReal want)
{
    if (same(got.hi, want.hi) && same(got.lo, want.lo)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << "(" << got.hi << ", " << got.lo << "), expected ("
                                       << want.hi << ", " << want.lo << ")";
}

// Runs fn with the flags cleared and returns the flags it raised.
template <class Fn> int flags_of(Fn fn)
{
    // Exception flags are sticky, so without this a flag left by an earlier row or by the test's
    // own arithmetic would be charged to fn.
    feclearexcept(FE_ALL_EXCEPT);
    fn();
    // The flags are read straight after the call. Callers have the lambda store its result in a
    // captured variable and compare it later, so nothing done by the comparison or by printing can
    // enter the set. Divide-by-zero is also sampled, and as no row expects it, raising it fails
    // the row.
    return fetestexcept(FE_ALL_EXCEPT);
}

// A zero direction stops the program through the crash hook with 188.
void expect_nearest_stop(const std::function<void()> &fn, const char *what)
{
    // The stop ends the process, so the call has to run in a child. The three checks together tell
    // the intended abort from a normal exit, from death by another signal, and from an abort for
    // another reason, whose output would lack 188.
    Child_result r = run_in_child(fn);
    EXPECT_FALSE(r.exited) << what << ": " << r.err;
    EXPECT_EQ(r.signal, SIGABRT) << what;
    EXPECT_NE(r.err.find("188"), std::string::npos) << what << ": " << r.err;
}

// ---------------------------------------------------------------- EXPONENT

TEST(ModelExponent, Double)
{
    // The expected e satisfies |x| = f * 2**e with f in [0.5, 1), so 12.0 = 0.75 * 2**4 gives 4
    // and 1.0 = 0.5 * 2**1 gives 1. Subnormals are normalised first: D_SUB_MIN = 0.5 * 2**-1073.
    // Zeros have no such f and give 0, while infinities and NaNs give INT32_MAX.
    const struct {
        double x;
        int32_t e;
    } cases[] = {
        {1.0, 1},          {0.75, 0},          {12.0, 4},         {-1.0, 1},        {0.0, 0},
        {-0.0, 0},         {D_SUB_MIN, -1073}, {0x1p-1023, -1022}, {D_SUB_MAX, -1022}, {D_TINY, -1021},
        {D_MAX, 1024},     {D_INF, INT32_MAX}, {-D_INF, INT32_MAX}, {D_NAN, INT32_MAX},
    };
    for (const auto &c : cases) EXPECT_EQ(__ZUNf90_exponent_d(&c.x), c.e) << std::hexfloat << c.x;
}

TEST(ModelExponent, Single)
{
    const struct {
        float x;
        int32_t e;
    } cases[] = {
        {1.0f, 1},          {0.75f, 0},         {-12.0f, 4},         {0.0f, 0},          {F_SUB_MIN, -148},
        {0x1p-127f, -126}, {0x1p-126f, -125}, {F_MAX, 128},        {-F_INF, INT32_MAX}, {F_NAN, INT32_MAX},
    };
    for (const auto &c : cases) EXPECT_EQ(__ZUNf90_exponent_r(&c.x), c.e) << std::hexfloat << c.x;
}

TEST(ModelExponent, Half)
{
    // HReal values are written as raw 16-bit patterns with 10 fraction bits and an exponent bias
    // of 15. 0x3C00 is 1.0 and 0x3BFF is the value just below it, hence exponents 1 and 0. 0x0200
    // is the subnormal 2**-15 = 0.5 * 2**-14, giving -14.
    const struct {
        HReal x;
        int32_t e;
    } cases[] = {
        {0x3C00, 1},   {0x3BFF, 0},  {0xBC00, 1},         {0x0000, 0},        {0x8000, 0},
        {0x0200, -14}, {0x0001, -23}, {0x0400, -13},      {0x7BFF, 16},       {0x7C00, INT32_MAX},
        {0x7E01, INT32_MAX},
    };
    for (const auto &c : cases) EXPECT_EQ(__ZUNf90_exponent_h(c.x), c.e) << std::hex << c.x;
}

TEST(ModelExponent, DoubleDouble)
{
    // The exponent belongs to the sum of the halves, not to the high part. 1.0 - 2**-60 is just
    // below 1, so the answer is 0 where 1.0 alone gives 1. The low part matters only when the high
    // part is a power of two and the signs differ: {1.5, -0x1p-60} stays at 1.
    const struct {
        DDReal x;
        int32_t e;
    } cases[] = {
        {{1.0, -0x1p-60}, 0},  {{1.0, 0x1p-60}, 1},  {{1.0, 0.0}, 1},         {{-1.0, 0x1p-60}, 0},
        {{-1.0, -0x1p-60}, 1}, {{1.5, -0x1p-60}, 1}, {{0.5, 0.0}, 0},         {{0.0, 0.0}, 0},
        {{D_INF, 0.0}, INT32_MAX},                   {{D_NAN, D_NAN}, INT32_MAX},
    };
    for (const auto &c : cases)
        EXPECT_EQ(__ZUNf90_exponent_dd(&c.x), c.e) << std::hexfloat << c.x.hi << " " << c.x.lo;
}

// ---------------------------------------------------------------- FRACTION

TEST(ModelFraction, DoubleAndSingle)
{
    // The result is x / 2**e with the sign kept, also for zeros and infinities. -D_SUB_MAX is -(1
    // - 2**-52) * 2**-1022, so its fraction is -(1 - 2**-52), written -0x1.ffffffffffffep-1. It
    // has one digit fewer than the fraction of D_MAX.
    const struct {
        double x, f;
    } cases[] = {
        {12.0, 0.75},   {-3.0, -0.75},    {1.0, 0.5},     {D_SUB_MIN, 0.5}, {-D_SUB_MAX, -0x1.ffffffffffffep-1},
        {D_MAX, 0x1.fffffffffffffp-1}, {0.0, 0.0}, {-0.0, -0.0}, {D_INF, D_INF}, {-D_INF, -D_INF},
    };
    for (const auto &c : cases) EXPECT_TRUE(same(__ZUNf90_fraction_d(c.x), c.f)) << std::hexfloat << c.x;

    const struct {
        float x, f;
    } single_cases[] = {
        {12.0f, 0.75f}, {F_SUB_MIN, 0.5f}, {-0x1.8p-140f, -0.75f}, {-0.0f, -0.0f}, {F_INF, F_INF},
    };
    for (const auto &c : single_cases) EXPECT_TRUE(same(__ZUNf90_fraction_r(c.x), c.f)) << std::hexfloat << c.x;

    // same() would accept any NaN here, so the bits are compared directly to show that the payload
    // in the low bits survives.
    double payload = std::bit_cast<double>(uint64_t(0x7FF800000000ABCD));
    EXPECT_EQ(bits(__ZUNf90_fraction_d(payload)), bits(payload));
}

TEST(ModelFraction, DoubleDouble)
{
    // Both halves are divided by the one power of two that the exponent of the sum selects. For
    // 12.0 + 2**-50 the exponent is 4, giving 0.75 and 2**-54.
    const struct {
        DDReal x, f;
    } cases[] = {
        {{1.0, -0x1p-60}, {1.0, -0x1p-60}},   // already in [0.5, 1)
        {{-1.0, 0x1p-60}, {-1.0, 0x1p-60}},
        {{1.0, 0x1p-60}, {0.5, 0x1p-61}},
        {{12.0, 0x1p-50}, {0.75, 0x1p-54}},
        {{0x1p-1060, 0.0}, {0.5, 0.0}},
        {{0.0, 0.0}, {0.0, 0.0}},
        {{-D_INF, 0.0}, {-D_INF, 0.0}},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(same(__ZUNf90_fraction_dd(c.x.hi, c.x.lo), c.f)) << std::hexfloat << c.x.hi;
}

// ----------------------------------------------------------------- NEAREST

TEST(ModelNearest, Double)
{
    // The result is the neighbouring double in the direction of the sign of s, so -1e-300 moves as
    // far as -1.0 would. The step depends on the side: 2**-52 above 1.0 but 2**-53 below it.
    // Either zero steps to a subnormal with the sign of s, and -D_SUB_MIN moving up lands on -0.0.
    // Subnormal results raise no flag. Leaving an infinity inward is quiet, while pushing it
    // outward is invalid.
    const struct {
        double x, s, want;
        int flags;
    } cases[] = {
        {1.0, 1.0, 0x1.0000000000001p0, 0},
        {1.0, -1.0, 0x1.fffffffffffffp-1, 0},
        {-1.0, 1.0, -0x1.fffffffffffffp-1, 0},
        {-1.0, -1.0, -0x1.0000000000001p0, 0},
        {0.0, -2.0, -D_SUB_MIN, 0},
        {-0.0, 2.0, D_SUB_MIN, 0},
        {D_SUB_MIN, -1.0, 0.0, 0},
        {-D_SUB_MIN, 1.0, -0.0, 0},
        {D_SUB_MAX, 1.0, D_TINY, 0},
        {D_TINY, -1.0, D_SUB_MAX, 0},
        {D_MAX, 1.0, D_INF, OV | IN},
        {-D_MAX, -1e-300, -D_INF, OV | IN},
        {D_INF, -1.0, D_MAX, 0},
        {-D_INF, 1.0, -D_MAX, 0},
        {D_INF, 1.0, D_NAN, NV},
        {D_NAN, 1.0, D_NAN, 0},
    };
    for (const auto &c : cases) {
        double got = 0;
        int flags = flags_of([&] { got = __ZUNf90_nearest_d(c.x, c.s); });
        EXPECT_TRUE(same(got, c.want)) << std::hexfloat << c.x << " toward " << c.s;
        EXPECT_EQ(flags, c.flags) << std::hexfloat << c.x << " toward " << c.s;
    }
}

TEST(ModelNearest, Single)
{
    const struct {
        float x, s, want;
        int flags;
    } cases[] = {
        {1.0f, 1.0f, 0x1.000002p0f, 0},   {1.0f, -1.0f, 0x1.fffffep-1f, 0}, {0.0f, -1.0f, -F_SUB_MIN, 0},
        {F_MAX, 1.0f, F_INF, OV | IN},    {-F_INF, 1.0f, -F_MAX, 0},        {F_INF, 2.0f, F_NAN, NV},
        {F_SUB_MIN, -1.0f, 0.0f, 0},
    };
    for (const auto &c : cases) {
        float got = 0;
        int flags = flags_of([&] { got = __ZUNf90_nearest_f(c.x, c.s); });
        EXPECT_TRUE(same(got, c.want)) << std::hexfloat << c.x << " toward " << c.s;
        EXPECT_EQ(flags, c.flags) << std::hexfloat << c.x << " toward " << c.s;
    }
    // The double direction of nearest_r counts by its sign only, however
    // small it is.
    EXPECT_TRUE(same(__ZUNf90_nearest_r(1.0f, 1e-50), 0x1.000002p0f));
    // As a float this direction would round to -0.0, and a zero direction stops the program, so
    // the sign has to be taken while the value is still a double. The 1e300 below likewise exceeds
    // the float range.
    EXPECT_TRUE(same(__ZUNf90_nearest_r(1.0f, -1e-300), 0x1.fffffep-1f));
    EXPECT_TRUE(same(__ZUNf90_nearest_r(-2.0f, 1e300), -0x1.fffffep0f));
}

TEST(ModelNearest, Half)
{
    // Overflow raises OV without IN here, unlike the double and single tables. Away from zero a
    // step changes the pattern by one, as 0x3C00 to 0x3C01, but from a zero it may switch sign:
    // 0x8000 moving up gives 0x0001. NaN operands are not passed through: 0x7E00 and 0xFD00 both
    // give 0x7E01, and since plain integers are compared, that exact pattern is required.
    const struct {
        HReal x, s, want;
        int flags;
    } cases[] = {
        {0x3C00, 0x3C00, 0x3C01, 0}, {0x3C00, 0xBC00, 0x3BFF, 0}, {0xBC00, 0xBC00, 0xBC01, 0},
        {0x7BFF, 0x3C00, 0x7C00, OV}, {0xFBFF, 0x8001, 0xFC00, OV}, {0x0000, 0xBC00, 0x8001, 0},
        {0x8000, 0x3C00, 0x0001, 0}, {0x0001, 0xBC00, 0x0000, 0}, {0x8001, 0x3C00, 0x8000, 0},
        {0x03FF, 0x3C00, 0x0400, 0}, {0x7C00, 0xBC00, 0x7BFF, 0}, {0xFC00, 0x3C00, 0xFBFF, 0},
        {0x7C00, 0x3C00, 0x7E01, NV}, {0x7E00, 0x3C00, 0x7E01, 0}, {0xFD00, 0xBC00, 0x7E01, 0},
    };
    for (const auto &c : cases) {
        HReal got = 0;
        int flags = flags_of([&] { got = __ZUNf90_nearest_h(c.x, c.s); });
        EXPECT_EQ(got, c.want) << std::hex << c.x << " toward " << c.s;
        EXPECT_EQ(flags, c.flags) << std::hex << c.x << " toward " << c.s;
    }
}

TEST(ModelNearest, DoubleDouble)
{
    // In the carry row the low part 2**-53 steps up to 2**-53 + 2**-105. That is now more than
    // half a unit of 1.0, so the high part becomes 1 + 2**-52 and the low part turns negative:
    // 2**-53 + 2**-105 - 2**-52 = -0x1.ffffffffffffep-54.
    const struct {
        DDReal x;
        double s;
        DDReal want;
        int flags;
    } cases[] = {
        // A zero low part: the smallest subnormal is added unless it would
        // change the high part (the inexact sum that tests it raises
        // inexact).
        {{1.0, 0.0}, 1.0, {1.0, D_SUB_MIN}, IN},
        {{1.0, 0.0}, -1.0, {1.0, -D_SUB_MIN}, IN},
        {{D_SUB_MIN, 0.0}, 1.0, {0x1p-1073, 0.0}, 0},
        // A nonzero low part moves by one of its own units, carrying into
        // the high part when the sum rounds differently.
        {{1.0, 0x1p-60}, 1.0, {1.0, 0x1.0000000000001p-60}, IN},
        {{1.0, 0x1p-53}, 1.0, {0x1.0000000000001p0, -0x1.ffffffffffffep-54}, IN},
        {{0.0, 0.0}, -1.0, {-D_SUB_MIN, 0.0}, 0},
        {{D_INF, 0.0}, 1.0, {D_NAN, D_NAN}, NV},
        {{D_NAN, 0.0}, 1.0, {D_NAN, D_NAN}, 0},
    };
    for (const auto &c : cases) {
        DDReal got{};
        int flags = flags_of([&] { got = __ZUNf90_nearest_dd(c.x.hi, c.x.lo, c.s); });
        EXPECT_TRUE(same(got, c.want)) << std::hexfloat << c.x.hi << " " << c.x.lo << " toward " << c.s;
        EXPECT_EQ(flags, c.flags) << std::hexfloat << c.x.hi << " " << c.x.lo;
    }
}

TEST(ModelNearest, ZeroDirectionStops)
{
    // Negative zero counts as a zero direction too, in double as -0.0 and in half as 0x8000. A NaN
    // operand does not prevent the stop, so the direction must be tested even when x would
    // otherwise just be passed on.
    expect_nearest_stop([] { __ZUNf90_nearest_d(1.0, 0.0); }, "nearest_d");
    expect_nearest_stop([] { __ZUNf90_nearest_d(D_NAN, -0.0); }, "nearest_d, -0");
    expect_nearest_stop([] { __ZUNf90_nearest_f(1.0f, 0.0f); }, "nearest_f");
    expect_nearest_stop([] { __ZUNf90_nearest_r(1.0f, 0.0); }, "nearest_r");
    expect_nearest_stop([] { __ZUNf90_nearest_h(0x3C00, 0x8000); }, "nearest_h");
    expect_nearest_stop([] { __ZUNf90_nearest_dd(1.0, 0.0, 0.0); }, "nearest_dd");
}

// --------------------------------------------------------------- RRSPACING

TEST(ModelRrspacing, DoubleAndSingle)
{
    // The result is the fraction of |x| times 2**53, so nonzero finite input lands in [2**52,
    // 2**53): 3.0 has fraction 0.75 and gives 0x1.8p52. Subnormals are normalised first, which is
    // why D_SUB_MIN gives the same 2**52 as 1.0. Both zeros give +0.0.
    const struct {
        double x, want;
        int flags;
    } cases[] = {
        {3.0, 0x1.8p52, 0},   {-3.0, 0x1.8p52, 0},      {1.0, 0x1p52, 0}, {D_SUB_MAX, 0x1.ffffffffffffep52, 0},
        {D_SUB_MIN, 0x1p52, 0}, {D_MAX, 0x1.fffffffffffffp52, 0}, {0.0, 0.0, 0}, {-0.0, 0.0, 0},
        {D_INF, D_NAN, NV},
    };
    for (const auto &c : cases) {
        double got = 0;
        int flags = flags_of([&] { got = __ZUNf90_rrspacing_d(&c.x); });
        EXPECT_TRUE(same(got, c.want)) << std::hexfloat << c.x;
        EXPECT_EQ(flags, c.flags) << std::hexfloat << c.x;
    }
    // The sign bit is set in this NaN and must survive, although the sign of an ordinary operand
    // is dropped.
    double payload = std::bit_cast<double>(uint64_t(0xFFF8000000001234));
    EXPECT_EQ(bits(__ZUNf90_rrspacing_d(&payload)), bits(payload));

    const struct {
        float x, want;
    } single_cases[] = {{3.0f, 0x1.8p23f}, {-F_SUB_MIN, 0x1p23f}, {-0.0f, 0.0f}, {F_INF, F_NAN}};
    for (const auto &c : single_cases) EXPECT_TRUE(same(__ZUNf90_rrspacing_r(&c.x), c.want)) << c.x;
}

TEST(ModelRrspacing, Half)
{
    // With 11 digits the scale is 2**11: 3.0 gives 0.75 * 2048 = 1536, which is 0x6600. Infinity
    // becomes 0x7E01 with invalid, but the NaN 0x7D00 comes back unchanged and without a flag,
    // unlike the NaNs given to nearest_h.
    const struct {
        HReal x, want;
        int flags;
    } cases[] = {
        {0x4200, 0x6600, 0}, {0xC200, 0x6600, 0}, {0x3C00, 0x6400, 0}, {0x0001, 0x6400, 0},
        {0x03FF, 0x67FE, 0}, {0x7BFF, 0x67FF, 0}, {0x0000, 0x0000, 0}, {0x8000, 0x0000, 0},
        {0x7C00, 0x7E01, NV}, {0x7D00, 0x7D00, 0},
    };
    for (const auto &c : cases) {
        HReal got = 0;
        int flags = flags_of([&] { got = __ZUNf90_rrspacing_h(c.x); });
        EXPECT_EQ(got, c.want) << std::hex << c.x;
        EXPECT_EQ(flags, c.flags) << std::hex << c.x;
    }
}

TEST(ModelRrspacing, DoubleDouble)
{
    // The scale is 2**(106 - e), with e taken from the sum of the halves. 1.0 has e = 1 and gives
    // 2**105, but 1.0 - 2**-60 has e = 0, so both halves are multiplied by 2**106, giving 2**106 -
    // 2**46.
    const struct {
        DDReal x, want;
    } cases[] = {
        {{1.0, 0.0}, {0x1p105, 0.0}},
        {{3.0, 0.0}, {0x1.8p105, 0.0}},
        {{-3.0, 0.0}, {0x1.8p105, 0.0}},
        {{1.0, -0x1p-60}, {0x1p106, -0x1p46}},
        // A low part below the 106th digit is rounded away.
        {{1.0, 0x1p-110}, {0x1p105, 0.0}},
        {{-1.0, 0x1.8p-105}, {0x1p106, -3.0}},
        {{-1.0, 0x1.8p-106}, {0x1p106, -2.0}},   // 2**106 - 1.5, tie to even
        {{0.0, 0.0}, {0.0, 0.0}},
        {{D_INF, 0.0}, {D_NAN, D_NAN}},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(same(__ZUNf90_rrspacing_dd(&c.x), c.want)) << std::hexfloat << c.x.hi << " " << c.x.lo;
}

// ------------------------------------------------------------------- SCALE

TEST(ModelScale, Double)
{
    // The power comes first in the argument list, before x. Exact subnormal results raise nothing;
    // underflow needs a rounded one, as when 1.5 * 2**-1075, or 0.75 units, becomes D_SUB_MIN. The
    // row with 2000 has a representable result although 2**2000 is not a double, so one
    // multiplication by the power cannot produce it. INT32_MIN guards against code that negates i.
    const struct {
        int32_t i;
        double x, want;
        int flags;
    } cases[] = {
        {1023, 1.5, 0x1.8p1023, 0},
        {1024, 1.5, D_INF, OV | IN},
        {1024, 1.0, D_INF, OV | IN},
        {-1074, 1.0, D_SUB_MIN, 0},
        {-1076, 1.0, 0.0, UF | IN},
        {-1075, 1.0, 0.0, UF | IN},          // half the smallest subnormal: tie to even
        {-1075, 1.5, D_SUB_MIN, UF | IN},
        {-1, D_TINY, 0x1p-1023, 0},
        {1, D_SUB_MIN, 0x1p-1073, 0},
        {52, D_SUB_MIN, D_TINY, 0},
        {2000, D_SUB_MIN, 0x1p926, 0},
        // Overflow and underflow whatever the magnitude of x.
        {3000, D_SUB_MIN, D_INF, OV | IN},
        {-3000, -D_MAX, -0.0, UF | IN},
        {INT32_MAX, -1.0, -D_INF, OV | IN},
        {INT32_MIN, 1.0, 0.0, UF | IN},
        {5, -0.0, -0.0, 0},
        {5, -D_INF, -D_INF, 0},
        {5, D_NAN, D_NAN, 0},
    };
    for (const auto &c : cases) {
        double got = 0;
        int flags = flags_of([&] { got = __ZUNf90_scale_d(c.i, c.x); });
        EXPECT_TRUE(same(got, c.want)) << std::hexfloat << c.x << " by " << std::dec << c.i;
        EXPECT_EQ(flags, c.flags) << std::hexfloat << c.x << " by " << std::dec << c.i;
    }
}

TEST(ModelScale, DoubleDouble)
{
    // Both halves are scaled by the same power, and either may leave the range alone: at -1074 the
    // low part would be 2**-1134 and becomes zero while the high part is still D_SUB_MIN. When the
    // high part overflows, the low part must be +0.0.
    EXPECT_TRUE(same(__ZUNf90_scale_dd(3, 1.0, 0x1p-60), DDReal{8.0, 0x1p-57}));
    EXPECT_TRUE(same(__ZUNf90_scale_dd(-1074, 1.0, 0x1p-60), DDReal{D_SUB_MIN, 0.0}));
    EXPECT_TRUE(same(__ZUNf90_scale_dd(1024, -1.0, 0.0), DDReal{-D_INF, 0.0}));
}

// ------------------------------------------------------------ SET_EXPONENT

TEST(ModelSetExponent, Double)
{
    // The result is the fraction of x times 2**i. Three outcomes differ from the single table: too
    // large an i gives infinity with no flag, i = -1074 for 1.0 is a rounded half unit with UF |
    // IN, and anything lower gives a signed zero with UF alone. The INT64 extremes check that
    // adjusting i does not wrap around.
    const struct {
        double x;
        int64_t i;
        double want;
        int flags;
    } cases[] = {
        {3.0, 0, 0.75, 0},
        {3.0, 1025, D_INF, 0},
        {-3.0, 1025, -D_INF, 0},
        {3.0, 1024, 0x1.8p1023, 0},
        {-3.0, 1, -1.5, 0},
        {1.0, -1021, D_TINY, 0},
        {1.0, -1022, 0x1p-1023, 0},
        {1.0, -1073, D_SUB_MIN, 0},
        {1.5, -1073, 0x1p-1073, UF | IN},    // 1.5 units: tie to even
        {1.0, -1074, 0.0, UF | IN},          // half a unit: tie to even
        {1.0, -1075, 0.0, UF},
        {-1.0, -5000, -0.0, UF},
        {1.0, INT64_MIN, 0.0, UF},
        {1.0, INT64_MAX, D_INF, 0},
        {D_SUB_MIN, 1, 1.0, 0},
        {D_SUB_MAX, 0, 0x1.ffffffffffffep-1, 0},
        {0.0, 5, 0.0, 0},
        {-0.0, 5, -0.0, 0},
        {D_INF, 5, D_NAN, NV},
    };
    for (const auto &c : cases) {
        double got = 0;
        int flags = flags_of([&] { got = __ZUNf90_set_exponent_d(c.x, c.i); });
        EXPECT_TRUE(same(got, c.want)) << std::hexfloat << c.x << " to " << std::dec << c.i;
        EXPECT_EQ(flags, c.flags) << std::hexfloat << c.x << " to " << std::dec << c.i;
    }
}

TEST(ModelSetExponent, Single)
{
    // Here overflow raises OV | IN, and a result far below the range raises UF | IN. The limits
    // follow from the fraction: 1.0 is 0.5 * 2**1, so i = 128 gives 2**127, which still fits, and
    // 129 gives 2**128, which does not.
    const struct {
        float x;
        int64_t i;
        float want;
        int flags;
    } cases[] = {
        {1.0f, -126, 0x1p-127f, 0},
        {1.0f, -125, 0x1p-126f, 0},
        {3.0f, 0, 0.75f, 0},
        {1.0f, 128, 0x1p127f, 0},
        {1.0f, 129, F_INF, OV | IN},
        {-1.0f, 100000, -F_INF, OV | IN},
        {1.0f, -148, F_SUB_MIN, 0},
        {1.0f, -149, 0.0f, UF | IN},
        {-1.0f, -100000, -0.0f, UF | IN},
        // 3.375 units of the smallest subnormal: rounded once to 3, where
        // halving one binade at a time would round twice and give 4.
        {1.6875f, -147, 3 * F_SUB_MIN, UF | IN},
        {F_SUB_MIN, 1, 1.0f, 0},
        {-0.0f, 7, -0.0f, 0},
        {F_INF, 7, F_NAN, NV},
    };
    for (const auto &c : cases) {
        float got = 0;
        int flags = flags_of([&] { got = __ZUNf90_set_exponent_r(c.x, c.i); });
        EXPECT_TRUE(same(got, c.want)) << std::hexfloat << c.x << " to " << std::dec << c.i;
        EXPECT_EQ(flags, c.flags) << std::hexfloat << c.x << " to " << std::dec << c.i;
    }
    float payload = std::bit_cast<float>(0x7FC01234u);
    EXPECT_EQ(bits(__ZUNf90_set_exponent_r(payload, 3)), 0x7FC01234u);
}

TEST(ModelSetExponent, Half)
{
    // Unlike the wider kinds, a result below 2**-14 raises underflow even when it is exact, and
    // overflow raises OV alone. 0x3FFF has fraction 2047/2048, so i = -14 gives 1023.5 units of
    // 2**-24; the tie goes to the even 1024, which is 0x0400, and underflow is still expected
    // although the rounded result is normal.
    const struct {
        HReal x;
        int64_t i;
        HReal want;
        int flags;
    } cases[] = {
        {0x3C00, 0, 0x3800, 0},
        {0x3C00, 16, 0x7800, 0},
        {0x3C00, 17, 0x7C00, OV},
        {0xBC00, 5000, 0xFC00, OV},
        {0x0001, 0, 0x3800, 0},
        {0x4200, -13, 0x0600, 0},
        {0x3C00, -14, 0x0200, UF},          // exact, but below TINY
        {0x3C00, -23, 0x0001, UF},
        {0x3FFF, -14, 0x0400, UF | IN},      // 1023.5 units round to TINY
        {0x3E00, -24, 0x0001, UF | IN},      // 0.75 units round up
        {0x3C00, -24, 0x0000, UF | IN},      // half a unit: tie to even
        {0xBC00, -1000, 0x8000, UF | IN},
        {0x0000, 3, 0x0000, 0},
        {0x8000, 3, 0x8000, 0},
        {0x7C00, 3, 0x7E01, NV},
        {0x7E05, 3, 0x7E05, 0},
    };
    for (const auto &c : cases) {
        HReal got = 0;
        int flags = flags_of([&] { got = __ZUNf90_set_exponent_h(c.x, c.i); });
        EXPECT_EQ(got, c.want) << std::hex << c.x << " to " << std::dec << c.i;
        EXPECT_EQ(flags, c.flags) << std::hex << c.x << " to " << std::dec << c.i;
    }
    // Subnormal results follow the rounding mode, even far below the range.
    fesetround(FE_UPWARD);
    // Rounding upward turns any positive remainder into a whole unit, so 2**-1001 gives 0x0001
    // instead of zero. In the next call 511.75 units become 512, or 0x0200.
    EXPECT_EQ(__ZUNf90_set_exponent_h(0x3C00, -1000), 0x0001u);
    EXPECT_EQ(__ZUNf90_set_exponent_h(0x3FFF, -15), 0x0200u);
    fesetround(FE_TOWARDZERO);
    // The same operands gave 0x0400 in the table; dropping the half from 1023.5 units leaves 1023,
    // or 0x03FF.
    EXPECT_EQ(__ZUNf90_set_exponent_h(0x3FFF, -14), 0x03FFu);
    // The rounding mode outlives the test, and later tests in the same process expect ties to go
    // to even, so it has to be put back. EXPECT_EQ does not return on a mismatch, so a failure
    // above still reaches this line.
    fesetround(FE_TONEAREST);
}

TEST(ModelSetExponent, DoubleDouble)
{
    // Both halves move by 2**(i - e), with e taken from the sum. {1.0, -0x1p-60} has e = 0, so i =
    // 1023 gives 2**1023 and -2**963. At 1024 the high part alone would be 2**1024, so the result
    // is infinity although the sum would lie just below that. A low part lost under the range
    // raises no flag, and infinity gives NaN in the high half with +0.0 in the low one.
    const struct {
        DDReal x;
        int64_t i;
        DDReal want;
        int flags;
    } cases[] = {
        {{1.0, -0x1p-60}, 0, {1.0, -0x1p-60}, 0},
        {{1.0, -0x1p-60}, 1023, {0x1p1023, -0x1p963}, 0},
        {{1.0, -0x1p-60}, 1024, {D_INF, 0.0}, 0},
        {{1.5, 0x1p-60}, 1, {1.5, 0x1p-60}, 0},
        {{-12.0, 0x1p-50}, 2, {-3.0, 0x1p-52}, 0},
        {{1.5, 0.0}, 1025, {D_INF, 0.0}, 0},
        {{-1.5, 0.0}, 1025, {-D_INF, 0.0}, 0},
        {{1.5, 0.0}, -1100, {0.0, 0.0}, UF | IN},
        {{-1.5, 0.0}, -1073, {-0x1p-1073, 0.0}, UF | IN},
        // The low part is moved by the same power of two, into the
        // subnormals or out of range.
        {{1.0, 0x1p-30}, -1021, {D_TINY, 0x1p-1052}, 0},
        {{1.0, 0x1p-60}, -1021, {D_TINY, 0.0}, 0},
        {{0x1p-1060, 0.0}, 1, {1.0, 0.0}, 0},
        {{0.0, 0.0}, 5, {0.0, 0.0}, 0},
        {{D_INF, 0.0}, 1, {D_NAN, 0.0}, NV},
    };
    for (const auto &c : cases) {
        DDReal got{};
        int flags = flags_of([&] { got = __ZUNf90_set_exponent_dd(c.x.hi, c.x.lo, c.i); });
        EXPECT_TRUE(same(got, c.want)) << std::hexfloat << c.x.hi << " " << c.x.lo << " to " << std::dec << c.i;
        EXPECT_EQ(flags, c.flags) << std::hexfloat << c.x.hi << " to " << std::dec << c.i;
    }
}

// ----------------------------------------------------------------- SPACING

TEST(ModelSpacing, Double)
{
    // The spacing is 2**(e - 53), so 1.0 with e = 1 gives 2**-52. It may itself be subnormal:
    // 2**-971 gives 2**-1023 and is not raised to D_TINY. The result is not monotonic at the
    // bottom: 2**-1023 still gives D_SUB_MIN, but from 2**-1024 down, and for zero, it jumps up to
    // D_TINY.
    const struct {
        double x, want;
        int flags;
    } cases[] = {
        {1.0, 0x1p-52, 0},          {-1.0, 0x1p-52, 0},         {0.0, D_TINY, 0},
        {-0.0, D_TINY, 0},          {0x1p-1023, D_SUB_MIN, 0},  {0x1p-1024, D_TINY, 0},
        {D_SUB_MIN, D_TINY, 0},     {D_TINY, D_SUB_MIN, 0},     {0x1p-971, 0x1p-1023, 0},
        {0x1p-970, D_TINY, 0},      {D_MAX, 0x1p971, 0},        {-D_INF, D_NAN, NV},
    };
    for (const auto &c : cases) {
        double got = 0;
        int flags = flags_of([&] { got = __ZUNf90_spacing_d(&c.x); });
        EXPECT_TRUE(same(got, c.want)) << std::hexfloat << c.x;
        EXPECT_EQ(flags, c.flags) << std::hexfloat << c.x;
    }
    double payload = std::bit_cast<double>(uint64_t(0x7FF8000000000042));
    EXPECT_EQ(bits(__ZUNf90_spacing_d(&payload)), bits(payload));

    const struct {
        float x, want;
    } single_cases[] = {
        {1.0f, 0x1p-23f}, {0.0f, 0x1p-126f}, {0x1p-127f, F_SUB_MIN}, {0x1p-128f, 0x1p-126f},
        {0x1p-104f, 0x1p-127f}, {0x1p-103f, 0x1p-126f}, {F_MAX, 0x1p104f}, {F_INF, F_NAN},
    };
    for (const auto &c : single_cases) EXPECT_TRUE(same(__ZUNf90_spacing_r(&c.x), c.want)) << std::hexfloat << c.x;
}

TEST(ModelSpacing, Half)
{
    // With 11 digits the spacing of 1.0 is 2**-10, or 0x1400. The jump at the bottom falls between
    // 0x0200, which gives the smallest subnormal 0x0001, and 0x01FF, which gives the smallest
    // normal 0x0400.
    const struct {
        HReal x, want;
        int flags;
    } cases[] = {
        {0x3C00, 0x1400, 0}, {0xBC00, 0x1400, 0}, {0x0000, 0x0400, 0}, {0x0200, 0x0001, 0},
        {0x01FF, 0x0400, 0}, {0x0400, 0x0001, 0}, {0x2800, 0x0200, 0}, {0x2C00, 0x0400, 0},
        {0x7BFF, 0x5000, 0}, {0x7C00, 0x7E01, NV}, {0x7E00, 0x7E00, 0},
    };
    for (const auto &c : cases) {
        HReal got = 0;
        int flags = flags_of([&] { got = __ZUNf90_spacing_h(c.x); });
        EXPECT_EQ(got, c.want) << std::hex << c.x;
        EXPECT_EQ(flags, c.flags) << std::hex << c.x;
    }
}

TEST(ModelSpacing, DoubleDouble)
{
    // The spacing is 2**(e - 106), with 2**-969 for zero and tiny values. The sign of the low part
    // decides at the edge: 2**-970 alone gives D_SUB_MIN, but a low part of opposite sign drops
    // the sum into the next binade and the result becomes 2**-969. The mirrored row shows that the
    // signs are compared with each other, not with zero.
    const struct {
        DDReal x, want;
    } cases[] = {
        {{1.0, 0.0}, {0x1p-105, 0.0}},
        {{-1.0, 0x1p-60}, {0x1p-106, 0.0}},
        {{0.0, 0.0}, {0x1p-969, 0.0}},
        {{0x1p-969, 0.0}, {D_SUB_MIN, 0.0}},
        {{0x1p-970, 0.0}, {D_SUB_MIN, 0.0}},
        {{0x1p-970, -0x1p-1030}, {0x1p-969, 0.0}},
        {{-0x1p-970, 0x1p-1030}, {0x1p-969, 0.0}},
        {{0x1p-971, 0.0}, {0x1p-969, 0.0}},
        {{D_INF, 0.0}, {D_NAN, 0.0}},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(same(__ZUNf90_spacing_dd(&c.x), c.want)) << std::hexfloat << c.x.hi << " " << c.x.lo;
    // The table could not detect a changed payload, so the high half is checked bit for bit here;
    // the low half is left unchecked.
    DDReal nan{std::bit_cast<double>(uint64_t(0x7FF8000000000077)), 0.0};
    EXPECT_EQ(bits(__ZUNf90_spacing_dd(&nan).hi), bits(nan.hi));
}

} // namespace
