// Grammar fix-ups: settling what the grammar could not decide when it first
// read a name.
//
// A reference N(list) read while the strange-scoping switch is on gets the
// node type N_PROVISIONAL plus the reading guessed (substring, element,
// function reference, section).  Once the program unit has said enough,
// fix_strange_node settles every such node from what the name turned out
// to be: an array gives an element or section, a CHARACTER scalar a
// substring, anything else a function reference.  The tree is walked with
// a stack of its own, daughters before their parent, so that an
// expression of any depth is settled without recursion; the settling of a
// node changes node types and leaf contents, never the links the walk
// follows.
//
// A name that reaches an array of the host through a host-reference link
// is resolved to the host entity and settled as that array is, so that no
// provisional node type survives the fix-up.
//
// horrible_scoping_interp makes the variables that occur only as the DO
// variables of implied-DOs in DATA statements and array constructors
// implied-DO variables; the search of the unit's tree for another use of a
// name keeps a stack of its own too.

#include "scanner/parser_support.h"

#include <algorithm>
#include <vector>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "symbols/dummy_arguments.h"
#include "symbols/host_association.h"
#include "symbols/scopes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/type_declarations.h"

using construct_stack::leaf_symptr;

namespace {

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

Inode second_daughter(Inode n)
{
    Inode d = first_daughter(n);
    return d != 0 ? NEXT(d) : 0;
}

bool is_leaf(Inode n) { return DOWN(n) < 0; }

bool is_name_leaf(Inode n) { return ntype_of(n) == N_NAME && is_leaf(n); }

Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(leaf_symptr(n)); }

// A name leaf that holds a reference holds its entity instead.
void settle_leaf(Inode leaf)
{
    if (!is_name_leaf(leaf)) return;
    Symbol *y = leaf_symbol(leaf);
    if (y->sclass == S_REFERENCE) PT_set_symptr(leaf, int64_t(find_symptr(ultimate_target(y))));
}

// Settles one provisional node whose daughters are settled.
void settle_provisional(Inode n)
{
    uint32_t guessed = ntype_of(n) - N_PROVISIONAL;
    Inode name = first_daughter(n);
    if (name == 0 || !is_name_leaf(name)) return;
    Inode list = NEXT(name);
    Symbol *y = leaf_symbol(name);

    const Symbol *entity = y;
    if (y->sclass == S_HOSTREF) {
        const Symbol *host = ultimate_link_target(y);
        if (host->ai != nullptr) {
            resolve_as_host(y);
            settle_leaf(name);
            y = leaf_symbol(name);
            entity = host;
        }
    }

    uint32_t reading;
    if (entity->ai != nullptr) {
        reading = guessed == N_SUBSTRING ? N_SECTION : guessed;
        if (reading == N_FUNCTION_REFERENCE) display_error_message(MC_ERROR, 1605, y->name);
    } else if (guessed == N_SUBSTRING) {
        reading = N_SUBSTRING;
        if (list != 0) PT_settype(list, N_SE);
        if (y->type != DT_CHARACTER) display_error_message(MC_ERROR, 1606, y->name);
    } else if (guessed == N_SECTION) {
        display_error_message(MC_ERROR, 1607, y->name);
        reading = N_FUNCTION_REFERENCE;
    } else if (guessed == N_ARELM || guessed == N_FUNCTION_REFERENCE) {
        set_symbol_type(find_symptr(y), S_PROCEDURE);
        yz2_yyfix2(0, list);
        reading = N_FUNCTION_REFERENCE;
    } else {
        return;  // no reading the grammar guesses
    }
    PT_settype(n, reading);
    if (reading == N_FUNCTION_REFERENCE) flag(find_symptr(y), ATTR_INVOKED);
}

// One actual argument as yz2_yyfix2 marks it (a keyword argument's value).
void mark_actual_argument(Inode x)
{
    switch (ntype_of(x)) {
    case N_NAME: {
        if (!is_leaf(x)) return;
        Symbol *s = leaf_symbol(x);
        if (s->sclass == S_GENERIC) {
            if (s->gen.specific != nullptr) {
                // The specific procedure is what is passed.
                PT_set_symptr(x, int64_t(find_symptr(s->gen.specific)));
                s = s->gen.specific;
            } else {
                display_error_message(MC_ERROR, 1587, s);
            }
        }
        flag(find_symptr(s), ATTR_ACTUAL_ARG);
        return;
    }
    case N_ARELM: case N_SUBSTRING: case N_SECTION: case N_COMPONENT: case N_COINDEXED: {
        Inode d = first_daughter(x);
        if (d != 0) rflag(d, ATTR_ACTUAL_ARG);
        return;
    }
    default:
        return;
    }
}

