// EXP, LOG and SQRT of the single, double and half complex kinds: special
// values bit for bit with flags, signed zeros on both sides of the branch
// cuts, the scaling thresholds and the EXP reduction, and samples against
// libquadmath's cexpq, clogq and csqrtq.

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
const double nan = std::numeric_limits<double>::quiet_NaN();
const float inff = std::numeric_limits<float>::infinity();
const float nanf = std::numeric_limits<float>::quiet_NaN();
const double pi = 3.141592653589793;
const float pif = 3.14159274f;

#if defined(__SANITIZE_ADDRESS__)
constexpr int SAMPLES = 2000;
#else
constexpr int SAMPLES = 30000;
#endif

HComplex hc(uint32_t re, uint32_t im) { return re | im << 16; }
HComplex hcf(float re, float im) { return hc(__ZUNf90_float_to_HReal(re), __ZUNf90_float_to_HReal(im)); }

using DFn = DComplex (*)(const DComplex *);
using CFn = Complex (*)(const Complex *);
using HFn = HComplex (*)(HComplex);

struct DCase {
    DFn fn;
    const char *name;
    double x, y, wr, wi;
    int flags;  // checked among invalid, division by zero, overflow; -1 not checked
};

struct CCase {
    CFn fn;
    const char *name;
    float x, y, wr, wi;
    int flags;
};

constexpr int NO = 0, INV = FE_INVALID, DIV = FE_DIVBYZERO, OVF = FE_OVERFLOW;
constexpr int CHECKED = INV | DIV | OVF;

void run(const DCase &c)
{
    DComplex z{c.x, c.y}, r;
    int f = flags_of([&] { r = c.fn(&z); });
    EXPECT_TRUE(same(r.re, c.wr) && same(r.im, c.wi)) << c.name << show(z) << " = " << show(r);
    if (c.flags >= 0) {
        EXPECT_EQ(f & CHECKED, c.flags) << c.name << show(z) << " " << flag_names(f);
    }
}

void run(const CCase &c)
{
    Complex z{c.x, c.y}, r;
    int f = flags_of([&] { r = c.fn(&z); });
    EXPECT_TRUE(same(r.re, c.wr) && same(r.im, c.wi)) << c.name << show(z) << " = " << show(r);
    EXPECT_EQ(f & CHECKED, c.flags) << c.name << show(z) << " " << flag_names(f);
}

