// The kernels of + - * / and negation for every real and complex kind.
//
// Each kernel computes one result, stores it (except a real division by
// zero, which stores nothing), and classifies it: a zero from operands that
// should not give zero is an underflow (3), a nonzero result below the
// kind's tiny threshold from operands that were not themselves below it is
// subnormal (2), an infinite result is an overflow (4).  Only the
// double-double kernels, the complex products and quotients test for a NaN
// (5); the single and double real kernels pass a NaN as normal.  The half
// real kernels compute in single precision and, while half results are not
// rounded early, classify by the single threshold; the half complex
// kernels always round each part to half.
#include "arith/arith_kernels.h"

#include <algorithm>
#include <cmath>

#include "arith/half_convert.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"

namespace {

// The smallest normal half value, 2^-14 or about 6.1e-5. It is compared with the operands only
// when half results are rounded early.
constexpr float HALF_TINY = 0x1p-14f;

// Zero is excluded because it is classified separately, and a NaN fails the comparison, so both
// give false. A value equal to the threshold counts as normal.
template <class T> bool below(T x, T tiny) { return x != T(0) && std::fabs(x) < tiny; }

enum Operation { PLUS, MINUS, TIMES, DIVIDE };

// Whether a zero result of the operation is an underflow, and whether the
// second operand is tested for being subnormal.
template <class T> bool zero_is_underflow(Operation op, T a, T b)
{
    // A zero is expected when the operands cancel exactly or a factor or dividend is zero. So 1 +
    // (-1) is normal, while 1e-30 * 1e-30 in single precision gives zero from two nonzero factors
    // and is an underflow.
    switch (op) {
    case PLUS: return a != -b;
    case MINUS: return a != b;
    case TIMES: return a != T(0) && b != T(0);
    default: return a != T(0);
    }
}

template <class T> T apply(Operation op, T a, T b)
{
    switch (op) {
    case PLUS: return a + b;
    case MINUS: return a - b;
    case TIMES: return a * b;
    default: return a / b;
    }
}

// Steps 3 to 7 of the single and double real kernels.
template <class T> int classify_real(Operation op, T r, T a, T b, T tiny)
{
    // Zero must be handled first, since below() ignores it and the result would otherwise pass as
    // normal.
    if (r == T(0)) return zero_is_underflow(op, a, b) ? ST_UNDERFLOW : ST_NORMAL;
    // Loss of precision is reported only where it begins. With a threshold of 2^-126, 2^-65 *
    // 2^-65 = 2^-130 is subnormal, but 2^-130 * 1 is normal because the first operand was already
    // that small. For a division only the dividend is tested.
    if (below(r, tiny) && !below(a, tiny) && (op == DIVIDE || !below(b, tiny))) return ST_SUBNORMAL;
    if (std::isinf(r)) return ST_OVERFLOW;
    return ST_NORMAL;
}

template <class T> int real_kernel(Operation op, T *result, T a, T b, T tiny)
{
    // The comparison also catches a negative zero. The result is left unwritten, so a caller must
    // look for ST_FAILED before reading it.
    if (op == DIVIDE && b == T(0)) {
        display_error_message(MC_ERROR, 4022);
        return ST_FAILED;
    }
    const T r = apply(op, a, b);
    *result = r;
    return classify_real(op, r, a, b, tiny);
}

int half_kernel(Operation op, float *result, float a, float b)
{
    if (op == DIVIDE && b == 0.0f) {
        display_error_message(MC_ERROR, 4022);
        return ST_FAILED;
    }
    const float r = apply(op, a, b);
    *result = r;
    // Without early rounding a value such as 2^-20 counts as normal, although it is below the
    // normal range of half, because the single threshold applies.
    if (round_hreal_option == 0) return classify_real(op, r, a, b, ftiny_value);
    // The rounded value replaces the single precision one just stored, and the status now
    // describes the rounding to half.
    int status = round_float_to_HReal_as_float(result, r);
    // A subnormal status is dropped when an operand was already below the half range, the same
    // rule as in classify_real. 2^-10 * 2^-8 = 2^-18 stays subnormal; 2^-16 * 2 = 2^-15 becomes
    // normal because of its first factor.
    if (status == ST_SUBNORMAL &&
        (std::fabs(a) < HALF_TINY || (op != DIVIDE && std::fabs(b) < HALF_TINY)))
        status = ST_NORMAL;
    return status;
}

DDReal dd_apply(Operation op, DDReal a, DDReal b)
{
    switch (op) {
    case PLUS: return __ZUNf90_dd_PLUS_dd(a.hi, a.lo, b.hi, b.lo);
    case MINUS: return __ZUNf90_dd_MINUS_dd(a.hi, a.lo, b.hi, b.lo);
    case TIMES: return __ZUNf90_dd_TIMES_dd(a.hi, a.lo, b.hi, b.lo);
    default: return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo);
    }
}

