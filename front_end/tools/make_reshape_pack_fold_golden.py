#!/usr/bin/env python3
"""Golden table of RESHAPE (with PAD and ORDER) and PACK (scalar and array
MASK, with and without VECTOR) from gfortran 12's own constant folding.

Each case is an implied-shape PARAMETER gfortran folds at compile time,
its arguments array constructors of exact literals:

    integer(4), parameter :: p3(*,*) = reshape([1_4, 2_4, 3_4], [2, 3], pad=[9_4], order=[2, 1])
    character(3), parameter :: p9(*) = pack(['abc', 'def'], [logical(2) :: .true., .false.])

compiled through fold_golden_common.compile_time_folds; the program writes
the result's rank, its extents and its bytes (TRANSFER to INTEGER(1)) with
a Z edit descriptor.  Element types: INTEGER of 1, 2, 4 and 8 bytes, REAL
and COMPLEX of single and double precision, LOGICAL of 1 and 4 bytes,
CHARACTER of length 3; MASK of every LOGICAL kind; the checks that
refuse a reference (SOURCE too small, ORDER out of range or duplicated, a
negative extent, VECTOR too short) as refused rows.  The table goes to
tests/front_end/intrinsics/diff/reshape_pack_fold_golden.inc.  The tests
never run gfortran; run this script (with gfortran on the path) to
regenerate.
"""

import random
import struct

from fold_golden_common import compile_time_folds, element_count, float_bits, integer_literal, write_golden

FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

rng = random.Random(20261228)

# type name -> (Fortran type, element bytes)
TYPES = {
    'I1': ('integer(1)', 1), 'I2': ('integer(2)', 2), 'I4': ('integer(4)', 4), 'I8': ('integer(8)', 8),
    'R4': ('real(4)', 4), 'R8': ('real(8)', 8), 'C4': ('complex(4)', 8), 'C8': ('complex(8)', 16),
    'L1': ('logical(1)', 1), 'L4': ('logical(4)', 4), 'CH3': ('character(3)', 3),
}
# CHARACTER of length 0 is left out: gfortran 12 stops with an internal
# compiler error (gfc_conv_array_initializer) on such a PARAMETER array.
REALS = [0.0, -0.0, 1.0, -1.5, 0.25, 3.0e10, -2.0 ** -126, 2.0 ** -149, 1.0e-30, 65504.0, -7.75, 1.0e30]
LETTERS = 'abcdefghijklmnopqrstuvwxyz'


