#!/usr/bin/env python3
"""Golden values of the double-double SIN, COS, TAN, SINH, COSH, TANH, ASIN,
ACOS, ATAN, ATAN2, ASINH, ACOSH, ATANH, ERF, ERFC, ERFC_SCALED, GAMMA and
LOG_GAMMA at chosen double-double arguments, computed with mpmath at 2500
bits (enough to reduce 1e308 by pi and to find the convergents) and
written as three doubles (about 160 bits), so that the tests can measure
accuracy in bits beyond what __float128 resolves.

The arguments: the bounds of every routine with their neighbours one ulp
away, the telling values of each routine's list, and for the sine and
cosine the doubles nearest multiples of pi and of pi/2 (the numerators of
the continued-fraction convergents of pi and pi/2, up to 1e300), the
double nearest a multiple of pi/2 of all (6381956970095103 * 2**797) and
double-doubles near k pi.  Every argument is exact as a double-double.

Measure: 0 relative, 1 absolute (near a zero of the function: the error
divided by 1), 2 against the smallest subnormal (a result below the normal
range).

    python3 make_dd_special_golden.py > ../../tests/runtime/dd_special_golden.inc
"""
import math
import struct

import mpmath
from mpmath import mp, mpf

mp.prec = 2500


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def triple(v):
    a = float(v)
    b = float(v - mpf(a))
    c = float(v - mpf(a) - mpf(b))
    return a, b, c


def dd(v):
    h = float(v)
    return h, float(v - mpf(h))


def around(x, steps=(1,)):
    out = [x]
    for s in steps:
        up, down = x, x
        for _ in range(s):
            up = math.nextafter(up, math.inf)
            down = math.nextafter(down, -math.inf)
        out += [down, up]
    return out


def convergent_numerators(v, limit):
    out = []
    h0, h1 = 1, 0
    k0, k1 = 0, 1
    x = v
    while True:
        a = int(mpmath.floor(x))
        h0, h1 = a * h0 + h1, h0
        k0, k1 = a * k0 + k1, k0
        if h0 > limit:
            return out
        out.append(float(h0))
        x = 1 / (x - a)


PI = mpmath.pi
ERF_BOUNDS = [0.46875, 0.875, 1.0, 1.25, 10.125, 26.543, 128.0]
trig_args = [(0.5, 0.0), (1.0, 0.0), (3.0, 0.0), (-0.5, 0.0), (25.0, 0.0), (math.nextafter(25.0, 30), 0.0),
             (24.999999999999996, 0.0), (100.0, 0.0), (1e10, 0.0), (1e15, 0.0), (4.4e14, 0.0), (1e22, 0.0),
             (1e35, 0.0), (math.nextafter(1e35, 1e36), 0.0), (1e300, 0.0), (1.7976931348623157e308, 0.0),
             (6381956970095103 * 2.0 ** 797, 0.0), dd(PI), dd(PI / 4), dd(PI / 2), dd(3 * PI / 4), dd(PI * 10),
             dd(PI * 1e6), dd(PI * 1e20), dd(PI / 40), dd(7 * PI / 40), dd(-13 * PI / 40), (1e-300, 0.0), (1e-10, 0.0)]
trig_args += [(x, 0.0) for x in convergent_numerators(PI, 1e300) + convergent_numerators(PI / 2, 1e300) if x > 1]
trig_args += [(float(mpf(x)), 0.0) for x in (3.141592653589793, 1.5707963267948966, 4.71238898038469)]

