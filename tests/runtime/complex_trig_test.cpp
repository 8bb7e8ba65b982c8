// SIN, COS, TAN, SINH, COSH and TANH of the single, double and half complex
// kinds: special values bit for bit with flags, a zero trigonometric factor
// times an overflowed exponential, the regime bounds (2**-13, 2**-27, 1,
// 52 ln 2, 53 ln 2, 512.5 ln 2 and their single and half counterparts),
// TANH through TAN bit for bit, and samples against libquadmath.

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
const float inff = std::numeric_limits<float>::infinity();
const double pi = 3.141592653589793;

#if defined(__SANITIZE_ADDRESS__)
// Only the quadmath sweep at the end uses this count; the loop that compares TANH with TAN has its
// own fixed 2000 samples.
constexpr int SAMPLES = 2000;
#else
constexpr int SAMPLES = 20000;
#endif

// Packs the real part into the low 16 bits and the imaginary part into the high 16, so hc(0x3C00,
// 0x8000), which is 1 - 0i, gives 0x80003C00. re is not masked: a value wider than 16 bits would
// run into the imaginary part.
HComplex hc(uint32_t re, uint32_t im) { return re | im << 16; }
uint32_t h16(float x) { return __ZUNf90_float_to_HReal(x); }

using DFn = DComplex (*)(const DComplex *);
using CFn = Complex (*)(const Complex *);
using HFn = HComplex (*)(HComplex);
using QFn = __complex128 (*)(__complex128);

// The argument is x + iy and the wanted result wr + i wi. The parts are compared with same(), so
// the sign of a wanted zero matters.
struct DCase {
    DFn fn;
    const char *name;
    double x, y, wr, wi;
};
struct CCase {
    CFn fn;
    const char *name;
    float x, y, wr, wi;
};

TEST(ComplexTrig, ZeroFactorTimesOverflow)
{
    // sinh z = sinh x cos y + i cosh x sin y. At (800, 0) cosh x overflows while sin y is 0, and a
    // plain product inf * 0 would be NaN; the zero has to survive with its sign. For cosh at
    // (-800, 0) the imaginary part is sinh x sin y, a negative factor times +0, hence -0.0.
    const DCase dcases[] = {
        {__ZUNf90_sinh_dc, "sinh_dc", 800, 0, inf, 0},
        {__ZUNf90_sinh_dc, "sinh_dc", -800, 0, -inf, 0},
        {__ZUNf90_sinh_dc, "sinh_dc", 800, -0.0, inf, -0.0},
        {__ZUNf90_cosh_dc, "cosh_dc", 800, 0, inf, 0},
        {__ZUNf90_cosh_dc, "cosh_dc", -800, 0, inf, -0.0},
        {__ZUNf90_cosh_dc, "cosh_dc", 800, -0.0, inf, -0.0},
        {__ZUNf90_sin_dc, "sin_dc", 0, 800, 0, inf},
        {__ZUNf90_sin_dc, "sin_dc", -0.0, -800, -0.0, -inf},
        {__ZUNf90_cos_dc, "cos_dc", 0, 800, inf, -0.0},
        {__ZUNf90_cos_dc, "cos_dc", -0.0, 800, inf, 0},
        {__ZUNf90_cos_dc, "cos_dc", 0, -800, inf, 0},
    };
    for (const DCase &c : dcases) {
        DComplex z{c.x, c.y};
        DComplex r = c.fn(&z);
        EXPECT_TRUE(same(r.re, c.wr) && same(r.im, c.wi)) << c.name << show(z) << " = " << show(r);
    }
    // e**100 overflows single but not double, while e**800 overflows both, so the two sizes cover
    // an infinity from narrowing and one already present in double arithmetic.
    const CCase ccases[] = {
        {__ZUNf90_sin_c, "sin_c", 0, 100, 0, inff},
        {__ZUNf90_sin_c, "sin_c", 0, 800, 0, inff},
        {__ZUNf90_sinh_c, "sinh_c", 100, 0, inff, 0},
        {__ZUNf90_sinh_c, "sinh_c", 800, 0, inff, 0},
        {__ZUNf90_cosh_c, "cosh_c", 800, 0, inff, 0},
        {__ZUNf90_cos_c, "cos_c", 0, 800, inff, -0.0f},
    };
    for (const CCase &c : ccases) {
        Complex z{c.x, c.y};
        Complex r = c.fn(&z);
        EXPECT_TRUE(same(r.re, c.wr) && same(r.im, c.wi)) << c.name << show(z) << " = " << show(r);
    }
    // 89 is chosen because e**89, about 4.5e38, already exceeds the largest single, while sinh 89
    // is about half of that and fits. In half the result is far out of range: 0x7C00 is +Inf and
    // 0x8000 is -0.
    EXPECT_EQ(__ZUNf90_sinh_hc(hc(h16(89), 0)), hc(0x7C00, 0));
    EXPECT_EQ(__ZUNf90_cosh_hc(hc(h16(89), 0x8000)), hc(0x7C00, 0x8000));
    EXPECT_EQ(__ZUNf90_sin_hc(hc(0, h16(89))), hc(0, 0x7C00));
    EXPECT_EQ(__ZUNf90_cos_hc(hc(0, h16(89))), hc(0x7C00, 0x8000));
}

