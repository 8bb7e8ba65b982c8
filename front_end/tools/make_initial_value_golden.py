#!/usr/bin/env python3
"""Golden table of the value images of named constants.

Named constants of declared types, kinds, lengths and shapes given values
of other types, kinds and lengths: CHARACTER values truncated and padded
(scalars and broadcast arrays), INTEGER constants of every kind from REAL
and DOUBLE PRECISION values (truncated toward zero), REAL and DOUBLE
PRECISION constants from INTEGER(8) values (rounded), INTEGER kinds from
one another, and arrays given a scalar (broadcast) or an array of another
kind.  gfortran 12 answers with the bytes of each constant
(TRANSFER to INTEGER(1), printed in hexadecimal) from
initial_value_golden_oracle.f90, which this script writes.

Writes front_end/tools/initial_value_golden_oracle.f90 and
tests/front_end/semantics/initial_value_golden.inc.  The values are
compared; the messages are this system's own.  The tests never run
gfortran; run this script (with gfortran on the path) to regenerate.
"""

import os
import random
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ORACLE = os.path.join(HERE, 'initial_value_golden_oracle.f90')
OUT = os.path.join(ROOT, 'tests', 'front_end', 'semantics', 'initial_value_golden.inc')
RNG = random.Random(34)

# The cdtypes of this system (core/type_codes.h) by Fortran type and kind.
INTEGER = {1: 'CD_INTEGER1', 2: 'CD_INTEGER2', 4: 'CD_INTEGER4', 8: 'CD_INTEGER8'}
REAL = {4: 'CD_REAL4', 8: 'CD_REAL8'}
HUGE = {1: 127, 2: 32767, 4: 2 ** 31 - 1, 8: 2 ** 63 - 1}


def real_bits(x, kind):
    if kind == 4:
        return struct.unpack('<I', struct.pack('<f', x))[0]
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def real_literal(x, kind):
    # repr of the rounded value reads back to the same bits.
    if kind == 4:
        x = struct.unpack('<f', struct.pack('<f', x))[0]
        text = '%.9e' % x
        return text + ('' if 'e' in text else 'e0')
    return ('%.17e' % x).replace('e', 'd')


class Case:
    """One named constant: the declaration, the value as Fortran writes it
    and as this system's value node holds it."""

    def __init__(self, name, decl, count, value_text, value_node):
        self.name = name
        self.decl = decl            # (type word, kind, len)
        self.count = count          # 0 for a scalar
        self.value_text = value_text
        self.value_node = value_node  # (cdtype, rank-one count or 0, bits list or text)


def character_cases():
    out = []
    texts = ['abc', 'a', 'hello world', 'x' * 40, '']
    for k, text in enumerate(texts):
        for length in sorted({0, 1, 2, 3, 5, len(text), len(text) + 7}):
            out.append(Case('c%d_%d' % (k, length), ('DT_CHARACTER', 0, length), 0, "'%s'" % text,
                            ('CD_CHARACTER', 0, text)))
    # Broadcast arrays, truncated and padded.
    for k, (text, length, count) in enumerate([('abcd', 3, 2), ('ab', 4, 3), ('q', 1, 5), ('', 2, 2)]):
        out.append(Case('cb%d' % k, ('DT_CHARACTER', 0, length), count, "'%s'" % text,
                        ('CD_CHARACTER', 0, text)))
    return out


def integer_from_real_cases():
    out = []
    n = 0
    for ikind in (1, 2, 4, 8):
        values = [0.0, 2.5, -2.5, 0.99, -0.99, 7.0, -128.0 if ikind == 1 else -1000.75]
        h = HUGE[ikind]
        for rkind in (4, 8):
            limit = min(h, 2 ** 23 if rkind == 4 else 2 ** 52)
            vals = values + [float(limit) - 0.5 if rkind == 8 else float(limit),
                             RNG.uniform(-limit, limit), RNG.uniform(-limit, limit)]
            for x in vals:
                bits = real_bits(x, rkind)
                exact = struct.unpack('<f' if rkind == 4 else '<d',
                                      struct.pack('<I' if rkind == 4 else '<Q', bits))[0]
                if abs(int(exact)) > h:
                    continue
                out.append(Case('ir%d' % n, ('DT_INTEGER', ikind, 0), 0,
                                '%s_%d' % (real_literal(exact, rkind).replace('d', 'e'), rkind),
                                (REAL[rkind], 0, [bits])))
                n += 1
    return out


