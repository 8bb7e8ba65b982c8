// The double-double complex functions: EXP, LOG, SQRT, the complex power,
// the trigonometric and hyperbolic functions and their inverses.  Edge
// cases of each family with its thresholds (1022 ln 2, 2**509.5, 2**-484.5,
// 105 ln 2, 53 ln 2, 512.5 ln 2, 2**511, 2**-511, the ACOS bound 1e17), the
// branch cuts' signed zeros, the identities (cosh z = cos(iz) and the
// inverses through +-iz bit for bit), and samples against libquadmath.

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
const double pi = 3.141592653589793;
const DDReal PI{3.141592653589793, 1.2246467991473532e-16};

#if defined(__SANITIZE_ADDRESS__)
constexpr int SAMPLES = 500;
#else
constexpr int SAMPLES = 6000;
#endif

using Fn = DDComplex (*)(const DDComplex *);
using QFn = __complex128 (*)(__complex128);

DDComplex ddc(double re, double im) { return DDComplex{{re, 0}, {im, 0}}; }
DDComplex call(Fn f, DDComplex z) { return f(&z); }

double log2_error(DDComplex got, __complex128 want)
{
    __float128 m = fmaxq(fabsq(__real__ want), fabsq(__imag__ want));
    if (!finiteq(m) || m == 0) return -300;
    __float128 d = hypotq(quad(got.re) - __real__ want, quad(got.im) - __imag__ want);
    if (isnanq(d)) return 100;
    if (d == 0) return -300;
    return double(log2q(d / m));
}

DDReal operand(double h, std::mt19937_64 &rng)
{
    if (h == 0 || (rng() & 7) == 0) return DDReal{h, 0};
    std::uniform_real_distribution<double> u(0x1p-5, 1.0);
    double l = std::ldexp(u(rng), std::ilogb(h) - 54);
    return DDReal{h, (rng() & 1) ? -l : l};
}

TEST(DDComplexExpLogSqrt, EdgeCases)
{
    // EXP beyond the range of exp_dd alone, and the overflowed exponential
    // times a zero sine.
    DDComplex r = call(__ZUNf90_exp_ddc, ddc(709.5, 1.5));
    EXPECT_LE(log2_error(r, cexpq(cq(709.5, 1.5))), -100) << show(r);
    r = call(__ZUNf90_exp_ddc, ddc(709.7, 0));
    EXPECT_LE(log2_error(r, cexpq(cq(709.7, 0))), -100) << show(r);
    EXPECT_TRUE(same(r.im, DDReal{0, 0})) << show(r);
    r = call(__ZUNf90_exp_ddc, ddc(711, 0));
    EXPECT_TRUE(r.re.hi == inf && same(r.im.hi, 0.0)) << show(r);
    // 710: step 4, the real part overflowing in the doubling.
    r = call(__ZUNf90_exp_ddc, ddc(710, 0));
    EXPECT_TRUE(r.re.hi == inf && r.im.hi == 0 && !std::isnan(r.im.lo)) << show(r);
    for (double x : {708.3964185322641, std::nextafter(708.3964185322641, 800.0), 1.0, -600.0})
        for (double y : {0.0, 2.0, -1e5}) {
            r = call(__ZUNf90_exp_ddc, ddc(x, y));
            EXPECT_LE(log2_error(r, cexpq(cq(x, y))), -100) << x << " " << y;
        }
    // LOG: the cut, the scalings.
    r = call(__ZUNf90_log_ddc, ddc(-1, 0));
    EXPECT_TRUE(same(r.re, DDReal{0, 0}) && same(r.im, PI)) << show(r);
    r = call(__ZUNf90_log_ddc, ddc(-1, -0.0));
    EXPECT_TRUE(same(r.re, DDReal{0, 0}) && same(r.im, DDReal{-PI.hi, -PI.lo})) << show(r);
    r = call(__ZUNf90_log_ddc, ddc(1e300, 1e300));
    EXPECT_NEAR(r.re.hi, 691.122, 1e-3);
    r = call(__ZUNf90_log_ddc, ddc(1e-300, 1e-300));
    EXPECT_NEAR(r.re.hi, -690.429, 1e-3);
    r = call(__ZUNf90_log_ddc, ddc(0, 0));
    EXPECT_EQ(r.re.hi, -inf);
    for (double m : {2.3701879770272943e+153, std::nextafter(2.3701879770272943e+153, 0), 1.4156865331029228e-146,
                     std::nextafter(1.4156865331029228e-146, 1.0), 1e300, 1e-300, 4.9e-324})
        for (double g : {1.0, 0.25, -1e-3}) {
            r = call(__ZUNf90_log_ddc, ddc(m, m * g));
            EXPECT_LE(log2_error(r, clogq(cq(m, m * g))), -100) << m << " " << g;
        }
    // SQRT: the halved path, the cut, signed zeros, infinite parts.
    const struct {
        double x, y, wr, wi;
    } roots[] = {{4, 0, 2, 0}, {-4, 0, 0, 2}, {-4, -0.0, 0, -2}, {0, 0, 0, 0}, {-0.0, -0.0, 0, -0.0},
                 {1, inf, inf, inf}, {-1, -inf, inf, -inf}};
    for (auto c : roots) {
        r = call(__ZUNf90_sqrt_ddc, ddc(c.x, c.y));
        EXPECT_TRUE(same(r.re.hi, c.wr) && same(r.im.hi, c.wi)) << c.x << " " << c.y << " " << show(r);
    }
    r = call(__ZUNf90_sqrt_ddc, ddc(0, 1));
    EXPECT_LE(log2_error(r, csqrtq(cq(0, 1))), -104) << show(r);
    for (double x : {1.7e308, -1.7e308, 1.0, std::nextafter(1.0, 2.0), -1e-200})
        for (double y : {1.7e308, 3.0, -1e-300}) {
            r = call(__ZUNf90_sqrt_ddc, ddc(x, y));
            EXPECT_LE(log2_error(r, csqrtq(cq(x, y))), -100) << x << " " << y;
        }
}

