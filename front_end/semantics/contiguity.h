// Contiguity of array designators and the element sequences of array
// elements: whether an array designator is simply contiguous, whether an
// array element may stand for the sequence of elements from it to the end
// of its array and how many that sequence holds, the array-element-order
// offset of a constant subscript list, and the constant character length
// of a symbol.  Nothing is reported or changed, except the one size that
// adjust_aainfo_asize lowers.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct arrayinfo;
struct aainfo;

// 1 when the array-valued designator (rank above 0) is simply contiguous.
int is_simply_contiguous(Inode node);
// 1 when the array element (through substrings and component references)
// is an element of an array that is neither a pointer nor assumed shape.
int is_contig_array_element(Inode node);
// The elements from the array element (or the component reference whose
// component part is an array element) to the end of its array; the whole
// array's count when the subscripts are not all constant, and HUGE of the
// 8-byte INTEGER kind when the array's shape is not constant.  An element
// outside the bounds gives what the subtraction gives, possibly negative.
int64_t arelm_slice_size(Inode node);
// Lowers the element-sequence size recorded for argument position
// `position` (from 0) of the argument information to the size of the
// actual's element sequence (arelm_slice_size for an array element, else
// the number of elements of its shape, which must be constant).
void adjust_aainfo_asize(aainfo *info, int32_t position, Inode actual);
// The zero-based array-element-order position that the subscripts after
// `array` (its next siblings) select in an array with these bounds; -1
// when a subscript is not constant or the position does not fit 64 bits.
int64_t calculate_subscript_offset(const arrayinfo *info, Inode array);
// The symbol's length: its LEN word, with a length expression that is a
// constant scalar INTEGER replaced by its value.
int32_t sym_character_length(const Symbol *s);
