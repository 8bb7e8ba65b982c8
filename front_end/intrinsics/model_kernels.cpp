// Kernels of the integer-valued, model and sign intrinsics AINT, ANINT,
// FRACTION, SPACING, RRSPACING, NEAREST, MODULO, SIGN and DIM for the four
// real kinds, and the tables of the one-operand ones and NEAREST (MODULO,
// SIGN and DIM sit in the two-argument tables of binary_kernels.cpp;
// FLOOR, CEILING, EXPONENT, SCALE and SET_EXPONENT are in
// elemental_kernels.cpp).
//
// Several of these work on the representation: the half SPACING, RRSPACING
// and NEAREST kernels compute on binary16 values, so their results need no
// rounding; the half AINT, ANINT, FRACTION and SIGN kernels are the single
// ones (an integral value or a fraction of a half is a half).  NEAREST and
// MODULO report a zero second argument themselves (3956) and fail with 6.
//
// MODULO takes its remainder from fmod, which is exact, and adds P once
// when the remainder is nonzero and of the other sign than P: the quotient
// floor(A / P) rounded to the kernel's precision loses the answer once
// |A / P| passes 2**24 (2**53 in double), giving for instance 0 for
// MODULO(1.0E10, 7.0), whose exact value is 4.0.  A zero remainder is +0.0,
// as A - P * FLOOR(A / P) gives it.  The shortcut for a quotient that would
// overflow (|P| below 1, |A| at least HUGE * |P| / 2: a zero with P's sign)
// is kept.
//
// ANINT of a single or half NaN is the NaN itself: the single kernel would
// otherwise convert it to an integer, which is undefined; the double kernel
// gives a NaN through its floor.
#include <cmath>

#include "arith/half_convert.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/result_tests.h"
#include "types/kinds.h"

