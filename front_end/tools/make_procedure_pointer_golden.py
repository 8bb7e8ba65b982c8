#!/usr/bin/env python3
"""Golden tables of procedure pointer assignment: whether gfortran 12
(-std=f2018 -fsyntax-only) accepts p => t.

Four tables, each written to its own include under
tests/front_end/semantics/diff/ (the tests never run gfortran; run this
script with gfortran on the path to regenerate, -v to see gfortran's
messages, or with table names to write only those):

  procedure_pointer_targets    targets of every sort for a subroutine
                               pointer with an explicit interface
  procedure_pointer_results    the results of the pointer's interface
                               against the target's, every pair
  procedure_pointer_arguments  the one dummy of the pointer's interface
                               against the target's, every pair
  procedure_argument_dummies   a module procedure passed for a dummy
                               procedure with an interface body, the two
                               differing in one characteristic of their
                               one dummy argument (by case name)

The notation of a result or a dummy: a type code (sub a subroutine, i4,
r4, r8, ch4 and ch6 CHARACTER of that length, chs CHARACTER(*), proc a
dummy subroutine without arguments), then bounds in parentheses ((3,4)
explicit, (:) assumed or deferred shape, (*) assumed size), then
attributes after "+": opt, in, out, inout, value, target, ptr, alloc, vol,
async, bindc.
"""

import os
import re
import subprocess
import sys
import tempfile

from fold_golden_common import write_golden

SEMANTICS_DIFF = ('tests', 'front_end', 'semantics', 'diff')
VERBOSE = False

TYPES = {'i4': 'integer(4)', 'r4': 'real(4)', 'r8': 'real(8)', 'ch4': 'character(len=4)',
         'ch6': 'character(len=6)', 'chs': 'character(len=*)'}
ATTRIBUTES = {'opt': 'optional', 'in': 'intent(in)', 'out': 'intent(out)', 'inout': 'intent(inout)',
              'value': 'value', 'target': 'target', 'ptr': 'pointer', 'alloc': 'allocatable',
              'vol': 'volatile', 'async': 'asynchronous'}


def accepted(directory, source):
    path = os.path.join(directory, 'case.f90')
    with open(path, 'w') as f:
        f.write(source)
    built = subprocess.run(['gfortran', '-std=f2018', '-fsyntax-only', path], cwd=directory,
                           capture_output=True, text=True)
    if VERBOSE and built.stderr:
        print('  ' + ' | '.join(l for l in built.stderr.splitlines() if l.startswith(('Error', 'Warning'))))
    return built.returncode == 0


def parse(spec):
    """(type code, bounds text or '', attributes)."""
    m = re.fullmatch(r'([a-z0-9]+)(\([^)]*\))?((?:\+[a-z]+)*)', spec)
    return m.group(1), m.group(2) or '', [a for a in m.group(3).split('+') if a]


def declaration(spec, name):
    code, bounds, attributes = parse(spec)
    if code == 'proc':
        return '    procedure(sub0) :: %s' % name
    words = [TYPES[code]] + [ATTRIBUTES[a] for a in attributes if a != 'bindc']
    return '    %s :: %s%s' % (', '.join(words), name, bounds)


def procedure(kind, name, result_spec, dummy_spec):
    """An interface body or a module procedure of the result and dummy."""
    code, _, attributes = parse(result_spec)
    arg = '(a)' if dummy_spec else '()'
    bind = ' bind(c)' if 'bindc' in attributes else ''
    lines = []
    if code == 'sub':
        lines.append('  subroutine %s%s%s' % (name, arg, bind))
    else:
        lines.append('  function %s%s result(r)%s' % (name, arg, bind))
        lines.append('    import :: sub0' if kind == 'interface' else '')
        lines.append(declaration(result_spec, 'r'))
    if code == 'sub' and kind == 'interface':
        lines.append('    import :: sub0')
    if dummy_spec:
        lines.append(declaration(dummy_spec, 'a'))
    if code != 'sub' and kind != 'interface':
        lines.append(result_value(result_spec))
    lines.append('  end %s %s' % ('subroutine' if code == 'sub' else 'function', name))
    return '\n'.join(l for l in lines if l)


def result_value(spec):
    code, bounds, attributes = parse(spec)
    if 'ptr' in attributes:
        return '    r => null()'
    if 'alloc' in attributes:
        return '    allocate(r%s)' % bounds.replace(':', '3') if bounds else '    allocate(r)'
    return "    r = %s" % ("'x'" if code.startswith('ch') else '1')


