// BESSEL_JN and BESSEL_YN of integer order: the elemental single forms and
// the array forms of double, single and half X.  The order cases of the
// array forms (empty, negative orders, orders near 2**31 - 2, one element),
// where each element comes from (seeds, recurrence, switch points), the
// special arguments with their flags, accuracy against mpmath golden
// values, and agreement with gfortran 12's array forms.

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

#include "bessel_array_golden.inc"
#include "bessel_golden.inc"

const double inf = std::numeric_limits<double>::infinity();
const float inff = std::numeric_limits<float>::infinity();
constexpr int64_t MAX_ORDER = 2147483646;

uint16_t half(float x) { return uint16_t(__ZUNf90_float_to_HReal(x)); }
float from_half(uint16_t h) { return __ZUNf90_HReal_to_float(h); }

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(BesselArrays, EmptyAndSingleElement) {
    double d[4] = {7, 7, 7, 7};
    __ZUNf90_bessel_jn1n2d(3, 2, d, 1.5);
    __ZUNf90_bessel_yn1n2d(3, 2, d, 1.5);
    float f[4] = {7, 7, 7, 7};
    __ZUNf90_bessel_jn1n2f(3, 2, f, 1.5f);
    uint16_t h[4] = {7, 7, 7, 7};
    __ZUNf90_bessel_jn1n2h(3, 2, half(1.5f), h);
    __ZUNf90_bessel_yn1n2h(3, 2, half(1.5f), h);
    EXPECT_EQ(d[0], 7);
    EXPECT_EQ(f[0], 7);
    EXPECT_EQ(h[0], 7);
    for (double x : {0.3, 2.0, 7.5, 40.0}) {
        __ZUNf90_bessel_jn1n2d(5, 5, d, x);
        EXPECT_TRUE(same_bits(d[0], __ZUNf90_jn(5, x))) << x;
        EXPECT_EQ(d[1], 7);
        __ZUNf90_bessel_yn1n2d(5, 5, d, x);
        EXPECT_TRUE(same_bits(d[0], __ZUNf90_yn(5, x))) << x;
        __ZUNf90_bessel_jn1n2f(5, 5, f, float(x));
        EXPECT_TRUE(same_bits(f[0], __ZUNf90_jn_f(5, float(x)))) << x;
        __ZUNf90_bessel_yn1n2f(5, 5, f, float(x));
        EXPECT_TRUE(same_bits(f[0], __ZUNf90_yn_f(5, float(x)))) << x;
        __ZUNf90_bessel_jn1n2h(5, 5, half(float(x)), h);
        EXPECT_EQ(h[0], half(__ZUNf90_jn_f(5, from_half(half(float(x)))))) << x;
    }
}

