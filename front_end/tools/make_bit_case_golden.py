#!/usr/bin/env python3
"""The golden table of the elemental bit generics by their generic names,
from gfortran 12's own constant folding, for the references that go
through the intrinsic dispatcher: the actuals positional or by keyword,
scalars beside arrays of three elements, the result kind as the generic's
rule gives it (the first argument's, KIND= of MASKL and MASKR, the default
INTEGER of the counts, the default LOGICAL of the comparisons):

    integer(2), parameter :: p7(3) = ishft([1_2, (-3_2), 77_2], shift=5_8)
    integer(1), parameter :: p8 = maskl(3_4, kind=1)
    logical, parameter :: p9(3) = ble(i=[0_1, 1_1, (-1_1)], j=255_4)

over IAND, IEOR, IOR, IBCLR, IBSET, ISHFT, SHIFTA, SHIFTL, SHIFTR, BGE,
BGT, BLE, BLT, DSHIFTL, DSHIFTR, MASKL, MASKR, LEADZ, TRAILZ, POPCNT and
POPPAR for INTEGER of 1, 2, 4 and 8 bytes, with the edge values of the bit
folders' table (make_bit_fold_golden.py) and seeded random ones, counts
and positions over their ranges, and BOZ constants beside INTEGER
arguments.  Each result element is printed with a Z edit descriptor,
widened to 64 bits (a LOGICAL as 1 or 0), through
fold_golden_common.compile_time_folds.  Written to
tests/front_end/intrinsics/diff/bit_case_golden.inc; the tests never run
gfortran: run this script (with gfortran on the path) to regenerate.
"""

import random

from fold_golden_common import integer_literal, write_folded_golden
from make_bit_fold_golden import BOZ, KINDS, boz_bits, edge_values

RNG = random.Random(4112)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')
ELEMENTS = 3
COMPARISONS = ('BGE', 'BGT', 'BLE', 'BLT')
COUNTS = ('LEADZ', 'TRAILZ', 'POPCNT', 'POPPAR')
MASKS = ('MASKL', 'MASKR')


def some_values(kind, n):
    """n values of the kind: edge values first, then random bits."""
    edges = edge_values(kind)
    return [RNG.choice(edges) if RNG.random() < 0.5 else RNG.getrandbits(8 * kind) for _ in range(n)]


def operand(kind, values, array, keyword=''):
    """An argument: (kind, keyword, element bits, or one value for a scalar)."""
    return (kind, keyword, list(values) if array else [values[0]])


def counts_in(lo, hi, array):
    """A count argument of a random kind with values in lo..hi, ends
    included when an array."""
    kind = RNG.choice(KINDS)
    if array:
        vs = [lo, hi, RNG.randint(lo, hi)]
    else:
        vs = [RNG.choice([lo, hi, RNG.randint(lo, hi)])]
    return kind, [v & ((1 << (8 * kind)) - 1) for v in vs]


def maybe(keyword):
    return keyword if RNG.random() < 0.4 else ''


def forms():
    """Which arguments are arrays: none, the first, a later one, all; each
    form twice."""
    return ((False, False), (True, False), (False, True), (True, True)) * 2


KEYWORDS = {'IBCLR': ('I', 'POS'), 'IBSET': ('I', 'POS'), 'ISHFT': ('I', 'SHIFT'), 'SHIFTA': ('I', 'SHIFT'),
            'SHIFTL': ('I', 'SHIFT'), 'SHIFTR': ('I', 'SHIFT'), 'DSHIFTL': ('I', 'J', 'SHIFT'),
            'DSHIFTR': ('I', 'J', 'SHIFT')}


def keyed(case):
    """The case with every argument after a keyword one given its keyword
    too, as a reference must write them."""
    name, kind, kind_given, n, args = case
    words = KEYWORDS.get(name, ('I', 'J'))
    out, seen = [], False
    for k, (kind_a, keyword, vs) in enumerate(args):
        seen = seen or keyword != ''
        out.append((kind_a, words[k] if seen else '', vs))
    return name, kind, kind_given, n, tuple(out)


