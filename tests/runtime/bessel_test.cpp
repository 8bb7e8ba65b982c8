// BESSEL_J0, J1, Y0 and Y1 of single and double reals: the special values
// with their flags, the switches of method, the large-argument values and
// the accuracy against mpmath golden values and libquadmath.
//
// Errors are measured in units of the last place: relative to the value
// away from zeros for |x| <= 8, and as an absolute error in units of the
// amplitude sqrt(2/(pi x)) near zeros and beyond 8, where the functions
// oscillate and a relative error means nothing near each zero.

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <quadmath.h>
}

#include "zunf90.h"

namespace {

#include "bessel_golden.inc"

const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();
const float inff = std::numeric_limits<float>::infinity();
const float qnanf = std::numeric_limits<float>::quiet_NaN();

typedef double (*DFun)(double);
typedef float (*FFun)(float);

struct Function {
    const char *name;
    DFun d;
    FFun f;
    __float128 (*q)(__float128);
    int order;
    bool y;
};

const Function FUNCTIONS[] = {
    {"J0", __ZUNf90_bessel_j0d, __ZUNf90_bessel_j0f, j0q, 0, false},
    {"J1", __ZUNf90_bessel_j1d, __ZUNf90_bessel_j1f, j1q, 1, false},
    {"Y0", __ZUNf90_bessel_y0d, __ZUNf90_bessel_y0f, y0q, 0, true},
    {"Y1", __ZUNf90_bessel_y1d, __ZUNf90_bessel_y1f, y1q, 1, true},
};

double golden_value(const BesselGolden01 &g, int which) {
    return which == 0 ? g.j0 : which == 1 ? g.j1 : which == 2 ? g.y0 : g.y1;
}

double amplitude(double x) { return std::sqrt(2 / M_PI) / std::sqrt(std::fabs(x)); }

// Near a zero: below 8 (and above the first zero's neighbourhood), a value
// below an eighth of the amplitude.
bool near_zero(double want, double x) {
    return std::fabs(x) >= 0.5 && std::fabs(x) <= 8 && std::fabs(want) < amplitude(x) / 8;
}

// Error of got against want in units of 2**-(digits-1) of the value, or of
// the amplitude near zeros (|want| below an eighth of it) and beyond 8.
double error_units(double got, double want, double x, int digits) {
    if (std::isnan(got) || std::isinf(got))
        return got == want ? 0 : inf;
    double amp = amplitude(x);
    double scale = std::fabs(x) > 8 || near_zero(want, x) ? std::min(amp, 1.0) : std::fabs(want);
    double unit = std::ldexp(1.0, std::ilogb(scale) - (digits - 1));
    return std::fabs(got - want) / unit;
}


// Range classes of the report.
int range_class(double x) {
    if (x <= 8)
        return 0;
    if (x <= 6.0e6)
        return 1;
    if (x <= 1.0e16)
        return 2;
    return 3;
}
const char *const CLASS_NAMES[] = {"x <= 8", "8 < x <= 6e6", "6e6 < x <= 1e16", "x > 1e16"};

// Accuracy aims in the units of error_units.  Double: 4 up to 8 and a few
// units of the amplitude beyond, over the whole range: 4 for order 0 and 6
// for order 1, whose rational r0, r1 and amplitude sqrt(2/pi)/sqrt(a) round
// a little more than the order-0 polynomials (6 is its maximum from 8 on,
// where its phase is reduced exactly in either way).  Up to 8 the aims are
// the measured
// maxima of the fitted sets rounded to double and evaluated by Horner's
// rule: J0 6 (the first interval), Y0 6, Y1 12 (the degree-8 set of the
// second interval, whose terms cancel in part).  Single: 1.25
// units beyond 8, where the double result is rounded once (the single
// polynomials in t limit it to about 1e-8 of the amplitude); up to 8 the
// kernels compute in single arithmetic with the double sets rounded to
// single.
double aim(const Function &f, bool single, double x, bool near) {
    x = std::fabs(x);
    if (single) {
        if (x > 8)
            return 1.25;
        if (near)
            return 4;
        const double below_8[4] = {5, 6, 10, 24};
        return below_8[(f.y ? 2 : 0) + f.order];
    }
    if (near)
        return 4;
    if (x <= 8) {
        const double below_8[4] = {6, 4, 6, 12};
        return below_8[(f.y ? 2 : 0) + f.order];
    }
    return f.order == 1 ? 6 : 4;
}

struct Maxima {
    double worst[4][2] = {};  // class, near a zero
    double at[4][2] = {};
    double excess = 0;        // the largest error over its aim
    double excess_at = 0;
    void add(double e, double x, double want, double limit) {
        if (e / limit > excess) {
            excess = e / limit;
            excess_at = x;
        }
        int c = range_class(x);
        int z = c == 0 && near_zero(want, x);
        if (e > worst[c][z]) {
            worst[c][z] = e;
            at[c][z] = x;
        }
    }
    void print(const char *what) const {
        for (int c = 0; c < 4; ++c)
            for (int z = 0; z < 2; ++z)
                if (worst[c][z] > 0)
                    std::printf("  %-10s %-16s %-10s max %.3g at %.17g\n", what, CLASS_NAMES[c],
                                z ? "near zero" : "", worst[c][z], at[c][z]);
    }
};

int raised(int flags) { return std::fetestexcept(flags); }

struct SpecialCase {
    const char *name;
    double x;
    double want;  // NaN: any NaN
    int flags;    // must be raised (and no other of invalid, divide-by-zero)
};

// The special values of every function, double and single (the single
// forms take the same cases rounded to single).
TEST(BesselOrders01, SpecialValuesAndFlags) {
    const SpecialCase cases[] = {
        {"J0", 0.0, 1.0, 0}, {"J0", -0.0, 1.0, 0}, {"J0", inf, 0.0, 0}, {"J0", -inf, 0.0, 0},
        {"J0", qnan, qnan, 0},
        {"J1", 0.0, 0.0, 0}, {"J1", -0.0, 0.0, 0}, {"J1", inf, 0.0, 0}, {"J1", -inf, 0.0, 0},
        {"J1", qnan, qnan, 0},
        {"Y0", 0.0, -inf, FE_DIVBYZERO}, {"Y0", -0.0, -inf, FE_DIVBYZERO}, {"Y0", -1.0, qnan, FE_INVALID},
        {"Y0", -inf, qnan, FE_INVALID}, {"Y0", inf, 0.0, 0}, {"Y0", qnan, qnan, 0},
        {"Y1", 0.0, -inf, FE_DIVBYZERO}, {"Y1", -0.0, -inf, FE_DIVBYZERO}, {"Y1", -1.0, qnan, FE_INVALID},
        {"Y1", -inf, qnan, FE_INVALID}, {"Y1", inf, 0.0, 0}, {"Y1", qnan, qnan, 0},
    };
    for (const SpecialCase &c : cases) {
        const Function *fn = nullptr;
        for (const Function &f : FUNCTIONS)
            if (std::string(f.name) == c.name)
                fn = &f;
        ASSERT_NE(fn, nullptr);
        for (int single = 0; single < 2; ++single) {
            std::feclearexcept(FE_ALL_EXCEPT);
            double got = single ? double(fn->f(float(c.x))) : fn->d(c.x);
            int flags = raised(FE_INVALID | FE_DIVBYZERO);
            std::string what = std::string(c.name) + (single ? "f(" : "d(") + std::to_string(c.x) + ")";
            if (std::isnan(c.want)) {
                EXPECT_TRUE(std::isnan(got)) << what;
            } else {
                EXPECT_EQ(got, c.want) << what;
                EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << what;
            }
            EXPECT_EQ(flags, c.flags) << what;
        }
    }
}

TEST(BesselOrders01, SmallArgumentLimits) {
    EXPECT_EQ(__ZUNf90_bessel_j0d(9.31e-10), 1.0);
    EXPECT_EQ(__ZUNf90_bessel_j0d(-9.31e-10), 1.0);
    EXPECT_EQ(__ZUNf90_bessel_y0d(1.0e-12), (__ZUNf90_logd(1.0e-12) - 0.11593151565841245) * 0.6366197723675814);
    EXPECT_EQ(__ZUNf90_bessel_j1d(7.9e-10), 7.9e-10 * 0.5);
    EXPECT_EQ(__ZUNf90_bessel_j1d(-7.9e-10), -7.9e-10 * 0.5);
    EXPECT_EQ(__ZUNf90_bessel_y1d(7.9e-10), -0.6366197723675814 / 7.9e-10);
    EXPECT_EQ(__ZUNf90_bessel_j0f(1.22e-9f), 1.0f);
    EXPECT_EQ(__ZUNf90_bessel_y0f(1.0e-12f), (__ZUNf90_logf(1.0e-12f) - 0.11593152f) * 0.63661975f);
    EXPECT_EQ(__ZUNf90_bessel_j1f(7.7e-5f), 7.7e-5f * 0.5f);
    EXPECT_EQ(__ZUNf90_bessel_y1f(7.7e-5f), -0.63661975f / 7.7e-5f);
    // Just above each limit the rational form takes over and agrees.
    for (double x : {9.31e-10, 7.9e-10, 1.22e-9, 7.7e-5}) {
        double above = std::nextafter(x, 1.0);
        for (const Function &f : FUNCTIONS) {
            double want = double(f.q(above));
            EXPECT_LE(error_units(f.d(above), want, above, 53), aim(f, false, above, false)) << f.name << " " << above;
            float af = std::nextafter(float(x), 1.0f);
            EXPECT_LE(error_units(f.f(af), double(f.q(af)), af, 24), aim(f, true, af, false)) << f.name << "f " << af;
        }
    }
}

// Finite arguments beyond 1e16 (1e7 in single) are values, not NaN.
TEST(BesselOrders01, LargeArgumentsAreValues) {
    EXPECT_NEAR(__ZUNf90_bessel_j0d(2.0e16), -4.7564230235741e-9, 1e-21);
    EXPECT_NEAR(__ZUNf90_bessel_y1d(1.0e15), -6.1566386468850e-9, 1e-21);
    EXPECT_NEAR(__ZUNf90_bessel_j0f(2.0e7f), -1.47379e-5f, 1e-10f);
    for (double x : {2.0e16, 1.0e100, 1.0e300, 1.7976931348623157e308}) {
        for (const Function &f : FUNCTIONS) {
            std::feclearexcept(FE_ALL_EXCEPT);
            double got = f.d(x);
            EXPECT_FALSE(raised(FE_INVALID)) << f.name << " " << x;
            EXPECT_TRUE(std::isfinite(got)) << f.name << " " << x;
            EXPECT_LE(std::fabs(got), amplitude(x) * 1.01) << f.name << " " << x;
            EXPECT_LE(error_units(got, double(f.q(x)), x, 53), 4) << f.name << " " << x;
        }
    }
    for (float x : {2.0e7f, 1.0e20f, 3.4028235e38f}) {
        for (const Function &f : FUNCTIONS) {
            std::feclearexcept(FE_ALL_EXCEPT);
            float got = f.f(x);
            EXPECT_FALSE(raised(FE_INVALID)) << f.name << "f " << x;
            EXPECT_TRUE(std::isfinite(got)) << f.name << "f " << x;
            EXPECT_LE(error_units(got, double(f.q(x)), x, 24), 1) << f.name << "f " << x;
        }
    }
}

// Symmetry, bit for bit: J0 even, J1 odd.
TEST(BesselOrders01, SignRules) {
    std::mt19937_64 gen(18);
    std::uniform_real_distribution<double> exponent(-12, 300);
    for (int i = 0; i < 2000; ++i) {
        double x = std::pow(10.0, exponent(gen));
        EXPECT_EQ(__ZUNf90_bessel_j0d(-x), __ZUNf90_bessel_j0d(x)) << x;
        EXPECT_EQ(__ZUNf90_bessel_j1d(-x), -__ZUNf90_bessel_j1d(x)) << x;
        float xf = float(std::fmin(x, 3e38));
        EXPECT_EQ(__ZUNf90_bessel_j0f(-xf), __ZUNf90_bessel_j0f(xf)) << xf;
        EXPECT_EQ(__ZUNf90_bessel_j1f(-xf), -__ZUNf90_bessel_j1f(xf)) << xf;
    }
}

// The Y0 interval edges, x = 8 and its neighbour above, the order-1
// switches at 3200 (the phase's reduction) and 6.0e6, and the logarithm
// fallback at the exact switch point 0.1716 (x + y0) = |(x - h) + e|.
TEST(BesselOrders01, MethodSwitches) {
    for (double b : {3.0, 4.0, 5.5, 8.0, 3200.0, 6.0e6, 1.0e7}) {
        for (double x : {std::nextafter(b, 0.0), b, std::nextafter(b, inf)}) {
            for (const Function &f : FUNCTIONS) {
                double want = double(f.q(x));
                EXPECT_LE(error_units(f.d(x), want, x, 53), aim(f, false, x, near_zero(want, x))) << f.name << " " << x;
                float xf = float(x);
                double wantf = double(f.q(xf));
                EXPECT_LE(error_units(f.f(xf), wantf, xf, 24), aim(f, true, xf, near_zero(wantf, xf)))
                    << f.name << "f " << xf;
            }
        }
    }
    // Search each Y zero's switch points for an argument where the
    // comparison is an exact tie; the kernel then takes the logarithm.
    struct Zero {
        double high, correction, value;
        DFun fn;
    };
    const Zero zeros[] = {
        {228.0 / 256, -2.9519662791675214e-3, 0.8935769662791675, __ZUNf90_bessel_y0d},
        {1013.0 / 256, -6.471693148578684e-4, 3.957678419314858, __ZUNf90_bessel_y0d},
        {1814.0 / 256, -1.1356030177269763e-4, 7.086051060301773, __ZUNf90_bessel_y0d},
        {562.0 / 256, -1.828826031017035e-3, 2.197141326031017, __ZUNf90_bessel_y1d},
        {1390.0 / 256, 6.459205864867228e-6, 5.429681040794135, __ZUNf90_bessel_y1d},
    };
    int ties = 0;
    for (const Zero &z : zeros) {
        for (double side : {-1.0, 1.0}) {
            double guess = z.value * (1 + side * 0.1716) / (1 - side * 0.1716);
            double x = guess;
            for (int k = 0; k < 200000; ++k) {
                double u = (x - z.high) + z.correction;
                if (0.1716 * (x + z.value) == std::fabs(u)) {
                    ++ties;
                    const Function &f = FUNCTIONS[z.fn == __ZUNf90_bessel_y0d ? 2 : 3];
                    for (double n : {std::nextafter(x, 0.0), x, std::nextafter(x, inf)}) {
                        double want = double(f.q(n));
                        EXPECT_LE(error_units(f.d(n), want, n, 53), aim(f, false, n, near_zero(want, n))) << n;
                    }
                    break;
                }
                x = k % 2 ? guess + (k / 2 + 1) * std::ldexp(std::fabs(guess), -52)
                          : guess - (k / 2 + 1) * std::ldexp(std::fabs(guess), -52);
            }
        }
    }
    std::printf("  exact ties of the logarithm switch found: %d\n", ties);
    EXPECT_GT(ties, 0);
}

// Every golden value, double and single.
TEST(BesselOrders01, AccuracyAgainstGoldenValues) {
    for (int which = 0; which < 4; ++which) {
        const Function &f = FUNCTIONS[which];
        Maxima dmax, fmax;
        for (const BesselGolden01 &g : BESSEL_GOLDEN_01) {
            double want = golden_value(g, which);
            if (std::isinf(want))
                continue;
            double e = error_units(f.d(g.x), want, g.x, 53);
            dmax.add(e, g.x, want, aim(f, false, g.x, near_zero(want, g.x)));
            float xf = float(g.x);
            if (double(xf) == g.x && std::isfinite(xf) && xf > 0) {
                double ef = error_units(f.f(xf), want, g.x, 24);
                fmax.add(ef, g.x, want, aim(f, true, g.x, near_zero(want, g.x)));
            }
        }
        dmax.print((std::string(f.name) + " d").c_str());
        fmax.print((std::string(f.name) + " f").c_str());
        EXPECT_LE(dmax.excess, 1) << f.name << " at " << dmax.excess_at;
        EXPECT_LE(fmax.excess, 1) << f.name << "f at " << fmax.excess_at;
    }
}

// A log-uniform sweep against libquadmath up to 1e300 (single up to its
// largest finite value).
TEST(BesselOrders01, AccuracyAgainstQuadmath) {
    std::mt19937_64 gen(1818);
    for (int which = 0; which < 4; ++which) {
        const Function &f = FUNCTIONS[which];
        Maxima dmax, fmax;
        std::uniform_real_distribution<double> exponent(-10, 300);
        std::uniform_real_distribution<double> exponent_f(-8, 38.5);
        for (int i = 0; i < 20000; ++i) {
            double x = std::pow(10.0, exponent(gen));
            double want = double(f.q(x));
            dmax.add(error_units(f.d(x), want, x, 53), x, want, aim(f, false, x, near_zero(want, x)));
            float xf = float(std::pow(10.0, exponent_f(gen)));
            if (!std::isfinite(xf))
                continue;
            double wantf = double(f.q(xf));
            fmax.add(error_units(f.f(xf), wantf, xf, 24), xf, wantf, aim(f, true, xf, near_zero(wantf, xf)));
        }
        dmax.print((std::string(f.name) + " d/q").c_str());
        fmax.print((std::string(f.name) + " f/q").c_str());
        EXPECT_LE(dmax.excess, 1) << f.name << " at " << dmax.excess_at;
        EXPECT_LE(fmax.excess, 1) << f.name << "f at " << fmax.excess_at;
    }
}

// At the nearest doubles to the zeros of J0 and J1 below 8 the error is
// that of the zero's correction term alone (its rounding, at most 2**-63),
// far below an ulp of the amplitude; the factor (a - h) + e itself is
// exact.
TEST(BesselOrders01, ErrorAtTheZeros) {
    for (const BesselGolden01 &g : BESSEL_GOLDEN_01) {
        if (g.x > 8)
            continue;
        for (int which = 0; which < 4; ++which) {
            double want = golden_value(g, which);
            if (std::fabs(want) < 1e-12) {
                EXPECT_LE(std::fabs(FUNCTIONS[which].d(g.x) - want), 0x1p-62) << FUNCTIONS[which].name << " " << g.x;
            }
        }
    }
}

} // namespace

