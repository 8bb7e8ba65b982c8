// Double-double SINH, COSH, TANH, ASINH, ACOSH and ATANH: the bounds of
// their forms, the largest finite results, exact negation, the domain
// tests, and sweeps against libquadmath.

#include <bit>
#include <cfenv>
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

// These wrappers turn the two-word entry points into functions from DDReal to DDReal, the one
// shape that the function lists, the Bound table and sweep() take.
DDReal sinh_of(DDReal x) { return __ZUNf90_sinh_dd(x.hi, x.lo); }
DDReal cosh_of(DDReal x) { return __ZUNf90_cosh_dd(x.hi, x.lo); }
DDReal tanh_of(DDReal x) { return __ZUNf90_tanh_dd(x.hi, x.lo); }
DDReal asinh_of(DDReal x) { return __ZUNf90_asinh_dd(x.hi, x.lo); }
DDReal acosh_of(DDReal x) { return __ZUNf90_acosh_dd(x.hi, x.lo); }
DDReal atanh_of(DDReal x) { return __ZUNf90_atanh_dd(x.hi, x.lo); }

// Compares bit patterns rather than values, so 0.0 and -0.0 differ in either word and a NaN can
// match itself; the signed-zero checks and the negation tests depend on this.
bool same(DDReal a, DDReal b)
{
    return std::bit_cast<uint64_t>(a.hi) == std::bit_cast<uint64_t>(b.hi) &&
           std::bit_cast<uint64_t>(a.lo) == std::bit_cast<uint64_t>(b.lo);
}

// Flips both words, so the pair's sum is negated exactly. A zero low word becomes -0.0, and same()
// then requires that sign too.
DDReal neg(DDReal a) { return DDReal{-a.hi, -a.lo}; }

TEST(DoubleDoubleHyperbolic, SpecialAndTinyArguments)
{
    EXPECT_TRUE(same(sinh_of({-0.0, 0.0}), {-0.0, 0.0}));
    // The next term of the series is x**2/6 of x, about 1.7e-35 here and far below 2**-106 (about
    // 1.2e-32), so both words must come back unchanged.
    EXPECT_TRUE(same(sinh_of({1e-17, 1e-34}), {1e-17, 1e-34}));
    EXPECT_TRUE(same(tanh_of({9e-18, 1e-35}), {9e-18, 1e-35}));
    EXPECT_TRUE(same(cosh_of({0.0, 0.0}), {1.0, 0.0}));
    EXPECT_TRUE(same(cosh_of({-0.0, 0.0}), {1.0, 0.0}));
    EXPECT_TRUE(same(sinh_of({inf, 0.0}), {inf, 0.0}));
    EXPECT_TRUE(same(sinh_of({-inf, 0.0}), {-inf, 0.0}));
    EXPECT_EQ(cosh_of({-inf, 0.0}).hi, inf);
    EXPECT_TRUE(same(tanh_of({inf, 0.0}), {1.0, 0.0}));
    EXPECT_TRUE(same(tanh_of({-inf, 0.0}), {-1.0, 0.0}));
    for (auto f : {sinh_of, cosh_of, tanh_of}) EXPECT_TRUE(std::isnan(f({nan, 0.0}).hi));
    DDReal x{0.75, 1e-18};
    // The _arg entry points take the address of the pair and must agree with the by-value ones in
    // every bit of both words.
    EXPECT_TRUE(same(__ZUNf90_sinh_dd_arg(&x), sinh_of(x)));
    EXPECT_TRUE(same(__ZUNf90_cosh_dd_arg(&x), cosh_of(x)));
    EXPECT_TRUE(same(__ZUNf90_tanh_dd_arg(&x), tanh_of(x)));
}

// SINH and COSH stay finite up to ln(2 HUGE), about 710.4759 (COSH takes
// e**(|x| - ln 2) from 709.089 on, past the threshold of the exponential).
TEST(DoubleDoubleHyperbolic, LargestFiniteResults)
{
    for (auto f : {sinh_of, cosh_of}) {
        // e**710 is beyond the largest double, but half of it, about 1.117e308, is not, so a form
        // that computes e**x first and halves it afterwards would give inf here.
        DDReal r = f({710.0, 0.0});
        EXPECT_TRUE(std::isfinite(r.hi));
        // The tolerance is about five ulps of the high word, a coarse check of magnitude; the
        // comparison with coshq tests both words. It serves SINH as well, since e**-710 is far too
        // small to separate the two functions.
        EXPECT_NEAR(r.hi, 1.1169973830808557e308, 1e293);
        EXPECT_GE(bits_against_quad(r, coshq(__float128(710.0))), 100);
        // 710.475 and 710.48 bracket the limit of about 710.4759: the first must be finite, the
        // second must overflow.
        EXPECT_TRUE(std::isfinite(f({710.475, 0.0}).hi));
        EXPECT_EQ(f({710.48, 0.0}).hi, inf);
    }
    EXPECT_EQ(sinh_of({-710.48, 0.0}).hi, -inf);
    EXPECT_TRUE(std::isfinite(sinh_of({-710.0, 0.0}).hi));
}

