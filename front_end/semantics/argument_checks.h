// The check groups of one actual/dummy pair (see check_argument), one
// function per check, in the order check_argument runs them.  Each family
// of checks has a file of its own: argument_checks_types.cpp,
// argument_checks_shapes.cpp, argument_checks_attributes.cpp,
// argument_checks_definition.cpp and argument_checks_c_interop.cpp.
#pragma once

#include "semantics/argument_association.h"

// Assumed-type actuals and argumentless NULL(); the early checks for bindings,
// polymorphic subcomponents, alternate returns, procedure-pointer dummies
// and Hollerith constants; type, kind and character length.
Check_outcome check_coindexed_polymorphic_subcomponent(Argument_pair &pair);
Check_outcome check_assumed_type_or_null(Argument_pair &pair);
Check_outcome check_alternate_returns(Argument_pair &pair);
Check_outcome check_procedure_pointer_dummy(Argument_pair &pair);
Check_outcome check_hollerith_for_unlimited(Argument_pair &pair);
Check_outcome check_data_type_and_kind(Argument_pair &pair);
Check_outcome check_character_length_too_short(Argument_pair &pair);

// Rank, shape and size, assumed rank, coarray dummies; sequence
// association, length type parameters and scalar CHARACTER actuals for
// array dummies.
Check_outcome check_assumed_rank(Argument_pair &pair);
Check_outcome check_rank_and_shape(Argument_pair &pair);
Check_outcome check_coarray_dummy(Argument_pair &pair);
Check_outcome check_explicit_shape_too_small(Argument_pair &pair);
Check_outcome check_sequence_association_size(Argument_pair &pair);
Check_outcome check_length_type_parameters(Argument_pair &pair);
Check_outcome check_scalar_character_for_array(Argument_pair &pair);

// Procedure, POINTER and polymorphism correspondence; ALLOCATABLE
// dummies; non-pointer actuals for POINTER dummies and CONTIGUOUS
// pointers; function actuals and character lengths; disassociated and
// NULL actuals for OPTIONAL and non-pointer dummies.
Check_outcome check_procedure_expected(Argument_pair &pair);
Check_outcome check_pointer_and_polymorphic(Argument_pair &pair);
Check_outcome check_allocatable_dummy(Argument_pair &pair);
Check_outcome check_pointer_dummy_target(Argument_pair &pair);
Check_outcome check_contiguous_pointer_dummy(Argument_pair &pair);
Check_outcome check_function_actual_kinds(Argument_pair &pair);
Check_outcome check_function_and_data_lengths(Argument_pair &pair);
Check_outcome check_deferred_length(Argument_pair &pair);
Check_outcome check_disassociated_for_optional(Argument_pair &pair);
Check_outcome check_null_for_non_pointer(Argument_pair &pair);

// Disassociated and unallocated actuals, definability for INTENT(OUT)
// and INTENT(INOUT), active DO variables, purity and impure finalisation;
// ASYNCHRONOUS and VOLATILE dummies and coindexed actuals; pointer
// function references for INTENT(OUT) and INTENT(INOUT).
Check_outcome check_disassociated_or_unallocated(Argument_pair &pair);
Check_outcome check_definability_for_intent(Argument_pair &pair);
Check_outcome check_active_do_variable(Argument_pair &pair);
Check_outcome check_purity_in_pure_unit(Argument_pair &pair);
Check_outcome check_asynchronous_volatile(Argument_pair &pair);
Check_outcome check_coindexed_actual(Argument_pair &pair);
Check_outcome check_impure_finalisation_intent_out(Argument_pair &pair);
Check_outcome check_pointer_function_for_intent(Argument_pair &pair);

// The arguments of C_LOC, C_FUNLOC and C_F_POINTER.
Check_outcome check_c_loc_argument(Argument_pair &pair);
Check_outcome check_c_funloc_argument(Argument_pair &pair);
Check_outcome check_c_f_pointer_argument(Argument_pair &pair);
