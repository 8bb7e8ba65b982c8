// The dispatcher cases of the logical reductions ALL, ANY and PARITY, of
// COUNT, and of SUM and PRODUCT.
//
// ALL, ANY and PARITY are matched and typed by check_transformational over
// all_interface (MASK's own type and kind) and folded by
// evaluate_logical_reduction whenever MASK and DIM are constant, trials
// included.  SUM and PRODUCT are matched by f95_check_reductions (which
// reads SUM(A, L) with a LOGICAL L as SUM(A, MASK=L)) and folded by
// evaluate_arithmetic_reduction on every call, trials included: along DIM
// for an ARRAY of rank 2 or more, over the whole array otherwise, with the
// half-precision rounding of a whole-array result left to an enclosing
// operation.
//
// COUNT is folded here, and only on the final evaluation: a trial matches
// and types it and stops, so neither the fold nor the KIND notes (4396 on
// the first final evaluation, 4405 for a small KIND left to run time)
// happen silently.  Counts are kept in unsigned 64 bits, each compared with
// the largest value of the result's kind as it grows, so an overflow is
// reported at the element that passes it (3936).
//
// Every fold sets the reference's constant flag only when it succeeds,
// together with its value; a fold that fails with its message leaves the
// reference neither constant nor with a value, and invalid.
#include "intrinsics/cases.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

using fold_support::fold_failed;
using fold_support::is_constant;
using fold_support::is_present_constant;
using fold_support::mark_constant;
using fold_support::put_integer;

namespace {

// COUNT's matched arguments.
enum Count_slot : int32_t { COUNT_MASK = 0, COUNT_DIM = 1, COUNT_KIND = 2 };

Inode matched(int32_t slot) { return arg_present[slot] ? Inode(arg[slot]) : Inode(0); }

int32_t logical_reduction(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, all_interface)) return 0;
    return evaluate_logical_reduction(call.reference, call.generic);
}

int32_t sum_or_product(const Intrinsic_call &call)
{
    if (!f95_check_reductions(call.intrinsic, call.reference, call.final_flag, sum_interface, f95_sum_interface))
        return 0;
    return evaluate_arithmetic_reduction(call.reference, call.generic);
}

// The largest count the INTEGER result cdtype holds (every count for
// INTEGER(8) and any other code).
uint64_t largest_count(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return uint64_t(std::numeric_limits<int8_t>::max());
    case CD_INTEGER2: return uint64_t(std::numeric_limits<int16_t>::max());
    case CD_INTEGER4: return uint64_t(std::numeric_limits<int32_t>::max());
    default: return uint64_t(std::numeric_limits<int64_t>::max());
    }
}

int32_t count_overflow(Inode reference)
{
    display_error_message(MC_ERROR, 3936, int32_t(tree_node(reference)->cdtype), "COUNT");
    return fold_failed(reference);
}

// A logical element of `width` bytes: true when not 0.
bool element_true(const unsigned char *p, int64_t width)
{
    switch (width) {
    case 1: return *p != 0;
    case 2: { uint16_t v; std::memcpy(&v, p, 2); return v != 0; }
    case 4: { uint32_t v; std::memcpy(&v, p, 4); return v != 0; }
    default: { uint64_t v; std::memcpy(&v, p, 8); return v != 0; }
    }
}

// The constant extents of a node; false when one is not known.
bool known_extents(Inode node, Shape_record *shape)
{
    get_shape(shape, tree_node(node)->shape);
    if (tree_node(node)->shape == 0) return false;
    for (int32_t d = 0; d < shape->rank; ++d)
        if (shape->extent[d] < 0) return false;
    return true;
}

// COUNT over the whole MASK (no DIM, or DIM on a MASK of rank one).
int32_t count_whole(Inode reference, Inode mask)
{
    const int64_t n = count_mask(mask);
    if (uint64_t(n) > largest_count(tree_node(reference)->cdtype)) return count_overflow(reference);
    store_iscalar(reference, n);
    mark_constant(reference);
    return 1;
}

