#!/usr/bin/env python3
"""Writes tests/front_end/expr/diff/structure_fold_golden.inc: gfortran 12's
compile-time folding of structure constructors, compared component by
component (gfortran's layout of a derived type is not this system's).

Seven types (the test builds the same ones in this system's layout, at the
offsets listed here):
  t   INTEGER i; REAL(8) r; INTEGER a(3)
  d   INTEGER(2) :: k = 5; REAL :: x = 1.5; INTEGER m
  p1  INTEGER :: u = 1;  p2 EXTENDS(p1) REAL :: v = 2.5;
  p3  EXTENDS(p2) INTEGER(8) w
  c   CHARACTER(5) :: s = 'ab'; COMPLEX z
  k   INTEGER(1) b; INTEGER(8) l; REAL f; REAL(8) g
  n   TYPE(t) inner; INTEGER :: j = 4
  np  TYPE(p1) pp; INTEGER q
Each case is a PARAMETER of one type, compiled alone with -std=f2018: a
case gfortran refuses has no words.  An accepted one is copied to a
variable (gfortran 12 mis-folds some selections of a PARAMETER's
components) and its leaves are printed as integers: INTEGER values as
they are, REAL and COMPLEX values as their bits (TRANSFER), characters as
their codes.  Each row gives, per leaf, its offset and size in this
system's layout and the value of its bytes (little-endian).

Run by developers (needs gfortran), never by the build."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fold_golden_common as common  # noqa: E402

TYPES = """  type t
    integer :: i
    real(8) :: r
    integer :: a(3)
  end type
  type d
    integer(2) :: k = 5
    real :: x = 1.5
    integer :: m
  end type
  type p1
    integer :: u = 1
  end type
  type, extends(p1) :: p2
    real :: v = 2.5
  end type
  type, extends(p2) :: p3
    integer(8) :: w
  end type
  type c
    character(5) :: s = 'ab'
    complex :: z
  end type
  type k
    integer(1) :: b
    integer(8) :: l
    real :: f
    real(8) :: g
  end type
  type n
    type(t) :: inner
    integer :: j = 4
  end type
  type np
    type(p1) :: pp
    integer :: q
  end type
