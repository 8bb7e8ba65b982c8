// The end of a scope: the checks of derived-type definitions, modules and
// BLOCK constructs, and the choice of the end-of-unit work for the others.
#include "symbols/end_of_scope.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/type_codes.h"
#include "core/alloc.h"
#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/end_of_units.h"
#include "symbols/host_association.h"
#include "symbols/implicit.h"
#include "symbols/intrinsic_names.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scope_checks.h"
#include "symbols/scope_messages.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/use_index.h"
#include "core/type_spec.h"

namespace {


// A procedure counts as used when it is invoked or passed as an actual
// argument.
constexpr uint32_t PROC_USED_BITS = ATTR_INVOKED | ATTR_ACTUAL_ARG;
// A PRIVATE module procedure is otherwise used when it is referenced, set,
// referenced from an inner scope or the target of a pointer
// initialisation, or reached through a generic or a binding.
constexpr uint32_t PROC_OTHERWISE_USED_BITS =
    ATTR_REFERENCED | ATTR_VALUE_SET | ATTR_INNER_REF | ATTR_PTR_INIT_TARGET;
constexpr uint32_t PROC_OTHERWISE_USED_EEBITS = EEATTR_GENERIC_SPECIFIC | EEATTR_TYPE_BOUND;

// The symbols of a scope's table in slot order.  The checks enter names
// (in this scope or another), and a table that grows is rehashed: a walk
// of the live table would then skip or repeat symbols.  Symbols entered
// during the walk are not visited.
std::vector<Symbol *> table_snapshot(const Scope *s)
{
    std::vector<Symbol *> v;
    v.reserve(s->symbol_count);
    for (uint32_t i = 0; i < s->hash_size; ++i)
        if (s->hash[i] != nullptr) v.push_back(s->hash[i]);
    return v;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name of a type-bound binding that module information recorded in the
// type's scope and nothing has used.
bool unused_binding_name(const Symbol *p)
{
    return (p->pkind == PK_UNKNOWN || p->pkind == PK_MODULE || p->pkind == PK_INTERFACE) &&
           (p->flags & PROC_USED_BITS) == 0 && (p->eeflags & EEATTR_BINDING_NAME) != 0;
}

// An entity that takes an implicit type, storage and the consistency
// checks: classes 13 and above apart from the link records.
bool is_entity(const Symbol *s)
{
    return s->sclass >= S_NAME && s->sclass != S_REFERENCE && s->sclass != S_MODPROC &&
           s->sclass != S_HOSTREF && s->sclass != S_TEMPLATE;
}

// Turns a symbol into a reference to target, asked for as a class.
void make_reference(Symbol *s, Symbol *target, int asked_class)
{
    clear_entity_and_class_fields(s);
    s->sclass = S_REFERENCE;
    s->ref.asked_class = uint32_t(asked_class);
    s->target = target;
}

void queue_with_block(Queued_message **queue, Symbol *sym, Message_printer printer, Symbol *x2,
                      Symbol *x3, int number, int msg_class)
{
    Msg_block_2X *b = static_cast<Msg_block_2X *>(malloc90(sizeof(Msg_block_2X)));
    *b = Msg_block_2X{x2, x3};
    add_new_msg(queue, new_queued_message(sym, printer, b, number, msg_class));
}

// 1158 names the PRIVATE type by its handle.
void message_1X_2X_3S(const Queued_message *m)
{
    Msg_block_2X *b = static_cast<Msg_block_2X *>(m->extra);
    display_error_message(int(m->msg_class), int(m->number), m->sym, b->x2, find_symptr(b->x3));
    std::free(b);
}

// A walk of a chain linked through a class field (next type, next binding,
// next component, parent type) rather than a `next` link, which
// Cycle_check follows: more steps than the store has symbols means a
// circle.
struct Chain_guard {
    uint32_t steps = 0;
    bool circle() { return ++steps > n_symbols + 1; }
};

// ---------------------------------------------------------------------------
// Steps of every scope.

// The procedures a derived type's definition refers to must be intrinsic
// where the type is defined; an intrinsic there takes the uses the type
// made of it.
void intrinsic_references_of_types(Scope *cur)
{
    Chain_guard types;
    for (Symbol *t = cur->first_type; t != nullptr; t = t->dt.next_type) {
        if (types.circle()) Panic("Derived-type chain of $P runs in a circle", cur);
        Scope *ts = t->dt.own_scope;
        if (ts == nullptr) continue;
        for (Symbol *s : table_snapshot(ts)) {
            if (s->sclass != S_PROCEDURE || unused_binding_name(s) ||
                (s->eflags & EATTR_ERROR_REPORTED))
                continue;
            Symbol *f = findsym(s->name, S_PROCEDURE);
            if (f == nullptr) continue;
            Symbol *e = ultimate_target(f);
            if (e->sclass == S_GENERIC) continue;
            // The host's own names are classified later in this pass; a
            // name of unknown kind is classified now, as that step would,
            // so that an intrinsic the host uses too is seen as one.
            if (e->sclass == S_PROCEDURE && e->pkind == PK_UNKNOWN && e->proc.stmtfn_defn == nullptr)
                lookup_intrinsic(e, nullptr);
            if (e->sclass == S_PROCEDURE && e->pkind == PK_INTRINSIC) {
                e->flags |= s->flags;
                continue;
            }
            display_error_message(MC_ERROR, 1159, s->name, t->name);
        }
    }
}

void push_referenced_type(Scope *cur, Symbol *t, bool unless_listed)
{
    if (unless_listed) {
        Chain_guard guard;
        for (Symbol_cell *c = cur->referenced_types; c != nullptr; c = c->next) {
            if (guard.circle()) Panic("Referenced types of $P run in a circle", cur);
            if (c->sym == t) return;
        }
    }
    Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *c = Symbol_cell{t, cur->referenced_types};
    cur->referenced_types = c;
}

// The derived types the scope's symbols have as their type.  A type
// word that still names a reference, an implicit host reference or a
// structure-constructor generic is made to name the type itself.
void referenced_types(Scope *cur)
{
    Chain_guard types;
    for (Symbol *t = cur->first_type; t != nullptr; t = t->dt.next_type) {
        if (types.circle()) Panic("Derived-type chain of $P runs in a circle", cur);
        push_referenced_type(cur, t, false);
    }
    Symbol *own = cur->own_symbol;
    for (Symbol *s : table_snapshot(cur)) {
        if (s->sclass < S_NAME || !type_is_derived(s->type)) continue;
        Symbol *d = symptr_to_symbolptr(s->type);
        Chain_guard links;
        while (d != nullptr && (d->sclass == S_REFERENCE || d->sclass == S_IMPREF)) {
            if (links.circle()) Panic("Type of $X names a circle of references", s);
            d = d->target;
        }
        if (d != nullptr && d->sclass == S_GENERIC) d = d->gen.dtype;
        if (d == nullptr || d->sclass != S_TYPE) continue;
        Symptr resolved = find_symptr(d);
        if (resolved != s->type) {
            if (own != nullptr && own->type == s->type) own->type = resolved;
            s->type = resolved;
        }
        push_referenced_type(cur, d, true);
    }
}

// ---------------------------------------------------------------------------
// Derived-type definitions.

uint8_t default_binding_access(const Symbol *t)
{
    return (t->dt.type_flags & TF_PRIVATE_BINDINGS) ? ACCESS_PRIVATE : ACCESS_PUBLIC;
}

bool own_binding(const Symbol *t, const Symbol *b)
{
    Chain_guard guard;
    for (const Symbol *o = t->dt.bindings; o != nullptr; o = o->tbp.next_binding) {
        if (guard.circle()) Panic("Bindings of $X run in a circle", t);
        if (o == b) return true;
    }
    return false;
}

// The binding named like b that an ancestor of t offers, or null.
Symbol *inherited_binding(Scope *cur, Symbol *t, const Symbol *b)
{
    Chain_guard guard;
    for (Symbol *a = parent_type_of(t); a != nullptr; a = parent_type_of(a)) {
        if (guard.circle()) Panic("Parent types of $X run in a circle", t);
        if (a->dt.own_scope == nullptr) continue;
        Symbol *x = find_in_own_table(b->name, a->dt.own_scope);
        if (x == nullptr || x->sclass != S_TBP) continue;
        if (x->access == ACCESS_PUBLIC ||
            (x->access != ACCESS_PRIVATE && default_binding_access(a) != ACCESS_PRIVATE) ||
            !cannot_access_private(cur, a))
            return x;
    }
    return nullptr;
}

// The specifics of a generic binding name the bindings the type has: an
// inherited specific its overriding binding, a name not bound in the type
// the binding an ancestor offers.
void resolve_generic_specifics(Scope *cur, Symbol *t, Symbol *g)
{
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Specifics of $X run in a circle", g);
        Symbol *b = c->sym;
        if (b == nullptr) continue;
        if (b->scope_id != cur->id) {
            Chain_guard guard;
            for (Symbol *o = t->dt.bindings; o != nullptr; o = o->tbp.next_binding) {
                if (guard.circle()) Panic("Bindings of $X run in a circle", t);
                if (o->tbp.overridden == b) {
                    c->sym = o;
                    break;
                }
            }
            continue;
        }
        if (b->sclass == S_TBP && own_binding(t, b)) continue;
        Symbol *found = inherited_binding(cur, t, b);
        if (found != nullptr) c->sym = found;
        else display_error_message(MC_ERROR, 1658, g, t, b);
    }
}

bool is_defined_io_name(const char *n)
{
    return std::strcmp(n, "READ(FORMATTED)") == 0 || std::strcmp(n, "READ(UNFORMATTED)") == 0 ||
           std::strcmp(n, "WRITE(FORMATTED)") == 0 || std::strcmp(n, "WRITE(UNFORMATTED)") == 0;
}

// Puts a generic binding's specifics on the binding lists of the type's own
// scope.  Each type keeps its own lists (a scope that uses the type gathers
// them from there): the lists of the scope defining several types would
// mix their defined input/output procedures and take two types with one
// each for one type with two (1881).
void collect_generic_binding(Scope *ts, Symbol *t, Symbol *g)
{
    const char *n = strptr_to_charp(g->name);
    bool dio = is_defined_io_name(n);
    if (is_letter(n[0]) && !dio) return;
    if (std::strcmp(n, "=") == 0) {
        Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *c = Symbol_cell{g->gen.specifics->sym, ts->assignment_bindings};
        ts->assignment_bindings = c;
        return;
    }
    Operator_bindings **list = dio ? &ts->dio_bindings : &ts->operator_bindings;
    Operator_bindings *entry = nullptr;
    Chain_guard guard;
    for (Operator_bindings *o = *list; o != nullptr; o = o->next) {
        if (guard.circle()) Panic("Binding lists of $P run in a circle", ts);
        if (o->name == g->name) {
            entry = o;
            break;
        }
    }
    if (entry == nullptr) {
        entry = static_cast<Operator_bindings *>(malloc90(sizeof(Operator_bindings)));
        *entry = Operator_bindings{g->name, nullptr, *list};
        *list = entry;
    }
    // A copy of the specifics, in their order, in front of those there.
    Symbol_cell *first = nullptr, **tail = &first;
    for (Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) {
        Symbol_cell *copy = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *copy = Symbol_cell{c->sym, nullptr};
        *tail = copy;
        tail = &copy->next;
    }
    *tail = entry->specifics;
    entry->specifics = first;
    if (dio && t->dt.n_kind_params == 0 && entry->specifics != nullptr &&
        entry->specifics->next != nullptr)
        display_error_message(MC_ERROR, 1881, g, ts);
}

void type_checks(Scope *cur, Symbol *t)
{
    // The type's own symbols.
    for (Symbol *s : table_snapshot(cur)) {
        if (s->sclass == S_PROCEDURE && s->pkind == PK_UNKNOWN) {
            if ((s->flags & PROC_USED_BITS) == 0 && (s->eeflags & EEATTR_BINDING_NAME)) {
                Symptr pp = ibound_proc_name(s->name);
                if (pp != 0) {
                    Symbol *p = symptr_to_symbolptr(pp);
                    p->eeflags |= EEATTR_BINDING_NAME;
                    p->eeflags ^= EEATTR_TYPE_BOUND;
                    make_reference(s, p, S_PROCEDURE);
                }
                continue;
            }
            lookup_intrinsic(s, nullptr);
        }
        if (s->sclass == S_PROCEDURE && s->pkind != PK_INTRINSIC && !unused_binding_name(s)) {
            // Reported once: the end of the type's host passes it over.
            display_error_message(MC_ERROR, 1159, s->name, t->name);
            s->eflags |= EATTR_ERROR_REPORTED;
        } else if (s->sclass == S_COMPONENT && (s->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) == 0 &&
                   total_errors == 0 && (s->eflags & EATTR_ERROR_REPORTED) == 0) {
            // Declaring such a component is already an error (1088): this
            // catches only a recursion nothing has reported.
            Symbol *ct = derived_type_of(s->type);
            if (ct != nullptr && ct->dt.own_scope == cur) display_error_message(MC_ERROR, 1161, s, t);
        } else if (s->sclass == S_NAME) {
            display_error_message(MC_ERROR, 1160, s->name, t->name);
        }
    }

    // What the components pass on to the type, and their access.
    uint8_t component_access =
        (t->dt.type_flags & TF_PRIVATE_COMPONENTS) ? ACCESS_PRIVATE : ACCESS_PUBLIC;
    Chain_guard components;
    for (Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component) {
        if (components.circle()) Panic("Components of $X run in a circle", t);
        if ((c->flags & ATTR_POINTER) == 0) {
            Symbol *ct = derived_type_of(c->type);
            if (ct != nullptr) {
                t->dt.type_flags |= ct->dt.type_flags & TF_EVENT_LOCK_SUBOBJECT;
                if (c->coai == nullptr)
                    t->dt.type_flags |= ct->dt.type_flags & TF_EVENT_LOCK_NONCOARRAY;
            }
        }
        if (c->access == ACCESS_NONE) c->access = component_access;
    }

    Symbol *p = parent_type_of(t);
    if (p != nullptr) {
        uint32_t tf = t->dt.type_flags, pf = p->dt.type_flags;
        if ((tf & TF_EVENT_LOCK_SUBOBJECT) && !(pf & TF_EVENT_LOCK_SUBOBJECT))
            display_error_message(MC_ERROR, 1925, t, p);
        if ((tf & TF_COARRAY_COMPONENT) && !(pf & TF_COARRAY_COMPONENT))
            display_error_message(MC_ERROR, 1942, t, p);
    }

    uint8_t binding_access = default_binding_access(t);
    Chain_guard bindings;
    for (Symbol *b = t->dt.bindings; b != nullptr; b = b->tbp.next_binding) {
        if (bindings.circle()) Panic("Bindings of $X run in a circle", t);
        if (b->access != ACCESS_NONE) continue;
        b->access = binding_access;
        if (binding_access == ACCESS_PRIVATE && b->tbp.overridden != nullptr &&
            b->tbp.overridden->access == ACCESS_PUBLIC)
            display_error_message(MC_ERROR, 1666, b);
    }

    if ((t->dt.type_flags & (TF_BIND_C | TF_SEQUENCE)) == 0)
        t->dt.type_flags |= TF_EXTENSIBLE;
    else if ((t->dt.type_flags & TF_BIND_C) && t->dt.first_component == nullptr)
        display_error_message(MC_ERROR, 1807, t);

    // Generic bindings.  Each generic's specifics are resolved before they
    // are copied onto the binding lists, so that the lists name the
    // bindings the type has (an overriding binding, not the one it
    // overrides).
    Cycle_check<Symbol_cell> generics;
    for (Symbol_cell *gc = t->dt.generic_bindings; gc != nullptr; gc = gc->next) {
        if (generics.circle(gc)) Panic("Generic bindings of $X run in a circle", t);
        Symbol *g = gc->sym;
        if (g == nullptr || g->sclass != S_GENERIC) continue;
        if (g->gen.specifics == nullptr) {
            if (total_errors == 0) Panic("P: Generic tbp with no specifics?");
            break;
        }
        if (g->gen.gen_access == ACCESS_NONE)
            g->gen.gen_access =
                g->gen.inherited_access != ACCESS_NONE ? g->gen.inherited_access : binding_access;
        resolve_generic_specifics(cur, t, g);
        collect_generic_binding(cur, t, g);
    }

    // Type parameters declared and never given their KIND or LEN nature.
    Cycle_check<Symbol_cell> params;
    for (Symbol_cell *c = t->dt.type_params; c != nullptr; c = c->next) {
        if (params.circle(c)) Panic("Type parameters of $X run in a circle", t);
        Symbol *tp = c->sym;
        if (tp == nullptr || tp->sclass != S_TYPE_PARAM) continue;
        if (tp->tparam.param_kind == 0 && (tp->eflags & EATTR_ERROR_REPORTED) == 0)
            display_error_message(MC_ERROR, 1837, tp, t);
    }
}

// ---------------------------------------------------------------------------
// Modules.

// The derived type a type word names when that type is PRIVATE: by its own
// access, or without one in a module whose default is PRIVATE.
Symbol *private_type_of(uint32_t type, uint8_t module_default)
{
    Symbol *d = derived_type_of(type);
    if (d == nullptr) return nullptr;
    uint8_t a = d->dt.type_access;
    return a == ACCESS_PRIVATE || (a == ACCESS_NONE && module_default == ACCESS_PRIVATE) ? d
                                                                                        : nullptr;
}

int exposure_message(const Symbol *s)
{
    switch (s->sclass) {
    case S_VARIABLE: return 1652;
    case S_PARAMETER: return 1653;
    case S_ENTRY: return 1655;
    case S_PROCEDURE: return 1654;
    default: return 1656;
    }
}

void give_default_access(Symbol *s, uint8_t def)
{
    if (s->sclass == S_TYPE) {
        if (s->dt.type_access == ACCESS_NONE) s->dt.type_access = def;
    } else if (s->sclass == S_NAMELIST) {
        if (s->group.group_access == ACCESS_NONE) s->group.group_access = def;
    } else if (s->sclass == S_GENERIC) {
        if (s->gen.gen_access == ACCESS_NONE) s->gen.gen_access = def;
    } else if (s->sclass >= S_NAME) {
        if (s->access == ACCESS_NONE) s->access = def;
    }
}

// The PUBLIC entities of a module that make a PRIVATE type visible.
void check_exposure(Symbol *s, uint8_t def, Queued_message **q)
{
    Symbol *pt = nullptr;
    if (s->sclass >= S_NAME && s->access == ACCESS_PUBLIC &&
        (pt = private_type_of(s->type, def)) != nullptr) {
        if (f90_option) add_msg2(q, s, pt, 1156, MC_ERROR);
        else add_msg2(q, s, pt, exposure_message(s), MC_EXTENSION_F2003);
    } else {
        if (s->sclass == S_ENTRY && s->access == ACCESS_PUBLIC)
            check_proc_for_private_args(s, nullptr, q);
        if (s->sclass == S_PROCEDURE && s->pkind != PK_MODULE && s->pkind != PK_SEPARATE &&
            (s->eflags & EATTR_NO_INTERFACE))
            add_msg(q, s, 1157, MC_ERROR);
    }

    if (s->sclass == S_GENERIC && s->gen.gen_access == ACCESS_PUBLIC) {
        Cycle_check<Symbol_cell> check;
        for (Symbol_cell *c = s->gen.specifics; c != nullptr; c = c->next) {
            if (check.circle(c)) Panic("Specifics of $X run in a circle", s);
            Symbol *sp = c->sym;
            if (sp == nullptr || sp == s->gen.specific) continue;
            Symbol *pst = private_type_of(ultimate_target(sp)->type, def);
            if (pst != nullptr)
                queue_with_block(q, sp, message_1X_2X_3X, s, pst, 4810, MC_EXTENSION_F2003);
        }
    }

    if (s->sclass == S_TYPE && s->dt.type_access == ACCESS_PUBLIC &&
        (s->dt.type_flags & TF_PRIVATE_COMPONENTS) == 0) {
        Chain_guard guard;
        for (Symbol *c = s->dt.first_component; c != nullptr; c = c->comp.next_component) {
            if (guard.circle()) Panic("Components of $X run in a circle", s);
            if (c->access == ACCESS_PRIVATE) continue;
            Symbol *ct = private_type_of(c->type, def);
            if (ct == nullptr) continue;
            if (f90_option) queue_with_block(q, c, message_1X_2X_3S, s, ct, 1158, MC_ERROR);
            else queue_with_block(q, c, message_1X_2X_3X, s, ct, 1651, MC_EXTENSION_F2003);
        }
    }
}

// The implicit type of an untyped entity at the end of a module.
void type_untyped_in_module(Symbol *s, Queued_message **q)
{
    if (s->type != 0 || !is_entity(s)) return;
    if (s->sclass != S_PROCEDURE) {
        implicit_type(s, q);
        return;
    }
    if (s->pkind == PK_IMPLICIT_EXTERNAL && (s->flags & ATTR_INVOKED) == 0) {
        s->type = DT_SUBROUTINE;
        return;
    }
    if (s->pkind == PK_EXTERNAL || s->pkind == PK_DUMMY || s->pkind == PK_IMPLICIT_EXTERNAL ||
        s->pkind == PK_STMT_FN)
        implicit_type(s, q);
}

void module_symbol_checks(Scope *cur, Symbol *s, uint8_t def, bool absent, Queued_message **q)
{
    if (s->sclass == S_GENERIC) check_generic_has_specifics(s, q);
    give_default_access(s, def);
    check_exposure(s, def, q);

    if (s->sclass == S_NAME) {
        check_namesym(s, q);
    } else if (!absent) {
        if (s->sclass == S_TYPE && s->dt.own_scope == nullptr) {
            add_msg(q, s, 1147, MC_ERROR);
        } else if (s->sclass == S_VARIABLE) {
            check_varsym(s, q);
        } else if (s->sclass == S_PROCEDURE && (s->flags & PROC_USED_BITS) == 0 &&
                   (s->flags & PROC_OTHERWISE_USED_BITS) == 0 &&
                   (s->eeflags & PROC_OTHERWISE_USED_EEBITS) == 0 &&
                   s->access == ACCESS_PRIVATE) {
            check_unused_proc(s, q);
        }
    }

    if (s->sclass == S_REFERENCE || s->sclass == S_MODPROC) complete_reference(s, q);
    if (s->sclass == S_PROCEDURE && s->pkind == PK_PENDING) {
        settle_pending_procedure(s, q);
        return;
    }
    if (s->sclass == S_IMPREF) resolve_impreference(s);
    if (s->sclass == S_GENERIC) check_generic_specific_in_set(s, q);
    if (s->sclass == S_LABEL) check_label_defined(s, q);
    if (s->sclass == S_COMMON && cur->save_all != 0) s->common.common_flags |= COMMON_SAVE;
    if (s->sclass == S_PROCEDURE &&
        (s->pkind == PK_UNKNOWN || (s->pkind == PK_INTRINSIC && s->proc.intrinsic_index == 0)))
        lookup_intrinsic(s, q);
    type_untyped_in_module(s, q);
    if (s->sclass == S_VARIABLE && s->ai == nullptr && s->storage_class == STG_UNDECIDED) set_var_storage(s);
    if (is_entity(s)) consistency_check(s, q);
    check_procedure_common_clash(s, q);
}

void module_checks(Scope *cur, Queued_message **q)
{
    Symbol *m = cur->own_symbol;
    bool is_module = m != nullptr && m->sclass == S_MODULE;
    uint8_t def = is_module && m->mod.default_access != ACCESS_NONE ? m->mod.default_access
                                                                    : uint8_t(ACCESS_PUBLIC);
    bool flagged_absent = is_module && (m->mod.module_flags & MODULE_NOT_PRESENT) != 0;
    if (is_module) {
        m->mod.naming_flags &= uint8_t(~MODULE_SCOPE_NAMED);
        seal_use_list(cur);
    }

    // The counter of modules marked not present being entered counts this
    // one only when it is so marked (name_scope counted it): ending a
    // module that is present leaves the count of enclosing loads alone.
    // It is counted off only once the symbols below are done: the checks
    // they go through stay silent about a module read from its information
    // file while the counter is up (a PRIVATE ALLOCATABLE never ALLOCATEd
    // here is a fault of the module's own compilation, not of this load).
    bool counted = flagged_absent && in_notpresent_module > 0;
    if (!counted) {
        if (is_module) {
            Modproc_index index;
            Cycle_check<Symbol_cell> check;
            for (Symbol_cell *c = m->mod.modprocs; c != nullptr; c = c->next) {
                if (check.circle(c)) Panic("Module procedures of $X run in a circle", m);
                Symbol *p = c->sym;
                if (p == nullptr) continue;
                scan_modproc_indexed(p, m, &index, q);
                if (p->access == ACCESS_PUBLIC || (p->access == ACCESS_NONE && def == ACCESS_PUBLIC))
                    check_proc_for_private_args(p, nullptr, q);
            }
        }
        if (cur->use_list != nullptr && !wuei_option) check_use_list(cur, q);
    }
    // check_varsym and the other use checks have nothing to say about the
    // entities of a module read from its information file.
    bool absent = flagged_absent || in_notpresent_module != 0;

    std::vector<Symbol *> symbols = table_snapshot(cur);
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it)
        module_symbol_checks(cur, *it, def, absent, q);
    for (Symbol *g : table_snapshot(cur))
        if (g->sclass == S_GENERIC) check_generic(g, q);
    if (counted) --in_notpresent_module;
}

