// Builders shared by the tests of defined assignment and of derived-type
// input/output: derived types with a scope of their own, type-bound
// generics over bindings (ASSIGNMENT(=), WRITE(FORMATTED) ...), generic
// interfaces, the transfer procedures of input/output and the typed sides
// of an assignment statement.
#pragma once

#include <string>
#include <vector>

#include "core/string_table.h"
#include "expr_builder.h"
#include "interface_fixture.h"

namespace defined_fixture {

using interface_fixture::Dummy;

inline Symbol_cell *cell(Symbol *s, Symbol_cell *next = nullptr)
{
    auto *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *c = Symbol_cell{s, next};
    return c;
}

inline void append(Symbol_cell **list, Symbol *s)
{
    while (*list) list = &(*list)->next;
    *list = cell(s);
}

// A symbol of an interned name (an operator or transfer name) in the scope.
inline Symbol *named(Stringptr name, int sclass, Scope *scope)
{
    Symbol *s = nullptr;
    create_new_symbol(nullptr, &s, name, sclass, scope);
    return s;
}

// A derived type of the current scope with its own scope, optionally
// extending a parent.
inline Symbol *type_with_scope(const std::string &name, Symbol *parent = nullptr)
{
    Scope *ts = symbol_fixtures::named_scope(current_scope, SCOPE_DERIVED_TYPE, name, S_TYPE);
    if (parent) ts->own_symbol->dt.parent_type = find_symptr(parent);
    return ts->own_symbol;
}

// A dummy of the derived type.
inline Dummy of(const std::string &name, Symbol *type, uint32_t flags = 0)
{
    Dummy d{name, find_symptr(type), find_symptr(type)};
    d.flags = flags;
    return d;
}

// The type's public generic binding `name` (made, and the type marked as
// having generic bindings, when new).
inline Symbol *type_generic(Symbol *type, Stringptr name)
{
    for (Symbol_cell *c = type->dt.generic_bindings; c != nullptr; c = c->next)
        if (c->sym->name == name) return c->sym;
    Symbol *g = named(name, S_GENERIC, type->dt.own_scope);
    g->gen.gen_access = ACCESS_PUBLIC;
    type->dt.generic_bindings = cell(g, type->dt.generic_bindings);
    return g;
}

// A binding `name` to the procedure appended to the type's generic
// binding `generic`.
inline Symbol *add_binding(Symbol *type, Stringptr generic, const std::string &name, Symbol *procedure)
{
    Symbol *g = type_generic(type, generic);
    Symbol *b = symbol_fixtures::sym(name, S_TBP, type->dt.own_scope);
    b->tbp.procedure = procedure;
    b->tbp.pass_name = PASS_DEFAULT;
    append(&g->gen.specifics, b);
    return b;
}

// A binding of the type's ASSIGNMENT(=).
inline Symbol *bind_assignment(Symbol *type, const std::string &name, Symbol *procedure)
{
    return add_binding(type, equals_string, name, procedure);
}

// The generic interface `name` of the scope over the specifics, in order.
inline Symbol *interface(Scope *scope, Stringptr name, const std::vector<Symbol *> &specifics)
{
    Symbol *g = named(name, S_GENERIC, scope);
    for (Symbol *s : specifics) append(&g->gen.specifics, s);
    return g;
}

// A transfer procedure of the scope whose first dummy is of the type with
// the kind handle.
inline Symbol *transfer(const std::string &name, Scope *scope, Symbol *of, uint32_t kind = 0,
                        uint8_t pkind = PK_MODULE)
{
    Scope *saved = current_scope;
    current_scope = scope;
    Dummy d{"DTV", find_symptr(of), find_symptr(of)};
    d.kind = int32_t(kind);
    Symbol *p = interface_fixture::procedure(
        name, {d, interface_fixture::integer("UNIT"), interface_fixture::character("IOTYPE")});
    p->pkind = pkind;
    current_scope = saved;
    return p;
}

// A name leaf of a fresh variable of the current scope, evaluated as the
// type (a derived type's symbol, or an intrinsic type class and cdtype)
// with the rank and node flags.
inline Inode side(const std::string &name, uint32_t type, uint32_t cdtype, int rank = 0, uint32_t flags = 0)
{
    Symbol *v = symbol_fixtures::sym(name, S_VARIABLE, current_scope);
    v->type = type;
    v->cdtype = cdtype;
    interface_fixture::give_rank(v, rank);
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(v)));
    expr_builder::set_attributes(n, {cdtype, type, 0, 0, uint32_t(rank), 0, flags});
    return n;
}

inline Inode side(const std::string &name, Symbol *type, uint32_t flags = 0)
{
    return side(name, find_symptr(type), find_symptr(type), 0, flags);
}

} // namespace defined_fixture
