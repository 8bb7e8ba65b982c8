// Shared set-up of the tests of structure-constructor values: derived
// types made through subsystem 1's records (components, parents and
// extension depths, the scope of the definition), the context a
// constructor's evaluation gives the matching, procedure pointer
// components and their interfaces, and value nodes typed as the
// evaluation would leave them.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "expr/constructor_context.h"
#include "expr_fixture.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "types/shape_store.h"

namespace constructor_fixture {

using namespace expr_fixture;
using expr_builder::set_attributes;

// The context of one constructor of `type`, its arrays owned here.
struct Context {
    constructor_context c{};
    std::vector<Symbol *> components;
    std::vector<Inode> values;
    std::vector<Symbol *> ancestors;
    std::vector<Inode> ancestor_values;
    explicit Context(Symbol *type, int mode = EXPR_ORDINARY, int64_t *dtp = nullptr)
        : components(size_t(constructor_component_count(type)) + 1, nullptr),
          values(components.size(), 0),
          ancestors(size_t(type->dt.extension_depth) + 1, nullptr),
          ancestor_values(ancestors.size(), 0)
    {
        c.type = type;
        c.mode = mode;
        c.dtp = dtp;
        c.components = components.data();
        c.values = values.data();
        c.ancestors = type->dt.extension_depth ? ancestors.data() : nullptr;
        c.ancestor_values = type->dt.extension_depth ? ancestor_values.data() : nullptr;
        c.constant = 1;
    }
    constructor_context *operator->() { return &c; }
    constructor_context *get() { return &c; }
};

// A derived type defined in a scope (the current one by default): its
// definition scope, and its parent with the extension depth.
inline Symbol *defined_type(const std::string &name, Symbol *parent = nullptr, Scope *where = nullptr)
{
    Scope *saved = current_scope;
    if (where) current_scope = where;
    Symbol *t = semantics_fixture::derived_type(name, parent);
    t->dt.own_scope = create_new_scope(current_scope, SCOPE_DERIVED_TYPE, nullptr);
    t->dt.own_scope->own_symbol = t;
    if (parent) t->dt.extension_depth = parent->dt.extension_depth + 1;
    current_scope = saved;
    return t;
}

// A procedure pointer component of the type: a subroutine unless a
// result type is given, with its interface when one is named.
inline Symbol *procedure_component(Symbol *type, const std::string &name, Symbol *interface = nullptr,
                                   uint32_t result = DT_SUBROUTINE, uint32_t cdtype = 0)
{
    Symbol *c = semantics_fixture::component(type, name, result, 0, EEATTR_PROC_POINTER, cdtype ? cdtype : 1);
    c->sclass = S_PROC_COMPONENT;
    c->cdtype = cdtype;
    c->comp.interface = interface;
    return c;
}

// A procedure of the current scope of a kind and result type, with
// dummies appended by dummy_of().
inline Symbol *procedure(const std::string &name, int pkind, uint32_t type = DT_SUBROUTINE, uint32_t cdtype = 0,
                         uint32_t flags = 0)
{
    Symbol *p = semantics_fixture::entity(name, S_PROCEDURE, type, cdtype);
    p->pkind = uint8_t(pkind);
    p->flags = flags;
    return p;
}

// The cells of the tests' dummy lists, released by the fixture.
inline std::deque<Symbol_cell> &dummy_cells()
{
    static std::deque<Symbol_cell> cells;
    return cells;
}

// A dummy argument appended to the procedure's list and counted.
inline Symbol *dummy_of(Symbol *proc, const std::string &name, int sclass = S_VARIABLE, uint32_t type = DT_INTEGER,
                        uint32_t cdtype = CD_INTEGER4)
{
    Symbol *d = symbol_fixtures::sym(name, sclass, nullptr);
    d->type = type;
    d->cdtype = cdtype;
    d->flags = ATTR_DUMMY;
    Symbol_cell *cell = &dummy_cells().emplace_back(Symbol_cell{d, nullptr});
    Symbol_cell **at = &proc->proc.dummies;
    while (*at) at = &(*at)->next;
    *at = cell;
    ++proc->proc.n_dummies;
    return d;
}

// The node typed as a designator of the symbol: its type words, rank and
// shape, its POINTER and ALLOCATABLE flags, and the extra flags.
inline Inode designating(Inode n, const Symbol *s, uint32_t extra = 0)
{
    uint32_t flags = extra;
    if (s->flags & ATTR_POINTER) flags |= NODE_FLAG_POINTER;
    if (s->flags & ATTR_ALLOCATABLE) flags |= NODE_FLAG_ALLOCATABLE;
    uint32_t rank = s->ai ? s->ai->rank : 0;
    Shapeptr shape = rank ? shapeptr_from_symbol(const_cast<Symbol *>(s)) : 0;
    set_attributes(n, {s->cdtype, s->type, uint32_t(s->kind), uint32_t(s->type == DT_CHARACTER ? s->len : 0), rank,
                       shape, flags});
    return n;
}


// The fixture of the constructor tests: the unit SUB under analysis, as
// for every evaluation test, NULL known to the tests, and the dummy-list
// cells released after.
class Constructors : public Expr {
protected:
    Symbol *null_intrinsic = nullptr;
    void SetUp() override
    {
        Expr::SetUp();
        null_intrinsic = intrinsic("NULL", GENERIC_NULL, DT_CLASS_STAR);
    }
    void TearDown() override
    {
        Expr::TearDown();
        dummy_cells().clear();
    }
    // A reference to NULL (with a MOLD argument when one is given), typed
    // as the intrinsic leaves it: a pointer.
    Inode null_reference(const std::string &mold = "", const Bindings &names = {})
    {
        Bindings b = names;
        b["null"] = null_intrinsic;
        Inode n = build(mold.empty() ? "(call null)" : "(call null " + mold + ")", b);
        set_attributes(n, {0, DT_CLASS_STAR, 0, 0, 0, 0, NODE_FLAG_POINTER});
        return n;
    }
};

} // namespace constructor_fixture
