#!/usr/bin/env python3
"""Golden tables of the elemental intrinsic kernels from gfortran 12's own
constant folding.

Each case is a PARAMETER whose value gfortran folds at compile time, its
finite arguments written as decimal literals that give their values back
exactly, NaNs and infinities as TRANSFER of their bits (they can come in no
other way):

    real(4), parameter :: p7 = sin(7.50000000e-01_4)
    real(8), parameter :: p8 = exp(transfer(9218868437227405312_8, 1.0_8))

compiled through fold_golden_common.compile_time_folds: once with range
checking to record gfortran's diagnostic (an arithmetic warning or error,
or an intrinsic's own refusal of its arguments or its result, "refused",
which has no value), then the values' bits written with a Z edit
descriptor, -fno-range-check where an arithmetic check refused.  The
tables, in tests/front_end/intrinsics/diff/:

  kernel_golden.inc     single and double kernels of the real mathematical
                        functions, the integer-valued, model and sign
                        functions, MOD, MODULO, DIM, SCALE, SET_EXPONENT,
                        FLOOR, CEILING and EXPONENT: seeded arguments over
                        each function's domain and beyond it, zeros of both
                        signs, subnormals, TINY, HUGE, infinities and NaNs;
  kernel_golden_half.inc  the kernels that compute half values in single
                        precision, at half arguments: gfortran's REAL(4)
                        answer rounded to binary16 by C's _Float16
                        (kernel_golden_half.c);
  kernel_golden_dd.inc  the double-double kernels at double-double
                        arguments inside the double range, answered by
                        REAL(16) with each argument formed as
                        real(hi, 16) + real(lo, 16) (hi + lo exactly a
                        binary128 value);
  complex_kernel_golden.inc  the complex kernels of single and double
                        COMPLEX, half COMPLEX (COMPLEX(4) rounded part by
                        part) and double-double COMPLEX (COMPLEX(16));
  kernel_dispatch_golden.inc  a few references per elemental mathematical
                        generic, folded through the intrinsic dispatcher by
                        the test: rows taken from the tables above (and from
                        bessel_fold_golden.inc for BESSEL_JN and BESSEL_YN)
                        without running gfortran again, the two-argument
                        ATAN as ATAN2's rows, and the few cases no table
                        holds (ABS of every INTEGER, REAL and COMPLEX kind,
                        AIMAG) folded here.

Run with --dispatch to write only kernel_dispatch_golden.inc, from the
committed tables.

The tests never run gfortran; run this script (with gfortran and gcc on
the path) to regenerate.
"""

import math
import os
import random
import re
import struct
import subprocess
import sys
import tempfile

from fold_golden_common import (ROOT, compile_time_folds, float_bits, integer_literal, run_oracle, signed,
                                write_golden)

RNG = random.Random(2036)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

HUGE = {4: 3.4028234663852886e38, 8: 1.7976931348623157e308}
TINY = {4: 2.0 ** -126, 8: 2.0 ** -1022}
SUBNORMAL = {4: (2.0 ** -149, 2.0 ** -126 - 2.0 ** -149), 8: (5e-324, 2.0 ** -1022 - 5e-324)}
SPECIAL_BITS = {4: (0x7F800000, 0xFF800000, 0x7FC00000), 8: (0x7FF0000000000000, 0xFFF0000000000000,
                                                             0x7FF8000000000000)}


