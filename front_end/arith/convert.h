// Conversion of constant values between the intrinsic types and kinds:
// one element or one node's scalar (the twins convert_node_scalar and
// convert_value), runs and broadcasts of them, and whole node values.
//
// Both twins form the value by the same rules; they differ in what they
// report.  The scalar routine saturates real and complex values that an
// integer or single precision cannot hold and reports that; it says nothing
// about lost accuracy.  The element routine saturates only where the
// real-to-integer conversions do, gives overflow of a floating-point
// narrowing as an error and every loss of digits, leftmost bits or an
// imaginary part as a warning.  Neither stops: a value is always written.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// One element of the largest intrinsic kind (a double-double complex), the
// converted value at its start in element format.
struct Conversion_result {
    alignas(8) unsigned char bytes[32];
};

// The node's scalar value (code `from`, its own cdtype) converted to `to`.
Conversion_result convert_node_scalar(Inode node, uint32_t from, uint32_t to);
// The same, written to destination in element format (nothing for a code
// without an element form here).
void convert_scalar_value(Inode node, uint32_t from, void *destination, uint32_t to);
// Converts once and writes count copies of the element, one after another.
void convert_broadcast(Inode node, uint32_t from, void *destination, uint32_t to, int64_t count);
// One element in element format converted to another element.
void convert_value(const void *source, uint32_t from, void *destination, uint32_t to);
// count elements, the source advancing by source_stride bytes, the
// destination by the target's element size.
void convert_array_value(const void *source, uint32_t from, int64_t source_stride, void *destination,
                         uint32_t to, int64_t count);
// A double to single for the CMPLX folder: 1, or 0 after an overflow error
// (the destination then holds HUGE with the sign of x).
int convert_double_to_real(float *destination, double x);

// Whole node values.  The destination's attributes are the caller's; only
// its value is made (a zero-size value makes none).
void convert_copy(Inode source, Inode destination, uint32_t dtype, int32_t kind, int32_t length,
                  uint32_t shape);
// With the destination node's own type, kind, length and shape.
void node_convert_value(Inode source, Inode destination);
struct Symbol;
// With a symbol's declared type, KIND, LEN and bounds.
void sym_convert_value(Inode source, Inode destination, Symbol *symbol);
