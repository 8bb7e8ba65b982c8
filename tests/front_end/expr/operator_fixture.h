// Shared set-up of the tests of defined operations and statement
// functions: functions with dummies, operator interfaces, type-bound
// operators of derived types, and the state of the enclosing constructs
// put back after each test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "../semantics/interface_fixture.h"
#include "expr/defined_operations.h"
#include "expr/statement_functions.h"
#include "expr/user_operators.h"
#include "expr_fixture.h"
#include "openmp/openmp_uses.h"
#include "statements/statement_context.h"
#include "symbols/scopes.h"

namespace operator_fixture {

using namespace expr_fixture;
using interface_fixture::Dummy;

class Operators : public Expr {
protected:
    std::deque<Symbol_cell> cells;

    void TearDown() override
    {
        do_concurrent_nesting = 0;
        OpenMP_workshare_region_node = 0;
        OpenMP_region_nesting = 0;
        Expr::TearDown();
    }

public:

    Symbol_cell *cell(Symbol *s, Symbol_cell *next = nullptr)
    {
        cells.push_back(Symbol_cell{s, next});
        return &cells.back();
    }

    // A module function of the current scope with its dummies and result.
    Symbol *function(const std::string &name, const std::vector<Dummy> &dummies, uint32_t type = DT_INTEGER,
                     uint32_t cdtype = CD_INTEGER4, uint32_t eflags = 0)
    {
        Symbol *f = interface_fixture::procedure(name, dummies, type, eflags);
        f->cdtype = cdtype;
        return f;
    }

    // The generic of the operator in the current scope with the specifics
    // appended.
    Symbol *operator_interface(const std::string &op, const std::vector<Symbol *> &specifics)
    {
        Symbol *g = entity(op, S_GENERIC, DT_UNKNOWN, 0);
        Symbol_cell **at = &g->gen.specifics;
        for (Symbol *s : specifics) {
            *at = cell(s);
            at = &(*at)->next;
        }
        return g;
    }

    // A derived type of the current scope with a definition scope.
    Symbol *type_with_scope(const std::string &name)
    {
        Scope *ts = symbol_fixtures::named_scope(current_scope, SCOPE_DERIVED_TYPE, name, S_TYPE);
        Symbol *t = ts->own_symbol;
        t->dt.own_scope = ts;
        return t;
    }

    // A type-bound OPERATOR(op) of the type bound to the procedure (PASS);
    // returns the specific binding.
    Symbol *bind_operator(Symbol *type, const std::string &op, Symbol *procedure)
    {
        Scope *ts = type->dt.own_scope;
        Symbol *g = find_in_scope(symbol_fixtures::S(op), S_GENERIC, ts, 1, 0);
        if (g == nullptr || g->sclass != S_GENERIC) {
            g = symbol_fixtures::sym(op, S_GENERIC, ts);
            g->gen.gen_access = ACCESS_PUBLIC;
            type->dt.generic_bindings = cell(g, type->dt.generic_bindings);
        }
        Symbol *b = symbol_fixtures::sym("b_" + std::string(strptr_to_charp(procedure->name)), S_TBP, ts);
        b->tbp.procedure = procedure;
        b->tbp.pass_name = PASS_DEFAULT;
        b->type = procedure->type;
        b->cdtype = procedure->cdtype;
        Symbol_cell **at = &g->gen.specifics;
        while (*at) at = &(*at)->next;
        *at = cell(b);
        return b;
    }
};

// A dummy of a derived type.
inline Dummy of_type(const std::string &name, Symbol *type)
{
    return Dummy{name, handle(type), handle(type), 0};
}

// The node types of the node and its daughters, as "t(d1 d2 ...)".
inline std::string shape_of(Inode node)
{
    std::string out = std::to_string(tree_node(node)->ntype);
    if (DOWN(node) <= 0) return out;
    out += "(";
    for (Inode d = Inode(DOWN(node)); d != 0; d = NEXT(d)) out += shape_of(d) + (NEXT(d) ? " " : "");
    return out + ")";
}

} // namespace operator_fixture
