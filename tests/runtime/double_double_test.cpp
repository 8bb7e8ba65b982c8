// The exact product of two doubles and the quotient of a double-double by a
// double.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

// A double with a random fraction and sign and the given unbiased exponent
// (below -1022 a subnormal of about that magnitude).
double random_double(std::mt19937_64 &rng, int exponent)
{
    double f = std::bit_cast<double>((rng() & 0x800FFFFFFFFFFFFFu) | 0x3FF0000000000000u);
    return std::ldexp(f, exponent);
}

// The product's error is exact wherever it is a representable double, that
// is where the product lies from about 2**-968 up; fma computes it exactly.
TEST(DoubleDoubleProduct, ExactAcrossTheExponentRange)
{
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> exponent(-1074, 1023);
    int checked = 0;
    while (checked < 200000) {
        int ex = exponent(rng);
        int ey = exponent(rng);
        if (ex + ey < -960 || ex + ey > 1020) continue;
        double x = random_double(rng, ex);
        double y = random_double(rng, ey);
        DDReal r = __ZUNf90_ddprod_d_d(x, y);
        double p = x * y;
        ASSERT_EQ(bits(r.hi), bits(p)) << std::hexfloat << x << " * " << y;
        ASSERT_EQ(bits(r.lo), bits(std::fma(x, y, -p))) << std::hexfloat << x << " * " << y;
        checked++;
    }
}

TEST(DoubleDoubleProduct, EdgeCases)
{
    const double third = 1.0 / 3.0;
    DDReal r = __ZUNf90_ddprod_d_d(3.0, third);
    EXPECT_EQ(r.hi, 1.0);
    EXPECT_EQ(r.lo, -0x1p-54);   // 3 * RN(1/3) = 1 - 2**-54 exactly

    // One operand near the top of the range, the other near the bottom.
    double big = 0x1.fffffffffffffp1023;
    double small = 0x1.0000000000001p-1000;
    r = __ZUNf90_ddprod_d_d(big, small);
    EXPECT_EQ(bits(r.hi), bits(big * small));
    EXPECT_EQ(bits(r.lo), bits(std::fma(big, small, -(big * small))));
    r = __ZUNf90_ddprod_d_d(small, big);
    EXPECT_EQ(bits(r.lo), bits(std::fma(big, small, -(big * small))));

    // Infinite and NaN operands: the plain product and a zero low part.
    const double inf = std::numeric_limits<double>::infinity();
    r = __ZUNf90_ddprod_d_d(inf, -2.0);
    EXPECT_EQ(r.hi, -inf);
    EXPECT_EQ(bits(r.lo), 0u);
    r = __ZUNf90_ddprod_d_d(0x1p-1070, inf);
    EXPECT_EQ(r.hi, inf);
    EXPECT_EQ(bits(r.lo), 0u);
    r = __ZUNf90_ddprod_d_d(2.0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(r.hi));
    EXPECT_EQ(bits(r.lo), 0u);
}

TEST(DoubleDoubleDivide, ByDouble)
{
    // The high part is the rounded quotient and the low part the rounded
    // remainder over the divisor.
    DDReal r = __ZUNf90_dd_DIVIDE_d(1.0, 0.0, 3.0);
    EXPECT_EQ(r.hi, 1.0 / 3.0);
    EXPECT_EQ(r.lo, std::fma(-3.0, 1.0 / 3.0, 1.0) / 3.0);
    EXPECT_NEAR(r.lo, 1.850371707708594e-17, 1e-30);

    r = __ZUNf90_dd_DIVIDE_d(2.0, -0x1p-59, 0x1p-105);
    EXPECT_EQ(r.hi, 0x1p106);
    EXPECT_EQ(r.lo, -0x1p46);

    r = __ZUNf90_dd_DIVIDE_d(-7.0, 0x1p-60, 7.0);
    EXPECT_EQ(r.hi, -1.0);
    EXPECT_EQ(r.lo, 0x1p-60 / 7.0);
}

} // namespace