def real_from_integer8_cases():
    out = []
    values = [0, 1, -1, 2 ** 24 + 1, -(2 ** 24 + 3), 2 ** 53 + 1, 2 ** 62 + 2 ** 40 + 1, -(2 ** 63 - 1),
              123456789012345678]
    values += [RNG.randint(-2 ** 63 + 1, 2 ** 63 - 1) for _ in range(8)]
    n = 0
    for rkind in (4, 8):
        for v in values:
            out.append(Case('ri%d' % n, ('DT_REAL', rkind, 0), 0, '%d_8' % v, ('CD_INTEGER8', 0, [v])))
            n += 1
    return out


def array_cases():
    out = []
    # Scalars broadcast to arrays of other kinds.
    out.append(Case('ab0', ('DT_INTEGER', 2, 0), 4, '7', ('CD_INTEGER4', 0, [7])))
    out.append(Case('ab1', ('DT_REAL', 8, 0), 3, '2', ('CD_INTEGER4', 0, [2])))
    out.append(Case('ab2', ('DT_INTEGER', 8, 0), 3, '-5.75', ('CD_REAL4', 0, [real_bits(-5.75, 4)])))
    out.append(Case('ab3', ('DT_REAL', 4, 0), 2, '1.0000000001d0', ('CD_REAL8', 0, [real_bits(1.0000000001, 8)])))
    # Arrays of another kind.
    out.append(Case('aa0', ('DT_INTEGER', 8, 0), 3, '[1, -2, 3]', ('CD_INTEGER4', 3, [1, -2, 3])))
    vals = [0.5, -1.5, 2.75, 1e10]
    out.append(Case('aa1', ('DT_REAL', 4, 0), 4, '[%s]' % ', '.join('%rd0' % v for v in vals),
                    ('CD_REAL8', 4, [real_bits(v, 8) for v in vals])))
    vals = [3.9, -3.9, 100.5]
    out.append(Case('aa2', ('DT_INTEGER', 2, 0), 3, '[%s]' % ', '.join(real_literal(v, 4) for v in vals),
                    ('CD_REAL4', 3, [real_bits(v, 4) for v in vals])))
    return out


def declaration(c):
    t, kind, length = c.decl
    if t == 'DT_CHARACTER':
        s = 'character(len=%d)' % length
    elif t == 'DT_INTEGER':
        s = 'integer(%d)' % kind
    else:
        s = 'real(%d)' % kind
    shape = '(%d)' % c.count if c.count else ''
    return '  %s, parameter :: %s%s = %s' % (s, c.name, shape, c.value_text)


def oracle(cases):
    lines = ['! Written by make_initial_value_golden.py: every named constant of the',
             '! golden table, and its bytes.',
             'program initial_value_golden', '  implicit none']
    lines += [declaration(c) for c in cases]
    for c in cases:
        lines.append("  write (*, '(a, 1x, *(z2.2))') '%s', transfer(%s, [0_1])" % (c.name, c.name))
    lines.append('end program initial_value_golden')
    return '\n'.join(lines) + '\n'


def run(source):
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, 'oracle.f90')
        exe = os.path.join(d, 'oracle')
        with open(src, 'w') as f:
            f.write(source)
        subprocess.run(['gfortran', '-O0', '-fno-range-check', '-w', src, '-o', exe], check=True)
        out = subprocess.run([exe], check=True, capture_output=True, text=True).stdout
    images = {}
    for line in out.splitlines():
        parts = line.split()
        images[parts[0]] = parts[1].lower() if len(parts) > 1 else ''
    return images


def c_value(c):
    cdtype, count, v = c.value_node
    if cdtype == 'CD_CHARACTER':
        return '%s, 0, {}, "%s"' % (cdtype, v)
    words = ', '.join('uint64_t(%dll)' % x if x < 0 else '%du' % x if x < 2 ** 32 else '%dull' % x for x in v)
    return '%s, %d, {%s}, nullptr' % (cdtype, count, words)


def main():
    cases = character_cases() + integer_from_real_cases() + real_from_integer8_cases() + array_cases()
    source = oracle(cases)
    images = run(source)
    with open(ORACLE, 'w') as f:
        f.write(source)
    with open(OUT, 'w') as f:
        f.write('// Generated by front_end/tools/make_initial_value_golden.py from gfortran 12;\n'
                '// do not edit.  {name, declared type, kind, length, element count (0 a\n'
                '// scalar), the value: cdtype, element count (0 a scalar), element bits or\n'
                '// text; the bytes of gfortran\'s constant in hexadecimal}.\n')
        for c in cases:
            t, kind, length = c.decl
            f.write('{"%s", %s, %d, %d, %d, %s, "%s"},\n' % (c.name, t, kind, length, c.count, c_value(c),
                                                             images[c.name]))
    print('%d cases' % len(cases), file=sys.stderr)


if __name__ == '__main__':
    main()
