// Label and DO-loop cases: label definitions in blocks, DO termination by
// label and by END DO, branches into blocks and to END IF, and labelled
// END statements.
#pragma once

#include "parser_support_fixture.h"

namespace parser_support_fixture {

inline const std::vector<Construct_case> &label_cases()
{
    static const std::vector<Construct_case> cases = {
        // fixture: shared_termination
        //   program p
        //   integer :: i, j
        //   do 10 i = 1, 2
        //   do 10 j = 1, 2
        //   10 continue
        //   end program
        {"shared_termination", {"program p", "integer i j", "do 10 i", "do 10 j", "10 continue", "end"}, {}},

        // fixture: end_do_closes_loop
        //   program p
        //   integer :: i
        //   do i = 1, 2
        //   end do
        //   end program
        {"end_do_closes_loop", {"program p", "integer i", "do i", "enddo", "end"}, {}},

        // fixture: labelled_end_do
        //   program p
        //   integer :: i
        //   do 10 i = 1, 2
        //   10 end do
        //   end program
        {"labelled_end_do", {"program p", "integer i", "do 10 i", "10 enddo", "end"}, {}},

        // A label on END DO that matches no DO closes the END DO-style loop
        // when it is defined.
        // fixture: labelled_end_do_of_unlabelled_loop
        //   program p
        //   integer :: i
        //   do i = 1, 2
        //   20 end do
        //   end program
        {"labelled_end_do_of_unlabelled_loop", {"program p", "integer i", "do i", "20 enddo", "end"}, {}},

        // fixture: branch_to_do_terminal_from_outside
        //   program p
        //   integer :: i
        //   goto 10
        //   do 10 i = 1, 2
        //   10 continue
        //   end program
        {"branch_to_do_terminal_from_outside", {"program p", "integer i", "goto 10", "do 10 i", "10 continue", "end"},
         {"1559 Error: Branch into DO with label 10", "1572 Error: GOTO 10 branches into a DO loop"}},

        // fixture: duplicated_do_variable
        //   program p
        //   integer :: i
        //   do i = 1, 2
        //   do i = 1, 2
        //   i = 1
        //   end do
        //   end do
        //   end program
        {"duplicated_do_variable", {"program p", "integer i", "do i", "do i", "i = 1", "enddo", "enddo", "end"},
         {"1560 Error: Duplicated index variable - I", "1585 Error: Assignment to DO variable I",
          "1585 Error: Assignment to DO variable I"}},

        // fixture: end_do_without_do
        //   program p
        //   end do
        //   end program
        {"end_do_without_do", {"program p", "enddo", "end"}, {"1561 Error: ENDDO without DO"}},

        // fixture: end_do_names_outer_loop
        //   program p
        //   integer :: i
        //   logical :: l
        //   a: do i = 1, 2
        //   if (l) then
        //   end do b
        //   end if
        //   end do a
        //   end program
        {"end_do_names_outer_loop",
         {"program p", "integer i", "logical l", "a: do i", "if", "enddo b", "endif", "enddo a", "end"},
         {"1562 Error: Cannot match ENDDO with DO"}},

        // fixture: labelled_end_do_overlaps_variable_loop
        //   program p
        //   integer :: i, j
        //   do 10 i = 1, 2
        //   do j = 1, 2
        //   10 end do
        //   end do
        //   end program
        {"labelled_end_do_overlaps_variable_loop",
         {"program p", "integer i j", "do 10 i", "do j", "10 enddo", "enddo", "end"},
         {"1563 Error: Overlapping ranges for DO J and DO 10"}},

        // fixture: labelled_end_do_overlaps_loop
        //   program p
        //   integer :: i
        //   do 10 i = 1, 2
        //   do
        //   10 end do
        //   end do
        //   end program
        {"labelled_end_do_overlaps_loop", {"program p", "integer i", "do 10 i", "do", "10 enddo", "enddo", "end"},
         {"1564 Error: Overlapping ranges for DO-ENDDO and DO 10"}},

        // fixture: end_do_closes_labelled_do
        //   program p
        //   integer :: i
        //   do 10 i = 1, 2
        //   end do
        //   end program
        {"end_do_closes_labelled_do", {"program p", "integer i", "do 10 i", "enddo", "end"},
         {"1565 Error: ENDDO matches DO with label 10"}},

        // fixture: end_do_overlaps_if
        //   program p
        //   integer :: i
        //   logical :: l
        //   do i = 1, 2
        //   if (l) then
        //   end do
        //   end if
        //   end program
        {"end_do_overlaps_if", {"program p", "integer i", "logical l", "do i", "if", "enddo", "endif", "end"},
         {"1566 Error: Overlapping DO/IF"}},

        // fixture: end_do_overlaps_select
        //   program p
        //   integer :: i
        //   do i = 1, 2
        //   select case (i)
        //   end do
        //   end select
        //   end program
        {"end_do_overlaps_select", {"program p", "integer i", "do i", "select", "enddo", "endselect", "end"},
         {"1567 Error: Overlapping DO/SELECT"}},

        // fixture: end_do_overlaps_select_type
        //   subroutine s(x)
        //   class(*) :: x
        //   integer :: i
        //   do i = 1, 2
        //   select type (x)
        //   end do
        //   end select
        //   end subroutine
        {"end_do_overlaps_select_type",
         {"subroutine s", "integer x i", "do i", "selecttype x", "enddo", "endselect", "end"},
         {"1617 Error: Overlapping DO and SELECT TYPE"}},

        // fixture: end_do_overlaps_block
        //   program p
        //   integer :: i
        //   do i = 1, 2
        //   block
        //   end do
        //   end block
        //   end program
        {"end_do_overlaps_block", {"program p", "integer i", "do i", "block", "enddo", "endblock", "end"},
         {"1576 Error: DO loop overlaps a BLOCK construct"}},

        // fixture: end_do_name_on_unnamed
        //   program p
        //   integer :: i
        //   do i = 1, 2
        //   end do a
        //   end program
        {"end_do_name_on_unnamed", {"program p", "integer i", "do i", "enddo a", "end"},
         {"1568 Error: ENDDO A incorrect - ought to be just ENDDO"}},

        // fixture: end_do_wrong_name
        //   program p
        //   integer :: i
        //   a: do i = 1, 2
        //   end do b
        //   end program
        {"end_do_wrong_name", {"program p", "integer i", "a: do i", "enddo b", "end"},
         {"1569 Error: Wrong construct name in ENDDO (B instead of A)"}},

        // fixture: end_do_without_name
        //   program p
        //   integer :: i
        //   a: do i = 1, 2
        //   end do
        //   end program
        {"end_do_without_name", {"program p", "integer i", "a: do i", "enddo", "end"},
         {"1570 Error: Missing construct name in ENDDO (should be A)"}},

        // fixture: label_defined_twice
        //   program p
        //   10 continue
        //   10 continue
        //   end program
        {"label_defined_twice", {"program p", "10 continue", "10 continue", "end"},
         {"1571 Error: Multiple definitions for label 10"}},

        // fixture: forward_branch_into_if
        //   program p
        //   logical :: l
        //   goto 20
        //   if (l) then
        //   20 continue
        //   end if
        //   end program
        {"forward_branch_into_if", {"program p", "logical l", "goto 20", "if", "20 continue", "endif", "end"},
         {"1572 Error: GOTO 20 branches into an IF-THEN block"}},

        // fixture: branch_within_block
        //   program p
        //   logical :: l
        //   if (l) then
        //   goto 20
        //   20 continue
        //   end if
        //   end program
        {"branch_within_block", {"program p", "logical l", "if", "goto 20", "20 continue", "endif", "end"}, {}},

        // fixture: backward_branch_into_closed_if
        //   program p
        //   logical :: l
        //   if (l) then
        //   20 continue
        //   end if
        //   goto 20
        //   end program
        {"backward_branch_into_closed_if", {"program p", "logical l", "if", "20 continue", "endif", "goto 20", "end"},
         {"1572 Error: GOTO 20 branches into an IF-THEN block"}},

        // A backward branch to the END IF of a construct at the next depth.
        // fixture: backward_branch_to_inner_end_if
        //   program p
        //   logical :: l
        //   if (l) then
        //   if (l) then
        //   20 end if
        //   goto 20
        //   end if
        //   end program
        {"backward_branch_to_inner_end_if",
         {"program p", "logical l", "if", "if", "20 endif", "goto 20", "endif", "end"},
         {"1573 Deleted feature used: Branch to ENDIF from outside its block"}},

        // fixture: forward_branch_to_end_if
        //   program p
        //   logical :: l
        //   goto 20
        //   if (l) then
        //   20 end if
        //   end program
        {"forward_branch_to_end_if", {"program p", "logical l", "goto 20", "if", "20 endif", "end"},
         {"1573 Deleted feature used: Branch to ENDIF from outside its block"}},

        // To the END IF of an inner construct from before the outer one:
        // the branch enters the outer block.
        // fixture: forward_branch_to_inner_end_if
        //   program p
        //   logical :: l
        //   goto 20
        //   if (l) then
        //   if (l) then
        //   20 end if
        //   end if
        //   end program
        {"forward_branch_to_inner_end_if",
         {"program p", "logical l", "goto 20", "if", "if", "20 endif", "endif", "end"},
         {"1572 Error: GOTO 20 branches into an IF-THEN block"}},

        // fixture: branch_to_end_if_from_inside
        //   program p
        //   logical :: l
        //   if (l) then
        //   goto 20
        //   20 end if
        //   end program
        {"branch_to_end_if_from_inside", {"program p", "logical l", "if", "goto 20", "20 endif", "end"}, {}},

        // fixture: branch_to_end_select_from_a_case
        //   program p
        //   integer :: i
        //   select case (i)
        //   case (1)
        //   goto 30
        //   case default
        //   30 end select
        //   end program
        {"branch_to_end_select_from_a_case",
         {"program p", "integer i", "select", "case", "goto 30", "case", "30 endselect", "end"}, {}},

        // fixture: labelled_ends_close_their_constructs
        //   program p
        //   integer :: i
        //   logical :: l
        //   if (l) then
        //   20 end if
        //   select case (i)
        //   case (1)
        //   30 end select
        //   do i = 1, 2
        //   40 end do
        //   end program
        {"labelled_ends_close_their_constructs",
         {"program p", "integer i", "logical l", "if", "20 endif", "select", "case", "30 endselect", "do i",
          "40 enddo", "end"},
         {}},

        // fixture: named_do_ends_on_label
        //   program p
        //   integer :: i
        //   a: do 10 i = 1, 2
        //   10 continue
        //   end program
        {"named_do_ends_on_label", {"program p", "integer i", "a: do 10 i", "10 continue", "end"},
         {"1574 Error: A: DO 10 does not end with 10 ENDDO A"}},

        // fixture: do_terminal_inside_if
        //   program p
        //   integer :: i
        //   logical :: l
        //   do 10 i = 1, 2
        //   if (l) then
        //   10 continue
        //   end if
        //   end program
        {"do_terminal_inside_if", {"program p", "integer i", "logical l", "do 10 i", "if", "10 continue", "endif", "end"},
         {"1575 Error: DO overlaps with another construct at label 10"}},

        // The scope of a DO CONCURRENT header ends with its loop: at END DO,
        // or at the definition of the END DO's label.
        // fixture: do_concurrent_scopes
        //   program p
        //   integer :: i
        //   do concurrent (i = 1:2)
        //   end do
        //   do 10 concurrent (i = 1:2)
        //   10 end do
        //   do concurrent (i = 1:2)
        //   20 end do
        //   end program
        {"do_concurrent_scopes",
         {"program p", "integer i", "do concurrent", "enddo", "do 10 concurrent", "10 enddo", "do concurrent",
          "20 enddo", "end"},
         {}},

        // A labelled END DO that closes a DO CONCURRENT below the loop it
        // ends ends the DO CONCURRENT's scope.
        // fixture: labelled_end_do_closes_concurrent_below
        //   program p
        //   integer :: i, j
        //   do 10 concurrent (i = 1:2)
        //   do j = 1, 2
        //   10 end do
        //   end do
        //   end program
        {"labelled_end_do_closes_concurrent_below",
         {"program p", "integer j", "do 10 concurrent", "do j", "10 enddo", "enddo", "end"},
         {"1563 Error: Overlapping ranges for DO J and DO 10"}},

        // A labelled END DO inside an IF-THEN block closes the DO around
        // the block without a message.
        // fixture: labelled_end_do_inside_if
        //   program p
        //   integer :: i
        //   logical :: l
        //   do 10 concurrent (i = 1:2)
        //   if (l) then
        //   10 end do
        //   end if
        //   end program
        {"labelled_end_do_inside_if",
         {"program p", "logical l", "do 10 concurrent", "if", "10 enddo", "endif", "end"}, {}},

        // fixture: end_do_wrong_label
        //   program p
        //   integer :: i
        //   do 10 i = 1, 2
        //   20 end do
        //   end program
        {"end_do_wrong_label", {"program p", "integer i", "do 10 i", "20 enddo", "end"},
         {"1933 Error: Wrong label 20 on ENDDO matching DO 10"}},
    };
    return cases;
}

} // namespace parser_support_fixture
