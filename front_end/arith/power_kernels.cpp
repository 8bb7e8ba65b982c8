// The kernels of ** : a real or complex base to an integer power, a real to
// a real power, a real to exactly 1.5 (x times its square root), a complex
// to a complex power.
//
// The undefined powers (zero to a zero or negative power, a negative real
// to a real power) are reported here and return 6: the real kernels then
// write nothing, the complex-exponent kernels a zero.  A complex zero to a
// positive integer power is the zero itself, with the signs of its parts.
#include <cmath>

#include "arith/arith_kernels.h"
#include "arith/half_convert.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"

namespace {

constexpr float HALF_TINY = 0x1p-14f;

template <class T> bool below(T x, T tiny) { return x != T(0) && std::fabs(x) < tiny; }

// Steps 3 to 6 of the real integer-power kernels of single and double
// precision (no NaN test).
template <class T> int integer_power_status(T r, T x, T tiny)
{
    if (r == T(0)) return x != T(0) ? ST_UNDERFLOW : ST_NORMAL;
    if (below(r, tiny) && (x == T(0) || !below(x, tiny))) return ST_SUBNORMAL;
    if (std::isinf(r)) return ST_OVERFLOW;
    return ST_NORMAL;
}

bool zero_base_fails(bool zero, int64_t n)
{
    if (!zero) return false;
    if (n == 0) {
        display_error_message(MC_ERROR, 4023);
        return true;
    }
    if (n < 0) {
        display_error_message(MC_ERROR, 4024);
        return true;
    }
    return false;
}

// The undefined real powers; true after the message.
template <class T> bool real_power_fails(T x, T y)
{
    if (x == T(0) && y == T(0)) {
        display_error_message(MC_ERROR, 4027);
        return true;
    }
    if (x == T(0) && y < T(0)) {
        display_error_message(MC_ERROR, 4024);
        return true;
    }
    if (x < T(0)) {
        display_error_message(MC_ERROR, 4026);
        return true;
    }
    return false;
}

// From step 4 of the real-power kernels: single with the NaN test, double
// without it.
template <class T> int real_power_tail(T r, T x, T tiny, bool nan_test)
{
    if (below(r, tiny) && (x == T(0) || !below(x, tiny))) return ST_SUBNORMAL;
    if (nan_test && std::isnan(r)) return ST_NAN;
    if (std::isinf(r)) return ST_OVERFLOW;
    return ST_NORMAL;
}

int dd_power_tail(DDReal r, double xh)
{
    if (std::isnan(r.hi)) return ST_NAN;
    if (std::isinf(r.hi)) return ST_OVERFLOW;
    if (below(r.hi, ddtiny_value.hi) && (xh == 0.0 || !below(xh, ddtiny_value.hi))) return ST_SUBNORMAL;
    return ST_NORMAL;
}

// The half real-power kernels with early rounding.
int half_power_rounded(float *r, float x, float y)
{
    int status = round_float_to_HReal_as_float(r, *r);
    if (status == ST_NORMAL && *r == 0.0f && x != 0.0f) status = ST_UNDERFLOW;
    if (status == ST_SUBNORMAL && (std::fabs(x) < HALF_TINY || std::fabs(y) < HALF_TINY)) status = ST_NORMAL;
    return status;
}

void check_one_and_a_half(bool exact)
{
    if (!exact) semerr("P: y not 1.5");
}

// The tests of a complex power after it is stored: NaN, infinity, a zero
// from a nonzero base, a result below tiny.  subnormal_im says whether the
// imaginary part of the base is also tested (integer powers).
template <class T> int complex_power_status(T re, T im, T zre, T zim, T tiny, bool test_im)
{
    if (std::isnan(re) || std::isnan(im)) return ST_NAN;
    if (std::isinf(re) || std::isinf(im)) return ST_OVERFLOW;
    if (re == T(0) && im == T(0) && (zre != T(0) || zim != T(0))) return ST_UNDERFLOW;
    if (below(re, tiny) || below(im, tiny)) {
        if (below(zre, tiny)) return ST_NORMAL;
        if (test_im && below(zim, tiny)) return ST_NORMAL;
        return ST_SUBNORMAL;
    }
    return ST_NORMAL;
}

int half_complex_power_status(HComplex r, HComplex z, bool test_im)
{
    const uint16_t re = uint16_t(r & 0xffffu), im = uint16_t(r >> 16);
    const uint16_t zre = uint16_t(z & 0xffffu), zim = uint16_t(z >> 16);
    if (half_is_nan(re) || half_is_nan(im)) return ST_NAN;
    if (half_is_inf(re) || half_is_inf(im)) return ST_OVERFLOW;
    if (half_is_zero(re) && half_is_zero(im) && (!half_is_zero(zre) || !half_is_zero(zim))) return ST_UNDERFLOW;
    if (half_is_subnormal(re) || half_is_subnormal(im)) {
        if (half_is_subnormal(zre)) return ST_NORMAL;
        if (test_im && half_is_subnormal(zim)) return ST_NORMAL;
        return ST_SUBNORMAL;
    }
    return ST_NORMAL;
}

// A complex zero to an integer power: true when the kernel is done (the
// result written, or the error given), with its status in *status.
bool complex_zero_base(bool zero, int64_t n, int *status)
{
    if (!zero) return false;
    if (n > 0) {
        *status = ST_NORMAL;
        return true;
    }
    display_error_message(MC_ERROR, n == 0 ? 4030 : 4031);
    *status = ST_FAILED;
    return true;
}

// A complex zero to a complex power with a zero imaginary part: true
// after the error.
bool complex_zero_exponent_fails(bool zero_base, bool wim_zero, bool wre_zero, bool wre_negative)
{
    if (!zero_base || !wim_zero) return false;
    if (wre_zero) {
        display_error_message(MC_ERROR, 4030);
        return true;
    }
    if (wre_negative) {
        display_error_message(MC_ERROR, 4031);
        return true;
    }
    return false;
}

bool half_zero(HComplex z) { return half_is_zero(uint16_t(z & 0xffffu)) && half_is_zero(uint16_t(z >> 16)); }

} // namespace