def single(x):
    """x rounded to binary32."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


def kind_value(x, kind):
    return single(x) if kind == 4 else x


def log_uniform(lo, hi, signs=(1,)):
    return RNG.choice(signs) * 10 ** RNG.uniform(math.log10(lo), math.log10(hi))


def uniform(lo, hi):
    return RNG.uniform(lo, hi)


def edges(kind):
    """Zeros, ones, small integers and halves, TINY, the subnormal
    extremes, HUGE: values every function meets."""
    lo, hi = SUBNORMAL[kind]
    return [0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, 3.0, 2.5, -2.5, TINY[kind], lo, hi, -lo, HUGE[kind],
            -HUGE[kind]]


# The domain of each function: a list of (generator, count) whose values are
# drawn for single and double (the double counts and ranges in their own
# entries where they differ).
def domain(name, kind):
    h = 88.0 if kind == 4 else 709.0
    big = 1e30 if kind == 4 else 1e300
    wide = lambda: log_uniform(1e-30 if kind == 4 else 1e-300, big, (1, -1))
    if name in ('SIN', 'COS', 'TAN'):
        return [(lambda: log_uniform(1e-8, 1e4, (1, -1)), 40), (lambda: log_uniform(1e4, big, (1, -1)), 8),
                (wide, 6)]
    if name == 'EXP':
        return [(lambda: uniform(-h - 20, h + 2), 40), (wide, 6)]
    if name in ('LOG', 'LOG10', 'SQRT'):
        return [(lambda: log_uniform(1e-37 if kind == 4 else 1e-307, big), 40), (lambda: uniform(0.5, 2.0), 8),
                (lambda: -log_uniform(1e-3, 1e3), 3)]
    if name in ('ASIN', 'ACOS', 'ATANH'):
        return [(lambda: uniform(-1, 1), 40), (lambda: log_uniform(1e-20, 1e-3, (1, -1)), 6),
                (lambda: log_uniform(1.0001, 10, (1, -1)), 3)]
    if name == 'ACOSH':
        return [(lambda: 1 + log_uniform(1e-7, 10), 25), (lambda: log_uniform(10, big), 15),
                (lambda: uniform(-2, 1), 3)]
    if name in ('ASINH', 'ATAN'):
        return [(wide, 40), (lambda: uniform(-2, 2), 10)]
    if name in ('SINH', 'COSH', 'TANH'):
        return [(lambda: uniform(-h - 5, h + 5), 30), (lambda: log_uniform(1e-8, 1, (1, -1)), 12)]
    if name in ('ERF', 'ERFC'):
        return [(lambda: uniform(-6, 12 if kind == 4 else 28), 40), (lambda: log_uniform(1e-8, 1, (1, -1)), 8)]
    if name == 'ERFC_SCALED':
        return [(lambda: uniform(-9 if kind == 4 else -26, 30), 30), (lambda: log_uniform(30, big), 10)]
    if name == 'GAMMA':
        top = 35.0 if kind == 4 else 171.0
        return [(lambda: uniform(-top, top + 2), 40), (lambda: log_uniform(1e-8, 1e-1, (1, -1)), 6),
                (lambda: float(RNG.randint(-20, 0)), 3)]
    if name == 'LOG_GAMMA':
        return [(lambda: uniform(-30, 30), 25), (lambda: log_uniform(30, big), 12),
                (lambda: log_uniform(1e-8, 1e-1, (1, -1)), 5)]
    if name in ('BESSEL_J0', 'BESSEL_J1'):
        return [(lambda: uniform(-60, 60), 35), (lambda: log_uniform(1e-8, 1, (1, -1)), 5),
                (lambda: log_uniform(100, 1e8, (1, -1)), 6)]
    if name in ('BESSEL_Y0', 'BESSEL_Y1'):
        return [(lambda: uniform(0, 60), 35), (lambda: log_uniform(1e-10, 1), 5), (lambda: log_uniform(100, 1e8), 6),
                (lambda: -uniform(0.1, 5), 2)]
    if name in ('AINT', 'ANINT', 'FLOOR', 'CEILING'):
        return [(lambda: log_uniform(1e-3, 1e10, (1, -1)), 30),
                (lambda: RNG.randint(-100, 100) + RNG.choice((0.5, 0.25, 0.75, 0.5)), 12),
                (lambda: log_uniform(1e10, 1e20, (1, -1)), 6)]
    if name in ('FRACTION', 'SPACING', 'RRSPACING', 'EXPONENT'):
        return [(wide, 40), (lambda: log_uniform(SUBNORMAL[kind][0], TINY[kind], (1, -1)), 6)]
    raise KeyError(name)


# Arguments of the edge lists, for every kind (rounded to it).
EXTRA = {
    'EXP': [-200.0, -100.0, -720.0, -800.0, 89.0, 710.0],
    'ERFC': [10.0, 9.5, 27.0],
    'SPACING': [1e-35, 1e-300],
    'ANINT': [-0.3, 0.3, -0.7, 0.49999997, 8388607.5],
    'AINT': [-0.5, 2.7, -2.7],
    'LOG_GAMMA': [1.0, 2.0, -3.0],
    'GAMMA': [200.0, 36.0, -3.0, 5.0],
    'SINH': [100.0, -100.0],
    'COSH': [100.0],
    'SIN': [1e-40, 1e-310],
    'ASIN': [1.0000001],
    'ACOSH': [0.5],
    'ATANH': [2.0],
}


def pairs(name, kind):
    """The argument pairs of a two-argument function."""
    out = []
    big = 1e30 if kind == 4 else 1e300
    wide = lambda: log_uniform(1e-30 if kind == 4 else 1e-300, big, (1, -1))
    if name == 'ATAN2':
        out += [(wide(), wide()) for _ in range(30)]
        out += [(uniform(-3, 3), uniform(-3, 3)) for _ in range(15)]
        out += [(0.0, 1.0), (0.0, -1.0), (-0.0, -1.0), (1.0, 0.0), (-1.0, -0.0), (0.0, 0.0), (-0.0, -0.0)]
    elif name == 'HYPOT':
        out += [(wide(), wide()) for _ in range(30)]
        out += [(uniform(-3, 3), uniform(-3, 3)) for _ in range(10)]
        out += [(HUGE[kind], HUGE[kind]), (HUGE[kind] / 2, HUGE[kind] / 2), (3.0, 4.0), (TINY[kind], TINY[kind])]
    elif name in ('MOD', 'MODULO'):
        out += [(log_uniform(1e-3, 1e3, (1, -1)), log_uniform(1e-2, 1e2, (1, -1))) for _ in range(20)]
        # Quotients past the precision of the kind.
        out += [(log_uniform(1e8, big, (1, -1)), float(RNG.randint(2, 1000)) * RNG.choice((1, -1)))
                for _ in range(15)]
        out += [(log_uniform(1e8, big, (1, -1)), log_uniform(1, 1e6, (1, -1))) for _ in range(8)]
        # |P| below 1 with an overflowing quotient (MODULO's shortcut), and
        # below 1 without.
        out += [(log_uniform(big / 1e5, big, (1, -1)), log_uniform(1e-12, 1e-6, (1, -1))) for _ in range(5)]
        out += [(log_uniform(1, 1e6, (1, -1)), log_uniform(1e-3, 0.9, (1, -1))) for _ in range(6)]
        out += [(5.5, 2.0), (-5.5, 2.0), (5.5, -2.0), (-4.0, 2.0), (4.0, -2.0), (1e30 if kind == 4 else 1e300, 1e-10),
                (1e30, -1e-10), (1.0, 0.0), (-1.0, -0.0), (1.5 * TINY[kind], TINY[kind]), (0.0, 3.0), (-0.0, 3.0)]
        if kind == 4:
            out += [(1.0e10, 7.0), (4.09825391e12, 815.0)]
        else:
            out += [(1.0e300, 7.0)]
    elif name == 'SIGN':
        out += [(wide(), wide()) for _ in range(20)]
        out += [(3.0, -0.0), (-3.0, 0.0), (0.0, -1.0), (-0.0, 1.0), (-2.0, 3.0), (2.0, -1e-30)]
    elif name == 'DIM':
        out += [(wide(), wide()) for _ in range(20)]
        out += [(uniform(-3, 3), uniform(-3, 3)) for _ in range(10)]
        out += [(1.0, 2.0), (2.0, 1.0), (HUGE[kind], -HUGE[kind]), (1.0, 1.0), (-0.0, 0.0)]
    elif name == 'NEAREST':
        for x in edges(kind) + [wide() for _ in range(20)]:
            out.append((x, RNG.choice((1.0, -1.0, 1e-30, -7.5))))
        out += [(1.0, 0.0)]
    else:
        raise KeyError(name)
    return out


ONE_ARGUMENT = ['ACOS', 'ACOSH', 'ASIN', 'ASINH', 'ATAN', 'ATANH', 'BESSEL_J0', 'BESSEL_J1', 'BESSEL_Y0',
                'BESSEL_Y1', 'COS', 'COSH', 'ERF', 'ERFC', 'ERFC_SCALED', 'EXP', 'GAMMA', 'LOG', 'LOG10',
                'LOG_GAMMA', 'SIN', 'SINH', 'SQRT', 'TAN', 'TANH', 'AINT', 'ANINT', 'FRACTION', 'SPACING',
                'RRSPACING']
TWO_ARGUMENTS = ['ATAN2', 'HYPOT', 'MOD', 'MODULO', 'SIGN', 'DIM', 'NEAREST']
TO_INTEGER = ['FLOOR', 'CEILING', 'EXPONENT']
INTEGER_FIRST = ['SCALE', 'SET_EXPONENT']


def bits(x, kind):
    return float_bits(kind_value(x, kind), kind)


def real_cases():
    """(name, kind, x bits, y bits) of the single and double table; y is
    the second argument's bits, or the integer of SCALE and SET_EXPONENT
    as a 64-bit pattern."""
    out = []
    for kind in (4, 8):
        specials = list(SPECIAL_BITS[kind])
        for name in ONE_ARGUMENT + TO_INTEGER:
            xs = [bits(x, kind) for x in edges(kind)] + specials
            for gen, n in domain(name, kind):
                xs += [bits(gen(), kind) for _ in range(n)]
            xs += [bits(x, kind) for x in EXTRA.get(name, [])]
            if name in ('FLOOR', 'CEILING'):
                xs += [bits(x, kind) for x in (2.0 ** 63, -2.0 ** 63, 2.0 ** 62 * 1.5, -2.0 ** 63 * 1.0000001)]
            out += [(name, kind, x, 0) for x in xs]
        for name in TWO_ARGUMENTS:
            ps = pairs(name, kind)
            out += [(name, kind, bits(x, kind), bits(y, kind)) for x, y in ps]
            out += [(name, kind, s, bits(RNG.choice((1.0, -2.0)), kind)) for s in specials]
            out += [(name, kind, bits(RNG.choice((1.0, -2.0)), kind), s) for s in specials]
        for name in INTEGER_FIRST:
            span = 300 if kind == 4 else 2200
            xs = edges(kind) + [log_uniform(1e-30 if kind == 4 else 1e-300, 1e30 if kind == 4 else 1e300, (1, -1))
                                for _ in range(30)]
            for x in xs:
                i = RNG.randint(-span, span) if RNG.random() < 0.6 else RNG.randint(-20, 20)
                out.append((name, kind, bits(x, kind), i & (2 ** 64 - 1)))
            out += [(name, kind, s, 3) for s in specials]
            out += [(name, kind, bits(1.0, kind), 2 ** 40), (name, kind, bits(1.0, kind), (-2 ** 40) & (2 ** 64 - 1))]
            # gfortran's faults: SET_EXPONENT(HUGE, 0), a negative X, a
            # negative I; SCALE(-0.0, 5).
            out += [(name, kind, bits(HUGE[kind], kind), 0), (name, kind, bits(-3.0, kind), 2),
                    (name, kind, bits(3.0, kind), (-2) & (2 ** 64 - 1)), (name, kind, bits(-0.0, kind), 5)]
    return out


def literal(b, kind):
    """The REAL(kind) value of the bits b as Fortran source: a decimal
    literal of enough digits to give the value back exactly, or a signed
    zero; NaNs and infinities through TRANSFER of their bits.  (gfortran 12
    folds NEAREST(X, S) of an X given through TRANSFER to X itself, so no
    finite argument is given that way.)"""
    x = struct.unpack('<f', struct.pack('<I', b))[0] if kind == 4 else struct.unpack('<d', struct.pack('<Q', b))[0]
    if math.isnan(x) or math.isinf(x):
        return f'transfer({integer_literal(b, kind, True)}, 1.0_{kind})'
    if x == 0:
        return f'{"-" if math.copysign(1, x) < 0 else ""}0.0_{kind}'
    return f'{x:.{9 if kind == 4 else 17}e}_{kind}'


def real_declaration(k, case):
    name, kind, x, y = case
    a = literal(x, kind)
    if name in ('FLOOR', 'CEILING'):
        return f'  integer(8), parameter :: p{k} = {name.lower()}({a}, 8)'
    if name == 'EXPONENT':
        return f'  integer(4), parameter :: p{k} = exponent({a})'
    if name in INTEGER_FIRST:
        return f'  real({kind}), parameter :: p{k} = {name.lower()}({a}, {integer_literal(y, 8, True)})'
    if name in TWO_ARGUMENTS:
        return f'  real({kind}), parameter :: p{k} = {name.lower()}({a}, {literal(y, kind)})'
    return f'  real({kind}), parameter :: p{k} = {name.lower()}({a})'


def real_write(k, case):
    name, kind = case[0], case[1]
    if name in ('FLOOR', 'CEILING'):
        return f"  write (*, '(z16.16)') p{k}"
    if name == 'EXPONENT':
        return f"  write (*, '(z8.8)') p{k}"
    return f"  write (*, '(z{2 * kind}.{2 * kind})') transfer(p{k}, 0_{kind})"


# Half: the functions whose half kernels compute in single precision.
HALF_ONE = [n for n in ONE_ARGUMENT if n not in ('SPACING', 'RRSPACING')] + ['FLOOR', 'CEILING']
HALF_TWO = ['ATAN2', 'HYPOT', 'MOD', 'MODULO', 'SIGN', 'DIM']


def half_values():
    fixed = [0x0000, 0x8000, 0x3c00, 0xbc00, 0x4000, 0x3800, 0xb800, 0x4100, 0xc100, 0x0001, 0x03ff, 0x0400,
             0x7bff, 0xfbff, 0x1400, 0x5bff, 0x3555, 0x3bff]
    return fixed


def half_cases():
    """(name, x half bits, y half bits or integer)."""
    out = []
    for name in HALF_ONE:
        xs = half_values() + [0x7c00, 0xfc00, 0x7e00]
        for gen, n in domain(name, 4):
            for _ in range(n):
                x = gen()
                if abs(x) < 65504:
                    xs.append(struct.unpack('<H', struct.pack('<e', x))[0])
        xs += [struct.unpack('<H', struct.pack('<e', x))[0] for x in EXTRA.get(name, []) if abs(x) < 65504]
        out += [(name, x, 0) for x in xs]
    for name in HALF_TWO:
        for x, y in pairs(name, 4):
            if abs(x) <= 65504 and abs(y) <= 65504:
                out.append((name, struct.unpack('<H', struct.pack('<e', x))[0],
                            struct.unpack('<H', struct.pack('<e', y))[0]))
        for _ in range(15):
            out.append((name, RNG.choice(half_values()), RNG.choice(half_values())))
    for x in half_values() + [RNG.randrange(0x0001, 0x7c00) | RNG.choice((0, 0x8000)) for _ in range(20)]:
        out.append(('SCALE', x, RNG.randint(-30, 30) & (2 ** 64 - 1)))
    return out


def half_to_float_bits(h):
    return float_bits(struct.unpack('<e', struct.pack('<H', h))[0], 4)


def half_declaration(k, case):
    name, x, y = case
    fx = half_to_float_bits(x)
    if name in ('FLOOR', 'CEILING'):
        return real_declaration(k, (name, 4, fx, 0))
    if name == 'SCALE':
        return real_declaration(k, (name, 4, fx, y))
    fy = half_to_float_bits(y)
    return real_declaration(k, (name, 4, fx, fy))


def half_write(k, case):
    return real_write(k, (case[0], 4))


# Double-double: the functions whose double-double kernels REAL(16)
# answers, at arguments inside the double range.
DD_ONE = [n for n in ONE_ARGUMENT if n not in ('SPACING', 'RRSPACING')] + ['FLOOR', 'CEILING']
DD_TWO = ['ATAN2', 'HYPOT', 'MOD', 'MODULO', 'SIGN', 'DIM']


def dd_pair(x):
    """x as a double-double (hi, lo) with a random low part, hi + lo
    exactly a binary128 value: lo's bits between 2^(e-112) and 2^(e-54),
    e being hi's exponent."""
    if x == 0 or RNG.random() < 0.15:
        return x, 0.0
    e = math.frexp(x)[1] - 1
    low = max(RNG.randint(e - 112, e - 60), -1074)
    top = RNG.randint(low, e - 54)
    n = top - low + 1
    m = ((1 << (n - 1)) | RNG.getrandbits(n - 1) | 1) if n > 1 else 1
    return x, RNG.choice((1, -1)) * float(m) * 2.0 ** low


