// The matching that generic resolution drives: actual lists against the
// dummies of a specific, the choice among one generic's specifics and the
// search through the modules a scope uses.
//
// A specific is tried by matching its dummies against the actual list:
// first the positional actuals in order, then the keyword actuals by name
// against the dummies not yet taken.  One actual against one dummy is a
// chain of rules whose first decisive rule answers (alternate returns,
// NULL without MOLD, procedure designators, POINTER and ALLOCATABLE, the
// marks of the intrinsic-module dummies, type, rank, elemental rank).
//
// Among the specifics of one generic the first match is kept unless it is
// elemental and a later one matches too: so a non-elemental specific
// always wins over elemental ones.  An intrinsic specific (of a generic
// that extends an intrinsic name) is tried by the intrinsic checkers in
// their silent form, and the first that accepts is taken at once.
//
// Through USE association a name is visible by the first rename cell that
// mentions it; failing one, by the module's generic of that name unless
// the USE has ONLY.  A module that has USE lists of its own is searched
// again through them, under the name the entity has there, unless the
// name is PRIVATE in that module.  Two different specifics found along
// different paths are ambiguous (3793): the first found is kept, whether
// the second came from the module itself or from deeper down.

#include "semantics/generic_matching.h"

#include <vector>

#include "core/cycle_check.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/dispatch.h"
#include "semantics/designators.h"
#include "semantics/program_units.h"
#include "semantics/type_compatibility.h"
#include "semantics/dummy_walk.h"
#include "symbols/implicit.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scope_messages.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

bool is_keyword_argument(Inode a) { return tree_node(a)->ntype == N_KEYWORD_ARGUMENT; }

// The keyword leaf and the value of a keyword argument.
Inode keyword_leaf(Inode a) { return Inode(tree_node(a)->down); }
Inode keyword_value(Inode a) { return NEXT(keyword_leaf(a)); }
Stringptr keyword_of(Inode a) { return Stringptr(-tree_node(keyword_leaf(a))->down); }

// The value an actual passes: a keyword argument's value, else itself.
Inode value_of(Inode a) { return is_keyword_argument(a) ? keyword_value(a) : a; }

int rank_of(const Symbol *s) { return s->ai != nullptr ? s->ai->rank : 0; }
bool is_array(const Symbol *s) { return rank_of(s) != 0; }

bool has_no_data_type(uint32_t type) { return type == DT_SUBROUTINE || type == DT_SUBROUTINE_2; }

// A reference to the intrinsic NULL without MOLD: typed TYPE(*) (not
// CLASS(*)), a pointer or allocatable result, a function reference whose
// name is the intrinsic NULL.
bool is_null_without_mold(Inode a)
{
    const Tree_node *n = tree_node(a);
    if (n->type != DT_CLASS_STAR || node_is_polymorphic(a)) return false;
    if (!(n->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE))) return false;
    if (n->ntype != N_FUNCTION_REFERENCE && n->ntype != N_FUNCTION_REFERENCE_2 &&
        n->ntype != N_DEFINED_OPERATION)
        return false;
    if (n->down <= 0) return false;
    Inode name = Inode(n->down);
    uint32_t leaf = tree_node(name)->ntype;
    if (leaf != N_NAME && leaf != N_PROCEDURE_NAME) return false;
    const Symbol *p = symptr_to_symbolptr(SYMPTR(name));
    return is_intrinsic_proc(p) && p->len == GENERIC_NULL;
}

Symbol *procedure_of(Symbol *specific) { return procedure_of_specific(specific); }

bool is_elemental(const Symbol *p) { return p != nullptr && (p->eflags & EATTR_ELEMENTAL); }

bool optional_dummy(const Symbol *d) { return d->flags & ATTR_OPTIONAL; }

// Some actual, or a keyword argument's value, is a NULL reference without
// MOLD (TYPE(*) with the pointer flag).
bool has_null_without_mold(Inode first_actual)
{
    for (Inode a = first_actual; a != 0; a = NEXT(a)) {
        const Tree_node *n = tree_node(value_of(a));
        if (n->type == DT_CLASS_STAR && (n->flags & NODE_FLAG_POINTER)) return true;
    }
    return false;
}

