#!/usr/bin/env python3
"""Golden tables of generic binding: which specific gfortran 12 binds.

Each table is a list of cases; each case is a small module with a derived
type T and the generic under test, and a program that uses the module and
makes one reference.  Every specific is an INTEGER function that writes
its own name to standard error when it is called, so the program's
standard error names the specific gfortran bound; a program gfortran
(-std=f2018) refuses to compile is "error".  Each table is written by its
own function to its own include under tests/front_end/semantics/diff/.
The tests never run gfortran; run this script (with gfortran on the path)
to regenerate, with -v to see gfortran's messages.

Tables:
  defined_operator   user-defined operators (.op.) and intrinsic operators
                     extended by an interface or bound to the type

The notation of the defined_operator table, which the test reads:
  how        "interface" (an INTERFACE OPERATOR block of module
             procedures) or "bound" (GENERIC :: OPERATOR in T, each
             specific a binding of the same name plus "B"; its first
             dummy is the passed object, CLASS(T))
  operator   as written: + - * // .not. .and. == < or a defined
             operator such as .plus.; "-" with one operand is unary
  specifics  separated by ";", each NAME(dummies) or NAME/e(dummies) for
             an IMPURE ELEMENTAL one; a dummy is NAME:TYPE[:RANK], TYPE
             one of i4 r4 r8 l4 ch (CHARACTER(*)) t (TYPE(T)); all
             INTENT(IN); empty for an operator nothing declares
  operands   one or two of TYPE[:RANK] (a rank-1 operand has 3 elements)
  answer     the name of the specific called, or "error"
"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DIFF = os.path.join(ROOT, 'tests', 'front_end', 'semantics', 'diff')

FORTRAN_TYPE = {
    'i4': 'integer(4)', 'r4': 'real(4)', 'r8': 'real(8)', 'l4': 'logical(4)', 'ch': 'character(len=*)',
    't': 'type(t)',
}
# The operands' declarations, with a value.
OPERAND = {
    'i4': ('integer(4)', '1'), 'r4': ('real(4)', '1.0'), 'r8': ('real(8)', '1.0d0'),
    'l4': ('logical(4)', '.true.'), 'ch': ('character(len=1)', "'a'"), 't': ('type(t)', 't(1)'),
}

DEFINED_OPERATOR_CASES = [
    ('interface', '.plus.', 'F1(A:i4, B:i4); F2(A:r4, B:r4)', 'i4 i4'),
    ('interface', '.plus.', 'F1(A:i4, B:i4); F2(A:r4, B:r4)', 'r4 r4'),
    ('interface', '.plus.', 'F1(A:i4, B:i4); F2(A:r4, B:r4)', 'i4 r4'),
    ('interface', '.plus.', 'F1(A:i4, B:i4)', 'i4'),
    ('interface', '.neg.', 'F1(A:i4); F2(A:r4)', 'r4'),
    ('interface', '.plus.', 'F1(A:t, B:t); F2(A:t, B:i4)', 't i4'),
    ('interface', '.plus.', 'F1(A:i4:1, B:i4:1); F2(A:i4, B:i4)', 'i4:1 i4:1'),
    ('interface', '.plus.', 'F1/e(A:i4, B:i4)', 'i4:1 i4:1'),
    ('interface', '.plus.', 'F1(A:r8, B:r8)', 'r4 r4'),
    ('interface', '.cross.', '', 'i4 i4'),
    ('interface', '+', 'F1(A:t, B:t)', 't t'),
    ('interface', '+', 'F1(A:t, B:t); F2(A:t, B:i4)', 't i4'),
    ('interface', '+', 'F1(A:t, B:t)', 't r4'),
    ('interface', '-', 'F1(A:t)', 't'),
    ('interface', '-', 'F1(A:t)', 't t'),
    ('interface', '*', 'F1(A:t, B:i4)', 'i4 t'),
    ('interface', '.not.', 'F1(A:t)', 't'),
    ('interface', '.and.', 'F1(A:t, B:t)', 't t'),
    ('interface', '//', 'F1(A:t, B:ch)', 't ch'),
    ('interface', '==', 'F1(A:t, B:t)', 't t'),
    ('interface', '<', 'F1(A:t, B:i4)', 't r4'),
    ('interface', '+', 'F1(A:l4, B:l4)', 'l4 l4'),
    ('bound', '+', 'F1(A:t, B:i4); F2(A:t, B:r4)', 't r4'),
    ('bound', '+', 'F1(A:t, B:i4)', 't ch'),
    ('bound', '.plus.', 'F1(A:t, B:t)', 't t'),
]


def parse_specifics(text):
    specifics = []
    for part in filter(None, (p.strip() for p in text.split(';'))):
        m = re.fullmatch(r'(\w+)(/e)?\((.*)\)', part)
        name, elemental, dummies = m.groups()
        ds = []
        for d in filter(None, (x.strip() for x in dummies.split(','))):
            fields = d.split(':')
            ds.append((fields[0], fields[1], int(fields[2]) if len(fields) > 2 else 0))
        specifics.append((name, bool(elemental), ds))
    return specifics


def parse_operands(text):
    out = []
    for o in text.split():
        fields = o.split(':')
        out.append((fields[0], int(fields[1]) if len(fields) > 1 else 0))
    return out


def function_text(name, elemental, dummies, bound):
    prefix = 'impure elemental ' if elemental else ''
    lines = ['  %sinteger function %s(%s)' % (prefix, name.lower(), ', '.join(d[0].lower() for d in dummies))]
    for k, (dname, type_code, rank) in enumerate(dummies):
        word = 'class(t)' if bound and k == 0 else FORTRAN_TYPE[type_code]
        dims = '(%s)' % ','.join([':'] * rank) if rank else ''
        lines.append('    %s, intent(in) :: %s%s' % (word, dname.lower(), dims))
    lines.append("    write(0, '(a)') '%s'" % name)
    lines.append('    %s = 0' % name.lower())
    lines.append('  end function')
    return lines


def defined_operator_module(how, op, specifics):
    generic = 'operator(%s)' % op
    lines = ['module ops', '  implicit none', '  type t', '    integer :: i']
    if how == 'bound' and specifics:
        lines.append('  contains')
        for name, _, _ in specifics:
            lines.append('    procedure :: %sb => %s' % (name.lower(), name.lower()))
        lines.append('    generic :: %s => %s' % (generic, ', '.join(s[0].lower() + 'b' for s in specifics)))
    lines.append('  end type')
    if how == 'interface' and specifics:
        lines += ['  interface %s' % generic,
                  '    module procedure %s' % ', '.join(s[0].lower() for s in specifics), '  end interface']
    lines.append('contains')
    for name, elemental, dummies in specifics:
        lines += function_text(name, elemental, dummies, how == 'bound')
    lines.append('end module')
    return lines


def defined_operator_program(op, operands):
    lines = ['program p', '  use ops', '  implicit none']
    names = ['x', 'y']
    for (type_code, rank), n in zip(operands, names):
        declared, value = OPERAND[type_code]
        if rank:
            lines.append('  %s :: %s(3) = [%s, %s, %s]' % (declared, n, value, value, value))
        else:
            lines.append('  %s :: %s = %s' % (declared, n, value))
    reference = ('%s %s' % (op, names[0])) if len(operands) == 1 else ('x %s y' % op)
    lines += ['  print *, %s' % reference, 'end program']
    return lines


def run(source, directory):
    path = os.path.join(directory, 'case.f90')
    with open(path, 'w') as f:
        f.write(source)
    exe = os.path.join(directory, 'case')
    built = subprocess.run(['gfortran', '-std=f2018', '-o', exe, path], cwd=directory, capture_output=True,
                           text=True)
    if built.returncode != 0:
        return 'error', built.stderr
    ran = subprocess.run([exe], cwd=directory, capture_output=True, text=True, timeout=30)
    called = ran.stderr.split()
    return (called[0] if called else 'none'), ran.stderr


def write_table(name, header, rows):
    path = os.path.join(DIFF, name)
    os.makedirs(DIFF, exist_ok=True)
    with open(path, 'w') as f:
        f.write('// Generated by front_end/tools/make_generic_binding_golden.py from gfortran 12\n')
        f.write('// (-std=f2018): %s.\n' % header)
        f.write('// Do not edit.\n')
        for row in rows:
            f.write('{%s},\n' % ', '.join('"%s"' % field for field in row))
    print('%d cases written to %s' % (len(rows), os.path.relpath(path, ROOT)))


def defined_operator_table(directory, verbose):
    rows = []
    for how, op, specifics, operands in DEFINED_OPERATOR_CASES:
        source = '\n'.join(defined_operator_module(how, op, parse_specifics(specifics)) +
                           defined_operator_program(op, parse_operands(operands))) + '\n'
        answer, messages = run(source, directory)
        rows.append((how, op, specifics, operands, answer))
        if verbose:
            print(how, op, specifics, '|', operands, '->', answer,
                  ' '.join(l for l in messages.splitlines() if 'Error' in l))
    write_table('defined_operator_golden.inc', 'the specific a defined or extended operator calls', rows)


def main():
    verbose = '-v' in sys.argv
    with tempfile.TemporaryDirectory() as directory:
        defined_operator_table(directory, verbose)


if __name__ == '__main__':
    sys.exit(main())