def dd_cases():
    out = []
    for name in DD_ONE:
        xs = [v for v in edges(8) if abs(v) < 1e300 and (v == 0 or abs(v) > 1e-300)]
        for gen, n in domain(name, 8):
            for _ in range(n):
                v = gen()
                if 1e-290 < abs(v) < 1e290:
                    xs.append(v)
        out += [(name,) + dd_pair(x) + (0.0, 0.0) for x in xs]
    for name in DD_TWO:
        for x, y in pairs(name, 8):
            if all(v == 0 or 1e-290 < abs(v) < 1e290 for v in (x, y)):
                out.append((name,) + dd_pair(x) + dd_pair(y))
    for _ in range(30):
        x = log_uniform(1e-200, 1e200, (1, -1))
        out.append(('SCALE',) + dd_pair(x) + (float(RNG.randint(-300, 300)), 0.0))
    return out


def dd_literal(hi, lo):
    """hi + lo as a REAL(16) expression; a zero low part is left out, so
    that a negative zero stays one."""
    if lo == 0:
        return f'real({literal(float_bits(hi, 8), 8)}, 16)'
    return f'(real({literal(float_bits(hi, 8), 8)}, 16) + real({literal(float_bits(lo, 8), 8)}, 16))'


def dd_declaration(k, case):
    name, xh, xl, yh, yl = case
    a = dd_literal(xh, xl)
    if name in ('FLOOR', 'CEILING'):
        return f'  integer(8), parameter :: p{k} = {name.lower()}({a}, 8)'
    if name == 'SCALE':
        return f'  real(16), parameter :: p{k} = scale({a}, {int(yh)})'
    if name in DD_TWO:
        return f'  real(16), parameter :: p{k} = {name.lower()}({a}, {dd_literal(yh, yl)})'
    return f'  real(16), parameter :: p{k} = {name.lower()}({a})'


