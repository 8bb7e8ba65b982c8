#!/usr/bin/env python3
"""Golden vectors for the double-double arithmetic routines.

Every formula is evaluated here with Python floats, which are IEEE doubles
combined one operation at a time with no fused multiply-add, in the order
the library's formulas are written.  The output, dd_vectors.inc, holds one
row per case: the operation number, four operand words, three result words,
each a 64-bit pattern in hexadecimal.

    python3 make_dd_vectors.py > ../../tests/runtime/dd_vectors.inc
"""
import math
import random
import struct
import sys

INF = float("inf")
NAN = float("nan")
SPLITTER = 134217729.0


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def field(x):
    return (bits(x) >> 52) & 0x7FF


def fdiv(a, b):
    """a / b with IEEE results for a zero divisor."""
    if b == 0:
        if a != a or a == 0:
            return NAN
        neg = (math.copysign(1.0, a) < 0) != (math.copysign(1.0, b) < 0)
        return -INF if neg else INF
    return a / b


def ldexp(x, n):
    try:
        return math.ldexp(x, n)
    except OverflowError:
        return math.copysign(INF, x)


def ffloor(x):
    return x if (x != x or math.isinf(x)) else math.copysign(float(math.floor(x)), x) if x == 0 else float(math.floor(x))


def fceil(x):
    if x != x or math.isinf(x) or x == 0:
        return x
    c = float(math.ceil(x))
    return -0.0 if c == 0 and x < 0 else c


def ftrunc(x):
    if x != x or math.isinf(x):
        return x
    return math.copysign(float(math.trunc(x)), x)


def fsqrt(x):
    if x != x:
        return x
    if x < 0:
        return NAN
    return math.sqrt(x)


# An infinite high word is the whole value: each operation returns the
# infinity with a +0 low word as soon as its leading operation gives one,
# before the error term would subtract it from itself.
def fast_two_sum(s, e):
    h = s + e
    if math.isinf(h):
        return (h, 0.0)
    return (h, (s - h) + e)


def ddprod(x, y):
    ex, ey, k = field(x), field(y), 0
    if ex >= 1993:
        if ex == 2047:
            return (x * y, 0.0)
        x = x * 2.0 ** -64
        ex -= 64
        k = 1
    elif ex < 54:
        x = x * 2.0 ** 64
        k = -1
    if ey >= 1994:
        if ey == 2047:
            return (x * y, 0.0)
        y = y * 2.0 ** -64
        ey -= 64
        k += 1
    elif ey < 54:
        y = y * 2.0 ** 64
        k -= 1
    if ex + ey > 3067:
        if ex > ey:
            x = x * 2.0 ** -64
        else:
            y = y * 2.0 ** -64
        k += 1
    p = x * y
    if math.isinf(p):
        return (p, 0.0)
    t = x * SPLITTER
    xh = (x - t) + t
    xl = x - xh
    t = SPLITTER * y
    yh = (y - t) + t
    yl = y - yh
    e = yl * xl + (yh * xl + ((xh * yh - p) + xh * yl))
    while k > 0:
        e = e * 2.0 ** 64
        p = p * 2.0 ** 64
        k -= 1
    while k < 0:
        e = e * 2.0 ** -64
        p = p * 2.0 ** -64
        k += 1
    if math.isinf(p):
        return (p, 0.0)
    return (p, e)


def plus_dd(a, b):
    ah, al = a
    bh, bl = b
    s = ah + bh
    if math.isinf(s):
        return (s, 0.0)
    v = ah - s
    e = (((ah - (v + s)) + (bh + v)) + al) + bl
    return fast_two_sum(s, e)


def plus_d(a, b):
    ah, al = a
    s = ah + b
    if math.isinf(s):
        return (s, 0.0)
    v = ah - s
    e = ((ah - (v + s)) + (b + v)) + al
    return fast_two_sum(s, e)


