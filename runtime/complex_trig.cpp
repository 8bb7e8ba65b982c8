// SIN, COS, TAN, SINH, COSH and TANH of the single, double and half
// complex kinds.
//
// Each of SIN, COS, SINH and COSH is the real sine and cosine of one part
// times the real hyperbolic cosine and sine of the other; the hyperbolic
// pair is formed from one exponential e and its reciprocal, except for a
// small part, where (e - 1/e)/2 would cancel and the real functions are
// used (below 2**-13 for single and half; below 1 for double, with sinh t
// replaced by t below 2**-27).  The hyperbolic functions are the
// trigonometric formulas applied to iz, written out.  An exact zero
// trigonometric factor times an exponential that overflowed gives a zero
// with the sign of the product (the limit), never the NaN of 0 * infinity.
//
// TAN is (sin 2x + i sinh 2y)/(cos 2x + cosh 2y), with the imaginary part
// exactly +-1 once cosh 2y swamps cos 2x; TANH is -i tan(iz).  A zero
// imaginary part gives the real tangent (the half form's rule, taken for
// every kind).  The half TAN maps every infinite or NaN part to the quiet
// NaN pair.

#include "zunf90.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "complex_internal.h"

using namespace complex_internal;

namespace {

constexpr double LN2 = 0.6931471805599453;
constexpr float SMALL_F = 0x1p-13f;
constexpr double TINY = 0x1p-27;
constexpr double COSH_HALF_EXP = 36.04365338911715;    // 52 ln 2

constexpr float TAN_DOUBLE_LIMIT_F = 1.7014117331926443e38f;  // largest single below 2**127
constexpr float TAN_ONE_F = 16.63553237915039f;               // 24 ln 2
constexpr float TAN_ZERO_F = 44.70799255371094f;              // 64.5 ln 2
constexpr double TAN_DOUBLE_LIMIT = 8.988465674311579e307;    // largest double below 2**1023
constexpr double TAN_ONE = 36.7368005696771;                  // 53 ln 2
constexpr double TAN_ZERO = 355.237930036972;                 // 512.5 ln 2
constexpr float TAN_ONE_H = 7.6246185302734375f;              // 11 ln 2 in single

inline bool small_f(float v) { return std::fabs(v) < SMALL_F; }
inline bool inside_one(double v) { return v > -1 && v < 1; }

template <typename T> inline T zsp(T f, T g) { return zero_safe_product(f, g); }

// TAN of the single kind on (x, y).  On the real axis the tangent is the
// real one: there sin 2x/(cos 2x + 1) loses every digit near the poles,
// where cos 2x is close to -1.
Complex tan_single(float x, float y)
{
    if (y == 0) return Complex{__ZUNf90_tanf(x), y};
    float s2, c2;
    if (std::fabs(x) < TAN_DOUBLE_LIMIT_F) {
        __ZUNf90_sincos_r(&s2, &c2, 2 * x);
    } else {
        double s, c;
        __ZUNf90_sincos_d(&s, &c, 2 * double(x));
        s2 = float(s);
        c2 = float(c);
    }
    float ay = std::fabs(y);
    if (ay > TAN_ONE_F) {
        float im = y > 0 ? 1.0f : -1.0f;
        // Beyond 64.5 ln 2 the real part is a zero with the sign of s2,
        // reached by an underflowing product.
        float re = ay <= TAN_ZERO_F ? s2 / __ZUNf90_coshf(2 * y) : s2 * FLT_MIN / FLT_MAX;
        return Complex{re, im};
    }
    float d = __ZUNf90_coshf(2 * y) + c2;
    return Complex{s2 / d, __ZUNf90_sinhf(2 * y) / d};
}

DComplex tan_double(double x, double y)
{
    if (y == 0) return DComplex{__ZUNf90_tand(x), y};  // as in the single form
    double s2, c2;
    if (std::fabs(x) < TAN_DOUBLE_LIMIT) {
        __ZUNf90_sincos_d(&s2, &c2, 2 * x);
    } else {
        double s, k;
        __ZUNf90_sincos_d(&s, &k, x);
        c2 = k * k - s * s;
        s2 = (k + k) * s;
    }
    double ay = std::fabs(y);
    if (ay > TAN_ONE) {
        double im = y > 0 ? 1.0 : -1.0;
        double re = ay <= TAN_ZERO ? s2 / __ZUNf90_coshd(2 * y) : s2 * DBL_MIN / DBL_MAX;
        return DComplex{re, im};
    }
    double d = __ZUNf90_coshd(2 * y) + c2;
    return DComplex{s2 / d, __ZUNf90_sinhd(2 * y) / d};
}

HComplex tan_half(HComplex z)
{
    uint32_t xh = real_half(z), yh = imag_half(z);
    if (half_not_finite(xh) || half_not_finite(yh)) {
        bool quiet_nan = (half_is_nan(xh) && !half_is_signalling(xh)) || (half_is_nan(yh) && !half_is_signalling(yh));
        bool signalling = half_is_signalling(xh) || half_is_signalling(yh);
        if (signalling || !quiet_nan) std::feraiseexcept(FE_INVALID);
        return pack_halves(HREAL_QUIET_NAN, HREAL_QUIET_NAN);
    }
    float x = real_part(z), y = imag_part(z);
    if (half_is_zero(yh)) {
        uint32_t re = half_is_zero(xh) ? xh : __ZUNf90_float_to_HReal(__ZUNf90_tanf(x));
        return pack_halves(re, yh);
    }
    float s2, c2;
    __ZUNf90_sincos_r(&s2, &c2, 2 * x);
    if (std::fabs(y) > TAN_ONE_H)
        return pack_halves(s2 <= 0 ? HALF_SIGN : 0, y > 0 ? HALF_ONE : HALF_ONE | HALF_SIGN);
    float d = __ZUNf90_coshf(2 * y) + c2;
    return pack(s2 / d, __ZUNf90_sinhf(2 * y) / d);
}

} // namespace

