#!/usr/bin/env python3
"""Golden table of the character intrinsics from gfortran 12's own constant
folding: INDEX, SCAN and VERIFY with and without BACK, LEN_TRIM, CHAR,
ACHAR, ICHAR and IACHAR, for characters of kind 1 and kind 4.

Each case is a PARAMETER that gfortran folds at compile time, its strings
written as concatenations of literals and CHAR references of the kind:

    integer(1), parameter :: p3 = index(repeat(1_'A', 199)//1_'X', 1_'X', kind=1)
    character(kind=4), parameter :: p9 = char(70000, kind=4)

compiled through fold_golden_common.compile_time_folds: once with range
checking to record gfortran's diagnostic (an intrinsic's refusal of its
arguments, "refused", has no value), then each value written with a Z edit
descriptor as a 64-bit integer (a character as its code).  The table goes
to tests/front_end/intrinsics/diff/character_fold_golden.inc.  gfortran has
no two-byte character kind; the test writes those rows itself.

The tests never run gfortran; run this script (with gfortran on the path)
to regenerate.
"""

import random

from fold_golden_common import compile_time_folds, signed, write_golden

RNG = random.Random(2037)
FOLDER = ('tests', 'front_end', 'intrinsics', 'diff')

SEARCHES = ('INDEX', 'SCAN', 'VERIFY')
# BACK as written: absent, .FALSE., .TRUE.
BACKS = (-1, 0, 1)
PLAIN = set(range(0x20, 0x7F)) - {ord("'"), ord('"'), ord('&'), ord('!')}


def text(s):
    return [ord(c) for c in s]


def fortran_string(codes, kind):
    """A character expression of the kind with the codes: runs of plain
    ASCII as literals, runs of one code as REPEAT, other codes as CHAR."""
    if not codes:
        return f"{kind}_''"
    parts = []
    k = 0
    while k < len(codes):
        c = codes[k]
        run = 1
        while k + run < len(codes) and codes[k + run] == c:
            run += 1
        if run > 8:
            one = f"{kind}_'{chr(c)}'" if c in PLAIN else f'char({c}, kind={kind})'
            parts.append(f'repeat({one}, {run})')
            k += run
            continue
        if c in PLAIN:
            j = k
            while j < len(codes) and codes[j] in PLAIN:
                j += 1
            parts.append(f"{kind}_'" + ''.join(chr(x) for x in codes[k:j]) + "'")
            k = j
        else:
            parts.append(f'char({c}, kind={kind})')
            k += 1
    return '//'.join(parts)