bool dd_zero_is_underflow(Operation op, DDReal a, DDReal b)
{
    // Sums and differences compare both halves, since the high parts can cancel while the low
    // parts still differ: (1, 2^-60) minus (1, 0) should not be zero. For products and quotients
    // the high part is enough, because in a normalised pair it is zero only when the whole value
    // is.
    switch (op) {
    case PLUS: return a.hi != -b.hi || a.lo != -b.lo;
    case MINUS: return a.hi != b.hi || a.lo != b.lo;
    case TIMES: return a.hi != 0.0 && b.hi != 0.0;
    default: return a.hi != 0.0;
    }
}

int classify_dd(Operation op, DDReal r, DDReal a, DDReal b)
{
    // The status is judged by the high part, which carries the magnitude of the pair. The NaN test
    // is what sets this apart from classify_real, where a NaN fails each test and ends as normal.
    if (r.hi == 0.0) return dd_zero_is_underflow(op, a, b) ? ST_UNDERFLOW : ST_NORMAL;
    if (std::isnan(r.hi)) return ST_NAN;
    if (std::isinf(r.hi)) return ST_OVERFLOW;
    if (below(r.hi, ddtiny_value.hi) && !below(a.hi, ddtiny_value.hi) && (op == DIVIDE || !below(b.hi, ddtiny_value.hi))) return ST_SUBNORMAL;
    return ST_NORMAL;
}

int dd_kernel(Operation op, DDReal *result, DDReal a, DDReal b)
{
    // Testing the high part alone relies on the divisor being a normalised pair. As in
    // real_kernel, nothing is stored on failure.
    if (op == DIVIDE && b.hi == 0.0) {
        display_error_message(MC_ERROR, 4022);
        return ST_FAILED;
    }
    const DDReal r = dd_apply(op, a, b);
    *result = r;
    return classify_dd(op, r, a, b);
}

// Complex addition and subtraction: each part by the real rule, the higher
// status returned.
template <class T> int complex_add(Operation op, T *re, T *im, T are, T aim, T bre, T bim, T tiny)
{
    *re = apply(op, are, bre);
    *im = apply(op, aim, bim);
    // Taking the maximum works because the status numbers rise with severity: an overflow (4) in
    // one part outranks a subnormal (2) in the other. Both parts are stored whatever the status.
    return std::max(classify_real(op, *re, are, bre, tiny), classify_real(op, *im, aim, bim, tiny));
}

// The tests of a complex product or quotient after it is stored.
template <class T> int complex_nan_inf(T re, T im)
{
    // NaN is tested first because one operation can give both: (inf + inf i) * (1 + i) has inf -
    // inf = NaN as its real part and inf as its imaginary part. Zero means neither was found, and
    // callers rely on both statuses being nonzero.
    if (std::isnan(re) || std::isnan(im)) return ST_NAN;
    if (std::isinf(re) || std::isinf(im)) return ST_OVERFLOW;
    return 0;
}

