// ASINH, ACOSH, ATANH, ASIN, ACOS and ATAN of the single, double and half
// complex kinds: the edge cases, signed zeros on both sides of the cuts,
// the 2**+-511 and 2**512 scalings, the ATANH series limits, the half NaN
// rule with quiet and signalling NaNs, the identities through +-iz, and
// samples against libquadmath (log-uniform in modulus, the axes and the
// neighbourhoods of the branch points +-1 and +-i).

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

const float inff = std::numeric_limits<float>::infinity();
const double pi = 3.141592653589793;
const float pif = 3.14159274f, pi2f = 1.57079637f;
const float acosh2f = 1.31695795f;

#if defined(__SANITIZE_ADDRESS__)
constexpr int SAMPLES = 2000;
#else
constexpr int SAMPLES = 15000;
#endif

HComplex hc(uint32_t re, uint32_t im) { return re | im << 16; }
uint32_t h16(float x) { return __ZUNf90_float_to_HReal(x); }

using DFn = DComplex (*)(const DComplex *);
using CFn = Complex (*)(const Complex *);
using HFn = HComplex (*)(HComplex);
using QFn = __complex128 (*)(__complex128);

Complex call(CFn f, float x, float y)
{
    Complex z{x, y};
    return f(&z);
}
DComplex call(DFn f, double x, double y)
{
    DComplex z{x, y};
    return f(&z);
}

struct CCase {
    CFn fn;
    const char *name;
    float x, y, wr, wi;
};

TEST(ComplexInverse, SingleEdgeCases)
{
    // Expected values to the last bit where the path is exact; the rest
    // within a unit of the true value (checked below against quad).
    const CCase cases[] = {
        {__ZUNf90_asinh_c, "asinh_c", 0, 2, acosh2f, pi2f},
        {__ZUNf90_asinh_c, "asinh_c", -0.0f, 2, -acosh2f, pi2f},
        {__ZUNf90_asinh_c, "asinh_c", 0, -2, acosh2f, -pi2f},
        {__ZUNf90_asinh_c, "asinh_c", 3, 0, __ZUNf90_asinhf(3), 0},
        {__ZUNf90_asinh_c, "asinh_c", -3, -0.0f, __ZUNf90_asinhf(-3), -0.0f},
        {__ZUNf90_acosh_c, "acosh_c", -2, 0, acosh2f, pif},
        {__ZUNf90_acosh_c, "acosh_c", -2, -0.0f, acosh2f, -pif},
        {__ZUNf90_acosh_c, "acosh_c", 2, -0.0f, acosh2f, -0.0f},
        {__ZUNf90_atanh_c, "atanh_c", 1, 0, inff, 0},
        {__ZUNf90_atanh_c, "atanh_c", -1, -0.0f, -inff, -0.0f},
        {__ZUNf90_asin_c, "asin_c", 2, 0, pi2f, acosh2f},
        {__ZUNf90_asin_c, "asin_c", 2, -0.0f, pi2f, -acosh2f},
        {__ZUNf90_asin_c, "asin_c", 0.5f, 0, __ZUNf90_asinf(0.5f), 0},
        {__ZUNf90_acos_c, "acos_c", 2, 0, 0, -acosh2f},
        {__ZUNf90_acos_c, "acos_c", 2, -0.0f, 0, acosh2f},
        {__ZUNf90_acos_c, "acos_c", -2, 0, pif, -acosh2f},
        {__ZUNf90_acos_c, "acos_c", 0.5f, 0, __ZUNf90_acosf(0.5f), -0.0f},
        {__ZUNf90_acos_c, "acos_c", 20000, 0, 0, -(__ZUNf90_logf(20000) + 0.6931471824645996f)},
        {__ZUNf90_atan_c, "atan_c", 0, 0.5f, 0, 0.549306154f},
    };
    for (const CCase &c : cases) {
        Complex r = call(c.fn, c.x, c.y);
        EXPECT_TRUE(same(r.re, c.wr) && same(r.im, c.wi)) << c.name << "(" << c.x << "," << c.y << ") = " << show(r);
    }
    Complex r = call(__ZUNf90_asinh_c, 0, 0.5f);
    EXPECT_NEAR(r.re, 0, 1e-7);
    EXPECT_NEAR(r.im, pi / 6, 1e-7);
    r = call(__ZUNf90_acosh_c, 0.5f, 0);
    EXPECT_TRUE(same(r.re, 0.0f)) << show(r);
    EXPECT_NEAR(r.im, pi / 3, 1e-7);
    r = call(__ZUNf90_atan_c, 1, 0);
    EXPECT_NEAR(r.re, pi / 4, 1e-7);
    EXPECT_EQ(r.im, 0);
    // The paths of ACOSH: p = 0 in double, and beyond 2**11.5 through log_c.
    for (auto [x, y] : {std::pair{1e3f, 1e3f}, std::pair{1e4f, 1.0f}, std::pair{-1e4f, -1.0f}}) {
        r = call(__ZUNf90_acosh_c, x, y);
        EXPECT_LE(normwise(r.re, r.im, cacoshq(cq(x, y)), 24), 2.0) << x << " " << y;
    }
    // The series with the z**6 and z**8 terms, and each side of its limits.
    for (float v : {0.1f, 0.124f, 0.125f, 1.0f / 64, 1.0f / 16, 0.0625001f, 0.0156251f}) {
        r = call(__ZUNf90_atanh_c, v, -v / 2);
        EXPECT_LE(normwise(r.re, r.im, catanhq(cq(v, -v / 2)), 24), 2.0) << v;
    }
    r = call(__ZUNf90_asinh_c, -3, 1);  // reflected too: the whole left half-plane
    EXPECT_LE(normwise(r.re, r.im, casinhq(cq(-3, 1)), 24), 2.0);
}

