// Complex literals (re, im) (node type 115) and the part selectors %RE
// and %IM (278, 279) of complex designators.
//
// A part of a complex literal is a literal (integer, real, double, or with
// a kind suffix), optionally signed, or an unsigned named constant.  The
// literal's kind is the more precise part's (the default kind when both
// parts are INTEGER) and its value the parts converted to that kind.  An
// INTEGER(8) part of a double-double complex literal keeps every bit: its
// high double is the value rounded, its low double the exact remainder.
//
// A part selector of a procedure (the result of a COMPLEX function named
// without its arguments) is the error of a component of a procedure,
// reported before anything of the node is written.
#include <cstring>

#include "arith/half_view.h"
#include "arith/unp.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/operands.h"
#include "expr/operators.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

bool named_constant(Inode q)
{
    const Tree_node *p = tree_node(q);
    if (p->ntype != N_NAME || !(p->flags & NODE_FLAG_CONSTANT) || p->rank != 0 || (p->flags & NODE_FLAG_PROCEDURE))
        return false;
    return symptr_to_symbolptr(SYMPTR(q))->sclass == S_PARAMETER;
}

bool literal_part(uint32_t ntype)
{
    return ntype == N_INTEGER_LITERAL || ntype == N_REAL_LITERAL || ntype == N_DOUBLE_LITERAL ||
           ntype == N_KIND_LITERAL;
}

// The form of one part: 1 a literal, 2 a named constant, 0 refused.  A
// sign stands before a literal only.
int part_form(Inode part)
{
    Inode q = part;
    const uint32_t t = tree_node(part)->ntype;
    if (t == N_UPLUS || t == N_UMINUS) {
        Inode operand = first_daughter_of(part);
        if (operand != 0 && tree_node(operand)->ntype != N_NAME) q = operand;
    }
    if (named_constant(q)) return 2;
    return literal_part(tree_node(q)->ntype) ? 1 : 0;
}

bool numeric_part(Inode part)
{
    uint32_t t = tree_node(part)->type;
    return t == DT_INTEGER || t == DT_REAL || t == DT_DOUBLE;
}

int32_t precision_of(Inode part) { return precision_intrinsic(find_kind(tree_node(part)->cdtype)); }

double as_double(Inode part)
{
    switch (tree_node(part)->cdtype) {
    case CD_HREAL: return double(get_hscalar(part));
    case CD_REAL4: return double(get_fscalar(part));
    case CD_REAL8: return get_dscalar(part);
    case CD_DDREAL: return get_ddscalar(part).hi;
    default: return double(get_iscalar(part));
    }
}

float as_single(Inode part)
{
    switch (tree_node(part)->cdtype) {
    case CD_HREAL: return get_hscalar(part);
    case CD_REAL4: return get_fscalar(part);
    default: return float(get_iscalar(part));
    }
}

DDReal as_ddreal(Inode part)
{
    switch (tree_node(part)->cdtype) {
    case CD_DDREAL: return get_ddscalar(part);
    case CD_INTEGER8: return exact_split(get_iscalar(part));
    case CD_HREAL: case CD_REAL4: case CD_REAL8: return DDReal{as_double(part), 0.0};
    default: return DDReal{double(get_iscalar(part)), 0.0};
    }
}

// The value of the literal in its kind; 0 after a half conversion failed.
int store_complex(Inode node, Inode re, Inode im, uint32_t cdtype)
{
    switch (cdtype) {
    case CD_COMPLEX4: store_cscalar(node, Complex{as_single(re), as_single(im)}); return 1;
    case CD_COMPLEX8: store_dcscalar(node, as_double(re), as_double(im)); return 1;
    case CD_DDCOMPLEX: store_ddcscalar(node, DDComplex{as_ddreal(re), as_ddreal(im)}); return 1;
    case CD_HCOMPLEX: {
        uint16_t r = 0, i = 0;
        if (!get_value_as_HReal(re, &r) || !get_value_as_HReal(im, &i)) return 0;
        store_hcscalar(node, HComplex(r) | HComplex(i) << 16);
        return 1;
    }
    default: semerr("P: ev_complex_constant bad cdtype"); return 0;
    }
}

// The REAL code of a COMPLEX code.
uint32_t real_part_code(uint32_t complex_code)
{
    switch (complex_code) {
    case CD_COMPLEX4: return CD_REAL4;
    case CD_COMPLEX8: return CD_REAL8;
    case CD_DDCOMPLEX: return CD_DDREAL;
    case CD_HCOMPLEX: return CD_HREAL;
    default: return 0;
    }
}