// ---------------------------------------------------------------------------
// BLOCK constructs.

void block_symbol_checks(Scope *cur, Symbol *s, Queued_message **q)
{
    if (s->sclass == S_TYPE && s->dt.own_scope == nullptr) {
        add_msg(q, s, 1147, MC_ERROR);
    } else if (s->sclass == S_NAME) {
        check_namesym(s, q);
    } else if (s->sclass == S_PROCEDURE) {
        if ((s->flags & (PROC_USED_BITS | ATTR_REFERENCED)) == 0) {
            check_unused_proc(s, q);
        } else if (s->pkind == PK_PENDING) {
            // Named in the BLOCK and defined outside it: the name as the
            // enclosing scope sees it.
            Scope *saved = current_scope;
            current_scope = cur->parent;
            Symbol *h = get_symbol(s->name, S_PROCEDURE);
            current_scope = saved;
            if (h == nullptr) Panic("No host sym?");
            make_reference(s, h, S_PROCEDURE);
        }
    } else if (s->sclass == S_VARIABLE && !in_notpresent_module) {
        // A BLOCK of a module read from its information file: its locals
        // were checked when the module was compiled (and check_varsym
        // refuses to run then).
        check_varsym(s, q);
    }

    switch (s->sclass) {
    case S_IMPREF: resolve_impreference(s); break;
    case S_GENERIC: check_generic_specific_in_set(s, q); break;
    case S_REFERENCE:
    case S_MODPROC: complete_reference(s, q); break;
    case S_HOSTREF: {
        Symbol *t = s->target;
        if (t != nullptr && t->sclass == S_HOSTREF) {
            // A link to a link: the outer link carries this one's uses.
            t->flags |= s->flags;
            if (t->hostref.use_match == nullptr && t->hostref.link_name == 0 &&
                t->hostref.pending_class == 0)
                t->hostref = s->hostref;
            s->sclass = S_REFERENCE;
            clear_class_fields(s);
            s->target = t;
        } else {
            resolve_as_host(s);
        }
        break;
    }
    default: break;
    }

    if (is_entity(s)) {
        if (s->type == 0 &&
            (s->sclass != S_PROCEDURE ||
             (s->pkind >= PK_EXTERNAL && s->pkind <= PK_INTERNAL) || s->pkind == PK_STMT_FN))
            implicit_type(s, q);
        if (s->sclass == S_VARIABLE && s->storage_class == STG_UNDECIDED) set_var_storage(s);
        consistency_check(s, q);
    }
    if (s->sclass == S_PROCEDURE && s->pkind == PK_INTRINSIC && s->proc.intrinsic_index == 0)
        lookup_intrinsic(s, q);
}

