// EXP, LOG and SQRT of the single, double and half complex kinds.
//
// EXP multiplies the real exponential by the cosine and sine of the
// imaginary part; the single form forms the products in double and the
// double form takes ln 2 off a real part above 709 and doubles afterwards,
// so that a part stays finite when its trigonometric factor is small.  An
// exact zero factor times an exponential that overflowed gives a zero with
// the sign of the product (the true limit), not the NaN of 0 * infinity.
//
// LOG scales parts whose squares could overflow or underflow by a power of
// two and adds the scale's logarithm back; its imaginary part is the
// two-argument arctangent of the unscaled parts, so that the signed zeros
// on either side of the cut along the negative real axis give +pi and -pi;
// a zero operand gives (-infinity, the argument of the signed zeros).
//
// SQRT forms t = sqrt((|z| + |x|)/2) without overflow (halving first for
// large parts, and by 1/8 where even the halved sum would overflow) or
// underflow (multiplying by sqrt(1/2) last), u = y/(2t),
// and places t and u by the sign of x.  An infinite imaginary part gives
// (+infinity, y) whatever the real part, NaN included: that is the limit
// from every direction, where y/(2t) would be infinity/infinity.

#include "zunf90.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "complex_internal.h"
#include "real_math.h"

using namespace complex_internal;

namespace {

constexpr double LN2 = 0.6931471805599453;
constexpr double SQRT_HALF = 0.7071067811865476;
constexpr float SQRT_HALF_F = 0.7071067690849304f;

// Single LOG: the largest single below 2**62 and the scales.
constexpr float LOG_LARGE_F = 4.611685743549481e18f;
constexpr float LOG_SMALL_F = 0x1p-63f;
constexpr float LOG_DOWN_ADD_F = 45.0545654296875f;     // 65 ln 2 in single
constexpr float LOG_UP_ADD_F = -44.361419677734375f;    // -64 ln 2 in single

constexpr double LOG_LARGE = 0x1p510;
constexpr double LOG_SMALL = 0x1p-511;
constexpr double LOG_DOWN_ADD = 355.58450362725193;    // 513 ln 2
constexpr double LOG_UP_ADD = -354.19820926613204;     // -511 ln 2

constexpr double EXP_REDUCE = 709.0;

// Places t (the real-part magnitude) and u = y/(2t) by the sign of x for
// the single and double forms.
template <typename T> void place_root(T x, T t, T u, T *re, T *im)
{
    if (x >= 0) {
        *re = t;
        *im = u;
    } else if (u < 0) {
        *re = -u;
        *im = -t;
    } else if (u != 0 || std::isnan(u)) {
        *re = u;
        *im = t;
    } else if (std::signbit(u)) {
        *re = 0;
        *im = -t;
    } else {
        *re = 0;
        *im = t;
    }
}

template <typename T> T half_quotient(T y, T t) { return (y != 0 || std::isnan(y)) ? y / (t + t) : y; }

} // namespace