TEST(ComplexTrig, EdgeCasesAndRegimes)
{
    Complex c{0, 0};
    Complex r = __ZUNf90_sin_c(&c);
    EXPECT_TRUE(same(r.re, 0.0f) && same(r.im, 0.0f)) << show(r);
    DComplex d{0, 0x1p-30};
    DComplex q = __ZUNf90_sin_dc(&d);
    EXPECT_TRUE(same(q.im, 0x1p-30) && same(q.re, 0.0)) << show(q);
    // e**710 is above the largest double, but cosh 710, half of it, is about 1.117e308 and still
    // finite, so the exponential cannot simply be formed first and halved afterwards.
    d = DComplex{710, 0};
    q = __ZUNf90_cosh_dc(&d);
    EXPECT_NEAR(q.re / 1.117e308, 1, 1e-3);
    EXPECT_TRUE(same(q.im, 0.0));
    c = Complex{90, 0};
    EXPECT_EQ(__ZUNf90_cosh_c(&c).re, inff);
    // The same gap in single: cosh 89 is about 2.2e38 and finite, cosh 90 about 6.1e38 and
    // infinite.
    c = Complex{89, 0};
    EXPECT_TRUE(std::isfinite(__ZUNf90_cosh_c(&c).re));

    // TAN: the imaginary part +-1 beyond 53 ln 2 (24 ln 2 in single), the
    // real part a zero by an underflowing product beyond 512.5 ln 2.
    c = Complex{0, 20};
    r = __ZUNf90_tan_c(&c);
    EXPECT_TRUE(same(r.re, 0.0f) && same(r.im, 1.0f)) << show(r);
    int f = flags_of([&] {
        c = Complex{1, 50};
        r = __ZUNf90_tan_c(&c);
    });
    EXPECT_TRUE(same(r.re, 0.0f) && same(r.im, 1.0f)) << show(r);
    EXPECT_EQ(f & FE_UNDERFLOW, FE_UNDERFLOW);
    // The vanished real part keeps the sign of sin 2x, here sin(-2) < 0, so it is -0.
    c = Complex{-1, -50};
    r = __ZUNf90_tan_c(&c);
    EXPECT_TRUE(same(r.re, -0.0f) && same(r.im, -1.0f)) << show(r);
    d = DComplex{1, 400};
    q = __ZUNf90_tan_dc(&d);
    EXPECT_TRUE(same(q.re, 0.0) && same(q.im, 1.0)) << show(q);
    // Each bound, 53 ln 2 and 512.5 ln 2, is tried together with the next double above it, so both
    // branches meet the reference where they join.
    for (double y : {36.7368005696771, std::nextafter(36.7368005696771, 40.0), 355.237930036972,
                     std::nextafter(355.237930036972, 400.0)}) {
        d = DComplex{1, y};
        q = __ZUNf90_tan_dc(&d);
        EXPECT_LE(normwise(q.re, q.im, ctanq(cq(1, y)), 53), 2.0) << y;
        EXPECT_LE(std::fabs(q.im - 1), 0x1p-52) << y;
    }
    // Half TAN.
    EXPECT_EQ(__ZUNf90_tan_hc(hc(0, h16(8))), hc(0x8000, 0x3C00));
    c = Complex{0, 20};
    EXPECT_TRUE(same(__ZUNf90_tan_c(&c).re, 0.0f));
    HComplex h;
    // An infinity in either part, or a signaling NaN (0x7D00, 0xFD00: the quiet bit 0x0200 is
    // clear), gives the NaN 0x7E01 in both parts and raises invalid alone.
    for (HComplex z : {hc(0x7C00, 0), hc(0x3C00, 0x7C00), hc(0x7D00, 0x3C00), hc(0x3C00, 0xFD00)}) {
        f = flags_of([&] { h = __ZUNf90_tan_hc(z); });
        EXPECT_EQ(h, hc(0x7E01, 0x7E01)) << show_hc(z);
        EXPECT_EQ(f, FE_INVALID) << show_hc(z);
    }
    // Quiet NaNs give the same result without a flag, even when the other part is infinite.
    for (HComplex z : {hc(0x7E00, 0x3C00), hc(0x3C00, 0xFE00), hc(0x7E00, 0x7C00)}) {
        f = flags_of([&] { h = __ZUNf90_tan_hc(z); });
        EXPECT_EQ(h, hc(0x7E01, 0x7E01)) << show_hc(z);
        EXPECT_EQ(f, 0) << show_hc(z);
    }
    // On the real axis the half result is the single tangent rounded to half, and the imaginary
    // zero passes through with its sign.
    EXPECT_EQ(__ZUNf90_tan_hc(hc(0x3800, 0x8000)), hc(h16(__ZUNf90_tanf(0.5f)), 0x8000));
    EXPECT_EQ(__ZUNf90_tan_hc(hc(0x8000, 0x8000)), hc(0x8000, 0x8000));

    // TANH through TAN.
    c = Complex{100, 0};
    r = __ZUNf90_tanh_c(&c);
    EXPECT_TRUE(same(r.re, 1.0f) && same(r.im, 0.0f)) << show(r);
    d = DComplex{0, pi / 4};
    q = __ZUNf90_tanh_dc(&d);
    EXPECT_EQ(q.re, 0);
    EXPECT_NEAR(q.im, 1, 2e-16);

    EXPECT_EQ(__ZUNf90_sinh_hc(hc(0, 0x3C00)), hc(0, h16(0.84147098f)));
    c = Complex{1e-5f, 1};
    r = __ZUNf90_sinh_c(&c);
    EXPECT_EQ(r.re, 1e-5f * __ZUNf90_cosf(1));  // x cos 1 through the small path

    // Each side of the small bounds and the COSH ranges, against quad.
    const double parts[] = {0x1p-13, std::nextafter(0x1p-13, 0), 0x1p-27, std::nextafter(0x1p-27, 0), 1.0,
                            std::nextafter(1.0, 0), 36.04365338911715, std::nextafter(36.04365338911715, 40.0),
                            -36.04365338911715, 72.0, 709.0};
    const DFn fns[] = {__ZUNf90_sin_dc, __ZUNf90_cos_dc, __ZUNf90_sinh_dc, __ZUNf90_cosh_dc};
    const QFn qfns[] = {csinq, ccosq, csinhq, ccoshq};
    for (double p : parts)
        for (int k = 0; k < 4; k++)
            for (double o : {0.3, -2.0}) {
                // p goes to the part that drives the exponential, x for SINH and COSH and y for
                // SIN and COS; o is the angle of the trigonometric factor. fns and qfns must keep
                // the same order, hyperbolic functions last.
                bool hyperbolic = k >= 2;
                double x = hyperbolic ? p : o, y = hyperbolic ? o : p;
                DComplex z{x, y};
                DComplex w = fns[k](&z);
                // Beyond 52 ln 2 COSH takes ln 2 off x in double: the
                // rounding of x - ln 2 (half a unit of x) moves the result.
                double bound = 3.0 + (k == 3 && std::fabs(p) > 36 ? std::ldexp(0.5, std::ilogb(p) + 1) : 0.0);
                // For COSH at p = 72, ilogb gives 6, so the allowance is 3 + 64 = 67; at 709 it is
                // 3 + 512 = 515.
                EXPECT_LE(normwise(w.re, w.im, qfns[k](cq(x, y)), 53), bound) << k << " " << x << " " << y;
            }
}

