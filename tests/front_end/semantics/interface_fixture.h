// Procedures, dummy arguments, generics and actual-argument lists for the
// tests of generic resolution, distinguishability and operator
// interfaces: specifics are added to generics through the generic entry,
// modules are entered through the test loader and used through
// use_module, use_list and end_use_statement, so that the USE paths are
// the front end's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/parse_tree.h"
#include "module_loader_fixture.h"
#include "semantics_fixture.h"
#include "symbols/module_use.h"
#include "symbols/name_entry.h"
#include "symbols/scope_checks.h"
#include "symbols/use_completion.h"

namespace interface_fixture {

using symbol_fixtures::S;

// A dummy's description: name, type class, cdtype, rank (-1 assumed rank),
// attribute bits of the three words, INTENT.
struct Dummy {
    std::string name;
    uint32_t type = DT_INTEGER;
    uint32_t cdtype = CD_INTEGER4;
    int rank = 0;
    uint32_t flags = 0;
    uint32_t eflags = 0;
    uint32_t eeflags = 0;
    uint8_t intent = 0;
    uint8_t sclass = S_VARIABLE;
    int32_t kind = 0;  // the KIND word
};

inline Dummy integer(const std::string &n, int rank = 0) { return {n, DT_INTEGER, CD_INTEGER4, rank}; }
inline Dummy real(const std::string &n, int rank = 0) { return {n, DT_REAL, CD_REAL4, rank}; }
inline Dummy real8(const std::string &n, int rank = 0)
{
    Dummy d{n, DT_REAL, CD_REAL8, rank};
    d.kind = 8;
    return d;
}
inline Dummy logical(const std::string &n, int rank = 0) { return {n, DT_LOGICAL, CD_LOGICAL4, rank}; }
inline Dummy complex(const std::string &n, int rank = 0) { return {n, DT_COMPLEX, CD_COMPLEX4, rank}; }
inline Dummy character(const std::string &n, int rank = 0) { return {n, DT_CHARACTER, CD_CHARACTER, rank}; }
inline Dummy with(Dummy d, uint32_t flags, uint32_t eeflags = 0, uint8_t intent = 0)
{
    d.flags |= flags;
    d.eeflags |= eeflags;
    if (intent) d.intent = intent;
    return d;
}
inline Dummy optional(Dummy d) { return with(d, ATTR_OPTIONAL); }
inline Dummy intent(Dummy d, uint8_t i) { return with(d, 0, 0, i); }
inline Dummy label() { return Dummy{"1", DT_UNKNOWN, CD_NONE, 0, 0, 0, 0, 0, S_LABEL}; }
inline Dummy dummy_procedure(const std::string &n, uint32_t type = DT_SUBROUTINE)
{
    return Dummy{n, type, type == DT_SUBROUTINE ? CD_NONE : CD_REAL4, 0, ATTR_DUMMY, 0, 0, 0, S_PROCEDURE};
}

inline void give_rank(Symbol *s, int rank)
{
    if (rank == 0) return;
    s->ai = mk_ai(uint32_t(rank > 0 ? rank : 1));
    if (rank < 0) {
        s->ai->rank = RANK_ASSUMED;
        s->ai->shape_kind = SHAPE_ASSUMED_RANK;
        return;
    }
    s->ai->rank = uint8_t(rank);
    s->ai->shape_kind = SHAPE_DEFERRED;
}

// A dummy symbol appended to the procedure's dummy list.
inline Symbol *add_dummy(Symbol *p, const Dummy &d)
{
    Symbol *s = symbol_fixtures::sym(d.name, d.sclass, nullptr);
    s->type = d.type;
    s->cdtype = d.cdtype;
    s->flags = d.flags | ATTR_DUMMY;
    s->eflags = d.eflags;
    s->eeflags = d.eeflags;
    s->intent = d.intent;
    s->kind = d.kind;
    give_rank(s, d.rank);
    auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{s, nullptr};
    Symbol_cell **at = &p->proc.dummies;
    while (*at) at = &(*at)->next;
    *at = cell;
    ++p->proc.n_dummies;
    return s;
}

// A procedure of the current scope with its dummies; a subroutine unless
// a result type is given.
inline Symbol *procedure(const std::string &name, const std::vector<Dummy> &dummies,
                         uint32_t type = DT_SUBROUTINE, uint32_t eflags = 0)
{
    Symbol *p = symbol_fixtures::sym(name, S_PROCEDURE, current_scope);
    p->pkind = PK_MODULE;
    p->type = type;
    p->cdtype = type == DT_REAL ? CD_REAL4 : type == DT_INTEGER ? CD_INTEGER4 : CD_NONE;
    p->flags |= ATTR_EXPLICIT_TYPE;
    p->eflags |= eflags;
    for (const Dummy &d : dummies) add_dummy(p, d);
    return p;
}

// The generic of that name in the current scope (made when new).
inline Symbol *generic(const std::string &name)
{
    Symbol *g = find_in_scope(S(name), S_GENERIC, current_scope, 0, 0);
    if (g != nullptr && g->sclass == S_GENERIC) return g;
    return symbol_fixtures::sym(name, S_GENERIC, current_scope);
}

// A specific added to a generic through the generic entry, then given its
// dummies.  The generic entry puts the newest specific first.
inline Symbol *specific(Symbol *g, const std::string &name, const std::vector<Dummy> &dummies,
                        uint32_t type = DT_SUBROUTINE, uint32_t eflags = 0)
{
    Symptr h = addgen(S(name), S_PROCEDURE, g);
    EXPECT_NE(h, 0u) << name;
    Symbol *p = symptr_to_symbolptr(h);
    p->pkind = PK_MODULE;
    p->type = type;
    p->flags |= ATTR_EXPLICIT_TYPE;
    p->eflags |= eflags;
    for (const Dummy &d : dummies) add_dummy(p, d);
    return p;
}

// An actual argument: a name leaf of a fresh variable typed as given
// (rank and node flags), the value of a keyword argument when a keyword
// is given.
struct Actual {
    uint32_t type = DT_INTEGER;
    uint32_t cdtype = CD_INTEGER4;
    int rank = 0;
    uint32_t flags = 0;
    std::string keyword = {};
    uint32_t kind = 0;  // the kind word
};

inline Actual a_integer(int rank = 0) { return {DT_INTEGER, CD_INTEGER4, rank}; }
inline Actual a_real(int rank = 0) { return {DT_REAL, CD_REAL4, rank}; }
inline Actual a_real8(int rank = 0)
{
    Actual a{DT_REAL, CD_REAL8, rank};
    a.kind = 8;
    return a;
}
inline Actual keyword(const std::string &k, Actual a)
{
    a.keyword = k;
    return a;
}

// The first of a chain of actual arguments built from the descriptions;
// each value is a name leaf typed directly.
inline Inode actuals(const std::vector<Actual> &list)
{
    Inode first = 0;
    for (const Actual &a : list) {
        Inode v = PT_leaf(N_NAME, int64_t(find_symptr(symbol_fixtures::sym("ACTUAL", S_VARIABLE, nullptr))));
        expr_builder::set_attributes(v, {a.cdtype, a.type, a.kind, 0, uint32_t(a.rank), 0, a.flags});
        Inode node = v;
        if (!a.keyword.empty()) node = PT_new2(N_KEYWORD_ARGUMENT, PT_leaf(N_ARGUMENT_KEYWORD, int64_t(S(a.keyword))), v);
        first = first == 0 ? node : PT_append(first, node);
    }
    return first;
}

// A reference node over the actuals (for the routines that take one).
inline Inode reference_over(Inode first_actual)
{
    Inode name = PT_leaf(N_NAME_TEXT, int64_t(S("REF")));
    Inode ref = PT_new(N_FUNCTION_REFERENCE, name);
    if (first_actual) PT_appsub(ref, first_actual);
    return ref;
}

// A module registered with the test loader, its entities made by the
// builder with the module's scope current.
inline void define_module(const std::string &name, module_loader::Builder build)
{
    module_loader::define_module(name, std::move(build));
}

// USE of a module in the current scope, with rename and ONLY items
// (local, name in the module; an empty local name keeps the name).
inline void use(const std::string &module, int only = 0,
                const std::vector<std::pair<std::string, std::string>> &items = {})
{
    Symptr m = use_module(S(module), only, 0);
    ASSERT_NE(m, 0u) << module;
    for (const auto &[local, name] : items) use_list(m, S(name), local.empty() ? 0 : S(local));
    end_use_statement(m);
}

class Interfaces : public semantics_fixture::Semantics {
protected:
    void SetUp() override
    {
        Semantics::SetUp();
        module_loader::install();
        module_loader::use_end_scope = false;
    }
    void TearDown() override
    {
        module_loader::uninstall();
        Semantics::TearDown();
    }
};

} // namespace interface_fixture
