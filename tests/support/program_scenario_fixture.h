// The fixture of the tests that enter whole, correct programs as the
// information-file reader enters them and check, after every scope has
// ended, that nothing was said and what the debugger will read.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "module_loader_fixture.h"
#include "program_builders.h"
#include "symbols/scopes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/type_declarations.h"

namespace program_scenarios {

using namespace symbol_fixtures;
using namespace program_builders;

inline void used(Symptr s) { flag(s, ATTR_REFERENCED); }

// A variable of a type declared in the current scope.
inline Symptr variable(const char *name, const Type_spec &spec)
{
    Symptr v = ideclare_symbol(S(name), S_VARIABLE);
    yydtype(v, spec);
    return v;
}

inline std::vector<Symbol *> items(const Symbol_cell *c)
{
    std::vector<Symbol *> v;
    for (int guard = 0; c != nullptr && guard < 100000; c = c->next, ++guard) v.push_back(c->sym);
    return v;
}

inline bool listed(const Symbol_cell *c, const Symbol *s)
{
    for (int guard = 0; c != nullptr && guard < 100000; c = c->next, ++guard)
        if (c->sym == s) return true;
    return false;
}

inline int times_listed(const Symbol_cell *c, const Symbol *s)
{
    int n = 0;
    for (int guard = 0; c != nullptr && guard < 100000; c = c->next, ++guard)
        if (c->sym == s) ++n;
    return n;
}

// The symbol of that name in the scope's own table, as it stands.
inline Symbol *local(const char *name, const Scope *scope)
{
    for (uint32_t i = 0; i < scope->hash_size; ++i)
        if (scope->hash[i] != nullptr && scope->hash[i]->name == S(name)) return scope->hash[i];
    return nullptr;
}

// The entity a name denotes from a scope, followed to what it stands for.
inline Symbol *seen(const char *name, Scope *from)
{
    Symbol *s = find_symbol(S(name), S_NAME, from);
    return s != nullptr ? ultimate_link_target(s) : nullptr;
}

inline Scope *module_scope(const char *name)
{
    Symbol *m = find_in_scope(S(name), S_MODULE, global_scope, 0, 0);
    return m != nullptr ? find_scope(m) : nullptr;
}

// What the debugger reads of an entity seen from a scope.
struct Expect {
    const char *name;
    int sclass;
    uint32_t type;   // a type class, or the Symptr of a derived type
    int32_t len;
    int32_t kind;
    std::vector<int64_t> uppers;  // empty: a scalar
    int storage;     // -1: not checked
};

inline void expect_seen(const Expect &e, Scope *from, const char *where)
{
    std::string at = std::string(e.name) + " from " + where;
    Symbol *s = seen(e.name, from);
    ASSERT_NE(s, nullptr) << at;
    EXPECT_EQ(s->sclass, e.sclass) << at;
    EXPECT_EQ(s->type, e.type) << at;
    EXPECT_EQ(s->len, e.len) << at;
    EXPECT_EQ(s->kind, e.kind) << at;
    if (e.storage >= 0) {
        EXPECT_EQ(s->storage_class, e.storage) << at;
    }
    if (e.uppers.empty()) {
        EXPECT_EQ(s->ai, nullptr) << at;
        return;
    }
    ASSERT_NE(s->ai, nullptr) << at;
    EXPECT_EQ(s->ai->rank, e.uppers.size()) << at;
    for (size_t d = 0; d < e.uppers.size(); ++d) {
        EXPECT_EQ(s->ai->dims[d].lower, 1) << at;
        EXPECT_EQ(s->ai->dims[d].upper, e.uppers[d]) << at;
    }
}

// A reference held in a scope carries what its entity carries.
inline void expect_reference_copies(const char *name, const Scope *scope, const char *where)
{
    std::string at = std::string(name) + " in " + where;
    Symbol *r = local(name, scope);
    ASSERT_NE(r, nullptr) << at;
    ASSERT_EQ(r->sclass, S_REFERENCE) << at;
    Symbol *t = ultimate_target(r);
    ASSERT_NE(t, nullptr) << at;
    EXPECT_EQ(r->type, t->type) << at;
    EXPECT_EQ(r->len, t->len) << at;
    EXPECT_EQ(r->kind, t->kind) << at;
    EXPECT_EQ(r->ai, t->ai) << at;
}

// Whole programs entered with the test loader installed; messages are
// recorded and anything written is captured.
class Program_scenario : public module_loader::Symbols_with_loader {
protected:
    void SetUp() override
    {
        Symbols_with_loader::SetUp();
        captured = std::tmpfile();
        message_stream = captured;
        w_option = 0;
    }
    void TearDown() override
    {
        message_stream = stderr;
        if (captured != nullptr) std::fclose(captured);
        Symbols_with_loader::TearDown();
    }
    std::string written()
    {
        std::string text;
        std::fflush(captured);
        std::rewind(captured);
        for (int c; (c = std::fgetc(captured)) != EOF;) text += char(c);
        return text;
    }
    // Nothing at all was said about the program.
    void expect_silence()
    {
        std::string said;
        for (const Recorded &r : recorded()) said += std::to_string(r.number) + ": " + r.line + "\n";
        EXPECT_TRUE(recorded().empty()) << said;
        EXPECT_EQ(written(), "");
    }
    // A program unit opened under the global scope.
    Scope *open_unit(const char *name, int pkind, Symptr *own)
    {
        current_scope = global_scope;
        Scope *s = begin_scope(SCOPE_PROGRAM_UNIT);
        *own = new_scope(S(name), S_PROCEDURE, pkind, 0);
        return s;
    }

    FILE *captured = nullptr;
};

} // namespace program_scenarios
