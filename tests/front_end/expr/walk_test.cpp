// The expression driver's walk: its order, its stop at the first failure,
// the rewrites on arrival, the mode checks of the interior-node
// evaluation, intrinsic references evaluated inside it, and chains far
// deeper than the native stack would allow.
#include "expr_fixture.h"

#include <algorithm>

#include "arith/half_convert.h"
#include "expr/evnode.h"
#include "diagnostics/diagnostics.h"
#include "types/value_store.h"

namespace {

using namespace expr_fixture;
using expr_builder::Bindings;

class Walk : public Expr {};

// The catalogue numbers recorded so far, in order, with the texts of
// their lines (to see which literal a message was about).
std::vector<std::string> texts()
{
    std::vector<std::string> out;
    for (const auto &r : recorded()) out.push_back(r.line);
    return out;
}

bool typed(Inode n) { return tree_node(n)->cdtype != 0; }

TEST_F(Walk, ChildrenBeforeParentsInSiblingOrder)
{
    // The literals warn (underflow to zero, evaluation goes on) and a **
    // by a REAL power warns in a constant expression: the order of the
    // messages is the order of the walk.
    Inode tree = build("(+ (** 1.0E-50 1.5) (paren 2.5E-51))");
    EXPECT_EQ(walk(tree, EXPR_CONSTANT), 1);
    EXPECT_EQ(numbers(), (std::vector<int>{3024, 3207, 3024}));
    auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NE(t[0].find("1.0E-50"), std::string::npos) << t[0];
    EXPECT_NE(t[2].find("2.5E-51"), std::string::npos) << t[2];

    // A kind-suffixed literal evaluates its kind before its digits: the
    // kind's error comes first, and the digits stay untouched.
    recorded().clear();
    Inode kl = build("(kind 1.0E-50 (/ 1 0))");
    EXPECT_EQ(walk(kl), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4018});
    EXPECT_FALSE(typed(daughter(kl, 0)));
}

TEST_F(Walk, TheFirstFailureStopsTheWalk)
{
    Inode tree = build("(+ (* (/ 1 0) 2) (- 3))");
    EXPECT_EQ(walk(tree), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4018});
    Inode product = daughter(tree, 0), negation = daughter(tree, 1);
    // The division is typed and holds no value; the operand after it and
    // every node above or after it are never reached.
    EXPECT_TRUE(typed(daughter(product, 0)));
    EXPECT_FALSE(is_constant(daughter(product, 0)));
    EXPECT_FALSE(typed(daughter(product, 1)));
    EXPECT_FALSE(typed(product));
    EXPECT_FALSE(typed(negation));
    EXPECT_FALSE(typed(daughter(negation, 0)));
    EXPECT_FALSE(typed(tree));
}

TEST_F(Walk, AStartingNodeLeavesItsSiblingsAlone)
{
    EXPECT_EQ(expr(0, EXPR_ORDINARY, 0), 1);
    Inode tree = build("(+ (* 2 3) (- 4))");
    Inode product = daughter(tree, 0);
    EXPECT_EQ(walk(product), 1);
    EXPECT_EQ(dump(product), "(104 t=1 k=4 c=3 f=0x1 v=6 (114:2 t=1 c=3 f=0x1 v=2) (114:3 t=1 c=3 f=0x1 v=3))");
    EXPECT_EQ(dump(daughter(tree, 1)), "(107 (114:4))");
    EXPECT_FALSE(typed(tree));
    // A leaf alone.
    Inode four = daughter(daughter(tree, 1), 0);
    EXPECT_EQ(walk(four), 1);
    EXPECT_EQ(dump(daughter(tree, 1)), "(107 (114:4 t=1 c=3 f=0x1 v=4))");
}

