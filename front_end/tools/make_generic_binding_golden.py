#!/usr/bin/env python3
"""Golden tables of procedure references: what gfortran 12 accepts, and
which specific it binds.

Each table is a list of cases; each case is compiled by gfortran as a
program of its own (a module, a program that uses it).  A case's answer is
what gfortran does with it: accepts or refuses it, or, where a generic is
referenced, the name of the specific the program calls (every specific
prints its own name).  Each table is written by its own function to its
own include under tests/front_end/semantics/diff/.  The tests never run
gfortran; run this script (with gfortran on the path) to regenerate, with
-v to see gfortran's messages, or with the names of the tables to write
only those.

Tables:
  association         actuals against the dummies of one explicit
                      interface: counts, keywords, alternate returns
  generic_binding     the specific a generic reference binds: local, host
                      and used generics, renames, ONLY, ELEMENTAL
                      specifics, PRIVATE specifics, type-bound generics
  implicit_interface  two references to one procedure without explicit
                      interface, in one program unit
  interface_name      the intrinsic names gfortran accepts in
                      PROCEDURE(name) :: p
  defined_operator    user-defined operators (.op.) and intrinsic operators
                      extended by an interface or bound to the type
  defined_assignment  the subroutine X = Y calls: type-bound and generic
                      ASSIGNMENT(=), either side's binding, ELEMENTAL
                      specifics
  defined_io          the procedure a WRITE of a derived-type item calls:
                      binding against interface, local against used,
                      bindings of another kind parameter

The notation of each table is described above its cases.
"""

import os
import re
import subprocess
import sys
import tempfile

from fold_golden_common import ROOT, write_golden

SEMANTICS_DIFF = ('tests', 'front_end', 'semantics', 'diff')
VERBOSE = False

# The declarations of actuals of the type codes, and a value of each.
DUMMY_TYPE = {
    'i4': 'integer(4)', 'i8': 'integer(8)', 'r4': 'real(4)', 'r8': 'real(8)', 'c4': 'complex(4)',
    'c8': 'complex(8)', 'l4': 'logical(4)', 'ch': 'character(len=*)',
}
ACTUAL_TYPE = dict(DUMMY_TYPE, ch='character(len=3)')
VALUE = {'i4': '1', 'i8': '1_8', 'r4': '1.0', 'r8': '1.0d0', 'c4': '(1.0, 2.0)', 'c8': '(1.0d0, 2.0d0)',
         'l4': '.true.', 'ch': "'abc'"}


def compile_case(directory, source, flags, run=False):
    """Compiles the source with gfortran and the flags: (accepted, text),
    the text gfortran's messages, or, when the program is run, its output
    (None when it was refused)."""
    path = os.path.join(directory, 'case.f90')
    with open(path, 'w') as f:
        f.write(source)
    exe = os.path.join(directory, 'case')
    command = ['gfortran'] + flags + ([path, '-o', exe] if run else ['-fsyntax-only', path])
    built = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    if VERBOSE and built.stderr:
        print('  ' + ' | '.join(l for l in built.stderr.splitlines() if l.startswith(('Error', 'Warning'))))
    if built.returncode != 0:
        return False, built.stderr
    if not run:
        return True, built.stderr
    ran = subprocess.run([exe], cwd=directory, capture_output=True, text=True, timeout=30, check=True)
    return True, ran.stdout


def declare(type_code, rank, name, attributes=''):
    dims = '(%s)' % ','.join(['3'] * rank) if rank else ''
    return '  %s%s :: %s%s' % (ACTUAL_TYPE[type_code], attributes, name, dims)


def parse_dummies(text):
    """NAME:TYPE[:RANK][?] separated by ","; "*" an alternate return."""
    out = []
    for d in filter(None, (x.strip() for x in text.split(','))):
        if d == '*':
            out.append(('*', None, 0, False))
            continue
        optional = d.endswith('?')
        fields = d.rstrip('?').split(':')
        out.append((fields[0], fields[1], int(fields[2]) if len(fields) > 2 else 0, optional))
    return out


def parse_actuals(text):
    """[KEYWORD=]TYPE[:RANK] separated by ","; "*" an alternate return."""
    out = []
    for a in filter(None, (x.strip() for x in text.split(','))):
        keyword = None
        if '=' in a:
            keyword, a = a.split('=')
        fields = a.split(':')
        out.append((keyword, fields[0], int(fields[1]) if len(fields) > 1 else 0))
    return out


def dummy_declarations(dummies, indent='    '):
    lines = []
    for name, type_code, rank, optional in dummies:
        if name == '*':
            continue
        dims = '(%s)' % ','.join([':'] * rank) if rank else ''
        attributes = ', intent(in)' + (', optional' if optional else '')
        lines.append('%s%s%s :: %s%s' % (indent, DUMMY_TYPE[type_code], attributes, name.lower(), dims))
    return lines


