// Double-double GAMMA and LOG_GAMMA.
//
// GAMMA: the Lanczos sum for g = 22 with 21 terms on |x| <= 2 (through
// Gamma(y) = Gamma(y + 1)/y below 0.8), evaluated as one quotient of
// polynomials with positive coefficients, the recurrence
// Gamma(x) = (x - 1) Gamma(x - 1) above 2 and the reflection formula below
// -2.  Where Gamma(1 - x) of the reflection would overflow (x below about
// -170.6) the product is carried scaled by a power of two and the quotient
// scaled back once, so that the result is the correctly signed tiny value
// (a subnormal high word, or zero with underflow raised) and not an
// infinity.
//
// LOG_GAMMA: rational fits on rows of width 1/8 to 1 up to 13.5, each
// centred where ln Gamma is held exactly (a head that is a multiple of
// 2**-16 and a double-double rest), t R(t) + c, or u**2 R(u) + c about
// the minimum x0 of Gamma, with - ln x for the rows below 1; Stirling's
// series with fitted higher terms from 13.5, and the reflection formula
// for negative arguments.
//
// The sine of the reflections is taken as sin(pi f) with f the exact
// distance of x from its nearest integer (or from its floor), so that a
// large argument keeps the accuracy that pi x formed in double-double
// would lose.

#include "zunf90.h"

#include <cmath>
#include <cstdint>

#include "double_double_inline.h"

