#!/usr/bin/env python3
"""Golden table of argument checks: whether gfortran 12 accepts one actual
argument for one dummy argument of an explicit interface.

Each case is a small program of its own, compiled with
gfortran -std=f2018 -fsyntax-only: a module with a subroutine S whose one
dummy X is declared as the case says, and a program that uses it, declares
the actual and calls S with it.  The cases of C_LOC, C_FUNLOC and
C_F_POINTER reference those procedures of ISO_C_BINDING instead.  The
answer recorded is "accepted" or "rejected" (gfortran's warnings do not
count).  Each case names the family of checks it exercises and the check
(its place in the order of the pair's checks) that decides it.

The table goes to tests/front_end/semantics/diff/argument_check_golden.inc;
the test there builds the same pair with this system's records and
compares accept/reject only.  The tests never run gfortran; run this
script (with gfortran on the path) to regenerate, with -v to see
gfortran's messages.
"""

import os
import subprocess
import sys
import tempfile

from fold_golden_common import write_golden

SEMANTICS_DIFF = ('tests', 'front_end', 'semantics', 'diff')
VERBOSE = False

MODULE = '''module m
  use iso_c_binding
  implicit none
  type :: t
    integer :: i
  end type
  type, extends(t) :: t2
  end type
  type :: u
    integer :: i
  end type
contains
  subroutine s(x)
{dummy}
  end subroutine
  subroutine sub0()
  end subroutine
  subroutine subc() bind(c)
  end subroutine
  function tf()
    type(t), pointer :: tf
    tf => null()
  end function
end module
program p
  use m
  implicit none
{declarations}
{statements}
{internal}end program
'''


class Case:
    """A pair: the dummy X of S (declaration lines), the actual's
    declarations, and the actual (the call is then `call s(actual)`), or
    the statements of the program in place of the call.  `internal`
    holds internal procedures of the program (after CONTAINS)."""

    def __init__(self, name, family, row, dummy='', declarations='', actual=None, statements=None,
                 internal='', flags=()):
        self.name, self.family, self.row = name, family, row
        self.dummy, self.declarations = dummy, declarations
        self.statements = statements if statements is not None else 'call s(%s)' % actual
        self.internal, self.flags = internal, list(flags)

    def source(self):
        def lines(text, indent):
            return '\n'.join(indent + l for l in text.split('\n') if l)
        internal = 'contains\n' + lines(self.internal, '  ') + '\n' if self.internal else ''
        return MODULE.format(dummy=lines(self.dummy or 'integer :: x', '    '),
                             declarations=lines(self.declarations, '  '),
                             statements=lines(self.statements, '  '), internal=internal)


COARRAY = ['-fcoarray=single']