def actual_list(actuals, prefix='a'):
    """The declarations of the actuals' variables and the argument list."""
    lines, args = [], []
    for k, (keyword, type_code, rank) in enumerate(actuals):
        if type_code == '*':
            args.append('*10')
            continue
        name = '%s%d' % (prefix, k + 1)
        lines.append(declare(type_code, rank, name))
        lines.append('  %s = %s' % (name, VALUE[type_code]))
        args.append(('%s=%s' % (keyword.lower(), name)) if keyword else name)
    # Declarations before the assignments.
    lines = [l for l in lines if '::' in l] + [l for l in lines if '::' not in l]
    return lines, ', '.join(args)


# ---------------------------------------------------------------------------
# association: one subroutine S of a module, one CALL of it.
#   dummies    NAME:TYPE[:RANK][?] separated by ",", "?" for OPTIONAL, "*"
#              an alternate return; TYPE one of i4 r4
#   actuals    [KEYWORD=]TYPE separated by ","; "*" an alternate-return
#              specifier (*10)
#   verdict    "ok" or "error"

ASSOCIATION_CASES = [
    ('A:i4, B:r4', 'i4, r4'),
    ('A:i4, B:r4', 'i4'),
    ('A:i4, B:r4', ''),
    ('A:i4, B:r4', 'i4, r4, i4'),
    ('A:i4, B:r4', 'A=i4, B=r4'),
    ('A:i4, B:r4', 'B=r4, A=i4'),
    ('A:i4, B:r4', 'i4, B=r4'),
    ('A:i4, B:r4', 'i4, A=i4'),
    ('A:i4, B:r4', 'A=i4, A=i4'),
    ('A:i4, B:r4', 'i4, C=r4'),
    ('A:i4, B:r4', 'B=r4'),
    ('A:i4, B:r4', 'i4, r4, B=r4'),
    ('A:i4, B:r4', 'C=i4'),
    ('', ''),
    ('', 'i4'),
    ('', 'X=i4'),
    ('A:i4, B:r4?, C:i4?', 'i4'),
    ('A:i4, B:r4?, C:i4?', 'i4, C=i4'),
    ('A:i4, B:r4?, C:i4?', 'A=i4, C=i4'),
    ('A:i4, B:r4?, C:i4?', 'C=i4'),
    ('A:i4, B:r4?, C:i4?', 'i4, r4, i4'),
    ('A:i4, B:r4?, C:i4?', 'i4, r4, i4, i4'),
    ('A:i4, B:r4?, C:i4?', 'i4, B=r4, B=r4'),
    ('A:i4?, B:r4?', ''),
    ('A:i4?, B:r4?', 'B=r4'),
    ('A:i4, *, B:r4', 'i4, *, r4'),
    ('A:i4, *, B:r4', 'i4'),
    ('A:i4, *, B:r4', 'i4, B=r4'),
    ('A:i4, *, B:r4', 'i4, *'),
    ('A:i4, *, B:r4', 'i4, *, B=r4'),
]


def association_source(dummies, actuals):
    names = ', '.join(d[0].lower() for d in dummies)
    lines = ['module m', '  implicit none', 'contains', '  subroutine s(%s)' % names]
    lines += dummy_declarations(dummies)
    lines += ['  end subroutine', 'end module', 'program p', '  use m', '  implicit none']
    body, args = actual_list(actuals)
    lines += body + ['  call s(%s)' % args, '  stop', '10 continue', 'end program']
    return '\n'.join(lines) + '\n'


def association_table(directory):
    rows = []
    for dummies, actuals in ASSOCIATION_CASES:
        source = association_source(parse_dummies(dummies), parse_actuals(actuals))
        accepted, _ = compile_case(directory, source, ['-std=f2018'])
        rows.append('"%s", "%s", "%s"' % (dummies, actuals, 'ok' if accepted else 'error'))
    write_golden(__file__, 'association_golden.inc',
                 ['gfortran 12 (-std=f2018): whether a CALL of a module subroutine with',
                  'these dummies is accepted with these actuals.'], rows, SEMANTICS_DIFF)


# ---------------------------------------------------------------------------
# generic_binding: a generic G, reached as the access says, referenced once
# by a CALL; every specific is a subroutine of module M printing its name.
#   access     how the reference reaches G:
#                use          M's generic G; the program uses M
#                only         USE M, ONLY: G
#                rename       USE M, H => G; the reference names H
#                only-rename  USE M, ONLY: H => G; the reference names H
#                local        an interface block G of the program over M's
#                             procedures
#                host         the same interface block, the reference in an
#                             internal subroutine of the program
#                host-use     M's generic G used by the program, the
#                             reference in an internal subroutine
#                use+local    M's generic G over the specifics without
#                             "l:", the program's own interface block G
#                             over those with "l:"
#                host+local   the program's interface block G over the
#                             specifics without "l:", the internal
#                             subroutine's own block G over those with "l:"
#                private      M's generic G, its specifics PRIVATE to M
#                bound        a generic binding G of M's type T, each
#                             specific a binding of its own name; the
#                             reference X%G(...), X of type T
#   specifics  separated by ";", each [l:]NAME[!][/pass=K|/nopass](dummies),
#              "!" ELEMENTAL; a dummy NAME:TYPE[:RANK]; for a binding the
#              dummies without the passed object, which goes in at
#              position K (1 without /pass); TYPE as in DUMMY_TYPE
#   actuals    [KEYWORD=]TYPE[:RANK] separated by ","
#   verdict    the specific's name, or "error"

