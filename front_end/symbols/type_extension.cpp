// Type extension, type-bound procedures, FINAL subroutines and type
// parameters of the derived type being defined.
#include "symbols/type_extension.h"

#include "core/alloc.h"
#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/host_association.h"
#include "reader/info_reader.h"
#include "symbols/name_entry.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {



// A type parameter whose type has been declared carries this bit of the
// third attribute word, the bit that marks other entities as reported.
constexpr uint32_t EATTR_TYPE_PARAM_DECLARED = EATTR_ERROR_REPORTED;

// The derived type whose definition is the current scope, or null.
Symbol *type_being_defined()
{
    if (current_scope->kind != SCOPE_DERIVED_TYPE) return nullptr;
    Symbol *t = current_scope->own_symbol;
    return t != nullptr && t->sclass == S_TYPE ? t : nullptr;
}

// The derived type a type word names, through references, links,
// implicit host references and a generic of the type's name; null when it
// names no derived type.
Symbol *named_type(Symbol *s)
{
    if (s->sclass == S_IMPREF) resolve_impreference(s);
    s = ultimate_link_target(s);
    if (s->sclass == S_GENERIC && s->gen.dtype != nullptr) s = s->gen.dtype;
    return s->sclass == S_TYPE ? s : nullptr;
}

Symbol *parent_of(const Symbol *t)
{
    return t->dt.parent_type != 0 ? named_type(symptr_to_symbolptr(t->dt.parent_type)) : nullptr;
}

// The next ancestor of a walk up a type's parent chain.  A chain is never
// longer than the store holds types; one that is runs in a circle.
Symbol *next_ancestor(const Symbol *t, uint32_t *steps)
{
    if (++*steps > n_symbols) Panic("Parent types of $X run in a circle", t);
    return parent_of(t);
}

// Whether an entity of a type's own scope is private to the module that
// defines the type: declared PRIVATE, or not declared PUBLIC in a type
// whose entities of that kind are private by default.
bool private_entity(const Symbol *e, const Symbol *type)
{
    uint8_t access = e->sclass == S_GENERIC ? e->gen.gen_access : e->access;
    if (access == ACCESS_PUBLIC) return false;
    if (access == ACCESS_PRIVATE) return true;
    switch (e->sclass) {
    case S_TBP:
    case S_GENERIC: return (type->dt.type_flags & TF_PRIVATE_BINDINGS) != 0;
    case S_COMPONENT:
    case S_PROC_COMPONENT: return (type->dt.type_flags & TF_PRIVATE_COMPONENTS) != 0;
    default: return false;
    }
}

// The type that defines an entity of a type's scope.
Symbol *owner_type(const Symbol *e)
{
    Symbol *t = own_of(scope_of(e));
    return t != nullptr && t->sclass == S_TYPE ? t : nullptr;
}

// An entity of a type's scope that the current scope cannot see: private,
// and its type defined under another top-level scope.
bool hidden_here(const Symbol *e)
{
    Symbol *t = owner_type(e);
    return t != nullptr && private_entity(e, t) && cannot_access_private(current_scope, t);
}

// The access byte of an entity of a type's scope (a generic binding keeps
// its own).
uint8_t access_of(const Symbol *e)
{
    return e->sclass == S_GENERIC ? e->gen.gen_access : e->access;
}

// What an ancestor holds under a name that is being declared here is
// passed over when it was declared PRIVATE, or is not PUBLIC in a type whose
// bindings are private, and its type lies under another top-level scope.
// Only the bindings' default counts, whatever the entity: a component of a
// type with PRIVATE components is still seen.
bool passed_over_in_ancestor(const Symbol *e)
{
    Symbol *t = owner_type(e);
    uint8_t access = access_of(e);
    return t != nullptr && access != ACCESS_PUBLIC &&
           (access == ACCESS_PRIVATE || (t->dt.type_flags & TF_PRIVATE_BINDINGS)) &&
           cannot_access_private(current_scope, t);
}

// A type parameter's name clashes with what a type's scope holds unless
// that was declared PRIVATE and its type lies under another top-level
// scope.
bool out_of_reach_private(const Symbol *e)
{
    Symbol *t = owner_type(e);
    return t != nullptr && access_of(e) == ACCESS_PRIVATE && cannot_access_private(current_scope, t);
}

Symbol_cell *new_cell(Symbol *s)
{
    Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    c->sym = s;
    c->next = nullptr;
    return c;
}

