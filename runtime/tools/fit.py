#!/usr/bin/env python3
"""Rational minimax fitting for the run-time library's coefficient sets.

A set is fitted in exactly the form its routine evaluates:

    f(v) ~ P(v) / Q(v),   P of degree n, Q of degree m and monic (the
                          leading 1 is not stored; m = 0 gives a polynomial)

on an interval [a, b] of the routine's variable v (x*x, |x|, 1/x**2, 2f - 1,
...), minimising max |weight(v) * (P(v)/Q(v) - f(v))|.  A relative fit uses
weight = 1/f; fixed terms of a form (the z*P(z)/Q(z) + 1 of GAMMA, the
x*(1 + ...) of an odd function) go into f and the weight, so that the error
minimised is the error of the routine's result.

Method, all in mpmath at a working precision well above the target's:
  1. a linearised weighted least-squares start on Chebyshev points,
     iterated (Loeb's divisor: the previous denominator) with Lawson's
     reweighting, which drives the error towards equal ripple;
  2. Remez exchange: on n + m + 2 reference points (the extrema of the
     error), solve w_i (f_i Q(v_i) - P(v_i)) = (-1)**i E Q(v_i) for P, Q
     and E (the nonlinear E found by iterating the linear solve), move the
     references to the new extrema, and repeat until the levelled error
     and the maximum agree.
The coefficients are then rounded to double, to single, or to double-double
(hi = round(c), lo = round(c - hi)), and the error is measured again with
the rounded values on a fine grid.  The report gives both.

Used as a module by the make_*_coefficients.py scripts; each script fits
its sets, writes one generated include (the constant form of the library:
std::bit_cast<double>(uint64_t(0x...)) // decimal) and prints its report
to stderr.  Everything is deterministic: the same mpmath and the same
arguments give the same bits.
"""
import struct
import sys

import mpmath
from mpmath import mp, mpf


# ---------------------------------------------------------------------------
# Rounding to the library's formats.

def double_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def single_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def round_double(c):
    return float(c)  # mpmath rounds to nearest


def round_single(c):
    # Nearest binary32 of c (normal range), without passing through double.
    if c == 0:
        return 0.0
    e = int(mpmath.floor(mpmath.log(abs(c), 2)))
    scaled = c * mpf(2) ** (23 - e)
    q = mpmath.nint(scaled)
    if abs(q) >= 2 ** 24:  # rounding carried into the next binade
        e += 1
        q = mpmath.nint(c * mpf(2) ** (23 - e))
    return float(q * mpf(2) ** (e - 23))


def round_double_double(c):
    hi = float(c)
    lo = float(c - mpf(hi))
    return hi, lo


# ---------------------------------------------------------------------------
# Polynomials: coefficient lists from the constant term up.

def polyval(coeffs, v):
    r = mpf(0)
    for c in reversed(coeffs):
        r = r * v + c
    return r


def rational(p, q, v):
    return polyval(p, v) / polyval(list(q) + [mpf(1)], v)


def chebyshev_points(a, b, count):
    return [(a + b) / 2 + (b - a) / 2 * mpmath.cos(mpmath.pi * (count - 1 - k) / (count - 1)) for k in range(count)]


def solve(rows, rhs):
    return list(mpmath.lu_solve(mpmath.matrix(rows), mpmath.matrix(rhs)))


def least_squares(rows, rhs):
    # Normal equations; the working precision absorbs their conditioning.
    k = len(rows[0])
    ata = [[mpmath.fsum(r[i] * r[j] for r in rows) for j in range(k)] for i in range(k)]
    atb = [mpmath.fsum(r[i] * y for r, y in zip(rows, rhs)) for i in range(k)]
    return solve(ata, atb)


class Fit:
    """Outcome of one fit: coefficient lists (constant term first; q without
    its leading 1), the levelled error and the maximum error found."""

    def __init__(self, p, q, error):
        self.p = p
        self.q = q
        self.error = error


