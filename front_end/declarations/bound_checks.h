// Checks of the expressions of array and coarray declarators: bounds and
// cobounds, and LEN type parameters in constant expressions.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// 1 when the evaluated bound is a scalar INTEGER that is neither a
// procedure nor a disassociated pointer; 0 after 3351, 3352 or 3353.
int check_array_bound(Inode bound);
// The same for a cobound, with 5115, 5116 and 5117.
int check_cobound(Inode cobound);
// Evaluates one bound of a declarator in the mode and checks it: a
// constant gives kind 1 and its value, anything else kind 2 and the node,
// and clears *all_constant.  0 (the entry left unwritten) after a message.
int ev_array_bound(Inode bound, int32_t *all_constant, int64_t *value, uint8_t *kind, int mode);
int ev_cobound(Inode cobound, int32_t *all_constant, int64_t *value, uint8_t *kind, int mode);
// 1 after 4985 at the first name of a LEN type parameter in the tree that
// does not stand directly under a function reference; otherwise 0.
int nonactual_len_parameter_occurs_in_expr(Inode expression);
