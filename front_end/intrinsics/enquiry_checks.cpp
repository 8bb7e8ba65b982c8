// The rules the enquiry intrinsics obey in specification and constant
// expressions: LBOUND, UBOUND, SHAPE and SIZE may ask only about an array
// whose declarator has been evaluated and, for a pointer or allocatable
// array, one that is not a local entity; LCOBOUND and UCOBOUND likewise for
// coarrays; LEN and STORAGE_SIZE only about a length that is already known
// and does not refer to the specification it stands in.
//
// Each check runs once matching has filled `arg` (entry 0 is the enquired
// object), reports its own errors in class 3 and answers 1 (go on) or 0
// (the reference is rejected).  Nothing is stored.

#include "intrinsics/arg_checks.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

// The enquired object, or 0 when the matcher left entry 0 empty.
Inode enquired_object()
{
    return arg_present[0] && arg[0] != 0 ? Inode(uint32_t(arg[0])) : 0;
}

Symbol *leaf_symbol(Inode leaf) { return symptr_to_symbolptr(SYMPTR(leaf)); }

int is_leaf(Inode node) { return tree_node(node)->down <= 0; }

// The leaf at the end of the node's first daughters (the node itself when
// it is a leaf).  The walk is bounded by the number of nodes in the store.
Inode bottom_leaf(Inode node)
{
    for (uint32_t steps = 0; !is_leaf(node) && steps <= tree_top; ++steps) node = Inode(tree_node(node)->down);
    return is_leaf(node) ? node : 0;
}

// The symbol of the name leaf at the bottom of the designator, or null when
// the bottom is no name leaf.
Symbol *base_object(Inode node)
{
    Inode leaf = bottom_leaf(node);
    return leaf != 0 && tree_node(leaf)->ntype == N_NAME ? leaf_symbol(leaf) : nullptr;
}

bool in_common(const Symbol *s)
{
    return s->storage_class == STG_COMMON || (s->target != nullptr && s->target->sclass == S_COMMON) ||
           s->pkind == PK_BLOCK_DATA_COMMON_VARIABLE;
}

// A local entity of the program unit within the scope: the unit itself, an
// ENTRY of it, or something the scope owns that is neither a dummy
// argument nor a variable in COMMON.
bool is_local_entity(const Symbol *s, const Symbol *unit, const Scope *scope)
{
    if (s == nullptr) return false;
    if (unit != nullptr && (s == unit || (s->sclass == S_ENTRY && s->entry.procedure == unit))) return true;
    if (scope == nullptr || s->scope_id != scope->id || (s->flags & ATTR_DUMMY)) return false;
    return !(s->sclass == S_VARIABLE && in_common(s));
}

bool in_specification_or_constant(int32_t mode)
{
    return mode == EXPR_SPECIFICATION || mode == EXPR_CONSTANT || mode == EXPR_COMPONENT_SPEC;
}

bool is_character_designator(uint32_t ntype)
{
    return ntype == N_NAME || ntype == N_ARELM || ntype == N_SECTION || ntype == N_COMPONENT || ntype == N_AM;
}

// The array a bound enquiry asks about: the name's symbol, or the
// component's for a component reference to an array component.
Symbol *enquired_array(Inode array, bool *component)
{
    const Tree_node *a = tree_node(array);
    *component = false;
    if (a->ntype == N_NAME) return leaf_symbol(array);
    if (a->ntype != N_COMPONENT || a->down <= 0) return nullptr;
    Inode leaf = NEXT(Inode(a->down));
    if (leaf == 0 || tree_node(leaf)->ntype != N_COMPONENT_NAME) return nullptr;
    Symbol *c = leaf_symbol(leaf);
    if (c->ai == nullptr) return nullptr;
    *component = true;
    return c;
}

// Deferred-length null actuals: their length is not there to ask about.
int refuse_null_deferred_length(Inode a, const char *name)
{
    const bool pointer = (tree_node(a)->flags & NODE_FLAG_POINTER) != 0;
    if (describable(a)) {
        semerr(pointer ? "E: $C of deferred character length null pointer $T"
                       : "E: $C of deferred character length unallocated allocatable $T",
               name, description_of(a));
    } else {
        semerr(pointer ? "E: $C of deferred character length null pointer"
                       : "E: $C of deferred character length unallocated allocatable",
               name);
    }
    return 0;
}

