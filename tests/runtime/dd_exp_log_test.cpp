// Double-double EXP, LOG and LOG10 against libquadmath.  Every argument is a
// pair whose sum is exact in __float128 (a low word of zero, or one between
// 2**-60 of the high word and half its ulp), so the quad function sees the
// same value.  Errors are counted in units of 2**-105 of the result's binary
// order (a double-double ulp), never finer than the smallest subnormal; the
// sweeps print their maximum and 99.9th-percentile errors.

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include <quadmath.h>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
const double dmax = std::numeric_limits<double>::max();
const double tiny = std::numeric_limits<double>::denorm_min();

#if defined(__SANITIZE_ADDRESS__)
constexpr int SAMPLES = 4000;
#else
constexpr int SAMPLES = 200000;
#endif

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

__float128 quad(DDReal a) { return __float128(a.hi) + __float128(a.lo); }

// Error of got against the reference in double-double ulps of the reference.
double ulps(DDReal got, __float128 want)
{
    if (want == 0) return got.hi == 0 && got.lo == 0 ? 0.0 : 1e30;
    __float128 unit = ldexpq(__float128(1), std::max(ilogbq(want) - 105, -1074));
    return double(fabsq(quad(got) - want) / unit);
}

// Bits of relative accuracy, -log2(|got - want| / |want|).
double accurate_bits(DDReal got, __float128 want)
{
    __float128 d = fabsq(quad(got) - want);
    if (d == 0) return 128;
    return -double(log2q(d / fabsq(want)));
}

// A low word for h: zero one time in eight, otherwise a magnitude between
// 2**-58 |h| and half an ulp of h, of either sign.
double low_word(double h, std::mt19937_64 &rng)
{
    if ((rng() & 7) == 0 || h == 0 || !std::isfinite(h)) return 0.0;
    int e = std::ilogb(h);
    if (e - 53 < -1074 + 52) return 0.0;   // no room for a normal low word
    std::uniform_real_distribution<double> u(0x1p-5, 1.0);
    double l = std::ldexp(u(rng), e - 53);
    return (rng() & 1) ? -l : l;
}

DDReal operand(double h, std::mt19937_64 &rng) { return DDReal{h, low_word(h, rng)}; }

// |x| = 2**U, U uniform in [lo, hi].
double log_uniform(double lo, double hi, std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> u(lo, hi);
    return std::exp2(u(rng));
}

struct Sweep {
    const char *name;
    std::vector<double> errors;
    double worst_bits = 128;
    double worst = -1;
    DDReal worst_arg{0, 0};

    void add(DDReal arg, DDReal got, __float128 want)
    {
        double e = ulps(got, want);
        errors.push_back(e);
        if (e > worst) {
            worst = e;
            worst_arg = arg;
        }
        if (want != 0 && ilogbq(want) - 105 >= -1074) worst_bits = std::min(worst_bits, accurate_bits(got, want));
    }

    // Returns {max, 99.9th percentile} and prints them.
    std::pair<double, double> report()
    {
        std::vector<double> e = errors;
        std::sort(e.begin(), e.end());
        double mx = e.back();
        double p999 = e[size_t(double(e.size() - 1) * 0.999)];
        char accuracy[48] = "";
        if (worst_bits < 128) std::snprintf(accuracy, sizeof accuracy, ", min accuracy %.1f bits", worst_bits);
        std::printf("[ errors   ] %-34s n=%zu max %.2f ulp, 99.9%% %.2f ulp%s (worst at %a %a)\n", name, e.size(), mx,
                    p999, accuracy, worst_arg.hi, worst_arg.lo);
        return {mx, p999};
    }
};

TEST(DoubleDoubleExp, KnownValues)
{
    DDReal r = __ZUNf90_exp_dd(0.0, 0.0);
    EXPECT_EQ(r.hi, 1.0);
    EXPECT_EQ(r.lo, 0.0);
    r = __ZUNf90_exp_dd(-0.0, 0.0);
    EXPECT_EQ(r.hi, 1.0);
    EXPECT_EQ(r.lo, 0.0);
    r = __ZUNf90_exp_dd(1.0, 0.0);
    EXPECT_LE(ulps(r, strtoflt128("2.71828182845904523536028747135266250", nullptr)), 4.0);
    EXPECT_EQ(r.hi, M_E);
    DDReal one{1.0, 0.0};
    r = __ZUNf90_exp_dd_arg(&one);
    EXPECT_EQ(r.hi, M_E);
    // A subnormal argument: 1 + x, the low word keeping x.
    r = __ZUNf90_exp_dd(0x1p-1070, 0.0);
    EXPECT_EQ(r.hi, 1.0);
    EXPECT_EQ(r.lo, 0x1p-1070);
    // exp(-740) has a subnormal high word; exp(-800) is zero.
    r = __ZUNf90_exp_dd(-740.0, 0.0);
    EXPECT_GT(r.hi, 4.1e-322);
    EXPECT_LT(r.hi, 4.3e-322);
    r = __ZUNf90_exp_dd(-800.0, 0.0);
    EXPECT_EQ(r.hi, 0.0);
    EXPECT_EQ(r.lo, 0.0);
}