void block_checks(Scope *cur, Queued_message **q)
{
    if (cur->use_list != nullptr && !wuei_option) check_use_list(cur, q);
    for (Symbol *s : table_snapshot(cur)) block_symbol_checks(cur, s, q);
}

} // namespace

// ---------------------------------------------------------------------------
// The steps shared with the end of program units and subprograms.

void check_generic_has_specifics(Symbol *g, Queued_message **queue)
{
    if (g->sclass != S_GENERIC || g->gen.specifics != nullptr || (g->gen.gen_flags & 1)) return;
    // Declared in the scope ending: on its list of declared generics (the
    // place of a declaration is unknown in this system, 0 0).
    bool declared = g->gen.decl_file != 0 || g->gen.decl_line != 0;
    Scope *s = scope_of(g);
    if (!declared && s != nullptr) {
        Cycle_check<Symbol_cell> check;
        for (Symbol_cell *c = s->generics; c != nullptr && !declared; c = c->next) {
            if (check.circle(c)) Panic("Generics of $P run in a circle", s);
            declared = c->sym == g;
        }
    }
    if (!declared) return;
    const char *n = strptr_to_charp(g->name);
    int number = std::strcmp(n, "=") == 0 ? 1929 : is_letter(n[0]) ? 1931 : 1930;
    add_msg(queue, g, number, MC_WARNING);
}

