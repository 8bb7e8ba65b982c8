// The end-of-scope work of program units and subprograms, and the scans
// that settle what the names of contained procedures mean once every
// sibling and module procedure is known.
#include "symbols/end_of_units.h"
#include "core/parse_tree.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/type_codes.h"
#include "core/alloc.h"
#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/end_of_scope.h"
#include "diagnostics/error_location.h"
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
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/type_declarations.h"
#include "core/type_spec.h"
#include "symbols/use_completion.h"

namespace {



// The own scope of a procedure, or null when it has none.
Scope *proc_scope(const Symbol *p)
{
    return is_proc(p) && p->proc.own_scope_id != 0 ? get_scope(p->proc.own_scope_id) : nullptr;
}

// The own symbol's procedure kind, or -1.
int own_kind(const Symbol *own) { return own != nullptr && is_proc(own) ? own->pkind : -1; }

bool is_subroutine(const Symbol *s) { return is_subroutine_type(s->type); }

// A procedure is pure when it is PURE, or ELEMENTAL without IMPURE.
bool is_pure(const Symbol *p)
{
    return (p->eflags & EATTR_PURE) != 0 ||
           ((p->eflags & EATTR_ELEMENTAL) != 0 && (p->eflags & EATTR_IMPURE) == 0);
}

// Whether, with the save setting, every local of the scope named by own is
// SAVEd: always in a module or submodule; otherwise unless the unit may
// call itself.
bool saves_all(const Symbol *own)
{
    if (!save_option || own == nullptr) return false;
    const Symbol *u = own;
    if (u->sclass == S_ENTRY && u->entry.procedure != nullptr) u = u->entry.procedure;
    if (u->sclass == S_MODULE || u->sclass == S_SUBMODULE) return true;
    if (u->flags & ATTR_RECURSIVE) return false;
    return is_proc_kind(u, PK_MAIN) || !recursive_option || (u->eflags & EATTR_NO_SELF_CALL) != 0 ||
           (u->type == DT_CHARACTER && u->len == int32_t(LEN_ASSUMED));
}

bool on_list(const Symbol_cell *list, const Symbol *s)
{
    Cycle_check<const Symbol_cell> check;
    for (const Symbol_cell *c = list; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("List of $X runs in a circle", s);
        if (c->sym == s) return true;
    }
    return false;
}

// The members of a procedure's two inner-reference lists, kept while one
// end-of-scope pass runs so that the test before each push is no walk of
// lists that grow with every entity recorded.  The lists only grow at
// their heads (push_cell), so the cells met from the head down to the head
// last seen are the new ones; a head not met again means the list was
// made anew, and it is read whole.
struct Iref_members {
    const Symbol_cell *head1 = nullptr, *head2 = nullptr;
    std::unordered_set<const Symbol *> members;
};

struct Iref_index {
    std::unordered_map<const Symbol *, Iref_members> by_procedure;
};

// The index of the pass under way, or null outside a pass (on_list then
// answers).  Cells are never freed during a pass, so a head pointer seen
// stays the same cell.
Iref_index *iref_index = nullptr;

// Keeps an index for the pass of its lifetime, unless an enclosing pass
// has one already.
struct Iref_pass {
    Iref_index index;
    bool owner;
    Iref_pass() : owner(iref_index == nullptr)
    {
        if (owner) iref_index = &index;
    }
    ~Iref_pass()
    {
        if (owner) iref_index = nullptr;
    }
    Iref_pass(const Iref_pass &) = delete;
    Iref_pass &operator=(const Iref_pass &) = delete;
};

// Brings one list's members up to date: adds the cells pushed since the
// head last seen, or every cell when that head is gone.
void sync_iref_list(const Symbol_cell *list, const Symbol_cell **seen, Iref_members *m, const Symbol *s,
                    bool *rebuild)
{
    if (list == *seen) return;
    Cycle_check<const Symbol_cell> check;
    for (const Symbol_cell *c = list;; c = c->next) {
        if (c == *seen) {
            for (const Symbol_cell *n = list; n != c; n = n->next) m->members.insert(n->sym);
            *seen = list;
            return;
        }
        if (c == nullptr) break;
        if (check.circle(c)) Panic("List of $X runs in a circle", s);
    }
    *rebuild = true;
}

bool on_iref_lists(const Symbol *own, const Symbol *x)
{
    if (iref_index == nullptr) return on_list(own->proc.host_list1, x) || on_list(own->proc.host_list2, x);
    auto [it, fresh] = iref_index->by_procedure.try_emplace(own);
    Iref_members *m = &it->second;
    bool rebuild = fresh;
    if (!rebuild) sync_iref_list(own->proc.host_list1, &m->head1, m, x, &rebuild);
    if (!rebuild) sync_iref_list(own->proc.host_list2, &m->head2, m, x, &rebuild);
    if (rebuild) {
        m->members.clear();
        for (const Symbol_cell *list : {own->proc.host_list1, own->proc.host_list2}) {
            Cycle_check<const Symbol_cell> check;
            for (const Symbol_cell *c = list; c != nullptr; c = c->next) {
                if (check.circle(c)) Panic("List of $X runs in a circle", x);
                m->members.insert(c->sym);
            }
        }
        m->head1 = own->proc.host_list1;
        m->head2 = own->proc.host_list2;
    }
    return m->members.count(x) != 0;
}

// check_for_iref, once: an entity already on one of the inner-reference
// lists of the current scope's procedure is not pushed again (the own
// symbol, for one, is reached both as the unit and as an entry of its
// table).
void record_iref(Symbol *x)
{
    const Symbol *own = current_scope->own_symbol;
    if (own != nullptr && is_proc(own) && on_iref_lists(own, x)) return;
    check_for_iref(x);
}

// Neither invoked nor passed as an actual argument.
bool unused_proc(const Symbol *p) { return (p->flags & (ATTR_INVOKED | ATTR_ACTUAL_ARG)) == 0; }

// 1147: a derived type named here but never defined.
void type_never_defined(Symbol *t, Queued_message **queue)
{
    if (t->sclass == S_TYPE && t->dt.own_scope == nullptr) add_msg(queue, t, 1147, MC_ERROR);
}

// An ENTRY of the unit whose own symbol is own.
bool entry_of(const Symbol *e, const Symbol *own)
{
    return own != nullptr && e->sclass == S_ENTRY && e->entry.procedure == own;
}

// A reference (class 19) or MODULE PROCEDURE name (class 20): an untyped
// ENTRY of this unit that it leads to gets its implicit type first, so that
// the reference takes the type.
void settle_reference(Symbol *r, Symbol *own, Queued_message **queue)
{
    if (r->target != nullptr) {
        Symbol *t = ultimate_target(r->target);
        if (entry_of(t, own) && t->type == 0) implicit_type(t, queue);
    }
    complete_reference(r, queue);
}

// The result of an ENTRY of this unit (its result-of link followed through
// references).
bool entry_result(const Symbol *x, const Symbol *own)
{
    if (x->result_of == nullptr) return false;
    return entry_of(ultimate_target(x->result_of), own);
}

// The inner-reference bit of an ENTRY's result goes to the unit's own
// result, which is recorded at the end; a unit without a result is itself
// recorded at once.
void pass_inner_ref_to_unit(Symbol *own, bool *result_marked)
{
    Symbol *r = result_variable(own);
    if (r != nullptr) r = ultimate_target(r);
    if (r != nullptr) {
        if (!*result_marked) {
            r->flags |= ATTR_INNER_REF;
            *result_marked = true;
        }
        return;
    }
    own->flags |= ATTR_INNER_REF;
    record_iref(own);
}

// An entity referenced from an inner scope is recorded on the unit's
// inner-reference lists.
void record_inner_ref(Symbol *x, Symbol *own, bool *result_marked)
{
    if ((x->flags & ATTR_INNER_REF) == 0) return;
    if (own != nullptr && is_proc(own) && entry_result(x, own)) {
        pass_inner_ref_to_unit(own, result_marked);
        return;
    }
    record_iref(x);
}

// The unit's result, once it got the inner-reference bit, is recorded
// unless one of the lists has it already.
void record_unit_result(Symbol *own, bool result_marked)
{
    if (!result_marked || own == nullptr || !is_proc(own)) return;
    Symbol *r = result_variable(own);
    if (r == nullptr) return;
    record_iref(ultimate_target(r));
}

// The statement-function definitions of a procedure of kind 0: a second
// definition is reported (1869, located at it), a head of bad syntax is
// queued (1941), and otherwise the name is a statement function.
void settle_statement_function(Symbol *p, Queued_message **queue)
{
    Place_cell *first = p->proc.stmtfn_defn;
    if (first->next != nullptr) {
        Stringptr file;
        int32_t line;
        decode_lineno_info(first->file, int32_t(first->line), &file, &line);
        const char *file_name = file != 0 ? strptr_to_charp(file) : mainfilename;
        if (file_name == nullptr) file_name = "";
        Cycle_check<Place_cell> check;
        for (Place_cell *c = first->next; c != nullptr; c = c->next) {
            if (check.circle(c)) Panic("Definition list of $X runs in a circle", p);
            uint64_t at = uint64_t(c->file) | (uint64_t(c->line) << 32);
            push_error_location_if_set(at);
            display_error_message(MC_ERROR, 1869, p, line, file_name);
            pop_error_context_if_location_set(at);
        }
        return;
    }
    if (first->node != 0 && bad_syntax_for_stmt_fn_defn(first->node)) {
        add_msg(queue, p, 1941, MC_ERROR);
        return;
    }
    // Not through set_pclass: it takes a definition met for a procedure
    // already known as a redefinition.
    p->pkind = PK_STMT_FN;
    if (p->type == 0) implicit_type(p, queue);
}

bool has_stmt_fn_definitions(const Symbol *p)
{
    return is_proc_kind(p, PK_UNKNOWN) && p->proc.stmtfn_defn != nullptr;
}

// Implicit typing of an untyped procedure: only of the kinds that may be
// functions of their own (with kind 5 where the caller allows it).
bool typable_procedure(const Symbol *p, bool internal_too)
{
    switch (p->pkind) {
    case PK_EXTERNAL:
    case PK_DUMMY:
    case PK_IMPLICIT_EXTERNAL:
    case PK_STMT_FN: return true;
    case PK_INTERNAL: return internal_too;
    default: return false;
    }
}

// The names of a contained procedure's scope still unclassified that were
// passed on or referenced: they are the scope's own variables, with their
// implicit type and a storage class by the scope's SAVE-all state.  Only
// referenced (not passed on, not a pointer target, no default
// initialisation): 1107.
void settle_passed_names(Scope *s, bool report, Queued_message **queue)
{
    Scope *saved = current_scope;
    current_scope = s;
    for (uint32_t i = s->hash_size; i-- > 0;) {
        if (i >= s->hash_size) continue;
        Symbol *x = s->hash[i];
        if (x == nullptr || x->sclass != S_NAME) continue;
        uint32_t a = x->flags;
        if ((a & (ATTR_ACTUAL_ARG | ATTR_PTR_INIT_TARGET)) == 0 &&
            (x->eeflags & EEATTR_DECL_REFERENCED) == 0)
            continue;
        symbol_set_type(x, S_VARIABLE);
        if (x->sclass != S_VARIABLE) continue;
        if (x->type == 0) implicit_type(x, queue);
        Symbol *dt = type_is_derived(x->type) ? ultimate_target(symptr_to_symbolptr(x->type)) : nullptr;
        bool default_init = dt != nullptr && dt->sclass == S_TYPE && (dt->dt.type_flags & TF_DEFAULT_INIT);
        if (report && (a & (ATTR_ACTUAL_ARG | ATTR_TARGET | ATTR_PTR_INIT_TARGET)) == 0 &&
            !default_init && !syntax_error)
            add_msg(queue, x, 1107, MC_WARNING);
        // A SAVEd name is static whatever the scope's SAVE-all state.
        if (x->ai == nullptr && !(x->type == DT_CHARACTER && x->len < 0) && (x->flags & ATTR_DUMMY) == 0)
            x->storage_class = s->save_all != 0 || (x->flags & ATTR_SAVE) ? STG_STATIC : STG_AUTOMATIC;
    }
    current_scope = saved;
}

// The NAMELIST groups used from an inner scope pass that use on to their
// objects, which a transfer reaches indirectly.
void namelist_inner_refs(Scope *s)
{
    for (uint32_t i = s->hash_size; i-- > 0;) {
        if (i >= s->hash_size) continue;
        Symbol *g = s->hash[i];
        if (g != nullptr && g->sclass == S_NAMELIST && (g->group.group_flags & ATTR_INNER_REF))
            iref_namelist_syms(g);
    }
}

// Whether a scope lies inside a module or submodule.
bool inside_module(const Scope *s)
{
    for (; s != nullptr; s = s->parent)
        if (s->kind == SCOPE_MODULE || s->kind == SCOPE_SUBMODULE) return true;
    return false;
}

// Turns x into a reference to t, keeping its attribute bits.
void make_reference(Symbol *x, Symbol *t)
{
    x->sclass = S_REFERENCE;
    x->pkind = PK_UNKNOWN;
    clear_class_fields(x);
    x->target = t;
}

// Step 1 of scan_internal: the names of P's scope that stand for sibling
// internal procedures.
// The siblings by name, in list order, read once for all the internal
// procedures of one host: only a sibling whose name stands in P's scope
// (or is P's own) can be found there, so P's names pick the siblings to
// settle and the list order is kept by their places on it.
struct Sibling_index {
    bool built = false;
    std::vector<Symbol *> order;
    std::unordered_map<Stringptr, std::vector<uint32_t>> places;
};

void index_siblings(Symbol *p, Symbol_cell *siblings, Sibling_index *index)
{
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = siblings; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("List of internal procedures of $X runs in a circle", p);
        Symbol *q = c->sym;
        if (q == nullptr) continue;
        index->places[q->name].push_back(uint32_t(index->order.size()));
        index->order.push_back(q);
    }
    index->built = true;
}