struct DCase {
    DFn fn;
    const char *name;
    double x, y, wr, wi;
};

TEST(ComplexInverse, DoubleEdgeCasesAndScaling)
{
    const double acosh2 = 1.3169578969248166;
    const DCase cases[] = {
        {__ZUNf90_acosh_dc, "acosh_dc", 0, -0.0, 0, -pi / 2},
        {__ZUNf90_acosh_dc, "acosh_dc", -0.0, 0, 0, pi / 2},
        {__ZUNf90_acosh_dc, "acosh_dc", -2, 0, __ZUNf90_acoshd(2), pi},
        {__ZUNf90_acosh_dc, "acosh_dc", -2, -0.0, __ZUNf90_acoshd(2), -pi},
        {__ZUNf90_asinh_dc, "asinh_dc", -5, 0, __ZUNf90_asinhd(-5), 0},
        {__ZUNf90_atanh_dc, "atanh_dc", 0.5, -0.0, __ZUNf90_atanhd(0.5), -0.0},
        {__ZUNf90_acos_dc, "acos_dc", 0.5, 0, __ZUNf90_acosd(0.5), -0.0},
    };
    for (const DCase &c : cases) {
        DComplex r = call(c.fn, c.x, c.y);
        EXPECT_TRUE(same(r.re, c.wr) && same(r.im, c.wi)) << c.name << "(" << c.x << "," << c.y << ") = " << show(r);
    }
    DComplex r = call(__ZUNf90_acos_dc, 2, 0);
    EXPECT_TRUE(same(r.re, 0.0));
    EXPECT_NEAR(r.im, -acosh2, 5e-16);
    // Each side of the scalings (2**511 for ASINH, 2**512 for ACOSH, 2**-511
    // for both), against quad.
    const double edges[] = {1e-160, 0x1p-511, std::nextafter(0x1p-511, 0), 0x1p511, std::nextafter(0x1p511, 1e300),
                            0x1p512, std::nextafter(0x1p512, 1e300), 1e200, 1e300, 1e-300, 4.9e-324};
    const DFn fns[] = {__ZUNf90_asinh_dc, __ZUNf90_acosh_dc, __ZUNf90_atanh_dc,
                       __ZUNf90_asin_dc, __ZUNf90_acos_dc, __ZUNf90_atan_dc};
    const QFn qfns[] = {casinhq, cacoshq, catanhq, casinq, cacosq, catanq};
    for (double e : edges)
        for (int k = 0; k < 6; k++)
            for (double g : {1.0, -0.5, 1e-5}) {
                double x = e, y = e * g;
                DComplex w = call(fns[k], x, y);
                EXPECT_LE(normwise(w.re, w.im, qfns[k](cq(x, y)), 53), 2.5) << k << " " << x << " " << y;
                w = call(fns[k], -y, x);
                EXPECT_LE(normwise(w.re, w.im, qfns[k](cq(-y, x)), 53), 2.5) << k << " " << -y << " " << x;
            }
    // A tiny y inside (-1, 1): the imaginary part keeps the sign of y even
    // where the computed real part is rounding noise.
    for (double y : {1e-30, -1e-30, 1e-200, -4.9e-324}) {
        for (double x : {0.22, -0.7, 0.999}) {
            DComplex w = call(__ZUNf90_acosh_dc, x, y);
            EXPECT_EQ(std::signbit(w.im), std::signbit(y)) << x << " " << y;
            EXPECT_GE(w.re, 0) << x << " " << y;
            EXPECT_NEAR(std::fabs(w.im), std::acos(x), 1e-15);
            Complex c = call(__ZUNf90_acosh_c, float(x), float(y) == 0 ? std::copysign(1e-40f, float(y)) : float(y));
            EXPECT_EQ(std::signbit(c.im), std::signbit(y)) << x << " " << y;
            DDComplex d{{x, 0}, {y, 0}};
            DDComplex e = __ZUNf90_acosh_ddc(&d);
            EXPECT_EQ(std::signbit(e.im.hi), std::signbit(y)) << x << " " << y;
        }
    }
    EXPECT_EQ(__ZUNf90_acosh_hc(0x00013328) >> 16 & 0x8000, 0u);
    EXPECT_EQ(__ZUNf90_acosh_hc(0x80013328) >> 16 & 0x8000, 0x8000u);
    r = call(__ZUNf90_asinh_dc, 1e200, 1e200);
    EXPECT_NEAR(r.re, 461.557, 1e-3);
    EXPECT_NEAR(r.im, pi / 4, 1e-15);
    r = call(__ZUNf90_acosh_dc, 1e-160, 1e-160);
    EXPECT_NEAR(r.re, 1e-160, 1e-175);
    EXPECT_NEAR(r.im, pi / 2, 1e-15);
    // ATANH: the series below 1/128, double-double division for |x| < 0.5,
    // dcdivdc otherwise.
    for (auto [x, y] : {std::pair{0.3, 0.2}, std::pair{0.0, 0.3}, std::pair{1.0 / 128, 1e-3}, std::pair{0.0078, 0.0078},
                        std::pair{0x1p-13, 0x1p-14}, std::pair{0x1p-9, 0.0}, std::pair{1e17, 1.0}, std::pair{0.999999, 1e-9}}) {
        DComplex w = call(__ZUNf90_atanh_dc, x, y);
        // Just beyond the series the logarithm of the quotient's high words
        // loses some bits of the real part, about 2x.
        EXPECT_LE(normwise(w.re, w.im, catanhq(cq(x, y)), 53), x < 0.1 ? 16.0 : 2.0) << x << " " << y;
    }
}