// The largest arguments: every argument whose exponential is finite gives a
// finite result (up to log of the largest double, where 2**1024 is needed
// as the scale), beyond it +Inf.
TEST(DoubleDoubleExp, OverflowThreshold)
{
    const double over = 709.782712893384;   // the double just below log(largest double)
    ASSERT_EQ(bits(over), 0x40862E42FEFA39EFu);
    DDReal r = __ZUNf90_exp_dd(over, 0.0);
    ASSERT_TRUE(std::isfinite(r.hi));
    EXPECT_GT(r.hi, 1.7976931348622e308);
    EXPECT_LE(ulps(r, expq(__float128(over))), 4.0);
    r = __ZUNf90_exp_dd(std::nextafter(over, inf), 0.0);
    EXPECT_EQ(r.hi, inf);
    EXPECT_EQ(r.lo, 0.0);

    // The old limit 1023 ln 2 and the doubles just above it are finite.
    for (double x : {709.0895657128241, std::nextafter(709.0895657128241, inf), 709.5, 709.78}) {
        r = __ZUNf90_exp_dd(x, 0.0);
        EXPECT_TRUE(std::isfinite(r.hi)) << x;
        EXPECT_LE(ulps(r, expq(__float128(x))), 4.0) << x;
    }
}

// The special arguments and the flags they raise.
TEST(DoubleDoubleExpLog, SpecialValuesAndFlags)
{
    enum Fn { EXP, LOG, LOG10 };
    struct Case {
        Fn fn;
        double xh, xl;
        double hi;   // NaN for a NaN result
        int flags;   // of FE_OVERFLOW, FE_UNDERFLOW, FE_INVALID, FE_DIVBYZERO
        int ignored = 0;
    };
    const Case cases[] = {
        {EXP, inf, 0.0, inf, 0},
        {EXP, -inf, 0.0, 0.0, 0},
        {EXP, nan, 0.0, nan, 0},
        {EXP, 1.0, nan, nan, 0},
        {EXP, dmax, 0.0, inf, FE_OVERFLOW},
        {EXP, 710.0, 0.0, inf, FE_OVERFLOW},
        {EXP, -dmax, 0.0, 0.0, FE_UNDERFLOW},
        {EXP, -1500.0, 0.0, 0.0, FE_UNDERFLOW},
        {EXP, -1418.1791314256482, 0.0, 0.0, FE_UNDERFLOW},
        {EXP, -800.0, 0.0, 0.0, FE_UNDERFLOW},
        // A subnormal argument may raise underflow on its way through r**2.
        {EXP, tiny, 0.0, 1.0, 0, FE_UNDERFLOW},
        {EXP, -tiny, 0.0, 1.0, 0, FE_UNDERFLOW},
        {LOG, 0.0, 0.0, -inf, FE_DIVBYZERO},
        {LOG, -0.0, 0.0, -inf, FE_DIVBYZERO},
        {LOG, -1.0, 0.0, nan, FE_INVALID},
        {LOG, -tiny, 0.0, nan, FE_INVALID},
        {LOG, -inf, 0.0, nan, FE_INVALID},
        {LOG, -1500.0, 0.0, nan, FE_INVALID},
        {LOG, inf, 0.0, inf, 0},
        {LOG, nan, 0.0, nan, 0},
        {LOG, 1.0, 0.0, 0.0, 0},
        {LOG10, 0.0, 0.0, -inf, FE_DIVBYZERO},
        {LOG10, -0.0, 0.0, -inf, FE_DIVBYZERO},
        {LOG10, -2.0, 0.0, nan, FE_INVALID},
        {LOG10, -inf, 0.0, nan, FE_INVALID},
        {LOG10, inf, 0.0, inf, 0},
        {LOG10, nan, 0.0, nan, 0},
        {LOG10, 1.0, 0.0, 0.0, 0},
    };
    const int watched = FE_OVERFLOW | FE_UNDERFLOW | FE_INVALID | FE_DIVBYZERO;
    const char *names[] = {"exp", "log", "log10"};
    for (const Case &c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        DDReal r = c.fn == EXP ? __ZUNf90_exp_dd(c.xh, c.xl)
                   : c.fn == LOG ? __ZUNf90_log_dd(c.xh, c.xl)
                                 : __ZUNf90_log10_dd(c.xh, c.xl);
        int raised = std::fetestexcept(watched);
        std::feclearexcept(FE_ALL_EXCEPT);
        SCOPED_TRACE(testing::Message() << names[c.fn] << "(" << c.xh << ", " << c.xl << ")");
        if (std::isnan(c.hi)) {
            EXPECT_TRUE(std::isnan(r.hi));
        } else {
            EXPECT_EQ(r.hi, c.hi);
            if (!std::isfinite(c.hi) || c.hi == 0) {
                EXPECT_EQ(bits(r.lo), 0u);
            }
        }
        EXPECT_EQ(raised & ~c.ignored, c.flags);
    }
}

