// Complex division, powers, modulus and HYPOT of the single, double and
// half kinds: the special values bit for bit with the flags raised, the
// scaling thresholds of the modulus, and samples against libquadmath.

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

#if defined(__SANITIZE_ADDRESS__)
constexpr int SAMPLES = 2000;
#else
constexpr int SAMPLES = 40000;
#endif

constexpr int NO = 0, INV = FE_INVALID, DIV = FE_DIVBYZERO, OVF = FE_OVERFLOW;

HComplex hc(uint32_t re, uint32_t im) { return re | im << 16; }

struct CCase {
    float ar, ai, br, bi, wr, wi;
    int flags;
};

struct DCase {
    double ar, ai, br, bi, wr, wi;
    int flags;
};

TEST(ComplexDivision, SpecialValues)
{
    const CCase single[] = {
        {1, 0, 0, 0, nanf, nanf, INV},
        {1, 2, 3, 3, 0.5f, float(1.0 / 6.0), NO},
        {1, 1, 0, 0, nanf, nanf, INV},
        {6, -4, 0, 2, -2, -3, NO},
        {6, -4, 2, 0, 3, -2, NO},
        // The widened parts keep c*r + d in range.
        {1e30f, 1e30f, 1e-30f, 1e-30f, inff, 0, OVF},
        {3e38f, 3e38f, 3e38f, 3e38f, 1, 0, NO},
    };
    for (const CCase &c : single) {
        Complex q;
        int f = flags_of([&] { q = __ZUNf90_cdivc(Complex{c.ar, c.ai}, Complex{c.br, c.bi}); });
        EXPECT_TRUE(same(q.re, c.wr) && same(q.im, c.wi))
            << "(" << c.ar << "," << c.ai << ")/(" << c.br << "," << c.bi << ") = " << show(q);
        EXPECT_EQ(f & ~FE_UNDERFLOW, c.flags) << flag_names(f);
    }
    const DCase dbl[] = {
        {1, 0, 0, 0, nan, nan, INV},
        {1e308, 1e308, 1e308, 1e308, 1, 0, NO},  // c*r + d = 2e308 in the wide range
        {1e308, -1e308, 1e308, 1e308, 0, -1, NO},
        {6, -4, 0, 2, -2, -3, NO},
        {-5, 10, 3, 4, 1, 2, NO},
    };
    for (const DCase &c : dbl) {
        DComplex q;
        int f = flags_of([&] { q = __ZUNf90_dcdivdc(c.ar, c.ai, c.br, c.bi); });
        EXPECT_TRUE(same(q.re, c.wr) && same(q.im, c.wi)) << c.ar << "," << c.ai << " / " << c.br << ","
                                                          << c.bi << " = " << show(q);
        EXPECT_EQ(f, c.flags) << flag_names(f);
    }
    // c*r + d = 2e308 is held in the extended range: the quotient is the
    // double nearest 1e-308, not a NaN or zero from an overflow.
    DComplex q;
    int f = flags_of([&] { q = __ZUNf90_dcdivdc(1, 1, 1e308, 1e308); });
    EXPECT_NEAR(q.re, 1e-308, 0x1p-1074);
    EXPECT_TRUE(same(q.im, 0.0));
    EXPECT_EQ(f & (FE_OVERFLOW | FE_INVALID), 0);

    // Half: the textbook formula in single.  (1 + 2i)/(3 + 4i) = 0.44 + 0.08i.
    HComplex h = __ZUNf90_hcdivhc(hc(0x3C00, 0x4000), hc(0x4200, 0x4400));
    EXPECT_EQ(h, hc(__ZUNf90_float_to_HReal(0.44f), __ZUNf90_float_to_HReal(0.08f))) << show_hc(h);
    h = __ZUNf90_hcdivhc(hc(0x3C00, 0), 0);
    EXPECT_TRUE((h & 0x7FFF) > 0x7C00 && (h >> 16 & 0x7FFF) > 0x7C00) << show_hc(h);
}

