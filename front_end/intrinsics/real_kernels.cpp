// Real kernels of the elemental mathematical intrinsics: ACOS, ACOSH, ASIN,
// ASINH, ATAN, ATAN2, ATANH, BESSEL_J0, BESSEL_J1, BESSEL_Y0, BESSEL_Y1,
// COS, COSH, ERF, ERFC, ERFC_SCALED, EXP, GAMMA, HYPOT, LOG, LOG10,
// LOG_GAMMA, SIN, SINH, SQRT, TAN and TANH for the four real kinds, and
// their kernel tables (ATAN2's table is with the other two-argument tables
// in binary_kernels.cpp).
//
// Each kernel first tests the argument where the function has a domain
// (failing with 5, or 4 at a pole, without writing a result), then takes
// the value from the run-time library and classifies it by the result
// test of its function (intrinsics/result_tests.h):
//
//   function        pre-test                   test               half
//   ACOS            -                          NaN                after
//   ACOSH           X < 1: 5 (*)               none               after
//   ASIN            |X| > 1: 5 (*)             none               after
//   ASINH, ATAN     -                          none               after
//   ATAN2 (Y, X)    Y = 0 and X = 0: 5         none               after
//   ATANH           -                          pole (**)          after
//   BESSEL_J0, J1   -                          underflow          late
//   BESSEL_Y0, Y1   X < 0: 5; X = 0: 4 (***)   complete           early
//   COS             -                          zero               early
//   COSH            -                          overflow (half:    after
//                                              infinity)
//   ERF             -                          none               after
//   ERFC, ERFC_SC.  -                          underflow          late
//   EXP             -                          growth             early
//   GAMMA, LOG_G.   -                          complete (****)    early
//   HYPOT (X, Y)    -                          infinity           after
//   LOG             X <= 0: 5                  none               none
//   LOG10           X <= 0: 5                  none               after
//   SIN             -                          underflow          late
//   SINH            -                          overflow           after
//   SQRT            X < 0: 5 (-0 gives -0)     none               none
//   TAN, TANH       -                          complete           early
//
// (*) the double-double pair is compared as one number (high part, then
// low part); every other double-double pre-test compares the high part.
// (**) double-double ATANH gives 5 for an infinite or NaN result.
// (***) double-double BESSEL_Y1 has no pre-test: its routine returns a NaN
// below zero and minus infinity at zero, which the complete test turns
// into the same 5 and 4.
// (****) LOG_GAMMA is exactly zero at 1 and 2; that zero is 1, not an
// underflow.
//
// The half kernels receive the half value widened to single and compute
// exactly as the single kernels do; the "half" column says where they
// round their own result when half results are rounded early.  Double
// ATAN and ATAN2 are the C library's (the run-time library exports them),
// double SQRT is the processor's square root; HYPOT hands its arguments to
// the routine as (Y, X).
#include <cmath>

#include "core/generic_numbers.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/result_tests.h"
#include "types/kinds.h"

