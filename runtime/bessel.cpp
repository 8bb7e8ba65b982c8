// BESSEL_J0, J1, Y0 and Y1 of single and double reals.
//
// One kernel per order and precision computes J or Y as its selector asks
// (0 J, anything else Y); Y needs J on part of the range.  Up to |x| = 8
// the functions are rational in z = x*x on fixed intervals, J written as
// (a - v)(a + v) R and Y as a rational part through its own zero y0 plus
// (2/pi) J ln(x/y0), so that values near a zero keep their relative
// accuracy: every zero is held as a high part h (a multiple of 1/256), a
// correction e and the full value v, and a - v is formed as (a - h) + e,
// which is exact to rounding.  Beyond 8 the asymptotic form
// sqrt(2/(pi a)) (P cos phi - Q sin phi) with phi = a - pi/4 or a - 3pi/4
// and P, Q fitted in 8/a.  The coefficient sets are fits of these forms
// (tools/make_bessel_coefficients.py); the single kernels take them rounded
// to single up to 8 and compute beyond 8 in double.
//
// Large arguments.  The double order-0 kernel forms cos phi and sin phi
// from the exactly reduced sine and cosine of a and cos 2a: (s + c)(s - c)
// = -cos 2a gives whichever of s + c, s - c would cancel by a division.
// That holds at any finite a, so finite arguments above 1e16 (1e7 in
// single) give values, not the NaN a bare phase a - pi/4 in double would
// justify.  The double order-1 kernel reduces a - 3pi/4 by 2pi in two
// pieces (6.28125 and the rest) below 3200, where that is exact to half a
// unit, and takes cos(a - 3pi/4) = sin(a - pi/4), sin(a - 3pi/4) =
// -cos(a - pi/4) from the same identities above; beyond 6.0e6 it returns
// the high part of the double-double J1 or Y1 of (x, 0).  The single
// kernels keep phi = a - pi/4 (a - 3pi/4) in double up to 1e7 and take the
// same identities beyond.
//
// Infinities and zeros: J0(0) = 1, J1(+-0) = +0, Y(0) = -infinity with
// divide-by-zero, Y of a negative argument NaN with invalid, every function
// of +infinity +0 and J of -infinity +0.  The -infinity and NaN results are
// made at run time from a static zero so that the processor raises the
// flag.  A NaN argument returns itself (quiet) before any range test: the
// branch its failed comparisons would reach gives the same NaN, but an
// ordered comparison of a quiet NaN would raise invalid on the way.

#include "zunf90.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

#include "bessel_coefficients.inc"

struct Zero {
    double high;        // a multiple of 1/256
    double correction;  // zero - high
    double value;
};

constexpr Zero J0_ZERO_1{616.0 / 256, 1.4244423042272315e-3, 2.404825557695773};
constexpr Zero J0_ZERO_2{1413.0 / 256, -5.468602863106496e-4, 5.520078110286311};
constexpr Zero Y0_ZERO_1{228.0 / 256, -2.9519662791675214e-3, 0.8935769662791675};
constexpr Zero Y0_ZERO_2{1013.0 / 256, -6.471693148578684e-4, 3.957678419314858};
constexpr Zero Y0_ZERO_3{1814.0 / 256, -1.1356030177269763e-4, 7.086051060301773};
constexpr Zero J1_ZERO_1{981.0 / 256, 3.252797924876844e-4, 3.8317059702075125};
constexpr Zero J1_ZERO_2{1796.0 / 256, 3.8330184381246464e-5, 7.015586669815619};
constexpr Zero Y1_ZERO_1{562.0 / 256, -1.828826031017035e-3, 2.197141326031017};
constexpr Zero Y1_ZERO_2{1390.0 / 256, 6.459205864867228e-6, 5.429681040794135};