KINDS = 'S_INT(X:i4); S_REAL(X:r4)'
ELEMENTAL_FIRST = 'E_R4!(X:r4); V_R4(X:r4:1)'
ELEMENTAL_LAST = 'V_R4(X:r4:1); E_R4!(X:r4)'
SPLIT = 'S_INT(X:i4); l:S_REAL(X:r4)'
BOUND = 'B_INT(X:i4); B_REAL(X:r4)'
PASS_2 = 'P_INT/pass=2(X:i4); P_REAL/pass=2(X:r4)'
PASS_3 = 'Q_INT/pass=3(X:i4, Y:i4); Q_REAL/pass=3(X:r4, Y:r4)'
NOPASS = 'N_INT/nopass(X:i4); N_REAL/nopass(X:r4)'
MIXED_PASS = 'N_TWO/nopass(X:i4, Y:i4); B_REAL(X:r4)'
BOUND_VECTOR_FIRST = 'BV(X:r4:1); BE!(X:r4)'
BOUND_ELEMENTAL_FIRST = 'BE!(X:r4); BV(X:r4:1)'

GENERIC_BINDING_CASES = [
    ('use', KINDS, 'i4'), ('use', KINDS, 'r4'), ('use', KINDS, 'r8'), ('use', KINDS, 'X=i4'),
    ('local', KINDS, 'i4'), ('local', KINDS, 'r4'), ('local', KINDS, 'c4'),
    ('host', KINDS, 'i4'), ('host', KINDS, 'r4'),
    ('host-use', KINDS, 'i4'), ('host-use', KINDS, 'l4'),
    ('rename', KINDS, 'i4'), ('rename', KINDS, 'r4'),
    ('only-rename', KINDS, 'r4'),
    ('only', KINDS, 'i4'), ('only', KINDS, 'r4'),
    ('use+local', SPLIT, 'i4'), ('use+local', SPLIT, 'r4'),
    ('host+local', SPLIT, 'i4'), ('host+local', SPLIT, 'r4'),
    ('use', ELEMENTAL_FIRST, 'r4'), ('use', ELEMENTAL_FIRST, 'r4:1'), ('use', ELEMENTAL_FIRST, 'r4:2'),
    ('use', ELEMENTAL_LAST, 'r4:1'), ('use', ELEMENTAL_LAST, 'r4'),
    ('private', KINDS, 'i4'), ('private', KINDS, 'r4'), ('private', KINDS, 'l4'),
    ('bound', BOUND, 'i4'), ('bound', BOUND, 'r4'), ('bound', BOUND, 'ch'),
    ('bound', PASS_2, 'i4'), ('bound', PASS_2, 'r4'),
    ('bound', PASS_3, 'i4, i4'), ('bound', PASS_3, 'r4, r4'), ('bound', PASS_3, 'i4, r4'),
    ('bound', NOPASS, 'i4'), ('bound', NOPASS, 'r4'),
    ('bound', MIXED_PASS, 'i4, i4'), ('bound', MIXED_PASS, 'r4'),
    ('bound', BOUND_VECTOR_FIRST, 'r4:1'), ('bound', BOUND_ELEMENTAL_FIRST, 'r4:1'),
]


def parse_generic_specifics(text):
    out = []
    for part in filter(None, (p.strip() for p in text.split(';'))):
        m = re.fullmatch(r'(l:)?(\w+)(!?)(?:/(pass=\d|nopass))?\((.*)\)', part)
        local, name, bang, pass_, dummies = m.groups()
        position = 0 if pass_ == 'nopass' else int(pass_[5:]) if pass_ else 1
        out.append({'local': bool(local), 'name': name, 'elemental': bool(bang), 'pass': position,
                    'dummies': parse_dummies(dummies)})
    return out


def specific_subroutine(s, bound):
    dummies = [(d[0].lower(), d) for d in s['dummies']]
    if bound and s['pass']:
        dummies.insert(s['pass'] - 1, ('self', None))
    prefix = 'impure elemental ' if s['elemental'] else ''
    lines = ['  %ssubroutine %s(%s)' % (prefix, s['name'].lower(), ', '.join(n for n, _ in dummies))]
    for name, d in dummies:
        if d is None:
            lines.append('    class(t), intent(in) :: self')
        else:
            lines += dummy_declarations([d])
    lines += ["    print '(a)', '%s'" % s['name'], '  end subroutine']
    return lines