template <class T> int complex_product_status(T re, T im, T are, T aim, T bre, T bim, T tiny)
{
    if (int s = complex_nan_inf(re, im)) return s;
    // One operand part already below the threshold is enough to make the result normal. A zero
    // part is not reported as an underflow, since it can come from cancellation: (1 + i) * (1 + i)
    // = 0 + 2i.
    if ((below(re, tiny) || below(im, tiny)) && !below(are, tiny) && !below(aim, tiny) &&
        !below(bre, tiny) && !below(bim, tiny))
        return ST_SUBNORMAL;
    return ST_NORMAL;
}

template <class T> int complex_quotient_status(T re, T im, T are, T aim, T tiny)
{
    if (int s = complex_nan_inf(re, im)) return s;
    // Underflow needs both parts to be zero with a nonzero dividend. A single zero part is
    // ordinary, as in i / 1 = 0 + 1i.
    if (re == T(0) && im == T(0) && (are != T(0) || aim != T(0))) return ST_UNDERFLOW;
    if (below(re, tiny) || below(im, tiny)) {
        // Only the dividend can excuse a subnormal part; the divisor is not consulted, as in the
        // real division rule.
        if (below(are, tiny) || below(aim, tiny)) return ST_NORMAL;
        return ST_SUBNORMAL;
    }
    return ST_NORMAL;
}

// Shared by the complex division kernels. Unlike the real ones, they store a zero result before
// returning ST_FAILED.
void complex_zero_divisor() { display_error_message(MC_ERROR, 4029); }

// Half complex parts.
uint16_t re_of(HComplex z) { return uint16_t(z & 0xffffu); }
uint16_t im_of(HComplex z) { return uint16_t(z >> 16); }
// The real part takes the low 16 bits and the imaginary part the high 16. Widening to 32 unsigned
// bits before the shift keeps a set sign bit from overflowing an int: 1 - 2i, with parts 0x3C00
// and 0xC000, packs to 0xC0003C00.
HComplex pack(uint16_t re, uint16_t im) { return uint32_t(re) | uint32_t(im) << 16; }
float widen(uint16_t h) { return __ZUNf90_HReal_to_float(h); }

int half_complex_kernel(Operation op, HComplex a, HComplex b, HComplex *result)
{
    const float are = widen(re_of(a)), aim = widen(im_of(a)), bre = widen(re_of(b)), bim = widen(im_of(b));
    float re, im;
    // The other branch serves addition and subtraction only; division has its own path in
    // hc_divide. Products of two half values are exact in single precision, so rounding begins
    // with the sum or difference of the products.
    if (op == TIMES) {
        re = are * bre - aim * bim;
        im = are * bim + aim * bre;
    } else {
        re = apply(op, are, bre);
        im = apply(op, aim, bim);
    }
    const int sre = round_float_to_HReal_as_float(&re, re);
    const int sim = round_float_to_HReal_as_float(&im, im);
    *result = pack(uint16_t(__ZUNf90_float_to_HReal(re)), uint16_t(__ZUNf90_float_to_HReal(im)));
    // The worse finding of either part wins, in the order overflow, underflow, subnormal.
    if (sre == ST_OVERFLOW || sim == ST_OVERFLOW) return ST_OVERFLOW;
    if (sre == ST_UNDERFLOW || sim == ST_UNDERFLOW) return ST_UNDERFLOW;
    if (sre == ST_SUBNORMAL || sim == ST_SUBNORMAL) {
        // For a product, an operand part that was already subnormal makes the result normal. The
        // stored bits are tested here, not the widened values, because a half subnormal is a
        // normal number in single precision.
        if (op == TIMES && (half_is_subnormal(re_of(a)) || half_is_subnormal(im_of(a)) ||
                            half_is_subnormal(re_of(b)) || half_is_subnormal(im_of(b))))
            return ST_NORMAL;
        return ST_SUBNORMAL;
    }
    return ST_NORMAL;
}

} // namespace