int r_exponi(int64_t n, float *r, float x)
{
    if (zero_base_fails(x == 0.0f, n)) return ST_FAILED;
    *r = __ZUNf90_fpowi4(x, n);
    return integer_power_status(*r, x, ftiny_value);
}

// The half kernel is the single kernel: it neither rounds nor looks at the
// rounding setting.
int h_exponi(int64_t n, float *r, float x) { return r_exponi(n, r, x); }

int d_exponi(int64_t n, double *r, double x)
{
    if (zero_base_fails(x == 0.0, n)) return ST_FAILED;
    *r = __ZUNf90_dpowi4(x, n);
    return integer_power_status(*r, x, dtiny_value);
}

int dd_exponi(int64_t n, DDReal *r, double xh, double xl)
{
    if (zero_base_fails(xh == 0.0, n)) return ST_FAILED;
    const DDReal p = __ZUNf90_dd_pow_i4(xh, xl, n);
    *r = p;
    if (p.hi == 0.0) return xh != 0.0 ? ST_UNDERFLOW : ST_NORMAL;
    if (below(p.hi, ddtiny_value.hi) && (xh == 0.0 || !below(xh, ddtiny_value.hi))) return ST_SUBNORMAL;
    if (std::isnan(p.hi) || std::isnan(p.lo)) return ST_NAN;
    if (std::isinf(p.hi)) return ST_OVERFLOW;
    return ST_NORMAL;
}

int c_exponi(int64_t n, Complex *r, Complex z)
{
    int status;
    if (complex_zero_base(z.re == 0.0f && z.im == 0.0f, n, &status)) {
        if (status == ST_NORMAL) *r = z;
        return status;
    }
    *r = __ZUNf90_cpowi4(z, n);
    return complex_power_status(r->re, r->im, z.re, z.im, ftiny_value, true);
}

int dc_exponi(int64_t n, DComplex *r, double zre, double zim)
{
    int status;
    if (complex_zero_base(zre == 0.0 && zim == 0.0, n, &status)) {
        if (status == ST_NORMAL) *r = DComplex{zre, zim};
        return status;
    }
    *r = __ZUNf90_dcpowi4(zre, zim, n);
    return complex_power_status(r->re, r->im, zre, zim, dtiny_value, true);
}

int ddc_exponi(int64_t n, DDComplex *r, DDComplex z)
{
    int status;
    if (complex_zero_base(z.re.hi == 0.0 && z.im.hi == 0.0, n, &status)) {
        if (status == ST_NORMAL) *r = z;
        return status;
    }
    *r = __ZUNf90_ddc_pow_i4(n, z);
    return complex_power_status(r->re.hi, r->im.hi, z.re.hi, z.im.hi, ddtiny_value.hi, true);
}

int hc_exponi(HComplex z, int64_t n, HComplex *r)
{
    int status;
    if (complex_zero_base(half_zero(z), n, &status)) {
        if (status == ST_NORMAL) *r = z;
        return status;
    }
    *r = __ZUNf90_hcpowi4(z, n);
    return half_complex_power_status(*r, z, true);
}

int r_exponr(float *r, float x, float y)
{
    if (real_power_fails(x, y)) return ST_FAILED;
    *r = __ZUNf90_powf(x, y);
    if (*r == 0.0f) return x == 0.0f ? ST_NORMAL : ST_UNDERFLOW;
    return real_power_tail(*r, x, ftiny_value, true);
}

