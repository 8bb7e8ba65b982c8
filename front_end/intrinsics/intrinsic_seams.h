// The doors into the checking of intrinsic subroutine calls and the
// dispatch of intrinsic function references, in the forms that stand until
// the argument checkers and the dispatcher are built.
//
// Both answer "does not fit" (0) without a message; a function reference
// evaluated for good (final flag 1) stops instead at the Remark of a
// construct not evaluated yet, which counts no error.  Generic resolution
// tries an intrinsic specific through them in their silent form, so until
// the real checkers stand no intrinsic specific of a generic is ever
// chosen: the specifics declared in the program decide alone.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// 1 when the actual arguments (the first, the others chained by next
// sibling; 0 for a call without arguments) fit the intrinsic subroutine;
// with `report` 0 nothing is reported.
int check_intrinsic_subroutine(Symbol *intrinsic, Inode first_actual, int report);
// Checks, types and (with constant arguments) folds a reference to an
// intrinsic function; with context 0 and final flag 0 it only tests,
// without a message, whether the actual arguments fit.  `unit` is the
// program unit under analysis.
int32_t evaluate_intrinsic_function(Inode reference, Symbol *intrinsic, int32_t context, Symbol *unit,
                                    int32_t final_flag);

// For tests only: when set, the two doors answer what these say instead
// of refusing, so that the callers' branches that take an intrinsic can be
// exercised before the real checkers stand.  Null by default; nothing in
// the system sets them.
using Intrinsic_subroutine_acceptance = int (*)(Symbol *intrinsic, Inode first_actual, int report);
using Intrinsic_function_acceptance = int32_t (*)(Inode reference, Symbol *intrinsic, int32_t context,
                                                  Symbol *unit, int32_t final_flag);
extern Intrinsic_subroutine_acceptance intrinsic_subroutine_acceptance_for_tests;
extern Intrinsic_function_acceptance intrinsic_function_acceptance_for_tests;