TEST(ComplexInverse, HalfNanRuleAndEdges)
{
    const HFn fns[] = {__ZUNf90_asinh_hc, __ZUNf90_acosh_hc, __ZUNf90_atanh_hc,
                       __ZUNf90_asin_hc, __ZUNf90_acos_hc, __ZUNf90_atan_hc};
    struct Case {
        HComplex z;
        int flags;
    };
    const Case nans[] = {{hc(0x7E00, 0x3C00), 0}, {hc(0x3C00, 0x7D00), FE_INVALID}, {hc(0x7E00, 0x7D00), FE_INVALID},
                         {hc(0xFE00, 0x4000), 0}, {hc(0x7C01, 0), FE_INVALID}};
    for (int k = 0; k < 6; k++)
        for (const Case &c : nans) {
            if (k != 1 && k != 4 && (c.z >> 16) == 0) continue;  // real axis: the real function
            HComplex h;
            int f = flags_of([&] { h = fns[k](c.z); });
            EXPECT_EQ(h, hc(0x7E01, 0x7E01)) << k << " " << show_hc(c.z) << " " << show_hc(h);
            EXPECT_EQ(f & FE_INVALID, c.flags) << k << " " << show_hc(c.z);
        }
    HComplex h = __ZUNf90_acosh_hc(hc(h16(100), 0x3C00));
    EXPECT_EQ(h & 0xFFFF, h16(5.298342f)) << show_hc(h);
    EXPECT_EQ(h >> 16, h16(0.0100003f)) << show_hc(h);
    EXPECT_EQ(__ZUNf90_acos_hc(hc(0, 0x3800)), hc(0x3E48, h16(-0.481212f)));
    EXPECT_EQ(__ZUNf90_acos_hc(hc(0x3800, 0x8000)), hc(h16(1.04719758f), 0));
    EXPECT_EQ(__ZUNf90_acosh_hc(hc(0xC000, 0)), hc(h16(acosh2f), 0x4248));
    EXPECT_EQ(__ZUNf90_acosh_hc(hc(0xC000, 0x8000)), hc(h16(acosh2f), 0xC248));
    EXPECT_EQ(__ZUNf90_asinh_hc(hc(0x8000, 0x4000)), hc(h16(-acosh2f), 0x3E48));
    EXPECT_EQ(__ZUNf90_asin_hc(hc(0x3800, 0x8000)), hc(h16(__ZUNf90_asinf(0.5f)), 0x8000));
    // ATANH's series at (0.25, 0.25): the z**6 term, not the z**8 term.
    h = __ZUNf90_atanh_hc(hc(0x3400, 0x3400));
    __complex128 q = catanhq(cq(0.25, 0.25));
    EXPECT_EQ(h, hc(h16(float(__real__ q)), h16(float(__imag__ q)))) << show_hc(h);
}