// An intrinsic specific, tried by the intrinsic checkers without messages.
bool intrinsic_accepts(Symbol *p, Inode reference, Inode first_actual)
{
    if (p->type != DT_SUBROUTINE || p->len == GENERIC_NULL)
        return evaluate_intrinsic_function(reference, p, 0, current_pu, 0) != 0;
    return check_intrinsic_subroutine(p, first_actual, 0) != 0;
}

// The symbol the name denotes through one USE record, with the name it
// has in the module.  visible is false when a rename gives the name
// another local name or ONLY excludes it.
struct Use_visibility {
    bool visible = false;
    Symbol *symbol = nullptr;
    Stringptr module_name = 0;
};

Use_visibility visibility_through(Use_node *u, Stringptr name)
{
    Use_visibility v;
    Cycle_check<Rename> check;
    for (Rename *r = u->renames; r != nullptr; r = r->next) {
        if (check.circle(r)) Panic("Rename list of a USE runs in a circle");
        if (r->local_name == name) {
            v.visible = true;
            v.symbol = r->entity;
            v.module_name = r->use_name;
            return v;
        }
        // The entity has another local name: its own name is hidden.
        if (r->use_name == name) return v;
    }
    if (u->only) return v;
    v.visible = true;
    v.module_name = name;
    if (u->module != nullptr) v.symbol = find_in_scope(name, S_GENERIC, u->module, 1, 1);
    return v;
}

// The access of the name in a module that is searched through its own USE
// lists: PRIVATE stops the deeper search.
uint8_t access_of(const Symbol *s)
{
    if (s->sclass == S_GENERIC) return s->gen.gen_access;
    if (s->sclass < S_NAME) Panic("Unexpected generic symbol $X", s);
    return s->access;
}

} // namespace

bool use_search_goes_deeper(Scope *module, Stringptr module_name, bool visible_here)
{
    if (visible_here) return true;
    Symbol *s = find_in_scope(module_name, S_GENERIC, module, 1, 2);
    if (s == nullptr || s->sclass != S_REFERENCE) s = find_in_scope(module_name, S_GENERIC, module, 1, 0);
    uint8_t access = s != nullptr ? access_of(s) : uint8_t(ACCESS_NONE);
    if (access == ACCESS_PRIVATE) return false;
    if (access != ACCESS_NONE) return true;
    const Symbol *own = module->own_symbol;
    bool private_default = own != nullptr && own->sclass == S_MODULE && own->mod.default_access == ACCESS_PRIVATE;
    return !private_default;
}

Symbol *procedure_of_specific(Symbol *specific)
{
    if (specific->sclass == S_TBP)
        return specific->tbp.procedure != nullptr ? specific->tbp.procedure : specific->tbp.interface;
    return ultimate_entity(specific);
}

namespace {

Symbol *generic_in_use(Symbol *searched, Use_node *uses, Stringptr name, Inode reference, Inode first_actual,
                       int r, uint32_t depth);

// Two different specifics found: 3793, and the first is kept.
void report_ambiguity(const Symbol *best, const Symbol *found, Stringptr name)
{
    display_error_message(MC_ERROR, 3793, best->name, found->name, name);
}

Symbol *generic_in_use(Symbol *searched, Use_node *uses, Stringptr name, Inode reference, Inode first_actual,
                       int r, uint32_t depth)
{
    // Each level goes one module further along a chain of USE lists; a
    // chain longer than the number of scopes passes a module twice.
    if (depth > scope_number) Panic("USE lists of modules lead back to themselves");
    Symbol *best = nullptr;
    Cycle_check<Use_node> check;
    for (Use_node *u = uses; u != nullptr; u = u->next) {
        if (check.circle(u)) Panic("USE list runs in a circle");
        Use_visibility v = visibility_through(u, name);
        Symbol *found = nullptr;
        if (v.symbol != nullptr && v.symbol->sclass == S_GENERIC && v.symbol != searched)
            found = search_one_generic(v.symbol, reference, first_actual, r);

        Scope *module = u->module;
        if (v.visible && module != nullptr && module->use_list != nullptr &&
            use_search_goes_deeper(module, v.module_name, v.symbol != nullptr)) {
            if (found != nullptr && found != best) {
                // The module's own generic gave a specific: it is combined
                // with the best so far like any other, and the module's USE
                // list is not searched further.
                if (best != nullptr) {
                    report_ambiguity(best, found, name);
                    return best;
                }
                best = found;
                continue;
            }
            found = generic_in_use(searched, module->use_list, v.module_name, reference, first_actual, r,
                                   depth + 1);
        }
        if (best != nullptr && found != nullptr && found != best) {
            report_ambiguity(best, found, name);
            return best;
        }
        if (found != nullptr) best = found;
    }
    return best;
}

} // namespace