// tanh z is the rearranged tangent of iz, bit for bit, in every kind.
TEST(ComplexTrig, TanhIsTanOfIz)
{
    // tan(iz) = i tanh z, so with iz = -y + ix the real part of tanh z is the imaginary part of
    // the tangent, and its imaginary part is the negated real part. Swapping and negating are
    // exact, which is why equality of bits can be asked for.
    std::mt19937_64 rng(130);
    std::uniform_real_distribution<double> u(-40, 40);
    for (int i = 0; i < 2000; i++) {
        double x = u(rng), y = u(rng);
        DComplex z{x, y}, iz{-y, x};
        DComplex a = __ZUNf90_tanh_dc(&z), t = __ZUNf90_tan_dc(&iz);
        EXPECT_TRUE(same(a.re, t.im) && same(a.im, -t.re));
        Complex cz{float(x), float(y)}, ciz{float(-y), float(x)};
        Complex ca = __ZUNf90_tanh_c(&cz), ct = __ZUNf90_tan_c(&ciz);
        EXPECT_TRUE(same(ca.re, ct.im) && same(ca.im, -ct.re));
        HComplex hz = hc(h16(float(x) / 8), h16(float(y) / 8));
        // Builds iz in packed form: y moves down with its sign bit flipped and x moves up. For z =
        // 1 + 0i, 0x00003C00 becomes 0x3C008000. The next line undoes the rotation on the result.
        HComplex ha = __ZUNf90_tanh_hc(hz), ht = __ZUNf90_tan_hc((hz >> 16 ^ 0x8000) | (hz & 0xFFFF) << 16);
        EXPECT_EQ(ha, (ht >> 16) | ((ht & 0xFFFF) ^ 0x8000) << 16);
    }
}