def dd_write(k, case):
    if case[0] in ('FLOOR', 'CEILING'):
        return f"  write (*, '(z16.16)') p{k}"
    return f"  write (*, '(z32.32)') transfer(p{k}, 0_16)"


COMPLEX_FUNCTIONS = ['ACOS', 'ACOSH', 'ASIN', 'ASINH', 'ATAN', 'ATANH', 'COS', 'COSH', 'EXP', 'LOG', 'SIN',
                     'SINH', 'SQRT', 'TAN', 'TANH', 'CONJG']


def complex_parts(name, kind):
    """Argument parts of a complex function."""
    big = 30.0 if name in ('COS', 'COSH', 'SIN', 'SINH', 'EXP', 'TAN', 'TANH') else 1e6
    h = 88.0 if kind == 4 else 709.0
    out = [(uniform(-3, 3), uniform(-3, 3)) for _ in range(25)]
    out += [(log_uniform(1e-6, big, (1, -1)), log_uniform(1e-6, big, (1, -1))) for _ in range(15)]
    out += [(0.0, 0.0), (1.0, 0.0), (-1.0, 0.0), (0.0, 1.0), (0.0, -1.0), (-0.0, 0.0), (2.0, -0.0),
            (-200.0, 1.0), (-200.0, 0.0), (h + 1, 0.5), (0.5, h + 1)]
    return out


