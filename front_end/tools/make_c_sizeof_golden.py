#!/usr/bin/env python3
"""Writes tests/front_end/expr/diff/c_sizeof_golden.inc: what gfortran 12
says of C_SIZEOF (ISO_C_BINDING) applied to variables and constants of
13 types and kinds (INTEGER 1, 2, 4 and 8; REAL 4 and 8; COMPLEX 4 and 8;
LOGICAL 1, 2, 4 and 8; CHARACTER(1)) as scalars, rank-one arrays (1:5),
3 x 4 and 2 x 0 arrays, POINTER scalars, and literal constants.

Each case is compiled alone with -fsyntax-only: an error refuses it.  The
accepted cases are compiled together and the program prints each size.
A row is (type, kind, form, accepted, size; -1 when refused).  The test
builds the same argument and compares the choice and the size; the
messages are this system's own.

Run by developers (needs gfortran), never by the build."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fold_golden_common as common  # noqa: E402

TYPES = [
    ('INTEGER', 1), ('INTEGER', 2), ('INTEGER', 4), ('INTEGER', 8),
    ('REAL', 4), ('REAL', 8),
    ('COMPLEX', 4), ('COMPLEX', 8),
    ('LOGICAL', 1), ('LOGICAL', 2), ('LOGICAL', 4), ('LOGICAL', 8),
    ('CHARACTER', 1),
]
# The forms: the declaration's suffix (dimensions or attributes).
FORMS = {
    'scalar': '',
    'vector': ', dimension(5)',
    'matrix': ', dimension(3, 4)',
    'empty': ', dimension(2, 0)',
    'pointer': ', pointer',
}
POINTER_TYPES = [('INTEGER', 4), ('REAL', 8), ('LOGICAL', 1), ('CHARACTER', 1)]
LITERALS = {
    ('INTEGER', 1): '1_1', ('INTEGER', 4): '1', ('INTEGER', 8): '1_8',
    ('REAL', 4): '1.0', ('REAL', 8): '1.0d0', ('COMPLEX', 4): '(1.0, 2.0)',
    ('LOGICAL', 1): '.true._1', ('LOGICAL', 4): '.true.', ('CHARACTER', 1): "'a'",
}


def declaration(t, k, form):
    spec = 'character(len=1)' if t == 'CHARACTER' else f'{t.lower()}({k})'
    return f'  {spec}{FORMS[form]} :: x'


def cases():
    out = []
    for t, k in TYPES:
        for form in ('scalar', 'vector', 'matrix', 'empty'):
            out.append((t, k, form))
    for t, k in POINTER_TYPES:
        out.append((t, k, 'pointer'))
    for (t, k) in LITERALS:
        out.append((t, k, 'literal'))
    return out


def program(decls, prints):
    return '\n'.join(['program c_sizeof_oracle', '  use iso_c_binding', '  implicit none'] + decls + prints +
                     ['end program c_sizeof_oracle', ''])


def argument(t, k, form):
    return LITERALS[(t, k)] if form == 'literal' else 'x'


def accepted(tmp, t, k, form):
    decls = [] if form == 'literal' else [declaration(t, k, form)]
    path = os.path.join(tmp, 'one.f90')
    with open(path, 'w') as f:
        f.write(program(decls, [f'  print *, c_sizeof({argument(t, k, form)})']))
    r = subprocess.run(['gfortran', '-fsyntax-only', path], capture_output=True, text=True)
    return r.returncode == 0 and 'Error' not in r.stderr


def main():
    cs = cases()
    with tempfile.TemporaryDirectory() as tmp:
        ok = [accepted(tmp, *c) for c in cs]
        # The accepted cases in one program, each in a BLOCK of its own.
        body = []
        for n, (c, a) in enumerate(zip(cs, ok)):
            if not a:
                continue
            t, k, form = c
            body.append('  block')
            if form != 'literal':
                body.append('  ' + declaration(t, k, form))
            body.append(f"    print '(i0,1x,i0)', {n}, c_sizeof({argument(t, k, form)})")
            body.append('  end block')
        path = os.path.join(tmp, 'all.f90')
        with open(path, 'w') as f:
            f.write(program([], body))
        exe = os.path.join(tmp, 'all')
        subprocess.run(['gfortran', '-o', exe, path], check=True)
        out = subprocess.run([exe], capture_output=True, text=True, check=True).stdout
    sizes = {}
    for line in out.split('\n'):
        if line.strip():
            n, v = line.split()
            sizes[int(n)] = int(v)
    rows = []
    for n, ((t, k, form), a) in enumerate(zip(cs, ok)):
        rows.append(f'"{t}", {k}, "{form}", {1 if a else 0}, {sizes.get(n, -1)}')
    common.write_golden(__file__, 'c_sizeof_golden.inc',
                        ['gfortran 12 on C_SIZEOF of variables and constants: type, kind, form',
                         '(scalar, vector (1:5), matrix (3,4), empty (2,0), pointer, literal),',
                         'accepted, size (-1 when refused)'],
                        rows, ('tests', 'front_end', 'expr', 'diff'))


if __name__ == '__main__':
    main()