TEST(ComplexExp, SpecialValuesAndReduction)
{
    const DCase dcases[] = {
        // An overflowed exponential times an exact zero sine: a zero.
        {__ZUNf90_exp_dc, "exp_dc", 800, 0, inf, 0, OVF},
        {__ZUNf90_exp_dc, "exp_dc", 800, -0.0, inf, -0.0, OVF},
        {__ZUNf90_exp_dc, "exp_dc", 1e308, 0, inf, 0, OVF},
        {__ZUNf90_exp_dc, "exp_dc", inf, 0, inf, 0, NO},
        {__ZUNf90_exp_dc, "exp_dc", -inf, 0, 0, 0, NO},
        {__ZUNf90_exp_dc, "exp_dc", 0, 0, 1, 0, NO},
        {__ZUNf90_exp_dc, "exp_dc", nan, 0, nan, nan, -1},   // the unscaled path
        {__ZUNf90_exp_dc, "exp_dc", 709.0, 0, __ZUNf90_expd(709.0), 0, NO},
        {__ZUNf90_exp_dc, "exp_dc", 0, inf, nan, nan, INV},
    };
    for (const DCase &c : dcases) run(c);
    const CCase ccases[] = {
        {__ZUNf90_exp_c, "exp_c", 100, 0, inff, 0, OVF},
        {__ZUNf90_exp_c, "exp_c", 800, -0.0f, inff, -0.0f, OVF},
        {__ZUNf90_exp_c, "exp_c", 0, 0, 1, 0, NO},
        {__ZUNf90_exp_c, "exp_c", -inff, 3, -0.0f, 0, NO},
    };
    for (const CCase &c : ccases) run(c);

    // 709.9 > 709: e^(x - ln 2) doubled gives finite parts although e^709.9
    // exceeds the double range.
    DComplex z{709.9, pi / 3};
    DComplex r = __ZUNf90_exp_dc(&z);
    __complex128 q = cexpq(cq(709.9, pi / 3));
    EXPECT_LE(normwise(r.re, r.im, q, 53), 320.0) << show(r);
    EXPECT_NEAR(r.re / 1.0107e308, 1, 1e-4);
    EXPECT_NEAR(r.im / 1.7506e308, 1, 1e-4);
    // Each side of the reduction threshold.  Above it x - ln 2 is rounded
    // to the spacing of doubles near 709 (2**-43), which moves the result
    // by up to 2**-44 relative: some 256 units.
    for (double x : {std::nextafter(709.0, 0), 709.0, std::nextafter(709.0, 800), 709.7, 709.78})
        for (double y : {0.0, 1.0, -2.5}) {
            DComplex w{x, y};
            DComplex e = __ZUNf90_exp_dc(&w);
            EXPECT_LE(normwise(e.re, e.im, cexpq(cq(x, y)), 53), x > 709 ? 320.0 : 2.0) << x << " " << y;
        }
    // Single: the products are formed in double, so a modulus beyond the
    // single range still gives a finite real part.
    Complex s{88.8f, 1.5707964f};
    Complex t = __ZUNf90_exp_c(&s);
    EXPECT_TRUE(std::isfinite(t.re)) << show(t);
    EXPECT_TRUE(std::isinf(t.im)) << show(t);

    // Half.
    HComplex h;
    int f = flags_of([&] { h = __ZUNf90_exp_hc(hcf(89, 0)); });
    EXPECT_EQ(h, hc(0x7C00, 0)) << show_hc(h);
    EXPECT_EQ(f & INV, 0);
    EXPECT_EQ(__ZUNf90_exp_hc(hc(__ZUNf90_float_to_HReal(89), 0x8000)), hc(0x7C00, 0x8000));
    EXPECT_EQ(__ZUNf90_exp_hc(0), hc(0x3C00, 0));
    EXPECT_EQ(__ZUNf90_exp_hc(hcf(1, 0)), hcf(2.71828183f, 0));
}

TEST(ComplexLog, BranchCutAndScaling)
{
    const DCase dcases[] = {
        {__ZUNf90_log_dc, "log_dc", -1, 0, 0, pi, NO},
        {__ZUNf90_log_dc, "log_dc", -1, -0.0, 0, -pi, NO},
        {__ZUNf90_log_dc, "log_dc", -2, 0, __ZUNf90_logd(2.0), pi, NO},
        {__ZUNf90_log_dc, "log_dc", -2, -0.0, __ZUNf90_logd(2.0), -pi, NO},
        {__ZUNf90_log_dc, "log_dc", 0, 0, -inf, 0, DIV},
        {__ZUNf90_log_dc, "log_dc", -0.0, -0.0, -inf, -pi, DIV},
        {__ZUNf90_log_dc, "log_dc", 1, 0, 0, 0, NO},
        // The modulus of an infinite and a NaN part is a NaN (|a| + |b|).
        {__ZUNf90_log_dc, "log_dc", inf, nan, nan, nan, -1},
        {__ZUNf90_log_dc, "log_dc", -inf, 1, inf, pi, NO},
    };
    for (const DCase &c : dcases) run(c);
    const CCase ccases[] = {
        {__ZUNf90_log_c, "log_c", -1, 0, 0, pif, NO},
        {__ZUNf90_log_c, "log_c", -1, -0.0f, 0, -pif, NO},
        {__ZUNf90_log_c, "log_c", 0, 0, -inff, 0, DIV},
        {__ZUNf90_log_c, "log_c", -0.0f, 0, -inff, pif, DIV},
        {__ZUNf90_log_c, "log_c", 0, -0.0f, -inff, -0.0f, DIV},
    };
    for (const CCase &c : ccases) run(c);

    // The scaled paths give the real part of the unscaled formula.
    // (3e38, 3.4e38): 4e38 is beyond the single range.
    Complex big{3e38f, 3.4e38f};
    Complex lb = __ZUNf90_log_c(&big);
    EXPECT_NEAR(lb.re, 89.01, 0.01);
    EXPECT_LE(normwise(lb.re, lb.im, clogq(cq(3e38f, 3.4e38f)), 24), 2.0);
    const float fedges[] = {4.611685743549481e18f, std::nextafter(4.611685743549481e18f, 0.0f), 1e-30f,
                            0x1p-64f, 0x1p-63f, 1e-45f};
    for (float x : fedges)
        for (float g : {1.0f, 0.5f, 1e-3f}) {
            Complex z{x, -x * g};
            Complex l = __ZUNf90_log_c(&z);
            EXPECT_LE(normwise(l.re, l.im, clogq(cq(z.re, z.im)), 24), 2.0) << x << " " << g;
        }
    const double dedges[] = {0x1p510, std::nextafter(0x1p510, 0), 0x1p-512, 0x1p-511, 0x1.0000000000001p-512,
                             1e300, 1e-300, 4.9e-324, 1.7e308};
    for (double x : dedges)
        for (double g : {1.0, 0.5, 1e-3}) {
            DComplex z{-x * g, x};
            DComplex l = __ZUNf90_log_dc(&z);
            EXPECT_LE(normwise(l.re, l.im, clogq(cq(z.re, z.im)), 53), 2.0) << x << " " << g;
        }
    EXPECT_EQ(__ZUNf90_log_hc(hcf(-1, 0)), hcf(0, pif));
    EXPECT_EQ(__ZUNf90_log_hc(hc(0xBC00, 0x8000)), hcf(0, -pif));
    HComplex h;
    int f = flags_of([&] { h = __ZUNf90_log_hc(0); });
    EXPECT_EQ(h, hc(0xFC00, 0));
    EXPECT_EQ(f & DIV, DIV);
}