// The places of the siblings that P's scope may name, in list order.
std::vector<uint32_t> siblings_named_in(const Symbol *p, const Scope *ps, const Sibling_index &index)
{
    std::vector<uint32_t> found;
    auto add = [&](Stringptr name) {
        auto it = index.places.find(name);
        if (it != index.places.end()) found.insert(found.end(), it->second.begin(), it->second.end());
    };
    if (ps->own_symbol != nullptr) add(ps->own_symbol->name);
    add(p->name);
    if (ps->hash != nullptr)
        for (uint32_t i = 0; i < ps->hash_size; ++i)
            if (const Symbol *x = ps->hash[i]) add(x->name);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void settle_sibling_names(Symbol *p, Scope *ps, Symbol_cell *siblings, Sibling_index *index,
                          Queued_message **queue)
{
    if (!index->built) index_siblings(p, siblings, index);
    for (uint32_t place : siblings_named_in(p, ps, *index)) {
        Symbol *q = index->order[place];
        Symbol *x = find_in_scope(q->name, S_PROCEDURE, ps, 1, 0);
        // Only a name of P's own table: a reference leads elsewhere.
        if (x == nullptr || x == q || x->scope_id != ps->id) continue;
        if (x->sclass == S_HOSTREF) {
            if (ultimate_link_target(x) != q) Panic("Hostref $X not $X", x, q);
            Symbol *t = x->target;
            make_reference(x, t);
            continue;
        }
        bool pending_proc = is_proc_kind(x, PK_UNKNOWN);
        bool plain_name = x->sclass == S_NAME && x->ai == nullptr && (x->flags & ATTR_DATA_OBJECT) == 0;
        if (!pending_proc && !plain_name) continue;
        if (x->flags & ATTR_ACTUAL_ARG) {
            add_msg2(queue, x, p, 1153, MC_EXTENSION_F2008);
            q->flags |= ATTR_ACTUAL_ARG | ATTR_INNER_REF;
        } else if (x->flags & ATTR_PTR_INIT_TARGET) {
            q->flags |= ATTR_PTR_INIT_TARGET | ATTR_INNER_REF;
        }
        make_reference(x, q);
    }
}

// A link settled in P's scope records its entity on the lists of the
// entity's own scope, when P is a module procedure or lies in a module.
void record_in_target_scope(Symbol *e)
{
    Scope *ts = is_proc(e) && e->proc.own_scope_id != 0 ? proc_scope(e) : scope_of(e);
    if (ts == nullptr) return;
    Scope *saved = current_scope;
    current_scope = ts;
    record_iref(e);
    current_scope = saved;
}

// Whether the links settled in P's scope record their entities: in a
// module procedure (a separate module procedure body is one too), and in
// an internal procedure while a module is being ended.
bool records_links(const Symbol *p, const Scope *ps)
{
    return p->pkind == PK_MODULE || p->pkind == PK_SEPARATE ||
           (p->pkind == PK_INTERNAL && inside_module(ps));
}

// Settles the forward references to m made in P's scope.  A link to m
// settled on the way (the host's name standing for its result) records m
// as step 3 records the entities of the links it settles; otherwise m
// would miss its host's lists.
void settle_forward_references(Symbol *p, Scope *ps, Symbol *m)
{
    bool had = (m->flags & ATTR_INNER_REF) != 0;
    find_forward_reference_to_modproc(p, m, ps);
    if (!had && (m->flags & ATTR_INNER_REF) && records_links(p, ps)) record_in_target_scope(m);
}

// Step 2 of scan_internal: forward references to module procedures (and
// to the ENTRYs of a module procedure that is not P's host), in the order
// of the module's list, each procedure followed by its ENTRYs.  Only a
// procedure or ENTRY whose name stands in P's scope (or is P's own) can be
// found there, so the module's procedures are read once by name and by the
// names of their ENTRYs, and P's names pick the ones to settle; their
// places on the list keep the order.
void index_modprocs(Symbol *p, Symbol_cell *modprocs, Modproc_index *index)
{
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = modprocs; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("List of module procedures of $X runs in a circle", p);
        Symbol *m = c->sym;
        uint32_t place = uint32_t(index->order.size());
        index->order.push_back(m);
        if (m == nullptr) continue;
        index->places[m->name].push_back(place);
        if ((m->flags & ATTR_HAS_ENTRIES) == 0) continue;
        Scope *ms = proc_scope(m);
        if (ms == nullptr) continue;
        for (uint32_t i = ms->hash_size; i-- > 0;) {
            Symbol *r = ms->hash[i];
            if (r == nullptr || r->sclass != S_REFERENCE || r->target == nullptr) continue;
            Symbol *e = ultimate_target(r);
            if (e->sclass == S_ENTRY && e->entry.procedure == m) index->entry_places[e->name].push_back(place);
        }
    }
    index->built = true;
}

