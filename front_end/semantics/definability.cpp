// Definability of variables.
//
// A designator is first reduced to the node that decides: elements,
// sections, substrings, coindexed objects and the complex parts go to
// their base; a component reference goes to its base object unless its
// component is a POINTER (the target is defined then, whatever the base
// is) or its component part has a vector subscript; a POINTER name also
// decides nothing (0).  In a pointer association the pointer itself is
// examined: a name, or the base of a component reference, decides there.
//
// The decisive node's symbol then gives the phrase: INTENT(IN), PROTECTED
// outside its module, an associate name that cannot be defined, a
// procedure name that does not stand for a function result here.  Last, a
// value of a type that is, extends or contains LOCK_TYPE or EVENT_TYPE may
// only be passed to an INTENT(INOUT) dummy.
//
// PROTECTED is judged from the outermost program unit under analysis (a
// module's own procedures and its submodules may define the variable).
// Where no unit is on the program-unit stack, the innermost module around
// the current scope is taken instead, as for a PROTECTED procedure
// pointer; and with no unit under analysis a module procedure's name
// stands for no result.
//
// The search for the component that holds a LOCK_TYPE or EVENT_TYPE goes,
// when the type's own components and parent chain name none, into the
// components whose own type carries the subobject bit, and names the
// LOCK_TYPE or EVENT_TYPE component found there.
#include "semantics/definability.h"

#include <unordered_set>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "reader/info_reader.h"
#include "semantics/program_units.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

// The rows of node_is_writable_condition.
enum : int {
    NOT_A_VARIABLE = 0,
    HAS_INTENT_IN = 1,
    IS_PROTECTED = 2,
    IS_A_SUBROUTINE = 3,
    IS_A_FUNCTION = 4,
    IS_A_MODULE_FUNCTION = 5,
    IS_AN_EXTERNAL_FUNCTION = 6,
    ASSOCIATION_NOT_DEFINABLE = 7,
    PROC_POINTER_INTENT_IN = 8,
    PROC_POINTER_PROTECTED = 9,
    HAS_VECTOR_SUBSCRIPT = 10,
    IS_LOCK_TYPE = 11,
    IS_EVENT_TYPE = 12,
    EXTENDS_LOCK_TYPE = 13,
    EXTENDS_EVENT_TYPE = 14,
    HAS_LOCK_TYPE_COMPONENT = 15,
    HAS_EVENT_TYPE_COMPONENT = 16,
};

constexpr const char *UNKNOWN_UNWRITABLE_TYPE = "is of an unknown special unwritable type";

constexpr uint8_t INTENT_IN = 1;

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

Symbol *leaf_symbol(Inode n) { return ultimate_entity(symptr_to_symbolptr(SYMPTR(n))); }

bool is_subroutine_type(uint32_t type) { return type == DT_SUBROUTINE || type == DT_SUBROUTINE_2; }

bool is_lock_or_event(const Symbol *t) { return t && (t == lock_type_sym || t == event_type_sym); }

// The component a component part names: the leaf at the end of its chain
// of first daughters (through an element or a section).
Symbol *component_of_part(Inode part)
{
    Inode n = part;
    while (ntype_of(n) != N_COMPONENT_NAME && first_daughter(n)) n = first_daughter(n);
    return symptr_to_symbolptr(SYMPTR(n));
}

Inode strip(Inode n)
{
    for (;;) {
        switch (ntype_of(n)) {
        case N_ARELM: case N_SECTION: case N_SUBSTRING: case N_COINDEXED: case N_RE: case N_IM:
            n = first_daughter(n);
            break;
        case N_COMPONENT: {
            Inode part = NEXT(first_daughter(n));
            if (ntype_of(part) == N_AM) return part;
            if (component_of_part(part)->flags & ATTR_POINTER) return 0;
            n = first_daughter(n);
            break;
        }
        case N_NAME:
            return (leaf_symbol(n)->flags & ATTR_POINTER) ? 0 : n;
        default:
            return n;
        }
    }
}

int refuse(const char **reason, const char *phrase)
{
    if (reason) *reason = phrase;
    return 0;
}
int refuse(const char **reason, int row) { return refuse(reason, node_is_writable_condition[row]); }