constexpr double TWO_BY_PI = 0.6366197723675814;
constexpr double SQRT_TWO_BY_PI = 0.7978845608028654;
constexpr double ONE_BY_SQRT2 = 0.7071067811865476;
constexpr double PI_BY_4 = 0.7853981633974483;
constexpr double THREE_PI_BY_4 = 2.356194490192345;
constexpr double TWO_PI = 6.283185307179586;
constexpr double TWO_PI_HIGH = 6.28125;
constexpr double TWO_PI_LOW = 1.935307179586477e-3;
constexpr double GAMMA_MINUS_LN2 = -0.11593151565841245;
constexpr double LOG_SWITCH = 0.1716;
constexpr double ASYMPTOTIC_LIMIT = 1.0e16;       // the bare phase would be lost beyond
constexpr double ORDER1_DOUBLE_DOUBLE_LIMIT = 6.0e6;  // J1 and Y1 from the double-double kernel beyond
// The order-1 phase w = (a - m 6.28125) - m TWO_PI_LOW, m = k + 3/8: the
// first product and difference are exact, but m TWO_PI_LOW rounds and
// TWO_PI_LOW misses 2pi - 6.28125 by 1.0e-19, so w is off by up to
// m (1.0e-19 + ulp(m TWO_PI_LOW)/2) besides its own rounding.  While
// m TWO_PI_LOW stays below 1 (k at most 509 here) that is under 2**-53, half
// a unit of the amplitude's scale, and the split is kept; beyond it the
// error grows in proportion to a (some 1,300 units at 6e6), and the phase
// comes from the exact reduction of a instead, as in the order-0 kernel.
constexpr double ORDER1_SPLIT_LIMIT = 3200.0;
constexpr double SMALL_J0 = 9.31e-10;
constexpr double SMALL_J1 = 7.9e-10;

constexpr float TWO_BY_PI_F = 0.63661975f;
constexpr float GAMMA_MINUS_LN2_F = -0.11593152f;
constexpr float LOG_SWITCH_F = 0.1716f;
constexpr float ASYMPTOTIC_LIMIT_F = 1.0e7f;
constexpr float SMALL_J0_F = 1.22e-9f;
constexpr float SMALL_J1_F = 7.7e-5f;

// The logarithm term ln((1 + w)/(1 - w)) = w PL(w*w)/QL(w*w), given in full.
constexpr double LOG_P[4] = {356.875484680715, -549.8995689585792, 236.42701335621504, -24.562334077563243};
constexpr double LOG_Q[4] = {178.4377423403575, -334.42903192607537, 194.00230218539474, -35.55390076405242};

// The single polynomials in t of the asymptotic forms, given in full.
constexpr float P0_F[5] = {0.999457276f, -0.000536366929f, 6.1373244e-6f, -2.06823782e-7f, 1.30451717e-8f};
constexpr float Q0A_F[6] = {-0.0155551139f, 6.83314931e-5f, -1.47708215e-6f, 7.10458046e-8f, -5.81753275e-9f,
                            6.75219505e-10f};
constexpr float P1_F[5] = {1.00090703f, 0.000898804504f, -7.95959347e-6f, 2.47105358e-7f, -1.4975126e-8f};
constexpr float Q1A_F[6] = {0.046776874f, -9.62145905e-5f, 1.8211397e-6f, -8.29018528e-8f, 6.58335466e-9f,
                            -7.4981819e-10f};

volatile double zero_d = 0.0;
volatile float zero_f = 0.0f;

// Horner's rule from the highest power; coefficients constant term first.
template <typename Real, typename Coeff, int N>
Real poly(const Coeff (&c)[N], Real v) {
    Real r = Real(c[N - 1]);
    for (int i = N - 2; i >= 0; --i)
        r = r * v + Real(c[i]);
    return r;
}

// A monic polynomial whose leading 1 is not stored.
template <typename Real, typename Coeff, int N>
Real monic(const Coeff (&c)[N], Real v) {
    Real r = v + Real(c[N - 1]);
    for (int i = N - 2; i >= 0; --i)
        r = r * v + Real(c[i]);
    return r;
}

template <typename Real, typename Coeff, int N, int M>
Real ratio(const Coeff (&p)[N], const Coeff (&q)[M], Real v) {
    return poly(p, v) / monic(q, v);
}

template <typename Real> struct ZeroOf {
    Real high, correction, value;
};

template <typename Real> ZeroOf<Real> zero_in(const Zero &z) {
    return {Real(z.high), Real(z.correction), Real(z.value)};
}

