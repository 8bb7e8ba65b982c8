// Kernels of the elemental intrinsics SCALE, SET_EXPONENT, BESSEL_JN and
// BESSEL_YN (elemental form), CEILING, FLOOR and EXPONENT, and their kernel
// tables.
//
// Each kernel computes one element through the run-time library (SCALE of
// single and half through the C library's scalbnf) and classifies its
// result by one of the result tests of intrinsics/result_tests.h: SCALE
// and SET_EXPONENT by the complete test, BESSEL_JN by the underflow test,
// BESSEL_YN by the pole test after its own argument checks.  The kernels
// report nothing; the drivers turn the status into messages.
#include "intrinsics/elemental_kernels.h"

#include <climits>
#include <cmath>

#include "arith/half_convert.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "intrinsics/result_tests.h"
#include "types/kinds.h"

namespace {

int clamp_to_int32(int64_t i)
{
    if (i >= int64_t(INT32_MAX)) return INT32_MAX;
    if (i <= int64_t(INT32_MIN)) return INT32_MIN;
    return int(i);
}

// The order of a Bessel function as the double routines take it (32 bits).
int bessel_order(int64_t n) { return clamp_to_int32(n); }

// The rounding of a half Bessel result when half results are rounded early.
int round_half_bessel(float *r)
{
    uint16_t h = 0;
    const float before = *r;
    const int s = round_floated_HReal(&h, before);
    if (s == ST_NAN || s == ST_OVERFLOW) return s;
    *r = __ZUNf90_HReal_to_float(h);
    return s;
}

constexpr double TWO_TO_63 = 9223372036854775808.0;

// A double-double integral value within the 64-bit range as an integer.
int64_t dd_integer(DDReal f)
{
    if (f.hi == TWO_TO_63) return int64_t((uint64_t(1) << 63) + uint64_t(int64_t(std::floor(f.lo))));
    int64_t v = int64_t(std::trunc(f.hi)) + int64_t(std::trunc(f.lo));
    if (f.lo != std::trunc(f.lo) && (f.lo < 0.0) != (f.hi < 0.0)) v += f.lo < 0.0 ? -1 : 1;
    return v;
}

template <class T> int integral_result(int64_t *v, T f)
{
    // A NaN passes the range test; it is given the value the processor's
    // conversion gives, the most negative integer, without converting it.
    if (std::isnan(f)) {
        *v = INT64_MIN;
        return ST_NORMAL;
    }
    if (f < T(-TWO_TO_63) || f >= T(TWO_TO_63)) return ST_OVERFLOW;
    *v = int64_t(f);
    return ST_NORMAL;
}

int dd_integral_result(int64_t *v, DDReal f)
{
    if (std::isnan(f.hi)) {
        *v = INT64_MIN;
        return ST_NORMAL;
    }
    if (__ZUNf90_dd_lt_i4(f.hi, f.lo, INT64_MIN) || __ZUNf90_dd_gt_i4(f.hi, f.lo, INT64_MAX)) return ST_OVERFLOW;
    *v = dd_integer(f);
    return ST_NORMAL;
}

} // namespace

int r_scale(int64_t i, float *r, float x)
{
    *r = std::scalbn(x, clamp_to_int32(i));
    return result_test<COMPLETE_TEST>(*r, x, ftiny_value);
}

int d_scale(int64_t i, double *r, double x)
{
    *r = __ZUNf90_scale_d(clamp_to_int32(i), x);
    return result_test<COMPLETE_TEST>(*r, x, dtiny_value);
}

int dd_scale(int64_t i, DDReal *r, double xh, double xl)
{
    *r = __ZUNf90_scale_dd(clamp_to_int32(i), xh, xl);
    return result_test<COMPLETE_TEST>(r->hi, xh, ddtiny_value.hi);
}

int h_scale(int64_t i, float *r, float x)
{
    *r = std::scalbn(x, clamp_to_int32(i));
    return half_result_test<COMPLETE_TEST, ROUND_EARLY>(r, x);
}

int r_set_exponent(int64_t i, float *r, float x)
{
    *r = __ZUNf90_set_exponent_r(x, i);
    return result_test<COMPLETE_TEST>(*r, x, ftiny_value);
}

int d_set_exponent(int64_t i, double *r, double x)
{
    *r = __ZUNf90_set_exponent_d(x, i);
    return result_test<COMPLETE_TEST>(*r, x, dtiny_value);
}

int dd_set_exponent(int64_t i, DDReal *r, double xh, double xl)
{
    *r = __ZUNf90_set_exponent_dd(xh, xl, i);
    return result_test<COMPLETE_TEST>(r->hi, xh, ddtiny_value.hi);
}

int h_set_exponent(int64_t i, float *r, float x)
{
    uint16_t h = 0;
    const int s = round_floated_HReal(&h, x);
    if (!status_ok(s)) return s;
    const uint16_t rh = uint16_t(__ZUNf90_set_exponent_h(h, i) & 0xffffu);
    if (half_is_inf(rh)) return ST_OVERFLOW;
    if (half_is_nan(rh)) return ST_NAN;
    *r = __ZUNf90_HReal_to_float(rh);
    if (half_is_zero(rh) && !half_is_zero(h)) return ST_UNDERFLOW;
    if (half_is_subnormal(rh)) return ST_SUBNORMAL;
    return ST_NORMAL;
}