// These entry points fix the operation and the threshold for each kind. The threshold is read at
// each call, so a change of the setting applies to the next operation.
int r_plus(float *r, float a, float b) { return real_kernel(PLUS, r, a, b, ftiny_value); }
int r_minus(float *r, float a, float b) { return real_kernel(MINUS, r, a, b, ftiny_value); }
int r_times(float *r, float a, float b) { return real_kernel(TIMES, r, a, b, ftiny_value); }
int r_divide(float *r, float a, float b) { return real_kernel(DIVIDE, r, a, b, ftiny_value); }
int d_plus(double *r, double a, double b) { return real_kernel(PLUS, r, a, b, dtiny_value); }
int d_minus(double *r, double a, double b) { return real_kernel(MINUS, r, a, b, dtiny_value); }
int d_times(double *r, double a, double b) { return real_kernel(TIMES, r, a, b, dtiny_value); }
int d_divide(double *r, double a, double b) { return real_kernel(DIVIDE, r, a, b, dtiny_value); }
int dd_plus(DDReal *r, double ah, double al, double bh, double bl) { return dd_kernel(PLUS, r, {ah, al}, {bh, bl}); }
int dd_minus(DDReal *r, double ah, double al, double bh, double bl) { return dd_kernel(MINUS, r, {ah, al}, {bh, bl}); }
int dd_times(DDReal *r, double ah, double al, double bh, double bl) { return dd_kernel(TIMES, r, {ah, al}, {bh, bl}); }
int dd_divide(DDReal *r, double ah, double al, double bh, double bl) { return dd_kernel(DIVIDE, r, {ah, al}, {bh, bl}); }
// Half reals travel as floats for both operands and result, whereas the half complex kernels below
// take packed 16-bit parts and have the result pointer last.
int h_plus(float *r, float a, float b) { return half_kernel(PLUS, r, a, b); }
int h_minus(float *r, float a, float b) { return half_kernel(MINUS, r, a, b); }
int h_times(float *r, float a, float b) { return half_kernel(TIMES, r, a, b); }
int h_divide(float *r, float a, float b) { return half_kernel(DIVIDE, r, a, b); }

int c_plus(Complex *r, Complex a, Complex b) { return complex_add(PLUS, &r->re, &r->im, a.re, a.im, b.re, b.im, ftiny_value); }
int c_minus(Complex *r, Complex a, Complex b) { return complex_add(MINUS, &r->re, &r->im, a.re, a.im, b.re, b.im, ftiny_value); }
int dc_plus(DComplex *r, double are, double aim, double bre, double bim) { return complex_add(PLUS, &r->re, &r->im, are, aim, bre, bim, dtiny_value); }
int dc_minus(DComplex *r, double are, double aim, double bre, double bim) { return complex_add(MINUS, &r->re, &r->im, are, aim, bre, bim, dtiny_value); }

int ddc_plus(DDComplex *r, DDComplex a, DDComplex b)
{
    // The operands are passed by value, so storing the real part first is harmless even if r
    // points to the caller's a or b.
    r->re = dd_apply(PLUS, a.re, b.re);
    r->im = dd_apply(PLUS, a.im, b.im);
    return std::max(classify_dd(PLUS, r->re, a.re, b.re), classify_dd(PLUS, r->im, a.im, b.im));
}

int ddc_minus(DDComplex *r, DDComplex a, DDComplex b)
{
    r->re = dd_apply(MINUS, a.re, b.re);
    r->im = dd_apply(MINUS, a.im, b.im);
    return std::max(classify_dd(MINUS, r->re, a.re, b.re), classify_dd(MINUS, r->im, a.im, b.im));
}

int c_times(Complex *r, Complex a, Complex b)
{
    const float re = a.re * b.re - a.im * b.im;
    const float im = a.re * b.im + a.im * b.re;
    r->re = re;
    r->im = im;
    return complex_product_status(re, im, a.re, a.im, b.re, b.im, ftiny_value);
}

int dc_times(DComplex *r, double are, double aim, double bre, double bim)
{
    const double re = are * bre - aim * bim;
    const double im = are * bim + aim * bre;
    r->re = re;
    r->im = im;
    return complex_product_status(re, im, are, aim, bre, bim, dtiny_value);
}