def source(pointer_result, target_result, pointer_dummy='', target_dummy=''):
    return '\n'.join([
        'module m',
        '  implicit none',
        '  abstract interface',
        '  subroutine sub0()',
        '  end subroutine sub0',
        procedure('interface', 'pi', pointer_result, pointer_dummy),
        '  end interface',
        'contains',
        procedure('module', 't', target_result, target_dummy),
        'end module m',
        'program main',
        '  use m',
        '  implicit none',
        '  procedure(pi), pointer :: p',
        '  p => t',
        'end program main',
        ''])


RESULTS = ['sub', 'i4', 'r4', 'r8', 'ch4', 'ch6', 'r4(3)', 'r4(4)', 'r4(3,4)', 'r4(3,5)', 'r4(:)+ptr',
           'r4(:)+alloc', 'r4+ptr', 'r4+bindc']

DUMMIES = ['i4', 'r4', 'r8', 'ch4', 'ch6', 'chs', 'r4(3)', 'r4(4)', 'r4(3,4)', 'r4(3,5)', 'r4(:)', 'r4(*)',
           'r4(2,*)', 'r4+opt', 'r4+in', 'r4+out', 'r4+inout', 'r4+value', 'r4+target', 'r4(:)+ptr',
           'r4(:)+alloc', 'r4+vol', 'r4+async', 'proc']


def verdict(ok):
    return '"ok"' if ok else '"error"'


def results_table(directory):
    rows = []
    for p in RESULTS:
        for t in RESULTS:
            rows.append('"%s", "%s", %s' % (p, t, verdict(accepted(directory, source(p, t)))))
    return ['gfortran 12 (-std=f2018): whether p => t is accepted, p declared with an',
            'interface of the first result and t a module procedure of the second.'], rows


def arguments_table(directory):
    rows = []
    for y in DUMMIES:
        for x in DUMMIES:
            ok = accepted(directory, source('sub', 'sub', y, x))
            rows.append('"%s", "%s", %s' % (y, x, verdict(ok)))
    return ['gfortran 12 (-std=f2018): whether p => t is accepted, p declared with an',
            'interface of one dummy of the first form and t a module subroutine of one',
            'dummy of the second.'], rows


# The targets, each a program whose subroutine pointer p (interface
# sub0, no arguments) is assigned the target; the C++ test builds the
# same sorts by name.
TARGETS = {
    'module_procedure': ('', '', 'p => t'),
    'internal_procedure': ('', 'contains\n  subroutine inner()\n  end subroutine inner\n', 'p => inner'),
    'statement_function': ('  real :: x, sf\n  sf(x) = x\n', '', 'p => sf'),
    'abstract_interface': ('', '', 'p => sub0'),
    'external_declared': ('  external :: ext\n', '', 'p => ext'),
    'not_known_procedure': ('  real :: notproc\n', '', 'p => notproc'),
    'intrinsic_abs': ('  intrinsic :: abs\n  procedure(real), pointer :: q\n', '', 'q => abs'),
    'intrinsic_max0': ('  intrinsic :: max0\n  procedure(integer), pointer :: q\n', '', 'q => max0'),
    'type_bound': ('  type(tb) :: obj\n', '', 'p => obj%b'),
    'null': ('', '', 'p => null()'),
}


def target_source(declarations, contained, statement):
    return '\n'.join([
        'module m',
        '  implicit none',
        '  abstract interface',
        '  subroutine sub0()',
        '  end subroutine sub0',
        '  end interface',
        '  type tb',
        '  contains',
        '    procedure, nopass :: b => t',
        '  end type tb',
        'contains',
        '  subroutine t()',
        '  end subroutine t',
        'end module m',
        'program main',
        '  use m',
        '  procedure(sub0), pointer :: p',
        declarations + '  ' + statement,
        contained + 'end program main',
        ''])


def targets_table(directory):
    rows = []
    for name, parts in TARGETS.items():
        rows.append('"%s", %s' % (name, verdict(accepted(directory, target_source(*parts)))))
    return ['gfortran 12 (-std=f2018): whether a subroutine pointer p => target of each',
            'sort is accepted.'], rows


# Pairs of one dummy argument, Y of the dummy procedure's interface body and
# X of the module procedure passed for it: (Y, X), each a Fortran text of the
# argument's declaration with {n} for its name, '*' an alternate return.
# The C++ test builds the same pairs by case name.
EXPLICIT_SUB = 'interface\n  subroutine {n}()\n  end subroutine {n}\nend interface'
PURE_SUB = 'interface\n  pure subroutine {n}()\n  end subroutine {n}\nend interface'
BINDC_SUB = 'interface\n  subroutine {n}() bind(c)\n  end subroutine {n}\nend interface'
POINTER_FUN = ('interface\n  function {n}()\n    integer, pointer :: {n}\n  end function {n}\nend interface')
PLAIN_FUN = 'interface\n  function {n}()\n    integer :: {n}\n  end function {n}\nend interface'


