// Construct-operation cases: the parts after an unconditional ELSE or
// ELSEWHERE, guards in the wrong construct, EXIT and CYCLE, ENTRY and the
// OpenMP SECTION check.
#pragma once

#include "parser_support_fixture.h"

namespace parser_support_fixture {

inline const std::vector<Construct_case> &construct_op_cases()
{
    static const std::vector<Construct_case> cases = {
        // fixture: else_after_else
        //   program p
        //   logical :: l
        //   if (l) then
        //   else
        //   else
        //   end if
        //   end program
        {"else_after_else", {"program p", "logical l", "if", "else", "else", "endif", "end"},
         {"1577 Error: ELSE after ELSE"}},

        // fixture: else_if_after_else
        //   program p
        //   logical :: l
        //   if (l) then
        //   else
        //   else if (l) then
        //   end if
        //   end program
        {"else_if_after_else", {"program p", "logical l", "if", "else", "elseif", "endif", "end"},
         {"1577 Error: ELSEIF after ELSE"}},

        // The name is optional on ELSE: a second unnamed ELSE of a named IF
        // follows the first all the same.
        // fixture: unnamed_else_after_else_of_named_if
        //   program p
        //   logical :: l
        //   a: if (l) then
        //   else
        //   else
        //   end if a
        //   end program
        {"unnamed_else_after_else_of_named_if",
         {"program p", "logical l", "a: if", "else", "else", "endif a", "end"}, {"1577 Error: ELSE after ELSE"}},

        // fixture: named_else_after_else
        //   program p
        //   logical :: l
        //   a: if (l) then
        //   else a
        //   else a
        //   end if a
        //   end program
        {"named_else_after_else", {"program p", "logical l", "a: if", "else a", "else a", "endif a", "end"},
         {"1577 Error: ELSE after ELSE"}},

        // fixture: elsewhere_after_elsewhere
        //   program p
        //   logical :: m(2)
        //   where (m)
        //   elsewhere
        //   elsewhere
        //   end where
        //   end program
        {"elsewhere_after_elsewhere",
         {"program p", "logical m(2)", "where", "elsewhere", "elsewhere", "endwhere", "end"},
         {"1577 Error: ELSEWHERE after ELSEWHERE"}},

        // fixture: masked_elsewhere_after_elsewhere
        //   program p
        //   logical :: m(2)
        //   where (m)
        //   elsewhere
        //   elsewhere (m)
        //   end where
        //   end program
        {"masked_elsewhere_after_elsewhere",
         {"program p", "logical m(2)", "where", "elsewhere", "maskedelsewhere", "endwhere", "end"},
         {"1577 Error: ELSEWHERE after ELSEWHERE"}},

        // fixture: masked_elsewheres_before_elsewhere
        //   program p
        //   logical :: m(2)
        //   where (m)
        //   elsewhere (m)
        //   elsewhere (m)
        //   elsewhere
        //   end where
        //   end program
        {"masked_elsewheres_before_elsewhere",
         {"program p", "logical m(2)", "where", "maskedelsewhere", "maskedelsewhere", "elsewhere", "endwhere", "end"},
         {}},

        // fixture: rank_in_select_type
        //   subroutine s(x)
        //   class(*) :: x(..)
        //   select type (x)
        //   rank (1)
        //   end select
        //   end subroutine
        {"rank_in_select_type", {"subroutine s", "integer x", "selecttype x", "rank 1", "endselect", "end"},
         {"1551 Error: Unexpected RANK statement"}},

        // fixture: type_is_outside_select_type
        //   program p
        //   type is (integer)
        //   end program
        {"type_is_outside_select_type", {"program p", "typeis integer", "end"},
         {"1551 Error: Unexpected TYPE IS statement"}},

        // END SELECT naming another construct than the SELECT TYPE below
        // the top pops nothing; the guard's scope is ended once, by the
        // END SELECT that closes the construct.
        // fixture: end_select_names_other_construct
        //   subroutine s(x)
        //   class(*) :: x
        //   s1: select type (x)
        //   type is (integer)
        //   do
        //   end select s2
        //   end do
        //   end select s1
        //   end subroutine
        {"end_select_names_other_construct",
         {"subroutine s", "integer x", "s1: selecttype x", "typeis integer", "do", "endselect s2", "enddo",
          "endselect s1", "end"},
         {"1555 Error: Improper nesting for ENDSELECT S2"}},

        // fixture: exit_and_cycle_of_named_do
        //   program p
        //   integer :: i
        //   a: do i = 1, 2
        //   exit a
        //   cycle a
        //   end do a
        //   end program
        {"exit_and_cycle_of_named_do", {"program p", "integer i", "a: do i", "exit a", "cycle a", "enddo a", "end"},
         {}},

        // fixture: exit_and_cycle_without_name_in_do
        //   program p
        //   integer :: i
        //   logical :: l
        //   do i = 1, 2
        //   if (l) then
        //   exit
        //   cycle
        //   end if
        //   end do
        //   end program
        {"exit_and_cycle_without_name_in_do",
         {"program p", "integer i", "logical l", "do i", "if", "exit", "cycle", "endif", "enddo", "end"}, {}},

        // fixture: exit_named_if
        //   program p
        //   logical :: l
        //   a: if (l) then
        //   exit a
        //   end if a
        //   end program
        {"exit_named_if", {"program p", "logical l", "a: if", "exit a", "endif a", "end"},
         {"1855 Extension(F2008): EXIT for an IF-THEN block"}},

        // fixture: cycle_named_if
        //   program p
        //   logical :: l
        //   a: if (l) then
        //   cycle a
        //   end if a
        //   end program
        {"cycle_named_if", {"program p", "logical l", "a: if", "cycle a", "endif a", "end"},
         {"1578 Error: A is not a DO-loop construct name"}},

        // fixture: exit_names_closed_construct
        //   program p
        //   logical :: l
        //   a: if (l) then
        //   end if a
        //   exit a
        //   end program
        {"exit_names_closed_construct", {"program p", "logical l", "a: if", "endif a", "exit a", "end"},
         {"1579 Error: Not currently within construct A"}},

        // fixture: exit_outside_do
        //   program p
        //   exit
        //   end program
        {"exit_outside_do", {"program p", "exit", "end"},
         {"1856 Error: EXIT with no construct-name is not within any DO loop"}},

        // fixture: cycle_outside_do
        //   program p
        //   cycle
        //   end program
        {"cycle_outside_do", {"program p", "cycle", "end"}, {"1580 Error: CYCLE is not within any DO loop"}},

        // fixture: entry_inside_if
        //   subroutine s
        //   logical :: l
        //   if (l) then
        //   entry e
        //   end if
        //   end subroutine
        {"entry_inside_if", {"subroutine s", "logical l", "if", "entry e", "endif", "end"},
         {"1557 Error: ENTRY E occurs within an executable construct"}},

        // fixture: section_outside_sections
        //   program p
        //   !$omp section
        //   end program
        {"section_outside_sections", {"program p", "omp section", "end"},
         {"1551 Error: Unexpected !$OMP SECTION statement"}},

        // fixture: section_overlaps_do
        //   program p
        //   integer :: i
        //   !$omp sections
        //   do i = 1, 2
        //   !$omp section
        //   end do
        //   !$omp end sections
        //   end program
        {"section_overlaps_do",
         {"program p", "integer i", "omp sections", "do i", "omp section", "enddo", "omp end sections", "end"},
         {"1554 Error: !$OMP SECTION overlaps with another construct"}},

        // fixture: sections_with_sections
        //   program p
        //   integer :: i
        //   !$omp parallel sections
        //   !$omp section
        //   i = 1
        //   !$omp section
        //   i = 2
        //   !$omp end parallel sections
        //   end program
        {"sections_with_sections",
         {"program p", "integer i", "omp parallelsections", "omp section", "i = 1", "omp section", "i = 2",
          "omp end parallelsections", "end"},
         {}},

        // The END directive texts of MASTER, MASKED and ORDERED are written
        // without "$" and "END".
        // fixture: end_master_without_master
        //   program p
        //   !$omp end master
        //   end program
        {"end_master_without_master", {"program p", "omp end master", "end"},
         {"1551 Error: Unexpected !OMP MASTER statement"}},

        // fixture: end_critical_wrong_name
        //   program p
        //   !$omp critical (a)
        //   !$omp end critical (b)
        //   end program
        {"end_critical_wrong_name", {"program p", "omp critical a", "omp end critical b", "end"},
         {"1552 Error: Wrong construct name in !$OMP END CRITICAL (B instead of A)"}},

        // fixture: associate_block_and_team_close_their_scopes
        //   program p
        //   use, intrinsic :: iso_fortran_env, only: team_type
        //   integer :: x[*]
        //   type(team_type) :: t
        //   associate (y => x)
        //   block
        //   change team (t)
        //   end team
        //   end block
        //   end associate
        //   end program
        {"associate_block_and_team_close_their_scopes",
         {"program p", "integer x", "associate y=x", "block", "changeteam", "endteam", "endblock",
          "endassociate", "end"},
         {}},
    };
    return cases;
}

} // namespace parser_support_fixture
