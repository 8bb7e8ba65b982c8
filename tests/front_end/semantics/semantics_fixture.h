// Shared set-up of the semantic-check tests: a fresh front end with the
// byte kind numbering, messages recorded, and small builders for the
// symbols that trees bind to.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "expr_builder.h"
#include "symbol_fixtures.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_params.h"
#include "types/value_store.h"
#include "core/string_table.h"

namespace semantics_fixture {

using expr_builder::Bindings;
using expr_builder::build;
using expr_builder::dump;
using symbol_fixtures::numbers;
using symbol_fixtures::recorded;

class Semantics : public symbol_fixtures::Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        set_byte_kinds();
        set_default_kinds();
    }
};

// A symbol of a class in the current scope, typed.
inline Symbol *entity(const std::string &name, int sclass = S_VARIABLE, uint32_t type = DT_INTEGER,
                      uint32_t cdtype = CD_INTEGER4)
{
    Symbol *s = symbol_fixtures::sym(name, sclass, current_scope);
    s->type = type;
    s->cdtype = cdtype;
    return s;
}

// A derived type in the current scope; its components are chained by
// component().
inline Symbol *derived_type(const std::string &name, Symbol *parent = nullptr)
{
    Symbol *t = symbol_fixtures::sym(name, S_TYPE, current_scope);
    if (parent) t->dt.parent_type = find_symptr(parent);
    return t;
}

// A component appended to the type's chain, of a type class or of the
// derived type given, with attribute bits.
inline Symbol *component(Symbol *type, const std::string &name, uint32_t ctype, uint32_t flags = 0,
                         uint32_t eeflags = 0, uint32_t cdtype = 0)
{
    Symbol *c = symbol_fixtures::sym(name, S_COMPONENT, nullptr);
    c->type = ctype;
    c->cdtype = cdtype ? cdtype : (is_derived_type_code(ctype) ? ctype : CD_INTEGER4);
    c->flags = flags;
    c->eeflags = eeflags;
    c->comp.owner = type;
    Symbol **at = &type->dt.first_component;
    while (*at) at = &(*at)->comp.next_component;
    *at = c;
    return c;
}

inline uint32_t handle(const Symbol *s) { return find_symptr(s); }

// A type parameter appended to the type's list, TP_KIND or TP_LEN.
inline Symbol *type_param(Symbol *type, const std::string &name, uint8_t marker)
{
    Symbol *p = symbol_fixtures::sym(name, S_TYPE_PARAM, nullptr);
    p->tparam.param_kind = marker;
    p->type = DT_INTEGER;
    auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{p, nullptr};
    Symbol_cell **at = &type->dt.type_params;
    while (*at) at = &(*at)->next;
    *at = cell;
    if (marker == TP_KIND) ++type->dt.n_kind_params;
    else ++type->dt.n_len_params;
    return p;
}

// KIND and LEN vectors of constant values.
inline Kind_param_ptr kinds(const std::vector<int64_t> &values)
{
    auto *v = static_cast<Kind_param *>(malloc90(values.size() * sizeof(Kind_param)));
    for (size_t k = 0; k < values.size(); ++k) v[k] = Kind_param{0, values[k]};
    return new_kind_params(int32_t(values.size()), v);
}
// Each LEN value a constant, or with `codes` the code of each entry.
inline Len_param_ptr lens(const std::vector<int64_t> &values, const std::vector<int32_t> &codes = {})
{
    auto *v = static_cast<Len_param *>(malloc90(values.size() * sizeof(Len_param)));
    for (size_t k = 0; k < values.size(); ++k) v[k] = Len_param{codes.empty() ? LEN_CONSTANT : codes[k], values[k]};
    return new_len_params(int32_t(values.size()), v);
}

// An array-information record of a rank and shape kind.
inline arrayinfo *array_spec(Symbol *s, int rank, uint8_t shape_kind)
{
    s->ai = mk_ai(uint32_t(rank > 0 ? rank : 1));
    s->ai->rank = uint8_t(rank);
    s->ai->shape_kind = shape_kind;
    return s->ai;
}

// The tree with its INTEGER subtrees evaluated as the evaluator would
// leave them: integer literals, and unary minus, parentheses, +, -, * and
// ** over constants, become constant INTEGER scalars of the default kind
// (of INTEGER(8) beyond its range); names become INTEGER scalars that are
// not constant, typed from their symbols.  Other nodes keep what they hold.
inline Inode evaluated(Inode node)
{
    Tree_node *n = tree_node(node);
    for (Inode d = n->down > 0 ? Inode(n->down) : 0; d; d = NEXT(d)) evaluated(d);
    auto constant = [&](int64_t v) {
        uint32_t code = v >= INT32_MIN && v <= INT32_MAX ? CD_INTEGER4 : CD_INTEGER8;
        expr_builder::integer_constant(node, v, code);
    };
    auto value = [](Inode x, int64_t *v) {
        if (!x || !(tree_node(x)->flags & NODE_FLAG_CONSTANT) || tree_node(x)->type != DT_INTEGER) return false;
        *v = get_iscalar(x);
        return true;
    };
    Inode a = n->down > 0 ? Inode(n->down) : 0;
    Inode b = a ? NEXT(a) : 0;
    int64_t x = 0, y = 0, r = 0;
    switch (n->ntype) {
    case N_INTEGER_LITERAL:
        constant(std::strtoll(strptr_to_charp(Stringptr(-n->down)), nullptr, 10));
        break;
    case N_NAME:
        if (n->type == 0) {
            const Symbol *s = symptr_to_symbolptr(SYMPTR(node));
            expr_builder::set_attributes(node, {s->cdtype, s->type, 0, 0, 0, 0, 0});
        }
        break;
    case N_UMINUS:
        if (value(a, &x) && x != INT64_MIN) constant(-x);
        break;
    case N_PAREN:
        if (value(a, &x)) constant(x);
        break;
    case N_PLUS: case N_MINUS: case N_TIMES: case N_POWER: {
        if (!value(a, &x) || !value(b, &y)) break;
        bool overflow = false;
        if (n->ntype == N_PLUS) overflow = __builtin_add_overflow(x, y, &r);
        else if (n->ntype == N_MINUS) overflow = __builtin_sub_overflow(x, y, &r);
        else if (n->ntype == N_TIMES) overflow = __builtin_mul_overflow(x, y, &r);
        else {
            r = 1;
            for (int64_t k = 0; k < y && !overflow; ++k) overflow = __builtin_mul_overflow(r, x, &r);
        }
        if (!overflow) constant(r);
        break;
    }
    default:
        break;
    }
    return node;
}

} // namespace semantics_fixture
