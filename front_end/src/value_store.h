// The value store: the constant value of each constant node.
#pragma once

#include <cstdint>

#include "uindex.h"

// The value store: the constant value of each constant node, keyed by its
// Inode, in 1024 buckets (the handle's low 10 bits).  Integer and logical
// scalars of every kind are held as 64-bit values.

void store_iscalar(Inode node, int64_t value);
// The stored value ("P: Cannot find value for node $N" when there is none).
int64_t get_iscalar(Inode node);
// 1 when the node has a value.
int32_t value_exists(Inode node);