TEST(DDComplexPower, ComplexExponent)
{
    // Integral exponents go to the integer power; others do not.
    DDComplex z{{1.1, 0x1p-60}, {-0.3, 0}};
    DDComplex a = __ZUNf90_ddc_pow_ddc(z, ddc(2, 0)), b = __ZUNf90_ddc_pow_i4(2, z);
    EXPECT_TRUE(same(a.re, b.re) && same(a.im, b.im));
    a = __ZUNf90_ddc_pow_ddc(z, ddc(1000000, 0));
    b = __ZUNf90_ddc_pow_i4(1000000, z);
    EXPECT_TRUE(same(a.re, b.re) && same(a.im, b.im));
    a = __ZUNf90_ddc_pow_ddc(ddc(1.0000001, 0), ddc(1000001, 0));
    b = __ZUNf90_ddc_pow_i4(1000001, ddc(1.0000001, 0));
    EXPECT_FALSE(same(a.re, b.re) && same(a.im, b.im));
    a = __ZUNf90_ddc_pow_ddc(z, DDComplex{{2, 0x1p-60}, {0, 0}});
    EXPECT_LE(log2_error(a, cpowq(cq(z), cq(DDComplex{{2, 0x1p-60}, {0, 0}}))), -98);
    // A zero base: +0 for Re w >= 0, the pole for Re w < 0.
    DDComplex r;
    int f = flags_of([&] { r = __ZUNf90_ddc_pow_ddc(ddc(0, 0), ddc(-2.5, 0)); });
    EXPECT_TRUE(r.re.hi == inf && same(r.im, DDReal{0, 0})) << show(r);
    EXPECT_EQ(f & FE_DIVBYZERO, FE_DIVBYZERO);
    r = __ZUNf90_ddc_pow_ddc(ddc(0, -0.0), ddc(2.5, -1));
    EXPECT_TRUE(same(r.re, DDReal{0, 0}) && same(r.im, DDReal{0, 0})) << show(r);
    r = __ZUNf90_ddc_pow_ddc(ddc(0, 0), ddc(0, 1));
    EXPECT_TRUE(same(r.re, DDReal{0, 0}) && same(r.im, DDReal{0, 0})) << show(r);
    // The argument of -1 + 0i is +pi: (-1)**0.5 = i.
    r = __ZUNf90_ddc_pow_ddc(ddc(-1, 0), ddc(0.5, 0));
    EXPECT_LE(std::fabs(r.re.hi), 1e-31);
    EXPECT_EQ(r.im.hi, 1.0);
    std::mt19937_64 rng(4134);
    std::uniform_real_distribution<double> u(-2, 2);
    double worst = -300;
    for (int i = 0; i < SAMPLES; i++) {
        DDComplex zz{operand(u(rng), rng), operand(u(rng), rng)};
        DDComplex w{operand(u(rng), rng), operand(u(rng), rng)};
        DDComplex p = __ZUNf90_ddc_pow_ddc(zz, w);
        worst = std::max(worst, log2_error(p, cpowq(cq(zz), cq(w))));
    }
    std::printf("ddc_pow_ddc normwise error at most 2**%.2f\n", worst);
    EXPECT_LE(worst, -96);
}