TEST(ComplexDivision, AgainstQuad)
{
    std::mt19937_64 rng(128);
    std::uniform_real_distribution<double> e(-60, 60), s(-1, 1);
    ErrorStats sd, ss, sh;
    for (int i = 0; i < SAMPLES; i++) {
        double v[4];
        for (double &x : v) x = std::copysign(std::exp2(e(rng)), s(rng));
        DComplex q = __ZUNf90_dcdivdc(v[0], v[1], v[2], v[3]);
        __complex128 r = cq(v[0], v[1]) / cq(v[2], v[3]);
        sd.add(normwise(q.re, q.im, r, 53), "");
        float f[4];
        for (int k = 0; k < 4; k++) f[k] = float(v[k]);
        Complex c = __ZUNf90_cdivc(Complex{f[0], f[1]}, Complex{f[2], f[3]});
        ss.add(normwise(c.re, c.im, cq(f[0], f[1]) / cq(f[2], f[3]), 24), "");
    }
    EXPECT_LE(sd.worst, 1.5);
    EXPECT_LE(ss.worst, 1.0);
}

TEST(ComplexPower, ZeroBaseAndSpecialValues)
{
    const CCase single[] = {
        {0, 0, 2, 0, 0, 0, NO},
        {0, 0, 0, 0, nanf, nanf, INV | DIV},
        {0, 0, 0, 1, 0, 0, NO},
        {0, -0.0f, 0.5f, -3, 0, 0, NO},
        // A zero base to a power with a negative real part: the pole.
        {0, 0, -1, 1, inff, 0, DIV},
        {-0.0f, -0.0f, -2, 0, inff, 0, DIV},
        {0, 0, nanf, 0, 0, 0, NO},
    };
    for (const CCase &c : single) {
        Complex r;
        int f = flags_of([&] { r = __ZUNf90_cpowc(Complex{c.ar, c.ai}, Complex{c.br, c.bi}); });
        EXPECT_TRUE(same(r.re, c.wr) && same(r.im, c.wi))
            << "(" << c.ar << "," << c.ai << ")**(" << c.br << "," << c.bi << ") = " << show(r);
        EXPECT_EQ(f & c.flags, c.flags) << flag_names(f);
        if (c.flags == NO) {
            EXPECT_EQ(f & (INV | DIV), 0) << flag_names(f);
        }
    }
    const DCase dbl[] = {
        {0, 0, 0, 0, 1, 0, NO},      // the real-exponent path: pow(0, 0) = 1
        {0, 0, 2, 0, 0, 0, NO},
        {0, 0, -1, 0, inf, 0, DIV},  // the pole, not (+0, +0)
        {0, 0, -2.5, 7, inf, 0, DIV},
        {0, 0, 0, -1, 0, 0, NO},
        {-1, 0, 0.5, 0, 6.123233995736766e-17, 1, NO},  // theta = pi
        {2, 0, 3, 0, 8, 0, NO},
    };
    for (const DCase &c : dbl) {
        DComplex r;
        int f = flags_of([&] { r = __ZUNf90_dcpowdc(c.ar, c.ai, c.br, c.bi); });
        EXPECT_TRUE(same(r.re, c.wr) && same(r.im, c.wi))
            << "(" << c.ar << "," << c.ai << ")**(" << c.br << "," << c.bi << ") = " << show(r);
        EXPECT_EQ(f & (INV | DIV | OVF), c.flags) << flag_names(f);
    }
    // Half: the zero base on the bits, either sign.
    EXPECT_EQ(__ZUNf90_hcpowhc(hc(0x8000, 0), hc(0x4000, 0)), 0u);
    HComplex h;
    int f = flags_of([&] { h = __ZUNf90_hcpowhc(hc(0x8000, 0x8000), hc(0xBC00, 0x3C00)); });
    EXPECT_EQ(h, hc(0x7C00, 0)) << show_hc(h);
    EXPECT_EQ(f & DIV, DIV);
    h = __ZUNf90_hcpowhc(0, 0);
    EXPECT_TRUE((h & 0x7FFF) > 0x7C00 && (h >> 16 & 0x7FFF) > 0x7C00) << show_hc(h);
    // i**2 = -1 through the logarithm: cos(pi) in single is -1.
    h = __ZUNf90_hcpowhc(hc(0, 0x3C00), hc(0x4000, 0));
    EXPECT_EQ(h & 0xFFFF, 0xBC00u) << show_hc(h);
    EXPECT_LE(std::fabs(__ZUNf90_HReal_to_float(h >> 16)), 0x1p-10f);
}

