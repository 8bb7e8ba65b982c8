#!/usr/bin/env python3
"""Golden table of MERGE, PACK, UNPACK and SPREAD from gfortran 12's own
constant folding.

Each case is a PARAMETER gfortran folds at compile time, its arguments
array constructors (or scalars) of exact literals:

    integer(4), parameter :: p3(*) = merge([1_4, 2_4], 0_4, [logical(2) :: .true., .false.])
    character(3), parameter :: p9(*,*) = spread(['abc', 'def'], 2, 3)

compiled through fold_golden_common.compile_time_folds; the program writes
the result's rank, its extents and its bytes (TRANSFER to INTEGER(1)) with
a Z edit descriptor.  Element types: INTEGER of 1, 2, 4 and 8 bytes, REAL
and COMPLEX of single and double precision, LOGICAL of 1 and 4 bytes,
CHARACTER of length 3; MASK of every LOGICAL kind; scalar and array
sources of MERGE, scalar and array FIELDs of UNPACK, scalar and array
SOURCEs of SPREAD along every DIM up to the rank plus one, with zero and
negative NCOPIES; the references refused (MERGE of unequal lengths, an
UNPACK VECTOR too short) as refused rows.  The table goes to
tests/front_end/intrinsics/diff/masked_fold_golden.inc.  The tests never
run gfortran; run this script (with gfortran on the path) to regenerate.
"""

import random

from fold_golden_common import compile_time_folds, element_count, write_golden
from make_reshape_pack_fold_golden import TYPES, constructor, constructor_mask, element, words

FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

rng = random.Random(20261228 + 121)


def elements_of(t, first, n):
    return [element(t, first + j) for j in range(n)]


# A case: (function, type, extents, a, b, c) where a, b and c are the
# arguments as data:
#   MERGE:  extents of the arrays (None: all scalar); TSOURCE and FSOURCE
#           ('a', first) an array or ('s', first) a scalar; MASK (kind,
#           list of 0/1 or a scalar 0/1).
#   PACK:   ARRAY's extents; ARRAY's first element; MASK; VECTOR length or None.
#   UNPACK: MASK's extents; VECTOR's length; MASK; FIELD ('a'/'s', first).
#   SPREAD: SOURCE's extents (None: a scalar); SOURCE's first; DIM; NCOPIES.
def merge_cases():
    cs = []
    fixed = [((3,), ('a', 0), ('a', 10), [1, 0, 1]), ((3,), ('s', 0), ('s', 1), [1, 0, 1]),
             ((2, 2), ('a', 0), ('s', 1), [0, 1, 1, 0]), ((2, 2), ('s', 0), ('a', 5), [0, 0, 1, 1]),
             ((4,), ('a', 0), ('a', 8), 1), ((4,), ('a', 0), ('a', 8), 0), (None, ('s', 0), ('s', 3), 1),
             (None, ('s', 0), ('s', 3), 0), ((0,), ('a', 0), ('a', 0), []), ((2, 3), ('a', 2), ('s', 9), [1, 1, 0, 0, 1, 0]),
             ((2, 2, 2), ('s', 2), ('a', 9), [1, 1, 0, 0, 1, 0, 0, 1])]
    for t in TYPES:
        for k, (e, ts, fs, mask) in enumerate(fixed):
            cs.append(('MERGE', t, e, ts, fs, (4, mask), k))
    for kind in (1, 2, 4, 8):
        for k, (e, ts, fs, mask) in enumerate(fixed[:4]):
            cs.append(('MERGE', 'I4', e, ts, fs, (kind, mask), k))
    for k in range(40):
        t = rng.choice(['I2', 'I8', 'R8', 'C4', 'CH3', 'L1'])
        e = tuple(rng.randint(1, 3) for _ in range(rng.randint(1, 3)))
        n = element_count(e)
        mask = [rng.randint(0, 1) for _ in range(n)] if rng.random() < 0.8 else rng.randint(0, 1)
        # A scalar source beside an array one under a scalar MASK is left
        # out: gfortran 12 folds that MERGE to a scalar.
        if isinstance(mask, list):
            ts, fs = (rng.choice('as'), rng.randint(0, 20)), (rng.choice('as'), rng.randint(0, 20))
        else:
            ts, fs = ('a', rng.randint(0, 20)), ('a', rng.randint(0, 20))
        # Three arrays of rank 2 or more are left out: gfortran 12 refuses
        # that MERGE in a PARAMETER ("Incompatible ranks").
        if len(e) > 1 and isinstance(mask, list) and ts[0] == fs[0] == 'a':
            fs = ('s', fs[1])
        cs.append(('MERGE', t, e, ts, fs, (rng.choice([1, 2, 4, 8]), mask), k))
    return cs