def search_cases():
    fixed = [
        ('INDEX', 'ABCABC', 'BC'), ('INDEX', 'ABC', ''), ('INDEX', '', ''), ('INDEX', '', 'A'),
        ('INDEX', 'AB', 'ABC'), ('INDEX', 'ABCABC', 'CA'), ('INDEX', 'AAAA', 'AA'),
        ('SCAN', 'FORTRAN', 'TR'), ('SCAN', 'FORTRAN', ''), ('SCAN', '', 'A'), ('SCAN', 'ABC', 'XYZ'),
        ('SCAN', 'HELLO WORLD', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'),
        ('VERIFY', 'AABA', 'A'), ('VERIFY', 'AAA', 'A'), ('VERIFY', 'AB', ''), ('VERIFY', '', 'A'),
        ('VERIFY', 'ABCDEFGHIJ' * 3 + 'Z', 'ABCDEFGHIJ'), ('VERIFY', 'ABCDEFGHIJ' * 3, 'JIHGFEDCBA'),
    ]
    cases = []
    for kind in (1, 4):
        wide = 0x10041 if kind == 4 else 200
        rows = [(f, text(s), text(o)) for f, s, o in fixed]
        # Codes beyond ASCII, compared in their full width.
        rows += [('INDEX', [65, wide, 65, wide], [wide]), ('SCAN', [65, wide, 66], [wide, 67]),
                 ('VERIFY', [wide, wide, 65], [wide])]
        if kind == 4:
            rows += [('INDEX', [0x141, 65, 0x10FFFF], [65, 0x10FFFF]), ('SCAN', [0x141, 65], [65]),
                     ('VERIFY', [65, 0x141], [65])]
        # Seeded strings over a small alphabet, so that the searches find.
        alphabet = [65, 66, 67, 32, wide]
        for _ in range(30):
            f = RNG.choice(SEARCHES)
            s = [RNG.choice(alphabet) for _ in range(RNG.randint(0, 40))]
            o = [RNG.choice(alphabet) for _ in range(RNG.randint(0, 3 if f == 'INDEX' else 12))]
            rows.append((f, s, o))
        for f, s, o in rows:
            for back in BACKS:
                cases.append((f, kind, s, o, back, 4, 0))
        # Positions against the result kind: 200 overflows INTEGER(1).
        long = [65] * 199 + [88]
        for f, o in (('INDEX', [88]), ('SCAN', [88, 89]), ('VERIFY', [65])):
            for rk in (1, 2, 8):
                cases.append((f, kind, long, o, -1, rk, 0))
        cases.append(('INDEX', kind, [88] + [65] * 199, [88], 0, 1, 0))
    return cases


def len_trim_cases():
    cases = []
    for kind in (1, 4):
        wide = 0x2020 if kind == 4 else 160
        for s in (text('AB  '), text('   '), [], text(' A'), text('A B '), [65, wide], [65, wide, 32, 32],
                  [32] * 30 + [65] + [32] * 30):
            cases.append(('LEN_TRIM', kind, s, [], -1, 4, 0))
    return cases


def code_cases():
    cases = []
    for f in ('CHAR', 'ACHAR'):
        for i in (0, 65, 127, 128, 200, 255, 256, -1):
            cases.append((f, 1, [], [], -1, 0, i))
        for i in (0, 255, 256, 65535, 65536, 70000, 0x10FFFF, 0x110000, -1):
            cases.append((f, 4, [], [], -1, 0, i))
    for f in ('ICHAR', 'IACHAR'):
        for kind, codes in ((1, (0, 65, 127, 128, 200, 255)), (4, (65, 200, 32767, 32768, 65535, 0x10FFFF))):
            for c in codes:
                for rk in (1, 2, 4, 8):
                    cases.append((f, kind, [c], [], -1, rk, 0))
            for s in ([], [65, 66]):
                cases.append((f, kind, s, [], -1, 4, 0))
    return cases


def declaration(k, case):
    f, kind, s, o, back, rk, i = case
    name = f.lower()
    if f in ('CHAR', 'ACHAR'):
        return f'  character(kind={kind}), parameter :: p{k} = {name}({i}, kind={kind})'
    args = [fortran_string(s, kind)]
    if f in SEARCHES:
        args.append(fortran_string(o, kind))
        if back >= 0:
            args.append('back=' + ('.true.' if back else '.false.'))
    if f != 'LEN_TRIM' and rk != 4:
        args.append(f'kind={rk}')
    return f'  integer({rk}), parameter :: p{k} = {name}({", ".join(args)})'


def write(k, case):
    if case[0] in ('CHAR', 'ACHAR'):
        return f"  write (*, '(z16.16)') ichar(p{k}, kind=8)"
    return f"  write (*, '(z16.16)') int(p{k}, 8)"


def codes_literal(codes):
    """The codes as a C++ UTF-32 literal (its length beside it: a code may
    be 0)."""
    return 'U"' + ''.join(f'\\U{c:08X}' if c > 0x7E or c < 0x20 or chr(c) in '"\\' else chr(c) for c in codes) + '"'


def main():
    cs = search_cases() + len_trim_cases() + code_cases()
    codes, results = compile_time_folds(cs, declaration, write)
    rows = []
    for (f, kind, s, o, back, rk, i), d, r in zip(cs, codes, results):
        value = signed(r[0], 8) if r else 0
        rows.append(f'"{f}", {kind}, {codes_literal(s)}, {len(s)}, {codes_literal(o)}, {len(o)}, {back}, {rk}, '
                    f'{i}, {d}, {value}')
    write_golden(__file__, 'character_fold_golden.inc', [
        'intrinsic, character kind (1 or 4), STRING (or C) codes and length, SUBSTRING or SET codes',
        'and length, BACK (-1 absent, 0 .FALSE., 1 .TRUE.), result INTEGER kind (0 for CHAR and',
        "ACHAR), I of CHAR and ACHAR, gfortran's diagnostic (0 none, 6 refused by the intrinsic: no",
        'value), the folded value (a character as its code)',
    ], rows, FOLDER)


if __name__ == '__main__':
    main()
