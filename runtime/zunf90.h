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

// Double-double arithmetic.
DDReal __ZUNf90_ddprod_d_d(double x, double y);
DDReal __ZUNf90_dd_DIVIDE_d(double ah, double al, double b);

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
