// Builders of the procedure-argument tests: setters of one dummy
// argument's characteristics, combined by listing them, and a fixture
// with a host scope, the pair of check_argument for a procedure actual
// and a dummy procedure, and the appending of existing symbols to a
// procedure's dummy list.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/type_spec.h"
#include "interface_fixture.h"
#include "semantics/argument_association.h"
#include "symbols/type_declarations.h"

namespace procedure_argument_fixture {

using interface_fixture::add_dummy;
using interface_fixture::Dummy;
using interface_fixture::procedure;
using symbol_fixtures::S;
using semantics_fixture::build;
using symbol_fixtures::sym;
using symbol_fixtures::unit_scope;

using Setter = std::function<void(Symbol *)>;

// ---------------------------------------------------------------------------
// Setters of a dummy argument's characteristics, combined by listing them.

inline Setter as_label()
{
    return [](Symbol *s) {
        s->sclass = S_LABEL;
        s->type = DT_UNKNOWN;
        s->cdtype = CD_NONE;
    };
}
// A procedure argument: a subroutine unless typed.
inline Setter as_procedure(uint8_t pkind, uint32_t type = DT_SUBROUTINE, uint32_t cdtype = CD_NONE)
{
    return [=](Symbol *s) {
        s->sclass = S_PROCEDURE;
        s->pkind = pkind;
        s->type = type;
        s->cdtype = cdtype;
    };
}
inline Setter typed(uint32_t type, uint32_t cdtype, int32_t kind = 0)
{
    return [=](Symbol *s) {
        s->type = type;
        s->cdtype = cdtype;
        s->kind = kind;
    };
}
inline Setter character(int32_t len)
{
    return [=](Symbol *s) {
        s->type = DT_CHARACTER;
        s->cdtype = CD_CHARACTER;
        s->len = len;
    };
}
inline Setter flags(uint32_t f)
{
    return [=](Symbol *s) { s->flags |= f; };
}
inline Setter eflags(uint32_t f)
{
    return [=](Symbol *s) { s->eflags |= f; };
}
inline Setter eeflags(uint32_t f)
{
    return [=](Symbol *s) { s->eeflags |= f; };
}
inline Setter intent_of(uint8_t i)
{
    return [=](Symbol *s) { s->intent = i; };
}
inline Setter bind_c()
{
    return [](Symbol *s) { s->proc.bind_name = BIND_C_DEFAULT_NAME; };
}

// A dimension: lower and upper bounds with their kinds.
struct Dim {
    int64_t lower;
    uint8_t lower_kind;
    int64_t upper;
    uint8_t upper_kind;
};
constexpr uint8_t C = BOUND_CONSTANT, ONE = BOUND_IMPLICIT_ONE, EXPR = BOUND_EXPRESSION, STAR = BOUND_ASSUMED_SIZE,
                  DEF = BOUND_DEFERRED;
inline Dim upto(int64_t n) { return {1, ONE, n, C}; }
inline Dim variable() { return {1, ONE, 0, EXPR}; }

inline Setter array(uint8_t shape_kind, const std::vector<Dim> &dims)
{
    return [=](Symbol *s) {
        s->ai = mk_ai(uint32_t(dims.size()));
        s->ai->rank = uint8_t(dims.size());
        s->ai->shape_kind = shape_kind;
        for (size_t k = 0; k < dims.size(); ++k)
            s->ai->dims[k] = Dimension_entry{dims[k].lower, dims[k].upper, dims[k].lower_kind, dims[k].upper_kind, {}};
    };
}
inline Setter assumed_shape_array(int rank, uint8_t shape_kind = SHAPE_ASSUMED)
{
    return array(shape_kind, std::vector<Dim>(size_t(rank), Dim{1, ONE, 0, DEF}));
}

inline Setter all(std::vector<Setter> list)
{
    return [=](Symbol *s) {
        for (const Setter &f : list) f(s);
    };
}

// An INTEGER dummy variable of a scope, with the setters applied.
inline Symbol *argument(Scope *scope, const std::string &name, const Setter &set)
{
    Symbol *s = sym(name, S_VARIABLE, scope);
    s->type = DT_INTEGER;
    s->cdtype = CD_INTEGER4;
    s->flags = ATTR_DUMMY | ATTR_EXPLICIT_TYPE;
    if (set) set(s);
    return s;
}

class ProcedureArguments : public interface_fixture::Interfaces {
protected:
    void SetUp() override
    {
        interface_fixture::Interfaces::SetUp();
        host = unit_scope(global_scope, "HOST", PK_EXTERNAL);
        current_scope = host;
    }

    // The pair of check_argument for dummy `dummy` of F and a procedure
    // actual naming `actual`, classified.
    Argument_pair pair_for(Symbol *dummy, Symbol *actual)
    {
        Argument_pair p;
        p.position = 1;
        p.dummy = dummy;
        // Typed as the evaluator leaves a procedure name.
        p.actual = expr_builder::set_attributes(build(strptr_to_charp(actual->name), {{strptr_to_charp(actual->name), actual}}),
                                                {actual->cdtype, actual->type, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
        p.function_name = S("F");
        classify_argument_pair(&p);
        return p;
    }

    // Dummy procedure DP of F, of a kind, with dummies.
    Symbol *dummy_procedure_of_f(uint8_t pkind, const std::vector<Dummy> &dummies = {})
    {
        Symbol *dp = add_dummy(procedure("F", {}), interface_fixture::dummy_procedure("DP"));
        dp->pkind = pkind;
        for (const Dummy &d : dummies) add_dummy(dp, d);
        return dp;
    }

    void TearDown() override
    {
        interface_fixture::Interfaces::TearDown();
        for (Symbol_cell *c : cells) std::free(c);
        cells.clear();
    }

    // An existing symbol appended to a procedure's dummy list (an ENTRY's
    // when it is one).
    void append(Symbol *p, Symbol *d)
    {
        auto *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *c = Symbol_cell{d, nullptr};
        cells.push_back(c);
        Symbol_cell **at = p->sclass == S_ENTRY ? &p->entry.dummies : &p->proc.dummies;
        while (*at) at = &(*at)->next;
        *at = c;
        if (p->sclass == S_ENTRY) ++p->entry.n_dummies;
        else ++p->proc.n_dummies;
    }

    Scope *host = nullptr;
    std::vector<Symbol_cell *> cells;
};

} // namespace procedure_argument_fixture
