#!/usr/bin/env python3
"""Coefficient set of the double GAMMA on [1, 2].

Refitted with fit.py in the form the routine evaluates,

    gamma(1 + z) = z P(z)/Q(z) + 1,   z in [0, 1],

P of degree 7, Q monic of degree 8 (its leading 1 not stored), so P/Q
approximates (gamma(1 + z) - 1)/z; the error minimised is the relative error
of gamma(1 + z), z (P/Q - f)/gamma(1 + z).  Rounded to double; stored with
the highest power first (P1 multiplies z**7, Q1 z**7 after the leading z**8),
the order in which the routine's Horner loop reads them.

    python3 make_gamma_coefficients.py > ../real_gamma_coefficients.inc
"""
import sys

import mpmath
from mpmath import mp, mpf

import fit

mp.prec = 256


def ratio(z):
    if z == 0:
        return -mpmath.euler
    return (mpmath.gamma(1 + z) - 1) / z


def gamma_relative(z, r):
    return z / mpmath.gamma(1 + z)


pq = fit.fit(ratio, 0, 1, 7, 8, weight=gamma_relative)
inc = fit.Include("make_gamma_coefficients.py")
inc.add("GAMMA", pq, "double", order="descending", names=("GAMMA_P", "GAMMA_Q"))
inc.write(sys.stdout)
