#!/usr/bin/env python3
"""The golden table of DOT_PRODUCT and MATMUL from gfortran 12's own
constant folding: pairs of INTEGER kinds 1, 2, 4 and 8, REAL and COMPLEX
kinds 4 and 8 and LOGICAL kinds 1, 2, 4 and 8, equal and mixed, as
vectors of several lengths and, for MATMUL, as matrix times matrix, matrix
times vector and vector times matrix, with an empty inner extent.

Each case is a PARAMETER that gfortran folds at compile time, the operands
array constructors of literals (REAL and COMPLEX parts as TRANSFER of their
bits), matrices a RESHAPE of one:

    complex(8), parameter :: p3(2, 2) = matmul(reshape([...], [2, 3]), reshape([...], [3, 2]))

compiled through fold_golden_common.compile_time_folds (the diagnostic of
a range-checked compile, then the value's words written with a Z edit
descriptor: integers sign-extended to 64 bits, logicals as 0 or 1, reals
by their bits, complex parts real first).  The rows include the cases
where gfortran is known to fold otherwise than this system (DOT_PRODUCT's
integer overflow wraps silently, an infinite or NaN DOT_PRODUCT or MATMUL
result is a value); the test holds each of them as a deliberate
difference.  DOT_PRODUCT of empty REAL or COMPLEX vectors is left out
(gfortran types it INTEGER(4)).

Every ninth case is repeated with its arguments given by keyword in the
reverse order, dot_product(vector_b=b, vector_a=a) and matmul(matrix_b=b,
matrix_a=a), the last column marking it; the test evaluates every row as
a reference through the intrinsic dispatcher as well as through the
folder, and these rows show that the dispatcher's matching puts the
keyword arguments in place.

Writes tests/front_end/intrinsics/diff/dot_matmul_fold_golden.inc.  The
tests never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import random

from fold_golden_common import (HUGE, c_list, compile_time_folds, element_count, element_literal, element_type,
                                element_words, single, write_element_words, write_golden)

RNG = random.Random(4110)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')


def result_type(a, b):
    """The type letter and kind of a binary operation's result."""
    (la, ka), (lb, kb) = a, b
    if la == lb:
        return la, max(ka, kb)
    if 'I' in (la, lb):
        return (lb, kb) if la == 'I' else (la, ka)
    return 'C', max(ka, kb)


