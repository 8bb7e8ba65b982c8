#!/usr/bin/env python3
"""The golden table of the dispatcher's reduction references ALL, ANY,
PARITY, COUNT, SUM and PRODUCT from gfortran 12's own constant folding,
each a PARAMETER whose actuals are written as a program writes them: by
keyword, positionally, and SUM(A, M) / PRODUCT(A, M) with a LOGICAL M in
second place; COUNT with and without KIND=; whole arrays and each DIM of
ranks 1 to 3; array and scalar masks; the LOGICAL kinds 1, 2, 4 and 8 and
the INTEGER kinds 1, 2, 4 and 8 and REAL kinds 4 and 8:

    integer(2), parameter :: p3(3) = count(reshape([.true._1, ...], [2, 3]), 1, kind=2)
    real(8), parameter :: p9 = sum(reshape([...], [5]), reshape([.true., ...], [5]))

It then adds the rows where this system refuses what gfortran folds: SUM
and PRODUCT of integers whose partial result passes the kind (gfortran
wraps: SUM([127_1, 1_1, -1_1]) is 127 there, PRODUCT([100_1, 2_1]) -56),
and COUNT with KIND=1 past 127 true elements, whole and along DIM.

Values are written through fold_golden_common.compile_time_folds
(integers sign-extended to 64 bits, logicals 0 or 1, reals by their bits).
Writes tests/front_end/intrinsics/diff/reduction_case_golden.inc.  The
tests never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import random

from fold_golden_common import (c_list, element_count, element_literal, element_type, element_words, mask_argument,
                                mask_fields, reduced_shape, single, write_element_words, write_folded_golden)

RNG = random.Random(4114)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

LOGICAL = ('ALL', 'ANY', 'PARITY')
ARITHMETIC = ('SUM', 'PRODUCT')
SHAPES = ((0,), (1,), (5,), (2, 3), (2, 3, 2))

# Argument forms: 0 every argument by keyword, 1 the leading ones
# positionally (up to the first absent one), 2 SUM(A, M) with the mask in
# second place.
KEYWORDS, POSITIONAL, MASK_SECOND = 0, 1, 2


def random_element(function, letter, kind):
    if letter == 'L':
        return RNG.random() < (0.8 if function == 'ALL' else 0.4)
    if letter == 'I':
        # No partial result of 12 elements passes the kind: the ends of the
        # range have rows of their own.
        limit = {'SUM': (1 << (8 * kind - 1)) // 16, 'PRODUCT': {1: 1, 2: 2}.get(kind, 5)}[function]
        return RNG.randrange(-limit, limit + 1)
    x = RNG.choice((-1, 1)) * RNG.uniform(0.5, 2.0) if function == 'PRODUCT' else RNG.uniform(-100.0, 100.0)
    return single(x) if kind == 4 else x


def kinds_of(function):
    if function in LOGICAL or function == 'COUNT':
        return [('L', k) for k in (1, 2, 4, 8)]
    return [('I', k) for k in (1, 2, 4, 8)] + [('R', 4), ('R', 8)]


def case(function, letter, kind, shape, dim, mask, kind_argument, form, values):
    """(function, element type letter, element kind, shape, DIM or 0, mask
    (None, True, False or a list of 0/1), COUNT's KIND or 0, argument form,
    elements)."""
    return (function, letter, kind, tuple(shape), dim, mask, kind_argument, form, list(values))


def regular_cases():
    out = []
    for function in LOGICAL + ('COUNT',) + ARITHMETIC:
        for letter, kind in kinds_of(function):
            for shape in SHAPES:
                n = element_count(shape)
                for dim in [0] + list(range(1, len(shape) + 1)):
                    values = [random_element(function, letter, kind) for _ in range(n)]
                    form = RNG.choice((KEYWORDS, POSITIONAL))
                    kind_argument = RNG.choice((0, 1, 2, 4, 8)) if function == 'COUNT' else 0
                    out.append(case(function, letter, kind, shape, dim, None, kind_argument, form, values))
                    if function in ARITHMETIC and n > 0:
                        mask = [RNG.randrange(2) for _ in range(n)]
                        values = [random_element(function, letter, kind) for _ in range(n)]
                        form = MASK_SECOND if dim == 0 else RNG.choice((KEYWORDS, POSITIONAL))
                        out.append(case(function, letter, kind, shape, dim, mask, 0, form, values))
            if function in ARITHMETIC:
                values = [random_element(function, letter, kind) for _ in range(6)]
                out.append(case(function, letter, kind, (2, 3), 2, False, 0, KEYWORDS, values))
                out.append(case(function, letter, kind, (2, 3), 0, False, 0, MASK_SECOND, values))
                out.append(case(function, letter, kind, (2, 3), 0, True, 0, KEYWORDS, values))
    return out


def deviation_cases():
    out = [
        case('SUM', 'I', 1, (3,), 0, None, 0, KEYWORDS, [127, 1, -1]),
        case('SUM', 'I', 1, (3,), 0, None, 0, POSITIONAL, [-1, 127, 1]),  # folds: no partial sum passes
        case('PRODUCT', 'I', 1, (2,), 0, None, 0, KEYWORDS, [100, 2]),
        case('SUM', 'I', 2, (2, 2), 1, None, 0, POSITIONAL, [32767, 1, 5, 6]),
        case('PRODUCT', 'I', 4, (2,), 0, None, 0, KEYWORDS, [65536, 32768]),
        case('SUM', 'I', 8, (2,), 0, None, 0, KEYWORDS, [(1 << 63) - 1, 1]),
        case('SUM', 'I', 8, (2,), 0, None, 0, KEYWORDS, [-(1 << 63), -1]),
        case('PRODUCT', 'I', 8, (2,), 0, None, 0, KEYWORDS, [1 << 32, 1 << 31]),
    ]
    for kind in (1, 4):
        out.append(case('COUNT', 'L', kind, (127,), 0, None, 1, KEYWORDS, [True] * 127))  # folds
        out.append(case('COUNT', 'L', kind, (128,), 0, None, 1, KEYWORDS, [True] * 128))
        out.append(case('COUNT', 'L', kind, (200, 2), 1, None, 1, POSITIONAL, [True] * 400))
    return out


def actuals(c, a):
    """The actual argument texts of a case over the array text a."""
    function, letter, kind, shape, dim, mask, kind_argument, form, values = c
    extents = '[' + ', '.join(str(e) for e in shape) + ']'
    mask_text = mask_argument(mask, extents)
    first = 'mask' if function in LOGICAL or function == 'COUNT' else 'array'
    named = [(first, a)]
    if dim:
        named.append(('dim', str(dim)))
    if mask_text is not None:
        named.append(('mask', mask_text[len('mask='):]))
    if kind_argument:
        named.append(('kind', str(kind_argument)))
    if form == KEYWORDS:
        return [f'{k}={v}' for k, v in named]
    if form == MASK_SECOND:
        return [v for _, v in named]
    # Positional up to the first absent argument, by keyword after it.
    order = [first, 'dim', 'mask' if function in ARITHMETIC else 'kind']
    if function == 'COUNT':
        order = [first, 'dim', 'kind']
    texts, positional = [], True
    given = dict(named)
    for k in order:
        if k not in given:
            positional = False
            continue
        texts.append(given[k] if positional else f'{k}={given[k]}')
    return texts


def result_letter_kind(c):
    function, letter, kind, shape, dim, mask, kind_argument, form, values = c
    if function == 'COUNT':
        return 'I', kind_argument or 4
    return letter, kind


def declaration(k, c):
    function, letter, kind, shape, dim, mask, kind_argument, form, values = c
    elements = [element_literal(letter, kind, v) for v in values]
    extents = '[' + ', '.join(str(e) for e in shape) + ']'
    body = '[' + ', '.join(elements) + ']' if elements else f'[{element_type(letter, kind)} ::]'
    a = f'reshape({body}, {extents})'
    rshape = reduced_shape(shape, dim)
    dims = '(' + ', '.join(str(e) for e in rshape) + ')' if rshape else ''
    rl, rk = result_letter_kind(c)
    return f'  {element_type(rl, rk)}, parameter :: p{k}{dims} = {function.lower()}({", ".join(actuals(c, a))})'


def write(k, c):
    rl, rk = result_letter_kind(c)
    return write_element_words(k, rl, rk)


def row(c, code, result):
    function, letter, kind, shape, dim, mask, kind_argument, form, values = c
    extents = list(shape) + [0] * (3 - len(shape))
    mask_form, mask_bits = mask_fields(mask)
    ws = [w for v in values for w in element_words(letter, kind, v)]
    return (f'"{function}", \'{letter}\', {kind}, {len(shape)}, {{{", ".join(map(str, extents))}}}, {dim}, '
            f'{mask_form}, {c_list(mask_bits)}, {kind_argument}, {form}, {len(ws)}, {c_list(ws)}, {code}, '
            f'{len(result)}, {c_list(result)}')


def main():
    comment = [
        'function, element type letter (I, R, L), element kind, rank, extents, DIM (0 none), mask form',
        '(0 none, 1 scalar, 2 LOGICAL(4) array of the shape), mask values, COUNT\'s KIND (0 none),',
        'argument form (0 keywords, 1 positional up to the first absent, 2 the mask second),',
        'element word count, element words (integers sign-extended, reals by their bits, logicals',
        '0 or 1), gfortran\'s diagnostic (0 none), result word count, result words',
    ]
    write_folded_golden(__file__, 'reduction_case_golden.inc', comment, regular_cases() + deviation_cases(),
                        declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
