// The dispatcher cases of the bounds and shape inquiries: LBOUND, UBOUND,
// SIZE, SHAPE and RANK.
//
// Each case matches its actuals, checks that the array may be enquired
// about where the reference stands (check_bounds_enquiry), types the
// result as INTEGER of the default kind or of the kind KIND names, and
// folds the answer when it is known at compile time.  LBOUND and UBOUND
// read the bounds from the array's declaring symbol (its array-information
// record; for a component of a parameterised type, the instance's dtp
// vector), SIZE and SHAPE, and UBOUND of an array with no declaring
// symbol, the extents of the shape store; RANK the rank byte.  Folding
// does not depend on the final flag: a trial folds as the final
// evaluation does.
//
// A reference that fails carries neither the constant flag nor a value:
// every check on a folded value runs before the value is stored and the
// node marked.  Two results stay valid after an overflow of a small KIND:
// LBOUND with a constant DIM keeps the value as it is, and UBOUND without
// DIM and SHAPE keep each element truncated to the result's width, each
// overflow reported.
//
// UBOUND with a constant DIM on a declaring symbol that has no
// array-information record answers as for an array with no declaring
// symbol, from the extent of the shape in that dimension; LBOUND answers 1
// there.
#include "intrinsics/cases.h"

#include <vector>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

using fold_support::fits_integer;
using fold_support::is_constant;
using fold_support::mark_constant;

enum Bound_slot : int32_t { ARRAY_SLOT = 0, DIM_SLOT = 1, KIND_SLOT = 2 };
enum Shape_slot : int32_t { SOURCE_SLOT = 0, SHAPE_KIND_SLOT = 1 };

// The highest DIM of an assumed-rank array.
constexpr int32_t ASSUMED_RANK_DIM_LIMIT = 31;

Inode matched(int32_t slot) { return arg_present[slot] ? Inode(uint32_t(arg[slot])) : 0; }

Symbol *leaf_symbol(Inode leaf) { return symptr_to_symbolptr(SYMPTR(leaf)); }

// The signed rank byte: -1 for an assumed-rank array.
int32_t rank_of(Inode n) { return int8_t(uint8_t(tree_node(n)->rank)); }

// The symbol that declares the inquired array, and the base object of a
// component reference (0 for a name).
struct Declaration {
    Symbol *symbol = nullptr;
    Inode base = 0;
};

// The declaring symbol of ARRAY: a name's symbol, or the component's of a
// component reference whose last part is an array component.  With
// names_only, only the first form.
Declaration declaring_symbol(Inode array, bool names_only)
{
    Declaration d;
    const Tree_node *a = tree_node(array);
    if (a->ntype == N_NAME) {
        d.symbol = leaf_symbol(array);
        return d;
    }
    if (names_only || a->ntype != N_COMPONENT || a->down <= 0) return d;
    Inode base = Inode(a->down);
    Inode part = NEXT(base);
    if (part == 0 || tree_node(part)->ntype != N_COMPONENT_NAME || tree_node(part)->rank == 0) return d;
    d.symbol = leaf_symbol(part);
    d.base = base;
    return d;
}

bool is_optional_name(Inode n)
{
    return tree_node(n)->ntype == N_NAME && (leaf_symbol(n)->flags & ATTR_OPTIONAL) != 0;
}

// One inquiry in progress.
struct Inquiry {
    const Intrinsic_call &call;
    const char *name;
    Inode array;
    Inode kind_argument;
    uint32_t cdtype;
    Declaration declaration;
    int32_t rank;
};