int ddc_times(DDComplex *r, DDComplex a, DDComplex b)
{
    const DDReal p = __ZUNf90_dd_TIMES_dd(a.re.hi, a.re.lo, b.re.hi, b.re.lo);
    const DDReal q = __ZUNf90_dd_TIMES_dd(a.im.hi, a.im.lo, b.im.hi, b.im.lo);
    const DDReal x = __ZUNf90_dd_TIMES_dd(a.im.hi, a.im.lo, b.re.hi, b.re.lo);
    const DDReal y = __ZUNf90_dd_TIMES_dd(a.re.hi, a.re.lo, b.im.hi, b.im.lo);
    // The real part is p - q and the imaginary part x + y, the same formula as in c_times but with
    // each step in double-double. The status below looks at the high parts only.
    r->re = __ZUNf90_dd_MINUS_dd(p.hi, p.lo, q.hi, q.lo);
    r->im = __ZUNf90_dd_PLUS_dd(x.hi, x.lo, y.hi, y.lo);
    return complex_product_status(r->re.hi, r->im.hi, a.re.hi, a.im.hi, b.re.hi, b.im.hi, ddtiny_value.hi);
}

int c_divide(Complex *r, Complex a, Complex b)
{
    // Division fails only if both parts of the divisor are zero; one nonzero part is enough to go
    // on.
    if (b.re == 0.0f && b.im == 0.0f) {
        complex_zero_divisor();
        *r = Complex{0.0f, 0.0f};
        return ST_FAILED;
    }
    *r = __ZUNf90_cdivc(a, b);
    return complex_quotient_status(r->re, r->im, a.re, a.im, ftiny_value);
}

int dc_divide(DComplex *r, double are, double aim, double bre, double bim)
{
    if (bre == 0.0 && bim == 0.0) {
        complex_zero_divisor();
        *r = DComplex{0.0, 0.0};
        return ST_FAILED;
    }
    *r = __ZUNf90_dcdivdc(are, aim, bre, bim);
    return complex_quotient_status(r->re, r->im, are, aim, dtiny_value);
}

int ddc_divide(DDComplex *r, DDComplex a, DDComplex b)
{
    if (b.re.hi == 0.0 && b.im.hi == 0.0) {
        complex_zero_divisor();
        *r = DDComplex{};
        return ST_FAILED;
    }
    // With a zero imaginary part in the divisor, each part is divided by the real part alone, as
    // in (6 + 4i) / 2 = 3 + 2i. That real part cannot be zero here, because the test above has
    // already returned for a zero divisor.
    if (b.im.hi != 0.0) {
        *r = __ZUNf90_ddc_DIVIDE_ddc(a, b);
    } else {
        r->re = __ZUNf90_dd_DIVIDE_dd(a.re.hi, a.re.lo, b.re.hi, b.re.lo);
        r->im = __ZUNf90_dd_DIVIDE_dd(a.im.hi, a.im.lo, b.re.hi, b.re.lo);
    }
    return complex_quotient_status(r->re.hi, r->im.hi, a.re.hi, a.im.hi, ddtiny_value.hi);
}

int hc_plus(HComplex a, HComplex b, HComplex *r) { return half_complex_kernel(PLUS, a, b, r); }
int hc_minus(HComplex a, HComplex b, HComplex *r) { return half_complex_kernel(MINUS, a, b, r); }
int hc_times(HComplex a, HComplex b, HComplex *r) { return half_complex_kernel(TIMES, a, b, r); }