// A length that is not constant, asked about in a specification
// expression.
int check_length_in_specification(Inode a, Symbol *unit, const char *name)
{
    const bool deferred = int32_t(tree_node(a)->length) == int32_t(LEN_DEFERRED);
    // A designator with no name at its base (left by no parse of source
    // text) has no base object to test: it counts as neither OPTIONAL nor
    // local, so it is at most questionable below.
    Symbol *base = base_object(a);
    if (base != nullptr && (base->flags & ATTR_OPTIONAL)) {
        display_error_message(MC_ERROR, 5496, name, base);
        return 0;
    }
    if (!deferred) return 1;
    const Scope *scope = unit != nullptr ? find_scope(unit) : current_scope;
    if (is_local_entity(base, unit, scope)) {
        if (describable(a)) display_error_message(MC_ERROR, 3949, name, uint32_t(description_of(a)));
        else display_error_message(MC_ERROR, 4595, name, base);
        return 0;
    }
    if (describable(a)) display_error_message(MC_QUESTIONABLE, 4597, name, uint32_t(description_of(a)));
    else display_error_message(MC_QUESTIONABLE, 4596, name);
    return 1;
}

} // namespace

int32_t check_bounds_enquiry(const char *intrinsic_name, int32_t mode, Symbol *unit)
{
    Inode array = enquired_object();
    if (array == 0) return 1;
    bool component = false;
    Symbol *s = enquired_array(array, &component);
    if (s != nullptr && s->ai != nullptr && !(s->ai->flags & AI_EVALUATED)) {
        if (component) display_error_message(MC_ERROR, 3946, intrinsic_name);
        else display_error_message(MC_ERROR, 3945, intrinsic_name, uint32_t(s->name));
        return 0;
    }
    if (!in_specification_or_constant(mode)) return 1;
    const bool pointer = (tree_node(array)->flags & NODE_FLAG_POINTER) != 0;
    const bool allocatable = s != nullptr && (s->flags & ATTR_ALLOCATABLE);
    if (!pointer && !allocatable) return 1;
    // A pointer or allocatable subobject is asked about through its base
    // object: only that one's locality decides.
    if (!is_leaf(array)) {
        Inode leaf = bottom_leaf(array);
        if (leaf != 0 && tree_node(leaf)->ntype == N_NAME) s = leaf_symbol(leaf);
    }
    if (s != nullptr && !is_local_entity(s, unit, current_scope)) return 1;
    if (pointer) display_error_message(MC_ERROR, mode == EXPR_CONSTANT ? 3948 : 3947, intrinsic_name);
    else display_error_message(MC_ERROR, mode == EXPR_CONSTANT ? 3950 : 3949, intrinsic_name, uint32_t(s->name));
    return 0;
}

int32_t check_cobounds_enquiry(Symbol *coarray, const char *intrinsic_name, int32_t mode)
{
    if (coarray == nullptr || coarray->coai == nullptr) semerr("P: cobounds enquiry of a non-coarray");
    if (coarray->coai->coshape_kind == COSHAPE_UNEVALUATED) {
        Inode a = enquired_object();
        if (a != 0 && tree_node(a)->ntype != N_NAME) semerr("P: unknown cobounds not of name?");
        display_error_message(MC_ERROR, 5164, intrinsic_name, coarray);
        return 0;
    }
    if (!in_specification_or_constant(mode) || !(coarray->flags & ATTR_ALLOCATABLE)) return 1;
    if (mode == EXPR_CONSTANT) {
        display_error_message(MC_ERROR, 3950, intrinsic_name, uint32_t(coarray->name));
        return 0;
    }
    if (current_scope != nullptr && coarray->scope_id == current_scope->id && !(coarray->flags & ATTR_DUMMY)) {
        display_error_message(MC_ERROR, 3949, intrinsic_name, uint32_t(coarray->name));
        return 0;
    }
    return 1;
}

int32_t check_character_len_enquiry(Inode node, int32_t mode, Symbol *unit, const char *intrinsic_name)
{
    Inode a = enquired_object();
    if (a == 0) return 1;
    const Tree_node *p = tree_node(a);
    if (p->ntype == N_NAME) {
        Symbol *s = leaf_symbol(a);
        if (len_is_expression(s->len)) {
            Inode e = expression_of(s->len);
            if (tree_node(e)->cdtype == 0) {
                display_error_message(MC_ERROR, 4293, intrinsic_name, s);
                return 0;
            }
            if (e == node) {
                display_error_message(MC_ERROR, 4399, s);
                return 0;
            }
        }
    }
    const int32_t length = int32_t(p->length);
    if (length == int32_t(LEN_DEFERRED) && is_null_actual(a)) return refuse_null_deferred_length(a, intrinsic_name);
    if ((mode == EXPR_SPECIFICATION || mode == EXPR_COMPONENT_SPEC) && length < 0 && is_character_designator(p->ntype))
        return check_length_in_specification(a, unit, intrinsic_name);
    return 1;
}