def cases():
    """(name, result kind, result KIND= given, result elements (0 scalar), arguments) per case."""
    cs = []
    for kind in KINDS:
        b = 8 * kind
        for first, later in forms():
            n = ELEMENTS if first or later else 0
            for name in ('IAND', 'IEOR', 'IOR'):
                i = operand(kind, some_values(kind, ELEMENTS), first)
                j = operand(kind, some_values(kind, ELEMENTS), later, maybe('J'))
                cs.append((name, kind, False, n, (i, j)))
            for name in ('IBCLR', 'IBSET'):
                k, ps = counts_in(0, b - 1, later)
                cs.append((name, kind, False, n,
                           (operand(kind, some_values(kind, ELEMENTS), first), operand(k, ps, later, maybe('POS')))))
            for name, lo in (('ISHFT', -b), ('SHIFTA', 0), ('SHIFTL', 0), ('SHIFTR', 0)):
                k, ss = counts_in(lo, b, later)
                cs.append((name, kind, False, n,
                           (operand(kind, some_values(kind, ELEMENTS), first), operand(k, ss, later, maybe('SHIFT')))))
            for name in ('DSHIFTL', 'DSHIFTR'):
                k, ss = counts_in(0, b, later)
                cs.append((name, kind, False, n,
                           (operand(kind, some_values(kind, ELEMENTS), first),
                            operand(kind, some_values(kind, ELEMENTS), later),
                            operand(k, ss, later, maybe('SHIFT')))))
            for name in COMPARISONS:
                other = RNG.choice(KINDS)
                cs.append((name, 4, False, n,
                           (operand(kind, some_values(kind, ELEMENTS), first, maybe('I')),
                            operand(other, some_values(other, ELEMENTS), later, maybe('J')))))
        for array in (False, True):
            n = ELEMENTS if array else 0
            for name in MASKS:
                k, ms = counts_in(0, b, array)
                cs.append((name, kind, True, n, (operand(k, ms, array),)))
                if kind == 4:
                    k, ms = counts_in(0, b, array)
                    cs.append((name, kind, False, n, (operand(k, ms, array, maybe('I')),)))
            for name in COUNTS:
                cs.append((name, 4, False, n, (operand(kind, some_values(kind, ELEMENTS), array, maybe('I')),)))
    # BOZ constants beside an INTEGER of another kind, either side.
    for text, other in (("Z'80000000'", (8, 0)), ("Z'FFFFFFFF'", (8, 1)), ("Z'FF'", (2, 0x0F0F)),
                        ("Z'80'", (1, 0))):
        for name in ('IAND', 'IOR', 'IEOR'):
            cs.append((name, other[0], False, 0, ((other[0], '', [other[1]]), (BOZ, '', text))))
            cs.append((name, other[0], False, 0, ((BOZ, '', text), (other[0], 'J', [other[1]]))))
    for text, s in (("Z'80000000'", 0), ("Z'FFFFFFFF'", 32)):
        for name in ('DSHIFTL', 'DSHIFTR'):
            cs.append((name, 8, False, 0, ((BOZ, '', text), (8, '', [0]), (4, 'SHIFT', [s]))))
    return [keyed(c) for c in cs]


def argument(a):
    kind, keyword, vs = a
    if kind == BOZ:
        text = vs
    elif len(vs) == 1:
        text = integer_literal(vs[0], kind, True)
    else:
        text = '[' + ', '.join(integer_literal(v, kind, True) for v in vs) + ']'
    return f'{keyword.lower()}={text}' if keyword else text


def declaration(k, case):
    name, kind, kind_given, n, args = case
    text = ', '.join(argument(a) for a in args)
    if kind_given:
        text += f', kind={kind}'
    shape = f'({n})' if n else ''
    if name in COMPARISONS:
        return f'  logical, parameter :: p{k}{shape} = {name.lower()}({text})'
    return f'  integer({kind}), parameter :: p{k}{shape} = {name.lower()}({text})'


def write(k, case):
    if case[0] in COMPARISONS:
        return f"  write (*, '(*(1x,z16.16))') merge(1_8, 0_8, p{k})"
    return f"  write (*, '(*(1x,z16.16))') int(p{k}, 8)"


def row(case, code, result):
    name, kind, kind_given, n, args = case
    fields = [f'"{name}"', str(kind), str(int(kind_given)), str(n), str(len(args))]
    padded = list(args) + [(1, '', [0])] * (3 - len(args))
    for kind_a, keyword, vs in padded:
        if kind_a == BOZ:
            text, v = boz_bits(vs)
            words, count, shown = [v], 0, text
        else:
            words, count, shown = list(vs), (len(vs) if len(vs) > 1 else 0), ''
        words += [0] * (ELEMENTS - len(words))
        fields += [str(kind_a), f'"{keyword}"', str(count), '{' + ', '.join(f'0x{w:x}ULL' for w in words) + '}',
                   f'"{shown}"']
    values = list(result) + [0] * (ELEMENTS - len(result))
    fields += [str(code), '{' + ', '.join(f'0x{w:x}ULL' for w in values) + '}']
    return ', '.join(fields)


def main():
    write_folded_golden(__file__, 'bit_case_golden.inc', [
        'name, result kind (bytes), 1 when KIND= gives it, result elements (0 a scalar), argument count,',
        'then three arguments each as (kind in bytes, 0 for a BOZ literal of the default INTEGER; its',
        'keyword or ""; its elements (0 a scalar); its element bits; a BOZ literal\'s letter and digits),',
        "gfortran's diagnostic (0 none), the result's elements widened to 64 bits (a LOGICAL 1 or 0)",
    ], cases(), declaration, write, row, FOLDER)


if __name__ == '__main__':
    main()
