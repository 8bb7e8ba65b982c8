#!/usr/bin/env python3
"""Golden table of the character transformations of kind 1 as references,
from gfortran 12's own constant folding: TRIM, REPEAT, ADJUSTL, ADJUSTR
and LEN_TRIM (with and without KIND=).  The test runs each row through the
intrinsic entry, so the matcher and the case meet as in a constant
expression.

Each case is a PARAMETER that gfortran folds at compile time:

    character(len=*, kind=1), parameter :: p3 = adjustr(1_'ab  ')
    integer(2), parameter :: p9 = len_trim(1_'ab  ', kind=2)

compiled through fold_golden_common.compile_time_folds (the diagnostic,
then the words written: for a CHARACTER result its length and its codes,
for an INTEGER one its value).  The table goes to
tests/front_end/intrinsics/diff/character_transformation_golden.inc.

The tests never run gfortran; run this script (with gfortran on the path)
to regenerate.
"""

import random

import make_character_fold_golden as character
from fold_golden_common import compile_time_folds, signed, write_golden

RNG = random.Random(4110)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')


def text(s):
    return [ord(c) for c in s]


def strings():
    fixed = ['', ' ', '   ', 'a', 'ab  ', '   x', 'x   ', ' a b ', 'abc', '  ab  cd  ']
    rows = [text(s) for s in fixed]
    # Codes beyond ASCII and below the blank are no blanks.
    rows += [[200, 32], [32, 200], [0, 32, 32], [32, 9], [9, 32]]
    alphabet = [65, 32, 32, 200, 9]
    for _ in range(10):
        rows.append([RNG.choice(alphabet) for _ in range(RNG.randint(0, 8))])
    return rows


def cases():
    cs = []
    for s in strings():
        for f in ('TRIM', 'ADJUSTL', 'ADJUSTR'):
            cs.append((f, s, -1, 0))
        for rk in (4, 1, 2, 8):
            cs.append(('LEN_TRIM', s, -1, rk))
    for s in [text(''), text('a'), text('ab '), text(' x'), [200, 32]]:
        for n in (0, 1, 2, 3, 7):
            cs.append(('REPEAT', s, n, 0))
    return cs


def declaration(k, case):
    f, s, n, rk = case
    string = character.fortran_string(s, 1)
    if f == 'LEN_TRIM':
        kind_arg = '' if rk == 4 else f', kind={rk}'
        return f'  integer({rk}), parameter :: p{k} = len_trim({string}{kind_arg})'
    call = f'repeat({string}, {n})' if f == 'REPEAT' else f'{f.lower()}({string})'
    return f'  character(len=*, kind=1), parameter :: p{k} = {call}; integer :: j{k}'


def write(k, case):
    if case[0] == 'LEN_TRIM':
        return f"  write (*, '(z16.16)') int(p{k}, 8)"
    return (f"  write (*, '(*(z16.16, 1x))') int(len(p{k}), 8), "
            f"[(ichar(p{k}(j{k}:j{k}), kind=8), j{k} = 1, len(p{k}))]")


def main():
    cs = cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = []
    for (f, s, n, rk), d, r in zip(cs, codes, results):
        if f == 'LEN_TRIM':
            value, out = (signed(r[0], 8) if r else 0), []
        else:
            value, out = (r[0] if r else 0), list(r[1:])
        rows.append(f'"{f}", {character.codes_literal(s)}, {len(s)}, {n}, {rk}, {d}, {value}, '
                    f'{character.codes_literal(out)}')
    write_golden(__file__, 'character_transformation_golden.inc', [
        'intrinsic, STRING codes and length, NCOPIES of REPEAT (-1 for the others), the INTEGER result kind of',
        'LEN_TRIM (4 without KIND=; 0 for a CHARACTER result), gfortran\'s diagnostic (0 none, 6 refused: no',
        'value), the value of LEN_TRIM or the length of the CHARACTER result, and its codes; kind 1 throughout',
    ], rows, FOLDER)


if __name__ == '__main__':
    main()
