// Folding of the integer operators on constant operands.
//
// All arithmetic is signed 64-bit.  The 4- and 8-byte kinds go through the
// checked primitives, which report 64-bit overflow themselves; the 1- and
// 2-byte kinds compute inline, where only a division by zero or a power
// can fail before the kind check.  Every primitive is built on the
// compiler's overflow-checked operations, so no step relies on a wrapped
// result: a sum is known to overflow before it is used.
//
// An array result is one buffer at the result width, attached to the
// result node before the first element is computed; the loop stops at the
// first element that fails, leaving the partly written buffer on the node
// (the caller then leaves the node unmarked).  A result narrower than 8
// bytes is checked per element by cutting it to its width and extending it
// again: a difference is message 4032 with the result kind's KIND number.
#include "arith/integer_fold.h"

#include "arith/elements.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

using Operation = int (*)(int64_t *, int64_t, int64_t);

// The 1- and 2-byte kinds: plain arithmetic, with the division and the
// power checked.  Operands of these kinds cannot overflow 64 bits; should
// one do so all the same, the result is reported as not fitting the kind,
// which it cannot.
int narrow_add(int64_t *r, int64_t a, int64_t b) { return __builtin_add_overflow(a, b, r) ? -1 : 1; }
int narrow_sub(int64_t *r, int64_t a, int64_t b) { return __builtin_sub_overflow(a, b, r) ? -1 : 1; }
int narrow_mul(int64_t *r, int64_t a, int64_t b) { return __builtin_mul_overflow(a, b, r) ? -1 : 1; }
int narrow_div(int64_t *r, int64_t a, int64_t b)
{
    if (b == 0) {
        display_error_message(MC_ERROR, 4018);
        return 0;
    }
    if (a == INT64_MIN && b == -1) return -1;
    *r = a / b;
    return 1;
}

Operation wide_operation(uint32_t ntype)
{
    switch (ntype) {
    case N_PLUS: return i4add;
    case N_MINUS: return isub;
    case N_TIMES: return imul;
    case N_DIVIDE: return idiv;
    case N_POWER: return ipowi;
    default: break;
    }
    semerr("P: Unexpected operator $I in integer folding", int32_t(ntype));
    return nullptr;
}

Operation narrow_operation(uint32_t ntype)
{
    switch (ntype) {
    case N_PLUS: return narrow_add;
    case N_MINUS: return narrow_sub;
    case N_TIMES: return narrow_mul;
    case N_DIVIDE: return narrow_div;
    case N_POWER: return ipowi;
    default: break;
    }
    semerr("P: Unexpected operator $I in integer folding", int32_t(ntype));
    return nullptr;
}

// Computes one element: 1 with *v stored and fitting the result width, 0
// after a message.
int one_element(Operation op, int64_t l, int64_t r, int width, uint32_t code, int64_t *v)
{
    int status = op(v, l, r);
    if (status == 0) return 0;
    if (status < 0 || (width < 8 && cut_to_width(*v, width) != *v)) {
        display_error_message(MC_ERROR, 4032, find_kind(code));
        return 0;
    }
    return 1;
}

enum Shapes { SS, AA, AS, SA };

// Shapes that eqshape finds unequal without saying why (two rank-one
// shapes without records, or one of them against a record) are reported
// here in the same terms, so that a failing fold always has its message.
int conforming(Shapeptr a, Shapeptr b)
{
    int errors = ypnerr_();
    if (eqshape(a, b, 1)) return 1;
    if (ypnerr_() != errors) return 0;
    Shape_record x, y;
    get_shape(&x, a);
    get_shape(&y, b);
    if (x.rank != y.rank) {
        display_error_message(MC_ERROR, 4003, x.rank, y.rank);
        return 0;
    }
    for (int32_t d = 0; d < x.rank; ++d)
        if (x.extent[d] != y.extent[d]) {
            display_error_message(MC_ERROR, 4004, d + 1, x.extent[d], y.extent[d]);
            return 0;
        }
    display_error_message(MC_ERROR, 4004, 1, x.extent[0], y.extent[0]);
    return 0;
}

