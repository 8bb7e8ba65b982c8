// The numeric run-time library's C interface (names with the __ZUNf90_
// prefix) and the hooks it calls in the program that links it.
//
// Value types and how they pass:
//   DDReal    a double-double number, the unevaluated sum hi + lo.  An
//             operand passes by value as two doubles (hi, lo); EXPONENT,
//             RRSPACING and SPACING take its address; results come back as
//             the pair (a DDReal by value).
//   DDComplex two DDReals, real part first (re.hi, re.lo, im.hi, im.lo).
//             One-operand routines take its address; two-operand routines
//             take both operands by value; results are returned by value.
//   HReal     an IEEE binary16 number in the low 16 bits of a 32-bit
//             integer, passed and returned as that integer.
//   HComplex  two binary16 numbers in one 32-bit integer, the real part in
//             bits 0-15, passed and returned as that integer.
//   Complex   two floats, real part first.  One-operand routines take its
//             address; the two-operand routines take both operands by
//             value; results are returned by value.
//   DComplex  two doubles, real part first.  One-operand routines take its
//             address; two-operand routines take four doubles (a.re, a.im,
//             b.re, b.im); results are returned by value.
//   Single and double reals pass by value (by address for the model
//   enquiries EXPONENT, RRSPACING and SPACING); single results are returned
//   as float, never widened.  Integer exponents and counts are widened to
//   64 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

