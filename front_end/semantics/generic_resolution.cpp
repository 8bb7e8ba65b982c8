// Generic resolution: which specific a reference through a generic name,
// a defined operator or defined assignment calls.
//
// The generic's own specifics are tried first.  Then each scope from the
// current one outwards (the global scope excluded) offers the generic of
// the same local name it declares and those its USE list reaches, first
// with the elemental rank 0 and then, when an actual is an array, at the
// rank of the first array actual; and, when none of those fits, the
// intrinsic of that name it declares or uses.  The own candidate and a
// scope's candidate that differ are ambiguous.  The last resort, for a
// generic name only, is the intrinsic of the generic's own name.
//
// The local name is the name the generic has where it is referenced: its
// own, or the local name a USE rename gave it.  Messages about the
// generic use it, save that "no specific match" names the generic itself.
//
// A specific chosen from another scope (an external procedure declared in
// a host's interface block, say) is made known in the current scope by a
// reference symbol, made once however often the scope resolves to it.

#include "semantics/generic_resolution.h"

#include <cctype>
#include <cstring>

#include "core/cycle_check.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/dispatch.h"
#include "semantics/argument_association.h"
#include "semantics/program_units.h"
#include "symbols/host_association.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

Symbol_cell *dummies_of(const Symbol *p)
{
    if (p->sclass == S_PROCEDURE) return p->proc.dummies;
    if (p->sclass == S_ENTRY) return p->entry.dummies;
    return nullptr;
}

bool is_generic(const Symbol *s) { return s != nullptr && s->sclass == S_GENERIC; }

bool belongs_to(const Symbol *s, const Scope *scope) { return scope != nullptr && s->scope_id == scope->id; }

// The name a USE rename gave the generic in the current scope: the first
// reference symbol, in slot order, whose chain ends at the generic.
Stringptr local_name_of(Symbol *generic)
{
    Scope *here = current_scope;
    Scope *own = scope_of(generic);
    if (belongs_to(generic, here) || (here->parent != nullptr && belongs_to(generic, here->parent)) ||
        (own != nullptr && own->kind == SCOPE_DERIVED_TYPE))
        return generic->name;
    for (uint32_t i = 0; i < here->hash_size; ++i) {
        Symbol *s = here->hash[i];
        if (s == nullptr || s->sclass != S_REFERENCE) continue;
        if (ultimate_target(s) != generic) continue;
        return s->name != 0 ? s->name : generic->name;
    }
    return generic->name;
}

// Counted as a subroutine when an intrinsic is tried: in the scope walk
// both subroutine type classes, in the fallback only the first, and never
// NULL.
bool tried_as_subroutine(const Symbol *i, bool scope_walk)
{
    if (scope_walk) return i->type == DT_SUBROUTINE || i->type == DT_SUBROUTINE_2;
    return i->type == DT_SUBROUTINE && i->len != GENERIC_NULL;
}

bool intrinsic_accepts(Symbol *i, Inode reference, Inode first_actual, bool scope_walk)
{
    if (tried_as_subroutine(i, scope_walk)) return check_intrinsic_subroutine(i, first_actual, 0) != 0;
    return evaluate_intrinsic_function(reference, i, 0, current_pu, 0) != 0;
}

bool intrinsic(const Symbol *s) { return s != nullptr && is_intrinsic_proc(s); }

// The intrinsic of the name that a scope offers: its own (or the one its
// generic of that name stands beside), else one its USE records give, by
// a rename to that local name or from a module used without ONLY.
Symbol *intrinsic_offered_by(Scope *s, Stringptr name)
{
    Symbol *i = find_in_scope(name, S_PROCEDURE, s, 1, 1);
    if (is_generic(i)) {
        if (intrinsic(i->gen.specific)) i = i->gen.specific;
        else if (intrinsic(i->gen.intrinsic_specific)) i = i->gen.intrinsic_specific;
    }
    if (intrinsic(i)) return i;
    Cycle_check<Use_node> uses;
    for (Use_node *u = s->use_list; u != nullptr; u = u->next) {
        if (uses.circle(u)) Panic("USE list runs in a circle");
        Cycle_check<Rename> renames;
        for (Rename *r = u->renames; r != nullptr; r = r->next) {
            if (renames.circle(r)) Panic("Rename list of a USE runs in a circle");
            if (r->local_name == name && r->entity != nullptr && intrinsic(ultimate_entity(r->entity)))
                return ultimate_entity(r->entity);
        }
        if (u->only || u->module == nullptr) continue;
        Symbol *m = find_in_scope(name, S_PROCEDURE, u->module, 1, 1);
        if (intrinsic(m)) return m;
    }
    return nullptr;
}