TEST(ComplexPower, AgainstQuad)
{
    std::mt19937_64 rng(4128);
    std::uniform_real_distribution<double> m(-3, 3), a(-3.14159, 3.14159), w(-4, 4);
    ErrorStats sd, ss;
    for (int i = 0; i < SAMPLES; i++) {
        double r = std::exp2(m(rng)), t = a(rng);
        double zr = r * std::cos(t), zi = r * std::sin(t), wr = w(rng), wi = (i & 3) ? w(rng) : 0.0;
        DComplex p = __ZUNf90_dcpowdc(zr, zi, wr, wi);
        __complex128 ref = cpowq(cq(zr, zi), cq(wr, wi));
        char at[96];
        std::snprintf(at, sizeof at, "(%a,%a)**(%a,%a)", zr, zi, wr, wi);
        sd.add(normwise(p.re, p.im, ref, 53), at);
        float f[4] = {float(zr), float(zi), float(wr), float(wi)};
        Complex c = __ZUNf90_cpowc(Complex{f[0], f[1]}, Complex{f[2], f[3]});
        // The phase is rounded to single before its sine and cosine: an
        // error of up to |phi| 2**-24 on top of the roundings of the parts.
        __complex128 lz = clogq(cq(f[0], f[1])) * cq(f[2], f[3]);
        double phi = double(fabsq(__imag__ lz));
        double e = normwise(c.re, c.im, cpowq(cq(f[0], f[1]), cq(f[2], f[3])), 24);
        ss.add(e, at);
        EXPECT_LE(e, 2.0 + phi / 2) << at;
    }
    // The exponential amplifies the error of c L - d theta by up to |w log z|.
    EXPECT_LE(sd.worst, 64) << sd.worst_at;
    sd.print("dcpowdc");
    ss.print("cpowc");
}

TEST(ComplexIntegerPower, SpecialValues)
{
    struct Case {
        float re, im;
        int64_t n;
        float wr, wi;
        int flags;
    };
    const Case cases[] = {
        {0, 0, 0, nanf, nanf, INV},
        {0, 0, -1, inff, 0, DIV},
        {0, -0.0f, -1, -inff, 0, DIV},
        {0, 0, 5, 0, 0, NO},
        {nanf, 0, 0, 1, 0, NO},
        {0, 1, 4, 1, 0, NO},
        {0, 1, -1, 0, -1, NO},
        {1, 1, 2, 0, 2, NO},
        {1, 1, -2, 0, -0.5f, NO},
        {2, 0, 10, 1024, 0, NO},
    };
    for (const Case &c : cases) {
        Complex r;
        int f = flags_of([&] { r = __ZUNf90_cpowi4(Complex{c.re, c.im}, c.n); });
        EXPECT_TRUE(same(r.re, c.wr) && same(r.im, c.wi)) << c.re << "," << c.im << "**" << c.n << " = " << show(r);
        EXPECT_EQ(f, c.flags) << flag_names(f);
        DComplex d;
        f = flags_of([&] { d = __ZUNf90_dcpowi4(c.re, c.im, c.n); });
        EXPECT_TRUE(same(d.re, double(c.wr)) && same(d.im, double(c.wi))) << show(d);
        EXPECT_EQ(f, c.flags) << flag_names(f);
    }
    // n = -2**63: the count 2**63 as an unsigned number.
    DComplex d = __ZUNf90_dcpowi4(1, 0, INT64_MIN);
    EXPECT_TRUE(same(d.re, 1.0) && d.im == 0) << show(d);
    d = __ZUNf90_dcpowi4(-1, 0, INT64_MIN);
    EXPECT_TRUE(same(d.re, 1.0) && d.im == 0) << show(d);
    d = __ZUNf90_dcpowi4(0, 1, INT64_MAX);
    EXPECT_TRUE(d.re == 0 && same(d.im, -1.0)) << show(d);

    // Half: the real path keeps the overflowing accumulator away from the
    // zero imaginary part; a zero base to a negative power keeps its own
    // imaginary zero.
    HComplex h;
    int f = flags_of([&] { h = __ZUNf90_hcpowi4(hc(__ZUNf90_float_to_HReal(60000), 0), 9); });
    EXPECT_EQ(h, hc(0x7C00, 0)) << show_hc(h);
    EXPECT_EQ(f & OVF, OVF);
    f = flags_of([&] { h = __ZUNf90_hcpowi4(hc(0, 0x8000), -1); });
    EXPECT_EQ(h, hc(0xFC00, 0x8000)) << show_hc(h);
    EXPECT_EQ(f, DIV);
    EXPECT_EQ(__ZUNf90_hcpowi4(hc(0x7E00, 0x3C00), 0), hc(0x3C00, 0));
    EXPECT_EQ(__ZUNf90_hcpowi4(hc(0, 0x3C00), 4), hc(0x3C00, 0));
    EXPECT_EQ(__ZUNf90_hcpowi4(hc(0x4000, 0), -2), hc(0x3400, 0));  // 2**-2
    EXPECT_EQ(__ZUNf90_hcpowi4(hc(0, 0), 3), 0u);
    f = flags_of([&] { h = __ZUNf90_hcpowi4(0, 0); });
    EXPECT_TRUE((h & 0x7FFF) > 0x7C00 && (h >> 16 & 0x7FFF) > 0x7C00) << show_hc(h);
    EXPECT_EQ(f & INV, INV);
}