namespace {

int r_aint(float *r, float x)
{
    *r = x >= 0.0f ? std::floor(x) : -std::floor(-x);
    return ST_NORMAL;
}
int d_aint(double *r, double x)
{
    *r = x >= 0.0 ? std::floor(x) : -std::floor(-x);
    return ST_NORMAL;
}
int dd_aint(DDReal *r, double xh, double xl)
{
    if (xh >= 0.0) {
        *r = __ZUNf90_floor_dd(xh, xl);
    } else {
        const DDReal f = __ZUNf90_floor_dd(-xh, -xl);
        *r = DDReal{-f.hi, -f.lo};
    }
    return ST_NORMAL;
}
int h_aint(float *r, float x) { return r_aint(r, x); }

int r_anint(float *r, float x)
{
    const float m = std::fabs(x);
    if (std::isnan(x) || m >= float_ibreak) *r = x;
    else if (m < 0.5f) *r = 0.0f;
    else *r = float(int32_t(double(x) + std::copysign(0.5, double(x))));
    return ST_NORMAL;
}
int d_anint(double *r, double x)
{
    const double m = std::fabs(x);
    if (m >= double_ibreak) *r = x;
    else if (m < 0.5) *r = 0.0;
    else if (x >= 0.0) *r = std::floor(x + 0.5);
    else *r = -std::floor(0.5 - x);
    return ST_NORMAL;
}

// hi + lo + 0.5 as a double-double: a two-sum of hi and 0.5, lo added to
// its rounding error, and the pair renormalised by a fast two-sum.
DDReal dd_plus_half(double hi, double lo)
{
    const double s = hi + 0.5;
    const double b = s - hi;
    const double e = (hi - (s - b)) + (0.5 - b) + lo;
    const double h = s + e;
    return DDReal{h, e - (h - s)};
}

// No shortcut for small or large arguments: ANINT(-0.3) is -0.0 here.
int dd_anint(DDReal *r, double xh, double xl)
{
    if (xh >= 0.0) {
        const DDReal s = dd_plus_half(xh, xl);
        *r = __ZUNf90_floor_dd(s.hi, s.lo);
    } else {
        const DDReal d = dd_plus_half(-xh, -xl);
        const DDReal f = __ZUNf90_floor_dd(d.hi, d.lo);
        *r = DDReal{-f.hi, -f.lo};
    }
    return ST_NORMAL;
}
int h_anint(float *r, float x) { return r_anint(r, x); }

int r_fraction(float *r, float x)
{
    *r = __ZUNf90_fraction_r(x);
    return ST_NORMAL;
}
int d_fraction(double *r, double x)
{
    *r = __ZUNf90_fraction_d(x);
    return ST_NORMAL;
}
int dd_fraction(DDReal *r, double xh, double xl)
{
    *r = __ZUNf90_fraction_dd(xh, xl);
    return ST_NORMAL;
}
int h_fraction(float *r, float x) { return r_fraction(r, x); }

int r_spacing(float *r, float x)
{
    *r = __ZUNf90_spacing_r(&x);
    return result_test<UNDERFLOW_TEST>(*r, x, ftiny_value);
}
int d_spacing(double *r, double x)
{
    *r = __ZUNf90_spacing_d(&x);
    return result_test<UNDERFLOW_TEST>(*r, x, dtiny_value);
}
int dd_spacing(DDReal *r, double xh, double xl)
{
    const DDReal x{xh, xl};
    *r = __ZUNf90_spacing_dd(&x);
    return result_test<UNDERFLOW_TEST>(r->hi, xh, ddtiny_value.hi);
}
// On binary16: a subnormal spacing is 2 unless X itself is subnormal.
int h_spacing(float *r, float x)
{
    uint16_t h = 0;
    const int s = round_floated_HReal(&h, x);
    if (!status_ok(s)) return s;
    const uint16_t spacing = uint16_t(__ZUNf90_spacing_h(h) & 0xffffu);
    *r = __ZUNf90_HReal_to_float(spacing);
    if (half_is_subnormal(spacing) && !half_is_subnormal(h)) return ST_SUBNORMAL;
    return ST_NORMAL;
}

int r_rrspacing(float *r, float x)
{
    *r = __ZUNf90_rrspacing_r(&x);
    return ST_NORMAL;
}
int d_rrspacing(double *r, double x)
{
    *r = __ZUNf90_rrspacing_d(&x);
    return ST_NORMAL;
}
int dd_rrspacing(DDReal *r, double xh, double xl)
{
    const DDReal x{xh, xl};
    *r = __ZUNf90_rrspacing_dd(&x);
    return ST_NORMAL;
}
// The conversion to half reports its own overflow error.
int h_rrspacing(float *r, float x)
{
    uint16_t h = 0;
    if (!convert_float_to_HReal(&h, x)) return ST_FAILED;
    *r = __ZUNf90_HReal_to_float(__ZUNf90_rrspacing_h(h));
    return ST_NORMAL;
}

// The second argument of NEAREST is only its sign; a zero is an error.
int zero_direction()
{
    display_error_message(MC_ERROR, 3956, "S", "NEAREST");
    return ST_FAILED;
}

// An infinite neighbour is 4; a subnormal one is 2 unless X was subnormal;
// a zero or NaN neighbour is 1.
template <class T> int nearest_test(T r, T x, T tiny)
{
    if (std::isinf(r)) return ST_OVERFLOW;
    if (below_tiny(r, tiny) && (x == T(0) || std::fabs(x) >= tiny)) return ST_SUBNORMAL;
    return ST_NORMAL;
}

int r_nearest(float *r, float x, float s)
{
    if (s == 0.0f) return zero_direction();
    *r = __ZUNf90_nearest_f(x, s);
    return nearest_test(*r, x, ftiny_value);
}
int d_nearest(double *r, double x, double s)
{
    if (s == 0.0) return zero_direction();
    *r = __ZUNf90_nearest_d(x, s);
    return nearest_test(*r, x, dtiny_value);
}
int dd_nearest(DDReal *r, double xh, double xl, double sh, double)
{
    if (sh == 0.0) return zero_direction();
    *r = __ZUNf90_nearest_dd(xh, xl, sh);
    return nearest_test(r->hi, xh, ddtiny_value.hi);
}
// On binary16: an infinite neighbour is 4 with nothing written.
int h_nearest(float *r, float x, float s)
{
    if (s == 0.0f) return zero_direction();
    const uint16_t hx = uint16_t(__ZUNf90_float_to_HReal(x) & 0xffffu);
    const uint16_t hs = uint16_t(__ZUNf90_float_to_HReal(s) & 0xffffu);
    const uint16_t n = uint16_t(__ZUNf90_nearest_h(hx, hs) & 0xffffu);
    if (half_is_inf(n)) return ST_OVERFLOW;
    *r = __ZUNf90_HReal_to_float(n);
    if (half_is_subnormal(n) && !half_is_subnormal(hx)) return ST_SUBNORMAL;
    return ST_NORMAL;
}

int zero_modulus()
{
    display_error_message(MC_ERROR, 3956, "P", "MODULO");
    return ST_FAILED;
}

// The remainder of A by P with P's sign, from the exact fmod.
template <class T> T modulo_remainder(T a, T p)
{
    T r = std::fmod(a, p);
    if (r == T(0)) return T(0);
    if (std::signbit(r) != std::signbit(p)) r += p;
    return r;
}

// The quotient A / P would overflow: HUGE * |P| formed in single for the
// single and half kernels, halved and compared with |A| in double.
bool single_quotient_overflows(float a, float p)
{
    const float m = std::fabs(p);
    return m < 1.0f && double(std::fabs(a)) >= double(fhuge_value * m) * 0.5;
}

int single_modulo(float *r, float a, float p)
{
    if (single_quotient_overflows(a, p)) *r = std::copysign(0.0f, p);
    else *r = modulo_remainder(a, p);
    return ST_NORMAL;
}

// SIGN (A, B), B being its sign: |A| with B's sign bit, or with the
// Fortran 90 rule |A| negated only when B is below zero.
template <class T> T sign_transfer(T a, T b)
{
    if (f90_sign_option != 0) return b < T(0) ? -std::fabs(a) : std::fabs(a);
    return std::copysign(a, b);
}

} // namespace

