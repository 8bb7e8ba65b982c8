// The targets of pointer components in structure constructors, and the
// rules of pure procedures on constructor values.
//
// A target is reached by walking a designator from the value down to its
// base object through elements, sections and component references (never
// through a substring: a substring is no pointer target).  A pointer
// component met on the way makes the target acceptable whatever its base.
// Inside a pure procedure a value that a pointer component (or a pointer
// subcomponent) would point at must not be coindexed nor be based on a
// variable the procedure may not point at; those messages are errors that
// still let the value through, except a coindexed value with a pointer
// subcomponent, which is refused.
#include "expr/constructor_checks.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/constructor_context.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/program_units.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }
Inode first_daughter(Inode n) { return DOWN(n) > 0 ? Inode(DOWN(n)) : 0; }
Inode second_daughter(Inode n)
{
    Inode d = first_daughter(n);
    return d ? NEXT(d) : 0;
}
uint32_t flags_of(Inode n) { return tree_node(n)->flags; }

const Symbol *declaring_type(const Symbol *component) { return component->comp.owner; }

// The scope below the global scope that holds the current scope.
const Scope *outermost_current_scope()
{
    const Scope *t = current_scope;
    while (t != nullptr && t->parent != nullptr && t->parent != global_scope) t = t->parent;
    return t;
}

// The scope that owns a variable, raised to the nearest program unit,
// subprogram or module.
const Scope *owning_unit_scope(const Symbol *s)
{
    const Scope *t = get_scope(s->scope_id);
    while (t != nullptr && t->kind != SCOPE_PROGRAM_UNIT && t->kind != SCOPE_MODULE) t = t->parent;
    return t;
}


bool designator_value(uint32_t t)
{
    switch (t) {
    case N_NAME: case N_ARELM: case N_SUBSTRING: case N_COMPONENT: case N_SECTION: case N_AM: case N_RE:
    case N_IM:
        return true;
    default:
        return false;
    }
}

// The base-object rules of a pure procedure P for a value based on the
// variable S: the first that applies is reported; none refuses the value.
void report_pure_base(const Symbol *p, const Symbol *component, const Symbol *q, const Symbol *s)
{
    bool own = q == component;
    const Scope *t = owning_unit_scope(s);
    const Scope *unit = find_scope(const_cast<Symbol *>(p));
    if (t != nullptr && unit != nullptr && t->id != unit->id) {
        if (own) display_error_message(MC_ERROR, 5343, p, component, s, t);
        else display_error_message(MC_ERROR, 5344, p, component, q, s, t);
    } else if (s->target != nullptr && s->target->sclass == S_COMMON) {
        if (own) display_error_message(MC_ERROR, 5345, p, component, s, s->target);
        else display_error_message(MC_ERROR, 5346, p, component, q, s, s->target);
    } else if (s->intent == 1) {
        if (own) display_error_message(MC_ERROR, 5347, p, component, s);
        else display_error_message(MC_ERROR, 5348, p, component, q, s);
    } else if ((s->flags & ATTR_DUMMY) && p->type != DT_SUBROUTINE) {
        if (own) display_error_message(MC_ERROR, 5349, p, component, s);
        else display_error_message(MC_ERROR, 5350, p, component, q, s);
    }
}

} // namespace

bool is_null_function_reference(Inode value)
{
    uint32_t t = ntype_of(value);
    if (t != N_FUNCTION_REFERENCE && t != N_FUNCTION_REFERENCE_2 && t != N_DEFINED_OPERATION) return false;
    Inode name = first_daughter(value);
    if (name == 0 || (ntype_of(name) != N_NAME && ntype_of(name) != N_PROCEDURE_NAME)) return false;
    const Symbol *s = bound_entity(name);
    return s->sclass == S_PROCEDURE && s->pkind == PK_INTRINSIC && s->len == GENERIC_NULL;
}

Symbol *bound_entity(Inode leaf) { return ultimate_entity(symptr_to_symbolptr(SYMPTR(leaf))); }

