#!/usr/bin/env python3
"""The golden table of EOSHIFT from gfortran 12's own constant folding:
constant arrays of ranks 1 to 3 of INTEGER of kinds 1, 2, 4 and 8, REAL 4
and 8, COMPLEX 4 and 8, LOGICAL(4) and default CHARACTER(2), shifted along
every DIM (and with DIM absent) by scalar and array SHIFTs of every
INTEGER kind, with BOUNDARY absent, scalar and an array.

Each case is a PARAMETER that gfortran folds at compile time:

    integer(2), parameter :: p3(2, 3) = eoshift(reshape([1_2, ...], [2, 3]), shift=[1_1, -2_1, 0_1], dim=2)

compiled through fold_golden_common.compile_time_folds; the result is
written byte by byte (TRANSFER to INTEGER(1), Z edit descriptor), and the
table holds every argument as its bytes in array element order, as the
value store holds them.

Writes tests/front_end/intrinsics/diff/eoshift_fold_golden.inc.  The tests
never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import random

from fold_golden_common import (compile_time_folds, element_bytes, element_count, element_literal_z, element_type_z, hex_of,
                                random_element, write_golden)

RNG = random.Random(11704)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

TYPES = [('I', 1), ('I', 2), ('I', 4), ('I', 8), ('R', 4), ('R', 8), ('Z', 4), ('Z', 8), ('L', 4), ('S', 1)]
SHAPES = ((1,), (5,), (2, 3), (3, 1), (2, 3, 2))
STRINGS = ('ab', 'b ', 'zz', 'q1', '  ')


def element(letter, kind):
    return random_element(RNG, STRINGS, letter, kind)


def shift_value(extent):
    return RNG.choice((0, 1, -1, 2, -2, extent, -extent - 1, 7))


def cases():
    out = []
    for letter, kind in TYPES:
        for shape in SHAPES:
            for dim in [0] + list(range(1, len(shape) + 1)):
                d = dim or 1
                line = shape[d - 1]
                others = tuple(e for k, e in enumerate(shape) if k + 1 != d)
                forms = [(False, 0), (False, 1)]
                if others:
                    forms += [(True, 0), (True, 1), (False, 2), (True, 2)]
                for shift_array, boundary in forms:
                    values = [element(letter, kind) for _ in range(element_count(shape))]
                    shift_kind = RNG.choice((1, 2, 4, 8))
                    shifts = [shift_value(line) for _ in range(element_count(others) if shift_array else 1)]
                    bvalues = [] if boundary == 0 else \
                        [element(letter, kind) for _ in range(element_count(others) if boundary == 2 else 1)]
                    out.append((letter, kind, shape, dim, shift_kind, shift_array, shifts, boundary, bvalues,
                                values, others))
    return out


def array_text(letter, kind, values, shape):
    body = '[' + ', '.join(element_literal_z(letter, kind, v) for v in values) + ']'
    return f'reshape({body}, [{", ".join(map(str, shape))}])'


def declaration(k, c):
    letter, kind, shape, dim, shift_kind, shift_array, shifts, boundary, bvalues, values, others = c
    args = [array_text(letter, kind, values, shape)]
    if shift_array:
        args.append('shift=' + array_text('I', shift_kind, shifts, others))
    else:
        args.append(f'shift={element_literal_z("I", shift_kind, shifts[0])}')
    if boundary == 1:
        args.append('boundary=' + element_literal_z(letter, kind, bvalues[0]))
    elif boundary == 2:
        args.append('boundary=' + array_text(letter, kind, bvalues, others))
    if dim:
        args.append(f'dim={dim}')
    dims = '(' + ', '.join(map(str, shape)) + ')'
    return f'  {element_type_z(letter, kind)}, parameter :: p{k}{dims} = eoshift({", ".join(args)})'


def write(k, c):
    return f"  write (*, '(*(z2.2,1x))') transfer([p{k}], [0_1])"


def row(c, code, result):
    letter, kind, shape, dim, shift_kind, shift_array, shifts, boundary, bvalues, values, others = c
    extents = list(shape) + [0] * (3 - len(shape))
    array_bytes = b''.join(element_bytes(letter, kind, v) for v in values)
    shift_bytes = b''.join(element_bytes('I', shift_kind, s) for s in shifts)
    boundary_bytes = b''.join(element_bytes(letter, kind, v) for v in bvalues)
    return (f"'{letter}', {kind}, {len(shape)}, {{{', '.join(map(str, extents))}}}, {dim}, "
            f"{shift_kind}, {int(shift_array)}, {boundary}, {hex_of(array_bytes)}, {hex_of(shift_bytes)}, "
            f"{hex_of(boundary_bytes)}, {code}, {hex_of(result)}")


def main():
    cs = cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = [row(c, d, r) for c, d, r in zip(cs, codes, results)]
    comment = [
        'type letter (I integer, R real, Z complex, L logical, S CHARACTER(2)), kind, rank, extents,',
        'DIM (0 none), SHIFT kind, SHIFT an array (1) or a scalar (0), BOUNDARY (0 absent, 1 scalar,',
        '2 array), the bytes of ARRAY, SHIFT and BOUNDARY in array element order (hexadecimal),',
        'gfortran\'s diagnostic (0 none), the bytes of the result',
    ]
    write_golden(__file__, 'eoshift_fold_golden.inc', comment, rows, FOLDER)


if __name__ == '__main__':
    main()
