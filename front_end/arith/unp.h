// Unpacked operands: one real, integer or complex operand of an elemental
// fold, scalar or array, read element by element in the kind the caller
// computes in.
//
// A descriptor either points at the current element of the operand's
// element buffer (and carries the element size), or holds a scalar inline
// with a null pointer and element size 0.  The caller advances the pointer
// by the element size after each element, so a scalar operand serves every
// element of an array result and one loop handles every combination of
// scalar and array operands.  The readers never change the descriptor.
//
// Inline words: an integer as its 64 bits; a single or a half (held as
// the single of its value) in the first 4 bytes of the first word; a
// double; a double-double as high and low.  The complex twin has four
// words: single complex and half complex in the first word, double complex
// as real and imaginary, double-double complex as real high, real low,
// imaginary high, imaginary low.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "zunf90.h"

struct UNP {
    const unsigned char *element;  // current element, null for a scalar
    uint64_t scalar[2];
    uint32_t cdtype;
    uint32_t element_size;         // 0 for a scalar
};

struct UCP {
    const unsigned char *element;
    uint64_t scalar[4];
    uint32_t cdtype;
    uint32_t element_size;
};

UNP new_UNP_from_node(Inode node);
UCP new_UCP_from_node(Inode node);

inline void advance(UNP &u) { if (u.element != nullptr) u.element += u.element_size; }
inline void advance(UCP &u) { if (u.element != nullptr) u.element += u.element_size; }

// Element readers of real and integer operands.
float float_UNP_value(UNP u);
double double_UNP_value(UNP u);
DDReal DDReal_UNP_value(UNP u);
// The element as a half value held in a single; status 1, or 6 after
// 5328 when rounding of integers is asked for and the value is beyond the
// half range.
int checked_HReal_UNP_value(float *result, UNP u);
// The integer element widened to 64 bits.
int64_t integer_UNP_value(UNP u);

// The sign of the element as +1 or -1, or a zero element itself.
float float_UNP_sign_or_zero(UNP u);
double double_UNP_sign_or_zero(UNP u);
float HReal_UNP_sign_or_zero(UNP u);
double DDReal_UNP_sign_or_zero(UNP u);

// Readers of complex operands, widening real, integer and narrower complex
// operands to one complex kind.
Complex Complex_UCP_value(UCP u);
DComplex DComplex_UCP_value(UCP u);
DDComplex DDComplex_UCP_value(UCP u);
HComplex HComplex_UCP_value(UCP u);

// The exact double-double of a 64-bit integer.
DDReal exact_split(int64_t v);
