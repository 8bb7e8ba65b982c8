// Completion of a USE statement, and the NAMELIST step of the end of a
// scope.
#include "symbols/use_completion.h"

#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/use_index.h"

namespace {

// What the USE statement alone (the entry u, detached from the older
// ones) makes the name denote, or null.
Symbol *through_entry(Stringptr name, int wanted, Use_node *u)
{
    Symbol *result = nullptr, *second = nullptr;
    lookup_uselist(name, wanted, u, &result, &second);
    if (second != nullptr) Panic("P: find_in_uselist: unexpected badness");
    return result;
}

// Whether the symbol belongs to a host of the current scope (its parent
// and outward, the global scope included).
bool owned_by_host(const Symbol *t)
{
    for (const Scope *s = current_scope->parent; s != nullptr; s = s->parent)
        if (t->scope_id == s->id) return true;
    return false;
}

Stringptr owner_name(const Symbol *s)
{
    const Symbol *own = s->scope_id != 0 ? own_of(get_scope(s->scope_id)) : nullptr;
    return own != nullptr ? own->name : mkstring("UNKNOWN");
}

// The local symbol becomes a reference to the module's entity.
void become_reference(Symbol *l, Symbol *r)
{
    l->sclass = S_REFERENCE;
    clear_class_fields(l);
    l->target = r;
    if (r->sclass == S_TYPE && current_scope->own_symbol != nullptr)
        maybe_adjust_function_result_after_use(l, r);
}

// One local symbol l that the USE of module m makes name r.
void complete_one(Symbol *l, Symbol *r, const Symbol *m)
{
    switch (l->sclass) {
    case S_NAME:
        if (!(l->flags & ATTR_DUMMY)) {
            become_reference(l, r);
            return;
        }
        break;
    case S_TYPE:
        if (l->dt.own_scope == nullptr) {
            if (r->sclass == S_TYPE) {
                become_reference(l, r);
                return;
            }
            if (r->sclass == S_GENERIC && r->gen.dtype != nullptr) {
                become_reference(l, r->gen.dtype);
                return;
            }
        }
        break;
    case S_PROCEDURE:
        if (r->sclass == S_PROCEDURE &&
            ((is_intrinsic_proc(r) && r->type != DT_SUBROUTINE) || (l->pkind == PK_UNKNOWN && l->type == 0))) {
            become_reference(l, r);
            return;
        }
        break;
    case S_IMPREF:
        resolve_as_used(l, int(l->impref.wanted_class), 0, r);
        if (r->sclass == S_TYPE && current_scope->own_symbol != nullptr)
            maybe_adjust_function_result_after_use(l, r);
        return;
    case S_HOSTREF:
        resolve_as_used(l, int(l->hostref.pending_class), l->flags, r);
        return;
    case S_REFERENCE: {
        Symbol *t = l->target;
        // The USE hides the host's entity; a reference that reaches nothing
        // yet takes the module's entity as well.
        if (t == nullptr || owned_by_host(t)) {
            l->target = r;
            return;
        }
        Symbol *tu = ultimate_target(t), *ru = ultimate_target(r);
        if (t == r || tu == ru || (generic_family(tu) && generic_family(ru)) ||
            (is_intrinsic_proc(tu) && is_intrinsic_proc(ru) &&
             tu->proc.intrinsic_index == ru->proc.intrinsic_index))
            return;
        display_error_message(MC_ERROR, 1177, l->name, r->name, owner_name(r), tu->name,
                              owner_name(tu));
        return;
    }
    default: break;
    }
    if (l->sclass == S_VARIABLE && l->storage_class == STG_RESULT) {
        display_error_message(MC_ERROR, 1178, m->name, l->name);
    } else if (l->sclass == S_NAME) {  // a dummy argument
        display_error_message(MC_ERROR, 1179, l->name, m->name);
    } else if ((l->sclass == S_GENERIC && r->sclass == S_GENERIC) ||
               (l->sclass == S_MODULE && r->sclass == S_MODULE)) {
        // The same kind of name: nothing to settle.
    } else {
        display_error_message(MC_ERROR, 1180, l->name, m->name);
    }
}

} // namespace

void end_use_statement(Symptr mp)
{
    if (mp == 0) return;
    Symbol *m = symptr_to_symbolptr(mp);
    Scope *cur = current_scope;

    // 1. The entry of this USE statement, alone.
    Use_node *u = use_node_of(cur, m);
    if (u == nullptr) Panic("P: ENDUSE - bad context");
    Use_node *older = u->next;
    u->next = nullptr;
    note_use_lists_changed();

    // 2. The program unit's own name imported.
    if (Symbol *o = cur->own_symbol; o != nullptr && through_entry(o->name, o->sclass, u) != nullptr)
        display_error_message(MC_ERROR, 1176, m->name, o->name, o->name);

    // 3. Every symbol the scope has met so far, from the last slot down.
    // The table is read afresh at each slot: a table only grows.  A module
    // name is never found through a USE list: empty slots and the names of
    // the modules used (which fill the table when modules use many others)
    // are passed over through the scope's record of the slots completion
    // visits.
    for (int64_t i = int64_t(cur->hash_size) - 1; i >= 0; --i) {
        i = completion_slot_at_or_below(cur, uint32_t(i));
        if (i < 0) break;
        Symbol *l = cur->hash[i];
        if (l == nullptr || l->scope_id == m->scope_id || l->sclass == S_MODULE) continue;
        Symbol *r = through_entry(l->name, l->sclass, u);
        if (r == nullptr) continue;
        complete_one(l, r, m);
    }

    // 4.
    u->next = older;
    note_use_lists_changed();
}

void iref_namelist_syms(Symbol *group)
{
    Cycle_check<Symbol_cell> cells;
    for (Symbol_cell *c = group->group.objects; c != nullptr; c = c->next) {
        if (cells.circle(c)) Panic("NAMELIST $X runs in a circle", group);
        Symbol *item = c->sym;
        if (item == nullptr || (item->flags & ATTR_INNER_REF)) continue;
        const Scope *owner = scope_of(item);
        if (owner != nullptr && owner->kind == SCOPE_MODULE &&
            !((item->sclass == S_ENTRY || item->sclass == S_PROCEDURE) &&
              result_variable(item) == nullptr))
            continue;
        flag(find_symptr(item), ATTR_INNER_REF);
        check_for_iref(item);
    }
}