// The places of the module procedures P's scope may name (twice the
// place, plus 1 where it is one of the procedure's ENTRYs that is named),
// in list order.
std::vector<uint64_t> modprocs_named_in(const Symbol *p, const Scope *ps, const Modproc_index &index)
{
    std::vector<uint64_t> found;
    auto add = [&](Stringptr name) {
        if (auto it = index.places.find(name); it != index.places.end())
            for (uint32_t place : it->second) found.push_back(uint64_t(place) * 2);
        if (auto it = index.entry_places.find(name); it != index.entry_places.end())
            for (uint32_t place : it->second) found.push_back(uint64_t(place) * 2 + 1);
    };
    if (ps->own_symbol != nullptr) add(ps->own_symbol->name);
    add(p->name);
    if (ps->hash != nullptr)
        for (uint32_t i = 0; i < ps->hash_size; ++i)
            if (const Symbol *x = ps->hash[i]) add(x->name);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void settle_module_procedure_names(Symbol *p, Scope *ps, Symbol_cell *modprocs, Modproc_index *index)
{
    if (modprocs == nullptr) return;
    if (!index->built) index_modprocs(p, modprocs, index);
    Symbol *host = ps->parent != nullptr ? ps->parent->own_symbol : nullptr;
    for (uint64_t at : modprocs_named_in(p, ps, *index)) {
        Symbol *m = index->order[at / 2];
        if (m == nullptr || m == p) continue;
        if (at % 2 == 0) {
            settle_forward_references(p, ps, m);
            continue;
        }
        if ((m->flags & ATTR_HAS_ENTRIES) == 0 || m == host) continue;
        Scope *ms = proc_scope(m);
        if (ms == nullptr) continue;
        for (uint32_t i = ms->hash_size; i-- > 0;) {
            if (i >= ms->hash_size) continue;
            Symbol *r = ms->hash[i];
            if (r == nullptr || r->sclass != S_REFERENCE || r->target == nullptr) continue;
            Symbol *e = ultimate_target(r);
            if (e->sclass == S_ENTRY && e->entry.procedure == m) settle_forward_references(p, ps, e);
        }
    }
}

// A procedure of kind 12 in P's scope naming a procedure of the enclosing
// scope becomes a reference to it; the bindings of P's types follow.
bool settle_as_host_procedure(Symbol *x, Scope *ps)
{
    if (ps->parent == nullptr) return false;
    Symbol *f = find_in_own_table(x->name, ps->parent);
    if (f == nullptr || f == x || !is_proc(f)) return false;
    clear_entity_and_class_fields(x);
    x->sclass = S_REFERENCE;
    x->target = f;
    f->flags |= ATTR_INNER_REF;
    uint32_t types = 0;
    for (Symbol *t = ps->first_type; t != nullptr; t = t->dt.next_type) {
        if (++types > n_symbols) Panic("Type chain of $P runs in a circle", ps);
        uint32_t bindings = 0;
        for (Symbol *b = t->dt.bindings; b != nullptr; b = b->tbp.next_binding) {
            if (++bindings > n_symbols) Panic("Binding chain of $X runs in a circle", t);
            if (b->tbp.procedure == x) b->tbp.procedure = f;
            if (b->tbp.interface == x) b->tbp.interface = f;
        }
    }
    return true;
}

// Step 3 of scan_internal.
void complete_procedures(Symbol *p, Scope *ps, Queued_message **queue)
{
    bool record_links = records_links(p, ps);
    for (uint32_t i = ps->hash_size; i-- > 0;) {
        if (i >= ps->hash_size) continue;
        Symbol *x = ps->hash[i];
        if (x == nullptr) continue;
        if (has_stmt_fn_definitions(x)) settle_statement_function(x, queue);
        if (is_proc_kind(x, PK_UNKNOWN)) {
            lookup_intrinsic(x, queue);
            if (x->pkind == PK_IMPLICIT_EXTERNAL && x->type == 0) implicit_type(x, queue);
        } else if (x->sclass == S_HOSTREF) {
            Symbol *e = ultimate_link_target(x);
            bool had = (e->flags & ATTR_INNER_REF) != 0;
            resolve_as_host(x);
            e = ultimate_target(x);
            if (!had && record_links && e != x) record_in_target_scope(e);
        } else if (is_proc_kind(x, PK_PENDING)) {
            if (!settle_as_host_procedure(x, ps)) settle_pending_procedure(x, queue);
        }
    }
}

void scan_internal_indexed(Symbol *p, Symbol_cell *siblings, Sibling_index *index, Symbol_cell *modprocs,
                           Modproc_index *modproc_index, Queued_message **queue)
{
    Scope *ps = p != nullptr ? proc_scope(p) : nullptr;
    if (ps == nullptr) return;
    Iref_pass pass;
    Scope *saved = current_scope;
    current_scope = ps;

    settle_sibling_names(p, ps, siblings, index, queue);
    settle_module_procedure_names(p, ps, modprocs, modproc_index);
    complete_procedures(p, ps, queue);
    for (uint32_t i = ps->hash_size; i-- > 0;) {
        if (i >= ps->hash_size) continue;
        Symbol *g = ps->hash[i];
        if (g != nullptr && g->sclass == S_GENERIC) check_generic(g, nullptr);
    }

    current_scope = saved;
}

} // namespace

