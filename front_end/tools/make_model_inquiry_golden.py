#!/usr/bin/env python3
"""The golden table of the numeric model inquiries from gfortran 12's own
constant folding.

Each case is a PARAMETER that gfortran folds at compile time, its argument
a literal of its type and kind, or an array constructor of two of them:

    integer, parameter :: p3 = maxexponent(1.0_8)
    real(4), parameter :: p9 = epsilon([1.0_4, 2.0_4])
    integer(1), parameter :: p12 = storage_size((1.0_8, 0.0_8), 1)

over BIT_SIZE, DIGITS, EPSILON, HUGE, KIND, MAXEXPONENT, MINEXPONENT,
PRECISION, RADIX, RANGE, TINY and STORAGE_SIZE (with each KIND= of 1, 2, 4
and 8 bytes), for INTEGER of 1, 2, 4 and 8 bytes, REAL and COMPLEX of 4 and
8, wherever the inquiry takes the type.  The results are printed with a Z
edit descriptor, INTEGER results widened to 64 bits and REAL ones by their
bits (TRANSFER to an INTEGER of their size), through
fold_golden_common.compile_time_folds.  Written to
tests/front_end/intrinsics/diff/model_inquiry_golden.inc; the tests never
run gfortran: run this script (with gfortran on the path) to regenerate.
"""

from fold_golden_common import write_folded_golden

FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')
INTEGER_KINDS = (1, 2, 4, 8)
REAL_KINDS = (4, 8)

# The inquiries each type takes; 'X' marks those whose result is of the
# argument's type and kind, the others are default INTEGER.
BY_TYPE = {
    'I': ('BIT_SIZE', 'DIGITS', 'HUGE', 'KIND', 'RADIX', 'RANGE', 'STORAGE_SIZE'),
    'R': ('DIGITS', 'EPSILON', 'HUGE', 'KIND', 'MAXEXPONENT', 'MINEXPONENT', 'PRECISION', 'RADIX', 'RANGE',
          'STORAGE_SIZE', 'TINY'),
    'C': ('KIND', 'PRECISION', 'RANGE', 'STORAGE_SIZE'),
}
AS_ARGUMENT = ('BIT_SIZE', 'EPSILON', 'HUGE', 'TINY')


def cases():
    """(name, type letter, kind, rank 0 or 1, KIND= bytes or 0) per case."""
    cs = []
    for letter, kinds in (('I', INTEGER_KINDS), ('R', REAL_KINDS), ('C', REAL_KINDS)):
        for kind in kinds:
            for name in BY_TYPE[letter]:
                for rank in (0, 1):
                    cs.append((name, letter, kind, rank, 0))
                    if name == 'STORAGE_SIZE':
                        for k in INTEGER_KINDS:
                            cs.append((name, letter, kind, rank, k))
    return cs


def element(letter, kind, n):
    if letter == 'I':
        return f'{n}_{kind}'
    if letter == 'R':
        return f'{n}.0_{kind}'
    return f'({n}.0_{kind}, 0.0_{kind})'


def argument(letter, kind, rank):
    if rank == 0:
        return element(letter, kind, 1)
    return f'[{element(letter, kind, 1)}, {element(letter, kind, 2)}]'


def result_type(case):
    name, letter, kind, _, kind_arg = case
    if name in AS_ARGUMENT:
        return f'{"integer" if letter == "I" else "real"}({kind})'
    return f'integer({kind_arg})' if kind_arg else 'integer'


def declaration(k, case):
    name, letter, kind, rank, kind_arg = case
    text = argument(letter, kind, rank)
    if kind_arg:
        text += f', {kind_arg}'
    return f'  {result_type(case)}, parameter :: p{k} = {name.lower()}({text})'


def write(k, case):
    name, letter, kind, _, _ = case
    if name in AS_ARGUMENT and letter == 'R':
        return f"  write (*, '(z16.16)') int(transfer(p{k}, 0_{kind}), 8)"
    return f"  write (*, '(z16.16)') int(p{k}, 8)"


def row(case, code, result):
    name, letter, kind, rank, kind_arg = case
    value = result[0] if result else 0
    return f'"{name}", \'{letter}\', {kind}, {rank}, {kind_arg}, {code}, 0x{value:x}ULL'


def main():
    write_folded_golden(__file__, 'model_inquiry_golden.inc', [
        "name, argument type ('I', 'R' or 'C'), its kind (bytes), its rank (0 a scalar, 1 two elements),",
        "the KIND= argument (bytes, 0 none), gfortran's diagnostic (0 none, 6 refused: no value), the",
        'result widened to 64 bits (a REAL result by its bits)',
    ], cases(), declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
