// The relational operators .LT. .LE. .EQ. .NE. .GT. .GE.: the intrinsic
// comparison of numeric and of character operands, typed default
// LOGICAL, folded when both operands are constant, and the range rule: a
// non-constant INTEGER compared with a constant INTEGER scalar at or
// beyond the limits of its kind has one result whatever its value, and is
// folded to it without a message.
//
// Two arrays of equal rank with different constant extents are reported by
// the shape rule; the comparison kernel counts the left operand's
// elements, so with constant operands such a node is left typed, without a
// value, and the operator fails rather than read past the shorter operand.
#include "arith/compare.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/binary_shapes.h"
#include "expr/operands.h"
#include "expr/operator_failures.h"
#include "expr/operator_texts.h"
#include "expr/operators.h"
#include "expr/seams.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

bool ordering(uint32_t ntype) { return ntype != N_EQ && ntype != N_NE; }

// The conditions of the intrinsic comparison, in the order they are
// tested.
bool intrinsic_comparison(uint32_t ntype, Inode left, Inode right)
{
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    if (l->type == DT_LOGICAL || is_derived_type_code(l->type)) return false;
    if (r->type == DT_LOGICAL || is_derived_type_code(r->type)) return false;
    if (l->type == DT_CLASS_STAR || r->type == DT_CLASS_STAR) return false;
    const bool lchar = l->type == DT_CHARACTER, rchar = r->type == DT_CHARACTER;
    if (lchar != rchar) return false;
    if (lchar && l->cdtype != r->cdtype) return false;
    if (flag(left, NODE_FLAG_PROCEDURE) || flag(right, NODE_FLAG_PROCEDURE)) return false;
    if (l->rank != 0 && r->rank != 0 && l->rank != r->rank) return false;
    if ((l->type == DT_COMPLEX || r->type == DT_COMPLEX) && ordering(ntype)) return false;
    return true;
}

// The relation with its operands exchanged: x op c as c op' x.
uint32_t mirrored(uint32_t ntype)
{
    switch (ntype) {
    case N_LT: return N_GT;
    case N_LE: return N_GE;
    case N_GT: return N_LT;
    case N_GE: return N_LE;
    default: return ntype;
    }
}

// The node's value when the range rule decides it: every element the same.
void store_decided(Inode node, int32_t truth)
{
    const Tree_node *p = tree_node(node);
    if (p->rank == 0) {
        store_iscalar(node, truth);
    } else {
        const int64_t n = nelts_from_shape(p->shape);
        if (n != 0) {
            const int64_t size = cdtype_size(uint32_t(default_logical), 0);
            auto *buffer = static_cast<unsigned char *>(malloc90(size_t(n * size)));
            for (int64_t i = 0; i < n; ++i) {
                unsigned char *e = buffer + i * size;
                for (int64_t b = 0; b < size; ++b) e[b] = 0;
                e[0] = uint8_t(truth);  // little-endian: the low byte holds the 1
            }
            store_valuep(node, buffer);
        }
    }
    mark_constant(node);
}

} // namespace

int isoverrange_integer_comparison(uint32_t op, Inode left, Inode right, int32_t *result)
{
    const bool constant_left = flag(left, NODE_FLAG_CONSTANT);
    Inode constant = constant_left ? left : right, other = constant_left ? right : left;
    if (!value_exists(constant) || !is_integer_cdtype(tree_node(other)->cdtype)) return 0;
    const int64_t c = get_iscalar(constant);
    const int64_t h = ihuge_intrinsic(tree_node(other)->cdtype);
    const int64_t low = -h - 1;
    // Read as x op c, x the non-constant operand.
    const uint32_t rel = constant_left ? mirrored(op) : op;
    int32_t always_true = 0, always_false = 0;
    switch (rel) {
    case N_LT: always_true = c > h; always_false = c <= low; break;
    case N_LE: always_true = c >= h; always_false = c < low; break;
    case N_GT: always_true = c < low; always_false = c >= h; break;
    case N_GE: always_true = c <= low; always_false = c > h; break;
    case N_EQ: always_false = c > h || c < low; break;
    case N_NE: always_true = c > h || c < low; break;
    default: return 0;
    }
    if (!always_true && !always_false) return 0;
    *result = always_true;
    return 1;
}

int ev_relational(Inode node, Inode left, Inode right, int mode)
{
    const uint32_t ntype = tree_node(node)->ntype;
    if (!intrinsic_comparison(ntype, left, right)) {
        return find_defined_operation(node, left, right, mode);
    }
    const Stringptr op = oprchs(ntype);
    if (!check_operand_value(left, op) || !check_operand_value(right, op)) return 0;
    const int32_t rank = resolve_2rank(left, right);
    const int errors = ypnerr_();
    const Shapeptr shape = resolve_2shape(left, right);
    const bool shapes_differ = ypnerr_() > errors;
    set_operation_result(node, uint32_t(default_logical), DT_LOGICAL, uint32_t(default_logical_kind), 0,
                         uint32_t(rank), shape);
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    const bool lc = flag(left, NODE_FLAG_CONSTANT), rc = flag(right, NODE_FLAG_CONSTANT);
    if (lc && rc) {
        if (shapes_differ) return 0;
        if (!readable_constant(left) || !readable_constant(right)) return 1;
        mark_constant(node);
        test_comparison(node, left, right);
        return 1;
    }
    if (l->type == DT_INTEGER && r->type == DT_INTEGER && lc != rc && tree_node(lc ? left : right)->rank == 0) {
        int32_t truth = 0;
        if (isoverrange_integer_comparison(ntype, left, right, &truth)) {
            if (rank != 0 && !constant_shapep(shape)) return 1;
            store_decided(node, truth);
        }
    }
    return 1;
}