void scan_internal(Symbol *p, Symbol_cell *siblings, Symbol_cell *modprocs, Queued_message **queue)
{
    Sibling_index index;
    Modproc_index modproc_index;
    scan_internal_indexed(p, siblings, &index, modprocs, &modproc_index, queue);
}

void scan_modproc(Symbol *p, Symbol *parent, Queued_message **queue)
{
    Modproc_index index;
    scan_modproc_indexed(p, parent, &index, queue);
}

void scan_modproc_indexed(Symbol *p, Symbol *parent, Modproc_index *modproc_index, Queued_message **queue)
{
    if (p == nullptr || !is_proc(p)) return;
    Symbol_cell *modprocs = nullptr;
    if (parent != nullptr && parent->sclass == S_MODULE) modprocs = parent->mod.modprocs;
    else if (parent != nullptr && parent->sclass == S_SUBMODULE) modprocs = parent->submod.modprocs;

    Iref_pass pass;
    Sibling_index none;
    scan_internal_indexed(p, nullptr, &none, modprocs, modproc_index, queue);
    // The internal procedures of a module procedure see each other and the
    // module's procedures.
    Symbol_cell *internals = p->proc.internal_procs;
    Sibling_index index;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = internals; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("List of internal procedures of $X runs in a circle", p);
        if (c->sym != nullptr) scan_internal_indexed(c->sym, internals, &index, modprocs, modproc_index, queue);
    }
    check = Cycle_check<Symbol_cell>{};
    for (Symbol_cell *c = internals; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("List of internal procedures of $X runs in a circle", p);
        Scope *s = c->sym != nullptr ? proc_scope(c->sym) : nullptr;
        if (s != nullptr) settle_passed_names(s, false, queue);
    }
    if (Scope *own = proc_scope(p)) settle_passed_names(own, true, queue);
}

