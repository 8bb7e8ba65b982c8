// The multi-precision fixed-point numbers of the decimal conversions:
// loading, rounding back to double and double-double, decimal exponents
// and digits, scaling by powers of ten, division and the signed
// arithmetic, checked against values known exactly.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

freal load(double hi, double lo = 0) {
    freal r;
    __ZUNf90_dd_to_freal(&r, hi, lo);
    return r;
}

double to_d(const freal &a) {
    double d;
    __ZUNf90_freal_to_d(&a, &d);
    return d;
}

// Compares doubles by representation, since == takes -0.0 and 0.0 as equal and would miss a lost
// sign.
uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

TEST(Freal, LoadsDoublesAtTheirBits)
{
    freal one = load(1.0);
    // Bit 0 of words[i] weighs 2**(64 * (i - 17)), so word 17 holds the units and the words below
    // it the fraction.
    EXPECT_EQ(one.words[17], 1u);
    EXPECT_EQ(one.lowest, 17);
    EXPECT_EQ(one.highest, 17);
    EXPECT_EQ(one.sign, 1);
    freal tiny;
    __ZUNf90_d_to_freal(&tiny, 0x1p-1074);
    // Bit 0 of word 0 weighs 2**-1088, which puts 2**-1074 at bit 14.
    EXPECT_EQ(tiny.words[0], uint64_t(1) << 14);
    EXPECT_EQ(tiny.lowest, 0);
    EXPECT_EQ(tiny.highest, 0);
    freal big;
    __ZUNf90_d_to_freal(&big, std::numeric_limits<double>::max());
    // Word 32 starts at 2**960. The largest double fills its top 53 bits, up to 2**1023, and
    // leaves the low 11 clear.
    EXPECT_EQ(big.words[32], ~uint64_t(0) << 11);
    EXPECT_EQ(big.lowest, 32);
    EXPECT_EQ(big.highest, 32);
    freal zero, minus_zero;
    __ZUNf90_d_to_freal(&zero, 0.0);
    EXPECT_EQ(zero.sign, 0);
    EXPECT_TRUE(__ZUNf90_fr_eq_zero(&zero));
    // The low part is +0.0 here, and -0.0 + 0.0 is +0.0 in double arithmetic, so the sign has to
    // come from the high part. An empty word range (highest -1) marks the zero while sign keeps
    // the minus.
    minus_zero = load(-0.0);
    EXPECT_EQ(minus_zero.sign, -1);
    EXPECT_EQ(minus_zero.highest, -1);
    EXPECT_TRUE(__ZUNf90_fr_eq_zero(&minus_zero));
    EXPECT_EQ(bits(to_d(minus_zero)), bits(-0.0));
    freal w;
    __ZUNf90_word_to_freal(12345, &w);
    EXPECT_EQ(to_d(w), 12345.0);
}