def generic_binding_source(access, specifics, actuals):
    names = [s['name'].lower() for s in specifics]
    outer = [s['name'].lower() for s in specifics if not s['local']]
    inner = [s['name'].lower() for s in specifics if s['local']]
    lines = ['module m', '  implicit none']
    bound = access == 'bound'
    if bound:
        lines += ['  type t', '    integer :: k = 0', '  contains']
        for s in specifics:
            attribute = ', nopass' if s['pass'] == 0 else ', pass(self)' if s['pass'] > 1 else ''
            lines.append('    procedure%s :: %s' % (attribute, s['name'].lower()))
        lines += ['    generic :: g => %s' % ', '.join(names), '  end type']
    elif access in ('use', 'only', 'rename', 'only-rename', 'host-use', 'private', 'use+local'):
        lines += ['  interface g', '    module procedure %s' % ', '.join(outer), '  end interface']
    if access == 'private':
        lines += ['  public :: g', '  private :: %s' % ', '.join(names)]
    lines.append('contains')
    for s in specifics:
        lines += specific_subroutine(s, bound)
    lines.append('end module')

    use = {'only': 'use m, only: g', 'rename': 'use m, h => g', 'only-rename': 'use m, only: h => g'}
    lines += ['program p', '  ' + use.get(access, 'use m'), '  implicit none']
    if access in ('local', 'host', 'host+local'):
        lines += ['  interface g', '    module procedure %s' % ', '.join(outer), '  end interface']
    if access == 'use+local':
        lines += ['  interface g', '    module procedure %s' % ', '.join(inner), '  end interface']
    body, args = actual_list(actuals)
    name = 'h' if 'rename' in access else 'g'
    call = '  call x%%g(%s)' % args if bound else '  call %s(%s)' % (name, args)
    if bound:
        body = ['  type(t) :: x'] + body
    if access.startswith('host'):
        lines += ['  call inner', 'contains', '  subroutine inner']
        if access == 'host+local':
            lines += ['  interface g', '    module procedure %s' % ', '.join(inner), '  end interface']
        lines += body + [call, '  end subroutine']
    else:
        lines += body + [call]
    lines.append('end program')
    return '\n'.join(lines) + '\n'


def generic_binding_table(directory):
    rows = []
    for access, specifics, actuals in GENERIC_BINDING_CASES:
        source = generic_binding_source(access, parse_generic_specifics(specifics), parse_actuals(actuals))
        accepted, out = compile_case(directory, source, ['-std=f2018'], run=True)
        verdict = out.split()[0] if accepted else 'error'
        if VERBOSE:
            print(access, specifics, '|', actuals, '->', verdict)
        rows.append('"%s", "%s", "%s", "%s"' % (access, specifics, actuals, verdict))
    write_golden(__file__, 'generic_binding_golden.inc',
                 ['gfortran 12 (-std=f2018): the specific a CALL through a generic binds',
                  '(the name it prints), or "error" when the program is refused.'], rows, SEMANTICS_DIFF)


# ---------------------------------------------------------------------------
# implicit_interface: two CALLs of an external subroutine EXT without
# explicit interface, one after the other in one program.
#   first, second  the actuals of each CALL, separated by " ", each one of
#                  i4 i8 r4 r8 c4 c8 l4 (scalars), TYPE:RANK (an array of
#                  3 or 3x3 elements), i4e (an element of an INTEGER
#                  array of 10), ch10 ch2 (CHARACTER(10), (2)), ch10:1 (an
#                  array of them), ta tb (scalars of two derived types),
#                  proc (an external subroutine), label (*10), h4
#                  (the Hollerith constant 4Habcd)
#   strict         gfortran's verdict with its default flags: "ok" or "error"
#   relaxed        with -fallow-argument-mismatch

IMPLICIT_INTERFACE_CASES = [
    ('i4', 'i4'), ('r8', 'r8'),
    ('i4', 'r4'), ('r4', 'i4'), ('i4', 'i8'), ('r4', 'r8'), ('r4', 'c4'), ('c4', 'c8'),
    ('i4', 'l4'), ('l4', 'i4'), ('ch10', 'i4'), ('i4', 'ch10'),
    ('i4', 'i4:1'), ('i4:1', 'i4'), ('i4:1', 'i4:2'), ('i4:2', 'i4:1'),
    ('i4:1', 'i4e'), ('i4e', 'i4:1'), ('i4e', 'i4'), ('i4', 'i4e'), ('r4:1', 'i4:1'),
    ('ch10', 'ch2'), ('ch10', 'ch10:1'), ('ch10:1', 'ch10'),
    ('ta', 'ta'), ('ta', 'tb'), ('ta', 'i4'), ('i4', 'ta'),
    ('proc', 'proc'), ('proc', 'i4'), ('i4', 'proc'), ('proc', 'i4:1'),
    ('label', 'label'), ('label', 'i4'), ('i4', 'label'),
    ('h4', 'i4'), ('i4', 'h4'), ('h4', 'r4'), ('h4', 'ch10'),
    ('i4', 'i4 i4'), ('i4 r4', 'i4 i4'),
]


