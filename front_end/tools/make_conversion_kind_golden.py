#!/usr/bin/env python3
"""Golden tables of INT, REAL, DBLE, CMPLX and LOGICAL with KIND, and of the
kind selections SELECTED_INT_KIND, SELECTED_REAL_KIND,
IEEE_SELECTED_REAL_KIND and SELECTED_CHAR_KIND, from gfortran 12's own
constant folding.

Each conversion is a PARAMETER gfortran folds at compile time, its argument
a literal of its kind (reals as exact literals, BOZ constants by their
text):

    integer(1), parameter :: p3 = int((200_4), kind=1)
    complex(8), parameter :: p9 = cmplx((2.70000005e+00_4), (1_4), kind=8)

compiled through fold_golden_common.compile_time_folds (the diagnostic of
a range-checked compile, then the value's bits with a Z edit descriptor).
Each kind selection is a default INTEGER PARAMETER, printed as a number.

The tables go to tests/front_end/intrinsics/diff/conversion_kind_golden.inc
and kind_selection_golden.inc.  The tests never run gfortran; run this
script (with gfortran on the path) to regenerate.
"""

import os
import subprocess
import tempfile

from fold_golden_common import (boz_value, compile_time_folds, conversion_declaration, float_bits, integer_literal,
                                real_bits_literal, write_golden, write_real_words)

FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')
MASK64 = (1 << 64) - 1

INTEGERS = [0, 1, -1, 127, 128, -129, 32767, -32769, 2 ** 31 - 1, -(2 ** 31) - 1, 2 ** 40 + 3, 2 ** 63 - 1,
            -(2 ** 63)]
R4 = [2.7, -2.7, 127.9, -128.5, 40000.0, 3.0e9, 1.0e10]
R8 = [2.7, -2.9, 2147483647.5, -2147483648.9, 9.0e18, 1.0e19, 1.0e-300]
C4 = [(3.5, 1.0), (-200.25, 2.0)]
C8 = [(-7.9, 2.0), (1.0e300, -1.0)]
BOZ = ['ZFF', 'Z7F', 'Z1FF', 'ZFFFFFFFF', 'Z80000000', 'ZFFFFFFFFFFFFFFFF', 'O377', 'B1010']


def fits(v, kind):
    return -(1 << (8 * kind - 1)) <= v < (1 << (8 * kind - 1))


def conversion_cases():
    """(function, X type, X bits, second bits, Y type, KIND, BOZ text): X
    type I1, I2, I4, I8 (a literal of that kind), R4, R8, C4, C8 (the parts
    a and b), L1, L4, L8 or Z (a BOZ literal); Y type '' (none), I4 or R4
    (its bits b)."""
    cs = []
    for v in INTEGERS:
        for xk in (1, 2, 4, 8):
            if not fits(v, xk):
                continue
            cs += [('INT', f'I{xk}', v & MASK64, 0, '', k, '') for k in (1, 2, 4, 8) if k != xk]
        if fits(v, 8):
            cs += [('REAL', 'I8', v & MASK64, 0, '', k, '') for k in (4, 8)]
            cs += [('CMPLX', 'I8', v & MASK64, 0, '', k, '') for k in (4, 8)]
    for x in R4:
        b = float_bits(x, 4)
        cs += [('INT', 'R4', b, 0, '', k, '') for k in (1, 2, 4, 8)]
        cs += [('REAL', 'R4', b, 0, '', 8, ''), ('DBLE', 'R4', b, 0, '', 0, ''),
               ('CMPLX', 'R4', b, 0, '', 8, ''), ('CMPLX', 'R4', b, 1, 'I4', 8, '')]
    for x in R8:
        b = float_bits(x, 8)
        cs += [('INT', 'R8', b, 0, '', k, '') for k in (1, 2, 4, 8)]
        cs += [('REAL', 'R8', b, 0, '', 4, ''), ('CMPLX', 'R8', b, 0, '', 4, ''),
               ('CMPLX', 'R8', b, float_bits(0.5, 4), 'R4', 8, '')]
    for a, b in C4:
        cs += [('INT', 'C4', float_bits(a, 4), float_bits(b, 4), '', k, '') for k in (1, 2, 4, 8)]
        cs += [('REAL', 'C4', float_bits(a, 4), float_bits(b, 4), '', 8, ''),
               ('DBLE', 'C4', float_bits(a, 4), float_bits(b, 4), '', 0, ''),
               ('CMPLX', 'C4', float_bits(a, 4), float_bits(b, 4), '', 8, '')]
    for a, b in C8:
        cs += [('INT', 'C8', float_bits(a, 8), float_bits(b, 8), '', k, '') for k in (1, 2, 4, 8)]
        cs += [('REAL', 'C8', float_bits(a, 8), float_bits(b, 8), '', 4, ''),
               ('CMPLX', 'C8', float_bits(a, 8), float_bits(b, 8), '', 4, '')]
    for t in BOZ:
        cs += [('INT', 'Z', boz_value(t), 0, '', k, t) for k in (1, 2, 4, 8)]
    for lk in (1, 4, 8):
        for v in (0, 1):
            cs += [('LOGICAL', f'L{lk}', v, 0, '', k, '') for k in (1, 2, 4, 8)]
    return cs


def part_literal(b, kind):
    return real_bits_literal(b, kind)


