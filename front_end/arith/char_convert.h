// Character constants converted between the four character codes (default,
// Shift_JIS, UCS_2, UCS_4) and to other lengths, and the one resolver of
// constant character lengths.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// A length word made a length in characters: a value of 0 or more is
// itself; minus the Inode of a length expression is that expression's value
// when the node is a constant scalar INTEGER that is neither a procedure nor
// a pointer and its value lies from 0 to 2^31 - 1.  Returns 1 with *length
// set, or 0 when the length is not such a constant (*length is then the
// word unchanged).
int constant_character_length(int64_t word, int32_t *length);

// The character value of a node (scalar or array, any character code)
// converted to `target_code` and `target_length` into destination, which
// has room for the element count times the target length in target units.
// Returns 1, or 0 after an error (3862 or an untranslatable character; the
// destination may then be partly written).
int new_convert_chars(Inode node, void *destination, int32_t target_length, uint32_t target_code);
// One default-character value, truncated or blank-padded to the target
// length; either length may be a length expression.  1, or 0 after 3862.
int convert_chars(const void *source, int32_t source_length, void *destination, int32_t target_length);
// convert_chars for every element of a default-character array node.
int array_convert_chars(Inode node, void *destination, int32_t target_length);