// A copy of a list (new cells, the same elements, the same order).
Symbol_cell *copy_list(const Symbol_cell *list, const Symbol *owner)
{
    Symbol_cell *first = nullptr, **tail = &first;
    Cycle_check<const Symbol_cell> check;
    for (const Symbol_cell *c = list; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("List of $X runs in a circle", owner);
        *tail = new_cell(c->sym);
        tail = &(*tail)->next;
    }
    return first;
}

void inherit_type_params(Symbol *t, const Symbol *p)
{
    t->dt.type_params = copy_list(p->dt.type_params, p);
    for (const Symbol_cell *c = t->dt.type_params; c != nullptr; c = c->next) {
        Symbol *k = c->sym;
        if (k == nullptr) continue;
        Symbol *r = add_new_reference(k->name, current_scope, k);
        r->type = k->type;
        r->kind = k->kind;
        r->flags = k->flags;
        r->eflags = k->eflags;
        r->eeflags = k->eeflags;
    }
}

void inherit_bindings(Symbol *t, Symbol *p)
{
    t->dt.binding_table = copy_list(p->dt.binding_table, p);
    for (Symbol_cell *c = t->dt.binding_table; c != nullptr; c = c->next) {
        Symbol *b = c->sym;
        if (b == nullptr || b->sclass != S_TBP) continue;
        // A deferred binding declared PRIVATE in another module can never
        // be overridden here: the extension could not be made concrete.
        if ((b->tbp.binding_flags & BINDING_DEFERRED) && b->access == ACCESS_PRIVATE &&
            cannot_access_private(current_scope, p)) {
            display_error_message(MC_ERROR, 1695, p, b);
            c->sym = nullptr;
        }
    }
}

void inherit_generic_bindings(const Symbol *p)
{
    Cycle_check<const Symbol_cell> check;
    for (const Symbol_cell *c = p->dt.generic_bindings; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("List of $X runs in a circle", p);
        const Symbol *g = c->sym;
        if (g == nullptr || g->sclass != S_GENERIC) continue;
        Symbol *mine = symptr_to_symbolptr(addsym(g->name, S_GENERIC, 0, 0, 0));
        if (mine->sclass != S_GENERIC) continue;
        mine->gen.inherited_access = g->gen.gen_access;
        // A generic binding of the parent without specifics (after an
        // error in the parent) is inherited as it stands; the generic
        // bindings after it are inherited all the same.
        mine->gen.specifics = copy_list(g->gen.specifics, g);
    }
}

} // namespace

void extends_type(Symptr tp, Symptr pp)
{
    Symbol *t = symptr_to_symbolptr(tp);
    if (t->sclass != S_TYPE) return;
    Symbol *p = named_type(symptr_to_symbolptr(pp));
    // A type named as its own parent is still being defined: it is not a
    // defined type to extend (it would become its own ancestor).
    if (p == nullptr || p->dt.own_scope == nullptr || p == t) {
        display_error_message(MC_ERROR, 1318, p != nullptr ? find_symptr(p) : pp);
        return;
    }
    Symptr psp = find_symptr(p);
    if (p->dt.type_flags & TF_SEQUENCE) {
        display_error_message(MC_ERROR, 1319, psp);
        return;
    }
    if (p->dt.type_flags & TF_BIND_C) {
        display_error_message(MC_ERROR, 1693, psp);
        return;
    }
    if ((c_ptr_symptr != 0 && psp == c_ptr_symptr) || (c_funptr_symptr != 0 && psp == c_funptr_symptr)) {
        display_error_message(MC_ERROR, 1694, psp);
        return;
    }
    if (t->dt.type_flags & TF_BIND_C) {
        display_error_message(MC_ERROR, 1690, tp);
        return;
    }

    t->dt.parent_type = psp;
    t->dt.extension_depth = p->dt.extension_depth + 1;
    t->dt.parent_word = p->dt.parent_word;

    existing_component(t->name, p->dt.own_scope, 1);
    existing_component(p->name, p->dt.own_scope, 2);

    t->dt.type_flags |= p->dt.type_flags & TF_INHERITED;
    t->dt.n_kind_params = p->dt.n_kind_params;
    t->dt.n_len_params = p->dt.n_len_params;

    if (p->dt.type_params != nullptr) inherit_type_params(t, p);
    if (p->dt.binding_table != nullptr) inherit_bindings(t, p);
    inherit_generic_bindings(p);
}

