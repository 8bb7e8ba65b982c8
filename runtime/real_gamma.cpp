// GAMMA and LOG_GAMMA of single and double reals.
//
// The double GAMMA is Cody's scheme: gamma(1 + z) = z P(z)/Q(z) + 1 on
// [0, 1] (the refitted set of tools/make_gamma_coefficients.py), moved to
// any y below 12 by the recurrence gamma(y + 1) = y gamma(y), the
// asymptotic series from 12 on, and the reflection gamma(x) gamma(1 - x) =
// pi/sin(pi x) for negative x.  The single GAMMA and both LOG_GAMMA forms
// use a polynomial in t = 2f - 1 for gamma(1 + f), f in [0, 1), with the
// same recurrences written as a product of factors, and Stirling's formula
// (with a short correction in 450/x**2 - 1) for large arguments.
//
// The reflection takes sin(pi f) from the nearer integer (f or 1 - f, both
// exact), so that arguments just above a negative integer keep their
// accuracy; LOG_GAMMA of a tiny negative x is -log|x| like that of a tiny
// positive one, where the reflection's product sin(pi y) y underflows.
//
// Poles (zero and the negative integers) give the NaN of 0/0 with invalid.
// A negative non-integer whose gamma is too small for the usual reflection
// (beyond about -170.6 in double, -35.04 in single) takes the reflection in
// logarithmic form, exp(ln pi - ln|sin(pi f)| - ln gamma(1 + y)), so that
// the result is the correctly signed tiny (subnormal or zero) value with
// underflow, never an overflow of the intermediate gamma(1 + y).

#include "zunf90.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "real_math.h"

namespace {

#include "real_gamma_coefficients.inc"

using namespace real_math;

constexpr double PI = 3.141592653589793;
constexpr float PI_F = 3.1415927f;
constexpr double LN_SQRT_2PI = 0.9189385332046728;
constexpr float LN_SQRT_2PI_F = 0.9189385f;
constexpr double LN_PI = 1.1447298858494002;
constexpr float LN_PI_F = 1.1447299f;
constexpr double GAMMA_OVERFLOW = 171.624;
constexpr double ASYMPTOTIC_FROM = 12.0;
// Beyond it gamma(1 + y) of the reflection overflows.
constexpr double REFLECTION_LIMIT = 170.624;
constexpr double TWO_TO_52 = 4503599627370496.0;
constexpr float TWO_TO_23_F = 8388608.0f;
constexpr double LOG_GAMMA_POLYNOMIAL_TO = 15.0;

constexpr double ASYMPTOTIC[7] = {0.08333333333333333,  -0.0027777777777776816, 0.0007936507935003503,
                                  -0.0005952379913043012, 0.00084171387781295,   -0.001910444077728,
                                  0.0057083835261};

// gamma(1 + f) in t = 2f - 1, coefficients of t**12 (t**23) down to t**0.
constexpr double G13[13] = {1.88278283e-6,  -5.48272091e-6, 1.03144033e-5, -3.13088821e-5, 0.000101593694,
                            -0.000298340924, 0.000915547391, -0.00242216251, 0.00904037536,  -0.0134119055,
                            0.103703361,    0.0161692007,   0.886226925};
constexpr double G24[24] = {
    -1.463812096e-11,     4.265607168e-11,      -4.014997504e-11,      1.2767985664e-10,     -6.1351395328e-10,
    1.8224316416e-9,      -5.1196133376e-9,     1.538352152576e-8,     -4.647749271552e-8,   1.3938352259072e-7,
    -4.1780877635584e-7,  1.25281466396672e-6,  -3.75499034136576e-6,  1.125246429755904e-5, -3.363758332402688e-5,
    0.00010092814882336512, -0.0002968901216332, 0.0009157859972889331, -0.002422595384362682, 0.00904033494028102,
    -0.013411850570596776, 0.10370336342207545, 0.01616919872444251,   0.886226925452758};
// Stirling corrections in w = 450/x**2 - 1, highest power first.
constexpr double STIRLING[6] = {-9.945610647281594e-17, 2.0020192733798237e-14, -6.451019757796537e-12,
                                3.899788998764847e-9,   -6.16502049453717e-6,   0.08332716440657865};

template <typename Real, int N> Real horner(const double (&c)[N], Real t)
{
    Real r = Real(c[0]);
    for (int k = 1; k < N; ++k) r = r * t + Real(c[k]);
    return r;
}

// The integer part of y >= 0, or y itself where every value is an integer.
double whole(double y) { return y >= TWO_TO_52 ? y : std::trunc(y); }
float whole(float y) { return y >= TWO_TO_23_F ? y : std::trunc(y); }

// A pole: x integral and not positive (the value (x + y)/(t + x) is 0/0).
template <typename Real> bool is_pole(Real x, Real y, Real t) { return t == y && x <= 0; }

// gamma(x) = factor * gamma(1 + f) for x > 0 with n = trunc(x), f = x - n:
// 1/x for n = 0, 1 for n = 1, (x - 1)(x - 2)...(x - (n - 1)) beyond.
template <typename Real> Real positive_factor(Real x, Real n)
{
    int m = int(n) - 1;
    if (m < 0) return 1 / x;
    Real p = 1;
    for (int k = 1; k <= m; ++k) p = p * (x - Real(k));
    return p;
}

// sin(pi f) for the fraction f = y - t in (0, 1), from the nearer end: pi f
// rounds with an absolute error near pi/2**53, which near f = 1 is a large
// relative error of the small sine, while 1 - f is exact there and
// sin(pi (1 - f)) is the same value.
double sin_pi_fraction(double f) { return __ZUNf90_sind((f > 0.5 ? 1 - f : f) * PI); }

// gamma of a negative non-integer x (y = -x, t = trunc y) from the
// logarithms: the result's magnitude is below the smallest normal or near it.
double reflected_tiny(double y, double t)
{
    double s = sin_pi_fraction(y - t);
    double logarithm = LN_PI - __ZUNf90_logd(std::fabs(s)) - (__ZUNf90_log_gamma_d(y) + __ZUNf90_logd(y));
    double magnitude = __ZUNf90_expd(logarithm);
    // The sign of gamma(x) is (-1)**(t + 1).
    return std::fmod(t, 2.0) == 1.0 ? magnitude : -magnitude;
}

const volatile float BIG_F = 1e30f;

} // namespace

