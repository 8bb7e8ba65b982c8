#!/usr/bin/env python3
"""The golden table of MAX and MIN by their generic names from gfortran
12's own constant folding: INTEGER kinds 1, 2, 4 and 8 and REAL kinds 4
and 8, each of one kind and of mixed kinds (a GNU extension gfortran
accepts, the result in the largest kind), and CHARACTER of kind 1 of
different lengths (the result as long as the longest argument, the others
compared as if blank-padded), with two to four arguments, some given by
keyword in the reverse order.

Each case is a PARAMETER whose kind (or length) is the folded reference's
own, so that gfortran's typing of the result shows in the value it writes:

    integer(kind(max((3_1), (-7_8)))), parameter :: p4 = max((3_1), (-7_8))
    character(len=*), parameter :: p9 = min('ab', 'abc ', 'b')

compiled through fold_golden_common.compile_time_folds.  A numeric case
writes the result's kind, then its value (an INTEGER sign-extended to 64
bits, a REAL by its bits); a CHARACTER case its length, then the code of
each character.  REAL arguments are finite, written as exact literals
(gfortran keeps the first argument beside a TRANSFER one, which
make_maxmin_fold_golden.py covers).

Writes tests/front_end/intrinsics/diff/maxmin_generic_golden.inc.  The
tests never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import random

from fold_golden_common import (c_list, compile_time_folds, float_bits, integer_literal, real_bits_literal, single,
                                write_golden)

RNG = random.Random(4163)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')


def top(kind):
    return (1 << (8 * kind - 1)) - 1


def random_integer(kind):
    if RNG.random() < 0.2:
        return RNG.choice([top(kind), -top(kind) - 1, 0, -1])
    return RNG.randrange(-top(kind) - 1, top(kind) + 1)


def random_real(kind):
    """A finite value that a REAL of the kind holds exactly."""
    x = RNG.choice([RNG.uniform(-10.0, 10.0), RNG.uniform(-1e30, 1e30), 0.0, -0.0, 1.5])
    return single(x) if kind == 4 else x


def integer_case(name, kinds, keywords=False):
    # The values fit the smallest kind, as gfortran converts every argument.
    small = min(kinds)
    return (name, 'I', tuple(kinds), tuple(random_integer(small) & (1 << 64) - 1 for _ in kinds), keywords)


def real_case(name, kinds, keywords=False):
    values = [random_real(min(kinds)) for _ in kinds]
    return (name, 'R', tuple(kinds), tuple(float_bits(x, k) for x, k in zip(values, kinds)), keywords)


def character_case(name, texts, keywords=False):
    return (name, 'C', (1,) * len(texts), tuple(texts), keywords)


CHARACTER_SETS = [
    ('abc', 'abd'), ('abc', 'ab'), ('ab', 'ab  '), ('b', 'abc', 'ab'), ('zz', 'z', 'zz '), ('', 'a'), ('', ''),
    ('Hello', 'hello', 'HELLO', 'hELLO'), ('a b', 'a', 'a c'), ('1', '10', '9 '),
]


def cases():
    out = []
    for name in ('MAX', 'MIN'):
        for kind in (1, 2, 4, 8):
            for n in (2, 2, 3, 4):
                out.append(integer_case(name, [kind] * n))
        for kinds in ((1, 2), (2, 1), (1, 4), (4, 8), (8, 4), (1, 8), (2, 4, 8), (8, 1, 2)):
            out.append(integer_case(name, list(kinds)))
        for kind in (4, 8):
            for n in (2, 2, 3, 4):
                out.append(real_case(name, [kind] * n))
        for kinds in ((4, 8), (8, 4), (4, 4, 8)):
            out.append(real_case(name, list(kinds)))
        for texts in CHARACTER_SETS:
            out.append(character_case(name, texts))
        # Keyword arguments in the reverse order.
        out.append(integer_case(name, [4, 4, 4], True))
        out.append(integer_case(name, [2, 8], True))
        out.append(real_case(name, [8, 8], True))
        out.append(character_case(name, ('b', 'abc', 'ab'), True))
    return out


def argument(t, kind, v):
    if t == 'I':
        return integer_literal(v & (1 << 8 * kind) - 1, kind, True)
    if t == 'R':
        return real_bits_literal(v, kind)
    return f"'{v}'"


def reference(c):
    name, t, kinds, values, keywords = c
    args = [argument(t, k, v) for k, v in zip(kinds, values)]
    if keywords:
        args = [f'a{i + 1}={a}' for i, a in reversed(list(enumerate(args)))]
    return f'{name.lower()}({", ".join(args)})'


def result_kind(c):
    return max(c[2])


def declaration(k, c):
    t = c[1]
    r = reference(c)
    if t == 'C':
        return f'  character(len=*), parameter :: p{k} = {r}'
    type_name = 'integer' if t == 'I' else 'real'
    return f'  {type_name}(kind({r})), parameter :: p{k} = {r}'


def write(k, c):
    t = c[1]
    if t == 'C':
        return (f"  write (*, '(*(z16.16,1x))') int(len(p{k}), 8), "
                f"int(ichar(transfer(p{k}, 'a', len(p{k}))), 8)")
    if t == 'I':
        return f"  write (*, '(*(z16.16,1x))') int(kind(p{k}), 8), int(p{k}, 8)"
    kind = result_kind(c)
    return f"  write (*, '(*(z16.16,1x))') int(kind(p{k}), 8), int(transfer(p{k}, 0_{kind}), 8)"


def text_literal(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def row(c, code, result):
    name, t, kinds, values, keywords = c
    n = len(kinds)
    kinds4 = list(kinds) + [0] * (4 - n)
    if t == 'C':
        words = [0] * 4
        texts = list(values) + [''] * (4 - n)
    else:
        words = list(values) + [0] * (4 - n)
        texts = [''] * 4
    size = result[0] if result else 0
    if t == 'C':
        value, out_text = 0, ''.join(chr(w) for w in result[1:])
    else:
        value, out_text = (result[1] if len(result) > 1 else 0), ''
    if t == 'R':
        # The REAL's bits were written widened as a signed INTEGER of its
        # kind.
        value &= (1 << 8 * result_kind(c)) - 1
    return (f'"{name}", \'{t}\', {n}, {{{", ".join(str(k) for k in kinds4)}}}, {c_list(words)}, '
            f'{{{", ".join(text_literal(s) for s in texts)}}}, {int(keywords)}, {code}, {size}, 0x{value:x}u, '
            f'{text_literal(out_text)}')


def main():
    cs = cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = [row(c, d, r) for c, d, r in zip(cs, codes, results)]
    comment = [
        'function, type letter (I, R, C), argument count, argument kinds, argument words (INTEGER',
        'sign-extended, REAL by its bits), CHARACTER argument texts, 1 when the arguments are given by',
        "keyword in the reverse order, gfortran's diagnostic (0 none, 6 refused), the result's kind",
        '(CHARACTER: its length), its word (INTEGER sign-extended, REAL by its bits), its text',
    ]
    write_golden(__file__, 'maxmin_generic_golden.inc', comment, rows, FOLDER)


if __name__ == '__main__':
    main()