def _errors(f_values, weights, points, p, q):
    return [w * (rational(p, q, v) - fv) for v, fv, w in zip(points, f_values, weights)]


def _lawson(f, weight, a, b, n, m, count, iterations):
    points = chebyshev_points(a, b, count)
    fv = [f(v) for v in points]
    wv = [weight(v, y) for v, y in zip(points, fv)]
    lam = [mpf(1)] * count
    qprev = [mpf(1)] * count
    best = None
    for _ in range(iterations):
        rows, rhs = [], []
        for i, v in enumerate(points):
            s = mpmath.sqrt(lam[i]) * wv[i] / qprev[i]
            row = [-s * v ** k for k in range(n + 1)] + [s * fv[i] * v ** k for k in range(m)]
            rows.append(row)
            rhs.append(-s * fv[i] * v ** m)
        sol = least_squares(rows, rhs)
        p, q = sol[:n + 1], sol[n + 1:]
        err = _errors(fv, wv, points, p, q)
        worst = max(abs(e) for e in err)
        if best is None or worst < best.error:
            best = Fit(p, q, worst)
        qprev = [polyval(list(q) + [mpf(1)], v) for v in points]
        total = mpmath.fsum(lam[i] * abs(err[i]) for i in range(count))
        lam = [lam[i] * abs(err[i]) / total for i in range(count)]
    return best


def _extrema(f, weight, a, b, p, q, grid):
    # Alternating extrema of the error on a fine grid refined by golden
    # section: one point per sign run, the largest of the run.
    pts = chebyshev_points(a, b, grid)
    err = [weight(v, f(v)) * (rational(p, q, v) - f(v)) for v in pts]
    runs = []
    for v, e in zip(pts, err):
        s = 1 if e >= 0 else -1
        if runs and runs[-1][0] == s:
            if abs(e) > abs(runs[-1][2]):
                runs[-1] = (s, v, e)
        else:
            runs.append((s, v, e))
    return runs


def _remez(f, weight, a, b, n, m, start, steps, grid):
    p, q = start.p, start.q
    count = n + m + 2
    best = start
    for _ in range(steps):
        runs = _extrema(f, weight, a, b, p, q, grid)
        if len(runs) < count:
            break
        # Keep the count largest alternating extrema (drop the smaller end).
        while len(runs) > count:
            if abs(runs[0][2]) < abs(runs[-1][2]):
                runs.pop(0)
            else:
                runs.pop()
        refs = [r[1] for r in runs]
        fv = [f(v) for v in refs]
        wv = [weight(v, y) for v, y in zip(refs, fv)]
        e_level = mpmath.fsum(abs(r[2]) for r in runs) / count
        sign0 = runs[0][0]
        newp, newq = p, q
        for _ in range(8):
            rows, rhs = [], []
            for i, v in enumerate(refs):
                sgn = sign0 * (-1) ** i
                # w (P - f Q) = sgn E Q  ->  w P - (w f + sgn E) Q = 0
                coef_q = wv[i] * fv[i] + sgn * e_level
                row = [wv[i] * v ** k for k in range(n + 1)] + [-coef_q * v ** k for k in range(m)] + [
                    -sgn * polyval(list(newq) + [mpf(1)], v)]
                rows.append(row)
                rhs.append(coef_q * v ** m)
            sol = solve(rows, rhs)
            newp, newq = sol[:n + 1], sol[n + 1:n + 1 + m]
            e_level = e_level + sol[-1]
        p, q = newp, newq
        runs = _extrema(f, weight, a, b, p, q, grid)
        worst = max(abs(r[2]) for r in runs)
        if worst < best.error:
            best = Fit(p, q, worst)
        if worst <= abs(e_level) * (1 + mpf(10) ** -4):
            break
    return best


