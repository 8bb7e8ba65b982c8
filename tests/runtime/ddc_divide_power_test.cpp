// Double-double complex division and integer powers: the special values
// with their flags, the scaling thresholds 2**1020, 2**969 and 2**-862 on
// the operands, the identities z**1 = z and i**4 = 1, and samples against
// libquadmath's complex arithmetic.

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "complex_check.h"
#include "zunf90.h"

using namespace complex_check;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

#if defined(__SANITIZE_ADDRESS__)
constexpr int SAMPLES = 2000;
#else
constexpr int SAMPLES = 40000;
#endif

DDComplex ddc(double re, double im) { return DDComplex{{re, 0}, {im, 0}}; }

// A double-double whose sum is exact in __float128: a low word between
// 2**-60 of the high word and half its ulp.
DDReal operand(double h, std::mt19937_64 &rng)
{
    if (h == 0 || (rng() & 7) == 0) return DDReal{h, 0};
    std::uniform_real_distribution<double> u(0x1p-5, 1.0);
    double l = std::ldexp(u(rng), std::ilogb(h) - 54);
    return DDReal{h, (rng() & 1) ? -l : l};
}

// Relative normwise error against the quad value, as a power of two.
double log2_error(DDComplex got, __complex128 want)
{
    __float128 m = fmaxq(fabsq(__real__ want), fabsq(__imag__ want));
    __float128 d = hypotq(quad(got.re) - __real__ want, quad(got.im) - __imag__ want);
    if (d == 0) return -200;
    return double(log2q(d / m));
}

TEST(DDComplexDivision, EdgeCasesAndScaling)
{
    DDComplex q = __ZUNf90_ddc_DIVIDE_ddc(ddc(3, 4), ddc(1, 2));
    EXPECT_LE(log2_error(q, cq(3, 4) / cq(1, 2)), -104) << show(q);
    EXPECT_NEAR(q.re.hi, 2.2, 1e-15);
    EXPECT_NEAR(q.im.hi, -0.4, 1e-15);
    // Both operands scaled by the power of two that brings the divisor near
    // 1: no overflow in r b.re + b.im, and the quotient exactly 1.
    q = __ZUNf90_ddc_DIVIDE_ddc(ddc(1e308, 1e308), ddc(1e308, 1e308));
    EXPECT_TRUE(same(q.re, DDReal{1, 0}) && q.im.hi == 0 && q.im.lo == 0) << show(q);
    // A divisor with both high words below 2**-862 is scaled by 2**212.
    for (double t : {1e-270, 0x1p-862, std::nextafter(0x1p-862, 0), 4.9e-324, 1e-300})
        for (double a : {1.0, 1e-300, 1e300}) {
            q = __ZUNf90_ddc_DIVIDE_ddc(ddc(a, -a), ddc(t, 2 * t));
            __complex128 want = cq(a, -a) / cq(t, 2 * t);
            if (finiteq(__real__ want) && fabsq(__real__ want) < 1e307) {
                EXPECT_LE(log2_error(q, want), -100) << a << " / " << t << " " << show(q);
            }
        }
    // Each side of 2**1020 on dividend and divisor.
    for (double m : {0x1p1020, std::nextafter(0x1p1020, 0), 1.7e308})
        for (double b : {1.0, 3.0, m}) {
            q = __ZUNf90_ddc_DIVIDE_ddc(ddc(m, m / 3), ddc(b, -b / 7));
            __complex128 want = cq(m, m / 3) / cq(b, -b / 7);
            EXPECT_LE(log2_error(q, want), -100) << m << " / " << b << " " << show(q);
        }
    // |b.re| = |b.im| takes the ratio b.re/b.im: (1 + 0i)/(1 + i) = (1 - i)/2.
    q = __ZUNf90_ddc_DIVIDE_ddc(ddc(1, 0), ddc(1, 1));
    EXPECT_TRUE(same(q.re, DDReal{0.5, 0}) && same(q.im, DDReal{-0.5, 0})) << show(q);
    // A zero divisor: 0/0 inside, NaN parts.
    int f = flags_of([&] { q = __ZUNf90_ddc_DIVIDE_ddc(ddc(1, 1), ddc(0, 0)); });
    EXPECT_TRUE(std::isnan(q.re.hi) && std::isnan(q.im.hi)) << show(q);
    EXPECT_EQ(f & FE_INVALID, FE_INVALID);
}