TEST(DoubleDoubleLog, KnownValues)
{
    // log 2 is the double-double nearest ln 2.
    DDReal r = __ZUNf90_log_dd(2.0, 0.0);
    EXPECT_EQ(bits(r.hi), 0x3FE62E42FEFA39EFu);
    EXPECT_EQ(bits(r.lo), 0x3C7ABC9E3B39803Fu);
    r = __ZUNf90_log_dd(0.5, 0.0);
    EXPECT_EQ(bits(r.hi), 0xBFE62E42FEFA39EFu);
    EXPECT_EQ(bits(r.lo), 0xBC7ABC9E3B39803Fu);
    // The smallest subnormal, the largest double.
    r = __ZUNf90_log_dd(tiny, 0.0);
    EXPECT_NEAR(r.hi, -744.4400719213812, 1e-12);
    EXPECT_LE(ulps(r, logq(__float128(tiny))), 4.0);
    DDReal big{dmax, 0x1p970};
    r = __ZUNf90_log_dd_arg(&big);
    EXPECT_LE(ulps(r, logq(quad(big))), 4.0);
    // log10(10) is 1 to double-double accuracy.
    r = __ZUNf90_log10_dd(10.0, 0.0);
    EXPECT_EQ(r.hi, 1.0);
    EXPECT_LE(std::fabs(r.lo), 0x1p-103);
    DDReal ten{10.0, 0.0};
    EXPECT_EQ(__ZUNf90_log10_dd_arg(&ten).hi, 1.0);
    // exp and log undo each other.
    r = __ZUNf90_exp_dd(3.25, 0x1p-60);
    r = __ZUNf90_log_dd(r.hi, r.lo);
    EXPECT_LE(std::fabs(double(quad(r) - (__float128(3.25) + __float128(0x1p-60)))), 0x1p-100);
}

// Values to about 160 bits (three words) from mpmath: the error is measured
// without a quad reference.
TEST(DoubleDoubleExpLog, GoldenValues)
{
    struct Golden {
        int fn;
        uint64_t xh, xl, v0, v1, v2;
    };
    const Golden golden[] = {
#include "dd_exp_log_golden.inc"
    };
    double worst = 0;
    for (const Golden &g : golden) {
        double xh = std::bit_cast<double>(g.xh), xl = std::bit_cast<double>(g.xl);
        double v0 = std::bit_cast<double>(g.v0), v1 = std::bit_cast<double>(g.v1), v2 = std::bit_cast<double>(g.v2);
        DDReal r = g.fn == 0 ? __ZUNf90_exp_dd(xh, xl) : g.fn == 1 ? __ZUNf90_log_dd(xh, xl) : __ZUNf90_log10_dd(xh, xl);
        SCOPED_TRACE(testing::Message() << "function " << g.fn << std::hexfloat << " of " << xh << " + " << xl);
        if (v0 == 0) {
            EXPECT_EQ(r.hi, 0.0);
            continue;
        }
        double unit = std::ldexp(1.0, std::max(std::ilogb(v0) - 105, -1074));
        double err = std::fabs(((r.hi - v0) + (r.lo - v1)) - v2) / unit;
        worst = std::max(worst, err);
        EXPECT_LE(err, 4.0);
    }
    std::printf("[ errors   ] golden values (mpmath)             n=%zu max %.2f ulp\n", std::size(golden), worst);
}