// The LOCK_TYPE and EVENT_TYPE test on the type of the node.
int type_test(Inode node, const char **reason, int context)
{
    if (context == 2) return 1;
    uint32_t type = tree_node(node)->type;
    if (!is_derived_type_code(type)) return 1;
    Symbol *t = symptr_to_symbolptr(type);
    if (!(t->dt.type_flags & TF_EVENT_LOCK_SUBOBJECT)) return 1;
    return refuse(reason, type_not_in_vardefn_ctx_reason(t));
}

// PROTECTED is no hindrance inside the module that declares the variable:
// the outermost unit under analysis is that module or one of its
// submodules.
bool protected_here(const Symbol *s)
{
    if (sp < 0 || pus[0] == nullptr) return not_within_module_id(s->scope_id) == 0;
    Scope *scope = find_scope(pus[0]);
    while (scope && scope->kind == SCOPE_SUBMODULE && scope->parent) scope = scope->parent;
    return scope && scope->id == s->scope_id;
}

// Whether a function's name stands for its result in the unit under
// analysis: always for an external or internal function; for a module
// procedure inside its own body or one of that body's internal procedures.
int procedure_kind_test(const Symbol *proc, Inode node, const char **reason, int context)
{
    switch (proc->pkind) {
    case PK_EXTERNAL:
    case PK_INTERNAL:
        return type_test(node, reason, context);
    case PK_MODULE:
    case PK_SEPARATE:
        if (current_pu == proc) return type_test(node, reason, context);
        if (current_pu && is_proc_kind(current_pu, PK_INTERNAL)) {
            Scope *own = find_scope(current_pu);
            if (own && own->parent && own->parent->own_symbol == proc) return type_test(node, reason, context);
        }
        break;
    default:
        break;
    }
    return refuse(reason, proc->pkind == PK_MODULE ? IS_A_MODULE_FUNCTION : IS_AN_EXTERNAL_FUNCTION);
}

// A procedure or ENTRY name: a subroutine, a function with a RESULT
// clause, and otherwise by the kind of the procedure (for an ENTRY, the
// procedure it belongs to).
int procedure_name_test(const Symbol *s, Inode node, const char **reason, int context)
{
    if (is_subroutine_type(s->type)) return refuse(reason, IS_A_SUBROUTINE);
    if (s->target != nullptr) return refuse(reason, IS_A_FUNCTION);
    const Symbol *proc = s->sclass == S_ENTRY ? s->entry.procedure : s;
    if (proc == nullptr) return refuse(reason, IS_AN_EXTERNAL_FUNCTION);
    return procedure_kind_test(proc, node, reason, context);
}

int variable_test(const Symbol *s, Inode node, const char **reason, int context)
{
    if (s->intent == INTENT_IN) return refuse(reason, HAS_INTENT_IN);
    if (s->eeflags & EEATTR_PROTECTED) {
        if (protected_here(s)) return type_test(node, reason, context);
        return refuse(reason, IS_PROTECTED);
    }
    if (s->eeflags & EEATTR_NOT_DEFINABLE_ASSOCIATION) return refuse(reason, ASSOCIATION_NOT_DEFINABLE);
    return type_test(node, reason, context);
}

int procedure_pointer_test(const Symbol *s, Inode node, const char **reason, int context)
{
    if (s->intent == INTENT_IN) return refuse(reason, PROC_POINTER_INTENT_IN);
    if ((s->eeflags & EEATTR_PROTECTED) && not_within_module_id(s->scope_id)) return refuse(reason, PROC_POINTER_PROTECTED);
    if (s->eeflags & EEATTR_NOT_DEFINABLE_ASSOCIATION) return refuse(reason, ASSOCIATION_NOT_DEFINABLE);
    return type_test(node, reason, context);
}

