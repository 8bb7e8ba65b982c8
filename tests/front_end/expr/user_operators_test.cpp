// User-defined and extended operators: the search for the defining
// procedure, the mode rules and the reports when there is none.
#include "operator_fixture.h"

namespace {

using namespace operator_fixture;
using interface_fixture::integer;
using interface_fixture::intent;
using interface_fixture::logical;
using interface_fixture::real;

class UserOperators : public Operators {};

using Messages = std::vector<std::pair<int, int>>;

bool has(const Messages &got, std::pair<int, int> m) { return std::find(got.begin(), got.end(), m) != got.end(); }

// The first message of the evaluation is the mode's; a refused operation
// stays the operator node.
TEST_F(UserOperators, UserDefinedOperatorsByMode)
{
    Symbol *f = function("f", {intent(integer("x"), 1), intent(integer("y"), 1)}, DT_INTEGER, CD_INTEGER4,
                         EATTR_PURE);
    Symbol *op = operator_interface(".PLUS.", {f});
    Bindings names{{".PLUS.", op}};
    struct Case {
        int mode;
        std::pair<int, int> first;  // {0, 0}: none
        bool resolved;
    } cases[] = {
        {EXPR_ORDINARY, {0, 0}, true},
        {EXPR_SPECIFICATION, {3218, MC_EXTENSION_F2008}, true},
        {EXPR_CONSTANT, {3219, MC_ERROR}, false},
        {EXPR_DATA, {3220, MC_ERROR}, false},
        {EXPR_STATEMENT_FUNCTION, {3178, MC_ERROR}, false},
        {EXPR_COMPONENT_SPEC, {3218, MC_EXTENSION_F2008}, true},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode tree = build("(u1 (opname .PLUS.) 1 2)", names);
        const int r = walk(tree, c.mode);
        const Messages got = messages();
        if (c.first.first == 0) {
            EXPECT_TRUE(got.empty()) << c.mode << lines();
        } else {
            ASSERT_FALSE(got.empty()) << c.mode;
            EXPECT_EQ(got.front(), c.first) << c.mode << lines();
        }
        EXPECT_EQ(tree_node(tree)->ntype, uint32_t(c.resolved ? N_DEFINED_OPERATION : N_USER_BINARY)) << c.mode;
        if (!c.resolved) {
            EXPECT_EQ(r, 0) << c.mode;
        }
    }
    recorded().clear();
    walk(build("(u1 (opname .PLUS.) 1 2)", names), EXPR_CONSTANT);
    EXPECT_EQ(lines(), "Error: User-defined operator .PLUS. in initialisation expression\n");
}

// 4143 for an operator nothing declares; 3795 for one whose specifics do
// not take the operands.
TEST_F(UserOperators, UnknownOperatorsAgainstUnmatchedOnes)
{
    Symbol *r = function("r", {real("x"), real("y")}, DT_REAL, CD_REAL4);
    Symbol *unmatched = operator_interface(".R.", {r});
    Symbol *bare = entity(".BARE.", S_GENERIC, DT_UNKNOWN, 0);
    Symbol *not_generic = entity(".NAME.", S_NAME, DT_UNKNOWN, 0);
    Scope *m = symbol_fixtures::module_scope("M");
    Symbol *elsewhere = symbol_fixtures::sym(".FAR.", S_GENERIC, m);
    Bindings names{{".R.", unmatched}, {".BARE.", bare}, {".NAME.", not_generic}, {".FAR.", elsewhere}};
    struct Case {
        const char *tree;
        int number;
        const char *line;
    } cases[] = {
        {"(u1 (opname .BARE.) 1 2)", 4143, "Error: Unknown operator .BARE.\n"},
        {"(u2 (opname .BARE.) 1)", 4143, "Error: Unknown operator .BARE.\n"},
        {"(u1 (opname .NAME.) 1 2)", 4143, "Error: Unknown operator .NAME.\n"},
        {"(u1 (opname .R.) 1 2)", 3795, "Error: No specific match for reference to operator .R.\n"},
        {"(u1 (opname .FAR.) 1 2)", 3795, "Error: No specific match for reference to operator .FAR.\n"},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode tree = build(c.tree, names);
        EXPECT_EQ(walk(tree), 0) << c.tree;
        EXPECT_EQ(messages(), (Messages{{c.number, MC_ERROR}})) << c.tree << lines();
        EXPECT_EQ(lines(), c.line) << c.tree;
        EXPECT_NE(tree_node(tree)->ntype, uint32_t(N_DEFINED_OPERATION)) << c.tree;
    }
}

// An operator known here through a reference to another scope's generic
// is that generic: it is not unknown because the local symbol has no
// specifics of its own.
TEST_F(UserOperators, AnOperatorReachedThroughAReference)
{
    Scope *m = symbol_fixtures::module_scope("OPS");
    Symbol *f = function("f", {intent(integer("x"), 1), intent(integer("y"), 1)});
    Symbol *op = symbol_fixtures::sym(".PLUS.", S_GENERIC, m);
    op->gen.specifics = cell(f);
    Symbol *local = entity(".PLUS.", S_REFERENCE, DT_UNKNOWN, 0);
    local->target = op;
    Inode tree = build("(u1 (opname .PLUS.) 1 2)", {{".PLUS.", local}});
    EXPECT_EQ(walk(tree), 1) << lines();
    EXPECT_EQ(tree_node(tree)->ntype, uint32_t(N_DEFINED_OPERATION));
    EXPECT_EQ(SYMPTR(daughter(tree, 0)), handle(f));
}

// The intrinsic operators extended by an interface, whatever the operands'
// types: resolved in mode 0, and the mode table of each family.
TEST_F(UserOperators, ExtendedOperatorsByMode)
{
    auto in = [](interface_fixture::Dummy d) { return intent(d, 1); };
    const uint32_t pure = EATTR_PURE;
    operator_interface(".NOT.", {function("fnot", {in(integer("x"))}, DT_INTEGER, CD_INTEGER4, pure)});
    operator_interface(".AND.", {function("fand", {in(integer("x")), in(integer("y"))}, DT_INTEGER,
                                          CD_INTEGER4, pure)});
    operator_interface("+", {function("fup", {in(logical("x"))}, DT_INTEGER, CD_INTEGER4, pure),
                             function("fplus", {in(logical("x")), in(logical("y"))}, DT_INTEGER, CD_INTEGER4,
                                      pure)});
    operator_interface("-", {function("fum", {in(logical("x"))}, DT_INTEGER, CD_INTEGER4, pure)});
    struct Case {
        const char *tree;
        int spec, constant, data;
    } cases[] = {
        {"(.not. 1)", 3192, 3196, 3193},
        {"(.and. 1 2)", 3195, 3196, 3197},
        {"(+ .true.)", 3201, 3202, 3203},
        {"(- .true.)", 3205, 3202, 3206},
        {"(+ .true. .false.)", 3209, 3210, 3211},
    };
    for (const Case &c : cases) {
        struct Mode {
            int mode;
            std::pair<int, int> first;
            bool resolved;
        } modes[] = {
            {EXPR_ORDINARY, {0, 0}, true},
            {EXPR_SPECIFICATION, {c.spec, MC_EXTENSION_F2008}, true},
            {EXPR_CONSTANT, {c.constant, MC_ERROR}, false},
            {EXPR_DATA, {c.data, MC_ERROR}, false},
            {EXPR_COMPONENT_SPEC, {c.spec, MC_EXTENSION_F2008}, true},
        };
        for (const Mode &m : modes) {
            recorded().clear();
            Inode tree = build(c.tree);
            const uint32_t before = tree_node(tree)->ntype;
            walk(tree, m.mode);
            const Messages got = messages();
            if (m.first.first == 0) {
                EXPECT_TRUE(got.empty()) << c.tree << " " << lines();
            } else if (!got.empty()) {
                EXPECT_EQ(got.front(), m.first) << c.tree << " mode " << m.mode << lines();
            } else {
                ADD_FAILURE() << c.tree << " mode " << m.mode;
            }
            EXPECT_EQ(tree_node(tree)->ntype, m.resolved ? uint32_t(N_DEFINED_OPERATION) : before)
                << c.tree << " mode " << m.mode;
        }
    }
    recorded().clear();
    walk(build("(.not. 1)"), EXPR_CONSTANT);
    EXPECT_EQ(lines(), "Error: Extended logical operator .NOT. in constant expression (invokes function fnot)\n");
    // The resolved .NOT. on an INTEGER is the function's reference.
    recorded().clear();
    Inode tree = build("(.not. 1)");
    EXPECT_EQ(walk(tree), 1) << lines();
    EXPECT_EQ(tree_node(tree)->type, uint32_t(DT_INTEGER));
}

// Type-bound operators come first: the left operand's binding wins, two
// different bindings are ambiguous, and the right operand's alone is used.
TEST_F(UserOperators, TypeBoundOperators)
{
    Symbol *t1 = type_with_scope("t1"), *t2 = type_with_scope("t2");
    Symbol *f1 = function("f1", {intent(of_type("x", t1), 1), intent(of_type("y", t2), 1)});
    Symbol *f2 = function("f2", {intent(of_type("x", t1), 1), intent(of_type("y", t2), 1)});
    Symbol *b1 = bind_operator(t1, "+", f1);
    Symbol *b2 = bind_operator(t2, "+", f2);
    Symbol *a = variable("a", handle(t1), handle(t1));
    Symbol *b = variable("b", handle(t2), handle(t2));
    Bindings names{{"a", a}, {"b", b}};
    Inode tree = build("(+ a b)", names);
    walk(tree);
    EXPECT_TRUE(has(messages(), {4587, MC_ERROR})) << lines();
    EXPECT_NE(lines().find("Ambiguous type-bound operator + (resolves to b_f1 and b_f2)"), std::string::npos)
        << lines();
    ASSERT_EQ(tree_node(tree)->ntype, uint32_t(N_DEFINED_OPERATION));
    EXPECT_EQ(SYMPTR(daughter(tree, 0)), handle(b1));

    // Only the right operand's type binds the operator.
    t1->dt.generic_bindings = nullptr;
    recorded().clear();
    tree = build("(+ a b)", names);
    walk(tree);
    EXPECT_FALSE(has(messages(), {4587, MC_ERROR})) << lines();
    ASSERT_EQ(tree_node(tree)->ntype, uint32_t(N_DEFINED_OPERATION));
    EXPECT_EQ(SYMPTR(daughter(tree, 0)), handle(b2));
}

// Concatenation and the relational operators have mode rules of their own;
// a specific that does not match is followed by the report of the pair.
TEST_F(UserOperators, ExtendedConcatenationAndRelations)
{
    Symbol *t = type_with_scope("t");
    Symbol *v = variable("v", handle(t), handle(t));
    auto in = [](interface_fixture::Dummy d) { return intent(d, 1); };
    operator_interface("//", {function("cat", {in(of_type("x", t)), in(of_type("y", t))}, DT_INTEGER,
                                       CD_INTEGER4, EATTR_PURE)});
    operator_interface(".EQ.", {function("eq", {in(of_type("x", t)), in(of_type("y", t))}, DT_LOGICAL,
                                         CD_LOGICAL4, EATTR_PURE)});
    operator_interface(".LT.", {function("lt", {in(real("x")), in(real("y"))}, DT_LOGICAL, CD_LOGICAL4)});
    Bindings names{{"v", v}};
    struct Case {
        const char *tree;
        int mode;
        Messages first;  // the first message, if any
        bool resolved;
    } cases[] = {
        {"(// v v)", EXPR_ORDINARY, {}, true},
        {"(// v v)", EXPR_SPECIFICATION, {{3214, MC_EXTENSION_F2008}}, true},
        {"(// v v)", EXPR_CONSTANT, {{3215, MC_ERROR}}, false},
        {"(// v v)", EXPR_DATA, {{3216, MC_ERROR}}, false},
        {"(== v v)", EXPR_ORDINARY, {}, true},
        {"(== v v)", EXPR_SPECIFICATION, {{3185, MC_EXTENSION_F2008}}, true},
        {"(== v v)", EXPR_CONSTANT, {{3186, MC_ERROR}}, false},
        {"(== v v)", EXPR_DATA, {}, true},
        // The interface has no specific for LOGICALs: 3795, then the pair.
        {"(< .true. .false.)", EXPR_ORDINARY, {{3795, MC_ERROR}, {3179, MC_ERROR}}, false},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // The operands as evaluated (a variable is refused by the
        // restricted modes before the operator is reached).
        Inode tree = build(c.tree, names);
        Inode left = daughter(tree, 0), right = daughter(tree, 1);
        if (tree_node(left)->ntype == N_NAME) {
            expr_builder::typed_scalar(left, handle(t), handle(t));
            expr_builder::typed_scalar(right, handle(t), handle(t));
        } else {
            expr(left, EXPR_ORDINARY, 0);
            expr(right, EXPR_ORDINARY, 0);
        }
        find_defined_operation(tree, left, right, c.mode);
        Messages got = messages();
        if (got.size() > c.first.size()) got.resize(c.first.size());
        EXPECT_EQ(got, c.first) << c.tree << " mode " << c.mode << lines();
        EXPECT_EQ(tree_node(tree)->ntype == N_DEFINED_OPERATION, c.resolved) << c.tree << " mode " << c.mode;
    }
}

// What the driver used to stop at without a search: operations on
// operands of intrinsic type now search, and report by their table when
// nothing defines them.
TEST_F(UserOperators, NoProcedureFound)
{
    Symbol *v = variable("v");
    bounds(v, {{1, 3}});
    Symbol *m = variable("m");
    bounds(m, {{1, 2}, {1, 2}});
    Bindings names{{"v", v}, {"m", m}};
    struct Case {
        const char *tree;
        Messages expected;
    } cases[] = {
        {"(+ 'a' 1)", {{3208, MC_ERROR}}},
        {"(+ v m)", {{4003, MC_ERROR}}},
        {"(.not. 1)", {{3191, MC_ERROR}}},
        {"(.and. 1 .true.)", {{3194, MC_ERROR}}},
        {"(- .true.)", {{3204, MC_ERROR}}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        EXPECT_EQ(walk(build(c.tree, names)), 0) << c.tree;
        EXPECT_EQ(messages(), c.expected) << c.tree << lines();
    }
}

} // namespace