TEST(Freal, RoundsToDoubleOnce)
{
    // One unit in the last place of the largest double is 2**971. Adding 2**970 is therefore a
    // tie, which goes to even and carries into infinity, while the next smaller low part stays at
    // the maximum.
    struct round_case {
        double hi, lo;
        double want;
    } cases[] = {
        {1, 0x1p-53, 1},                       // tie to even
        {1, 0x1p-53 + 0x1p-100, 1 + 0x1p-52},  // above the tie
        {1 + 0x1p-52, 0x1p-53, 1 + 0x1p-51},   // tie, odd: up
        {1, -0x1p-54, 1},
        {0x1.fffffffffffffp+1023, 0x1p+970, std::numeric_limits<double>::infinity()},
        {-0x1.fffffffffffffp+1023, -0x1p+970, -std::numeric_limits<double>::infinity()},
        {0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+969, 0x1.fffffffffffffp+1023},
    };
    for (const round_case &c : cases) {
        freal a = load(c.hi, c.lo);
        EXPECT_EQ(to_d(a), c.want) << std::hexfloat << c.hi << " + " << c.lo;
    }
    // Subnormal results round at the subnormal grid directly: 1.5 and 2.5
    // units of 2**-1074 are ties (to 2 units), 1.5 units minus a little is
    // not.
    freal a;
    __ZUNf90_d_to_freal(&a, 0x1p-1074);
    freal half;
    __ZUNf90_d_to_freal(&half, 0x1p-1074);
    // No double holds 2**-1075, so the bit is moved inside the word, from 14 to 13. Word 0 stays
    // nonzero, which keeps lowest and highest valid.
    half.words[0] >>= 1; // 2**-1075
    freal t = a;
    __ZUNf90_add_fr_to_fr(&t, &half);
    EXPECT_EQ(to_d(t), 0x1p-1073);
    freal below = t;
    freal bit;
    __ZUNf90_word_to_freal(1, &bit);
    // 10**-327 is about 3.3 times 2**-1088, the weight of the lowest bit. One more power of ten
    // would drop below that bit, hence the check for zero that follows.
    __ZUNf90_decimal_scale_fr_down(&bit, 327); // far below 2**-1075, nonzero
    ASSERT_FALSE(__ZUNf90_fr_eq_zero(&bit));
    __ZUNf90_sub_fr_from_fr(&below, &bit);
    EXPECT_EQ(to_d(below), 0x1p-1074);
    // Exactly half a unit is a tie between 0 and 1 and goes to the even 0; the small addition
    // below tips it up to one unit.
    EXPECT_EQ(to_d(half), 0.0);
    freal half_up = half;
    __ZUNf90_add_fr_to_fr(&half_up, &bit);
    EXPECT_EQ(to_d(half_up), 0x1p-1074);
}

TEST(Freal, DoubleDoubleRoundTrip)
{
    const DDReal cases[] = {{1, 0x1p-60}, {-3, 0x1p-55}, {0x1p-1000, -0x1p-1060}, {0x1p+1000, 0x1p+940}, {0.1, 0}};
    for (const DDReal &c : cases) {
        freal a = load(c.hi, c.lo);
        DDReal r;
        // Preset to a nonzero value, so that a remainder left unwritten would fail the check for
        // 0.
        double rest = -1;
        __ZUNf90_freal_to_dd_and_remainder(&a, &r, &rest);
        EXPECT_EQ(r.hi, c.hi);
        EXPECT_EQ(r.lo, c.lo);
        EXPECT_EQ(rest, 0.0);
    }
    // 1 + 2**-60 + 2**-150: the remainder beyond the two words
    freal a = load(1, 0x1p-60);
    freal extra;
    __ZUNf90_d_to_freal(&extra, 0x1p-150);
    __ZUNf90_add_fr_to_fr(&a, &extra);
    DDReal r;
    double rest;
    __ZUNf90_freal_to_dd_and_remainder(&a, &r, &rest);
    EXPECT_EQ(r.hi, 1.0);
    EXPECT_EQ(r.lo, 0x1p-60);
    EXPECT_EQ(rest, 0x1p-150);
}