"""

# Leaves of each type: (the Fortran selection after the variable, how it
# prints, offset and size in this system's layout).  Forms: 'i' an
# INTEGER, 'r4'/'r8' a REAL's bits, 'c4' a default COMPLEX's bits (one
# 8-byte word, real part first), 'ch' one character's code.
LEAVES = {
    't': [('%i', 'i', 0, 4), ('%r', 'r8', 8, 8), ('%a(1)', 'i', 16, 4), ('%a(2)', 'i', 20, 4),
          ('%a(3)', 'i', 24, 4)],
    'd': [('%k', 'i', 0, 2), ('%x', 'r4', 4, 4), ('%m', 'i', 8, 4)],
    'p2': [('%u', 'i', 0, 4), ('%v', 'r4', 4, 4)],
    'p3': [('%u', 'i', 0, 4), ('%v', 'r4', 4, 4), ('%w', 'i', 8, 8)],
    'c': [(f'%s({j}:{j})', 'ch', j - 1, 1) for j in range(1, 6)] + [('%z', 'c4', 8, 8)],
    'k': [('%b', 'i', 0, 1), ('%l', 'i', 8, 8), ('%f', 'r4', 16, 4), ('%g', 'r8', 24, 8)],
    'n': [('%inner%i', 'i', 0, 4), ('%inner%r', 'r8', 8, 8), ('%inner%a(1)', 'i', 16, 4),
          ('%inner%a(2)', 'i', 20, 4), ('%inner%a(3)', 'i', 24, 4), ('%j', 'i', 32, 4)],
    'np': [('%pp%u', 'i', 0, 4), ('%q', 'i', 4, 4)],
}

# (type, the Fortran constructor, the test's tree).
CASES = [
    ('t', 't(1, 2.5d0, [4, 5, 6])', '(#142 t 1 (kind 2.5 8) (array 4 5 6))'),
    ('t', 't(1, 3, 7)', '(#142 t 1 3 7)'),
    ('t', 't(a=[1, 2, 3], i=-4, r=0.1)', '(#142 t (kw a (array 1 2 3)) (kw i (- 4)) (kw r 0.1))'),
    ('t', 't(-7, r=1.0e10, a=-1)', '(#142 t (- 7) (kw r 1.0e10) (kw a (- 1)))'),
    ('t', 't(1.75, 2, 3)', '(#142 t 1.75 2 3)'),
    ('t', 't(2*3+1, 1.5d0/4, [1, 2, 3]*2)', '(#142 t (+ (* 2 3) 1) (/ (kind 1.5 8) 4) (* (array 1 2 3) 2))'),
    ('t', 't(i=1, r=2)', '(#142 t (kw i 1) (kw r 2))'),
    ('t', 't(1, 2.0, 3, 4)', '(#142 t 1 2.0 3 4)'),
    ('t', 't(1, 2.0, 3, i=5)', '(#142 t 1 2.0 3 (kw i 5))'),
    ('t', 't(1, 2.0, q=3)', '(#142 t 1 2.0 (kw q 3))'),
    ('t', 't(1, 2.0, [1, 2])', '(#142 t 1 2.0 (array 1 2))'),
    ('t', "t(1, 2.0, 'abc')", "(#142 t 1 2.0 'abc')"),
    ('t', 't(.true., 2.0, 3)', '(#142 t .true. 2.0 3)'),
    ('d', 'd(m=3)', '(#142 d (kw m 3))'),
    ('d', 'd(1, 2.0, 3)', '(#142 d 1 2.0 3)'),
    ('d', 'd(x=-0.25, m=7)', '(#142 d (kw x (- 0.25)) (kw m 7))'),
    ('d', 'd(k=-32768, m=-1)', '(#142 d (kw k (- 32768)) (kw m (- 1)))'),
    ('d', 'd()', '(#142 d)'),
    ('d', 'd(k=40000, m=1)', '(#142 d (kw k 40000) (kw m 1))'),
    ('p3', 'p3(w=9)', '(#142 p3 (kw w 9))'),
    ('p3', 'p3(2, 3.5, 4)', '(#142 p3 2 3.5 4)'),
    ('p3', 'p3(p2=p2(7, 0.5), w=1)', '(#142 p3 (kw p2 (#142 p2 7 0.5)) (kw w 1))'),
    ('p3', 'p3(u=5, w=6)', '(#142 p3 (kw u 5) (kw w 6))'),
    ('p3', 'p3(w=1, u=2, v=3.0)', '(#142 p3 (kw w 1) (kw u 2) (kw v 3.0))'),
    ('p3', 'p3(p2(7, 0.5), 1)', '(#142 p3 (#142 p2 7 0.5) 1)'),
    ('p3', 'p3(p2=p2(7, 0.5), u=1, w=1)', '(#142 p3 (kw p2 (#142 p2 7 0.5)) (kw u 1) (kw w 1))'),
    ('p3', 'p3()', '(#142 p3)'),
    ('p2', 'p2(v=1.0)', '(#142 p2 (kw v 1.0))'),
    ('p2', 'p2()', '(#142 p2)'),
    ('c', 'c(z=(1.0, -2.0))', '(#142 c (kw z (cplx 1.0 (- 2.0))))'),
    ('c', "c('hello world', (0.5, 0.25))", "(#142 c 'hello world' (cplx 0.5 0.25))"),
    ('c', "c('x', 3)", "(#142 c 'x' 3)"),
    ('c', "c(s='', z=1.5)", "(#142 c (kw s '') (kw z 1.5))"),
    ('c', 'c(1, (1.0, 0.0))', '(#142 c 1 (cplx 1.0 0.0))'),
    ('k', 'k(-5, 1099511627776_8, 0.1, 0.1d0)', '(#142 k (- 5) (kind 1099511627776 8) 0.1 (kind 0.1 8))'),
    ('k', 'k(127, -1, 1.0e30, 1.0d300)', '(#142 k 127 (- 1) 1.0e30 (kind 1.0e300 8))'),
    ('k', 'k(1, 2, 3.5d0, 0.1)', '(#142 k 1 2 (kind 3.5 8) 0.1)'),
    ('k', 'k(128, 0, 0.0, 0.0)', '(#142 k 128 0 0.0 0.0)'),
    ('k', 'k(-128, 9223372036854775807_8, -0.0, 2)', '(#142 k (- 128) (kind 9223372036854775807 8) (- 0.0) 2)'),
    ('n', 'n(t(1, 2.0d0, 3))', '(#142 n (#142 t 1 (kind 2.0 8) 3))'),
    ('n', 'n(inner=t(5, 6, [7, 8, 9]), j=-1)', '(#142 n (kw inner (#142 t 5 6 (array 7 8 9))) (kw j (- 1)))'),
    ('n', 'n(j=2)', '(#142 n (kw j 2))'),
    ('n', 'n(t(1, 2.0d0, 3), t(1, 2.0d0, 3))', '(#142 n (#142 t 1 (kind 2.0 8) 3) (#142 t 1 (kind 2.0 8) 3))'),
    ('np', 'np(p1(8), 3)', '(#142 np (#142 p1 8) 3)'),
    ('np', 'np(q=1, pp=p1())', '(#142 np (kw q 1) (kw pp (#142 p1)))'),
    ('np', 'np(q=1)', '(#142 np (kw q 1))'),
]

PROGRAM = """program structure_fold
  implicit none
{types}
  type({type}), parameter :: v0 = {constructor}
  type({type}) :: w
  w = v0
  print '(*(i0,1x))', {leaves}
end program
"""


def printed(selection, form):
    if form == 'i':
        return 'int(w' + selection + ', 8)'
    if form == 'r4':
        return 'transfer(w' + selection + ', 0)'
    if form in ('r8', 'c4'):
        return 'transfer(w' + selection + ', 0_8)'
    return 'iachar(w' + selection + ')'


def leaf_word(value, size):
    return value & ((1 << (8 * size)) - 1)


def main():
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for number, (type_name, constructor, tree) in enumerate(CASES):
            leaves = LEAVES[type_name]
            source = PROGRAM.format(types=TYPES, type=type_name, constructor=constructor,
                                    leaves=', &\n      '.join(printed(s, f) for s, f, _, _ in leaves))
            path = os.path.join(tmp, f'case{number}.f90')
            with open(path, 'w') as f:
                f.write(source)
            exe = os.path.join(tmp, f'case{number}')
            built = subprocess.run(['gfortran', '-std=f2018', '-o', exe, path], capture_output=True, text=True)
            words = []
            if built.returncode == 0:
                out = subprocess.run([exe], capture_output=True, text=True, check=True).stdout.split()
                for (_, _, offset, size), text in zip(leaves, out):
                    words.append(f'{{{offset}, {size}, 0x{leaf_word(int(text), size):x}ULL}}')
            rows.append(f'"{type_name}", "{constructor}", "{tree}", {int(built.returncode == 0)}, '
                        f'{{{", ".join(words)}}}')
    common.write_golden(__file__, 'structure_fold_golden.inc',
                        ['gfortran 12 compile-time folding of structure constructors: the type, the',
                         'constructor, its tree, accepted or not, and for each leaf its offset and',
                         "size in this system's layout and the value of its bytes"],
                        rows, ('tests', 'front_end', 'expr', 'diff'))


if __name__ == '__main__':
    main()
