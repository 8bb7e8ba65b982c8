#!/usr/bin/env python3
"""Golden table of ABS, AIMAG and the INTEGER DIM, MOD, MODULO, SIGN, MAX
and MIN from gfortran 12's own constant folding.

Each case is a PARAMETER whose value gfortran folds at compile time, its
INTEGER arguments written as literals of their kind (the most negative
value as an expression), REAL and COMPLEX parts as TRANSFER of their bits
so that zeros of both signs, subnormals, infinities and NaNs come in
exactly:

    integer(1), parameter :: p7 = mod((-127_1-1_1), (-1_1))
    real(4), parameter :: p8 = abs(cmplx(transfer(1077936128_4, 1.0_4), transfer(1082130432_4, 1.0_4), 4))

compiled through fold_golden_common.compile_time_folds: once with range
checking to record gfortran's diagnostic (an arithmetic error, or an
intrinsic's own refusal: "Result of ABS overflows its kind" for an
infinite argument or a most negative INTEGER, "Argument 'P' of MOD shall
not be zero"), then the values' bits written with a Z edit descriptor.
A case an intrinsic refused is compiled once more alone with
-fno-range-check, and keeps the value gfortran folds so (a wrapped
integer, an infinity, a NaN); one refused even then has no value.  The table goes to
tests/front_end/intrinsics/diff/integer_fold_golden.inc; every INTEGER
kind, REAL and COMPLEX of single and double precision.  The tests never
run gfortran; run this script (with gfortran on the path) to regenerate.
"""

import random
import subprocess
import tempfile

import fold_golden_common
from fold_golden_common import (HUGE, INF, QNAN, SIGN_BIT, SUB, TINY, compile_time_folds, float_bits,
                                integer_literal, write_golden)

RNG = random.Random(2037)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')
KINDS = (1, 2, 4, 8)


def mask(kind):
    return (1 << (8 * kind)) - 1


def ibits(v, kind):
    """The bits of the kind-byte integer v, unsigned."""
    return v & mask(kind)


def integer_edges(kind):
    h = (1 << (8 * kind - 1)) - 1
    return [0, 1, -1, 2, -7, h, -h, -h - 1, h - 1]


def integer_random(kind, n):
    h = (1 << (8 * kind - 1)) - 1
    out = []
    for _ in range(n):
        if RNG.random() < 0.5:
            out.append(RNG.randint(-100, 100))
        else:
            out.append(RNG.randint(-h - 1, h))
    return out


def real_edges(kind):
    """Bits of zeros, ordinary values, TINY, subnormals, HUGE, infinities
    and NaNs, both signs."""
    out = []
    for x in (0.0, 1.5, 3.0, 2.0 ** -20, TINY[kind], SUB[kind], HUGE[kind]):
        out += [float_bits(x, kind), float_bits(-x, kind)]
    out += [INF[kind], INF[kind] | SIGN_BIT[kind], QNAN[kind], QNAN[kind] | SIGN_BIT[kind]]
    for _ in range(8):
        out.append(float_bits(RNG.choice((1, -1)) * 10 ** RNG.uniform(-30, 30), kind))
    return out


def complex_pairs(kind):
    f = lambda x: float_bits(x, kind)
    h, t, s = HUGE[kind], TINY[kind], SUB[kind]
    out = [(f(3.0), f(4.0)), (f(-3.0), f(-4.0)), (f(0.0), f(0.0)), (f(-0.0), f(-0.0)), (f(-5.0), f(0.0)),
           (f(0.0), f(-12.0)), (f(h), f(h)), (f(h), f(0.0)), (f(h / 2), f(h / 2)), (f(t), f(t)), (f(s), f(s)),
           (f(s), f(-3.0 * s)), (INF[kind], f(1.0)), (f(1.0), QNAN[kind]), (f(1e-30), f(1e30) if kind == 4 else f(1e300))]
    big = 30 if kind == 4 else 300
    for _ in range(20):
        out.append((f(RNG.choice((1, -1)) * 10 ** RNG.uniform(-big, big)),
                    f(RNG.choice((1, -1)) * 10 ** RNG.uniform(-big, big))))
    for _ in range(10):
        out.append((f(RNG.uniform(-10, 10)), f(RNG.uniform(-10, 10))))
    return out


