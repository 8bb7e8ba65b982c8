// Parentheses and the intrinsic logical operators .NOT., .EQV., .NEQV.,
// .OR. and .AND.: their typing, the rejection of operands known to be
// disassociated or unallocated, and the folding of constant operands.
//
// Two arrays of equal rank whose constant extents differ are reported by
// the shape rule of binary operations; the logical kernels count the
// elements of the result, so with constant operands such a node is left
// typed, without a value, and the operator fails rather than read past
// the shorter operand.
#include <cstring>

#include "arith/logical_fold.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_spec.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/binary_shapes.h"
#include "expr/operands.h"
#include "expr/operator_failures.h"
#include "expr/operator_texts.h"
#include "expr/operators.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "types/kinds.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

// The operand's attributes copied to the node as its own value: POINTER,
// ALLOCATABLE, the corank and the coindexed flag do not carry over.
void copy_value_attributes(Inode from, Inode node)
{
    PT_copy_attr(from, node);
    Tree_node *p = tree_node(node);
    p->flags &= ~NODE_FLAG_COINDEXED;
    p->corank = 0;
}

} // namespace

int ev_parentheses(Inode node, Inode x)
{
    if (flag(x, NODE_FLAG_PROCEDURE)) {
        display_error_message(MC_ERROR, 3063);
        return 0;
    }
    if (known_absent_value(x)) {
        const bool pointer = flag(x, NODE_FLAG_POINTER);
        if (describable(x)) display_error_message(MC_ERROR, pointer ? 3064 : 3065, description_of(x));
        else display_error_message(MC_ERROR, pointer ? 3066 : 3067);
        return 0;
    }
    copy_value_attributes(x, node);
    Tree_node *p = tree_node(node);
    if (int32_t(p->length) == LEN_DEFERRED) p->length = uint32_t(int32_t(LEN_NONE));
    // A constant without elements or characters has nothing to copy; nor
    // has one whose flag stands for no value at all.
    if (flag(node, NODE_FLAG_CONSTANT) && value_exists(x) && !without_elements(x) &&
        !(p->type == DT_CHARACTER && p->length == 0))
        node_copy_value(x, node);
    return 1;
}

int ev_not(Inode node, Inode x, int mode)
{
    if (tree_node(x)->type != DT_LOGICAL || flag(x, NODE_FLAG_PROCEDURE)) return extended_operator(node, x, 0, mode);
    if (!check_operand_value(x, op_not_string)) return 0;
    copy_value_attributes(x, node);
    if (!flag(node, NODE_FLAG_CONSTANT)) return 1;
    if (!readable_constant(x)) {
        tree_node(node)->flags &= ~NODE_FLAG_CONSTANT;
        return 1;
    }
    const Tree_node *p = tree_node(x);
    if (p->rank == 0) {
        store_iscalar(node, get_iscalar(x) == 0 ? 1 : 0);
        return 1;
    }
    const int64_t n = element_count(x);
    if (n == 0) return 1;
    const int64_t size = cdtype_size(p->cdtype, 0);
    const auto *from = static_cast<const unsigned char *>(get_valuep(x));
    auto *to = static_cast<unsigned char *>(malloc90(size_t(n * size)));
    std::memset(to, 0, size_t(n * size));
    for (int64_t i = 0; i < n; ++i) {
        bool zero = true;
        for (int64_t b = 0; b < size; ++b) zero = zero && from[i * size + b] == 0;
        if (zero) to[i * size] = 1;  // little-endian: the low byte holds the 1
    }
    store_valuep(node, to);
    return 1;
}

int ev_logical(Inode node, Inode left, Inode right, int mode)
{
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    if (l->type != DT_LOGICAL || r->type != DT_LOGICAL || flag(left, NODE_FLAG_PROCEDURE) ||
        flag(right, NODE_FLAG_PROCEDURE) || (l->rank != 0 && r->rank != 0 && l->rank != r->rank))
        return extended_operator(node, left, right, mode);
    Stringptr op = operator_name(node);
    if (!check_operand_value(left, op) || !check_operand_value(right, op)) return 0;
    const uint32_t cdtype = binary_op_result(l->cdtype, r->cdtype);
    const int32_t rank = resolve_2rank(left, right);
    const int errors = ypnerr_();
    const Shapeptr shape = resolve_2shape(left, right);
    const bool shapes_differ = ypnerr_() > errors;
    set_operation_result(node, cdtype, DT_LOGICAL, uint32_t(find_kind(cdtype)), 0, uint32_t(rank), shape);
    if (!flag(left, NODE_FLAG_CONSTANT) || !flag(right, NODE_FLAG_CONSTANT)) return 1;
    if (shapes_differ) return 0;
    if (!readable_constant(left) || !readable_constant(right)) return 1;
    mark_constant(node);
    if (element_count(node) == 0) return 1;
    if (rank == 0) {
        logical_ss_op2(node, left, right);
        return 1;
    }
    const bool both_arrays = l->rank != 0 && r->rank != 0;
    Inode scalar = l->rank == 0 ? left : right, array = l->rank == 0 ? right : left;
    switch (cdtype) {
    case CD_LOGICAL1: both_arrays ? byte_aa_op2(node, left, right) : byte_sa_op2(node, scalar, array); break;
    case CD_LOGICAL2: both_arrays ? shortl_aa_op2(node, left, right) : shortl_sa_op2(node, scalar, array); break;
    case CD_LOGICAL4: both_arrays ? logical_aa_op2(node, left, right) : logical_sa_op2(node, scalar, array); break;
    case CD_LOGICAL8: both_arrays ? quadl_aa_op2(node, left, right) : quadl_sa_op2(node, scalar, array); break;
    default: semerr("P: Unexpected logical result type $I", int32_t(cdtype)); return 0;
    }
    return 1;
}