// cos(a - pi/4) and sin(a - pi/4) for a > 8 from the sine and cosine of a
// itself: S = s + c and D = s - c, the one that would cancel taken as
// -cos 2a divided by the other.  2a itself overflows above 2**1023; there
// cos 2a comes from the reduction of a by pi/2 (a = n pi/2 + r + rr).
void quarter_phase(double a, double *cos_phi, double *sin_phi) {
    double s, c;
    __ZUNf90_sincos_d(&s, &c, a);
    double c2;
    if (a < 8.98846567431158e307) {
        c2 = __ZUNf90_cosd(2 * a);
    } else {
        double r, rr;
        int32_t region;
        __ZUNf90_remainder_piby2(&r, &rr, &region, a);
        double twice = 2 * r;
        c2 = __ZUNf90_cosd(twice) - __ZUNf90_sind(twice) * (2 * rr);
        if (region & 1)
            c2 = -c2;
    }
    double sum, difference;
    if ((s >= 0 && c >= 0) || (s < 0 && c < 0)) {
        sum = s + c;
        difference = -c2 / sum;
    } else {
        difference = s - c;
        sum = -c2 / difference;
    }
    *cos_phi = sum * ONE_BY_SQRT2;
    *sin_phi = difference * ONE_BY_SQRT2;
}

// The logarithm term T = J (2/pi) ln(x/y0) of Y, with w = u/d where the
// series converges fast and the logarithm itself elsewhere.
double log_term(double j, double x, double u, double d, double y0) {
    if (LOG_SWITCH * d > std::fabs(u)) {
        double w = u / d;
        double v = w * w;
        return j * TWO_BY_PI * w * (poly(LOG_P, v) / monic(LOG_Q, v));
    }
    return j * TWO_BY_PI * __ZUNf90_logd(x / y0);
}

float log_term_f(float j, float x, float u, float d, float y0, bool order_1) {
    if (LOG_SWITCH_F * d > std::fabs(u)) {
        float w = u / d;
        float v = w * w;
        return j * TWO_BY_PI_F * w * (poly(LOG_P, v) / monic(LOG_Q, v));
    }
    // Order 1 takes the double logarithm of the single quotient.
    float l = order_1 ? float(__ZUNf90_logd(double(x / y0))) : __ZUNf90_logf(x / y0);
    return j * TWO_BY_PI_F * l;
}

// J0 on 0 < a <= 8 in the precision of Real, with the sets of that precision.
template <typename Real, typename Sets> Real j0_rational(Real a) {
    Real z = a * a;
    if (a <= Real(4)) {
        ZeroOf<Real> v = zero_in<Real>(J0_ZERO_1);
        Real u = (a - v.high) + v.correction;
        return u * (a + v.value) * ratio(Sets::J0_1_P, Sets::J0_1_Q, z);
    }
    ZeroOf<Real> v = zero_in<Real>(J0_ZERO_2);
    Real u = (a - v.high) + v.correction;
    Real s = Real(-0.015625) * z + Real(1);
    return u * (a + v.value) * ratio(Sets::J0_2_P, Sets::J0_2_Q, s);
}

// Y0 on 0 < x <= 8 given J0(x).
template <typename Real, typename Sets> Real y0_rational(Real x, Real j0) {
    Real z = x * x;
    Zero zero = x <= Real(3) ? Y0_ZERO_1 : x <= Real(5.5) ? Y0_ZERO_2 : Y0_ZERO_3;
    ZeroOf<Real> y0 = zero_in<Real>(zero);
    Real u = (x - y0.high) + y0.correction;
    Real d = x + y0.value;
    Real t;
    if constexpr (sizeof(Real) == sizeof(double))
        t = log_term(j0, x, u, d, y0.value);
    else
        t = log_term_f(j0, x, u, d, y0.value, false);
    Real r = x <= Real(3) ? ratio(Sets::Y0_1_P, Sets::Y0_1_Q, z)
             : x <= Real(5.5) ? ratio(Sets::Y0_2_P, Sets::Y0_2_Q, z)
                              : ratio(Sets::Y0_3_P, Sets::Y0_3_Q, z);
    return u * d * r + t;
}