Symptr new_type_bound_procedure(Stringptr name)
{
    Symbol *t = type_being_defined();
    if (t == nullptr) return 0;
    Scope *cur = current_scope;

    if (Symbol *e = find_in_scope(name, S_COMPONENT, cur, 0, 0); e != nullptr) {
        switch (e->sclass) {
        case S_COMPONENT:
        case S_PROC_COMPONENT: display_error_message(MC_ERROR, 1723, name); return 0;
        case S_TYPE_PARAM: display_error_message(MC_ERROR, 1841, name, cur); return 0;
        case S_GENERIC: display_error_message(MC_ERROR, 1784, name); return 0;
        case S_TBP: break;
        default: Panic("Unexpected symbol type in tbp decl for $T", name);
        }
    }

    // What the ancestors hold under the name, where it is visible here.
    uint32_t steps = 0;
    for (Symbol *a = parent_of(t); a != nullptr; a = next_ancestor(a, &steps)) {
        if (a->dt.own_scope == nullptr) break;
        Symbol *e = find_in_scope(name, S_COMPONENT, a->dt.own_scope, 0, 0);
        if (e == nullptr) continue;
        if (passed_over_in_ancestor(e)) break;
        if (e->sclass == S_TYPE_PARAM) {
            display_error_message(MC_ERROR, 1840, name, scope_of(e));
            return 0;
        }
        if (e->sclass == S_COMPONENT || e->sclass == S_PROC_COMPONENT) {
            display_error_message(MC_ERROR, 1724, name);
            return 0;
        }
        break;
    }

    steps = 0;
    for (const Symbol *b = t->dt.bindings; b != nullptr; b = b->tbp.next_binding) {
        if (++steps > n_symbols) Panic("Bindings of $X run in a circle", t);
        if (b->name == name) {
            display_error_message(MC_ERROR, 1725, name);
            return 0;
        }
    }

    Symptr bp = ideclare_symbol(name, S_TBP);
    Symbol *b = symptr_to_symbolptr(bp);
    if (b->sclass != S_TBP) return 0;  // the declaration has reported why

    // Override the first visible inherited binding of the name, in its
    // place of the table; a new name goes at the end.
    Symbol_cell **tail = &t->dt.binding_table;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = t->dt.binding_table; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Binding table of $X runs in a circle", t);
        tail = &c->next;
        Symbol *old = c->sym;
        if (old == nullptr || old->name != name || hidden_here(old)) continue;
        b->tbp.overridden = old;
        if (old->sclass == S_TBP && (old->tbp.binding_flags & BINDING_NON_OVERRIDABLE)) {
            display_error_message(MC_ERROR, 1726, name);
            return bp;
        }
        c->sym = b;
        return bp;
    }
    *tail = new_cell(b);
    return bp;
}

namespace {

// The binding of that name the type being defined inherits and can see, or
// null (also when the type has a binding of that name of its own).
Symbol *inherited_binding(Stringptr name)
{
    Symbol *t = type_being_defined();
    if (t == nullptr) return nullptr;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = t->dt.binding_table; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Binding table of $X runs in a circle", t);
        Symbol *old = c->sym;
        if (old == nullptr || old->name != name || hidden_here(old)) continue;
        return old->scope_id != current_scope->id ? old : nullptr;
    }
    return nullptr;
}

} // namespace

void add_tbp_name_to_generic(Stringptr name, Symptr gp)
{
    Symbol *g = symptr_to_symbolptr(gp);
    if (name == g->name) {
        display_error_message(MC_ERROR, 1636, name);
        return;
    }
    // An inherited binding is named as it stands: the name lookup searches
    // the hosts of the type, not its parent type, and would make an empty
    // binding of that name here that hides the inherited one.
    Symbol *b = inherited_binding(name);
    if (b == nullptr) {
        Symptr bp = addsym(name, S_TBP, 1, 0, 0);
        if (bp == 0) return;
        b = symptr_to_symbolptr(bp);
    }
    if (g->sclass != S_GENERIC) return;  // its declaration has been refused
    Cycle_check<const Symbol_cell> check;
    for (const Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("List of $X runs in a circle", g);
        if (c->sym == b) {
            display_error_message(MC_ERROR, 1098, name, g->name);
            return;
        }
    }
    if (b->sclass != S_TBP) {
        display_error_message(MC_ERROR, 1637, name);
        return;
    }
    Symbol_cell *c = new_cell(b);
    c->next = g->gen.specifics;
    g->gen.specifics = c;
    sym_eeflag(b, EEATTR_GENERIC_SPECIFIC);
}