TEST(DDComplexTrig, EdgeCasesAndIdentities)
{
    DDComplex r = call(__ZUNf90_sin_ddc, ddc(0, 100));
    EXPECT_TRUE(same(r.re.hi, 0.0));
    EXPECT_NEAR(r.im.hi / 1.3440585709080678e43, 1, 1e-15);
    r = call(__ZUNf90_sin_ddc, ddc(0, -100));
    EXPECT_LT(r.im.hi, 0);
    // The zero sine times the overflowed e**|y|/2 is a zero, the cosine
    // times it an infinity.
    r = call(__ZUNf90_sin_ddc, ddc(0, 800));
    EXPECT_TRUE(same(r.re.hi, 0.0) && r.im.hi == inf) << show(r);
    r = call(__ZUNf90_sinh_ddc, ddc(800, 0));
    EXPECT_TRUE(r.re.hi == inf && same(r.im.hi, 0.0)) << show(r);
    r = call(__ZUNf90_cosh_ddc, ddc(-800, -0.0));
    EXPECT_TRUE(r.re.hi == inf && same(r.im.hi, 0.0)) << show(r);
    // Regime bounds: |y0| = 1 and 105 ln 2 exactly, and just beyond.
    const Fn fns[] = {__ZUNf90_sin_ddc, __ZUNf90_cos_ddc, __ZUNf90_sinh_ddc, __ZUNf90_cosh_ddc};
    const QFn qfns[] = {csinq, ccosq, csinhq, ccoshq};
    for (double t : {1.0, std::nextafter(1.0, 2.0), 72.78045395879425, std::nextafter(72.78045395879425, 80.0), -1.0,
                     -72.78045395879425, 0x1p-40, 300.0})
        for (int k = 0; k < 4; k++) {
            DDComplex z = k < 2 ? ddc(0.7, t) : ddc(t, 0.7);
            DDComplex w = call(fns[k], z);
            EXPECT_LE(log2_error(w, qfns[k](cq(z))), -100) << k << " " << t;
        }
    // TAN: tan(0.5 + 0i) is the real tangent; +-1 beyond 53 ln 2; +0 beyond
    // 512.5 ln 2; the double-angle formulas from 2**1022 on.
    r = call(__ZUNf90_tan_ddc, ddc(0.5, 0));
    DDReal t = __ZUNf90_tan_dd(0.5, 0);
    EXPECT_TRUE(same(r.re, t) && same(r.im, DDReal{0, 0}));
    for (double y : {36.8, -40.0, 355.2, 356.0}) {
        r = call(__ZUNf90_tan_ddc, ddc(1, y));
        EXPECT_TRUE(same(r.im, DDReal{y > 0 ? 1.0 : -1.0, 0})) << y << show(r);
        if (std::fabs(y) > 355.237930036972) {
            EXPECT_TRUE(same(r.re, DDReal{0, 0})) << show(r);
        }
    }
    r = call(__ZUNf90_tan_ddc, ddc(0x1p1022, 1));
    EXPECT_LE(log2_error(r, ctanq(cq(0x1p1022, 1))), -95) << show(r);
    // TANH: tanh(40 + 0i) = (1, +0) exactly.
    r = call(__ZUNf90_tanh_ddc, ddc(40, 0));
    EXPECT_TRUE(r.re.hi == 1 && r.im.hi == 0) << show(r);

    std::mt19937_64 rng(136);
    std::uniform_real_distribution<double> u(-80, 80);
    for (int i = 0; i < 300; i++) {
        DDComplex z{operand(u(rng), rng), operand(u(rng) / 8, rng)};
        DDComplex iz{{-z.im.hi, -z.im.lo}, z.re};
        DDComplex a = call(__ZUNf90_cosh_ddc, z), b = call(__ZUNf90_cos_ddc, iz);
        EXPECT_TRUE(same(a.re, b.re) && same(a.im, b.im));
        DDComplex th = call(__ZUNf90_tanh_ddc, z), tn = call(__ZUNf90_tan_ddc, iz);
        EXPECT_TRUE(same(th.re, tn.im) && same(th.im, DDReal{-tn.re.hi, -tn.re.lo}));
    }
}