// The DO variable of an implied-DO: the first daughter of its last
// daughter, the DO control.
Symptr implied_do_variable(Inode implied_do)
{
    Inode first = first_daughter(implied_do);
    if (first == 0) return 0;
    Inode control = PREV(first);
    Inode v = first_daughter(control);
    return v != 0 && is_name_leaf(v) ? leaf_symptr(v) : 0;
}

} // namespace

void fixup_strange_scoping(Inode statement)
{
    Inode n = statement;
    if (n != 0 && ntype_of(n) == N_BEFORE_FIXUP) n = NEXT(n);
    if (n != 0) fix_strange_node(n);
    unset_strange_scoping();
}

void fix_strange_node(Inode tree)
{
    if (is_leaf(tree)) {
        settle_leaf(tree);
        return;
    }
    // Each interior node on the walk, with the daughter to visit next.
    struct Frame {
        Inode node;
        Inode next;
    };
    std::vector<Frame> frames{{tree, first_daughter(tree)}};
    while (!frames.empty()) {
        Inode d = frames.back().next;
        if (d == 0) {
            Inode n = frames.back().node;
            frames.pop_back();
            if (ntype_of(n) > N_PROVISIONAL) settle_provisional(n);
            continue;
        }
        frames.back().next = NEXT(d);
        if (is_leaf(d)) settle_leaf(d);
        else frames.push_back({d, first_daughter(d)});
    }
}

void horrible_scoping_interp()
{
    Scope *scope = current_scope;
    if (scope->puroot == 0) yperr("P: No current scope puroot");
    // The uses that say a variable is more than an implied-DO variable.
    constexpr uint32_t declared = ATTR_EXPLICIT_TYPE | ATTR_POINTER | ATTR_EQUIV_COMMON |
        ATTR_ALLOCATABLE | ATTR_TARGET | ATTR_EQUIVALENCE | ATTR_INITIALISED | ATTR_SAVE |
        ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET | ATTR_ASSIGN_TARGET | ATTR_IN_NAMELIST |
        ATTR_POINTER_ASSIGNED;
    constexpr uint32_t declared2 =
        EEATTR_VOLATILE | EEATTR_ASYNCHRONOUS | EEATTR_PROTECTED | EEATTR_ASSOCIATE_NAME;
    for (uint32_t i = 0; i < scope->hash_size; ++i) {
        Symbol *s = scope->hash[i];
        if (s == nullptr || (s->sclass != S_NAME && s->sclass != S_VARIABLE)) continue;
        if (!(s->flags & ATTR_DECL_BIT_6) || (s->flags & declared) || (s->eflags & EATTR_VALUE) ||
            (s->eeflags & declared2))
            continue;
        Symptr sp = find_symptr(s);
        if (!not_horrid_scoping_interp_for_var(sp, scope->puroot, 0)) set_symbol_type(sp, S_IDOVAR);
    }
}

int not_horrid_scoping_interp_for_var(Symptr variable, Inode tree, int in_data)
{
    // Whether the variable is named anywhere under the tree other than
    // inside an implied-DO of a DATA statement or array constructor that
    // has it as its DO variable; the order of the search does not matter.
    struct Pending {
        Inode node;
        int in_data;
    };
    std::vector<Pending> pending{{tree, in_data}};
    while (!pending.empty()) {
        Pending p = pending.back();
        pending.pop_back();
        if (is_leaf(p.node)) {
            if (is_name_leaf(p.node) && leaf_symptr(p.node) == variable) return 1;
            continue;
        }
        uint32_t t = ntype_of(p.node);
        if (p.in_data && t == N_IMPLIED_DO && implied_do_variable(p.node) == variable) continue;
        int f = p.in_data || t == N_ARRAY_CONSTRUCTOR || t == N_DATA_STMT;
        for (Inode d = first_daughter(p.node); d != 0; d = NEXT(d)) pending.push_back({d, f});
    }
    return 0;
}

void pointer_assignment_check(Inode pointer, Inode target)
{
    Inode p = pointer;
    if (ntype_of(p) == N_COMPONENT) p = second_daughter(p);
    if (p == 0 || !is_leaf(p) || (ntype_of(p) != N_COMPONENT_NAME && ntype_of(p) != N_NAME)) return;
    if (!is_name_leaf(target)) return;
    Symbol *t = leaf_symbol(target);
    if (t->sclass != S_NAME) return;
    const Symbol *ps = leaf_symbol(p);
    bool procedure_pointer = ps->sclass == S_PROC_COMPONENT ||
        (ps->sclass == S_PROCEDURE && ps != own_of(current_scope) && ps != own_of(current_scope->parent));
    if (procedure_pointer) set_symbol_type(find_symptr(t), S_PROCEDURE);
}