extern "C" {

struct DDReal {
    double hi;
    double lo;
};

struct DDComplex {
    DDReal re;
    DDReal im;
};

struct Complex {
    float re;
    float im;
};

struct DComplex {
    double re;
    double im;
};

typedef uint32_t HReal;
typedef uint32_t HComplex;

// Run-time array descriptors.  A descriptor of rank r uses only the first
// r dimension triples; there is no rank field (the rank travels beside it).
// `mult` is the distance in bytes between neighbouring elements along the
// dimension; `offset` and `lower` are carried but not read by the kernels.
struct __ZUNf90_DopeDim {
    int64_t extent;
    int64_t mult;
    int64_t lower;
};

struct __ZUNf90_Dope {
    void *addr;
    int64_t offset;
    __ZUNf90_DopeDim dim[31];
};

// Character arrays: `len` is the length of one element in characters (an
// element occupies len times the character size of its kind in bytes).
struct __ZUNf90_ChDope {
    void *addr;
    int64_t len;
    int64_t offset;
    __ZUNf90_DopeDim dim[31];
};

// Shift_JIS and UCS-4.
uint32_t __ZUNf90_sjis2_to_ucs4(uint32_t code, uint32_t *second);

// Hooks the library calls; the program linking it provides them.
// Error numbers handed to __ZUNf90_rterr (the integers among its further
// values are 64-bit) and crash numbers handed to __ZUNf90_rtcrash.
enum Runtime_error_code : int32_t {
    RTERR_DIM_OUT_OF_RANGE = 6,  // what, value, low, high, intrinsic
    RTERR_EXTENT_MISMATCH = 149, // dimension, what, extent, ARRAY dimension and extent, intrinsic, DIM
    RTERR_ZERO_TO_NEGATIVE = 152,
    RTERR_ZERO_TO_ZERO = 153,
    RTERR_LENGTH_MISMATCH = 163, // what, intrinsic, length, "ARRAY", ARRAY length
    RTERR_POWER_OVERFLOW = 208,  // base, exponent
};
enum Runtime_crash_code : int32_t {
    RTCRASH_ZERO_ARGUMENT = 188,  // argument name, intrinsic
};
// Set by __ZUNf90_rterr once it has reported an error; its callers clear
// it before a call and read it after.
extern unsigned char runtime_error;
void __ZUNf90_rterr(int64_t context1, int32_t context2, int32_t code, ...);
void __ZUNf90_ioerr(void *unit, int32_t code);
void __ZUNf90_rtcrash(int32_t code, ...);
void __ZUNf90_crash(const char *format, ...);
void *__ZUNf90_oAlloc(uint64_t size);
void *__ZUNf90_zoAlloc(uint64_t size);
void __ZUNf90_oDeAlloc(void *p, uint64_t size);

// Half precision.  The rounding codes of float_to_HReal_rounded: 1 to
// nearest (ties to even), 2 toward zero, 3 upward, 4 downward, 5 to nearest
// (ties to even), 6 to nearest (ties away from zero).
float __ZUNf90_HReal_to_float(HReal h);
int32_t __ZUNf90_HReal_to_int(HReal h);
HReal __ZUNf90_float_to_HReal_rounded(int32_t code, float x);
HReal __ZUNf90_float_to_HReal(float x);

// Double-double arithmetic.  Operands pass as two doubles (hi, lo).
DDReal __ZUNf90_ddprod_d_d(double x, double y);
DDReal __ZUNf90_ddprod_arg(const double *x, const double *y);
DDReal __ZUNf90_dd_DIVIDE_d(double ah, double al, double b);
DDReal __ZUNf90_dd_PLUS_dd(double ah, double al, double bh, double bl);
DDReal __ZUNf90_dd_PLUS_d(double ah, double al, double b);
DDReal __ZUNf90_dd_MINUS_dd(double ah, double al, double bh, double bl);
DDReal __ZUNf90_dd_TIMES_dd(double ah, double al, double bh, double bl);
DDReal __ZUNf90_dd_TIMES_d(double ah, double al, double b);
DDReal __ZUNf90_dd_DIVIDE_dd(double ah, double al, double bh, double bl);
DDReal __ZUNf90_dd_reciprocal(double ah, double al);
DDReal __ZUNf90_dd_squared(double ah, double al);
int32_t __ZUNf90_dd_gt_i4(double ah, double al, int64_t n);
int32_t __ZUNf90_dd_lt_i4(double ah, double al, int64_t n);
DDReal __ZUNf90_copysign_dd(double ah, double al, double bh, double bl);
DDReal __ZUNf90_ceiling_dd(double ah, double al);
DDReal __ZUNf90_floor_dd(double ah, double al);

// Double-double square root, hypot, powers and remainders.
DDReal __ZUNf90_sqrt_dd(double ah, double al);
DDReal __ZUNf90_sqrt_dd_arg(const DDReal *a);
DDReal __ZUNf90_abs_ddc(const DDComplex *z);
DDReal __ZUNf90_hypot_dd(double ah, double al, double bh, double bl);
DDReal __ZUNf90_dd_pow_i4(double ah, double al, int64_t n);
DDReal __ZUNf90_dd_pow_dd(double ah, double al, double bh, double bl);
DDReal __ZUNf90_fmod_dd(double ah, double al, double ph, double pl);
DDReal __ZUNf90_fmod_dd_arg(const DDReal *a, const DDReal *p);
DDReal __ZUNf90_modulo_dd(double ah, double al, double ph, double pl);
void __ZUNf90_dd_remquo_dd(double ah, double al, double bh, double bl, int64_t *quo, DDReal *rem);

// Double-double exponential and logarithms.  The _arg forms take the
// operand's address.
DDReal __ZUNf90_exp_dd(double xh, double xl);
DDReal __ZUNf90_exp_dd_arg(const DDReal *x);
DDReal __ZUNf90_log_dd(double xh, double xl);
DDReal __ZUNf90_log_dd_arg(const DDReal *x);
DDReal __ZUNf90_log10_dd(double xh, double xl);
DDReal __ZUNf90_log10_dd_arg(const DDReal *x);

// Integer powers and checked products.  The two context words of
// i4powi4_g are handed unchanged to __ZUNf90_rterr.
int32_t __ZUNf90_multiply_i64_by_i64(int64_t *a, int64_t m);
int64_t __ZUNf90_i4powi4_g(int64_t context1, int32_t context2, int64_t base, int64_t exponent);
double __ZUNf90_dpowi4(double x, int64_t n);
float __ZUNf90_fpowi4(float x, int64_t n);
int32_t __ZUNf90_putlls(int64_t v, char *buffer);

// Model intrinsics: EXPONENT, FRACTION, NEAREST, RRSPACING, SCALE,
// SET_EXPONENT and SPACING.
int32_t __ZUNf90_exponent_h(HReal x);
int32_t __ZUNf90_exponent_r(const float *x);
int32_t __ZUNf90_exponent_d(const double *x);
int32_t __ZUNf90_exponent_dd(const DDReal *x);

float __ZUNf90_fraction_r(float x);
double __ZUNf90_fraction_d(double x);
DDReal __ZUNf90_fraction_dd(double hi, double lo);

HReal __ZUNf90_nearest_h(HReal x, HReal s);
float __ZUNf90_nearest_f(float x, float s);
float __ZUNf90_nearest_r(float x, double s);
double __ZUNf90_nearest_d(double x, double s);
DDReal __ZUNf90_nearest_dd(double hi, double lo, double s);

HReal __ZUNf90_rrspacing_h(HReal x);
float __ZUNf90_rrspacing_r(const float *x);
double __ZUNf90_rrspacing_d(const double *x);
DDReal __ZUNf90_rrspacing_dd(const DDReal *x);

double __ZUNf90_scale_d(int32_t i, double x);
DDReal __ZUNf90_scale_dd(int32_t i, double hi, double lo);

HReal __ZUNf90_set_exponent_h(HReal x, int64_t i);
float __ZUNf90_set_exponent_r(float x, int64_t i);
double __ZUNf90_set_exponent_d(double x, int64_t i);
DDReal __ZUNf90_set_exponent_dd(double hi, double lo, int64_t i);

HReal __ZUNf90_spacing_h(HReal x);
float __ZUNf90_spacing_r(const float *x);
double __ZUNf90_spacing_d(const double *x);
DDReal __ZUNf90_spacing_dd(const DDReal *x);
// Exact decimal conversion: the multi-precision fixed-point numbers, the
// decimal output of double-double values under E, D, EN and F editing and
// the decimal input of real numbers.
//
// A freal is a signed binary fixed-point number: bit j of words[i] is worth
// 2**(64*i + j - 1088), so words 17 to 33 hold the integer part and words 0
// to 16 the fraction.  Words outside lowest..highest are zero; a zero value
// has highest -1 (sign 0, or -1 for a loaded -0).
struct freal {
    uint64_t words[34];
    int32_t sign;
    int32_t lowest;
    int32_t highest;
};

// A positive constant of the same scale without its zero words: words[0]
// is the word at index `lowest`.
struct pfr {
    int32_t sign;
    int32_t lowest;
    int32_t highest;
    const uint64_t *words;
};

void __ZUNf90_d_to_freal(freal *r, double x);
void __ZUNf90_dd_to_freal(freal *r, double high, double low);
void __ZUNf90_word_to_freal(uint64_t w, freal *r);
void __ZUNf90_freal_to_d(const freal *a, double *result);
void __ZUNf90_freal_to_dd(const freal *a, DDReal *result);
void __ZUNf90_freal_to_dd_and_remainder(const freal *a, DDReal *result, double *remainder);
void __ZUNf90_add_fr_to_fr(freal *a, const freal *b);
void __ZUNf90_sub_fr_from_fr(freal *a, const freal *b);
void __ZUNf90_fr_plus_fr(const freal *a, const freal *b, freal *c);
void __ZUNf90_add_packed_fr_to_fr(freal *a, const pfr *p);
void __ZUNf90_sub_packed_fr_from_fr(freal *a, const pfr *p);
void __ZUNf90_multiply_fr_by_i32(freal *a, int32_t m);
int32_t __ZUNf90_fr_le_fr(const freal *a, const freal *b);
int32_t __ZUNf90_fr_ge_pfr(const freal *a, const pfr *p);
int32_t __ZUNf90_fr_le_pfr(const freal *a, const pfr *p);
int32_t __ZUNf90_fr_lt_pfr(const freal *a, const pfr *p);
int32_t __ZUNf90_fr_eq_zero(const freal *a);
int32_t __ZUNf90_freal_exponent10(const freal *a, int32_t guess);
int32_t __ZUNf90_significant_digit_removed(freal *a, int32_t n);
void __ZUNf90_decimal_scale_fr(freal *a, int32_t n);
void __ZUNf90_decimal_scale_fr_down(freal *a, int32_t n);
int32_t __ZUNf90_fr_div_fr(freal *q, const freal *a, const freal *b);
int32_t __ZUNf90_fr_div_fr_destructive(freal *q, freal *a, freal *b);

// Edit descriptor of the output routines: w (0 for the minimal width), d,
// e (negative when not given: 2 digits), k (scale factor).
struct __ZUNf90_edit_descriptor {
    int32_t w;
    int32_t d;
    int32_t e;
    int32_t k;
};

// Rounding code (0 processor default and 4 nearest with ties to even, 1 up,
// 2 down, 3 toward zero, others nearest with ties away from zero), sign flag
// (0 prints '+' before non-negative values), the decimal character and the
// value separator (unused here).
struct __ZUNf90_edit_mode {
    int32_t round;
    int32_t no_plus;
    char decimal;
    char separator;
    char reserved[6];
};

// An output record: `context` goes to __ZUNf90_ioerr; `put` writes one
// character and returns nonzero on failure (setting `error`).
struct __ZUNf90_output_record {
    void *context;
    int32_t (*put)(__ZUNf90_output_record *record, char c);
    int32_t error;
};

struct __ZUNf90_text_buffer {
    char *text;
    int32_t position;
    int32_t limit;
};

// With a buffer the field is written from its start, characters past
// `length` are dropped, and a NUL follows the field when there is room for
// it (callers must not rely on one).
int32_t __ZUNf90_dd_format_E(char *buffer, __ZUNf90_output_record *record,
                             const __ZUNf90_edit_descriptor *edit, const __ZUNf90_edit_mode *mode,
                             char letter, int32_t length, double high, double low);
int32_t __ZUNf90_dd_format_F(char *buffer, __ZUNf90_output_record *record,
                             const __ZUNf90_edit_descriptor *edit, const __ZUNf90_edit_mode *mode,
                             int32_t length, double high, double low);
int32_t __ZUNf90_format_inf_or_nan(__ZUNf90_output_record *record, __ZUNf90_text_buffer *buffer,
                                   const double *high, const __ZUNf90_edit_descriptor *edit,
                                   const __ZUNf90_edit_mode *mode);

// A character source for decimal input: `next` reads the next character
// into `c` (a value of 0 or below marks the end of the field) and returns
// nonzero on failure, leaving its code in `error`.  blank_zero: blanks are
// zeros; d and k: the implied fraction digits and the scale factor; round:
// 0 or 4 nearest, 1 up, 2 down, 3 toward zero, 5 nearest with ties away
// from zero; decimal: the decimal character.
struct __ZUNf90_input_record {
    int32_t (*next)(__ZUNf90_input_record *record);
    int32_t c;
    int32_t error;
    int32_t blank_zero;
    int32_t d;
    int32_t k;
    int32_t round;
    char decimal;
};

extern int32_t __ZUNf90_io_overflow_exception;

int32_t __ZUNf90_atodd(const char *text, __ZUNf90_input_record *reader, DDReal *result);

// ---------------------------------------------------------------------------
// Single and double elementary and special functions.  Arguments and
// results pass by value unless an address is named.

// Sine and cosine together; the reduction of x (positive, finite, at least
// 500000) modulo pi/2 into r + rr and the region n mod 4.
void __ZUNf90_sincos_d(double *sine, double *cosine, double x);
void __ZUNf90_sincos_r(float *sine, float *cosine, float x);
void __ZUNf90_remainder_piby2(double *r, double *rr, int32_t *region, double x);

double __ZUNf90_sind(double x);
double __ZUNf90_cosd(double x);
double __ZUNf90_tand(double x);
float __ZUNf90_sinf(float x);
float __ZUNf90_cosf(float x);
float __ZUNf90_tanf(float x);

// Exponential, logarithms, the single power and square root; ln(1 + j/64)
// as lead + tail for j = 0..64.
double __ZUNf90_expd(double x);
float __ZUNf90_expf(float x);
double __ZUNf90_logd(double x);
float __ZUNf90_logf(float x);
double __ZUNf90_log10d(double x);
float __ZUNf90_log10f(float x);
float __ZUNf90_powf(float x, float y);
float __ZUNf90_sqrtf(float x);
extern const double __ZUNf90_ln_lead_table[65];
extern const double __ZUNf90_ln_tail_table[65];

// The C library's atan, atan2 and pow, with the C semantics.
double __ZUNf90_atan(double x);
double __ZUNf90_atan2(double y, double x);
double __ZUNf90_pow(double x, double y);

// Inverse trigonometric functions.
double __ZUNf90_asind(double x);
double __ZUNf90_acosd(double x);
float __ZUNf90_asinf(float x);
float __ZUNf90_acosf(float x);
float __ZUNf90_atanf(float x);
float __ZUNf90_atan2f(float y, float x);

// Hyperbolic and inverse hyperbolic functions.
double __ZUNf90_sinhd(double x);
double __ZUNf90_coshd(double x);
double __ZUNf90_tanhd(double x);
float __ZUNf90_sinhf(float x);
float __ZUNf90_coshf(float x);
float __ZUNf90_tanhf(float x);
double __ZUNf90_asinhd(double x);
double __ZUNf90_acoshd(double x);
double __ZUNf90_atanhd(double x);
float __ZUNf90_asinhf(float x);
float __ZUNf90_acoshf(float x);
float __ZUNf90_atanhf(float x);

// ERF, ERFC and ERFC_SCALED; GAMMA and LOG_GAMMA.
double __ZUNf90_erf_d(double x);
double __ZUNf90_erfc_d(double x);
double __ZUNf90_erfc_scaled_d(double x);
float __ZUNf90_erf_r(float x);
float __ZUNf90_erfc_r(float x);
float __ZUNf90_erfc_scaled_r(float x);
double __ZUNf90_gamma_d(double x);
float __ZUNf90_gamma_r(float x);
double __ZUNf90_log_gamma_d(double x);
float __ZUNf90_log_gamma_r(float x);
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Complex functions of the single, double, half and double-double kinds.
// Complex and HComplex operands of the two-operand routines pass by value;
// DComplex operands of those pass as four doubles; one-operand routines take
// the address of a Complex, DComplex or DDComplex and an HComplex by value.
// A DDComplex result comes back through the caller's result storage (the
// platform's hidden result pointer), so "(result address, ...)" names the
// same call.

// Division, powers, modulus and HYPOT.
Complex __ZUNf90_cdivc(Complex a, Complex b);
DComplex __ZUNf90_dcdivdc(double ar, double ai, double br, double bi);
HComplex __ZUNf90_hcdivhc(HComplex a, HComplex b);
Complex __ZUNf90_cpowc(Complex z, Complex w);
DComplex __ZUNf90_dcpowdc(double zr, double zi, double wr, double wi);
HComplex __ZUNf90_hcpowhc(HComplex z, HComplex w);
Complex __ZUNf90_cpowi4(Complex z, int64_t n);
DComplex __ZUNf90_dcpowi4(double zr, double zi, int64_t n);
HComplex __ZUNf90_hcpowi4(HComplex z, int64_t n);
float __ZUNf90_abs_c(const Complex *z);
double __ZUNf90_abs_dc(const DComplex *z);
float __ZUNf90_hypotf(float x, float y);
double __ZUNf90_hypotd(double x, double y);

// EXP, LOG and SQRT.
Complex __ZUNf90_exp_c(const Complex *z);
Complex __ZUNf90_log_c(const Complex *z);
Complex __ZUNf90_sqrt_c(const Complex *z);
DComplex __ZUNf90_exp_dc(const DComplex *z);
DComplex __ZUNf90_log_dc(const DComplex *z);
DComplex __ZUNf90_sqrt_dc(const DComplex *z);
HComplex __ZUNf90_exp_hc(HComplex z);
HComplex __ZUNf90_log_hc(HComplex z);
HComplex __ZUNf90_sqrt_hc(HComplex z);

// Trigonometric and hyperbolic functions.
Complex __ZUNf90_sin_c(const Complex *z);
Complex __ZUNf90_cos_c(const Complex *z);
Complex __ZUNf90_tan_c(const Complex *z);
Complex __ZUNf90_sinh_c(const Complex *z);
Complex __ZUNf90_cosh_c(const Complex *z);
Complex __ZUNf90_tanh_c(const Complex *z);
DComplex __ZUNf90_sin_dc(const DComplex *z);
DComplex __ZUNf90_cos_dc(const DComplex *z);
DComplex __ZUNf90_tan_dc(const DComplex *z);
DComplex __ZUNf90_sinh_dc(const DComplex *z);
DComplex __ZUNf90_cosh_dc(const DComplex *z);
DComplex __ZUNf90_tanh_dc(const DComplex *z);
HComplex __ZUNf90_sin_hc(HComplex z);
HComplex __ZUNf90_cos_hc(HComplex z);
HComplex __ZUNf90_tan_hc(HComplex z);
HComplex __ZUNf90_sinh_hc(HComplex z);
HComplex __ZUNf90_cosh_hc(HComplex z);
HComplex __ZUNf90_tanh_hc(HComplex z);

// Inverse hyperbolic and inverse trigonometric functions.
Complex __ZUNf90_asinh_c(const Complex *z);
Complex __ZUNf90_acosh_c(const Complex *z);
Complex __ZUNf90_atanh_c(const Complex *z);
Complex __ZUNf90_asin_c(const Complex *z);
Complex __ZUNf90_acos_c(const Complex *z);
Complex __ZUNf90_atan_c(const Complex *z);
DComplex __ZUNf90_asinh_dc(const DComplex *z);
DComplex __ZUNf90_acosh_dc(const DComplex *z);
DComplex __ZUNf90_atanh_dc(const DComplex *z);
DComplex __ZUNf90_asin_dc(const DComplex *z);
DComplex __ZUNf90_acos_dc(const DComplex *z);
DComplex __ZUNf90_atan_dc(const DComplex *z);
HComplex __ZUNf90_asinh_hc(HComplex z);
HComplex __ZUNf90_acosh_hc(HComplex z);
HComplex __ZUNf90_atanh_hc(HComplex z);
HComplex __ZUNf90_asin_hc(HComplex z);
HComplex __ZUNf90_acos_hc(HComplex z);
HComplex __ZUNf90_atan_hc(HComplex z);

// Double-double complex: division and powers (two operands by value), then
// the one-operand functions (operand by address).
DDComplex __ZUNf90_ddc_DIVIDE_ddc(DDComplex a, DDComplex b);
DDComplex __ZUNf90_ddc_pow_i4(int64_t n, DDComplex z);
DDComplex __ZUNf90_ddc_pow_ddc(DDComplex z, DDComplex w);
DDComplex __ZUNf90_exp_ddc(const DDComplex *z);
DDComplex __ZUNf90_log_ddc(const DDComplex *z);
DDComplex __ZUNf90_sqrt_ddc(const DDComplex *z);
DDComplex __ZUNf90_sin_ddc(const DDComplex *z);
DDComplex __ZUNf90_cos_ddc(const DDComplex *z);
DDComplex __ZUNf90_tan_ddc(const DDComplex *z);
DDComplex __ZUNf90_sinh_ddc(const DDComplex *z);
DDComplex __ZUNf90_cosh_ddc(const DDComplex *z);
DDComplex __ZUNf90_tanh_ddc(const DDComplex *z);
DDComplex __ZUNf90_asinh_ddc(const DDComplex *z);
DDComplex __ZUNf90_acosh_ddc(const DDComplex *z);
DDComplex __ZUNf90_atanh_ddc(const DDComplex *z);
DDComplex __ZUNf90_asin_ddc(const DDComplex *z);
DDComplex __ZUNf90_acos_ddc(const DDComplex *z);
DDComplex __ZUNf90_atan_ddc(const DDComplex *z);
// ---------------------------------------------------------------------------
// Double-double trigonometric, hyperbolic, inverse, error and gamma
// functions.  By-value operands and results as above; the _arg forms take
// the address of the operand.  __ZUNf90_sincos_dd stores the sine and the
// cosine through whichever of its pointers is not null.
void __ZUNf90_sincos_dd(DDReal *sine, DDReal *cosine, double xh, double xl);
DDReal __ZUNf90_sin_dd(double xh, double xl);
DDReal __ZUNf90_sin_dd_arg(const DDReal *x);
DDReal __ZUNf90_cos_dd(double xh, double xl);
DDReal __ZUNf90_cos_dd_arg(const DDReal *x);
DDReal __ZUNf90_tan_dd(double xh, double xl);
DDReal __ZUNf90_tan_dd_arg(const DDReal *x);
DDReal __ZUNf90_sinh_dd(double xh, double xl);
DDReal __ZUNf90_sinh_dd_arg(const DDReal *x);
DDReal __ZUNf90_cosh_dd(double xh, double xl);
DDReal __ZUNf90_cosh_dd_arg(const DDReal *x);
DDReal __ZUNf90_tanh_dd(double xh, double xl);
DDReal __ZUNf90_tanh_dd_arg(const DDReal *x);
DDReal __ZUNf90_asin_dd(double xh, double xl);
DDReal __ZUNf90_asin_dd_arg(const DDReal *x);
DDReal __ZUNf90_acos_dd(double xh, double xl);
DDReal __ZUNf90_acos_dd_arg(const DDReal *x);
DDReal __ZUNf90_atan_dd(double xh, double xl);
DDReal __ZUNf90_atan_dd_arg(const DDReal *x);
DDReal __ZUNf90_atan2_dd(double yh, double yl, double xh, double xl);
DDReal __ZUNf90_atan2_dd_arg(const DDReal *y, const DDReal *x);
DDReal __ZUNf90_asinh_dd(double xh, double xl);
DDReal __ZUNf90_acosh_dd(double xh, double xl);
DDReal __ZUNf90_atanh_dd(double xh, double xl);
DDReal __ZUNf90_erf_dd(double xh, double xl);
DDReal __ZUNf90_erfc_dd(double xh, double xl);
DDReal __ZUNf90_erfc_scaled_dd(double xh, double xl);
DDReal __ZUNf90_gamma_dd(double xh, double xl);
DDReal __ZUNf90_log_gamma_dd(double xh, double xl);
// ---------------------------------------------------------------------------

}

