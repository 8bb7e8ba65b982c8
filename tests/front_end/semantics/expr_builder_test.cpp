// The test tree builder and dumper: the trees they make are what the
// semantic checks' tests hand over, so their shapes are pinned here.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "semantics_fixture.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace semantics_fixture;

// Checks, by comparing strings, that the prefix notation read by build comes out of dump as the
// expected tree, that names bind to symbols, and that faulty text fails the running test. Symbols
// have to be declared before the text that uses them is built, since build looks names up as it
// makes the leaves. In a dump each node is its type number, a colon and the name or literal text
// where there is one, then its daughters in order.
class Builder : public Semantics {};

TEST_F(Builder, TreesAndTheirDumps)
{
    entity("n");
    entity("a");
    Symbol *t = derived_type("t");
    Symbol *inner = derived_type("inner");
    component(inner, "z", DT_REAL, 0, 0, CD_REAL4);
    component(t, "c", DT_INTEGER);
    component(t, "y", handle(inner));
    Symbol *x = entity("x", S_VARIABLE, handle(t), handle(t));
    // A name bound by the table rather than by lookup.
    Symbol *hidden = symbol_fixtures::sym("h", S_VARIABLE, nullptr);
    (void)x;
    struct Case {
        const char *text;
        const char *tree;
    };
    // The head alone does not fix the node: "-" with one operand gives 107 and with two gives 103.
    // The name after % is sought in the type of the left side, so z resolves through y to inner. A
    // keyword such as mask needs no declaration, and each _ becomes an empty 112 node that keeps
    // its position.
    const Case cases[] = {
        {"(+ (* n 2) 1)", "(102 (104 (171:n) (114:2)) (114:1))"},
        {"(elem a (triplet 1 n 2))", "(113 (171:a) (185 (114:1) (171:n) (114:2)))"},
        {"(- n)", "(107 (171:n))"},
        {"(+ n)", "(106 (171:n))"},
        {"(- n 2.5)", "(103 (171:n) (117:2.5))"},
        {"(// 'it''s' a)", "(90 (118:it's) (171:a))"},
        {"(.and. .true. .FALSE.)", "(94 (116:.TRUE.) (116:.FALSE.))"},
        {"(% x c)", "(175 (171:x) (207:c))"},
        {"(% (% x y) z)", "(175 (175 (171:x) (207:y)) (207:z))"},
        {"(% x (elem c 1))", "(175 (171:x) (113 (207:c) (114:1)))"},
        {"(call n (kw mask a))", "(128 (171:n) (170 (209:mask) (171:a)))"},
        {"(section a (triplet _ _) 2)", "(202 (171:a) (185 (112) (112)) (114:2))"},
        {"(#434 a n)", "(434 (171:a) (171:n))"},
        {"(proc n)", "(215:n)"},
        {"(comp t c)", "(207:c)"},
        {"(bounds 1 *)", "(140 (114:1) (20))"},
        {"(colon)", "(182)"},
        {"(+ h 1)", "(102 (171:h) (114:1))"},
    };
    for (const Case &c : cases) EXPECT_EQ(dump(build(c.text, {{"h", hidden}})), c.tree) << c.text;
}

TEST_F(Builder, NamesBindInTheCurrentScopeInEitherCase)
{
    Symbol *lower = entity("k");
    Symbol *upper = entity("M");
    Inode a = build("k");
    Inode b = build("m");
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(a)), lower);
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(b)), upper);
}

TEST_F(Builder, FaultsAreTestFailures)
{
    entity("n");
    // The macro wants exactly one failure holding the given text, so the inner EXPECT_EQ has to
    // pass: build must both report the fault and return 0.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(build("(+ n q)"), 0u), "no symbol for the name q");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(build("(+ n 1"), 0u), "missing )");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(build("(frob n)"), 0u), "unknown head frob");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(build("(% n c)"), 0u), "not of derived type");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(build("n n"), 0u), "text after the expression");
}

TEST_F(Builder, DumpShowsEvaluationAttributes)
{
    entity("n");
    Inode sum = build("(+ n 2)");
    using expr_builder::daughter;
    expr_builder::integer_constant(daughter(sum, 1), 2);
    expr_builder::typed_scalar(daughter(sum, 0), DT_INTEGER, CD_INTEGER4);
    expr_builder::set_attributes(sum, {CD_INTEGER4, DT_INTEGER, 4, 0, 1, mkvshape(3), 0});
    // Attributes that are zero are left out, so the scalar daughters show neither r= nor s=.
    EXPECT_EQ(dump(sum), "(102 t=1 k=4 c=3 r=1 s=[3] (171:n t=1 c=3) (114:2 t=1 c=3 f=0x1 v=2))");

    Inode real = build("1.5");
    expr_builder::set_attributes(real, {CD_REAL8, DT_REAL, 8, 0, 0, 0, NODE_FLAG_CONSTANT});
    // The stored value differs from the literal's text on purpose: the dump has to show both, 1.5
    // from the leaf and 0.1 from the value store, with 17 significant digits.
    store_dscalar(real, 0.1);
    EXPECT_EQ(dump(real), "(117:1.5 t=2 k=8 c=5 f=0x1 v=0.10000000000000001)");
}

} // namespace
