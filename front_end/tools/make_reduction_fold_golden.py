#!/usr/bin/env python3
"""The golden table of the reductions from gfortran 12's own constant
folding: SUM, PRODUCT, IALL, IANY, IPARITY, ALL, ANY, PARITY and NORM2 of
constant arrays, over the whole array and along each DIM of ranks 1 to 3,
with array and scalar masks, for the INTEGER kinds 1, 2, 4 and 8, the REAL
and COMPLEX kinds 4 and 8 and the LOGICAL kinds 1, 2, 4 and 8.

Each case is a PARAMETER that gfortran folds at compile time, its array a
RESHAPE of literals (REAL and COMPLEX parts as TRANSFER of their bits, so
that every value comes in exactly):

    integer(2), parameter :: p3(3) = sum(reshape([1_2, 2_2, ...], [2, 3]), dim=1, mask=reshape(...))

compiled through fold_golden_common.compile_time_folds (the diagnostic of
a range-checked compile, then the value's words written with a Z edit
descriptor: integers sign-extended to 64 bits, logicals as 0 or 1, reals
by their bits, complex parts real first).  The rows include the cases
where gfortran is known to fold otherwise than this system (integer SUM
and PRODUCT wrap silently, real SUM overflows to +Inf silently); the test
holds each of them as a deliberate difference.

Writes tests/front_end/intrinsics/diff/reduction_fold_golden.inc.  The
tests never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import random

from fold_golden_common import (c_list, element_count, element_literal, element_type, element_words, mask_argument,
                                mask_fields, reduced_shape, single, write_element_words, write_folded_golden)

RNG = random.Random(3811)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

ARITHMETIC = ('SUM', 'PRODUCT')
BITWISE = ('IALL', 'IANY', 'IPARITY')
LOGICAL = ('ALL', 'ANY', 'PARITY')
SHAPES = ((0,), (1,), (5,), (2, 3), (2, 3, 2))


def random_element(function, kind_letter, kind):
    if kind_letter == 'L':
        return RNG.random() < (0.8 if function == 'ALL' else 0.3)
    if kind_letter == 'I':
        if function in BITWISE:
            return RNG.randrange(-(1 << (8 * kind - 1)), 1 << (8 * kind - 1))
        # Small enough that no partial sum or product of 12 elements
        # passes the kind: the range's ends have cases of their own.
        limit = {'SUM': (1 << (8 * kind - 1)) // 16, 'PRODUCT': {1: 1, 2: 2}.get(kind, 5)}[function]
        return RNG.randrange(-limit, limit + 1)
    if function == 'PRODUCT':
        x = RNG.choice((-1, 1)) * RNG.uniform(0.5, 2.0)
    else:
        x = RNG.uniform(-100.0, 100.0)
    if kind_letter == 'R':
        return single(x) if kind == 4 else x
    y = RNG.uniform(-2.0, 2.0) if function == 'PRODUCT' else RNG.uniform(-100.0, 100.0)
    return (single(x), single(y)) if kind == 4 else (x, y)


def kinds_of(function):
    if function in LOGICAL:
        return [('L', k) for k in (1, 2, 4, 8)]
    if function in BITWISE:
        return [('I', k) for k in (1, 2, 4, 8)]
    if function == 'NORM2':
        return [('R', 4), ('R', 8)]
    return [('I', k) for k in (1, 2, 4, 8)] + [('R', 4), ('R', 8), ('C', 4), ('C', 8)]


def case(function, kind_letter, kind, shape, dim, mask, values):
    """One case: (function, type letter, kind, shape, DIM or 0, mask (None,
    True, False or a list of 0/1), elements)."""
    return (function, kind_letter, kind, tuple(shape), dim, mask, list(values))


def cases():
    out = []
    for function in ARITHMETIC + BITWISE + LOGICAL + ('NORM2',):
        for kind_letter, kind in kinds_of(function):
            for shape in SHAPES:
                n = element_count(shape)
                if function == 'NORM2' and n == 0:
                    continue
                dims = [0] + list(range(1, len(shape) + 1))
                for dim in dims:
                    values = [random_element(function, kind_letter, kind) for _ in range(n)]
                    out.append(case(function, kind_letter, kind, shape, dim, None, values))
                    # A mask along with the arithmetic and bit reductions.
                    if function not in LOGICAL and function != 'NORM2' and n > 0:
                        mask = [RNG.randrange(2) for _ in range(n)]
                        values = [random_element(function, kind_letter, kind) for _ in range(n)]
                        out.append(case(function, kind_letter, kind, shape, dim, mask, values))
            if function in ARITHMETIC + BITWISE:
                values = [random_element(function, kind_letter, kind) for _ in range(6)]
                out.append(case(function, kind_letter, kind, (2, 3), 2, False, values))
                out.append(case(function, kind_letter, kind, (2, 3), 0, True, values))
    # Where the kinds' ranges end: integer SUM and PRODUCT, real SUM and
    # PRODUCT, NORM2 of single.
    for kind in (1, 2, 4, 8):
        top = (1 << (8 * kind - 1)) - 1
        out.append(case('SUM', 'I', kind, (2,), 0, None, [top, 0]))
        out.append(case('SUM', 'I', kind, (2,), 0, None, [top, 1]))
        out.append(case('SUM', 'I', kind, (2,), 0, None, [-top - 1, 0]))
        out.append(case('SUM', 'I', kind, (2,), 0, None, [-top - 1, -1]))
        out.append(case('PRODUCT', 'I', kind, (2,), 0, None, [1 << (4 * kind), 1 << (4 * kind - 1)]))
        out.append(case('PRODUCT', 'I', kind, (2,), 0, None, [-(1 << (4 * kind)), 1 << (4 * kind - 1)]))
    huge = {4: 3.4028234663852886e38, 8: 1.7976931348623157e308}
    for kind in (4, 8):
        out.append(case('SUM', 'R', kind, (2,), 0, None, [huge[kind], huge[kind]]))
        out.append(case('SUM', 'R', kind, (3,), 0, None, [huge[kind], -huge[kind], huge[kind]]))
        out.append(case('PRODUCT', 'R', kind, (2,), 0, None, [huge[kind], 2.0]))
        out.append(case('NORM2', 'R', kind, (2,), 0, None, [huge[kind], huge[kind]]))
        out.append(case('NORM2', 'R', kind, (2,), 0, None, [huge[kind] / 2, huge[kind] / 2]))
    return out


def array_text(shape, elements):
    body = '[' + ', '.join(elements) + ']' if elements else None
    return body, '[' + ', '.join(str(e) for e in shape) + ']'


def declaration(k, c):
    function, kind_letter, kind, shape, dim, mask, values = c
    elements = [element_literal(kind_letter, kind, v) for v in values]
    body, extents = array_text(shape, elements)
    if body is None:
        body = f'[{element_type(kind_letter, kind)} ::]'
    a = f'reshape({body}, {extents})'
    args = [('mask=' if function in LOGICAL else '') + a]
    if dim:
        args.append(f'dim={dim}')
    if mask is not None:
        args.append(mask_argument(mask, extents))
    rshape = reduced_shape(shape, dim)
    dims = '(' + ', '.join(str(e) for e in rshape) + ')' if rshape else ''
    rtype = element_type('L' if function in LOGICAL else kind_letter, kind)
    return f'  {rtype}, parameter :: p{k}{dims} = {function.lower()}({", ".join(args)})'


def write(k, c):
    function, kind_letter, kind, shape, dim, mask, values = c
    letter = 'L' if function in LOGICAL else kind_letter
    return write_element_words(k, letter, kind)


def row(c, code, result):
    function, kind_letter, kind, shape, dim, mask, values = c
    extents = list(shape) + [0] * (3 - len(shape))
    mask_form, mask_bits = mask_fields(mask)
    ws = [w for v in values for w in element_words(kind_letter, kind, v)]
    return (f'"{function}", \'{kind_letter}\', {kind}, {len(shape)}, {{{", ".join(map(str, extents))}}}, {dim}, '
            f'{mask_form}, {c_list(mask_bits)}, {len(ws)}, {c_list(ws)}, {code}, {len(result)}, {c_list(result)}')


def main():
    comment = [
        'function, type letter (I, R, C, L), kind, rank, extents, DIM (0 none), mask form (0 none,',
        '1 scalar, 2 LOGICAL(4) array of the shape), mask values, element word count, element words',
        '(integers sign-extended, reals by their bits, complex real part first), gfortran\'s diagnostic',
        '(0 none, 1 underflow warning, 2 division by zero, 3 NaN error, 4 overflow error, 5 overflow',
        'warning), result word count, result words (logicals 0 or 1)',
    ]
    write_folded_golden(__file__, 'reduction_fold_golden.inc', comment, cases(), declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
