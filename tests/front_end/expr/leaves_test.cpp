// The frame of the leaf evaluation and the binding of name leaves.
#include "expr_fixture.h"

namespace {

using namespace expr_fixture;

class Leaves : public Expr {};

TEST_F(Leaves, FrameWritesOnlyWhatItShould)
{
    // Bits 5 to 8 of the flags belong to others: set before, kept after,
    // for every kind of leaf that succeeds.
    Symbol *i = variable("i");
    Symbol *op = entity("op", S_GENERIC, DT_UNKNOWN, 0);
    constexpr uint32_t foreign = 0x1E0;
    struct Case {
        const char *what;
        Inode leaf;
        const char *dump;
    } cases[] = {
        {"a name", PT_leaf(N_NAME, handle(i)), "(171:i t=1 c=3 f=0x1e0)"},
        {"a literal", PT_leaf(N_INTEGER_LITERAL, mkstring("7")), "(114:7 t=1 c=3 f=0x1e1 v=7)"},
        {"a defined-operator name", PT_leaf(N_OPERATOR_NAME, handle(op)), "(169:op t=9 f=0x1e0)"},
    };
    for (const Case &c : cases) {
        expr_builder::set_attributes(c.leaf, {0, 0, 0, 0, 0, 0, foreign | NODE_FLAG_POINTER});
        EXPECT_EQ(evleaf(c.leaf, EXPR_ORDINARY, 0), 1) << c.what;
        EXPECT_EQ(dump(c.leaf), c.dump) << c.what;
    }

    // A keyword leaf is left exactly as it was.
    Inode keyword = expr_builder::set_attributes(PT_leaf(N_ARGUMENT_KEYWORD, mkstring("MASK")),
                                                 {5, 2, 7, 3, 1, mkvshape(4), 0x1ff});
    std::string before = dump(keyword);
    EXPECT_EQ(evleaf(keyword, EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(dump(keyword), before);

    // A leaf that fails keeps every attribute it had.
    Symbol *g = entity("g", S_NAMELIST, DT_UNKNOWN, 0);
    Inode failing = expr_builder::set_attributes(PT_leaf(N_NAME, handle(g)), {5, 2, 7, 3, 1, mkvshape(4), 0x1fe});
    before = dump(failing);
    EXPECT_EQ(evleaf(failing, EXPR_ORDINARY, 0), 0);
    EXPECT_EQ(dump(failing), before);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{3042, MC_ERROR}}));

    // A node that is no leaf is an internal error.
    Inode element = build("(elem i 1)");
    EXPECT_PANIC(evleaf(element, EXPR_ORDINARY, 0), "Unrecognised leaf node (type 113)");
}

