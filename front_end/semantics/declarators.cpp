// Array declarators, codimensions and array-spec checks.
//
// A declarator is evaluated once into its record: the bounds of each
// dimension (a constant, an expression's node, or a kind of its own for
// ":", "*" and defaulted bounds), the rank, the shape kind and, for an
// explicit shape with constant bounds, the element count.  Every extent,
// product and completed bound is computed with overflow checks, so that a
// declarator whose numbers do not fit in 64 bits is reported rather than
// given a wrapped size.
//
// A record whose extents or element count were refused (3775 to 3777)
// keeps shape kind 1, size 0 and no flag bits, as the evaluation leaves
// it; the declaration is then refused by the caller that knows it was
// evaluated just before (the evaluated flag is clear), so that it never
// reads as accepted after its error.

#include "semantics/declarators.h"

#include <cstring>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "declarations/bound_checks.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/program_units.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/type_params.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(SYMPTR(n)); }

// The entity gets a record of its own, a copy of the one it shares.
void own_copy(Symbol *s)
{
    arrayinfo *copy = mk_ai(s->ai->dimension_word);
    *copy = *s->ai;
    s->ai = copy;
}

// A variable that is the result of a function shares its record with the
// function.
void share_with_function(Symbol *s)
{
    if (s->sclass == S_VARIABLE && s->result_of) s->result_of->ai = s->ai;
}

void push_reference(Symbol_cell **list, Symbol *s)
{
    auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{s, *list};
    *list = cell;
}

// ---------------------------------------------------------------------------
// The dimension specs.

struct Spec_walk {
    arrayinfo *r;
    int mode;
    int32_t all_constant = 1;
    int stars = 0;
    bool lower_defaulted = true;

    // One bound; false when its evaluation failed (the record is then in
    // error).
    bool bound(Inode e, int64_t *value, uint8_t *kind)
    {
        if (ev_array_bound(e, &all_constant, value, kind, mode)) return true;
        r->flags |= AI_IN_ERROR;
        return false;
    }

    void spec(Inode s, Dimension_entry &d)
    {
        d.words[0] = d.words[1] = d.words[2] = 0;
        Inode first = first_daughter(s);
        switch (ntype_of(s)) {
        case N_BOUNDS_COMPONENT:  // ":"
            d.upper = 0;
            d.upper_kind = BOUND_DEFERRED;
            if (first) {
                if (!bound(first, &d.lower, &d.lower_kind)) return;
            } else {
                d.lower = 1;
                d.lower_kind = BOUND_IMPLICIT_ONE;
            }
            break;
        case N_BOUNDS_ASSUMED_SIZE:  // "*"
            d.upper = 0;
            d.upper_kind = BOUND_ASSUMED_SIZE;
            ++stars;
            if (first) {
                if (!bound(first, &d.lower, &d.lower_kind)) return;
            } else {
                d.lower = 1;
                d.lower_kind = BOUND_CONSTANT;
            }
            break;
        case N_BOUNDS: {
            Inode upper = first ? NEXT(first) : 0;
            if (upper) {
                if (!bound(first, &d.lower, &d.lower_kind)) return;
            } else {
                upper = first;
                d.lower = 1;
                d.lower_kind = BOUND_CONSTANT;
            }
            if (!upper || !bound(upper, &d.upper, &d.upper_kind)) return;
            break;
        }
        default:
            Panic("Unexpected node type ($I) whilst evaluating array dimension", int32_t(ntype_of(s)));
        }
        if (d.lower_kind != BOUND_IMPLICIT_ONE) lower_defaulted = false;
    }
};

// The element count of an explicit shape with constant bounds; false after
// 3775, 3776 or 3777.
bool count_elements(arrayinfo *r)
{
    int64_t product = 1;
    for (int k = 0; k < r->rank; ++k) {
        const Dimension_entry &d = r->dims[k];
        // An upper bound below the lower one is an empty extent, however far
        // apart the two are.
        int64_t extent = 0;
        if (d.upper >= d.lower &&
            (__builtin_sub_overflow(d.upper, d.lower, &extent) || __builtin_add_overflow(extent, 1, &extent) ||
             extent >= ARRAY_LIMIT)) {
            display_error_message(MC_ERROR, 3775);
            return false;
        }
        if (!__ZUNf90_multiply_i64_by_i64(&product, extent)) {
            display_error_message(MC_ERROR, 3776);
            return false;
        }
    }
    if (product >= ARRAY_LIMIT) {
        display_error_message(MC_ERROR, 3777);
        return false;
    }
    r->size = product;
    return true;
}

