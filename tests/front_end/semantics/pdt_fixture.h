// Parameterised derived types for the tests of the type-parameter value
// stack, the instances and their layout: type parameters with their slots,
// handles of KIND and LEN values, and kind and length words of expressions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/type_spec.h"
#include "semantics_fixture.h"
#include "symbols/scopes.h"
#include "types/type_params.h"

namespace pdt_fixture {

using namespace semantics_fixture;

constexpr uint8_t KIND = TP_KIND, LEN = TP_LEN;

// A type parameter (KIND or LEN) appended to a type's list, INTEGER of the
// cdtype, its value in slot `dtpi`.
inline Symbol *type_param(Symbol *type, const std::string &name, uint8_t which, int32_t dtpi,
                          uint32_t cdtype = CD_INTEGER4)
{
    Symbol *p = semantics_fixture::type_param(type, name, which);
    p->cdtype = cdtype;
    p->tparam.dtpi = dtpi;
    return p;
}

// A KIND handle of values given by expressions (0 for a constant value,
// taken from `values`).
inline Kind_param_ptr kind_exprs(const std::vector<Inode> &nodes, const std::vector<int64_t> &values = {})
{
    auto *v = static_cast<Kind_param *>(malloc90(nodes.size() * sizeof(Kind_param)));
    for (size_t i = 0; i < nodes.size(); ++i)
        v[i] = Kind_param{nodes[i], nodes[i] == 0 && i < values.size() ? values[i] : 0};
    return new_kind_params(int32_t(nodes.size()), v);
}

inline Len_param_ptr lens(const std::vector<Len_param> &values)
{
    auto *v = static_cast<Len_param *>(malloc90(values.size() * sizeof(Len_param)));
    for (size_t i = 0; i < values.size(); ++i) v[i] = values[i];
    return new_len_params(int32_t(values.size()), v);
}

inline Len_param constant(int64_t v) { return Len_param{LEN_CONSTANT, v}; }
inline Len_param expression(Inode n) { return Len_param{LEN_EXPRESSION, int64_t(n)}; }
// An assumed ("*") or deferred (":") entry, or one of another code.
inline Len_param coded(int64_t code) { return Len_param{int32_t(code), 0}; }

// The KIND or LEN word of an expression.
inline int32_t word_of(Inode n) { return int32_t(expression_word(n)); }

// The words of a vector from word 2 on.
inline std::vector<int64_t> slots(const int64_t *v)
{
    if (v == nullptr) return {};
    return std::vector<int64_t>(v + 2, v + v[1]);
}

// A derived type with its own definition scope (in which the tests'
// names of its parameters are found).
class Pdt : public Semantics {
protected:
    void SetUp() override
    {
        Semantics::SetUp();
        module = symbol_fixtures::module_scope("m");
        current_scope = module;
    }
    // A type with its definition scope, declared in the current scope.
    Symbol *pdt(const std::string &name, int64_t type_size, int32_t dtp_size, Symbol *parent = nullptr)
    {
        Symbol *t = symbol_fixtures::named_scope(current_scope, SCOPE_DERIVED_TYPE, name, S_TYPE)->own_symbol;
        if (parent) t->dt.parent_type = find_symptr(parent);
        t->dt.type_size = type_size;
        t->dt.dtp_size = dtp_size;
        return t;
    }
    Scope *module = nullptr;
};

} // namespace pdt_fixture