TEST_F(Leaves, BindingRepairsAndRefuses)
{
    // A host array a written a(): the reference is an element, 3035, and
    // the leaf goes on as the variable.
    Symbol *a = variable("a", DT_REAL, CD_REAL4);
    bounds(a, {{1, 10}});
    a->storage_class = STG_PER_THREAD;
    // The scope records what replaces the host variable (here: nothing).
    auto *r = static_cast<Threadprivate_entry *>(malloc90(sizeof(Threadprivate_entry)));
    *r = Threadprivate_entry{a, nullptr, 0, {0, 0}, nullptr};
    unit->threadprivate = r;
    Inode call = build("(call a)", {{"a", a}});
    EXPECT_EQ(evleaf(daughter(call, 0), EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(dump(call), "(113 (171:a t=2 c=4 r=1 s=[10]))");
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{3035, MC_ERROR}}));
    EXPECT_EQ(r->words[0], 1u);  // the replacement record was used
    recorded().clear();

    // Through a reference chain to a derived type, as a reference's
    // function: a structure constructor, the leaf naming the type.
    Symbol *t = derived_type("point");
    t->dt.own_scope = create_new_scope(current_scope, SCOPE_DERIVED_TYPE, nullptr);
    Symbol *r1 = entity("r1", S_REFERENCE, DT_UNKNOWN, 0);
    Symbol *r2 = entity("r2", S_HOSTREF, DT_UNKNOWN, 0);
    r1->target = r2;
    r2->target = t;
    Inode constructor = build("(call r1)", {{"r1", r1}});
    EXPECT_EQ(eval(constructor), 1);
    // The constructor is then evaluated: typed as the type, constant (the
    // type has no components).
    EXPECT_EQ(dump(constructor), "(142 t=point f=0x1 (171:point t=12))");

    // TYPE(*): only as an actual argument (of a reference, a CALL, or as a
    // keyword argument's value).
    Symbol *star = dummy("star", DT_CLASS_STAR, 0);
    Symbol *f = external("f");
    EXPECT_EQ(eval(build("(call f star)", {{"f", f}, {"star", star}})), 1);
    EXPECT_EQ(eval(build("(#198 f (kw x star))", {{"f", f}, {"star", star}})), 1);
    EXPECT_EQ(eval(build("(+ star 1)", {{"star", star}})), 0);
    // (The reference to f, which has no explicit interface, refuses the
    // TYPE(*) actual itself: 5515.)
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{5515, MC_ERROR}, {5516, MC_ERROR}}));
    recorded().clear();

    // A constant LEN expression whose value is negative is a length of 0.
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    Inode minus3 = integer_constant(build("3"), -3);
    c->len = int32_t(expression_word(minus3));
    Inode cl = build("c", {{"c", c}});
    EXPECT_EQ(eval(cl), 1);
    EXPECT_EQ(tree_node(cl)->length, 0u);
}

TEST_F(Leaves, ContextsOfAnAssumedRankName)
{
    Symbol *x = dummy("x", DT_REAL, CD_REAL4);
    array_spec(x, 0, SHAPE_ASSUMED_RANK)->rank = RANK_ASSUMED;
    x->ai->flags = AI_EVALUATED;
    Symbol *size = intrinsic("size", GENERIC_SIZE);
    Symbol *maxval = intrinsic("maxval", 66, DT_REAL);
    Symbol *sf = entity("sf", S_PROCEDURE, DT_REAL, CD_REAL4);
    sf->pkind = PK_STMT_FN;
    Bindings names{{"x", x}, {"size", size}, {"maxval", maxval}, {"sf", sf}};
    struct Case {
        const char *tree;
        bool accepted;
    } cases[] = {
        {"(call size x)", true},
        {"(call size (kw ARRAY x))", true},
        {"(+ x 1.5)", true},
        {"(- x)", true},
        {"(call maxval x)", false},
        {"(call sf x)", false},
        {"(paren x)", false},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode tree = build(c.tree, names);
        eval(tree);
        std::vector<int> expected;
        if (!c.accepted) expected = {5627};
        EXPECT_EQ(numbers(), expected) << c.tree;
    }
}

TEST_F(Leaves, NamesThatNoExpressionTakesAValueFrom)
{
    // A loaded name whose role was never settled, and an associate name as
    // created, are errors, not internal errors; an untyped unsettled name
    // fails without a message.
    Symbol *unsettled = entity("u", S_NAME, DT_REAL, CD_REAL4);
    Symbol *associate = entity("w", S_ASSOCIATE, DT_INTEGER, CD_INTEGER4);
    Symbol *untyped = entity("q", S_NAME, DT_UNKNOWN, 0);
    EXPECT_EQ(eval(build("(+ u 1)", {{"u", unsettled}})), 0);
    EXPECT_EQ(eval(build("w", {{"w", associate}})), 0);
    EXPECT_EQ(lines(), "Error: u cannot be used in an expression\nError: w cannot be used in an expression\n");
    recorded().clear();
    EXPECT_EQ(eval(build("q", {{"q", untyped}})), 0);
    EXPECT_TRUE(recorded().empty());

    // A derived-type name leaf (as the reader makes them) is a type name.
    Symbol *t = derived_type("t");
    Inode leaf = PT_leaf(N_TYPE_NAME, handle(t));
    EXPECT_EQ(eval(leaf), 1);
    EXPECT_EQ(dump(leaf), "(163:t t=12)");
    EXPECT_EQ(tree_node(leaf)->cdtype, handle(t));
}

} // namespace