namespace {

// Beyond 8, decade by decade up to the switch to the double-double kernel
// at 6.0e6: the largest error against libquadmath in units of the
// amplitude's last place.  Both orders hold their few units over the whole
// range, the phase of order 1 reduced as exactly as that of order 0.
TEST(BesselOrders01, AsymptoticAccuracyPerDecade) {
    std::mt19937_64 gen(6);
    std::printf("  double kernels beyond 8, error in ulps of the amplitude:\n");
    for (int decade = 1; decade <= 7; ++decade) {
        double lo = decade == 1 ? 8 : std::pow(10.0, decade - 1), hi = decade == 7 ? 6.0e6 : std::pow(10.0, decade);
        std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
        double worst[4] = {};
        for (int i = 0; i < 3000; ++i) {
            double x = std::exp(u(gen));
            for (int which = 0; which < 4; ++which) {
                const Function &f = FUNCTIONS[which];
                worst[which] = std::max(worst[which], error_units(f.d(x), double(f.q(x)), x, 53));
            }
        }
        std::printf("    [%.3g, %.3g]: J0 %.3g, J1 %.3g, Y0 %.3g, Y1 %.3g\n", lo, hi, worst[0], worst[1], worst[2],
                    worst[3]);
        for (int which = 0; which < 4; ++which)
            EXPECT_LE(worst[which], aim(FUNCTIONS[which], false, hi, false))
                << FUNCTIONS[which].name << " in [" << lo << ", " << hi << "]";
    }
}

} // namespace