// The component typed LOCK_TYPE or EVENT_TYPE, searched through the
// components whose type carries the subobject bit; each type once.
Symbol *nested_lock_or_event_component(Symbol *t, std::unordered_set<const Symbol *> &seen)
{
    for (; t != nullptr && seen.insert(t).second; t = t->dt.parent_type ? symptr_to_symbolptr(t->dt.parent_type) : nullptr) {
        for (Symbol *c = t->dt.first_component; c; c = c->comp.next_component) {
            if (!is_derived_type_code(c->type)) continue;
            Symbol *ct = symptr_to_symbolptr(c->type);
            if (is_lock_or_event(ct)) return c;
        }
        for (Symbol *c = t->dt.first_component; c; c = c->comp.next_component) {
            if ((c->flags & ATTR_POINTER) || !is_derived_type_code(c->type)) continue;
            Symbol *ct = symptr_to_symbolptr(c->type);
            if (!(ct->dt.type_flags & TF_EVENT_LOCK_SUBOBJECT)) continue;
            if (Symbol *found = nested_lock_or_event_component(ct, seen)) return found;
        }
    }
    return nullptr;
}

} // namespace

Inode writability_node(Inode node, int pointer_context)
{
    if (pointer_context == 1) {
        uint32_t t = ntype_of(node);
        if (t == N_COMPONENT) return strip(first_daughter(node));
        return node;
    }
    return strip(node);
}

int node_is_writable(Inode node, const char **reason, int context)
{
    Inode w = writability_node(node, context == 1);
    if (w == 0) return type_test(node, reason, context);
    uint32_t t = ntype_of(w);
    if (t == N_AM) return refuse(reason, HAS_VECTOR_SUBSCRIPT);
    if ((t == N_FUNCTION_REFERENCE || t == N_FUNCTION_REFERENCE_2) && (tree_node(w)->flags & NODE_FLAG_POINTER) &&
        context != 1)
        return 1;
    if (t != N_NAME) return refuse(reason, NOT_A_VARIABLE);
    const Symbol *s = leaf_symbol(w);
    if (s->sclass == S_VARIABLE) return variable_test(s, node, reason, context);
    if (s->sclass == S_ENTRY) return procedure_name_test(s, node, reason, context);
    if (s->sclass != S_PROCEDURE) return refuse(reason, NOT_A_VARIABLE);
    if (context == 1 && (s->eeflags & EEATTR_PROC_POINTER)) return procedure_pointer_test(s, node, reason, context);
    return procedure_name_test(s, node, reason, context);
}

int set_node_is_writable(Inode node, const char **reason, int context)
{
    Inode w = writability_node(node, context == 1);
    if (w == 0) return 1;
    if (ntype_of(w) == N_NAME) {
        Symbol *s = leaf_symbol(w);
        if (s->sclass >= S_NAME) s->flags |= ATTR_VALUE_SET;
    }
    return node_is_writable(w, reason, context);
}

const char *type_not_in_vardefn_ctx_reason(Symbol *type)
{
    if (type == lock_type_sym) return node_is_writable_condition[IS_LOCK_TYPE];
    if (type == event_type_sym) return node_is_writable_condition[IS_EVENT_TYPE];
    Symbol *c = find_must_be_coarray_component(type);
    if (c->sclass == S_TYPE) {
        if (c == lock_type_sym) return node_is_writable_condition[EXTENDS_LOCK_TYPE];
        if (c == event_type_sym) return node_is_writable_condition[EXTENDS_EVENT_TYPE];
    } else if (is_derived_type_code(c->type)) {
        Symbol *ct = symptr_to_symbolptr(c->type);
        if (ct == lock_type_sym) return node_is_writable_condition[HAS_LOCK_TYPE_COMPONENT];
        if (ct == event_type_sym) return node_is_writable_condition[HAS_EVENT_TYPE_COMPONENT];
    }
    return UNKNOWN_UNWRITABLE_TYPE;
}

Symbol *find_must_be_coarray_component(Symbol *type)
{
    std::unordered_set<const Symbol *> seen;
    for (Symbol *t = type; t != nullptr && seen.insert(t).second;) {
        for (Symbol *c = t->dt.first_component; c; c = c->comp.next_component)
            if (is_derived_type_code(c->type) && is_lock_or_event(symptr_to_symbolptr(c->type))) return c;
        if (t->dt.parent_type == 0) break;
        Symbol *parent = symptr_to_symbolptr(t->dt.parent_type);
        if (is_lock_or_event(parent)) return parent;
        t = parent;
    }
    seen.clear();
    if (Symbol *c = nested_lock_or_event_component(type, seen)) return c;
    Panic("Could not find mbc comp");
}
