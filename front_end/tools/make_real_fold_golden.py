#!/usr/bin/env python3
"""Differential golden table of the real operator folding.

Seeded single and double operands (zeros, subnormals, tiny, 1, HUGE and its
neighbours, and log-uniform random values of both signs) for + - * / and
** with a real exponent, answered by gfortran 12 at run time
(real_fold_golden_oracle.f90, built -O0 -ffp-contract=off -fno-range-check,
reading and writing bits); half + - * / by C _Float16 as
(_Float16)((float)a op (float)b) (real_fold_golden_half.c).  Writes tests/front_end/arith/diff/
real_fold_golden.inc.  The tests never run gfortran; run this script (with
gfortran on the path) to regenerate.
"""

import random
import tempfile

from fold_golden_common import float_bits, run_oracle, signed, write_golden

RNG = random.Random(20)


def signed_bits(x, kind):
    return signed(float_bits(x, kind), kind)


def operands(kind):
    if kind == 4:
        fixed = [0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1.5, 3.0, 1e-45, 1e-40, 1.1754944e-38, 1e-30, 1e-20,
                 1e20, 1e30, 3.4028235e38, -3.4028235e38, 1.7e38, 3e38]
        rnd = [RNG.choice((1, -1)) * 10 ** RNG.uniform(-38, 38) for _ in range(40)]
        return [signed_bits(x, 4) for x in fixed + rnd]
    fixed = [0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1.5, 3.0, 5e-324, 1e-310, 2.2250738585072014e-308, 1e-200,
             1e-160, 1e160, 1e200, 1.7976931348623157e308, -1.7976931348623157e308, 9e307]
    rnd = [RNG.choice((1, -1)) * 10 ** RNG.uniform(-307, 307) for _ in range(40)]
    return [signed_bits(x, 8) for x in fixed + rnd]


def cases():
    out = []
    for kind in (4, 8):
        ops = operands(kind)
        for op in (1, 2, 3, 4):
            for _ in range(300):
                out.append((kind, op, RNG.choice(ops), RNG.choice(ops)))
        # Powers: positive bases (a negative base is an error here), small
        # exponents of both signs.
        for _ in range(300):
            base = abs(RNG.uniform(-3, 3)) * 10 ** RNG.uniform(-5, 5)
            e = RNG.uniform(-40, 40)
            bits = (signed_bits(base, kind), signed_bits(e, kind))
            out.append((kind, 5) + bits)
    return out


def half_cases():
    fixed = [0x0000, 0x8000, 0x3c00, 0xbc00, 0x4000, 0x3800, 0x0001, 0x03ff, 0x0400, 0x7bff, 0xfbff,
             0x1400, 0x5bff, 0x6000]
    ops = fixed + [RNG.choice((0, 0x8000)) | RNG.randrange(0x0001, 0x7c00) for _ in range(40)]
    return [(2, op, RNG.choice(ops), RNG.choice(ops)) for op in (1, 2, 3, 4) for _ in range(150)]


def main():
    cs = cases()
    hs = half_cases()
    with tempfile.TemporaryDirectory() as tmp:
        text = ''.join('%d %d %d %d\n' % c for c in cs)
        out = run_oracle(tmp, ['gfortran', '-O0', '-ffp-contract=off', '-fno-range-check'],
                         'real_fold_golden_oracle.f90', text).split()
        htext = ''.join('%d %d %d\n' % c[1:] for c in hs)
        out += run_oracle(tmp, ['gcc', '-O0'], 'real_fold_golden_half.c', htext).split()
    cs = cs + hs
    assert len(out) == len(cs)
    rows = []
    for c, r in zip(cs, out):
        mask = (1 << (8 * c[0])) - 1
        rows.append('%d, %d, 0x%xULL, 0x%xULL, 0x%xULL' % (c[0], c[1], c[2] & mask, c[3] & mask, int(r) & mask))
    write_golden(__file__, 'real_fold_golden.inc', [
        'kind (2 half), operation (1 + 2 - 3 * 4 / 5 **), a bits, b bits, gfortran run-time result bits',
    ], rows)


if __name__ == '__main__':
    main()
