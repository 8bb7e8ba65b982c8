#!/usr/bin/env python3
"""Coefficient sets of the single and double ERF, ERFC and ERFC_SCALED.

The three rational forms of the error-function kernels, refitted with
fit.py in the forms the kernels evaluate (Q monic, its leading 1 not
stored):

    A/B  erf x = x A(z)/B(z), z = x*x, degrees 4/4, relative error of erf,
         fitted for |x| up to 0.5 (the kernel uses it up to 0.46875)
    C/D  exp(y*y) erfc y = C(y)/D(y), y in [0.46875, 4], degrees 8/8,
         relative error
    P/Q  erfc y = exp(-y*y)/y (1/sqrt(pi) - w P(w)/Q(w)), w = 1/y**2 in
         (0, 1/16], degrees 5/5, relative error of erfc

The double kernel takes the sets rounded to double, the single kernel the
same fits rounded to single.

    python3 make_erf_coefficients.py > ../real_erf_coefficients.inc
"""
import sys

import mpmath
from mpmath import mp, mpf

import fit

mp.prec = 256
SQRT_PI = mpmath.sqrt(mpmath.pi)


def erf_ratio(z):
    if z == 0:
        return 2 / SQRT_PI
    s = mpmath.sqrt(z)
    return mpmath.erf(s) / s


def scaled_erfc(y):
    return mpmath.exp(y * y) * mpmath.erfc(y)


def asymptotic_ratio(w):
    if w == 0:
        return 1 / (2 * SQRT_PI)
    y = 1 / mpmath.sqrt(w)
    return (1 / SQRT_PI - y * scaled_erfc(y)) / w


def erfc_weight(w, r):
    # Relative error of erfc from an error in P/Q: w / (1/sqrt(pi) - w P/Q).
    return w / (1 / SQRT_PI - w * r)


ab = fit.fit(erf_ratio, 0, mpf("0.25"), 4, 4)
cd = fit.fit(scaled_erfc, mpf("0.46875"), 4, 8, 8)
pq = fit.fit(asymptotic_ratio, 0, mpf(1) / 16, 5, 5, weight=erfc_weight)

inc = fit.Include("make_erf_coefficients.py")
for suffix, fmt in (("", "double"), ("_F", "single")):
    inc.add("ERF_AB" + suffix, ab, fmt, names=("ERF_A" + suffix, "ERF_B" + suffix))
    inc.add("ERF_CD" + suffix, cd, fmt, names=("ERF_C" + suffix, "ERF_D" + suffix))
    inc.add("ERF_PQ" + suffix, pq, fmt, names=("ERF_P" + suffix, "ERF_Q" + suffix))
inc.write(sys.stdout)
