// What the evaluation of array constructors and of their implied DOs
// share: the walk over a node's items and the byte count of a buffer.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// The items of a constructor or implied-DO node: its daughters after the
// type specifier passed in (when that is the first daughter), up to its
// DO control or the end; 0 when there are no more.
Inode first_constructor_item(Inode node, Inode type_spec);
Inode next_constructor_item(Inode item);
// count times size bytes, or UINT64_MAX (a request no allocation meets)
// when either is negative or the product does not fit in 64 bits.
uint64_t checked_byte_count(int64_t count, int64_t size);