TEST(DDComplexInverse, EdgeCasesAndIdentities)
{
    const double acosh2 = 1.3169578969248166;
    DDComplex r = call(__ZUNf90_asinh_ddc, ddc(0.7, 0));
    EXPECT_TRUE(same(r.re, __ZUNf90_asinh_dd(0.7, 0)) && same(r.im, DDReal{0, 0}));
    r = call(__ZUNf90_acosh_ddc, ddc(-2, 0));
    EXPECT_TRUE(same(r.im, PI)) << show(r);
    EXPECT_NEAR(r.re.hi, acosh2, 3e-16);
    r = call(__ZUNf90_acosh_ddc, ddc(-2, -0.0));
    EXPECT_TRUE(same(r.im, DDReal{-PI.hi, -PI.lo})) << show(r);
    r = call(__ZUNf90_acos_ddc, ddc(0.5, 0));
    EXPECT_TRUE(same(r.re, __ZUNf90_acos_dd(0.5, 0)) && same(r.im.hi, -0.0)) << show(r);
    r = call(__ZUNf90_acos_ddc, ddc(2, 0));
    EXPECT_TRUE(same(r.re, DDReal{0, 0}) && r.im.hi < 0) << show(r);
    r = call(__ZUNf90_acos_ddc, ddc(2, -0.0));
    EXPECT_GT(r.im.hi, 0);
    r = call(__ZUNf90_acos_ddc, ddc(-2, 0));
    EXPECT_TRUE(same(r.re, PI) && r.im.hi < 0) << show(r);
    r = call(__ZUNf90_acos_ddc, ddc(1e18, 0));
    EXPECT_LE(log2_error(r, cacosq(cq(1e18, 0.0))), -100) << show(r);
    // The fold on the imaginary axis beyond +-i: the real part takes the
    // sign opposite to the zero's.
    const struct {
        double x, y, re_sign, im;
    } folds[] = {{0, 2, -1, pi / 2}, {-0.0, 2, 1, pi / 2}, {0, -2, -1, -pi / 2}, {-0.0, -2, 1, -pi / 2}};
    for (auto c : folds) {
        r = call(__ZUNf90_asinh_ddc, ddc(c.x, c.y));
        EXPECT_NEAR(r.re.hi, c.re_sign * acosh2, 3e-16) << c.x << " " << c.y;
        EXPECT_EQ(r.im.hi, c.im) << c.x << " " << c.y;
    }
    r = call(__ZUNf90_atanh_ddc, ddc(0, 1));
    EXPECT_LE(log2_error(r, cq(0, pi / 4)), -52);
    // ATANH of a real x beyond 1: atanh(1/x) + i pi/2 by the zero's sign.
    r = call(__ZUNf90_atanh_ddc, ddc(2, 0));
    EXPECT_LE(log2_error(r, catanhq(cq(2, 0))), -100) << show(r);
    r = call(__ZUNf90_atanh_ddc, ddc(-2, -0.0));
    EXPECT_LE(log2_error(r, catanhq(cq(-2, -0.0))), -100) << show(r);
    // A NaN with a nonzero imaginary word: NaN in all four words.
    for (Fn f : {__ZUNf90_asinh_ddc, __ZUNf90_acosh_ddc, __ZUNf90_atanh_ddc}) {
        r = call(f, ddc(NAN, 1));
        EXPECT_TRUE(std::isnan(r.re.hi) && std::isnan(r.re.lo) && std::isnan(r.im.hi) && std::isnan(r.im.lo));
    }
    // Scaling thresholds and tiny operands, against quad.
    const Fn fns[] = {__ZUNf90_asinh_ddc, __ZUNf90_acosh_ddc, __ZUNf90_atanh_ddc,
                      __ZUNf90_asin_ddc, __ZUNf90_acos_ddc, __ZUNf90_atan_ddc};
    const QFn qfns[] = {casinhq, cacoshq, catanhq, casinq, cacosq, catanq};
    for (double e : {0x1p511, std::nextafter(0x1p511, inf), 0x1p512, 1e300, 0x1p-511, 1e-160, 1e-300, 0x1p54})
        for (int k = 0; k < 6; k++)
            for (double g : {1.0, -0.5}) {
                DDComplex z = ddc(e, e * g);
                DDComplex w = call(fns[k], z);
                EXPECT_LE(log2_error(w, qfns[k](cq(z))), -98) << k << " " << e << " " << g;
            }
    std::mt19937_64 rng(137);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int i = 0; i < 300; i++) {
        DDComplex z{operand(u(rng), rng), operand(u(rng), rng)};
        DDComplex iz{{-z.im.hi, -z.im.lo}, z.re}, miz{z.im, {-z.re.hi, -z.re.lo}};
        DDComplex a = call(__ZUNf90_asin_ddc, z), t = call(__ZUNf90_asinh_ddc, iz);
        EXPECT_TRUE(same(a.re, t.im) && same(a.im, DDReal{-t.re.hi, -t.re.lo}));
        DDComplex b = call(__ZUNf90_atan_ddc, z), h = call(__ZUNf90_atanh_ddc, miz);
        EXPECT_TRUE(same(b.re, DDReal{-h.im.hi, -h.im.lo}) && same(b.im, h.re));
    }
}