void report_dimension_count(int rank)
{
    if (rank >= 16) display_error_message(MC_EXTENSION_ZUN, 4950, int32_t(rank), int32_t(f2008_option ? 15 : 7));
    else if (rank >= 8 && !f2008_option) display_error_message(MC_EXTENSION_F2008, 4950, int32_t(rank), int32_t(7));
}

// ---------------------------------------------------------------------------
// The storage class of a variable.

void decide_storage_class(Symbol *s)
{
    const Scope *scope = current_scope;
    bool main_program = scope->kind == SCOPE_PROGRAM_UNIT && scope->own_symbol &&
                        scope->own_symbol->sclass == S_PROCEDURE && scope->own_symbol->pkind == PK_MAIN;
    bool statically = scope->kind == SCOPE_MODULE || scope->save_all != 0 || main_program;
    if (!(s->flags & ATTR_INNER_REF)) {
        s->storage_class = statically ? STG_STATIC : STG_AUTOMATIC;
        return;
    }
    // Only a procedure keeps reference lists.
    Symbol *unit = current_subprogram();
    if (unit->sclass != S_PROCEDURE) Panic("Bad cur-pu");
    if (statically) {
        push_reference(&unit->proc.host_list2, s);
        s->storage_class = STG_STATIC_REFERENCED;
        if (s->coai && s->coai->coshape_kind == COSHAPE_EXPLICIT_VARIABLE) push_reference(&unit->proc.host_list1, s);
    } else {
        push_reference(&unit->proc.host_list1, s);
        s->storage_class = STG_AUTOMATIC_REFERENCED;
    }
}

// A variable whose size is not known yet keeps the storage class 0: a
// CHARACTER length that is not a constant scalar INTEGER, or LEN
// parameters of a derived type that are not all constant.
bool size_not_known(const Symbol *s)
{
    if (s->type == DT_CHARACTER && len_is_expression(s->len)) {
        const Tree_node *n = tree_node(expression_of(s->len));
        return !((n->flags & NODE_FLAG_CONSTANT) && n->type == DT_INTEGER && n->rank == 0);
    }
    if (type_is_derived(s->type) && symptr_to_symbolptr(s->type)->dt.n_len_params > 0)
        return s->cdtype == 0 || s->len == 0 || !constant_len_params(uint32_t(s->len));
    return false;
}

// Shape kind 2: bounds that are not constant, where automatic storage is
// possible.
int check_variable_bounds(Symbol *s)
{
    Symbol *unit = current_subprogram();
    if (unit->sclass == S_MODULE) {
        display_error_message(MC_ERROR, 3784, s->name);
        return 0;
    }
    if (current_scope->kind != SCOPE_BLOCK && unit->sclass == S_PROCEDURE && unit->pkind == PK_MAIN) {
        display_error_message(MC_ERROR, 3785, s->name);
        return 0;
    }
    if (unit->sclass == S_PROCEDURE && unit->pkind == PK_BLOCK_DATA) {
        display_error_message(MC_ERROR, 3786, s->name);
        return 0;
    }
    if (s->sclass == S_PARAMETER) {
        display_error_message(MC_ERROR, 3787, s);
        s->eflags |= EATTR_ERROR_REPORTED;
        return 0;
    }
    if (s->sclass == S_ENTRY || s->sclass == S_PROCEDURE) return 1;
    if (s->sclass != S_VARIABLE)
        Panic("Unexpected class $I of array $T with variable bounds", int32_t(s->sclass), s->name);
    switch (s->storage_class) {
    case STG_UNDECIDED:
        if (s->flags & ATTR_INNER_REF) {
            if (unit->sclass != S_PROCEDURE) Panic("Bad cur-pu");
            push_reference(&unit->proc.host_list1, s);
            s->storage_class = STG_VARIABLE_REFERENCED;
        } else {
            s->storage_class = STG_AUTOMATIC_VARIABLE;
        }
        return 1;
    case STG_STATIC: case STG_STATIC_REFERENCED:
        if ((s->flags & ATTR_INITIALISED) && !(s->flags & ATTR_SAVE)) display_error_message(MC_ERROR, 3790, s);
        else display_error_message(MC_ERROR, 3789, s);
        return 0;
    case STG_COMMON:
        display_error_message(MC_ERROR, 3791, s->name);
        return 0;
    case STG_AUTOMATIC_REFERENCED:
        s->storage_class = STG_VARIABLE_REFERENCED;
        return 1;
    case STG_DUMMY: case STG_RESULT: case STG_AUTOMATIC_VARIABLE: case STG_VARIABLE_REFERENCED:
        return 1;
    default:
        Panic("Bad stg $I for var-bounds array $X", int32_t(s->storage_class), s);
    }
}

