// Complex kernels of the elemental mathematical intrinsics ACOS, ACOSH,
// ASIN, ASINH, ATAN, ATANH, COS, COSH, EXP, LOG, SIN, SINH, SQRT, TAN and
// TANH, and CONJG, for the four complex kinds, with their kernel tables.
//
// A complex argument is never rejected before the computation: every
// kernel but CONJG takes the value from the run-time library, writes both
// parts and classifies them by the test of its function, looking at the
// real part P and the imaginary part Q of the result (the high parts of a
// double-double complex, the binary16 fields of a half complex):
//
//   part overflow   P or Q infinite or a NaN: 4
//   part NaN        P or Q a NaN: 5
//   part pole       P or Q a NaN: 5; P or Q infinite: 4
//   part finite     P or Q infinite or a NaN: 5
//   complex growth  P infinite or NaN: 4; Q infinite or NaN: 4; P zero: 3;
//                   Q zero while the argument's imaginary part is not: 3;
//                   P below tiny: 2; Q nonzero and below tiny: 2
//   none            1
//
//   function                    single, double   double-double   half
//   ACOS ACOSH ASIN ASINH TANH  none             none            none
//   TAN                         none             part overflow   part overflow
//   COS COSH SIN SINH           part overflow    part overflow   part overflow
//   SQRT LOG                    part NaN         part NaN        part NaN
//   ATAN ATANH                  part pole        part finite     part pole
//   EXP                         complex growth   complex growth  complex growth
//
// Tiny is single's or double's smallest normal number, the high part of
// double-double's; a half part is below tiny when it is subnormal.  The
// half complex kernels write binary16 parts and never round: no rounding
// setting applies to them.
//
// CONJG inverts the sign bit of the imaginary part (of both its parts in
// double-double, bit 15 of the imaginary half in half complex) and copies
// the real part: a bit operation, so a zero imaginary part changes the
// sign of its zero and a NaN keeps its payload.
#include <bit>
#include <cmath>

#include "arith/half_convert.h"
#include "core/generic_numbers.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/result_tests.h"
#include "types/kinds.h"

