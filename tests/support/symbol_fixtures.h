// Shared set-up of the symbol, scope, lookup, IMPLICIT and message-queue
// tests: a fresh symbol store with the global scope, messages recorded
// instead of written, and small builders for scopes, symbols and USE
// associations.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "symbols/front_end_reset.h"
#include "symbols/implicit.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "core/string_table.h"
#include "symbols/symbols.h"
#include "symbols/use_index.h"

namespace symbol_fixtures {

struct Recorded {
    int number;
    int msg_class;
    std::vector<uint64_t> args;
    std::string line;
};

inline std::vector<Recorded> &recorded()
{
    static std::vector<Recorded> r;
    return r;
}

inline void record(const Message_record &m)
{
    Recorded r{m.number, m.effective_class, {}, m.line};
    for (int k = 0; k < m.n_args; ++k) r.args.push_back(m.args[k]);
    recorded().push_back(r);
}

inline std::vector<int> numbers()
{
    std::vector<int> n;
    for (const Recorded &r : recorded()) n.push_back(r.number);
    return n;
}

class Symbols : public testing::Test {
protected:
    void SetUp() override
    {
        reset_front_end();
        inistr_();  // a fresh string table with the interned names ("RE", "=", ...)
        f2003_option = 0;
        u_option = 0;
        warn_assuming_subroutine = 0;
        inisym_();
        recorded().clear();
        message_sink = record;
    }
    void TearDown() override
    {
        // Later tests in the same process find the stores empty and count
        // messages from zero, as in a fresh process.
        message_sink = nullptr;
        reset_front_end();
    }
};

inline Stringptr S(const std::string &text) { return addchs_(text.data(), int32_t(text.size())); }

// A symbol created in a scope (or in none).
inline Symbol *sym(const std::string &name, int sclass, Scope *scope)
{
    Symbol *s;
    create_new_symbol(nullptr, &s, S(name), sclass, scope);
    return s;
}

// A scope of a kind under a parent, named by a new symbol of a class
// declared in the parent (none when name is empty).
inline Scope *named_scope(Scope *parent, int kind, const std::string &name, int sclass)
{
    Scope *s = create_new_scope(parent, kind, nullptr);
    if (!name.empty()) {
        Symbol *own = sym(name, sclass, parent);
        s->own_symbol = own;
        if (sclass == S_MODULE) own->mod.scope_id = s->id;
        if (sclass == S_PROCEDURE) own->proc.own_scope_id = s->id;
        if (sclass == S_TYPE) own->dt.own_scope = s;
    }
    return s;
}

// A program-unit scope under host, named by a procedure of a kind and a
// type class.
inline Scope *unit_scope(Scope *host, const std::string &name, int pkind,
                         uint32_t type = DT_UNKNOWN)
{
    Scope *s = named_scope(host, SCOPE_PROGRAM_UNIT, name, S_PROCEDURE);
    s->own_symbol->pkind = uint8_t(pkind);
    s->own_symbol->type = type;
    return s;
}

// A module scope under the global scope, with its module symbol.
inline Scope *module_scope(const std::string &name, uint8_t default_access = ACCESS_NONE)
{
    Scope *s = named_scope(global_scope, SCOPE_MODULE, name, S_MODULE);
    s->own_symbol->mod.default_access = default_access;
    return s;
}

// The setting many symbol-table tests share: a program unit and a module
// M, with the unit's scope current.
class Unit_and_module : public Symbols {
protected:
    Scope *unit = nullptr;
    Scope *module = nullptr;
    // An external subprogram SUB, and a module M beside it.
    void unit_beside_module(uint32_t type = DT_SUBROUTINE)
    {
        unit = unit_scope(global_scope, "SUB", PK_EXTERNAL, type);
        module = module_scope("M");
        current_scope = unit;
    }
    // A module M and its module procedure NAME.
    void unit_in_module(const std::string &name, uint32_t type = DT_UNKNOWN)
    {
        module = module_scope("M");
        unit = unit_scope(module, name, PK_MODULE, type);
        current_scope = unit;
    }
};

// A use node of `module` pushed onto the scope's USE list, recorded as a
// change of USE lists as use_module records it.
inline Use_node *use(Scope *scope, Scope *module, int only = 0)
{
    Use_node *u = static_cast<Use_node *>(malloc90(sizeof(Use_node)));
    *u = Use_node{module, scope->use_list, nullptr, only, 0};
    scope->use_list = u;
    note_use_lists_changed();
    return u;
}

// A rename (local => use) on a use node, its local name noted as use_list
// notes it.
inline Rename *rename_in(Use_node *u, const std::string &local, const std::string &use_name,
                         Symbol *entity)
{
    Rename *r = static_cast<Rename *>(malloc90(sizeof(Rename)));
    *r = Rename{S(local), S(use_name), entity, 0, u->renames};
    u->renames = r;
    note_rename_name(r->local_name);
    return r;
}

// A reference of a name in a scope to a target.
inline Symbol *reference(const std::string &name, Scope *scope, Symbol *target,
                         uint8_t access = ACCESS_NONE)
{
    Symbol *r = sym(name, S_REFERENCE, scope);
    r->target = target;
    r->access = access;
    return r;
}

} // namespace symbol_fixtures