def pack_cases():
    cs = []
    fixed = [((2, 3), [1, 0, 0, 1, 1, 0], None), ((2, 3), [1, 0, 0, 1, 1, 0], 5), ((2, 3), 1, None),
             ((2, 3), 0, None), ((3,), 1, 4), ((0,), [], None)]
    for t in TYPES:
        for k, (a, mask, v) in enumerate(fixed):
            cs.append(('PACK', t, a, k, (rng.choice([1, 2, 4, 8]), mask), v, None))
    return cs


def unpack_cases():
    cs = []
    fixed = [((4,), 2, [0, 1, 0, 1], ('a', 10)), ((4,), 3, [1, 0, 1, 0], ('s', 10)), ((2, 3), 3, [1, 0, 0, 1, 1, 0], ('a', 10)),
             ((2, 3), 6, [1, 1, 1, 1, 1, 1], ('s', 10)), ((2, 2), 0, [0, 0, 0, 0], ('s', 10)), ((0,), 2, [], ('s', 10)),
             ((3,), 5, [1, 1, 0], ('a', 10)), ((2, 2, 2), 4, [1, 0, 1, 0, 0, 1, 1, 0], ('a', 10))]
    for t in TYPES:
        for k, (e, v, mask, field) in enumerate(fixed):
            cs.append(('UNPACK', t, e, v, (4, mask), field, k))
    for kind in (1, 2, 4, 8):
        for k, (e, v, mask, field) in enumerate(fixed[:3]):
            cs.append(('UNPACK', 'I4', e, v, (kind, mask), field, k))
    # Refused: VECTOR shorter than MASK's true elements.
    cs.append(('UNPACK', 'I4', (4,), 1, (4, [1, 1, 0, 1]), ('s', 10), 0))
    for k in range(30):
        t = rng.choice(['I1', 'I8', 'R4', 'C8', 'CH3', 'L4'])
        e = tuple(rng.randint(1, 3) for _ in range(rng.randint(1, 3)))
        mask = [rng.randint(0, 1) for _ in range(element_count(e))]
        cs.append(('UNPACK', t, e, sum(mask) + rng.randint(0, 2), (rng.choice([1, 2, 4, 8]), mask),
                   (rng.choice('as'), 10), k))
    return cs


def spread_cases():
    cs = []
    fixed = [((3,), 1, 2), ((3,), 2, 2), ((2, 2), 1, 3), ((2, 2), 2, 3), ((2, 2), 3, 3), ((2, 3, 2), 2, 2),
             ((3,), 1, 0), ((3,), 2, -2), ((0,), 1, 3), (None, 1, 4), (None, 1, 0), (None, 1, -1)]
    for t in TYPES:
        for k, (e, dim, n) in enumerate(fixed):
            cs.append(('SPREAD', t, e, k, dim, n, k))
    for k in range(30):
        t = rng.choice(['I2', 'I4', 'R8', 'C4', 'CH3', 'L1'])
        e = tuple(rng.randint(1, 3) for _ in range(rng.randint(1, 3))) if rng.random() < 0.8 else None
        rank = 0 if e is None else len(e)
        cs.append(('SPREAD', t, e, k, rng.randint(1, rank + 1), rng.randint(-1, 3), k))
    return cs


def source_of(t, kind_first, n):
    """An array ('a', first) of n elements or a scalar ('s', first)."""
    kind, first = kind_first
    return elements_of(t, first, 1 if kind == 's' else n)


def mask_text(m, extents):
    kind, mask = m
    if isinstance(mask, list):
        return constructor_mask(kind, mask, extents)
    return f'.{"true" if mask else "false"}._{kind}'


def mask_field(m):
    kind, mask = m
    return f'{kind} ' + (' '.join(map(str, mask)) if isinstance(mask, list) else f's {mask}')


def operand_text(t, kind_first, extents):
    els = source_of(t, kind_first, element_count(extents) if extents is not None else 1)
    if kind_first[0] == 's':
        return els[0][0]
    return constructor(t, [l for l, _ in els], extents)


def operand_field(t, kind_first, extents):
    els = source_of(t, kind_first, element_count(extents) if extents is not None else 1)
    return ('s ' if kind_first[0] == 's' else '') + words(t, els)


def result_rank(c):
    fn, t, e, a, b, cc, _ = c
    if fn == 'MERGE':
        return 0 if e is None else len(e)
    if fn in ('PACK',):
        return 1
    if fn == 'UNPACK':
        return len(e)
    return (0 if e is None else len(e)) + 1