def minus_dd(a, b):
    ah, al = a
    bh, bl = b
    s = ah - bh
    if math.isinf(s):
        return (s, 0.0)
    v = ah - s
    e = (((ah - (v + s)) + (v - bh)) + al) - bl
    return fast_two_sum(s, e)


def times_dd(a, b):
    ah, al = a
    bh, bl = b
    p, q = ddprod(ah, bh)
    if math.isinf(p):
        return (p, 0.0)
    t = (ah + al) * bl + al * bh
    u = q + t
    return fast_two_sum(p, u)


def times_d(a, b):
    ah, al = a
    p, q = ddprod(ah, b)
    if math.isinf(p):
        return (p, 0.0)
    t = b * al + q
    return fast_two_sum(p, t)


def squared(a):
    ah, al = a
    p, q = ddprod(ah, ah)
    if math.isinf(p):
        return (p, 0.0)
    t = al * al + (ah + ah) * al
    u = q + t
    return fast_two_sum(p, u)


def divide_d(a, b):
    ah, al = a
    q = fdiv(ah, b)
    if math.isinf(q) and b != 0:
        return (q, 0.0)
    p, r = ddprod(b, q)
    c = fdiv((((ah - p) - r) + al), b)
    return fast_two_sum(q, c)


def reciprocal(a):
    ah, al = a
    if ah == 0:
        return (fdiv(1.0, ah), 0.0)
    if field(ah) == 2047:
        if ah != ah:
            return a
        z = fdiv(1.0, ah)
        return (z, z)
    q = fdiv(1.0, ah)
    if math.isinf(q):
        return (q, 0.0)
    p, e = ddprod(ah, q)
    r = (1 - p) - e
    if al == 0:
        c = fdiv(r, ah)
    else:
        c = fdiv(r - al * q, ah + al)
    return fast_two_sum(q, c)


INT32_MAX = 2 ** 31 - 1


def exponent_d(x):
    if field(x) == 2047:
        return INT32_MAX
    if x == 0:
        return 0
    return math.frexp(x)[1]


def exponent_dd(a):
    hi, lo = a
    e = exponent_d(hi)
    if field(hi) != 2047 and hi != 0 and abs(math.frexp(hi)[0]) == 0.5 and lo != 0 and (lo < 0) != (hi < 0):
        e -= 1
    return e


def scale_d(i, x):
    if x == 0:
        return x
    if field(x) == 2047:
        return x + x
    return ldexp(x, i)


def neg(a):
    return (-a[0], -a[1])


def divide_dd(a, b):
    ah, al = a
    bh, bl = b
    if abs(bh) < 2.0 ** -1020 and abs(ah) < 1:
        ah, al, bh, bl = ah * 2.0 ** 60, al * 2.0 ** 60, bh * 2.0 ** 60, bl * 2.0 ** 60
    elif abs(bh) > 2.7443e291:
        eb = exponent_dd((bh, bl))
        s = 918 - eb
        if al != 0:
            c = -1020 - exponent_d(al)
            if c >= s:
                s = c if c < 971 - eb else 971 - eb
        if s > 0 and math.isfinite(ah):
            s = min(s, 1024 - exponent_d(ah))
        bh, bl = scale_d(s, bh), scale_d(s, bl)
        ah, al = scale_d(s, ah), scale_d(s, al)
    b = (bh, bl)
    r = fdiv(1.0, bh)
    if math.isinf(r) and bh != 0:
        return (ah * r, 0.0)
    x1 = times_d(plus_d(neg(times_d(b, r)), 2.0), r)
    x2 = times_dd(plus_d(neg(times_dd(b, x1)), 2.0), x1)
    return times_dd(x2, (ah, al))