TEST(BesselArrays, NegativeAndOutOfRangeOrders) {
    double d[4];
    __ZUNf90_bessel_jn1n2d(-2, 1, d, 0.5);
    EXPECT_TRUE(std::isnan(d[0]) && std::isnan(d[1]));
    EXPECT_TRUE(same_bits(d[2], __ZUNf90_bessel_j0d(0.5)));
    EXPECT_TRUE(same_bits(d[3], __ZUNf90_jn(1, 0.5)));
    // Every element NaN: n2 < 0, or n1 beyond the computed orders.
    for (auto [n1, n2] : {std::pair<int64_t, int64_t>{-5, -2}, {MAX_ORDER + 1, MAX_ORDER + 4},
                          {INT64_MIN, INT64_MIN + 3}, {INT64_MAX - 3, INT64_MAX}}) {
        double dd[4] = {};
        float ff[4] = {};
        uint16_t hh[4] = {};
        __ZUNf90_bessel_jn1n2d(n1, n2, dd, 1.0);
        __ZUNf90_bessel_yn1n2f(n1, n2, ff, 1.0f);
        std::feclearexcept(FE_ALL_EXCEPT);
        __ZUNf90_bessel_jn1n2h(n1, n2, half(1.0f), hh);
        EXPECT_TRUE(std::fetestexcept(FE_INVALID));
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(std::isnan(dd[i])) << n1;
            EXPECT_TRUE(std::isnan(ff[i])) << n1;
            EXPECT_EQ(hh[i], 0x7E01) << n1;
        }
    }
    // Orders up to 2**31: the last two are NaN, the two below them values
    // (at an argument where the C library's jn takes its series at once).
    double top[4];
    __ZUNf90_bessel_jn1n2d(MAX_ORDER - 1, MAX_ORDER + 2, top, 1.0e-10);
    EXPECT_EQ(top[0], 0.0);
    EXPECT_EQ(top[1], 0.0);
    EXPECT_TRUE(std::isnan(top[2]) && std::isnan(top[3]));
    float topf[4];
    __ZUNf90_bessel_jn1n2f(MAX_ORDER - 1, MAX_ORDER + 2, topf, 1.0e-10f);
    EXPECT_EQ(topf[0], 0.0f);
    EXPECT_EQ(topf[1], 0.0f);
    EXPECT_TRUE(std::isnan(topf[2]) && std::isnan(topf[3]));
    double ytop[4];
    __ZUNf90_bessel_yn1n2d(MAX_ORDER - 1, MAX_ORDER + 2, ytop, 1.0);
    EXPECT_EQ(ytop[0], -inf);
    EXPECT_TRUE(std::isnan(ytop[2]) && std::isnan(ytop[3]));
    // The elemental forms.
    EXPECT_TRUE(std::isnan(__ZUNf90_jn_f(MAX_ORDER + 1, 1.0f)));
    EXPECT_TRUE(std::isnan(__ZUNf90_jn_f(-1, 1.0f)));
    EXPECT_TRUE(std::isnan(__ZUNf90_yn_f(-3, 1.0f)));
    EXPECT_TRUE(std::isnan(__ZUNf90_yn_f(MAX_ORDER + 1, 1.0f)));
}

TEST(BesselArrays, SpecialArguments) {
    double d[4];
    __ZUNf90_bessel_jn1n2d(0, 3, d, 0.0);
    EXPECT_EQ(d[0], 1.0);
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(same_bits(d[i], 0.0));
    std::feclearexcept(FE_ALL_EXCEPT);
    __ZUNf90_bessel_yn1n2d(0, 2, d, 0.0);
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d[i], -inf);
    __ZUNf90_bessel_yn1n2d(1, 3, d, -1.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isnan(d[i]));
    __ZUNf90_bessel_jn1n2d(0, 2, d, -inf);
    __ZUNf90_bessel_yn1n2d(0, 2, d + 1, inf);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(same_bits(d[i], 0.0)) << i;
    float f[3];
    std::feclearexcept(FE_ALL_EXCEPT);
    __ZUNf90_bessel_yn1n2f(0, 2, f, 0.0f);
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    EXPECT_EQ(f[2], -inff);
    __ZUNf90_bessel_jn1n2f(0, 2, f, std::nanf(""));
    EXPECT_TRUE(std::isnan(f[0]) && std::isnan(f[2]));
    // Half: patterns and flags.
    uint16_t h[3];
    std::feclearexcept(FE_ALL_EXCEPT);
    __ZUNf90_bessel_yn1n2h(0, 2, 0x0000, h);
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));
    EXPECT_EQ(h[0], 0xFC00);
    EXPECT_EQ(h[2], 0xFC00);
    __ZUNf90_bessel_jn1n2h(0, 2, 0x8000, h);
    EXPECT_EQ(h[0], 0x3C00);
    EXPECT_EQ(h[1], 0x0000);
    std::feclearexcept(FE_ALL_EXCEPT);
    __ZUNf90_bessel_jn1n2h(0, 2, 0x7E00, h);
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    EXPECT_EQ(h[0], 0x7E01);
    EXPECT_EQ(h[2], 0x7E01);
    std::feclearexcept(FE_ALL_EXCEPT);
    __ZUNf90_bessel_jn1n2h(4, 4, 0x7E00, h);  // one element: the NaN rule first
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    EXPECT_EQ(h[0], 0x7E01);
    __ZUNf90_bessel_jn1n2h(4, 4, 0xFC00, h);
    EXPECT_EQ(h[0], 0x0000);
    // A quiet NaN raises nothing in the Y form, a signalling one invalid.
    std::feclearexcept(FE_ALL_EXCEPT);
    __ZUNf90_bessel_yn1n2h(0, 2, 0x7E00, h);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    EXPECT_EQ(h[1], 0x7E01);
    __ZUNf90_bessel_yn1n2h(0, 2, 0x7D00, h);
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    std::feclearexcept(FE_ALL_EXCEPT);
    __ZUNf90_bessel_yn1n2h(0, 2, 0xBC00, h);  // -1
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    EXPECT_EQ(h[0], 0x7E01);
    __ZUNf90_bessel_yn1n2h(0, 2, 0x7C00, h);
    EXPECT_EQ(h[2], 0x0000);
}

