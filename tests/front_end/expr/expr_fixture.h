// Shared set-up of the tests of the leaf and designator evaluation: a
// fresh front end with the byte kinds, a subroutine SUB as the program
// unit under analysis, messages recorded, the evaluation settings at their
// initial values; and builders of the entities trees bind to.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../semantics/semantics_fixture.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "death_test.h"
#include "declarations/data_statements.h"
#include "expr/expr.h"
#include "expr/implied_do.h"
#include "expr/leaves.h"
#include "semantics/program_units.h"
#include "statements/statement_context.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace expr_fixture {

using namespace semantics_fixture;
using expr_builder::daughter;
using expr_builder::integer_constant;

class Expr : public Semantics {
protected:
    Scope *unit = nullptr;
    void SetUp() override
    {
        Semantics::SetUp();
        unit = symbol_fixtures::unit_scope(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE);
        push_current_pu(unit->own_symbol);
    }
    void TearDown() override
    {
        nopropagate_init_values_option = 0;
        mismatch_option = 0;
        recursive_option = 0;
        Warn_subnormal = 0;
        Warn_constant_coindexing = 0;
        num_images = -1;
        encoding_option = 0;
        compile_intrinsic_modules = 0;
        where_shape = 0;
        ac_ido_sp = 0;
        did_sp = 0;
        Semantics::TearDown();
    }
};

// The catalogue numbers and classes of the messages recorded so far.
inline std::vector<std::pair<int, int>> messages()
{
    std::vector<std::pair<int, int>> out;
    for (const auto &r : recorded()) out.emplace_back(r.number, r.msg_class);
    return out;
}

// The lines of the messages recorded so far, one text.
inline std::string lines()
{
    std::string out;
    for (const auto &r : recorded()) out += r.line + "\n";
    return out;
}

// A variable of the current scope.
inline Symbol *variable(const std::string &name, uint32_t type = DT_INTEGER, uint32_t cdtype = CD_INTEGER4,
                        uint32_t flags = 0)
{
    Symbol *s = entity(name, S_VARIABLE, type, cdtype);
    s->flags = flags;
    return s;
}

// A dummy argument of the current scope.
inline Symbol *dummy(const std::string &name, uint32_t type = DT_INTEGER, uint32_t cdtype = CD_INTEGER4)
{
    Symbol *s = variable(name, type, cdtype, ATTR_DUMMY);
    s->storage_class = STG_DUMMY;
    return s;
}

// Gives the entity an evaluated explicit-shape declarator of constant
// bounds, {lower, upper} per dimension.
inline arrayinfo *bounds(Symbol *s, const std::vector<std::pair<int64_t, int64_t>> &dims,
                         uint8_t shape_kind = SHAPE_EXPLICIT)
{
    arrayinfo *ai = array_spec(s, int(dims.size()), shape_kind);
    int64_t size = 1;
    for (size_t d = 0; d < dims.size(); ++d) {
        ai->dims[d] = Dimension_entry{dims[d].first, dims[d].second, BOUND_CONSTANT, BOUND_CONSTANT, {0, 0, 0}};
        size *= dims[d].second - dims[d].first + 1;
    }
    ai->size = size;
    ai->flags = AI_EVALUATED;
    return ai;
}

// A constant node of a value buffer holding the values, INTEGER(4),
// shaped as given (rank one by default).
inline Inode integer_array_value(Inode n, const std::vector<int32_t> &values, Shapeptr shape = 0)
{
    auto *buffer = static_cast<int32_t *>(malloc90(values.size() * sizeof(int32_t)));
    std::memcpy(buffer, values.data(), values.size() * sizeof(int32_t));
    if (shape == 0) shape = mkvshape(int64_t(values.size()));
    expr_builder::set_attributes(n, {CD_INTEGER4, DT_INTEGER, 0, 0, uint32_t(rank_from_shape(shape)), shape,
                                     NODE_FLAG_CONSTANT});
    store_valuep(n, buffer);
    return n;
}

// An INTEGER(4) named constant of the current scope: a scalar, or an array
// of the declared bounds whose value is the values in element order.
inline Symbol *integer_parameter(const std::string &name, const std::vector<int32_t> &values,
                                 const std::vector<std::pair<int64_t, int64_t>> &dims = {})
{
    Symbol *p = entity(name, S_PARAMETER);
    Inode v = PT_leaf(N_INTEGER_LITERAL, int64_t(mkstring("0")));
    if (dims.empty()) {
        integer_constant(v, values.at(0));
        auto *image = static_cast<int64_t *>(malloc90(8));
        *image = 0;
        std::memcpy(image, &values[0], 4);
        p->param.value_copy = image;
    } else {
        bounds(p, dims);
        integer_array_value(v, values, shapeptr_from_symbol(p));
        p->param.value_copy = get_valuep(v);
    }
    p->param.value = v;
    return p;
}

// An INTEGER(8) scalar named constant of the current scope.
inline Symbol *integer8_parameter(const std::string &name, int64_t value)
{
    Symbol *p = entity(name, S_PARAMETER, DT_INTEGER, CD_INTEGER8);
    p->kind = 8;
    p->param.value = integer_constant(PT_leaf(N_INTEGER_LITERAL, int64_t(mkstring("0"))), value, CD_INTEGER8);
    auto *image = static_cast<int64_t *>(malloc90(8));
    *image = value;
    p->param.value_copy = image;
    return p;
}

// An intrinsic procedure of the generic number, named as given.
inline Symbol *intrinsic(const std::string &name, int32_t generic, uint32_t type = DT_INTEGER)
{
    Symbol *f = entity(name, S_PROCEDURE, type, type == DT_INTEGER ? uint32_t(CD_INTEGER4) : 0u);
    f->pkind = PK_INTRINSIC;
    f->len = generic;
    return f;
}

// An external function known by its references.
inline Symbol *external(const std::string &name, uint32_t type = DT_INTEGER)
{
    Symbol *f = entity(name, S_PROCEDURE, type, type == DT_INTEGER ? uint32_t(CD_INTEGER4) : 0u);
    f->pkind = PK_IMPLICIT_EXTERNAL;
    return f;
}

// Evaluates the tree as the expression driver does; its result.
inline int eval(Inode tree, int mode = EXPR_ORDINARY) { return expr(tree, mode, 0); }

// The node's flags, its value as a 64-bit integer.
inline uint32_t flags_of(Inode n) { return tree_node(n)->flags; }
inline bool is_constant(Inode n) { return (flags_of(n) & NODE_FLAG_CONSTANT) != 0; }

} // namespace expr_fixture
