#!/usr/bin/env python3
"""Golden table of the character functions of kind 1 as references, from
gfortran 12's own constant folding: ACHAR, CHAR, IACHAR, ICHAR, INDEX,
SCAN and VERIFY (the kind-1 cases of make_character_fold_golden.py), LEN
with and without KIND=, the lexical comparisons LGE, LGT, LLE and LLT,
and NEW_LINE.  The test runs each row through the intrinsic entry, so the
matcher, the case and the folder meet as in a constant expression.

Each case is a PARAMETER that gfortran folds at compile time:

    integer(1), parameter :: p3 = len(repeat(1_'a', 300), kind=1)
    logical, parameter :: p9 = lge(1_'ab', 1_'ab  ')

compiled through fold_golden_common.compile_time_folds (the diagnostic,
then the value as a 64-bit integer: a character as its code, a LOGICAL as
0 or 1).  The table goes to
tests/front_end/intrinsics/diff/character_case_golden.inc.

The tests never run gfortran; run this script (with gfortran on the path)
to regenerate.
"""

import random

import make_character_fold_golden as character
from fold_golden_common import compile_time_folds, signed, write_golden

RNG = random.Random(4109)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')
COMPARISONS = ('LGE', 'LGT', 'LLE', 'LLT')


def text(s):
    return [ord(c) for c in s]


def folder_cases():
    """The kind-1 cases of the character folders' own table."""
    return [c for c in character.search_cases() + character.code_cases() if c[1] == 1]


def len_cases():
    """LEN of a string of n characters (carried as I), by result kind."""
    cases = []
    for n in (0, 1, 7, 127, 128, 255, 256, 300, 32767, 32768, 40000):
        for rk in (1, 2, 4, 8):
            cases.append(('LEN', 1, [], [], -1, rk, n))
    return cases


def comparison_cases():
    fixed = [('a', 'b'), ('b', 'a'), ('ab', 'ab  '), ('ab  ', 'ab'), ('', ''), ('', ' '), ('', 'a'), ('a', ''),
             ('abc', 'abd'), ('abc', 'ab'), ('ab', 'abc'), ('A', 'a'), ('Z', 'a'), (' ', '')]
    rows = [(text(a), text(b)) for a, b in fixed]
    # Codes beyond ASCII compare as unsigned numbers; a code below the
    # blank sorts before the padding.
    rows += [([200], [65]), ([65], [200]), ([65, 200], [65]), ([65, 10], [65]), ([65], [65, 10]),
             ([255], [254, 255]), ([0], [])]
    alphabet = [65, 66, 32, 200]
    for _ in range(12):
        rows.append(([RNG.choice(alphabet) for _ in range(RNG.randint(0, 6))],
                     [RNG.choice(alphabet) for _ in range(RNG.randint(0, 6))]))
    return [(f, 1, a, b, -1, 0, 0) for a, b in rows for f in COMPARISONS]


def new_line_cases():
    return [('NEW_LINE', 1, s, [], -1, 0, 0) for s in (text('a'), [], text('abc'), [200])]


def declaration(k, case):
    f, kind, s, o, back, rk, i = case
    if f == 'LEN':
        kind_arg = '' if rk == 4 else f', kind={rk}'
        return f"  integer({rk}), parameter :: p{k} = len(repeat({kind}_'a', {i}){kind_arg})"
    if f in COMPARISONS:
        return (f'  logical, parameter :: p{k} = {f.lower()}({character.fortran_string(s, kind)}, '
                f'{character.fortran_string(o, kind)})')
    if f == 'NEW_LINE':
        return f'  character(kind={kind}), parameter :: p{k} = new_line({character.fortran_string(s, kind)})'
    return character.declaration(k, case)


def write(k, case):
    f = case[0]
    if f in COMPARISONS:
        return f"  write (*, '(z16.16)') merge(1_8, 0_8, p{k})"
    if f == 'NEW_LINE':
        return f"  write (*, '(z16.16)') ichar(p{k}, kind=8)"
    return character.write(k, case)


def main():
    cs = folder_cases() + len_cases() + comparison_cases() + new_line_cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = []
    for (f, kind, s, o, back, rk, i), d, r in zip(cs, codes, results):
        value = signed(r[0], 8) if r else 0
        rows.append(f'"{f}", {character.codes_literal(s)}, {len(s)}, {character.codes_literal(o)}, {len(o)}, '
                    f'{back}, {rk}, {i}, {d}, {value}')
    write_golden(__file__, 'character_case_golden.inc', [
        'intrinsic, STRING (C, STRING_A or A) codes and length, SUBSTRING, SET or STRING_B codes and length,',
        'BACK (-1 absent, 0 .FALSE., 1 .TRUE.), result INTEGER kind (4 or the KIND= written; 0 for a',
        "CHARACTER or LOGICAL result), I of CHAR and ACHAR or the length of LEN's string of 'a', gfortran's",
        'diagnostic (0 none, 6 refused by the intrinsic: no value), the folded value (a character as its',
        'code, a LOGICAL as 0 or 1); every character of kind 1',
    ], rows, FOLDER)


if __name__ == '__main__':
    main()
