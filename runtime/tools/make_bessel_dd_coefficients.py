#!/usr/bin/env python3
"""Coefficient sets of the double-double Bessel functions of orders 0 and 1.

Fitted with fit.py in the forms the kernels evaluate, rounded to
double-double (hi, lo), highest power first, denominators monic:

  x <= 2, z = x*x (paired: numerator degree n - 1, denominator degree n)
    order 0  J0 = 1 - z/4 + z**2 R(z)                      J0_2, paired 7
             Y0 = R(z) + (2/pi) ln(x) J0(x)                 Y0_2, paired 8
    order 1  J1 = x/2 + x z R(z)                            J0_2, paired 7
             Y1 = x R(z) - 2/(pi x) + (2/pi) ln(x) J1(x)    Y0_2, paired 8
  x > 2, z = 1/x**2, Hankel's P = 1 + z Rp(z), Q = (c0 + z Rq(z))/x with
  c0 = -1/8 (order 0) or 3/8 (order 1), on eight intervals of x:
  [16, inf), [8, 16), [16/3, 8), [4, 16/3), [16/5, 4), [8/3, 16/5),
  [16/7, 8/3), (2, 16/7), with the degrees of the kernels' tables.

Rp and Rq are fitted for their relative error; the small-argument Y forms,
whose R changes sign, for the error relative to |R| + 1/16.  P and Q come
from mpmath's J and Y below x = 200 and from the asymptotic series above
(whose smallest term there is far below the working precision).

    python3 make_bessel_dd_coefficients.py 0 > ../bessel_dd0_coefficients.inc
    python3 make_bessel_dd_coefficients.py 1 > ../bessel_dd1_coefficients.inc
"""
import multiprocessing
import sys

import mpmath
from mpmath import mp, mpf

import fit

mp.prec = 400
ORDER = int(sys.argv[1])
TWO_BY_PI = 2 / mpmath.pi

BOUNDS = [mpf(16), mpf(8), mpf(16) / 3, mpf(4), mpf(16) / 5, mpf(8) / 3, mpf(16) / 7, mpf(2)]
if ORDER == 0:
    NAMES = ["X_GE_16", "8_LE_X_LE_16", "5p333_LE_X_LE_8", "4_LE_X_LE_5p333", "3p2_LE_X_LE_4",
             "2p667_LE_X_LE_3p2", "2p286_LE_X_LE_2p667", "2_LE_X_LE_2p286"]
    # (numerator entries, denominator degree) of Rp and Rq per interval
    COUNTS = [((10, 10), (11, 10)), ((11, 11), (12, 12)), ((11, 10), (11, 11)), ((10, 10), (11, 10)),
              ((10, 10), (11, 10)), ((10, 9), (10, 10)), ((10, 9), (10, 9)), ((9, 9), (10, 9))]
    P_PREFIX, Q_PREFIX, SEP = "P_", "Q_", "_"
else:
    NAMES = ["16", "8_16", "533_8", "4_533", "320_4", "267_320", "228_267", "2_228"]
    COUNTS = [((10, 10), (11, 10)), ((12, 11), (12, 12)), ((11, 11), (11, 11)), ((11, 10), (11, 10)),
              ((10, 10), (10, 10)), ((10, 9), (10, 10)), ((10, 9), (10, 9)), ((9, 9), (10, 9))]
    P_PREFIX, Q_PREFIX, SEP = "P", "Q", "_"
C0 = mpf(-1) / 8 if ORDER == 0 else mpf(3) / 8