TEST(Freal, DecimalExponentAndDigits)
{
    // 10**19 is the largest power of ten that fits one 64-bit word, so 20 is the first to need
    // two.
    for (int k : {0, 1, 5, 19, 20, 22, 100, 308}) {
        freal p;
        __ZUNf90_word_to_freal(1, &p);
        __ZUNf90_decimal_scale_fr(&p, k);
        // The second argument is only an estimate: the result has to be k from up to 3 below as
        // well as from up to 2 above.
        EXPECT_EQ(__ZUNf90_freal_exponent10(&p, k > 3 ? k - 3 : 0), k);
        EXPECT_EQ(__ZUNf90_freal_exponent10(&p, k + 2 > 308 ? 308 : k + 2), k);
        if (k >= 1) {
            freal below = p;
            freal tiny;
            __ZUNf90_d_to_freal(&tiny, 0x1p-1000);
            // 10**k - 2**-1000 starts with a 9 one decimal place lower, though as a double it
            // would round back to 10**k for these k.
            __ZUNf90_sub_fr_from_fr(&below, &tiny);
            EXPECT_EQ(__ZUNf90_freal_exponent10(&below, k), k - 1);
        }
    }
    freal zero;
    __ZUNf90_d_to_freal(&zero, 0);
    // Zero has no leading digit and is reported by this marker value.
    EXPECT_EQ(__ZUNf90_freal_exponent10(&zero, 5), -666666);
    freal x = load(7.25);
    // Returns the digit at 10**k and leaves the rest in x: 7.25 gives 7 and 0.25, then 25 gives 2
    // and 5.
    EXPECT_EQ(__ZUNf90_significant_digit_removed(&x, 0), 7);
    EXPECT_EQ(to_d(x), 0.25);
    __ZUNf90_decimal_scale_fr(&x, 2);
    EXPECT_EQ(to_d(x), 25.0);
    EXPECT_EQ(__ZUNf90_significant_digit_removed(&x, 1), 2);
    EXPECT_EQ(__ZUNf90_significant_digit_removed(&x, 0), 5);
    EXPECT_TRUE(__ZUNf90_fr_eq_zero(&x));
    // 2**-1000 * 10**616 / 10**616 (through 10**308 twice each way)
    freal y = load(0x1p-1000);
    // The product is near 2**1046, above every double, so the number needs room beyond word 32.
    __ZUNf90_decimal_scale_fr(&y, 616);
    __ZUNf90_decimal_scale_fr_down(&y, 616);
    EXPECT_EQ(to_d(y), 0x1p-1000);
    freal z = load(1.0);
    __ZUNf90_decimal_scale_fr_down(&z, 1);
    EXPECT_EQ(to_d(z), 0.1);
}

TEST(Freal, Division)
{
    freal one = load(1.0), three = load(3.0), q;
    ASSERT_EQ(__ZUNf90_fr_div_fr(&q, &one, &three), 1);
    // 1/3 truncated after bit 0 of word 0: every fraction word 0x5555...
    for (int i = 0; i < 17; ++i) EXPECT_EQ(q.words[i], 0x5555555555555555u) << i;
    // The quotient is below 1, so the units word 17 is outside the range in use.
    EXPECT_EQ(q.highest, 16);
    EXPECT_EQ(q.lowest, 0);
    freal zero;
    __ZUNf90_d_to_freal(&zero, 0);
    EXPECT_EQ(__ZUNf90_fr_div_fr(&q, &one, &zero), 0);
    freal a = load(-22.5), b = load(1.5);
    ASSERT_EQ(__ZUNf90_fr_div_fr_destructive(&q, &a, &b), 1);
    EXPECT_EQ(to_d(q), -15.0);
    freal huge = load(0x1p+1000), tiny = load(0x1p-1000);
    EXPECT_EQ(__ZUNf90_fr_div_fr(&q, &huge, &tiny), 0); // beyond the range
}

TEST(Freal, SignedArithmeticAndComparison)
{
    freal a = load(5.0), b = load(-7.0), c;
    __ZUNf90_fr_plus_fr(&a, &b, &c);
    EXPECT_EQ(to_d(c), -2.0);
    freal d = a;
    __ZUNf90_sub_fr_from_fr(&d, &a);
    // Equal values cancel to the positive zero, with sign 0 and an empty word range.
    EXPECT_EQ(d.sign, 0);
    EXPECT_EQ(d.highest, -1);
    EXPECT_TRUE(__ZUNf90_fr_eq_zero(&d));
    EXPECT_TRUE(__ZUNf90_fr_le_fr(&b, &a));
    EXPECT_FALSE(__ZUNf90_fr_le_fr(&a, &b));
    EXPECT_TRUE(__ZUNf90_fr_le_fr(&a, &a));
    freal m = load(3.0);
    __ZUNf90_multiply_fr_by_i32(&m, -7);
    EXPECT_EQ(to_d(m), -21.0);
    freal n = load(1.0);
    // The magnitude 2**31 does not fit an int32_t, so negating the factor in that type would
    // overflow.
    __ZUNf90_multiply_fr_by_i32(&n, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(to_d(n), -2147483648.0);
}

} // namespace