def complex_cases():
    out = []
    for kind in (4, 8):
        for name in COMPLEX_FUNCTIONS:
            out += [(name, kind, bits(a, kind), bits(b, kind)) for a, b in complex_parts(name, kind)]
            for s in SPECIAL_BITS[kind]:
                out.append((name, kind, s, bits(1.0, kind)))
                out.append((name, kind, bits(0.5, kind), s))
    return out


def complex_declaration(k, case):
    name, kind, re, im = case
    return (f'  complex({kind}), parameter :: p{k} = {name.lower()}(cmplx({literal(re, kind)}, '
            f'{literal(im, kind)}, {kind}))')


def complex_write(k, case):
    kind = case[1]
    w = 2 * kind
    return f"  write (*, '(z{w}.{w},1x,z{w}.{w})') transfer(real(p{k}), 0_{kind}), transfer(aimag(p{k}), 0_{kind})"


def half_complex_cases():
    out = []
    for name in COMPLEX_FUNCTIONS:
        for a, b in complex_parts(name, 4):
            if abs(a) <= 65504 and abs(b) <= 65504:
                h = [struct.unpack('<H', struct.pack('<e', v))[0] for v in (a, b)]
                out.append((name, h[0], h[1]))
    return out


def dd_complex_cases():
    out = []
    for name in COMPLEX_FUNCTIONS:
        for a, b in complex_parts(name, 8):
            out.append((name,) + dd_pair(a) + dd_pair(b))
    return out