namespace {

// What the end of a scope carries while it walks the scope's table.
struct Scope_end {
    Scope *s = nullptr;
    Symbol *own = nullptr;
    bool unit = false;                    // the scope is a procedure's own
    bool subprogram = false;              // the end of a subprogram, not of a program unit
    int ok = -1;                          // the procedure kind of the scope's own symbol
    bool interface_body = false;
    bool generics_checked_later = false;  // its host's scan checks the generics
    bool own_checked = false;             // the own symbol is checked already
    bool result_marked = false;
    Queued_message *queue = nullptr;
};

// Whether the scope's USE list is checked at its end: not a list borrowed
// from another scope, which that scope checks.
bool uses_to_check(const Scope *s)
{
    return s->use_list != nullptr && !wuei_option && (s->flags & SCOPE_BORROWED_LISTS) == 0;
}

// The walk's state at the end of the current scope.
Scope_end ending_scope(bool subprogram)
{
    Scope_end e;
    e.s = current_scope;
    e.own = e.s->own_symbol;
    e.unit = e.own != nullptr && is_proc(e.own);
    e.subprogram = subprogram;
    return e;
}

// The use checks of one name, by its class.
void check_name_uses(Symbol *x, Scope_end &e)
{
    check_generic_has_specifics(x, &e.queue);
    if (x->sclass == S_TYPE) {
        type_never_defined(x, &e.queue);
    } else if (x->sclass == S_NAME) {
        check_namesym(x, &e.queue);
    } else if (x->sclass == S_VARIABLE) {
        // The variables of a module read from its information file are not
        // checked, nor those of an interface body.
        if (!in_notpresent_module && !(e.subprogram && e.interface_body)) check_varsym(x, &e.queue);
    } else if (is_proc(x) && unused_proc(x)) {
        if (!e.subprogram ||
            (x->result_of == nullptr && !(e.interface_body && (x->flags & ATTR_DUMMY))))
            check_unused_proc(x, &e.queue);
    }
}

// A reference or module procedure name of a subprogram, once settled: an
// ENTRY of the unit referenced from an inner procedure passes the inner
// reference to the unit; a dummy of a separate module procedure so
// referenced is recorded.
void pass_on_inner_reference(Symbol *x, Scope_end &e)
{
    if (x->sclass != S_REFERENCE || x->target == nullptr) return;
    Symbol *t = ultimate_target(x);
    if (e.unit && entry_of(t, e.own) && (t->flags & ATTR_INNER_REF) && result_variable(t) == nullptr)
        pass_inner_ref_to_unit(e.own, &e.result_marked);
    if (e.ok == PK_SEPARATE && (t->flags & ATTR_DUMMY) && (t->flags & ATTR_INNER_REF))
        record_iref(t);
}

// A host-reference link of a subprogram is settled now when what it says
// cannot change: a variable set, a named constant referenced, or an entity
// of the parent itself.
void settle_subprogram_link(Symbol *x, const Scope_end &e)
{
    Symbol *entity = ultimate_link_target(x);
    Symbol *direct = x->target;
    bool set_variable = (x->flags & ATTR_VALUE_SET) && entity->sclass == S_VARIABLE;
    bool referenced_constant = (x->flags & ATTR_REFERENCED) && entity->sclass == S_PARAMETER;
    bool from_parent = direct != nullptr && e.s->parent != nullptr &&
                       direct->scope_id == e.s->parent->id && direct->sclass != S_HOSTREF;
    if (set_variable || referenced_constant || from_parent) resolve_as_host(x);
}

// Settles the names whose class says all there is to do.  True when the
// name needs nothing more.
bool settle_by_class(Symbol *x, Scope_end &e)
{
    switch (x->sclass) {
    case S_HOSTREF:
        if (e.subprogram) settle_subprogram_link(x, e);
        else resolve_as_host(x);
        return true;
    case S_REFERENCE:
    case S_MODPROC:
        settle_reference(x, e.unit ? e.own : nullptr, &e.queue);
        if (e.subprogram) pass_on_inner_reference(x, e);
        return true;
    case S_IMPREF: resolve_impreference(x); return true;
    case S_GENERIC:
        if (check_generic_specific_in_set(x, &e.queue) == 0 && !e.generics_checked_later)
            check_generic(x, &e.queue);
        return true;
    case S_LABEL: check_label_defined(x, &e.queue); return true;
    case S_COMMON:
        if (e.s->save_all != 0) x->common.common_flags |= COMMON_SAVE;
        return true;
    default: return x->sclass < S_NAME;
    }
}

// An entity of a program unit: pending procedures, statement functions,
// intrinsics, typing and storage, then its consistency.
void settle_unit_entity(Symbol *x, Scope_end &e)
{
    if (is_proc_kind(x, PK_PENDING)) {
        settle_pending_procedure(x, &e.queue);
        return;
    }
    if (has_stmt_fn_definitions(x)) {
        settle_statement_function(x, &e.queue);
        if (x->pkind == PK_STMT_FN && unused_proc(x)) check_unused_proc(x, &e.queue);
    }
    if (is_proc_kind(x, PK_UNKNOWN) || (is_proc_kind(x, PK_INTRINSIC) && x->proc.intrinsic_index == 0))
        lookup_intrinsic(x, &e.queue);
    if (x->type == 0 && (!is_proc(x) || typable_procedure(x, false))) implicit_type(x, &e.queue);
    if (x->sclass == S_VARIABLE && x->storage_class == STG_UNDECIDED) set_var_storage(x);
    record_inner_ref(x, e.unit ? e.own : nullptr, &e.result_marked);
    if (!(x == e.own && e.own_checked)) consistency_check(x, &e.queue);
    check_procedure_common_clash(x, &e.queue);
}

// An entity of a subprogram.
void settle_subprogram_entity(Symbol *x, Scope_end &e)
{
    // A name with statement-function definitions is settled by the scan of
    // its host; looked up as an intrinsic here, it would be taken for an
    // external procedure and its definitions lost.
    if ((is_proc_kind(x, PK_UNKNOWN) && !has_stmt_fn_definitions(x) &&
         ((x->flags & ATTR_EXPLICIT_TYPE) || e.ok == PK_INTERFACE)) ||
        (is_proc_kind(x, PK_INTRINSIC) && x->proc.intrinsic_index == 0))
        lookup_intrinsic(x, &e.queue);
    if (x->type == 0) {
        bool typed;
        if (is_proc(x)) typed = typable_procedure(x, true);
        else if (x->sclass == S_NAME)
            typed = (x->flags == 0 && (x->eeflags & EEATTR_DECL_REFERENCED) == 0) ||
                    (x->flags & ~(ATTR_ACTUAL_ARG | ATTR_PTR_INIT_TARGET)) != 0;
        else typed = true;
        if (typed) implicit_type(x, &e.queue);
    }
    if (x->sclass == S_VARIABLE && x->ai == nullptr && x->storage_class == STG_UNDECIDED) set_var_storage(x);
    record_inner_ref(x, e.unit ? e.own : nullptr, &e.result_marked);
    consistency_check(x, &e.queue);
    check_procedure_common_clash(x, &e.queue);
}

// Every name of the scope's table, from the last slot to the first (the
// table may shrink under the walk).
void settle_table(Scope_end &e)
{
    Scope *s = e.s;
    for (uint32_t i = s->hash_size; i-- > 0;) {
        if (i >= s->hash_size) continue;
        Symbol *x = s->hash[i];
        if (x == nullptr) continue;
        check_name_uses(x, e);
        if (settle_by_class(x, e)) continue;
        if (e.subprogram) settle_subprogram_entity(x, e);
        else settle_unit_entity(x, e);
    }
}

// The internal procedures of a program unit, or the module procedures of
// a submodule, scanned now that the unit's names are known.
void scan_contained(Scope_end &e)
{
    Symbol *own = e.own;
    if (e.unit) {
        Symbol_cell *internals = own->proc.internal_procs;
        Sibling_index index;
        Cycle_check<Symbol_cell> check;
        for (Symbol_cell *c = internals; c != nullptr; c = c->next) {
            if (check.circle(c)) Panic("List of internal procedures of $X runs in a circle", own);
            if (c->sym == nullptr) continue;
            scan_internal_indexed(c->sym, internals, &index, nullptr, nullptr, &e.queue);
            if (Scope *is = proc_scope(c->sym)) settle_passed_names(is, true, &e.queue);
        }
    } else if (own != nullptr && own->sclass == S_SUBMODULE) {
        Modproc_index index;
        Cycle_check<Symbol_cell> check;
        for (Symbol_cell *c = own->submod.modprocs; c != nullptr; c = c->next) {
            if (check.circle(c)) Panic("List of module procedures of $X runs in a circle", own);
            scan_modproc_indexed(c->sym, own, &index, &e.queue);
        }
    }
}

// The program unit's own symbol: its inner reference, the consistency of
// an external subprogram not yet checked through a call, and its type.
void settle_unit_symbol(Scope_end &e)
{
    Symbol *own = e.own;
    if (result_variable(own) == nullptr && !is_subroutine(own)) record_iref(own);
    if (own->pkind == PK_EXTERNAL && result_variable(own) == nullptr && own->scope_id != e.s->id &&
        !((own->flags & ATTR_INVOKED) && (own->flags & ATTR_RECURSIVE) == 0)) {
        consistency_check(own, &e.queue);
        e.own_checked = true;
    }
    // A main program has no type any more than BLOCK DATA has: typing it
    // would report its name under IMPLICIT NONE.
    if (own->type == 0 && own->pkind != PK_BLOCK_DATA && own->pkind != PK_MAIN)
        implicit_type(own, &e.queue);
}

// A function interface body typed with a derived type of its host that it
// names without defining it: the type is the host's.
void take_host_result_type(Scope *s, Symbol *own)
{
    if (s->parent == global_scope || !type_is_derived(own->type)) return;
    Symbol *old = symptr_to_symbolptr(own->type);
    if (old->sclass != S_TYPE || old->dt.own_scope != nullptr) return;
    Scope *saved = current_scope;
    current_scope = s->parent;
    Symbol *found = s->parent != nullptr ? findsym(old->name, S_TYPE) : nullptr;
    current_scope = saved;
    Symbol *t = found != nullptr ? ultimate_target(found) : nullptr;
    if (t != nullptr && t->sclass == S_GENERIC && t->gen.dtype != nullptr) t = t->gen.dtype;
    if (t == nullptr || t == old || t->sclass != S_TYPE) return;
    Symptr old_type = own->type, new_type = find_symptr(t);
    old->sclass = S_REFERENCE;
    clear_class_fields(old);
    old->target = t;
    old->ref.asked_class = S_TYPE;
    if (own->type == old_type) own->type = new_type;
    for (uint32_t i = 0; i < s->hash_size; ++i) {
        Symbol *x = s->hash[i];
        if (x == nullptr || x == old) continue;
        if (x->type == old_type) x->type = new_type;
        if (x->cdtype == old_type) x->cdtype = new_type;
    }
}

// The subprogram's own symbol is typed last, unless it returns a
// procedure pointer or is of a kind that takes no type.
void type_subprogram_symbol(Scope_end &e)
{
    Symbol *own = e.own;
    if (own->type != 0 || (own->eeflags & EEATTR_RETURNS_PROC_PTR) != 0) return;
    switch (own->pkind) {
    case PK_DUMMY:
    case PK_INTERNAL:
    case PK_MODULE:
    case PK_INTERFACE:
    case PK_SEPARATE:
    case PK_SEPARATE_INTERFACE: implicit_type(own, &e.queue); break;
    default: break;
    }
}

} // namespace