def asymptotic_pq(nu, x):
    mu = 4 * nu * nu
    p, q = mpf(0), mpf(0)
    term = mpf(1)
    k = 0
    eps = mpf(2) ** (-mp.prec - 10)
    while True:
        if k > 0:
            term = term * (mu - (2 * k - 1) ** 2) / (k * 8 * x)
        if abs(term) < eps:
            break
        if k % 2 == 0:
            p += (-1) ** (k // 2) * term
        else:
            q += (-1) ** (k // 2) * term
        k += 1
    return p, q


MEMO = {}


def hankel_pq(z):
    if z not in MEMO:
        x = 1 / mpmath.sqrt(z)
        if x >= 200:
            MEMO[z] = asymptotic_pq(ORDER, x)
        else:
            phi = x - (2 * ORDER + 1) * mpmath.pi / 4
            amp = mpmath.sqrt(2 / (mpmath.pi * x))
            j, y = mpmath.besselj(ORDER, x), mpmath.bessely(ORDER, x)
            c, s = mpmath.cos(phi), mpmath.sin(phi)
            MEMO[z] = ((j * c + y * s) / amp, (y * c - j * s) / amp)
    return MEMO[z]


def rp(z):
    if z == 0:
        return mpf(-9) / 128 if ORDER == 0 else mpf(15) / 128
    return (hankel_pq(z)[0] - 1) / z


def rq(z):
    if z == 0:
        return mpf(75) / 1024 if ORDER == 0 else mpf(-105) / 1024
    return (hankel_pq(z)[1] * (1 / mpmath.sqrt(z)) - C0) / z


def small_j(z):
    if z == 0:
        return mpf(1) / 64 if ORDER == 0 else mpf(-1) / 16
    x = mpmath.sqrt(z)
    if ORDER == 0:
        return (mpmath.besselj(0, x) - 1 + z / 4) / (z * z)
    return (mpmath.besselj(1, x) / x - mpf(1) / 2) / z


def small_y(z):
    if z == 0:
        if ORDER == 0:
            return TWO_BY_PI * (mpmath.euler - mpmath.log(2))
        # x R -> Y1 + 2/(pi x) - (2/pi) ln(x) J1 as x -> 0: x (1/pi)(gamma - ln 2 - 1/2) ...
        x = mpf(10) ** -60
    else:
        x = mpmath.sqrt(z)
    if ORDER == 0:
        return mpmath.bessely(0, x) - TWO_BY_PI * mpmath.log(x) * mpmath.besselj(0, x)
    return (mpmath.bessely(1, x) + TWO_BY_PI / x - TWO_BY_PI * mpmath.log(x) * mpmath.besselj(1, x)) / x


def soft_relative(v, y):
    return 1 / (abs(y) + mpf(1) / 16)


def cached(f):
    memo = {}

    def g(v):
        if v not in memo:
            memo[v] = f(v)
        return memo[v]
    return g


def fit_plan(k):
    # Fits 0..15: Rp, Rq of each interval; 16, 17: the small-argument J and
    # Y.  (function, interval, degrees, weight)
    if k == 16:
        return small_j, 0, 4, 6, 7, "relative"
    if k == 17:
        return small_y, 0, 4, 7, 8, soft_relative
    interval, which = divmod(k, 2)
    x_lo = BOUNDS[interval]
    x_hi = BOUNDS[interval - 1] if interval > 0 else None
    z_lo = mpf(0) if x_hi is None else 1 / x_hi ** 2
    z_hi = 1 / x_lo ** 2
    n, m = COUNTS[interval][which]
    return (rp if which == 0 else rq), z_lo, z_hi, n - 1, m, "relative"


def job(k):
    f, a, b, n, m, weight = fit_plan(k)
    result = fit.fit(cached(f), a, b, n, m, weight=weight, lawson=40, remez=10, grid=2000)
    sys.stderr.write("fitted %d\n" % k)
    return result.p, result.q, result.error


if __name__ == "__main__":
    with multiprocessing.get_context("fork").Pool(18) as pool:
        outcomes = pool.map(job, range(18))
    # Only the coefficients travel back from the workers.
    results = []
    for k, (p, q, error) in enumerate(outcomes):
        f, a, b, n, m, weight = fit_plan(k)
        r = fit.Fit(p, q, error)
        r.f = f
        r.weight = (lambda v, y: 1 / y) if weight == "relative" else weight
        r.interval = (a, b)
        results.append(r)
    inc = fit.Include("make_bessel_dd_coefficients.py")
    inc.add("J0_2", results[16], "dd", order="descending", names=("J0_2_NUM", "J0_2_DENOM"), grid=300)
    inc.add("Y0_2", results[17], "dd", order="descending", names=("Y0_2_NUM", "Y0_2_DENOM"), grid=300)
    for interval in range(8):
        for which, prefix in ((0, P_PREFIX), (1, Q_PREFIX)):
            name = prefix + NAMES[interval]
            inc.add(name, results[2 * interval + which], "dd", order="descending",
                    names=(name + "_NUM", name + "_DENOM"), grid=300)
    inc.write(sys.stdout)
