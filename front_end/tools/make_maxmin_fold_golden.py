#!/usr/bin/env python3
"""Golden table of MAX and MIN of REAL and INTEGER scalars and of the
converting specific names AMAX0, AMIN0, MAX1 and MIN1, from gfortran 12's
own constant folding.

Each case is a PARAMETER gfortran folds at compile time, REAL arguments
written as exact literals (signed zeros and subnormals included) and
infinities and NaNs as TRANSFER of their bits:

    real(4), parameter :: p3 = max(transfer((2143289344_4), 1.0_4), (1.00000000e+00_4))
    integer(4), parameter :: p9 = max1((1.00000002e+20_4), (0.00000000e+00_4))

compiled through fold_golden_common.compile_time_folds (the diagnostic of
a range-checked compile, then the value's bits with a Z edit descriptor).
A few cases put an array beside a scalar (MAXA: MAX([a, 1.0], b)), where
this system merges the scalars first.  The table goes to
tests/front_end/intrinsics/diff/maxmin_fold_golden.inc.  The tests never
run gfortran; run this script (with gfortran on the path) to regenerate.
"""

import struct

from fold_golden_common import compile_time_folds, integer_literal, write_golden

FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')


def fbits(x, kind):
    if kind == 4:
        return struct.unpack('<I', struct.pack('<f', x))[0]
    return struct.unpack('<Q', struct.pack('<d', x))[0]


INF = {4: 0x7F800000, 8: 0x7FF0000000000000}
QNAN = {4: 0x7FC00000, 8: 0x7FF8000000000000}
SIGN_BIT = {4: 0x80000000, 8: 0x8000000000000000}
HUGE = {4: 3.4028234663852886e38, 8: 1.7976931348623157e308}
SUB = {4: 2.0 ** -149, 8: 5e-324}


def real_values(kind):
    out = [fbits(x, kind) for x in (0.0, -0.0, 1.0, -1.0, 1.5, -2.5, 0.5, -0.7, 2.0 ** -20, SUB[kind], HUGE[kind],
                                    -HUGE[kind], 1e20, -3e9, 2147483520.0)]
    return out + [INF[4 if kind == 4 else 8], INF[kind] | SIGN_BIT[kind], QNAN[kind]]


def integer_values():
    return [0, 1, -1, 7, -7, 2 ** 24 + 1, -(2 ** 24 + 1), 2 ** 31 - 1, -(2 ** 31)]


def cases():
    """(function, type, a, b): the bits of the two arguments; type R4 or
    R8 for REAL arguments, I4 for default INTEGER ones."""
    cs = []
    for name in ('MAX', 'MIN'):
        for kind in (4, 8):
            vs = real_values(kind)
            cs += [(name, f'R{kind}', a, b) for a in vs for b in vs]
        vs = [v & 0xFFFFFFFF for v in integer_values()]
        cs += [(name, 'I4', a, b) for a in vs for b in vs]
    for name in ('MAX1', 'MIN1'):
        vs = real_values(4)
        cs += [(name, 'R4', a, b) for a in vs for b in vs]
    for name in ('AMAX0', 'AMIN0'):
        vs = [v & 0xFFFFFFFF for v in integer_values()]
        cs += [(name, 'I4', a, b) for a in vs for b in vs]
    vs = real_values(4)
    cs += [('MAXA', 'R4', a, b) for a in vs for b in (fbits(0.5, 4), fbits(2.0, 4), QNAN[4])]
    return cs


def operand(t, b):
    """A finite REAL as a literal of 9 or 17 digits (exact), an infinity or
    NaN as TRANSFER of its bits: gfortran 12 folds MAX and MIN of a
    TRANSFER argument to the first argument whatever the values."""
    if t == 'I4':
        return integer_literal(b, 4, True)
    kind = int(t[1])
    x = struct.unpack('<f', struct.pack('<I', b))[0] if kind == 4 else struct.unpack('<d', struct.pack('<Q', b))[0]
    if x != x or x in (float('inf'), float('-inf')):
        return f'transfer({integer_literal(b, kind, True)}, 1.0_{kind})'
    digits = 9 if kind == 4 else 17
    text = f'{abs(x):.{digits - 1}e}'.replace('e', 'e' if kind == 4 else 'd')
    sign = '-' if struct.pack('<d', x)[7] & 0x80 else ''
    return f'({sign}{text}_{kind})' if kind == 4 else f'({sign}{text})'


def result_type(name, t):
    if name in ('MAX1', 'MIN1') or t == 'I4' and name in ('MAX', 'MIN'):
        return 'integer(4)'
    if name in ('AMAX0', 'AMIN0'):
        return 'real(4)'
    return f'real({t[1]})'


def declaration(k, c):
    name, t, a, b = c
    if name == 'MAXA':
        return f'  real(4), parameter :: p{k}(2) = max([{operand(t, a)}, 1.0_4], {operand(t, b)})'
    return f'  {result_type(name, t)}, parameter :: p{k} = {name.lower()}({operand(t, a)}, {operand(t, b)})'


def write(k, c):
    name, t = c[0], c[1]
    if name == 'MAXA':
        return f"  write(*, '(Z8.8, 1X, Z8.8)') p{k}"
    width = 16 if result_type(name, t) == 'real(8)' else 8
    return f"  write(*, '(Z{width}.{width})') p{k}"


def main():
    cs = cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = []
    for (name, t, a, b), d, r in zip(cs, codes, results):
        words = list(r) + [0] * (2 - len(r))
        rows.append(f'"{name}", "{t}", 0x{a:X}u, 0x{b:X}u, {d}, {len(r)}, 0x{words[0]:X}u, 0x{words[1]:X}u')
    write_golden(__file__, 'maxmin_fold_golden.inc',
                 ['function (MAXA: MAX([a, 1.0], b)), argument type, argument bits a, b,',
                  "gfortran's diagnostic (0 none, 1 underflow warning, 2 division by zero, 3 NaN error,",
                  '4 overflow error, 5 overflow warning, 6 refused by the intrinsic), the number of value words,',
                  'the value words'], rows, FOLDER)


if __name__ == '__main__':
    main()