TEST(DDComplexDivision, AgainstQuad)
{
    std::mt19937_64 rng(134);
    std::uniform_real_distribution<double> e(-300, 300), s(-1, 1);
    double worst = -200;
    for (int i = 0; i < SAMPLES; i++) {
        DDComplex a, b;
        DDReal *w[4] = {&a.re, &a.im, &b.re, &b.im};
        for (DDReal *p : w) *p = operand(std::copysign(std::exp2(e(rng)), s(rng)), rng);
        if (i % 5 == 0) b.im = operand(b.re.hi * s(rng), rng);
        DDComplex q = __ZUNf90_ddc_DIVIDE_ddc(a, b);
        __complex128 want = cq(a) / cq(b);
        if (!finiteq(__real__ want) || fabsq(__real__ want) > 1e300 || fabsq(__imag__ want) > 1e300) continue;
        if (fmaxq(fabsq(__real__ want), fabsq(__imag__ want)) < 1e-290) continue;
        worst = std::max(worst, log2_error(q, want));
    }
    std::printf("ddc_DIVIDE_ddc normwise error at most 2**%.2f\n", worst);
    EXPECT_LE(worst, -100);
}

// Divisors from 2**969 up to HUGE, where 1/|b| has a subnormal low word:
// both operands are scaled by one power of two first, so the quotient keeps
// double-double accuracy wherever it is itself within the range.  Divisors
// with one part or both, low words, and dividends from 2**-60 |b| up to
// 2**40 |b| or 2**1023.
TEST(DDComplexDivision, LargeDivisorsKeepTheirPrecision)
{
    const double huge = 1.7976931348623157e308;
    const double magnitudes[] = {std::nextafter(0x1p969, 0), 0x1p969, 0x1.8p969, 0x1p1000, 0x1.b3p1000,
                                 std::nextafter(huge, 0), huge};
    const double ratios[] = {0, 1, -1, 1.0 / 3, -0x1p-30, 1e-300};
    std::mt19937_64 rng(969);
    std::uniform_real_distribution<double> angle(-3.14159, 3.14159), scale(-60, 40);
    double worst = -200;
    int compared = 0;
    for (double m : magnitudes)
        for (double r : ratios)
            for (int swap = 0; swap < 2; swap++)
                for (int i = 0; i < 40; i++) {
                    DDComplex b{operand(m, rng), operand(m * r, rng)};
                    if (swap) std::swap(b.re, b.im);
                    if (i % 3 == 0) b.re = DDReal{-b.re.hi, -b.re.lo};
                    double t = angle(rng), size = std::exp2(scale(rng)) * m;
                    if (size > 0x1p1023) continue;
                    DDComplex a{operand(size * std::cos(t), rng), operand(size * std::sin(t), rng)};
                    DDComplex q = __ZUNf90_ddc_DIVIDE_ddc(a, b);
                    __complex128 want = cq(a) / cq(b);
                    __float128 big = fmaxq(fabsq(__real__ want), fabsq(__imag__ want));
                    if (big > 1e300 || big < 0x1p-900) continue;
                    double e = log2_error(q, want);
                    EXPECT_LE(e, -100) << show(a) << " / " << show(b) << " = " << show(q);
                    worst = std::max(worst, e);
                    ++compared;
                }
    std::printf("ddc_DIVIDE_ddc by divisors from 2**969 to HUGE: %d quotients, normwise error at most 2**%.2f\n",
                compared, worst);
    EXPECT_GT(compared, 2500);
    // A quotient of one: exactly (1, 0) for equal operands at HUGE and
    // 1e308, and a dividend at HUGE by its own double.
    for (double x : {1e308, huge, 0x1p969}) {
        DDComplex q = __ZUNf90_ddc_DIVIDE_ddc(ddc(x, x), ddc(x, x));
        EXPECT_LE(log2_error(q, cq(1, 0)), -104) << x << " " << show(q);
        q = __ZUNf90_ddc_DIVIDE_ddc(ddc(x, -x), ddc(x, 0));
        EXPECT_LE(log2_error(q, cq(1, -1)), -104) << x << " " << show(q);
    }
}