def operand(t, a, b, text):
    if t[0] == 'I':
        kind = int(t[1])
        return integer_literal(a & ((1 << 8 * kind) - 1), kind, True)
    if t in ('R4', 'R8'):
        return real_bits_literal(a, int(t[1]))
    if t in ('C4', 'C8'):
        kind = int(t[1])
        return f'cmplx({part_literal(a, kind)}, {part_literal(b, kind)}, kind={kind})'
    if t[0] == 'L':
        return f'.{"true" if a else "false"}._{t[1]}'
    return f"{text[0].lower()}'{text[1:]}'"


def result_type(c):
    name, t, _, _, _, kind, _ = c
    if name == 'INT':
        return f'integer({kind})'
    if name == 'REAL':
        return f'real({kind})'
    if name == 'DBLE':
        return 'real(8)'
    if name == 'LOGICAL':
        return f'logical({kind})'
    return f'complex({kind})'


def declaration(k, c):
    return conversion_declaration(k, c, operand, result_type)


def write(k, c):
    rt = result_type(c)
    if rt.startswith('logical'):
        return f"  write(*, '(Z16.16)') merge(1_8, 0_8, p{k})"
    if rt.startswith('integer'):
        return f"  write(*, '(Z16.16)') int(p{k}, 8)"
    return write_real_words(k, rt)


# The kind selections: (function, P or R or NAME, R, RADIX), None for an
# absent argument.
SELECTION_P = [None, 0, 3, 4, 6, 7, 15, 16, 18, 19, 20, 31, 32, 33, 34, 40]
SELECTION_R = [None, 0, 4, 5, 37, 38, 291, 292, 300, 307, 308, 400, 4931, 4932, 5000]
CHARACTER_SETS = ['ascii', 'ASCII   ', 'Default', ' ASCII', '', 'ISO_10646', 'iso_10646 ', 'UCS_4', 'UCS_2',
                  'JIS_0208', 'LATIN']


def selection_cases():
    cs = [('SELECTED_INT_KIND', r, None, None) for r in (-5, 0, 1, 2, 3, 4, 5, 9, 10, 18, 19, 38, 39, 100)]
    for name in ('SELECTED_REAL_KIND', 'IEEE_SELECTED_REAL_KIND'):
        cs += [(name, p, r, None) for p in SELECTION_P for r in SELECTION_R if (p, r) != (None, None)]
        cs += [(name, 6, None, 2), (name, 6, None, 10), (name, None, 37, 16)]
    cs += [('SELECTED_CHAR_KIND', n, None, None) for n in CHARACTER_SETS]
    return cs


def selection_text(c):
    name, p, r, radix = c
    if name == 'SELECTED_CHAR_KIND':
        return f"selected_char_kind('{p}')"
    if name == 'SELECTED_INT_KIND':
        return f'selected_int_kind({p})'
    args = []
    if p is not None:
        args.append(f'p={p}')
    if r is not None:
        args.append(f'r={r}')
    if radix is not None:
        args.append(f'radix={radix}')
    return f'{name.lower()}({", ".join(args)})'


def selection_values(cs):
    lines = ['program kind_oracle', '  use, intrinsic :: ieee_arithmetic', '  implicit none']
    lines += [f'  integer, parameter :: k{k} = {selection_text(c)}' for k, c in enumerate(cs)]
    lines += [f"  write(*, '(I0)') k{k}" for k in range(len(cs))]
    lines += ['end program kind_oracle']
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, 'kinds.f90')
        with open(path, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        exe = os.path.join(tmp, 'kinds')
        subprocess.run(['gfortran', '-ffree-line-length-none', '-w', '-o', exe, path], check=True)
        out = subprocess.run([exe], capture_output=True, text=True, check=True).stdout.split()
    assert len(out) == len(cs)
    return [int(v) for v in out]


def optional(v):
    return '-1, 0' if v is None else f'{v}, 1'


def main():
    cs = conversion_cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = []
    for (name, t, a, b, yt, kind, text), d, r in zip(cs, codes, results):
        words = list(r) + [0] * (2 - len(r))
        rows.append(f'"{name}", "{t}", 0x{a:X}u, 0x{b:X}u, "{yt}", {kind}, "{text}", {d}, {len(r)}, '
                    f'0x{words[0]:X}u, 0x{words[1]:X}u')
    write_golden(__file__, 'conversion_kind_golden.inc',
                 ['function, X type (I1..I8, R4, R8, C4, C8, L1..L8; Z a BOZ literal), X bits (the real part',
                  'of a COMPLEX X), the second bits (the imaginary part of a COMPLEX X, or Y), Y type, KIND',
                  "(0 none), the BOZ text, gfortran's diagnostic (0 none, 1 underflow warning, 2 division by",
                  'zero, 3 NaN error, 4 overflow error, 5 overflow warning, 6 refused by the intrinsic), the',
                  'number of value words, the value words (integers and logicals sign-extended to 64 bits)'],
                 rows, FOLDER)
    ks = selection_cases()
    values = selection_values(ks)
    rows = []
    for (name, p, r, radix), v in zip(ks, values):
        if name == 'SELECTED_CHAR_KIND':
            rows.append(f'"{name}", -1, 0, -1, 0, -1, 0, "{p}", {v}')
        else:
            rows.append(f'"{name}", {optional(p)}, {optional(r)}, {optional(radix)}, "", {v}')
    write_golden(__file__, 'kind_selection_golden.inc',
                 ['function, P (or R) and whether given, R and whether given, RADIX and whether given,',
                  "NAME, gfortran's result"], rows, FOLDER)


if __name__ == '__main__':
    main()