CASES = [
    # Type, kind and character length; assumed-type actuals and NULL().
    Case('integer_for_integer', 'types', 7, 'integer :: x', 'integer :: a', 'a'),
    Case('real_for_integer', 'types', 7, 'integer :: x', 'real :: a', 'a'),
    Case('integer8_for_integer4', 'types', 7, 'integer(4) :: x', 'integer(8) :: a', 'a'),
    Case('real8_for_real8', 'types', 7, 'real(8) :: x', 'real(8) :: a', 'a'),
    Case('complex_for_real', 'types', 7, 'real :: x', 'complex :: a', 'a'),
    Case('logical_for_integer', 'types', 7, 'integer :: x', 'logical :: a', 'a'),
    Case('integer_for_unlimited', 'types', 7, 'class(*) :: x', 'integer :: a', 'a'),
    Case('real_for_assumed_type', 'types', 3, 'type(*) :: x', 'real :: a', 'a'),
    Case('other_derived_type', 'types', 7, 'type(t) :: x', 'type(u) :: a', 'a'),
    Case('same_derived_type', 'types', 7, 'type(t) :: x', 'type(t) :: a', 'a'),
    Case('extension_for_class', 'types', 7, 'class(t) :: x', 'type(t2) :: a', 'a'),
    Case('extension_for_type', 'types', 7, 'type(t) :: x', 'type(t2) :: a', 'a'),
    Case('character_too_short', 'types', 8, 'character(len=5) :: x', 'character(len=3) :: a', 'a'),
    Case('character_longer', 'types', 8, 'character(len=3) :: x', 'character(len=5) :: a', 'a'),
    Case('character_assumed_length', 'types', 8, 'character(len=*) :: x', 'character(len=3) :: a', 'a'),
    Case('null_for_pointer', 'types', 3, 'integer, pointer :: x', '', 'null()'),
    Case('null_for_non_pointer', 'types', 3, 'integer :: x', '', 'null()'),
    Case('null_for_allocatable', 'types', 3, 'integer, allocatable :: x', '', 'null()'),
    Case('procedure_for_intent_in_procedure_pointer', 'types', 5, 'procedure(sub0), pointer, intent(in) :: x', '',
         'sub0'),
    Case('procedure_for_procedure_pointer', 'types', 5, 'procedure(sub0), pointer :: x', '', 'sub0'),

    # Rank, shape and size; coarray dummies; sequence association.
    Case('scalar_for_array', 'shapes', 10, 'integer :: x(3)', 'integer :: a', 'a'),
    Case('array_for_scalar', 'shapes', 10, 'integer :: x', 'integer :: a(3)', 'a'),
    Case('array_for_assumed_shape', 'shapes', 10, 'integer :: x(:)', 'integer :: a(3)', 'a'),
    Case('rank_1_for_assumed_shape_rank_2', 'shapes', 10, 'integer :: x(:,:)', 'integer :: a(3)', 'a'),
    Case('explicit_shape_too_small', 'shapes', 12, 'integer :: x(10)', 'integer :: a(5)', 'a'),
    Case('explicit_shape_larger_actual', 'shapes', 12, 'integer :: x(5)', 'integer :: a(10)', 'a'),
    Case('rank_1_for_rank_2_explicit', 'shapes', 10, 'integer :: x(2,2)', 'integer :: a(4)', 'a'),
    Case('element_sequence', 'shapes', 28, 'integer :: x(3)', 'integer :: a(5)', 'a(2)'),
    Case('element_sequence_too_short', 'shapes', 28, 'integer :: x(5)', 'integer :: a(5)', 'a(3)'),
    Case('array_for_assumed_rank', 'shapes', 9, 'integer :: x(..)', 'integer :: a(2,2)', 'a'),
    Case('scalar_for_assumed_size', 'shapes', 10, 'integer :: x(*)', 'integer :: a', 'a'),
    Case('character_scalar_for_array', 'shapes', 33, 'character(len=1) :: x(3)', 'character(len=3) :: a', 'a'),
    Case('non_coarray_for_coarray', 'shapes', 11, 'integer :: x[*]', 'integer :: a', 'a', flags=COARRAY),
    Case('coarray_for_coarray', 'shapes', 11, 'integer :: x[*]', 'integer :: a[*]', 'a', flags=COARRAY),
    Case('strided_section_for_explicit_shape_coarray', 'shapes', 11, 'integer :: x(5)[*]', 'integer :: a(10)[*]',
         'a(1:10:2)', flags=COARRAY),

    # POINTER, ALLOCATABLE, procedure and polymorphic correspondence.
    Case('pointer_for_pointer', 'attributes', 14, 'integer, pointer :: x', 'integer, pointer :: a', 'a'),
    Case('non_pointer_for_pointer', 'attributes', 16, 'integer, pointer :: x', 'integer :: a', 'a'),
    Case('target_for_pointer_intent_in', 'attributes', 16, 'integer, pointer, intent(in) :: x',
         'integer, target :: a', 'a'),
    Case('non_target_for_pointer_intent_in', 'attributes', 16, 'integer, pointer, intent(in) :: x',
         'integer :: a', 'a'),
    Case('allocatable_for_allocatable', 'attributes', 15, 'integer, allocatable :: x',
         'integer, allocatable :: a', 'a'),
    Case('non_allocatable_for_allocatable', 'attributes', 15, 'integer, allocatable :: x', 'integer :: a', 'a'),
    Case('pointer_for_allocatable', 'attributes', 15, 'integer, allocatable :: x', 'integer, pointer :: a', 'a'),
    Case('variable_for_procedure', 'attributes', 13, 'external :: x', 'integer :: a', 'a'),
    Case('procedure_for_variable', 'attributes', 13, 'integer :: x', '', 'sub0'),
    Case('type_pointer_for_class_pointer', 'attributes', 14, 'class(t), pointer :: x', 'type(t), pointer :: a',
         'a'),
    Case('class_allocatable_for_class_allocatable', 'attributes', 15, 'class(t), allocatable :: x',
         'class(t), allocatable :: a', 'a'),
    Case('type_function_for_class_function', 'attributes', 14,
         'interface\n  function x()\n    import :: t\n    class(t), pointer :: x\n  end function\nend interface',
         '', 'tf'),
    Case('pointer_for_contiguous_pointer', 'attributes', 17, 'integer, pointer, contiguous :: x(:)',
         'integer, pointer :: a(:)', 'a'),

    # Definability and INTENT; active DO variables.
    Case('constant_for_intent_out', 'definition', 24, 'integer, intent(out) :: x', '', '1'),
    Case('expression_for_intent_inout', 'definition', 24, 'integer, intent(inout) :: x', 'integer :: a',
         'a + 1'),
    Case('constant_for_intent_in', 'definition', 24, 'integer, intent(in) :: x', '', '1'),
    Case('variable_for_intent_out', 'definition', 24, 'integer, intent(out) :: x', 'integer :: a', 'a'),
    Case('named_constant_for_intent_out', 'definition', 24, 'integer, intent(out) :: x',
         'integer, parameter :: a = 1', 'a'),
    Case('vector_subscript_for_intent_out', 'definition', 24, 'integer, intent(out) :: x(2)',
         'integer :: a(3)', 'a([1, 2])'),
    Case('parenthesised_for_intent_inout', 'definition', 24, 'integer, intent(inout) :: x', 'integer :: a',
         '(a)'),
    Case('do_variable_for_intent_out', 'definition', 25, 'integer, intent(out) :: x', 'integer :: i',
         statements='do i = 1, 2\n  call s(i)\nend do'),
    Case('coindexed_for_pointer_intent_in', 'definition', 31, 'integer, pointer, intent(in) :: x',
         'integer, target :: a[*]', 'a[1]', flags=COARRAY),

    # The arguments of C_LOC, C_FUNLOC and C_F_POINTER.
    Case('c_loc_target', 'c_interop', 34, declarations='integer, target :: a\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_no_target', 'c_interop', 34, declarations='integer :: a\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_pointer', 'c_interop', 34, declarations='integer, pointer :: a\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_character_1', 'c_interop', 34, declarations='character(len=1), target :: a\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_character_8', 'c_interop', 34, declarations='character(len=8), target :: a\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_character_0', 'c_interop', 34, declarations='character(len=0), target :: a\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_integer_array', 'c_interop', 34, declarations='integer, target :: a(3)\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_zero_sized', 'c_interop', 34, declarations='integer, target :: a(1:0)\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_array_pointer', 'c_interop', 34, declarations='integer, pointer :: a(:)\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_logical4_array', 'c_interop', 34, declarations='logical, target :: a(3)\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_c_bool_array', 'c_interop', 34,
         declarations='logical(c_bool), target :: a(3)\ntype(c_ptr) :: cp', statements='cp = c_loc(a)'),
    Case('c_loc_derived_array', 'c_interop', 34, declarations='type(t), target :: a(3)\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a)'),
    Case('c_loc_polymorphic', 'c_interop', 34, statements='',
         internal='subroutine inner(y)\n  class(t), target :: y\n  type(c_ptr) :: cp\n  cp = c_loc(y)\n'
                  'end subroutine'),
    Case('c_loc_assumed_shape', 'c_interop', 34, statements='',
         internal='subroutine inner(y)\n  integer, target :: y(:)\n  type(c_ptr) :: cp\n  cp = c_loc(y)\n'
                  'end subroutine'),
    Case('c_loc_coindexed', 'c_interop', 34, declarations='integer, target :: a[*]\ntype(c_ptr) :: cp',
         statements='cp = c_loc(a[1])', flags=COARRAY),
    Case('c_funloc_not_bind_c', 'c_interop', 35, declarations='type(c_funptr) :: fp',
         statements='fp = c_funloc(sub0)'),
    Case('c_funloc_bind_c', 'c_interop', 35, declarations='type(c_funptr) :: fp',
         statements='fp = c_funloc(subc)'),
    Case('c_f_pointer_integer', 'c_interop', 36, declarations='type(c_ptr) :: cp\ninteger, pointer :: q',
         statements='call c_f_pointer(cp, q)'),
    Case('c_f_pointer_deferred_length', 'c_interop', 36,
         declarations='type(c_ptr) :: cp\ncharacter(len=:), pointer :: q', statements='call c_f_pointer(cp, q)'),
    Case('c_f_pointer_logical4_array', 'c_interop', 36,
         declarations='type(c_ptr) :: cp\nlogical, pointer :: q(:)', statements='call c_f_pointer(cp, q, [3])'),
    Case('c_f_pointer_c_bool_array', 'c_interop', 36,
         declarations='type(c_ptr) :: cp\nlogical(c_bool), pointer :: q(:)',
         statements='call c_f_pointer(cp, q, [3])'),
    Case('c_f_pointer_derived_array', 'c_interop', 36,
         declarations='type(c_ptr) :: cp\ntype(t), pointer :: q(:)', statements='call c_f_pointer(cp, q, [3])'),
]


