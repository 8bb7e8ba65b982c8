#!/usr/bin/env python3
"""The golden table of BESSEL_JN and BESSEL_YN from gfortran 12's own
constant folding: the elemental form BESSEL_JN(N, X) and the
transformational form BESSEL_JN(N1, N2, X), each of BESSEL_JN and
BESSEL_YN, for REAL(4) and REAL(8).

Each case is a PARAMETER that gfortran folds at compile time, X given as
TRANSFER of its bits so that it comes in exactly:

    real(8), parameter :: p3(4) = bessel_yn(2, 5, transfer(4617315517961601024_8, 1.0_8))

compiled through fold_golden_common.compile_time_folds (the diagnostic of
a range-checked compile, then the value's bits written with a Z edit
descriptor).  gfortran's transformational form is known to be a few units
in the last place off; the test checks such rows against libquadmath
before it counts them as this system's error.

Writes tests/front_end/intrinsics/diff/bessel_fold_golden.inc.  The tests
never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import os
import random
import subprocess
import tempfile

from fold_golden_common import c_list, compile_time_folds, float_bits, single, transfer_real_literal, write_golden

RNG = random.Random(14201)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

ORDERS = (0, 1, 2, 3, 5, 8, 13, 20, 40, 100)
ARGUMENTS = (1.0e-3, 0.1, 0.5, 1.0, 2.5, 4.0, 7.5, 10.0, 20.0, 33.3, 100.0, 1000.0)
RANGES = ((0, 5), (2, 10), (0, 30), (7, 7), (10, 40), (1, 3))


def of_kind(x, kind):
    return single(x) if kind == 4 else x


def cases():
    """(function, form 'E' or 'T', kind, N or N1, N2 (-1 for the elemental
    form), X)."""
    out = []
    for function in ('JN', 'YN'):
        for kind in (4, 8):
            for n in ORDERS:
                for x in ARGUMENTS:
                    out.append((function, 'E', kind, n, -1, of_kind(x, kind)))
            for _ in range(30):
                n = RNG.randrange(0, 30)
                x = RNG.uniform(0.05, 60.0)
                out.append((function, 'E', kind, n, -1, of_kind(x, kind)))
            for n1, n2 in RANGES:
                for x in (0.1, 1.0, 2.5, 10.0, 33.3, 100.0):
                    out.append((function, 'T', kind, n1, n2, of_kind(x, kind)))
            for _ in range(8):
                n1 = RNG.randrange(0, 10)
                n2 = n1 + RNG.randrange(1, 20)
                out.append((function, 'T', kind, n1, n2, of_kind(RNG.uniform(0.2, 40.0), kind)))
            # The pole at 0: refused in both forms.
            if function == 'YN':
                out.append((function, 'E', kind, 1, -1, 0.0))
                out.append((function, 'T', kind, 0, 2, 0.0))
    return out


def declaration(k, c):
    function, form, kind, n1, n2, x = c
    xs = transfer_real_literal(kind, x)
    if form == 'E':
        return f'  real({kind}), parameter :: p{k} = bessel_{function.lower()}({n1}, {xs})'
    return f'  real({kind}), parameter :: p{k}({n2 - n1 + 1}) = bessel_{function.lower()}({n1}, {n2}, {xs})'


def write(k, c):
    kind = c[2]
    w = 2 * kind
    return f"  write (*, '(*(z{w}.{w},1x))') transfer([p{k}], 0_{kind}, size([p{k}]))"


def row(c, code, result):
    function, form, kind, n1, n2, x = c
    return (f'"BESSEL_{function}", \'{form}\', {kind}, {n1}, {n2}, 0x{float_bits(x, kind):x}u, {code}, '
            f'{len(result)}, {c_list(result)}')


def compiles(c):
    """Whether gfortran compiles the case's declaration and write by
    themselves: it ends with an internal compiler error ("free_expr0(): Bad
    expr type") on a transformational form whose elements pass the kind's
    range (BESSEL_JN(0, 30, 0.1) in single, BESSEL_YN(0, 2, -1.0)); such a
    case has no answer of gfortran and is left out."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, 'case.f90')
        with open(path, 'w') as f:
            f.write('\n'.join(['program case', '  implicit none', declaration(0, c), write(0, c),
                               'end program case']) + '\n')
        p = subprocess.run(['gfortran', '-w', '-ffree-line-length-none', '-c', '-o', os.path.join(tmp, 'case.o'),
                            path], capture_output=True, text=True)
        return p.returncode == 0 or 'internal compiler error' not in p.stderr


def main():
    cs = [c for c in cases() if c[1] == 'E' or compiles(c)]
    codes, results = compile_time_folds(cs, declaration, write)
    rows = [row(c, d, r) for c, d, r in zip(cs, codes, results)]
    comment = [
        'function, form (E elemental (N, X), T transformational (N1, N2, X)), kind, N or N1, N2 (-1 for',
        'the elemental form), the bits of X, gfortran\'s diagnostic (0 none, 1 underflow warning, 2',
        'division by zero, 3 NaN error, 4 overflow error, 5 overflow warning), result word count,',
        'result words (the bits of each element)',
    ]
    write_golden(__file__, 'bessel_fold_golden.inc', comment, rows, FOLDER)


if __name__ == '__main__':
    main()