namespace {

// The narrower forms that take the double kernel: the single array forms
// take their elements of orders 0 and 1 (below the highest order) from the
// double J and Y rounded once, and a one-element half array of order 2 is
// __ZUNf90_jn_f or __ZUNf90_yn_f rounded to half, which recur in double from
// them.  The single arguments are ones where the exact J1 or Y1 lies within
// a few millionths of a unit of a rounding midpoint, so that an error of a
// few hundred units of the double (a phase reduced by 2pi in two pieces
// only) rounds the other way: each element must be the correctly rounded
// value.  The half
// forms hold half a unit of the amplitude, with the second rounding's
// share, at every half argument beyond 8.
TEST(BesselOrders01, NarrowFormsRoundedFromTheDoubleKernel) {
    struct Case {
        bool y;
        float x;
    };
    const Case cases[] = {
        {false, 0x1.4d0c78p+16f}, {true, 0x1.fc2p+16f},    {false, 0x1.8bc234p+18f}, {true, 0x1.d82c82p+18f},
        {false, 0x1.a70e94p+19f}, {true, 0x1.49d68p+20f},  {false, 0x1.f5f0e2p+20f}, {true, 0x1.931a6cp+21f},
        {false, 0x1.e7728ap+21f}, {true, 0x1.6157eap+22f},
    };
    for (const Case &c : cases) {
        float f[3];
        if (c.y)
            __ZUNf90_bessel_yn1n2f(0, 2, f, c.x);
        else
            __ZUNf90_bessel_jn1n2f(0, 2, f, c.x);
        float want = float(c.y ? y1q(c.x) : j1q(c.x));
        EXPECT_EQ(f[1], want) << (c.y ? "Y1 " : "J1 ") << std::hexfloat << c.x << ": " << f[1] << ", want " << want;
    }
    double worst[2] = {};
    for (uint32_t bits = 0x4800; bits < 0x7C00; ++bits) {
        float x = __ZUNf90_HReal_to_float(bits);
        for (int y = 0; y < 2; ++y) {
            uint16_t h = 0;
            if (y)
                __ZUNf90_bessel_yn1n2h(2, 2, bits, &h);
            else
                __ZUNf90_bessel_jn1n2h(2, 2, bits, &h);
            double got = __ZUNf90_HReal_to_float(h);
            double want = double(y ? ynq(2, x) : jnq(2, x));
            worst[y] = std::max(worst[y], error_units(got, want, x, 11));
        }
    }
    std::printf("  half J2 %.4g, Y2 %.4g units of the amplitude beyond 8\n", worst[0], worst[1]);
    EXPECT_LE(worst[0], 0.501);
    EXPECT_LE(worst[1], 0.501);
}

} // namespace
