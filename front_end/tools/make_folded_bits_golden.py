#!/usr/bin/env python3
"""The golden table of BTEST, IBITS, ISHFTC, NOT and MERGE_BITS, from
gfortran 12's own constant folding of PARAMETERs such as

    logical, parameter :: p3(3) = btest([5_2, (-1_2), 0_2], pos=15_1)
    integer(8), parameter :: p9 = ibits((-1_8), 0_4, 64_4)
    integer(1), parameter :: p12 = merge_bits(Z'FF', 0_1, mask=(-1_1))

for INTEGER of 1, 2, 4 and 8 bytes: edge values and seeded random bits,
positions, lengths, sizes and shifts over their whole ranges (IBITS at
the full width and with LEN 0 at POS equal to the bit size among them),
scalars beside arrays of three elements, and BOZ literals among the
arguments of MERGE_BITS.  Rows in the format of make_bit_case_golden.py,
through fold_golden_common.compile_time_folds.  Written to
tests/front_end/intrinsics/diff/folded_bits_golden.inc; the tests never
run gfortran: run this script (with gfortran on the path) to regenerate.
"""

import random

from fold_golden_common import write_folded_golden
from make_bit_case_golden import argument, row
from make_bit_fold_golden import BOZ, KINDS, edge_values

RNG = random.Random(4113)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')
ELEMENTS = 3


def some_values(kind, n):
    edges = edge_values(kind)
    return [RNG.choice(edges) if RNG.random() < 0.5 else RNG.getrandbits(8 * kind) for _ in range(n)]


def bits(v, kind):
    return v & ((1 << (8 * kind)) - 1)


def operand(kind, vs, array, keyword=''):
    return (kind, keyword, [bits(v, kind) for v in vs] if array else [bits(vs[0], kind)])


def any_kind():
    return RNG.choice(KINDS)


def fits(v, kind):
    return -(1 << (8 * kind - 1)) <= v < (1 << (8 * kind - 1))


def small_kind(lo, hi):
    """A kind that holds every value of lo..hi."""
    return RNG.choice([k for k in KINDS if fits(lo, k) and fits(hi, k)])


def cases():
    """(name, result kind, 0, result elements (0 scalar), arguments) per case."""
    cs = []
    for kind in KINDS:
        b = 8 * kind
        for array in (False, True):
            n = ELEMENTS if array else 0
            # BTEST: every position class, I or POS the array.
            for i_array in (array, False):
                pos_array = array and not i_array
                ps = [0, b - 1, RNG.randint(0, b - 1)]
                RNG.shuffle(ps)
                k = small_kind(0, b - 1)
                cs.append(('BTEST', 4, 0, n, (operand(kind, some_values(kind, ELEMENTS), i_array),
                                              operand(k, ps, pos_array, 'POS' if RNG.random() < 0.4 else ''))))
            # IBITS: POS and LEN with POS + LEN <= b, the full width and
            # LEN 0 at POS b included.
            for pos, ln in ((0, b), (b, 0), (RNG.randint(0, b - 1), None), (b - 1, 1), (0, 0)):
                if ln is None:
                    ln = RNG.randint(0, b - pos)
                kp, kl = small_kind(0, b), small_kind(0, b)
                cs.append(('IBITS', kind, 0, n, (operand(kind, some_values(kind, ELEMENTS), array),
                                                 operand(kp, [pos], False), operand(kl, [ln], False))))
            # ISHFTC with and without SIZE.
            for with_size in (False, True):
                size = RNG.randint(1, b) if with_size else b
                shift = RNG.choice([-size, size, RNG.randint(-size, size), 0])
                ks = small_kind(-b, b)
                args = [operand(kind, some_values(kind, ELEMENTS), array), operand(ks, [shift], False, 'SHIFT')]
                if with_size:
                    args.append(operand(small_kind(1, b), [size], False, 'SIZE'))
                cs.append(('ISHFTC', kind, 0, n, tuple(args)))
            # NOT.
            cs.append(('NOT', kind, 0, n, (operand(kind, some_values(kind, ELEMENTS), array),)))
            # MERGE_BITS: any of the three the array.
            for which in range(3):
                args = [operand(kind, some_values(kind, ELEMENTS), array and which == w) for w in range(3)]
                if RNG.random() < 0.4:
                    args[2] = (args[2][0], 'MASK', args[2][2])
                    if RNG.random() < 0.5:
                        args[1] = (args[1][0], 'J', args[1][2])
                cs.append(('MERGE_BITS', kind, 0, n, tuple(args)))
    # BOZ literals in MERGE_BITS, I or J or MASK, in the other's kind.
    for text, kind, others in (("Z'FF'", 1, (0, -1)), ("Z'F0F0'", 2, (-1, 0x0F0F)), ("Z'FFFFFFFF'", 8, (0, -1)),
                               ("Z'80000000'", 8, (-1, 0)), ("O'17'", 4, (5, -1)), ("B'1010'", 2, (-1, 12))):
        x, y = others
        cs.append(('MERGE_BITS', kind, 0, 0, ((BOZ, '', text), operand(kind, [x], False), operand(kind, [y], False))))
        cs.append(('MERGE_BITS', kind, 0, 0, (operand(kind, [x], False), (BOZ, '', text), operand(kind, [y], False))))
        cs.append(('MERGE_BITS', kind, 0, 0, (operand(kind, [x], False), operand(kind, [y], False),
                                              (BOZ, 'MASK', text))))
    return cs


def declaration(k, case):
    name, kind, _, n, args = case
    text = ', '.join(argument(a) for a in args)
    shape = f'({n})' if n else ''
    if name == 'BTEST':
        return f'  logical, parameter :: p{k}{shape} = btest({text})'
    return f'  integer({kind}), parameter :: p{k}{shape} = {name.lower()}({text})'


def write(k, case):
    if case[0] == 'BTEST':
        return f"  write (*, '(*(1x,z16.16))') merge(1_8, 0_8, p{k})"
    return f"  write (*, '(*(1x,z16.16))') int(p{k}, 8)"


def main():
    write_folded_golden(__file__, 'folded_bits_golden.inc', [
        'name, result kind (bytes), 0, result elements (0 a scalar), argument count,',
        'then three arguments each as (kind in bytes, 0 for a BOZ literal of the default INTEGER; its',
        'keyword or ""; its elements (0 a scalar); its element bits; a BOZ literal\'s letter and digits),',
        "gfortran's diagnostic (0 none), the result's elements widened to 64 bits (a LOGICAL 1 or 0)",
    ], cases(), declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