def sqrt_dd(a):
    ah, al = a
    if ah < 0:
        return (from_bits(0x7FF8000000000000), 0.0)
    if ah == 0:
        return (0.0, 0.0)
    if ah == INF:
        return (INF, 0.0)
    s = fsqrt(ah)
    p, e = ddprod(s, s)
    c = fdiv(((((ah - p) - e) + al) * 0.5), s)
    x = (c + s, (s - (c + s)) + c)
    y = plus_dd(divide_dd(a, x), x)
    return (y[0] * 0.5, y[1] * 0.5)


def pow_i4(a, n):
    ah, al = a
    if ah == 0:
        if n == 0:
            return (NAN, NAN)
        if n < 0:
            base = ah if n & 1 else ah * ah
            z = fdiv(1.0, base)
            return (z, z)
    if n == 0:
        return (1.0, 0.0)
    k = n
    if n < 0:
        a = reciprocal(a)
        k = -n
    r = (1.0, 0.0)
    while True:
        if k & 1:
            r = times_dd(r, a)
        k //= 2
        if k == 0:
            break
        a = squared(a)
    return r


def gt_i4(a, n):
    ah, al = a
    d = float(n)
    if ah > d:
        return 1
    if d > ah:
        return 0
    return 1 if al > float(n - int(d)) else 0


def lt_i4(a, n):
    ah, al = a
    d = float(n)
    if d > ah:
        return 1
    if ah > d:
        return 0
    return 1 if float(n + int(-d)) > al else 0


def ceiling_dd(a):
    ah, al = a
    c = fceil(ah)
    if c != ah or ah != ah:
        return (c, 0.0)
    if -1 < al <= 0:
        return (c, 0.0)
    return plus_d((c, 0.0), fceil(al))


def floor_dd(a):
    ah, al = a
    f = ffloor(ah)
    if f != ah or ah != ah:
        return (f, 0.0)
    g = ffloor(al)
    if g == 0:
        return (f, 0.0)
    return plus_d((f, 0.0), g)


def copysign_dd(a, b):
    if (bits(a[0]) >> 63) != (bits(b[0]) >> 63):
        return neg(a)
    return a


def abs_ddc(re, im):
    e1, e2 = field(re[0]), field(im[0])
    if e1 == 2047 or e2 == 2047:
        return (abs(re[0]) + abs(im[0]), 0.0)
    factor = None
    if e1 >= 1534 or e2 >= 1534:
        factor, back = 2.0 ** -600, 2.0 ** 600
    elif (re[0] != 0 and e1 <= 615 and e2 < 935) or (im[0] != 0 and e2 <= 615 and e1 <= 934):
        factor, back = 2.0 ** 600, 2.0 ** -600
    if factor is not None:
        re = (re[0] * factor, re[1] * factor)
        im = (im[0] * factor, im[1] * factor)
    r = sqrt_dd(plus_dd(squared(re), squared(im)))
    if factor is not None:
        r = (r[0] * back, r[1] * back)
    return r


def half_away(x):
    return ftrunc(x + 0.5 if x >= 0 else x - 0.5)


def remquo(a, b):
    ah, al = a
    bh, bl = b
    if field(ah) == 2047:
        quo = 0 if ah != ah else (2 ** 63 - 1 if ah > 0 else -2 ** 63)
        return (NAN, 0.0), quo
    if field(bh) == 2047:
        return (b if bh != bh else a), 0
    if bh == 0:
        return (NAN, 0.0), 0
    qh, ql = divide_dd(a, b)
    nl = 0.0
    if abs(qh) <= 2.0 ** 52:
        nh = half_away(qh)
        quo = int(nh)
    elif abs(ql) <= 2.0 ** 52:
        nh = qh
        nl = half_away(ql)
        quo = ((int(qh) + int(nl) + 2 ** 63) % 2 ** 64 - 2 ** 63) if abs(qh) < 2.0 ** 63 else int(nl)
    else:
        nh, nl = qh, ql
        quo = int(ftrunc(ql)) if (ql == ql and abs(ql) < 2.0 ** 63) else (-4096 if qh < 0 else 4096)
    r = ddprod(-nh, bh)
    r = plus_d(r, ah)
    r = plus_d(r, al)
    r = plus_dd(r, ddprod(-nh, bl))
    if nl != 0:
        r = minus_dd(r, ddprod(nl, bh))
    return r, quo


