// The argument checks of assumed-type actuals and argumentless NULL(); the early checks for bindings,
// polymorphic subcomponents, alternate returns, procedure-pointer dummies
// and Hollerith constants; type, kind and character length.
//
// Not built yet: every pair passes each check.
#include "semantics/argument_checks.h"

Check_outcome check_coindexed_polymorphic_subcomponent(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_assumed_type_or_null(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_alternate_returns(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_procedure_pointer_dummy(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_hollerith_for_unlimited(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_data_type_and_kind(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_character_length_too_short(Argument_pair &) { return {Check_answer::go_on, 0}; }
