#!/usr/bin/env python3
"""Writes tests/runtime/decimal_input_vectors.inc, decimal texts with the
double-double nearest each one's exact value, computed with exact rational
arithmetic: high = the double nearest the value (ties to even), low = the
double nearest value - high (+0 when that rounds to zero; the number's
sign is then applied to both); status 6 when high overflows, 7 when it is zero.

Cases: random texts of 1 to 40 significant digits over the whole exponent
range, texts exactly halfway between two neighbouring double-doubles and
their neighbours, subnormals (including exact ties on the subnormal grid,
hundreds of digits long) and the ends of the range.  Run it from anywhere:

    python3 runtime/tools/make_input_vectors.py

The build does not run it; the generated file is kept in the repository.
"""

import math
import os
import random
import struct
import sys
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', '..', 'tests', 'runtime', 'decimal_input_vectors.inc')
DMAX = sys.float_info.max
OVERFLOW = Fraction(2) ** 1024 - Fraction(2) ** 970  # high rounds to infinity from here


def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def reference(value):
    """(status, high, low) for the exact rational value."""
    negative = value < 0
    a = -value if negative else value
    if a >= OVERFLOW:
        return 6, 0.0, 0.0
    hi = float(a)
    lo = float(a - Fraction(hi)) if hi != 0 else 0.0
    if lo == 0:
        lo = 0.0  # a remainder too small for a double: +0 before the sign
    status = 7 if hi == 0 else 0
    if negative:
        hi, lo = -hi, -lo
    return status, hi, lo


def exact_text(value):
    """The exact decimal text of a dyadic rational."""
    negative = value < 0
    a = -value if negative else value
    n, d = a.numerator, a.denominator
    t = d.bit_length() - 1
    assert d == 1 << t
    digits = str(n * 5 ** t)
    if t:
        text = digits + 'e-%d' % t
    else:
        text = digits
    return ('-' if negative else '') + text


def random_text(rng, ndigits, e10):
    digits = ''.join(rng.choice('0123456789') for _ in range(ndigits))
    digits = rng.choice('123456789') + digits[1:]
    point = rng.randint(0, ndigits)
    mantissa = digits[:point] + '.' + digits[point:] if point < ndigits else digits
    exponent = e10 - (point - 1 if point > 0 else ndigits - 1) if point > 0 else e10 - (ndigits - 1)
    sign = rng.choice(['', '', '-', '+'])
    letter = rng.choice(['e', 'E', 'd', 'D'])
    text = sign + mantissa + letter + str(exponent)
    canonical = ('-' if sign == '-' else '') + mantissa + 'e' + str(exponent)
    return text, canonical


def tie_cases(rng):
    """Integers halfway between two neighbouring double-doubles (36 to 40
    digits) and the integers next to them."""
    out = []
    while len(out) < 300:
        e = rng.randint(107, 131)
        hi = math.ldexp(rng.getrandbits(52) | (1 << 52), e - 52)
        le = rng.randint(e - 80, e - 54)
        lo = math.ldexp(rng.getrandbits(52) | (1 << 52), le - 52)
        if rng.random() < 0.5:
            lo = -lo
        # halfway between lo and the next double above it
        up = math.nextafter(lo, math.inf) - lo
        tie = Fraction(hi) + Fraction(lo) + Fraction(up) / 2
        if tie.denominator != 1:
            continue
        text = str(tie.numerator)
        if len(text) > 40:
            continue
        neg = rng.random() < 0.3
        for delta in (0, -1, 1):
            v = Fraction(tie.numerator + delta)
            t = str(v.numerator)
            out.append(('-' + t if neg else t, -v if neg else v))
    return out


def main():
    rng = random.Random(1221)
    cases = []  # (text, exact value)

    def add(text, value):
        cases.append((text, value))

    for _ in range(1500):
        nd = rng.randint(1, 40)
        e10 = rng.randint(-330, 310)
        text, canonical = random_text(rng, nd, e10)
        add(text, Fraction(canonical))
    for _ in range(300):  # ordinary magnitudes
        nd = rng.randint(1, 40)
        text, canonical = random_text(rng, nd, rng.randint(-20, 20))
        add(text, Fraction(canonical))
    for text, value in tie_cases(rng):
        add(text, value)
    # Subnormals: shortest texts, 30-digit texts, exact texts and exact ties.
    for _ in range(100):
        m = rng.randint(1, (1 << 52) - 1)
        x = math.ldexp(m, -1074)
        add(repr(x), Fraction(repr(x)))
        t30 = '%.29e' % Fraction(x)
        add(t30, Fraction(t30))
    for m in (0, 1, 2, 3, 4, 5, (1 << 52) - 2, (1 << 52) - 1):
        tie = Fraction(2 * m + 1, 1 << 1075)
        add(exact_text(tie), tie)
        x = Fraction(m, 1 << 1074)
        if m:
            add(exact_text(x), x)
    for text in ['7.41098468761869816e-324', '4.9e-324', '2.4703282292062327e-324', '2.4703282292062328e-324',
                 '2.2250738585072014e-308', '2.2250738585072011e-308', '2.2250738585072009e-308',
                 '1e-323', '1e-324', '3e-324', '1e-330', '1.7976931348623157e308', '1.7976931348623158e308',
                 '1.7976931348623159e308', '1e308', '1e309', '-1e309', '9.9999999999999999999999999999999e307',
                 '0.1', '1', '100', '99.99999999999999999999999999999', '3.14159265358979323846264338327950288',
                 '1234567890123456789012345678901234567890', '0.000000000000000000000000000000000000001',
                 '123456789012345678.9', '1234567890123456789', '-2.5e-1', '5e-1']:
        add(text, Fraction(text))
    add(exact_text(OVERFLOW), OVERFLOW)
    add(exact_text(OVERFLOW - 1), OVERFLOW - 1)
    add(exact_text(-OVERFLOW + 1), -OVERFLOW + 1)
    add(exact_text(Fraction(1, 1 << 1075)), Fraction(1, 1 << 1075))

    lines = ['// Generated by runtime/tools/make_input_vectors.py: do not edit.',
             '// text, status, high and low bit patterns of the nearest double-double.', '',
             'const input_vector input_vectors[] = {']
    for text, value in cases:
        status, hi, lo = reference(value)
        lines.append('    {"%s", %d, 0x%016XULL, 0x%016XULL},' % (text, status, bits(hi), bits(lo)))
    lines.append('};')
    with open(OUT, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print(len(cases), 'cases')


if __name__ == '__main__':
    main()