// Where each element comes from.
TEST(BesselArrays, SourcesOfTheElements) {
    double d[7];
    __ZUNf90_bessel_jn1n2d(0, 6, d, 2.5);
    EXPECT_TRUE(same_bits(d[0], __ZUNf90_bessel_j0d(2.5)));
    EXPECT_TRUE(same_bits(d[1], __ZUNf90_bessel_j1d(2.5)));
    EXPECT_TRUE(same_bits(d[2], (2 / 2.5) * d[1] - d[0]));
    for (int k = 3; k <= 6; ++k)
        EXPECT_TRUE(same_bits(d[k], __ZUNf90_jn(k, 2.5))) << k;

    float f[31];
    __ZUNf90_bessel_jn1n2f(0, 30, f, 10.0f);
    double running[31];
    running[0] = __ZUNf90_bessel_j0d(10.0);
    running[1] = __ZUNf90_bessel_j1d(10.0);
    double rx = 1 / 10.0;
    for (int k = 2; k <= 17; ++k)
        running[k] = k == 11 || k == 12 ? __ZUNf90_jn(k, 10.0) : (double(2 * (k - 1)) * rx) * running[k - 1] - running[k - 2];
    for (int k = 0; k <= 17; ++k)
        EXPECT_TRUE(same_bits(f[k], float(running[k]))) << k;
    for (int k = 18; k <= 30; ++k)
        EXPECT_TRUE(same_bits(f[k], __ZUNf90_jn_f(k, 10.0f))) << k;

    // Half with x = 2: recurrence while k - 1 < 5, then jn_f at m = 0, 1
    // and 8, 9 of the stretch k - 1 < 13, then jn_f throughout.
    uint16_t h[20];
    __ZUNf90_bessel_jn1n2h(0, 19, half(2.0f), h);
    float run[20];
    run[0] = __ZUNf90_bessel_j0f(2.0f);
    run[1] = __ZUNf90_bessel_j1f(2.0f);
    float rxf = 1 / 2.0f;
    for (int k = 2; k < 20; ++k) {
        int m = k - 6;
        bool from_jn = k - 1 >= 13 || (k - 1 >= 5 && m % 8 <= 1);
        run[k] = from_jn ? __ZUNf90_jn_f(k, 2.0f) : (float(2 * (k - 1)) * rxf) * run[k - 1] - run[k - 2];
    }
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(h[k], half(run[k])) << k;

    // Y single starting at order 1: the double Y1 and the single Y2 seed
    // the recurrence.
    float y[4];
    __ZUNf90_bessel_yn1n2f(1, 4, y, 3.0f);
    EXPECT_TRUE(same_bits(y[0], float(__ZUNf90_bessel_y1d(3.0))));
    EXPECT_TRUE(same_bits(y[1], __ZUNf90_yn_f(2, 3.0f)));
    double y3 = (4.0 * (1 / 3.0)) * double(y[1]) - __ZUNf90_bessel_y1d(3.0);
    EXPECT_TRUE(same_bits(y[2], float(y3)));
    // Negative x: the J forms take every element beyond the seeds from
    // the single-order function, which carries the sign rule.
    __ZUNf90_bessel_jn1n2d(0, 5, d, -3.0);
    for (int k = 2; k <= 5; ++k)
        EXPECT_TRUE(same_bits(d[k], __ZUNf90_jn(k, -3.0))) << k;
    __ZUNf90_bessel_jn1n2f(0, 5, f, -3.0f);
    for (int k = 2; k <= 5; ++k)
        EXPECT_TRUE(same_bits(f[k], __ZUNf90_jn_f(k, -3.0f))) << k;
}