def implicit_actual(code, k, declarations):
    """The text of one actual, adding the declarations it needs."""
    name = 'v%d' % k
    if code == 'proc':
        declarations.add('  external other')
        return 'other'
    if code == 'label':
        return '*10'
    if code == 'h4':
        return '4Habcd'
    if code in ('ta', 'tb'):
        declarations.add('  type(%s) :: %s' % (code, name))
        return name
    if code == 'i4e':
        declarations.add('  integer(4) :: %s(10)' % name)
        return '%s(2)' % name
    base, _, rank = code.partition(':')
    rank = int(rank or 0)
    dims = '(%s)' % ','.join(['3'] * rank) if rank else ''
    word = 'character(len=%s)' % base[2:] if base.startswith('ch') else ACTUAL_TYPE[base]
    declarations.add('  %s :: %s%s' % (word, name, dims))
    return name


def implicit_interface_source(first, second):
    declarations = set()
    calls = []
    k = 0
    for reference in (first, second):
        args = []
        for code in reference.split():
            k += 1
            args.append(implicit_actual(code, k, declarations))
        calls.append('  call ext(%s)' % ', '.join(args))
    lines = ['module types', '  type ta', '    integer :: i', '  end type', '  type tb', '    real :: r',
             '  end type', 'end module', 'program p', '  use types', '  implicit none']
    lines += sorted(declarations) + calls + ['  stop', '10 continue', 'end program']
    return '\n'.join(lines) + '\n'


def implicit_interface_table(directory):
    rows = []
    for first, second in IMPLICIT_INTERFACE_CASES:
        source = implicit_interface_source(first, second)
        verdicts = []
        for flags in ([], ['-fallow-argument-mismatch']):
            accepted, _ = compile_case(directory, source, flags)
            verdicts.append('ok' if accepted else 'error')
        if VERBOSE:
            print(first, '|', second, '->', verdicts)
        rows.append('"%s", "%s", "%s", "%s"' % (first, second, verdicts[0], verdicts[1]))
    write_golden(__file__, 'implicit_interface_golden.inc',
                 ['gfortran 12: whether two CALLs of one external subroutine without explicit',
                  'interface are accepted, with the default flags (strict) and with',
                  '-fallow-argument-mismatch added (relaxed).'], rows, SEMANTICS_DIFF)


# ---------------------------------------------------------------------------
# interface_name: every intrinsic name of this system's tables, named as
# the interface of an external procedure declared in a program (a
# procedure pointer or dummy procedure would take the elemental
# characteristic of most specific intrinsics, which gfortran refuses).
#   name       the intrinsic name
#   standard   gfortran's verdict with -std=f2018: "ok" or "error"
#   gnu        its verdict with -std=gnu

def intrinsic_names():
    """The names of the intrinsic name tables, in their order."""
    path = os.path.join(ROOT, 'front_end', 'symbols', 'intrinsic_names.cpp')
    with open(path) as f:
        return re.findall(r'^\s*\{"([A-Z_0-9]+)",', f.read(), re.M)


def interface_name_source(name):
    return '\n'.join(['program p', '  implicit none', '  procedure(%s) :: q' % name.lower(),
                      'end program']) + '\n'


def interface_name_table(directory):
    rows = []
    for name in intrinsic_names():
        verdicts = []
        for flags in (['-std=f2018'], ['-std=gnu']):
            accepted, _ = compile_case(directory, interface_name_source(name), flags)
            verdicts.append('ok' if accepted else 'error')
        if VERBOSE:
            print(name, verdicts)
        rows.append('"%s", "%s", "%s"' % (name, verdicts[0], verdicts[1]))
    write_golden(__file__, 'interface_name_golden.inc',
                 ['gfortran 12: whether PROCEDURE(name) :: q is accepted for each',
                  'intrinsic name, with -std=f2018 and with -std=gnu.'], rows, SEMANTICS_DIFF)


