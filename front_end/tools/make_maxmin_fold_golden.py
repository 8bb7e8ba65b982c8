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
this system merges the scalars first.  Every 48th MAX or MIN case is
repeated with its arguments by keyword in the reverse order, max(a2=b,
a1=a), the last column marking it: the test evaluates every row through
the intrinsic dispatcher as well as through the folder, and these rows
show the dispatcher's matching putting keyword arguments in place.  The
table goes to
tests/front_end/intrinsics/diff/maxmin_fold_golden.inc.  The tests never
run gfortran; run this script (with gfortran on the path) to regenerate.
"""

from fold_golden_common import (HUGE, INF, QNAN, SIGN_BIT, SUB, float_bits, integer_literal, real_bits_literal,
                                write_folded_golden)

FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')


def real_values(kind):
    out = [float_bits(x, kind) for x in (0.0, -0.0, 1.0, -1.0, 1.5, -2.5, 0.5, -0.7, 2.0 ** -20, SUB[kind], HUGE[kind],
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
    cs += [('MAXA', 'R4', a, b) for a in vs for b in (float_bits(0.5, 4), float_bits(2.0, 4), QNAN[4])]
    return cs


KEYWORD_STEP = 48


def keyworded(cs):
    """The cases with a keyword mark (0), then every 48th MAX or MIN case
    again with the mark 1."""
    generic = [c for c in cs if c[0] in ('MAX', 'MIN')]
    return [c + (0,) for c in cs] + [c + (1,) for c in generic[::KEYWORD_STEP]]


def operand(t, b):
    """A finite REAL as a literal of 9 or 17 digits (exact), an infinity or
    NaN as TRANSFER of its bits: gfortran 12 folds MAX and MIN of a
    TRANSFER argument to the first argument whatever the values."""
    if t == 'I4':
        return integer_literal(b, 4, True)
    return real_bits_literal(b, int(t[1]))


def result_type(name, t):
    if name in ('MAX1', 'MIN1') or t == 'I4' and name in ('MAX', 'MIN'):
        return 'integer(4)'
    if name in ('AMAX0', 'AMIN0'):
        return 'real(4)'
    return f'real({t[1]})'


def declaration(k, c):
    name, t, a, b, keywords = c
    if name == 'MAXA':
        return f'  real(4), parameter :: p{k}(2) = max([{operand(t, a)}, 1.0_4], {operand(t, b)})'
    arguments = f'a2={operand(t, b)}, a1={operand(t, a)}' if keywords else f'{operand(t, a)}, {operand(t, b)}'
    return f'  {result_type(name, t)}, parameter :: p{k} = {name.lower()}({arguments})'


def write(k, c):
    name, t = c[0], c[1]
    if name == 'MAXA':
        return f"  write(*, '(Z8.8, 1X, Z8.8)') p{k}"
    width = 16 if result_type(name, t) == 'real(8)' else 8
    return f"  write(*, '(Z{width}.{width})') p{k}"


def row(c, d, r):
    name, t, a, b, keywords = c
    words = list(r) + [0] * (2 - len(r))
    return f'"{name}", "{t}", 0x{a:X}u, 0x{b:X}u, {d}, {len(r)}, 0x{words[0]:X}u, 0x{words[1]:X}u, {keywords}'


def main():
    write_folded_golden(__file__, 'maxmin_fold_golden.inc',
                        ['function (MAXA: MAX([a, 1.0], b)), argument type, argument bits a, b,',
                         "gfortran's diagnostic (0 none, 1 underflow warning, 2 division by zero, 3 NaN error,",
                         '4 overflow error, 5 overflow warning, 6 refused by the intrinsic), the number of value words,',
                         'the value words, 1 when the arguments are given by keyword in the reverse order'], keyworded(cases()), declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
