#!/usr/bin/env python3
"""Golden table of operator and assignment interfaces: accept or reject.

Each case is a module with a derived type T, an abstract interface for a
dummy procedure, and one interface block OPERATOR(op) or ASSIGNMENT(=)
whose specifics are module procedures of the given dummies.  gfortran 12
compiles each module on its own with -fsyntax-only; a module it refuses
is "error", one it accepts (warnings included) "ok".

Writes tests/front_end/semantics/operator_golden.inc.  The tests never
run gfortran; run this script (with gfortran on the path) to regenerate.

The notation of the table, which the test reads:
  operator   the operator as written: + - * / ** // .not. .and. .or.
             .eqv. .neqv. .eq. .ne. .lt. .le. .gt. .ge., a defined
             operator such as .plus., or = for ASSIGNMENT(=)
  specifics  separated by ";", each NAME=RESULT(dummies) for a function
             (RESULT a type code) or NAME(dummies) for a subroutine; a
             dummy is NAME:TYPE[:RANK][/ATTRIBUTES], TYPE one of i4 r4 r8 c4
             l4 ch t (TYPE(T)) or proc (a dummy procedure), the attributes
             i INTENT(IN), o INTENT(OUT), b INTENT(INOUT), v VALUE,
             p OPTIONAL
  verdict    "ok" or "error"
"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'front_end', 'semantics', 'operator_golden.inc')

FORTRAN_TYPE = {
    'i4': 'integer(4)', 'r4': 'real(4)', 'r8': 'real(8)', 'c4': 'complex(4)', 'l4': 'logical(4)',
    'ch': 'character(len=*)', 't': 'type(t)',
}
RESULT_TYPE = dict(FORTRAN_TYPE, ch='character(len=3)')
ATTRIBUTES = {'i': 'intent(in)', 'o': 'intent(out)', 'b': 'intent(inout)', 'v': 'value', 'p': 'optional'}

CASES = [
    ('+', 'F=r8(A:r8/i, B:r8/i)'),
    ('+', 'F=r8(A:r8:1/i, B:r8:2/i)'),
    ('+', 'F=r8(A:r8:1/i, B:r8/i)'),
    ('+', 'F=t(A:t/i, B:r4/i)'),
    ('-', 'F=r4(A:r4/i)'),
    ('+', 'F=t(A:t/i)'),
    ('.not.', 'F=l4(A:l4/i, B:l4/i)'),
    ('.not.', 'F=l4(A:l4/i)'),
    ('.not.', 'F=l4(A:i4/i)'),
    ('.lt.', 'F=l4(A:c4/i, B:c4/i)'),
    ('.lt.', 'F=l4(A:i4/i, B:r4/i)'),
    ('.ge.', 'F=l4(A:ch/i, B:ch/i)'),
    ('.eq.', 'F=l4(A:c4/i, B:i4/i)'),
    ('.eq.', 'F=l4(A:ch/i, B:i4/i)'),
    ('.and.', 'F=l4(A:l4:1/i, B:l4:2/i)'),
    ('.or.', 'F=l4(A:l4/i, B:l4:3/i)'),
    ('.eqv.', 'F=l4(A:l4/i, B:i4/i)'),
    ('*', 'F=r4(A:r4/i)'),
    ('/', 'F=t(A:t/i, B:t/i)'),
    ('**', 'F=c4(A:i4/i, B:c4/i)'),
    ('//', 'F=ch(A:ch/i, B:ch/i)'),
    ('//', 'F=ch(A:ch/i, B:i4/i)'),
    ('.plus.', 'F=r4(A:r4/i, B:r4/i)'),
    ('.plus.', 'F=r4(A:r4/i, B:r4/i, C:r4/i)'),
    ('.plus.', 'S(A:r4/i)'),
    ('.plus.', 'F=r4(A:r4/i, B:r4/v)'),
    ('.plus.', 'F=r4(A:r4/i, B:r4)'),
    ('.plus.', 'F=r4(A:r4/b)'),
    ('.plus.', 'F=r4(A:r4/i, B:r4/ip)'),
    ('.plus.', 'F=r4(P:proc, B:r4/i)'),
    ('.plus.', 'F1=r4(A:r4/i, B:r4/i); F2=r4(X:r4/i, Y:r4/i)'),
    ('.plus.', 'F1=r4(A:r4/i, B:r4/i); F2=r4(X:i4/i, Y:r4/i)'),
    ('.plus.', 'F1=r4(A:r4/i); F2=r4(A:r4/i, B:r4/i)'),
    ('.plus.', 'F1=r4(A:r4/i, B:r4/i); S2(X:r4/i, Y:r4/i)'),
    ('=', 'S(A:i4:1/b, B:i4/i)'),
    ('=', 'S(A:i4/o, B:i4:1/i)'),
    ('=', 'S(A:l4/o, B:l4/i)'),
    ('=', 'S(A:r4/o, B:c4/i)'),
    ('=', 'S(A:ch/o, B:ch/i)'),
    ('=', 'S(A:ch/o, B:i4/i)'),
    ('=', 'S(A:t/b, B:t/i)'),
    ('=', 'S(A:t/i, B:t/i)'),
    ('=', 'S(A:t/b, B:r4/v)'),
    ('=', 'S(A:t/b, B:r4)'),
    ('=', 'F=r4(A:t/b, B:t/i)'),
    ('=', 'S(A:t/b)'),
    ('=', 'S1(A:t/b, B:r4/i); S2(X:t/b, Y:r4/i)'),
    ('=', 'S1(A:t/b, B:r4/i); S2(X:t/b, Y:i4/i)'),
]


def parse_specifics(text):
    specifics = []
    for part in text.split(';'):
        m = re.fullmatch(r'(\w+)(?:=(\w+))?\((.*)\)', part.strip())
        name, result, dummies = m.groups()
        ds = []
        for d in filter(None, (x.strip() for x in dummies.split(','))):
            head, _, attributes = d.partition('/')
            fields = head.split(':')
            ds.append((fields[0], fields[1], int(fields[2]) if len(fields) > 2 else 0, attributes))
        specifics.append((name, result, ds))
    return specifics


def module_text(op, specifics):
    generic = 'assignment(=)' if op == '=' else 'operator(%s)' % op
    lines = ['module ops', '  implicit none', '  type t', '    integer :: i', '  end type',
             '  abstract interface', '    subroutine sub0()', '    end subroutine', '  end interface',
             '  interface %s' % generic,
             '    module procedure %s' % ', '.join(s[0].lower() for s in specifics),
             '  end interface', 'contains']
    for name, result, dummies in specifics:
        kind = 'function' if result else 'subroutine'
        args = ', '.join(d[0].lower() for d in dummies)
        lines.append('  %s %s(%s)%s' % (kind, name.lower(), args, ' result(r)' if result else ''))
        for dname, type_code, rank, attributes in dummies:
            if type_code == 'proc':
                lines.append('    procedure(sub0) :: %s' % dname.lower())
                continue
            words = [FORTRAN_TYPE[type_code]] + [ATTRIBUTES[a] for a in attributes]
            dims = '(%s)' % ','.join([':'] * rank) if rank else ''
            lines.append('    %s :: %s%s' % (', '.join(words), dname.lower(), dims))
        if result:
            lines.append('    %s :: r' % RESULT_TYPE[result])
            lines.append('    r = r')
        lines.append('  end %s' % kind)
    lines.append('end module')
    return '\n'.join(lines) + '\n'


def verdict(source, directory):
    path = os.path.join(directory, 'ops.f90')
    with open(path, 'w') as f:
        f.write(source)
    built = subprocess.run(['gfortran', '-fsyntax-only', '-Wno-all', path], cwd=directory, capture_output=True,
                           text=True)
    return ('error' if built.returncode != 0 else 'ok'), built.stderr


def main():
    rows = []
    with tempfile.TemporaryDirectory() as directory:
        for op, specifics in CASES:
            answer, messages = verdict(module_text(op, parse_specifics(specifics)), directory)
            rows.append((op, specifics, answer))
            if '-v' in sys.argv:
                print(op, specifics, answer, ' '.join(l for l in messages.splitlines() if 'Error' in l))
    with open(OUT, 'w') as f:
        f.write('// Generated by front_end/tools/make_operator_golden.py from gfortran 12\n')
        f.write('// (-fsyntax-only): whether a module with this interface is accepted.\n')
        f.write('// Do not edit.\n')
        for op, specifics, answer in rows:
            f.write('{"%s", "%s", "%s"},\n' % (op, specifics, answer))
    print('%d cases written to %s' % (len(rows), os.path.relpath(OUT, ROOT)))


if __name__ == '__main__':
    sys.exit(main())