# The defined_operator table: each case is a small module with a derived
# type T and the generic under test, and a program that uses the module and
# makes one reference.  Every specific is an INTEGER function that writes
# its own name to standard error when it is called.
# The notation of the defined_operator table, which the test reads:
#   how        "interface" (an INTERFACE OPERATOR block of module
#              procedures) or "bound" (GENERIC :: OPERATOR in T, each
#              specific a binding of the same name plus "B"; its first
#              dummy is the passed object, CLASS(T))
#   operator   as written: + - * // .not. .and. == < or a defined
#              operator such as .plus.; "-" with one operand is unary
#   specifics  separated by ";", each NAME(dummies) or NAME/e(dummies) for
#              an IMPURE ELEMENTAL one; a dummy is NAME:TYPE[:RANK], TYPE
#              one of i4 r4 r8 l4 ch (CHARACTER(*)) t (TYPE(T)); all
#              INTENT(IN); empty for an operator nothing declares
#   operands   one or two of TYPE[:RANK] (a rank-1 operand has 3 elements)
#   answer     the name of the specific called, or "error"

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
    path = os.path.join(ROOT, *SEMANTICS_DIFF, name)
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



# ---------------------------------------------------------------------------
# defined_assignment: module M with the derived types T and U (one INTEGER
# component each), the type-bound ASSIGNMENT(=) bindings and a generic
# ASSIGNMENT(=) interface; the program that uses M makes one assignment
# X = Y.  Every specific is a subroutine of M printing its name.
#   specifics  separated by ";", each WHERE:NAME[>PROC][!](LHS, RHS):
#                WHERE  t or u: a binding NAME of that type's
#                       ASSIGNMENT(=) (to the procedure PROC, NAME without
#                       ">"), its passed object the dummy of that type;
#                       g: a specific NAME of the generic interface
#                "!"    IMPURE ELEMENTAL
#                LHS, RHS  the dummies' types: t u i4 r4, TYPE:1 rank 1
#   sides      LHS RHS, the types of X and Y in the same notation (arrays
#              of 3 elements)
#   verdict    the name the program prints (the procedure called),
#              "intrinsic" when nothing is printed, "error" when refused

ASSIGNMENT_SIDE = {'t': 'type(t)', 'u': 'type(u)', 'i4': 'integer(4)', 'r4': 'real(4)'}
ASSIGNMENT_VALUE = {'t': 't(1)', 'u': 'u(2)', 'i4': '3', 'r4': '4.0'}

TT = 't:B_TT(t, t)'
DEFINED_ASSIGNMENT_CASES = [
    (TT, 't t'), (TT, 't u'), ('g:G_TT(t, t)', 't t'), ('g:G_TU(t, u)', 't u'),
    # Type-bound before generic.
    ('t:B_TU(t, u); g:G_TT(t, t)', 't t'), ('t:B_TU(t, u); g:G_TT(t, t)', 't u'),
    ('t:B_TT(t, t); g:G_TU(t, u)', 't u'), ('t:B_TT(t, t); g:G_TT(t, t)', 't t'),
    ('t:B_TT(t, t); g:G_UT(u, t)', 'u t'),
    # The right side's binding, and both sides'.
    ('u:B_UTU(t, u)', 't u'), ('u:B_UIU(i4, u)', 'i4 u'), ('t:B_TU(t, u); u:C_TU(t, u)', 't u'),
    ('t:B_TU(t, u); u:C_UU(u, u)', 't u'), ('t:SAME>P_T(t, u); u:SAME>P_U(t, u)', 't u'),
    # Nothing matches.
    ('t:B_TU(t, u)', 't t'), ('g:G_TI(t, i4)', 't t'), ('g:G_TI(t, i4)', 't i4'), ('g:G_TI(t, i4)', 't r4'),
    ('g:G_IT(i4, t)', 'i4 t'), ('g:G_IT(i4, t)', 'r4 t'), ('', 't u'), ('', 't t'),
    # ELEMENTAL specifics with arrays.
    ('t:E!(t, t)', 't:1 t:1'), ('t:E!(t, t)', 't:1 t'), ('t:E!(t, t)', 't t'),
    ('g:E!(t, t); g:V(t:1, t:1)', 't:1 t:1'), ('g:E!(t, t); g:V(t:1, t:1)', 't t'),
    ('g:V(t:1, t:1); g:E!(t, t)', 't:1 t:1'), ('g:E!(t, t)', 't:1 t'), ('g:E!(t, t)', 't t:1'),
    ('t:E!(t, t); g:V(t:1, t:1)', 't:1 t:1'), ('t:B_TT(t, t); g:E!(t, t)', 't:1 t:1'),
]


def parse_assignment_specifics(text):
    out = []
    for part in filter(None, (p.strip() for p in text.split(';'))):
        m = re.fullmatch(r'([tug]):(\w+)(?:>(\w+))?(!?)\((.*)\)', part)
        where, name, proc, bang, dummies = m.groups()
        out.append({'where': where, 'name': name, 'proc': proc or name, 'elemental': bool(bang),
                    'dummies': [d.strip() for d in dummies.split(',')]})
    return out