def element(t, k):
    """The k-th element of the type, as (literal, bytes)."""
    if t[0] == 'I':
        kind = TYPES[t][1]
        v = (k * 37 - 50) * (3 ** (kind - 1)) if kind > 1 else (k * 37 + 11) % 256 - 128
        b = v & ((1 << (8 * kind)) - 1)
        return integer_literal(b, kind, True), b.to_bytes(kind, 'little')
    if t in ('R4', 'R8', 'C4', 'C8'):
        kind = 4 if t in ('R4', 'C4') else 8
        x = REALS[k % len(REALS)] * (1 + k // len(REALS))
        y = REALS[(k * 5 + 3) % len(REALS)]
        if kind == 4:
            # Values exact in single precision.
            x = struct.unpack('<f', struct.pack('<f', x))[0]
            y = struct.unpack('<f', struct.pack('<f', y))[0]
        digits = 9 if kind == 4 else 17
        def lit(v):
            text = f'{abs(v):.{digits - 1}e}'.replace('e', 'e' if kind == 4 else 'd')
            sign = '-' if struct.pack('<d', v)[7] & 0x80 else ''
            return f'({sign}{text}_{kind})' if kind == 4 else f'({sign}{text})'
        fmt = '<I' if kind == 4 else '<Q'
        if t[0] == 'R':
            return lit(x), struct.pack(fmt, float_bits(x, kind))
        return f'cmplx({lit(x)}, {lit(y)}, {kind})', struct.pack(fmt, float_bits(x, kind)) + struct.pack(
            fmt, float_bits(y, kind))
    if t[0] == 'L':
        kind = TYPES[t][1]
        v = (k * 7 + 3) % 3 != 0
        return f'.{"true" if v else "false"}._{kind}', int(v).to_bytes(kind, 'little')
    if t == 'CH3':
        s = ''.join(LETTERS[(k * 3 + j) % 26] for j in range(3))
        return f"'{s}'", s.encode()
    return "''", b''


def constructor(t, elements, extents=None):
    """An array constructor of the elements (literals), reshaped to the
    extents when they are given and not a vector."""
    body = f'[{TYPES[t][0]} :: ' + ', '.join(elements) + ']'
    if extents is not None and len(extents) != 1:
        return f'reshape({body}, [{", ".join(map(str, extents))}])'
    return body


def reshape_cases():
    """('RESHAPE', type, source extents, first element index, SHAPE, PAD
    length or None, ORDER or None)."""
    fixed = [((6,), [2, 3], None, None), ((6,), [2, 3], None, [2, 1]), ((2,), [5], 2, None),
             ((7,), [2, 3], 1, None), ((3,), [2, 2], 1, None), ((3,), [2, 3], 2, [2, 1]),
             ((8,), [2, 2, 2], None, [3, 1, 2]), ((5,), [2, 3, 2], 3, [2, 3, 1]), ((1,), [0, 2], None, None),
             ((4,), [0, 2], None, [2, 1]), ((24,), [2, 3, 4], None, [3, 2, 1]), ((3, 2), [6], None, None),
             ((2, 3), [3, 2], None, [1, 2]), ((0,), [2, 2], 3, [2, 1]), ((0,), [3], 2, None)]
    cs = []
    for t in TYPES:
        for k, (src, shape, pad, order) in enumerate(fixed):
            cs.append(('RESHAPE', t, src, k, shape, pad, order))
    # Refused: SOURCE too small, ORDER duplicated and out of range, a
    # negative extent.  (SOURCE too small with an empty PAD is not here:
    # gfortran 12 accepts it in its checks and then stops with an internal
    # compiler error.)
    for src, shape, pad, order in [((3,), [2, 2], None, None), ((4,), [2, 2], None, [1, 1]),
                                   ((4,), [2, 2], None, [0, 1]), ((4,), [2, 2], None, [1, 3]),
                                   ((4,), [2, -1], None, None)]:
        cs.append(('RESHAPE', 'I4', src, 0, shape, pad, order))
    # Random shapes, orders and pads.
    for k in range(120):
        t = rng.choice(['I4', 'I2', 'R8', 'CH3', 'C4'])
        rank = rng.randint(1, 4)
        shape = [rng.randint(0 if k % 9 == 0 else 1, 4) for _ in range(rank)]
        p = element_count(shape)
        order = None
        if rng.random() < 0.7:
            order = list(range(1, rank + 1))
            rng.shuffle(order)
        if rng.random() < 0.5:
            src, pad = (max(0, p - rng.randint(0, 5)),), rng.randint(1, 4)
        else:
            src, pad = (p + rng.randint(0, 3),), None
        cs.append(('RESHAPE', t, src, k, shape, pad, order))
    return cs


def pack_cases():
    """('PACK', type, ARRAY extents, first element index, MASK (kind, a
    list of 0/1, or a scalar 0/1), VECTOR length or None, None)."""
    cs = []
    fixed = [((2, 3), [1, 0, 0, 1, 1, 0], None), ((2, 3), [1, 0, 0, 1, 1, 0], 5), ((2, 3), [1, 0, 0, 1, 1, 0], 3),
             ((2, 3), 1, None), ((2, 3), 0, None), ((2, 3), 0, 2), ((2, 3), 1, 8), ((2, 3), 1, 6),
             ((2, 3), [0] * 6, None), ((2, 3), [0] * 6, 2), ((0,), [], None), ((0,), 1, None), ((0,), [], 3),
             ((4,), [1, 1, 1, 1], None), ((2, 2, 2), [1, 0, 1, 1, 0, 0, 1, 0], 6)]
    for t in TYPES:
        for k, (a, mask, v) in enumerate(fixed):
            cs.append(('PACK', t, a, k, (4, mask), v, None))
    for kind in (1, 2, 4, 8):
        for k, (a, mask, v) in enumerate(fixed[:4]):
            cs.append(('PACK', 'I4', a, k, (kind, mask), v, None))
    # Refused: VECTOR too short for the true elements, and for a true
    # scalar MASK.
    cs.append(('PACK', 'I4', (2, 3), 0, (4, [1, 0, 0, 1, 1, 0]), 2, None))
    cs.append(('PACK', 'I4', (3,), 0, (4, 1), 2, None))
    for k in range(80):
        t = rng.choice(['I4', 'I8', 'R4', 'CH3', 'L1'])
        a = tuple(rng.randint(0, 4) for _ in range(rng.randint(1, 3)))
        n = element_count(a)
        mask = [rng.randint(0, 1) for _ in range(n)] if rng.random() < 0.8 else rng.randint(0, 1)
        need = sum(mask) if isinstance(mask, list) else (n if mask else 0)
        v = need + rng.randint(0, 3) if rng.random() < 0.5 else None
        cs.append(('PACK', t, a, k, (rng.choice([1, 2, 4, 8]), mask), v, None))
    return cs


def elements_of(t, first, n):
    return [element(t, first + j) for j in range(n)]


def words(t, els):
    """The elements as hexadecimal words of their bytes (little-endian)."""
    if TYPES[t][1] == 0:
        return ' '.join('0' for _ in els)
    return ' '.join(b[::-1].hex().upper() for _, b in els)


def arguments(c):
    fn, t, a, first, b, pad_or_vector, order = c
    source = elements_of(t, first, element_count(a))
    extra = elements_of(t, first + 100, pad_or_vector) if pad_or_vector is not None else None
    return source, extra


def declaration(k, c):
    fn, t, a, first, b, pad_or_vector, order = c
    source, extra = arguments(c)
    src = constructor(t, [l for l, _ in source], a)
    if fn == 'RESHAPE':
        text = f'reshape({src}, [{", ".join(map(str, b))}]'
        if extra is not None:
            text += f', pad={constructor(t, [l for l, _ in extra])}'
        if order is not None:
            text += f', order=[{", ".join(map(str, order))}]'
        dims = ','.join('*' for _ in b)
    else:
        kind, mask = b
        if isinstance(mask, list):
            m = constructor_mask(kind, mask, a)
        else:
            m = f'.{"true" if mask else "false"}._{kind}'
        text = f'pack({src}, {m}'
        if extra is not None:
            text += f', {constructor(t, [l for l, _ in extra])}'
        dims = '*'
    return f'  {TYPES[t][0]}, parameter :: p{k}({dims}) = {text})'


def constructor_mask(kind, mask, extents):
    body = f'[logical({kind}) :: ' + ', '.join('.true.' if m else '.false.' for m in mask) + ']'
    if len(extents) != 1:
        return f'reshape({body}, [{", ".join(map(str, extents))}])'
    return body


def write(k, c):
    return f"  write(*, '(*(Z16.16, 1X))') size(shape(p{k})), shape(p{k}, kind=8), transfer(p{k}, [0_1])"


def main():
    cs = reshape_cases() + pack_cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = []
    for c, d, r in zip(cs, codes, results):
        fn, t, a, first, b, pad_or_vector, order = c
        source, extra = arguments(c)
        if fn == 'RESHAPE':
            second = ' '.join(map(str, b))
            third = words(t, extra) if extra is not None else '-'
            fourth = ' '.join(map(str, order)) if order is not None else '-'
        else:
            kind, mask = b
            second = f'{kind} ' + (' '.join(map(str, mask)) if isinstance(mask, list) else f's {mask}')
            third = words(t, extra) if extra is not None else '-'
            fourth = '-'
        if r:
            rank = r[0]
            result = ' '.join(str(e) for e in r[1:1 + rank]) + ' |' + ''.join(f' {x & 0xFF:02X}' for x in r[1 + rank:])
            result = f'{rank} ' + result
        else:
            result = ''
        rows.append(f'"{fn}", "{t}", "{" ".join(map(str, a))}", "{words(t, source)}", "{second}", "{third}", '
                    f'"{fourth}", {d}, "{result}"')
    write_golden(__file__, 'reshape_pack_fold_golden.inc',
                 ['function, element type, ARRAY/SOURCE extents, its elements (hexadecimal words of their bytes),',
                  'RESHAPE: SHAPE, PAD elements or -, ORDER or -; PACK: MASK kind then its elements (or s and the',
                  "scalar), VECTOR elements or -, -; gfortran's diagnostic (0 none, 6 refused), gfortran's result:",
                  'rank, extents, | and its bytes (empty when refused)'], rows, FOLDER)


if __name__ == '__main__':
    main()
