#!/usr/bin/env python3
"""Writes tests/runtime/decimal_output_golden.inc, the expected text of
double-double values under E, D, EN and F editing, as gfortran prints the
same values in REAL(16) (every value is chosen so that hi + lo is exact in
the 113-bit format, so the quad-precision text is the exact text).

Needs gfortran; the build and the tests do not.  Run it from anywhere:

    python3 runtime/tools/make_output_golden.py
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', '..', 'tests', 'runtime', 'decimal_output_golden.inc')

# letter, w, d, e (-1: not given), k, plus sign
DESCRIPTORS = [
    ('E', 34, 26, 3, 1, 0),   # the printer's E record
    ('F', 31, 26, 0, 0, 0),   # the printer's F record
    ('F', 30, 26, 0, 0, 0),
    ('E', 20, 10, -1, 0, 0),
    ('E', 12, 3, 3, 0, 0),
    ('E', 10, 3, 3, 1, 0),
    ('E', 15, 5, -1, -2, 0),
    ('E', 14, 6, -1, 3, 0),
    ('E', 9, 2, 1, 0, 0),
    ('E', 40, 30, 4, 1, 1),
    ('D', 25, 15, -1, 0, 0),
    ('N', 20, 10, -1, 0, 0),
    ('N', 12, 3, -1, 0, 0),
    ('N', 16, 5, 3, 0, 1),
    ('F', 12, 3, 0, 0, 0),
    ('F', 15, 5, 0, 2, 1),
    ('F', 20, 10, 0, -3, 0),
    ('F', 0, 5, 0, 0, 0),
    ('F', 45, 40, 0, 0, 0),
    ('F', 8, 2, 0, 0, 0),
    ('F', 6, 0, 0, 0, 0),
    ('E', 10, 2, -1, 0, 0),
]


def fortran_format(letter, w, d, e, k, plus):
    parts = []
    if plus:
        parts.append('SP')
    body = ''
    if k != 0:
        body += '%dP' % k
    if letter == 'N':
        body += 'EN%d.%d' % (w, d)
    else:
        body += '%s%d.%d' % (letter, w, d)
    if e >= 0 and letter != 'F':
        body += 'E%d' % e
    parts.append(body)
    return ','.join(parts)


def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def exact_in_quad(hi, lo):
    v = Fraction(hi) + Fraction(lo)
    if v == 0:
        return True
    n, dd = v.numerator, v.denominator
    n = abs(n)
    # v = n / 2**t; strip to odd significand
    t = dd.bit_length() - 1
    assert dd == 1 << t
    while n % 2 == 0 and n:
        n //= 2
        t -= 1
    return n.bit_length() <= 113


def dd_of(text):
    v = Fraction(text)
    hi = float(v)
    lo = float(v - Fraction(hi))
    return hi, lo


def random_dd(rng, lo_exp=-1022, hi_exp=1023):
    e = rng.randint(lo_exp, hi_exp)
    m = rng.getrandbits(52) | (1 << 52)
    hi = math.ldexp(m, e - 52)
    top = e - 54 - rng.randint(0, 30)
    span = top - (e - 112) + 1
    nbits = min(53, span)
    if nbits <= 0 or top - nbits + 1 < -1074:
        return hi, 0.0
    lm = rng.getrandbits(nbits) | (1 << (nbits - 1))
    lo = math.ldexp(lm, top - nbits + 1)
    if rng.random() < 0.5:
        lo = -lo
    if rng.random() < 0.3:
        hi, lo = -hi, -lo
    return hi, lo


def values():
    rng = random.Random(20261221)
    vals = []
    dmax = sys.float_info.max
    special = [
        (0.0, 0.0), (-0.0, 0.0), (1.0, 0.0), (-1.0, 0.0), (100.0, 0.0), (-100.0, 0.0),
        (100.0, -2.0 ** -88), (-100.0, 2.0 ** -88), (10.0, -2.0 ** -95),
        (0.125, 0.0), (0.5, 2.0 ** -60), (1.0, 2.0 ** -60),
        (dmax, math.ldexp((1 << 53) - 1, 917)), (-dmax, -math.ldexp((1 << 53) - 1, 917)),
        (dmax, 0.0), (2.0 ** -1022, 0.0), (-(2.0 ** -1022), 0.0),
        (2.0 ** -1074, 0.0), (-(2.0 ** -1074), 0.0), (math.ldexp((1 << 52) - 1, -1074), 0.0),
        (2.0 ** 1023, 0.0), (1e-300, 0.0), (1e300, 0.0), (0.1, 0.0), (1e22, 0.0), (1e23, 0.0),
    ]
    for t in ['0.1', '9.9996', '999.9996', '99.9996', '-9.9996', '1.5e-100', '1.5e100', '0.0999999999999999999999999999999',
              '99.99999999999999999999999999999', '0.099999999999999999999999999999', '123456.789', '-0.000123456789',
              '2.5', '3.5', '0.25', '1e-5', '12345678901234567890', '6.02214076e23', '1.602176634e-19',
              '3.14159265358979323846264338327950288', '2.71828182845904523536028747135266250',
              '0.5', '1.25', '0.375', '1e-310', '4.9e-324', '1.7976931348623157e308']:
        vals.append(dd_of(t))
    vals = special + vals
    for _ in range(70):
        vals.append(random_dd(rng))
    for _ in range(20):
        vals.append(random_dd(rng, -10, 10))
    out = []
    for hi, lo in vals:
        if not exact_in_quad(hi, lo):
            continue
        out.append((hi, lo))
    return out


def main():
    vals = values()
    # Every value under nearest rounding; a subset under the other modes.
    jobs = []
    for i, _ in enumerate(vals):
        jobs.append((i, 1))
    for i in range(0, len(vals), 2):
        for m in (2, 3, 4, 5):
            jobs.append((i, m))
    with tempfile.TemporaryDirectory() as tmp:
        exe = os.path.join(tmp, 'golden')
        subprocess.run(['gfortran', '-O0', '-o', exe, os.path.join(HERE, 'dd_format_golden.f90')], check=True)
        lines = ['%d' % len(DESCRIPTORS)]
        for i, desc in enumerate(DESCRIPTORS):
            lines.append('%d %s' % (i + 1, fortran_format(*desc)))
        for i, m in jobs:
            hi, lo = vals[i]
            lines.append('%6d %1d %016X %016X' % (i, m, bits(hi), bits(lo)))
        result = subprocess.run([exe], input='\n'.join(lines) + '\n', capture_output=True, text=True, check=True)
    cases = []
    for line in result.stdout.splitlines():
        head, text = line.split('|', 1)
        text = text[:-1]
        iv, idesc, im = map(int, head.split())
        cases.append((iv, idesc - 1, im, text))
    out = ['// Generated by runtime/tools/make_output_golden.py from gfortran REAL(16)',
           '// formatted output: do not edit.', '',
           'const golden_descriptor golden_descriptors[] = {']
    for letter, w, d, e, k, plus in DESCRIPTORS:
        out.append("    {'%s', %d, %d, %d, %d, %d}," % (letter, w, d, e, k, plus))
    out.append('};')
    out.append('')
    out.append('const uint64_t golden_values[][2] = {')
    for hi, lo in vals:
        out.append('    {0x%016XULL, 0x%016XULL}, // %r %r' % (bits(hi), bits(lo), hi, lo))
    out.append('};')
    out.append('')
    out.append('const golden_case golden_cases[] = {')
    for iv, idesc, im, text in cases:
        out.append('    {%d, %d, %d, "%s"},' % (iv, idesc, im, text))
    out.append('};')
    with open(OUT, 'w') as f:
        f.write('\n'.join(out) + '\n')
    print('%d values, %d cases' % (len(vals), len(cases)))


if __name__ == '__main__':
    main()
