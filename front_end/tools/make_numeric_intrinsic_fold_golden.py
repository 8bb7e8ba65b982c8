#!/usr/bin/env python3
"""Golden table of ATAN2, DIM, MOD and SIGN of INTEGER and REAL scalars and
of SELECTED_REAL_KIND, from gfortran 12's own constant folding; with the
rows the tests fold through the intrinsic dispatch entry: MODULO and DPROD
of REAL scalars and AINT, ANINT, NINT, CEILING and FLOOR of one REAL
scalar (b 0, unused).

Each case is a PARAMETER gfortran folds at compile time, REAL arguments
written as exact literals (signed zeros and subnormals included), the most
negative INTEGER as an expression:

    real(8), parameter :: p3 = mod((5.50000000000000000d+00), (-2.00000000000000000d+00))
    integer(8), parameter :: p9 = sign((-9223372036854775807_8-1_8), (1_8))
    integer, parameter :: p12 = selected_real_kind((20_8), (300_8))

compiled through fold_golden_common.compile_time_folds (the diagnostic of
a range-checked compile, an intrinsic's refusal coded 6 with no value,
then the value's bits with a Z edit descriptor).  The table goes to
tests/front_end/intrinsics/diff/numeric_intrinsic_fold_golden.inc.  The
tests never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

from fold_golden_common import (HUGE, SUB, TINY, bits_float, exact_real_literal, float_bits,
                                integer_literal, write_folded_golden)

FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')


def real_values(kind):
    return [float_bits(x, kind) for x in (0.0, -0.0, 1.0, -1.0, 5.5, -5.5, 2.0, -2.0, 0.1, 3.0, 1e30, -7.25e-3,
                                     SUB[kind], TINY[kind] * 1.5, HUGE[kind], -HUGE[kind])]


def integer_values(kind):
    w = 8 * kind
    top = (1 << (w - 1)) - 1
    vs = [0, 1, -1, 2, -2, 3, -3, 7, -7, 100, -100, top, -top, -top - 1]
    return [v & ((1 << w) - 1) for v in vs]


def cases():
    """(function, type, a, b): the bits of the two arguments; type I1, I4,
    I8, R4 or R8.  SRK is SELECTED_REAL_KIND(P=a, R=b) with INTEGER(8)
    arguments."""
    cs = []
    for name in ('DIM', 'MOD', 'SIGN'):
        for kind in (1, 4, 8):
            vs = integer_values(kind)
            cs += [(name, f'I{kind}', a, b) for a in vs for b in vs]
    for name in ('ATAN2', 'DIM', 'MOD', 'SIGN'):
        for kind in (4, 8):
            vs = real_values(kind)
            cs += [(name, f'R{kind}', a, b) for a in vs for b in vs]
    cs += dispatched_cases()
    ps = [-1, 0, 3, 4, 6, 7, 15, 16, 18, 19, 31, 32, 33, 34]
    rs = [-1, 0, 4, 5, 37, 38, 291, 292, 307, 308, 4931, 4932]
    cs += [('SRK', 'I8', p & (2 ** 64 - 1), r & (2 ** 64 - 1)) for p in ps for r in rs]
    return cs


ROUNDING = ('AINT', 'ANINT', 'NINT', 'CEILING', 'FLOOR')
INTEGER_RESULT = ('NINT', 'CEILING', 'FLOOR')


def rounding_values(kind):
    """Halves, values next to them, the edges of a 4-byte INTEGER and
    values beyond it, a subnormal and HUGE."""
    below_half = 0.49999997 if kind == 4 else 0.49999999999999994
    xs = [0.0, -0.0, 0.5, -0.5, below_half, 1.5, -1.5, 2.5, -2.5, -2.7, 2.1, 8388607.5, -8388609.0,
          2147483520.0, -2147483648.0, 2147483648.0, 3e9, -1e10, SUB[kind], HUGE[kind]]
    return [float_bits(x, kind) for x in xs]


def dispatched_cases():
    """MODULO of REAL pairs, the rounding functions and DPROD of default
    REAL pairs: the cases the dispatch entry computes or routes."""
    cs = []
    for kind in (4, 8):
        vs = real_values(kind)[:12] + [real_values(kind)[12], real_values(kind)[14]]
        cs += [('MODULO', f'R{kind}', a, b) for a in vs for b in vs]
        for name in ROUNDING:
            cs += [(name, f'R{kind}', a, 0) for a in rounding_values(kind)]
    ds = [float_bits(x, 4) for x in (0.0, -0.0, 1.5, -2.0, 0.1, 3.0, 1e30, -7.25e-3, 1.0e-30, 2.0 ** -149,
                                     3.4028234663852886e38, 16777215.0)]
    cs += [('DPROD', 'R4', a, b) for a in ds for b in ds]
    return cs


def operand(t, b):
    kind = int(t[1])
    if t[0] == 'I':
        return integer_literal(b, kind, True)
    return exact_real_literal(bits_float(b, kind), kind)


def result_type(name, t):
    if name == 'SRK' or name in INTEGER_RESULT:
        return 'integer(4)'
    if name == 'DPROD':
        return 'real(8)'
    return ('integer' if t[0] == 'I' else 'real') + f'({t[1]})'


def declaration(k, c):
    name, t, a, b = c
    if name == 'SRK':
        return f'  integer(4), parameter :: p{k} = selected_real_kind({operand(t, a)}, {operand(t, b)})'
    if name in ROUNDING:
        return f'  {result_type(name, t)}, parameter :: p{k} = {name.lower()}({operand(t, a)})'
    return f'  {result_type(name, t)}, parameter :: p{k} = {name.lower()}({operand(t, a)}, {operand(t, b)})'


def write(k, c):
    name, t = c[0], c[1]
    width = 8 if name == 'SRK' or name in INTEGER_RESULT else 16 if name == 'DPROD' else 2 * int(t[1])
    return f"  write(*, '(Z{width}.{width})') p{k}"


def row(c, d, r):
    name, t, a, b = c
    word = r[0] if r else 0
    return f'"{name}", "{t}", 0x{a:X}u, 0x{b:X}u, {d}, {len(r)}, 0x{word:X}u'


def main():
    write_folded_golden(__file__, 'numeric_intrinsic_fold_golden.inc',
                        ['function (SRK: SELECTED_REAL_KIND(P=a, R=b)), argument type, argument bits a, b,',
                         "gfortran's diagnostic (0 none, 1 underflow warning, 2 division by zero, 3 NaN error,",
                         '4 overflow error, 5 overflow warning, 6 refused by the intrinsic), the number of value words,',
                         'the value word; AINT, ANINT, NINT, CEILING and FLOOR take a alone (b 0), DPROD gives',
                         'a REAL(8) word, NINT, CEILING and FLOOR an INTEGER(4) one'], cases(), declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