// The result's kind, from KIND when given; 0 when the reference is
// invalid.
int set_result_kind(Inquiry &q, bool shape)
{
    const Intrinsic_call &c = q.call;
    Tree_node *r = tree_node(c.reference);
    if (q.kind_argument == 0) {
        q.cdtype = uint32_t(default_integer);
        r->cdtype = q.cdtype;
        r->kind = uint32_t(default_integer_kind);
        if (shape) {
            r->type = DT_INTEGER;
            r->length = 0;
            r->rank = 1;
        }
        return 1;
    }
    if ((r->flags & NODE_FLAG_INTRINSIC_DONE) == 0) display_error_message(MC_EXTENSION_F2003, 4396, "KIND", q.name);
    if (!set_kind_from_argument(c.intrinsic, c.reference, q.kind_argument, c.final_flag)) return 0;
    r = tree_node(c.reference);
    if (c.final_flag && !check_kind(DT_INTEGER, int32_t(r->kind))) return 0;
    q.cdtype = resolve_kind(DT_INTEGER, int32_t(r->kind));
    if (q.cdtype == 0) return 0;
    r->cdtype = q.cdtype;
    return 1;
}

// What every bound inquiry ends with: an OPTIONAL array asked about in a
// specification expression must have been answered, and a small KIND on an
// answer left to run time is questionable.
int32_t tail(const Inquiry &q, Symbol *optional_candidate)
{
    const Intrinsic_call &c = q.call;
    if (is_constant(c.reference)) return 1;
    if (optional_candidate != nullptr && (optional_candidate->flags & ATTR_OPTIONAL) && c.mode == EXPR_SPECIFICATION) {
        if (c.final_flag) display_error_message(MC_ERROR, 5496, q.name, optional_candidate);
        return 0;
    }
    if (q.kind_argument != 0 && (q.cdtype == CD_INTEGER1 || q.cdtype == CD_INTEGER2) && c.final_flag)
        display_error_message(MC_QUESTIONABLE, 4405, q.name);
    return 1;
}

int64_t element_width(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return 1;
    case CD_INTEGER2: return 2;
    case CD_INTEGER4: return 4;
    case CD_INTEGER8: return 8;
    default: semerr("P: Impossible"); return 0;
    }
}