// J1 on 0 < a <= 8 (x carries the sign) and Y1 given J1.
template <typename Real, typename Sets> Real j1_rational(Real x, Real a) {
    Real z = a * a;
    if (a <= Real(4)) {
        ZeroOf<Real> v = zero_in<Real>(J1_ZERO_1);
        Real u = (a - v.high) + v.correction;
        return ratio(Sets::J1_1_P, Sets::J1_1_Q, z) * ((a + v.value) * (u * x));
    }
    ZeroOf<Real> v = zero_in<Real>(J1_ZERO_2);
    Real u = (a - v.high) + v.correction;
    // The nested numerator, from the inside out.
    Real n = (a + Real(8)) * ((a - Real(8)) * poly(Sets::J1_2_P5, z)) + Real(Sets::J1_2_C[1]);
    n = (a + Real(4)) * ((a - Real(4)) * n) + Real(Sets::J1_2_C[0]);
    return n / monic(Sets::J1_2_Q, z) * ((a + v.value) * (u * x));
}

template <typename Real, typename Sets> Real y1_rational(Real a, Real j1) {
    Real z = a * a;
    ZeroOf<Real> y0 = zero_in<Real>(a <= Real(4) ? Y1_ZERO_1 : Y1_ZERO_2);
    Real u = (a - y0.high) + y0.correction;
    Real d = a + y0.value;
    Real t;
    if constexpr (sizeof(Real) == sizeof(double))
        t = log_term(j1, a, u, d, y0.value);
    else
        t = log_term_f(j1, a, u, d, y0.value, true);
    Real r = a <= Real(4) ? ratio(Sets::Y1_1_P, Sets::Y1_1_Q, z) : ratio(Sets::Y1_2_P, Sets::Y1_2_Q, z);
    return (u * d / a) * r + t;
}

struct DoubleSets {
    static constexpr const auto &J0_1_P = ::J0_1_P;
    static constexpr const auto &J0_1_Q = ::J0_1_Q;
    static constexpr const auto &J0_2_P = ::J0_2_P;
    static constexpr const auto &J0_2_Q = ::J0_2_Q;
    static constexpr const auto &Y0_1_P = ::Y0_1_P;
    static constexpr const auto &Y0_1_Q = ::Y0_1_Q;
    static constexpr const auto &Y0_2_P = ::Y0_2_P;
    static constexpr const auto &Y0_2_Q = ::Y0_2_Q;
    static constexpr const auto &Y0_3_P = ::Y0_3_P;
    static constexpr const auto &Y0_3_Q = ::Y0_3_Q;
    static constexpr const auto &J1_1_P = ::J1_1_P;
    static constexpr const auto &J1_1_Q = ::J1_1_Q;
    static constexpr const auto &J1_2_P5 = ::J1_2_P5;
    static constexpr const auto &J1_2_C = ::J1_2_C;
    static constexpr const auto &J1_2_Q = ::J1_2_Q;
    static constexpr const auto &Y1_1_P = ::Y1_1_P;
    static constexpr const auto &Y1_1_Q = ::Y1_1_Q;
    static constexpr const auto &Y1_2_P = ::Y1_2_P;
    static constexpr const auto &Y1_2_Q = ::Y1_2_Q;
};

struct SingleSets {
    static constexpr const auto &J0_1_P = J0_1_F_P;
    static constexpr const auto &J0_1_Q = J0_1_F_Q;
    static constexpr const auto &J0_2_P = J0_2_F_P;
    static constexpr const auto &J0_2_Q = J0_2_F_Q;
    static constexpr const auto &Y0_1_P = Y0_1_F_P;
    static constexpr const auto &Y0_1_Q = Y0_1_F_Q;
    static constexpr const auto &Y0_2_P = Y0_2_F_P;
    static constexpr const auto &Y0_2_Q = Y0_2_F_Q;
    static constexpr const auto &Y0_3_P = Y0_3_F_P;
    static constexpr const auto &Y0_3_Q = Y0_3_F_Q;
    static constexpr const auto &J1_1_P = J1_1_F_P;
    static constexpr const auto &J1_1_Q = J1_1_F_Q;
    static constexpr const auto &J1_2_P5 = J1_2_F_P5;
    static constexpr const auto &J1_2_C = J1_2_F_C;
    static constexpr const auto &J1_2_Q = J1_2_F_Q;
    static constexpr const auto &Y1_1_P = Y1_1_F_P;
    static constexpr const auto &Y1_1_Q = Y1_1_F_Q;
    static constexpr const auto &Y1_2_P = Y1_2_F_P;
    static constexpr const auto &Y1_2_Q = Y1_2_F_Q;
};

