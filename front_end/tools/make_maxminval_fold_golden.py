#!/usr/bin/env python3
"""The golden table of MAXVAL and MINVAL from gfortran 12's own constant
folding: constant arrays of the INTEGER kinds 1, 2, 4 and 8, the REAL
kinds 4 and 8 and CHARACTER(2) of kind 1, over the whole array and
along each DIM of ranks 1 to 3 (zero extents included), with no mask, an
array mask and the scalar masks .TRUE. and .FALSE.

Each case is a PARAMETER that gfortran folds at compile time, its array a
RESHAPE of literals (reals as decimal literals that round to them,
characters through CHAR, so that every value comes in exactly):

    integer(2), parameter :: p3(3) = maxval(reshape([1_2, 2_2, ...], [2, 3]), dim=1, mask=reshape(...))

compiled through fold_golden_common.compile_time_folds; the value is
written with a Z edit descriptor as the element count followed by the
words of the elements (integers sign-extended to 64 bits, reals by their
bits, characters one word a character).  gfortran has no NaN in a
constant expression and no half or double-double kind, so the table has
neither; empty selections are in it.

Writes tests/front_end/intrinsics/diff/maxminval_fold_golden.inc.  The
tests never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import random

from fold_golden_common import (c_list, compile_time_folds, element_count, float_bits, mask_argument, mask_fields,
                                reduced_shape, single, write_golden)

RNG = random.Random(4113)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')
FUNCTIONS = ('MAXVAL', 'MINVAL')
# CHARACTER of kind 4 is left out: gfortran 12 folds MAXVAL and MINVAL of
# its CHAR(..., 4) elements wrongly.
KINDS = [('I', 1), ('I', 2), ('I', 4), ('I', 8), ('R', 4), ('R', 8), ('C', 1)]
SHAPES = ((0,), (1,), (5,), (2, 3), (0, 3), (3, 0), (2, 3, 2))
LENGTH = 2


def random_element(kind_letter, kind):
    if kind_letter == 'I':
        top = 1 << (8 * kind - 1)
        # The kind's ends now and then, small values mostly (ties).
        r = RNG.random()
        if r < 0.1:
            return RNG.choice((-top, top - 1))
        if r < 0.5:
            return RNG.randrange(-4, 5)
        return RNG.randrange(-top, top)
    if kind_letter == 'R':
        x = RNG.choice((0.0, -0.0, 1.0, -1.0)) if RNG.random() < 0.2 else RNG.uniform(-100.0, 100.0)
        return single(x) if kind == 4 else x
    # Characters from a small alphabet (ties and common prefixes), with
    # codes above 127 (and, for kind 4, above 0xFFFF).
    alphabet = [0x20, 0x41, 0x61, 0x7A, 0xE9]
    if kind == 4:
        alphabet += [0x3B1, 0x1F600]
    return tuple(RNG.choice(alphabet) for _ in range(LENGTH))


def case(function, kind_letter, kind, shape, dim, mask, values):
    return (function, kind_letter, kind, tuple(shape), dim, mask, list(values))


def cases():
    out = []
    for function in FUNCTIONS:
        for kind_letter, kind in KINDS:
            for shape in SHAPES:
                n = element_count(shape)
                for dim in [0] + list(range(1, len(shape) + 1)):
                    out.append(case(function, kind_letter, kind, shape, dim, None,
                                    [random_element(kind_letter, kind) for _ in range(n)]))
                    if n > 0:
                        mask = [RNG.randrange(2) for _ in range(n)]
                        out.append(case(function, kind_letter, kind, shape, dim, mask,
                                        [random_element(kind_letter, kind) for _ in range(n)]))
            values = [random_element(kind_letter, kind) for _ in range(6)]
            for dim, mask in ((0, True), (0, False), (2, False), (1, True), (1, [0] * 6)):
                out.append(case(function, kind_letter, kind, (2, 3), dim, mask, values))
    return out


def literal(kind_letter, kind, value):
    if kind_letter == 'I':
        if value == -(1 << (8 * kind - 1)):
            return f'(-{(1 << (8 * kind - 1)) - 1}_{kind}-1_{kind})'
        return f'({value}_{kind})'
    if kind_letter == 'R':
        # Decimal literals that round to the value exactly: gfortran 12
        # folds MAXVAL and MINVAL of TRANSFER elements wrongly (it gives
        # the last element).
        return f'({repr(float(value))}_{kind})'
    return '//'.join(f'char({c}, {kind})' for c in value)


def fortran_type(kind_letter, kind):
    if kind_letter == 'C':
        return f'character(kind={kind}, len={LENGTH})'
    return {'I': 'integer', 'R': 'real'}[kind_letter] + f'({kind})'


def declaration(k, c):
    function, kind_letter, kind, shape, dim, mask, values = c
    extents = '[' + ', '.join(str(e) for e in shape) + ']'
    elements = [literal(kind_letter, kind, v) for v in values]
    body = '[' + ', '.join(elements) + ']' if elements else f'[{fortran_type(kind_letter, kind)} ::]'
    args = [f'reshape({body}, {extents})']
    if dim:
        args.append(f'dim={dim}')
    if mask is not None:
        args.append(mask_argument(mask, extents))
    rshape = reduced_shape(shape, dim)
    dims = '(' + ', '.join(str(e) for e in rshape) + ')' if rshape else ''
    return f'  {fortran_type(kind_letter, kind)}, parameter :: p{k}{dims} = {function.lower()}({", ".join(args)})'


def write(k, c):
    function, kind_letter, kind, shape, dim, mask, values = c
    n = f'int(size([p{k}]), 8)'
    if kind_letter == 'I':
        return f"  write (*, '(*(z16.16,1x))') {n}, int([p{k}], 8)"
    if kind_letter == 'R':
        return f"  write (*, '(*(z16.16,1x))') {n}, transfer([p{k}], 0_{kind}, size([p{k}]))"
    return f"  write (*, '(*(z16.16,1x))') {n}, transfer([p{k}], 0_{kind}, {LENGTH} * size([p{k}]))"


def words(kind_letter, kind, value):
    if kind_letter == 'I':
        return [value & (1 << 64) - 1]
    if kind_letter == 'R':
        return [float_bits(value, kind)]
    return list(value)


def row(c, code, result):
    function, kind_letter, kind, shape, dim, mask, values = c
    extents = list(shape) + [0] * (3 - len(shape))
    mask_form, mask_bits = mask_fields(mask)
    ws = [w for v in values for w in words(kind_letter, kind, v)]
    # The first word written is the element count.
    result = list(result[1:]) if result else []
    return (f'"{function}", \'{kind_letter}\', {kind}, {len(shape)}, {{{", ".join(map(str, extents))}}}, {dim}, '
            f'{mask_form}, {c_list(mask_bits)}, {len(ws)}, {c_list(ws)}, {code}, {len(result)}, {c_list(result)}')


def main():
    cs = cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = [row(c, d, r) for c, d, r in zip(cs, codes, results)]
    comment = [
        'function, type letter (I, R, C CHARACTER of length 2), kind, rank, extents, DIM (0 none),',
        'mask form (0 none, 1 scalar, 2 LOGICAL(4) array of the shape), mask values, element word',
        'count, element words (integers sign-extended, reals by their bits, characters one word a',
        'character), gfortran\'s diagnostic (0 none), result word count, result words',
    ]
    write_golden(__file__, 'maxminval_fold_golden.inc', comment, rows, FOLDER)


if __name__ == '__main__':
    main()