TEST(ComplexSqrt, SignedZerosAndInfiniteParts)
{
    const CCase ccases[] = {
        {__ZUNf90_sqrt_c, "sqrt_c", -4, 0, 0, 2, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", -4, -0.0f, 0, -2, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", 4, 0, 2, 0, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", 4, -0.0f, 2, -0.0f, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", -3, 4, 1, 2, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", 3, -4, 2, -1, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", 0, 0, 0, 0, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", -0.0f, -0.0f, 0, -0.0f, NO},
        // An infinite imaginary part: (+infinity, y) whatever x is.
        {__ZUNf90_sqrt_c, "sqrt_c", 1, inff, inff, inff, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", -1, -inff, inff, -inff, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", nanf, inff, inff, inff, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", -inff, inff, inff, inff, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", -inff, 1, 0, inff, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", inff, -1, inff, -0.0f, NO},
        {__ZUNf90_sqrt_c, "sqrt_c", 3e38f, 3e38f, 1.90298e19f, 7.8824e18f, NO},
    };
    for (const CCase &c : ccases) {
        if (c.x == 3e38f) {  // the halved sum overflows: scaled by 1/8
            Complex z{c.x, c.y};
            Complex r = __ZUNf90_sqrt_c(&z);
            EXPECT_LE(normwise(r.re, r.im, csqrtq(cq(c.x, c.y)), 24), 2.0) << show(r);
            continue;
        }
        run(c);
    }
    const DCase dcases[] = {
        {__ZUNf90_sqrt_dc, "sqrt_dc", -4, 0, 0, 2, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", -4, -0.0, 0, -2, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", 4, 0, 2, 0, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", -0.0, -0.0, 0, -0.0, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", -0.0, 0, 0, 0, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", -3, 4, 1, 2, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", 1, inf, inf, inf, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", nan, -inf, inf, -inf, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", inf, inf, inf, inf, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", -inf, 2, 0, inf, NO},
        {__ZUNf90_sqrt_dc, "sqrt_dc", nan, 1, nan, nan, -1},
    };
    for (const DCase &c : dcases) run(c);
    for (double x : {1.7e308, -1.7e308, 4.9e-324, -4.9e-324, 1.0, std::nextafter(1.0, 2.0), -1.0})
        for (double y : {1.7e308, 1.0, -2.2e-308}) {
            DComplex z{x, y};
            DComplex r = __ZUNf90_sqrt_dc(&z);
            EXPECT_LE(normwise(r.re, r.im, csqrtq(cq(x, y)), 53), 2.0) << x << " " << y;
        }
    // Half: placed by the sign bits.
    EXPECT_EQ(__ZUNf90_sqrt_hc(hc(0x8000, 0x8000)), hc(0, 0x8000));
    EXPECT_EQ(__ZUNf90_sqrt_hc(hcf(-4, 0)), hcf(0, 2));
    EXPECT_EQ(__ZUNf90_sqrt_hc(hc(0xC400, 0x8000)), hc(0, 0xC000));
    EXPECT_EQ(__ZUNf90_sqrt_hc(hcf(-3, 4)), hcf(1, 2));
    EXPECT_EQ(__ZUNf90_sqrt_hc(hc(0x7E00, 0x7C00)), hc(0x7C00, 0x7C00));
    EXPECT_EQ(__ZUNf90_sqrt_hc(hc(0xBC00, 0xFC00)), hc(0x7C00, 0xFC00));
}

// Samples log-uniform in modulus and uniform in argument, the axes and the
// neighbourhoods of 1 and -1, against the quad functions.
TEST(ComplexExpLogSqrt, AgainstQuad)
{
    std::mt19937_64 rng(129);
    std::uniform_real_distribution<double> m(-60, 60), a(-pi, pi), near(-1e-6, 1e-6);
    ErrorStats st[6];
    const char *names[6] = {"exp_dc", "log_dc", "sqrt_dc", "exp_c", "log_c", "sqrt_c"};
    for (int i = 0; i < SAMPLES; i++) {
        double r = std::exp2(m(rng)), t = a(rng);
        double x = r * std::cos(t), y = r * std::sin(t);
        switch (i % 8) {
        case 0: y = 0; break;
        case 1: x = 0; break;
        case 2: x = (i & 16 ? -1 : 1) + near(rng); y = near(rng); break;
        default: break;
        }
        DComplex z{x, y};
        double ex = std::fmod(x, 700.0), ey = std::fmod(y, 1000.0);
        DComplex ez{ex, ey};
        DComplex e = __ZUNf90_exp_dc(&ez), l = __ZUNf90_log_dc(&z), s = __ZUNf90_sqrt_dc(&z);
        char at[64];
        std::snprintf(at, sizeof at, "(%a, %a)", x, y);
        st[0].add(normwise(e.re, e.im, cexpq(cq(ex, ey)), 53), at);
        // Near |z| = 1 only the absolute error of the real part is small.
        if (std::fabs(std::hypot(x, y) - 1) > 1e-3) st[1].add(normwise(l.re, l.im, clogq(cq(x, y)), 53), at);
        st[2].add(normwise(s.re, s.im, csqrtq(cq(x, y)), 53), at);
        Complex cz{float(x), float(y)}, cez{float(std::fmod(x, 88.0)), float(ey)};
        Complex ce = __ZUNf90_exp_c(&cez), cl = __ZUNf90_log_c(&cz), cs = __ZUNf90_sqrt_c(&cz);
        st[3].add(normwise(ce.re, ce.im, cexpq(cq(cez.re, cez.im)), 24), at);
        if (std::fabs(std::hypot(cz.re, cz.im) - 1) > 1e-2)
            st[4].add(normwise(cl.re, cl.im, clogq(cq(cz.re, cz.im)), 24), at);
        st[5].add(normwise(cs.re, cs.im, csqrtq(cq(cz.re, cz.im)), 24), at);
    }
    // A large imaginary part of EXP is reduced modulo pi/2 with the real
    // functions' accuracy; the logarithm away from |z| = 1.
    const double bound[6] = {2.5, 2.5, 2.0, 2.0, 2.0, 2.0};
    for (int k = 0; k < 6; k++) {
        st[k].print(names[k]);
        EXPECT_LE(st[k].worst, bound[k]) << names[k] << " at " << st[k].worst_at;
    }
}

} // namespace