def fit(f, a, b, n, m, weight="relative", points=None, lawson=60, remez=12, grid=4000):
    """Minimax P/Q of degrees n, m (Q monic) for f on [a, b]."""
    if weight == "relative":
        wfun = lambda v, y: 1 / y
    elif weight == "absolute":
        wfun = lambda v, y: mpf(1)
    else:
        wfun = weight
    a, b = mpf(a), mpf(b)
    count = points or max(6 * (n + m + 2), 60)
    start = _lawson(f, wfun, a, b, n, m, count, lawson)
    result = _remez(f, wfun, a, b, n, m, start, remez, grid)
    result.weight = wfun
    result.f = f
    result.interval = (a, b)
    return result


def max_error(f, weight, a, b, p, q, grid=4000):
    pts = chebyshev_points(a, b, grid)
    return max(abs(weight(v, f(v)) * (rational(p, q, v) - f(v))) for v in pts)


# ---------------------------------------------------------------------------
# Output.

class Include:
    """Collects coefficient arrays and report lines for one generated include."""

    def __init__(self, generator):
        self.generator = generator
        self.body = []
        self.report = []

    def note(self, line):
        self.report.append(line)

    def add(self, name, result, fmt, order="ascending", label="", grid=4000, names=None):
        """Round the fit's P and Q to fmt ('double', 'single' or 'dd') and
        emit the arrays name_P and name_Q, or the two names given."""
        num_name, den_name = names or (name + "_P", name + "_Q")
        a, b = result.interval
        rounded_p, rounded_q, lines_p, lines_q = [], [], [], []
        for coeffs, rounded, lines in ((result.p, rounded_p, lines_p), (result.q, rounded_q, lines_q)):
            for c in coeffs:
                if fmt == "double":
                    d = round_double(c)
                    rounded.append(mpf(d))
                    lines.append("    std::bit_cast<double>(uint64_t(0x%016X)),  // %r" % (double_bits(d), d))
                elif fmt == "single":
                    s = round_single(c)
                    rounded.append(mpf(s))
                    lines.append("    std::bit_cast<float>(uint32_t(0x%08X)),  // %r" % (single_bits(s), s))
                else:
                    hi, lo = round_double_double(c)
                    rounded.append(mpf(hi) + mpf(lo))
                    lines.append("    {std::bit_cast<double>(uint64_t(0x%016X)), std::bit_cast<double>(uint64_t(0x%016X))},"
                                 "  // %r" % (double_bits(hi), double_bits(lo), hi))
        after = max_error(result.f, result.weight, a, b, rounded_p, rounded_q, grid)
        self.report.append("%s: degrees %d/%d on [%s, %s], %s: error %s fitted, %s after rounding"
                           % (name, len(result.p) - 1, len(result.q), mpmath.nstr(a, 8), mpmath.nstr(b, 8),
                              fmt, mpmath.nstr(result.error, 4), mpmath.nstr(after, 4)))
        ctype = {"double": "double", "single": "float", "dd": "DDReal"}[fmt]
        if order == "descending":
            lines_p.reverse()
            lines_q.reverse()
        direction = "highest power first" if order == "descending" else "constant term first"
        self.body.append("// %s: numerator, %s%s" % (name, direction, (" (" + label + ")") if label else ""))
        self.body.append("constexpr %s %s[%d] = {" % (ctype, num_name, len(lines_p)))
        self.body.extend(lines_p)
        self.body.append("};")
        if lines_q:
            self.body.append("// %s: monic denominator without its leading 1, %s" % (name, direction))
            self.body.append("constexpr %s %s[%d] = {" % (ctype, den_name, len(lines_q)))
            self.body.extend(lines_q)
            self.body.append("};")
        self.body.append("")
        return rounded_p, rounded_q

    def write(self, out=sys.stdout):
        out.write("// Generated by tools/%s; do not edit.\n" % self.generator)
        out.write("// Fit report (weighted error of the approximation, before and after rounding):\n")
        for line in self.report:
            out.write("//   %s\n" % line)
        out.write("\n")
        out.write("\n".join(self.body).rstrip() + "\n")
        for line in self.report:
            sys.stderr.write(line + "\n")
