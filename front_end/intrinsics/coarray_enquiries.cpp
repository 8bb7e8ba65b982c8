// The coarray enquiries: LCOBOUND and UCOBOUND, checked, typed and folded
// from the cobounds a coarray's declaration gives as constants, and
// FAILED_IMAGES and STOPPED_IMAGES, checked and typed only (their lists
// exist only at run time).
//
// A cobound folds when its co-array information record knows it: a lower
// cobound written as a constant or omitted (1), an upper cobound written
// as a constant.  The final upper cobound is "*" and never folds, nor does
// anything of a deferred co-shape.  A reference that fails leaves its node
// without the constant flag and with no value attached.

#include "intrinsics/folding.h"


#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "reader/info_reader.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

enum Cobound_slot : int32_t { COARRAY_SLOT = 0, DIM_SLOT = 1, COBOUND_KIND_SLOT = 2 };
enum Image_list_slot : int32_t { TEAM_SLOT = 0, IMAGES_KIND_SLOT = 1 };

Inode matched(int32_t slot) { return arg_present[slot] ? Inode(uint32_t(arg[slot])) : 0; }

Symbol *leaf_symbol(Inode leaf) { return symptr_to_symbolptr(SYMPTR(leaf)); }

// The symbol a COARRAY actual names: a name's, or the component's of a
// component reference; null for anything else.
Symbol *named_coarray(Inode actual)
{
    const Tree_node *p = tree_node(actual);
    if (p->ntype == N_NAME) return leaf_symbol(actual);
    if (p->ntype != N_COMPONENT || p->down <= 0) return nullptr;
    Inode part = NEXT(Inode(p->down));
    return part != 0 && tree_node(part)->ntype == N_COMPONENT_NAME ? leaf_symbol(part) : nullptr;
}

// The result's INTEGER kind, from KIND when given, written into the
// reference; 0 when KIND gives none.
int result_kind(Symbol *intrinsic, Inode reference, Inode kind_argument, int32_t final_flag, uint32_t *cdtype)
{
    int32_t kind = default_integer_kind;
    uint32_t code = uint32_t(default_integer);
    if (kind_argument != 0) {
        if (!set_kind_from_argument(intrinsic, reference, kind_argument, final_flag)) return 0;
        kind = int32_t(tree_node(reference)->kind);
        if (final_flag && !check_kind(DT_INTEGER, kind)) return 0;
        code = resolve_kind(DT_INTEGER, kind);
        if (code == 0) return 0;
    }
    Tree_node *r = tree_node(reference);
    r->cdtype = code;
    r->type = DT_INTEGER;
    r->kind = uint32_t(kind);
    r->length = 0;
    *cdtype = code;
    return 1;
}

using fold_support::fits_integer;

int64_t element_width(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return 1;
    case CD_INTEGER2: return 2;
    case CD_INTEGER4: return 4;
    case CD_INTEGER8: return 8;
    default: semerr("P: Impossible"); return 8;
    }
}

bool known_lower(const Dimension_entry &d)
{
    return d.lower_kind == BOUND_CONSTANT || d.lower_kind == BOUND_IMPLICIT_ONE;
}
int64_t lower_value(const Dimension_entry &d) { return d.lower_kind == BOUND_IMPLICIT_ONE ? 1 : d.lower; }

// Folds one cobound (codimension d, from 1) into the scalar result; 1
// folded, 0 not known, -1 after the overflow message.
int fold_cobound(Inode reference, const coarrayinfo *co, int64_t d, bool upper, uint32_t cdtype, const char *name)
{
    if (co->coshape_kind == COSHAPE_DEFERRED) return 0;
    const Dimension_entry &dim = co->dims[d - 1];
    int64_t value;
    if (upper) {
        if (d >= co->corank || dim.upper_kind != BOUND_CONSTANT) return 0;
        value = dim.upper;
    } else {
        if (!known_lower(dim)) return 0;
        value = lower_value(dim);
    }
    if (!fits_integer(value, cdtype)) {
        display_error_message(MC_ERROR, 3936, cdtype, name);
        return -1;
    }
    store_iscalar(reference, value);
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}

// Folds LCOBOUND without DIM.  Every cobound is checked against the result
// kind before anything is attached: a reference in error carries no
// constant flag and no buffer.
int fold_lower_cobounds(Inode reference, const coarrayinfo *co, uint32_t cdtype, const char *name)
{
    const int32_t corank = co->corank;
    for (int32_t d = 0; d < corank; ++d)
        if (!fits_integer(lower_value(co->dims[d]), cdtype)) {
            display_error_message(MC_ERROR, 3936, cdtype, name);
            return -1;
        }
    const int64_t width = element_width(cdtype);
    auto *buffer = static_cast<unsigned char *>(malloc90(uint64_t(width * corank)));
    for (int32_t d = 0; d < corank; ++d) {
        fold_support::put_integer(buffer + d * width, lower_value(co->dims[d]), width);
    }
    store_valuep(reference, buffer);
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}

