// The intrinsic arithmetic operators: binary + - * / ** and unary + and -.
// Each derives its result type (the result code of its operands' codes),
// kind, rank and shape, rejects operands that cannot take part, and folds
// constant operands through the constant-arithmetic kernels.
//
// Unary minus on INTEGER constants is checked against the kind, like the
// other integer operations: -v is formed in 64 bits and must lie within
// the operand's kind, for a scalar and for every array element, else the
// integer kernels' message is reported (4032 with the KIND, 4017 for
// eight bytes) and the operator fails.  The one exception is an INTEGER(8)
// literal that holds -2**63: it is the literal 9223372036854775808 taken
// under this very minus, and negates to -2**63 again.  A literal with a
// kind suffix that holds 2**(w-1) under a minus (such as -128_1) needs no
// exception: its negation fits.
//
// Unary plus and minus have an intrinsic meaning for INTEGER, REAL and
// COMPLEX operands only; any other operand (CHARACTER, LOGICAL, a derived
// type, or a type no negation applies to) is an operation without
// intrinsic meaning, reported as such, rather than an internal error.
//
// Two arrays of equal rank with different constant extents are reported by
// the shape rule; with constant operands the node is left typed, without
// a value, and the operator fails, since the element-wise kernels would
// read past the shorter operand.
#include <cstring>

#include "arith/integer_fold.h"
#include "arith/negate.h"
#include "arith/real_fold.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/binary_shapes.h"
#include "expr/expr.h"
#include "expr/operands.h"
#include "expr/operator_failures.h"
#include "expr/operator_texts.h"
#include "expr/operators.h"
#include "types/kinds.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

using Integer_kernel = int (*)(Inode, Inode, Inode);

// The integer kernels by result code: scalar-scalar, scalar-array,
// array-scalar, array-array.
struct Integer_kernels {
    uint32_t cdtype;
    Integer_kernel ss, sa, as, aa;
};
constexpr Integer_kernels integer_kernels[] = {
    {CD_INTEGER1, i1_ss_op2, i1_sa_op2, i1_as_op2, i1_aa_op2},
    {CD_INTEGER2, i2_ss_op2, i2_sa_op2, i2_as_op2, i2_aa_op2},
    {CD_INTEGER4, i3_ss_op2, i3_sa_op2, i3_as_op2, i3_aa_op2},
    {CD_INTEGER8, i4_ss_op2, i4_sa_op2, i4_as_op2, i4_aa_op2},
};

int fold_binary(Inode node, Inode left, Inode right, uint32_t cdtype)
{
    const bool la = tree_node(left)->rank != 0, ra = tree_node(right)->rank != 0;
    for (const Integer_kernels &k : integer_kernels) {
        if (k.cdtype != cdtype) continue;
        Integer_kernel f = la ? (ra ? k.aa : k.as) : (ra ? k.sa : k.ss);
        if (!f(node, left, right)) return 0;
        mark_constant(node);
        return 1;
    }
    if (is_real_cdtype(cdtype)) return eval_real_arith2(node, left, right);
    if (is_complex_cdtype(cdtype)) return eval_complex_arith2(node, left, right);
    semerr("P: binary_op_result returned unexpected value");
    return 0;
}

// A constant scalar INTEGER operand whose value is 0.
bool integer_zero(Inode node)
{
    const Tree_node *p = tree_node(node);
    return (p->flags & NODE_FLAG_CONSTANT) && p->rank == 0 && p->type == DT_INTEGER && value_exists(node) &&
           get_iscalar(node) == 0;
}

// The width in bits of an INTEGER code.
int integer_width(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return 8;
    case CD_INTEGER2: return 16;
    case CD_INTEGER4: return 32;
    default: return 64;
    }
}

bool fits(int64_t v, int width)
{
    if (width == 64) return true;
    const int64_t half = int64_t(1) << (width - 1);
    return v >= -half && v < half;
}

// -v within the kind: false when it does not fit (v is -2**63, or -v lies
// outside a narrower kind).
bool negation_fits(int64_t v, uint32_t cdtype, int64_t *out)
{
    if (v == INT64_MIN) return false;
    *out = -v;
    return fits(*out, integer_width(cdtype));
}

// An INTEGER(8) literal, alone or under its kind suffix, holding -2**63.
bool accepted_most_negative_literal(Inode x)
{
    const Tree_node *p = tree_node(x);
    if (p->cdtype != CD_INTEGER8 || get_iscalar(x) != INT64_MIN) return false;
    if (p->ntype == N_INTEGER_LITERAL) return true;
    if (p->ntype != N_KIND_LITERAL) return false;
    Inode literal = first_daughter_of(x);
    return literal != 0 && tree_node(literal)->ntype == N_INTEGER_LITERAL;
}

int report_negation_overflow(uint32_t cdtype)
{
    if (cdtype == CD_INTEGER8) display_error_message(MC_ERROR, 4017);
    else display_error_message(MC_ERROR, 4032, find_kind(cdtype));
    return 0;
}

int64_t integer_element(const void *buffer, int64_t i, int width)
{
    const auto *b = static_cast<const unsigned char *>(buffer);
    switch (width) {
    case 8: return int8_t(b[i]);
    case 16: { int16_t v; std::memcpy(&v, b + i * 2, 2); return v; }
    case 32: { int32_t v; std::memcpy(&v, b + i * 4, 4); return v; }
    default: { int64_t v; std::memcpy(&v, b + i * 8, 8); return v; }
    }
}