def dd_complex_declaration(k, case):
    name, rh, rl, ih, il = case
    return (f'  complex(16), parameter :: p{k} = {name.lower()}(cmplx({dd_literal(rh, rl)}, '
            f'{dd_literal(ih, il)}, 16))')


def dd_complex_write(k, case):
    return f"  write (*, '(z32.32,1x,z32.32)') transfer(real(p{k}), 0_16), transfer(aimag(p{k}), 0_16)"


def halves(tmp, float_bit_values):
    """The binary16 bits of each binary32 value, by the C oracle."""
    if not float_bit_values:
        return []
    out = run_oracle(tmp, ['gcc', '-O0'], 'kernel_golden_half.c', ''.join(f'{b}\n' for b in float_bit_values))
    return [int(l) for l in out.split()]


def words(r, n):
    """The n words of a folded value, zeros for a refused case."""
    return tuple(r) if r else (0,) * n


# The rows through the dispatcher.  Each is (name, form letter, kind, first
# word, second word, diagnostic, first result word, second result word),
# the REAL kinds 2 (half bits), 4 and 8: R one REAL argument; P two REAL
# arguments in the function's order (Y and X for ATAN2 and ATAN); N the
# REAL X, then the order N of BESSEL_JN and BESSEL_YN; C one COMPLEX
# argument of kind 4 or 8 (its parts); I one INTEGER of kind 1 to 8 (its
# bits).  A COMPLEX result has both words, every other result the first.
DISPATCH_ONE = [n for n in ONE_ARGUMENT if n not in ('AINT', 'ANINT', 'FRACTION', 'SPACING', 'RRSPACING')]
DISPATCH_TWO = ['ATAN2', 'HYPOT']
DISPATCH_COMPLEX = ['CONJG', 'SQRT', 'EXP', 'ACOS']
PER_KIND = 3


def committed_rows(name):
    """The initializer rows of a committed table, each a list of its fields
    as text (braces and quotes removed)."""
    path = os.path.join(ROOT, *FOLDER, name)
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith('{'):
                fields = re.sub(r'[{}"\']', '', line.strip().rstrip(',')).split(',')
                rows.append([x.strip() for x in fields])
    return rows


def number(text):
    return int(text.rstrip('ULu'), 0)


def finite_ordinary(b, kind):
    """A finite argument that is neither zero nor an edge of the kind."""
    x = struct.unpack('<f', struct.pack('<I', b))[0] if kind == 4 else struct.unpack('<d', struct.pack('<Q', b))[0]
    if kind == 2:
        x = struct.unpack('<e', struct.pack('<H', b))[0]
    return math.isfinite(x) and 1e-3 < abs(x) < 1e3


def picked(rows, key, accept):
    """The first PER_KIND rows of each key that the test accepts, rows in
    their table's order."""
    taken = {}
    out = []
    for r in rows:
        k = key(r)
        if k is None or taken.get(k, 0) >= PER_KIND or not accept(r):
            continue
        taken[k] = taken.get(k, 0) + 1
        out.append(r)
    return out


