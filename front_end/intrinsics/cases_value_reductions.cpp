// The dispatcher cases of MAXVAL, MINVAL, NORM2, the bit reductions IALL,
// IANY and IPARITY, and REDUCE.
//
// MAXVAL and MINVAL are matched by f95_check_reductions (MAXVAL(A, M) with
// a LOGICAL M is written MAXVAL(A, MASK=M)) and folded by
// evaluate_maxminval with the comparison of the node type (N_GT or N_LT);
// they never fail once matched.  IALL, IANY and IPARITY share one body:
// f95_check_reductions, then evaluate_arithmetic_reduction, which folds a
// constant reference on a trial as well (over the whole array, or along
// DIM through the reduction driver).  NORM2 is matched by
// check_transformational and folded by evaluate_norm2.  REDUCE is matched,
// typed and checked here and never folded.
//
// Decisions:
// - A failing NORM2 fold (overflow or an invalid operation, over the whole
//   array or along DIM) leaves the reference without a constant flag and
//   without a value: the flag is set only with the value it stands for, so
//   the next read of the reference does not find a constant without one.
// - REDUCE's MASK that is a constant array without elements has no element
//   to class it by: it is classed true, unread.  The zero-size checks that
//   follow then decide about IDENTITY.
#include "intrinsics/cases.h"

#include <cstdint>
#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/type_params.h"
#include "types/value_store.h"

using fold_support::is_constant;

namespace {

int32_t maxminval(const Intrinsic_call &call, int32_t comparison)
{
    if (!f95_check_reductions(call.intrinsic, call.reference, call.final_flag, maxval_interface,
                              f95_maxval_interface))
        return 0;
    evaluate_maxminval(call.reference, comparison);
    return 1;
}

int32_t bit_reduction(const Intrinsic_call &call)
{
    if (!f95_check_reductions(call.intrinsic, call.reference, call.final_flag, iall_interface, f95_iall_interface))
        return 0;
    return evaluate_arithmetic_reduction(call.reference, call.generic);
}

// ---------------------------------------------------------------------------
// REDUCE.

// Where the matched arguments stand in each form.
struct Reduce_slots {
    int32_t dim;  // -1 in the form without DIM
    int32_t mask;
    int32_t identity;
};
constexpr int32_t reduce_array = 0;
constexpr int32_t reduce_operation = 1;
constexpr Reduce_slots with_dim_slots{2, 3, 4};
constexpr Reduce_slots without_dim_slots{-1, 2, 3};

Inode matched(int32_t slot) { return slot >= 0 && arg_present[slot] ? Inode(arg[slot]) : Inode(0); }

bool is_keyword_argument(Inode n) { return tree_node(n)->ntype == N_KEYWORD_ARGUMENT; }

// 1 when some keyword argument of the reference has the keyword DIM.
bool has_dim_keyword(Inode reference)
{
    Inode name = DOWN(reference) > 0 ? Inode(DOWN(reference)) : 0;
    // Bounded by the store: every sibling chain ends in 0.
    for (Inode a = name != 0 ? NEXT(name) : 0; a != 0; a = NEXT(a)) {
        if (!is_keyword_argument(a)) continue;
        const Inode leaf = Inode(DOWN(a));
        if (leaf != 0 && Stringptr(SYMPTR(leaf)) == name_dim) return true;
    }
    return false;
}

// The form is chosen by the third actual argument: none or a positional
// LOGICAL one (a MASK) is the form without DIM, another positional one is
// DIM; a keyword one leaves it to whether DIM= is written.
bool reduce_has_dim(Inode reference)
{
    Inode a = DOWN(reference) > 0 ? Inode(DOWN(reference)) : 0;
    for (int k = 0; k < 3 && a != 0; ++k) a = NEXT(a);
    if (a == 0) return false;
    if (!is_keyword_argument(a)) return tree_node(a)->type != DT_LOGICAL;
    return has_dim_keyword(reference);
}

enum class Mask_class { true_mask, false_mask, mixed };

// The bytes of one LOGICAL element of the cdtype.
int64_t logical_width(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_LOGICAL1: return 1;
    case CD_LOGICAL2: return 2;
    case CD_LOGICAL4: return 4;
    case CD_LOGICAL8: return 8;
    default: Panic("Logical not 1/2/3/4");
    }
}

// A constant array MASK is true or false when all its elements equal the
// first (compared in their own width), else mixed.  One without elements
// is true, unread (see the file comment); one whose extents are not known
// is mixed.
Mask_class class_of_mask_array(Inode mask)
{
    const Shapeptr shape = tree_node(mask)->shape;
    if (!constant_shapep(shape)) return Mask_class::mixed;
    const int64_t n = nelts_from_shape(shape);
    if (n <= 0) return Mask_class::true_mask;
    const int64_t width = logical_width(tree_node(mask)->cdtype);
    const unsigned char *p = static_cast<const unsigned char *>(get_valuep(mask));
    if (p == nullptr) return Mask_class::mixed;
    for (int64_t k = 1; k < n; ++k)
        if (std::memcmp(p, p + k * width, size_t(width)) != 0) return Mask_class::mixed;
    bool nonzero = false;
    for (int64_t b = 0; b < width; ++b) nonzero = nonzero || p[b] != 0;
    return nonzero ? Mask_class::true_mask : Mask_class::false_mask;
}

