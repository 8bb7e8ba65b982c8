#!/usr/bin/env python3
"""Differential golden table of the complex operator folding.

Seeded single and double complex operands (parts log-uniform over 1e-3 to
1e3 of both signs, with zeros and a few parts near HUGE) for + - * / and
complex ** , answered by gfortran 12 at run time
(complex_fold_golden_oracle.f90, built -O0 -ffp-contract=off
-fno-range-check, reading and writing bits).  Writes tests/front_end/arith/
diff/complex_fold_golden.inc.  The tests never run gfortran; run this script
(with gfortran on the path) to regenerate.
"""

import random
import tempfile

from fold_golden_common import float_bits, run_oracle, signed, write_golden

RNG = random.Random(2020)


def part(kind, huge):
    r = RNG.random()
    if r < 0.08:
        return 0.0
    if r < 0.12 and huge:
        return RNG.choice((1, -1)) * (3e38 if kind == 4 else 1.7e308)
    return RNG.choice((1, -1)) * 10 ** RNG.uniform(-3, 3)


def cases():
    out = []
    for kind in (4, 8):
        for op in (1, 2, 3, 4, 5):
            for _ in range(200):
                huge = op != 5
                ps = [part(kind, huge) for _ in range(4)]
                if op == 4 and ps[2] == 0 and ps[3] == 0:
                    ps[2] = 1.0
                if op == 5:
                    # A nonzero base, exponents of moderate size.
                    ps[0] = ps[0] or 1.5
                    ps[2] = RNG.uniform(-4, 4)
                    ps[3] = RNG.uniform(-4, 4)
                out.append((kind, op) + tuple(float_bits(p, kind) for p in ps))
    return out


def main():
    cs = cases()
    with tempfile.TemporaryDirectory() as tmp:
        text = ''.join('%d %d %s\n' % (c[0], c[1], ' '.join(str(signed(b, c[0])) for b in c[2:])) for c in cs)
        out = run_oracle(tmp, ['gfortran', '-O0', '-ffp-contract=off', '-fno-range-check'],
                         'complex_fold_golden_oracle.f90', text).split('\n')
    out = [l.split() for l in out if l.strip()]
    assert len(out) == len(cs)
    rows = []
    for c, r in zip(cs, out):
        mask = (1 << (8 * c[0])) - 1
        vals = list(c[2:]) + [int(x) & mask for x in r]
        rows.append('%d, %d, %s' % (c[0], c[1], ', '.join('0x%xULL' % v for v in vals)))
    write_golden(__file__, 'complex_fold_golden.inc', [
        'kind, operation (1 + 2 - 3 * 4 / 5 **), a re, a im, b re, b im, result re, im (bits)',
    ], rows)


if __name__ == '__main__':
    main()