int first_array_arg_rank(Inode first_actual)
{
    for (Inode a = first_actual; a != 0; a = NEXT(a)) {
        int rank = tree_node(value_of(a))->rank;
        if (rank != 0) return rank;
    }
    return 0;
}

int specific_argument_matches(Symbol *d, Inode a, int r)
{
    const Tree_node *n = tree_node(a);
    // Alternate returns match only each other.
    if (d->sclass == S_LABEL) return n->ntype == N_LABEL_REFERENCE;
    if (n->ntype == N_LABEL_REFERENCE) return 0;
    if (is_null_without_mold(a)) return 1;

    bool designator = n->flags & NODE_FLAG_PROCEDURE;
    if (designator && d->sclass != S_PROCEDURE) return 0;
    if (d->sclass == S_PROCEDURE && !designator) return 0;

    if (d->sclass == S_VARIABLE) {
        if ((d->flags & ATTR_ALLOCATABLE) && (n->flags & NODE_FLAG_POINTER)) return 0;
        if ((d->flags & ATTR_POINTER) && d->intent != 1 && (n->flags & NODE_FLAG_ALLOCATABLE)) return 0;
    }

    // A subroutine, or a procedure not yet typed, as the actual.
    if (designator && has_no_data_type(n->type) && !is_array(d)) {
        if (d->sclass == S_PROCEDURE && has_no_data_type(d->type)) return 1;
        if (d->eeflags & (EEATTR_ANY_TYPE_POINTER_ARG | EEATTR_ANY_TYPE_ARG)) return 1;
        if (n->ntype == N_NAME) {
            uint32_t type = 0;
            int32_t kind = 0;
            check_sym_implicit_type(symptr_to_symbolptr(SYMPTR(a)), &type, &kind);
            return same_type_and_params(d->type, uint32_t(d->kind), 0, type, uint32_t(kind), 0);
        }
    }

    if (d->sclass == S_PROCEDURE && has_no_data_type(d->type) && n->rank == 0) return 1;
    if (d->sclass == S_PROCEDURE && (d->eeflags & EEATTR_ANY_TYPE_ARG)) return 1;
    constexpr uint32_t any_procedure_pointer = EEATTR_ANY_TYPE_POINTER_ARG | EEATTR_PROC_POINTER;
    if ((d->eeflags & any_procedure_pointer) == any_procedure_pointer) return 1;
    if (d->sclass == S_VARIABLE && (d->eeflags & EEATTR_ANY_TYPE_POINTER_ARG)) {
        if (n->rank == 0) return !is_array(d);
        return is_array(d) && rank_of(d) == n->rank;
    }

    if (!sym_is_type_compatible_with_node(d, a, 0)) return 0;
    if (is_array(d)) return rank_of(d) == RANK_ASSUMED || rank_of(d) == n->rank;
    if (n->rank != 0) {
        // A scalar dummy takes an array only in an elemental reference of
        // that rank, or when it is marked as taking any rank.  The ELEMENTAL
        // bit of the dummy itself does not count: every dummy of an
        // elemental procedure carries it, so it would let arrays of any
        // rank through, at rank 0 as at the reference's rank.
        return n->rank == r || (d->eeflags & (EEATTR_ANY_TYPE_ARG | EEATTR_ANY_RANK_ARG));
    }
    return 1;
}

