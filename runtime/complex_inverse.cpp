// ASINH, ACOSH, ATANH, ASIN, ACOS and ATAN of the single, double and half
// complex kinds.
//
// asinh z = log(z + sqrt(z**2 + 1)), acosh z = +-log(z + sqrt(z**2 - 1))
// with the sign that makes the real part non-negative, atanh z =
// log((1 + z)/(1 - z))/2 with a power series for small z.  Each kind works
// in more precision than its result: single in double, double in
// double-double (the square z**2 +- 1 and the logarithm's modulus) with
// scaling of operands beyond 2**+-511, half in single.  ASINH is odd and
// works on -z for every z whose real part has its sign bit set: in the left
// half-plane sqrt(z**2 + 1) is close to -z, and z + sqrt(z**2 + 1) would
// cancel to rounding noise once |z| is large (to exactly zero when the 1 is
// negligible).  It folds an argument beyond +-pi/2 back (the other square
// root).  ACOSH of a real x inside (-1, 1) has the real part +0: the
// logarithm of the computed modulus of x + i sqrt(1 - x**2) is rounding
// noise, whose sign must not choose the sign of the imaginary part.  ATANH
// of a real x beyond [-1, 1] is atanh(1/x) + i pi/2 with the sign of the
// zero imaginary part, not the real function's NaN.  Both parts below
// 2**-27 (2**-13 for single and half) give asinh z = z and acosh z =
// +-(y + i (pi/2 - x)): the logarithm of a modulus next to 1 cannot.  The inverse trigonometric
// functions are the hyperbolic ones of +-iz: asin z = -i asinh(iz),
// acos z = pi/2 - asin z, atan z = i atanh(-iz).
//
// The half forms map a NaN part to the quiet NaN pair, raising invalid only
// for a signalling NaN operand; an infinite part goes through the formulas.

#include "zunf90.h"

#include <cmath>
#include <cstdint>

#include "complex_internal.h"
#include "ddc_internal.h"

using namespace complex_internal;
using namespace ddc_internal;

