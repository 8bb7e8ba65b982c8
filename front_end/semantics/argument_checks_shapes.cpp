// The argument checks of rank, shape and size, assumed rank, coarray dummies; sequence
// association, length type parameters and scalar CHARACTER actuals for
// array dummies.
//
// Not built yet: every pair passes each check.
#include "semantics/argument_checks.h"

Check_outcome check_assumed_rank(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_rank_and_shape(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_coarray_dummy(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_explicit_shape_too_small(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_sequence_association_size(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_length_type_parameters(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_scalar_character_for_array(Argument_pair &) { return {Check_answer::go_on, 0}; }