TEST_F(Walk, EnquiriesOnObjectsOfIntrinsicType)
{
    Symbol *x = variable("x");
    Symbol *a = variable("a");
    bounds(a, {{1, 3}});
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    bounds(c, {{1, 4}});
    Symbol *z = variable("z", DT_COMPLEX, CD_COMPLEX4);
    Symbol *t = symbol_fixtures::named_scope(current_scope, SCOPE_DERIVED_TYPE, "t", S_TYPE)->own_symbol;
    Symbol *kind = component(t, "KIND", DT_INTEGER);
    store_symbol(kind, t->dt.own_scope);
    kind->scope_id = t->dt.own_scope->id;
    Symbol *v = variable("v", handle(t), handle(t));
    (void)x; (void)z; (void)v;
    // The component part is built as text (#175 keeps the name unresolved) (a component reference not yet
    // resolved); the node becomes an enquiry, evaluated as one, and a
    // component of a derived-type object is evaluated as a component.
    struct Case {
        const char *tree;
        uint32_t retyped;
        int result;
        std::vector<std::pair<int, int>> messages;
        const char *construct;
    } cases[] = {
        {"(#175 x (text KIND))", N_TP_ENQUIRY, 1, {{4831, MC_EXTENSION_F2003}}, "KIND"},
        {"(#175 x (text LEN))", N_TP_ENQUIRY, 0, {{4830, MC_ERROR}}, "LEN is not"},
        {"(#175 (elem a 1) (text LEN))", N_TP_ENQUIRY, 0, {{4830, MC_ERROR}}, "LEN is not"},
        {"(#175 (section c (triplet 2 3 _)) (text LEN))", N_TP_ENQUIRY, 1, {{4831, MC_EXTENSION_F2003}},
         "(LEN)"},
        // Two-letter names are never enquiries: the complex parts.
        {"(#175 z (text RE))", N_RE, 1, {{4971, MC_EXTENSION_F2008}}, ""},
        {"(#175 z (text IM))", N_IM, 1, {{4971, MC_EXTENSION_F2008}}, ""},
        // On an object of derived type, a component, evaluated as one.
        {"(#175 v (text KIND))", N_COMPONENT, 1, {}, ""},
    };
    // Through an inner component reference to its component leaf, which
    // holds the component (a CHARACTER one): v%name%LEN.
    Symbol *name = component(t, "NAME", DT_CHARACTER, 0, 0, CD_CHARACTER);
    store_symbol(name, t->dt.own_scope);
    name->scope_id = t->dt.own_scope->id;
    Inode inner = build("(#175 (% v NAME) (text LEN))");
    ASSERT_EQ(tree_node(daughter(daughter(inner, 0), 1))->ntype, uint32_t(N_COMPONENT_NAME));
    recorded().clear();
    EXPECT_EQ(walk(inner), 1);
    EXPECT_EQ(tree_node(inner)->ntype, uint32_t(N_TP_ENQUIRY));
    // The inner reference is evaluated first, then the enquiry.
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{4831, MC_EXTENSION_F2003}})) << lines();
    // An inner component still given as text counts only once it holds
    // the component: the outer reference stays one.
    Inode text = build("(#175 (#175 v (text NAME)) (text LEN))");
    walk(text);
    EXPECT_EQ(tree_node(text)->ntype, uint32_t(N_COMPONENT));
    int errors_before = ypnerr_();
    for (const Case &k : cases) {
        recorded().clear();
        Inode tree = build(k.tree);
        EXPECT_EQ(walk(tree), k.result) << k.tree;
        EXPECT_EQ(tree_node(tree)->ntype, k.retyped) << k.tree;
        EXPECT_EQ(messages(), k.messages) << k.tree << lines();
        EXPECT_NE(lines().find(k.construct), std::string::npos) << lines();
        const int errors = int(std::count_if(k.messages.begin(), k.messages.end(),
                                             [](const std::pair<int, int> &m) { return m.second == MC_ERROR; }));
        EXPECT_EQ(ypnerr_(), errors_before + errors) << k.tree;
        errors_before = ypnerr_();
    }
}