cases = {
    "sin": trig_args, "cos": trig_args, "tan": trig_args,
    "sinh": [(x, 0.0) for b in (1.0, 255.27343632305605, 709.0895657128241) for x in around(b)] +
            [(1e-17, 0.0), (0.3, 0.0), (-5.0, 0.0), (710.0, 0.0), (0.5, 2.0 ** -60), (100.0, 0.0)],
    "cosh": [(x, 0.0) for b in (72.78045395879425, 709.089) for x in around(b)] +
            [(0.3, 0.0), (1e-9, 0.0), (-5.0, 0.0), (710.0, 0.0), (710.4758600739439, 0.0)],
    "tanh": [(x, 0.0) for b in (0.625, 1.0, 40.25) for x in around(b)] +
            [(1e-17, 0.0), (0.7, 0.0), (1.5, 0.0), (-1.5, 0.0), (0.1, 2.0 ** -60), (-0.9, 0.0), (20.0, 0.0)],
    "asin": [(x, 0.0) for x in around(0.866)] + [(0.8659999, 0.0), (1.0, 0.0), (-1.0, 0.0), (0.5, 0.0),
                                                 (1e-10, 0.0), (0.99999999, 0.0), (-0.95, 0.0), (0.9, 2.0 ** -60)],
    "acos": [(x, 0.0) for x in around(0.866) + around(-0.866)] + [(0.0, 0.0), (-1.0, 0.0), (0.5, 0.0),
                                                                  (0.99999999, 0.0), (-0.99999999, 0.0), (0.3, 0.0)],
    "atan": [(1.0, 0.0), (-1.0, 0.0), (0.5, 0.0), (1e-10, 0.0), (3.0, 0.0), (1e16, 0.0), (2e16, 0.0),
             (1e300, 0.0), (-7.5, 0.0), (1.0, 2.0 ** -60), (1.0000000000000002, 0.0), (0.9999999999999999, 0.0)],
    "asinh": [(x, 0.0) for b in (2.0 ** -53, 0.5, 2.0 ** 53) for x in around(b)] +
             [(0.4, 0.0), (3.0, 0.0), (-3.0, 0.0), (1e300, 0.0), (1e-10, 0.0), (0.49, 0.0)],
    "acosh": [(x, 0.0) for b in (1e35, 4.4942328371557893e307) for x in around(b)] +
             [(1.0 + 2.0 ** -52, 0.0), (1.0 + 2.0 ** -20, 0.0), (1.5, 0.0), (1.7976931348623157e308, 0.0),
              (10.0, 0.0), (1.0, 2.0 ** -70)],
    "atanh": [(x, 0.0) for x in around(0.5)] + [(0.4999999999999999, 0.0), (1.0, -1e-20), (-1.0, 1e-20),
                                                (1.0 - 2.0 ** -53, 0.0), (1e-10, 0.0), (0.3, 0.0), (-0.75, 0.0),
                                                (1e-17, 0.0)],
    "erf": [(s * h, s * l) for b in ERF_BOUNDS[:5] for h in around(b) for l in (0.0, 2.0 ** -60 * b, -2.0 ** -60 * b)
            for s in (1, -1)] + [(0.1, 0.0), (0.3, 0.0), (2.0, 0.0), (5.0, 0.0), (1e-10, 0.0)],
    "erfc": [(s * h, s * l) for b in ERF_BOUNDS for h in around(b) for l in (0.0, 2.0 ** -60 * b, -2.0 ** -60 * b)
             for s in (1, -1)] + [(k / 8.0, 0.0) for k in range(1, 12)] + [(0.3, 0.0), (2.0, 0.0), (5.0, 0.0),
                                                                          (20.0, 0.0), (-3.0, 0.0)],
    "erfc_scaled": [(s * h, s * l) for b in ERF_BOUNDS for h in around(b) for l in (0.0, 2.0 ** -60 * b)
                    for s in (1, -1) if s * b > -26] + [(0.5, 0.0), (2.0, 0.0), (20.0, 0.0), (1000.0, 0.0),
                                                        (1e10, 0.0), (-3.0, 0.0), (-1.0 / 16, 0.0)],
    "gamma": [(x, 0.0) for b in (0.8, 2.0, 171.624) for x in around(b)] +
             [(0.5, 0.0), (1.5, 0.0), (3.7, 0.0), (10.1, 0.0), (100.5, 0.0), (170.5, 0.0), (1e-10, 0.0),
              (-0.5, 0.0), (-1.5, 0.0), (-2.5, 0.0), (-10.3, 0.0), (-100.7, 0.0), (-150.25, 0.0), (-171.5, 0.0),
              (-172.5, 0.0), (1.0, 0.0), (-2.0, 2.0 ** -60)],
    "log_gamma": [(k / 8.0, 0.0) for k in range(1, 109)] + [(x, 0.0) for b in (13.5, 1e18) for x in around(b)] +
                 [(1.0 + 2.0 ** -40, 0.0), (1.0 - 2.0 ** -40, 0.0), (2.0 + 2.0 ** -40, 0.0), (2.0 - 2.0 ** -40, 0.0),
                  (1.4616321449683622, 0.0), (1e300, 0.0), (-0.5, 0.0), (-2.5, 0.0), (-100.3, 0.0),
                  (1e-300, 0.0), (0.2, 0.0), (7.3, 0.0), (2.375, 0.0), (2.75, 0.0), (2.375, -2.0 ** -60)],
}
fns = {
    "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan, "sinh": mpmath.sinh, "cosh": mpmath.cosh,
    "tanh": mpmath.tanh, "asin": mpmath.asin, "acos": mpmath.acos, "atan": mpmath.atan, "asinh": mpmath.asinh,
    "acosh": mpmath.acosh, "atanh": mpmath.atanh, "erf": mpmath.erf, "erfc": mpmath.erfc,
    "erfc_scaled": lambda v: mpmath.exp(v * v) * mpmath.erfc(v), "gamma": mpmath.gamma,
    "log_gamma": lambda v: mpmath.log(abs(mpmath.gamma(v))) if v < 0 else mpmath.loggamma(v),
}
order = list(fns)
SMALLEST_NORMAL = mpf(2) ** -1022
print("// Generated by runtime/tools/make_dd_special_golden.py; do not edit.")
print("// function (in the order of GoldenFunction), argument words (ATAN2: y high, y low, x high, x low;")
print("// the others: high, low, 0, 0), measure, value in three words.")
for n, name in enumerate(order):
    seen = set()
    for h, l in cases[name]:
        if (h, l) in seen:
            continue
        seen.add((h, l))
        v = fns[name](mpf(h) + mpf(l))
        if mpmath.isinf(v) or abs(v) > mpf("1.7976931348623157e308"):
            continue
        # Beyond the routines' saturation bounds the results are fixed
        # (ERFC 0 above 26.543, GAMMA +Inf above 171.624): tested apart.
        if (name == "erfc" and h > 26.543) or (name == "gamma" and h > 171.624):
            continue
        measure = 0
        if name == "log_gamma" and abs(v) < mpf("1e-3"):
            measure = 1
        if v != 0 and abs(v) < SMALLEST_NORMAL * 2 ** 53:
            measure = 2
        a, b, c = triple(v)
        print("{%d, {0x%016X, 0x%016X, 0, 0}, %d, {0x%016X, 0x%016X, 0x%016X}},  // %s(%r + %r)"
              % (n, bits(h), bits(l), measure, bits(a), bits(b), bits(c), name, h, l))

