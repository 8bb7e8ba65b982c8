#!/usr/bin/env python3
"""The golden table of RESHAPE through the intrinsic dispatch, from
gfortran 12's own constant folding: rank-one constant SOURCEs of INTEGER of
kinds 1, 2, 4 and 8, REAL 4 and 8, COMPLEX 4 and 8, LOGICAL(4) and default
CHARACTER(2) reshaped to shapes of ranks 1 to 3, with PAD absent or given
(always when SOURCE is short) and ORDER absent or a permutation.

Each case is a PARAMETER that gfortran folds at compile time:

    integer(2), parameter :: p3(2, 3) = reshape([1_2, ...], [2, 3], pad=[7_2], order=[2, 1])

compiled through fold_golden_common.compile_time_folds; the result is
written byte by byte (TRANSFER to INTEGER(1), Z edit descriptor), and the
table holds SOURCE and PAD as their bytes in array element order, as the
value store holds them.

Writes tests/front_end/intrinsics/diff/reshape_case_golden.inc.  The tests
never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import itertools
import random

from fold_golden_common import element_count, element_literal_z, element_type_z, compile_time_folds, write_golden
from make_shift_case_golden import element_bytes
import make_shift_case_golden

RNG = random.Random(14120)
make_shift_case_golden.RNG = RNG
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

TYPES = make_shift_case_golden.TYPES
SHAPES = ((6,), (2, 3), (3, 2), (1, 4), (2, 2, 2), (3, 1, 2))


def cases():
    out = []
    for letter, kind in TYPES:
        for shape in SHAPES:
            n = element_count(shape)
            orders = [()] + [p for p in itertools.permutations(range(1, len(shape) + 1)) if list(p) != sorted(p)][:2]
            for order in orders:
                for short in (False, True):
                    size = RNG.randrange(1, n) if short else n + RNG.randrange(0, 3)
                    source = [make_shift_case_golden.element(letter, kind) for _ in range(size)]
                    pad = [make_shift_case_golden.element(letter, kind) for _ in range(RNG.randrange(1, 4))] \
                        if short or RNG.random() < 0.3 else []
                    out.append((letter, kind, shape, order, source, pad))
    return out


def list_text(letter, kind, values):
    return '[' + ', '.join(element_literal_z(letter, kind, v) for v in values) + ']'


def declaration(k, c):
    letter, kind, shape, order, source, pad = c
    args = [list_text(letter, kind, source), '[' + ', '.join(map(str, shape)) + ']']
    if pad:
        args.append('pad=' + list_text(letter, kind, pad))
    if order:
        args.append('order=[' + ', '.join(map(str, order)) + ']')
    dims = '(' + ', '.join(map(str, shape)) + ')'
    return f'  {element_type_z(letter, kind)}, parameter :: p{k}{dims} = reshape({", ".join(args)})'


def write(k, c):
    return f"  write (*, '(*(z2.2,1x))') transfer([p{k}], [0_1])"


def hex_of(bs):
    return '"' + bytes(bs).hex() + '"'


def row(c, code, result):
    letter, kind, shape, order, source, pad = c
    extents = list(shape) + [0] * (3 - len(shape))
    orders = list(order) + [0] * (3 - len(order))
    source_bytes = b''.join(element_bytes(letter, kind, v) for v in source)
    pad_bytes = b''.join(element_bytes(letter, kind, v) for v in pad)
    return (f"'{letter}', {kind}, {len(shape)}, {{{', '.join(map(str, extents))}}}, "
            f"{{{', '.join(map(str, orders))}}}, {len(source)}, {hex_of(source_bytes)}, {len(pad)}, "
            f"{hex_of(pad_bytes)}, {code}, {hex_of(result)}")


def main():
    cs = cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = [row(c, d, r) for c, d, r in zip(cs, codes, results)]
    comment = [
        'type letter (I integer, R real, Z complex, L logical, S CHARACTER(2)), kind, rank of SHAPE,',
        'SHAPE, ORDER (0s: absent), SOURCE\'s element count and bytes, PAD\'s element count and bytes',
        '(hexadecimal, array element order), gfortran\'s diagnostic (0 none), the bytes of the result',
    ]
    write_golden(__file__, 'reshape_case_golden.inc', comment, rows, FOLDER)


if __name__ == '__main__':
    main()
