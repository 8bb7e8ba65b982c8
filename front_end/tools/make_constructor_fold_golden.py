"""Writes tests/front_end/expr/diff/constructor_fold_golden.inc: gfortran's
compile-time folding of array constructors with implied DOs and type
specifiers, each case declared as an array PARAMETER and its elements
printed as words (the element count first).

Rows: result type (1 INTEGER, 2 REAL, 3 CHARACTER), kind, the Fortran
constructor, its tree (the S-expression form of the expression tests, the
DO variables i and j), gfortran's diagnostic code (fold_golden_common),
the number of words and the words: the element count, then per element
the value's bits (INTEGER and REAL) or its character codes (CHARACTER,
after the length).

Run by developers (gfortran 12 on the PATH), never by the build.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fold_golden_common as common  # noqa: E402

INTEGER, REAL, CHARACTER = 1, 2, 3


def ido(item, v, limits):
    return f'(iodo {item} (dospec {v} {limits}))'


def cases():
    return [
        (INTEGER, 4, '[(i*2+1, i=1,5)]', '(array ' + ido('(+ (* i 2) 1)', 'i', '1 5') + ')'),
        (INTEGER, 4, '[(-(i), i=10,1,-3)]', '(array ' + ido('(- (paren i))', 'i', '10 1 (- 3)') + ')'),
        (INTEGER, 4, '[(7-3*i, i=1,4)]', '(array ' + ido('(- 7 (* 3 i))', 'i', '1 4') + ')'),
        (INTEGER, 4, '[(i, i=1,0)]', '(array ' + ido('i', 'i', '1 0') + ')'),
        (INTEGER, 4, '[(i, i=5,1)]', '(array ' + ido('i', 'i', '5 1') + ')'),
        (INTEGER, 4, '[((j, j=1,i), i=1,3)]', '(array ' + ido(ido('j', 'j', '1 i'), 'i', '1 3') + ')'),
        (INTEGER, 4, '[((j, j=1,i), i=3,0,-1)]',
         '(array ' + ido(ido('j', 'j', '1 i'), 'i', '3 0 (- 1)') + ')'),
        (INTEGER, 4, '[((i+10*j, j=1,2), i=1,3)]',
         '(array ' + ido(ido('(+ i (* 10 j))', 'j', '1 2'), 'i', '1 3') + ')'),
        (INTEGER, 4, '[(i, i=1,3), (i, i=1,2)]',
         '(array ' + ido('i', 'i', '1 3') + ' ' + ido('i', 'i', '1 2') + ')'),
        (INTEGER, 4, '[0, ([i, -i], i=1,3), 9]', '(array 0 ' + ido('(array i (- i))', 'i', '1 3') + ' 9)'),
        (INTEGER, 4, '[(5, i=1,3)]', '(array ' + ido('5', 'i', '1 3') + ')'),
        (INTEGER, 4, '[(i*1000000000, i=1,10)]', '(array ' + ido('(* i 1000000000)', 'i', '1 10') + ')'),
        (INTEGER, 4, '[(i*100000000, i=1,21)]', '(array ' + ido('(* i 100000000)', 'i', '1 21') + ')'),
        (INTEGER, 4, '[(i*100000000, i=-21,-1)]', '(array ' + ido('(* i 100000000)', 'i', '(- 21) (- 1)') + ')'),
        (INTEGER, 8, '[integer(8) :: (i*3, i=1,4)]', '(array (#13 8) ' + ido('(* i 3)', 'i', '1 4') + ')'),
        (INTEGER, 8, '[integer(8) :: 1, 1099511627776_8]', '(array (#13 8) 1 (kind 1099511627776 8))'),
        (INTEGER, 2, '[integer(2) :: (i, i=1,3), 40000]', '(array (#13 2) ' + ido('i', 'i', '1 3') + ' 40000)'),
        (INTEGER, 1, '[integer(kind=1) :: -5, 7]', '(array (#13 (kw kind 1)) (- 5) 7)'),
        (INTEGER, 8, '[(i*3000000000_8, i=1,3)]', '(array ' + ido('(* i (kind 3000000000 8))', 'i', '1 3') + ')'),
        (REAL, 4, '[real :: 1, 2.5, (i, i=1,3)]', '(array (#14) 1 2.5 ' + ido('i', 'i', '1 3') + ')'),
        (REAL, 4, '[(1.5, i=1,4)]', '(array ' + ido('1.5', 'i', '1 4') + ')'),
        (REAL, 4, '[(2.0*i, i=1,5)]', '(array ' + ido('(* 2.0 i)', 'i', '1 5') + ')'),
        (REAL, 8, '[real(8) :: (i*0.1, i=1,3)]', '(array (#14 8) ' + ido('(* i 0.1)', 'i', '1 3') + ')'),
        (REAL, 8, '[(i*0.5_8, i=1,3)]', '(array ' + ido('(* i (kind 0.5 8))', 'i', '1 3') + ')'),
        (REAL, 8, '[double precision :: 1.25, 3]', '(array (#15) 1.25 3)'),
        (CHARACTER, 1, "[character(len=3) :: 'a', 'bcd', 'efghi']", "(array (#18 (kw len 3)) 'a' 'bcd' 'efghi')"),
        (CHARACTER, 1, "[character(len=2) :: ('xy', i=1,3)]", "(array (#18 (kw len 2)) " + ido("'xy'", 'i', '1 3') + ')'),
        (CHARACTER, 1, "[character(2) :: 'abc', 'd']", "(array (#18 2) 'abc' 'd')"),
        (CHARACTER, 1, "['ab', 'cd', 'ef']", "(array 'ab' 'cd' 'ef')"),
        (CHARACTER, 1, "['ab', 'cde']", "(array 'ab' 'cde')"),
        (CHARACTER, 1, "[('ab'//'c', i=1,2)]", "(array " + ido("(// 'ab' 'c')", 'i', '1 2') + ')'),
        (CHARACTER, 1, "[character(len=0) :: 'a', 'b']", "(array (#18 (kw len 0)) 'a' 'b')"),
    ]


def type_text(case):
    t, k = case[0], case[1]
    if t == INTEGER:
        return f'integer({k})'
    if t == REAL:
        return f'real({k})'
    return f'character(kind={k}, len=*)'


def declaration(k, case):
    return f'  {type_text(case)}, parameter :: p{k}(*) = {case[2]}'


def write(k, case):
    t, kind = case[0], case[1]
    fmt = "'(*(z0:,1x))'"
    if t == INTEGER:
        return f'  write (*, {fmt}) size(p{k}, kind=8), int(p{k}, 8)'
    if t == REAL:
        return f'  write (*, {fmt}) size(p{k}, kind=8), (transfer(p{k}(i), 0_{kind}), i = 1, size(p{k}))'
    return (f'  write (*, {fmt}) size(p{k}, kind=8), len(p{k}), '
            f'((ichar(p{k}(i)(j:j)), j = 1, len(p{k})), i = 1, size(p{k}))')


def main():
    common.HEAD.append('  integer :: i, j')
    # A constructor gfortran refuses has no value, like an intrinsic's
    # refusal.
    common.DIAGNOSTICS['Error: Different CHARACTER lengths'] = common.INTRINSIC_REFUSED
    cs = cases()
    codes, results = common.compile_time_folds(cs, declaration, write)
    rows = []
    for c, d, r in zip(cs, codes, results):
        words = ', '.join('0x%xULL' % w for w in r)
        rows.append('%d, %d, "%s", "%s", %d, %d, {%s}' % (c[0], c[1], c[2].replace('"', '\\"'),
                                                       c[3].replace('"', '\\"'), d, len(r), words))
    common.write_golden(__file__, 'constructor_fold_golden.inc', [
        'result type (1 INTEGER, 2 REAL, 3 CHARACTER), kind, the Fortran constructor, its tree,',
        'gfortran diagnostic (0 none, 1 underflow warning, 2 division by zero, 3 NaN, 4 overflow',
        'error, 5 overflow warning, 6 refused: differing CHARACTER lengths), the number of words and the words:',
        'the element count, then the elements (INTEGER and REAL: their bits; CHARACTER: the',
        'length, then the character codes)',
    ], rows, folder=('tests', 'front_end', 'expr', 'diff'))


if __name__ == '__main__':
    main()
