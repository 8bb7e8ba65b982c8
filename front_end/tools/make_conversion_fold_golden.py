#!/usr/bin/env python3
"""Golden table of the conversion intrinsics REAL, DBLE, LOGICAL, FLOAT,
IFIX, IDINT, SNGL and DREAL and of CMPLX and DCMPLX, from gfortran 12's own
constant folding.

Each case is a PARAMETER gfortran folds at compile time: single and double
arguments written as exact literals (infinities and NaNs as TRANSFER of
their bits), INTEGER arguments as literals of their kind, COMPLEX arguments
as complex literals, BOZ arguments as literals of their text:

    real(4), parameter :: p3 = real((1.00000000000000000d+300))
    complex(8), parameter :: p9 = cmplx(z'3FF0000000000000', kind=8)

compiled through fold_golden_common.compile_time_folds (the diagnostic of
a range-checked compile, then the value's bits with a Z edit descriptor).
The table goes to tests/front_end/intrinsics/diff/conversion_fold_golden.inc.
The tests never run gfortran; run this script (with gfortran on the path)
to regenerate.
"""

import struct

from fold_golden_common import (INF, QNAN, bits_float, boz_value, compile_time_folds, conversion_declaration,
                                float_bits, integer_literal, real_bits_literal, write_golden, write_real_words)

FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')


R4_VALUES = [float_bits(x, 4) for x in (0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 2.7, -2.7, 1.0e-40,
                                        3.4028234663852886e38, 2.1e9, -2.147483648e9, 1.0e10, 16777217.0)] + \
    [INF[4], QNAN[4]]
R8_VALUES = [float_bits(x, 8) for x in (0.0, -0.0, 1.0, 0.1, 1.0 / 3.0, -2.7, 1.0e-40, 1.0e-50, 3.4028234663852886e38,
                                        3.4028235677973366e38, 1.0e39, -1.0e300, 1.0000000596046448, 2.1e9, 1.0e10,
                                        4.9e-324)] + [INF[8], QNAN[8]]
I4_VALUES = [v & 0xFFFFFFFF for v in (0, 1, -1, 7, 2 ** 24 + 1, -(2 ** 24 + 1), 2 ** 31 - 1, -(2 ** 31))]
I8_VALUES = [v & 0xFFFFFFFFFFFFFFFF for v in (2 ** 53 + 1, 2 ** 62 + 1, -(2 ** 62 + 1), 2 ** 63 - 1, -(2 ** 63))]
C4_VALUES = [(float_bits(a, 4), float_bits(b, 4))
             for a, b in ((1.0, 2.0), (-0.0, 0.5), (3.4028234663852886e38, -1.0e-40))]
C8_VALUES = [(float_bits(a, 8), float_bits(b, 8))
             for a, b in ((1.0, 2.0), (0.1, -1.0 / 3.0), (1.0e39, 1.0), (1.0, -1.0e300),
                          (3.4028234663852886e38, 1.0e-50))]
# BOZ texts (letter, digits) and their values.
BOZ = ['Z3F800000', 'ZFF', 'Z1FFFFFFFF', 'O37777777777', 'O377', 'O777', 'Z7F800000', 'Z7FC00000', 'ZFFFFFFFF',
       'Z3FF0000000000000', 'Z1', 'Z40000000', 'O0377600000000000000000', 'B101']


