// Procedures passed as actual arguments for dummy procedures: the check of
// the procedure against the dummy procedure's interface (one of the checks
// of check_argument), and the comparison of one dummy argument of the
// actual procedure with the same-numbered dummy argument of the dummy
// procedure.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "semantics/argument_association.h"

struct Symbol;

// The check of a pair whose dummy is a procedure.  With an explicit
// interface on both sides the argument counts, BIND(C), purity and every
// dummy argument are compared: an actual that agrees goes on at the check
// of length type parameters, the first difference rejects the pair.  A
// specific intrinsic for a dummy procedure with an explicit interface ends
// the checks with the answer of check_specific_intrinsic_procarg.  Any
// other pair goes on at the next check, unless a PURE dummy procedure is
// given a procedure without the PURE attribute.
Check_outcome dummy_procedure(Argument_pair &pair);

// 1 when the dummy argument `a` of the actual procedure and the dummy
// argument `d` of the dummy procedure, both the i-th (from 1) of their
// lists, have the same characteristics; 0 after the message that names
// the first difference.  The names are those of the two procedures.  Two
// procedure arguments with explicit interfaces are compared argument by
// argument in turn; a pair of interfaces whose comparison is already under
// way further up is taken as agreeing there.  An undecided dummy
// procedure argument may be settled on the way (wrong_proc_data_type).
int check_procarg_arg(Stringptr actual_name, Stringptr dummy_name, Symbol *a, Symbol *d, int32_t i);