// Each bound of the forms, and 64 ulps either side of it.
TEST(DoubleDoubleHyperbolic, AroundTheBounds)
{
    // One switch point: the function under test, its quad reference and the argument at which the
    // form changes.
    struct Bound {
        const char *name;
        DDReal (*f)(DDReal);
        __float128 (*q)(__float128);
        double at;
    };
    const Bound bounds[] = {
        {"sinh around 1", sinh_of, sinhq, 1.0},
        {"sinh around 255.27343632305605", sinh_of, sinhq, 255.27343632305605},
        {"sinh around 1023 ln 2", sinh_of, sinhq, 709.0895657128241},
        {"cosh around 105 ln 2", cosh_of, coshq, 72.78045395879425},
        {"cosh around 709.089", cosh_of, coshq, 709.089},
        {"tanh around 0.625", tanh_of, tanhq, 0.625},
        {"tanh around 1", tanh_of, tanhq, 1.0},
        {"tanh around 40.25", tanh_of, tanhq, 40.25},
        {"asinh around 2**-53", asinh_of, asinhq, 0x1p-53},
        {"asinh around 0.5", asinh_of, asinhq, 0.5},
        {"asinh around 2**53", asinh_of, asinhq, 0x1p53},
        {"acosh around 1e35", acosh_of, acoshq, 1.0e35},
        {"acosh around HUGE/4", acosh_of, acoshq, 4.4942328371557893e307},
        {"atanh around 0.5", atanh_of, atanhq, 0.5},
    };
    // Each bound takes the next seed, so its samples stay reproducible; inserting a row shifts the
    // seeds of the rows after it.
    uint64_t seed = 100;
    for (const Bound &b : bounds) {
        Sweep s = sweep(b.name, 300, seed++, b.f, b.q, around_sampler(b.at));
        // Larger is better: worst must reach 100, where an error in ulps would have to stay below
        // its limit.
        EXPECT_GE(s.worst, 100) << b.name;
    }
}

// TANH beyond 40.25 is +-1 with inexact raised; at 40.25 it is still
// computed.
TEST(DoubleDoubleHyperbolic, TanhSaturation)
{
    // Here 1 - tanh x is about 2 e**-80.5, or 2.2e-35, so the high word is already 1. The low word
    // is left unchecked because this argument is still computed.
    DDReal at = tanh_of({40.25, 0.0});
    EXPECT_EQ(at.hi, 1.0);
    // Exception flags are sticky and the call at 40.25 may already have raised inexact, so they
    // are cleared between the two calls.
    std::feclearexcept(FE_ALL_EXCEPT);
    DDReal above = tanh_of({std::nextafter(40.25, 41.0), 0.0});
    EXPECT_TRUE(same(above, {1.0, 0.0}));
    EXPECT_TRUE(std::fetestexcept(FE_INEXACT));
    EXPECT_TRUE(same(tanh_of({-41.0, 0.0}), {-1.0, 0.0}));
}

// Exact negation: SINH everywhere, TANH on its rational and e**(-2|x|)
// forms, ASINH and ATANH everywhere.
TEST(DoubleDoubleHyperbolic, ExactNegation)
{
    for (double x : {0.3, 0.625, 0.7, 1.0, 1.5, 30.0, 300.0, 709.5}) {
        // x * 2**-57 is less than half an ulp of x, so the two words form a proper pair with a
        // nonzero low word.
        DDReal a{x, x * 0x1p-57};
        EXPECT_TRUE(same(sinh_of(neg(a)), neg(sinh_of(a)))) << x;
        EXPECT_TRUE(same(asinh_of(neg(a)), neg(asinh_of(a)))) << x;
        // TANH is compared bit for bit only up to 1. ATANH gets x/2 to stay inside its domain: x =
        // 1 tests 0.5 instead of the pole.
        if (x <= 1) {
            EXPECT_TRUE(same(tanh_of(neg(a)), neg(tanh_of(a)))) << x;
            EXPECT_TRUE(same(atanh_of(neg({x / 2, 0.0})), neg(atanh_of({x / 2, 0.0})))) << x;
        }
    }
    // Beyond 1 the negative argument goes through e**(2x) below 1: equal
    // to double-double accuracy only.
    DDReal p = tanh_of({1.5, 0.0}), m = tanh_of({-1.5, 0.0});
    // The positive result serves as the reference, so this measures how well the two paths agree,
    // not their error against the true value.
    EXPECT_GE(bits_against_quad(neg(m), quad(p)), 104);
}