// The choice so far, and whether an ambiguity decided it.
struct Choice {
    Symbol *result = nullptr;
    bool ambiguous = false;
};

bool same_specific(Symbol *a, Symbol *b) { return procedure_of_specific(a) == procedure_of_specific(b); }

// The own candidate against a scope's candidate.
void report_ambiguity(Symbol *own, Symbol *other, Stringptr name)
{
    Symbol *p = procedure_of_specific(own), *q = procedure_of_specific(other);
    bool twice = own->name == other->name && p != nullptr && q != nullptr && is_proc_kind(p, PK_INTERFACE) &&
                 is_proc_kind(q, PK_INTERFACE);
    if (twice) display_error_message(MC_ERROR, 1098, own->name, name);
    else display_error_message(MC_ERROR, 3793, own->name, other->name, name);
}

// The candidate of one scope: its generic of the name, then the generics
// its USE list reaches; at rank 0, then at the elemental rank.
Symbol *candidate_of_scope(Scope *s, Symbol *generic, Stringptr name, Inode reference, Inode first_actual,
                           int rank)
{
    Symbol *h = find_in_scope(name, S_GENERIC, s, s->kind == SCOPE_ENTRY ? 0 : 1, 0);
    if (!is_generic(h)) h = nullptr;
    Symbol *r = nullptr;
    if (h != nullptr && h != generic) r = search_one_generic(h, reference, first_actual, 0);
    if (r == nullptr && s->use_list != nullptr)
        r = find_generic_in_use(generic, s->use_list, name, reference, first_actual, 0);
    if (r != nullptr || rank == 0) return r;
    if (h != nullptr) r = search_one_generic(h, reference, first_actual, rank);
    if (r == nullptr && s->use_list != nullptr)
        r = find_generic_in_use(generic, s->use_list, name, reference, first_actual, rank);
    return r;
}

Choice walk_scopes(Symbol *generic, Stringptr name, Inode reference, Inode first_actual)
{
    int rank = first_array_arg_rank(first_actual);
    Symbol *own = is_generic(generic) ? search_one_generic(generic, reference, first_actual, 0) : nullptr;
    Choice c;
    uint32_t levels = 0;
    for (Scope *s = current_scope; s != nullptr && s != global_scope && s->kind != SCOPE_GLOBAL; s = s->parent) {
        if (++levels > scope_number) Panic("Scope nesting failure for $T", name);
        Symbol *r = candidate_of_scope(s, generic, name, reference, first_actual, rank);
        if (own != nullptr && r != nullptr && !same_specific(own, r)) {
            report_ambiguity(own, r, name);
            c.result = own;
            c.ambiguous = true;
            return c;
        }
        if (own != nullptr || r != nullptr) {
            c.result = own != nullptr ? own : r;
            return c;
        }
        Symbol *i = intrinsic_offered_by(s, name);
        if (i != nullptr && intrinsic_accepts(i, reference, first_actual, true)) {
            c.result = i;
            return c;
        }
    }
    // The own candidate stands even when no scope below the global one is
    // open.
    c.result = own;
    return c;
}

// A reference symbol in the current scope for the procedure, made once: a
// later resolution to the same procedure finds the one made before.
Symbol *reference_in_current_scope(Stringptr name, Symbol *target)
{
    Scope *here = current_scope;
    uint32_t mask = here->hash_mask;
    uint32_t i = probe_start(name, mask), step = probe_step(name, mask);
    for (uint32_t probes = 0; probes <= mask; ++probes, i = (i + step) & mask) {
        Symbol *s = here->hash[i];
        if (s == nullptr) break;
        if (s->name == name && s->sclass == S_REFERENCE && ultimate_target(s) == target) return s;
    }
    return nullptr;
}

// Marks a local entity whose generated name would clash with the
// procedure's.  The mark of a NAMELIST group is kept in its group word,
// where the generated-name builder reads it.
void mark_name_clash(Symbol *procedure)
{
    Symbol *clash = find_name_clash(procedure, procedure->name, current_scope);
    if (clash == nullptr) return;
    if (clash->sclass == S_NAMELIST) clash->group.group_flags |= ATTR_NAME_CLASH;
    else clash->flags |= ATTR_NAME_CLASH;
}