int negate_integer(Inode node, Inode x)
{
    const Tree_node *p = tree_node(x);
    const uint32_t cdtype = p->cdtype;
    if (p->rank == 0) {
        int64_t v = get_iscalar(x), r = 0;
        if (accepted_most_negative_literal(x)) r = INT64_MIN;
        else if (!negation_fits(v, cdtype, &r)) return report_negation_overflow(cdtype);
        store_iscalar(node, r);
        return 1;
    }
    const int64_t n = element_count(x);
    const void *source = get_valuep(x);
    const int width = integer_width(cdtype);
    for (int64_t i = 0; i < n; ++i) {
        int64_t r;
        if (!negation_fits(integer_element(source, i, width), cdtype, &r)) return report_negation_overflow(cdtype);
    }
    switch (cdtype) {
    case CD_INTEGER1: negate_i1a(node, n, source); break;
    case CD_INTEGER2: negate_i2a(node, n, source); break;
    case CD_INTEGER4: negate_i3a(node, n, source); break;
    default: negate_i4a(node, n, source); break;
    }
    return 1;
}

void negate_complex(Inode node, Inode x)
{
    const Tree_node *p = tree_node(x);
    if (p->rank != 0) {
        const int64_t n = element_count(x);
        const void *source = get_valuep(x);
        switch (p->cdtype) {
        case CD_COMPLEX4: negate_ca(node, n, source); break;
        case CD_COMPLEX8: negate_dca(node, n, source); break;
        case CD_DDCOMPLEX: negate_ddca(node, n, source); break;
        default: negate_hca(node, n, source); break;
        }
        return;
    }
    switch (p->cdtype) {
    case CD_COMPLEX4: {
        Complex c = get_cscalar(x);
        store_cscalar(node, Complex{-c.re, -c.im});
        break;
    }
    case CD_COMPLEX8: {
        DComplex c = get_dcscalar(x);
        store_dcscalar(node, -c.re, -c.im);
        break;
    }
    case CD_DDCOMPLEX: {
        DDComplex c = get_ddcscalar(x);
        store_ddcscalar(node, DDComplex{{-c.re.hi, -c.re.lo}, {-c.im.hi, -c.im.lo}});
        break;
    }
    default:
        store_hcscalar(node, get_hcscalar(x) ^ 0x80008000u);
        break;
    }
}

bool negatable(uint32_t cdtype) { return is_integer_cdtype(cdtype) || is_real_cdtype(cdtype) || is_complex_cdtype(cdtype); }

} // namespace

int ev_arithmetic(Inode node, Inode left, Inode right, int mode)
{
    const uint32_t ntype = tree_node(node)->ntype;
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    const bool both_constant = flag(left, NODE_FLAG_CONSTANT) && flag(right, NODE_FLAG_CONSTANT);
    const int32_t rank = resolve_2rank(left, right);
    const Stringptr op = oprchs(ntype);
    if (flag(left, NODE_FLAG_PROCEDURE) || flag(right, NODE_FLAG_PROCEDURE))
        return report_procedure_operand(flag(left, NODE_FLAG_PROCEDURE) ? left : right, op);
    if (mode == EXPR_CONSTANT && ntype == N_POWER && r->type != DT_INTEGER)
        display_error_message(MC_EXTENSION_F2003, 3207);
    const uint32_t cdtype = binary_op_result(l->cdtype, r->cdtype);
    if (rank < 0 || l->type == DT_CHARACTER || l->type == DT_LOGICAL || cdtype == 0)
        return extended_operator(node, left, right, mode);
    const int errors = ypnerr_();
    const Shapeptr shape = resolve_2shape(left, right);
    const bool shapes_differ = ypnerr_() > errors;
    set_operation_result(node, cdtype, uint32_t(find_dtype(cdtype)), uint32_t(find_kind(cdtype)), 0,
                         uint32_t(rank), shape);
    if (!check_operand_value(left, op) || !check_operand_value(right, op)) return 0;
    if (!both_constant) {
        if (ntype == N_DIVIDE && integer_zero(right)) {
            if (find_dtype(cdtype) == DT_INTEGER) display_error_message(MC_ERROR, 4018);
            else display_error_message(MC_ERROR_U, 4022);
            return 0;
        }
        return 1;
    }
    if (shapes_differ) return 0;
    if (without_elements(node)) {
        mark_constant(node);
        return 1;
    }
    if (!readable_constant(left) || !readable_constant(right)) return 1;
    return fold_binary(node, left, right, cdtype);
}

int ev_unary(Inode node, Inode x, int mode)
{
    const uint32_t ntype = tree_node(node)->ntype;
    if (flag(x, NODE_FLAG_PROCEDURE)) {
        display_error_message(MC_ERROR, 3199);
        return 0;
    }
    const Tree_node *p = tree_node(x);
    if (!negatable(p->cdtype) || p->type == DT_CHARACTER || p->type == DT_LOGICAL ||
        p->type == DT_CLASS_STAR || is_derived_type_code(p->type))
        return extended_operator(node, x, 0, mode);
    if (!check_operand_value(x, oprchs(ntype))) return 0;
    set_operation_result(node, p->cdtype, p->type, p->kind, 0, p->rank, p->shape);
    if (!flag(x, NODE_FLAG_CONSTANT) || !readable_constant(x)) return 1;
    if (without_elements(x)) {
        mark_constant(node);
        return 1;
    }
    if (ntype == N_UPLUS) {
        node_copy_value(x, node);
    } else if (p->type == DT_REAL || p->type == DT_DOUBLE) {
        negate_real(node, x);
    } else if (is_integer_cdtype(p->cdtype)) {
        if (!negate_integer(node, x)) return 0;
    } else if (is_complex_cdtype(p->cdtype)) {
        negate_complex(node, x);
    } else {
        semerr("P: Unhandled cdtype");
        return 0;
    }
    mark_constant(node);
    return 1;
}