int h_exponr(float *r, float x, float y)
{
    if (round_hreal_option == 0) return r_exponr(r, x, y);
    if (real_power_fails(x, y)) return ST_FAILED;
    *r = __ZUNf90_powf(x, y);
    return half_power_rounded(r, x, y);
}

int d_exponr(double *r, double x, double y)
{
    if (real_power_fails(x, y)) return ST_FAILED;
    *r = __ZUNf90_pow(x, y);
    if (*r == 0.0) return x == 0.0 ? ST_NORMAL : ST_UNDERFLOW;
    return real_power_tail(*r, x, dtiny_value, false);
}

int dd_exponr(DDReal *r, double xh, double xl, double yh, double yl)
{
    if (real_power_fails(xh, yh)) return ST_FAILED;
    *r = __ZUNf90_dd_pow_dd(xh, xl, yh, yl);
    if (r->hi == 0.0) return xh == 0.0 ? ST_NORMAL : ST_UNDERFLOW;
    return dd_power_tail(*r, xh);
}

int r_exponr15(float *r, float x, float y)
{
    if (x < 0.0f) {
        display_error_message(MC_ERROR, 4026);
        return ST_FAILED;
    }
    check_one_and_a_half(y == 1.5f);
    *r = __ZUNf90_sqrtf(x) * x;
    if (*r == 0.0f) return x != 0.0f ? ST_UNDERFLOW : ST_NORMAL;
    return real_power_tail(*r, x, ftiny_value, true);
}

int h_exponr15(float *r, float x, float y)
{
    if (round_hreal_option == 0) return r_exponr15(r, x, y);
    if (x < 0.0f) {
        display_error_message(MC_ERROR, 4026);
        return ST_FAILED;
    }
    check_one_and_a_half(y == 1.5f);
    *r = __ZUNf90_sqrtf(x) * x;
    return half_power_rounded(r, x, y);
}

int d_exponr15(double *r, double x, double y)
{
    if (x < 0.0) {
        display_error_message(MC_ERROR, 4026);
        return ST_FAILED;
    }
    check_one_and_a_half(y == 1.5);
    *r = std::sqrt(x) * x;
    if (*r == 0.0) return x != 0.0 ? ST_UNDERFLOW : ST_NORMAL;
    return real_power_tail(*r, x, dtiny_value, false);
}

int dd_exponr15(DDReal *r, double xh, double xl, double yh, double yl)
{
    if (xh < 0.0) {
        display_error_message(MC_ERROR, 4026);
        return ST_FAILED;
    }
    check_one_and_a_half(yh == 1.5 && yl == 0.0);
    const DDReal s = __ZUNf90_sqrt_dd(xh, xl);
    *r = __ZUNf90_dd_TIMES_dd(xh, xl, s.hi, s.lo);
    if (r->hi == 0.0) return xh != 0.0 ? ST_UNDERFLOW : ST_NORMAL;
    return dd_power_tail(*r, xh);
}

int c_exponc(Complex *r, Complex z, Complex w)
{
    if (complex_zero_exponent_fails(z.re == 0.0f && z.im == 0.0f, w.im == 0.0f, w.re == 0.0f, w.re < 0.0f)) {
        *r = Complex{0.0f, 0.0f};
        return ST_FAILED;
    }
    *r = __ZUNf90_cpowc(z, w);
    return complex_power_status(r->re, r->im, z.re, z.im, ftiny_value, false);
}

int dc_exponc(DComplex *r, double zre, double zim, double wre, double wim)
{
    if (complex_zero_exponent_fails(zre == 0.0 && zim == 0.0, wim == 0.0, wre == 0.0, wre < 0.0)) {
        *r = DComplex{0.0, 0.0};
        return ST_FAILED;
    }
    *r = __ZUNf90_dcpowdc(zre, zim, wre, wim);
    return complex_power_status(r->re, r->im, zre, zim, dtiny_value, false);
}

int ddc_exponc(DDComplex *r, DDComplex z, DDComplex w)
{
    if (complex_zero_exponent_fails(z.re.hi == 0.0 && z.im.hi == 0.0, w.im.hi == 0.0, w.re.hi == 0.0,
                                    w.re.hi < 0.0)) {
        *r = DDComplex{};
        return ST_FAILED;
    }
    *r = __ZUNf90_ddc_pow_ddc(z, w);
    return complex_power_status(r->re.hi, r->im.hi, z.re.hi, z.im.hi, ddtiny_value.hi, false);
}

int hc_exponc(HComplex z, HComplex w, HComplex *r)
{
    const uint16_t wre = uint16_t(w & 0xffffu), wim = uint16_t(w >> 16);
    if (complex_zero_exponent_fails(half_zero(z), half_is_zero(wim), half_is_zero(wre), (wre & 0x8000u) != 0)) {
        *r = 0;
        return ST_FAILED;
    }
    *r = __ZUNf90_hcpowhc(z, w);
    return half_complex_power_status(*r, z, false);
}