int evaluate_cobound(Symbol *intrinsic, Inode reference, int32_t mode, int32_t final_flag, bool upper)
{
    const char *name = upper ? "UCOBOUND" : "LCOBOUND";
    if (!get_actuals(reference, 3, lcobound_actuals, final_flag)) return 0;
    Symbol *coarray = named_coarray(matched(COARRAY_SLOT));
    if (coarray == nullptr || coarray->coai == nullptr) {
        if (final_flag) display_error_message(MC_ERROR, 5163, "COARRAY", name);
        return 0;
    }
    const Inode dim = matched(DIM_SLOT);
    if (dim != 0 && tree_node(dim)->rank != 0) {
        if (final_flag) display_error_message(MC_ERROR, 3951, "DIM", name);
        return 0;
    }
    const Inode kind_argument = matched(COBOUND_KIND_SLOT);
    uint32_t cdtype = 0;
    if (!result_kind(intrinsic, reference, kind_argument, final_flag, &cdtype)) return 0;
    if (!check_cobounds_enquiry(coarray, name, mode)) return 0;
    const coarrayinfo *co = coarray->coai;
    const int32_t corank = co->corank;

    int folded = 0;
    Tree_node *r = tree_node(reference);
    if (dim != 0) {
        r->rank = 0;
        r->shape = 0;
        if (tree_node(dim)->flags & NODE_FLAG_CONSTANT) {
            const int64_t d = get_iscalar(dim);
            if (d < 1 || d > corank) {
                if (final_flag) display_error_message(MC_ERROR, 3934, "DIM", d, intrinsic, 1, corank);
                return 0;
            }
            folded = fold_cobound(reference, co, d, upper, cdtype, name);
        } else if (tree_node(dim)->ntype == N_NAME) {
            Symbol *s = leaf_symbol(dim);
            if ((s->flags & ATTR_OPTIONAL) && (s->flags & ATTR_DUMMY)) {
                if (final_flag) display_error_message(MC_ERROR, 3952, "DIM", name);
                return 0;
            }
        }
    } else {
        r->rank = 1;
        r->shape = mkvshape(corank);
        if (!upper && co->coshape_kind == COSHAPE_EXPLICIT) folded = fold_lower_cobounds(reference, co, cdtype, name);
    }
    if (folded < 0) return 0;
    if (folded == 0) {
        if (mode == EXPR_SPECIFICATION && (coarray->flags & ATTR_OPTIONAL) && (coarray->flags & ATTR_DUMMY)) {
            display_error_message(MC_ERROR, 5496, name, coarray);
            return 0;
        }
        if (kind_argument != 0 && (cdtype == CD_INTEGER1 || cdtype == CD_INTEGER2))
            display_error_message(MC_QUESTIONABLE, 4405, name);
    }
    return 1;
}

// The fold rule: a reference that fails carries no constant flag.
int32_t finished(Inode reference, int32_t result)
{
    if (!result) tree_node(reference)->flags &= ~NODE_FLAG_CONSTANT;
    return result;
}

} // namespace

int32_t evaluate_lcobound(Symbol *intrinsic, Inode reference, int32_t mode, int32_t final_flag)
{
    return finished(reference, evaluate_cobound(intrinsic, reference, mode, final_flag, false));
}

int32_t evaluate_ucobound(Symbol *intrinsic, Inode reference, int32_t mode, int32_t final_flag)
{
    return finished(reference, evaluate_cobound(intrinsic, reference, mode, final_flag, true));
}

int32_t check_failed_stopped_images(Symbol *intrinsic, Inode reference, int32_t final_flag)
{
    if (!get_actuals(reference, 2, failed_images_actuals, final_flag)) return 0;
    if (const Inode team = matched(TEAM_SLOT)) {
        const Tree_node *t = tree_node(team);
        if (team_type_symptr == 0 || t->type != team_type_symptr) {
            if (final_flag)
                display_error_message(MC_ERROR, 5236, "TEAM", intrinsic, describe_type_and_kind_of_node(team),
                                      "TEAM_TYPE");
            return 0;
        }
        if (t->rank != 0) {
            if (final_flag) display_error_message(MC_ERROR, 3951, "TEAM", strptr_to_charp(intrinsic->name));
            return 0;
        }
        if (t->flags & NODE_FLAG_PROCEDURE) {
            if (final_flag) display_error_message(MC_ERROR, 3874, "TEAM", intrinsic);
            return 0;
        }
    }
    uint32_t cdtype = 0;
    if (!result_kind(intrinsic, reference, matched(IMAGES_KIND_SLOT), final_flag, &cdtype)) return 0;
    Tree_node *r = tree_node(reference);
    r->rank = 1;
    r->shape = mkvshape(-1);
    return 1;
}