# ---------------------------------------------------------------- inputs

rng = random.Random(20261221)


def rand_double(lo_exp=-1074, hi_exp=1023):
    e = rng.randint(lo_exp, hi_exp)
    m = rng.uniform(1.0, 2.0)
    x = ldexp(m, e)
    return -x if rng.random() < 0.5 else x


def low_word(hi, spread=1.0):
    """A low word of at most half an ulp of hi (or 0 sometimes)."""
    if hi == 0 or field(hi) == 2047 or rng.random() < 0.08:
        return 0.0
    e = math.frexp(hi)[1]
    return ldexp(rng.uniform(-spread, spread), e - 54)


def rand_dd(lo_exp=-1000, hi_exp=1000):
    h = rand_double(lo_exp, hi_exp)
    return (h, low_word(h))


SPECIALS = [0.0, -0.0, INF, -INF, NAN, 1.0, -1.0, 2.0 ** -1074, -(2.0 ** -1074), 2.0 ** -1022,
            1.7976931348623157e308, -1.7976931348623157e308, 2.0 ** 970, 2.0 ** 971, 2.0 ** -969, 2.0 ** -970]


def edge_double():
    """Doubles at the scaling boundaries of the exact product."""
    choice = rng.random()
    if choice < 0.15:
        return rng.choice(SPECIALS)
    # exponent fields 50..58, 1988..2000, 1530..1540 and the subnormal range
    band = rng.choice([(50, 58), (1988, 2000), (1530, 1540), (1, 3), (0, 0), (2040, 2046)])
    f = rng.randint(band[0], band[1])
    frac = rng.getrandbits(52)
    if f == 0 and frac == 0:
        frac = 1
    x = from_bits((f << 52) | frac)
    return -x if rng.random() < 0.5 else x


def edge_dd():
    h = edge_double() if rng.random() < 0.7 else rand_double(-1074, 1023)
    return (h, low_word(h))


rows = []


def add(op, ins, outs):
    words = []
    for v in ins:
        words.append(v & 0xFFFFFFFFFFFFFFFF if isinstance(v, int) else bits(v))
    while len(words) < 4:
        words.append(0)
    res = []
    for v in outs:
        res.append(v & 0xFFFFFFFFFFFFFFFF if isinstance(v, int) else bits(v))
    while len(res) < 3:
        res.append(0)
    rows.append([op] + words + res)


OP_DDPROD, OP_PLUS_DD, OP_PLUS_D, OP_MINUS_DD, OP_TIMES_DD, OP_TIMES_D, OP_DIVIDE_D, OP_SQUARED, \
    OP_RECIPROCAL, OP_DIVIDE_DD, OP_SQRT, OP_POW_I4, OP_REMQUO, OP_GT_I4, OP_LT_I4, OP_CEILING, \
    OP_FLOOR, OP_COPYSIGN, OP_ABS_DDC = range(19)

N = 1500

# Exact product: random and at the scaling boundaries.
for i in range(2 * N):
    if i % 2:
        x, y = rand_double(-1074, 1023), rand_double(-1074, 1023)
    else:
        x, y = edge_double(), edge_double()
    add(OP_DDPROD, [x, y], ddprod(x, y))