// A buffer of the values in the result's width (each truncated to it),
// handed to the value store, the result marked constant.
void store_vector(Inode reference, const std::vector<int64_t> &values, uint32_t cdtype)
{
    const int64_t width = element_width(cdtype);
    if (width == 0) return;
    auto *buffer = static_cast<unsigned char *>(malloc90(uint64_t(width) * values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        fold_support::put_integer(buffer + int64_t(i) * width, values[i], width);
    }
    store_valuep(reference, buffer);
    mark_constant(reference);
}

void store_scalar(Inode reference, int64_t value)
{
    store_iscalar(reference, value);
    mark_constant(reference);
}

// The inquiry's scalar answer when it fits the result kind; 0 after the
// message when it does not.
int store_fitting_scalar(const Inquiry &q, int64_t value)
{
    if (!fits_integer(value, q.cdtype)) {
        display_error_message(MC_ERROR, 3936, q.cdtype, q.name);
        return 0;
    }
    store_scalar(q.call.reference, value);
    return 1;
}

// ---------------------------------------------------------------------------
// Bounds from a declaration.

bool is_component(const Declaration &d) { return d.symbol->sclass == S_COMPONENT && d.base != 0; }

// A bound given by an expression of the enclosing type's LEN parameters is
// known once the instance's LEN parameters are constant.
bool len_bound_known(const Declaration &d)
{
    if (!is_component(d)) return false;
    const Len_param_ptr lpp = tree_node(d.base)->length;
    return lpp != 0 && constant_len_params(lpp);
}

bool from_dtp(uint8_t bound_kind) { return bound_kind == BOUND_EXPRESSION || bound_kind == BOUND_COMPONENT_EXPR; }

// The dtp vector of the base object's instance, when a bound needs it.
const int64_t *instance_vector(const Declaration &d)
{
    if (!is_component(d)) return nullptr;
    const Tree_node *b = tree_node(d.base);
    return dtp_for_unique_kind_len(symptr_to_symbolptr(b->type), b->kind, b->length);
}

// The value of a bound: its field, or the dtp entry at its slot.  0 when
// the slot names no entry of the vector.
int bound_value(const Dimension_entry &e, bool upper, const int64_t *dtp, int64_t *value)
{
    const uint8_t kind = upper ? e.upper_kind : e.lower_kind;
    if (!from_dtp(kind)) {
        *value = upper ? e.upper : e.lower;
        return 1;
    }
    const int64_t slot = int16_t(e.words[upper ? 1 : 0]);
    if (dtp == nullptr || slot < 2 || slot >= dtp[1]) return 0;
    *value = dtp[slot];
    return 1;
}

bool usable(uint8_t kind, const Declaration &d)
{
    return kind == BOUND_CONSTANT || kind == BOUND_IMPLICIT_ONE || kind == BOUND_COMPONENT_EXPR ||
           (kind == BOUND_EXPRESSION && len_bound_known(d));
}

// Dimension entry d's bounds, with the dtp vector fetched when a bound
// needs it; 0 when the vector has no entry for a slot.
int entry_bounds(const Dimension_entry &e, const Declaration &d, int64_t *lower, int64_t *upper)
{
    const int64_t *dtp = from_dtp(e.lower_kind) || from_dtp(e.upper_kind) ? instance_vector(d) : nullptr;
    return bound_value(e, false, dtp, lower) && bound_value(e, true, dtp, upper);
}

// Whether the whole vector of bounds comes from the declaration: constant
// bounds, bounds of the KIND parameters, or of constant LEN parameters.
bool whole_declaration_known(const Declaration &d, bool lower)
{
    const uint8_t kind = d.symbol->ai->shape_kind;
    if (kind == SHAPE_EXPLICIT || kind == SHAPE_IMPLIED || kind == SHAPE_PARAMETERISED) return true;
    if (lower && kind == SHAPE_ASSUMED_SIZE) return true;
    return kind == SHAPE_EXPLICIT_VARIABLE && len_bound_known(d);
}

bool assumed_size(const Symbol *s)
{
    return s != nullptr && s->ai != nullptr &&
           (s->ai->shape_kind == SHAPE_ASSUMED_SIZE || s->ai->shape_kind == SHAPE_ASSUMED_SIZE_VARIABLE);
}

// The bounds of every dimension (rank R), a "*" upper bound counting as the
// lower bound; 0 when a slot names no entry of the vector.
int declared_bounds(const Declaration &d, int32_t rank, std::vector<int64_t> *lowers, std::vector<int64_t> *uppers)
{
    const arrayinfo *ai = d.symbol->ai;
    for (int32_t i = 0; i < rank && i < SHAPE_MAX_RANK; ++i) {
        const Dimension_entry &e = ai->dims[i];
        int64_t l = 0, u = 0;
        if (!entry_bounds(e, d, &l, &u)) return 0;
        if (e.upper_kind == BOUND_ASSUMED_SIZE) u = l;
        lowers->push_back(l);
        uppers->push_back(u);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// LBOUND and UBOUND.

// The checks both share before the answer: matching, ARRAY an array, DIM a
// scalar, the result kind and the enquiry rules; 0 when invalid.
int start_bound_inquiry(Inquiry &q, bool upper)
{
    const Intrinsic_call &c = q.call;
    if (!get_actuals(c.reference, 3, lbound_actuals, c.final_flag)) return 0;
    q.array = matched(ARRAY_SLOT);
    q.kind_argument = matched(KIND_SLOT);
    const Inode dim = matched(DIM_SLOT);
    q.rank = rank_of(q.array);
    if (q.rank == 0) {
        if (!upper || c.final_flag) display_error_message(MC_ERROR, 3914, "ARRAY", q.name);
        return 0;
    }
    if (dim != 0 && tree_node(dim)->rank != 0) {
        display_error_message(MC_ERROR, 3951, "DIM", q.name);
        return 0;
    }
    if (!set_result_kind(q, false)) return 0;
    q.declaration = declaring_symbol(q.array, false);
    return check_bounds_enquiry(q.name, c.mode, c.unit);
}

int32_t dim_limit(int32_t rank) { return rank > 0 ? rank : ASSUMED_RANK_DIM_LIMIT; }

// DIM's value within 1..N, else 3934 (given when `report`); 0 when out.
int dim_in_range(const Inquiry &q, Inode dim, int32_t limit, bool report, int64_t *d)
{
    *d = get_iscalar(dim);
    if (*d >= 1 && *d <= limit) return 1;
    if (report) display_error_message(MC_ERROR, 3934, "DIM", *d, q.call.intrinsic, 1, limit);
    return 0;
}

// LBOUND (ARRAY, d) for a constant d; 0 when invalid.
int lbound_of_dimension(const Inquiry &q, int64_t d)
{
    const Declaration &decl = q.declaration;
    const Inode reference = q.call.reference;
    if (decl.symbol == nullptr || decl.symbol->ai == nullptr) {
        store_scalar(reference, 1);
        return 1;
    }
    const arrayinfo *ai = decl.symbol->ai;
    if (ai->shape_kind == SHAPE_DEFERRED || ai->shape_kind == SHAPE_ASSUMED_RANK) return 1;
    const Dimension_entry &e = ai->dims[d - 1];
    const bool upper_usable = usable(e.upper_kind, decl) || e.upper_kind == BOUND_ASSUMED_SIZE ||
                              (e.upper_kind == BOUND_DEFERRED && e.lower == 1);
    if (!usable(e.lower_kind, decl) || !upper_usable) return 1;
    int64_t l = 0, u = 0;
    if (!entry_bounds(e, decl, &l, &u)) return 1;
    const int64_t value = l <= u || e.upper_kind == BOUND_ASSUMED_SIZE ? l : 1;
    // The value is kept even when it does not fit the result's kind.
    if (!fits_integer(value, q.cdtype)) display_error_message(MC_ERROR, 3936, q.cdtype, q.name);
    store_scalar(reference, value);
    return 1;
}

// LBOUND (ARRAY) as a vector; 0 when invalid.
int lbound_vector(const Inquiry &q)
{
    const Declaration &decl = q.declaration;
    if (q.rank < 0) return 1;
    std::vector<int64_t> values(size_t(q.rank), 1);
    if (decl.symbol != nullptr && decl.symbol->ai != nullptr) {
        if (!whole_declaration_known(decl, true)) return 1;
        std::vector<int64_t> lowers, uppers;
        if (!declared_bounds(decl, q.rank, &lowers, &uppers)) return 1;
        for (size_t i = 0; i < values.size(); ++i) values[i] = lowers[i] > uppers[i] ? 1 : lowers[i];
    }
    for (int64_t v : values)
        if (!fits_integer(v, q.cdtype)) {
            display_error_message(MC_ERROR, 3936, q.cdtype, q.name);
            return 0;
        }
    store_vector(q.call.reference, values, q.cdtype);
    return 1;
}

// The extent of ARRAY's shape in dimension d, as UBOUND's answer; 0 when
// invalid.
int ubound_from_extent(const Inquiry &q, int64_t d)
{
    const int64_t extent = extent_intrinsic(tree_node(q.array)->shape, int32_t(d));
    if (extent < 0) return 1;
    return store_fitting_scalar(q, extent);
}

// UBOUND (ARRAY, d) for a constant d; 0 when invalid.
int ubound_of_dimension(const Inquiry &q, int64_t d)
{
    const Declaration &decl = q.declaration;
    const Intrinsic_call &c = q.call;
    if (d == q.rank && assumed_size(decl.symbol)) {
        if (c.final_flag) display_error_message(MC_ERROR, 3982, uint32_t(decl.symbol->name));
        return 0;
    }
    if (decl.symbol == nullptr || decl.symbol->ai == nullptr) return ubound_from_extent(q, d);
    // An assumed-rank record has no dimension entries to read.
    if (decl.symbol->ai->shape_kind == SHAPE_ASSUMED_RANK) return 1;
    const Dimension_entry &e = decl.symbol->ai->dims[d - 1];
    if (!usable(e.lower_kind, decl) || !usable(e.upper_kind, decl)) return 1;
    int64_t l = 0, u = 0;
    if (!entry_bounds(e, decl, &l, &u)) return 1;
    const int64_t value = l <= u ? u : 0;
    return store_fitting_scalar(q, value);
}

// UBOUND (ARRAY) as a vector; 0 when invalid.  Elements that do not fit
// the result's kind are reported and kept truncated.
int ubound_vector(const Inquiry &q)
{
    const Declaration &decl = q.declaration;
    std::vector<int64_t> values;
    if (decl.symbol != nullptr) {
        if (decl.symbol->ai == nullptr) return 0;
        if (assumed_size(decl.symbol)) {
            display_error_message(MC_ERROR, 3983);
            return 0;
        }
    }
    Tree_node *r = tree_node(q.call.reference);
    r->rank = 1;
    r->shape = mkvshape(q.rank);
    if (q.rank < 0) return 1;
    if (decl.symbol != nullptr) {
        if (!whole_declaration_known(decl, false)) return 1;
        std::vector<int64_t> lowers, uppers;
        if (!declared_bounds(decl, q.rank, &lowers, &uppers)) return 1;
        for (size_t i = 0; i < lowers.size(); ++i) values.push_back(lowers[i] <= uppers[i] ? uppers[i] : 0);
    } else {
        for (int32_t i = 1; i <= q.rank; ++i) {
            const int64_t extent = extent_intrinsic(tree_node(q.array)->shape, i);
            if (extent < 0) return 1;
            values.push_back(extent);
        }
    }
    for (int64_t v : values)
        if (!fits_integer(v, q.cdtype)) display_error_message(MC_ERROR, 3936, q.cdtype, q.name);
    store_vector(q.call.reference, values, q.cdtype);
    return 1;
}

int32_t bound_inquiry(const Intrinsic_call &call, bool upper)
{
    Inquiry q{call, upper ? "UBOUND" : "LBOUND", 0, 0, 0, {}, 0};
    if (!start_bound_inquiry(q, upper)) return 0;
    const Inode dim = matched(DIM_SLOT);
    const bool report_dim = !upper || call.final_flag;
    if (dim == 0) {
        if (!upper) {
            Tree_node *r = tree_node(call.reference);
            r->rank = 1;
            r->shape = mkvshape(q.rank);
        }
        if (!(upper ? ubound_vector(q) : lbound_vector(q))) return 0;
    } else if (upper && is_optional_name(dim)) {
        if (call.final_flag) display_error_message(MC_ERROR, 3952, "DIM", q.name);
        return 0;
    } else if (is_constant(dim)) {
        int64_t d = 0;
        if (!dim_in_range(q, dim, dim_limit(q.rank), report_dim, &d)) return 0;
        if (!(upper ? ubound_of_dimension(q, d) : lbound_of_dimension(q, d))) return 0;
    } else if (!upper) {
        if (is_optional_name(dim)) {
            display_error_message(MC_ERROR, 3952, "DIM", q.name);
            return 0;
        }
        if (q.declaration.symbol == nullptr) store_scalar(call.reference, 1);
    }
    return tail(q, q.declaration.symbol);
}

// ---------------------------------------------------------------------------
// SIZE and SHAPE.

// A count for SIZE's answer, checked against the result's kind; 0 when
// invalid.
int size_answer(const Inquiry &q, int64_t count)
{
    if (count < 0) return 1;
    return store_fitting_scalar(q, count);
}

int size_of_dimension(const Inquiry &q, Inode dim)
{
    const Intrinsic_call &c = q.call;
    const Tree_node *p = tree_node(dim);
    if (p->type != DT_INTEGER || p->rank != 0) {
        if (c.final_flag) display_error_message(MC_ERROR, 3974);
        return 0;
    }
    if (p->flags & NODE_FLAG_PROCEDURE) {
        if (c.final_flag) display_error_message(MC_ERROR, 3874, "DIM", c.intrinsic);
        return 0;
    }
    if (!is_constant(dim)) return 1;
    const int32_t limit = dim_limit(q.rank);
    int64_t d = 0;
    if (!dim_in_range(q, dim, limit, c.final_flag != 0, &d)) return 0;
    Symbol *name = q.declaration.symbol;
    if (d == limit && assumed_size(name)) {
        if (c.final_flag) display_error_message(MC_ERROR, 3975, uint32_t(name->name));
        return 0;
    }
    return size_answer(q, extent_intrinsic(tree_node(q.array)->shape, int32_t(d)));
}

}  // namespace

int32_t case_lbound(const Intrinsic_call &call) { return bound_inquiry(call, false); }

int32_t case_ubound(const Intrinsic_call &call) { return bound_inquiry(call, true); }

int32_t case_size(const Intrinsic_call &call)
{
    Inquiry q{call, "SIZE", 0, 0, 0, {}, 0};
    if (!get_actuals(call.reference, 3, lbound_actuals, call.final_flag)) return 0;
    q.array = matched(ARRAY_SLOT);
    q.kind_argument = matched(KIND_SLOT);
    q.declaration = declaring_symbol(q.array, true);
    q.rank = rank_of(q.array);
    if (q.rank == 0) {
        if (call.final_flag) display_error_message(MC_ERROR, 3914, "ARRAY", q.name);
        return 0;
    }
    if (!check_bounds_enquiry(q.name, call.mode, call.unit)) return 0;
    if (!set_result_kind(q, false)) return 0;
    const Inode dim = matched(DIM_SLOT);
    if (dim != 0) {
        if (!size_of_dimension(q, dim)) return 0;
    } else if (assumed_size(q.declaration.symbol)) {
        if (call.final_flag) display_error_message(MC_ERROR, 3976, uint32_t(q.declaration.symbol->name));
        return 0;
    } else if (!size_answer(q, size_intrinsic(tree_node(q.array)->shape))) {
        return 0;
    }
    return tail(q, q.declaration.symbol);
}

int32_t case_shape(const Intrinsic_call &call)
{
    Inquiry q{call, "SHAPE", 0, 0, 0, {}, 0};
    if (!get_actuals(call.reference, 2, shape_actuals, call.final_flag)) return 0;
    if (!check_bounds_enquiry(q.name, call.mode, call.unit)) return 0;
    q.array = matched(SOURCE_SLOT);
    q.kind_argument = matched(SHAPE_KIND_SLOT);
    q.declaration = declaring_symbol(q.array, true);
    const Shapeptr source_shape = tree_node(q.array)->shape;
    Shape_record shape;
    get_shape(&shape, source_shape);
    if (!set_result_kind(q, true)) return 0;
    Tree_node *r = tree_node(call.reference);
    r->rank = 1;
    r->shape = mkvshape(shape.rank);
    if (shape.rank >= 0 && constant_shapep(source_shape)) {
        if (shape.rank == 0) {
            mark_constant(call.reference);
        } else {
            std::vector<int64_t> extents(shape.extent, shape.extent + shape.rank);
                    for (int64_t e : extents)
                if (!fits_integer(e, q.cdtype)) display_error_message(MC_ERROR, 3936, q.cdtype, q.name);
            store_vector(call.reference, extents, q.cdtype);
        }
    }
    return tail(q, q.declaration.symbol);
}

int32_t case_rank(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 1, rank_actuals, call.final_flag)) return 0;
    const int32_t rank = rank_of(matched(0));
    if (rank < 0) return 1;
    store_scalar(call.reference, rank);
    return 1;
}