int fold(Inode result, Inode left, Inode right, Shapes shapes, int narrow)
{
    const Tree_node *res = tree_node(result);
    const uint32_t code = res->cdtype;
    const int width = integer_width(code);
    Operation op = narrow ? narrow_operation(res->ntype) : wide_operation(res->ntype);
    if (shapes == SS) {
        int64_t v;
        if (!one_element(op, get_iscalar(left), get_iscalar(right), width, code, &v)) return 0;
        store_iscalar(result, v);
        return 1;
    }
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    int64_t count;
    if (shapes == AA) {
        count = nelts_from_shape(res->shape);
        if (!conforming(l->shape, r->shape)) return 0;
    } else {
        count = nelts_from_shape(shapes == AS ? l->shape : r->shape);
    }
    if (count < 0) count = 0;
    char *out = static_cast<char *>(malloc90(uint64_t(count) * uint64_t(width)));
    store_valuep(result, out);
    const int lw = integer_width(l->cdtype), rw = integer_width(r->cdtype);
    const char *lp = shapes == SA ? nullptr : static_cast<const char *>(count ? get_valuep(left) : nullptr);
    const char *rp = shapes == AS ? nullptr : static_cast<const char *>(count ? get_valuep(right) : nullptr);
    const int64_t ls = shapes == SA ? get_iscalar(left) : 0;
    const int64_t rs = shapes == AS ? get_iscalar(right) : 0;
    for (int64_t i = 0; i < count; ++i) {
        int64_t a = lp ? read_signed(lp + i * lw, lw) : ls;
        int64_t b = rp ? read_signed(rp + i * rw, rw) : rs;
        int64_t v;
        if (!one_element(op, a, b, width, code, &v)) return 0;
        write_low(out + i * width, width, v);
    }
    return 1;
}

} // namespace

int i4add(int64_t *r, int64_t a, int64_t b)
{
    if (!__builtin_add_overflow(a, b, r)) return 1;
    display_error_message(MC_ERROR, a < 0 ? 4016 : 4017);
    return 0;
}

int isub(int64_t *r, int64_t a, int64_t b)
{
    if (b != INT64_MIN) return i4add(r, a, -b);
    // -b is not representable: a - b is above every negative a by the
    // largest value plus one, which no a >= 0 can take.
    if (a >= 0) {
        display_error_message(MC_ERROR, 4017);
        return 0;
    }
    *r = (a + 1) + INT64_MAX;
    return 1;
}

int imul(int64_t *r, int64_t a, int64_t b)
{
    int64_t product = a;
    if (!__ZUNf90_multiply_i64_by_i64(&product, b)) {
        display_error_message(MC_ERROR, 4017);
        return 0;
    }
    *r = product;
    return 1;
}

int idiv(int64_t *r, int64_t a, int64_t b)
{
    if (b == 0) {
        display_error_message(MC_ERROR, 4018);
        return 0;
    }
    if (a == INT64_MIN && b == -1) {
        display_error_message(MC_ERROR, 4017);
        return 0;
    }
    *r = a / b;
    return 1;
}

int ipowi(int64_t *r, int64_t a, int64_t b)
{
    runtime_error = 0;
    int64_t v = __ZUNf90_i4powi4_g(0, 0, a, b);
    if (runtime_error) return 0;
    *r = v;
    return 1;
}

int i1_aa_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, AA, 1); }
int i1_as_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, AS, 1); }
int i1_sa_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, SA, 1); }
int i1_ss_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, SS, 1); }
int i2_aa_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, AA, 1); }
int i2_as_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, AS, 1); }
int i2_sa_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, SA, 1); }
int i2_ss_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, SS, 1); }
int i3_aa_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, AA, 0); }
int i3_as_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, AS, 0); }
int i3_sa_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, SA, 0); }
int i3_ss_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, SS, 0); }
int i4_aa_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, AA, 0); }
int i4_as_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, AS, 0); }
int i4_sa_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, SA, 0); }
int i4_ss_op2(Inode result, Inode left, Inode right) { return fold(result, left, right, SS, 0); }