int check_generic_specific_in_set(Symbol *g, Queued_message **queue)
{
    if (g->sclass != S_GENERIC || g->gen.specific == nullptr) return 0;
    Symbol *sp = ultimate_target(g->gen.specific);
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Specifics of $X run in a circle", g);
        if (c->sym == g->gen.specific || (c->sym != nullptr && ultimate_target(c->sym) == sp))
            return 0;
    }
    add_msg(queue, g, 1847, MC_ERROR);
    return 1;
}

void complete_reference(Symbol *r, Queued_message **queue)
{
    if (r->sclass != S_REFERENCE && r->sclass != S_MODPROC) return;
    if (r->target == nullptr) {
        if (r->sclass == S_MODPROC) add_msg(queue, r, 1123, MC_ERROR);
        return;
    }
    Symbol *e = ultimate_target(r->target);
    if (e->sclass < S_NAME) return;
    r->type = e->type;
    r->kind = e->kind;
    r->len = e->len;
    r->ai = e->ai;
    r->flags = e->flags;
}

void settle_pending_procedure(Symbol *p, Queued_message **queue)
{
    if (p->sclass != S_PROCEDURE || p->pkind != PK_PENDING) return;
    bool bound = (p->eeflags & EEATTR_TYPE_BOUND) != 0;
    if (!bound && look_for_intrinsic(p) != nullptr) {
        lookup_intrinsic(p, queue);
        // An intrinsic name used in a way the intrinsic cannot be is the
        // program's own procedure, still to be classified.
        if (p->pkind != PK_INTRINSIC) p->pkind = PK_UNKNOWN;
        return;
    }
    if (bound) add_msg(queue, p, 1657, MC_ERROR);
    else p->pkind = PK_UNKNOWN;
}