// The double order-1 asymptotic form with r0 and r1 = Q1 a/8 in Z = (8/a)**2.
void order1_pq(double a, double *z, double *r0, double *r1) {
    *z = 8 / a;
    double zz = *z * *z;
    *r0 = ratio(R0_P, R0_Q, zz);
    *r1 = ratio(R1_P, R1_Q, zz);
}

} // namespace

extern "C" {

double __ZUNf90_bessel_j0y0d(int32_t selector, double x) {
    if (std::isnan(x))
        return x + x;
    double a;
    if (selector != 0) {
        if (x == 0)
            return -1 / zero_d;
        if (x < 0)
            return zero_d / zero_d;
        a = x;
    } else {
        a = std::fabs(x);
    }
    if (a > ASYMPTOTIC_LIMIT && TWO_BY_PI / x == 0)
        return 0.0;
    if (a <= SMALL_J0) {
        if (selector == 0)
            return 1.0;
        return (__ZUNf90_logd(a) + GAMMA_MINUS_LN2) * TWO_BY_PI;
    }
    if (a > 8) {
        double cos_phi, sin_phi;
        quarter_phase(a, &cos_phi, &sin_phi);
        double amplitude = std::sqrt(TWO_BY_PI / a);
        double t = 128 / (a * a) - 1;
        double p = poly(P0_P, t);
        double q = poly(Q0A_P, t);
        if (selector == 0)
            return (amplitude * cos_phi) * p + (-8 * amplitude * sin_phi / a) * q;
        return (8 * amplitude * cos_phi / x) * q + (amplitude * sin_phi) * p;
    }
    double j0 = j0_rational<double, DoubleSets>(a);
    if (selector == 0)
        return j0;
    return y0_rational<double, DoubleSets>(x, j0);
}

double __ZUNf90_bessel_j1y1d(int32_t selector, double x) {
    if (std::isnan(x))
        return x + x;
    double a = x;
    if (x <= 0) {
        if (x == 0)
            return selector == 0 ? 0.0 : -1 / zero_d;
        if (selector != 0)
            return zero_d / zero_d;
        a = -x;
    }
    if (a > ASYMPTOTIC_LIMIT && TWO_BY_PI / a == 0)
        return 0.0;
    if (a <= SMALL_J1)
        return selector == 0 ? x * 0.5 : -TWO_BY_PI / x;
    if (a <= 8) {
        double j1 = j1_rational<double, DoubleSets>(x, a);
        if (selector == 0)
            return j1;
        return y1_rational<double, DoubleSets>(a, j1);
    }
    // Beyond 6.0e6 J1 and Y1 alike are the high part of the double-double
    // function of (x, 0).
    if (a > ORDER1_DOUBLE_DOUBLE_LIMIT)
        return __ZUNf90_bessel_j1y1_dd(selector, x, 0.0).hi;
    double z, r0, r1;
    order1_pq(a, &z, &r0, &r1);
    double amplitude = SQRT_TWO_BY_PI / std::sqrt(a);
    double c, s;
    if (a < ORDER1_SPLIT_LIMIT) {
        double k = std::trunc(a / TWO_PI);
        double m = k + 0.375;
        double w = (a - m * TWO_PI_HIGH) - m * TWO_PI_LOW;
        __ZUNf90_sincos_d(&s, &c, w);
    } else {
        // cos(a - 3pi/4) = sin(a - pi/4), sin(a - 3pi/4) = -cos(a - pi/4),
        // both from the exact reduction of a.
        double cos_quarter, sin_quarter;
        quarter_phase(a, &cos_quarter, &sin_quarter);
        c = sin_quarter;
        s = -cos_quarter;
    }
    if (selector != 0)
        return amplitude * (r1 * z * c + r0 * s);
    double j1 = amplitude * (r0 * c - z * r1 * s);
    return x < 0 ? -j1 : j1;
}

float __ZUNf90_bessel_j0y0f(int32_t selector, float x) {
    if (std::isnan(x))
        return x + x;
    float a;
    if (selector != 0) {
        if (x == 0)
            return -1 / zero_f;
        if (x < 0)
            return zero_f / zero_f;
        a = x;
    } else {
        a = std::fabs(x);
    }
    if (a > ASYMPTOTIC_LIMIT_F && TWO_BY_PI_F / x == 0)
        return 0.0f;
    if (a <= SMALL_J0_F) {
        if (selector == 0)
            return 1.0f;
        return (__ZUNf90_logf(a) + GAMMA_MINUS_LN2_F) * TWO_BY_PI_F;
    }
    if (a > 8) {
        double da = a;
        double cos_phi, sin_phi;
        if (a > ASYMPTOTIC_LIMIT_F)
            quarter_phase(da, &cos_phi, &sin_phi);
        else
            __ZUNf90_sincos_d(&sin_phi, &cos_phi, da - PI_BY_4);
        double amplitude = std::sqrt(TWO_BY_PI / da);
        double t = 128 / (da * da) - 1;
        double p = poly(P0_F, t);
        double q = poly(Q0A_F, t);
        if (selector == 0)
            return float(amplitude * (p * cos_phi - (8 / da) * q * sin_phi));
        return float(amplitude * (p * sin_phi + (8 / da) * q * cos_phi));
    }
    float j0 = j0_rational<float, SingleSets>(a);
    if (selector == 0)
        return j0;
    return y0_rational<float, SingleSets>(x, j0);
}

float __ZUNf90_bessel_j1y1f(int32_t selector, float x) {
    if (std::isnan(x))
        return x + x;
    float a = x;
    if (x <= 0) {
        if (x == 0)
            return selector == 0 ? 0.0f : -1 / zero_f;
        if (selector != 0)
            return zero_f / zero_f;
        a = -x;
    }
    if (a > ASYMPTOTIC_LIMIT_F && TWO_BY_PI_F / a == 0)
        return 0.0f;
    if (a <= SMALL_J1_F)
        return selector == 0 ? x * 0.5f : -TWO_BY_PI_F / x;
    if (a <= 8) {
        float j1 = j1_rational<float, SingleSets>(x, a);
        if (selector == 0)
            return j1;
        return y1_rational<float, SingleSets>(a, j1);
    }
    double da = a;
    double cos_phi, sin_phi;
    if (a > ASYMPTOTIC_LIMIT_F) {
        double cos_quarter, sin_quarter;
        quarter_phase(da, &cos_quarter, &sin_quarter);
        cos_phi = sin_quarter;
        sin_phi = -cos_quarter;
    } else {
        __ZUNf90_sincos_d(&sin_phi, &cos_phi, da - THREE_PI_BY_4);
    }
    double amplitude = std::sqrt(TWO_BY_PI / da);
    if (x < 0)
        amplitude = -amplitude;
    double t = double(128.0f / (a * a) - 1.0f);
    double p = poly(P1_F, t);
    double q = poly(Q1A_F, t);
    if (selector == 0)
        return float(amplitude * (p * cos_phi - (8 / da) * q * sin_phi));
    return float(amplitude * (p * sin_phi + (8 / da) * q * cos_phi));
}

double __ZUNf90_bessel_j0d(double x) { return __ZUNf90_bessel_j0y0d(0, x); }
double __ZUNf90_bessel_y0d(double x) { return __ZUNf90_bessel_j0y0d(1, x); }
double __ZUNf90_bessel_j1d(double x) { return __ZUNf90_bessel_j1y1d(0, x); }
double __ZUNf90_bessel_y1d(double x) { return __ZUNf90_bessel_j1y1d(1, x); }
float __ZUNf90_bessel_j0f(float x) { return __ZUNf90_bessel_j0y0f(0, x); }
float __ZUNf90_bessel_y0f(float x) { return __ZUNf90_bessel_j0y0f(1, x); }
float __ZUNf90_bessel_j1f(float x) { return __ZUNf90_bessel_j1y1f(0, x); }
float __ZUNf90_bessel_y1f(float x) { return __ZUNf90_bessel_j1y1f(1, x); }

} // extern "C"
