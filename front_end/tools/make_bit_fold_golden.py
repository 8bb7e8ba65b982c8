#!/usr/bin/env python3
"""The golden table of the bit, shift, mask and bit-count intrinsics from
gfortran 12's own constant folding.

Each case is a PARAMETER that gfortran folds at compile time, its integer
arguments written as literals of their kinds:

    integer(2), parameter :: p7 = ishftc(-21846_2, 3_4, 9_8)
    logical, parameter :: p8 = bge(-1_1, 255_4)

over ISHFT, SHIFTL, SHIFTR, SHIFTA, ISHFTC (with and without SIZE),
DSHIFTL, DSHIFTR, IAND, IOR, IEOR, IBCLR, IBSET, BGE, BGT, BLE, BLT, MASKL
and MASKR (with KIND=), POPCNT, POPPAR, LEADZ and TRAILZ, for INTEGER of 1,
2, 4 and 8 bytes: the edge values of each kind (0, 1, -1, the extremes,
alternating bits) and seeded random ones, with shift counts, sizes and
positions over their whole ranges, ends included; and the BOZ constants
beside an argument of another kind (IOR(0_8, Z'80000000') and the like),
with the two-BOZ case, which gfortran refuses.  The results are printed
with a Z edit descriptor, INTEGER results widened to 64 bits and LOGICAL
ones as 1 or 0, through fold_golden_common.compile_time_folds.  Written to
tests/front_end/intrinsics/diff/bit_fold_golden.inc; the tests never run
gfortran: run this script (with gfortran on the path) to regenerate.
"""

import random

from fold_golden_common import integer_literal, write_folded_golden

RNG = random.Random(3712)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')
KINDS = (1, 2, 4, 8)
# A BOZ argument's kind field: the default INTEGER of 4 bytes.
BOZ = 0


def edge_values(kind):
    w = 8 * kind
    m = (1 << w) - 1
    fives = int('55' * kind, 16)
    return [0, 1, m, 1 << (w - 1), (1 << (w - 1)) - 1, fives, fives << 1, 2, 0x80 & m]


def values(kind, n):
    w = 8 * kind
    return edge_values(kind) + [RNG.getrandbits(w) for _ in range(n)]


def count(n):
    """A shift count, size or position n as an argument of a random kind."""
    kind = RNG.choice(KINDS)
    return (kind, n & ((1 << (8 * kind)) - 1))