def cases():
    """(function, X type, X bits a, Y/imaginary bits b, Y type, KIND, BOZ
    text): X type I4, I8, R4, R8, C4, C8 (a and b the parts), L4 or Z (a BOZ
    literal, its text the last field); Y type '' (none), R4, R8, I4 or Z."""
    cs = []
    for b in R8_VALUES:
        cs += [('REAL', 'R8', b, 0, '', 0, ''), ('SNGL', 'R8', b, 0, '', 0, ''), ('IDINT', 'R8', b, 0, '', 0, ''),
               ('CMPLX', 'R8', b, 0, '', 0, ''), ('CMPLX', 'R8', b, 0, '', 8, '')]
    for b in R4_VALUES:
        cs += [('DBLE', 'R4', b, 0, '', 0, ''), ('IFIX', 'R4', b, 0, '', 0, ''), ('REAL', 'R4', b, 0, '', 8, ''),
               ('CMPLX', 'R4', b, 0, '', 0, ''), ('DCMPLX', 'R4', b, 0, '', 0, '')]
        cs += [('CMPLX', 'R4', b, y, 'R8', 0, '') for y in (float_bits(2.0, 8), float_bits(1.0e300, 8))]
    for b in I4_VALUES:
        cs += [('FLOAT', 'I4', b, 0, '', 0, ''), ('REAL', 'I4', b, 0, '', 0, ''), ('DBLE', 'I4', b, 0, '', 0, ''),
               ('CMPLX', 'I4', b, 7, 'I4', 0, ''), ('DCMPLX', 'I4', b, b, 'I4', 0, '')]
    for b in I8_VALUES:
        cs += [('REAL', 'I8', b, 0, '', 0, ''), ('DBLE', 'I8', b, 0, '', 0, ''), ('CMPLX', 'I8', b, 0, '', 8, '')]
    for a, b in C4_VALUES:
        cs += [('REAL', 'C4', a, b, '', 0, ''), ('DBLE', 'C4', a, b, '', 0, ''), ('CMPLX', 'C4', a, b, '', 8, '')]
    for a, b in C8_VALUES:
        cs += [('REAL', 'C8', a, b, '', 0, ''), ('DREAL', 'C8', a, b, '', 0, ''), ('CMPLX', 'C8', a, b, '', 4, ''),
               ('DCMPLX', 'C8', a, b, '', 0, '')]
    for v in (0, 1):
        cs += [('LOGICAL', 'L4', v, 0, '', k, '') for k in (0, 1, 8)]
    for t in BOZ:
        cs += [('REAL', 'Z', boz_value(t), 0, '', 0, t), ('DBLE', 'Z', boz_value(t), 0, '', 0, t),
               ('REAL', 'Z', boz_value(t), 0, '', 8, t), ('CMPLX', 'Z', boz_value(t), 0, '', 0, t),
               ('CMPLX', 'Z', boz_value(t), 0, '', 8, t), ('CMPLX', 'R4', float_bits(1.0, 4), boz_value(t), 'Z', 0, t)]
    return cs


def real_operand(t, b):
    return real_bits_literal(b, int(t[1]))


def part_literal(b, kind):
    x = bits_float(b, kind)
    digits = 9 if kind == 4 else 17
    text = f'{abs(x):.{digits - 1}e}'.replace('e', 'e' if kind == 4 else 'd')
    sign = '-' if struct.pack('<d', x)[7] & 0x80 else ''
    return f'{sign}{text}_{kind}' if kind == 4 else f'{sign}{text}'


def boz_literal(text):
    return f"{text[0].lower()}'{text[1:]}'"


def operand(t, a, b, text):
    if t in ('I4', 'I8'):
        return integer_literal(a, int(t[1]), True)
    if t in ('R4', 'R8'):
        return real_operand(t, a)
    if t in ('C4', 'C8'):
        kind = int(t[1])
        return f'({part_literal(a, kind)}, {part_literal(b, kind)})'
    if t == 'L4':
        return '.true._4' if a else '.false._4'
    return boz_literal(text)


def result_type(c):
    name, t, _, _, _, kind, _ = c
    if name in ('REAL', 'SNGL', 'FLOAT'):
        return f'real({kind or (8 if t == "C8" else 4)})'
    if name in ('DBLE', 'DREAL'):
        return 'real(8)'
    if name in ('IFIX', 'IDINT'):
        return 'integer(4)'
    if name == 'LOGICAL':
        return f'logical({kind or 4})'
    if name == 'DCMPLX':
        return 'complex(8)'
    return f'complex({kind or 4})'


def declaration(k, c):
    return conversion_declaration(k, c, operand, result_type)


def write(k, c):
    rt = result_type(c)
    if rt.startswith('logical'):
        return f"  write(*, '(Z8.8)') merge(1, 0, p{k})"
    return write_real_words(k, rt)


def main():
    cs = cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = []
    for (name, t, a, b, yt, kind, text), d, r in zip(cs, codes, results):
        words = list(r) + [0] * (2 - len(r))
        rows.append(f'"{name}", "{t}", 0x{a:X}u, 0x{b:X}u, "{yt}", {kind}, "{text}", {d}, {len(r)}, '
                    f'0x{words[0]:X}u, 0x{words[1]:X}u')
    write_golden(__file__, 'conversion_fold_golden.inc',
                 ['function, X type (Z: a BOZ literal), X bits (the real part of a COMPLEX X), the second bits',
                  '(the imaginary part of a COMPLEX X, or Y), Y type, KIND (0 none), the BOZ text,',
                  "gfortran's diagnostic (0 none, 1 underflow warning, 2 division by zero, 3 NaN error,",
                  '4 overflow error, 5 overflow warning, 6 refused by the intrinsic), the number of value words,',
                  'the value words'], rows, FOLDER)


if __name__ == '__main__':
    main()