void yz2_yyfix1(Inode first)
{
    std::vector<Symptr> marked;
    auto mark = [&](Inode n) {
        if (!is_name_leaf(n)) return;
        Symptr s = leaf_symptr(n);
        if (std::find(marked.begin(), marked.end(), s) != marked.end()) return;
        marked.push_back(s);
        flag(s, ATTR_REFERENCED);
    };
    for (Inode e = first; e != 0; e = NEXT(e)) {
        uint32_t t = ntype_of(e);
        if (t == N_TRIPLET || t == N_SE) {
            for (Inode d = first_daughter(e); d != 0; d = NEXT(d)) mark(d);
        } else {
            mark(e);
        }
    }
    for (Inode e = first; e != 0; e = NEXT(e)) {
        if (ntype_of(e) == N_TRIPLET) {
            Inode lower = first_daughter(e);
            Inode upper = lower != 0 ? NEXT(lower) : 0;
            // A bound left out, or a stride: no shape of an allocation.
            if (lower == 0 || upper == 0 || ntype_of(lower) == N_DF || ntype_of(upper) == N_DF ||
                NEXT(upper) != 0) {
                display_error_message(MC_ERROR, 1586);
                return;
            }
            PT_settype(e, N_BOUNDS);
            continue;
        }
        // The element becomes the upper bound of a shape.
        int64_t contents = DOWN(e);
        Inode upper = PT_create(ntype_of(e), contents);
        PT_setd(e, upper);
        PT_setu(upper, e);
        for (Inode d = contents > 0 ? Inode(contents) : 0; d != 0; d = NEXT(d)) PT_setu(d, upper);
        PT_settype(e, N_BOUNDS);
    }
}

void yz2_yyfix2(Symptr procedure, Inode first)
{
    for (Inode x = first; x != 0; x = NEXT(x)) {
        uint32_t t = ntype_of(x);
        if (t == N_KEYWORD_ARGUMENT) {
            Inode v = second_daughter(x);
            if (v != 0) mark_actual_argument(v);
        } else if (t == N_LABEL_REFERENCE) {
            if (procedure == 0) continue;
            Symbol *p = symptr_to_symbolptr(procedure);
            if (p->sclass == S_HOSTREF && ultimate_link_target(p)->sclass == S_PROCEDURE) resolve_as_host(p);
            p = ultimate_link_target(p);
            // A subroutine called with an alternate-return specifier has
            // alternate returns.
            if (p->sclass == S_PROCEDURE && p->type == DT_SUBROUTINE &&
                (p->pkind == PK_UNKNOWN || p->pkind == PK_DUMMY || p->pkind == PK_IMPLICIT_EXTERNAL))
                p->type = DT_SUBROUTINE_2;
        } else {
            mark_actual_argument(x);
        }
    }
}

void yz2_yyfix3(Symptr function, Inode first)
{
    Symbol *f = symptr_to_symbolptr(function);
    if (f->sclass != S_PROCEDURE || f->pkind != PK_STMT_FN) return;
    if (f->proc.dummies != nullptr) {
        for (Inode d = first; d != 0; d = NEXT(d))
            if (is_name_leaf(d)) flag(leaf_symptr(d), ATTR_ACTUAL_ARG);
        return;
    }
    for (Inode d = first; d != 0; d = NEXT(d)) {
        if (!is_name_leaf(d)) {
            display_error_message(MC_ERROR, 1588);
            continue;
        }
        Symbol *s = leaf_symbol(d);
        if (s->sclass == S_HOSTREF) resolve_as_local(s, S_NAME);
        if (s->sclass != S_NAME && s->sclass != S_VARIABLE && s->sclass != S_PROCEDURE) {
            display_error_message(MC_ERROR, 1589, s->name);
        } else if (s->ai != nullptr) {
            display_error_message(MC_ERROR, 1590, s->name);
        } else {
            if (s->sclass != S_VARIABLE) set_symbol_type(find_symptr(s), S_VARIABLE);
            sf_dummy(function, find_symptr(s));
        }
    }
}

void yz2_yyfix4(Inode entity, Inode value)
{
    Inode n = entity;
    while (n != 0 && !is_name_leaf(n)) n = is_leaf(n) ? 0 : first_daughter(n);
    if (n != 0) set_initial_value(leaf_symptr(n), value);
}

void yz2_yyfix5(Inode first)
{
    for (Inode n = first; n != 0; n = NEXT(n))
        if (is_name_leaf(n)) flag(leaf_symptr(n), ATTR_DECL_BIT_16);
}
