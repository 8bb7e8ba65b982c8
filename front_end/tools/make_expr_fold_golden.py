#!/usr/bin/env python3
"""Differential golden table of constant expressions of operators and
literals against gfortran's own constant folding.

Each case is one expression, written twice: as Fortran, which gfortran 12
folds in a PARAMETER declaration,

    integer(8), parameter :: p7 = 100_1 + 27_2

and as the S-expression the tests build into a tree for this system's
expression driver ((+ (kind 100 1) (kind 27 2))).  The cases cover what the
operator goldens of the constant folder do not: the expression forms.
Typing and promotion across mixed INTEGER and LOGICAL kinds, literals with
a kind suffix at the limits of their kinds, complex literals of mixed kinds
and their parts, concatenation and comparisons of CHARACTER values with
blank padding, also of CHARACTER(KIND=4).

gfortran's diagnostics come from a default range-checked compile, the
values from a second compile (-fno-range-check for the refused cases), see
fold_golden_common.py.  The value of each case is written as hexadecimal
words: an INTEGER as its 64-bit two's complement, a LOGICAL as 1 or 0, a
REAL as its bits, a COMPLEX as the bits of its two parts, a CHARACTER value
as its length and then one word for each character's code.  Writes
tests/front_end/expr/diff/expr_fold_golden.inc.  The tests never run
gfortran; run this script (with gfortran on the path) to regenerate.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fold_golden_common as common  # noqa: E402

INTEGER, LOGICAL, REAL, COMPLEX, CHARACTER = 1, 4, 2, 5, 3

# gfortran's diagnostics of literals, beside those of the arithmetic: they
# refuse the constant (6, 7) or warn (8).
LITERAL_DIAGNOSTICS = {
    'Error: Integer too big for its kind': 6,
    'Error: Real constant overflows its kind': 7,
    'Warning: Real constant underflows its kind': 8,
}

INTEGER_KINDS = (1, 2, 4, 8)


def integer_cases():
    out = []
    values = {1: (100, -7, 127), 2: (300, -2, 32767), 4: (70000, -9, 2147483647), 8: (5000000000, -3, 9)}
    ops = (('+', '+'), ('-', '-'), ('*', '*'), ('/', '/'))
    for ka in INTEGER_KINDS:
        for kb in INTEGER_KINDS:
            for i, (f, s) in enumerate(ops):
                a = values[ka][i % 3]
                b = values[kb][(i + 1) % 3]
                fa = f'({a}_{ka})' if a < 0 else f'{a}_{ka}'
                fb = f'({b}_{kb})' if b < 0 else f'{b}_{kb}'
                sa = f'(- (kind {-a} {ka}))' if a < 0 else f'(kind {a} {ka})'
                sb = f'(- (kind {-b} {kb}))' if b < 0 else f'(kind {b} {kb})'
                out.append((INTEGER, max(ka, kb), f'{fa} {f} {fb}', f'({s} {sa} {sb})'))
    # Overflow of the result kind, powers, signs and parentheses.
    for k, big in ((1, 100), (2, 200), (4, 50000), (8, 4000000000)):
        out.append((INTEGER, k, f'{big}_{k} * {big}_{k}', f'(* (kind {big} {k}) (kind {big} {k}))'))
        out.append((INTEGER, k, f'-(3_{k} ** 3_{k})', f'(- (paren (** (kind 3 {k}) (kind 3 {k}))))'))
    out.append((INTEGER, 4, '2 ** 30 + (2 ** 30 - 1)', '(+ (** 2 30) (paren (- (** 2 30) 1)))'))
    out.append((INTEGER, 8, '(-7_8) / 2_1 * 3_2', '(* (/ (- (kind 7 8)) (kind 2 1)) (kind 3 2))'))
    return out


def logical_cases():
    out = []
    ops = (('.and.', '.and.'), ('.or.', '.or.'), ('.eqv.', '.eqv.'), ('.neqv.', '.neqv.'))
    for ka in INTEGER_KINDS:
        for kb in INTEGER_KINDS:
            for i, (f, s) in enumerate(ops):
                a = ('.true.', '.false.')[i % 2]
                b = ('.true.', '.false.')[(i // 2 + ka) % 2]
                out.append((LOGICAL, max(ka, kb), f'{a}_{ka} {f} {b}_{kb}', f'({s} (kind {a} {ka}) (kind {b} {kb}))'))
    out.append((LOGICAL, 4, '.not. (1_1 < 2_8 .and. 3.0 > 2.5_8)', '(.not. (paren (.and. (< (kind 1 1) (kind 2 8)) (> 3.0 (kind 2.5 8)))))'))
    return out


def literal_cases():
    out = []
    for k, h in ((1, 127), (2, 32767), (4, 2147483647), (8, 9223372036854775807)):
        out.append((INTEGER, k, f'{h}_{k}', f'(kind {h} {k})'))
        out.append((INTEGER, k, f'-{h + 1}_{k}', f'(- (kind {h + 1} {k}))'))
        out.append((INTEGER, k, f'{h + 1}_{k}', f'(kind {h + 1} {k})'))
    for text in ('1.0e-40', '1.0e-50', '3.4028235e38', '1.0e39', '0.1', '1.00000005960464477539062500001',
                 '16777217.0'):
        out.append((REAL, 4, f'{text}_4', f'(kind {text} 4)'))
    for text in ('0.1', '1.0e-320', '1.0e308', '2.0e308'):
        out.append((REAL, 8, f'{text}_8', f'(kind {text} 8)'))
    return out


def complex_cases():
    out = []
    parts = (('1', '1', 4), ('1.5_4', '2.5_8', 8), ('2.5_8', '1', 8), ('-1.5', '+0.25', 4),
             ('3_8', '0.1', 4), ('1.0e-40_4', '7', 4))
    def s(p):
        if p[0] in '-+':
            return f'({p[0]} {s(p[1:])})'
        if '_' in p:
            v, k = p.split('_')
            return f'(kind {v} {k})'
        return p
    for a, b, k in parts:
        out.append((COMPLEX, k, f'({a}, {b})', f'(cplx {s(a)} {s(b)})'))
        out.append((COMPLEX, k, f'-({a}, {b}) * 2.0_{k}', f'(* (- (cplx {s(a)} {s(b)})) (kind 2.0 {k}))'))
    out.append((COMPLEX, 8, '1.0_4 * (0, 1.0_8)', '(* (kind 1.0 4) (cplx 0 (kind 1.0 8)))'))
    return out


def character_cases():
    out = []
    for a, b in (("'AB'", "'CDE'"), ("'A'", "''"), ("''", "''"), ("'x '", "' y'")):
        out.append((CHARACTER, 1, f'{a} // {b}', f"(// {a} {b})"))
    out.append((CHARACTER, 4, "4_'AB' // 4_'CDE'", "(// (kind 'AB' 4) (kind 'CDE' 4))"))
    rel = (('<', '<'), ('<=', '<='), ('==', '=='), ('/=', '/='), ('>', '>'), ('>=', '>='))
    pairs = (("'AB'", "'AB  '"), ("'AB'", "'AB!'"), ("'AB '", "'AB'"), ("'B'", "'AZZ'"), ("''", "' '"),
             ("'ab'", "'AB'"))
    for i, (a, b) in enumerate(pairs):
        for f, s in rel:
            out.append((LOGICAL, 4, f'{a} {f} {b}', f'({s} {a} {b})'))
    for f, s in rel:
        out.append((LOGICAL, 4, f"4_'AB' {f} 4_'AB  '", f"({s} (kind 'AB' 4) (kind 'AB  ' 4))"))
        out.append((LOGICAL, 4, f"4_'AB' {f} 4_'AA~'", f"({s} (kind 'AB' 4) (kind 'AA~' 4))"))
        out.append((LOGICAL, 4, f"1_1 {f} 1.0_8", f"({s} (kind 1 1) (kind 1.0 8))"))
        if f in ('==', '/='):
            out.append((LOGICAL, 4, f"(1.0, 2.0) {f} (1, 2)", f"({s} (cplx 1.0 2.0) (cplx 1 2))"))
    return out


# Named complex constants whose parts are selected: name, kind, value as
# Fortran and as a tree.
NAMED = [
    ('z1', 4, '(1.5, -2.25)', '(cplx 1.5 (- 2.25))'),
    ('z2', 8, '(0.1_8, 3)', '(cplx (kind 0.1 8) 3)'),
    ('z3', 8, '(1.0e-40_4, 2.5_8)', '(cplx (kind 1.0e-40 4) (kind 2.5 8))'),
]


def part_cases():
    out = []
    for name, k, _, _ in NAMED:
        for part in ('re', 'im'):
            out.append((REAL, k, f'{name}%{part}', f'({part} {name})'))
            out.append((REAL, k, f'{name}%{part} * 2.0_{k} - 1', f'(- (* ({part} {name}) (kind 2.0 {k})) 1)'))
    return out


def cases():
    return (integer_cases() + logical_cases() + literal_cases() + complex_cases() + character_cases() +
            part_cases())


def type_text(case):
    t, k = case[0], case[1]
    if t == INTEGER:
        return f'integer({k})'
    if t == LOGICAL:
        return f'logical({k})'
    if t == REAL:
        return f'real({k})'
    if t == COMPLEX:
        return f'complex({k})'
    return f'character(kind={k}, len=*)'


def declaration(k, case):
    return f'  {type_text(case)}, parameter :: p{k} = {case[2]}'


def write(k, case):
    t, kind = case[0], case[1]
    fmt = "'(*(z0:,1x))'"
    if t == INTEGER:
        return f'  write (*, {fmt}) ' + (f'p{k}' if kind == 8 else f'int(p{k}, 8)')
    if t == LOGICAL:
        return f'  write (*, {fmt}) merge(1, 0, p{k})'
    if t == REAL:
        return f'  write (*, {fmt}) transfer(p{k}, 0_{kind})'
    if t == COMPLEX:
        return f'  write (*, {fmt}) transfer(real(p{k}), 0_{kind}), transfer(aimag(p{k}), 0_{kind})'
    return f'  write (*, {fmt}) len(p{k}), (ichar(p{k}(i:i)), i = 1, len(p{k}))'


def main():
    common.HEAD.append('  integer :: i')
    for name, k, fortran, _ in NAMED:
        common.HEAD.append(f'  complex({k}), parameter :: {name} = {fortran}')
    common.DIAGNOSTICS.update(LITERAL_DIAGNOSTICS)
    common.ACCEPTED = common.ACCEPTED + (8,)
    cs = cases()
    codes, results = common.compile_time_folds(cs, declaration, write)
    rows = []
    for c, d, r in zip(cs, codes, results):
        words = ', '.join('0x%xULL' % w for w in r)
        rows.append('%d, %d, "%s", "%s", %d, %d, {%s}' % (c[0], c[1], c[2].replace('"', '\\"'),
                                                       c[3].replace('"', '\\"'), d, len(r), words))
    path = os.path.join(common.ROOT, 'tests', 'front_end', 'expr', 'diff', 'expr_fold_golden.inc')
    with open(path.replace('expr_fold_golden', 'expr_fold_golden_names'), 'w') as f:
        f.write(f'// generated by front_end/tools/{os.path.basename(__file__)}; do not edit\n')
        f.write('// the named COMPLEX constants of the table: name, kind, value as a tree\n')
        for name, k, _, tree in NAMED:
            f.write('{"%s", %d, "%s"},\n' % (name, k, tree))
    with open(path, 'w') as f:
        f.write(f'// generated by front_end/tools/{os.path.basename(__file__)}; do not edit\n')
        f.write('// result type (1 INTEGER, 2 REAL, 3 CHARACTER, 4 LOGICAL, 5 COMPLEX), kind, the Fortran\n')
        f.write('// expression, its tree, gfortran diagnostic (0 none, 1 underflow warning, 2 division by\n')
        f.write('// zero, 3 NaN, 4 overflow error, 5 overflow warning, 6 integer too big for its kind, 7 real\n')
        f.write('// constant overflows its kind, 8 real constant underflows its kind), the number of words and the words\n')
        f.write('// of the folded value (-fno-range-check where refused)\n')
        for row in rows:
            f.write('{' + row + '},\n')


if __name__ == '__main__':
    main()