def random_element(letter, kind, inner):
    if letter == 'L':
        return RNG.random() < 0.4
    if letter == 'I':
        # No partial sum of inner products passes the kind.
        limit = int(((1 << (8 * kind - 1)) // max(inner, 1)) ** 0.5) // 2
        return RNG.randrange(-limit, limit + 1)
    x = RNG.uniform(-10.0, 10.0)
    if letter == 'R':
        return single(x) if kind == 4 else x
    y = RNG.uniform(-10.0, 10.0)
    return (single(x), single(y)) if kind == 4 else (x, y)


def case(function, a_type, a_shape, a_values, b_type, b_shape, b_values):
    return (function, a_type, tuple(a_shape), list(a_values), b_type, tuple(b_shape), list(b_values))


def random_case(function, a_type, a_shape, b_type, b_shape):
    inner = a_shape[-1]
    a = [random_element(*a_type, inner) for _ in range(element_count(a_shape))]
    b = [random_element(*b_type, inner) for _ in range(element_count(b_shape))]
    return case(function, a_type, a_shape, a, b_type, b_shape, b)


NUMERIC_PAIRS = [(('I', 1), ('I', 1)), (('I', 2), ('I', 2)), (('I', 4), ('I', 4)), (('I', 8), ('I', 8)),
                 (('I', 1), ('I', 4)), (('I', 2), ('I', 8)), (('R', 4), ('R', 4)), (('R', 8), ('R', 8)),
                 (('R', 4), ('R', 8)), (('I', 4), ('R', 8)), (('I', 2), ('R', 4)), (('C', 4), ('C', 4)),
                 (('C', 8), ('C', 8)), (('R', 8), ('C', 4)), (('C', 4), ('I', 2)), (('C', 8), ('R', 4))]
LOGICAL_PAIRS = [(('L', 1), ('L', 1)), (('L', 2), ('L', 2)), (('L', 4), ('L', 4)), (('L', 8), ('L', 8)),
                 (('L', 1), ('L', 4)), (('L', 8), ('L', 2))]


def cases():
    out = []
    for a_type, b_type in NUMERIC_PAIRS + LOGICAL_PAIRS:
        for n in (1, 3, 7):
            out.append(random_case('DOT_PRODUCT', a_type, (n,), b_type, (n,)))
        if a_type[0] in 'IL':
            out.append(case('DOT_PRODUCT', a_type, (0,), [], b_type, (0,), []))
        for a_shape, b_shape in (((2, 3), (3, 2)), ((3, 1), (1, 4)), ((2, 3), (3,)), ((3,), (3, 2)),
                                 ((4, 5), (5, 3)), ((4, 0), (0, 3)), ((3, 0), (0,))):
            out.append(random_case('MATMUL', a_type, a_shape, b_type, b_shape))
    # Where the ranges end.  DOT_PRODUCT's integer overflow is an error
    # here (gfortran wraps); MATMUL wraps in both.
    for kind in (1, 2, 4, 8):
        top = (1 << (8 * kind - 1)) - 1
        t = ('I', kind)
        out.append(case('DOT_PRODUCT', t, (2,), [top, 1], t, (2,), [1, 1]))
        out.append(case('DOT_PRODUCT', t, (2,), [-top - 1, 0], t, (2,), [1, 1]))
        out.append(case('DOT_PRODUCT', t, (2,), [top, -top], t, (2,), [1, 1]))
        out.append(case('MATMUL', t, (1, 2), [top, 1], t, (2, 1), [1, 1]))
    out.append(case('DOT_PRODUCT', ('I', 1), (2,), [100, 100], ('I', 1), (2,), [1, 1]))
    out.append(case('DOT_PRODUCT', ('I', 1), (2,), [-100, 10], ('I', 1), (2,), [1, 20]))
    out.append(case('MATMUL', ('I', 1), (1, 1), [100], ('I', 1), (1, 1), [2]))
    # Conjugation of the first vector.
    for kind in (4, 8):
        c = ('C', kind)
        out.append(case('DOT_PRODUCT', c, (1,), [(0.0, 1.0)], c, (1,), [(0.0, 1.0)]))
    # Infinite results: an error here, a value there.
    for kind in (4, 8):
        r, c = ('R', kind), ('C', kind)
        out.append(case('DOT_PRODUCT', r, (1,), [HUGE[kind]], r, (1,), [2.0]))
        out.append(case('DOT_PRODUCT', r, (2,), [HUGE[kind], HUGE[kind]], r, (2,), [1.0, 1.0]))
        out.append(case('DOT_PRODUCT', c, (1,), [(HUGE[kind], 0.0)], c, (1,), [(2.0, 0.0)]))
        out.append(case('MATMUL', r, (1, 1), [HUGE[kind]], r, (1, 1), [2.0]))
        out.append(case('MATMUL', c, (2, 1), [(1.0, 0.0), (HUGE[kind], 0.0)], c, (1,), [(2.0, 0.0)]))
    return out


KEYWORD_STEP = 9


def keyworded(cs):
    """The cases, then every ninth again with keyword arguments: (case,
    keywords) pairs."""
    return [(c, False) for c in cs] + [(c, True) for c in cs[::KEYWORD_STEP]]


def operand(letter, kind, shape, values):
    elements = [element_literal(letter, kind, v) for v in values]
    body = '[' + ', '.join(elements) + ']' if elements else f'[{element_type(letter, kind)} ::]'
    if len(shape) == 1:
        return body
    return f'reshape({body}, [{", ".join(str(e) for e in shape)}])'


def result_shape(c):
    function, _, a_shape, _, _, b_shape, _ = c
    if function == 'DOT_PRODUCT':
        return ()
    return tuple(([a_shape[0]] if len(a_shape) == 2 else []) + ([b_shape[1]] if len(b_shape) == 2 else []))


def declaration(k, entry):
    c, keywords = entry
    function, a_type, a_shape, a_values, b_type, b_shape, b_values = c
    letter, kind = result_type(a_type, b_type)
    shape = result_shape(c)
    dims = '(' + ', '.join(str(e) for e in shape) + ')' if shape else ''
    a = operand(*a_type, a_shape, a_values)
    b = operand(*b_type, b_shape, b_values)
    if keywords:
        names = ('vector_a', 'vector_b') if function == 'DOT_PRODUCT' else ('matrix_a', 'matrix_b')
        arguments = f'{names[1]}={b}, {names[0]}={a}'
    else:
        arguments = f'{a}, {b}'
    return f'  {element_type(letter, kind)}, parameter :: p{k}{dims} = {function.lower()}({arguments})'


def write(k, entry):
    c = entry[0]
    letter, kind = result_type(c[1], c[4])
    if element_count(result_shape(c)) == 0 and result_shape(c):
        return "  write (*, '(a)') '0'"
    return write_element_words(k, letter, kind)


def extents3(shape):
    return '{' + ', '.join(str(e) for e in list(shape) + [0] * (2 - len(shape))) + '}'


def row(entry, code, result):
    c, keywords = entry
    function, a_type, a_shape, a_values, b_type, b_shape, b_values = c
    aw = [w for v in a_values for w in element_words(*a_type, v)]
    bw = [w for v in b_values for w in element_words(*b_type, v)]
    # An empty product was written as one placeholder word.
    if not result_shape(c) or element_count(result_shape(c)) > 0:
        rw = list(result)
    else:
        rw = []
    return (f'"{function}", \'{a_type[0]}\', {a_type[1]}, {len(a_shape)}, {extents3(a_shape)}, {len(aw)}, '
            f'{c_list(aw)}, \'{b_type[0]}\', {b_type[1]}, {len(b_shape)}, {extents3(b_shape)}, {len(bw)}, '
            f'{c_list(bw)}, {code}, {len(rw)}, {c_list(rw)}, {int(keywords)}')


def main():
    cs = keyworded(cases())
    codes, results = compile_time_folds(cs, declaration, write)
    rows = [row(c, d, r) for c, d, r in zip(cs, codes, results)]
    comment = [
        'function, A type letter (I, R, C, L), A kind, A rank, A extents, A word count, A words,',
        'the same for B, gfortran\'s diagnostic (0 none, 1 underflow warning, 2 division by zero,',
        '3 NaN error, 4 overflow error, 5 overflow warning, 6 refused), result word count, result',
        'words (integers sign-extended, logicals 0 or 1, reals by their bits, complex real part first),',
        '1 when the arguments are given by keyword in the reverse order, else 0',
    ]
    write_golden(__file__, 'dot_matmul_fold_golden.inc', comment, rows, FOLDER)


if __name__ == '__main__':
    main()
