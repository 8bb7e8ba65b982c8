#!/usr/bin/env python3
"""Differential golden table of the double-double operator folding.

Seeded double-double operands {hi, lo} (|lo| below half a unit of hi's last
place, and the significant bits of hi and lo together spanning at most 113
bits, so that hi + lo is exactly an IEEE binary128 value) for + - * /, a
double-double raised to an INTEGER power and to a double-double power (1.5
among the exponents), answered by gfortran 12's REAL(16) at run time
(dd_fold_golden_oracle.f90, built -O0 -ffp-contract=off): each operand is
formed as real(hi, 16) + real(lo, 16), and the binary128 result's bits are
written.  Besides the ordinary cases: sums and differences that cancel,
products and quotients that overflow the double-double range or fall below
its full precision, and powers that do.  Writes tests/front_end/arith/diff/
dd_fold_golden.inc.  The tests never run gfortran; run this script (with
gfortran on the path) to regenerate.
"""

import random
import tempfile
from fractions import Fraction

from fold_golden_common import float_bits, run_oracle, signed, write_golden

RNG = random.Random(2022)


def bits(x):
    return float_bits(x, 8)


def fits_binary128(hi, lo):
    """Whether hi + lo has at most 113 significant bits."""
    v = Fraction(hi) + Fraction(lo)
    if v == 0:
        return True
    n, d = abs(v.numerator), v.denominator
    assert d & (d - 1) == 0
    while n % 2 == 0:
        n //= 2
    return n.bit_length() <= 113


def dd(e, sign=None):
    """A double-double whose high part has the binary exponent e."""
    s = sign if sign is not None else RNG.choice((1, -1))
    hi = s * float((1 << 52) | RNG.getrandbits(52)) * 2.0 ** (e - 52)
    if RNG.random() < 0.1:
        return hi, 0.0
    # lo's lowest bit at or above e - 112, its top bit at most e - 54: half
    # the time a full 53-bit low part just below hi, else a shorter one
    # anywhere in that span.
    if RNG.random() < 0.5:
        top = e - 54 - RNG.randint(0, 6)
        low = top - 52
    else:
        low = RNG.randint(e - 112, e - 54)
        top = RNG.randint(low, min(e - 54, low + 52))
    m = (1 << (top - low)) | RNG.getrandbits(top - low) | 1 if top > low else 1
    lo = RNG.choice((1, -1)) * float(m) * 2.0 ** low
    assert abs(lo) < 2.0 ** (e - 53) and fits_binary128(hi, lo)
    return hi, lo


def lo_for(hi):
    """Another low part for the high part hi."""
    e = bits(abs(hi)) >> 52
    e -= 1023
    while True:
        _, lo = dd(e)
        if fits_binary128(hi, lo):
            return lo


def additive(op):
    out = []
    for _ in range(360):
        ea = RNG.randint(-900, 1000)
        eb = ea + RNG.randint(-60, 60) if RNG.random() < 0.7 else RNG.randint(-900, 1000)
        eb = max(-900, min(1000, eb))
        out.append((op,) + dd(ea) + dd(eb))
    # Cancellation: the same high part with other low parts, and high parts
    # a few units apart.
    for _ in range(40):
        a = dd(RNG.randint(-800, 900))
        hb = a[0] if RNG.random() < 0.5 else a[0] * (1 + RNG.randint(-8, 8) * 2.0 ** -52)
        b = (hb, lo_for(hb))
        if op == 1:
            b = (-b[0], -b[1])
        out.append((op,) + a + b)
    # Exact zero, and sums beyond the double-double range.
    a = dd(RNG.randint(-100, 100))
    out.append((op,) + a + ((-a[0], -a[1]) if op == 1 else a))
    for _ in range(4):
        a, b = dd(1023, 1), dd(1023, 1)
        out.append((op,) + a + (b if op == 1 else (-b[0], -b[1])))
    return out


