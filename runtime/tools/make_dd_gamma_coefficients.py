#!/usr/bin/env python3
"""Coefficient sets and held values of the double-double GAMMA and
LOG_GAMMA.

  coeff  Gamma(z + 1) = ((z + 22.5)/e)**(z + 0.5) (1 + sum c_k/(z + k),
           k = 1..21) / (e**22/sqrt(2 pi)), z in [-0.2, 1]: the 21 c_k, the
           leading term held at 1, fitted linearly for the least maximum
           relative error (least squares with Lawson's reweighting); and
           the same sum as one quotient P(z)/Q(z) of degrees 21/21, all of
           whose coefficients are positive.
  asycor   x (ln Gamma(x) - (ln sqrt(2 pi) - x) - (x - 1/2) ln x) as a
           polynomial of degree 12 in w = 1/x**2 for x >= 13.5 (w <= 1/182.25),
           highest power first: the Stirling series with its higher terms
           fitted.
  LOG_GAMMA intervals, rational R = P/Q with Q monic (counts: numerator
           count n + 1, denominator degree m), in the forms the routine
           evaluates:
             t R(t) = ln Gamma(1 + t)         t in [0, 1/8] and [-1/8, 0]
             t R(t) + c = ln Gamma(c + t)     centres 1.25, 1.75, 2 (c = 0),
                                              2.5, 3, ..., 13
             u**2 R(u) + c = ln Gamma(x0 + u) x0 the minimum of Gamma
           each fitted over the t the routine reaches, R relative.
  Held values ln Gamma(c) at the centres other than 1 and 2: a head, the
           value rounded down to a multiple of 2**-16, and the rest as a
           double-double; computed, not fitted.

    python3 make_dd_gamma_coefficients.py > ../dd_gamma_coefficients.inc
"""
import mpmath
from mpmath import mp, mpf

import dd_fit
import fit

DD = mpf(2) ** -106
# The minimum of Gamma as the routine holds it: head + (hi, lo).
X0 = mpf(1.4616241455078125) + mpf(7.999460549841262e-6) + mpf(3.7762852363109503e-22)


def stirling_correction(w):
    if w == 0:
        return mpf(1) / 12
    x = 1 / mpmath.sqrt(w)
    return x * (mpmath.loggamma(x) - (mpmath.log(2 * mpmath.pi) / 2 - x) - (x - mpf(1) / 2) * mpmath.log(x))


def centred(c):
    c = mpf(c)
    base = mpmath.loggamma(c)
    def f(t):
        # Near t = 0 the difference is lost to cancellation: its series.
        if abs(t) < mpf(10) ** -40:
            return mpmath.digamma(c) + mpmath.psi(1, c) * t / 2 + mpmath.psi(2, c) * t * t / 6
        return (mpmath.loggamma(c + t) - base) / t
    return f


def minimum_form(u):
    if abs(u) < mpf(10) ** -40:
        return mpmath.psi(1, X0) / 2 + mpmath.psi(2, X0) * u / 6 + mpmath.psi(3, X0) * u * u / 24
    return (mpmath.loggamma(X0 + u) - mpmath.loggamma(X0)) / (u * u)


# name, f, a, b, numerator count, denominator count
INTERVALS = [
    ("0_to_0pt125", centred(1), 0, mpf(1) / 8, 9, 8),
    ("around_1pt25", centred(mpf(5) / 4), mpf(-1) / 8, mpf(1) / 8, 10, 9),
    ("0pt375_to_0pt625", minimum_form, mpf(11) / 8 - X0, mpf(13) / 8 - X0, 9, 9),
    ("around_1pt75", centred(mpf(7) / 4), mpf(-1) / 8, mpf(1) / 8, 9, 9),
    ("0pt875_to_1", centred(1), mpf(-1) / 8, 0, 9, 9),
    ("around_2", centred(2), mpf(-1) / 8, mpf(3) / 8, 10, 10),
    ("around_2pt5", centred(mpf(5) / 2), mpf(-1) / 8, mpf(1) / 4, 9, 9),
    ("around_3", centred(3), mpf(-1) / 4, mpf(1) / 2, 10, 10),
]
for c, nc, dc in ((4, 10, 10), (5, 10, 9), (6, 9, 9), (7, 9, 8), (8, 9, 8), (9, 8, 8), (10, 8, 8),
                  (11, 8, 7), (12, 8, 7), (13, 8, 7)):
    INTERVALS.append(("around_%d" % c, centred(c), mpf(-1) / 2, mpf(1) / 2, nc, dc))

dd_fit.TASKS[:] = [("asycor", stirling_correction, 0, 1 / mpf("182.25"), 12, 0, "relative", DD)]
for name, f, a, b, nc, dc in INTERVALS:
    dd_fit.TASKS.append((name, f, a, b, nc - 1, dc, "relative", DD))


