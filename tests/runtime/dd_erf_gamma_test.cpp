// Double-double ERF, ERFC, ERFC_SCALED, GAMMA and LOG_GAMMA: the bounds of
// their intervals with low words of both signs, the saturations, poles and
// special arguments, the bound comparisons of the shared header, and sweeps
// against libquadmath (log-uniform over each domain and uniform inside
// every interval of a fit).

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <quadmath.h>

#include <gtest/gtest.h>

#include "dd_accuracy.h"
#include "double_double_inline.h"
#include "zunf90.h"

namespace {

using namespace dd_accuracy;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

DDReal erf_of(DDReal x) { return __ZUNf90_erf_dd(x.hi, x.lo); }
DDReal erfc_of(DDReal x) { return __ZUNf90_erfc_dd(x.hi, x.lo); }
DDReal erfcx_of(DDReal x) { return __ZUNf90_erfc_scaled_dd(x.hi, x.lo); }
DDReal gamma_of(DDReal x) { return __ZUNf90_gamma_dd(x.hi, x.lo); }
DDReal lgamma_of(DDReal x) { return __ZUNf90_log_gamma_dd(x.hi, x.lo); }

__float128 erfcx_q(__float128 x) { return expq(x * x) * erfcq(x); }

// Gamma in __float128: tgammaq, and for negative x the reflection with the
// sine taken at the exact distance from the nearest integer (so that the
// reference keeps its accuracy near the poles).
__float128 gamma_q(__float128 x)
{
    if (x >= 0) return tgammaq(x);
    __float128 n = roundq(x);
    __float128 s = sinq(PI_Q * (x - n));
    if (fmodq(n, 2) != 0) s = -s;
    return PI_Q / (s * tgammaq(1 - x));
}

bool same(DDReal a, DDReal b)
{
    return std::bit_cast<uint64_t>(a.hi) == std::bit_cast<uint64_t>(b.hi) &&
           std::bit_cast<uint64_t>(a.lo) == std::bit_cast<uint64_t>(b.lo);
}

// The comparisons with a bound: the high word, and on equality the sign of
// the low word.
TEST(DoubleDoubleBounds, HighWordThenSignOfLowWord)
{
    using namespace dd_inline;
    EXPECT_TRUE(below({0.875, -0x1p-60}, 0.875));
    EXPECT_FALSE(below({0.875, 0.0}, 0.875));
    EXPECT_FALSE(below({0.875, 0x1p-60}, 0.875));
    EXPECT_TRUE(above({1.0, 0x1p-60}, 1.0));
    EXPECT_FALSE(above({1.0, 0.0}, 1.0));
    EXPECT_FALSE(above({1.0, -0x1p-60}, 1.0));
    EXPECT_TRUE(at_least({13.5, 0.0}, 13.5));
    EXPECT_FALSE(at_least({13.5, -0x1p-60}, 13.5));
    EXPECT_TRUE(at_most({1e18, 0.0}, 1e18));
    EXPECT_FALSE(at_most({1e18, 1.0}, 1e18));
    EXPECT_TRUE(below({0.5, 1.0}, 0.75));
    EXPECT_FALSE(below({nan, 0.0}, 1.0) || above({nan, 0.0}, 1.0));
    EXPECT_TRUE(less({1.0, -0x1p-60}, {1.0, 0.0}));
    EXPECT_TRUE(is_negative({0.0, -0x1p-1074}));
    EXPECT_TRUE(is_zero({-0.0, 0.0}));
}

TEST(DoubleDoubleErf, ZerosSaturationsAndSpecialArguments)
{
    EXPECT_TRUE(same(erf_of({0.0, 0.0}), {0.0, 0.0}));
    EXPECT_TRUE(same(erf_of({-0.0, 0.0}), {-0.0, 0.0}));
    EXPECT_TRUE(erfc_of({0.0, 0.0}).hi == 1.0 && erfc_of({0.0, 0.0}).lo == 0.0);
    EXPECT_TRUE(same(erfcx_of({0.0, 0.0}), {1.0, 0.0}));
    // 10.125 is still computed; above it erf is exactly +-1.
    EXPECT_GE(bits_against_quad(erf_of({10.125, 0.0}), erfq(__float128(10.125))), 104);
    EXPECT_TRUE(same(erf_of({std::nextafter(10.125, 11.0), 0.0}), {1.0, 0.0}));
    EXPECT_TRUE(same(erf_of({-10.2, 0.0}), {-1.0, 0.0}));
    // 26.543 is still computed; beyond it erfc is exactly 0 or 2.
    DDReal at = erfc_of({26.543, 0.0});
    EXPECT_GT(at.hi, 0.0);
    EXPECT_TRUE(same(erfc_of({std::nextafter(26.543, 27.0), 0.0}), {0.0, 0.0}));
    EXPECT_TRUE(same(erfc_of({-26.6, 0.0}), {2.0, 0.0}));
    EXPECT_TRUE(same(erfc_of({inf, 0.0}), {0.0, 0.0}));
    EXPECT_TRUE(same(erfc_of({-inf, 0.0}), {2.0, 0.0}));
    EXPECT_TRUE(same(erf_of({inf, 0.0}), {1.0, 0.0}));
    EXPECT_TRUE(same(erf_of({-inf, 0.0}), {-1.0, 0.0}));
    EXPECT_EQ(erfcx_of({inf, 0.0}).hi, 0.0);
    // NaN: returned, never an index into the tables; ERFC_SCALED(-Inf) is +Inf.
    for (auto f : {erf_of, erfc_of, erfcx_of}) EXPECT_TRUE(std::isnan(f({nan, 0.0}).hi));
    EXPECT_TRUE(same(erfcx_of({-inf, 0.0}), {inf, 0.0}));
    EXPECT_EQ(erfcx_of({-30.0, 0.0}).hi, inf);
}

// At every bound, low words of both signs pick the interval on either side
// and the results agree with the reference to double-double accuracy; at
// k/8 exactly ERFC is the held value of its own row.
TEST(DoubleDoubleErf, BoundsWithLowWordsOfBothSigns)
{
    for (double b : {0.46875, 0.875, 1.0, 1.25, 10.125, 26.543, 128.0}) {
        for (double sign : {1.0, -1.0}) {
            for (double l : {0.0, b * 0x1p-60, -b * 0x1p-60}) {
                DDReal x{sign * b, sign * l};
                __float128 q = quad(x);
                if (b <= 10.125) {
                    EXPECT_GE(bits_against_quad(erf_of(x), erfq(q)), 104) << b << " " << l;
                }
                if (sign > 0 && b <= 26.543) {
                    EXPECT_GE(bits_against_quad(erfc_of(x), erfcq(q)), 103) << b << " " << l;
                }
                if (sign < 0 && b <= 1.25) {
                    EXPECT_GE(bits_against_quad(erfc_of(x), erfcq(q)), 104) << b << " " << l;
                }
                // (exp(x*x) overflows __float128 from about 106 on.)
                if ((sign > 0 && b < 100) || b < 26) {
                    EXPECT_GE(bits_against_quad(erfcx_of(x), erfcx_q(q)), sign > 0 ? 103 : 95) << b << " " << l;
                }
            }
        }
    }
    for (int k = 3; k <= 9; k++) {
        DDReal x{k / 8.0, 0.0};
        EXPECT_GE(bits_against_quad(erfc_of(x), erfcq(__float128(k) / 8)), 105) << k;
    }
}

TEST(DoubleDoubleErf, SweepsAgainstQuad)
{
    int n = samples(3000);
    uint64_t seed = 300;
    EXPECT_GE(sweep("erf |x| in [2**-60, 10.125]", n, seed++, erf_of, [](__float128 x) { return erfq(x); },
                    log_uniform_sampler(0x1p-60, 10.125, true))
                  .worst,
              100);
    EXPECT_GE(sweep("erf x in [-0.875, 0.875]", n, seed++, erf_of, [](__float128 x) { return erfq(x); },
                    uniform_sampler(-0.875, 0.875))
                  .worst,
              100);
    EXPECT_GE(sweep("erf x in [0.875, 1]", n, seed++, erf_of, [](__float128 x) { return erfq(x); },
                    uniform_sampler(0.875, 1.0))
                  .worst,
              100);
    for (int k = 3; k <= 9; k++) {
        EXPECT_GE(sweep("erfc inside a row k/8 .. (k + 1)/8", 600, seed++, erfc_of,
                        [](__float128 x) { return erfcq(x); }, uniform_sampler(k / 8.0, (k + 1) / 8.0))
                      .worst,
                  100)
            << k;
    }
    for (int j = 1; j <= 7; j++) {
        EXPECT_GE(sweep("erfc_scaled inside 8/(j + 1) .. 8/j", 600, seed++, erfcx_of, erfcx_q,
                        uniform_sampler(8.0 / (j + 1), 8.0 / j))
                      .worst,
                  100)
            << j;
    }
    EXPECT_GE(sweep("erfc_scaled x in [8, 30]", n, seed++, erfcx_of, erfcx_q, log_uniform_sampler(8, 30)).worst,
              100);
    EXPECT_GE(sweep("erfc x in [2**-60, 10]", n, seed++, erfc_of, [](__float128 x) { return erfcq(x); },
                    log_uniform_sampler(0x1p-60, 10))
                  .worst,
              100);
    EXPECT_GE(sweep("erfc x in [-26.5, 0]", n, seed++, erfc_of, [](__float128 x) { return erfcq(x); },
                    uniform_sampler(-26.5, 0))
                  .worst,
              100);
    // Above 10, where exp(-x*x) of the rounded x*x would cost 2 x**2 ulps:
    // its argument is split exactly.
    EXPECT_GE(sweep("erfc x in [10, 26.543]", n, seed++, erfc_of, [](__float128 x) { return erfcq(x); },
                    uniform_sampler(10, 26.543))
                  .worst,
              100);
    EXPECT_GE(sweep("erfc_scaled x in [-26, -1]", n, seed++, erfcx_of, erfcx_q, uniform_sampler(-26, -1)).worst, 94);
}

// ---------------------------------------------------------------------------

TEST(DoubleDoubleGamma, PolesOverflowAndSpecialArguments)
{
    for (DDReal x : {DDReal{0.0, 0.0}, DDReal{-0.0, 0.0}, DDReal{-1.0, 0.0}, DDReal{-2.0, 0.0},
                     DDReal{-100.0, 0.0}, DDReal{-3.0, 0x1p-60 * 0}}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(std::isnan(gamma_of(x).hi)) << x.hi;
        EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << x.hi;
    }
    // A low word moves the argument off the pole.
    EXPECT_GE(bits_against_quad(gamma_of({-2.0, 0x1p-60}), gamma_q(__float128(-2) + __float128(0x1p-60))), 100);
    EXPECT_TRUE(same(gamma_of({inf, 0.0}), {inf, 0.0}));
    EXPECT_TRUE(std::isnan(gamma_of({-inf, 0.0}).hi));
    EXPECT_TRUE(std::isnan(gamma_of({nan, 0.0}).hi));
    EXPECT_GE(bits_against_quad(gamma_of({1.0, 0.0}), 1), 100);
    EXPECT_GE(bits_against_quad(gamma_of({2.0, 0.0}), 1), 100);
    // 171.624 is finite; beyond it +Inf.
    DDReal top = gamma_of({171.624, 0.0});
    EXPECT_TRUE(std::isfinite(top.hi));
    EXPECT_GT(top.hi, 1.79e308);
    EXPECT_TRUE(same(gamma_of({std::nextafter(171.624, 172.0), 0.0}), {inf, 0.0}));
    EXPECT_TRUE(same(gamma_of({1e300, 0.0}), {inf, 0.0}));
}

// Below about -170.6 the reflected product would overflow: the result is
// the correctly signed tiny value, rounded once into the subnormal range,
// or zero with underflow raised.
TEST(DoubleDoubleGamma, TinyResultsOfNegativeArguments)
{
    DDReal r = gamma_of({-171.5, 0.0});
    EXPECT_NEAR(r.hi, 1.9316265431711996e-310, 1e-323);
    EXPECT_EQ(r.lo, 0.0);
    r = gamma_of({-172.5, 0.0});
    EXPECT_NEAR(r.hi, -1.1197835032876519e-312, 1e-323);
    r = gamma_of({-170.9, 0.0});   // (-171, -170): negative
    EXPECT_LT(r.hi, 0);
    EXPECT_GE(bits_against_quad(r, gamma_q(__float128(-170.9))), 90);
    std::feclearexcept(FE_ALL_EXCEPT);
    r = gamma_of({-180.25, 0.0});
    EXPECT_TRUE(r.hi == 0 && std::signbit(r.hi));
    EXPECT_TRUE(std::fetestexcept(FE_UNDERFLOW));
    r = gamma_of({-1000.5, 0.0});
    EXPECT_TRUE(r.hi == 0 && std::signbit(r.hi));
    r = gamma_of({-1001.5, 0.0});
    EXPECT_TRUE(r.hi == 0 && !std::signbit(r.hi));
    r = gamma_of({-1e10 - 0.5, 0.0});
    EXPECT_EQ(r.hi, 0.0);
}

// The switch of z at 0.8 and the recurrence just above 2.
TEST(DoubleDoubleGamma, AroundTheSwitches)
{
    for (double b : {0.8, 2.0, -2.0}) {
        Sweep s = sweep("gamma around a switch", 300, 400, gamma_of, gamma_q,
                        around_sampler(b));
        EXPECT_GE(s.worst, 102) << b;
    }
}

// The Lanczos sum as one quotient of positive polynomials holds some 103
// bits on [-2, 2]; the recurrence above 2 adds a rounding a factor (up to
// 170 of them), and the reflection below -2 a rounding of its sine and
// quotient, so that the least bits fall towards 100 at 160 and 97 at -160.
TEST(DoubleDoubleGamma, SweepsAgainstQuad)
{
    int n = samples(3000);
    EXPECT_GE(sweep("gamma x in [-2, 2]", n, 410, gamma_of, gamma_q,
                    uniform_sampler(-2, 2))
                  .worst,
              102);
    EXPECT_GE(sweep("gamma x in [2**-60, 160]", n, 411, gamma_of, gamma_q,
                    log_uniform_sampler(0x1p-60, 160))
                  .worst,
              99);
    EXPECT_GE(sweep("gamma x in [160, 171.624] (weak zone)", n, 412, gamma_of,
                    gamma_q, uniform_sampler(160, 171.624))
                  .worst,
              90);
    EXPECT_GE(sweep("gamma x in [-160, -2]", n, 413, gamma_of, gamma_q,
                    uniform_sampler(-160, -2))
                  .worst,
              96);
}

// ---------------------------------------------------------------------------

TEST(DoubleDoubleLogGamma, ZerosPolesAndSpecialArguments)
{
    EXPECT_TRUE(same(lgamma_of({1.0, 0.0}), {0.0, 0.0}));
    EXPECT_TRUE(same(lgamma_of({2.0, 0.0}), {0.0, 0.0}));
    for (DDReal x : {DDReal{0.0, 0.0}, DDReal{-2.0, 0.0}, DDReal{-1e20, 0.0}}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(std::isnan(lgamma_of(x).hi)) << x.hi;
        EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << x.hi;
    }
    EXPECT_TRUE(same(lgamma_of({inf, 0.0}), {inf, 0.0}));
    EXPECT_TRUE(std::isnan(lgamma_of({-inf, 0.0}).hi));
    EXPECT_TRUE(std::isnan(lgamma_of({nan, 0.0}).hi));
    // Reflection with f = 0.5.
    EXPECT_GE(bits_against_quad(lgamma_of({-0.5, 0.0}), lgammaq(__float128(-0.5))), 104);
    // Near the zeros at 1 and 2 the error is absolute.
    for (double x : {1 - 0x1p-40, 1 + 0x1p-40, 2 - 0x1p-40, 2 + 0x1p-40})
        EXPECT_GE(bits_against_quad(lgamma_of({x, 0.0}), lgammaq(__float128(x)), true), 106) << x;
}

// Exact multiples of 1/8 belong to the row below them (0.375 to the row
// about 1.25, not the one about the minimum), and every row, its breaks
// with low words of both signs, and 13.5 and 1e18 of the Stirling series
// agree with the reference.
TEST(DoubleDoubleLogGamma, RowsAndBreaks)
{
    for (int k = 1; k <= 108; k++) {
        for (double l : {0.0, 0x1p-58, -0x1p-58}) {
            DDReal x{k / 8.0, l * k / 8.0};
            if (k == 8 || k == 16) {
                if (l == 0) continue;
                EXPECT_GE(bits_against_quad(lgamma_of(x), lgammaq(quad(x)), true), 106) << k;
                continue;
            }
            EXPECT_GE(bits_against_quad(lgamma_of(x), lgammaq(quad(x))), 102) << k << " " << l;
        }
    }
    for (double b : {2.375, 2.75, 13.5, 1e18}) {
        Sweep s = sweep("log_gamma around a break", 300, 500, lgamma_of, [](__float128 x) { return lgammaq(x); },
                        around_sampler(b));
        EXPECT_GE(s.worst, 102) << b;
    }
}

TEST(DoubleDoubleLogGamma, SweepsAgainstQuad)
{
    int n = samples(3000);
    uint64_t seed = 600;
    const double breaks[] = {0.0, 0.125, 0.375, 0.625, 0.875, 1.0, 1.125, 1.375, 1.625, 1.875, 2.375, 2.75, 3.5,
                             4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 11.5, 12.5, 13.5};
    for (size_t i = 0; i + 1 < std::size(breaks); i++) {
        double a = breaks[i], b = breaks[i + 1];
        bool near_zero = (a <= 1 && b >= 1) || (a <= 2 && b >= 2) || (a == 0.875) || (a == 1.875);
        Sweep s = sweep("log_gamma inside a row", 500, seed++, lgamma_of, [](__float128 x) { return lgammaq(x); },
                        uniform_sampler(a == 0 ? 1e-6 : a, b), near_zero);
        EXPECT_GE(s.worst, near_zero ? 104 : 100) << a;
    }
    EXPECT_GE(sweep("log_gamma x in [13.5, 2**1000]", n, seed++, lgamma_of, [](__float128 x) { return lgammaq(x); },
                    log_uniform_sampler(13.5, 0x1p1000))
                  .worst,
              100);
    EXPECT_GE(sweep("log_gamma x in [2**-60, 13.5]", n, seed++, lgamma_of, [](__float128 x) { return lgammaq(x); },
                    log_uniform_sampler(0x1p-60, 13.5))
                  .worst,
              94);
    // Negative arguments: absolute near the zeros of ln|Gamma| (below 20 in
    // magnitude), relative beyond.
    EXPECT_GE(sweep("log_gamma x in [-20, 0], absolute", n, seed++, lgamma_of,
                    [](__float128 x) { return lgammaq(x); },
                    [](std::mt19937_64 &rng) {
                        double h = -log_uniform(0x1p-30, 20, rng);
                        return DDReal{h, low_word(h, rng)};
                    },
                    true)
                  .worst,
              100);
    EXPECT_GE(sweep("log_gamma x in [-1e6, -20]", n, seed++, lgamma_of, [](__float128 x) { return lgammaq(x); },
                    [](std::mt19937_64 &rng) {
                        double h = -log_uniform(20, 1e6, rng);
                        return DDReal{h, low_word(h, rng)};
                    })
                  .worst,
              100);
}

} // namespace
