// What the intrinsic matchers and folders share about their nodes: the
// constant flag of a node (and of an optional one), the reference left by
// a failed fold, whether a
// name node names the intrinsic NULL, whether a value fits an INTEGER
// kind, an INTEGER value placed in a buffer of its kind's width, and the
// shape of an elemental result of two conforming arrays.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace fold_support {

inline bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// Whether an optional node (0 when absent) is there and constant.
inline bool is_present_constant(Inode n) { return n != 0 && is_constant(n); }

inline void mark_constant(Inode n) { tree_node(n)->flags |= NODE_FLAG_CONSTANT; }

// The reference after a failed fold: not constant, and without the value
// a caller or the fold attached.  Returns 0, the failed fold's result.
inline int32_t fold_failed(Inode reference)
{
    tree_node(reference)->flags &= ~uint32_t(NODE_FLAG_CONSTANT);
    if (value_exists(reference)) free_valuep(reference);
    return 0;
}

// 1 when the node is a name node naming the intrinsic NULL.
inline bool names_null(Inode name)
{
    uint32_t t = tree_node(name)->ntype;
    if (t != N_NAME && t != N_PROCEDURE_NAME) return false;
    Symptr h = SYMPTR(name);
    if (h == 0) return false;
    const Symbol *s = symptr_to_symbolptr(h);
    return is_intrinsic_proc(s) && s->len == GENERIC_NULL;
}

// 1 when the value fits the INTEGER kind of the code (any value for
// INTEGER(8) and every other code).
inline bool fits_integer(int64_t v, uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return v >= INT8_MIN && v <= INT8_MAX;
    case CD_INTEGER2: return v >= INT16_MIN && v <= INT16_MAX;
    case CD_INTEGER4: return v >= INT32_MIN && v <= INT32_MAX;
    default: return true;
    }
}

// Places v, truncated to `width` bytes (1, 2, 4 or 8), at `at`.
inline void put_integer(unsigned char *at, int64_t v, int64_t width)
{
    const int8_t v1 = int8_t(v);
    const int16_t v2 = int16_t(v);
    const int32_t v4 = int32_t(v);
    const void *from = width == 1 ? static_cast<const void *>(&v1)
                     : width == 2 ? static_cast<const void *>(&v2)
                     : width == 4 ? static_cast<const void *>(&v4)
                                  : static_cast<const void *>(&v);
    std::memcpy(at, from, size_t(width));
}

// The result shape of two conforming arrays: the first argument's extent
// where it is known, the second's elsewhere.
inline Shapeptr merged_shape(Shapeptr first, Shapeptr second, uint32_t rank)
{
    Shape_record a{}, b{};
    get_shape(&a, first);
    get_shape(&b, second);
    Shape_record m{};
    m.rank = int32_t(std::min<uint32_t>(rank, SHAPE_MAX_RANK));
    for (int32_t d = 0; d < m.rank; ++d) m.extent[d] = a.extent[d] >= 0 ? a.extent[d] : b.extent[d];
    return mkshape(m);
}

}  // namespace fold_support