void end_programunit_scope()
{
    Iref_pass pass;
    Scope_end e = ending_scope(false);
    if (saves_all(e.own)) e.s->save_all = 1;
    scan_contained(e);
    if (uses_to_check(e.s)) check_use_list(e.s, &e.queue);
    // An external subprogram's symbol may also stand in its own table: it
    // is checked once.
    if (e.unit) settle_unit_symbol(e);
    settle_table(e);
    namelist_inner_refs(e.s);
    if (e.unit) record_unit_result(e.own, e.result_marked);
    process_symbol_messages(&e.queue);
}

void end_subprogram_scope()
{
    Iref_pass pass;
    Scope_end e = ending_scope(true);
    e.ok = own_kind(e.own);
    e.interface_body = e.ok == PK_INTERFACE || e.ok == PK_SEPARATE_INTERFACE;
    // The generics of an internal or module procedure are checked by the
    // scan of its host, once the names of its siblings and of the module's
    // procedures are settled.  A separate module procedure, body or
    // interface, of a module or submodule is scanned with the module
    // procedures: checked here too, its generics would be reported twice,
    // and a specific still to be settled as a module procedure falsely.
    Scope *s = e.s;
    bool in_module = s->parent != nullptr &&
                     (s->parent->kind == SCOPE_MODULE || s->parent->kind == SCOPE_SUBMODULE);
    e.generics_checked_later = e.ok == PK_INTERNAL || e.ok == PK_MODULE ||
                               ((e.ok == PK_SEPARATE || e.ok == PK_SEPARATE_INTERFACE) && in_module);

    if (e.own != nullptr && result_variable(e.own) == nullptr) record_iref(e.own);
    if (saves_all(e.own) && !(e.unit && is_pure(e.own))) s->save_all = 2;
    if (uses_to_check(s)) check_use_list(s, &e.queue);
    if (e.ok == PK_INTERFACE) take_host_result_type(s, e.own);
    settle_table(e);
    namelist_inner_refs(s);
    if (e.unit) type_subprogram_symbol(e);
    if (e.own != nullptr && result_variable(e.own) == nullptr) consistency_check(e.own, &e.queue);
    if (e.unit) record_unit_result(e.own, e.result_marked);
    process_symbol_messages(&e.queue);
}

