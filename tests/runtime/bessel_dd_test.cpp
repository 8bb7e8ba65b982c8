// BESSEL_J0, J1, Y0 and Y1 of double-double reals: special values in both
// parts, the switches between the small-argument fits and the eight Hankel
// intervals, the sign rules in both parts, the values the double J1 and Y1
// take from here above 6.0e6, and the accuracy against mpmath golden
// values (relative away from zeros, absolute in units of the amplitude
// near them and beyond 8) and libquadmath.

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

#include <gtest/gtest.h>

extern "C" {
#include <quadmath.h>
}

#include "zunf90.h"

namespace {

#include "bessel_golden.inc"

const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();

typedef DDReal (*DDFun)(double, double);
const DDFun DD_FUNCTIONS[4] = {__ZUNf90_bessel_j0_dd, __ZUNf90_bessel_j1_dd, __ZUNf90_bessel_y0_dd,
                               __ZUNf90_bessel_y1_dd};
const char *const NAMES[4] = {"J0", "J1", "Y0", "Y1"};
__float128 (*const QUAD[4])(__float128) = {j0q, j1q, y0q, y1q};

__float128 wide(DDReal v) { return __float128(v.hi) + __float128(v.lo); }

// Error in bits below the value (away from zeros, x <= 8) or below the
// amplitude sqrt(2/(pi x)) (near zeros and beyond 8): -log2 of the error.
double bits_of(DDReal got, __float128 want, double x) {
    __float128 err = fabsq(wide(got) - want);
    if (err == 0)
        return 200;
    double amp = std::sqrt(2 / M_PI) / std::sqrt(x);
    __float128 scale = x > 8 || fabsq(want) < amp / 8 ? __float128(std::fmin(amp, 1.0)) : fabsq(want);
    return -double(log2q(err / scale));
}

TEST(BesselDD, SpecialValues) {
    for (int f = 0; f < 4; ++f) {
        for (double x : {inf, -inf}) {
            DDReal r = DD_FUNCTIONS[f](x, 0);
            EXPECT_EQ(r.hi, 0.0) << NAMES[f] << " " << x;
            EXPECT_EQ(r.lo, 0.0) << NAMES[f] << " " << x;
        }
        DDReal n = DD_FUNCTIONS[f](qnan, 1.0);
        EXPECT_TRUE(std::isnan(n.hi));
        EXPECT_EQ(n.lo, 1.0) << "a NaN argument comes back unchanged";
    }
    DDReal j0 = __ZUNf90_bessel_j0_dd(-0.0, 0);
    EXPECT_EQ(j0.hi, 1.0);
    EXPECT_EQ(j0.lo, 0.0);
    DDReal j1 = __ZUNf90_bessel_j1_dd(-0.0, 0);
    EXPECT_EQ(j1.hi, 0.0);
    EXPECT_FALSE(std::signbit(j1.hi));
    for (int f = 2; f < 4; ++f) {
        std::feclearexcept(FE_ALL_EXCEPT);
        DDReal y = DD_FUNCTIONS[f](0.0, 0);
        EXPECT_EQ(y.hi, -inf);
        EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
        std::feclearexcept(FE_ALL_EXCEPT);
        y = DD_FUNCTIONS[f](-1.0, 0);
        EXPECT_TRUE(std::isnan(y.hi));
        EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    }
    // The high parts of the quoted values are the nearest doubles.
    EXPECT_EQ(__ZUNf90_bessel_j0_dd(1.0, 0).hi, 0.7651976865579666);
    EXPECT_EQ(__ZUNf90_bessel_j1_dd(2.5, 0).hi, 0.49709410246427405);
    EXPECT_EQ(__ZUNf90_bessel_y0_dd(3.0, 0).hi, 0.3768500100127904);
    EXPECT_EQ(__ZUNf90_bessel_y1_dd(10.0, 0).hi, 0.24901542420695388);
}

TEST(BesselDD, SignRulesInBothParts) {
    std::mt19937_64 gen(117);
    std::uniform_real_distribution<double> e(-6, 30);
    for (int i = 0; i < 500; ++i) {
        double x = std::pow(10.0, e(gen));
        double lo = x * 0x1p-60;
        DDReal a = __ZUNf90_bessel_j0_dd(x, lo), b = __ZUNf90_bessel_j0_dd(-x, -lo);
        EXPECT_EQ(a.hi, b.hi) << x;
        EXPECT_EQ(a.lo, b.lo) << x;
        DDReal c = __ZUNf90_bessel_j1_dd(x, lo), d = __ZUNf90_bessel_j1_dd(-x, -lo);
        EXPECT_EQ(c.hi, -d.hi) << x;
        EXPECT_EQ(c.lo, -d.lo) << x;
    }
}

// The double J1 and Y1 above 6.0e6 are the high parts of these.
TEST(BesselDD, DoubleOrder1AboveTheReductionLimit) {
    for (double x : {6.000001e6, 1.0e7, 3.3e9, 1.0e15, 1.0e300}) {
        EXPECT_EQ(__ZUNf90_bessel_j1d(x), __ZUNf90_bessel_j1_dd(x, 0).hi) << x;
        EXPECT_EQ(__ZUNf90_bessel_y1d(x), __ZUNf90_bessel_y1_dd(x, 0).hi) << x;
        EXPECT_EQ(__ZUNf90_bessel_j1d(-x), -__ZUNf90_bessel_j1_dd(x, 0).hi) << x;
    }
    EXPECT_NEAR(__ZUNf90_bessel_y1d(1.0e15), -6.1566386468850e-9, 1e-21);
}

// Every golden value; the interval bounds are among them.
TEST(BesselDD, AccuracyAgainstGoldenValues) {
    double worst[4][2] = {{200, 200}, {200, 200}, {200, 200}, {200, 200}};
    double at[4][2] = {};
    for (const BesselGoldenDD &g : BESSEL_GOLDEN_DD) {
        const double *values[4] = {g.j0, g.j1, g.y0, g.y1};
        for (int f = 0; f < 4; ++f) {
            __float128 want = __float128(values[f][0]) + __float128(values[f][1]);
            double b = bits_of(DD_FUNCTIONS[f](g.x, 0), want, g.x);
            int far = g.x > 8;
            if (b < worst[f][far]) {
                worst[f][far] = b;
                at[f][far] = g.x;
            }
        }
    }
    for (int f = 0; f < 4; ++f) {
        std::printf("  %s dd: x <= 8 %.1f bits (at %.17g), x > 8 %.1f bits of the amplitude (at %.17g)\n", NAMES[f],
                    worst[f][0], at[f][0], worst[f][1], at[f][1]);
        EXPECT_GE(worst[f][0], 100) << NAMES[f];
        EXPECT_GE(worst[f][1], 100) << NAMES[f];
    }
}

// A log-uniform sweep against libquadmath, double-double arguments.
TEST(BesselDD, AccuracyAgainstQuadmath) {
    std::mt19937_64 gen(118);
    std::uniform_real_distribution<double> e(-6, 300);
    for (int f = 0; f < 4; ++f) {
        double worst = 200, worst_at = 0;
        for (int i = 0; i < 4000; ++i) {
            double x = std::pow(10.0, e(gen));
            if (x > 1e30)
                continue;  // libquadmath's own reduction is the limit beyond
            // A low part of one bit, 60 binades down: hi + lo is exact in
            // the 113 bits of the reference.
            double lo = std::ldexp(1.0, std::ilogb(x) - 60);
            __float128 xq = __float128(x) + __float128(lo);
            double b = bits_of(DD_FUNCTIONS[f](x, lo), QUAD[f](xq), x);
            if (b < worst) {
                worst = b;
                worst_at = x;
            }
        }
        std::printf("  %s dd against libquadmath: %.1f bits (at %.17g)\n", NAMES[f], worst, worst_at);
        EXPECT_GE(worst, 100) << NAMES[f];
    }
}

} // namespace