// The kind of array-spec against the entity's attributes (the first step
// of check_array_info); 0 after a message.
int check_spec_kind(Symbol *s)
{
    arrayinfo *r = s->ai;
    bool dummy = s->flags & ATTR_DUMMY;
    switch (r->shape_kind) {
    case SHAPE_ASSUMED_RANK:
        s->eflags |= EATTR_ASSUMED_RANK;
        return 1;
    case SHAPE_COLONS:
        if (s->flags & ATTR_POINTER_OR_ALLOCATABLE) r->shape_kind = SHAPE_DEFERRED;
        else if (dummy && s->sclass != S_PROCEDURE) r->shape_kind = SHAPE_ASSUMED;
        else {
            display_error_message(MC_ERROR, 3778, s->name);
            return 0;
        }
        return 1;
    case SHAPE_IMPLIED:
        if (s->sclass != S_PARAMETER) {
            display_error_message(MC_ERROR, 4818, s);
            return 0;
        }
        break;
    default:
        break;
    }
    if ((r->shape_kind == SHAPE_ASSUMED || r->shape_kind == SHAPE_ASSUMED_VARIABLE) && !dummy) {
        display_error_message(MC_ERROR, 3779, s->name);
        return 0;
    }
    if (s->flags & ATTR_POINTER) {
        display_error_message(MC_ERROR, 3780, s->name);
        return 0;
    }
    if (s->flags & ATTR_ALLOCATABLE) {
        display_error_message(MC_ERROR, 3781, s->name);
        return 0;
    }
    return 1;
}

// The checks by the settled shape kind (the fourth step).
int check_settled_kind(Symbol *s)
{
    switch (s->ai->shape_kind) {
    case SHAPE_ASSUMED_SIZE: case SHAPE_ASSUMED_SIZE_VARIABLE:
        if (!(s->flags & ATTR_DUMMY)) {
            display_error_message(MC_ERROR, 3782, s->name);
            return 0;
        }
        if (s->sclass == S_PROCEDURE) {
            display_error_message(MC_ERROR, 3783, s->name);
            return 0;
        }
        return 1;
    case SHAPE_ASSUMED_RANK: {
        int message = 0;
        if (s->sclass != S_VARIABLE) message = 5612;
        else if (!(s->flags & ATTR_DUMMY)) message = 5613;
        else if (s->eflags & EATTR_VALUE) message = 5614;
        else if (s->coai) message = 5615;
        if (message) {
            display_error_message(MC_ERROR, message, s);
            return 0;
        }
        return 1;
    }
    case SHAPE_EXPLICIT: case SHAPE_DEFERRED:
        if (s->sclass == S_VARIABLE && s->storage_class == STG_UNDECIDED && !size_not_known(s))
            decide_storage_class(s);
        return 1;
    case SHAPE_EXPLICIT_VARIABLE:
        return s->sclass == S_COMPONENT ? 1 : check_variable_bounds(s);
    default:
        return 1;
    }
}

} // namespace

int check_array_info(Symbol *s)
{
    arrayinfo *r = s->ai;
    if (r->flags & AI_IN_ERROR) return 0;
    if (!check_spec_kind(s)) return 0;
    if (s->ai->shape_kind == SHAPE_STAR_RANK_ONE) {
        if (s->flags & ATTR_DECL_BIT_23) own_copy(s);
        s->ai->shape_kind = s->sclass == S_PARAMETER ? SHAPE_IMPLIED : SHAPE_ASSUMED_SIZE;
    }
    if (!check_settled_kind(s)) return 0;
    uint8_t k = s->ai->shape_kind;
    if ((s->eeflags & EEATTR_CLASS) && k != SHAPE_ASSUMED && k != SHAPE_ASSUMED_VARIABLE && k != SHAPE_DEFERRED &&
        k != SHAPE_ASSUMED_RANK) {
        display_error_message(MC_ERROR, 3792, s);
        return 0;
    }
    return 1;
}

