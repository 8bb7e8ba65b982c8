// The argument checks of disassociated and unallocated actuals, definability for INTENT(OUT)
// and INTENT(INOUT), active DO variables, purity and impure finalisation;
// ASYNCHRONOUS and VOLATILE dummies and coindexed actuals; pointer
// function references for INTENT(OUT) and INTENT(INOUT).
//
// Not built yet: every pair passes each check.
#include "semantics/argument_checks.h"

Check_outcome check_disassociated_or_unallocated(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_definability_for_intent(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_active_do_variable(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_purity_in_pure_unit(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_asynchronous_volatile(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_coindexed_actual(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_impure_finalisation_intent_out(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_pointer_function_for_intent(Argument_pair &) { return {Check_answer::go_on, 0}; }