// Samples log-uniform in modulus and uniform in argument, the axes and the
// neighbourhoods of +-1 and +-i, for every function.
TEST(DDComplexFunctions, AgainstQuad)
{
    struct F {
        const char *name;
        Fn fn;
        QFn q;
        double bound;  // log2 of the largest normwise error allowed
    };
    // The inverse functions take the logarithm of a modulus close to 1 for
    // operands near 0 and near the branch points; its rounding (2**-106 of
    // 1) is large beside a small result.
    const F fns[] = {
        {"exp", __ZUNf90_exp_ddc, cexpq, -100},     {"log", __ZUNf90_log_ddc, clogq, -100},
        {"sqrt", __ZUNf90_sqrt_ddc, csqrtq, -101},  {"sin", __ZUNf90_sin_ddc, csinq, -99},
        {"cos", __ZUNf90_cos_ddc, ccosq, -99},      {"tan", __ZUNf90_tan_ddc, ctanq, -90},
        {"sinh", __ZUNf90_sinh_ddc, csinhq, -99},   {"cosh", __ZUNf90_cosh_ddc, ccoshq, -99},
        {"tanh", __ZUNf90_tanh_ddc, ctanhq, -90},   {"asinh", __ZUNf90_asinh_ddc, casinhq, -80},
        {"acosh", __ZUNf90_acosh_ddc, cacoshq, -80}, {"atanh", __ZUNf90_atanh_ddc, catanhq, -80},
        {"asin", __ZUNf90_asin_ddc, casinq, -80},   {"acos", __ZUNf90_acos_ddc, cacosq, -80},
        {"atan", __ZUNf90_atan_ddc, catanq, -80},
    };
    std::mt19937_64 rng(1370);
    std::uniform_real_distribution<double> m(-20, 6), a(-pi, pi), near(-1e-6, 1e-6);
    double near_one = -300;
    for (const F &f : fns) {
        double worst = -300;
        std::string at;
        for (int i = 0; i < SAMPLES / 3; i++) {
            double r = std::exp2(m(rng)), t = a(rng);
            double x = r * std::cos(t), y = r * std::sin(t);
            switch (i % 10) {
            case 0: y = 0; break;
            case 1: x = 0; break;
            case 2: x = (i & 32 ? -1 : 1) + near(rng); y = near(rng); break;
            case 3: y = (i & 32 ? -1 : 1) + near(rng); x = near(rng); break;
            default: break;
            }
            DDComplex z{operand(x, rng), operand(y, rng)};
            // On a branch cut itself this library's sign conventions hold (the
            // edge tables test them); the quad library's may differ.
            std::string n = f.name;
            bool imaginary_cut = x == 0 && std::fabs(y) > 1, real_cut = y == 0 && std::fabs(x) > 1;
            if ((n == "asinh" || n == "atan") && imaginary_cut) continue;
            if ((n == "asin" || n == "acos" || n == "atanh") && real_cut) continue;
            double e = log2_error(call(f.fn, z), f.q(cq(z)));
            // LOG near |z| = 1: only the real part's absolute error is small.
            if (n == "log" && std::fabs(std::hypot(x, y) - 1) < 1e-3) {
                near_one = std::max(near_one, e);
                continue;
            }
            if (e > worst) {
                worst = e;
                at = show(z);
            }
        }
        std::printf("%-6s_ddc normwise error at most 2**%.2f at %s\n", f.name, worst, at.c_str());
        EXPECT_LE(worst, f.bound) << f.name << " at " << at;
    }
    std::printf("log   _ddc near |z| = 1: normwise error at most 2**%.2f\n", near_one);
}

} // namespace