namespace {

template <Result_test test> int single_result(float *r, float x, float v)
{
    *r = v;
    return result_test<test>(v, x, ftiny_value);
}
template <Result_test test> int double_result(double *r, double x, double v)
{
    *r = v;
    return result_test<test>(v, x, dtiny_value);
}
template <Result_test test> int ddouble_result(DDReal *r, double xh, DDReal v)
{
    *r = v;
    return result_test<test>(v.hi, xh, ddtiny_value.hi);
}
template <Result_test test, Half_rounding column> int half_result(float *r, float x, float v)
{
    *r = v;
    return half_result_test<test, column>(r, x);
}

// Double-double pre-tests that compare the pair as one number.
bool dd_below_one(double xh, double xl) { return xh < 1.0 || (xh == 1.0 && xl < 0.0); }
bool dd_beyond_one(double xh, double xl)
{
    return xh > 1.0 || (xh == 1.0 && xl > 0.0) || xh < -1.0 || (xh == -1.0 && xl < 0.0);
}

// The BESSEL_Y pre-test: 5 below zero, 4 at zero, 0 when X passes.
template <class T> int bessel_y_pretest(T x)
{
    if (x < T(0)) return ST_NAN;
    if (x == T(0)) return ST_OVERFLOW;
    return 0;
}

int r_acos(float *r, float x) { return single_result<NAN_TEST>(r, x, __ZUNf90_acosf(x)); }
int d_acos(double *r, double x) { return double_result<NAN_TEST>(r, x, __ZUNf90_acosd(x)); }
int dd_acos(DDReal *r, double xh, double xl) { return ddouble_result<NAN_TEST>(r, xh, __ZUNf90_acos_dd(xh, xl)); }
int h_acos(float *r, float x) { return half_result<NAN_TEST, ROUND_AFTER>(r, x, __ZUNf90_acosf(x)); }

int r_acosh(float *r, float x) { return x < 1.0f ? ST_NAN : single_result<NO_TEST>(r, x, __ZUNf90_acoshf(x)); }
int d_acosh(double *r, double x) { return x < 1.0 ? ST_NAN : double_result<NO_TEST>(r, x, __ZUNf90_acoshd(x)); }
int dd_acosh(DDReal *r, double xh, double xl)
{
    return dd_below_one(xh, xl) ? ST_NAN : ddouble_result<NO_TEST>(r, xh, __ZUNf90_acosh_dd(xh, xl));
}
int h_acosh(float *r, float x)
{
    return x < 1.0f ? ST_NAN : half_result<NO_TEST, ROUND_AFTER>(r, x, __ZUNf90_acoshf(x));
}

int r_asin(float *r, float x)
{
    return std::fabs(x) > 1.0f ? ST_NAN : single_result<NO_TEST>(r, x, __ZUNf90_asinf(x));
}
int d_asin(double *r, double x)
{
    return std::fabs(x) > 1.0 ? ST_NAN : double_result<NO_TEST>(r, x, __ZUNf90_asind(x));
}
int dd_asin(DDReal *r, double xh, double xl)
{
    return dd_beyond_one(xh, xl) ? ST_NAN : ddouble_result<NO_TEST>(r, xh, __ZUNf90_asin_dd(xh, xl));
}
int h_asin(float *r, float x)
{
    return std::fabs(x) > 1.0f ? ST_NAN : half_result<NO_TEST, ROUND_AFTER>(r, x, __ZUNf90_asinf(x));
}

int r_asinh(float *r, float x) { return single_result<NO_TEST>(r, x, __ZUNf90_asinhf(x)); }
int d_asinh(double *r, double x) { return double_result<NO_TEST>(r, x, __ZUNf90_asinhd(x)); }
int dd_asinh(DDReal *r, double xh, double xl) { return ddouble_result<NO_TEST>(r, xh, __ZUNf90_asinh_dd(xh, xl)); }
int h_asinh(float *r, float x) { return half_result<NO_TEST, ROUND_AFTER>(r, x, __ZUNf90_asinhf(x)); }

int r_atan(float *r, float x) { return single_result<NO_TEST>(r, x, __ZUNf90_atanf(x)); }
int d_atan(double *r, double x) { return double_result<NO_TEST>(r, x, __ZUNf90_atan(x)); }
int dd_atan(DDReal *r, double xh, double xl) { return ddouble_result<NO_TEST>(r, xh, __ZUNf90_atan_dd(xh, xl)); }
int h_atan(float *r, float x) { return half_result<NO_TEST, ROUND_AFTER>(r, x, __ZUNf90_atanf(x)); }

int r_atanh(float *r, float x) { return single_result<POLE_TEST>(r, x, __ZUNf90_atanhf(x)); }
int d_atanh(double *r, double x) { return double_result<POLE_TEST>(r, x, __ZUNf90_atanhd(x)); }
int dd_atanh(DDReal *r, double xh, double xl)
{
    *r = __ZUNf90_atanh_dd(xh, xl);
    return std::isfinite(r->hi) ? ST_NORMAL : ST_NAN;
}
int h_atanh(float *r, float x) { return half_result<POLE_TEST, ROUND_AFTER>(r, x, __ZUNf90_atanhf(x)); }

int r_bessel_j0(float *r, float x) { return single_result<UNDERFLOW_TEST>(r, x, __ZUNf90_bessel_j0f(x)); }
int d_bessel_j0(double *r, double x) { return double_result<UNDERFLOW_TEST>(r, x, __ZUNf90_bessel_j0d(x)); }
int dd_bessel_j0(DDReal *r, double xh, double xl)
{
    return ddouble_result<UNDERFLOW_TEST>(r, xh, __ZUNf90_bessel_j0_dd(xh, xl));
}
int h_bessel_j0(float *r, float x)
{
    return half_result<UNDERFLOW_TEST, ROUND_LATE>(r, x, __ZUNf90_bessel_j0f(x));
}

int r_bessel_j1(float *r, float x) { return single_result<UNDERFLOW_TEST>(r, x, __ZUNf90_bessel_j1f(x)); }
int d_bessel_j1(double *r, double x) { return double_result<UNDERFLOW_TEST>(r, x, __ZUNf90_bessel_j1d(x)); }
int dd_bessel_j1(DDReal *r, double xh, double xl)
{
    return ddouble_result<UNDERFLOW_TEST>(r, xh, __ZUNf90_bessel_j1_dd(xh, xl));
}
int h_bessel_j1(float *r, float x)
{
    return half_result<UNDERFLOW_TEST, ROUND_LATE>(r, x, __ZUNf90_bessel_j1f(x));
}

int r_bessel_y0(float *r, float x)
{
    if (const int s = bessel_y_pretest(x)) return s;
    return single_result<COMPLETE_TEST>(r, x, __ZUNf90_bessel_y0f(x));
}
int d_bessel_y0(double *r, double x)
{
    if (const int s = bessel_y_pretest(x)) return s;
    return double_result<COMPLETE_TEST>(r, x, __ZUNf90_bessel_y0d(x));
}
int dd_bessel_y0(DDReal *r, double xh, double xl)
{
    if (const int s = bessel_y_pretest(xh)) return s;
    return ddouble_result<COMPLETE_TEST>(r, xh, __ZUNf90_bessel_y0_dd(xh, xl));
}
int h_bessel_y0(float *r, float x)
{
    if (const int s = bessel_y_pretest(x)) return s;
    return half_result<COMPLETE_TEST, ROUND_EARLY>(r, x, __ZUNf90_bessel_y0f(x));
}

int r_bessel_y1(float *r, float x)
{
    if (const int s = bessel_y_pretest(x)) return s;
    return single_result<COMPLETE_TEST>(r, x, __ZUNf90_bessel_y1f(x));
}
int d_bessel_y1(double *r, double x)
{
    if (const int s = bessel_y_pretest(x)) return s;
    return double_result<COMPLETE_TEST>(r, x, __ZUNf90_bessel_y1d(x));
}
int dd_bessel_y1(DDReal *r, double xh, double xl)
{
    return ddouble_result<COMPLETE_TEST>(r, xh, __ZUNf90_bessel_y1_dd(xh, xl));
}
int h_bessel_y1(float *r, float x)
{
    if (const int s = bessel_y_pretest(x)) return s;
    return half_result<COMPLETE_TEST, ROUND_EARLY>(r, x, __ZUNf90_bessel_y1f(x));
}

int r_cos(float *r, float x) { return single_result<ZERO_TEST>(r, x, __ZUNf90_cosf(x)); }
int d_cos(double *r, double x) { return double_result<ZERO_TEST>(r, x, __ZUNf90_cosd(x)); }
int dd_cos(DDReal *r, double xh, double xl) { return ddouble_result<ZERO_TEST>(r, xh, __ZUNf90_cos_dd(xh, xl)); }
int h_cos(float *r, float x) { return half_result<ZERO_TEST, ROUND_EARLY>(r, x, __ZUNf90_cosf(x)); }

int r_cosh(float *r, float x) { return single_result<OVERFLOW_TEST>(r, x, __ZUNf90_coshf(x)); }
int d_cosh(double *r, double x) { return double_result<OVERFLOW_TEST>(r, x, __ZUNf90_coshd(x)); }
int dd_cosh(DDReal *r, double xh, double xl) { return ddouble_result<OVERFLOW_TEST>(r, xh, __ZUNf90_cosh_dd(xh, xl)); }
int h_cosh(float *r, float x) { return half_result<INFINITY_TEST, ROUND_AFTER>(r, x, __ZUNf90_coshf(x)); }

int r_erf(float *r, float x) { return single_result<NO_TEST>(r, x, __ZUNf90_erf_r(x)); }
int d_erf(double *r, double x) { return double_result<NO_TEST>(r, x, __ZUNf90_erf_d(x)); }
int dd_erf(DDReal *r, double xh, double xl) { return ddouble_result<NO_TEST>(r, xh, __ZUNf90_erf_dd(xh, xl)); }
int h_erf(float *r, float x) { return half_result<NO_TEST, ROUND_AFTER>(r, x, __ZUNf90_erf_r(x)); }

int r_erfc(float *r, float x) { return single_result<UNDERFLOW_TEST>(r, x, __ZUNf90_erfc_r(x)); }
int d_erfc(double *r, double x) { return double_result<UNDERFLOW_TEST>(r, x, __ZUNf90_erfc_d(x)); }
int dd_erfc(DDReal *r, double xh, double xl) { return ddouble_result<UNDERFLOW_TEST>(r, xh, __ZUNf90_erfc_dd(xh, xl)); }
int h_erfc(float *r, float x) { return half_result<UNDERFLOW_TEST, ROUND_LATE>(r, x, __ZUNf90_erfc_r(x)); }

int r_erfc_scaled(float *r, float x) { return single_result<UNDERFLOW_TEST>(r, x, __ZUNf90_erfc_scaled_r(x)); }
int d_erfc_scaled(double *r, double x) { return double_result<UNDERFLOW_TEST>(r, x, __ZUNf90_erfc_scaled_d(x)); }
int dd_erfc_scaled(DDReal *r, double xh, double xl)
{
    return ddouble_result<UNDERFLOW_TEST>(r, xh, __ZUNf90_erfc_scaled_dd(xh, xl));
}
int h_erfc_scaled(float *r, float x)
{
    return half_result<UNDERFLOW_TEST, ROUND_LATE>(r, x, __ZUNf90_erfc_scaled_r(x));
}

int r_exp(float *r, float x) { return single_result<GROWTH_TEST>(r, x, __ZUNf90_expf(x)); }
int d_exp(double *r, double x) { return double_result<GROWTH_TEST>(r, x, __ZUNf90_expd(x)); }
int dd_exp(DDReal *r, double xh, double xl) { return ddouble_result<GROWTH_TEST>(r, xh, __ZUNf90_exp_dd(xh, xl)); }
int h_exp(float *r, float x) { return half_result<GROWTH_TEST, ROUND_EARLY>(r, x, __ZUNf90_expf(x)); }

int r_gamma(float *r, float x) { return single_result<COMPLETE_TEST>(r, x, __ZUNf90_gamma_r(x)); }
int d_gamma(double *r, double x) { return double_result<COMPLETE_TEST>(r, x, __ZUNf90_gamma_d(x)); }
int dd_gamma(DDReal *r, double xh, double xl) { return ddouble_result<COMPLETE_TEST>(r, xh, __ZUNf90_gamma_dd(xh, xl)); }
int h_gamma(float *r, float x) { return half_result<COMPLETE_TEST, ROUND_EARLY>(r, x, __ZUNf90_gamma_r(x)); }

// LOG_GAMMA is exactly zero at 1 and 2, which is no underflow.
bool log_gamma_zero(double x) { return x == 1.0 || x == 2.0; }

int r_log_gamma(float *r, float x)
{
    const int s = single_result<COMPLETE_TEST>(r, x, __ZUNf90_log_gamma_r(x));
    return s == ST_UNDERFLOW && log_gamma_zero(x) ? ST_NORMAL : s;
}
int d_log_gamma(double *r, double x)
{
    const int s = double_result<COMPLETE_TEST>(r, x, __ZUNf90_log_gamma_d(x));
    return s == ST_UNDERFLOW && log_gamma_zero(x) ? ST_NORMAL : s;
}
int dd_log_gamma(DDReal *r, double xh, double xl)
{
    const int s = ddouble_result<COMPLETE_TEST>(r, xh, __ZUNf90_log_gamma_dd(xh, xl));
    return s == ST_UNDERFLOW && xl == 0.0 && log_gamma_zero(xh) ? ST_NORMAL : s;
}
int h_log_gamma(float *r, float x)
{
    const int s = half_result<COMPLETE_TEST, ROUND_EARLY>(r, x, __ZUNf90_log_gamma_r(x));
    return s == ST_UNDERFLOW && log_gamma_zero(x) ? ST_NORMAL : s;
}

int r_hypot(float *r, float x, float y) { return single_result<INFINITY_TEST>(r, x, __ZUNf90_hypotf(y, x)); }
int d_hypot(double *r, double x, double y) { return double_result<INFINITY_TEST>(r, x, __ZUNf90_hypotd(y, x)); }
int dd_hypot(DDReal *r, double xh, double xl, double yh, double yl)
{
    return ddouble_result<INFINITY_TEST>(r, xh, __ZUNf90_hypot_dd(yh, yl, xh, xl));
}
int h_hypot(float *r, float x, float y)
{
    return half_result<INFINITY_TEST, ROUND_AFTER>(r, x, __ZUNf90_hypotf(y, x));
}

int r_log(float *r, float x) { return x <= 0.0f ? ST_NAN : single_result<NO_TEST>(r, x, __ZUNf90_logf(x)); }
int d_log(double *r, double x) { return x <= 0.0 ? ST_NAN : double_result<NO_TEST>(r, x, __ZUNf90_logd(x)); }
int dd_log(DDReal *r, double xh, double xl)
{
    return xh <= 0.0 ? ST_NAN : ddouble_result<NO_TEST>(r, xh, __ZUNf90_log_dd(xh, xl));
}
int h_log(float *r, float x)
{
    return x <= 0.0f ? ST_NAN : half_result<NO_TEST, ROUND_NONE>(r, x, __ZUNf90_logf(x));
}

int r_log10(float *r, float x) { return x <= 0.0f ? ST_NAN : single_result<NO_TEST>(r, x, __ZUNf90_log10f(x)); }
int d_log10(double *r, double x) { return x <= 0.0 ? ST_NAN : double_result<NO_TEST>(r, x, __ZUNf90_log10d(x)); }
int dd_log10(DDReal *r, double xh, double xl)
{
    return xh <= 0.0 ? ST_NAN : ddouble_result<NO_TEST>(r, xh, __ZUNf90_log10_dd(xh, xl));
}
int h_log10(float *r, float x)
{
    return x <= 0.0f ? ST_NAN : half_result<NO_TEST, ROUND_AFTER>(r, x, __ZUNf90_log10f(x));
}

int r_sin(float *r, float x) { return single_result<UNDERFLOW_TEST>(r, x, __ZUNf90_sinf(x)); }
int d_sin(double *r, double x) { return double_result<UNDERFLOW_TEST>(r, x, __ZUNf90_sind(x)); }
int dd_sin(DDReal *r, double xh, double xl) { return ddouble_result<UNDERFLOW_TEST>(r, xh, __ZUNf90_sin_dd(xh, xl)); }
int h_sin(float *r, float x) { return half_result<UNDERFLOW_TEST, ROUND_LATE>(r, x, __ZUNf90_sinf(x)); }

int r_sinh(float *r, float x) { return single_result<OVERFLOW_TEST>(r, x, __ZUNf90_sinhf(x)); }
int d_sinh(double *r, double x) { return double_result<OVERFLOW_TEST>(r, x, __ZUNf90_sinhd(x)); }
int dd_sinh(DDReal *r, double xh, double xl) { return ddouble_result<OVERFLOW_TEST>(r, xh, __ZUNf90_sinh_dd(xh, xl)); }
int h_sinh(float *r, float x) { return half_result<OVERFLOW_TEST, ROUND_AFTER>(r, x, __ZUNf90_sinhf(x)); }

// A negative zero is not below zero: SQRT(-0.0) is -0.0.
int r_sqrt(float *r, float x) { return x < 0.0f ? ST_NAN : single_result<NO_TEST>(r, x, __ZUNf90_sqrtf(x)); }
int d_sqrt(double *r, double x) { return x < 0.0 ? ST_NAN : double_result<NO_TEST>(r, x, std::sqrt(x)); }
// The double-double routine gives +0.0 for -0.0; a zero is its own root.
int dd_sqrt(DDReal *r, double xh, double xl)
{
    if (xh < 0.0) return ST_NAN;
    return ddouble_result<NO_TEST>(r, xh, xh == 0.0 ? DDReal{xh, xl} : __ZUNf90_sqrt_dd(xh, xl));
}
int h_sqrt(float *r, float x)
{
    return x < 0.0f ? ST_NAN : half_result<NO_TEST, ROUND_NONE>(r, x, __ZUNf90_sqrtf(x));
}

int r_tan(float *r, float x) { return single_result<COMPLETE_TEST>(r, x, __ZUNf90_tanf(x)); }
int d_tan(double *r, double x) { return double_result<COMPLETE_TEST>(r, x, __ZUNf90_tand(x)); }
int dd_tan(DDReal *r, double xh, double xl) { return ddouble_result<COMPLETE_TEST>(r, xh, __ZUNf90_tan_dd(xh, xl)); }
int h_tan(float *r, float x) { return half_result<COMPLETE_TEST, ROUND_EARLY>(r, x, __ZUNf90_tanf(x)); }

int r_tanh(float *r, float x) { return single_result<COMPLETE_TEST>(r, x, __ZUNf90_tanhf(x)); }
int d_tanh(double *r, double x) { return double_result<COMPLETE_TEST>(r, x, __ZUNf90_tanhd(x)); }
int dd_tanh(DDReal *r, double xh, double xl) { return ddouble_result<COMPLETE_TEST>(r, xh, __ZUNf90_tanh_dd(xh, xl)); }
int h_tanh(float *r, float x) { return half_result<COMPLETE_TEST, ROUND_EARLY>(r, x, __ZUNf90_tanhf(x)); }

} // namespace