namespace {

// What the tests look at in one part of a result.
struct Part {
    bool infinite, nan, zero, small;
};

template <class T> Part part_of(T v, T tiny) { return {std::isinf(v), std::isnan(v), v == T(0), below_tiny(v, tiny)}; }
Part half_part_of(uint32_t h)
{
    const uint16_t b = uint16_t(h & 0xffffu);
    return {half_is_inf(b), half_is_nan(b), half_is_zero(b), half_is_subnormal(b)};
}

enum Complex_test { NO_PART_TEST, PART_OVERFLOW_TEST, PART_NAN_TEST, PART_POLE_TEST, PART_FINITE_TEST, COMPLEX_GROWTH_TEST };

// The status of a result (P, Q) of an argument whose imaginary part is
// zero or not.
template <Complex_test test> int complex_test(Part p, Part q, bool argument_im_zero)
{
    if constexpr (test == PART_OVERFLOW_TEST) {
        if (p.infinite || p.nan || q.infinite || q.nan) return ST_OVERFLOW;
    } else if constexpr (test == PART_NAN_TEST) {
        if (p.nan || q.nan) return ST_NAN;
    } else if constexpr (test == PART_POLE_TEST) {
        if (p.nan || q.nan) return ST_NAN;
        if (p.infinite || q.infinite) return ST_OVERFLOW;
    } else if constexpr (test == PART_FINITE_TEST) {
        if (p.infinite || p.nan || q.infinite || q.nan) return ST_NAN;
    } else if constexpr (test == COMPLEX_GROWTH_TEST) {
        if (p.infinite || p.nan || q.infinite || q.nan) return ST_OVERFLOW;
        if (p.zero || (q.zero && !argument_im_zero)) return ST_UNDERFLOW;
        if (p.small || q.small) return ST_SUBNORMAL;
    }
    return ST_NORMAL;
}

template <Complex_test test> int c_kernel(Complex *r, Complex z, Complex (*f)(const Complex *))
{
    *r = f(&z);
    return complex_test<test>(part_of(r->re, ftiny_value), part_of(r->im, ftiny_value), z.im == 0.0f);
}

template <Complex_test test> int dc_kernel(DComplex *r, double re, double im, DComplex (*f)(const DComplex *))
{
    const DComplex z{re, im};
    *r = f(&z);
    return complex_test<test>(part_of(r->re, dtiny_value), part_of(r->im, dtiny_value), im == 0.0);
}

template <Complex_test test> int ddc_kernel(DDComplex *r, DDComplex z, DDComplex (*f)(const DDComplex *))
{
    const DDComplex v = f(&z);
    *r = v;
    const double tiny = ddtiny_value.hi;
    return complex_test<test>(part_of(v.re.hi, tiny), part_of(v.im.hi, tiny), z.im.hi == 0.0);
}

template <Complex_test test> int hc_kernel(HComplex z, HComplex *r, HComplex (*f)(HComplex))
{
    *r = f(z);
    return complex_test<test>(half_part_of(*r), half_part_of(*r >> 16), half_is_zero(uint16_t(z >> 16)));
}

int c_acos(Complex *r, Complex z) { return c_kernel<NO_PART_TEST>(r, z, __ZUNf90_acos_c); }
int dc_acos(DComplex *r, double re, double im) { return dc_kernel<NO_PART_TEST>(r, re, im, __ZUNf90_acos_dc); }
int ddc_acos(DDComplex *r, DDComplex z) { return ddc_kernel<NO_PART_TEST>(r, z, __ZUNf90_acos_ddc); }
int hc_acos(HComplex z, HComplex *r) { return hc_kernel<NO_PART_TEST>(z, r, __ZUNf90_acos_hc); }

int c_acosh(Complex *r, Complex z) { return c_kernel<NO_PART_TEST>(r, z, __ZUNf90_acosh_c); }
int dc_acosh(DComplex *r, double re, double im) { return dc_kernel<NO_PART_TEST>(r, re, im, __ZUNf90_acosh_dc); }
int ddc_acosh(DDComplex *r, DDComplex z) { return ddc_kernel<NO_PART_TEST>(r, z, __ZUNf90_acosh_ddc); }
int hc_acosh(HComplex z, HComplex *r) { return hc_kernel<NO_PART_TEST>(z, r, __ZUNf90_acosh_hc); }

int c_asin(Complex *r, Complex z) { return c_kernel<NO_PART_TEST>(r, z, __ZUNf90_asin_c); }
int dc_asin(DComplex *r, double re, double im) { return dc_kernel<NO_PART_TEST>(r, re, im, __ZUNf90_asin_dc); }
int ddc_asin(DDComplex *r, DDComplex z) { return ddc_kernel<NO_PART_TEST>(r, z, __ZUNf90_asin_ddc); }
int hc_asin(HComplex z, HComplex *r) { return hc_kernel<NO_PART_TEST>(z, r, __ZUNf90_asin_hc); }

int c_asinh(Complex *r, Complex z) { return c_kernel<NO_PART_TEST>(r, z, __ZUNf90_asinh_c); }
int dc_asinh(DComplex *r, double re, double im) { return dc_kernel<NO_PART_TEST>(r, re, im, __ZUNf90_asinh_dc); }
int ddc_asinh(DDComplex *r, DDComplex z) { return ddc_kernel<NO_PART_TEST>(r, z, __ZUNf90_asinh_ddc); }
int hc_asinh(HComplex z, HComplex *r) { return hc_kernel<NO_PART_TEST>(z, r, __ZUNf90_asinh_hc); }

int c_atan(Complex *r, Complex z) { return c_kernel<PART_POLE_TEST>(r, z, __ZUNf90_atan_c); }
int dc_atan(DComplex *r, double re, double im) { return dc_kernel<PART_POLE_TEST>(r, re, im, __ZUNf90_atan_dc); }
int ddc_atan(DDComplex *r, DDComplex z) { return ddc_kernel<PART_FINITE_TEST>(r, z, __ZUNf90_atan_ddc); }
int hc_atan(HComplex z, HComplex *r) { return hc_kernel<PART_POLE_TEST>(z, r, __ZUNf90_atan_hc); }

int c_atanh(Complex *r, Complex z) { return c_kernel<PART_POLE_TEST>(r, z, __ZUNf90_atanh_c); }
int dc_atanh(DComplex *r, double re, double im) { return dc_kernel<PART_POLE_TEST>(r, re, im, __ZUNf90_atanh_dc); }
int ddc_atanh(DDComplex *r, DDComplex z) { return ddc_kernel<PART_FINITE_TEST>(r, z, __ZUNf90_atanh_ddc); }
int hc_atanh(HComplex z, HComplex *r) { return hc_kernel<PART_POLE_TEST>(z, r, __ZUNf90_atanh_hc); }

int c_cos(Complex *r, Complex z) { return c_kernel<PART_OVERFLOW_TEST>(r, z, __ZUNf90_cos_c); }
int dc_cos(DComplex *r, double re, double im) { return dc_kernel<PART_OVERFLOW_TEST>(r, re, im, __ZUNf90_cos_dc); }
int ddc_cos(DDComplex *r, DDComplex z) { return ddc_kernel<PART_OVERFLOW_TEST>(r, z, __ZUNf90_cos_ddc); }
int hc_cos(HComplex z, HComplex *r) { return hc_kernel<PART_OVERFLOW_TEST>(z, r, __ZUNf90_cos_hc); }

int c_cosh(Complex *r, Complex z) { return c_kernel<PART_OVERFLOW_TEST>(r, z, __ZUNf90_cosh_c); }
int dc_cosh(DComplex *r, double re, double im) { return dc_kernel<PART_OVERFLOW_TEST>(r, re, im, __ZUNf90_cosh_dc); }
int ddc_cosh(DDComplex *r, DDComplex z) { return ddc_kernel<PART_OVERFLOW_TEST>(r, z, __ZUNf90_cosh_ddc); }
int hc_cosh(HComplex z, HComplex *r) { return hc_kernel<PART_OVERFLOW_TEST>(z, r, __ZUNf90_cosh_hc); }

int c_exp(Complex *r, Complex z) { return c_kernel<COMPLEX_GROWTH_TEST>(r, z, __ZUNf90_exp_c); }
int dc_exp(DComplex *r, double re, double im) { return dc_kernel<COMPLEX_GROWTH_TEST>(r, re, im, __ZUNf90_exp_dc); }
int ddc_exp(DDComplex *r, DDComplex z) { return ddc_kernel<COMPLEX_GROWTH_TEST>(r, z, __ZUNf90_exp_ddc); }
int hc_exp(HComplex z, HComplex *r) { return hc_kernel<COMPLEX_GROWTH_TEST>(z, r, __ZUNf90_exp_hc); }

int c_log(Complex *r, Complex z) { return c_kernel<PART_NAN_TEST>(r, z, __ZUNf90_log_c); }
int dc_log(DComplex *r, double re, double im) { return dc_kernel<PART_NAN_TEST>(r, re, im, __ZUNf90_log_dc); }
int ddc_log(DDComplex *r, DDComplex z) { return ddc_kernel<PART_NAN_TEST>(r, z, __ZUNf90_log_ddc); }
int hc_log(HComplex z, HComplex *r) { return hc_kernel<PART_NAN_TEST>(z, r, __ZUNf90_log_hc); }

int c_sin(Complex *r, Complex z) { return c_kernel<PART_OVERFLOW_TEST>(r, z, __ZUNf90_sin_c); }
int dc_sin(DComplex *r, double re, double im) { return dc_kernel<PART_OVERFLOW_TEST>(r, re, im, __ZUNf90_sin_dc); }
int ddc_sin(DDComplex *r, DDComplex z) { return ddc_kernel<PART_OVERFLOW_TEST>(r, z, __ZUNf90_sin_ddc); }
int hc_sin(HComplex z, HComplex *r) { return hc_kernel<PART_OVERFLOW_TEST>(z, r, __ZUNf90_sin_hc); }

int c_sinh(Complex *r, Complex z) { return c_kernel<PART_OVERFLOW_TEST>(r, z, __ZUNf90_sinh_c); }
int dc_sinh(DComplex *r, double re, double im) { return dc_kernel<PART_OVERFLOW_TEST>(r, re, im, __ZUNf90_sinh_dc); }
int ddc_sinh(DDComplex *r, DDComplex z) { return ddc_kernel<PART_OVERFLOW_TEST>(r, z, __ZUNf90_sinh_ddc); }
int hc_sinh(HComplex z, HComplex *r) { return hc_kernel<PART_OVERFLOW_TEST>(z, r, __ZUNf90_sinh_hc); }

int c_sqrt(Complex *r, Complex z) { return c_kernel<PART_NAN_TEST>(r, z, __ZUNf90_sqrt_c); }
int dc_sqrt(DComplex *r, double re, double im) { return dc_kernel<PART_NAN_TEST>(r, re, im, __ZUNf90_sqrt_dc); }
int ddc_sqrt(DDComplex *r, DDComplex z) { return ddc_kernel<PART_NAN_TEST>(r, z, __ZUNf90_sqrt_ddc); }
int hc_sqrt(HComplex z, HComplex *r) { return hc_kernel<PART_NAN_TEST>(z, r, __ZUNf90_sqrt_hc); }

int c_tan(Complex *r, Complex z) { return c_kernel<NO_PART_TEST>(r, z, __ZUNf90_tan_c); }
int dc_tan(DComplex *r, double re, double im) { return dc_kernel<NO_PART_TEST>(r, re, im, __ZUNf90_tan_dc); }
int ddc_tan(DDComplex *r, DDComplex z) { return ddc_kernel<PART_OVERFLOW_TEST>(r, z, __ZUNf90_tan_ddc); }
int hc_tan(HComplex z, HComplex *r) { return hc_kernel<PART_OVERFLOW_TEST>(z, r, __ZUNf90_tan_hc); }

int c_tanh(Complex *r, Complex z) { return c_kernel<NO_PART_TEST>(r, z, __ZUNf90_tanh_c); }
int dc_tanh(DComplex *r, double re, double im) { return dc_kernel<NO_PART_TEST>(r, re, im, __ZUNf90_tanh_dc); }
int ddc_tanh(DDComplex *r, DDComplex z) { return ddc_kernel<NO_PART_TEST>(r, z, __ZUNf90_tanh_ddc); }
int hc_tanh(HComplex z, HComplex *r) { return hc_kernel<NO_PART_TEST>(z, r, __ZUNf90_tanh_hc); }

template <class T> T sign_flipped(T v)
{
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    return std::bit_cast<T>(Bits(std::bit_cast<Bits>(v) ^ (Bits(1) << (8 * sizeof(T) - 1))));
}

int c_conjg(Complex *r, Complex z)
{
    *r = Complex{z.re, sign_flipped(z.im)};
    return ST_NORMAL;
}
int dc_conjg(DComplex *r, double re, double im)
{
    *r = DComplex{re, sign_flipped(im)};
    return ST_NORMAL;
}
int ddc_conjg(DDComplex *r, DDComplex z)
{
    *r = DDComplex{z.re, DDReal{sign_flipped(z.im.hi), sign_flipped(z.im.lo)}};
    return ST_NORMAL;
}
int hc_conjg(HComplex z, HComplex *r)
{
    *r = z ^ 0x80000000u;
    return ST_NORMAL;
}

} // namespace