def multiplicative(op):
    out = []
    for _ in range(380):
        ea = RNG.randint(-480, 500)
        eb = RNG.randint(-480, 500)
        out.append((op,) + dd(ea) + dd(eb))
    # Beyond the range, and below the full precision of the kind (high part
    # below 2^-969).
    for _ in range(8):
        ea = RNG.randint(520, 1000)
        eb = (1030 - ea if op == 3 else ea - 1030) + RNG.randint(0, 40) * (1 if op == 3 else -1)
        out.append((op,) + dd(ea) + dd(eb))
    # Results just either side of the top of the range.
    for _ in range(8):
        ea = RNG.randint(520, 1000)
        eb = 1023 - ea if op == 3 else ea - 1023
        out.append((op,) + dd(ea) + dd(eb))
    # Overflowing operands of zero low parts.
    out.append((op, 1e300, 0.0, 1e300 if op == 3 else 1e-300, 0.0))
    for _ in range(8):
        ea = RNG.randint(-500, -480)
        eb = -990 - ea + RNG.randint(0, 15) if op == 3 else ea + 990 - RNG.randint(0, 15)
        out.append((op,) + dd(ea) + dd(eb))
    return out


def powers():
    out = []
    for _ in range(240):
        e = RNG.randint(-10, 10)
        n = RNG.randint(-60, 60)
        out.append((5,) + dd(e) + (float(n), 0.0))
    # Bases near 1 to large powers.
    for _ in range(40):
        hi = 1.0 + RNG.choice((1, -1)) * RNG.getrandbits(20) * 2.0 ** -52
        n = RNG.choice((1, -1)) * RNG.randint(100, 5000)
        out.append((5, hi, lo_for(hi), float(n), 0.0))
    for _ in range(6):
        out.append((5,) + dd(RNG.randint(20, 40), 1) + (float(RNG.randint(60, 200)), 0.0))
    for _ in range(6):
        out.append((5,) + dd(RNG.randint(-40, -20)) + (float(RNG.randint(26, 45)), 0.0))
    # Just either side of the top of the range.
    for e, n in ((1, 1023), (3, 341), (11, 93), (31, 33), (33, 31), (93, 11)):
        out.append((5,) + dd(e, 1) + (float(n), 0.0))
    for _ in range(240):
        e = RNG.randint(-20, 20)
        x = dd(e, 1)
        ye = RNG.randint(-10, 4)
        y = dd(ye)
        out.append((6,) + x + y)
    for _ in range(30):
        out.append((6,) + dd(RNG.randint(-300, 300), 1) + (1.5, 0.0))
    for _ in range(4):
        out.append((6,) + dd(RNG.randint(600, 1000), 1) + (RNG.uniform(1.1, 1.9), 0.0))
    return out


def main():
    cs = additive(1) + additive(2) + multiplicative(3) + multiplicative(4) + powers()
    for c in cs:
        assert fits_binary128(c[1], c[2]) and (c[0] == 5 or fits_binary128(c[3], c[4]))
    lines = []
    for op, ah, al, bh, bl in cs:
        b = (int(bh), 0) if op == 5 else (signed(bits(bh), 8), signed(bits(bl), 8))
        lines.append('%d %d %d %d %d\n' % ((op, signed(bits(ah), 8), signed(bits(al), 8)) + b))
    with tempfile.TemporaryDirectory() as tmp:
        out = run_oracle(tmp, ['gfortran', '-O0', '-ffp-contract=off'], 'dd_fold_golden_oracle.f90',
                         ''.join(lines)).split()
    assert len(out) == len(cs)
    rows = []
    for (op, ah, al, bh, bl), r in zip(cs, out):
        q = int(r, 16)
        b = (int(bh) & (2 ** 64 - 1), 0) if op == 5 else (bits(bh), bits(bl))
        rows.append('%d, 0x%xULL, 0x%xULL, 0x%xULL, 0x%xULL, 0x%xULL, 0x%xULL'
                    % (op, bits(ah), bits(al), b[0], b[1], q >> 64, q & (2 ** 64 - 1)))
    write_golden(__file__, 'dd_fold_golden.inc', [
        'operation (1 + 2 - 3 * 4 / 5 ** integer 6 ** real), a high, a low, b high, b low',
        '(bits; for 5 b high is the integer exponent), gfortran REAL(16) result: high and',
        'low 64 bits of the binary128 value',
    ], rows)


if __name__ == '__main__':
    main()