TEST(DoubleDoubleHyperbolic, SweepsAgainstQuad)
{
    int n = samples(3000);
    // The upper end stays just under the overflow limit, about 710.4759. Log-uniform draws weight
    // binary orders equally, and some 40 of the 49.5 orders in this range lie below 1.
    EXPECT_GE(sweep("sinh |x| in [2**-40, 710.47]", n, 1, sinh_of, [](__float128 x) { return sinhq(x); },
                    log_uniform_sampler(0x1p-40, 710.47, true))
                  .worst,
              100);
    // Uniform draws put half the samples at |x| above 0.5, a binary order that receives only about
    // one in fifty of the log-uniform ones.
    EXPECT_GE(sweep("sinh x in [-1, 1]", n, 2, sinh_of, [](__float128 x) { return sinhq(x); }, uniform_sampler(-1, 1))
                  .worst,
              100);
    EXPECT_GE(sweep("cosh |x| in [2**-40, 710.47]", n, 3, cosh_of, [](__float128 x) { return coshq(x); },
                    log_uniform_sampler(0x1p-40, 710.47, true))
                  .worst,
              100);
    EXPECT_GE(sweep("tanh |x| in [2**-60, 40.25]", n, 4, tanh_of, [](__float128 x) { return tanhq(x); },
                    log_uniform_sampler(0x1p-60, 40.25, true))
                  .worst,
              100);
    EXPECT_GE(sweep("tanh x in [-0.625, 0.625]", n, 5, tanh_of, [](__float128 x) { return tanhq(x); },
                    uniform_sampler(-0.625, 0.625))
                  .worst,
              100);
}

// ---------------------------------------------------------------------------

TEST(DoubleDoubleInverseHyperbolic, Asinh)
{
    EXPECT_TRUE(same(asinh_of({1.0e-17, 0.0}), {1.0e-17, 0.0}));
    // 2**53 and the double before it fall on either side of a bound. For 1e300 and dmax the square
    // of x overflows, so a form that needs x**2 would fail there.
    for (double x : {0.4, 0.5, 0x1p53, std::nextafter(0x1p53, 0.0), 3.0, 1e300, dmax})
        EXPECT_GE(bits_against_quad(asinh_of({x, 0.0}), asinhq(__float128(x))), 104) << x;
    EXPECT_TRUE(same(asinh_of({inf, 0.0}), {inf, 0.0}));
    EXPECT_EQ(asinh_of({-inf, 0.0}).hi, -inf);
    EXPECT_TRUE(std::isnan(asinh_of({nan, 0.0}).hi));
}

TEST(DoubleDoubleInverseHyperbolic, AcoshDomainAndLargeArguments)
{
    EXPECT_TRUE(same(acosh_of({1.0, 0.0}), {0.0, 0.0}));
    // Below 1 and NaN: invalid.  (1, -1e-20) passes the high-word test and
    // gives the NaN of the root of x - 1 < 0.
    EXPECT_TRUE(std::isnan(acosh_of({1.0, -1.0e-20}).hi));
    for (DDReal x : {DDReal{0.9999999999999999, 0.0}, DDReal{-inf, 0.0}, DDReal{nan, 0.0}, DDReal{-2.0, 0.0}}) {
        // Cleared for each argument; otherwise the flag raised by the first would satisfy the
        // check for the rest. The NaN argument must raise invalid as well.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(std::isnan(acosh_of(x).hi)) << x.hi;
        EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << x.hi;
    }
    EXPECT_EQ(acosh_of({inf, 0.0}).hi, inf);
    // acosh x is close to ln(2x) here, but 2x overflows for the largest double; the expected value
    // is 709.7827 + 0.6931.
    DDReal top = acosh_of({dmax, 0.0});
    EXPECT_NEAR(top.hi, 710.4758600739439, 1e-12);
    EXPECT_GE(bits_against_quad(top, acoshq(__float128(dmax))), 104);
}