TEST(BesselElemental, EdgeCases) {
    // Upward at a = n, backward above.
    double j0 = __ZUNf90_bessel_j0d(2.0), j1 = __ZUNf90_bessel_j1d(2.0);
    EXPECT_TRUE(same_bits(__ZUNf90_jn_f(2, 2.0f), float((2 / 2.0) * j1 - j0)));
    EXPECT_NEAR(__ZUNf90_jn_f(3, 2.0f), 0.12894324947440205, 2e-8);
    EXPECT_EQ(__ZUNf90_jn_f(40, 1.0e-10f), 0.0f);
    double h = double(1.0e-10f) / 2;
    EXPECT_TRUE(same_bits(__ZUNf90_jn_f(3, -1.0e-10f), float(-((h * h * h) / 6))));
    EXPECT_TRUE(same_bits(__ZUNf90_jn_f(2, -0.0f), 0.0f));
    EXPECT_TRUE(same_bits(__ZUNf90_jn_f(3, -0.0f), -0.0f));
    EXPECT_TRUE(same_bits(__ZUNf90_jn_f(3, -inff), -0.0f));
    EXPECT_EQ(__ZUNf90_yn_f(5, 1.0e-30f), -inff);
    EXPECT_TRUE(same_bits(__ZUNf90_yn_f(2, inff), 0.0f));
    EXPECT_EQ(__ZUNf90_yn_f(2, 0.0f), -inff);
    EXPECT_TRUE(std::isnan(__ZUNf90_yn_f(2, -1.0f)));
    // The early stop: a huge order at a small argument returns at once.
    EXPECT_EQ(__ZUNf90_yn_f(MAX_ORDER, 1.0f), -inff);
    EXPECT_TRUE(same_bits(__ZUNf90_jn_f(0, 3.0f), __ZUNf90_bessel_j0f(3.0f)));
    EXPECT_TRUE(same_bits(__ZUNf90_yn_f(1, 3.0f), __ZUNf90_bessel_y1f(3.0f)));
    // Sign rule of the elemental J.
    for (int n = 2; n < 12; ++n)
        for (float x : {0.7f, 3.0f, 12.5f, 80.0f})
            EXPECT_TRUE(same_bits(__ZUNf90_jn_f(n, -x), n % 2 ? -__ZUNf90_jn_f(n, x) : __ZUNf90_jn_f(n, x)));
}

double units(double got, double want, double x, int digits) {
    double amp = std::sqrt(2 / (M_PI * x));
    double scale = std::fabs(want) < amp / 8 && x > 1 ? amp : std::fabs(want);
    return std::fabs(got - want) / std::ldexp(1.0, std::ilogb(scale) - (digits - 1));
}

// jn_f and yn_f and the array forms against the golden grid of orders.
TEST(BesselElemental, AccuracyAgainstGoldenValues) {
    double worst_j = 0, worst_y = 0, worst_aj = 0, worst_ay = 0;
    for (const BesselGoldenN &g : BESSEL_GOLDEN_N) {
        float xf = float(g.x);
        if (double(xf) != g.x || std::fabs(g.jn) < 1e-37 || std::fabs(g.yn) > 1e38)
            continue;
        double ej = units(__ZUNf90_jn_f(g.n, xf), g.jn, g.x, 24);
        double ey = units(__ZUNf90_yn_f(g.n, xf), g.yn, g.x, 24);
        EXPECT_LE(ej, 8) << "jn_f " << g.n << " " << g.x;
        EXPECT_LE(ey, 8) << "yn_f " << g.n << " " << g.x;
        worst_j = std::max(worst_j, ej);
        worst_y = std::max(worst_y, ey);
        std::vector<double> d(g.n + 1);
        __ZUNf90_bessel_jn1n2d(0, g.n, d.data(), g.x);
        double eaj = units(d[g.n], g.jn, g.x, 53);
        __ZUNf90_bessel_yn1n2d(0, g.n, d.data(), g.x);
        double eay = units(d[g.n], g.yn, g.x, 53);
        worst_aj = std::max(worst_aj, eaj);
        worst_ay = std::max(worst_ay, eay);
        EXPECT_LE(eaj, 64) << "jn1n2d " << g.n << " " << g.x;
        EXPECT_LE(eay, 64) << "yn1n2d " << g.n << " " << g.x;
    }
    std::printf("  jn_f %.3g, yn_f %.3g single ulps; jn1n2d %.3g, yn1n2d %.3g double ulps\n", worst_j, worst_y,
                worst_aj, worst_ay);
}