extern "C" {

double __ZUNf90_gamma_d(double x)
{
    if (not_finite(x)) return is_negative(x) ? x : x + std::fabs(x);
    double y = std::fabs(x);
    double t = whole(y);
    if (is_pole(x, y, t)) return (x + y) / (t + x);
    if (y > GAMMA_OVERFLOW) {
        if (x > 0) return INFINITY;
        return reflected_tiny(y, t);
    }
    if (magnitude(x) <= BELOW_2_TO_M52) return 1 / x;
    double fact = 1;
    bool flip = false;
    if (x < 0) {
        if (y > REFLECTION_LIMIT) return reflected_tiny(y, t);
        fact = -PI / sin_pi_fraction(y - t);
        flip = std::fmod(t, 2.0) == 1.0;
        y = y + 1;
    }
    double r;
    if (y < ASYMPTOTIC_FROM) {
        double z, y1;
        int n;
        if (y < 1) {
            z = y;
            y1 = 1 + y;
            n = -1;
        } else {
            n = int(y) - 1;
            y1 = y - n;
            z = y1 - 1;
        }
        double num = 0;
        double den = 1;
        for (int i = 0; i < 8; ++i) {
            num = (num + GAMMA_P[i]) * z;
            den = den * z + GAMMA_Q[i];
        }
        r = num / den + 1;
        if (n < 0) {
            r = r / y;
        } else {
            for (int i = 0; i < n; ++i) {
                r = r * y1;
                y1 = y1 + 1;
            }
        }
    } else {
        double w = y * y;
        double s = ASYMPTOTIC[6];
        for (int k = 5; k >= 0; --k) s = s / w + ASYMPTOTIC[k];
        s = s / y - y;
        r = __ZUNf90_expd(s + LN_SQRT_2PI + (y - 0.5) * __ZUNf90_logd(y));
    }
    if (flip) r = -r;
    return fact != 1 ? fact / r : r;
}

float __ZUNf90_gamma_r(float x)
{
    if (not_finite(x)) return x > 0 ? x : x + std::fabs(x);
    float y = std::fabs(x);
    float t = whole(y);
    if (is_pole(x, y, t)) return (x + y) / (t + x);
    uint32_t ab = magnitude(x);
    if (ab < GAMMA_OVERFLOW_F) {
        if (ab < GAMMA_TINY_F) return 1 / x;
        float n = std::trunc(x);
        double factor;
        float f;
        if (x < 0) {
            int m = 1 - int(n);
            double p = x;
            for (int k = 1; k <= m; ++k) p = p * (double(x) + k);
            factor = 1 / p;
            f = x - (n - 1);
        } else {
            factor = positive_factor(double(x), double(n));
            f = x - n;
        }
        float tt = 2 * f - 1;
        return float(horner(G13, double(tt)) * factor);
    }
    if (x > 0) return BIG_F * BIG_F;
    // Beyond -35.04 the value is below the single range or barely in it: the
    // double form gives it, rounded once (underflow with the rounding).
    return float(__ZUNf90_gamma_d(x));
}

double __ZUNf90_log_gamma_d(double x)
{
    if (not_finite(x)) return is_negative(x) ? x : std::fabs(x) + x;
    double y = std::fabs(x);
    double t = whole(y);
    if (is_pole(x, y, t)) return (x + y) / (t + x);
    if (x < 0) {
        // Tiny negative x: gamma(x) is 1/x to working precision, as for tiny
        // positive x; the reflection's sin(pi y) y would underflow to 0 for
        // |x| below about 1e-154 and give +infinity.
        if (magnitude(x) <= LOG_GAMMA_TINY) return -__ZUNf90_logd(y);
        double f = y - t;
        if (f > 0.5) f = (t + 1) - y;
        double s = __ZUNf90_sind(f * PI) * y;
        if (s == 0) return INFINITY;
        return LN_PI - __ZUNf90_logd(s) - __ZUNf90_log_gamma_d(y);
    }
    uint64_t ab = magnitude(x);
    if (ab > LOG_GAMMA_HUGE) return INFINITY;
    if (ab <= LOG_GAMMA_TINY) return -__ZUNf90_logd(x);
    if (ab >= LOG_GAMMA_STIRLING) return ((x - 0.5) * __ZUNf90_logd(x) - x) + LN_SQRT_2PI;
    if (x <= LOG_GAMMA_POLYNOMIAL_TO) return __ZUNf90_logd(horner(G24, 2 * (x - t) - 1) * positive_factor(x, t));
    double w = 450 / (x * x) - 1;
    double k = horner(STIRLING, w) / x;
    return (((x - 0.5) * __ZUNf90_logd(x) - x) + LN_SQRT_2PI) + k;
}

float __ZUNf90_log_gamma_r(float x)
{
    if (not_finite(x)) return x > 0 ? x : std::fabs(x) + x;
    float y = std::fabs(x);
    float t = whole(y);
    if (is_pole(x, y, t)) return (x + y) / (t + x);
    if (x < 0) {
        if (magnitude(x) <= LOG_GAMMA_TINY_F) return -__ZUNf90_logf(y);  // as for the double form
        float f = y - t;
        if (f > 0.5f) f = (t + 1) - y;
        float s = __ZUNf90_sinf(f * PI_F) * y;
        if (s == 0) return BIG_F * BIG_F;
        return LN_PI_F - __ZUNf90_logf(s) - __ZUNf90_log_gamma_r(y);
    }
    uint32_t ab = magnitude(x);
    if (ab >= LOG_GAMMA_HUGE_F) return BIG_F * BIG_F;
    if (ab <= LOG_GAMMA_TINY_F) return -__ZUNf90_logf(x);
    if (ab >= LOG_GAMMA_STIRLING_F) {
        float l = __ZUNf90_logf(x);
        // From about 4.04e36 the product (x - 0.5) ln x overflows although
        // the result, (x - 0.5)(ln x - 1) - 0.5 + ln sqrt(2 pi), is below
        // the largest single: there the same sum is formed in that order.
        if (ab >= STIRLING_REGROUPED_F) return ((x - 0.5f) * (l - 1) - 0.5f) + LN_SQRT_2PI_F;
        return ((x - 0.5f) * l - x) + LN_SQRT_2PI_F;
    }
    if (x <= 15.0f) return __ZUNf90_logf(horner(G13, 2 * (x - t) - 1) * positive_factor(x, t));
    float w = 450 / (x * x) - 1;
    float series = (3.899809e-9f * w - 6.1650253e-6f) * w;
    double correction = (double(series) + 0.0833271644) / x;
    return float(double(((x - 0.5f) * __ZUNf90_logf(x) - x) + LN_SQRT_2PI_F) + correction);
}

}
