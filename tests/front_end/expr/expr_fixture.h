// Shared set-up of the tests of the leaf and designator evaluation: a
// fresh front end with the byte kinds, a subroutine SUB as the program
// unit under analysis, messages recorded, the evaluation settings at their
// initial values; and builders of the entities trees bind to.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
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

// A constant INTEGER(4) vector as an expression: a name leaf of a named
// constant of its own, declared (1:n) in the current scope.
inline Inode constant_vector(const std::vector<int32_t> &values)
{
    static int serial = 0;
    std::string name = "VECTOR" + std::to_string(++serial);
    integer_parameter(name, values, {{1, int64_t(values.size())}});
    return build(name);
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

// The node types the expression driver evaluates: leaves, and the
// interior nodes of expressions.  The trees of these tests also hold
// statement nodes above their expressions (an assignment, a CALL, a DATA
// value), which are no expressions.
inline bool expression_node_type(uint32_t t)
{
    if ((t >= N_CONCAT && t <= N_ARELM) || (t >= N_INTEGER_LITERAL && t <= N_BOZ_LITERAL)) return true;
    switch (t) {
    case N_IMPLIED_DO: case N_IMPLIED_DO_CONTROL: case N_LABEL_REFERENCE: case N_FUNCTION_REFERENCE:
    case N_SFREF: case N_STRUCTURE_CONSTRUCTOR: case N_IMAGE_STAT: case N_HOLLERITH: case N_ARRAY_CONSTRUCTOR:
    case N_TYPE_SPEC_PART_2: case N_OPERATOR_NAME: case N_KEYWORD_ARGUMENT: case N_NAME: case N_COMPONENT:
    case N_USER_BINARY: case N_USER_UNARY: case N_TRIPLET: case N_AM: case N_SECTION: case N_COMPONENT_NAME:
    case N_NAME_TEXT: case N_ARGUMENT_KEYWORD: case N_KIND_LITERAL: case N_PROCEDURE_NAME:
    case N_DEFINED_OPERATION: case N_FUNCTION_REFERENCE_2: case N_TP_ENQUIRY: case N_RE: case N_IM:
    case N_COINDEXED: case N_IMAGE_TEAM: case N_IMAGE_TEAM_NUMBER: case N_PROVISIONAL_ELEMENT:
        return true;
    default:
        return false;
    }
}

// Evaluates the tree as the expression driver does; its result.  These
// tests are about the leaves and designators: a walk that stops without
// an error at a construct not evaluated yet (a function reference, a
// constructor) counts as evaluated, and the stop's Remark is not kept.
// The daughters of a statement node are evaluated each as an expression.
inline int eval(Inode tree, int mode = EXPR_ORDINARY)
{
    if (DOWN(tree) > 0 && !expression_node_type(tree_node(tree)->ntype)) {
        for (Inode d = daughter(tree, 0); d != 0; d = NEXT(d))
            if (!eval(d, mode)) return 0;
        return 1;
    }
    const size_t before = recorded().size();
    const int32_t level = info_level_option;
    info_level_option = 7;
    int r = expr(tree, mode, 0);
    info_level_option = level;
    bool stopped = false;
    auto &all = recorded();
    for (size_t i = before; i < all.size();) {
        if (all[i].msg_class == MC_REMARK) {
            stopped = true;
            all.erase(all.begin() + long(i));
        } else {
            ++i;
        }
    }
    return r || stopped;
}

// The walk as it is, the Remarks of constructs not evaluated yet written
// and recorded (class 19, written from information level 7).
inline int walk(Inode tree, int mode = EXPR_ORDINARY)
{
    const int32_t level = info_level_option;
    info_level_option = 7;
    int r = expr(tree, mode, 0);
    info_level_option = level;
    return r;
}

// The node's flags, its value as a 64-bit integer.
inline uint32_t flags_of(Inode n) { return tree_node(n)->flags; }
inline bool is_constant(Inode n) { return (flags_of(n) & NODE_FLAG_CONSTANT) != 0; }

// Frees what a test's parameterised type holds outside the symbol store:
// the cells of its type-parameter list and the records of its instances
// (the dtp vectors and images the type owns included).
inline void free_type_params(Symbol *type)
{
    for (Symbol_cell *c = type->dt.type_params; c != nullptr;) {
        Symbol_cell *next = c->next;
        std::free(c);
        c = next;
    }
    type->dt.type_params = nullptr;
    for (int32_t i = 0; i < type->dt.n_pdt_instances; ++i) {
        std::free(type->dt.pdt_instance_dtp[i]);
        if (type->dt.pdt_instance_init != nullptr) std::free(type->dt.pdt_instance_init[i]);
    }
    std::free(type->dt.pdt_instance_kpp);
    std::free(type->dt.pdt_instance_lpp);
    std::free(type->dt.pdt_instance_dtp);
    std::free(type->dt.pdt_instance_init);
    type->dt.pdt_instance_kpp = type->dt.pdt_instance_lpp = nullptr;
    type->dt.pdt_instance_dtp = nullptr;
    type->dt.pdt_instance_init = nullptr;
    type->dt.n_pdt_instances = type->dt.max_pdt_instances = 0;
}

} // namespace expr_fixture
