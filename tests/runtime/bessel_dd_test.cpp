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
#include <cstring>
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
    // Values above the amplitude (Y of high orders) are measured relatively.
    __float128 scale = x > 8 || fabsq(want) < amp / 8 ? __float128(std::fmin(amp, 1.0)) : fabsq(want);
    if (fabsq(want) > scale)
        scale = fabsq(want);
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

namespace {

bool same(DDReal a, DDReal b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(BesselDDIntegerOrder, EdgeCases) {
    EXPECT_TRUE(std::isnan(__ZUNf90_bessel_jn_dd(-1, 1.0, 0).hi));
    EXPECT_TRUE(same(__ZUNf90_bessel_jn_dd(0, 1.5, 0), __ZUNf90_bessel_j0_dd(1.5, 0)));
    EXPECT_TRUE(same(__ZUNf90_bessel_yn_dd(1, 1.5, 0), __ZUNf90_bessel_y1_dd(1.5, 0)));
    EXPECT_TRUE(same(__ZUNf90_bessel_jn_dd(2, inf, 0), DDReal{0.0, 0.0}));
    EXPECT_TRUE(same(__ZUNf90_bessel_jn_dd(3, -0.0, 0), DDReal{0.0, 0.0}));
    EXPECT_TRUE(std::isnan(__ZUNf90_bessel_jn_dd(2147483647, 1.0, 0).hi));
    DDReal n = __ZUNf90_bessel_jn_dd(4, qnan, 2.0);
    EXPECT_TRUE(std::isnan(n.hi));
    EXPECT_EQ(n.lo, 2.0);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(__ZUNf90_bessel_yn_dd(2, 0.0, 0).hi, -inf);
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    EXPECT_TRUE(std::isnan(__ZUNf90_bessel_yn_dd(2, -1.0, 0).hi));
    EXPECT_TRUE(same(__ZUNf90_bessel_yn_dd(2, -inf, 0), DDReal{0.0, 0.0}));
    // The early stop of Y at -infinity.
    EXPECT_EQ(__ZUNf90_bessel_yn_dd(2147483646, 1.0, 0).hi, -inf);
}

// J_n(-x) = (-1)**n J_n(x) in both parts, on the upward recurrence, the
// backward recurrence and the asymptotic term from 2**302.
TEST(BesselDDIntegerOrder, SignRulesOnEachBranch) {
    const double huge = 8.148143905337944e90;
    struct Case {
        int n;
        double x;
    } cases[] = {{5, 50.0}, {2, 2.0}, {10, 3.0}, {7, 0.01}, {3, huge}, {4, huge * 1.5}};
    for (const Case &c : cases) {
        DDReal plus = __ZUNf90_bessel_jn_dd(c.n, c.x, c.x * 0x1p-60);
        DDReal minus = __ZUNf90_bessel_jn_dd(c.n, -c.x, -c.x * 0x1p-60);
        double sign = c.n % 2 ? -1 : 1;
        EXPECT_EQ(minus.hi, sign * plus.hi) << c.n << " " << c.x;
        EXPECT_EQ(minus.lo, sign * plus.lo) << c.n << " " << c.x;
    }
}

// Against libquadmath over a grid of orders and arguments (x just below n
// and at zeros of J0 among them), the elemental and the array forms, and
// on both sides of 2**302.
TEST(BesselDDIntegerOrder, AccuracyAgainstQuadmath) {
    const int orders[] = {2, 3, 5, 10, 25, 64};
    const double xs[] = {0.5, 2.404825557695773, 2.5, 9.9, 10.0, 30.0, 63.99, 100.0, 1000.0};
    double worst_j = 200, worst_y = 200, worst_aj = 200, worst_ay = 200;
    for (int n : orders) {
        DDReal arr_j[65], arr_y[65];
        for (double x : xs) {
            __ZUNf90_bessel_jn1n2_dd(0, n, arr_j, x, 0);
            __ZUNf90_bessel_yn1n2_dd(0, n, arr_y, x, 0);
            __float128 wj = jnq(n, x), wy = ynq(n, x);
            if (fabsq(wj) > __float128(1e-280)) {
                worst_j = std::min(worst_j, bits_of(__ZUNf90_bessel_jn_dd(n, x, 0), wj, x));
                worst_aj = std::min(worst_aj, bits_of(arr_j[n], wj, x));
            }
            if (fabsq(wy) < __float128(1e280)) {
                worst_y = std::min(worst_y, bits_of(__ZUNf90_bessel_yn_dd(n, x, 0), wy, x));
                worst_ay = std::min(worst_ay, bits_of(arr_y[n], wy, x));
            }
        }
    }
    std::printf("  jn_dd %.1f, yn_dd %.1f, jn1n2_dd %.1f, yn1n2_dd %.1f bits\n", worst_j, worst_y, worst_aj, worst_ay);
    EXPECT_GE(worst_j, 96);
    EXPECT_GE(worst_y, 96);
    EXPECT_GE(worst_aj, 90);
    EXPECT_GE(worst_ay, 96);
    const double huge = 8.148143905337944e90;
    for (double x : {std::nextafter(huge, 0.0), huge}) {
        for (int n : {2, 3, 4, 5}) {
            EXPECT_GE(bits_of(__ZUNf90_bessel_jn_dd(n, x, 0), jnq(n, x), x), 100) << n << " " << x;
            EXPECT_GE(bits_of(__ZUNf90_bessel_yn_dd(n, x, 0), ynq(n, x), x), 100) << n << " " << x;
        }
    }
}

TEST(BesselDDIntegerOrder, ArrayOrderCases) {
    DDReal r[4] = {};
    __ZUNf90_bessel_jn1n2_dd(3, 2, r, 1.0, 0);
    EXPECT_EQ(r[0].hi, 0.0);
    __ZUNf90_bessel_jn1n2_dd(-2, 1, r, 0.5, 0);
    EXPECT_TRUE(std::isnan(r[0].hi) && std::isnan(r[1].hi));
    EXPECT_EQ(r[0].lo, 0.0);
    EXPECT_TRUE(same(r[2], __ZUNf90_bessel_j0_dd(0.5, 0)));
    EXPECT_TRUE(same(r[3], __ZUNf90_bessel_jn_dd(1, 0.5, 0)));
    __ZUNf90_bessel_jn1n2_dd(0, 3, r, 0.0, 0);
    EXPECT_TRUE(same(r[0], DDReal{1.0, 0.0}) && same(r[3], DDReal{0.0, 0.0}));
    __ZUNf90_bessel_yn1n2_dd(0, 3, r, -inf, 0);
    EXPECT_TRUE(std::isnan(r[0].hi) && std::isnan(r[3].hi));
    __ZUNf90_bessel_yn1n2_dd(INT64_MIN, INT64_MIN + 3, r, 1.0, 0);
    EXPECT_TRUE(std::isnan(r[3].hi));
    __ZUNf90_bessel_jn1n2_dd(5, 5, r, 7.0, 0);
    EXPECT_TRUE(same(r[0], __ZUNf90_bessel_jn_dd(5, 7.0, 0)));
    // Orders past 2**31 - 2 at the top, values below them.
    __ZUNf90_bessel_yn1n2_dd(2147483645, 2147483648, r, 1.0, 0);
    EXPECT_EQ(r[0].hi, -inf);
    EXPECT_TRUE(std::isnan(r[2].hi) && std::isnan(r[3].hi));
    // Y stays at -infinity.
    DDReal y[200];
    __ZUNf90_bessel_yn1n2_dd(0, 199, y, 0.01, 0);
    for (int k = 180; k < 200; ++k)
        EXPECT_EQ(y[k].hi, -inf) << k;
}

} // namespace