def assignment_subroutine(s):
    prefix = 'impure elemental ' if s['elemental'] else ''
    lines = ['  %ssubroutine %s(a, b)' % (prefix, s['proc'].lower())]
    for name, code, intent in zip(('a', 'b'), s['dummies'], ('inout', 'in')):
        base, _, rank = code.partition(':')
        word = ASSIGNMENT_SIDE[base]
        if s['where'] == base:  # the passed object
            word = 'class(%s)' % base
        dims = '(:)' if rank else ''
        lines.append('    %s, intent(%s) :: %s%s' % (word, intent, name, dims))
    lines += ["    print '(a)', '%s'" % s['proc'], '  end subroutine']
    return lines


def defined_assignment_source(specifics, sides):
    lines = ['module m', '  implicit none']
    for type_name in ('t', 'u'):
        lines += ['  type %s' % type_name, '    integer :: k = 0']
        bound = [s for s in specifics if s['where'] == type_name]
        if bound:
            lines.append('  contains')
            for s in bound:
                pass_ = ', pass(b)' if s['dummies'][0].partition(':')[0] != type_name else ''
                target = '' if s['proc'] == s['name'] else ' => %s' % s['proc'].lower()
                lines.append('    procedure%s :: %s%s' % (pass_, s['name'].lower(), target))
            lines.append('    generic :: assignment(=) => %s' % ', '.join(s['name'].lower() for s in bound))
        lines.append('  end type')
    generic = [s['proc'].lower() for s in specifics if s['where'] == 'g']
    if generic:
        lines += ['  interface assignment(=)', '    module procedure %s' % ', '.join(generic), '  end interface']
    lines.append('contains')
    for s in specifics:
        lines += assignment_subroutine(s)
    lines += ['end module', 'program p', '  use m', '  implicit none']
    # Values by initialisation: an assignment would call a specific too.
    for name, code in zip(('x', 'y'), sides.split()):
        base, _, rank = code.partition(':')
        dims = '(3)' if rank else ''
        lines.append('  %s :: %s%s = %s' % (ASSIGNMENT_SIDE[base], name, dims, ASSIGNMENT_VALUE[base]))
    lines += ['  x = y', 'end program']
    return '\n'.join(lines) + '\n'


def defined_assignment_table(directory):
    rows = []
    for specifics, sides in DEFINED_ASSIGNMENT_CASES:
        parsed = parse_assignment_specifics(specifics)
        source = defined_assignment_source(parsed, sides)
        accepted, out = compile_case(directory, source, ['-std=f2018'], run=True)
        printed = out.split() if accepted else []
        verdict = 'error' if not accepted else printed[0] if printed else 'intrinsic'
        if VERBOSE:
            print(specifics, '|', sides, '->', verdict)
        rows.append('"%s", "%s", "%s"' % (specifics, sides, verdict))
    write_golden(__file__, 'defined_assignment_golden.inc',
                 ['gfortran 12 (-std=f2018): the subroutine X = Y calls (the name it prints),',
                  '"intrinsic" when none, or "error" when the program is refused.'], rows, SEMANTICS_DIFF)


# ---------------------------------------------------------------------------
# defined_io: module M with the derived type T (or, with kinds, T(K), K a
# kind parameter) of one INTEGER component 7; the program WRITEs one item
# X of T with the DT edit descriptor.  Every procedure writes its own name
# to the unit it is given.
#   procedures separated by ";", each WHERE:NAME[/K]:
#                b  a binding NAME of T's generic WRITE(FORMATTED)
#                m  a specific of M's generic WRITE(FORMATTED) interface
#                l  a specific of the program's own interface (the
#                   procedure in a module M2 that uses M)
#                K  the kind of T(K) its first dummy takes (with kinds)
#   item       t, or tK for T(K)
#   place      "program" (the WRITE in the program), "internal" (in an
#              internal subroutine of the program that uses a module E,
#              which has no interface)
#   verdict    the procedure's name, "none" when the value is written
#              component by component, "error" when refused

DEFINED_IO_CASES = [
    ('b:WB', 't', 'program'), ('m:WM', 't', 'program'), ('l:WL', 't', 'program'),
    ('b:WB; m:WM', 't', 'program'), ('b:WB; l:WL', 't', 'program'),
    ('m:WM; l:WL', 't', 'program'), ('l:WL', 't', 'internal'), ('m:WM', 't', 'internal'),
    ('', 't', 'program'),
    ('b:WB8/8; m:WM4/4', 't4', 'program'), ('b:WB8/8; m:WM4/4', 't8', 'program'),
    ('b:WB8/8; l:WL4/4', 't4', 'program'), ('b:WB4/4; b:WB8/8', 't8', 'program'),
    ('m:WM8/8', 't4', 'program'), ('b:WB8/8', 't4', 'program'),
    ('m:WM4/4; m:WM8/8', 't8', 'program'), ('m:WM4/4; m:WM8/8', 't4', 'program'),
    ('m:WM4/4; l:WL8/8', 't8', 'program'),
]


