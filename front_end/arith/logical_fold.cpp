// Folding of the logical operators on constant operands.
//
// The operations work on the stored values themselves: .EQV. and .NEQV.
// compare the values, not their truth, so a LOGICAL holding 2 is unequal
// to one holding 1, while .OR. and .AND. test for non-zero.  Array
// elements are read at their operand's width, sign-extended; the result is
// 0 or 1 at the result's width, in a buffer attached after the last
// element.
#include "arith/logical_fold.h"

#include "arith/elements.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

int64_t operate(uint32_t ntype, int64_t l, int64_t r)
{
    switch (ntype) {
    case N_EQV: return l == r;
    case N_NEQV: return l != r;
    case N_OR: return l != 0 || r != 0;
    case N_AND: return l != 0 && r != 0;
    default: break;
    }
    semerr("P: Unexpected operator $I in logical folding", int32_t(ntype));
    return 0;
}

// scalar is null for two arrays.
void fold(Inode result, Inode scalar, Inode left, Inode right, int width)
{
    const uint32_t ntype = tree_node(result)->ntype;
    const Inode first = scalar ? right : left;  // the array that gives the count
    int64_t count = nelts_from_shape(tree_node(first)->shape);
    if (count < 0) count = 0;
    char *out = static_cast<char *>(malloc90(uint64_t(count) * uint64_t(width)));
    if (count > 0) {
        const int64_t s = scalar ? get_iscalar(scalar) : 0;
        const char *lp = scalar ? nullptr : static_cast<const char *>(get_valuep(left));
        const char *rp = static_cast<const char *>(get_valuep(right));
        const int lw = scalar ? 0 : integer_width(tree_node(left)->cdtype);
        const int rw = integer_width(tree_node(right)->cdtype);
        for (int64_t i = 0; i < count; ++i) {
            int64_t l = lp ? read_signed(lp + i * lw, lw) : s;
            write_low(out + i * width, width, operate(ntype, l, read_signed(rp + i * rw, rw)));
        }
    }
    store_valuep(result, out);
}

} // namespace

void logical_ss_op2(Inode result, Inode left, Inode right)
{
    store_iscalar(result, operate(tree_node(result)->ntype, get_iscalar(left), get_iscalar(right)));
}

void byte_aa_op2(Inode result, Inode left, Inode right) { fold(result, 0, left, right, 1); }
void byte_sa_op2(Inode result, Inode scalar, Inode array) { fold(result, scalar, scalar, array, 1); }
void shortl_aa_op2(Inode result, Inode left, Inode right) { fold(result, 0, left, right, 2); }
void shortl_sa_op2(Inode result, Inode scalar, Inode array) { fold(result, scalar, scalar, array, 2); }
void logical_aa_op2(Inode result, Inode left, Inode right) { fold(result, 0, left, right, 4); }
void logical_sa_op2(Inode result, Inode scalar, Inode array) { fold(result, scalar, scalar, array, 4); }
void quadl_aa_op2(Inode result, Inode left, Inode right) { fold(result, 0, left, right, 8); }
void quadl_sa_op2(Inode result, Inode scalar, Inode array) { fold(result, scalar, scalar, array, 8); }