Mask_class class_of_mask(Inode mask)
{
    if (!is_constant(mask)) return Mask_class::mixed;
    if (tree_node(mask)->rank == 0) return get_iscalar(mask) != 0 ? Mask_class::true_mask : Mask_class::false_mask;
    return class_of_mask_array(mask);
}

// The notes and the error of a present MASK; 0 when a false MASK has no
// IDENTITY to give the result.
int32_t check_reduce_mask(Inode mask, Inode identity)
{
    switch (class_of_mask(mask)) {
    case Mask_class::true_mask: display_error_message(MC_NOTE, 5609, "REDUCE"); return 1;
    case Mask_class::mixed:
        if (identity == 0) display_error_message(MC_NOTE, 5608);
        return 1;
    case Mask_class::false_mask:
        if (identity != 0) {
            display_error_message(MC_NOTE, 5610);
            return 1;
        }
        display_error_message(MC_ERROR, 5611);
        return 0;
    }
    return 1;
}

bool is_negative_length(uint32_t length) { return int32_t(length) < 0; }

// The result's length word from OPERATION where ARRAY's gives none
// constant: a CHARACTER result of no known length, or a derived-type
// result whose LEN parameters are not all constant.
void take_operation_length(Inode reference, Inode operation)
{
    Tree_node *r = tree_node(reference);
    const Tree_node *op = tree_node(operation);
    if (r->type == DT_CHARACTER) {
        if (is_negative_length(r->length) && !is_negative_length(op->length)) r->length = op->length;
        return;
    }
    if (is_derived_type_code(r->type) && r->length != 0 && !constant_len_params(r->length) &&
        constant_len_params(op->length))
        r->length = op->length;
}

// The number of elements of a node of known shape, -1 when not known.
int64_t known_elements(Inode n)
{
    const Tree_node *t = tree_node(n);
    if (t->rank == 0) return 1;
    if (!constant_shapep(t->shape)) return -1;
    return nelts_from_shape(t->shape);
}

// A zero-sized ARRAY without DIM: the result is IDENTITY, which must be
// there.
int32_t check_reduce_empty(Inode array, Inode identity)
{
    if (tree_node(array)->rank == 0 || known_elements(array) != 0) return 1;
    if (identity != 0) {
        display_error_message(MC_NOTE, 5633);
        return 1;
    }
    if (describable(array)) display_error_message(MC_ERROR, 5634, uint32_t(description_of(array)));
    else display_error_message(MC_ERROR, 5635);
    return 0;
}

// A zero-sized ARRAY along a constant DIM: a result with elements (or a
// scalar one) needs IDENTITY.
int32_t check_reduce_empty_along_dim(Inode reference, Inode array, Inode dim, Inode identity)
{
    const int64_t result_elements = known_elements(reference);
    if (result_elements < 0 || !is_constant(dim) || tree_node(array)->rank == 0 || known_elements(array) != 0)
        return 1;
    if (result_elements == 0 || identity != 0) return 1;
    const uint32_t dim_value = uint32_t(int32_t(get_iscalar(dim)));
    if (describable(array)) display_error_message(MC_ERROR, 5636, dim_value, uint32_t(description_of(array)));
    else display_error_message(MC_ERROR, 5637, dim_value);
    return 0;
}

}  // namespace

int32_t case_maxval(const Intrinsic_call &call) { return maxminval(call, N_GT); }
int32_t case_minval(const Intrinsic_call &call) { return maxminval(call, N_LT); }
int32_t case_iall(const Intrinsic_call &call) { return bit_reduction(call); }
int32_t case_iany(const Intrinsic_call &call) { return bit_reduction(call); }
int32_t case_iparity(const Intrinsic_call &call) { return bit_reduction(call); }

int32_t case_norm2(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, norm2_interface)) return 0;
    return evaluate_norm2(call.reference);
}

int32_t case_reduce(const Intrinsic_call &call)
{
    const bool with_dim = reduce_has_dim(call.reference);
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag,
                                with_dim ? reduce_dim_interface : reduce_nodim_interface))
        return 0;
    const Reduce_slots &slots = with_dim ? with_dim_slots : without_dim_slots;
    const Inode array = matched(reduce_array);
    const Inode operation = matched(reduce_operation);
    const Inode mask = matched(slots.mask);
    const Inode identity = matched(slots.identity);

    // OPERATION is examined once, on the evaluation for good.
    if (call.final_flag != 0 && !check_operation(operation, "REDUCE", "ARRAY")) return 0;
    if (mask != 0 && !check_reduce_mask(mask, identity)) return 0;
    take_operation_length(call.reference, operation);
    if (!with_dim) return check_reduce_empty(array, identity);
    return check_reduce_empty_along_dim(call.reference, array, matched(slots.dim), identity);
}
