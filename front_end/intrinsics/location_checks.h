// The parts of the MAXLOC, MINLOC and FINDLOC checks that follow the
// choice of descriptor and the match (intrinsics/location_folding.cpp):
// which descriptor a reference takes, and, with `arg` and `arg_present`
// in the common layout and the reference typed by the matcher, the
// messages on the arguments and the fold.  check_maxminloc and
// check_findloc (intrinsics/arg_checks.h) call them in that order.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// 1 when the reference is to be matched against the descriptor with DIM.
int32_t maxminloc_takes_dim(Inode reference);
int32_t findloc_takes_dim(Inode reference);

// The entries of a match without DIM moved into the common layout: from
// `dim_slot` on, each entry goes one higher (node and present flag) up to
// `last_slot`, and DIM's present flag is cleared.
void make_room_for_dim(int32_t dim_slot, int32_t last_slot);

// Everything after a successful match: the notes on KIND, BACK and
// CHARACTER arguments (FINDLOC: the shortcuts, the notes on VALUE, DIM and
// KIND) and the fold.  1 when the reference is valid, folded or not; 0
// after an error (a position that does not fit the result kind).
int32_t maxminloc_after_match(Symbol *intrinsic, Inode reference, int32_t final_flag);
int32_t findloc_after_match(Symbol *intrinsic, Inode reference, int32_t final_flag);