// The array forms against gfortran 12 (single and double).  Its run-time
// library recurs downward from the highest order, in single arithmetic for
// a single X, so the two agree to tens of units, not to the last place;
// the accuracy itself is held against mpmath above.
TEST(BesselArrays, AgreeWithGfortran) {
    double worst_d = 0, worst_f = 0;
    for (const BesselArrayGolden &g : BESSEL_ARRAY_GOLDEN) {
        int count = g.n2 - g.n1 + 1;
        std::vector<double> d(count);
        std::vector<float> f(count);
        if (g.y) {
            __ZUNf90_bessel_yn1n2d(g.n1, g.n2, d.data(), g.x);
            __ZUNf90_bessel_yn1n2f(g.n1, g.n2, f.data(), float(g.x));
        } else {
            __ZUNf90_bessel_jn1n2d(g.n1, g.n2, d.data(), g.x);
            __ZUNf90_bessel_jn1n2f(g.n1, g.n2, f.data(), float(g.x));
        }
        for (int i = 0; i < count; ++i) {
            if (std::isinf(g.double_values[i])) {
                EXPECT_EQ(d[i], g.double_values[i]);
                continue;
            }
            double ed = units(d[i], g.double_values[i], g.x, 53);
            worst_d = std::max(worst_d, ed);
            EXPECT_LE(ed, 64) << (g.y ? "yn " : "jn ") << g.n1 + i << " " << g.x;
            if (std::isinf(g.single_values[i]) || std::fabs(g.single_values[i]) < 1e-36f)
                continue;
            double ef = units(f[i], g.single_values[i], g.x, 24);
            worst_f = std::max(worst_f, ef);
            EXPECT_LE(ef, 64) << (g.y ? "ynf " : "jnf ") << g.n1 + i << " " << g.x;
        }
    }
    std::printf("  against gfortran: double %.3g ulps, single %.3g ulps\n", worst_d, worst_f);
}

// The half forms against the single forms rounded to half; a Y array that
// reaches -infinity stays there (no NaN from -infinity minus -infinity).
TEST(BesselArrays, HalfAgreesWithSingleRounded) {
    for (float x : {0.25f, 1.0f, 2.0f, 3.5f, 7.0f, 10.0f, 30.0f}) {
        uint16_t h[25];
        float f[25];
        for (int y = 0; y < 2; ++y) {
            if (y) {
                __ZUNf90_bessel_yn1n2h(0, 24, half(x), h);
                __ZUNf90_bessel_yn1n2f(0, 24, f, from_half(half(x)));
            } else {
                __ZUNf90_bessel_jn1n2h(0, 24, half(x), h);
                __ZUNf90_bessel_jn1n2f(0, 24, f, from_half(half(x)));
            }
            for (int k = 0; k < 25; ++k) {
                // Below x + 3 the half J form recurs upward in single
                // arithmetic even where the order exceeds x, by design;
                // the comparison holds where that recurrence is stable.
                if (!y && k > x && k - 1 < x + 3)
                    continue;
                uint16_t want = half(f[k]);
                if ((want & 0x7FFF) < 0x0400)  // below the normal range of half
                    continue;
                EXPECT_LE(std::abs(int(h[k]) - int(want)), 1) << (y ? "yn " : "jn ") << k << " " << x;
            }
        }
    }
}

} // namespace

