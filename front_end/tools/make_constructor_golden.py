#!/usr/bin/env python3
"""Golden table of structure-constructor values: accepted or refused.

Each case is a structure constructor in a small program unit that uses the
module DEFS below (and, for the PROTECTED cases, the module PROT); gfortran
12 checks it with -fsyntax-only, and the case records whether gfortran
accepted it.  The cases cover the value checks of one component (type,
kind, length, rank, shape, NULL, PRIVATE components, procedures), the
targets of pointer components (TARGET, pointer components, pointer
functions, PROTECTED variables, substrings, pure procedures) and the
matching of values to components (positions, keywords, ancestors,
missing and repeated values).

Writes tests/front_end/expr/constructor_golden.inc.  The tests never run
gfortran; run this script (with gfortran on the path) to regenerate.
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'front_end', 'expr', 'constructor_golden.inc')

DEFS = '''module defs
  implicit none
  type :: ii
    integer :: i
  end type
  type :: pi
    integer, pointer :: ip
  end type
  type :: pc
    character(8), pointer :: cp
  end type
  type :: pa
    integer, pointer :: ap(:)
  end type
  type :: al
    integer, allocatable :: aa(:)
  end type
  type :: ar
    integer :: a(3)
  end type
  type :: pr
    integer, private :: h
  end type
  type :: pcd
    character(:), pointer :: cp
  end type
  type :: t2
    integer, pointer :: pc
    integer :: ic
  end type
  type :: s
    integer :: s1, s2, s3
  end type
  type :: b
    integer :: b1
    integer :: b2 = 0
  end type
  type, extends(b) :: mt
    integer :: m1
  end type
  type, extends(mt) :: lt
    integer :: l1
    integer, allocatable :: l2
    integer :: l3 = 0
  end type

contains
  subroutine inside()
    type(pr) :: v
    v = pr(1)
  end subroutine
  function pf() result(r)
    integer, pointer :: r
    r => null()
  end function
  function nf() result(r)
    integer :: r
    r = 0
  end function
end module
module prot
  implicit none
  integer, protected, target :: pv = 1
contains
  subroutine inside_prot()
    use defs
    type(pi) :: v
    v = pi(pv)
  end subroutine
end module
'''

# (name, declarations, the type of the variable, the constructor); a
# declaration text starting with "!" is a whole program unit instead.
CASES = [
    # One component's value.
    ('real_for_integer', '', 'ii', 'ii(2.5)'),
    ('logical_for_integer', '', 'ii', 'ii(.true.)'),
    ('integer8_target_for_integer_pointer', 'integer(8), target :: k8', 'pi', 'pi(k8)'),
    ('target_for_pointer', 'integer, target :: kt', 'pi', 'pi(kt)'),
    ('length_5_target_for_length_8_pointer', 'character(5), target :: s5', 'pc', 'pc(s5)'),
    ('array_for_scalar', 'integer :: arr(3)', 'ii', 'ii(arr)'),
    ('scalar_for_allocatable_array', '', 'al', 'al(7)'),
    ('four_elements_for_three', 'integer :: a4(4)', 'ar', 'ar(a4)'),
    ('three_elements_for_three', 'integer :: a3(3)', 'ar', 'ar(a3)'),
    ('null_for_pointer', '', 'pi', 'pi(null())'),
    ('null_for_allocatable', '', 'al', 'al(null())'),
    ('null_for_non_pointer', '', 'ii', 'ii(null())'),
    ('null_mold_for_non_pointer', 'integer, pointer :: ptr', 'ii', 'ii(null(ptr))'),
    ('private_component_outside_its_module', '', 'pr', 'pr(1)'),
    ('procedure_for_data_component', 'integer, external :: f', 'ii', 'ii(f)'),
    ('character_for_integer', '', 'ii', "ii('a')"),
    ('allocatable_for_allocatable', 'integer, allocatable :: x(:)', 'al', 'al(x)'),
    ('length_5_target_for_deferred_length_pointer', 'character(5), target :: s5', 'pcd', 'pcd(s5)'),
    # The module DEFS itself: a PRIVATE component given a value inside its
    # module, and PROT: a PROTECTED target inside its module.
    ('private_component_inside_its_module', '!', '', ''),
    # Targets of pointer components.
    ('non_target_for_pointer', 'integer :: k', 'pi', 'pi(k)'),
    ('element_of_target', 'integer, target :: arr(3)', 'pi', 'pi(arr(2))'),
    ('section_of_target', 'integer, target :: arr(3)', 'pa', 'pa(arr(1:2))'),
    ('pointer_for_pointer', 'integer, pointer :: p', 'pi', 'pi(p)'),
    ('substring_of_target', 'character(8), target :: s8', 'pc', 'pc(s8(1:8))'),
    ('pointer_component_of_non_target', 'type(t2) :: y', 'pi', 'pi(y%pc)'),
    ('non_pointer_component_of_non_target', 'type(t2) :: y', 'pi', 'pi(y%ic)'),
    ('pointer_function_result', '', 'pi', 'pi(pf())'),
    ('non_pointer_function_result', '', 'pi', 'pi(nf())'),
    ('protected_outside_its_module', 'use prot', 'pi', 'pi(pv)'),
    ('protected_inside_its_module', '!', '', ''),
    ('pure_function_dummy_for_pointer',
     '!pure function f(d) result(r)\n  use defs\n  integer, intent(inout), target :: d\n  integer :: r\n'
     '  type(pi) :: v\n  v = pi(d)\n  r = 0\nend function\n', '', ''),
    ('pure_subroutine_dummy_for_pointer',
     '!pure subroutine p(d)\n  use defs\n  integer, intent(inout), target :: d\n  type(pi) :: v\n'
     '  v = pi(d)\nend subroutine\n', '', ''),
    # Matching values to components.
    ('all_by_position', '', 's', 's(1, 2, 3)'),
    ('too_many_values', '', 's', 's(1, 2, 3, 4)'),
    ('too_few_values', '', 's', 's(1, 2)'),
    ('keywords_in_any_order', '', 's', 's(s3=3, s1=1, s2=2)'),
    ('positions_then_keywords', '', 's', 's(1, s3=3, s2=2)'),
    ('default_initialised_omitted', '', 'b', 'b(1)'),
    ('values_run_out_in_an_ancestor', '', 'lt', 'lt(1)'),
    ('positions_through_two_ancestors', '', 'lt', 'lt(1, 2, 3, 4)'),
    ('parent_as_a_whole', 'type(mt) :: mv', 'lt', 'lt(mt=mv, l1=1)'),
    ('root_as_a_whole_then_parents_own', 'type(b) :: bv', 'lt', 'lt(b=bv, m1=2, l1=1)'),
    ('later_keyword_for_a_covered_component', 'type(mt) :: mv', 'lt', 'lt(mt=mv, b1=1, l1=1)'),
    ('earlier_keyword_for_a_covered_component', 'type(mt) :: mv', 'lt', 'lt(b1=1, mt=mv, l1=1)'),
    ('two_ancestors', 'type(mt) :: mv\n  type(b) :: bv', 'lt', 'lt(mt=mv, b=bv, l1=1)'),
    ('keyword_that_names_nothing', '', 's', 's(zz=1, s1=1, s2=2, s3=3)'),
    ('component_given_twice', '', 's', 's(s1=1, s1=2, s2=2, s3=3)'),
    ('one_value_missing', '', 's', 's(s1=1, s2=2)'),
    ('null_for_an_ancestor', '', 'lt', 'lt(mt=null(), l1=1)'),
    ('integer_for_an_ancestor', '', 'lt', 'lt(mt=1, l1=1)'),
    ('array_for_an_ancestor', 'type(mt) :: ma(2)', 'lt', 'lt(mt=ma, l1=1)'),
]


def accepted(unit):
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, 'c.f90')
        with open(src, 'w') as f:
            f.write(DEFS + unit)
        r = subprocess.run(['gfortran', '-fsyntax-only', '-std=f2018', src], capture_output=True, text=True,
                           cwd=d)
        # A compiler that fails inside itself gives no verdict.  gfortran 12
        # does so on a CLASS pointer component's value, a scalar for an
        # array pointer component and a vector-subscripted target, which
        # are therefore not among the cases.
        if 'internal compiler error' in r.stderr:
            raise RuntimeError('gfortran failed on:\n' + unit)
        return r.returncode == 0


def unit_of(decls, type_name, constructor):
    if decls.startswith('!'):
        return decls[1:]
    uses = '  use prot\n' if decls == 'use prot' else ''
    decl = '' if decls in ('', 'use prot') else '  ' + decls + '\n'
    return (f'subroutine c\n  use defs\n{uses}  implicit none\n{decl}  type({type_name}) :: v\n'
            f'  v = {constructor}\nend subroutine\n')


def main():
    if not accepted(''):
        print('the modules themselves are refused', file=sys.stderr)
        return 1
    lines = ['// Generated by front_end/tools/make_constructor_golden.py from gfortran 12',
             '// -fsyntax-only.  Do not edit by hand: run the script again.', '',
             '// {case, accepted}', 'const Golden_constructor golden_constructors[] = {']
    for name, decls, type_name, constructor in CASES:
        lines.append(f'    {{"{name}", {int(accepted(unit_of(decls, type_name, constructor)))}}},')
    lines.append('};')
    with open(OUT, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote', OUT)
    return 0


if __name__ == '__main__':
    sys.exit(main())