namespace {

struct HeldValue {
    double head;
    DDReal rest;
};

#include "dd_gamma_coefficients.inc"

using namespace dd_inline;

constexpr DDReal PI = {3.141592653589793, 1.2246467991473532e-16};
constexpr DDReal E = {2.718281828459045, 1.4456468917292502e-16};
constexpr DDReal LN_PI = {1.1447298858494002, 1.0265951162707826e-17};
constexpr DDReal LN_SQRT_TWO_PI = {0.9189385332046728, -3.8782941580672414e-17};
constexpr DDReal LANCZOS_DIVISOR = {1430173305.8761275, 1.8918989263662708e-10};
constexpr double X0_HEAD = 1.4616241455078125;
constexpr DDReal X0_REST = {7.999460549841262e-6, 3.7762852363109503e-22};

constexpr double GAMMA_OVERFLOW = 171.624;
constexpr double LANCZOS_SHIFT_FROM = 0.8;
constexpr double STIRLING_FROM = 13.5;
constexpr double STIRLING_SERIES_TO = 1.0e18;
// Beyond this |x| the reflected product is so large that the quotient is
// zero in every case (even at the nearest non-integer a double-double can
// hold).
constexpr double REFLECTION_ZERO_FROM = 1000;
// Below this |x| a negative argument takes Gamma(1 + x)/x: x sin(pi x) is
// about pi x**2, which loses bits below 2**-969.
constexpr double TINY_NEGATIVE = 0x1p-485;
// Scaling step of the reflected product.
constexpr int PRODUCT_SCALE = 600;

DDReal divide(DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal log_of(DDReal a) { return __ZUNf90_log_dd(a.hi, a.lo); }
DDReal floor_of(DDReal a) { return __ZUNf90_floor_dd(a.hi, a.lo); }

DDReal rat_poly(const DDReal *p, int np, const DDReal *q, int nq, DDReal t)
{
    DDReal num = p[0];
    for (int i = 1; i < np; i++) num = plus(times(num, t), p[i]);
    DDReal den = plus(t, q[0]);
    for (int i = 1; i < nq; i++) den = plus(times(den, t), q[i]);
    return divide(num, den);
}

DDReal with_held(DDReal v, const HeldValue &c) { return plus(plus(v, c.rest), c.head); }

// sin(pi x), from x less its nearest integer n: (-1)**n sin(pi (x - n)).
DDReal sin_pi(DDReal x)
{
    DDReal n = floor_of(plus(x, 0.5));
    DDReal f = minus(x, n);
    DDReal s = __ZUNf90_sin_dd(times(PI, f).hi, times(PI, f).lo);
    double parity = std::fmod(n.hi, 2.0) + std::fmod(n.lo, 2.0);
    bool odd = std::fmod(std::fabs(parity), 2.0) != 0;
    return odd ? negated(s) : s;
}

// The Lanczos form on -2 <= x <= 2 (x not a pole).
DDReal lanczos_gamma(DDReal x)
{
    DDReal y = magnitude(x);
    DDReal z = y.hi >= LANCZOS_SHIFT_FROM ? plus(y, -1.0) : y;
    DDReal base = divide(plus(z, 22.5), E);
    DDReal exponent = plus(z, 0.5);
    DDReal pw = __ZUNf90_dd_pow_dd(base.hi, base.lo, exponent.hi, exponent.lo);
    // The sum 1 + c_1/(z + 1) + ... + c_21/(z + 21) as the one quotient
    // P(z)/Q(z) of its expanded numerator and denominator (LANCZOS_P,
    // LANCZOS_Q, derived from coeff by the generator): all their
    // coefficients are positive, where the 21 terms, up to 3e10 in size
    // against a sum near 5e8, would cancel some 8 bits.
    DDReal num = LANCZOS_P[0];
    DDReal den = LANCZOS_Q[0];
    for (int k = 1; k < 22; k++) {
        num = plus(times(num, z), LANCZOS_P[k]);
        den = plus(times(den, z), LANCZOS_Q[k]);
    }
    DDReal s = divide(num, den);
    DDReal g = times(divide(s, LANCZOS_DIVISOR), pw);
    if (y.hi < LANCZOS_SHIFT_FROM) g = divide(g, y);
    if (!is_negative(x)) return g;
    return divide(PI, times(times(x, sin_pi(y)), g));
}

// Gamma(v) 2**-scale for v > 2: the recurrence down to (1, 2], the running
// product rescaled whenever it grows large.
DDReal scaled_gamma(DDReal v, int &scale)
{
    scale = 0;
    DDReal w = plus(v, -1.0);
    DDReal p = w;
    while (w.hi > 2) {
        w = plus(w, -1.0);
        p = times(p, w);
        if (p.hi > 0x1p600) {
            p = DDReal{std::ldexp(p.hi, -PRODUCT_SCALE), std::ldexp(p.lo, -PRODUCT_SCALE)};
            scale += PRODUCT_SCALE;
        }
    }
    return times(lanczos_gamma(w), p);
}

// Gamma(x) for x below -2 by reflection, pi/(sin(pi x) Gamma(1 - x)), with
// Gamma(1 - x) carried scaled so that a tiny quotient is rounded once.
DDReal reflected_gamma(DDReal x, DDReal y)
{
    DDReal sine = sin_pi(x);
    if (y.hi > REFLECTION_ZERO_FROM) {
        volatile double tiny = 1.0e-300;
        double z = tiny * tiny;
        return DDReal{std::signbit(sine.hi) ? -z : z, 0.0};
    }
    int scale;
    DDReal g = scaled_gamma(plus(y, 1.0), scale);
    DDReal q = divide(PI, times(sine, g));
    if (scale == 0) return q;
    double hi = std::ldexp(q.hi, -scale);
    if (std::fabs(hi) < 0x1p-1022 + 0x1p-1022) return DDReal{hi, 0.0};
    return DDReal{hi, std::ldexp(q.lo, -scale)};
}

// The LOG_GAMMA rows for 0 < x < 13.5.
DDReal log_gamma_rows(DDReal x)
{
    double eight = 8 * x.hi;
    int k = int(eight);
    if (double(k) == eight && x.lo <= 0) k = k - 1;
    if (k >= 15 && k <= 18 && at_least(x, 2.375)) k = 19;
    if (k >= 19 && k <= 21 && at_least(x, 2.75)) k = 22;
    if (k <= 7) {
        DDReal v;
        DDReal ln_x = log_of(x);
        if (k == 0) {
            v = times(x, rat_poly(p_0_to_0pt125, 9, q_0_to_0pt125, 8, x));
        } else if (k <= 2) {
            DDReal t = plus(x, -0.25);
            v = with_held(times(t, rat_poly(p_around_1pt25, 10, q_around_1pt25, 9, t)), LOG_GAMMA_AT_1PT25);
        } else if (k <= 4) {
            DDReal u = minus(plus(x, 1.0 - X0_HEAD), X0_REST);
            v = with_held(times(squared(u), rat_poly(p_0pt375_to_0pt625, 9, q_0pt375_to_0pt625, 9, u)),
                          LOG_GAMMA_AT_MINIMUM);
        } else if (k <= 6) {
            DDReal t = plus(x, -0.75);
            v = with_held(times(t, rat_poly(p_around_1pt75, 9, q_around_1pt75, 9, t)), LOG_GAMMA_AT_1PT75);
        } else {
            DDReal t = plus(x, -1.0);
            if (is_zero(t)) return DDReal{0.0, 0.0};
            return times(t, rat_poly(p_0pt875_to_1, 9, q_0pt875_to_1, 9, t));
        }
        return minus(v, ln_x);
    }
    if (k == 8) {
        DDReal t = plus(x, -1.0);
        return times(t, rat_poly(p_0_to_0pt125, 9, q_0_to_0pt125, 8, t));
    }
    if (k <= 10) {
        DDReal t = plus(x, -1.25);
        return with_held(times(t, rat_poly(p_around_1pt25, 10, q_around_1pt25, 9, t)), LOG_GAMMA_AT_1PT25);
    }
    if (k <= 12) {
        DDReal u = minus(plus(x, -X0_HEAD), X0_REST);
        return with_held(times(squared(u), rat_poly(p_0pt375_to_0pt625, 9, q_0pt375_to_0pt625, 9, u)),
                         LOG_GAMMA_AT_MINIMUM);
    }
    if (k <= 14) {
        DDReal t = plus(x, -1.75);
        return with_held(times(t, rat_poly(p_around_1pt75, 9, q_around_1pt75, 9, t)), LOG_GAMMA_AT_1PT75);
    }
    if (k <= 18) {
        DDReal t = plus(x, -2.0);
        return times(t, rat_poly(p_around_2, 10, q_around_2, 10, t));
    }
    if (k <= 21) {
        DDReal t = plus(x, -2.5);
        return with_held(times(t, rat_poly(p_around_2pt5, 9, q_around_2pt5, 9, t)), LOG_GAMMA_AT_2PT5);
    }
    struct Row {
        const DDReal *p;
        int np;
        const DDReal *q;
        int nq;
        const HeldValue *c;
    };
    static constexpr Row CENTRED[11] = {
        {p_around_3, 10, q_around_3, 10, &LOG_GAMMA_AT_3},   {p_around_4, 10, q_around_4, 10, &LOG_GAMMA_AT_4},
        {p_around_5, 10, q_around_5, 9, &LOG_GAMMA_AT_5},    {p_around_6, 9, q_around_6, 9, &LOG_GAMMA_AT_6},
        {p_around_7, 9, q_around_7, 8, &LOG_GAMMA_AT_7},     {p_around_8, 9, q_around_8, 8, &LOG_GAMMA_AT_8},
        {p_around_9, 8, q_around_9, 8, &LOG_GAMMA_AT_9},     {p_around_10, 8, q_around_10, 8, &LOG_GAMMA_AT_10},
        {p_around_11, 8, q_around_11, 7, &LOG_GAMMA_AT_11},  {p_around_12, 8, q_around_12, 7, &LOG_GAMMA_AT_12},
        {p_around_13, 8, q_around_13, 7, &LOG_GAMMA_AT_13},
    };
    int centre = k >= 100 ? 13 : (k + 4) / 8;
    const Row &row = CENTRED[centre - 3];
    DDReal t = plus(x, -double(centre));
    return with_held(times(t, rat_poly(row.p, row.np, row.q, row.nq, t)), *row.c);
}

} // namespace

extern "C" {

DDReal __ZUNf90_gamma_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (exponent_field(xh) == 2047) {
        if (!std::signbit(xh)) return x;
        double n = std::fabs(xh) + xh;
        return DDReal{n, n};
    }
    DDReal y = magnitude(x);
    DDReal t{y.hi >= 0x1p52 ? y.hi : std::trunc(y.hi), 0.0};
    if (t.hi == y.hi) {
        double f = std::floor(y.lo);
        if (f != 0) t = plus(t, f);
        else t.lo = 0;
    }
    bool nonpositive = is_negative(x) || is_zero(x);
    if (t.hi == y.hi && t.lo == y.lo && nonpositive) {
        volatile double num = y.hi + xh;
        return DDReal{num / (y.lo + xl), 0.0};
    }
    if (y.hi > GAMMA_OVERFLOW) {
        if (!is_negative(x)) {
            // +infinity, raising overflow like every other result past
            // the range.
            volatile double big = 1.0e308;
            return DDReal{big * big, 0.0};
        }
        return reflected_gamma(x, y);
    }
    if (xh > 2) {
        // Gamma(w) (w + 1) ... (x - 1) with w = x - n in (1, 2]: the
        // factors are those of the downward recurrence, multiplied upwards
        // onto Gamma(w), so that no partial product overflows before the
        // result does.
        DDReal w = plus(x, -1.0);
        int n = 1;
        while (w.hi > 2) {
            w = plus(w, -1.0);
            n++;
        }
        DDReal factor = w;
        DDReal p = times(__ZUNf90_gamma_dd(w.hi, w.lo), factor);
        for (int i = 1; i < n; i++) {
            factor = plus(factor, 1.0);
            p = times(p, factor);
        }
        return p;
    }
    // Just below zero, Gamma(x) = Gamma(1 + x)/x, about 1/x (which
    // overflows from -5.56e-309 up): the reflection's x sin(pi x) would
    // underflow first, to a zero and a NaN quotient from about -1e-154 up.
    if (xh < 0 && xh > -TINY_NEGATIVE) return divide(lanczos_gamma(plus(x, 1.0)), x);
    if (xh >= -2) return lanczos_gamma(x);
    return reflected_gamma(x, y);
}

DDReal __ZUNf90_log_gamma_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (exponent_field(xh) == 2047) {
        if (std::signbit(xh)) {
            double n = std::fabs(xh) + xh;
            return DDReal{n, n};
        }
        return x;
    }
    DDReal fl = floor_of(x);
    if (fl.hi == xh && fl.lo == xl && !(xh > 0)) {
        volatile double d = xh - fl.hi;
        return DDReal{d / d, 0.0};
    }
    if (xh < 0) {
        // |sin(pi x)| = sin(pi f) with f the distance of x from its nearest
        // integer, formed exactly (1 - (x - floor x) would round away the
        // bits of an f near 0).
        DDReal s = times(negated(x), magnitude(sin_pi(x)));
        if (s.hi == 0) return DDReal{INFINITY, 0.0};
        return minus(minus(LN_PI, log_of(s)), __ZUNf90_log_gamma_dd(-xh, -xl));
    }
    if (at_least(x, STIRLING_FROM)) {
        DDReal r = plus(minus(LN_SQRT_TWO_PI, x), times(plus(x, -0.5), log_of(x)));
        if (at_most(x, STIRLING_SERIES_TO)) {
            DDReal w = __ZUNf90_dd_reciprocal(squared(x).hi, squared(x).lo);
            DDReal a = asycor[0];
            for (int i = 1; i < 13; i++) a = plus(times(a, w), asycor[i]);
            r = plus(r, divide(a, x));
        }
        return r;
    }
    return log_gamma_rows(x);
}

} // extern "C"