TEST(DDComplexIntegerPower, SpecialValuesAndIdentities)
{
    // z**0 = 1 for every base but zero, NaN included.
    for (DDComplex z : {ddc(nan, 0), ddc(0, nan), ddc(inf, 1), ddc(-3, 0), ddc(0, 1e-300)}) {
        DDComplex r = __ZUNf90_ddc_pow_i4(0, z);
        EXPECT_TRUE(same(r.re, DDReal{1, 0}) && same(r.im, DDReal{0, 0})) << show(z) << " " << show(r);
    }
    DDComplex r;
    int f = flags_of([&] { r = __ZUNf90_ddc_pow_i4(0, ddc(0, -0.0)); });
    EXPECT_TRUE(std::isnan(r.re.hi) && std::isnan(r.re.lo) && same(r.im, DDReal{0, 0})) << show(r);
    EXPECT_EQ(f, FE_INVALID);
    f = flags_of([&] { r = __ZUNf90_ddc_pow_i4(-3, ddc(0, 0)); });
    EXPECT_TRUE(same(r.re, DDReal{inf, inf}) && same(r.im, DDReal{0, 0})) << show(r);
    EXPECT_EQ(f, FE_DIVBYZERO);
    f = flags_of([&] { r = __ZUNf90_ddc_pow_i4(-3, ddc(-0.0, 0)); });
    EXPECT_TRUE(same(r.re, DDReal{-inf, -inf}) && same(r.im, DDReal{0, 0})) << show(r);
    r = __ZUNf90_ddc_pow_i4(3, ddc(0, -0.0));
    EXPECT_TRUE(r.re.hi == 0 && r.im.hi == 0) << show(r);

    // z**1 is z bit for bit; i**4 = 1 exactly.
    DDComplex z{{0.1, 0x1p-58}, {-3.7, -0x1p-53}};
    r = __ZUNf90_ddc_pow_i4(1, z);
    EXPECT_TRUE(same(r.re, z.re) && same(r.im, z.im)) << show(r);
    r = __ZUNf90_ddc_pow_i4(4, ddc(0, 1));
    EXPECT_TRUE(same(r.re, DDReal{1, 0}) && r.im.hi == 0 && r.im.lo == 0) << show(r);
    r = __ZUNf90_ddc_pow_i4(-1, ddc(0, 1));
    EXPECT_TRUE(r.re.hi == 0 && r.im.hi == -1 && r.im.lo == 0) << show(r);
    r = __ZUNf90_ddc_pow_i4(2, ddc(3, 4));
    EXPECT_TRUE(same(r.re, DDReal{-7, 0}) && same(r.im, DDReal{24, 0})) << show(r);
    // n = -2**63 runs through k = 2**63 - 1 and ends.
    r = __ZUNf90_ddc_pow_i4(INT64_MIN, ddc(1, 0));
    EXPECT_TRUE(same(r.re, DDReal{1, 0}) && r.im.hi == 0) << show(r);
    r = __ZUNf90_ddc_pow_i4(INT64_MIN, ddc(-1, 0));
    EXPECT_TRUE(same(r.re, DDReal{1, 0}) && r.im.hi == 0) << show(r);
    r = __ZUNf90_ddc_pow_i4(INT64_MAX, ddc(0, 1));
    EXPECT_TRUE(r.re.hi == 0 && r.im.hi == -1 && r.im.lo == 0) << show(r);
}

TEST(DDComplexIntegerPower, AgainstQuad)
{
    std::mt19937_64 rng(1340);
    std::uniform_real_distribution<double> u(-1.3, 1.3);
    std::uniform_int_distribution<int> n(-30, 30);
    double worst = -200;
    for (int i = 0; i < SAMPLES / 4; i++) {
        DDComplex z{operand(u(rng), rng), operand(u(rng), rng)};
        int k = n(rng);
        DDComplex r = __ZUNf90_ddc_pow_i4(k, z);
        __complex128 want = cq(1, 0), b = cq(z);
        for (int j = 0; j < std::abs(k); j++) want *= b;
        if (k < 0) want = cq(1, 0) / want;
        worst = std::max(worst, log2_error(r, want));
    }
    std::printf("ddc_pow_i4 normwise error at most 2**%.2f\n", worst);
    EXPECT_LE(worst, -98);
}

} // namespace
