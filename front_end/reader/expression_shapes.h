// The shape check of expression trees read from information files.
#pragma once

#include "core/uindex.h"

// 1 when every node of the tree stands in a place where an expression may
// hold its node type, with the daughters its evaluator reads: operators
// with their operands, designators with their subscripts and parts, and
// the pieces that only certain holders take (omitted bounds, ranges,
// keywords, type specifiers, type-parameter lists, implied DOs) only in
// those holders.  The tree as a whole is a value.
bool expression_shape_is_valid(Inode tree);