def reused_dispatch_rows():
    out = []
    real = committed_rows('kernel_golden.inc')
    names = set(DISPATCH_ONE + DISPATCH_TWO)
    for r in picked(real, lambda r: (r[0], r[1]) if r[0] in names else None,
                    lambda r: number(r[4]) == 0 and finite_ordinary(number(r[2]), int(r[1])) and
                    (r[0] not in DISPATCH_TWO or finite_ordinary(number(r[3]), int(r[1])))):
        name, kind = r[0], int(r[1])
        letter = 'P' if name in DISPATCH_TWO else 'R'
        out.append((name, letter, kind, number(r[2]), number(r[3]), 0, number(r[5]), 0))
        if name == 'ATAN2':
            out.append(('ATAN', 'P', kind, number(r[2]), number(r[3]), 0, number(r[5]), 0))
    half = committed_rows('kernel_golden_half.inc')
    for r in picked(half, lambda r: r[0] if r[0] in names else None,
                    lambda r: number(r[3]) == 0 and finite_ordinary(number(r[1]), 2) and
                    (r[0] not in DISPATCH_TWO or finite_ordinary(number(r[2]), 2))):
        letter = 'P' if r[0] in DISPATCH_TWO else 'R'
        out.append((r[0], letter, 2, number(r[1]), number(r[2]), 0, number(r[5]), 0))
        if r[0] == 'ATAN2':
            out.append(('ATAN', 'P', 2, number(r[1]), number(r[2]), 0, number(r[5]), 0))
    complex_rows = committed_rows('complex_kernel_golden.inc')
    for r in picked(complex_rows,
                    lambda r: (r[0], r[1]) if r[0] in DISPATCH_COMPLEX and r[1] in ('4', '8') else None,
                    lambda r: number(r[4]) == 0 and finite_ordinary(number(r[2]), int(r[1])) and
                    finite_ordinary(number(r[3]), int(r[1]))):
        out.append((r[0], 'C', int(r[1]), number(r[2]), number(r[3]), 0, number(r[5]), number(r[6])))
    bessel = committed_rows('bessel_fold_golden.inc')
    for r in picked(bessel, lambda r: (r[0], r[2]) if r[1] == 'E' and r[2] in ('4', '8') else None,
                    lambda r: number(r[6]) == 0 and 0 < number(r[3]) < 10 and
                    finite_ordinary(number(r[5]), int(r[2]))):
        out.append((r[0], 'N', int(r[2]), number(r[5]), number(r[3]), 0, number(r[8]), 0))
    return out


def new_dispatch_cases():
    """(name, letter, kind, first word, second word) of the cases no table
    holds."""
    out = []
    for kind in (1, 2, 4, 8):
        for v in (-5, 7, -(2 ** (8 * kind - 1)) + 1):
            out.append(('ABS', 'I', kind, v & (2 ** (8 * kind) - 1), 0))
    for kind in (4, 8):
        out += [('ABS', 'R', kind, bits(x, kind), 0) for x in (-2.5, 1e-3, -HUGE[kind])]
        for re_part, im_part in ((3.0, -4.0), (-1.5, 0.25), (1e-3, 2e3)):
            out.append(('ABS', 'C', kind, bits(re_part, kind), bits(im_part, kind)))
            out.append(('AIMAG', 'C', kind, bits(re_part, kind), bits(im_part, kind)))
    return out


def dispatch_declaration(k, case):
    name, letter, kind, a, b = case
    if letter == 'I':
        return f'  integer({kind}), parameter :: p{k} = abs({integer_literal(a, kind, True)})'
    if letter == 'R':
        return f'  real({kind}), parameter :: p{k} = abs({literal(a, kind)})'
    result = 'real' if name in ('ABS', 'AIMAG') else 'complex'
    return (f'  {result}({kind}), parameter :: p{k} = {name.lower()}(cmplx({literal(a, kind)}, '
            f'{literal(b, kind)}, {kind}))')


def dispatch_write(k, case):
    letter, kind = case[1], case[2]
    w = 2 * kind
    if letter == 'I':
        return f"  write (*, '(z{w}.{w})') p{k}"
    return f"  write (*, '(z{w}.{w})') transfer(p{k}, 0_{kind})"


def write_dispatch_golden():
    rows = reused_dispatch_rows()
    cs = new_dispatch_cases()
    codes, results = compile_time_folds(cs, dispatch_declaration, dispatch_write)
    rows += [c + (d, words(r, 1)[0], 0) for c, d, r in zip(cs, codes, results)]
    write_golden(__file__, 'kernel_dispatch_golden.inc', [
        'name, form (R one REAL, P two REALs, N REAL X and the order N, C one COMPLEX, I one',
        'INTEGER), kind (2 half), first and second argument word (P: in the function\'s order; N: X',
        "and N; C: the real and imaginary parts), gfortran's diagnostic (as kernel_golden.inc),",
        'result words (the second for a COMPLEX result only)',
    ], [f'"{n}", \'{t}\', {k}, 0x{a:x}ULL, 0x{b:x}ULL, {d}, 0x{r0:x}ULL, 0x{r1:x}ULL'
        for n, t, k, a, b, d, r0, r1 in rows], FOLDER)


