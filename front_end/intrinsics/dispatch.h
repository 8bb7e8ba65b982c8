// The intrinsic function dispatcher: the one door through which every
// reference to an intrinsic function is checked, typed and, when its
// arguments are constant, folded.  Generic names go to
// evaluate_generic_intrinsic, which picks the matcher of intrinsics/
// arg_checks.h by the generic number and then the folder of intrinsics/
// folding.h or intrinsics/array_folding.h; names that exist only as
// specific names are handled by evaluate_intrinsic_function itself.
//
// The final flag is 0 while generic resolution tries an intrinsic as one
// candidate among others: the matchers are silent then, and whether a case
// folds during a trial is the case's own rule.  The real evaluation
// (final flag 1) gives every message that is due.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Checks, types and (with constant arguments) folds a reference to an
// intrinsic function; with context 0 and final flag 0 it only tests,
// without a message, whether the actual arguments fit.  `unit` is the
// program unit under analysis.  1 valid, 0 invalid (its messages given).
int32_t evaluate_intrinsic_function(Inode reference, Symbol *intrinsic, int32_t context, Symbol *unit,
                                    int32_t final_flag);
// The generic path: the case of the intrinsic's generic number matches,
// types and folds the reference; 1 valid, 0 invalid.  When it finishes a
// reference with the final flag 1 it marks the reference as analysed once.
int32_t evaluate_generic_intrinsic(Symbol *intrinsic, Inode reference, int32_t mode, Symbol *unit,
                                   int32_t final_flag);
