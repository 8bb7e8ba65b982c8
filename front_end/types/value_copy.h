// Moving constant values between the value store and element format.
//
// Element format is the flat, little-endian layout of a value outside the
// store (array element buffers, value images of named constants, the
// buffers of constructors, DATA and TRANSFER): integers and logicals in
// their own width, IEEE half, single and double, double-double as high then
// low, complex as real then imaginary, characters as their bytes, a derived
// value as its instance image.  It equals the store's element buffer; only a
// half scalar differs in the store, held there as the single of equal value.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// Writes the node's value (the whole array, or one scalar) to buffer.
void value_copy(Inode node, void *buffer);
// Writes count copies of a scalar node's value, one datum apart.
void broadcast_copy(Inode node, int64_t count, void *buffer);
// Gives the node the value at source.  An array node takes the buffer over
// without copying; it stays owned by whoever allocated it.
void store_value_from_pointer(void *source, Inode node);
// Gives `to` a copy of the value of `from` (also the bits of a BOZ constant
// as a REAL value).
void node_copy_value(Inode from, Inode to);