def declaration(k, c):
    fn, t, e, a, b, cc, _ = c
    if fn == 'MERGE' and e is not None and len(e) > 1:
        # Named array operands, declared on the same line.
        dims = '(' + ','.join(map(str, e)) + ')'
        parts, names = [], []
        for which, x in (('t', a), ('f', b)):
            if x[0] == 's':
                names.append(operand_text(t, x, e))
                continue
            parts.append(f'{TYPES[t][0]}, parameter :: p{k}{which}{dims} = {operand_text(t, x, e)}')
            names.append(f'p{k}{which}')
        mask = mask_text(cc, e)
        if isinstance(cc[1], list):
            parts.append(f'logical({cc[0]}), parameter :: p{k}m{dims} = {mask}')
            mask = f'p{k}m'
        parts.append(f'{TYPES[t][0]}, parameter :: p{k}{dims} = merge({names[0]}, {names[1]}, {mask})')
        return '  ' + '; '.join(parts)
    if fn == 'MERGE':
        text = f'merge({operand_text(t, a, e)}, {operand_text(t, b, e)}, {mask_text(cc, e)})'
    elif fn == 'PACK':
        src = constructor(t, [l for l, _ in elements_of(t, a, element_count(e))], e)
        text = f'pack({src}, {mask_text(b, e)}'
        if cc is not None:
            text += ', ' + constructor(t, [l for l, _ in elements_of(t, a + 100, cc)])
        text += ')'
    elif fn == 'UNPACK':
        vector = constructor(t, [l for l, _ in elements_of(t, 50, a)])
        text = f'unpack({vector}, {mask_text(b, e)}, {operand_text(t, cc, e)})'
    else:
        src = elements_of(t, a, element_count(e) if e is not None else 1)
        s = src[0][0] if e is None else constructor(t, [l for l, _ in src], e)
        text = f'spread({s}, {b}, {cc})'
    rank = result_rank(c)
    dims = '' if rank == 0 else '(' + ','.join('*' for _ in range(rank)) + ')'
    return f'  {TYPES[t][0]}, parameter :: p{k}{dims} = {text}'


def write(k, c):
    return f"  write(*, '(*(Z16.16, 1X))') size(shape(p{k})), shape(p{k}, kind=8), transfer(p{k}, [0_1])"


def fields_of(c):
    """The row's extents and three argument fields."""
    fn, t, e, a, b, cc, _ = c
    ext = '-' if e is None else ' '.join(map(str, e))
    if fn == 'MERGE':
        return ext, operand_field(t, a, e), operand_field(t, b, e), mask_field(cc)
    if fn == 'PACK':
        vector = words(t, elements_of(t, a + 100, cc)) if cc is not None else '-'
        return ext, words(t, elements_of(t, a, element_count(e))), mask_field(b), vector
    if fn == 'UNPACK':
        return ext, words(t, elements_of(t, 50, a)), mask_field(b), operand_field(t, cc, e)
    src = elements_of(t, a, element_count(e) if e is not None else 1)
    return ext, words(t, src), str(b), str(cc)


def main():
    cs = merge_cases() + pack_cases() + unpack_cases() + spread_cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = []
    for c, d, r in zip(cs, codes, results):
        ext, a, b, cc = fields_of(c)
        if r:
            rank = r[0]
            result = f'{rank} ' + ' '.join(str(x) for x in r[1:1 + rank]) + ' |' + ''.join(
                f' {x & 0xFF:02X}' for x in r[1 + rank:])
        else:
            result = ''
        rows.append(f'"{c[0]}", "{c[1]}", "{ext}", "{a}", "{b}", "{cc}", {d}, "{result}"')
    write_golden(__file__, 'masked_fold_golden.inc',
                 ['function, element type, extents (MERGE: the arrays\', - all scalar; PACK: ARRAY\'s; UNPACK:',
                  "MASK's; SPREAD: SOURCE's, - a scalar), then three arguments: MERGE TSOURCE, FSOURCE (\"s\" before",
                  'a scalar\'s word), MASK (kind, then its elements or s and the scalar); PACK ARRAY, MASK, VECTOR or',
                  '-; UNPACK VECTOR, MASK, FIELD; SPREAD SOURCE, DIM, NCOPIES.  Elements are hexadecimal words of',
                  "their bytes.  gfortran's diagnostic (0 none, 6 refused), gfortran's result: rank, extents, | and",
                  'its bytes (empty when refused)'], rows, FOLDER)


if __name__ == '__main__':
    main()