Symptr new_final_subroutine(Stringptr name)
{
    Symbol *t = type_being_defined();
    if (t == nullptr) Panic("ibound_proc_name scope");
    Scope *cur = current_scope;
    current_scope = cur->parent;
    Symptr sp = iget_symbol(name, S_MODPROC);
    current_scope = cur;

    if (t->dt.finals == nullptr) {
        // A type defined in a submodule counts as one defined in a module:
        // its types may have FINAL subroutines as well.
        Scope *host = cur->parent;
        Symbol *m = own_of(host);
        if (host != nullptr && (host->kind == SCOPE_MODULE || host->kind == SCOPE_SUBMODULE)) {
            uint8_t module_flags = m == nullptr                ? 0
                                   : m->sclass == S_MODULE    ? m->mod.module_flags
                                   : m->sclass == S_SUBMODULE ? m->submod.module_flags
                                                              : 0;
            if ((module_flags & MODULE_NOT_PRESENT) == 0) display_error_message(MC_EXTENSION_F2003, 1806, t);
        } else {
            display_error_message(MC_ERROR, 1805, t);
        }
    }
    Symbol_cell *c = new_cell(symptr_to_symbolptr(sp));
    c->next = t->dt.finals;
    t->dt.finals = c;
    t->dt.type_flags |= TF_FINAL;
    return sp;
}

Symptr new_type_param(Stringptr name)
{
    Symbol *t = type_being_defined();
    if (t == nullptr) Panic("Type param not in typedefn");
    Scope *cur = current_scope;
    if ((t->dt.type_flags & (TF_BIND_C | TF_ERRONEOUS)) == TF_BIND_C) {
        display_error_message(MC_ERROR, 1844, t);
        t->dt.type_flags |= TF_ERRONEOUS;
    }

    Symptr pp = ideclare_symbol(name, S_TYPE_PARAM);
    Symbol *p = symptr_to_symbolptr(pp);
    if (p->sclass != S_TYPE_PARAM) return pp;  // the declaration has reported why

    Symbol_cell **tail = &t->dt.type_params;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = t->dt.type_params; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Type parameters of $X run in a circle", t);
        tail = &c->next;
        if (c->sym == nullptr || c->sym->name != name) continue;
        Scope *owner = scope_of(c->sym);
        if (owner == cur) display_error_message(MC_ERROR, 1836, name, cur);
        else display_error_message(MC_ERROR, 1840, name, owner);
        return pp;
    }
    *tail = new_cell(p);

    // The name against what the type and its ancestors already hold.
    Scope *s = cur;
    const Symbol *ignore = p;
    uint32_t steps = 0;
    for (;;) {
        Symbol *e = find_in_scope(name, S_TYPE_PARAM, s, 0, 0);
        if (e != nullptr && e != ignore && !out_of_reach_private(e)) {
            if (s == cur) {
                if ((e->eflags & EATTR_TYPE_PARAM_DECLARED) == 0) Panic("Not TP?");
                e->eflags |= EATTR_TYPE_PARAM_DECLARED;
                return pp;
            }
            if (e->sclass == S_TYPE_PARAM) display_error_message(MC_ERROR, 1840, name, scope_of(e));
            else if (e->sclass == S_TBP) display_error_message(MC_ERROR, 1783, name);
            else display_error_message(MC_ERROR, 1081, name);
            return pp;
        }
        Symbol *a = own_of(s);
        if (a == nullptr || a->sclass != S_TYPE) return pp;
        if ((a->dt.type_flags & TF_PRIVATE_COMPONENTS) && cannot_access_private(cur, a)) return pp;
        Symbol *parent = next_ancestor(a, &steps);
        if (parent == nullptr) return pp;
        if (parent->name == name) {
            if (!(parent->dt.type_access == ACCESS_PRIVATE && cannot_access_private(cur, parent)))
                display_error_message(MC_ERROR, 1083, name);
            return pp;
        }
        if (parent->dt.own_scope == nullptr) return pp;
        s = parent->dt.own_scope;
        ignore = nullptr;
    }
}