def verdict(directory, case):
    path = os.path.join(directory, 'case.f90')
    with open(path, 'w') as f:
        f.write(case.source())
    built = subprocess.run(['gfortran', '-std=f2018', '-fsyntax-only'] + case.flags + [path], cwd=directory,
                           capture_output=True, text=True)
    if VERBOSE:
        said = [l for l in built.stderr.splitlines() if l.startswith(('Error', 'Warning'))]
        print('%-40s %s  %s' % (case.name, 'ok ' if built.returncode == 0 else 'ERR', ' | '.join(said)))
    return 'accepted' if built.returncode == 0 else 'rejected'


def main():
    global VERBOSE
    VERBOSE = '-v' in sys.argv[1:]
    names = [c.name for c in CASES]
    if len(set(names)) != len(names):
        sys.exit('duplicate case names')
    with tempfile.TemporaryDirectory() as directory:
        rows = ['"%s", "%s", %d, "%s"' % (c.name, c.family, c.row, verdict(directory, c)) for c in CASES]
    comment = [
        'gfortran 12 (-std=f2018 -fsyntax-only): whether one actual is accepted',
        'for one dummy of an explicit interface; {case, family, deciding check,',
        'verdict}.  The programs are those of the script.',
    ]
    write_golden(__file__, 'argument_check_golden.inc', comment, rows, folder=SEMANTICS_DIFF)


if __name__ == '__main__':
    main()