void ev_dimensions(Inode first, arrayinfo *r, int mode)
{
    r->rank = 0;
    r->size = 0;
    if (first && ntype_of(first) == N_ASSUMED_RANK_SPEC) {
        r->rank = RANK_ASSUMED;
        r->shape_kind = SHAPE_ASSUMED_RANK;
        r->flags |= AI_EVALUATED;
        return;
    }
    Spec_walk walk{r, mode};
    int rank = 0;
    for (Inode s = first; s; s = NEXT(s)) {
        if (rank == MAX_ARRAY_DIMENSIONS) display_error_message(MC_FATAL, 3774);
        walk.spec(s, r->dims[rank]);
        r->rank = uint8_t(++rank);
    }
    report_dimension_count(rank);
    bool in_error = r->flags & AI_IN_ERROR;
    const bool colon_first = rank > 0 && r->dims[0].upper_kind == BOUND_DEFERRED;
    if (walk.all_constant && !in_error) {
        if (walk.stars >= 2) r->shape_kind = SHAPE_IMPLIED;
        else if (walk.stars == 1) r->shape_kind = rank == 1 ? SHAPE_STAR_RANK_ONE : SHAPE_ASSUMED_SIZE;
        else if (colon_first) r->shape_kind = walk.lower_defaulted ? SHAPE_COLONS : SHAPE_ASSUMED;
        else {
            r->shape_kind = SHAPE_EXPLICIT;
            if (!count_elements(r)) return;
        }
    } else if (walk.stars == 0) {
        r->shape_kind = colon_first ? SHAPE_ASSUMED_VARIABLE : SHAPE_EXPLICIT_VARIABLE;
    } else if (walk.stars == 1) {
        r->shape_kind = SHAPE_ASSUMED_SIZE_VARIABLE;
    } else {
        r->shape_kind = SHAPE_IMPLIED;
        // A bound whose evaluation failed has been reported already.
        if (!walk.all_constant) display_error_message(MC_ERROR, 4816);
        r->flags |= AI_IN_ERROR;
    }
    r->flags |= AI_EVALUATED;
}

int ev_array_declarator(Inode declarator, int mode)
{
    Inode leaf = first_daughter(declarator);
    if (!leaf) Panic("Unexpected node type ($I) whilst evaluating array dimension", int32_t(ntype_of(declarator)));
    Symbol *s = leaf_symbol(leaf);
    if (s->sclass == S_REFERENCE) {
        s = ultimate_target(s);
        PT_set_symptr(leaf, int64_t(find_symptr(s)));
    }
    if (!s->ai) Panic("$T has no dimension information", s->name);
    if (s->ai->flags & AI_EVALUATED) Panic("Array declarator for $T already processed", s->name);
    share_with_function(s);
    bool in_common = s->sclass == S_VARIABLE && s->target != nullptr;
    bool statement_function = s->sclass == S_PROCEDURE && s->pkind == PK_STMT_FN;
    if (in_common || statement_function || (s->flags & (ATTR_SF_DUMMY | ATTR_EQUIV_COMMON))) mode = EXPR_CONSTANT;
    ev_dimensions(NEXT(leaf), s->ai, mode);
    // Extents or an element count that are too large have been reported.
    if (!(s->ai->flags & AI_EVALUATED)) return 0;
    return check_array_info(s);
}

int copy_array_info(Inode name, arrayinfo *source)
{
    Symbol *s = leaf_symbol(name);
    if (source->shape_kind == SHAPE_COLONS) {
        s->ai = mk_ai(source->dimension_word);
        *s->ai = *source;
    } else {
        s->ai = source;
    }
    share_with_function(s);
    // A source whose extents or element count were too large has been
    // reported already.
    if (!(source->flags & AI_EVALUATED)) return 0;
    return check_array_info(s);
}