def cases():
    """(function, type, x0, x1, y0, y1): INTEGER operands as their bits in
    x0, y0 (MAX and MIN a third in y1); a REAL in x0; a COMPLEX as the bits
    of its parts in x0, x1."""
    cs = []
    for k in KINDS:
        t = f'I{k}'
        for v in integer_edges(k) + integer_random(k, 10):
            cs.append(('ABS', t, ibits(v, k), 0, 0, 0))
        values = integer_edges(k)
        for name in ('DIM', 'MOD', 'MODULO', 'SIGN'):
            for a in values:
                for p in values:
                    cs.append((name, t, ibits(a, k), 0, ibits(p, k), 0))
            for a, p in zip(integer_random(k, 12), integer_random(k, 12)):
                cs.append((name, t, ibits(a, k), 0, ibits(p, k), 0))
        for name in ('MAX', 'MIN'):
            triples = [(values[i], values[j], values[(i + j) % len(values)])
                       for i in range(len(values)) for j in range(0, len(values), 2)]
            triples += list(zip(integer_random(k, 10), integer_random(k, 10), integer_random(k, 10)))
            for a, b, c in triples:
                cs.append((name, t, ibits(a, k), 0, ibits(b, k), ibits(c, k)))
    for k in (4, 8):
        for b in real_edges(k):
            cs.append(('ABS', f'R{k}', b, 0, 0, 0))
        for re, im in complex_pairs(k):
            cs.append(('ABS', f'C{k}', re, im, 0, 0))
            cs.append(('AIMAG', f'C{k}', re, im, 0, 0))
    return cs


def real_part(b, k):
    return f'transfer({integer_literal(b, k, True)}, 1.0_{k})'


def declaration(n, c):
    name, t, x0, x1, y0, y1 = c
    k = int(t[1:])
    if t[0] == 'I':
        a = integer_literal(x0, k, True)
        if name == 'ABS':
            expr = f'abs({a})'
        elif name in ('MAX', 'MIN'):
            expr = f'{name.lower()}({a}, {integer_literal(y0, k, True)}, {integer_literal(y1, k, True)})'
        else:
            expr = f'{name.lower()}({a}, {integer_literal(y0, k, True)})'
        return f'  integer({k}), parameter :: p{n} = {expr}'
    if t[0] == 'R':
        return f'  real({k}), parameter :: p{n} = abs({real_part(x0, k)})'
    z = f'cmplx({real_part(x0, k)}, {real_part(x1, k)}, {k})'
    return f'  real({k}), parameter :: p{n} = {name.lower()}({z})'


def write(n, c):
    return f"  write(*, '(Z0)') p{n}"


def unchecked_values(cs, ks):
    """The values gfortran folds with -fno-range-check for the cases ks it
    refused with its range checking (an infinite or NaN argument or result,
    an integer result that overflows its kind), each compiled alone; () for
    a case it refuses even so."""
    out = {}
    with tempfile.TemporaryDirectory() as tmp:
        for k in ks:
            try:
                v = fold_golden_common._values(tmp, [cs[k]], declaration, write, ['-fno-range-check'])
                out[k] = v[0]
            except subprocess.CalledProcessError:
                out[k] = ()
    return out


def main():
    cs = cases()
    codes, results = compile_time_folds(cs, declaration, write)
    # MOD and MODULO are refused only for a zero P, which has no value.
    refused = [k for k, d in enumerate(codes)
               if d == fold_golden_common.INTRINSIC_REFUSED and cs[k][0] not in ('MOD', 'MODULO')]
    for k, v in unchecked_values(cs, refused).items():
        results[k] = v
    rows = []
    for (name, t, x0, x1, y0, y1), d, r in zip(cs, codes, results):
        value = r[0] if r else 0
        rows.append(f'"{name}", "{t}", 0x{x0:X}ull, 0x{x1:X}ull, 0x{y0:X}ull, 0x{y1:X}ull, {d}, {1 if r else 0}, '
                    f'0x{value:X}ull')
    comment = [
        'function, operand type (I INTEGER, R REAL, C COMPLEX, with the kind), operand bits x0, x1 (a COMPLEX',
        'as its real and imaginary parts), y0, y1 (the second operand; MAX and MIN a third in y1),',
        "gfortran's diagnostic (0 none, 1 underflow warning, 2 division by zero, 3 NaN error,",
        '4 overflow error, 5 overflow warning, 6 refused by the intrinsic), whether it has a value,',
        "the folded value's bits in the result's kind (-fno-range-check where gfortran refused, when it",
        'folds one so: a refused case without a value is refused even then)',
    ]
    write_golden(__file__, 'integer_fold_golden.inc', comment, rows, FOLDER)


if __name__ == '__main__':
    main()