# ATAN2 (y, x) pairs: argument words y.high, y.low, x.high, x.low.
pairs = [((1.0, 0.0), (-1.0, 0.0)), ((1.0, 0.0), (1.0, 0.0)), ((-1.0, 0.0), (-1.0, 0.0)), ((3.0, 0.0), (4.0, 0.0)),
         ((1.0, 0.0), (1e-16, 0.0)), ((1.0, 0.0), (1e-20, 0.0)), ((1e20, 0.0), (-3.0, 0.0)), ((-2.0, 0.0), (1e-30, 0.0)),
         ((0.5, 2.0 ** -60), (0.75, 0.0)), ((-1e-300, 0.0), (-1.0, 0.0)), ((7.0, 0.0), (-0.001, 0.0))]
for (yh, yl), (xh, xl) in pairs:
    v = mpmath.atan2(mpf(yh) + mpf(yl), mpf(xh) + mpf(xl))
    a, b, c = triple(v)
    print("{%d, {0x%016X, 0x%016X, 0x%016X, 0x%016X}, 0, {0x%016X, 0x%016X, 0x%016X}},  // atan2(%r + %r, %r + %r)"
          % (len(order), bits(yh), bits(yl), bits(xh), bits(xl), bits(a), bits(b), bits(c), yh, yl, xh, xl))
