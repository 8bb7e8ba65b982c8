// The per-kind kernels of + - * / and negation, and of the powers, for
// every real and complex kind, with the operator kernel tables.
#pragma once

#include <cstdint>

#include "arith/kernel_table.h"

int r_plus(float *r, float a, float b);
int r_minus(float *r, float a, float b);
int r_times(float *r, float a, float b);
int r_divide(float *r, float a, float b);
int d_plus(double *r, double a, double b);
int d_minus(double *r, double a, double b);
int d_times(double *r, double a, double b);
int d_divide(double *r, double a, double b);
int dd_plus(DDReal *r, double ah, double al, double bh, double bl);
int dd_minus(DDReal *r, double ah, double al, double bh, double bl);
int dd_times(DDReal *r, double ah, double al, double bh, double bl);
int dd_divide(DDReal *r, double ah, double al, double bh, double bl);
int h_plus(float *r, float a, float b);
int h_minus(float *r, float a, float b);
int h_times(float *r, float a, float b);
int h_divide(float *r, float a, float b);

int c_plus(Complex *r, Complex a, Complex b);
int c_minus(Complex *r, Complex a, Complex b);
int c_times(Complex *r, Complex a, Complex b);
int c_divide(Complex *r, Complex a, Complex b);
int dc_plus(DComplex *r, double are, double aim, double bre, double bim);
int dc_minus(DComplex *r, double are, double aim, double bre, double bim);
int dc_times(DComplex *r, double are, double aim, double bre, double bim);
int dc_divide(DComplex *r, double are, double aim, double bre, double bim);
int ddc_plus(DDComplex *r, DDComplex a, DDComplex b);
int ddc_minus(DDComplex *r, DDComplex a, DDComplex b);
int ddc_times(DDComplex *r, DDComplex a, DDComplex b);
int ddc_divide(DDComplex *r, DDComplex a, DDComplex b);
int hc_plus(HComplex a, HComplex b, HComplex *r);
int hc_minus(HComplex a, HComplex b, HComplex *r);
int hc_times(HComplex a, HComplex b, HComplex *r);
int hc_divide(HComplex a, HComplex b, HComplex *r);

int f_negate(float *r, float a);
int d_negate(double *r, double a);
int dd_negate(DDReal *r, double ah, double al);
int h_negate(float *r, float a);

// Powers: a real or complex base to an integer power (the exponent first,
// except for half complex), a real to a real power, a real to exactly
// 1.5, a complex to a complex power.
int r_exponi(int64_t n, float *r, float x);
int d_exponi(int64_t n, double *r, double x);
int dd_exponi(int64_t n, DDReal *r, double xh, double xl);
int h_exponi(int64_t n, float *r, float x);
int c_exponi(int64_t n, Complex *r, Complex z);
int dc_exponi(int64_t n, DComplex *r, double zre, double zim);
int ddc_exponi(int64_t n, DDComplex *r, DDComplex z);
int hc_exponi(HComplex z, int64_t n, HComplex *r);
int r_exponr(float *r, float x, float y);
int d_exponr(double *r, double x, double y);
int dd_exponr(DDReal *r, double xh, double xl, double yh, double yl);
int h_exponr(float *r, float x, float y);
int r_exponr15(float *r, float x, float y);
int d_exponr15(double *r, double x, double y);
int dd_exponr15(DDReal *r, double xh, double xl, double yh, double yl);
int h_exponr15(float *r, float x, float y);
int c_exponc(Complex *r, Complex z, Complex w);
int dc_exponc(DComplex *r, double zre, double zim, double wre, double wim);
int ddc_exponc(DDComplex *r, DDComplex z, DDComplex w);
int hc_exponc(HComplex z, HComplex w, HComplex *r);

// The operator tables (generic number 0; the name is the operation text
// the driver gives each fold) and the constant negation table.
extern const Kernel_table rplus_fun, rminus_fun, rtimes_fun, rdivide_fun;
extern const Kernel_table rexponi_fun, rexponr_fun, rexponr15_fun;
extern const Kernel_table cplus_fun, cminus_fun, ctimes_fun, cdivide_fun, cexponc_fun;
extern const Kernel_table negate_fun;
