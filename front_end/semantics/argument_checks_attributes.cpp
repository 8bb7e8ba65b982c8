// The argument checks of procedure, POINTER and polymorphism correspondence; ALLOCATABLE
// dummies; non-pointer actuals for POINTER dummies and CONTIGUOUS
// pointers; function actuals and character lengths; disassociated and
// NULL actuals for OPTIONAL and non-pointer dummies.
//
// Not built yet: every pair passes each check.
#include "semantics/argument_checks.h"

Check_outcome check_procedure_expected(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_pointer_and_polymorphic(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_allocatable_dummy(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_pointer_dummy_target(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_contiguous_pointer_dummy(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_function_actual_kinds(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_function_and_data_lengths(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_deferred_length(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_disassociated_for_optional(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_null_for_non_pointer(Argument_pair &) { return {Check_answer::go_on, 0}; }