// ATAN2 (Y, X): the first argument is Y.  Both zero is outside the domain.
int r_atan2(float *r, float y, float x)
{
    return y == 0.0f && x == 0.0f ? ST_NAN : single_result<NO_TEST>(r, y, __ZUNf90_atan2f(y, x));
}
int d_atan2(double *r, double y, double x)
{
    return y == 0.0 && x == 0.0 ? ST_NAN : double_result<NO_TEST>(r, y, __ZUNf90_atan2(y, x));
}
int dd_atan2(DDReal *r, double yh, double yl, double xh, double xl)
{
    if (yh == 0.0 && xh == 0.0) return ST_NAN;
    return ddouble_result<NO_TEST>(r, yh, __ZUNf90_atan2_dd(yh, yl, xh, xl));
}
int h_atan2(float *r, float y, float x)
{
    return y == 0.0f && x == 0.0f ? ST_NAN : half_result<NO_TEST, ROUND_AFTER>(r, y, __ZUNf90_atan2f(y, x));
}

const Kernel_table real_acos_fun{kernel_slot(r_acos), kernel_slot(d_acos), kernel_slot(dd_acos), kernel_slot(h_acos), GENERIC_ACOS, "ACOS"};
const Kernel_table real_asin_fun{kernel_slot(r_asin), kernel_slot(d_asin), kernel_slot(dd_asin), kernel_slot(h_asin), GENERIC_ASIN, "ASIN"};
const Kernel_table real_atan_fun{kernel_slot(r_atan), kernel_slot(d_atan), kernel_slot(dd_atan), kernel_slot(h_atan), GENERIC_ATAN, "ATAN"};
const Kernel_table real_cos_fun{kernel_slot(r_cos), kernel_slot(d_cos), kernel_slot(dd_cos), kernel_slot(h_cos), GENERIC_COS, "COS"};
const Kernel_table real_cosh_fun{kernel_slot(r_cosh), kernel_slot(d_cosh), kernel_slot(dd_cosh), kernel_slot(h_cosh), GENERIC_COSH, "COSH"};
const Kernel_table real_exp_fun{kernel_slot(r_exp), kernel_slot(d_exp), kernel_slot(dd_exp), kernel_slot(h_exp), GENERIC_EXP, "EXP"};
const Kernel_table real_log_fun{kernel_slot(r_log), kernel_slot(d_log), kernel_slot(dd_log), kernel_slot(h_log), GENERIC_LOG, "LOG"};
const Kernel_table log10_fun{kernel_slot(r_log10), kernel_slot(d_log10), kernel_slot(dd_log10), kernel_slot(h_log10), GENERIC_LOG10, "LOG10"};
const Kernel_table real_sin_fun{kernel_slot(r_sin), kernel_slot(d_sin), kernel_slot(dd_sin), kernel_slot(h_sin), GENERIC_SIN, "SIN"};
const Kernel_table real_sinh_fun{kernel_slot(r_sinh), kernel_slot(d_sinh), kernel_slot(dd_sinh), kernel_slot(h_sinh), GENERIC_SINH, "SINH"};
const Kernel_table real_sqrt_fun{kernel_slot(r_sqrt), kernel_slot(d_sqrt), kernel_slot(dd_sqrt), kernel_slot(h_sqrt), GENERIC_SQRT, "SQRT"};
const Kernel_table real_tan_fun{kernel_slot(r_tan), kernel_slot(d_tan), kernel_slot(dd_tan), kernel_slot(h_tan), GENERIC_TAN, "TAN"};
const Kernel_table real_tanh_fun{kernel_slot(r_tanh), kernel_slot(d_tanh), kernel_slot(dd_tanh), kernel_slot(h_tanh), GENERIC_TANH, "TANH"};
const Kernel_table real_acosh_fun{kernel_slot(r_acosh), kernel_slot(d_acosh), kernel_slot(dd_acosh), kernel_slot(h_acosh), GENERIC_ACOSH, "ACOSH"};
const Kernel_table real_asinh_fun{kernel_slot(r_asinh), kernel_slot(d_asinh), kernel_slot(dd_asinh), kernel_slot(h_asinh), GENERIC_ASINH, "ASINH"};
const Kernel_table real_atanh_fun{kernel_slot(r_atanh), kernel_slot(d_atanh), kernel_slot(dd_atanh), kernel_slot(h_atanh), GENERIC_ATANH, "ATANH"};
const Kernel_table bessel_j0_fun{kernel_slot(r_bessel_j0), kernel_slot(d_bessel_j0), kernel_slot(dd_bessel_j0), kernel_slot(h_bessel_j0), GENERIC_BESSEL_J0, "BESSEL_J0"};
const Kernel_table bessel_j1_fun{kernel_slot(r_bessel_j1), kernel_slot(d_bessel_j1), kernel_slot(dd_bessel_j1), kernel_slot(h_bessel_j1), GENERIC_BESSEL_J1, "BESSEL_J1"};
const Kernel_table bessel_y0_fun{kernel_slot(r_bessel_y0), kernel_slot(d_bessel_y0), kernel_slot(dd_bessel_y0), kernel_slot(h_bessel_y0), GENERIC_BESSEL_Y0, "BESSEL_Y0"};
const Kernel_table bessel_y1_fun{kernel_slot(r_bessel_y1), kernel_slot(d_bessel_y1), kernel_slot(dd_bessel_y1), kernel_slot(h_bessel_y1), GENERIC_BESSEL_Y1, "BESSEL_Y1"};
const Kernel_table real_erf_fun{kernel_slot(r_erf), kernel_slot(d_erf), kernel_slot(dd_erf), kernel_slot(h_erf), GENERIC_ERF, "ERF"};
const Kernel_table real_erfc_fun{kernel_slot(r_erfc), kernel_slot(d_erfc), kernel_slot(dd_erfc), kernel_slot(h_erfc), GENERIC_ERFC, "ERFC"};
const Kernel_table real_erfc_scaled_fun{kernel_slot(r_erfc_scaled), kernel_slot(d_erfc_scaled), kernel_slot(dd_erfc_scaled), kernel_slot(h_erfc_scaled), GENERIC_ERFC_SCALED, "ERFC_SCALED"};
const Kernel_table gamma_fun{kernel_slot(r_gamma), kernel_slot(d_gamma), kernel_slot(dd_gamma), kernel_slot(h_gamma), GENERIC_GAMMA, "GAMMA"};
const Kernel_table hypot_fun{kernel_slot(r_hypot), kernel_slot(d_hypot), kernel_slot(dd_hypot), kernel_slot(h_hypot), GENERIC_HYPOT, "HYPOT"};
const Kernel_table log_gamma_fun{kernel_slot(r_log_gamma), kernel_slot(d_log_gamma), kernel_slot(dd_log_gamma), kernel_slot(h_log_gamma), GENERIC_LOG_GAMMA, "LOG_GAMMA"};
