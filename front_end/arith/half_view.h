// The binary16 bits of a constant node's scalar value, with the
// half-precision overflow, underflow and subnormal messages.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// 1 when the bits were written to *result, 0 after an overflow error
// (nothing written).
int get_value_as_HReal(Inode node, uint16_t *result);