extern "C" {

Complex __ZUNf90_exp_c(const Complex *z)
{
    double e = __ZUNf90_expd(double(z->re));
    float s, k;
    __ZUNf90_sincos_r(&s, &k, z->im);
    return Complex{float(zero_safe_product(double(k), e)), float(zero_safe_product(double(s), e))};
}

DComplex __ZUNf90_exp_dc(const DComplex *z)
{
    double x = z->re;
    bool reduced = std::isgreater(x, EXP_REDUCE);  // a NaN fails the test quietly
    double e = __ZUNf90_expd(reduced ? x - LN2 : x);
    double s, k;
    __ZUNf90_sincos_d(&s, &k, z->im);
    DComplex r{zero_safe_product(k, e), zero_safe_product(e, s)};
    if (reduced) {
        r.re = r.re * 2;
        r.im = r.im * 2;
    }
    return r;
}

HComplex __ZUNf90_exp_hc(HComplex z)
{
    float e = __ZUNf90_expf(real_part(z));
    float s, k;
    __ZUNf90_sincos_r(&s, &k, imag_part(z));
    return pack(zero_safe_product(k, e), zero_safe_product(e, s));
}

Complex __ZUNf90_log_c(const Complex *z)
{
    float x = z->re, y = z->im;
    float ax = std::fabs(x), ay = std::fabs(y);
    float scale = 1, add = 0;
    if (ax >= LOG_LARGE_F || ay >= LOG_LARGE_F) {
        scale = 0x1p-65f;
        add = LOG_DOWN_ADD_F;
    } else if (ax + ay <= LOG_SMALL_F) {
        scale = 0x1p64f;
        add = LOG_UP_ADD_F;
    }
    float xs = ax * scale, ys = ay * scale;
    float squares = xs * xs + ys * ys;
    // A subnormal operand: even scaled by 2**64 its square can underflow
    // (to zero below 2**-139, giving -infinity for a non-zero z); the
    // modulus is formed in double then.
    float modulus = squares < FLT_MIN && (ax != 0 || ay != 0)
                        ? float(std::sqrt(double(xs) * xs + double(ys) * ys))
                        : __ZUNf90_sqrtf(squares);
    float re = __ZUNf90_logf(modulus) + add;
    return Complex{re, argument_f(y, x)};
}

DComplex __ZUNf90_log_dc(const DComplex *z)
{
    double x = z->re, y = z->im;
    double ax = std::fabs(x), ay = std::fabs(y);
    double scale = 1, add = 0;
    if (ax >= LOG_LARGE || ay >= LOG_LARGE) {
        scale = 0x1p-513;
        add = LOG_DOWN_ADD;
    } else if (ax + ay <= LOG_SMALL) {
        scale = 0x1p511;
        add = LOG_UP_ADD;
    }
    double re = __ZUNf90_logd(complex_modulus_dc(ax * scale, ay * scale)) + add;
    return DComplex{re, __ZUNf90_atan2(y, x)};
}

HComplex __ZUNf90_log_hc(HComplex z)
{
    float x = real_part(z), y = imag_part(z);
    return pack(__ZUNf90_logf(__ZUNf90_sqrtf(x * x + y * y)), argument_f(y, x));
}

Complex __ZUNf90_sqrt_c(const Complex *z)
{
    float x = z->re, y = z->im;
    if (std::isinf(y)) return Complex{INFINITY, y};
    float ax = std::fabs(x), t;
    if (y == 0)
        t = __ZUNf90_sqrtf(ax);
    else if (ax > 1) {
        float sum = std::hypot(ax * 0.5f, y * 0.5f) + ax * 0.5f;
        // Near the top of the range the halved sum can still overflow:
        // (|z| + ax)/2 = 4 (|z|/8 + ax/8), all scalings exact.
        if (std::isinf(sum) && std::isfinite(ax))
            t = __ZUNf90_sqrtf(std::hypot(ax * 0.125f, y * 0.125f) + ax * 0.125f) * 2;
        else
            t = __ZUNf90_sqrtf(sum);
    } else
        t = __ZUNf90_sqrtf(std::hypot(ax, y) + ax) * SQRT_HALF_F;
    Complex r;
    place_root(x, t, half_quotient(y, t), &r.re, &r.im);
    return r;
}

DComplex __ZUNf90_sqrt_dc(const DComplex *z)
{
    double x = z->re, y = z->im;
    if (std::isinf(y)) return DComplex{INFINITY, y};
    double ax = std::fabs(x), t;
    if (ax > 1) {
        double sum = complex_modulus_dc(ax * 0.5, y * 0.5) + ax * 0.5;
        if (std::isinf(sum) && std::isfinite(ax))  // as in the single form
            t = std::sqrt(complex_modulus_dc(ax * 0.125, y * 0.125) + ax * 0.125) * 2;
        else
            t = std::sqrt(sum);
    } else
        t = std::sqrt(ax + complex_modulus_dc(ax, y)) * SQRT_HALF;
    DComplex r;
    place_root(x, t, half_quotient(y, t), &r.re, &r.im);
    return r;
}

// The half form places the parts by the sign bits: a -0 real part takes
// the second form, which gives the same values.
HComplex __ZUNf90_sqrt_hc(HComplex z)
{
    uint32_t xh = real_half(z), yh = imag_half(z);
    float x = real_part(z), y = imag_part(z);
    if (half_is_infinite(yh)) return pack_halves(HALF_EXPONENT, yh);
    float ax = std::fabs(x);
    float t = __ZUNf90_sqrtf(__ZUNf90_sqrtf(ax * ax + y * y) + ax) * SQRT_HALF_F;
    float u = half_quotient(y, t);
    if (!half_is_negative(xh)) return pack(t, u);
    if (half_is_negative(yh)) return pack(-u, -t);
    return pack(u, t);
}

} // extern "C"