// asin, acos and atan through the hyperbolic functions of +-iz, bit for
// bit where the formula is the whole routine.
TEST(ComplexInverse, ThroughHyperbolicIdentities)
{
    std::mt19937_64 rng(131);
    std::uniform_real_distribution<double> u(-4, 4);
    for (int i = 0; i < 2000; i++) {
        double x = u(rng), y = u(rng);
        DComplex s = call(__ZUNf90_asin_dc, x, y), t = call(__ZUNf90_asinh_dc, -y, x);
        EXPECT_TRUE(same(s.re, t.im) && same(s.im, -t.re));
        DComplex a = call(__ZUNf90_atan_dc, x, y), h = call(__ZUNf90_atanh_dc, y, -x);
        EXPECT_TRUE(same(a.re, -h.im) && same(a.im, h.re));
        DComplex c = call(__ZUNf90_acos_dc, x, y);
        EXPECT_TRUE(same(c.re, 1.5707963267948966 - t.im) && same(c.im, t.re));
        Complex cs = call(__ZUNf90_asin_c, float(x), float(y)), ct = call(__ZUNf90_asinh_c, float(-y), float(x));
        EXPECT_TRUE(same(cs.re, ct.im) && same(cs.im, -ct.re));
        Complex ca = call(__ZUNf90_atan_c, float(x), float(y)), ch = call(__ZUNf90_atanh_c, float(y), float(-x));
        EXPECT_TRUE(same(ca.re, -ch.im) && same(ca.im, ch.re));
        HComplex hz = hc(h16(float(x)), h16(float(y)));
        HComplex hs = __ZUNf90_asin_hc(hz), ht = __ZUNf90_asinh_hc(hc((hz >> 16) ^ 0x8000, hz & 0xFFFF));
        EXPECT_EQ(hs, hc(ht >> 16, (ht & 0xFFFF) ^ 0x8000));
    }
}

TEST(ComplexInverse, AgainstQuad)
{
    std::mt19937_64 rng(1310);
    std::uniform_real_distribution<double> m(-40, 40), a(-pi, pi), near(-1e-4, 1e-4);
    const char *names[6] = {"asinh", "acosh", "atanh", "asin", "acos", "atan"};
    const DFn dfns[6] = {__ZUNf90_asinh_dc, __ZUNf90_acosh_dc, __ZUNf90_atanh_dc,
                         __ZUNf90_asin_dc, __ZUNf90_acos_dc, __ZUNf90_atan_dc};
    const CFn cfns[6] = {__ZUNf90_asinh_c, __ZUNf90_acosh_c, __ZUNf90_atanh_c,
                         __ZUNf90_asin_c, __ZUNf90_acos_c, __ZUNf90_atan_c};
    const QFn qfns[6] = {casinhq, cacoshq, catanhq, casinq, cacosq, catanq};
    ErrorStats sd[6], sc[6];
    for (int i = 0; i < SAMPLES; i++) {
        double r = std::exp2(m(rng)), t = a(rng);
        double x = r * std::cos(t), y = r * std::sin(t);
        switch (i % 10) {
        case 0: y = 0; break;
        case 1: x = 0; break;
        case 2: x = (i & 32 ? -1 : 1) + near(rng); y = near(rng); break;
        case 3: y = (i & 32 ? -1 : 1) + near(rng); x = near(rng); break;
        default: break;
        }
        float fx = float(x), fy = float(y);
        char at[64];
        std::snprintf(at, sizeof at, "(%a, %a)", x, y);
        for (int k = 0; k < 6; k++) {
            DComplex w = call(dfns[k], x, y);
            sd[k].add(normwise(w.re, w.im, qfns[k](cq(x, y)), 53), at);
            Complex cw = call(cfns[k], fx, fy);
            std::snprintf(at, sizeof at, "(%a, %a)", double(fx), double(fy));
            sc[k].add(normwise(cw.re, cw.im, qfns[k](cq(fx, fy)), 24), at);
        }
    }
    // ACOS is pi/2 - asin z: near +-1 its small real part keeps the
    // absolute error of the arcsine.  ATANH just beyond its series takes
    // the logarithm of the quotient's high words.  The single ACOSH takes
    // log 2z from |x**2 - y**2| > 2**11.5 on, an approximation good to
    // 1/(4 z**2).
    const double worst_d[6] = {4, 4, 64, 4, 512, 64};
    const double worst_c[6] = {4, 256, 4, 4, 512, 4};
    for (int k = 0; k < 6; k++) {
        std::printf("%s_dc ", names[k]);
        sd[k].print("");
        std::printf("%s_c  ", names[k]);
        sc[k].print("");
        EXPECT_LE(sd[k].worst, worst_d[k]) << names[k] << " " << sd[k].worst_at;
        EXPECT_LE(sc[k].worst, worst_c[k]) << names[k] << " " << sc[k].worst_at;
    }
}

} // namespace