int r_bessel_jn(int64_t n, float *r, float x)
{
    *r = __ZUNf90_jn_f(n, x);
    return result_test<UNDERFLOW_TEST>(*r, x, ftiny_value);
}

int d_bessel_jn(int64_t n, double *r, double x)
{
    *r = __ZUNf90_jn(bessel_order(n), x);
    return result_test<UNDERFLOW_TEST>(*r, x, dtiny_value);
}

int dd_bessel_jn(int64_t n, DDReal *r, double xh, double xl)
{
    *r = __ZUNf90_bessel_jn_dd(n, xh, xl);
    return result_test<UNDERFLOW_TEST>(r->hi, xh, ddtiny_value.hi);
}

int h_bessel_jn(int64_t n, float *r, float x)
{
    const int s = r_bessel_jn(n, r, x);
    if (round_hreal_option != 0 && (s == ST_NORMAL || (*r == 0.0f && x == 0.0f))) return round_half_bessel(r);
    return s;
}

int r_bessel_yn(int64_t n, float *r, float x)
{
    if (x < 0.0f) return ST_NAN;
    if (x == 0.0f) return ST_OVERFLOW;
    *r = __ZUNf90_yn_f(n, x);
    return result_test<POLE_TEST>(*r, x, ftiny_value);
}

int d_bessel_yn(int64_t n, double *r, double x)
{
    if (x < 0.0) return ST_NAN;
    if (x == 0.0) return ST_OVERFLOW;
    *r = __ZUNf90_yn(bessel_order(n), x);
    return result_test<POLE_TEST>(*r, x, dtiny_value);
}

int dd_bessel_yn(int64_t n, DDReal *r, double xh, double xl)
{
    *r = __ZUNf90_bessel_yn_dd(n, xh, xl);
    return result_test<POLE_TEST>(r->hi, xh, ddtiny_value.hi);
}

int h_bessel_yn(int64_t n, float *r, float x)
{
    if (int s = r_bessel_yn(n, r, x); s != ST_NORMAL) return s;
    if (*r == 0.0f) return ST_UNDERFLOW;
    if (round_hreal_option != 0) return round_half_bessel(r);
    return (below_tiny(*r, ftiny_value) && !below_tiny(x, ftiny_value)) ? ST_SUBNORMAL : ST_NORMAL;
}

int r_ceiling(int64_t *v, float x) { return integral_result(v, std::ceil(x)); }
int d_ceiling(int64_t *v, double x) { return integral_result(v, std::ceil(x)); }
int dd_ceiling(int64_t *v, double xh, double xl) { return dd_integral_result(v, __ZUNf90_ceiling_dd(xh, xl)); }
int r_floor(int64_t *v, float x) { return integral_result(v, std::floor(x)); }
int d_floor(int64_t *v, double x) { return integral_result(v, std::floor(x)); }
int dd_floor(int64_t *v, double xh, double xl) { return dd_integral_result(v, __ZUNf90_floor_dd(xh, xl)); }

int r_exponent(int64_t *v, float x)
{
    *v = __ZUNf90_exponent_r(&x);
    return ST_NORMAL;
}
int d_exponent(int64_t *v, double x)
{
    *v = __ZUNf90_exponent_d(&x);
    return ST_NORMAL;
}
int dd_exponent(int64_t *v, double xh, double xl)
{
    const DDReal x{xh, xl};
    *v = __ZUNf90_exponent_dd(&x);
    return ST_NORMAL;
}
int h_exponent(uint32_t bits, int64_t *v)
{
    *v = __ZUNf90_exponent_h(bits);
    return ST_NORMAL;
}

const Kernel_table scale_fun{kernel_slot(r_scale), kernel_slot(d_scale), kernel_slot(dd_scale), kernel_slot(h_scale), GENERIC_SCALE, "SCALE"};
const Kernel_table set_exponent_fun{kernel_slot(r_set_exponent), kernel_slot(d_set_exponent), kernel_slot(dd_set_exponent), kernel_slot(h_set_exponent), GENERIC_SET_EXPONENT, "SET_EXPONENT"};
const Kernel_table bessel_jn_fun{kernel_slot(r_bessel_jn), kernel_slot(d_bessel_jn), kernel_slot(dd_bessel_jn), kernel_slot(h_bessel_jn), GENERIC_BESSEL_JN, "BESSEL_JN"};
const Kernel_table bessel_yn_fun{kernel_slot(r_bessel_yn), kernel_slot(d_bessel_yn), kernel_slot(dd_bessel_yn), kernel_slot(h_bessel_yn), GENERIC_BESSEL_YN, "BESSEL_YN"};
const Kernel_table ceiling_fun{kernel_slot(r_ceiling), kernel_slot(d_ceiling), kernel_slot(dd_ceiling), nullptr, GENERIC_CEILING, "CEILING"};
const Kernel_table floor_fun{kernel_slot(r_floor), kernel_slot(d_floor), kernel_slot(dd_floor), nullptr, GENERIC_FLOOR, "FLOOR"};
const Kernel_table exponent_fun{kernel_slot(r_exponent), kernel_slot(d_exponent), kernel_slot(dd_exponent), kernel_slot(h_exponent), GENERIC_EXPONENT, "EXPONENT"};