const Kernel_table complex_acos_fun{kernel_slot(c_acos), kernel_slot(dc_acos), kernel_slot(ddc_acos), kernel_slot(hc_acos), GENERIC_ACOS, "ACOS"};
const Kernel_table complex_asin_fun{kernel_slot(c_asin), kernel_slot(dc_asin), kernel_slot(ddc_asin), kernel_slot(hc_asin), GENERIC_ASIN, "ASIN"};
const Kernel_table complex_atan_fun{kernel_slot(c_atan), kernel_slot(dc_atan), kernel_slot(ddc_atan), kernel_slot(hc_atan), GENERIC_ATAN, "ATAN"};
const Kernel_table complex_conjg_fun{kernel_slot(c_conjg), kernel_slot(dc_conjg), kernel_slot(ddc_conjg), kernel_slot(hc_conjg), GENERIC_CONJG, "CONJG"};
const Kernel_table complex_cos_fun{kernel_slot(c_cos), kernel_slot(dc_cos), kernel_slot(ddc_cos), kernel_slot(hc_cos), GENERIC_COS, "COS"};
const Kernel_table complex_cosh_fun{kernel_slot(c_cosh), kernel_slot(dc_cosh), kernel_slot(ddc_cosh), kernel_slot(hc_cosh), GENERIC_COSH, "COSH"};
const Kernel_table complex_exp_fun{kernel_slot(c_exp), kernel_slot(dc_exp), kernel_slot(ddc_exp), kernel_slot(hc_exp), GENERIC_EXP, "EXP"};
const Kernel_table complex_log_fun{kernel_slot(c_log), kernel_slot(dc_log), kernel_slot(ddc_log), kernel_slot(hc_log), GENERIC_LOG, "LOG"};
const Kernel_table complex_sin_fun{kernel_slot(c_sin), kernel_slot(dc_sin), kernel_slot(ddc_sin), kernel_slot(hc_sin), GENERIC_SIN, "SIN"};
const Kernel_table complex_sinh_fun{kernel_slot(c_sinh), kernel_slot(dc_sinh), kernel_slot(ddc_sinh), kernel_slot(hc_sinh), GENERIC_SINH, "SINH"};
const Kernel_table complex_sqrt_fun{kernel_slot(c_sqrt), kernel_slot(dc_sqrt), kernel_slot(ddc_sqrt), kernel_slot(hc_sqrt), GENERIC_SQRT, "SQRT"};
const Kernel_table complex_tan_fun{kernel_slot(c_tan), kernel_slot(dc_tan), kernel_slot(ddc_tan), kernel_slot(hc_tan), GENERIC_TAN, "TAN"};
const Kernel_table complex_tanh_fun{kernel_slot(c_tanh), kernel_slot(dc_tanh), kernel_slot(ddc_tanh), kernel_slot(hc_tanh), GENERIC_TANH, "TANH"};
const Kernel_table complex_acosh_fun{kernel_slot(c_acosh), kernel_slot(dc_acosh), kernel_slot(ddc_acosh), kernel_slot(hc_acosh), GENERIC_ACOSH, "ACOSH"};
const Kernel_table complex_asinh_fun{kernel_slot(c_asinh), kernel_slot(dc_asinh), kernel_slot(ddc_asinh), kernel_slot(hc_asinh), GENERIC_ASINH, "ASINH"};
const Kernel_table complex_atanh_fun{kernel_slot(c_atanh), kernel_slot(dc_atanh), kernel_slot(ddc_atanh), kernel_slot(hc_atanh), GENERIC_ATANH, "ATANH"};
