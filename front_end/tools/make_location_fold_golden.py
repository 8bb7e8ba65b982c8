#!/usr/bin/env python3
"""The golden table of MAXLOC, MINLOC and FINDLOC from gfortran 12's own
constant folding: constant arrays of ranks 1 to 3 (empty and one-element
ones included), without DIM and along each DIM, with array and scalar
masks and with BACK, for the INTEGER kinds 1, 2, 4 and 8, the REAL kinds 4
and 8, default CHARACTER, and (FINDLOC) LOGICAL(4).  COMPLEX arrays are left
out: gfortran 12 cannot fold FINDLOC of one.

Each case is a PARAMETER that gfortran folds at compile time, its array a
RESHAPE of literals (REAL and COMPLEX parts as TRANSFER of their bits):

    integer, parameter :: p3(3) = maxloc(reshape([1_2, 2_2, ...], [2, 3]), dim=1, back=.true.)

compiled through fold_golden_common.compile_time_folds; the positions are
written as 64-bit integers with a Z edit descriptor.  Elements are drawn
from a few values so that ties occur and BACK matters.  A few rows are
where gfortran is known to fold otherwise than this system (a NaN element
of MAXLOC and MINLOC, a FINDLOC VALUE of another numeric type than ARRAY);
the test holds each of them as a deliberate difference.

Writes tests/front_end/intrinsics/diff/location_fold_golden.inc.  The tests
never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import random

from fold_golden_common import (c_list, element_count, element_literal_z, element_type_z, float_bits, mask_argument,
                                mask_fields, single, write_folded_golden)

RNG = random.Random(3812)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

SHAPES = ((0,), (1,), (5,), (2, 3), (2, 3, 2))
ORDERED = [('I', 1), ('I', 2), ('I', 4), ('I', 8), ('R', 4), ('R', 8), ('S', 1)]
# gfortran 12 stops with an internal compiler error when it folds FINDLOC of
# a COMPLEX array ("gfc_compare_expr(): Bad basic type"): none here.
ANY_TYPE = ORDERED + [('L', 4)]
STRINGS = ('ab', 'b ', 'a ', 'ba', '  ')
NAN = float('nan')


def element(letter, kind):
    if letter == 'I':
        return RNG.randrange(-2, 3) * (1 if kind == 1 else 1000 ** (kind // 2))
    if letter == 'R':
        x = RNG.choice((-1.5, -0.0, 0.0, 0.25, 2.0, 3.5))
        return single(x) if kind == 4 else x
    if letter == 'Z':
        return (RNG.choice((0.0, 1.0, 2.5)), RNG.choice((0.0, -1.0)))
    if letter == 'L':
        return RNG.random() < 0.3
    return RNG.choice(STRINGS)


def words(letter, kind, v):
    """The words of one element as the table holds them: integers and
    logicals sign-extended, reals and complex parts by their bits, a string
    by its two bytes (the first lowest)."""
    if letter == 'I':
        return [v & (1 << 64) - 1]
    if letter == 'L':
        return [int(v)]
    if letter == 'R':
        return [float_bits(v, kind)]
    if letter == 'Z':
        return [float_bits(v[0], kind), float_bits(v[1], kind)]
    return [ord(v[0]) | ord(v[1]) << 8]


def case(function, letter, kind, shape, dim, mask, back, values, value=None):
    """(function, type letter, kind, shape, DIM or 0, mask (None, True,
    False or a list of 0/1), BACK (None, True, False), elements, VALUE (a
    type letter, kind and value, FINDLOC only))."""
    return (function, letter, kind, tuple(shape), dim, mask, back, list(values), value)


def cases():
    out = []
    for function in ('MAXLOC', 'MINLOC', 'FINDLOC'):
        for letter, kind in (ANY_TYPE if function == 'FINDLOC' else ORDERED):
            for shape in SHAPES:
                n = element_count(shape)
                for dim in [0] + list(range(1, len(shape) + 1)):
                    for mask, back in ((None, None), ('array', True), (None, True), (True, False)):
                        if mask == 'array' and n == 0:
                            continue
                        values = [element(letter, kind) for _ in range(n)]
                        m = [RNG.randrange(4) != 0 for _ in range(n)] if mask == 'array' else mask
                        value = None
                        if function == 'FINDLOC':
                            value = (letter, kind, values[RNG.randrange(n)] if n and RNG.random() < 0.8
                                     else element(letter, kind))
                        out.append(case(function, letter, kind, shape, dim, m, back, values, value))
            out.append(case(function, letter, kind, (2, 3), 2, False, None,
                            [element(letter, kind) for _ in range(6)],
                            (letter, kind, element(letter, kind)) if function == 'FINDLOC' else None))
    # A NaN among the elements; a FINDLOC VALUE of another numeric type.
    for function in ('MAXLOC', 'MINLOC'):
        for kind in (4, 8):
            out.append(case(function, 'R', kind, (3,), 0, None, None, [NAN, 2.0, 3.0]))
            out.append(case(function, 'R', kind, (3,), 0, None, None, [2.0, NAN, 3.0]))
    out.append(case('FINDLOC', 'I', 4, (3,), 0, None, None, [1, 2, 3], ('R', 4, 2.0)))
    out.append(case('FINDLOC', 'I', 4, (3,), 0, None, None, [1, 2, 3], ('R', 4, 2.5)))
    out.append(case('FINDLOC', 'R', 8, (3,), 0, None, None, [1.0, 2.0, 3.0], ('I', 4, 3)))
    return out


def result_shape(shape, dim):
    if dim == 0:
        return (len(shape),)
    if len(shape) == 1:
        return ()
    return tuple(e for d, e in enumerate(shape) if d + 1 != dim)


def declaration(k, c):
    function, letter, kind, shape, dim, mask, back, values, value = c
    extents = '[' + ', '.join(str(e) for e in shape) + ']'
    body = '[' + ', '.join(element_literal_z(letter, kind, v) for v in values) + ']' if values else \
        f'[{element_type_z(letter, kind)} ::]'
    args = [f'reshape({body}, {extents})']
    if value is not None:
        args.append(element_literal_z(*value))
    if dim:
        args.append(f'dim={dim}')
    if mask is not None:
        args.append(mask_argument(mask, extents))
    if back is not None:
        args.append(f'back=.{"true" if back else "false"}.')
    rshape = result_shape(shape, dim)
    dims = '(' + ', '.join(str(e) for e in rshape) + ')' if rshape else ''
    return f'  integer, parameter :: p{k}{dims} = {function.lower()}({", ".join(args)})'


def write(k, c):
    return f"  write (*, '(*(z16.16,1x))') int([p{k}], 8)"


def row(c, code, result):
    function, letter, kind, shape, dim, mask, back, values, value = c
    extents = list(shape) + [0] * (3 - len(shape))
    mask_form, mask_bits = mask_fields(mask)
    back_form = 0 if back is None else 1 if back else 2
    ws = [w for v in values for w in words(letter, kind, v)]
    value_letter, value_kind, value_words = ('0', 0, []) if value is None else \
        (value[0], value[1], words(*value))
    return (f'"{function}", \'{letter}\', {kind}, {len(shape)}, {{{", ".join(map(str, extents))}}}, {dim}, '
            f'{mask_form}, {c_list(mask_bits)}, {back_form}, {len(ws)}, {c_list(ws)}, '
            f'\'{value_letter}\', {value_kind}, {c_list(value_words)}, {code}, {len(result)}, {c_list(result)}')


def main():
    comment = [
        'function, type letter (I integer, R real, Z complex, L logical, S CHARACTER(2)), kind, rank,',
        'extents, DIM (0 none), mask form (0 none, 1 scalar, 2 LOGICAL(4) array of the shape), mask',
        'values, BACK (0 none, 1 true, 2 false), element word count, element words (integers',
        'sign-extended, reals by their bits, complex real part first, a string\'s two bytes first',
        'lowest), VALUE\'s type letter (0 none) and kind, its words, gfortran\'s diagnostic (0 none),',
        'result word count, result words (the positions)',
    ]
    write_folded_golden(__file__, 'location_fold_golden.inc', comment, cases(), declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