// A procedure chosen from another scope becomes known in this one.  An
// intrinsic is not: the reference would call it EXTERNAL.
void make_known_here(Symbol *result)
{
    Symbol *p = result->sclass == S_REFERENCE ? ultimate_entity(result) : result;
    if (p->sclass == S_ENTRY) {
        const Symbol *owner = p->entry.procedure;
        if (owner != nullptr && is_proc_kind(owner, PK_MODULE)) return;
    } else if (p->sclass != S_PROCEDURE || p->pkind == PK_MODULE || p->pkind == PK_INTRINSIC) {
        return;
    }
    if (p->scope_id == 0 || belongs_to(p, current_scope)) return;
    mark_name_clash(p);
    if (reference_in_current_scope(p->name, p) != nullptr) return;
    Symbol *r = add_new_reference(p->name, current_scope, p);
    r->flags |= ATTR_DECLARED_PROC | ATTR_INVOKED;
    r->type = p->type;
    r->kind = p->kind;
    r->cdtype = p->cdtype;
}

// PRIVATE explicitly, or by the default of the module it belongs to.
bool is_private(const Symbol *p)
{
    if (p->access == ACCESS_PRIVATE) return true;
    if (p->access != ACCESS_NONE) return false;
    const Scope *s = scope_of(p);
    const Symbol *own = s != nullptr ? s->own_symbol : nullptr;
    return own != nullptr && own->sclass == S_MODULE && own->mod.default_access == ACCESS_PRIVATE;
}

bool is_current_or_host(const Scope *s)
{
    uint32_t levels = 0;
    for (const Scope *c = current_scope; c != nullptr; c = c->parent) {
        if (c == s) return true;
        if (++levels > scope_number) break;
    }
    return false;
}

bool is_assignment(Stringptr name) { return std::strcmp(strptr_to_charp(name), "=") == 0; }

// Reports the arguments of the reference against the chosen specific.
void check_arguments(Symbol *result, Stringptr name, Inode first_actual)
{
    Symbol *p = procedure_of_specific(result);
    if (p == nullptr || is_intrinsic_proc(p)) return;
    Stringptr shown = name_of_specific_in_messages(p, name);
    Symbol_cell *dummies = dummies_of(p);
    if (is_assignment(name) && dummies != nullptr && dummies->next != nullptr) {
        Symbol *second = dummies->next->sym;
        if (second->sclass >= S_NAME && (second->flags & (ATTR_POINTER | ATTR_ALLOCATABLE))) {
            const char *attribute = (second->flags & ATTR_ALLOCATABLE) ? "ALLOCATABLE" : "POINTER";
            display_error_message(MC_ERROR, 4871, shown, second, attribute);
            return;
        }
    }
    int code = p->sclass == S_PROCEDURE ? p->proc.known_code : 0;
    // The errors are reported; the specific is the answer all the same.
    (void)check_explicit_interface(shown, dummies, first_actual, code);
}

bool names_an_operator(Stringptr name)
{
    return !std::isalpha(static_cast<unsigned char>(strptr_to_charp(name)[0]));
}

// The last resort: the intrinsic of the generic's own name.
Symbol *intrinsic_fallback(Symbol *generic, Stringptr name, Inode reference, Inode first_actual, int report)
{
    if (names_an_operator(name)) {
        if (report) display_error_message(MC_ERROR, 3795, generic->name);
        return nullptr;
    }
    Symbol *i = look_for_intrinsic(generic);
    if (i != nullptr && intrinsic_accepts(i, reference, first_actual, false)) check_for_extension_intrinsic(nullptr, i);
    else i = nullptr;
    if (i == nullptr) {
        if (report) display_error_message(MC_ERROR, 3794, generic->name);
        return nullptr;
    }
    if (!report) return i;
    if (i->type == DT_SUBROUTINE) check_intrinsic_subroutine(i, first_actual, report);
    else if (!(tree_node(reference)->flags & NODE_FLAG_CONSTANT))
        evaluate_intrinsic_function(reference, i, 0, current_pu, report);
    return i;
}

} // namespace

Stringptr name_of_specific_in_messages(const Symbol *specific, Stringptr local_name)
{
    if (is_private(specific) && !is_current_or_host(scope_of(specific))) return local_name;
    return specific->name;
}

Symbol *find_generic(Symbol *generic, Inode reference, Inode first_actual, int report)
{
    Stringptr name = local_name_of(generic);
    Choice c = walk_scopes(generic, name, reference, first_actual);
    if (c.result == nullptr) return intrinsic_fallback(generic, name, reference, first_actual, report);
    if (c.ambiguous) return c.result;
    make_known_here(c.result);
    if (report) check_arguments(c.result, name, first_actual);
    return c.result;
}