int hc_divide(HComplex a, HComplex b, HComplex *r)
{
    if (half_is_zero(re_of(b)) && half_is_zero(im_of(b))) {
        complex_zero_divisor();
        *r = 0;
        return ST_FAILED;
    }
    const HComplex q = __ZUNf90_hcdivhc(a, b);
    *r = q;
    const uint16_t re = re_of(q), im = im_of(q);
    // The same order of tests as in complex_quotient_status, made on the half bit patterns because
    // the quotient arrives already packed.
    if (half_is_nan(re) || half_is_nan(im)) return ST_NAN;
    if (half_is_inf(re) || half_is_inf(im)) return ST_OVERFLOW;
    if (half_is_zero(re) && half_is_zero(im) && (!half_is_zero(re_of(a)) || !half_is_zero(im_of(a))))
        return ST_UNDERFLOW;
    if (half_is_subnormal(re) || half_is_subnormal(im)) {
        if (half_is_subnormal(re_of(a)) || half_is_subnormal(im_of(a))) return ST_NORMAL;
        return ST_SUBNORMAL;
    }
    return ST_NORMAL;
}

// Negation flips the sign and cannot round, overflow or underflow, so the status is normal even
// for an infinity, a NaN or a subnormal operand.
int f_negate(float *r, float a) { *r = -a; return ST_NORMAL; }
int d_negate(double *r, double a) { *r = -a; return ST_NORMAL; }
// Both halves change sign; negating the high part alone would change the value of the pair.
int dd_negate(DDReal *r, double ah, double al) { *r = DDReal{-ah, -al}; return ST_NORMAL; }
int h_negate(float *r, float a) { *r = -a; return ST_NORMAL; }

// The slots stand in the order single, double, double-double, half, and each table below keeps it.
// A kernel in the wrong place would be called with operands of another kind.
const Kernel_table rplus_fun{kernel_slot(r_plus), kernel_slot(d_plus), kernel_slot(dd_plus), kernel_slot(h_plus), GENERIC_NONE, nullptr};
const Kernel_table rminus_fun{kernel_slot(r_minus), kernel_slot(d_minus), kernel_slot(dd_minus), kernel_slot(h_minus), GENERIC_NONE, nullptr};
const Kernel_table rtimes_fun{kernel_slot(r_times), kernel_slot(d_times), kernel_slot(dd_times), kernel_slot(h_times), GENERIC_NONE, nullptr};
const Kernel_table rdivide_fun{kernel_slot(r_divide), kernel_slot(d_divide), kernel_slot(dd_divide), kernel_slot(h_divide), GENERIC_NONE, nullptr};
const Kernel_table rexponi_fun{kernel_slot(r_exponi), kernel_slot(d_exponi), kernel_slot(dd_exponi), kernel_slot(h_exponi), GENERIC_NONE, nullptr};
const Kernel_table rexponr_fun{kernel_slot(r_exponr), kernel_slot(d_exponr), kernel_slot(dd_exponr), kernel_slot(h_exponr), GENERIC_NONE, nullptr};
const Kernel_table rexponr15_fun{kernel_slot(r_exponr15), kernel_slot(d_exponr15), kernel_slot(dd_exponr15), kernel_slot(h_exponr15), GENERIC_NONE, nullptr};
const Kernel_table cplus_fun{kernel_slot(c_plus), kernel_slot(dc_plus), kernel_slot(ddc_plus), kernel_slot(hc_plus), GENERIC_NONE, nullptr};
const Kernel_table cminus_fun{kernel_slot(c_minus), kernel_slot(dc_minus), kernel_slot(ddc_minus), kernel_slot(hc_minus), GENERIC_NONE, nullptr};
const Kernel_table ctimes_fun{kernel_slot(c_times), kernel_slot(dc_times), kernel_slot(ddc_times), kernel_slot(hc_times), GENERIC_NONE, nullptr};
const Kernel_table cdivide_fun{kernel_slot(c_divide), kernel_slot(dc_divide), kernel_slot(ddc_divide), kernel_slot(hc_divide), GENERIC_NONE, nullptr};
const Kernel_table cexponc_fun{kernel_slot(c_exponc), kernel_slot(dc_exponc), kernel_slot(ddc_exponc), kernel_slot(hc_exponc), GENERIC_NONE, nullptr};
// The one table here whose last field holds a text instead of null.
const Kernel_table negate_fun{kernel_slot(f_negate), kernel_slot(d_negate), kernel_slot(dd_negate), kernel_slot(h_negate), GENERIC_NONE, "-"};