// Sampled sweeps: log-uniform magnitudes over each function's domain, both
// signs for EXP, and the neighbourhoods of 1 for the logarithms.
TEST(DoubleDoubleExp, SweepAgainstQuad)
{
    std::mt19937_64 rng(110);
    Sweep normal{"exp |x| in [2^-60, 709.78]", {}};
    Sweep tail{"exp x in [-745.2, -671]", {}};
    for (int i = 0; i < SAMPLES; i++) {
        double h = log_uniform(-60, std::log2(709.78), rng);
        if (rng() & 1) h = -h;
        DDReal x = operand(h, rng);
        normal.add(x, __ZUNf90_exp_dd(x.hi, x.lo), expq(quad(x)));
    }
    std::uniform_real_distribution<double> deep(-745.2, -671.0);
    for (int i = 0; i < SAMPLES / 10; i++) {
        DDReal x = operand(deep(rng), rng);
        tail.add(x, __ZUNf90_exp_dd(x.hi, x.lo), expq(quad(x)));
    }
    auto [mx, p] = normal.report();
    EXPECT_LE(mx, 8.0);
    EXPECT_LE(p, 4.0);
    EXPECT_LE(tail.report().first, 2.0);
}

TEST(DoubleDoubleLog, SweepAgainstQuad)
{
    std::mt19937_64 rng(111);
    Sweep whole{"log x in [2^-1074, 2^1024)", {}};
    Sweep near_one{"log |x - 1| in [2^-100, 2^-1]", {}};
    Sweep whole10{"log10 x in [2^-1074, 2^1024)", {}};
    for (int i = 0; i < SAMPLES; i++) {
        double h = log_uniform(-1074, 1023.99, rng);
        DDReal x = operand(h, rng);
        whole.add(x, __ZUNf90_log_dd(x.hi, x.lo), logq(quad(x)));
        whole10.add(x, __ZUNf90_log10_dd(x.hi, x.lo), log10q(quad(x)));
        double d = log_uniform(-100, -1, rng);
        h = (rng() & 1) ? 1 + d : 1 - d;
        x = operand(h, rng);
        near_one.add(x, __ZUNf90_log_dd(x.hi, x.lo), logq(quad(x)));
    }
    for (Sweep *s : {&whole, &near_one, &whole10}) {
        auto [mx, p] = s->report();
        EXPECT_LE(mx, 8.0) << s->name;
        EXPECT_LE(p, 4.0) << s->name;
    }
}

// 64 doubles either side of every boundary where the computation changes
// its path: EXP's overflow limit, the old limit 1023 ln 2, the underflow
// limit -2046 ln 2, the end of the subnormal range, zero; LOG's series
// bounds 0.99 and 1.01, its reduction bounds 1/sqrt 2 and sqrt 2, and 1.
TEST(DoubleDoubleExpLog, AroundThresholds)
{
    std::mt19937_64 rng(112);
    auto around = [](double t, int i) {
        double x = t;
        for (int k = 0; k < std::abs(i); k++) x = std::nextafter(x, i < 0 ? -inf : inf);
        return x;
    };
    Sweep e{"exp near its limits", {}};
    for (double t : {709.782712893384, 709.0895657128241, -745.1332191019411, -708.3964185322641}) {
        for (int i = -64; i <= 64; i++) {
            double h = around(t, i);
            DDReal x = i % 2 ? operand(h, rng) : DDReal{h, 0.0};
            __float128 want = expq(quad(x));
            DDReal got = __ZUNf90_exp_dd(x.hi, x.lo);
            if (want > __float128(dmax)) {
                EXPECT_EQ(got.hi, inf) << std::hexfloat << h;
                continue;
            }
            e.add(x, got, want);
        }
    }
    for (int i = -64; i <= 64; i++) {
        DDReal z{i * 0x1p-1074, 0.0};
        DDReal got = __ZUNf90_exp_dd(z.hi, z.lo);
        EXPECT_EQ(got.hi, 1.0);
        EXPECT_LE(std::fabs(got.lo - z.hi), 0x1p-1072);   // r = x/2 rounds on the subnormal grid
        double h = around(-1418.1791314256482, i);
        got = __ZUNf90_exp_dd(h, 0.0);
        EXPECT_EQ(got.hi, 0.0);
        EXPECT_EQ(got.lo, 0.0);
    }
    EXPECT_LE(e.report().first, 4.0);

    Sweep l{"log near its path bounds", {}};
    Sweep l10{"log10 near its path bounds", {}};
    for (double t : {0.99, 1.01, 0.7071067811865476, 1.4142135623730951, 1.0}) {
        for (int i = -64; i <= 64; i++) {
            DDReal x = operand(around(t, i), rng);
            l.add(x, __ZUNf90_log_dd(x.hi, x.lo), logq(quad(x)));
            l10.add(x, __ZUNf90_log10_dd(x.hi, x.lo), log10q(quad(x)));
        }
    }
    EXPECT_LE(l.report().first, 8.0);
    EXPECT_LE(l10.report().first, 8.0);
}

} // namespace