// The layouts other programs rely on (the debuggee's run-time library uses
// the same descriptors; the value types pass in registers as described).
constexpr int DOPE_MAX_RANK = 31;
constexpr HReal HREAL_QUIET_NAN = 0x7E01;

static_assert(sizeof(void *) == 8 && sizeof(double) == 8 && sizeof(float) == 4);
static_assert(std::is_standard_layout_v<DDReal> && std::is_trivially_copyable_v<DDReal>);
static_assert(sizeof(DDReal) == 16 && offsetof(DDReal, hi) == 0 && offsetof(DDReal, lo) == 8);
static_assert(std::is_standard_layout_v<DDComplex> && std::is_trivially_copyable_v<DDComplex>);
static_assert(sizeof(DDComplex) == 32 && offsetof(DDComplex, re) == 0 && offsetof(DDComplex, im) == 16);
static_assert(std::is_standard_layout_v<Complex> && sizeof(Complex) == 8 && offsetof(Complex, im) == 4);
static_assert(std::is_standard_layout_v<DComplex> && sizeof(DComplex) == 16 &&
              offsetof(DComplex, im) == 8);
static_assert(sizeof(HReal) == 4 && sizeof(HComplex) == 4);
static_assert(std::is_standard_layout_v<__ZUNf90_DopeDim> && sizeof(__ZUNf90_DopeDim) == 24 &&
              offsetof(__ZUNf90_DopeDim, mult) == 8 && offsetof(__ZUNf90_DopeDim, lower) == 16);
