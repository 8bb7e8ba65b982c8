#!/usr/bin/env python3
"""Coefficient sets of the single and double Bessel functions of orders 0 and 1.

Fitted with fit.py in exactly the forms the kernels evaluate (z = a*a; Q
monic, its leading 1 not stored).  v is the zero of J (or y0 the zero of
Y) that the interval's form factors out; the kernels form a - v as
(a - h) + e from the zero's split.

    J0_1   J0(a) = (a - v)(a + v) P(z)/Q(z), a <= 4, degrees 6/5
    J0_2   J0(a) = (a - v)(a + v) P(s)/Q(s), s = 1 - z/64, 4 < a <= 8, 7/7
    Y0_1..3  Y0(x) = (x - y0)(x + y0) P(z)/Q(z) + (2/pi) J0(x) ln(x/y0),
           x <= 3 (5/5), x <= 5.5 (6/6), x <= 8 (7/7)
    J1_1   J1(a) = a (a - v)(a + v) P(z)/Q(z), a <= 4, 6/5
    J1_2   J1(a) = a (a - v)(a + v) N(z)/Q(z), 4 < a <= 8, N of degree 7
           written nested: N = (a+4)((a-4)((a+8)((a-8) P5(z)) + C1)) + C0
    Y1_1,2 Y1(x) = ((x - y0)(x + y0)/x) P(z)/Q(z) + (2/pi) J1(x) ln(x/y0),
           x <= 4 (6/6), x <= 8 (8/8)
    P0, Q0 J0 = A (P0 cos phi - (8/a) Q0A sin phi), phi = a - pi/4, with
           P0 and Q0A = Q0 a/8 polynomials in t = 128/a**2 - 1, degrees 13
           and 16 (a > 8)
    R0, R1 J1 = A (R0 cos phi - (8/a) R1 sin phi), phi = a - 3 pi/4, R0 and
           R1 = Q1 a/8 rational in Z = (8/a)**2, degrees 5/6 (a > 8)

Every fit minimises the relative error of its rational part; near a zero
that is the relative error of the function, since the factor through the
zero is formed exactly to rounding.  The double kernels take the sets
rounded to double; the single kernels (a <= 8) the same fits rounded to
single.  The published coefficient sets of these forms are not reproduced
bit for bit: these are fresh fits of the same forms and degrees.

    python3 make_bessel_coefficients.py > ../bessel_coefficients.inc
"""
import sys

import mpmath
from mpmath import mp, mpf

import fit

mp.prec = 256
TWO_BY_PI = 2 / mpmath.pi

J0_ZERO1 = mpmath.besseljzero(0, 1)
J0_ZERO2 = mpmath.besseljzero(0, 2)
Y0_ZEROS = [mpmath.besselyzero(0, k) for k in (1, 2, 3)]
J1_ZERO1 = mpmath.besseljzero(1, 1)
J1_ZERO2 = mpmath.besseljzero(1, 2)
Y1_ZEROS = [mpmath.besselyzero(1, k) for k in (1, 2)]


def cached(f):
    memo = {}

    def g(v):
        if v not in memo:
            memo[v] = f(v)
        return memo[v]
    return g


def near(z, z0):
    # Nudge a grid point off a removable singularity.
    if abs(z - z0) < mpf(10) ** -40:
        return z0 + mpf(10) ** -40
    return z


def j_ratio(order, zero):
    def f(z):
        z = near(z, zero ** 2)
        a = mpmath.sqrt(z)
        if z == 0:
            return (mpf(1) if order == 0 else mpf(1) / 2) / (-zero ** 2)
        r = mpmath.besselj(order, a) / (z - zero ** 2)
        return r if order == 0 else r / a
    return cached(f)


def j0_second(s):
    z = 64 * (1 - s)
    z = near(z, J0_ZERO2 ** 2)
    return mpmath.besselj(0, mpmath.sqrt(z)) / (z - J0_ZERO2 ** 2)


def y_ratio(order, zero):
    def f(z):
        z = near(z, zero ** 2)
        if z == 0:
            if order == 0:
                return TWO_BY_PI * (mpmath.euler - mpmath.log(2) + mpmath.log(zero)) / (-zero ** 2)
            return -TWO_BY_PI / (-zero ** 2)
        x = mpmath.sqrt(z)
        y = mpmath.bessely(order, x) - TWO_BY_PI * mpmath.besselj(order, x) * mpmath.log(x / zero)
        r = y / (z - zero ** 2)
        return r if order == 0 else r * x
    return cached(f)


def hankel_pq(order, a):
    phi = a - (2 * order + 1) * mpmath.pi / 4
    amp = mpmath.sqrt(2 / (mpmath.pi * a))
    j, y = mpmath.besselj(order, a), mpmath.bessely(order, a)
    c, s = mpmath.cos(phi), mpmath.sin(phi)
    return (j * c + y * s) / amp, (y * c - j * s) / amp


def p0_of_t(t):
    if t == -1:
        return mpf(1)
    return hankel_pq(0, mpmath.sqrt(128 / (t + 1)))[0]


def q0a_of_t(t):
    if t == -1:
        return mpf(-1) / 64
    a = mpmath.sqrt(128 / (t + 1))
    return hankel_pq(0, a)[1] * a / 8


def r0_of_z(z):
    if z == 0:
        return mpf(1)
    return hankel_pq(1, 8 / mpmath.sqrt(z))[0]


