#!/usr/bin/env python3
"""Differential golden table of the real operator folding against gfortran's
own constant folding.

Seeded single and double operands (zeros of both signs, subnormals, tiny,
1, HUGE and its neighbours, infinities, a NaN, and log-uniform random values
of both signs) for + - * /, each case written as a PARAMETER whose value
gfortran 12 folds at compile time:

    real(4), parameter :: p7 = transfer(<a bits>, 1.0_4) * transfer(<b bits>, 1.0_4)

The generator compiles the declarations once with gfortran's default range
checking (-fsyntax-only) and records, line by line, what gfortran says of
each: nothing, the warning "Arithmetic underflow", or the errors "Division
by zero" and "Arithmetic NaN" that refuse the constant.  It then compiles the
accepted cases with the default flags and the refused ones with
-fno-range-check, and prints every folded value's bits at run time.  Writes
tests/front_end/arith/diff/real_fold_compile_golden.inc.  The tests never
run gfortran; run this script (with gfortran on the path) to regenerate.
"""

import random

from fold_golden_common import float_bits, integer_literal, write_compile_time_golden

RNG = random.Random(2021)


def operands(kind):
    if kind == 4:
        fixed = [0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1.5, 3.0, 1e-45, -1e-45, 1e-40, 1.1754944e-38, 1e-30,
                 1e-20, 1e20, 1e30, 3.4028235e38, -3.4028235e38, 1.7e38, 3e38]
        bits = [float_bits(x, 4) for x in fixed]
        bits += [0x7F7FFFFE, 0x00800001, 0x007FFFFF, 0x3F800001, 0x3F7FFFFF]
        special = [0x7F800000, 0xFF800000, 0x7FC00000]
        rnd = [float_bits(RNG.choice((1, -1)) * 10 ** RNG.uniform(-38, 38), 4) for _ in range(40)]
    else:
        fixed = [0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1.5, 3.0, 5e-324, -5e-324, 1e-310, 2.2250738585072014e-308,
                 1e-200, 1e-160, 1e160, 1e200, 1.7976931348623157e308, -1.7976931348623157e308, 9e307]
        bits = [float_bits(x, 8) for x in fixed]
        bits += [0x7FEFFFFFFFFFFFFE, 0x0010000000000001, 0x000FFFFFFFFFFFFF, 0x3FF0000000000001,
                 0x3FEFFFFFFFFFFFFF]
        special = [0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000]
        rnd = [float_bits(RNG.choice((1, -1)) * 10 ** RNG.uniform(-307, 307), 8) for _ in range(40)]
    return bits + rnd, special


def cases():
    out = []
    for kind in (4, 8):
        ops, special = operands(kind)
        sign = 1 << (8 * kind - 1)
        for op in (1, 2, 3, 4):
            for _ in range(280):
                out.append((kind, op, RNG.choice(ops), RNG.choice(ops)))
            # Exact cancellation, and operands against the infinities and
            # the NaN.
            for _ in range(8):
                a = RNG.choice(ops)
                out.append((kind, op, a, a ^ sign if op == 1 else a))
            for s in special:
                out.append((kind, op, s, RNG.choice(ops)))
                out.append((kind, op, RNG.choice(ops), s))
            out.append((kind, op, special[0], special[1]))
            out.append((kind, op, special[0], special[0]))
    return out


def declaration(k, case):
    kind, op, a, b = case
    sym = {1: '+', 2: '-', 3: '*', 4: '/'}[op]
    one = f'1.0_{kind}'
    return (f'  real({kind}), parameter :: p{k} = transfer({integer_literal(a, kind, True)}, {one}) {sym} '
            f'transfer({integer_literal(b, kind, True)}, {one})')


def write(k, case):
    kind = case[0]
    return f"  write (*, '(z{2 * kind}.{2 * kind})') transfer(p{k}, 0_{kind})"


def main():
    write_compile_time_golden(__file__, 'real_fold_compile_golden.inc', [
        'kind, operation (1 + 2 - 3 * 4 /), a bits, b bits, gfortran diagnostic (0 none,',
        '1 underflow warning, 2 division-by-zero error, 3 NaN error, 4 overflow error,',
        '5 overflow warning), folded result bits (-fno-range-check where refused)',
    ], '%d, %d, 0x%xULL, 0x%xULL, %d, 0x%xULL', cases(), declaration, write)


if __name__ == '__main__':
    main()
