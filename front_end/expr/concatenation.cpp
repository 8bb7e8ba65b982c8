// Concatenation (//) of CHARACTER operands of one character kind: the
// result's length is the sum of the operands' (-1 when either is not
// known), its shape the array operand's, and constant operands are joined
// into the value store.
//
// The length is summed in 64 bits: a sum beyond the largest length word
// (2**31 - 1) is an error, where the 32-bit word would wrap and, below -4,
// read as minus the handle of a length expression.
#include <cstring>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/operands.h"
#include "expr/operator_failures.h"
#include "expr/operators.h"
#include "expr/seams.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

constexpr int64_t LONGEST_LENGTH = INT32_MAX;

// The result's shape: the array operand's, or for two arrays the left's
// with the extents it does not know taken from the right.
Shapeptr joined_shape(Inode left, Inode right)
{
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    if (l->shape == 0 || r->shape == 0) return l->shape != 0 ? l->shape : r->shape;
    Shape_record ls, rs;
    get_shape(&ls, l->shape);
    get_shape(&rs, r->shape);
    for (int32_t d = 0; d < ls.rank && d < rs.rank; ++d)
        if (ls.extent[d] < 0) ls.extent[d] = rs.extent[d];
    return mkshape(ls);
}

// Copies `length` characters of the operand's value (a scalar, or the
// element i of an array) to `to`.
void copy_characters(unsigned char *to, Inode operand, int64_t i, int64_t length, int64_t size)
{
    if (length == 0) return;
    const auto *from = static_cast<const unsigned char *>(get_valuep(operand));
    const int64_t at = tree_node(operand)->rank != 0 ? i * length * size : 0;
    std::memcpy(to, from + at, size_t(length * size));
}

void fold(Inode node, Inode left, Inode right, int64_t l1, int64_t l2)
{
    const Tree_node *p = tree_node(node);
    const int64_t size = cdtype_size(p->cdtype, p->kind);
    const int64_t length = l1 + l2;
    if (p->rank == 0) {
        auto *buffer = static_cast<unsigned char *>(malloc90(size_t((length + 1) * size)));
        store_valuep(node, buffer);
        copy_characters(buffer, left, 0, l1, size);
        copy_characters(buffer + l1 * size, right, 0, l2, size);
        std::memset(buffer + length * size, 0, size_t(size));
        return;
    }
    const int64_t count = element_count(tree_node(left)->rank != 0 ? left : right);
    if (count == 0) return;
    auto *buffer = static_cast<unsigned char *>(malloc90(size_t(count * length * size)));
    store_valuep(node, buffer);
    for (int64_t i = 0; i < count; ++i) {
        unsigned char *e = buffer + i * length * size;
        copy_characters(e, left, i, l1, size);
        copy_characters(e + l1 * size, right, i, l2, size);
    }
}

} // namespace

int evconcat(Inode node, Inode left, Inode right, int mode)
{
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    const bool intrinsic_typed = l->type == DT_CHARACTER && r->type == DT_CHARACTER && l->cdtype == r->cdtype;
    const bool ranks_agree = l->rank == 0 || r->rank == 0 || l->rank == r->rank;
    if (!intrinsic_typed || !ranks_agree) {
        return find_defined_operation(node, left, right, mode);
    }
    if (flag(left, NODE_FLAG_PROCEDURE) || flag(right, NODE_FLAG_PROCEDURE))
        return report_procedure_operand(flag(left, NODE_FLAG_PROCEDURE) ? left : right, concat_string);
    if (!check_operand_value(left, concat_string) || !check_operand_value(right, concat_string)) return 0;
    if (l->rank != 0 && r->rank != 0 && neqshape(l->shape, r->shape, 0)) {
        display_error_message(MC_ERROR, 3217);
        return 0;
    }
    const bool both_constant = flag(left, NODE_FLAG_CONSTANT) && flag(right, NODE_FLAG_CONSTANT);
    const int64_t l1 = int32_t(l->length), l2 = int32_t(r->length);
    int64_t length = -1;
    if (l1 >= 0 && l2 >= 0) {
        length = l1 + l2;
        if (length > LONGEST_LENGTH) {
            semerr("E: Length $V of the concatenation exceeds the longest CHARACTER length", length);
            return 0;
        }
    } else if (both_constant) {
        semerr("P: Unknown char length constants");
        return 0;
    }
    const uint32_t rank = l->rank != 0 ? l->rank : r->rank;
    set_operation_result(node, l->cdtype, DT_CHARACTER, l->kind, uint32_t(int32_t(length)), rank,
                         rank != 0 ? joined_shape(left, right) : 0);
    if (!both_constant) return 1;
    if (!readable_constant(left) || !readable_constant(right) || (rank != 0 && !constant_shapep(tree_node(node)->shape)))
        return 1;
    mark_constant(node);
    if (length != 0) fold(node, left, right, l1, l2);
    return 1;
}