def r1_of_z(z):
    if z == 0:
        return mpf(3) / 64
    a = 8 / mpmath.sqrt(z)
    return hankel_pq(1, a)[1] * a / 8


FITS = {}


def run(name, f, a, b, n, m):
    sys.stderr.write("fitting %s\n" % name)
    FITS[name] = fit.fit(f, a, b, n, m)
    return FITS[name]


run("J0_1", j_ratio(0, J0_ZERO1), 0, 16, 6, 5)
run("J0_2", cached(j0_second), 0, mpf(3) / 4, 7, 7)
run("Y0_1", y_ratio(0, Y0_ZEROS[0]), 0, 9, 5, 5)
run("Y0_2", y_ratio(0, Y0_ZEROS[1]), 9, mpf("30.25"), 6, 6)
run("Y0_3", y_ratio(0, Y0_ZEROS[2]), mpf("30.25"), 64, 7, 7)
run("J1_1", j_ratio(1, J1_ZERO1), 0, 16, 6, 5)
run("J1_2", j_ratio(1, J1_ZERO2), 16, 64, 7, 7)
run("Y1_1", y_ratio(1, Y1_ZEROS[0]), 0, 16, 6, 6)
run("Y1_2", y_ratio(1, Y1_ZEROS[1]), 16, 64, 8, 8)
run("P0", cached(p0_of_t), -1, 1, 13, 0)
run("Q0A", cached(q0a_of_t), -1, 1, 16, 0)
run("R0", cached(r0_of_z), 0, 1, 5, 6)
run("R1", cached(r1_of_z), 0, 1, 5, 6)


def nested(p):
    # N(z) = (z - 16)((z - 64) P5(z) + C1) + C0, exactly in mpmath.
    c0 = fit.polyval(p, mpf(16))
    m = synthetic_division(p, mpf(16))
    c1 = fit.polyval(m, mpf(64))
    p5 = synthetic_division(m, mpf(64))
    return p5, c1, c0


def synthetic_division(p, root):
    # (P(z) - P(root)) / (z - root), coefficients constant term first.
    hi = list(reversed(p))
    out, acc = [], mpf(0)
    for c in hi[:-1]:
        acc = acc * root + c
        out.append(acc)
    return list(reversed(out))


def format_value(c, fmt):
    if fmt == "double":
        d = fit.round_double(c)
        return mpf(d), "    std::bit_cast<double>(uint64_t(0x%016X)),  // %r" % (fit.double_bits(d), d)
    s = fit.round_single(c)
    return mpf(s), "    std::bit_cast<float>(uint32_t(0x%08X)),  // %r" % (fit.single_bits(s), s)


def add_nested(inc, name, result, fmt):
    # The second J1 set: P5, the two constants and the monic denominator.
    p5, c1, c0 = nested(result.p)
    ctype = "double" if fmt == "double" else "float"
    rounded = {}
    for label, values in (("P5", p5), ("C", [c0, c1]), ("Q", result.q)):
        pairs = [format_value(c, fmt) for c in values]
        rounded[label] = [p for p, _ in pairs]
        what = {"P5": "inner numerator P5, constant term first",
                "C": "the constants C0, C1 of the nested numerator",
                "Q": "monic denominator without its leading 1, constant term first"}[label]
        inc.body.append("// %s: %s" % (name, what))
        inc.body.append("constexpr %s %s_%s[%d] = {" % (ctype, name, label, len(pairs)))
        inc.body.extend(line for _, line in pairs)
        inc.body.append("};")
    inc.body.append("")

    def value(z):
        a = mpmath.sqrt(z)
        inner = (a + 8) * ((a - 8) * fit.polyval(rounded["P5"], z)) + rounded["C"][1]
        num = (a + 4) * ((a - 4) * inner) + rounded["C"][0]
        return num / fit.polyval(list(rounded["Q"]) + [mpf(1)], z)

    a, b = result.interval
    pts = fit.chebyshev_points(a, b, 2000)
    after = max(abs((value(v) - result.f(v)) / result.f(v)) for v in pts)
    inc.report.append("%s: degrees 7/7 on [%s, %s] (nested numerator), %s: error %s fitted, %s after rounding"
                      % (name, mpmath.nstr(a, 8), mpmath.nstr(b, 8), fmt, mpmath.nstr(result.error, 4),
                         mpmath.nstr(after, 4)))


inc = fit.Include("make_bessel_coefficients.py")
for suffix, fmt, names in (("", "double", FITS), ("_F", "single", [k for k in FITS if k[0] in "JY"])):
    for name in names:
        if name == "J1_2":
            add_nested(inc, name + suffix, FITS[name], fmt)
        else:
            inc.add(name + suffix, FITS[name], fmt)


def tell(name, label, value):
    inc.report.append("%s %s: %s" % (name, label, mpmath.nstr(value, 17)))


for name, res in FITS.items():
    tell(name, "numerator constant", res.p[0])
    tell(name, "numerator leading", res.p[-1])
    if res.q:
        tell(name, "denominator constant", res.q[0])
    if name == "J1_2":
        p5, c1, c0 = nested(res.p)
        tell(name, "P5 leading", p5[-1])
        tell(name, "P5 constant", p5[0])
        tell(name, "C1", c1)
        tell(name, "C0", c0)
    if name in ("P0", "Q0A"):
        tell(name, "t**1 term", res.p[1])
    tell(name, "value at the left end", fit.rational(res.p, res.q, res.interval[0]))
inc.write(sys.stdout)
