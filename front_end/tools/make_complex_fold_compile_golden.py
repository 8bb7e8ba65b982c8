#!/usr/bin/env python3
"""Differential golden table of the complex operator folding against
gfortran's own constant folding.

Seeded single and double complex operands (parts log-uniform over 1e-3 to
1e3 of both signs, with zeros, tiny parts, parts near HUGE, and a few
infinite and NaN parts) for + - * /, each case written as a PARAMETER
whose value gfortran 12 folds at compile time (exactly rounded, through
MPC):

    complex(4), parameter :: p7 = transfer([<re bits>, <im bits>], (0.0_4, 0.0_4)) * transfer(...)

As for the real operators (make_real_fold_compile_golden.py), the
declarations are compiled once with the default range checking to record
gfortran's diagnostic of each case, then the accepted cases with the
default flags and the refused ones with -fno-range-check, printing every
folded value's bits at run time.  Writes tests/front_end/arith/diff/
complex_fold_compile_golden.inc.  The tests never run gfortran; run this
script (with gfortran on the path) to regenerate.
"""

import random

from fold_golden_common import float_bits, integer_literal, write_compile_time_golden

RNG = random.Random(2023)


def part(kind):
    r = RNG.random()
    if r < 0.08:
        return float_bits(RNG.choice((0.0, -0.0)), kind)
    if r < 0.12:
        return float_bits(RNG.choice((1, -1)) * (3e38 if kind == 4 else 1.7e308), kind)
    if r < 0.16:
        sign = RNG.choice((1, -1))
        return float_bits(sign * 10 ** (RNG.uniform(-25, -18) if kind == 4 else RNG.uniform(-170, -150)), kind)
    return float_bits(RNG.choice((1, -1)) * 10 ** RNG.uniform(-3, 3), kind)


def cases():
    out = []
    for kind in (4, 8):
        inf, nan = (0x7F800000, 0x7FC00000) if kind == 4 else (0x7FF0000000000000, 0x7FF8000000000000)
        big = float_bits(3e38 if kind == 4 else 1.7e308, kind)
        zero = 0
        for op in (1, 2, 3, 4):
            for _ in range(250):
                out.append((kind, op) + tuple(part(kind) for _ in range(4)))
            out.append((kind, op, big, big, big, big))
            out.append((kind, op, inf, part(kind), part(kind), part(kind)))
            out.append((kind, op, part(kind), part(kind), part(kind), nan))
            out.append((kind, op, part(kind), part(kind), zero, zero))
    return out


def declaration(k, case):
    kind, op, are, aim, bre, bim = case
    sym = {1: '+', 2: '-', 3: '*', 4: '/'}[op]
    mold = f'(0.0_{kind}, 0.0_{kind})'

    def value(re, im):
        return f'transfer([{integer_literal(re, kind)}, {integer_literal(im, kind)}], {mold})'

    return f'  complex({kind}), parameter :: p{k} = {value(are, aim)} {sym} {value(bre, bim)}'


def write(k, case):
    kind = case[0]
    return f"  write (*, '(2z{2 * kind + 1}.{2 * kind})') transfer(p{k}, [0_{kind}, 0_{kind}])"


def main():
    write_compile_time_golden(__file__, 'complex_fold_compile_golden.inc', [
        'kind, operation (1 + 2 - 3 * 4 /), a re, a im, b re, b im (bits), gfortran diagnostic',
        '(0 none, 1 underflow warning, 2 division-by-zero error, 3 NaN error, 4 overflow error,',
        '5 overflow warning), folded result re, im (bits; -fno-range-check where refused)',
    ], '%d, %d, 0x%xULL, 0x%xULL, 0x%xULL, 0x%xULL, %d, 0x%xULL, 0x%xULL', cases(), declaration, write)


if __name__ == '__main__':
    main()
