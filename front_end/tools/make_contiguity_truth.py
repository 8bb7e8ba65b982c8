#!/usr/bin/env python3
"""Writes tests/front_end/intrinsics/diff/contiguity_truth.inc: what
IS_CONTIGUOUS says at run time of each designator of the compile-time
contiguity table (tests/front_end/intrinsics/contiguity_cases.h, whose
texts key the rows), under several values of the extents and subscripts
not known at compile time: n, m and k, the actual arguments of the
assumed-shape dummies (contiguous, or every second element) and the
targets of the pointers.  The values include those that make a section
whole or a single element, so that an answer decided at compile time is
tested against each of them.

The program is built with gfortran 12 with bounds checking (so no row
reads outside its array) and run once; every row a designator, a run
label and the answer (1 contiguous, 0 not).

gfortran 12 answers IS_CONTIGUOUS of an associate name, and of a section
of one, as if the name were a whole array (y => a(3,:) is called
contiguous although its elements lie ten apart, as writes through y
show); those rows are measured by passing the designator to an
assumed-rank dummy, whose descriptor keeps the selector's layout, and
asking there.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fold_golden_common import write_golden  # noqa: E402

INTRINSICS_DIFF = ('tests', 'front_end', 'intrinsics', 'diff')

# (designator, condition for the row to be valid in a run, or None).
FIXED = [
    'a', 'a(:, 3)', 'a(3, :)', 'a(2:5, 1)', 'a(2:5, 1:2)', 'a(:, :)', 'a(1:10, 1:10)', 'a(2:2, 3:3)',
    'a(5:4, 1:2)', 'a(1:10:2, 1)', 'a(:, 1:10:2)', 'a(10:1:-1, 1)', 'a(1:10:k, 1)', 'a(1:n:2, 1)',
    'a(3:3:2, :)', 'a(3:3:2, n:m)', 'a(:, 5:5:3)', 'a(:, n:m)', 'a(:, n)', 'a(n, :)', 'a(n:m, 1)',
    'a(1:n, 1:2)', 'a(1:n, :)', 'a(2:5, n:m)',
    'z%re', 'z%im', 'z1%re', 'z(2:3)%re', 'z(1:1)%im',
    't%x', 't1%x', 't(1:1)%x', 't(2:3)%x', 'u%x', 'u(2:3)%x', 'u(1:5:2)%x',
    's%arr', 's%arr(2:3)', 's%arr(1:10:2)',
    'a(v, 1)', 't(v)%x', 'u(v)%x',
]
ASSOCIATED = ['y', 'y(2:3)', 'y2(:, :)', 'y2(1:2, 1)', 'y2(1, :)']
EXTENTS = [
    ('an(2:5, :)', None), ('an(:, 2)', 'n >= 2'), ('an(:, :)', None), ('an(:, 1:2)', 'n >= 2'),
    ('an(3, :)', None), ('an(2:5, 1)', None),
    ('b', None), ('b(2:5, 1:2)', 'n >= 5 .and. m >= 2'), ('b(3, :)', 'n >= 3'), ('b(:, 2)', 'm >= 2'),
    ('b(:, 1:2)', 'm >= 2'), ('b(:, :)', None), ('b(1:n, 1:2)', 'm >= 2'), ('b(2:5, 1)', 'n >= 5'),
]
ASSUMED_SIZE = ['d(:, 2)', 'd(2:5, 3)', 'd(:, 1:2)', 'd(2:5, 1:2)', 'd(1:10:2, 1)']
ASSUMED_SHAPE = [
    ('as', None), ('as(1:1)', None), ('as(2:3)', 'n >= 3'), ('as2(:, 1)', None), ('asc', None),
    ('asc(2:3)', 'n >= 3'), ('asc(1:6:2)', 'n >= 6'), ('zs%re', None), ('tas%x', None),
]
POINTERS = [('al', None), ('al(2:3)', 'n >= 3'), ('p', None), ('cp', None), ('cp(2:3)', 'n >= 3')]


class Program:
    def __init__(self):
        self.rows = []  # designator of each printed row number

    def ask(self, designator, condition=None, through_dummy=False):
        row = len(self.rows)
        self.rows.append(designator)
        if through_dummy:
            line = f'call through_dummy({row}, {designator})'
        else:
            line = f"print '(I0,1X,L1)', {row}, is_contiguous({designator})"
        return f'    if ({condition}) {line}' if condition else f'    {line}'

    def source(self):
        m = ['module contiguity_truth', '  implicit none',
             '  type two', '    real :: x, y', '  end type',
             '  type one', '    real :: x', '  end type',
             '  type holder', '    real :: arr(10)', '  end type',
             'contains',
             '  subroutine through_dummy(row, x)',
             '    integer, intent(in) :: row',
             '    real, intent(in) :: x(..)',
             "    print '(I0,1X,L1)', row, is_contiguous(x)",
             '  end subroutine',
             '  subroutine fixed(n, m, k)',
             '    integer, intent(in) :: n, m, k',
             '    real, target :: a(10,10)',
             '    integer :: v(2)',
             '    complex :: z(4), z1(1)',
             '    type(two) :: t(5), t1(1)',
             '    type(one) :: u(5)',
             '    type(holder) :: s',
             '    a = 0', '    v = [2, 4]']
        m += [self.ask(d) for d in FIXED]
        m += ['    associate (y => a(3,:), y2 => a(1:2,:))']
        m += [self.ask(d, through_dummy=True) for d in ASSOCIATED]
        m += ['    end associate', '  end subroutine',
              '  subroutine extents(n, m, an, b)',
              '    integer, intent(in) :: n, m',
              '    real :: an(10, n), b(n, m)']
        m += [self.ask(d, c) for d, c in EXTENTS]
        m += ['  end subroutine',
              '  subroutine assumed_size(d)',
              '    real :: d(10, *)']
        m += [self.ask(d) for d in ASSUMED_SIZE]
        m += ['  end subroutine',
              '  subroutine assumed_shape(n, as, as2, asc, zs, tas)',
              '    integer, intent(in) :: n',
              '    real :: as(:), as2(:,:)',
              '    real, contiguous :: asc(:)',
              '    complex :: zs(:)',
              '    type(two) :: tas(:)']
        m += [self.ask(d, c) for d, c in ASSUMED_SHAPE]
        m += ['  end subroutine',
              '  subroutine pointers(n, strided)',
              '    integer, intent(in) :: n',
              '    logical, intent(in) :: strided',
              '    real, allocatable :: al(:)',
              '    real, pointer :: p(:)',
              '    real, pointer, contiguous :: cp(:)',
              '    real, target, save :: store(100)',
              '    allocate (al(n))',
              '    if (strided) then', '      p => store(1:2*n:2)', '    else', '      p => store(1:n)', '    end if',
              '    cp => store(1:n)']
        m += [self.ask(d, c) for d, c in POINTERS]
        m += ['    deallocate (al)', '  end subroutine', 'end module contiguity_truth', '']
        p = ['program contiguity_truth_runs', '  use contiguity_truth', '  implicit none',
             '  real :: big(100), big2(20, 20)', '  complex :: cbig(100)', '  type(two) :: tbig(100)',
             '  big = 0', '  big2 = 0', '  cbig = 0']
        for n, mm, k in [(1, 1, 1), (1, 10, 2), (3, 3, 1), (2, 9, 2), (10, 10, 1), (1, 2, 2), (4, 7, 1)]:
            p += [f"  print '(A)', 'run n={n} m={mm} k={k}'", f'  call fixed({n}, {mm}, {k})']
        for n, mm in [(1, 1), (1, 5), (3, 1), (5, 2), (5, 3), (6, 1), (10, 10)]:
            p += [f"  print '(A)', 'run n={n} m={mm}'", f'  call extents({n}, {mm}, big, big)']
        p += ["  print '(A)', 'run d(10,100)'", '  call assumed_size(big)']
        for n, mm in [(1, 1), (6, 3)]:
            for step in (1, 2):
                last = step * n
                what = 'contiguous' if step == 1 else 'every second element'
                p += [f"  print '(A)', 'run n={n} m={mm}, {what}'",
                      f'  call assumed_shape({n}, big(1:{last}:{step}), big2(1:{last}:{step}, 1:{mm}), '
                      f'big(1:{last}:{step}), cbig(1:{last}:{step}), tbig(1:{last}:{step}))']
        for n in (1, 6):
            for strided in ('.false.', '.true.'):
                what = 'every second element' if strided == '.true.' else 'contiguous'
                p += [f"  print '(A)', 'run n={n}, p => {what}'", f'  call pointers({n}, {strided})']
        p += ['end program contiguity_truth_runs', '']
        return '\n'.join(m + p)


def main():
    prog = Program()
    text = prog.source()
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'contiguity_truth.f90')
        exe = os.path.join(tmp, 'contiguity_truth')
        with open(src, 'w') as f:
            f.write(text)
        subprocess.run(['gfortran', '-fcheck=bounds', '-ffree-line-length-none', '-o', exe, src], check=True,
                       cwd=tmp)
        out = subprocess.run([exe], capture_output=True, text=True, check=True, cwd=tmp).stdout
    rows, run = [], None
    for line in out.splitlines():
        line = line.strip()
        if line.startswith('run '):
            run = line[4:]
            continue
        number, answer = line.split()
        designator = prog.rows[int(number)]
        rows.append(f'"{designator}", "{run}", {1 if answer == "T" else 0}')
    write_golden(__file__, 'contiguity_truth.inc',
                 ['designator (a text of the contiguity table), run (the values of that run),',
                  "gfortran 12's IS_CONTIGUOUS at run time (1 contiguous, 0 not)"],
                 rows, folder=INTRINSICS_DIFF)


if __name__ == '__main__':
    main()