static_assert(std::is_standard_layout_v<__ZUNf90_Dope> &&
              sizeof(__ZUNf90_Dope) == 8 * (2 + 3 * DOPE_MAX_RANK) &&
              offsetof(__ZUNf90_Dope, addr) == 0 && offsetof(__ZUNf90_Dope, offset) == 8 &&
              offsetof(__ZUNf90_Dope, dim) == 16);
static_assert(std::is_standard_layout_v<__ZUNf90_ChDope> &&
              sizeof(__ZUNf90_ChDope) == 8 * (3 + 3 * DOPE_MAX_RANK) &&
              offsetof(__ZUNf90_ChDope, addr) == 0 && offsetof(__ZUNf90_ChDope, len) == 8 &&
              offsetof(__ZUNf90_ChDope, offset) == 16 && offsetof(__ZUNf90_ChDope, dim) == 24);

// ---------------------------------------------------------------------------
// Array kernels, the duplicate search, character search and the character
// kinds.
// ---------------------------------------------------------------------------
extern "C" {

// Matrix products on column-major element buffers: mm C(n,k) = A(n,m) B(m,k);
// mv y(n) = A(n,m) x(m); vm y(k) = x(m) B(m,k).  Negative extents count as
// 0; an inner extent of 0 gives zeros.  Integer kinds wrap; logical kinds
// are the OR of the bitwise AND of the stored values.  Half elements are
// 16-bit values in the buffers.
void __ZUNf90_mmr1(float *c, const float *a, const float *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvr1(float *y, const float *a, const float *x, int64_t n, int64_t m);
void __ZUNf90_vmr1(float *y, const float *x, const float *b, int64_t m, int64_t k);
void __ZUNf90_mmr2(double *c, const double *a, const double *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvr2(double *y, const double *a, const double *x, int64_t n, int64_t m);
void __ZUNf90_vmr2(double *y, const double *x, const double *b, int64_t m, int64_t k);
void __ZUNf90_mmc1(Complex *c, const Complex *a, const Complex *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvc1(Complex *y, const Complex *a, const Complex *x, int64_t n, int64_t m);
void __ZUNf90_vmc1(Complex *y, const Complex *x, const Complex *b, int64_t m, int64_t k);
void __ZUNf90_mmc2(DComplex *c, const DComplex *a, const DComplex *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvc2(DComplex *y, const DComplex *a, const DComplex *x, int64_t n, int64_t m);
void __ZUNf90_vmc2(DComplex *y, const DComplex *x, const DComplex *b, int64_t m, int64_t k);
void __ZUNf90_mmi1(int8_t *c, const int8_t *a, const int8_t *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvi1(int8_t *y, const int8_t *a, const int8_t *x, int64_t n, int64_t m);
void __ZUNf90_vmi1(int8_t *y, const int8_t *x, const int8_t *b, int64_t m, int64_t k);
void __ZUNf90_mmi2(int16_t *c, const int16_t *a, const int16_t *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvi2(int16_t *y, const int16_t *a, const int16_t *x, int64_t n, int64_t m);
void __ZUNf90_vmi2(int16_t *y, const int16_t *x, const int16_t *b, int64_t m, int64_t k);
void __ZUNf90_mmi3(int32_t *c, const int32_t *a, const int32_t *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvi3(int32_t *y, const int32_t *a, const int32_t *x, int64_t n, int64_t m);
void __ZUNf90_vmi3(int32_t *y, const int32_t *x, const int32_t *b, int64_t m, int64_t k);
void __ZUNf90_mmi4(int64_t *c, const int64_t *a, const int64_t *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvi4(int64_t *y, const int64_t *a, const int64_t *x, int64_t n, int64_t m);
void __ZUNf90_vmi4(int64_t *y, const int64_t *x, const int64_t *b, int64_t m, int64_t k);
void __ZUNf90_mml1(uint8_t *c, const uint8_t *a, const uint8_t *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvl1(uint8_t *y, const uint8_t *a, const uint8_t *x, int64_t n, int64_t m);
void __ZUNf90_vml1(uint8_t *y, const uint8_t *x, const uint8_t *b, int64_t m, int64_t k);
void __ZUNf90_mml2(uint16_t *c, const uint16_t *a, const uint16_t *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvl2(uint16_t *y, const uint16_t *a, const uint16_t *x, int64_t n, int64_t m);
void __ZUNf90_vml2(uint16_t *y, const uint16_t *x, const uint16_t *b, int64_t m, int64_t k);
void __ZUNf90_mml3(uint32_t *c, const uint32_t *a, const uint32_t *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvl3(uint32_t *y, const uint32_t *a, const uint32_t *x, int64_t n, int64_t m);
void __ZUNf90_vml3(uint32_t *y, const uint32_t *x, const uint32_t *b, int64_t m, int64_t k);
void __ZUNf90_mml4(uint64_t *c, const uint64_t *a, const uint64_t *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvl4(uint64_t *y, const uint64_t *a, const uint64_t *x, int64_t n, int64_t m);
void __ZUNf90_vml4(uint64_t *y, const uint64_t *x, const uint64_t *b, int64_t m, int64_t k);
void __ZUNf90_mmh(uint16_t *c, const uint16_t *a, const uint16_t *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvh(uint16_t *y, const uint16_t *a, const uint16_t *x, int64_t n, int64_t m);
void __ZUNf90_vmh(uint16_t *y, const uint16_t *x, const uint16_t *b, int64_t m, int64_t k);
void __ZUNf90_mmhc(HComplex *c, const HComplex *a, const HComplex *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvhc(HComplex *y, const HComplex *a, const HComplex *x, int64_t n, int64_t m);
void __ZUNf90_vmhc(HComplex *y, const HComplex *x, const HComplex *b, int64_t m, int64_t k);
void __ZUNf90_mmdd(DDReal *c, const DDReal *a, const DDReal *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvdd(DDReal *y, const DDReal *a, const DDReal *x, int64_t n, int64_t m);
void __ZUNf90_vmdd(DDReal *y, const DDReal *x, const DDReal *b, int64_t m, int64_t k);
void __ZUNf90_mmddc(DDComplex *c, const DDComplex *a, const DDComplex *b, int64_t n, int64_t m, int64_t k);
void __ZUNf90_mvddc(DDComplex *y, const DDComplex *a, const DDComplex *x, int64_t n, int64_t m);
void __ZUNf90_vmddc(DDComplex *y, const DDComplex *x, const DDComplex *b, int64_t m, int64_t k);

// TRANSPOSE: result(b, a) = source(a, b) for a < rows, b < cols, with byte
// strides s1, s2 (source) and d1, d2 (result).  SPREAD: each of nblocks
// blocks of `block` bytes written ncopies times in a row.
void __ZUNf90_transpose(const void *source, void *result, int64_t rows, int64_t cols, uint64_t size,
                        int64_t s1, int64_t s2, int64_t d1, int64_t d2);
void __ZUNf90_aspread(const void *source, void *result, uint64_t block, int64_t ncopies,
                      int64_t nblocks);

// EOSHIFT, one result element after the other in array element order.  The
// context words go unchanged to __ZUNf90_rterr.  A SHIFT array's elements
// are read by its kind code: 1 8-bit, 2 16-bit, 4 64-bit, else 32-bit.
void __ZUNf90_eoshift_as_line(int64_t ctx0, int32_t ctx1, int32_t rank, const __ZUNf90_Dope *array,
                              int64_t shift, int64_t dim, const void *boundary, void *result,
                              int64_t size);
void __ZUNf90_eoshift_aa_line(int64_t ctx0, int32_t ctx1, int32_t rank, const __ZUNf90_Dope *array,
                              int64_t shift, int64_t dim, int32_t boundary_rank,
                              const __ZUNf90_Dope *boundary, void *result, int64_t size);
void __ZUNf90_eoshift_aas_line(int64_t ctx0, int32_t ctx1, int32_t rank, const __ZUNf90_Dope *array,
                               int32_t shift_rank, const __ZUNf90_Dope *shift, int64_t dim,
                               const void *boundary, void *result, int64_t size, int32_t shift_kind);
void __ZUNf90_eoshift_aaa_line(int64_t ctx0, int32_t ctx1, int32_t rank, const __ZUNf90_Dope *array,
                               int32_t shift_rank, const __ZUNf90_Dope *shift, int64_t dim,
                               int32_t boundary_rank, const __ZUNf90_Dope *boundary, void *result,
                               int64_t size, int32_t shift_kind);
void __ZUNf90_eoshift_xas_line(int64_t ctx0, int32_t ctx1, int32_t rank,
                               const __ZUNf90_ChDope *array, int64_t shift, int64_t dim,
                               const void *boundary, int32_t boundary_length, void *result,
                               int32_t length, int32_t char_size);
void __ZUNf90_eoshift_xaa_line(int64_t ctx0, int32_t ctx1, int32_t rank,
                               const __ZUNf90_ChDope *array, int64_t shift, int64_t dim,
                               int32_t boundary_rank, const __ZUNf90_ChDope *boundary,
                               void *result, int32_t length, int32_t char_size);
void __ZUNf90_eoshift_xaas_line(int64_t ctx0, int32_t ctx1, int32_t rank,
                                const __ZUNf90_ChDope *array, int32_t shift_rank,
                                const __ZUNf90_Dope *shift, int64_t dim, const void *boundary,
                                int32_t boundary_length, void *result, int32_t length,
                                int32_t shift_kind, int32_t char_size);
void __ZUNf90_eoshift_xaaa_line(int64_t ctx0, int32_t ctx1, int32_t rank,
                                const __ZUNf90_ChDope *array, int32_t shift_rank,
                                const __ZUNf90_Dope *shift, int64_t dim, int32_t boundary_rank,
                                const __ZUNf90_ChDope *boundary, void *result, int32_t length,
                                int32_t shift_kind, int32_t char_size);

// CSHIFT: `dims` is the first dimension triple of ARRAY's descriptor.
void __ZUNf90_cshift_x(int64_t ctx0, int32_t ctx1, int32_t rank, const void *base,
                       const __ZUNf90_DopeDim *dims, int64_t shift, int64_t dim, void *result,
                       uint64_t size);
void __ZUNf90_cshift_xa(int64_t ctx0, int32_t ctx1, int32_t rank, const void *base,
                        const __ZUNf90_DopeDim *dims, int32_t shift_rank,
                        const __ZUNf90_Dope *shift, int64_t dim, void *result, uint64_t size,
                        int32_t shift_kind);

// NORM2 of every element of a real array; the half form returns the single
// value before its rounding to half.
float __ZUNf90_norm2_r(int32_t rank, const __ZUNf90_Dope *array);
double __ZUNf90_norm2_d(int32_t rank, const __ZUNf90_Dope *array);
float __ZUNf90_norm2_h(int32_t rank, const __ZUNf90_Dope *array);
DDReal __ZUNf90_norm2_dd(int32_t rank, const __ZUNf90_Dope *array);
// The single square root (the real-functions family); NORM2 of half values
// calls it.
float __ZUNf90_sqrtf(float x);

// The first value among n that was seen before, counting only values in
// lo..hi when hi > lo (8 and 16 bits) or hi >= lo (32 and 64 bits): 1 and
// *found set to it, else 0.
int32_t __ZUNf90_finddup_in_range8(const void *values, int64_t n, int64_t stride, int64_t lo,
                                   int64_t hi, int64_t *found);
int32_t __ZUNf90_finddup_in_range16(const void *values, int64_t n, int64_t stride, int64_t lo,
                                    int64_t hi, int64_t *found);
int32_t __ZUNf90_finddup_in_range32(const void *values, int64_t n, int64_t stride, int64_t lo,
                                    int64_t hi, int64_t *found);
int32_t __ZUNf90_finddup_in_range64(const void *values, int64_t n, int64_t stride, int64_t lo,
                                    int64_t hi, int64_t *found);

// INDEX, SCAN and VERIFY on strings of 1-, 2- and 4-byte characters; the
// lengths count characters; results are 1-based positions, 0 for none.
int32_t __ZUNf90_chindex1(const uint8_t *s, const uint8_t *sub, int32_t slen, int32_t sublen);
int32_t __ZUNf90_chindex1b(const uint8_t *s, const uint8_t *sub, int32_t back, int32_t slen,
                           int32_t sublen);
int32_t __ZUNf90_chindex2(const uint16_t *s, const uint16_t *sub, int32_t slen, int32_t sublen);
int32_t __ZUNf90_chindex2b(const uint16_t *s, const uint16_t *sub, int32_t back, int32_t slen,
                           int32_t sublen);
int32_t __ZUNf90_chindex4(const uint32_t *s, const uint32_t *sub, int32_t slen, int32_t sublen);
int32_t __ZUNf90_chindex4b(const uint32_t *s, const uint32_t *sub, int32_t back, int32_t slen,
                           int32_t sublen);
int32_t __ZUNf90_scan(const uint8_t *s, const uint8_t *set, int32_t slen, int32_t setlen);
int32_t __ZUNf90_scan3(const uint8_t *s, const uint8_t *set, int32_t back, int32_t slen,
                       int32_t setlen);
int32_t __ZUNf90_scan2(const uint16_t *s, const uint16_t *set, int32_t slen, int32_t setlen);
int32_t __ZUNf90_scan2b(const uint16_t *s, const uint16_t *set, int32_t back, int32_t slen,
                        int32_t setlen);
int32_t __ZUNf90_scan4(const uint32_t *s, const uint32_t *set, int32_t slen, int32_t setlen);
int32_t __ZUNf90_scan4b(const uint32_t *s, const uint32_t *set, int32_t back, int32_t slen,
                        int32_t setlen);
int32_t __ZUNf90_verify(const uint8_t *s, const uint8_t *set, int32_t slen, int32_t setlen);
int32_t __ZUNf90_verify3(const uint8_t *s, const uint8_t *set, int32_t back, int32_t slen,
                         int32_t setlen);
int32_t __ZUNf90_verify2(const uint16_t *s, const uint16_t *set, int32_t slen, int32_t setlen);
int32_t __ZUNf90_verify2b(const uint16_t *s, const uint16_t *set, int32_t back, int32_t slen,
                          int32_t setlen);
int32_t __ZUNf90_verify4(const uint32_t *s, const uint32_t *set, int32_t slen, int32_t setlen);
int32_t __ZUNf90_verify4b(const uint32_t *s, const uint32_t *set, int32_t back, int32_t slen,
                          int32_t setlen);

// Character kinds by name, and UCS-4 to Shift_JIS ('?' for a code point
// without a code).  str_eq_keyw: the text, upper-cased by the "C" locale's
// rule and followed by nothing but blanks, equals the upper-case keyword.
int32_t __ZUNf90_cselect(const char *name, int32_t length);
int32_t __ZUNf90_cselectu(uint32_t default_kind, const char *name, int32_t length);
int32_t __ZUNf90_str_eq_keyw(const char *text, int32_t length, const char *keyword);
uint32_t __ZUNf90_ucs4_to_sjis2(int32_t code_point);
}

// ---------------------------------------------------------------------------
// Bessel functions of real arguments.  A kernel's selector picks J (0) or
// Y (anything else).  Orders are 64-bit; the C library's jn and yn (the
// exports below) take a C int.  An array form writes the orders n1 to n2
// into n2 - n1 + 1 contiguous elements of the argument's kind (binary16
// patterns in 16 bits for the half forms) and nothing when n2 < n1.
// ---------------------------------------------------------------------------
extern "C" {
double __ZUNf90_bessel_j0y0d(int32_t selector, double x);
double __ZUNf90_bessel_j1y1d(int32_t selector, double x);
float __ZUNf90_bessel_j0y0f(int32_t selector, float x);
float __ZUNf90_bessel_j1y1f(int32_t selector, float x);
double __ZUNf90_bessel_j0d(double x);
double __ZUNf90_bessel_j1d(double x);
double __ZUNf90_bessel_y0d(double x);
double __ZUNf90_bessel_y1d(double x);
float __ZUNf90_bessel_j0f(float x);
float __ZUNf90_bessel_j1f(float x);
float __ZUNf90_bessel_y0f(float x);
float __ZUNf90_bessel_y1f(float x);

double __ZUNf90_jn(int32_t n, double x);
double __ZUNf90_yn(int32_t n, double x);
float __ZUNf90_jn_f(int64_t n, float x);
float __ZUNf90_yn_f(int64_t n, float x);
void __ZUNf90_bessel_jn1n2d(int64_t n1, int64_t n2, double *result, double x);
void __ZUNf90_bessel_jn1n2f(int64_t n1, int64_t n2, float *result, float x);
void __ZUNf90_bessel_jn1n2h(int64_t n1, int64_t n2, HReal x, uint16_t *result);
void __ZUNf90_bessel_yn1n2d(int64_t n1, int64_t n2, double *result, double x);
void __ZUNf90_bessel_yn1n2f(int64_t n1, int64_t n2, float *result, float x);
void __ZUNf90_bessel_yn1n2h(int64_t n1, int64_t n2, HReal x, uint16_t *result);

// Double-double orders 0 and 1: the operand as (x.high, x.low).
DDReal __ZUNf90_bessel_j0y0_dd(int32_t selector, double xh, double xl);
DDReal __ZUNf90_bessel_j1y1_dd(int32_t selector, double xh, double xl);
DDReal __ZUNf90_bessel_j0_dd(double xh, double xl);
DDReal __ZUNf90_bessel_y0_dd(double xh, double xl);
DDReal __ZUNf90_bessel_j1_dd(double xh, double xl);
DDReal __ZUNf90_bessel_y1_dd(double xh, double xl);
DDReal __ZUNf90_bessel_jn_dd(int64_t n, double xh, double xl);
DDReal __ZUNf90_bessel_yn_dd(int64_t n, double xh, double xl);
void __ZUNf90_bessel_jn1n2_dd(int64_t n1, int64_t n2, DDReal *result, double xh, double xl);
void __ZUNf90_bessel_yn1n2_dd(int64_t n1, int64_t n2, DDReal *result, double xh, double xl);
}