def cases():
    """(name, result kind, ((kind, bits) or (BOZ, text), ...)) per case."""
    cs = []
    for kind in KINDS:
        b = 8 * kind
        for v in values(kind, 3):
            for s in sorted({-b, -b + 1, -1, 0, 1, b // 2, b - 1, b, RNG.randint(-b, b)}):
                cs.append(('ISHFT', kind, ((kind, v), count(s))))
            for name in ('SHIFTL', 'SHIFTR', 'SHIFTA'):
                for s in sorted({0, 1, b // 2 + 1, b - 1, b, RNG.randint(0, b)}):
                    cs.append((name, kind, ((kind, v), count(s))))
            for s in sorted({-b, -1, 1, b - 1, b, RNG.randint(-b, b)}):
                cs.append(('ISHFTC', kind, ((kind, v), count(s))))
            for z in sorted({1, 2, b // 2 + 1, b - 1, b, RNG.randint(1, b)}):
                for s in sorted({-z, 0, 1, z, RNG.randint(-z, z)}):
                    cs.append(('ISHFTC', kind, ((kind, v), count(s), count(z))))
            for pos in sorted({0, 1, b // 2, b - 1, RNG.randint(0, b - 1)}):
                for name in ('IBCLR', 'IBSET'):
                    cs.append((name, kind, ((kind, v), count(pos))))
            for name in ('POPCNT', 'POPPAR', 'LEADZ', 'TRAILZ'):
                cs.append((name, 4, ((kind, v),)))
        vs = values(kind, 1)
        for v in vs:
            for u in (vs[2], vs[3], RNG.choice(vs), RNG.getrandbits(b)):
                for name in ('IAND', 'IOR', 'IEOR'):
                    cs.append((name, kind, ((kind, v), (kind, u))))
                for s in sorted({0, 1, b // 2, b - 1, b, RNG.randint(0, b)}):
                    for name in ('DSHIFTL', 'DSHIFTR'):
                        cs.append((name, kind, ((kind, v), (kind, u), count(s))))
        # The comparisons between kinds, each value against the other
        # kind's edges.
        for other in KINDS:
            for v in edge_values(kind)[:5] + [RNG.getrandbits(8 * kind)]:
                for u in edge_values(other)[:5] + [RNG.getrandbits(8 * other)]:
                    for name in ('BGE', 'BGT', 'BLE', 'BLT'):
                        cs.append((name, 4, ((kind, v), (other, u))))
        for n in sorted({0, 1, 2, b // 2, b - 1, b, RNG.randint(0, b)}):
            for name in ('MASKL', 'MASKR'):
                cs.append((name, kind, (count(n),)))
    # BOZ constants: beside an argument of another kind they are converted
    # to it from their own 32 bits (only the rightmost bits of a narrower
    # kind kept); two BOZ arguments are refused.
    for text, other in (("Z'80000000'", (8, 0)), ("Z'FFFFFFFF'", (8, (1 << 64) - 1)),
                        ("Z'FF'", (2, 0x0F0F)), ("Z'80'", (1, 0)), ("Z'7FFFFFFF'", (8, 1 << 63)),
                        ("Z'1FF'", (1, 1)), ("Z'80000000'", (2, 0))):
        for name in ('IAND', 'IOR', 'IEOR'):
            cs.append((name, other[0], (other, (BOZ, text))))
            cs.append((name, other[0], ((BOZ, text), other)))
    for text, other, s in (("Z'80000000'", (8, 0), 0), ("Z'FFFFFFFF'", (8, 0), 32), ("Z'FF'", (2, 0), 8),
                           ("Z'1FF'", (1, 0), 0)):
        for name in ('DSHIFTL', 'DSHIFTR'):
            cs.append((name, other[0], ((BOZ, text), other, (4, s))))
    cs.append(('IAND', 4, ((BOZ, "Z'FF'"), (BOZ, "Z'0F'"))))
    cs.append(('IOR', 4, ((BOZ, "Z'F0'"), (BOZ, "B'1'"))))
    return cs


def argument(a):
    kind, v = a
    return v if kind == BOZ else integer_literal(v, kind, True)


def declaration(k, case):
    name, kind, args = case
    text = ', '.join(argument(a) for a in args)
    if name in ('BGE', 'BGT', 'BLE', 'BLT'):
        return f'  logical, parameter :: p{k} = {name.lower()}({text})'
    if name in ('MASKL', 'MASKR'):
        return f'  integer({kind}), parameter :: p{k} = {name.lower()}({text}, {kind})'
    return f'  integer({kind}), parameter :: p{k} = {name.lower()}({text})'


def write(k, case):
    if case[0] in ('BGE', 'BGT', 'BLE', 'BLT'):
        return f"  write (*, '(z16.16)') merge(1_8, 0_8, p{k})"
    return f"  write (*, '(z16.16)') int(p{k}, 8)"


def boz_bits(text):
    """The letter, the digits and the value of a BOZ text such as Z'1FF'."""
    letter, digits = text[0], text[2:-1]
    base = {'Z': 16, 'O': 8, 'B': 2}[letter]
    return letter + digits, int(digits, base)


def row(case, code, result):
    name, kind, args = case
    fields = [f'"{name}"', str(kind), str(len(args))]
    padded = list(args) + [(1, 0)] * (3 - len(args))
    for a in padded:
        if a[0] == BOZ:
            text, v = boz_bits(a[1])
            fields += ['0', f'0x{v:x}ULL', f'"{text}"']
        else:
            fields += [str(a[0]), f'0x{a[1]:x}ULL', '""']
    value = result[0] if result else 0
    fields += [str(code), f'0x{value:x}ULL']
    return ', '.join(fields)


def main():
    write_folded_golden(__file__, 'bit_fold_golden.inc', [
        'name, result kind (bytes), argument count, then three arguments each as (kind in bytes, 0 for',
        'a BOZ literal of the default INTEGER; its bits; a BOZ literal\'s text, letter and digits),',
        "gfortran's diagnostic (0 none, 6 refused: no value), the result widened to 64 bits",
        '(a LOGICAL result 1 or 0)',
    ], cases(), declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
