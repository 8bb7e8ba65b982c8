// The rank and shape of the result of an elemental binary operation from
// its two evaluated operands.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// The left operand's rank, or the right's when the left is a scalar; -1
// when both are arrays of different ranks.  Reports nothing.
int32_t resolve_2rank(Inode left, Inode right);
// The left operand's shape, or the right's when the left is a scalar.  Two
// array shapes that do not conform are reported (4003, 4004, 4005); the
// left shape is the result all the same.
Shapeptr resolve_2shape(Inode left, Inode right);