def main():
    if '--dispatch' in sys.argv[1:]:
        write_dispatch_golden()
        return
    cs = real_cases()
    codes, results = compile_time_folds(cs, real_declaration, real_write)
    write_golden(__file__, 'kernel_golden.inc', [
        'name, kind, x bits, y bits (the second argument, or the integer of SCALE and SET_EXPONENT),',
        "gfortran's diagnostic (0 none, 1 underflow warning, 2 division by zero, 3 NaN error,",
        '4 overflow error, 5 overflow warning, 6 refused by the intrinsic: no value), folded',
        'result bits (the integer of FLOOR, CEILING and EXPONENT; -fno-range-check where refused',
        'by an arithmetic check)',
    ], [f'"{n}", {k}, 0x{x:x}ULL, 0x{y:x}ULL, {d}, 0x{words(r, 1)[0]:x}ULL'
        for (n, k, x, y), d, r in zip(cs, codes, results)], FOLDER)

    hs = half_cases()
    hcodes, hresults = compile_time_folds(hs, half_declaration, half_write)
    with tempfile.TemporaryDirectory() as tmp:
        single_results = [words(r, 1)[0] for r in hresults]
        real_rows = [k for k, c in enumerate(hs) if c[0] not in ('FLOOR', 'CEILING')]
        rounded = halves(tmp, [single_results[k] for k in real_rows])
    half_result = dict(zip(real_rows, rounded))
    write_golden(__file__, 'kernel_golden_half.inc', [
        'name, x half bits, y half bits (or the integer of SCALE), gfortran\'s diagnostic of the',
        'REAL(4) case, its REAL(4) result bits (the integer of FLOOR and CEILING), that result',
        'rounded to half by _Float16',
    ], [f'"{c[0]}", 0x{c[1]:x}, 0x{c[2]:x}ULL, {d}, 0x{single_results[k]:x}ULL, 0x{half_result.get(k, 0):x}'
        for k, (c, d) in enumerate(zip(hs, hcodes))], FOLDER)

    ds = dd_cases()
    dcodes, dresults = compile_time_folds(ds, dd_declaration, dd_write)
    rows = []
    for (n, xh, xl, yh, yl), d, r in zip(ds, dcodes, dresults):
        w = words(r, 1)[0]
        rows.append(f'"{n}", 0x{float_bits(xh, 8):x}ULL, 0x{float_bits(xl, 8):x}ULL, 0x{float_bits(yh, 8):x}ULL, '
                    f'0x{float_bits(yl, 8):x}ULL, {d}, 0x{w >> 64:x}ULL, 0x{w & (2 ** 64 - 1):x}ULL')
    write_golden(__file__, 'kernel_golden_dd.inc', [
        'name, x high and low bits, y high and low bits (the integer of SCALE as y\'s high double),',
        "gfortran's REAL(16) diagnostic, the binary128 result's high and low 64 bits (the integer of",
        'FLOOR and CEILING in the low word)',
    ], rows, FOLDER)

    cc = complex_cases()
    ccodes, cresults = compile_time_folds(cc, complex_declaration, complex_write)
    rows = [f'"{n}", {k}, 0x{re:x}ULL, 0x{im:x}ULL, {d}, 0x{words(r, 2)[0]:x}ULL, 0x{words(r, 2)[1]:x}ULL, 0, 0, 0, 0'
            for (n, k, re, im), d, r in zip(cc, ccodes, cresults)]
    hc = half_complex_cases()
    hccodes, hcresults = compile_time_folds(
        hc, lambda k, c: complex_declaration(k, (c[0], 4, half_to_float_bits(c[1]), half_to_float_bits(c[2]))),
        lambda k, c: complex_write(k, (c[0], 4)))
    with tempfile.TemporaryDirectory() as tmp:
        parts = [w for r in hcresults for w in words(r, 2)]
        rounded = halves(tmp, parts)
    for j, ((n, re, im), d) in enumerate(zip(hc, hccodes)):
        rows.append(f'"{n}", 2, 0x{re:x}ULL, 0x{im:x}ULL, {d}, 0x{rounded[2 * j]:x}ULL, '
                    f'0x{rounded[2 * j + 1]:x}ULL, 0, 0, 0, 0')
    qc = dd_complex_cases()
    qcodes, qresults = compile_time_folds(qc, dd_complex_declaration, dd_complex_write)
    for (n, rh, rl, ih, il), d, r in zip(qc, qcodes, qresults):
        a, b = words(r, 2)
        rows.append(f'"{n}", 16, 0x{float_bits(rh, 8):x}ULL, 0x{float_bits(ih, 8):x}ULL, {d}, '
                    f'0x{a >> 64:x}ULL, 0x{b >> 64:x}ULL, 0x{a & (2 ** 64 - 1):x}ULL, 0x{b & (2 ** 64 - 1):x}ULL, '
                    f'0x{float_bits(rl, 8):x}ULL, 0x{float_bits(il, 8):x}ULL')
    write_golden(__file__, 'complex_kernel_golden.inc', [
        'name, kind (4, 8; 2 half complex from COMPLEX(4) rounded part by part by _Float16; 16',
        'double-double complex from COMPLEX(16)), argument real and imaginary bits (half: binary16;',
        'double-double: the high parts), gfortran\'s diagnostic, result real and imaginary bits',
        '(double-double: the high 64 bits of each binary128 part, then their low 64 bits, then the',
        'argument\'s low parts; 0 where unused)',
    ], rows, FOLDER)
    write_dispatch_golden()


if __name__ == '__main__':
    main()