namespace {

constexpr float PI_BY_2_F = 1.5707963705062866f;
constexpr float PI_F = 3.1415927410125732f;
constexpr float LN2_F = 0.6931471824645996f;
constexpr double PI_BY_2 = 1.5707963267948966;
constexpr double PI = 3.141592653589793;
constexpr uint32_t HALF_PI = 0x4248;
constexpr uint32_t HALF_PI_BY_2 = 0x3E48;

constexpr double TWO_TO_511 = 6.703903964971299e153;
constexpr double TWO_TO_M511 = 1.4916681462400413e-154;
constexpr double ASINH_DOWN_KAPPA = 355.58450362725193;  // 513 ln 2
constexpr double ACOSH_DOWN_KAPPA = 354.891356446692;    // 512 ln 2
constexpr double UP_KAPPA = -354.19820926613204;         // -511 ln 2
constexpr double ATANH_LARGE = 0x1p27;
constexpr float ACOSH_LOG_LIMIT_F = 2896.309326171875f;  // 2**11.5 in single

template <typename T> struct Parts {
    T re, im;
};

// The fold of ASINH: an argument beyond +-pi/2 belongs to the other square
// root, whose logarithm is -L + i(+-pi - theta).
template <typename T> Parts<T> fold(T L, T theta, T pi_by_2, T pi)
{
    if (theta > pi_by_2) return Parts<T>{-L, pi - theta};
    if (theta < -pi_by_2) return Parts<T>{-L, -pi - theta};
    return Parts<T>{L, theta};
}

// ---- ATANH's series: z (1 + z**2/3 + z**4/5 [+ z**6/7 [+ z**8/9]]), summed
// from the highest term down, in T.
template <typename T> Parts<T> atanh_series(T x, T y, T limit6, T limit8, const T c[4])
{
    T p = (x - y) * (x + y), q = (x + x) * y;
    T P = (p - q) * (p + q), Q = (p + p) * q;
    T m = std::fmax(std::fabs(x), std::fabs(y));
    T sr = P * c[1], si = Q * c[1];
    if (m > limit6) {
        T r6 = (p * P - q * Q) * c[2], i6 = (p * Q + q * P) * c[2];
        if (m > limit8) {
            r6 = ((P - Q) * (P + Q)) * c[3] + r6;
            i6 = ((P + P) * Q) * c[3] + i6;
        }
        sr = r6 + sr;
        si = i6 + si;
    }
    sr = sr + p * c[0];
    si = si + q * c[0];
    sr = sr + 1;
    return Parts<T>{x * sr - y * si, sr * y + si * x};
}

constexpr float SERIES_F[4] = {0.3333333432674408f, 0.20000000298023224f, 0.1428571492433548f,
                               0.1111111119389534f};
constexpr double SERIES_D[4] = {0.3333333333333333, 0.2, 0.14285714285714285, 0.1111111111111111};

// Both parts below 2**-27: asinh z = z (1 - z**2/6 + ...) is z and acosh z
// = +-i (pi/2 - z - ...) is +-(y + i (pi/2 - x)) to double precision.  The
// logarithm cannot give these: it sees a modulus within 2**-27 of 1 (or of
// the scale 2**511), whose rounding swamps a real part of the size of z.
constexpr double TINY_PART = 0x1p-27;
inline bool tiny(double x, double y) { return std::fabs(x) < TINY_PART && std::fabs(y) < TINY_PART; }
// The same for the single and half forms, whose logarithm works in double
// and single: below 2**-13, z**2/6 is below half a unit of single.
constexpr float TINY_PART_F = 0x1p-13f;
inline bool tiny_f(float x, float y) { return std::fabs(x) < TINY_PART_F && std::fabs(y) < TINY_PART_F; }

// ATANH of a real x beyond [-1, 1]: atanh(1/x) + i pi/2 with the sign of
// the zero imaginary part (the real function has no value there).
template <typename T> Parts<T> atanh_beyond_one(T atanh_of_reciprocal, T y, T pi_by_2)
{
    return Parts<T>{atanh_of_reciprocal, std::copysign(pi_by_2, y)};
}


// The sign rule of ACOSH: acosh z = +-log(z + sqrt(z**2 - 1)), the sign
// making the real part non-negative.  Where the real part is tiny beside
// the imaginary part (y small, |x| < 1) the computed logarithm is rounding
// noise of either sign and must not decide: for a nonzero y the result's
// imaginary part has the sign of y, which chooses the sign; the real part
// is then taken as a magnitude.  Otherwise (a zero or NaN y, a NaN part) the
// sign of the real part decides, as written.
template <typename T> Parts<T> acosh_sign_rule(T re, T im, T y)
{
    if (y != 0 && !std::isnan(y) && !std::isnan(im) && !std::isnan(re)) {
        bool flip = std::signbit(im) != std::signbit(y);
        T r = flip ? -re : re;
        return Parts<T>{std::fabs(r), flip ? -im : im};
    }
    if (std::signbit(re)) return Parts<T>{-re, -im};
    return Parts<T>{re, im};
}

// ---- Half ASINH on (x, y) without narrowing, for ASINH and ACOS.
Parts<float> asinh_half_wide(float x, float y, bool x_negative, bool *reflected)
{
    float u = x, v = y;
    *reflected = x_negative;
    if (*reflected) {
        u = -x;
        v = -y;
    }
    Complex w{(u - v) * (u + v) + 1, (u + u) * v};
    Complex s = __ZUNf90_sqrt_c(&w);
    float a = s.re + u, b = s.im + v;
    float L = __ZUNf90_logf(__ZUNf90_sqrtf(a * a + b * b));
    float theta = argument_f(b, a);
    return fold(L, theta, PI_BY_2_F, PI_F);
}

HComplex asinh_half(HComplex z)
{
    uint32_t xh = real_half(z), yh = imag_half(z);
    float x = real_part(z);
    if (half_is_zero(yh)) return pack_halves(__ZUNf90_float_to_HReal(__ZUNf90_asinhf(x)), yh);
    HComplex nan_pair;
    if (half_nan_rule(z, &nan_pair)) return nan_pair;
    if (tiny_f(x, imag_part(z))) return z;
    bool reflected;
    Parts<float> t = asinh_half_wide(x, imag_part(z), half_is_negative(xh), &reflected);
    HComplex r = pack(t.re, t.im);
    return reflected ? r ^ (HALF_SIGN | HALF_SIGN << 16) : r;
}

HComplex acosh_half(HComplex z)
{
    uint32_t yh = imag_half(z);
    float x = real_part(z), y = imag_part(z);
    HComplex r;
    if (half_is_zero(yh)) {
        if (x >= 1) return pack_halves(__ZUNf90_float_to_HReal(__ZUNf90_acoshf(x)), yh);
        if (x <= -1) return pack_halves(__ZUNf90_float_to_HReal(__ZUNf90_acoshf(-x)), HALF_PI | (yh & HALF_SIGN));
        Complex w{(x + 1) * (x - 1), std::copysign(0.0f, y)};
        Complex s = __ZUNf90_sqrt_c(&w);
        Complex u{s.re + x, s.im};
        Complex l = __ZUNf90_log_c(&u);
        if (!std::isnan(x)) return pack(0, l.im);
        r = pack(l.re, l.im);
    } else {
        if (half_nan_rule(z, &r)) return r;
        if (tiny_f(x, y)) return y > 0 ? pack(y, PI_BY_2_F - x) : pack(-y, x - PI_BY_2_F);
        float p = (x - y) * (x + y);
        if (std::fabs(p) > 32) {
            Complex zz{x, y};
            Complex l = __ZUNf90_log_c(&zz);
            r = pack(l.re + LN2_F, l.im);
        } else {
            Complex w{p - 1, (x + x) * y};
            Complex s = __ZUNf90_sqrt_c(&w);
            if (std::signbit(x)) s = Complex{-s.re, -s.im};  // as in the double form
            float a = s.re + x, b = s.im + y;
            r = pack(__ZUNf90_logf(__ZUNf90_sqrtf(a * a + b * b)), argument_f(b, a));
        }
    }
    float rr = __ZUNf90_HReal_to_float(real_half(r)), ri = __ZUNf90_HReal_to_float(imag_half(r));
    Parts<float> t = acosh_sign_rule(rr, ri, y);
    // Flipping sign bits of the narrowed parts is exact: the same values.
    return pack_halves(__ZUNf90_float_to_HReal(t.re), __ZUNf90_float_to_HReal(t.im));
}

HComplex atanh_half(HComplex z)
{
    HComplex r;
    if (half_nan_rule(z, &r)) return r;
    uint32_t yh = imag_half(z);
    float x = real_part(z), y = imag_part(z);
    if (half_is_zero(yh)) {
        if (std::fabs(x) > 1) {
            Parts<float> t = atanh_beyond_one(__ZUNf90_atanhf(1 / x), y, PI_BY_2_F);
            return pack(t.re, t.im);
        }
        return pack_halves(__ZUNf90_float_to_HReal(__ZUNf90_atanhf(x)), yh);
    }
    if (std::fabs(x) < 0.5f && std::fabs(y) < 0.5f) {
        Parts<float> s = atanh_series(x, y, 0.125f, 0.25f, SERIES_F);
        return pack(s.re, s.im);
    }
    Complex p{1 + x, y}, q{1 - x, -y};
    Complex l1 = __ZUNf90_log_c(&p), l2 = __ZUNf90_log_c(&q);
    return pack((l1.re - l2.re) * 0.5f, (l1.im - l2.im) * 0.5f);
}

// ---- Single.
Complex asinh_single(float x, float y)
{
    if (y == 0) return Complex{__ZUNf90_asinhf(x), y};
    if (std::isnan(x) || std::isnan(y)) return Complex{x + y, x + y};
    if (tiny_f(x, y)) return Complex{x, y};
    float u = x, v = y;
    bool reflected = std::signbit(x);
    if (reflected) {
        u = -x;
        v = -y;
    }
    double U = u, V = v;
    DComplex w{(U - V) * (U + V) + 1, double(u + u) * V};
    DComplex s = __ZUNf90_sqrt_dc(&w);
    double a = U + s.re, b = V + s.im;
    float L = float(__ZUNf90_logd(std::sqrt(a * a + b * b)));
    float theta = float(__ZUNf90_atan2(b, a));
    Parts<float> t = fold(L, theta, PI_BY_2_F, PI_F);
    return reflected ? Complex{-t.re, -t.im} : Complex{t.re, t.im};
}

Complex acosh_single(float x, float y)
{
    Complex r;
    if (y == 0) {
        if (x >= 1) return Complex{__ZUNf90_acoshf(x), y};
        if (x <= -1) return Complex{__ZUNf90_acoshf(-x), std::copysign(PI_F, y)};
        Complex w{(x + 1) * (x - 1), y};
        Complex s = __ZUNf90_sqrt_c(&w);
        Complex u{s.re + x, s.im};
        r = __ZUNf90_log_c(&u);
        if (!std::isnan(x)) return Complex{0, r.im};
    } else {
        if (std::isnan(x) || std::isnan(y)) return Complex{x + y, x + y};
        if (tiny_f(x, y)) return y > 0 ? Complex{y, PI_BY_2_F - x} : Complex{-y, x - PI_BY_2_F};
        double X = x, Y = y;
        double p = (X - Y) * (X + Y);
        if (p < -ACOSH_LOG_LIMIT_F || p > ACOSH_LOG_LIMIT_F) {
            Complex zz{x, y};
            Complex l = __ZUNf90_log_c(&zz);
            r = Complex{l.re + LN2_F, l.im};
        } else {
            DComplex w{p - 1, (X + X) * Y};
            DComplex s = __ZUNf90_sqrt_dc(&w);
            if (std::signbit(x)) s = DComplex{-s.re, -s.im};  // as in the double form
            double a = X + s.re, b = Y + s.im;
            r = Complex{float(__ZUNf90_logd(std::sqrt(a * a + b * b))), float(__ZUNf90_atan2(b, a))};
        }
    }
    Parts<float> t = acosh_sign_rule(r.re, r.im, y);
    return Complex{t.re, t.im};
}

Complex atanh_single(float x, float y)
{
    if (y == 0) {
        if (std::fabs(x) > 1) {
            Parts<float> t = atanh_beyond_one(__ZUNf90_atanhf(1 / x), y, PI_BY_2_F);
            return Complex{t.re, t.im};
        }
        return Complex{__ZUNf90_atanhf(x), y};
    }
    if (std::isnan(x) || std::isnan(y)) return Complex{x + y, x + y};
    if (std::fabs(x) < 0.125f && std::fabs(y) < 0.125f) {
        Parts<float> s = atanh_series(x, y, 1.0f / 64, 1.0f / 16, SERIES_F);
        return Complex{s.re, s.im};
    }
    DComplex p{1 + double(x), double(y)}, q{1 - double(x), -double(y)};
    DComplex l1 = __ZUNf90_log_dc(&p), l2 = __ZUNf90_log_dc(&q);
    return Complex{float((l1.re - l2.re) * 0.5), float((l1.im - l2.im) * 0.5)};
}

// ---- Double: the square and the modulus in double-double.
struct Scaling {
    double sigma, c, kappa;
};

Scaling asinh_scaling(double x, double y)
{
    double ax = std::fabs(x), ay = std::fabs(y);
    if (ax > TWO_TO_511 || ay > TWO_TO_511) return Scaling{0x1p-513, 0, ASINH_DOWN_KAPPA};
    if (ax < TWO_TO_M511 && ay < TWO_TO_M511) return Scaling{0x1p511, 0x1p1022, UP_KAPPA};
    return Scaling{1, 1, 0};
}

Scaling acosh_scaling(double x, double y)
{
    double ax = std::fabs(x), ay = std::fabs(y);
    // Scaled from 2**511 on, as ASINH: between 2**511 and 2**512 the
    // products u*v of the square would overflow.
    if (ax > TWO_TO_511 || ay > TWO_TO_511) return Scaling{0x1p-512, 0, ACOSH_DOWN_KAPPA};
    if (ax < TWO_TO_M511 && ay < TWO_TO_M511) return Scaling{0x1p511, -0x1p1022, UP_KAPPA};
    return Scaling{1, -1, 0};
}

// Knuth's two-sum: a + b exactly as high + low.
DDReal two_sum(double a, double b)
{
    double s = a + b;
    double v = s - a;
    double e = (a - (s - v)) + (b - v);
    return DDReal{s, e};
}

// L = log |a + ib| in double-double, rounded to its high word.  The
// modulus is abs_ddc's: the square root of dd_squared(a) + dd_squared(b),
// the same bits as written out, except that parts at or beyond 2**511 are
// scaled first; an unscaled operand just below the scaling threshold has
// |a + ib| close to 2**512 sqrt(2), whose square would overflow.
double log_modulus(DDReal a, DDReal b)
{
    DDComplex ab{a, b};
    DDReal m = __ZUNf90_abs_ddc(&ab);
    return __ZUNf90_log_dd(m.hi, m.lo).hi;
}


DComplex asinh_double(double x, double y)
{
    if (y == 0) return DComplex{__ZUNf90_asinhd(x), y};
    if (std::isnan(x) || std::isnan(y)) return DComplex{x + y, x + y};
    if (tiny(x, y)) return DComplex{x, y};
    Scaling sc = asinh_scaling(x, y);
    double u = sc.sigma * x, v = sc.sigma * y;
    bool reflected = std::signbit(x);
    if (reflected) {
        u = -u;
        v = -v;
    }
    DDReal d = two_sum(u, -v), s = two_sum(u, v);
    DDComplex w{mul(d, s), scaled(dd_inline::exact_product(u, v), 2.0)};
    if (sc.c != 0) w.re = add(w.re, sc.c);
    DDComplex root = __ZUNf90_sqrt_ddc(&w);
    DDReal a = add(root.re, u), b = add(root.im, v);
    double theta = __ZUNf90_atan2(b.hi, a.hi);
    double L = log_modulus(a, b);
    if (sc.kappa != 0) L = L + sc.kappa;
    if (reflected) {
        L = -L;
        theta = -theta;
    }
    Parts<double> t = fold(L, theta, PI_BY_2, PI);
    return DComplex{t.re, t.im};
}

DComplex acosh_double(double x, double y)
{
    DComplex r;
    if (y == 0) {
        if (x >= 1) return DComplex{__ZUNf90_acoshd(x), y};
        if (x <= -1) return DComplex{__ZUNf90_acoshd(-x), std::copysign(PI, y)};
        if (x == 0) return DComplex{0, std::copysign(PI_BY_2, y)};
        DComplex w{(1 + x) * (-1 + x), y};
        DComplex s = __ZUNf90_sqrt_dc(&w);
        DComplex u{x + s.re, s.im};
        r = __ZUNf90_log_dc(&u);
        if (!std::isnan(x)) return DComplex{0, r.im};
    } else if (std::isnan(x) || std::isnan(y)) {
        r = DComplex{x + y, x + y};
    } else if (tiny(x, y)) {
        r = y > 0 ? DComplex{y, PI_BY_2 - x} : DComplex{-y, x - PI_BY_2};
    } else {
        Scaling sc = acosh_scaling(x, y);
        double u = sc.sigma * x, v = sc.sigma * y;
        DDComplex w{sub(dd_inline::exact_product(u, u), dd_inline::exact_product(v, v)),
                    scaled(dd_inline::exact_product(u, v), 2.0)};
        if (sc.c != 0) w.re = add(w.re, sc.c);
        DDComplex root = __ZUNf90_sqrt_ddc(&w);
        // In the left half-plane the root is close to -z: z - sqrt(z**2 - 1)
        // instead, whose logarithm is the negative, which the sign rule
        // below turns round.
        if (std::signbit(x)) root = DDComplex{neg(root.re), neg(root.im)};
        DDReal a = add(root.re, u), b = add(root.im, v);
        double theta = __ZUNf90_atan2_dd(b.hi, b.lo, a.hi, a.lo).hi;
        double L = log_modulus(a, b);
        if (sc.kappa != 0) L = L + sc.kappa;
        r = DComplex{L, theta};
    }
    Parts<double> t = acosh_sign_rule(r.re, r.im, y);
    return DComplex{t.re, t.im};
}

DComplex atanh_double(double x, double y)
{
    if (y == 0) {
        if (std::fabs(x) > 1) {
            Parts<double> t = atanh_beyond_one(__ZUNf90_atanhd(1 / x), y, PI_BY_2);
            return DComplex{t.re, t.im};
        }
        return DComplex{__ZUNf90_atanhd(x), y};
    }
    if (std::isnan(x) || std::isnan(y)) return DComplex{x + y, x + y};
    double ax = std::fabs(x);
    // Beyond 2**27 atanh z = 1/z + i pi/2 sign(y) to double precision; the
    // quotient (1 + z)/(1 - z), close to -1 there, no longer carries the
    // sign of its small imaginary part, which decides between +pi/2 and
    // -pi/2.
    if (ax > ATANH_LARGE || std::fabs(y) > ATANH_LARGE) {
        DComplex w = __ZUNf90_dcdivdc(1, 0, x, y);
        return DComplex{w.re, std::copysign(PI_BY_2, y) + w.im};
    }
    if (ax < 1.0 / 128 && std::fabs(y) < 1.0 / 128) {
        Parts<double> s = atanh_series(x, y, 0x1p-13, 0x1p-9, SERIES_D);
        return DComplex{s.re, s.im};
    }
    // Where 1 + x or 1 - x would lose x's low digits, the quotient is formed
    // from the exact sums in double-double.
    DComplex q;
    if ((x != 0 && ax < 0.5) || ax > 0x1p52) {
        DDComplex num{dd_inline::plus_d(1, 0, x), {y, 0}};
        DDComplex den{dd_inline::plus_d(1, 0, -x), {-y, 0}};
        DDComplex qq = __ZUNf90_ddc_DIVIDE_ddc(num, den);
        q = DComplex{qq.re.hi, qq.im.hi};
    } else {
        q = __ZUNf90_dcdivdc(1 + x, y, 1 - x, -y);
    }
    DComplex l = __ZUNf90_log_dc(&q);
    return DComplex{l.re * 0.5, l.im * 0.5};
}

} // namespace

