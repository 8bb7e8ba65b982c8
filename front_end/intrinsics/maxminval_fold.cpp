// Folding of MAXVAL and MINVAL references whose arguments are constant:
// INTEGER, REAL and CHARACTER arrays of every kind, over the whole array or
// along DIM, with a scalar or an array MASK; and the CHARACTER element
// kernels ch_maxminval, ch2_maxminval and ch4_maxminval (the numeric ones
// are in maxminval_kernels.cpp).
//
// The folder reads ARRAY, DIM or MASK, and MASK in the Reduction_slot
// places its matcher leaves them.  It either leaves the reference alone (an
// argument not constant, or a result it cannot hold) or stores the value and
// sets the constant flag; nothing it meets is an error for the user, since
// every result is one of the elements or the value of an empty selection.
#include "intrinsics/array_folding.h"

#include <cstdint>
#include <cstring>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "intrinsics/line_elements.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

// ---------------------------------------------------------------------------
// The character kernels.

using fold_support::is_present_constant;
using fold_support::mark_constant;

namespace {

using line_elements::at;
using line_elements::load;
using line_elements::selected;

// -1, 0 or 1 as element a orders below, equal to or above element b, by
// unsigned character codes of U, the first difference deciding.
template <typename U> int compare_units(const unsigned char *a, const unsigned char *b, int32_t length)
{
    for (int32_t k = 0; k < length; ++k) {
        const U x = load<U>(a + int64_t(k) * int64_t(sizeof(U)));
        const U y = load<U>(b + int64_t(k) * int64_t(sizeof(U)));
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// The best selected element is kept in the result area itself: the first
// selected is copied there and a later one strictly greater (op .GT.) or
// strictly less (any other op) is copied over it.  An empty selection is
// every byte 0 for the maximum and every byte 0xFF for the minimum.
template <typename U>
void character_extreme(void *result, const void *first, int64_t stride, int32_t length, const void *mask,
                       int32_t mask_cdtype, int64_t mask_stride, int64_t n, int32_t op)
{
    if (length <= 0) return;
    unsigned char *best = static_cast<unsigned char *>(result);
    const size_t bytes = size_t(length) * sizeof(U);
    int64_t i = 0;
    while (i < n && !selected(mask, mask_cdtype, mask_stride, i)) ++i;
    if (i >= n) {
        std::memset(best, op == N_GT ? 0x00 : 0xFF, bytes);
        return;
    }
    std::memcpy(best, at(first, i, stride), bytes);
    for (++i; i < n; ++i) {
        if (!selected(mask, mask_cdtype, mask_stride, i)) continue;
        const unsigned char *candidate = at(first, i, stride);
        const int order = compare_units<U>(candidate, best, length);
        if (op == N_GT ? order > 0 : order < 0) std::memcpy(best, candidate, bytes);
    }
}

}  // namespace

void ch_maxminval(void *result, const void *first, int64_t stride, int32_t length, const void *mask,
                  int32_t mask_cdtype, int64_t mask_stride, int64_t n, int32_t op)
{
    character_extreme<uint8_t>(result, first, stride, length, mask, mask_cdtype, mask_stride, n, op);
}

void ch2_maxminval(void *result, const void *first, int64_t stride, int32_t length, const void *mask,
                   int32_t mask_cdtype, int64_t mask_stride, int64_t n, int32_t op)
{
    character_extreme<uint16_t>(result, first, stride, length, mask, mask_cdtype, mask_stride, n, op);
}

void ch4_maxminval(void *result, const void *first, int64_t stride, int32_t length, const void *mask,
                   int32_t mask_cdtype, int64_t mask_stride, int64_t n, int32_t op)
{
    character_extreme<uint32_t>(result, first, stride, length, mask, mask_cdtype, mask_stride, n, op);
}

// ---------------------------------------------------------------------------
// The folder.

namespace {

Inode matched(int32_t slot) { return arg_present[slot] ? Inode(arg[slot]) : Inode(0); }

// The element kinds of the result and their element sizes: a character
// size for CHARACTER, the whole element otherwise; 0 for any other code.
int64_t unit_size(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: case CD_CHARACTER: return 1;
    case CD_INTEGER2: case CD_HREAL: case CD_JIS: case CD_UCS2: return 2;
    case CD_INTEGER4: case CD_REAL4: case CD_UCS4: return 4;
    case CD_INTEGER8: case CD_REAL8: return 8;
    case CD_DDREAL: return 16;
    default: return 0;
    }
}

// The extents of a node's shape, its rank taken from the node; false when
// one is not constant.
bool constant_extents(Inode node, Shape_record *shape)
{
    const int32_t rank = int32_t(tree_node(node)->rank);
    if (rank == 0) {
        shape->rank = 0;
        return true;
    }
    get_shape(shape, tree_node(node)->shape);
    if (rank < 0 || shape->rank != rank) return false;
    for (int32_t d = 0; d < rank; ++d)
        if (shape->extent[d] < 0) return false;
    return true;
}

// The number of elements of a node with a constant shape (1 for a
// scalar); -1 when the shape is not constant or the count not a 64-bit
// number.
int64_t element_count(Inode node)
{
    Shape_record shape;
    if (!constant_extents(node, &shape)) return -1;
    int64_t n = 1;
    for (int32_t d = 0; d < shape.rank; ++d)
        if (__builtin_mul_overflow(n, shape.extent[d], &n)) return -1;
    return n;
}

// An array mask pairs with ARRAY element for element only when it has
// ARRAY's shape (the matcher holds to it); one that does not is not read.
bool mask_pairs_with(Inode mask, const Shape_record &array)
{
    if (tree_node(mask)->rank == 0) return true;
    Shape_record m;
    if (!constant_extents(mask, &m) || m.rank != array.rank) return false;
    for (int32_t d = 0; d < m.rank; ++d)
        if (m.extent[d] != array.extent[d]) return false;
    return true;
}

// One run of selected elements, as every kernel takes it.
struct Line {
    const unsigned char *first;
    int64_t stride;
    const void *mask;
    int32_t mask_cdtype;
    int64_t mask_stride;
    int64_t n;
};

// The value of a numeric kernel over one line written at `out` by its
// bytes.
template <class Kernel> void put_line(unsigned char *out, Kernel kernel, const Line &l, int32_t op)
{
    const auto v = kernel(l.first, l.stride, l.mask, l.mask_cdtype, l.mask_stride, l.n, op);
    std::memcpy(out, &v, sizeof v);
}

// The kernel of the result's cdtype over one line, its value written at
// `out` in the element's layout (a half as its 16 bits, a double-double as
// high then low part).
void reduce_line(unsigned char *out, uint32_t code, int32_t length, const Line &l, int32_t op)
{
    switch (code) {
    case CD_INTEGER1: put_line(out, i8_maxminval, l, op); return;
    case CD_INTEGER2: put_line(out, i16_maxminval, l, op); return;
    case CD_INTEGER4: put_line(out, i32_maxminval, l, op); return;
    case CD_INTEGER8: put_line(out, i64_maxminval, l, op); return;
    case CD_REAL4: put_line(out, r_maxminval, l, op); return;
    case CD_REAL8: put_line(out, d_maxminval, l, op); return;
    case CD_DDREAL: {
        const DDReal v = dd_maxminval(l.first, l.stride, l.mask, l.mask_cdtype, l.mask_stride, l.n, op);
        std::memcpy(out, &v.hi, sizeof v.hi);
        std::memcpy(out + sizeof v.hi, &v.lo, sizeof v.lo);
        return;
    }
    case CD_HREAL: put_line(out, h_maxminval, l, op); return;
    case CD_CHARACTER:
        ch_maxminval(out, l.first, l.stride, length, l.mask, l.mask_cdtype, l.mask_stride, l.n, op);
        return;
    case CD_JIS: case CD_UCS2:
        ch2_maxminval(out, l.first, l.stride, length, l.mask, l.mask_cdtype, l.mask_stride, l.n, op);
        return;
    case CD_UCS4:
        ch4_maxminval(out, l.first, l.stride, length, l.mask, l.mask_cdtype, l.mask_stride, l.n, op);
        return;
    default: Panic("P: Bad maxminval cdtype");
    }
}

// A scalar result stored by the store operation of its kind; a CHARACTER
// one as a block the value store takes.
void store_scalar(Inode reference, uint32_t code, int32_t length, int64_t element_size, const Line &l, int32_t op)
{
    if (is_character_cdtype(code)) {
        unsigned char *buffer = static_cast<unsigned char *>(malloc90(uint64_t(element_size)));
        store_valuep(reference, buffer);
        reduce_line(buffer, code, length, l, op);
        return;
    }
    unsigned char v[16];
    reduce_line(v, code, length, l, op);
    switch (code) {
    case CD_INTEGER1: store_iscalar(reference, load<int8_t>(v)); return;
    case CD_INTEGER2: store_iscalar(reference, load<int16_t>(v)); return;
    case CD_INTEGER4: store_iscalar(reference, load<int32_t>(v)); return;
    case CD_INTEGER8: store_iscalar(reference, load<int64_t>(v)); return;
    case CD_REAL4: store_fscalar(reference, load<float>(v)); return;
    case CD_REAL8: store_dscalar(reference, load<double>(v)); return;
    case CD_DDREAL: store_ddscalar(reference, load<double>(v), load<double>(v + sizeof(double))); return;
    default: store_hscalar_bits(reference, load<uint16_t>(v)); return;
    }
}

}  // namespace

// A CHARACTER ARRAY of length 0 gives zero-length strings whatever its
// values, so it folds without a constant ARRAY or MASK; but only when the
// result's shape is constant, since a constant's elements are counted from
// its shape by every reader.  ARRAY's and an array MASK's values are taken
// only when ARRAY has elements: a constant without elements has no value.
// A result larger than a named constant's value may be (max_param_size
// bytes; an ARRAY without elements bounds no result) is left unfolded.
void evaluate_maxminval(Inode reference, int32_t op)
{
    const Inode array = matched(RED_ARRAY);
    const Inode second = matched(RED_DIM_OR_MASK);
    if (array == 0) return;
    const bool positional_mask = second != 0 && tree_node(second)->type == DT_LOGICAL;
    const Inode dim = positional_mask ? Inode(0) : second;
    const Inode mask = positional_mask ? second : matched(RED_MASK);
    const int32_t length = int32_t(tree_node(array)->length);
    if (length < 0) return;
    if (second != 0 && !is_present_constant(second)) return;

    const uint32_t code = tree_node(reference)->cdtype;
    const bool empty_strings = is_character_cdtype(code) && length == 0;
    const int64_t results = element_count(reference);
    if (empty_strings) {
        if (results >= 0) mark_constant(reference);
        return;
    }
    if (!is_present_constant(array) || (mask != 0 && !is_present_constant(mask))) return;

    const int64_t unit = unit_size(code);
    if (unit == 0) Panic("P: Bad maxminval cdtype");
    Shape_record shape;
    const int64_t n = element_count(array);
    if (n < 0 || results < 0 || !constant_extents(array, &shape)) return;
    if (mask != 0 && !mask_pairs_with(mask, shape)) return;
    // The result's element is ARRAY's: a length that differs would size
    // the stored value unlike the node's.
    if (is_character_cdtype(code) && int32_t(tree_node(reference)->length) != length) return;
    int64_t element_size = unit;
    if (is_character_cdtype(code) && __builtin_mul_overflow(unit, int64_t(length), &element_size)) return;

    if (results == 0) {
        mark_constant(reference);
        return;
    }

    // A scalar mask selects every element or none; a true one is no mask.
    // Mask values are read only when ARRAY has elements.
    bool select_none = false;
    Inode mask_array = 0;
    if (mask != 0 && n > 0) {
        if (tree_node(mask)->rank == 0)
            select_none = count_mask(mask) == 0;
        else
            mask_array = mask;
    }
    const unsigned char *elements =
        n > 0 && !select_none ? static_cast<const unsigned char *>(get_valuep(array)) : nullptr;
    const void *mask_elements = mask_array != 0 ? get_valuep(mask_array) : nullptr;
    const int32_t mask_cdtype = mask_array != 0 ? int32_t(tree_node(mask_array)->cdtype) : 0;
    const int64_t m = mask_array != 0 ? cdtype_size(tree_node(mask_array)->cdtype, 0) : 0;
    const int64_t count = elements != nullptr ? n : 0;

    const int64_t d = dim != 0 ? get_iscalar(dim) : 0;
    if (dim == 0 || shape.rank < 2) {
        if (tree_node(reference)->rank != 0) return;
        if (is_character_cdtype(code) && element_size > max_param_size) return;
        const Line whole{elements, element_size, mask_elements, mask_cdtype, m, count};
        store_scalar(reference, code, length, element_size, whole, op);
        mark_constant(reference);
        return;
    }

    // Along DIM: P elements before the dimension, L along it, Q after; the
    // result element p + q*P is the extreme of the line that starts at
    // ARRAY element p + q*P*L and steps P elements.
    if (d < 1 || d > shape.rank) return;
    int64_t p_count = 1, q_count = 1;
    for (int32_t k = 0; k < shape.rank; ++k) {
        if (k + 1 == d) continue;
        int64_t &part = k + 1 < d ? p_count : q_count;
        if (__builtin_mul_overflow(part, shape.extent[k], &part)) return;
    }
    const int64_t l_count = shape.extent[d - 1];
    int64_t bytes;
    if (__builtin_mul_overflow(p_count, q_count, &bytes) || bytes != results) return;
    if (__builtin_mul_overflow(bytes, element_size, &bytes) || bytes > max_param_size) return;

    unsigned char *out = static_cast<unsigned char *>(malloc90(uint64_t(bytes)));
    store_valuep(reference, out);
    const int64_t line_count = elements != nullptr ? l_count : 0;
    for (int64_t q = 0; q < q_count; ++q) {
        for (int64_t p = 0; p < p_count; ++p) {
            // Offsets inside ARRAY's and MASK's buffers (P*L*Q elements
            // each, when there are lines to read), so none overflows.
            const int64_t start = p + q * p_count * l_count;
            const Line line{elements != nullptr ? elements + start * element_size : nullptr,
                            p_count * element_size,
                            mask_elements != nullptr ? static_cast<const unsigned char *>(mask_elements) + start * m
                                                     : nullptr,
                            mask_cdtype,
                            p_count * m,
                            line_count};
            reduce_line(out + (p + q * p_count) * element_size, code, length, line, op);
        }
    }
    mark_constant(reference);
}