void store_part_value(Inode node, Inode x, bool imaginary)
{
    const Tree_node *p = tree_node(node);
    const uint32_t cdtype = p->cdtype;
    if (p->rank != 0) {
        const int64_t n = element_count(node);
        if (n == 0) return;
        const int64_t size = cdtype_size(cdtype, 0);
        const auto *from = static_cast<const unsigned char *>(get_valuep(x));
        auto *to = static_cast<unsigned char *>(malloc90(size_t(n * size)));
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(to + i * size, from + (2 * i + (imaginary ? 1 : 0)) * size, size_t(size));
        store_valuep(node, to);
        return;
    }
    switch (cdtype) {
    case CD_REAL4: {
        Complex c = get_cscalar(x);
        store_fscalar(node, imaginary ? c.im : c.re);
        break;
    }
    case CD_REAL8: {
        DComplex c = get_dcscalar(x);
        store_dscalar(node, imaginary ? c.im : c.re);
        break;
    }
    case CD_DDREAL: {
        DDComplex c = get_ddcscalar(x);
        const DDReal &d = imaginary ? c.im : c.re;
        store_ddscalar(node, d.hi, d.lo);
        break;
    }
    default: {
        HComplex h = get_hcscalar(x);
        store_hscalar_bits(node, imaginary ? h >> 16 : h & 0xffffu);
        break;
    }
    }
}

} // namespace

int ev_complex_constant(Inode node, Inode real_part, Inode imaginary_part)
{
    const int f1 = part_form(real_part), f2 = part_form(imaginary_part);
    if (f1 == 0) {
        display_error_message(MC_ERROR, 3221);
        return 0;
    }
    if (f2 == 0) {
        display_error_message(MC_ERROR, 3222);
        return 0;
    }
    if (!numeric_part(real_part)) {
        display_error_message(MC_ERROR, 4307);
        return 0;
    }
    if (!numeric_part(imaginary_part)) {
        display_error_message(MC_ERROR, 4308);
        return 0;
    }
    if (f1 == 2) display_error_message(MC_EXTENSION_F2003, 4330);
    if (f2 == 2) display_error_message(MC_EXTENSION_F2003, 4331);
    const bool i1 = tree_node(real_part)->type == DT_INTEGER, i2 = tree_node(imaginary_part)->type == DT_INTEGER;
    int32_t kind = 0;
    if (i1 && !i2) kind = find_kind(tree_node(imaginary_part)->cdtype);
    else if (i2 && !i1) kind = find_kind(tree_node(real_part)->cdtype);
    else if (!i1 && !i2)
        kind = find_kind(tree_node(precision_of(imaginary_part) > precision_of(real_part) ? imaginary_part : real_part)->cdtype);
    const uint32_t cdtype = resolve_kind(DT_COMPLEX, kind);
    set_operation_result(node, cdtype, DT_COMPLEX, uint32_t(kind), 0, 0, 0);
    if (!readable_constant(real_part) || !readable_constant(imaginary_part)) return 1;
    if (!store_complex(node, real_part, imaginary_part, cdtype)) return 0;
    mark_constant(node);
    return 1;
}

int ev_complex_part(Inode node)
{
    Inode x = first_daughter_of(node);
    const Tree_node *p = tree_node(x);
    if (p->flags & NODE_FLAG_PROCEDURE) {
        if (describable(x)) display_error_message(MC_ERROR, 4824, description_of(x));
        else display_error_message(MC_ERROR, 4825);
        return 0;
    }
    const bool imaginary = tree_node(node)->ntype == N_IM;
    if (NEXT(x) != 0) PT_delete(NEXT(x));
    const int32_t kind = p->type == DT_COMPLEX ? int32_t(p->kind) : find_kind(p->cdtype);
    const uint32_t cdtype = resolve_kind(DT_REAL, kind);
    set_operation_result(node, cdtype, DT_REAL, uint32_t(kind), 0, p->rank, p->shape);
    Tree_node *n = tree_node(node);
    n->corank = p->corank;
    if (p->flags & NODE_FLAG_COINDEXED) n->flags |= NODE_FLAG_COINDEXED;
    // The value is taken only from a COMPLEX value of the matching kind.
    if (!(p->flags & NODE_FLAG_CONSTANT) || real_part_code(p->cdtype) != cdtype || !readable_constant(x)) return 1;
    store_part_value(node, x, imaginary);
    mark_constant(node);
    return 1;
}