Stage check_pointer_component_target(const constructor_context *context, Symbol *component, Inode value)
{
    const Symbol *declarer = declaring_type(component);
    Inode x = value;
    while (ntype_of(x) == N_ARELM || ntype_of(x) == N_SECTION || ntype_of(x) == N_COMPONENT) {
        if (ntype_of(x) == N_COMPONENT) {
            Inode c = second_daughter(x);
            if (c && ntype_of(c) == N_SUBSTRING) c = first_daughter(c);
            if (c && ntype_of(c) == N_AM) {
                display_error_message(MC_ERROR, 3168, component->name, context->type->name);
                return Stage::reject;
            }
            if (c && (ntype_of(c) == N_ARELM || ntype_of(c) == N_SECTION)) c = first_daughter(c);
            if (c == 0 || ntype_of(c) != N_COMPONENT_NAME) Panic("P: Impossible - component name not found");
            if (symptr_to_symbolptr(SYMPTR(c))->flags & ATTR_POINTER) return Stage::go_on;
        }
        x = first_daughter(x);
        if (x == 0) Panic("P: Impossible - component name not found");
    }
    if (ntype_of(x) == N_NAME) {
        const Symbol *s = bound_entity(x);
        if (!(s->flags & (ATTR_POINTER | ATTR_TARGET))) {
            display_error_message(MC_ERROR, 3169, s->name, component->name, declarer->name);
            return Stage::reject;
        }
        if (s->eeflags & EEATTR_PROTECTED) {
            const Scope *t = outermost_current_scope();
            if (t != nullptr && s->scope_id == t->id) return Stage::go_on;
            if (x == value) display_error_message(MC_ERROR, 5323, s, component, declarer);
            else if (describable(value))
                display_error_message(MC_ERROR, 5321, description_of(value), component, declarer);
            else display_error_message(MC_ERROR, 5322, component, declarer, s);
            return Stage::reject;
        }
        return Stage::go_on;
    }
    if (ntype_of(x) == N_COINDEXED) {
        if (describable(value)) display_error_message(MC_ERROR, 5378, component, declarer, description_of(value));
        else display_error_message(MC_ERROR, 5379, component, declarer);
        return Stage::reject;
    }
    if (flags_of(x) & NODE_FLAG_POINTER) return Stage::go_on;
    display_error_message(MC_ERROR, 3170, component->name, declarer->name);
    return Stage::reject;
}

Stage check_pure_component_value(const constructor_context *, Symbol *component, Inode value)
{
    const Symbol *p = current_pu != nullptr ? current_pu : current_subprogram();
    if (!is_pure_unit(p)) return Stage::go_on;
    Symbol *q = nullptr;
    if (component->flags & ATTR_POINTER) q = component;
    else if (type_is_derived(component->type)) q = has_a_pointer_component(symptr_to_symbolptr(component->type));
    if (q == nullptr) return Stage::go_on;

    if (flags_of(value) & NODE_FLAG_COINDEXED) {
        bool described = describable(value) != 0;
        if (q == component) {
            if (described) display_error_message(MC_ERROR, 5341, p, component, description_of(value));
            else display_error_message(MC_ERROR, 5342, p, component);
            return Stage::go_on;
        }
        if (described) display_error_message(MC_ERROR, 5306, p, component, description_of(value), q);
        else display_error_message(MC_ERROR, 5307, p, component, q);
        return Stage::reject;
    }
    if (!designator_value(ntype_of(value))) return Stage::go_on;
    Inode base = value;
    while (DOWN(base) > 0) base = Inode(DOWN(base));
    if (ntype_of(base) != N_NAME) return Stage::go_on;
    const Symbol *s = bound_entity(base);
    // An associate name stands for its selector, whose own rules were
    // applied where the association was made: nothing more is asked here.
    if (s->sclass >= S_NAME && (s->eeflags & EEATTR_ASSOCIATE_NAME)) return Stage::go_on;
    if (s->sclass == S_VARIABLE) report_pure_base(p, component, q, s);
    return Stage::go_on;
}