void set_maybe_stmt_fn(Symptr sp, Inode definition)
{
    Symbol *s = symptr_to_symbolptr(sp);
    if (s->sclass != S_PROCEDURE && s->sclass != S_ENTRY) Panic("stmtfn not a proc?");
    bool definable = s->sclass == S_PROCEDURE;
    if (definable) {
        switch (s->pkind) {
        case PK_DUMMY:
        case PK_IMPLICIT_EXTERNAL:
        case PK_INTRINSIC:
        case PK_MODULE:
        case PK_INTERFACE: definable = false; break;
        default: break;
        }
    }
    if (definable) {
        // The place word holds the file index in its high 12 bits and the
        // line in its low 20 bits.
        uint32_t place = get_place();
        Place_cell *cell = static_cast<Place_cell *>(malloc90(sizeof(Place_cell)));
        cell->file = place_file(place);
        cell->line = place_line(place);
        cell->next = nullptr;
        cell->node = 0;
        Place_cell **at = &s->proc.stmtfn_defn;
        if (*at == nullptr) {
            cell->node = definition;
        } else {
            Cycle_check<Place_cell> check;
            while (*at != nullptr) {
                if (check.circle(*at)) Panic("Definition list of $X runs in a circle", s);
                at = &(*at)->next;
            }
        }
        *at = cell;
        return;
    }
    if (!is_subroutine_type(s->type)) {
        display_error_message(MC_ERROR, 1940, s);
    } else {
        if (in_parser) set_error_context_from_parser();
        display_error_message(MC_ERROR, 3086, s->name);
    }
    // The misuse has been reported: later checks leave the name alone.
    s->eflags |= EATTR_ERROR_REPORTED;
}
