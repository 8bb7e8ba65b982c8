// Whether an expression designates a variable, with the phrase that says
// why not.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/catalogues.h"
#include "semantics/program_units.h"
#include "semantics/purity.h"
#include "semantics_fixture.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"

namespace {

using namespace semantics_fixture;

class Node_is_variable : public Semantics {
protected:
    Scope *module = nullptr;
    Symbol *rec = nullptr;
    void SetUp() override
    {
        Semantics::SetUp();
        module = symbol_fixtures::module_scope("M");
        current_scope = module;
        rec = derived_type("rec");
        component(rec, "c", DT_INTEGER);
    }
    void TearDown() override
    {
        reset_pu_stack();
        current_pu = nullptr;
        Semantics::TearDown();
    }
    // A procedure of a kind whose scope lies under the host.
    static Symbol *procedure(Scope *host, const std::string &name, int pkind, uint32_t type)
    {
        return symbol_fixtures::unit_scope(host, name, pkind, type)->own_symbol;
    }
    // The answer, and the phrase row (-1 for none stored).
    static std::pair<int, int> answer(Inode node)
    {
        const char *why = nullptr;
        int r = node_is_variable(node, &why);
        int row = -1;
        for (int k = 0; k < node_is_writable_condition_rows; ++k)
            if (why == node_is_writable_condition[k]) row = k;
        return {r, row};
    }
};

TEST_F(Node_is_variable, DesignatorsAndOtherExpressions)
{
    entity("v");
    entity("a");
    entity("k", S_PARAMETER);
    entity("x", S_VARIABLE, handle(rec), handle(rec));
    Symbol *sub = procedure(module, "s", PK_MODULE, DT_SUBROUTINE);
    Symbol *sub2 = procedure(module, "s2", PK_EXTERNAL, DT_SUBROUTINE_2);
    Symbol *f = procedure(global_scope, "f", PK_EXTERNAL, DT_REAL);
    Symbol *r = entity("r", S_VARIABLE, DT_REAL, CD_REAL4);
    f->target = r;  // RESULT(r)
    Symbol *e = entity("e", S_ENTRY, DT_SUBROUTINE);
    e->entry.procedure = sub;
    Bindings names{{"s", sub}, {"s2", sub2}, {"f", f}, {"e", e}};
    struct Case {
        const char *text;
        int result;
        int row;
    };
    const Case cases[] = {
        {"v", 1, -1},
        {"(elem a 3)", 1, -1},
        {"(section a (triplet 1 2))", 1, -1},
        {"(substr (elem a 3) (range 1 2))", 1, -1},
        {"(% x c)", 1, -1},
        {"(% (elem x 2) c)", 1, -1},
        {"(coindex v 2)", 1, -1},
        {"k", 0, 0},
        {"(elem k 1)", 0, 0},
        {"3", 0, 0},
        {"(+ v 1)", 0, 0},
        {"(paren v)", 0, 0},
        // A function reference is not a variable, whatever its result.
        {"(call f 1)", 0, 0},
        {"s", 0, 3},
        {"s2", 0, 3},
        {"e", 0, 3},
        {"f", 0, 4},
    };
    for (const Case &c : cases) {
        auto [result, row] = answer(build(c.text, names));
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
    }
}

// A function name without RESULT clause stands for its result where the
// program unit under analysis may define it.
TEST_F(Node_is_variable, FunctionNamesByProcedureKind)
{
    Symbol *mf = procedure(module, "mf", PK_MODULE, DT_INTEGER);
    Symbol *other = procedure(module, "other", PK_MODULE, DT_SUBROUTINE);
    Symbol *inner = procedure(find_scope(mf), "inner", PK_INTERNAL, DT_SUBROUTINE);
    Symbol *smp = procedure(module, "smp", PK_SEPARATE, DT_INTEGER);
    Symbol *ext = procedure(global_scope, "ext", PK_EXTERNAL, DT_INTEGER);
    Symbol *internal = procedure(find_scope(other), "ifn", PK_INTERNAL, DT_INTEGER);
    Symbol *implicit = procedure(global_scope, "g", PK_IMPLICIT_EXTERNAL, DT_REAL);
    Symbol *intrinsic = procedure(global_scope, "sin", PK_INTRINSIC, DT_REAL);
    Symbol *entry = entity("me", S_ENTRY, DT_INTEGER);
    entry->entry.procedure = mf;
    Bindings names{{"mf", mf},   {"smp", smp},          {"ext", ext},   {"ifn", internal},
                   {"g", implicit}, {"sin", intrinsic}, {"me", entry}};
    struct Case {
        Symbol *unit;  // current_pu
        const char *text;
        int result;
        int row;
    };
    const Case cases[] = {
        {mf, "mf", 1, -1},
        {inner, "mf", 1, -1},
        {other, "mf", 0, 5},
        {nullptr, "mf", 0, 5},
        {mf, "me", 1, -1},
        {other, "me", 0, 5},
        {smp, "smp", 1, -1},
        {other, "smp", 0, 6},
        {other, "ext", 1, -1},
        {other, "ifn", 1, -1},
        {other, "g", 0, 6},
        {other, "sin", 0, 6},
    };
    for (const Case &c : cases) {
        current_pu = c.unit;
        auto [result, row] = answer(build(c.text, names));
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
    }
}

TEST_F(Node_is_variable, NoPhraseWithoutPlaceAndJapaneseTable)
{
    entity("k", S_PARAMETER);
    EXPECT_EQ(node_is_variable(build("k"), nullptr), 0);
    const char *why = "unchanged";
    entity("v");
    EXPECT_EQ(node_is_variable(build("v"), &why), 1);
    EXPECT_STREQ(why, "unchanged");
    select_catalogues(1);
    EXPECT_EQ(node_is_variable(build("k"), &why), 0);
    EXPECT_EQ(why, nihongo_node_is_writable_condition[0]);
    select_catalogues(0);
    EXPECT_EQ(why, nihongo_node_is_writable_condition[0]);
}

} // namespace