def sub_of(count):
    names = ', '.join('a%d' % k for k in range(1, count + 1))
    return 'interface\n  subroutine {n}(%s)\n    integer :: %s\n  end subroutine {n}\nend interface' % (names, names)


DUMMY_PROCEDURE_PAIRS = {
    'labels': ('*', '*'),
    'label_dummy_side': ('*', 'integer :: {n}'),
    'label_actual_side': ('integer :: {n}', '*'),
    'procedure_actual_side': ('integer :: {n}', 'external :: {n}'),
    'procedure_dummy_side': ('external :: {n}', 'integer :: {n}'),
    'integer_real': ('real :: {n}', 'integer :: {n}'),
    'real_real8': ('real(8) :: {n}', 'real :: {n}'),
    'integer_function_real_function': ('real, external :: {n}', 'integer, external :: {n}'),
    'subroutine_integer_function': ('integer, external :: {n}', 'external :: {n}\ncall {n}()'),
    'length_5_7': ('character(len=7) :: {n}', 'character(len=5) :: {n}'),
    'length_assumed_10': ('character(len=10) :: {n}', 'character(len=*) :: {n}'),
    'length_10_assumed': ('character(len=*) :: {n}', 'character(len=10) :: {n}'),
    'length_deferred_10': ('character(len=10), allocatable :: {n}', 'character(len=:), allocatable :: {n}'),
    'length_assumed_assumed': ('character(len=*) :: {n}', 'character(len=*) :: {n}'),
    'length_10_expression_10': ('character(len=3+7) :: {n}', 'character(len=10) :: {n}'),
    'length_10_expression_12': ('character(len=5+7) :: {n}', 'character(len=10) :: {n}'),
    'explicit_actual_side': ('external :: {n}', EXPLICIT_SUB),
    'explicit_dummy_side': (EXPLICIT_SUB, 'external :: {n}'),
    'explicit_both': (EXPLICIT_SUB, EXPLICIT_SUB),
    'named_interface_actual_side': (EXPLICIT_SUB, 'procedure(sub0) :: {n}'),
    'pure_actual_side': (EXPLICIT_SUB, PURE_SUB),
    'pure_dummy_side': (PURE_SUB, EXPLICIT_SUB),
    'class_dummy_side': ('class(t) :: {n}', 'type(t) :: {n}'),
    'class_actual_side': ('type(t) :: {n}', 'class(t) :: {n}'),
    'scalar_array': ('integer :: {n}(3)', 'integer :: {n}'),
    'array_scalar': ('integer :: {n}', 'integer :: {n}(3)'),
    'assumed_shape_actual_side': ('integer :: {n}(3)', 'integer :: {n}(:)'),
    'assumed_shape_dummy_side': ('integer :: {n}(:)', 'integer :: {n}(3)'),
    'assumed_shape_both': ('integer :: {n}(:)', 'integer :: {n}(:)'),
    'rank_1_2': ('integer :: {n}(3,3)', 'integer :: {n}(3)'),
    'assumed_size_actual_side': ('integer :: {n}(3)', 'integer :: {n}(*)'),
    'assumed_size_dummy_side': ('integer :: {n}(*)', 'integer :: {n}(3)'),
    'assumed_size_both': ('integer :: {n}(*)', 'integer :: {n}(*)'),
    'allocatable_actual_side': ('integer :: {n}', 'integer, allocatable :: {n}'),
    'allocatable_dummy_side': ('integer, allocatable :: {n}', 'integer :: {n}'),
    'asynchronous_actual_side': ('integer :: {n}', 'integer, asynchronous :: {n}'),
    'bind_c_actual_side': (EXPLICIT_SUB, BINDC_SUB),
    'bind_c_dummy_side': (BINDC_SUB, EXPLICIT_SUB),
    'intent_none_in': ('integer, intent(in) :: {n}', 'integer :: {n}'),
    'intent_out_none': ('integer :: {n}', 'integer, intent(out) :: {n}'),
    'intent_in_inout': ('integer, intent(inout) :: {n}', 'integer, intent(in) :: {n}'),
    'intent_same': ('integer, intent(inout) :: {n}', 'integer, intent(inout) :: {n}'),
    'optional_dummy_side': ('integer, optional :: {n}', 'integer :: {n}'),
    'pointer_actual_side': ('integer :: {n}', 'integer, pointer :: {n}'),
    'procedure_pointer_actual_side': ('procedure(sub0) :: {n}', 'procedure(sub0), pointer :: {n}'),
    'pointer_function_actual_side': (PLAIN_FUN, POINTER_FUN),
    'pointer_function_dummy_side': (POINTER_FUN, PLAIN_FUN),
    'target_dummy_side': ('integer, target :: {n}', 'integer :: {n}'),
    'value_actual_side': ('integer :: {n}', 'integer, value :: {n}'),
    'volatile_dummy_side': ('integer, volatile :: {n}', 'integer :: {n}'),
    'extents_3_4': ('integer :: {n}(4)', 'integer :: {n}(3)'),
    'extents_2to4_3': ('integer :: {n}(3)', 'integer :: {n}(2:4)'),
    'extents_second_dimension': ('integer :: {n}(3,6)', 'integer :: {n}(3,5)'),
    'nested_counts_2_3': (sub_of(3), sub_of(2)),
    'nested_agreeing': (sub_of(2), sub_of(2)),
    'same_characteristics': ('integer, intent(in) :: {n}(3)', 'integer, intent(in) :: {n}(3)'),
}