# ex + ey > 3067 without either reaching the single-operand threshold.
for i in range(N // 3):
    x = ldexp(rng.uniform(1, 2), rng.randint(500, 969)) * rng.choice([1, -1])
    y = ldexp(rng.uniform(1, 2), rng.randint(1045 - (field(x) - 1023) + 1000 - 1000, 970))
    add(OP_DDPROD, [x, y], ddprod(x, y))


def dd_pair(kind):
    if kind == 0:
        return rand_dd(-300, 300)
    if kind == 1:
        return edge_dd()
    return rand_dd(-1000, 1000)


for op, fn in [(OP_PLUS_DD, plus_dd), (OP_MINUS_DD, minus_dd), (OP_TIMES_DD, times_dd), (OP_DIVIDE_DD, divide_dd)]:
    for i in range(N):
        a = dd_pair(i % 3)
        b = dd_pair((i // 3) % 3)
        if op in (OP_PLUS_DD, OP_MINUS_DD) and i % 5 == 0:
            # near-cancellation and sums near the overflow threshold
            if i % 10 == 0:
                b = (-a[0] * (1 + rng.choice([0, 2.0 ** -52, -(2.0 ** -52)])), low_word(a[0]))
            else:
                a = (rng.choice([1, -1]) * ldexp(rng.uniform(1, 2), 1023), 0.0)
                b = (math.copysign(ldexp(rng.uniform(1, 2), rng.randint(1015, 1023)), a[0] if i % 3 else -a[0]), 0.0)
                b = (b[0], low_word(b[0]))
        add(op, [a[0], a[1], b[0], b[1]], fn(a, b))

# Division pre-scaling: tiny divisors with small and large dividends, huge
# divisors with zero and nonzero dividend low words of every size.
for i in range(N):
    if i % 2:
        bh = ldexp(rng.uniform(1, 2), rng.randint(-1074, -1021)) * rng.choice([1, -1])
        ah = ldexp(rng.uniform(1, 2), rng.randint(-1074, 2) if i % 4 == 1 else rng.randint(-1, 60)) * rng.choice([1, -1])
        a = (ah, low_word(ah))
    else:
        bh = ldexp(rng.uniform(1, 2), rng.randint(967, 1023)) * rng.choice([1, -1])
        if rng.random() < 0.3:
            bh = math.copysign(2.7443e291 * rng.uniform(1.0, 1.01), bh)
        ah = rand_double(-1074, 1023)
        al = rng.choice([0.0, low_word(ah), ldexp(rng.uniform(1, 2), rng.randint(-1074, -900)),
                         ldexp(rng.uniform(1, 2), rng.randint(-1074, 960))])
        a = (ah, al)
    b = (bh, low_word(bh))
    if rng.random() < 0.2 and bh != 0:
        # a power of two with a low word of the other sign
        b = (math.copysign(2.0 ** (math.frexp(bh)[1] - 1), bh), -math.copysign(ldexp(1.0, math.frexp(bh)[1] - 60), bh))
    add(OP_DIVIDE_DD, [a[0], a[1], b[0], b[1]], divide_dd(a, b))

for op, fn in [(OP_PLUS_D, plus_d), (OP_TIMES_D, times_d), (OP_DIVIDE_D, divide_d)]:
    for i in range(N):
        a = dd_pair(i % 3)
        b = rand_double(-300, 300) if i % 3 == 0 else edge_double() if i % 3 == 1 else rand_double(-1074, 1023)
        add(op, [a[0], a[1], b], fn(a, b))

for op, fn in [(OP_SQUARED, squared), (OP_RECIPROCAL, reciprocal), (OP_SQRT, sqrt_dd)]:
    for i in range(N):
        a = dd_pair(i % 3)
        if i % 7 == 0:
            a = (rng.choice(SPECIALS), 0.0)
        if op == OP_RECIPROCAL and i % 11 == 0:
            a = (NAN, rng.choice([0.0, 1.0]))
        add(op, [a[0], a[1]], fn(a))

for i in range(N):
    a = rand_dd(-4, 4) if i % 2 else (rand_dd(-20, 20))
    if i % 9 == 0:
        a = (rng.choice(SPECIALS), 0.0)
    n = rng.randint(-40, 40) if i % 3 else rng.choice([0, 1, -1, 2 ** 63 - 1, -2 ** 63, rng.randint(-3000, 3000)])
    add(OP_POW_I4, [a[0], a[1], n], pow_i4(a, n))

for i in range(N):
    a = rand_dd(-30, 200)
    b = rand_dd(-30, 30)
    if i % 6 == 0:
        b = (ldexp(rng.uniform(1, 2), rng.randint(-30, 3)), 0.0)
        k = rng.randint(-1000, 1000)
        a = plus_d(times_d(b, k + 0.5 * rng.choice([1, -1, 0])), 0.0)
    if i % 13 == 0:
        a, b = (rng.choice(SPECIALS), 0.0), (rng.choice(SPECIALS), 0.0)
    rem, quo = remquo(a, b)
    add(OP_REMQUO, [a[0], a[1], b[0], b[1]], [rem[0], rem[1], quo])

for op, fn in [(OP_GT_I4, gt_i4), (OP_LT_I4, lt_i4)]:
    for i in range(N):
        n = rng.choice([rng.randint(-2 ** 63, 2 ** 63 - 1), rng.randint(-100, 100), 2 ** 53 + rng.randint(-5, 5),
                        2 ** 63 - 1 - rng.randint(0, 600), -2 ** 63 + rng.randint(0, 600)])
        d = float(n)
        ah = d if rng.random() < 0.7 else rng.choice([math.nextafter(d, INF), math.nextafter(d, -INF), NAN])
        al = rng.choice([0.0, -0.0, float(rng.randint(-2000, 2000)), rng.uniform(-1, 1), low_word(ah)])
        add(op, [ah, al, n], [fn((ah, al), n)])

for op, fn in [(OP_CEILING, ceiling_dd), (OP_FLOOR, floor_dd)]:
    for i in range(N):
        k = i % 4
        if k == 0:
            ah = float(rng.randint(-10 ** 6, 10 ** 6))
            al = rng.choice([0.0, -0.0, 0.25, -0.25, -1.0, 1.0, 1e-20, -1e-20])
        elif k == 1:
            ah = ldexp(float(rng.getrandbits(53) | 1 << 52), rng.randint(0, 40)) * rng.choice([1, -1])
            al = low_word(ah) + rng.choice([0.0, 0.5, -0.5])
            al = rng.choice([al, ftrunc(al), 0.0])
        elif k == 2:
            ah = rand_double(-60, 60)
            al = low_word(ah)
        else:
            ah, al = rng.choice(SPECIALS), 0.0
        add(op, [ah, al], fn((ah, al)))

for i in range(N // 2):
    a = rand_dd(-100, 100)
    bh = rng.choice([rand_double(-100, 100), 0.0, -0.0, NAN, -NAN, INF, -INF])
    add(OP_COPYSIGN, [a[0], a[1], bh, 0.0], copysign_dd(a, (bh, 0.0)))

for i in range(N):
    k = i % 4
    if k == 0:
        re, im = rand_dd(-300, 300), rand_dd(-300, 300)
    elif k == 1:
        re = rand_dd(400, 1023)
        im = rand_dd(rng.randint(-1000, 400), 1023)
    elif k == 2:
        re = rand_dd(-1074, -300)
        im = rand_dd(-1074, rng.choice([-300, 0, 100]))
    else:
        re = (rng.choice(SPECIALS), 0.0) if i % 8 == 3 else rand_dd(-1074, 1023)
        im = rand_dd(-1074, 1023)
    if rng.random() < 0.5:
        re, im = im, re
    add(OP_ABS_DDC, [re[0], re[1], im[0], im[1]], abs_ddc(re, im))

out = sys.stdout
out.write("// Generated by runtime/tools/make_dd_vectors.py; do not edit.\n")
out.write("// op, four operand words, three result words (IEEE bit patterns).\n")
for r in rows:
    out.write("{" + ",".join(str(r[0]) if j == 0 else ("0x%x" % w) for j, w in enumerate(r)) + "},\n")
print(len(rows), file=sys.stderr)