namespace {

TEST(BesselArrays, YStaysAtMinusInfinity) {
    uint16_t h[40];
    __ZUNf90_bessel_yn1n2h(0, 39, half(0.25f), h);
    float f[200];
    __ZUNf90_bessel_yn1n2f(0, 199, f, 0.01f);
    double d[200];
    __ZUNf90_bessel_yn1n2d(0, 199, d, 0.01);
    for (int k = 30; k < 40; ++k)
        EXPECT_EQ(h[k], 0xFC00) << k;
    for (int k = 150; k < 200; ++k) {
        EXPECT_EQ(f[k], -inff) << k;
        EXPECT_EQ(d[k], -inf) << k;
    }
}

// The edges of the half array forms: each row gives every element written
// (7 marks one left alone) and the flags raised among invalid, overflow and
// divide-by-zero.  An empty range; one element, which follows the
// single-order function (its own NaN for a negative order, 0 at x = 0 at
// any order, divide-by-zero for Y at 0 where a longer Y array raises
// overflow); zero, infinite, NaN and negative arguments; negative orders and
// orders beyond 2**31 - 2 beside computed ones; the seeds where the range
// starts at order 0, 1 or above, and ranges of two elements.
struct HalfEdge {
    char form;
    int64_t n1, n2;
    uint16_t x;
    int flags;
    uint16_t want[8];
};

constexpr int64_t MAX = MAX_ORDER;

const HalfEdge HALF_EDGES[] = {
    {'J', 3, 2, 0x3E00, 0, {7, 7, 7, 7, 7, 7, 7, 7}},  // 1.5, nothing written
    {'J', 4, 4, 0x7E00, FE_INVALID, {0x7E01, 7, 7, 7, 7, 7, 7, 7}},  // qnan
    {'J', 4, 4, 0x7D00, FE_INVALID, {0x7E01, 7, 7, 7, 7, 7, 7, 7}},  // snan
    {'J', 4, 4, 0x7C00, 0, {0x0000, 7, 7, 7, 7, 7, 7, 7}},  // inf
    {'J', 4, 4, 0xFC00, 0, {0x0000, 7, 7, 7, 7, 7, 7, 7}},  // -inf
    {'J', 4, 4, 0x0000, 0, {0x0000, 7, 7, 7, 7, 7, 7, 7}},  // 0
    {'J', 0, 0, 0x0000, 0, {0x3C00, 7, 7, 7, 7, 7, 7, 7}},  // 0
    {'J', 0, 0, 0x8000, 0, {0x3C00, 7, 7, 7, 7, 7, 7, 7}},  // -0
    {'J', 5, 5, 0x4100, 0, {0x24FE, 7, 7, 7, 7, 7, 7, 7}},  // 2.5
    {'J', 3, 3, 0xC100, 0, {0xB2EE, 7, 7, 7, 7, 7, 7, 7}},  // -2.5
    {'J', -1, -1, 0x3C00, FE_INVALID, {0xFE00, 7, 7, 7, 7, 7, 7, 7}},  // 1
    {'J', MAX + 1, MAX + 1, 0x0000, 0, {0x0000, 7, 7, 7, 7, 7, 7, 7}},  // 0
    {'J', 0, 3, 0x0000, 0, {0x3C00, 0x0000, 0x0000, 0x0000, 7, 7, 7, 7}},  // 0
    {'J', 1, 3, 0x0000, 0, {0x0000, 0x0000, 0x0000, 7, 7, 7, 7, 7}},  // 0
    {'J', 0, 3, 0x8000, 0, {0x3C00, 0x0000, 0x0000, 0x0000, 7, 7, 7, 7}},  // -0
    {'J', -2, 2, 0x0000, FE_INVALID, {0x7E01, 0x7E01, 0x3C00, 0x0000, 0x0000, 7, 7, 7}},  // 0
    {'J', 0, 2, 0x7C00, 0, {0x0000, 0x0000, 0x0000, 7, 7, 7, 7, 7}},  // inf
    {'J', -1, 2, 0xFC00, FE_INVALID, {0x7E01, 0x0000, 0x0000, 0x0000, 7, 7, 7, 7}},  // -inf
    {'J', 0, 3, 0x7E00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // qnan
    {'J', -2, 1, 0x7D00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // snan
    {'J', -3, 1, 0x4100, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0xAA31, 0x37F4, 7, 7, 7}},  // 2.5
    {'J', -1, 1, 0x4100, FE_INVALID, {0x7E01, 0xAA31, 0x37F4, 7, 7, 7, 7, 7}},  // 2.5
    {'J', 1, 2, 0x4100, 0, {0x37F4, 0x3723, 7, 7, 7, 7, 7, 7}},  // 2.5
    {'J', 5, 6, 0x4100, 0, {0x24FE, 0x1C53, 7, 7, 7, 7, 7, 7}},  // 2.5
    {'J', -2, 5, 0x4100, FE_INVALID, {0x7E01, 0x7E01, 0xAA31, 0x37F4, 0x3723, 0x32EE, 0x2CB9, 0x24FE}},  // 2.5
    {'J', 0, 7, 0xC100, 0, {0xAA31, 0xB7F4, 0x3723, 0xB2EE, 0x2CB9, 0xA4FE, 0x1C54, 0x9260}},  // -2.5
    {'J', 10, 14, 0x4100, 0, {0x0025, 0x0004, 0x0000, 0x0000, 0x0000, 7, 7, 7}},  // 2.5
    {'J', MAX - 1, MAX + 1, 0x0000, FE_INVALID, {0x0000, 0x0000, 0x7E01, 7, 7, 7, 7, 7}},  // 0
    {'J', MAX - 1, MAX + 2, 0x7C00, FE_INVALID, {0x0000, 0x0000, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // inf
    {'J', -5, -2, 0x3C00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // 1
    {'J', INT64_MIN, INT64_MIN + 3, 0x3C00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // 1
    {'J', INT64_MAX - 3, INT64_MAX, 0x3C00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // 1
    {'Y', 3, 2, 0x3E00, 0, {7, 7, 7, 7, 7, 7, 7, 7}},  // 1.5, nothing written
    {'Y', 4, 4, 0x0000, FE_DIVBYZERO, {0xFC00, 7, 7, 7, 7, 7, 7, 7}},  // 0
    {'Y', 4, 4, 0x7E00, 0, {0x7E00, 7, 7, 7, 7, 7, 7, 7}},  // qnan
    {'Y', 4, 4, 0x7D00, FE_INVALID, {0x7F00, 7, 7, 7, 7, 7, 7, 7}},  // snan
    {'Y', 4, 4, 0xBC00, FE_INVALID, {0xFE00, 7, 7, 7, 7, 7, 7, 7}},  // -1
    {'Y', 4, 4, 0x7C00, 0, {0x0000, 7, 7, 7, 7, 7, 7, 7}},  // inf
    {'Y', 5, 5, 0x4100, 0, {0xC3A9, 7, 7, 7, 7, 7, 7, 7}},  // 2.5
    {'Y', -1, -1, 0x3C00, FE_INVALID, {0xFE00, 7, 7, 7, 7, 7, 7, 7}},  // 1
    {'Y', MAX + 1, MAX + 1, 0x3C00, FE_INVALID, {0xFE00, 7, 7, 7, 7, 7, 7, 7}},  // 1
    {'Y', 0, 2, 0x0000, FE_OVERFLOW, {0xFC00, 0xFC00, 0xFC00, 7, 7, 7, 7, 7}},  // 0
    {'Y', 0, 2, 0x8000, FE_OVERFLOW, {0xFC00, 0xFC00, 0xFC00, 7, 7, 7, 7, 7}},  // -0
    {'Y', -2, 1, 0x0000, FE_INVALID | FE_OVERFLOW, {0x7E01, 0x7E01, 0xFC00, 0xFC00, 7, 7, 7, 7}},  // 0
    {'Y', 0, 2, 0x7E00, 0, {0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7, 7}},  // qnan
    {'Y', 0, 2, 0x7D00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7, 7}},  // snan
    {'Y', 0, 2, 0xBC00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7, 7}},  // -1
    {'Y', -1, 1, 0x0001, FE_INVALID | FE_OVERFLOW, {0x7E01, 0xC955, 0xFC00, 7, 7, 7, 7, 7}},  // 2**-24, a negative order
    {'Y', 0, 2, 0x7C00, 0, {0x0000, 0x0000, 0x0000, 7, 7, 7, 7, 7}},  // inf
    {'Y', 0, 2, 0xFC00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7, 7}},  // -inf
    {'Y', -3, 1, 0x4100, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0x37F8, 0x30AB, 7, 7, 7}},  // 2.5
    {'Y', -1, 1, 0x4100, FE_INVALID, {0x7E01, 0x37F8, 0x30AB, 7, 7, 7, 7, 7}},  // 2.5
    {'Y', 1, 2, 0x4100, 0, {0x30AB, 0xB61A, 7, 7, 7, 7, 7, 7}},  // 2.5
    {'Y', 5, 6, 0x4100, 0, {0xC3A9, 0xCAF2, 7, 7, 7, 7, 7, 7}},  // 2.5
    {'Y', -2, 5, 0x4100, FE_INVALID, {0x7E01, 0x7E01, 0x37F8, 0x30AB, 0xB61A, 0xBA0C, 0xBDBC, 0xC3A9}},  // 2.5
    {'Y', 0, 7, 0x0001, FE_OVERFLOW, {0xC955, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00}},  // 2**-24
    {'Y', 2, 9, 0x3400, FE_OVERFLOW, {0xCD2D, 0xDD22, 0xEFAE, 0xFC00, 0xFC00, 0xFC00, 0xFC00, 0xFC00}},  // 0.25
    {'Y', MAX - 1, MAX + 1, 0x3C00, FE_INVALID | FE_OVERFLOW, {0xFC00, 0xFC00, 0x7E01, 7, 7, 7, 7, 7}},  // 1
    {'Y', MAX - 1, MAX + 2, 0x7C00, FE_INVALID, {0x0000, 0x0000, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // inf
    {'Y', -5, -2, 0x3C00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // 1
    {'Y', INT64_MIN, INT64_MIN + 3, 0x3C00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // 1
    {'Y', INT64_MAX - 3, INT64_MAX, 0x3C00, FE_INVALID, {0x7E01, 0x7E01, 0x7E01, 0x7E01, 7, 7, 7, 7}},  // 1
};

TEST(BesselArrays, HalfEdges) {
    for (const HalfEdge &c : HALF_EDGES) {
        uint16_t h[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        std::feclearexcept(FE_ALL_EXCEPT);
        if (c.form == 'Y')
            __ZUNf90_bessel_yn1n2h(c.n1, c.n2, c.x, h);
        else
            __ZUNf90_bessel_jn1n2h(c.n1, c.n2, c.x, h);
        EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO), c.flags)
            << c.form << " " << c.n1 << " " << c.n2 << " " << c.x;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(h[i], c.want[i]) << c.form << " " << c.n1 << " " << c.n2 << " " << c.x << " element " << i;
    }
}

// The single array forms against the golden grid.
TEST(BesselArrays, SingleAccuracyAgainstGoldenValues) {
    double worst = 0;
    for (const BesselGoldenN &g : BESSEL_GOLDEN_N) {
        float xf = float(g.x);
        if (double(xf) != g.x || std::fabs(g.jn) < 1e-37 || std::fabs(g.yn) > 1e38)
            continue;
        std::vector<float> f(g.n + 1);
        __ZUNf90_bessel_jn1n2f(0, g.n, f.data(), xf);
        double ej = units(f[g.n], g.jn, g.x, 24);
        __ZUNf90_bessel_yn1n2f(0, g.n, f.data(), xf);
        double ey = units(f[g.n], g.yn, g.x, 24);
        EXPECT_LE(ej, 2) << "jn1n2f " << g.n << " " << g.x;
        EXPECT_LE(ey, 2) << "yn1n2f " << g.n << " " << g.x;
        worst = std::max({worst, ej, ey});
    }
    std::printf("  jn1n2f/yn1n2f %.3g single ulps\n", worst);
}

} // namespace
