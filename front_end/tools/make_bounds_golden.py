#!/usr/bin/env python3
"""Golden table of LBOUND, UBOUND, SIZE, SHAPE and RANK of named constant
arrays with explicit bounds, from gfortran 12's own constant folding.

Each case declares, in one statement, a named constant array of the bounds
and the PARAMETER that holds the inquiry's answer:

    integer, parameter :: a3(2:5, -1:1) = 0, p3(2) = ubound(a3)
    integer(8), parameter :: a4(5:4) = 0, p4 = size(a4, 1, kind=8)

compiled through fold_golden_common.compile_time_folds; every element of
the answer is written as a 64-bit word (Z16.16 of INT(p, 8)).  Zero-extent
dimensions are among the bounds.  The table goes to
tests/front_end/intrinsics/diff/bounds_golden.inc.  The tests never run
gfortran; run this script (with gfortran on the path) to regenerate.
"""

from fold_golden_common import write_folded_golden

FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')
MAX_RANK = 4

BOUNDS = [
    [(1, 3)],
    [(-7, -7)],
    [(2, 5), (-1, 1)],
    [(5, 4)],
    [(0, 0), (3, 2), (-2, 7)],
    [(-10, -3), (1, 1), (4, 6), (0, 1)],
    [(100000, 100002), (-2147483647, -2147483645)],
]


def cases():
    """(function, kind of the result (0: no KIND), dim (0: none), bounds)."""
    cs = []
    for b in BOUNDS:
        rank = len(b)
        for f in ('LBOUND', 'UBOUND', 'SIZE'):
            cs += [(f, 0, d, b) for d in range(1, rank + 1)]
            cs += [(f, 0, 0, b), (f, 8, 0, b), (f, 2, 1, b)]
        cs += [('SHAPE', 0, 0, b), ('SHAPE', 8, 0, b), ('RANK', 0, 0, b)]
    return cs


def result_count(c):
    f, _, dim, b = c
    return len(b) if f in ('LBOUND', 'UBOUND', 'SHAPE') and dim == 0 else 1


def declaration(k, c):
    f, kind, dim, b = c
    spec = ', '.join(f'{lo}:{hi}' for lo, hi in b)
    args = [f'a{k}']
    if dim:
        args.append(str(dim))
    if kind:
        args.append(f'kind={kind}')
    n = result_count(c)
    shape = f'({n})' if f in ('LBOUND', 'UBOUND', 'SHAPE') and dim == 0 else ''
    result_kind = f'({kind})' if kind else ''
    call = f'{f.lower()}({", ".join(args)})'
    return f'  integer{result_kind}, parameter :: a{k}({spec}) = 0, p{k}{shape} = {call}'


def write(k, c):
    return f"  write(*, '(*(Z16.16, :, 1X))') int(p{k}, 8)"


def row(c, d, r):
    f, kind, dim, b = c
    lo = [x for x, _ in b] + [0] * (MAX_RANK - len(b))
    hi = [y for _, y in b] + [0] * (MAX_RANK - len(b))
    words = list(r) + [0] * (MAX_RANK - len(r))
    return (f'"{f}", {kind}, {dim}, {len(b)}, {{{", ".join(map(str, lo))}}}, {{{", ".join(map(str, hi))}}}, '
            f'{d}, {len(r)}, {{{", ".join(f"0x{w:X}u" for w in words)}}}')


def main():
    write_folded_golden(__file__, 'bounds_golden.inc',
                        ['function, KIND (0 none), DIM (0 none), rank, lower bounds, upper bounds,',
                         "gfortran's diagnostic (0 none, 6 refused by the intrinsic), the number of result",
                         'words, the result words (each element as a 64-bit word)'], cases(), declaration, write, row,
                        FOLDER)


if __name__ == '__main__':
    main()