// COUNT along DIM of a MASK of rank 2 or more: one 64-bit counter per
// result element, MASK visited in array element order.  A result larger than a named
// constant's value may be (max_param_size bytes) is not made: the
// reference stays valid and unfolded.
int32_t count_along_dim(Inode reference, Inode mask, int64_t dim)
{
    Shape_record shape;
    if (!known_extents(mask, &shape) || dim < 1 || dim > shape.rank) return 1;
    int64_t inner = 1, outer = 1;
    for (int32_t d = 0; d < shape.rank; ++d) {
        if (d + 1 == dim) continue;
        int64_t &part = d + 1 < dim ? inner : outer;
        if (__builtin_mul_overflow(part, shape.extent[d], &part)) return 1;
    }
    const int64_t e = shape.extent[dim - 1];
    int64_t m, bytes;
    if (__builtin_mul_overflow(inner, outer, &m)) return 1;
    if (m == 0) {
        mark_constant(reference);
        return 1;
    }
    const uint32_t code = tree_node(reference)->cdtype;
    int64_t width;
    switch (code) {
    case CD_INTEGER1: width = 1; break;
    case CD_INTEGER2: width = 2; break;
    case CD_INTEGER4: width = 4; break;
    case CD_INTEGER8: width = 8; break;
    default: semerr("P: IMPOSSIBLE"); return 0;
    }
    if (__builtin_mul_overflow(m, int64_t(8), &bytes) || bytes > max_param_size) return 1;

    std::vector<uint64_t> counts(size_t(m), 0);
    const uint64_t largest = largest_count(code);
    const uint32_t mask_code = tree_node(mask)->cdtype;
    if (is_logical_cdtype(mask_code) && e > 0) {
        const int64_t mw = node_datum_size(mask);
        const unsigned char *p = static_cast<const unsigned char *>(get_valuep(mask));
        for (int64_t k = 0; k < outer; ++k)
            for (int64_t j = 0; j < e; ++j)
                for (int64_t i = 0; i < inner; ++i) {
                    if (!element_true(p + ((k * e + j) * inner + i) * mw, mw)) continue;
                    uint64_t &c = counts[k * inner + i];
                    if (++c > largest) return count_overflow(reference);
                }
    }
    unsigned char *out = static_cast<unsigned char *>(malloc90(uint64_t(m * width)));
    for (int64_t k = 0; k < m; ++k) put_integer(out + k * width, int64_t(counts[k]), width);
    store_valuep(reference, out);
    mark_constant(reference);
    return 1;
}

}  // namespace

int32_t case_all(const Intrinsic_call &call) { return logical_reduction(call); }
int32_t case_any(const Intrinsic_call &call) { return logical_reduction(call); }
int32_t case_parity(const Intrinsic_call &call) { return logical_reduction(call); }

int32_t case_sum(const Intrinsic_call &call) { return sum_or_product(call); }
int32_t case_product(const Intrinsic_call &call) { return sum_or_product(call); }

int32_t case_count(const Intrinsic_call &call)
{
    const Inode reference = call.reference;
    if (!check_transformational(call.intrinsic, reference, call.final_flag, count_interface)) return 0;
    if (!call.final_flag) return 1;
    const Inode mask = matched(COUNT_MASK);
    const Inode dim = matched(COUNT_DIM);
    const bool has_kind = arg_present[COUNT_KIND] != 0;
    if (has_kind && (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0)
        display_error_message(MC_EXTENSION_F2003, 4396, "KIND", "COUNT");
    Shape_record shape;
    const bool foldable = is_constant(mask) && (dim == 0 || is_present_constant(dim)) &&
                          (tree_node(mask)->rank == 0 || known_extents(mask, &shape));
    if (!foldable) {
        const uint32_t code = tree_node(reference)->cdtype;
        if (has_kind && (code == CD_INTEGER1 || code == CD_INTEGER2))
            display_error_message(MC_QUESTIONABLE, 4405, "COUNT");
        return 1;
    }
    if (tree_node(reference)->rank == 0) return count_whole(reference, mask);
    return count_along_dim(reference, mask, get_iscalar(dim));
}
