// The scope store and the scope openers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "death_test.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"

using namespace symbol_fixtures;

namespace {

using ScopeStore = Symbols;

// Ids start at 1, so scope id lives in block (id - 1) / 256 at slot (id - 1) % 256: id 513 is
// block 2, slot 0. The test fills 16 blocks exactly, then adds one more scope to force a larger
// block-pointer array.
TEST_F(ScopeStore, IdsMapToBlocksOf256)
{
    // The block-pointer array survives inisym_: in a fresh process it has
    // the 16 slots the global scope's creation gave it.
    const int32_t slots_at_start = max_scope_blocks;
    // The global scope is id 1, so made[id - 1] is the scope that get_scope(id) must return.
    std::vector<Scope *> made{global_scope};
    while (scope_number < 4096) made.push_back(create_new_scope(global_scope, SCOPE_CONSTRUCT, nullptr));
    // 4096 scopes need exactly 16 blocks of 256, which the starting slots already cover, so there
    // must be no growth yet.
    EXPECT_EQ(max_scope_blocks, slots_at_start);
    made.push_back(create_new_scope(global_scope, SCOPE_CONSTRUCT, nullptr));
    // The ids sit on both sides of block edges (256 and 257, 512 and 513, 4096 and 4097), where an
    // off-by-one in the division would pick the wrong block.
    for (uint32_t id : {1u, 255u, 256u, 257u, 512u, 513u, 4096u, 4097u}) {
        Scope *s = get_scope(id);
        EXPECT_EQ(s, made[id - 1]) << id;
        EXPECT_EQ(s->id, id);
        EXPECT_EQ(s, &scope_table[(id - 1) / 256][(id - 1) % 256]) << id;
    }
    EXPECT_EQ(get_scope(256), &scope_table[0][255]);
    EXPECT_EQ(get_scope(257), &scope_table[1][0]);
    // The 4097th scope doubled the block-pointer array from 16 to 32 slots.
    if (slots_at_start == 16) {
        EXPECT_EQ(max_scope_blocks, 32);
    }
    EXPECT_EQ(max_scopes, max_scope_blocks * 256);
    // A lower bound, because 4097 scopes need 17 blocks.
    EXPECT_GE(n_scope_blocks, 17);
    // The creation chain runs through every scope in order.
    uint32_t n = 0;
    for (Scope *s = global_scope; s != nullptr; s = s->next) EXPECT_EQ(s->id, ++n);
    EXPECT_EQ(n, 4097u);
    EXPECT_EQ(last_scope, made.back());

    // Id 0 and the first id past the end are the two nearest invalid values; both must panic
    // rather than index the table.
    EXPECT_PANIC(get_scope(0), "Cannot find scope id 0");
    EXPECT_PANIC(get_scope(4098), "Cannot find scope id 4098");
}

// Completing a USE statement walks a scope's table through the record of
// the slots it visits: every slot holding a symbol other than a module
// name, highest first.  The record follows the table as it fills with
// module names, grows, and has a generic placed before symbols of its name
// (which moves them along the probe sequence).
TEST_F(ScopeStore, CompletionVisitsEverySymbolButTheModuleNames)
{
    Scope *s = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    // completion_slot_at_or_below gives the highest recorded slot not above i, or a negative value
    // when there is none. The loop's own --i then resumes just below the slot found. The index is
    // signed so that running past slot 0 ends the loop.
    auto walked = [s] {
        std::vector<int64_t> slots;
        for (int64_t i = int64_t(s->hash_size) - 1; i >= 0; --i) {
            i = completion_slot_at_or_below(s, uint32_t(i));
            if (i < 0) break;
            slots.push_back(i);
        }
        return slots;
    };
    // The reference answer scans the table itself from the top, so it does not depend on the
    // record under test.
    auto expected = [s] {
        std::vector<int64_t> slots;
        for (int64_t i = int64_t(s->hash_size) - 1; i >= 0; --i)
            if (s->hash[i] != nullptr && s->hash[i]->sclass != S_MODULE) slots.push_back(i);
        return slots;
    };
    // The range is half open: (0, 100) enters M0 to M99, and (100, 200) continues with M100
    // without repeating a name.
    auto module_names = [s](int from, int to) {
        for (int i = from; i < to; ++i) sym("M" + std::to_string(i), S_MODULE, s);
    };
    struct Stage {
        const char *what;
        std::function<void()> enter;
        size_t visited;
    };
    // The stages run in order on one scope, so the visited counts accumulate: X makes 1, the type
    // and generic T make 3, the generic M7 makes 4. The module name M7 stays in the table and is
    // still not visited.
    const std::vector<Stage> stages = {
        {"module names only", [&] { module_names(0, 100); }, 0},
        {"a variable among them", [&] { sym("X", S_VARIABLE, s); }, 1},
        {"grown past 256 slots", [&] { module_names(100, 200); }, 1},
        {"a type, then a generic of its name", [&] {
             sym("T", S_TYPE, s);
             sym("T", S_GENERIC, s);
         }, 3},
        {"a generic named like a module name", [&] { sym("M7", S_GENERIC, s); }, 4},
        {"grown again", [&] { module_names(200, 600); }, 4},
    };
    for (const Stage &stage : stages) {
        stage.enter();
        EXPECT_EQ(walked(), expected()) << stage.what;
        // The fixed count catches a table that has itself lost or gained a symbol, which the
        // comparison of the two walks would miss.
        EXPECT_EQ(walked().size(), stage.visited) << stage.what;
    }
    // By now 604 symbols are entered (600 module names, X, two named T and the generic M7), in a
    // table that starts at 256 slots for this scope kind.
    EXPECT_EQ(s->hash_size, 2048u);
}

TEST_F(ScopeStore, NewScopeFields)
{
    struct Case {
        int kind;
        uint32_t hash_size;
        bool implicit;
    };
    // The first table size depends on the scope kind, and an implicit table is expected for each
    // kind here but derived types and constructs.
    const std::vector<Case> cases = {
        {SCOPE_DERIVED_TYPE, 32, false}, {SCOPE_PROGRAM_UNIT, 256, true}, {SCOPE_MODULE, 256, true},
        {SCOPE_ENTRY, 16, true},         {SCOPE_CONSTRUCT, 8, false},     {SCOPE_BLOCK, 32, true},
        {SCOPE_SUBMODULE, 32, true},
    };
    Scope *host = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    for (const Case &c : cases) {
        Scope *s = create_new_scope(host, c.kind, global_scope);
        EXPECT_EQ(s->kind, c.kind);
        EXPECT_EQ(s->parent, host);
        EXPECT_EQ(s->return_scope, global_scope);
        EXPECT_EQ(s->hash_size, c.hash_size) << c.kind;
        // The mask works as a remainder because the sizes are powers of two: 32 slots give mask
        // 31.
        EXPECT_EQ(s->hash_mask, c.hash_size - 1);
        EXPECT_EQ(s->symbol_count, 0u);
        // The host lies directly under the global scope, and a scope inside it has depth 1.
        EXPECT_EQ(s->depth, 1);
        EXPECT_EQ(s->implicit != nullptr, c.implicit) << c.kind;
        for (uint32_t i = 0; i < s->hash_size; ++i) EXPECT_EQ(s->hash[i], nullptr);
        EXPECT_EQ(s->own_symbol, nullptr);
        EXPECT_EQ(s->use_list, nullptr);
        EXPECT_EQ(s->save_all, 0);
    }
    EXPECT_EQ(current_scope, global_scope);  // creation does not change it
    EXPECT_PANIC(create_new_scope(host, 9, nullptr), "Invalid scope kind 9");
}

TEST_F(ScopeStore, SyntaxErrorIsClearedOnlyDirectlyUnderTheGlobalScope)
{
    syntax_error = 1;
    Scope *unit = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    EXPECT_EQ(syntax_error, 0);
    // The flag is raised again because the creation under the global scope has just cleared it;
    // the nested creation must leave it at 1.
    syntax_error = 1;
    create_new_scope(unit, SCOPE_PROGRAM_UNIT, nullptr);
    EXPECT_EQ(syntax_error, 1);
    // syntax_error outlives this test body, so the 1 that the nested creation left is put back.
    syntax_error = 0;
}

TEST_F(ScopeStore, TheAssignmentFlagIsInherited)
{
    Scope *a = create_new_scope(global_scope, SCOPE_MODULE, nullptr);
    a->flags = SCOPE_HAS_ASSIGNMENT | SCOPE_USES_CHECKED | SCOPE_COINDEXED;
    Scope *b = create_new_scope(a, SCOPE_PROGRAM_UNIT, nullptr);
    // Of the three flags on the parent, SCOPE_HAS_ASSIGNMENT alone is passed down; the other two
    // stay with the scope that had them.
    EXPECT_EQ(b->flags, SCOPE_HAS_ASSIGNMENT);
    Scope *c = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    EXPECT_EQ(c->flags, 0);
}

TEST_F(ScopeStore, BeginScopeOpensUnderTheCurrentScope)
{
    Scope *a = begin_scope(SCOPE_PROGRAM_UNIT);
    EXPECT_EQ(current_scope, a);
    EXPECT_EQ(a->parent, global_scope);
    Scope *b = begin_scope(SCOPE_BLOCK);
    EXPECT_EQ(b->parent, a);
    EXPECT_EQ(b->depth, 1);
    EXPECT_EQ(current_scope, b);
}

TEST_F(ScopeStore, ANonNestedScopeRemembersWhereItWasOpened)
{
    Scope *unit = begin_scope(SCOPE_PROGRAM_UNIT);
    Scope *inner = begin_scope(SCOPE_PROGRAM_UNIT);
    Scope *n = begin_nonnested_scope(SCOPE_PROGRAM_UNIT);
    EXPECT_EQ(n->parent, global_scope);
    // The return scope is the innermost one open at the call, inner and not unit, although the new
    // scope's parent is the global scope.
    EXPECT_EQ(n->return_scope, inner);
    EXPECT_EQ(current_scope, n);
    EXPECT_NE(unit, n);
    EXPECT_PANIC(begin_nonnested_scope(SCOPE_MODULE), "Unexpected type of non-nested scope");
}

// ENTRY scopes: where an ENTRY statement is allowed.  The ENTRY scope is
// opened in every case.
TEST_F(ScopeStore, EntryChecks)
{
    struct Case {
        std::string what;
        int kind;          // kind of the current scope
        int pkind;         // procedure kind of its own symbol, -1 for none
        int own_class;
        std::vector<int> messages;
    };
    const std::vector<Case> cases = {
        {"subroutine", SCOPE_PROGRAM_UNIT, 2, S_PROCEDURE, {}},
        {"module procedure", SCOPE_PROGRAM_UNIT, 8, S_PROCEDURE, {}},
        {"main program", SCOPE_PROGRAM_UNIT, 1, S_PROCEDURE, {1164}},
        {"unnamed unit", SCOPE_PROGRAM_UNIT, -1, 0, {1164}},
        {"BLOCK DATA", SCOPE_PROGRAM_UNIT, 9, S_PROCEDURE, {1165}},
        {"internal procedure", SCOPE_PROGRAM_UNIT, 5, S_PROCEDURE, {1163}},
        {"module", SCOPE_MODULE, -1, S_MODULE, {1162}},
        {"BLOCK construct", SCOPE_BLOCK, -1, 0, {1162}},
        {"construct", SCOPE_CONSTRUCT, -1, 0, {}},
    };
    for (const Case &c : cases) {
        // The symbol tables start over for each case, since the scopes opened below are left open
        // and OWNER is entered in the global scope.
        inisym_();
        recorded().clear();
        Scope *s = begin_scope(c.kind);
        // Class 0 means the scope gets no own symbol, which is how the unnamed unit differs from
        // the named main program; both give 1164.
        if (c.own_class != 0) {
            Symbol *own = sym("OWNER", c.own_class, global_scope);
            if (c.pkind >= 0) own->pkind = uint8_t(c.pkind);
            s->own_symbol = own;
        }
        Scope *e = begin_scope(SCOPE_ENTRY);
        EXPECT_EQ(numbers(), c.messages) << c.what;
        EXPECT_EQ(current_scope, e) << c.what;
        EXPECT_EQ(e->parent, s);
        // Of the messages used here, 1162 and 1163 are checked for naming the enclosing scope. A
        // BLOCK has no own symbol, so the text must say "BLOCK construct" where the others say
        // OWNER.
        if (!c.messages.empty() && (c.messages[0] == 1162 || c.messages[0] == 1163)) {
            std::string expected = c.kind == SCOPE_BLOCK ? "BLOCK construct" : "OWNER";
            EXPECT_NE(recorded()[0].line.find(expected), std::string::npos) << recorded()[0].line;
        }
    }
}

} // namespace