def lanczos():
    e = mpmath.e
    divisor = mpmath.exp(22) / mpmath.sqrt(2 * mpmath.pi)
    count = 240
    pts = fit.chebyshev_points(mpf("-0.2"), mpf(1), count)
    target = [mpmath.gamma(z + 1) * divisor / ((z + mpf("22.5")) / e) ** (z + mpf("0.5")) for z in pts]
    rows = [[1 / (z + k) for k in range(1, 22)] for z in pts]
    lam = [mpf(1)] * count
    best = None
    for _ in range(40):
        wrows = [[mpmath.sqrt(l) / a * b for b in r] for r, a, l in zip(rows, target, lam)]
        wrhs = [mpmath.sqrt(l) / a * (a - 1) for a, l in zip(target, lam)]
        c = fit.least_squares(wrows, wrhs)
        err = [abs((1 + mpmath.fsum(ck * b for ck, b in zip(c, r))) - a) / a for r, a in zip(rows, target)]
        worst = max(err)
        if best is None or worst < best[1]:
            best = (c, worst)
        total = mpmath.fsum(l * e_ for l, e_ in zip(lam, err))
        lam = [l * e_ / total for l, e_ in zip(lam, err)]
    c = best[0]
    rational_p, rational_q, rational_after = lanczos_rational(c, divisor)
    rounded = [mpf(fit.round_double_double(ck)[0]) + mpf(fit.round_double_double(ck)[1]) for ck in c]
    fine = fit.chebyshev_points(mpf("-0.2"), mpf(1), 2000)
    after = mpf(0)
    for z in fine:
        a = mpmath.gamma(z + 1) * divisor / ((z + mpf("22.5")) / e) ** (z + mpf("0.5"))
        s = mpf(1)
        for k in range(1, 22):
            s += rounded[k - 1] / (z + k)
        after = max(after, abs(s - a) / a)
    return c, best[1], after, rational_p, rational_q, rational_after


def polymul(a, b):
    r = [mpf(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            r[i + j] += x * y
    return r


def lanczos_rational(c, divisor):
    """The same sum as one quotient: Q(z) = (z + 1) ... (z + 21) and
    P(z) = Q(z) (1 + sum c_k/(z + k)), constant term first.  Every
    coefficient of both is positive, so that Horner's rule adds no
    cancellation for z >= 0 and little on [-0.2, 0)."""
    q = [mpf(1)]
    for k in range(1, 22):
        q = polymul(q, [mpf(k), mpf(1)])
    p = list(q)
    for k in range(1, 22):
        t = [mpf(1)]
        for j in range(1, 22):
            if j != k:
                t = polymul(t, [mpf(j), mpf(1)])
        for i, v in enumerate(t):
            p[i] += c[k - 1] * v
    assert all(v > 0 for v in p) and all(v > 0 for v in q)
    rp = [mpf(fit.round_double_double(v)[0]) + mpf(fit.round_double_double(v)[1]) for v in p]
    rq = [mpf(fit.round_double_double(v)[0]) + mpf(fit.round_double_double(v)[1]) for v in q]
    assert rq == q   # the integers of Q are exact in double-double
    after = mpf(0)
    for z in fit.chebyshev_points(mpf("-0.2"), mpf(1), 2000):
        a = mpmath.gamma(z + 1) * divisor / ((z + mpf("22.5")) / mpmath.e) ** (z + mpf("0.5"))
        after = max(after, abs(fit.polyval(rp, z) / fit.polyval(rq, z) - a) / a)
    return p, q, after


if __name__ == "__main__":
    results = dd_fit.run()
    coeff, fitted, after, lp, lq, rational_after = lanczos()
    report = ["coeff: 21 terms, g = 22, on z in [-0.2, 1]: relative error %s fitted, %s after rounding to"
              " double-double (of the sum, before its cancellation in double-double)"
              % (mpmath.nstr(fitted, 3), mpmath.nstr(after, 3)),
              "LANCZOS_P/LANCZOS_Q: the same sum as one quotient of degrees 21/21: relative error %s after"
              " rounding to double-double" % mpmath.nstr(rational_after, 3)]
    body = dd_fit.dd_array("coeff", [mpf(1)] + coeff, "the Lanczos sum: 1, then c_1 .. c_21")
    body += dd_fit.dd_array("LANCZOS_P", list(reversed(lp)), "the sum as P(z)/Q(z): P, highest power first")
    body += dd_fit.dd_array("LANCZOS_Q", list(reversed(lq)), "Q(z) = (z + 1) ... (z + 21), highest power first")
    body.append("")
    for task in dd_fit.TASKS:
        report.append(dd_fit.report_line(task[0], task, results[task[0]]))
    p, _, _, _ = results["asycor"]
    body += dd_fit.dd_array("asycor", list(reversed(p)), "Stirling's series: w**12 down to w**0, w = 1/x**2")
    body.append("")
    for name, f, a, b, nc, dc in INTERVALS:
        p, q, _, _ = results[name]
        body += dd_fit.dd_array("p_" + name, list(reversed(p)), name + ": numerator, highest power first")
        body += dd_fit.dd_array("q_" + name, list(reversed(q)), name + ": monic denominator")
    body.append("")
    body.append("// ln Gamma at the centres: a head (a multiple of 2**-16) and a double-double rest.")
    centres = [("1PT25", mpf(5) / 4), ("MINIMUM", X0), ("1PT75", mpf(7) / 4), ("2PT5", mpf(5) / 2)] + [
        ("%d" % c, mpf(c)) for c in range(3, 14)]
    for label, c in centres:
        v = mpmath.loggamma(c)
        h = mpmath.floor(v * 2 ** 16) / 2 ** 16
        hi, lo = fit.round_double_double(v - h)
        body.append("constexpr HeldValue LOG_GAMMA_AT_%s = {std::bit_cast<double>(uint64_t(0x%016X)), "
                    "{std::bit_cast<double>(uint64_t(0x%016X)), std::bit_cast<double>(uint64_t(0x%016X))}};  // %r"
                    % (label, fit.double_bits(float(h)), fit.double_bits(hi), fit.double_bits(lo), float(v)))
    dd_fit.write("make_dd_gamma_coefficients.py", report, body)