extern "C" {

Complex __ZUNf90_sin_c(const Complex *z)
{
    float x = z->re, y = z->im, s, k;
    __ZUNf90_sincos_r(&s, &k, x);
    if (small_f(y)) return Complex{__ZUNf90_coshf(y) * s, y * k};
    double e = __ZUNf90_expd(y), r = 1 / e;
    return Complex{float(zsp(double(s), e + r) * 0.5), float(zsp(double(k), e - r) * 0.5)};
}

DComplex __ZUNf90_sin_dc(const DComplex *z)
{
    double x = z->re, y = z->im, s, k;
    __ZUNf90_sincos_d(&s, &k, x);
    if (inside_one(y)) {
        double im = std::fabs(y) < TINY ? y * k : std::sinh(y) * k;
        return DComplex{std::cosh(y) * s, im};
    }
    double e = __ZUNf90_expd(y), r = 1 / e;
    return DComplex{zsp((e + r) * 0.5, s), zsp((e - r) * 0.5, k)};
}

HComplex __ZUNf90_sin_hc(HComplex z)
{
    float x = real_part(z), y = imag_part(z), s, k;
    __ZUNf90_sincos_r(&s, &k, x);
    if (small_f(y)) return pack(__ZUNf90_coshf(y) * s, y * k);
    float e = __ZUNf90_expf(y), r = 1 / e;
    return pack(zsp(s * 0.5f, e + r), zsp(0.5f * k, e - r));
}

Complex __ZUNf90_cos_c(const Complex *z)
{
    float x = z->re, y = z->im, s, k;
    __ZUNf90_sincos_r(&s, &k, x);
    if (small_f(y)) return Complex{__ZUNf90_coshf(y) * k, (-y) * s};
    double e = __ZUNf90_expd(y), r = 1 / e;
    return Complex{float(zsp(double(k), e + r) * 0.5), float(zsp(double(s), r - e) * 0.5)};
}

DComplex __ZUNf90_cos_dc(const DComplex *z)
{
    double x = z->re, y = z->im, s, k;
    __ZUNf90_sincos_d(&s, &k, x);
    if (inside_one(y)) {
        double im = std::fabs(y) < TINY ? s * (-y) : s * (-__ZUNf90_sinhd(y));
        return DComplex{__ZUNf90_coshd(y) * k, im};
    }
    double e = __ZUNf90_expd(y), r = 1 / e;
    return DComplex{zsp((e + r) * 0.5, k), zsp((r - e) * 0.5, s)};
}

HComplex __ZUNf90_cos_hc(HComplex z)
{
    float x = real_part(z), y = imag_part(z), s, k;
    __ZUNf90_sincos_r(&s, &k, x);
    if (small_f(y)) return pack(__ZUNf90_coshf(y) * k, (-s) * y);
    float e = __ZUNf90_expf(y), r = 1 / e;
    return pack(zsp(k, e + r) * 0.5f, zsp(r - e, s) * 0.5f);
}

Complex __ZUNf90_sinh_c(const Complex *z)
{
    float x = z->re, y = z->im, s, k;
    __ZUNf90_sincos_r(&s, &k, -y);
    if (small_f(x)) return Complex{x * k, -__ZUNf90_coshf(x) * s};
    double e = __ZUNf90_expd(x), r = 1 / e;
    return Complex{float(zsp(double(k), e - r) * 0.5), float(zsp(double(s), e + r) * -0.5)};
}

DComplex __ZUNf90_sinh_dc(const DComplex *z)
{
    double x = z->re, y = z->im, s, k;
    __ZUNf90_sincos_d(&s, &k, -y);
    if (inside_one(x)) {
        double re = std::fabs(x) < TINY ? k * x : k * std::sinh(x);
        return DComplex{re, -std::cosh(x) * s};
    }
    double e = __ZUNf90_expd(x), r = 1 / e;
    return DComplex{zsp((e - r) * 0.5, k), zsp((e + r) * -0.5, s)};
}

HComplex __ZUNf90_sinh_hc(HComplex z)
{
    float x = real_part(z), y = imag_part(z), s, k;
    __ZUNf90_sincos_r(&s, &k, -y);
    if (small_f(x)) return pack(x * k, __ZUNf90_coshf(x) * (-s));
    float e = __ZUNf90_expf(x), r = 1 / e;
    return pack(zsp(k * 0.5f, e - r), zsp(s * -0.5f, e + r));
}

Complex __ZUNf90_cosh_c(const Complex *z)
{
    float x = z->re, y = z->im, s, k;
    __ZUNf90_sincos_r(&s, &k, -y);
    if (small_f(x)) return Complex{__ZUNf90_coshf(x) * k, (-x) * s};
    double e = __ZUNf90_expd(x), r = 1 / e;
    return Complex{float(zsp(double(k), e + r) * 0.5), float(zsp(double(s), r - e) * 0.5)};
}

// Beyond 52 ln 2 the reciprocal is negligible and e**|x|/2 is formed
// directly, so that cosh stays finite up to about 710.47.
DComplex __ZUNf90_cosh_dc(const DComplex *z)
{
    double x = z->re, y = z->im, s, k;
    __ZUNf90_sincos_d(&s, &k, -y);
    if (inside_one(x)) {
        double im = std::fabs(x) < TINY ? s * (-x) : s * (-__ZUNf90_sinhd(x));
        return DComplex{__ZUNf90_coshd(x) * k, im};
    }
    if (x > COSH_HALF_EXP) {
        double e = __ZUNf90_expd(x - LN2);
        return DComplex{zsp(e, k), zsp(-e, s)};
    }
    if (x < -COSH_HALF_EXP) {
        double e = __ZUNf90_expd(-LN2 - x);
        return DComplex{zsp(k, e), zsp(e, s)};
    }
    double e = __ZUNf90_expd(x), r = 1 / e;
    return DComplex{zsp((e + r) * 0.5, k), zsp((r - e) * 0.5, s)};
}

HComplex __ZUNf90_cosh_hc(HComplex z)
{
    float x = real_part(z), y = imag_part(z), s, k;
    __ZUNf90_sincos_r(&s, &k, -y);
    if (small_f(x)) return pack(__ZUNf90_coshf(x) * k, (-s) * x);
    float e = __ZUNf90_expf(x), r = 1 / e;
    return pack(zsp(k, e + r) * 0.5f, zsp(r - e, s) * 0.5f);
}

Complex __ZUNf90_tan_c(const Complex *z) { return tan_single(z->re, z->im); }
DComplex __ZUNf90_tan_dc(const DComplex *z) { return tan_double(z->re, z->im); }
HComplex __ZUNf90_tan_hc(HComplex z) { return tan_half(z); }

// tanh z = -i tan(iz), iz = (-y, x).
Complex __ZUNf90_tanh_c(const Complex *z)
{
    Complex t = tan_single(-z->im, z->re);
    return Complex{t.im, -t.re};
}

DComplex __ZUNf90_tanh_dc(const DComplex *z)
{
    DComplex t = tan_double(-z->im, z->re);
    return DComplex{t.im, -t.re};
}

HComplex __ZUNf90_tanh_hc(HComplex z)
{
    HComplex t = tan_half(times_i(z));
    if (t == pack_halves(HREAL_QUIET_NAN, HREAL_QUIET_NAN)) return t;  // the NaN keeps its one form
    return pack_halves(imag_half(t), real_half(t) ^ HALF_SIGN);
}

} // extern "C"