TEST(ComplexIntegerPower, AgainstQuad)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    std::uniform_int_distribution<int> n(-40, 40);
    ErrorStats sd;
    for (int i = 0; i < SAMPLES / 4; i++) {
        double zr = u(rng), zi = u(rng);
        int k = n(rng);
        DComplex p = __ZUNf90_dcpowi4(zr, zi, k);
        __complex128 ref = cq(1, 0), b = cq(zr, zi);
        for (int j = 0; j < std::abs(k); j++) ref *= b;
        if (k < 0) ref = cq(1, 0) / ref;
        sd.add(normwise(p.re, p.im, ref, 53), "");
    }
    // Binary powering: each multiplication adds a few units, |n| at most 40.
    EXPECT_LE(sd.worst, 64);
}

TEST(ComplexModulus, ThresholdsAndEdges)
{
    const double two1000 = 0x1p1000, twom1070 = 0x1p-1070;
    struct Case {
        double a, b, want;
    };
    const Case cases[] = {
        {3 * two1000, 4 * two1000, 5 * two1000},
        {3 * twom1070, 4 * twom1070, 5 * twom1070},
        {inf, nan, nan},
        {nan, inf, nan},
        {-inf, 1, inf},
        {1, 0x1p-60, 1},
        {0, -3, 3},
        {-4, 0, 4},
        {3, 4, 5},
        {0x1p600, 0x1p-600, 0x1p600},  // 55 or more binades apart
    };
    for (const Case &c : cases) {
        DComplex z{c.a, c.b};
        EXPECT_TRUE(same(__ZUNf90_abs_dc(&z), c.want)) << c.a << "," << c.b << " -> " << __ZUNf90_abs_dc(&z);
    }
    // Each side of 2**511 and 2**-459: within one ulp of the true modulus.
    const double edges[] = {0x1p511, std::nextafter(0x1p511, 0), 0x1p-459, std::nextafter(0x1p-459, 0),
                            0x1p1022, 0x1p-1022, 0x1.8p-1060};
    for (double e : edges)
        for (double f : {1.0, 0.75, 0x1.fffffffffffffp-1, 0x1p-20}) {
            DComplex z{e, e * f};
            double got = __ZUNf90_abs_dc(&z);
            __float128 want = hypotq(e, e * f);
            EXPECT_LE(fabsq(got - want), __float128(std::nextafter(got, inf) - got)) << e << " " << f;
        }
    // Against the quad modulus over the whole range.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-1070, 1023), g(0.5, 1);
    int worse = 0;
    for (int i = 0; i < SAMPLES; i++) {
        double a = std::ldexp(g(rng), int(u(rng))), b = std::ldexp(g(rng), int(u(rng)));
        if (i & 1) b = a * g(rng);
        DComplex z{a, -b};
        double got = __ZUNf90_abs_dc(&z);
        __float128 want = hypotq(a, b);
        double ulp = std::nextafter(got, inf) - got;
        if (fabsq(got - want) > 0.5 * ulp) worse++;  // not the nearest double
        ASSERT_LT(fabsq(got - want), __float128(ulp)) << a << " " << b;
    }
    EXPECT_LT(worse, SAMPLES / 10);

    Complex c{3e37f, 4e37f};
    EXPECT_EQ(__ZUNf90_abs_c(&c), 5e37f);
    c = Complex{-inff, nanf};
    EXPECT_TRUE(std::isnan(__ZUNf90_abs_c(&c)) || std::isinf(__ZUNf90_abs_c(&c)));
    EXPECT_EQ(__ZUNf90_hypotf(3e30f, 4e30f), 5e30f);
    EXPECT_EQ(__ZUNf90_hypotd(inf, nan), inf);
    EXPECT_EQ(__ZUNf90_hypotd(-3, 4), 5.0);
}

} // namespace