def parse_defio_procedures(text):
    out = []
    for part in filter(None, (p.strip() for p in text.split(';'))):
        m = re.fullmatch(r'([bml]):(\w+)(?:/(\d+))?', part)
        out.append({'where': m.group(1), 'name': m.group(2), 'kind': m.group(3)})
    return out


def defio_procedure(p, with_kinds):
    word = 'class(t(%s))' % p['kind'] if with_kinds else 'class(t)'
    return ['  subroutine %s(dtv, unit, iotype, v_list, iostat, iomsg)' % p['name'].lower(),
            '    %s, intent(in) :: dtv' % word,
            '    integer, intent(in) :: unit', '    character(*), intent(in) :: iotype',
            '    integer, intent(in) :: v_list(:)', '    integer, intent(out) :: iostat',
            '    character(*), intent(inout) :: iomsg',
            "    write(unit, '(a)', iostat=iostat, iomsg=iomsg) '%s'" % p['name'], '  end subroutine']


def defined_io_source(procedures, item, place):
    with_kinds = item != 't'
    lines = ['module m', '  implicit none']
    if with_kinds:
        lines += ['  type t(k)', '    integer, kind :: k = 4', '    integer :: i = 7']
    else:
        lines += ['  type t', '    integer :: i = 7']
    bound = [p for p in procedures if p['where'] == 'b']
    if bound:
        lines.append('  contains')
        lines += ['    procedure :: %s' % p['name'].lower() for p in bound]
        lines.append('    generic :: write(formatted) => %s' % ', '.join(p['name'].lower() for p in bound))
    lines.append('  end type')
    for where, module in (('m', 'm'),):
        names = [p['name'].lower() for p in procedures if p['where'] == where]
        if names:
            lines += ['  interface write(formatted)', '    module procedure %s' % ', '.join(names),
                      '  end interface']
    lines.append('contains')
    for p in procedures:
        if p['where'] != 'l':
            lines += defio_procedure(p, with_kinds)
    lines.append('end module')
    local = [p for p in procedures if p['where'] == 'l']
    if local:
        lines += ['module m2', '  use m', '  implicit none', '  private', '  public :: %s' %
                  ', '.join(p['name'].lower() for p in local), 'contains']
        for p in local:
            lines += defio_procedure(p, with_kinds)
        lines.append('end module')
    lines += ['module e', '  integer :: other = 0', 'end module']
    lines += ['program p', '  use m']
    if local:
        lines.append('  use m2')
    lines.append('  implicit none')
    if local:
        lines += ['  interface write(formatted)',
                  '    procedure %s' % ', '.join(p['name'].lower() for p in local), '  end interface']
    declaration = '  type(t(%s)) :: x' % item[1:] if with_kinds else '  type(t) :: x'
    write = ['  write(*, *) x']
    if place == 'internal':
        lines += ['  call inner', 'contains', '  subroutine inner', '  use e', declaration] + write + \
                 ['  end subroutine']
    else:
        lines += [declaration] + write
    lines.append('end program')
    return '\n'.join(lines) + '\n'


def defined_io_table(directory):
    rows = []
    for procedures, item, place in DEFINED_IO_CASES:
        parsed = parse_defio_procedures(procedures)
        accepted, out = compile_case(directory, defined_io_source(parsed, item, place), ['-std=f2018'], run=True)
        names = {p['name'] for p in parsed}
        printed = out.split() if accepted else []
        verdict = 'error' if not accepted else printed[0] if printed and printed[0] in names else 'none'
        if VERBOSE:
            print(procedures, '|', item, place, '->', verdict, printed)
        rows.append('"%s", "%s", "%s", "%s"' % (procedures, item, place, verdict))
    write_golden(__file__, 'defined_io_golden.inc',
                 ['gfortran 12 (-std=f2018): the procedure WRITE(*, *) X calls (the name',
                  'it writes), "none" when X is written component by component, or "error"',
                  'when the program is refused.'], rows, SEMANTICS_DIFF)


TABLES = {
    'association': association_table,
    'generic_binding': generic_binding_table,
    'implicit_interface': implicit_interface_table,
    'interface_name': interface_name_table,
    'defined_operator': lambda directory: defined_operator_table(directory, VERBOSE),
    'defined_assignment': defined_assignment_table,
    'defined_io': defined_io_table,
}


def main():
    global VERBOSE
    VERBOSE = '-v' in sys.argv
    wanted = [a for a in sys.argv[1:] if a != '-v'] or list(TABLES)
    os.makedirs(os.path.join(ROOT, *SEMANTICS_DIFF), exist_ok=True)
    with tempfile.TemporaryDirectory() as directory:
        for name in wanted:
            TABLES[name](directory)
            print('table %s written' % name)


if __name__ == '__main__':
    sys.exit(main())