# Whole procedures passed for the dummy procedure: (interface of DP without
# its SUBROUTINE or FUNCTION line, the actual's name).
DUMMY_PROCEDURE_ACTUALS = {
    'intrinsic_fits': ('function dp(a)\n    real(8), intent(in) :: a\n    real(8) :: dp\n  end function dp',
                       'dsqrt'),
    'intrinsic_misfits': ('function dp(a, b)\n    integer :: a, b\n    integer :: dp\n  end function dp',
                          'dsqrt'),
}


def argument_text(spec, name):
    """The argument list entry and the declaration lines of one side."""
    if spec == '*':
        return '*', ''
    return name, '\n'.join('    ' + line for line in spec.format(n=name).splitlines())


def dummy_procedure_source(interface_body, actual, actual_procedure):
    return '\n'.join([
        'module m',
        '  implicit none',
        '  abstract interface',
        '  subroutine sub0()',
        '  end subroutine sub0',
        '  end interface',
        '  type t',
        '    integer :: c',
        '  end type t',
        'contains',
        '  subroutine s(dp)',
        '    interface',
        '    ' + interface_body,
        '    end interface',
        '  end subroutine s',
        actual_procedure,
        'end module m',
        'program main',
        '  use m',
        '  intrinsic :: dsqrt',
        '  call s(%s)' % actual,
        'end program main',
        ''])


def pair_source(dummy_spec, actual_spec):
    y, y_declaration = argument_text(dummy_spec, 'y')
    x, x_declaration = argument_text(actual_spec, 'x')
    interface_body = '\n'.join(l for l in ['subroutine dp(%s)' % y, '      import', y_declaration,
                                           '    end subroutine dp'] if l)
    actual_procedure = '\n'.join(l for l in ['  subroutine act(%s)' % x, x_declaration, '  end subroutine act'] if l)
    return dummy_procedure_source(interface_body, 'act', actual_procedure)


def dummy_procedures_table(directory):
    rows = []
    for name, (y, x) in DUMMY_PROCEDURE_PAIRS.items():
        rows.append('"%s", %s' % (name, verdict(accepted(directory, pair_source(y, x)))))
    for name, (interface_body, actual) in DUMMY_PROCEDURE_ACTUALS.items():
        rows.append('"%s", %s' % (name, verdict(accepted(directory, dummy_procedure_source(interface_body, actual, '')))))
    return ['gfortran 12 (-std=f2018): whether call s(act) is accepted, s taking a dummy',
            'procedure with an interface body of one dummy argument, act a module',
            'procedure of one dummy argument, the pair of arguments named by the case;',
            'last, specific intrinsics passed for the dummy procedure.'], rows


TABLES = {
    'procedure_pointer_targets': targets_table,
    'procedure_pointer_results': results_table,
    'procedure_pointer_arguments': arguments_table,
    'procedure_argument_dummies': dummy_procedures_table,
}


def main():
    global VERBOSE
    args = sys.argv[1:]
    if '-v' in args:
        VERBOSE = True
        args.remove('-v')
    for name in args or list(TABLES):
        with tempfile.TemporaryDirectory() as directory:
            comment, rows = TABLES[name](directory)
        write_golden(__file__, name + '.inc', comment, rows, SEMANTICS_DIFF)
        print('%s: %d rows' % (name, len(rows)))


if __name__ == '__main__':
    main()