TEST_F(Walk, AResolvedDefinedOperationIsItsOperatorAgain)
{
    Symbol *f = external("f");
    Symbol *op = entity("myop", S_PROCEDURE);
    Symbol *a = variable("a"), *b = variable("b");
    Bindings names{{"f", f}, {"myop", op}, {"a", a}, {"b", b}};
    struct Case {
        const char *resolved;
        const char *operator_tree;
        int result;
        std::vector<int> numbers;  // of each walk
    } cases[] = {
        // A user-defined operator gets its operator-name leaf back as first
        // daughter; this one names no interface and is unknown.
        {"(defop (proc f) (u1 (opname myop)) a b)", "(u1 (opname myop) a b)", 0, {4143}},
        // An intrinsic operator that was overloaded has no daughters saved.
        {"(defop (proc f) (#102) a 1)", "(+ a 1)", 1, {}},
        {"(defop (proc f) (#107) a)", "(- a)", 1, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode resolved = build(c.resolved, names);
        Inode original = build(c.operator_tree, names);
        EXPECT_EQ(walk(resolved), c.result) << c.resolved;
        EXPECT_EQ(numbers(), c.numbers) << c.resolved;
        walk(original);
        EXPECT_EQ(dump(resolved), dump(original)) << c.resolved;
        const std::string once = dump(resolved);
        recorded().clear();
        EXPECT_EQ(walk(resolved), c.result) << c.resolved;
        EXPECT_EQ(dump(resolved), once) << c.resolved;
        EXPECT_EQ(numbers(), c.numbers) << c.resolved;
    }
}

TEST_F(Walk, TheModeChecksOfTheNodeAsAWhole)
{
    integer_parameter("p", {1, 2, 3}, {{1, 3}});
    Symbol *null = intrinsic("null", GENERIC_NULL);
    Symbol *f = external("f");
    Symbol *n = variable("n");
    (void)null; (void)f; (void)n;
    struct Case {
        const char *tree;
        int mode;
        int result;
        std::vector<std::pair<int, int>> messages;
    } cases[] = {
        // A subobject of a constant in a statement function's body.
        {"(elem p 2)", EXPR_STATEMENT_FUNCTION, 0, {{3062, MC_ERROR}}},
        {"(elem p 2)", EXPR_ORDINARY, 1, {}},
        {"(+ (elem p 2) 1)", EXPR_STATEMENT_FUNCTION, 0, {{3062, MC_ERROR}}},
        // A function reference in a DATA implied DO: reported, and then
        // the reference is evaluated.
        {"(call f 1)", EXPR_DATA, 1, {{3057, MC_EXTENSION_F2008}}},
        {"(call f n)", EXPR_ORDINARY, 1, {}},
        // NULL() without arguments is exempt; with an argument it is not.
        // Then NULL itself: with no parent to give its characteristics it
        // needs MOLD, and MOLD=1 is no pointer.
        {"(call null)", EXPR_DATA, 0, {{3931, MC_ERROR}}},
        {"(call null 1)", EXPR_DATA, 0, {{3057, MC_EXTENSION_F2008}, {4792, MC_ERROR}}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        EXPECT_EQ(walk(build(c.tree), c.mode), c.result) << c.tree;
        EXPECT_EQ(messages(), c.messages) << c.tree << lines();
    }
}

// An intrinsic reference is evaluated where the walk meets it, and what
// is above it goes on from its result: LEN of a CHARACTER*8 variable is
// folded, and so is every node above it, with no message.
TEST_F(Walk, IntrinsicReferencesAreEvaluatedInsideTheWalk)
{
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    c->len = 8;
    Symbol *len = intrinsic("len", GENERIC_LEN);
    (void)c; (void)len;
    struct Case {
        const char *tree;
        int64_t value;
    } cases[] = {
        {"(call len c)", 8},
        {"(+ (call len c) 1)", 9},
        {"(+ (* (call len c) 2) 1)", 17},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode tree = build(k.tree);
        EXPECT_EQ(walk(tree), 1) << k.tree;
        EXPECT_TRUE(recorded().empty()) << k.tree << lines();
        EXPECT_EQ(tree_node(tree)->type, uint32_t(DT_INTEGER)) << k.tree;
        EXPECT_EQ(tree_node(tree)->cdtype, uint32_t(CD_INTEGER4)) << k.tree;
        ASSERT_TRUE(is_constant(tree)) << k.tree;
        EXPECT_EQ(get_iscalar(tree), k.value) << k.tree;
    }
}

// LEN_TRIM references inside the walk, also beside LEN: each is typed
// INTEGER and, its argument not constant, left unfolded, and the walk
// goes on above it without a message.
TEST_F(Walk, LenTrimReferencesAreEvaluatedInsideTheWalk)
{
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    c->len = 8;
    Symbol *len = intrinsic("len", GENERIC_LEN);
    Symbol *len_trim = intrinsic("len_trim", GENERIC_LEN_TRIM);
    Symbol *n = variable("n");
    (void)c; (void)len; (void)len_trim; (void)n;
    for (const char *tree : {"(+ (call len_trim c) 1)", "(+ (* (call len_trim c) 2) 1)",
                             "(+ (call len c) (call len_trim c))", "(call len_trim c)"}) {
        recorded().clear();
        Inode t = build(tree);
        EXPECT_EQ(walk(t), 1) << tree;
        EXPECT_TRUE(recorded().empty()) << tree << lines();
        EXPECT_EQ(ypnerr_(), 0) << tree;
        EXPECT_EQ(tree_node(t)->cdtype, uint32_t(CD_INTEGER4)) << tree;
        EXPECT_FALSE(is_constant(t)) << tree;
    }
    // A DO control reports what it finds; its own result is not the
    // node's, and the walk goes on above it: a zero step is an error.
    recorded().clear();
    EXPECT_EQ(walk(build("(#84 n 1 2 0)")), 1);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{3625, MC_ERROR}}));
    // The nodes with nothing to evaluate.
    EXPECT_EQ(walk(build("(#164 1)")), 1);
    EXPECT_EQ(walk(build("(kw x 1)")), 1);
}