int specific_procedure_matches(Symbol_cell *dummies, Inode first_actual, int r)
{
    Dummy_walk w(dummies);
    Inode a = first_actual;
    for (; a != 0 && !is_keyword_argument(a); a = NEXT(a), w.advance()) {
        if (w.at == nullptr) return 0;
        if (!specific_argument_matches(w.at->sym, a, r)) return 0;
    }
    if (a == 0) {
        for (; w.at != nullptr; w.advance())
            if (!optional_dummy(w.at->sym)) return 0;
        return 1;
    }

    // The keyword part, against the dummies not reached by position.
    if (w.at == nullptr) return 0;
    std::vector<Symbol *> remaining;
    for (; w.at != nullptr; w.advance()) remaining.push_back(w.at->sym);
    std::vector<bool> used(remaining.size(), false);
    for (; a != 0; a = NEXT(a)) {
        if (!is_keyword_argument(a)) return 0;
        Stringptr keyword = keyword_of(a);
        size_t k = 0;
        while (k < remaining.size() && remaining[k]->name != keyword) ++k;
        if (k == remaining.size() || used[k]) return 0;
        if (!specific_argument_matches(remaining[k], keyword_value(a), r)) return 0;
        used[k] = true;
    }
    for (size_t k = 0; k < remaining.size(); ++k)
        if (!used[k] && (!optional_dummy(remaining[k]) || remaining[k]->sclass == S_LABEL)) return 0;
    return 1;
}

Symbol *search_one_generic(Symbol *g, Inode reference, Inode first_actual, int r)
{
    Symbol *best = nullptr;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Specifics of $X run in a circle", g);
        Symbol *specific = c->sym;
        Symbol *p = procedure_of(specific);
        if (p == nullptr) continue;
        if (is_intrinsic_proc(p)) {
            if (intrinsic_accepts(p, reference, first_actual)) return specific;
            continue;
        }
        if (p->sclass != S_PROCEDURE && p->sclass != S_ENTRY) continue;
        if (!specific_procedure_matches(p->proc.dummies, first_actual, is_elemental(p) ? r : 0)) continue;
        if (best == nullptr) {
            best = specific;
            continue;
        }
        if (has_null_without_mold(first_actual)) {
            display_error_message(MC_ERROR, 3931);
            return best;
        }
        if (is_elemental(procedure_of(best))) best = specific;
    }
    return best;
}

Symbol *find_generic_in_use(Symbol *searched, Use_node *uses, Stringptr name, Inode reference,
                            Inode first_actual, int r)
{
    return generic_in_use(searched, uses, name, reference, first_actual, r, 0);
}

Symbol *find_extended_operator(Stringptr name)
{
    if (current_pu == nullptr) return nullptr;
    Scope *s = find_scope(current_pu);
    return s != nullptr ? lookup_operator(s, name) : nullptr;
}

namespace {

// Generic numbers of the intrinsics of each later language level, and of
// the ZUN extensions.
constexpr int32_t ZUN_EXTENSION_FIRST = 114, ZUN_EXTENSION_LAST = 116;
constexpr int32_t F2003_GENERIC_FIRST = 121, F2003_GENERIC_LAST = 131;
constexpr int32_t F2008_GENERIC_FIRST = 132, F2008_GENERIC_LAST = 178;
constexpr int32_t F2018_GENERIC_FIRST = 179, F2018_GENERIC_LAST = 202;
// The double-complex extension names.
constexpr int32_t DCI_INTRINSIC_LAST = DCI_INTRINSIC_TABLE_BASE + DCI_INTRINSIC_TABLE_SIZE - 1;

bool between(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }

} // namespace

void check_for_extension_intrinsic(Queued_message **queue, Symbol *p)
{
    int32_t generic = p->len;
    int32_t index = p->proc.intrinsic_index;
    int msg_class = -1, number = 4230;
    if (generic == GENERIC_DCMPLX || between(index, DCI_INTRINSIC_TABLE_BASE, DCI_INTRINSIC_LAST)) msg_class = MC_NONSTANDARD;
    else if (between(generic, ZUN_EXTENSION_FIRST, ZUN_EXTENSION_LAST)) msg_class = MC_EXTENSION_ZUN;
    else if (between(generic, F2003_GENERIC_FIRST, F2003_GENERIC_LAST)) msg_class = MC_EXTENSION_F2003;
    else if (between(generic, F2008_GENERIC_FIRST, F2008_GENERIC_LAST)) msg_class = MC_EXTENSION_F2008;
    else if (between(generic, F2018_GENERIC_FIRST, F2018_GENERIC_LAST)) msg_class = MC_EXTENSION_F2018;
    else if (generic == 0) {
        msg_class = MC_OBSOLESCENT_2018;
        number = 5491;
    }
    if (msg_class >= 0) add_msg(queue, p, number, msg_class);
}