// Just above 1 the logarithm's argument is 1 plus little and its rounding
// would cost the result what it is below 1 (the weak zone of the
// logarithmic form); the series of acosh(1 + t)/sqrt(2t) keeps full
// relative accuracy there, and meets the logarithmic form at 1 + 2**-6.
TEST(DoubleDoubleInverseHyperbolic, AcoshNearOne)
{
    Sweep s = sweep("acosh x in (1, 1 + 2**-6)", samples(3000), 9, acosh_of, [](__float128 x) { return acoshq(x); },
                    [](std::mt19937_64 &rng) {
                        // The bounds are the values themselves, not exponents as in
                        // dd_exp_log_test.cpp. From 2**-52 up, h is at least the next double after
                        // 1, so a low word within half an ulp cannot take x below 1.
                        double h = 1.0 + log_uniform(0x1p-52, 0x1p-6, rng);
                        return DDReal{h, low_word(h, rng)};
                    });
    EXPECT_GE(s.worst, 100);
    // Only the low word holds x - 1. The result is about sqrt(2 * 2**-70), or 4.1e-11, whereas a
    // form using the high word alone would return 0.
    DDReal tiny = acosh_of({1.0, 0x1p-70});
    EXPECT_GE(bits_against_quad(tiny, acoshq(1 + __float128(0x1p-70))), 104);
    EXPECT_GE(sweep("acosh around 1 + 2**-6", 300, 10, acosh_of, [](__float128 x) { return acoshq(x); },
                    around_sampler(1 + 0x1p-6))
                  .worst,
              100);
}

TEST(DoubleDoubleInverseHyperbolic, AtanhDomainOnTheWholeValue)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    // The pole needs the whole value to be exactly 1: infinity with divide-by-zero, as opposed to
    // the NaN with invalid for anything beyond it.
    EXPECT_TRUE(same(atanh_of({1.0, 0.0}), {inf, 0.0}));
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(same(atanh_of({-1.0, 0.0}), {-inf, 0.0}));
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    // The high word is 1 but the value is 1e-20 below it, so the result is finite: ln(2e20)/2,
    // about 23.37.
    DDReal large = atanh_of({1.0, -1.0e-20});
    EXPECT_TRUE(std::isfinite(large.hi));
    EXPECT_GT(large.hi, 23.0);
    EXPECT_LT(atanh_of({-1.0, 1.0e-20}).hi, -23.0);
    // The first two pairs leave the domain by their low word alone, so a test of the high word
    // would take them for the poles.
    for (DDReal x : {DDReal{1.0, 1.0e-20}, DDReal{-1.0, -1.0e-20}, DDReal{1.0000000000000002, 0.0}, DDReal{inf, 0.0},
                     DDReal{-inf, 0.0}}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(std::isnan(atanh_of(x).hi)) << x.hi << " " << x.lo;
        EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << x.hi;
    }
    EXPECT_TRUE(std::isnan(atanh_of({nan, 0.0}).hi));
    EXPECT_TRUE(same(atanh_of({1e-18, 1e-35}), {1e-18, 1e-35}));
    // The last argument is the largest double below 1, where the result is about 27 ln 2, or 18.7.
    for (double x : {0.5, 0.4999999999999999, 0.3, 0.75, 1 - 0x1p-53})
        EXPECT_GE(bits_against_quad(atanh_of({x, 0.0}), atanhq(__float128(x))), 104) << x;
}

TEST(DoubleDoubleInverseHyperbolic, SweepsAgainstQuad)
{
    int n = samples(3000);
    EXPECT_GE(sweep("asinh |x| in [2**-60, 2**1000]", n, 21, asinh_of, [](__float128 x) { return asinhq(x); },
                    log_uniform_sampler(0x1p-60, 0x1p1000, true))
                  .worst,
              100);
    EXPECT_GE(sweep("acosh x in [1 + 2**-6, 2**1000]", n, 22, acosh_of, [](__float128 x) { return acoshq(x); },
                    [](std::mt19937_64 &rng) {
                        // For large draws the added 1 rounds away; it matters near the lower end,
                        // where it keeps h at or above 1 + 2**-6.
                        double h = 1 + log_uniform(0x1p-6, 0x1p1000, rng);
                        return DDReal{h, low_word(h, rng)};
                    })
                  .worst,
              100);
    EXPECT_GE(sweep("atanh |x| in [2**-60, 1)", n, 23, atanh_of, [](__float128 x) { return atanhq(x); },
                    [](std::mt19937_64 &rng) {
                        double h = log_uniform(0x1p-60, 1, rng);
                        // A draw that rounds up to 1 would land on the pole, so 0.5 replaces it
                        // and the sample count is kept.
                        if (h >= 1) h = 0.5;
                        if (rng() & 1) h = -h;
                        return DDReal{h, low_word(h, rng)};
                    })
                  .worst,
              100);
    EXPECT_GE(sweep("atanh x in [-0.5, 0.5]", n, 24, atanh_of, [](__float128 x) { return atanhq(x); },
                    uniform_sampler(-0.5, 0.5))
                  .worst,
              100);
}

} // namespace
