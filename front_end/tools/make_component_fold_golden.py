#!/usr/bin/env python3
"""Writes tests/front_end/expr/diff/component_fold_golden.inc: gfortran 12's
compile-time folding of components, elements and sections of derived-type
constants, substrings of character constants, and the LEN and KIND
enquiries, as a table of (the test's tree, the folded INTEGER values or the
folded characters).

The constants are PARAMETERs, so gfortran folds every selection at compile
time; the program prints what it folded.  The test builds the same
constants (the fixture's type t: n, then a(0:4, 5); p with n = 7 and
a holding 0 to 24 in element order; pa of three such, instance i holding
n = 7 + i and a(j) = 100 * i + j) and evaluates the trees against the rows.

Run by developers (needs gfortran), never by the build."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fold_golden_common as common  # noqa: E402

# (the test's tree, the Fortran expression, 'i' INTEGER values or 'c'
# characters).
CASES = [
    ('(% c n)', 'p%n', 'i'),
    ('(% ca n)', 'pa(:)%n', 'i'),
    ('(% c (elem a 2 3))', 'p%a(2,3)', 'i'),
    ('(% ca (elem a 0 1))', 'pa%a(0,1)', 'i'),
    ('(% c (section a (triplet 0 4 2) 1))', 'p%a(0:4:2,1)', 'i'),
    ('(% c (section a 1 (triplet 1 5 2)))', 'p%a(1,1:5:2)', 'i'),
    ('(% c (vsection a vec 1))', 'p%a([3,1],1)', 'i'),
    ('(% c (section a (triplet 3 2 1) 1))', 'p%a(3:2,1)', 'i'),
    ("(substr 'hello' (range 2 4))", "'hello'(2:4)", 'c'),
    ("(substr 'hello' (range 4 2))", "'hello'(4:2)", 'c'),
    ("(substr 'hello' (range 5 _))", "'hello'(5:)", 'c'),
    ("(substr 'hello' (range _ 1))", "'hello'(:1)", 'c'),
    ('(#175 c10 (text LEN))', 'c10%len', 'i'),
    ('(#175 r8 (text KIND))', 'r8%kind', 'i'),
]

PROGRAM = """program component_fold
  implicit none
  integer :: j
  type t
    integer :: n
    integer :: a(0:4, 5)
  end type
  type(t), parameter :: p = t(7, reshape([(j, j = 0, 24)], [5, 5]))
  type(t), parameter :: pa(3) = [t(7, reshape([(j, j = 0, 24)], [5, 5])), &
      t(8, reshape([(100 + j, j = 0, 24)], [5, 5])), t(9, reshape([(200 + j, j = 0, 24)], [5, 5]))]
  character(10) :: c10
  real(8) :: r8
{body}
end program
"""


def main():
    lines = []
    for k, (_, fortran, form) in enumerate(CASES):
        if form == 'i':
            lines.append(f"  print '(a,i0,a,*(1x,i0))', 'case ', {k}, ':', {fortran}")
        else:
            lines.append(f"  print '(a,i0,a,a,a)', 'case ', {k}, ':[', {fortran}, ']'")
    source = PROGRAM.format(body='\n'.join(lines))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, 'component_fold.f90')
        with open(path, 'w') as f:
            f.write(source)
        exe = os.path.join(tmp, 'component_fold')
        subprocess.run(['gfortran', '-o', exe, path], check=True)
        out = subprocess.run([exe], capture_output=True, text=True, check=True).stdout
    results = {}
    for line in out.splitlines():
        head, _, rest = line.partition(':')
        results[int(head.split()[1])] = rest
    rows = []
    for k, (tree, _, form) in enumerate(CASES):
        r = results[k]
        if form == 'i':
            values = ', '.join(r.split())
            rows.append(f'"{tree}", {{{values}}}, nullptr')
        else:
            text = r.strip()[1:-1]
            rows.append(f'"{tree}", {{}}, "{text}"')
    common.write_golden(__file__, 'component_fold_golden.inc',
                        ['gfortran 12 compile-time folding of components of constants, substrings',
                         'of constants and the LEN and KIND enquiries: tree, INTEGER values, characters'],
                        rows, ('tests', 'front_end', 'expr', 'diff'))


if __name__ == '__main__':
    main()