TEST(ComplexTrig, AgainstQuad)
{
    // Magnitudes run log-uniformly from 2**-30 to about 90, at angles all round the circle, so
    // small arguments are sampled as densely per octave as large ones.
    std::mt19937_64 rng(1300);
    std::uniform_real_distribution<double> m(-30, 6.5), a(-pi, pi);
    const char *names[6] = {"sin", "cos", "tan", "sinh", "cosh", "tanh"};
    const DFn dfns[6] = {__ZUNf90_sin_dc, __ZUNf90_cos_dc, __ZUNf90_tan_dc,
                         __ZUNf90_sinh_dc, __ZUNf90_cosh_dc, __ZUNf90_tanh_dc};
    const CFn cfns[6] = {__ZUNf90_sin_c, __ZUNf90_cos_c, __ZUNf90_tan_c,
                         __ZUNf90_sinh_c, __ZUNf90_cosh_c, __ZUNf90_tanh_c};
    const QFn qfns[6] = {csinq, ccosq, ctanq, csinhq, ccoshq, ctanhq};
    ErrorStats sd[6], sc[6];
    for (int i = 0; i < SAMPLES; i++) {
        double r = std::exp2(m(rng)), t = a(rng);
        double x = r * std::cos(t), y = r * std::sin(t);
        // One sample in eight lies on the real axis and another one on the imaginary axis, which
        // random angles would practically never hit.
        if (i % 8 == 0) y = 0;
        if (i % 8 == 1) x = 0;
        float fx = float(x), fy = float(y);
        char at[64];
        // The text holds the double pair; to reproduce a single-precision worst case, round both
        // parts to float first.
        std::snprintf(at, sizeof at, "(%a, %a)", x, y);
        for (int k = 0; k < 6; k++) {
            DComplex z{x, y};
            DComplex w = dfns[k](&z);
            sd[k].add(normwise(w.re, w.im, qfns[k](cq(x, y)), 53), at);
            Complex cz{fx, fy};
            Complex cw = cfns[k](&cz);
            // The reference takes the rounded fx and fy, not x and y, so that narrowing the
            // argument is not counted as an error of the function.
            sc[k].add(normwise(cw.re, cw.im, qfns[k](cq(fx, fy)), 24), at);
        }
    }
    // COSH (and SINH through the same path in the single form) takes ln 2
    // off a part beyond 52 ln 2 in double; TAN and TANH divide two rounded
    // sums, which cancel near the poles, where cos 2x + cosh 2y is small.
    const double worst_d[6] = {4, 4, 1000, 4, 48, 1000};
    // The entries follow the order of names, as do the function tables above.
    const double worst_c[6] = {4, 4, 1000, 4, 4, 1000};
    for (int k = 0; k < 6; k++) {
        std::printf("%s_dc ", names[k]);
        sd[k].print("");
        std::printf("%s_c  ", names[k]);
        sc[k].print("");
        // The percentile keeps TAN and TANH to 4 for nearly all samples, while the limit of 1000
        // on the worst case leaves room for the few that fall near a pole.
        EXPECT_LE(sd[k].percentile(0.999), k == 4 ? 16.0 : 4.0) << names[k];
        EXPECT_LE(sc[k].percentile(0.999), 4.0) << names[k];
        EXPECT_LE(sd[k].worst, worst_d[k]) << names[k] << " " << sd[k].worst_at;
        EXPECT_LE(sc[k].worst, worst_c[k]) << names[k] << " " << sc[k].worst_at;
    }
}

} // namespace
