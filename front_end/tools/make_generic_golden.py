#!/usr/bin/env python3
"""Golden table of generic resolution: which specific gfortran 12 calls.

Each case is a small generic interface (specifics of different kinds,
ranks and elemental attributes, with OPTIONAL dummies and dummies that
only their names tell apart) and one reference to it.  Every case is
compiled as a program of its own: the specifics are module procedures
that print their names (impure elemental where elemental), the program
calls the generic once with variables of the actuals' types and ranks,
and the first line it prints names the specific gfortran chose.  A
program gfortran refuses is recorded as "ambiguous" when it says the
interface is ambiguous, as "none" for any other refusal (no specific
fits the reference).

In a case whose specifics carry a module number (1:NAME), the specifics
are split over modules M1 and M2, which the program uses in that order:
the search through USE association.

Writes tests/front_end/semantics/generic_golden.inc.  The tests never
run gfortran; run this script (with gfortran on the path) to regenerate.

The notation of the table, which the test reads:
  interface  specifics separated by ";", each [module:]NAME[!](dummies)
             with "!" for ELEMENTAL; a dummy is NAME:TYPE[:RANK][?], "?"
             for OPTIONAL; TYPE one of i4 i8 r4 r8 c4 c8 l4 ch
  reference  actuals separated by ",", each [KEYWORD=]TYPE[:RANK]
  verdict    the specific's name, "none" or "ambiguous"
"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'front_end', 'semantics', 'generic_golden.inc')

FORTRAN_TYPE = {
    'i4': 'integer(4)', 'i8': 'integer(8)', 'r4': 'real(4)', 'r8': 'real(8)',
    'c4': 'complex(4)', 'c8': 'complex(8)', 'l4': 'logical(4)', 'ch': 'character(len=*)',
}

KINDS = 'F_I4(X:i4); F_I8(X:i8); F_R4(X:r4); F_R8(X:r8)'
ELEMENTAL_FIRST = 'E_R4!(X:r4); V_R4(X:r4:1)'
ELEMENTAL_LAST = 'V_R4(X:r4:1); E_R4!(X:r4)'
TWO_ELEMENTAL = 'E_A!(X:r4); E_B!(X:i4)'
SWAPPED_TYPES = 'S1(X:i4, Y:r4); S2(X:r4, Y:i4)'
OPTIONALS = 'P1(X:i4, Y:r4?); P2(X:r4)'
RANKS = 'R0(X:r8); R1(X:r8:1); R2(X:r8:2)'
NAMES_ONLY = 'A1(X:i4); A2(Y:i4)'
SWAPPED_NAMES = 'B1(X:r4, Y:i4); B2(Y:i4, X:r4)'
COMPLEX = 'C4(X:c4); C8(X:c8)'
TEXT_LOGICAL = 'CH(X:ch); LG(X:l4)'
TWO_ARGUMENTS = 'EE!(X:r4, Y:r4); NV(X:r4:1, Y:r4)'
SAME_TWICE = 'D1(X:r8); D2(X:r8)'
OPTIONAL_TAIL = 'T1(X:i4, Y:i4?); T2(X:i4, Y:r4)'
ACROSS = '1:G_I(X:i4); 2:G_R(X:r4)'
ACROSS_SAME = '1:G_A(X:i4); 2:G_B(X:i4)'
ACROSS_ELEMENTAL = '1:E!(X:r4); 2:V(X:r4:1)'
ACROSS_TWO_ELEMENTAL = '1:E1!(X:r4); 2:E2!(X:r4)'
ACROSS_KINDS = '1:K4(X:r4); 1:K8(X:r8); 2:KC(X:c4)'

CASES = [
    (KINDS, 'i4'), (KINDS, 'i8'), (KINDS, 'r4'), (KINDS, 'r8'), (KINDS, 'c4'), (KINDS, 'i4:1'),
    (KINDS, 'l4'), (KINDS, 'X=r8'), (KINDS, 'Y=r8'),
    (ELEMENTAL_FIRST, 'r4'), (ELEMENTAL_FIRST, 'r4:1'), (ELEMENTAL_FIRST, 'r4:2'), (ELEMENTAL_FIRST, 'r8:1'),
    (ELEMENTAL_LAST, 'r4'), (ELEMENTAL_LAST, 'r4:1'), (ELEMENTAL_LAST, 'r4:3'),
    (TWO_ELEMENTAL, 'r4:2'), (TWO_ELEMENTAL, 'i4:1'), (TWO_ELEMENTAL, 'i4'), (TWO_ELEMENTAL, 'r8:1'),
    (SWAPPED_TYPES, 'i4, r4'), (SWAPPED_TYPES, 'r4, i4'), (SWAPPED_TYPES, 'Y=r4, X=i4'),
    (SWAPPED_TYPES, 'X=r4, Y=i4'), (SWAPPED_TYPES, 'i4, Y=r4'), (SWAPPED_TYPES, 'i4'),
    (SWAPPED_TYPES, 'i4, i4'),
    (OPTIONALS, 'i4'), (OPTIONALS, 'i4, r4'), (OPTIONALS, 'r4'), (OPTIONALS, 'i4, Y=r4'),
    (OPTIONALS, 'Y=r4'), (OPTIONALS, 'Z=i4'), (OPTIONALS, 'r4, r4'),
    (RANKS, 'r8'), (RANKS, 'r8:1'), (RANKS, 'r8:2'), (RANKS, 'r8:3'), (RANKS, 'r4:1'),
    (NAMES_ONLY, 'i4'), (NAMES_ONLY, 'X=i4'),
    (SWAPPED_NAMES, 'r4, i4'), (SWAPPED_NAMES, 'X=r4, Y=i4'),
    (COMPLEX, 'c4'), (COMPLEX, 'c8'), (COMPLEX, 'r4'), (COMPLEX, 'c8:1'),
    (TEXT_LOGICAL, 'ch'), (TEXT_LOGICAL, 'l4'), (TEXT_LOGICAL, 'i4'), (TEXT_LOGICAL, 'ch:1'),
    (TWO_ARGUMENTS, 'r4:1, r4'), (TWO_ARGUMENTS, 'r4:1, r4:1'), (TWO_ARGUMENTS, 'r4, r4:1'),
    (TWO_ARGUMENTS, 'r4, r4'), (TWO_ARGUMENTS, 'r4:2, r4:1'), (TWO_ARGUMENTS, 'Y=r4, X=r4:1'),
    (SAME_TWICE, 'r8'),
    (OPTIONAL_TAIL, 'i4'), (OPTIONAL_TAIL, 'i4, r4'), (OPTIONAL_TAIL, 'i4, i4'),
    (ACROSS, 'i4'), (ACROSS, 'r4'), (ACROSS, 'r8'), (ACROSS, 'X=r4'),
    (ACROSS_SAME, 'i4'),
    (ACROSS_ELEMENTAL, 'r4'), (ACROSS_ELEMENTAL, 'r4:1'), (ACROSS_ELEMENTAL, 'r4:2'),
    (ACROSS_TWO_ELEMENTAL, 'r4:1'),
    (ACROSS_KINDS, 'r4'), (ACROSS_KINDS, 'r8'), (ACROSS_KINDS, 'c4'), (ACROSS_KINDS, 'c8'),
]


def parse_specifics(text):
    specifics = []
    for part in text.split(';'):
        part = part.strip()
        m = re.fullmatch(r'(?:(\d):)?(\w+)(!?)\((.*)\)', part)
        module, name, bang, dummies = m.groups()
        ds = []
        for d in filter(None, (x.strip() for x in dummies.split(','))):
            optional = d.endswith('?')
            fields = d.rstrip('?').split(':')
            ds.append((fields[0], fields[1], int(fields[2]) if len(fields) > 2 else 0, optional))
        specifics.append((int(module or 1), name, bool(bang), ds))
    return specifics


def parse_reference(text):
    actuals = []
    for a in filter(None, (x.strip() for x in text.split(','))):
        keyword = None
        if '=' in a:
            keyword, a = a.split('=')
        fields = a.split(':')
        actuals.append((keyword, fields[0], int(fields[1]) if len(fields) > 1 else 0))
    return actuals


def declaration(type_code, rank, attributes, name, actual):
    t = FORTRAN_TYPE[type_code]
    if actual and type_code == 'ch':
        t = 'character(len=3)'
    dims = ''
    if rank:
        dims = '(%s)' % ','.join(['2' if actual else ':'] * rank)
    return '    %s%s :: %s%s' % (t, attributes, name, dims)


def module_text(number, specifics):
    mine = [s for s in specifics if s[0] == number]
    lines = ['module m%d' % number, '  implicit none',
             '  interface g', '    module procedure %s' % ', '.join(s[1].lower() for s in mine),
             '  end interface', 'contains']
    for _, name, elemental, dummies in mine:
        prefix = 'impure elemental ' if elemental else ''
        lines.append('  %ssubroutine %s(%s)' % (prefix, name.lower(), ', '.join(d[0].lower() for d in dummies)))
        for dname, type_code, rank, optional in dummies:
            attributes = ', intent(in)' + (', optional' if optional else '')
            lines.append(declaration(type_code, rank, attributes, dname.lower(), False).replace('    ', '    ', 1))
        lines.append("    print '(a)', '%s'" % name)
        lines.append('  end subroutine')
    lines.append('end module')
    return '\n'.join(lines)


def program_text(specifics, actuals):
    modules = sorted({s[0] for s in specifics})
    parts = [module_text(n, specifics) for n in modules]
    lines = ['program oracle'] + ['  use m%d' % n for n in modules] + ['  implicit none']
    names = []
    for k, (_, type_code, rank) in enumerate(actuals):
        name = 'a%d' % (k + 1)
        lines.append(declaration(type_code, rank, '', name, True).replace('    ', '  ', 1))
        names.append(name)
    for k, (_, type_code, _) in enumerate(actuals):
        value = {'ch': "'abc'", 'l4': '.true.', 'c4': '(1.0, 2.0)', 'c8': '(1.0d0, 2.0d0)'}.get(type_code, '1')
        lines.append('  %s = %s' % (names[k], value))
    args = ', '.join(('%s=%s' % (kw.lower(), n)) if kw else n for (kw, _, _), n in zip(actuals, names))
    lines.append('  call g(%s)' % args)
    lines.append('end program')
    return '\n\n'.join(parts + ['\n'.join(lines)]) + '\n'


def verdict(source, directory):
    path = os.path.join(directory, 'oracle.f90')
    exe = os.path.join(directory, 'oracle')
    with open(path, 'w') as f:
        f.write(source)
    built = subprocess.run(['gfortran', '-O0', path, '-o', exe], cwd=directory, capture_output=True, text=True)
    if built.returncode != 0:
        if 'Ambiguous interfaces' in built.stderr:
            return 'ambiguous'
        return 'none'
    ran = subprocess.run([exe], capture_output=True, text=True, check=True)
    return ran.stdout.split()[0]


def main():
    rows = []
    with tempfile.TemporaryDirectory() as directory:
        for interface, reference in CASES:
            source = program_text(parse_specifics(interface), parse_reference(reference))
            rows.append((interface, reference, verdict(source, directory)))
    with open(OUT, 'w') as f:
        f.write('// Generated by front_end/tools/make_generic_golden.py from gfortran 12:\n')
        f.write('// the specific each reference calls, "none" when gfortran finds no\n')
        f.write('// specific, "ambiguous" when it refuses the interface.  Do not edit.\n')
        for interface, reference, answer in rows:
            f.write('{"%s", "%s", "%s"},\n' % (interface, reference, answer))
    print('%d cases written to %s' % (len(rows), os.path.relpath(OUT, ROOT)))


if __name__ == '__main__':
    sys.exit(main())