// An unknown user-defined operator and operations that nothing defines
// stop the walk with their errors, and nothing above them is evaluated.
TEST_F(Walk, OperationsNothingDefinesStopWithTheirErrors)
{
    entity("myop", S_PROCEDURE);
    Symbol *t = symbol_fixtures::named_scope(current_scope, SCOPE_DERIVED_TYPE, "t", S_TYPE)->own_symbol;
    variable("v", handle(t), handle(t));
    variable("n");
    struct Case {
        const char *tree;
        int number;
    } cases[] = {
        {"(+ (u1 (opname myop) n n) 1)", 4143}, {"(+ (u2 (opname myop) n) 1)", 4143},
        {"(+ (+ v 1) 1)", 3208}, {"(+ (.not. v) 1)", 3191},
        {"(+ (// v 'a') 1)", 4723}, {"(+ (< v 1) 1)", 3212},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode tree = build(k.tree);
        EXPECT_EQ(walk(tree), 0) << k.tree;
        EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.number, MC_ERROR}})) << k.tree << lines();
        EXPECT_EQ(tree_node(tree)->cdtype, 0u) << k.tree;
    }
}

TEST_F(Walk, NodesThatNeverReachTheNodeEvaluationAreInternalErrors)
{
    EXPECT_PANIC(evnode(build("(array 1 2)"), EXPR_ORDINARY), "EVNODE encounted array constructor");
    EXPECT_PANIC(evnode(build("(#172 1)"), EXPR_ORDINARY), "EVNODE encounted type params");
    EXPECT_PANIC(evnode(build("(#82 1)"), EXPR_ORDINARY), "EVNODE encountered I/O implied DO loop");
    EXPECT_PANIC(evnode(build("(#114 1)"), EXPR_ORDINARY), "Unknown operator node (type 114)");
}

// A chain of a million nodes is walked with a counter; no evaluator
// recurses along it either (the search of a half-precision result for a
// subnormal primary, and the test whether a result has a text, included).
TEST_F(Walk, MillionNodeChains)
{
    // ((1 - n) + n) - n ...: typed at every level, no values.
    constexpr int links = 500000;
    Symbol *n = variable("n");
    Inode chain = build("1");
    for (int i = 0; i < links; ++i) chain = PT_new2(i % 2 ? N_PLUS : N_MINUS, chain, build("n", {{"n", n}}));
    EXPECT_EQ(walk(chain), 1);
    EXPECT_EQ(tree_node(chain)->cdtype, uint32_t(CD_INTEGER4));
    EXPECT_TRUE(recorded().empty()) << lines();

    // (((h * 1) * 1) ... ) with h a subnormal half, each factor a literal
    // of three nodes: the result is subnormal because a primary is, which
    // is no warning.  (The value store holds every node's value.)
    constexpr int factors = 250000;
    Warn_subnormal = 1;
    Inode half = build("(kind 1.0E-6 2)");
    for (int i = 0; i < factors; ++i) half = PT_new2(N_TIMES, half, build("(kind 1.0 2)"));
    recorded().clear();
    EXPECT_EQ(walk(half), 1);
    EXPECT_EQ(tree_node(half)->cdtype, uint32_t(CD_HREAL));
    EXPECT_NEAR(get_hscalar(half), 1.0e-6f, 1.0e-7f);
    EXPECT_EQ(numbers(), std::vector<int>{5336}) << lines();  // the literal's own warning
}

} // namespace
