// Folding of the relational operators on constant operands, and the
// comparison functions of every numeric kind pair and character kind.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// A numeric comparison: -1 left less, 0 equal, 1 left greater; when
// either operand is complex, 0 equal and 1 unequal.  A NaN compares equal
// to every real (and unequal in a complex comparison).
using Numeric_comparison = int (*)(const void *left, const void *right);
// A character comparison with blank padding, by unsigned character codes.
using Character_comparison = int (*)(const void *left, int32_t left_length, const void *right,
                                     int32_t right_length);
// The comparison of one relation: exactly one of the two is set.
struct Comparison {
    Numeric_comparison numeric;
    Character_comparison character;
};

// The 12 numeric codes in matrix order: INTEGER 1, 2, 4, 8 bytes, single,
// double, double-double, half, then the four COMPLEX kinds.  Row: the left
// operand; column: the right operand.
constexpr int NUMERIC_KINDS = 12;
extern const Numeric_comparison fmat[NUMERIC_KINDS][NUMERIC_KINDS];
// A numeric node's position in that order, 1 to 12 ("P: bad cdtype").
int cdtype_index(Inode node);

// Folds the relation named by the result node's type (.LT. to .GE.) on two
// constant operands and stores its LOGICAL value on the result node.
void test_comparison(Inode result, Inode left, Inode right);
// The array-with-scalar case, the array on the left of every call.
void test_as(Inode result, Inode array, Inode scalar, Comparison function);
// Copies a numeric scalar operand's value (in its element form; room for
// 32 bytes) to buffer and points *out at it.
void set_value_and_pointer(Inode operand, void *buffer, const void **out);
// An array operand's element buffer, element step in bytes and, for
// characters, the length.
void set_p_step_len(Inode operand, const void **pointer, int64_t *step, int32_t *length);

int compare_c(const void *a, int32_t la, const void *b, int32_t lb);
int compare_c2(const void *a, int32_t la, const void *b, int32_t lb);
int compare_c4(const void *a, int32_t la, const void *b, int32_t lb);
// Two constant character scalars of one character kind (CASE ranges).
int char_comparison(Inode left, Inode right);

#define KELVO_CMP_DECLARE_ROW(l)                                                             \
    int cmp_##l##_i1(const void *, const void *); int cmp_##l##_i2(const void *, const void *); \
    int cmp_##l##_i3(const void *, const void *); int cmp_##l##_i4(const void *, const void *); \
    int cmp_##l##_f(const void *, const void *); int cmp_##l##_d(const void *, const void *);   \
    int cmp_##l##_dd(const void *, const void *); int cmp_##l##_h(const void *, const void *);  \
    int cmp_##l##_c(const void *, const void *); int cmp_##l##_dc(const void *, const void *);  \
    int cmp_##l##_ddc(const void *, const void *); int cmp_##l##_hc(const void *, const void *);
KELVO_CMP_DECLARE_ROW(i1)
KELVO_CMP_DECLARE_ROW(i2)
KELVO_CMP_DECLARE_ROW(i3)
KELVO_CMP_DECLARE_ROW(i4)
KELVO_CMP_DECLARE_ROW(f)
KELVO_CMP_DECLARE_ROW(d)
KELVO_CMP_DECLARE_ROW(dd)
KELVO_CMP_DECLARE_ROW(h)
KELVO_CMP_DECLARE_ROW(c)
KELVO_CMP_DECLARE_ROW(dc)
KELVO_CMP_DECLARE_ROW(ddc)
KELVO_CMP_DECLARE_ROW(hc)
#undef KELVO_CMP_DECLARE_ROW