int ev_codimensions(Inode first, coarrayinfo *r, int mode)
{
    r->corank = 0;
    r->coshape_kind = COSHAPE_IN_EVALUATION;
    int32_t all_constant = 1;
    uint32_t f = first ? ntype_of(first) : 0;
    int32_t n = 0;
    for (Inode s = first; s; s = NEXT(s), ++n) {
        if (n >= MAX_ARRAY_DIMENSIONS) continue;
        Dimension_entry &d = r->dims[n];
        Inode lower = first_daughter(s);
        switch (ntype_of(s)) {
        case N_BOUNDS: {
            if (f == N_BOUNDS_COMPONENT) Panic("Not deferred");
            Inode upper = lower ? PREV(lower) : 0;
            if (upper == lower) lower = 0;
            if (upper && ntype_of(upper) == N_TS_STAR) {
                d.upper = 0;
                d.upper_kind = BOUND_ASSUMED_SIZE;
            } else if (!upper || !ev_cobound(upper, &all_constant, &d.upper, &d.upper_kind, mode)) {
                return 0;
            }
            if (!lower) {
                d.lower = 1;
                d.lower_kind = BOUND_IMPLICIT_ONE;
            } else if (!ev_cobound(lower, &all_constant, &d.lower, &d.lower_kind, mode)) {
                return 0;
            }
            if (d.upper_kind == BOUND_CONSTANT && d.lower_kind != BOUND_EXPRESSION && d.upper < d.lower) {
                display_error_message(MC_ERROR, 5112, n + 1, d.upper, d.lower);
                return 0;
            }
            break;
        }
        case N_BOUNDS_ASSUMED_SIZE:
            if (lower) {
                if (!ev_cobound(lower, &all_constant, &d.lower, &d.lower_kind, mode)) return 0;
            } else {
                d.lower = 1;
                d.lower_kind = BOUND_IMPLICIT_ONE;
            }
            d.upper = 0;
            d.upper_kind = BOUND_ASSUMED_SIZE;
            break;
        default:
            if (f != N_BOUNDS_COMPONENT) Panic("cob not deferred");
            d.lower = 0;
            d.upper = -1;
            d.lower_kind = d.upper_kind = BOUND_DEFERRED;
            break;
        }
    }
    if (n > MAX_ARRAY_DIMENSIONS) {
        display_error_message(MC_ERROR, 5113, n, int32_t(MAX_ARRAY_DIMENSIONS));
        return 0;
    }
    r->corank = uint8_t(n);
    if (n >= 16) display_error_message(MC_EXTENSION_ZUN, 5114, n);
    if (f == N_BOUNDS_COMPONENT) r->coshape_kind = COSHAPE_DEFERRED;
    else r->coshape_kind = all_constant ? COSHAPE_EXPLICIT : COSHAPE_EXPLICIT_VARIABLE;
    return 1;
}

namespace {

// A bound of an entry for the comparison with a value's extent: the entry's
// value when it is constant or defaulted, or the instance's word at the
// entry's slot; false when the dimension cannot be compared.
bool comparable_bound(int64_t value, uint8_t kind, uint16_t slot, const int64_t *dtp, int flag, int64_t *out)
{
    if (kind == BOUND_CONSTANT || kind == BOUND_IMPLICIT_ONE) {
        *out = value;
        return true;
    }
    if (!dtp || !(kind == BOUND_COMPONENT_EXPR || flag) || !is_dtp_slot(slot)) return false;
    // A slot past the vector names nothing the vector holds.
    if (int64_t(slot) >= dtp[1]) return false;
    *out = dtp[slot];
    return true;
}

// Completes an implied shape from the value's extents; 0 after an error.
int complete_implied_shape(Symbol *s, const Shape_record &v)
{
    display_error_message(MC_EXTENSION_F2008, 4817, s);
    if ((s->flags & ATTR_DECL_BIT_23) && s->ai->rank > 1) own_copy(s);
    arrayinfo *r = s->ai;
    int64_t size = 1;
    for (int k = 0; k < r->rank; ++k) {
        Dimension_entry &d = r->dims[k];
        int64_t upper;
        if (__builtin_add_overflow(d.lower, v.extent[k], &upper) || __builtin_sub_overflow(upper, 1, &upper) ||
            !__ZUNf90_multiply_i64_by_i64(&size, v.extent[k])) {
            display_error_message(MC_ERROR, 3776);
            return 0;
        }
        d.upper = upper;
        d.upper_kind = BOUND_IMPLICIT_ONE;
    }
    r->size = size;
    return 1;
}

} // namespace

int check_xdim_and_shape(Symbol *s, Shapeptr shape, const int64_t *dtp, int flag)
{
    Shape_record v;
    get_shape(&v, shape);
    arrayinfo *r = s->ai;
    if (v.rank != int32_t(r->rank)) {
        display_error_message(MC_ERROR, 3660, v.rank, int32_t(r->rank), s->name);
        return 0;
    }
    if (r->shape_kind == SHAPE_IMPLIED) return complete_implied_shape(s, v);
    for (int k = 0; k < v.rank; ++k) {
        if (v.extent[k] < 0) continue;
        const Dimension_entry &d = r->dims[k];
        int64_t lower, upper;
        if (!comparable_bound(d.lower, d.lower_kind, d.words[0], dtp, flag, &lower) ||
            !comparable_bound(d.upper, d.upper_kind, d.words[1], dtp, flag, &upper))
            continue;
        __int128 declared = __int128(upper) - lower + 1;
        if (declared < 0) declared = 0;
        if (declared != v.extent[k]) {
            // A declared extent beyond 64 bits differs from every value's.
            int64_t shown = declared > INT64_MAX ? INT64_MAX : int64_t(declared);
            display_error_message(MC_ERROR, 3661, int32_t(k + 1), s->name, v.extent[k], shown);
            return 0;
        }
    }
    return 1;
}