void check_label_defined(Symbol *l, Queued_message **queue)
{
    if (l->label.alt_return == -1) return;
    if (l->label.def_file == 0 && l->label.def_line == 0) add_msg(queue, l, 1150, MC_ERROR);
}

// A module procedure (kind 8) is no global entity: a COMMON block may share
// its name, and it is not reported.
void check_procedure_common_clash(Symbol *p, Queued_message **queue)
{
    if (p->sclass != S_PROCEDURE) return;
    int k = p->pkind;
    bool global_kind = k == PK_MAIN || k == PK_EXTERNAL || k == PK_IMPLICIT_EXTERNAL ||
                       k == PK_INTRINSIC || (k == PK_INTERFACE && (p->flags & ATTR_DUMMY) == 0);
    if (!global_kind) return;
    Symbol *c = findsym(p->name, S_COMMON);
    if (c != nullptr && c->sclass == S_COMMON) add_msg(queue, p, 1151, MC_ERROR);
}

// ---------------------------------------------------------------------------

void end_scope()
{
    Scope *cur = current_scope;
    if (cur->parent == nullptr) Panic("P: End-scope at top level!");

    intrinsic_references_of_types(cur);
    if (cur->kind == SCOPE_PROGRAM_UNIT || cur->kind == SCOPE_MODULE) referenced_types(cur);

    Queued_message *queue = nullptr;
    switch (cur->kind) {
    case SCOPE_DERIVED_TYPE: {
        Symbol *t = cur->own_symbol;
        if (t != nullptr && t->sclass == S_TYPE) type_checks(cur, t);
        break;
    }
    case SCOPE_PROGRAM_UNIT:
        if (cur->parent != global_scope) end_subprogram_scope();
        else end_programunit_scope();
        break;
    case SCOPE_MODULE:
        module_checks(cur, &queue);
        process_symbol_messages(&queue);
        break;
    case SCOPE_BLOCK:
        block_checks(cur, &queue);
        process_symbol_messages(&queue);
        break;
    case SCOPE_SUBMODULE: end_programunit_scope(); break;
    default: break;  // global, ENTRY and construct scopes
    }

    // The checks may switch current_scope on the way; the scope left is the
    // one that ended.
    current_scope = cur->kind == SCOPE_SUBMODULE ? global_scope : cur->parent;
}
