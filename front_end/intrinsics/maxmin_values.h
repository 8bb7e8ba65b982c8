// The values MAX and MIN compare, shared by their scalar folders
// (maxmin_fold.cpp) and their REAL and CHARACTER array folder
// (maxmin_arrays.cpp).
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "zunf90.h"

// A constant scalar REAL (or BOZ) argument in the precision of the REAL
// result code: half and single values as the single they are held as,
// double and double-double values widened exactly (low part 0 below
// double-double).  A BOZ constant's bits, zero-extended from its own width,
// are the bits of a value of the result kind (a double-double takes them as
// its high part).
DDReal maxmin_real_scalar(Inode argument, uint32_t result_cdtype);

// -1, 0 or 1 as text a is below, equal to or above text b, shorter texts
// padded with blanks, by unsigned character codes of the character code's
// width (10 and 24 one byte, 21 and 22 two, 23 four).
int maxmin_compare_text(uint32_t code, const void *a, int32_t la, const void *b, int32_t lb);

// Writes `length` characters at destination: the first `source_length` of
// the source (none when it is 0 or below), then blanks.
void maxmin_pad_text(void *destination, uint32_t code, int32_t length, const void *source,
                     int32_t source_length);
