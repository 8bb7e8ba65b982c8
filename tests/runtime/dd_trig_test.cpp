// Double-double SIN, COS, TAN, ASIN, ACOS, ATAN and ATAN2: the edge cases
// of their reductions, switches and special arguments, and sweeps against
// libquadmath (log-uniform over each range, around every bound, and near
// multiples of pi and pi/2).

#include <cfenv>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <quadmath.h>

#include <gtest/gtest.h>

#include "dd_accuracy.h"
#include "zunf90.h"

namespace {

using namespace dd_accuracy;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
const double dmax = std::numeric_limits<double>::max();

// The high word is the double nearest pi and the low word is the remainder rounded to a double.
// HALF_PI_DD has both words halved, which is exact in binary, so the ATAN and ATAN2 tests can
// compare against it bit for bit.
const DDReal PI_DD{3.141592653589793, 1.2246467991473532e-16};
const DDReal HALF_PI_DD{1.5707963267948966, 6.123233995736766e-17};

// Splits a quad value into the nearest double and the rounded remainder. Bits of q below the low
// word are lost, so callers take their reference from quad(x) of the pair, not from the q they
// started with. The value has to lie within the double range, or the high word becomes infinite.
DDReal dd_of(__float128 q)
{
    double h = double(q);
    return DDReal{h, double(q - h)};
}

// These wrappers give the two-word entry points one DDReal argument, the shape that sweep() calls.
DDReal sin_of(DDReal x) { return __ZUNf90_sin_dd(x.hi, x.lo); }
DDReal cos_of(DDReal x) { return __ZUNf90_cos_dd(x.hi, x.lo); }
DDReal tan_of(DDReal x) { return __ZUNf90_tan_dd(x.hi, x.lo); }

// Compares bit patterns, not values: +0 and -0 differ here, and a NaN equals a NaN with the same
// bits. A plain == would hide a wrong zero sign.
bool same(DDReal a, DDReal b)
{
    return std::bit_cast<uint64_t>(a.hi) == std::bit_cast<uint64_t>(b.hi) &&
           std::bit_cast<uint64_t>(a.lo) == std::bit_cast<uint64_t>(b.lo);
}

TEST(DoubleDoubleSinCos, ZeroAndSpecialArguments)
{
    DDReal s = sin_of({0.0, 0.0}), c = cos_of({0.0, 0.0}), t = tan_of({0.0, 0.0});
    EXPECT_TRUE(same(s, {0.0, 0.0}));
    EXPECT_TRUE(same(c, {1.0, 0.0}));
    // Compared by value, so either sign of zero passes for the tangent, while the sine above must
    // be +0 in both words.
    EXPECT_EQ(t.hi, 0.0);
    EXPECT_EQ(t.lo, 0.0);
    for (double x : {inf, -inf, nan}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        DDReal sine, cosine;
        // One call yields both results, so the flag test below covers the pair. The tangent is
        // called after that test and cannot supply the flag. A quiet NaN is checked for its result
        // only.
        __ZUNf90_sincos_dd(&sine, &cosine, x, 0.0);
        EXPECT_TRUE(std::isnan(sine.hi) && std::isnan(cosine.hi)) << x;
        if (std::isinf(x)) {
            EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << x;
        }
        EXPECT_TRUE(std::isnan(tan_of({x, 0.0}).hi));
    }
}

// Only the pointers given are written; the sine always goes to the first.
TEST(DoubleDoubleSinCos, NullPointersLeaveTheOtherResultUnwritten)
{
    // -7 is outside the range of a sine or cosine, so a stray write to the slot that was not
    // passed shows up as a changed bit pattern.
    DDReal out[2] = {{-7.0, -7.0}, {-7.0, -7.0}};
    __ZUNf90_sincos_dd(&out[0], nullptr, 0.5, 0.0);
    EXPECT_TRUE(same(out[0], sin_of({0.5, 0.0})));
    EXPECT_TRUE(same(out[1], {-7.0, -7.0}));
    out[0] = {-7.0, -7.0};
    __ZUNf90_sincos_dd(nullptr, &out[1], 0.5, 0.0);
    EXPECT_TRUE(same(out[0], {-7.0, -7.0}));
    EXPECT_TRUE(same(out[1], cos_of({0.5, 0.0})));
    // With both pointers null there is nothing to compare; returning without a fault is the whole
    // test.
    __ZUNf90_sincos_dd(nullptr, nullptr, 0.5, 0.0);
    // The nonzero low word matters: a by-reference form that dropped it would shift the result by
    // less than an ulp of the high word, which only the low word reveals.
    DDReal x{0.75, 1e-18};
    EXPECT_TRUE(same(__ZUNf90_sin_dd_arg(&x), sin_of(x)));
    EXPECT_TRUE(same(__ZUNf90_cos_dd_arg(&x), cos_of(x)));
    EXPECT_TRUE(same(__ZUNf90_tan_dd_arg(&x), tan_of(x)));
}

// The four-part pi reduction from 0 on: near pi the remainder keeps its
// bits (the two-double pi would leave about 55 of them).
TEST(DoubleDoubleSinCos, NearPiAndSignsOfOddQuotients)
{
    DDReal s = sin_of({3.141592653589793, 0.0});
    __float128 want = sinq(__float128(3.141592653589793));
    EXPECT_GE(bits_against_quad(s, want), 104);
    // The tolerance is below one ulp of the expected value (2**-105, about 2.5e-32), so the high
    // word must be exactly this double.
    EXPECT_NEAR(s.hi, 1.2246467991473531772e-16, 1e-32);
    // The double-double pi itself: sin is minus its error, about -2.99e-33.
    s = sin_of(PI_DD);
    EXPECT_GE(bits_against_quad(s, sinq(quad(PI_DD))), 100);
    EXPECT_LT(s.hi, 0);
    // An odd quotient flips both signs.
    EXPECT_GT(sin_of({3.0, 0.0}).hi, 0);
    // 3 is pi - 0.1416: the remainder has sine -0.141 and cosine 0.990, and the flip turns them
    // into 0.141 and -0.990.
    EXPECT_LT(cos_of({3.0, 0.0}).hi, 0);
    // Exact symmetry: negative j takes the mirrored forms.
    for (double x : {0.5, 0.3, 2.0, 3.0, 25.5, 1e6 + 0.25, 1e20, 1e300}) {
        // The arguments cross the bounds tested further down: 25.5 is past 25, 1e20 is past 2**47
        // pi (about 4.4e14) and 1e300 is past 1e35. Both words are negated, since the symmetry has
        // to hold in the low word as well.
        EXPECT_TRUE(same(sin_of({-x, 0.0}), DDReal{-sin_of({x, 0.0}).hi, -sin_of({x, 0.0}).lo})) << x;
        EXPECT_TRUE(same(cos_of({-x, 0.0}), cos_of({x, 0.0}))) << x;
    }
}

// Multiples of pi/40 land on the table: the sine of pi/4 is T[10].
TEST(DoubleDoubleSinCos, MultiplesOfPiOver40)
{
    struct Row {
        int j;
        double hi, lo;
    };
    const Row rows[] = {{5, 0.3826834323650898, -1.0050772696461588e-17},
                        {10, 0.7071067811865476, -4.833646656726457e-17},
                        {15, 0.9238795325112867, 1.7645047084336677e-17},
                        {20, 1.0, 0.0}};
    for (const Row &r : rows) {
        DDReal x = dd_of(PI_Q * r.j / 40);
        DDReal s = sin_of(x);
        EXPECT_EQ(s.hi, r.hi) << r.j;
        // The high word must match exactly; the low word may be off by 2**-103, about 1e-31.
        EXPECT_NEAR(s.lo, r.lo, 8 * 0x1p-106) << r.j;
    }
    // j = 40 is pi, so the range runs to 9 pi/8 on both sides. At j = 40 the sine is just the
    // distance of x from pi, which depends on the rounding in dd_of; a reference taken at j pi/40
    // would be useless there.
    for (int j = -45; j <= 45; j++) {
        DDReal x = dd_of(PI_Q * j / 40);
        EXPECT_GE(bits_against_quad(sin_of(x), sinq(quad(x))), 100) << j;
        EXPECT_GE(bits_against_quad(cos_of(x), cosq(quad(x))), 100) << j;
    }
}

// 25 and the doubles about it, and the limit of the exact-quotient
// reduction (2**47 pi), are continuous to double-double accuracy.
TEST(DoubleDoubleSinCos, AroundTheReductionBounds)
{
    for (double bound : {25.0, 0x1p47 * 3.141592653589793, 1.0e35}) {
        Sweep s = sweep("sin around 25, 2**47 pi, 1e35", 400, 25, sin_of, [](__float128 x) { return sinq(x); },
                        around_sampler(bound));
        EXPECT_GE(s.worst, 100) << bound;
        Sweep c = sweep("cos around 25, 2**47 pi, 1e35", 400, 26, cos_of, [](__float128 x) { return cosq(x); },
                        around_sampler(bound));
        EXPECT_GE(c.worst, 100) << bound;
    }
}

TEST(DoubleDoubleSinCos, SweepsAgainstQuad)
{
    struct Class {
        const char *names[3];
        double lo, hi;
    };
    // The ranges meet at 25, 1e15 and 1e35. The second one contains the bound 2**47 pi, near
    // 4.4e14, so it exercises both sides of it. The names are indexed in the order sine, cosine,
    // tangent.
    const Class classes[] = {
        {{"sin |x| in [2**-40, 25]", "cos |x| in [2**-40, 25]", "tan |x| in [2**-40, 25]"}, 0x1p-40, 25},
        {{"sin |x| in [25, 1e15]", "cos |x| in [25, 1e15]", "tan |x| in [25, 1e15]"}, 25, 1e15},
        {{"sin |x| in [1e15, 1e35]", "cos |x| in [1e15, 1e35]", "tan |x| in [1e15, 1e35]"}, 1e15, 1e35},
        {{"sin |x| in [1e35, HUGE]", "cos |x| in [1e35, HUGE]", "tan |x| in [1e35, HUGE]"}, 1e35, dmax}};
    // Incremented at each sweep, so the twelve sweeps use seeds 1 to 12 and do not share a random
    // stream.
    uint64_t seed = 1;
    for (const Class &k : classes) {
        auto sample = log_uniform_sampler(k.lo, k.hi, true);
        int n = samples(3000);
        EXPECT_GE(sweep(k.names[0], n, seed++, sin_of, [](__float128 x) { return sinq(x); }, sample).worst, 100);
        EXPECT_GE(sweep(k.names[1], n, seed++, cos_of, [](__float128 x) { return cosq(x); }, sample).worst, 100);
        EXPECT_GE(sweep(k.names[2], n, seed++, tan_of, [](__float128 x) { return tanq(x); }, sample).worst, 100);
    }
}

// Double-doubles nearest k pi and k pi/2 (the sine or the cosine near a
// zero), and the doubles nearest them, for k up to 1e300.
TEST(DoubleDoubleSinCos, NearMultiplesOfPi)
{
    auto near_multiple = [](bool as_double, __float128 unit) {
        // Captures by value because the sampler outlives the call that builds it; references to
        // as_double and unit would dangle. With k at most 1e300, k pi stays within the double
        // range that dd_of needs.
        return [=](std::mt19937_64 &rng) {
            double k = std::floor(log_uniform(1, 1e300, rng));
            __float128 v = __float128(k) * unit;
            DDReal x = dd_of(v);
            // Quad holds 113 bits. A low word of at least 2**-60 of the high word has its last bit
            // within 112 places of the leading one, so the sum is exact; a smaller one is cleared.
            // Otherwise the reference would be computed for a rounded argument, and near a zero
            // that difference would count as error.
            if (as_double || std::fabs(x.lo) < std::fabs(x.hi) * 0x1p-60) x.lo = 0;   // exact in quad
            return x;
        };
    };
    int n = samples(2000);
    for (bool as_double : {false, true}) {
        EXPECT_GE(sweep("sin near k pi", n, 40 + as_double, sin_of, [](__float128 x) { return sinq(x); },
                        near_multiple(as_double, PI_Q))
                      .worst,
                  100);
        // With pi/2 as the unit, odd k aims at a zero of the cosine and even k at +-1.
        EXPECT_GE(sweep("cos near k pi/2", n, 42 + as_double, cos_of, [](__float128 x) { return cosq(x); },
                        near_multiple(as_double, PI_Q / 2))
                      .worst,
                  100);
    }
}

// ---------------------------------------------------------------------------

DDReal asin_of(DDReal x) { return __ZUNf90_asin_dd(x.hi, x.lo); }
DDReal acos_of(DDReal x) { return __ZUNf90_acos_dd(x.hi, x.lo); }
DDReal atan_of(DDReal x) { return __ZUNf90_atan_dd(x.hi, x.lo); }

TEST(DoubleDoubleInverseTrig, EndsOfTheDomain)
{
    EXPECT_GE(bits_against_quad(asin_of({1.0, 0.0}), (PI_Q / 2)), 104);
    DDReal a = asin_of({1.0, 0.0}), b = asin_of({-1.0, 0.0});
    EXPECT_TRUE(same(b, DDReal{-a.hi, -a.lo}));
    // Bitwise, so a result of -0 in either word would fail.
    EXPECT_TRUE(same(acos_of({1.0, 0.0}), {0.0, 0.0}));
    EXPECT_GE(bits_against_quad(acos_of({-1.0, 0.0}), PI_Q), 106);
    EXPECT_GE(bits_against_quad(acos_of({0.0, 0.0}), (PI_Q / 2)), 104);
    // The first two values are the doubles next to +-1 on the outside, the smallest departures
    // from the domain that a high word can express.
    for (double x : {1.0000000000000002, -1.0000000000000002, 2.0, inf, -inf}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(std::isnan(asin_of({x, 0.0}).hi)) << x;
        EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << x;
        // Cleared again so that ACOS cannot pass on the flag ASIN has just raised.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(std::isnan(acos_of({x, 0.0}).hi)) << x;
        EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << x;
    }
    EXPECT_TRUE(std::isnan(asin_of({nan, 0.0}).hi));
    EXPECT_TRUE(std::isnan(acos_of({nan, 0.0}).hi));
    DDReal x{0.25, 1e-18};
    EXPECT_TRUE(same(__ZUNf90_asin_dd_arg(&x), asin_of(x)));
    EXPECT_TRUE(same(__ZUNf90_acos_dd_arg(&x), acos_of(x)));
    EXPECT_TRUE(same(__ZUNf90_atan_dd_arg(&x), atan_of(x)));
}

// The switch at 0.866: both forms agree to double-double accuracy.
TEST(DoubleDoubleInverseTrig, SwitchOfForms)
{
    // The neighbouring doubles on each side of 0.866 make both forms run, whichever of them takes
    // the bound itself.
    for (double x : {0.8659999, std::nextafter(0.866, 0.0), 0.866, std::nextafter(0.866, 1.0)}) {
        for (double s : {1.0, -1.0}) {
            EXPECT_GE(bits_against_quad(asin_of({s * x, 0.0}), asinq(__float128(s * x))), 104) << s * x;
            EXPECT_GE(bits_against_quad(acos_of({s * x, 0.0}), acosq(__float128(s * x))), 104) << s * x;
        }
    }
    EXPECT_GE(sweep("asin around 0.866", 400, 7, asin_of, [](__float128 x) { return asinq(x); },
                    around_sampler(0.866))
                  .worst,
              100);
    EXPECT_GE(sweep("acos around -0.866", 400, 8, acos_of, [](__float128 x) { return acosq(x); },
                    around_sampler(-0.866))
                  .worst,
              100);
}

// ATAN beyond 1 through 1/x: within [-pi/2, pi/2] for every argument, odd
// exactly.
TEST(DoubleDoubleInverseTrig, AtanOfLargeArgumentsAndSymmetry)
{
    EXPECT_GE(bits_against_quad(atan_of({1.0, 0.0}), (PI_Q / 4)), 104);
    EXPECT_TRUE(same(atan_of({inf, 0.0}), HALF_PI_DD));
    EXPECT_TRUE(same(atan_of({-inf, 0.0}), DDReal{-HALF_PI_DD.hi, -HALF_PI_DD.lo}));
    EXPECT_TRUE(std::isnan(atan_of({nan, 0.0}).hi));
    for (double x : {1.6e16, 2e16, 1e20, 1e300, dmax}) {
        DDReal r = atan_of({x, 0.0});
        // Orders the pairs by high word, then by low word on a tie. At 1.6e16 the low word
        // decides: 1/x is 6.25e-17, so the high word stays that of pi/2 and the low word falls
        // from 6.12e-17 to about -1.3e-18. At 1e300 the term 1/x vanishes below the low word and
        // equality is allowed.
        EXPECT_TRUE(r.hi < HALF_PI_DD.hi || (r.hi == HALF_PI_DD.hi && r.lo <= HALF_PI_DD.lo)) << x;
        EXPECT_GE(bits_against_quad(r, atanq(__float128(x))), 104) << x;
    }
    for (double x : {0.3, 1.0, 1.5, 7.0, 1e10, 1e30}) {
        DDReal p = atan_of({x, 0.0}), m = atan_of({-x, 0.0});
        EXPECT_TRUE(same(m, DDReal{-p.hi, -p.lo})) << x;
    }
}

TEST(DoubleDoubleInverseTrig, SweepsAgainstQuad)
{
    int n = samples(3000);
    EXPECT_GE(sweep("asin |x| in [2**-40, 1]", n, 11, asin_of, [](__float128 x) { return asinq(x); },
                    log_uniform_sampler(0x1p-40, 1, true))
                  .worst,
              100);
    EXPECT_GE(sweep("acos |x| in [2**-40, 1]", n, 12, acos_of, [](__float128 x) { return acosq(x); },
                    log_uniform_sampler(0x1p-40, 1, true))
                  .worst,
              100);
    // Here acos x falls from about 0.045 to 0, where a subtraction from pi/2 would cancel. The
    // log-uniform sweep above puts only about one |x| in 28000 in this interval, so it needs its
    // own samples.
    EXPECT_GE(sweep("acos x near 1", n, 13, acos_of, [](__float128 x) { return acosq(x); },
                    uniform_sampler(0.999, 1.0))
                  .worst,
              100);
    EXPECT_GE(sweep("atan |x| in [2**-40, 2**60]", n, 14, atan_of, [](__float128 x) { return atanq(x); },
                    log_uniform_sampler(0x1p-40, 0x1p60, true))
                  .worst,
              100);
    EXPECT_GE(sweep("atan around 1", 400, 15, atan_of, [](__float128 x) { return atanq(x); }, around_sampler(1.0))
                  .worst,
              100);
}

// The order is y first, then x, each as high and low word.
DDReal atan2_of(DDReal y, DDReal x) { return __ZUNf90_atan2_dd(y.hi, y.lo, x.hi, x.lo); }

TEST(DoubleDoubleInverseTrig, Atan2Cases)
{
    const DDReal minus_pi{-PI_DD.hi, -PI_DD.lo};
    EXPECT_TRUE(same(atan2_of({0.0, 0.0}, {-1.0, 0.0}), PI_DD));
    // Only the high word of y carries the minus sign; the low word is +0. The sign of the zero
    // alone selects -pi instead of pi.
    EXPECT_TRUE(same(atan2_of({-0.0, 0.0}, {-1.0, 0.0}), minus_pi));
    DDReal r = atan2_of({-0.0, 0.0}, {2.0, 0.0});
    // The high word keeps the sign of y's zero; the low word may be a zero of either sign.
    EXPECT_TRUE(r.hi == 0 && std::signbit(r.hi) && r.lo == 0);
    EXPECT_TRUE(same(atan2_of({1.0, 0.0}, {0.0, 0.0}), HALF_PI_DD));
    EXPECT_TRUE(same(atan2_of({-1.0, 0.0}, {-0.0, 0.0}), DDReal{-HALF_PI_DD.hi, -HALF_PI_DD.lo}));
    // The true angle is 1e-31 below pi/2, between 2**-104 and 2**-103 of it; the expected result
    // is pi/2 to the last bit.
    EXPECT_TRUE(same(atan2_of({1.0, 0.0}, {1.0e-31, 0.0}), HALF_PI_DD));
    EXPECT_GE(bits_against_quad(atan2_of({1.0, 0.0}, {-1.0, 0.0}), (3 * PI_Q / 4)), 104);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(std::isnan(atan2_of({0.0, 0.0}, {0.0, 0.0}).hi));
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    // A NaN y with a zero x gives pi/2; a zero y with a NaN x gives y.
    EXPECT_EQ(atan2_of({nan, 0.0}, {0.0, 0.0}).hi, HALF_PI_DD.hi);
    EXPECT_TRUE(same(atan2_of({0.0, 0.0}, {nan, 0.0}), {0.0, 0.0}));
    EXPECT_TRUE(std::isnan(atan2_of({1.0, 0.0}, {nan, 0.0}).hi));
    DDReal y{3.0, 0.0}, x{-4.0, 0.0};
    EXPECT_TRUE(same(__ZUNf90_atan2_dd_arg(&y, &x), atan2_of(y, x)));
}

// Random quadrants and ratios from 2**-60 to 2**60, beyond 1.6e16 too.
TEST(DoubleDoubleInverseTrig, Atan2SweepAgainstQuad)
{
    // Filled by hand, because the sweep() calls elsewhere drive functions of one argument and this
    // one needs a pair of operands per sample.
    Sweep s{"atan2 ratios 2**-60 .. 2**60, all quadrants", {}};
    std::mt19937_64 rng(17);
    for (int i = 0, n = samples(4000); i < n; i++) {
        double xh = log_uniform(0x1p-30, 0x1p30, rng) * ((rng() & 1) ? -1 : 1);
        // Scaling from xh makes the ratio of the high words the sampled one. The two sign draws
        // are independent, so all four quadrants occur, and |yh| stays between about 2**-90 and
        // 2**90, far from overflow and underflow.
        double yh = xh * log_uniform(0x1p-60, 0x1p60, rng) * ((rng() & 1) ? -1 : 1);
        DDReal y{yh, low_word(yh, rng)}, x{xh, low_word(xh, rng)};
        // The reference includes the low words of both operands; the high words alone would give a
        // different angle at this accuracy.
        s.add(y, bits_against_quad(atan2_of(y, x), atan2q(quad(y), quad(x))));
    }
    s.report();
    EXPECT_GE(s.worst, 100);
}

} // namespace