extern "C" {

Complex __ZUNf90_asinh_c(const Complex *z) { return asinh_single(z->re, z->im); }
Complex __ZUNf90_acosh_c(const Complex *z) { return acosh_single(z->re, z->im); }
Complex __ZUNf90_atanh_c(const Complex *z) { return atanh_single(z->re, z->im); }
DComplex __ZUNf90_asinh_dc(const DComplex *z) { return asinh_double(z->re, z->im); }
DComplex __ZUNf90_acosh_dc(const DComplex *z) { return acosh_double(z->re, z->im); }
DComplex __ZUNf90_atanh_dc(const DComplex *z) { return atanh_double(z->re, z->im); }
HComplex __ZUNf90_asinh_hc(HComplex z) { return asinh_half(z); }
HComplex __ZUNf90_acosh_hc(HComplex z) { return acosh_half(z); }
HComplex __ZUNf90_atanh_hc(HComplex z) { return atanh_half(z); }

// asin z = -i asinh(iz): with t = asinh(-y + ix), (t.im, -t.re).
Complex __ZUNf90_asin_c(const Complex *z)
{
    float x = z->re, y = z->im;
    if (y == 0 && std::fabs(x) <= 1) return Complex{__ZUNf90_asinf(x), y};
    Complex t = asinh_single(-y, x);
    return Complex{t.im, -t.re};
}

DComplex __ZUNf90_asin_dc(const DComplex *z)
{
    DComplex t = asinh_double(-z->im, z->re);
    return DComplex{t.im, -t.re};
}

HComplex __ZUNf90_asin_hc(HComplex z)
{
    if (half_is_zero(imag_half(z)) && (real_half(z) & HALF_MAGNITUDE) <= HALF_ONE)
        return pack_halves(__ZUNf90_float_to_HReal(__ZUNf90_asinf(real_part(z))), imag_half(z));
    HComplex t = asinh_half(times_i(z));
    if (t == pack_halves(HREAL_QUIET_NAN, HREAL_QUIET_NAN)) return t;  // the NaN keeps its one form
    return pack_halves(imag_half(t), real_half(t) ^ HALF_SIGN);
}

// acos z = pi/2 - asin z.  On the real axis beyond [-1, 1] the imaginary
// part is -+log(|x| + sqrt(x**2 - 1)) by the sign of the zero y.
Complex __ZUNf90_acos_c(const Complex *z)
{
    float x = z->re, y = z->im;
    if (y == 0) {
        if (std::fabs(x) <= 1) return Complex{__ZUNf90_acosf(x), -y};
        float a = std::fabs(x);
        float L = a < 10000 ? __ZUNf90_logf(__ZUNf90_sqrtf(a * a - 1) + a) : __ZUNf90_logf(a) + LN2_F;
        return Complex{x < 0 ? PI_F : 0.0f, std::signbit(y) ? L : -L};
    }
    Complex t = asinh_single(-y, x);
    return Complex{PI_BY_2_F - t.im, t.re};
}

DComplex __ZUNf90_acos_dc(const DComplex *z)
{
    double x = z->re, y = z->im;
    if (y == 0 && std::fabs(x) <= 1) return DComplex{__ZUNf90_acosd(x), -y};
    DComplex t = asinh_double(-y, x);
    return DComplex{PI_BY_2 - t.im, t.re};
}

HComplex __ZUNf90_acos_hc(HComplex z)
{
    HComplex r;
    if (half_nan_rule(z, &r)) return r;
    uint32_t xh = real_half(z), yh = imag_half(z);
    float x = real_part(z), y = imag_part(z);
    if (half_is_zero(yh) && (xh & HALF_MAGNITUDE) <= HALF_ONE)
        return pack_halves(__ZUNf90_float_to_HReal(__ZUNf90_acosf(x)), yh ^ HALF_SIGN);
    if (half_is_zero(xh)) return pack_halves(HALF_PI_BY_2, __ZUNf90_float_to_HReal(__ZUNf90_asinhf(-y)));
    // The half ASINH of iz = (-y, x), not narrowed.
    bool reflected;
    Parts<float> t = asinh_half_wide(-y, x, !half_is_negative(yh), &reflected);
    if (reflected) {
        t.re = -t.re;
        t.im = -t.im;
    }
    return pack(PI_BY_2_F - t.im, t.re);
}

// atan z = i atanh(-iz): with t = atanh(y - ix), (-t.im, t.re).
Complex __ZUNf90_atan_c(const Complex *z)
{
    Complex t = atanh_single(z->im, -z->re);
    return Complex{-t.im, t.re};
}

DComplex __ZUNf90_atan_dc(const DComplex *z)
{
    DComplex t = atanh_double(z->im, -z->re);
    return DComplex{-t.im, t.re};
}

HComplex __ZUNf90_atan_hc(HComplex z)
{
    HComplex t = atanh_half(times_minus_i(z));
    if (t == pack_halves(HREAL_QUIET_NAN, HREAL_QUIET_NAN)) return t;  // the NaN keeps its one form
    return pack_halves(imag_half(t) ^ HALF_SIGN, real_half(t));
}

} // extern "C"
