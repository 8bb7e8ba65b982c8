// Kernel tables of the elemental intrinsics that the real-with-integer and
// real-to-integer folding drivers take: SCALE, SET_EXPONENT, the elemental
// BESSEL_JN and BESSEL_YN, CEILING, FLOOR and EXPONENT.
#pragma once

#include <cstdint>

#include "arith/kernel_table.h"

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

extern const Kernel_table scale_fun, set_exponent_fun, bessel_jn_fun, bessel_yn_fun;
extern const Kernel_table ceiling_fun, floor_fun, exponent_fun;