int r_modulo(float *r, float a, float p)
{
    if (p == 0.0f) return zero_modulus();
    single_modulo(r, a, p);
    return remainder_test(*r, a, p, ftiny_value);
}
int d_modulo(double *r, double a, double p)
{
    if (p == 0.0) return zero_modulus();
    const double m = std::fabs(p);
    if (m < 1.0 && std::fabs(a) >= dhuge_value * m * 0.5) *r = std::copysign(0.0, p);
    else *r = modulo_remainder(a, p);
    return remainder_test(*r, a, p, dtiny_value);
}
int h_modulo(float *r, float a, float p)
{
    if (p == 0.0f) return zero_modulus();
    single_modulo(r, a, p);
    if (round_hreal_option != 0) return round_float_to_HReal_as_float(r, *r);
    return remainder_test(*r, a, p, ftiny_value);
}

int r_sign(float *r, float a, float b)
{
    *r = sign_transfer(a, b);
    return ST_NORMAL;
}
int d_sign(double *r, double a, double b)
{
    *r = sign_transfer(a, b);
    return ST_NORMAL;
}
int h_sign(float *r, float a, float b) { return r_sign(r, a, b); }

int r_dim(float *r, float x, float y)
{
    *r = x > y ? x - y : 0.0f;
    return result_test<INFINITY_TEST>(*r, x, ftiny_value);
}
int d_dim(double *r, double x, double y)
{
    *r = x > y ? x - y : 0.0;
    return result_test<INFINITY_TEST>(*r, x, dtiny_value);
}
int dd_dim(DDReal *r, double xh, double xl, double yh, double yl)
{
    if (xh > yh || (xh == yh && xl > yl)) {
        *r = __ZUNf90_dd_MINUS_dd(xh, xl, yh, yl);
        return result_test<OVERFLOW_TEST>(r->hi, xh, ddtiny_value.hi);
    }
    *r = DDReal{0.0, 0.0};
    return ST_NORMAL;
}
int h_dim(float *r, float x, float y)
{
    *r = x > y ? x - y : 0.0f;
    return half_result_test<INFINITY_TEST, ROUND_AFTER>(r, x);
}

const Kernel_table aint_fun{kernel_slot(r_aint), kernel_slot(d_aint), kernel_slot(dd_aint), kernel_slot(h_aint), GENERIC_AINT, "AINT"};
const Kernel_table anint_fun{kernel_slot(r_anint), kernel_slot(d_anint), kernel_slot(dd_anint), kernel_slot(h_anint), GENERIC_ANINT, "ANINT"};
const Kernel_table fraction_fun{kernel_slot(r_fraction), kernel_slot(d_fraction), kernel_slot(dd_fraction), kernel_slot(h_fraction), GENERIC_FRACTION, "FRACTION"};
const Kernel_table nearest_fun{kernel_slot(r_nearest), kernel_slot(d_nearest), kernel_slot(dd_nearest), kernel_slot(h_nearest), GENERIC_NEAREST, "NEAREST"};
const Kernel_table rrspacing_fun{kernel_slot(r_rrspacing), kernel_slot(d_rrspacing), kernel_slot(dd_rrspacing), kernel_slot(h_rrspacing), GENERIC_RRSPACING, "RRSPACING"};
const Kernel_table real_spacing_fun{kernel_slot(r_spacing), kernel_slot(d_spacing), kernel_slot(dd_spacing), kernel_slot(h_spacing), GENERIC_SPACING, "SPACING"};
