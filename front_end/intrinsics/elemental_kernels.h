// The kernel tables of the elemental intrinsics, every one: the real and
// complex mathematical functions, the integer-valued, model and sign
// functions, the two-argument real functions and the real-with-integer
// ones.  A table holds a function's kernels for the four real (or
// complex) kinds, its generic number and its name (arith/kernel_table.h);
// the folding drivers take the kernel of the argument's kind from it.
//
// Kernels are reached through their tables.  Declared here besides the
// tables are only the kernels that a table of another file holds (ATAN2,
// DIM, MODULO and SIGN of the single, double and half kinds beside the
// MOD, MODULO and SIGN kernels of the two-argument tables) and the kernels
// of SCALE, SET_EXPONENT, the elemental Bessel functions of order N,
// CEILING, FLOOR and EXPONENT.
#pragma once

#include <cstdint>

#include "arith/kernel_table.h"

// One-argument real functions (real_kernels.cpp).
extern const Kernel_table real_acos_fun, real_acosh_fun, real_asin_fun, real_asinh_fun, real_atan_fun,
    real_atanh_fun, real_cos_fun, real_cosh_fun, real_exp_fun, real_log_fun, log10_fun, real_sin_fun,
    real_sinh_fun, real_sqrt_fun, real_tan_fun, real_tanh_fun;
extern const Kernel_table bessel_j0_fun, bessel_j1_fun, bessel_y0_fun, bessel_y1_fun;
extern const Kernel_table real_erf_fun, real_erfc_fun, real_erfc_scaled_fun, gamma_fun, log_gamma_fun;
// HYPOT (X, Y) (real_kernels.cpp).
extern const Kernel_table hypot_fun;

// Complex functions and CONJG (complex_kernels.cpp).
extern const Kernel_table complex_acos_fun, complex_acosh_fun, complex_asin_fun, complex_asinh_fun,
    complex_atan_fun, complex_atanh_fun, complex_cos_fun, complex_cosh_fun, complex_exp_fun, complex_log_fun,
    complex_sin_fun, complex_sinh_fun, complex_sqrt_fun, complex_tan_fun, complex_tanh_fun;
extern const Kernel_table complex_conjg_fun;

// Integer-valued and model functions (model_kernels.cpp); NEAREST (X, S)
// takes S as its sign.
extern const Kernel_table aint_fun, anint_fun, fraction_fun, real_spacing_fun, rrspacing_fun, nearest_fun;

// Two-argument real functions (binary_kernels.cpp).
extern const Kernel_table atan2_fun, dim_fun, mod_fun, modulo_fun, sign_fun;

// (integer operand, result, real operand): the integer first
// (elemental_kernels.cpp).
extern const Kernel_table scale_fun, set_exponent_fun, bessel_jn_fun, bessel_yn_fun;
// BESSEL_JN and BESSEL_YN (N1, N2, X): the transformational kernels of
// intrinsics/folding.h.
extern const Kernel_table bessel_jn1n2_fun, bessel_yn1n2_fun;
// A real argument, a 64-bit integer result (elemental_kernels.cpp).
extern const Kernel_table ceiling_fun, floor_fun, exponent_fun;

// Two-argument kernels: (result, first argument, second argument);
// double-double arguments as high and low parts, half ones as singles.
int r_atan2(float *r, float y, float x);
int d_atan2(double *r, double y, double x);
int dd_atan2(DDReal *r, double yh, double yl, double xh, double xl);
int h_atan2(float *r, float y, float x);
int r_dim(float *r, float x, float y);
int d_dim(double *r, double x, double y);
int dd_dim(DDReal *r, double xh, double xl, double yh, double yl);
int h_dim(float *r, float x, float y);
int r_mod(float *r, float x, float y);
int d_mod(double *r, double x, double y);
int dd_mod(DDReal *r, double xh, double xl, double yh, double yl);
int h_mod(float *r, float x, float y);
int r_modulo(float *r, float a, float p);
int d_modulo(double *r, double a, double p);
int dd_modulo(DDReal *r, double ah, double al, double ph, double pl);
int h_modulo(float *r, float a, float p);
int r_sign(float *r, float a, float b);
int d_sign(double *r, double a, double b);
int dd_sign(DDReal *r, double ah, double al, double bh, double bl);
int h_sign(float *r, float a, float b);

// (integer operand, result, real operand): the integer first.
int r_scale(int64_t i, float *r, float x);
int d_scale(int64_t i, double *r, double x);
int dd_scale(int64_t i, DDReal *r, double xh, double xl);
int h_scale(int64_t i, float *r, float x);
int r_set_exponent(int64_t i, float *r, float x);
int d_set_exponent(int64_t i, double *r, double x);
int dd_set_exponent(int64_t i, DDReal *r, double xh, double xl);
int h_set_exponent(int64_t i, float *r, float x);
int r_bessel_jn(int64_t n, float *r, float x);
int d_bessel_jn(int64_t n, double *r, double x);
int dd_bessel_jn(int64_t n, DDReal *r, double xh, double xl);
int h_bessel_jn(int64_t n, float *r, float x);
int r_bessel_yn(int64_t n, float *r, float x);
int d_bessel_yn(int64_t n, double *r, double x);
int dd_bessel_yn(int64_t n, DDReal *r, double xh, double xl);
int h_bessel_yn(int64_t n, float *r, float x);

// (64-bit result, real operand); the half EXPONENT kernel takes binary16
// bits first.
int r_ceiling(int64_t *v, float x);
int d_ceiling(int64_t *v, double x);
int dd_ceiling(int64_t *v, double xh, double xl);
int r_floor(int64_t *v, float x);
int d_floor(int64_t *v, double x);
int dd_floor(int64_t *v, double xh, double xl);
int r_exponent(int64_t *v, float x);
int d_exponent(int64_t *v, double x);
int dd_exponent(int64_t *v, double xh, double xl);
int h_exponent(uint32_t bits, int64_t *v);
