// Construct-stack cases: statement sequences against the messages of the
// checks and pops, the report of constructs left open at the END of a unit
// and interface bodies.
#pragma once

#include "parser_support_fixture.h"

namespace parser_support_fixture {

inline const std::vector<Construct_case> &construct_stack_cases()
{
    static const std::vector<Construct_case> cases = {
        // fixture: end_block_without_block
        //   program p
        //   end block
        //   end program
        {"end_block_without_block", {"program p", "endblock", "end"},
         {"1551 Error: Unexpected ENDBLOCK statement"}},

        // fixture: end_if_wrong_name
        //   program p
        //   logical :: l
        //   a: if (l) then
        //   end if b
        //   end program
        {"end_if_wrong_name", {"program p", "logical l", "a: if", "endif b", "end"},
         {"1552 Error: Wrong construct name in ENDIF (B instead of A)"}},

        // fixture: end_if_name_on_unnamed
        //   program p
        //   logical :: l
        //   if (l) then
        //   end if b
        //   end program
        {"end_if_name_on_unnamed", {"program p", "logical l", "if", "endif b", "end"},
         {"1553 Error: Unexpected construct name in ENDIF (B)"}},

        // The IF-THEN entry is taken from the middle of the stack: the DO
        // above it is closed by its END DO without a message.
        // fixture: end_if_pops_from_middle
        //   program p
        //   logical :: l
        //   if (l) then
        //   do
        //   end if
        //   end do
        //   end program
        {"end_if_pops_from_middle", {"program p", "logical l", "if", "do", "endif", "enddo", "end"},
         {"1554 Error: ENDIF overlaps with another construct"}},

        // fixture: else_overlaps_do
        //   program p
        //   logical :: l
        //   if (l) then
        //   do
        //   else
        //   end do
        //   end if
        //   end program
        {"else_overlaps_do", {"program p", "logical l", "if", "do", "else", "enddo", "endif", "end"},
         {"1554 Error: ELSE overlaps with another construct"}},

        // END IF names the IF two levels below the top: nothing is popped,
        // so the statements after it close every construct cleanly.
        // fixture: end_if_names_deeper_if
        //   program p
        //   logical :: l
        //   outer: if (l) then
        //   inner: if (l) then
        //   do
        //   end if outer
        //   end do
        //   end if inner
        //   end if outer
        //   end program
        {"end_if_names_deeper_if",
         {"program p", "logical l", "outer: if", "inner: if", "do", "endif outer", "enddo", "endif inner",
          "endif outer", "end"},
         {"1555 Error: Improper nesting for ENDIF OUTER"}},

        // fixture: end_if_without_name
        //   program p
        //   logical :: l
        //   a: if (l) then
        //   end if
        //   end program
        {"end_if_without_name", {"program p", "logical l", "a: if", "endif", "end"},
         {"1556 Error: Missing construct name in ENDIF (should be A)"}},

        // fixture: labelled_do_left_open
        //   program p
        //   integer :: i
        //   do 10 i = 1, 2
        //   end program
        {"labelled_do_left_open", {"program p", "integer i", "do 10 i", "end"},
         {"1581 Error: Unterminated DO with label 10"}},

        // fixture: named_if_left_open
        //   program p
        //   logical :: l
        //   a: if (l) then
        //   end program
        {"named_if_left_open", {"program p", "logical l", "a: if", "end"},
         {"1582 Error: Unterminated IF-THEN (construct A)"}},

        // fixture: named_select_rank_left_open
        //   subroutine s(x)
        //   real :: x(..)
        //   r: select rank (x)
        //   rank (1)
        //   end subroutine
        {"named_select_rank_left_open", {"subroutine s", "real x", "r: selectrank x", "rank 1", "end"},
         {"1582 Error: Unterminated SELECT RANK (construct R)"}},

        // fixture: if_left_open
        //   program p
        //   logical :: l
        //   if (l) then
        //   end program
        {"if_left_open", {"program p", "logical l", "if", "end"}, {"1583 Error: Missing ENDIF statement"}},

        // fixture: two_ifs_left_open
        //   program p
        //   logical :: l
        //   if (l) then
        //   if (l) then
        //   end program
        {"two_ifs_left_open", {"program p", "logical l", "if", "if", "end"},
         {"1584 Error: 2 missing ENDIF statements"}},

        // The counts come in the order of the END statements' table, not
        // of the constructs.
        // fixture: open_constructs_in_table_order
        //   program p
        //   logical :: m(2), l
        //   integer :: i
        //   where (m)
        //   do
        //   if (l) then
        //   !$omp taskgroup
        //   forall (i = 1:2)
        //   end program
        {"open_constructs_in_table_order",
         {"program p", "logical m(2) l", "integer i", "where", "do", "if", "omp taskgroup", "forall", "end"},
         {"1583 Error: Missing ENDIF statement", "1583 Error: Missing ENDDO statement",
          "1583 Error: Missing !$OMP ENDTASKGROUP statement", "1583 Error: Missing ENDFORALL statement",
          "1583 Error: Missing ENDWHERE statement"}},

        // A WHERE construct is counted, named or not.
        // fixture: where_constructs_left_open
        //   program p
        //   logical :: m(2)
        //   w: where (m)
        //   where (m)
        //   end program
        {"where_constructs_left_open", {"program p", "logical m(2)", "w: where", "where", "end"},
         {"1584 Error: 2 missing ENDWHERE statements"}},

        // fixture: taskgroups_left_open
        //   program p
        //   !$omp taskgroup
        //   !$omp taskgroup
        //   end program
        {"taskgroups_left_open", {"program p", "omp taskgroup", "omp taskgroup", "end"},
         {"1584 Error: 2 missing !$OMP ENDTASKGROUP statements"}},

        // The scopes of constructs left open are ended with them.
        // fixture: associate_and_block_left_open
        //   program p
        //   integer :: x
        //   associate (y => x)
        //   block
        //   end program
        {"associate_and_block_left_open", {"program p", "integer x", "associate y=x", "block", "end"},
         {"1583 Error: Missing ENDASSOCIATE statement", "1583 Error: Missing ENDBLOCK statement"}},

        // fixture: guard_left_open
        //   subroutine s(x)
        //   class(*) :: x
        //   select type (x)
        //   type is (integer)
        //   end subroutine
        {"guard_left_open", {"subroutine s", "integer x", "selecttype x", "typeis integer", "end"},
         {"1583 Error: Missing ENDSELECT statement"}},

        // fixture: end_interface_without_interface
        //   program p
        //   end interface
        //   end program
        {"end_interface_without_interface", {"program p", "endinterface", "end"},
         {"1551 Error: Unexpected END INTERFACE statement"}},

        // fixture: end_interface_other_generic
        //   program p
        //   interface g
        //   subroutine s(x)
        //   integer :: x
        //   end subroutine
        //   end interface h
        //   end program
        {"end_interface_other_generic",
         {"program p", "interface g", "subroutine s", "integer x", "end", "endinterface h", "end"},
         {"1485 Error: Non-matching generic-spec on END INTERFACE"}},

        // Interface bodies three deep inside a BLOCK: each END INTERFACE
        // takes back the stack around it, and the BLOCK closes cleanly (the
        // end of the BLOCK's scope notes the interface it does not use).
        // fixture: interface_bodies_three_deep
        //   program p
        //   block
        //   interface
        //   subroutine a(f)
        //   interface
        //   subroutine f(g)
        //   interface
        //   subroutine g()
        //   end subroutine
        //   end interface
        //   end subroutine
        //   end interface
        //   end subroutine
        //   end interface
        //   end block
        //   end program
        {"interface_bodies_three_deep",
         {"program p", "block", "interface", "subroutine a", "interface", "subroutine f", "interface",
          "subroutine g", "end", "endinterface", "end", "endinterface", "end", "endinterface", "endblock",
          "end"},
         {"1115 Warning: Unused interface for procedure A"}},
    };
    return cases;
}

} // namespace parser_support_fixture
