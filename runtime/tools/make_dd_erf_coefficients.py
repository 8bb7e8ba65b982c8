#!/usr/bin/env python3
"""Coefficient sets and held values of the double-double ERF, ERFC and
ERFC_SCALED, fitted with dd_fit.py (fit.py) in the forms the routines
evaluate, every Q monic with its leading 1 not stored, lists highest power
first:

    A/B    erf y = y (1 + A(w)/B(w)), w = y*y, |y| < 0.875; degrees 8/9,
           weighted by the relative error of erf
    C/D    erf y = C(t)/D(t) + 0.8450629115104675, t = y - 1 in [-1/8, 0];
           degrees 8/9, relative error of erf
    E_N/E_D row k - 2, k = 2..9: erfc y = t R(t) + erfc(k/8), t = y - k/8 in
           [0, 1/8]; degrees 8/8, R relative
    S_N/S_D interval j = 0..7: y erfc_scaled y = R(w), w = 1/y**2,
           8/(j + 1) < y <= 8/j (j = 0: 8 < y <= 128); numerator and
           denominator counts 10 12 12 11 11 10 10 10 / 9 11 11 11 10 10 10 9
           (numerator degree one less than its count), R relative

Held values: erfc(k/8) = erfval_part2[k - 2] + erfval_part1[k - 2], the head the
value rounded down to a multiple of 2**-16 (at most 17 significant bits),
the rest its remainder as a double-double; computed, not fitted.

    python3 make_dd_erf_coefficients.py > ../dd_erf_coefficients.inc
"""
import mpmath
from mpmath import mp, mpf

import dd_fit

SQRT_PI = mpmath.sqrt(mpmath.pi)
C_OFFSET = mpf(0.8450629115104675)
DD = mpf(2) ** -106
NUM_COUNTS = [10, 12, 12, 11, 11, 10, 10, 10]
DEN_COUNTS = [9, 11, 11, 11, 10, 10, 10, 9]


def erf_ratio(w):
    if w == 0:
        return 2 / SQRT_PI - 1
    y = mpmath.sqrt(w)
    return mpmath.erf(y) / y - 1


def erf_near_one(t):
    return mpmath.erf(1 + t) - C_OFFSET


def erfc_step(k):
    base = mpf(k) / 8
    def f(t):
        if t == 0:
            return -2 / SQRT_PI * mpmath.exp(-base * base)
        return (mpmath.erfc(base + t) - mpmath.erfc(base)) / t
    return f


def scaled_tail(w):
    y = 1 / mpmath.sqrt(w)
    return y * mpmath.erfc(y) * mpmath.exp(y * y)


dd_fit.TASKS[:] = [
    ("ERF_AB", erf_ratio, 0, mpf("0.765625"), 8, 9, lambda v, y: 1 / (1 + y), DD),
    ("ERF_CD", erf_near_one, mpf(-1) / 8, 0, 8, 9, lambda v, y: 1 / (y + C_OFFSET), DD),
]
for k in range(2, 10):
    dd_fit.TASKS.append(("ERFC_E%d" % k, erfc_step(k), 0, mpf(1) / 8, 8, 8, "relative", DD))
for j in range(8):
    lo = mpf(1) / 128 ** 2 if j == 0 else (mpf(j) / 8) ** 2
    hi = (mpf(j + 1) / 8) ** 2
    dd_fit.TASKS.append(("ERFC_S%d" % j, scaled_tail, lo, hi, NUM_COUNTS[j] - 1, DEN_COUNTS[j], "relative", DD))

if __name__ == "__main__":
    results = dd_fit.run()
    report, body = [], []
    for task in dd_fit.TASKS:
        report.append(dd_fit.report_line(task[0], task, results[task[0]]))

    def lists(name):
        p, q, _, _ = results[name]
        return list(reversed(p)), list(reversed(q))

    for name, num, den in (("ERF_AB", "a", "b"), ("ERF_CD", "c", "d")):
        p, q = lists(name)
        body += dd_fit.dd_array(num, p, name + ": numerator, highest power first")
        body += dd_fit.dd_array(den, q, name + ": monic denominator without its leading 1")
        body.append("")
    body.append("// ERFC rows k - 2 for k = 2..9 (t = y - k/8): numerators, then denominators.")
    body.append("constexpr DDReal e_n[8][9] = {")
    for k in range(2, 10):
        body.append("  {")
        body += [l for l in dd_fit.dd_array("x", lists("ERFC_E%d" % k)[0])[1:-1]]
        body.append("  },")
    body.append("};")
    body.append("constexpr DDReal e_d[8][8] = {")
    for k in range(2, 10):
        body.append("  {")
        body += [l for l in dd_fit.dd_array("x", lists("ERFC_E%d" % k)[1])[1:-1]]
        body.append("  },")
    body.append("};")
    body.append("")
    for j in range(8):
        p, q = lists("ERFC_S%d" % j)
        body += dd_fit.dd_array("s%dn" % j, p, "interval %d: numerator, highest power first" % j)
        body += dd_fit.dd_array("s%dd" % j, q, "interval %d: monic denominator" % j)
    body.append("")
    heads, rests = [], []
    for k in range(2, 10):
        v = mpmath.erfc(mpf(k) / 8)
        h = mpmath.floor(v * 2 ** 16) / 2 ** 16
        heads.append(float(h))
        rests.append(v - h)
    body.append("// erfc(k/8) = erfval_part2[k - 2] + erfval_part1[k - 2], k = 2..9.")
    body.append("constexpr double erfval_part2[8] = {")
    body += ["    std::bit_cast<double>(uint64_t(0x%016X)),  // %r" % (dd_fit.fit.double_bits(h), h) for h in heads]
    body.append("};")
    body += dd_fit.dd_array("erfval_part1", rests)
    dd_fit.write("make_dd_erf_coefficients.py", report, body)
