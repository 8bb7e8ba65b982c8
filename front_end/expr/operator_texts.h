// The Fortran texts of operators, for messages about operations.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// The text of an intrinsic operator's node type (90 to 108): the
// relational operators in their dotted form, unary and binary plus and
// minus one text each.  Any other node type is an internal error.
Stringptr oprchs(uint32_t ntype);
// The text of an operator node: an intrinsic operator's as oprchs gives
// it; a user-defined operator's (180, 181) the name of the operator symbol
// its operator-name leaf holds, or "unknown user operator" without such a
// leaf.  Any other node is an internal error.
Stringptr operator_name(Inode node);
