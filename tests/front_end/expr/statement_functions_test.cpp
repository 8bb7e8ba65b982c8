// Statement-function references: the association of their arguments and
// the reference met again, inside and outside OpenMP regions.
#include "operator_fixture.h"

#include <cstdlib>

#include "symbols/dummy_arguments.h"

namespace {

using namespace operator_fixture;

class StatementFunctions : public Operators {
protected:
    std::vector<Symbol *> defined;

    // The definition records set_initial_value made.
    void TearDown() override
    {
        for (Symbol *f : defined) {
            std::free(f->proc.stmtfn_defn);
            f->proc.stmtfn_defn = nullptr;
        }
        Operators::TearDown();
    }

    // A statement function of the current scope, of the type given, over
    // the dummies, defined by the expression (a tree over the dummies'
    // names, left unevaluated).
    Symbol *statement_function(const std::string &name, uint32_t type, uint32_t cdtype,
                               const std::vector<Symbol *> &dummies, const std::string &expression)
    {
        Symbol *f = entity(name, S_PROCEDURE, type, cdtype);
        f->pkind = PK_STMT_FN;
        f->flags |= ATTR_EXPLICIT_TYPE;
        Symbol_cell **at = &f->proc.dummies;
        Bindings names;
        for (Symbol *d : dummies) {
            *at = cell(d);
            at = &(*at)->next;
            names[strptr_to_charp(d->name)] = d;
            names[lower(strptr_to_charp(d->name))] = d;
        }
        names[name] = f;
        Inode definition = build("(#1 " + name + " " + expression + ")", names);
        set_initial_value(handle(f), definition);
        defined.push_back(f);
        return f;
    }
    static std::string lower(std::string s)
    {
        for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // The defining expression's node.
    static Inode body(const Symbol *f) { return daughter(f->proc.stmtfn_defn->node, 1); }
    // The reference with its actual arguments evaluated.
    static Inode reference(const std::string &text, const Bindings &names)
    {
        Inode r = build(text, names);
        for (Inode a = NEXT(daughter(r, 0)); a != 0; a = NEXT(a))
            if (tree_node(a)->ntype != N_KEYWORD_ARGUMENT) expr(a, EXPR_ORDINARY, 0);
        return r;
    }
};

using Messages = std::vector<std::pair<int, int>>;

TEST_F(StatementFunctions, ArgumentsPairByPair)
{
    Symbol *x = variable("x", DT_REAL, CD_REAL4);
    Symbol *f = statement_function("f", DT_REAL, CD_REAL4, {x}, "(+ x 1.0)");
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    c->len = 3;
    Symbol *g = statement_function("g", DT_INTEGER, CD_INTEGER4, {c}, "1");
    Symbol *t = type_with_scope("t");
    Symbol *u = type_with_scope("u");
    Symbol *d = variable("d", handle(t), handle(t));
    Symbol *any = variable("any", DT_CLASS_STAR, 0);
    Symbol *h = statement_function("h", DT_INTEGER, CD_INTEGER4, {d}, "1");
    Symbol *k = statement_function("k", DT_INTEGER, CD_INTEGER4, {any}, "1");
    Symbol *arr = variable("arr", DT_REAL, CD_REAL4);
    bounds(arr, {{1, 3}});
    Symbol *y = variable("y", DT_REAL, CD_REAL4);
    Symbol *vt = variable("vt", handle(t), handle(t));
    Symbol *vu = variable("vu", handle(u), handle(u));
    Symbol *s = variable("s", DT_CHARACTER, CD_CHARACTER);
    s->len = -1;
    Bindings names{{"f", f}, {"g", g}, {"h", h}, {"k", k}, {"arr", arr}, {"y", y}, {"vt", vt}, {"vu", vu},
                   {"s", s}};
    struct Case {
        const char *tree;
        int result;
        Messages expected;
        bool procedure = false;  // the first actual carries the procedure flag
    } cases[] = {
        {"(call f 1.0)", 1, {}},
        {"(call f 1)", 0, {{3128, MC_ERROR}}},
        {"(call f (kind 1.0 8))", 0, {{3128, MC_ERROR}}},
        {"(call f arr)", 0, {{3126, MC_ERROR}}},
        {"(call f y)", 0, {{3127, MC_ERROR}}, true},
        {"(call f (kw x 1.0))", 0, {{3125, MC_ERROR}}},
        {"(call f)", 0, {{3129, MC_ERROR}}},
        {"(call f 1.0 2.0)", 0, {{3130, MC_ERROR}}},
        {"(call g 'AB')", 0, {{4276, MC_ERROR}}},
        {"(call g 'ABC')", 1, {}},
        {"(call g 'ABCD')", 1, {}},
        {"(call g s)", 1, {}},
        {"(call h vt)", 1, {}},
        {"(call h vu)", 0, {{3128, MC_ERROR}}},
        {"(call k vt)", 0, {{3128, MC_ERROR}}},
    };
    for (const Case &cs : cases) {
        recorded().clear();
        Inode r = reference(cs.tree, names);
        if (cs.procedure) tree_node(daughter(r, 1))->flags |= NODE_FLAG_PROCEDURE;
        Symbol *fn = symptr_to_symbolptr(SYMPTR(daughter(r, 0)));
        EXPECT_EQ(associate_statement_function_arguments(r, fn, EXPR_ORDINARY), cs.result) << cs.tree;
        EXPECT_EQ(messages(), cs.expected) << cs.tree << lines();
        EXPECT_EQ(tree_node(r)->ntype, uint32_t(N_SFREF)) << cs.tree;
    }
    struct Text {
        const char *tree;
        const char *line;
    } texts[] = {
        {"(call f 1 2)", "Error: Actual argument number 1 to stmt fn f has the wrong type\n"},
        {"(call f 1.0 arr)", "Error: Too many arguments (2) to statement function f\n"},
        {"(call g 'AB')",
         "Error: Character LEN=2 too short (less than 3) for argument c (number 1) of statement function g\n"},
    };
    for (const Text &tx : texts) {
        recorded().clear();
        Inode r = reference(tx.tree, names);
        associate_statement_function_arguments(r, symptr_to_symbolptr(SYMPTR(daughter(r, 0))), EXPR_ORDINARY);
        EXPECT_EQ(lines(), tx.line) << tx.tree;
    }
}

// A name passed as an argument is marked so; an expression marks nothing.
// A dummy held through a reference symbol is replaced in the list.
TEST_F(StatementFunctions, MarksAndReferenceDummies)
{
    Symbol *x = variable("x", DT_REAL, CD_REAL4);
    Symbol *f = statement_function("f", DT_REAL, CD_REAL4, {x}, "x");
    Symbol *y = variable("y", DT_REAL, CD_REAL4);
    Symbol *z = variable("z", DT_REAL, CD_REAL4);
    Bindings names{{"f", f}, {"y", y}, {"z", z}};
    EXPECT_EQ(associate_statement_function_arguments(reference("(call f y)", names), f, 0), 1);
    EXPECT_TRUE(y->eeflags & EEATTR_PASSED_AS_ARGUMENT);
    EXPECT_EQ(associate_statement_function_arguments(reference("(call f (+ z 1.0))", names), f, 0), 1);
    EXPECT_FALSE(z->eeflags & EEATTR_PASSED_AS_ARGUMENT);

    Symbol *target = variable("w", DT_REAL, CD_REAL4);
    Symbol *link = entity("wlink", S_REFERENCE, DT_UNKNOWN, 0);
    link->target = target;
    Symbol *g = statement_function("g", DT_REAL, CD_REAL4, {link}, "1.0");
    EXPECT_EQ(associate_statement_function_arguments(reference("(call g 2.0)", {{"g", g}}), g, 0), 1);
    EXPECT_EQ(g->proc.dummies->sym, target);
    EXPECT_TRUE(recorded().empty()) << lines();
}

// A statement function already in error: 0, silently, the node kept.
TEST_F(StatementFunctions, AlreadyReported)
{
    Symbol *x = variable("x", DT_REAL, CD_REAL4);
    Symbol *f = statement_function("f", DT_REAL, CD_REAL4, {x}, "x");
    f->eflags |= EATTR_ERROR_REPORTED;
    Inode r = reference("(call f 1)", {{"f", f}});
    EXPECT_EQ(associate_statement_function_arguments(r, f, 0), 0);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(tree_node(r)->ntype, uint32_t(N_FUNCTION_REFERENCE));
}

// Inside an OpenMP region the defining expression is evaluated again, on
// association and when the reference is met again; outside, it is not.
TEST_F(StatementFunctions, TheDefinitionInsideAnOpenMPRegion)
{
    Symbol *x = variable("x", DT_REAL, CD_REAL4);
    Symbol *f = statement_function("f", DT_REAL, CD_REAL4, {x}, "(+ x 1.0)");
    Bindings names{{"f", f}};
    EXPECT_EQ(associate_statement_function_arguments(reference("(call f 2.0)", names), f, 0), 1);
    EXPECT_EQ(tree_node(body(f))->type, 0u);

    OpenMP_region_nesting = 1;
    EXPECT_EQ(associate_statement_function_arguments(reference("(call f 2.0)", names), f, 0), 1);
    EXPECT_EQ(tree_node(body(f))->type, uint32_t(DT_REAL));

    SET_TYPE_INFO(body(f), 0, 0, 0, 0, 0);
    Inode again = reference("(sfref f 2.0)", names);
    const std::string before = dump(again);
    EXPECT_EQ(ev_sfref(again, EXPR_ORDINARY), 1);
    EXPECT_EQ(tree_node(body(f))->type, uint32_t(DT_REAL));
    EXPECT_EQ(dump(again), before);
    EXPECT_TRUE(recorded().empty()) << lines();
}

// Each pass of an implied DO evaluates its items again: the second pass
// meets the statement-function reference the first one made, outside any
// OpenMP region, and evaluates it as a fresh reference.
TEST_F(StatementFunctions, MetAgainInAnImpliedDo)
{
    Symbol *x = variable("x", DT_REAL, CD_REAL4);
    Symbol *f = statement_function("f", DT_REAL, CD_REAL4, {x}, "(+ x 1.0)");
    variable("i");
    Inode tree = build("(array (iodo (call f (* i 1.0)) (dospec i 1 3)))", {{"f", f}});
    ASSERT_EQ(walk(tree), 1) << lines();
    EXPECT_EQ(tree_node(tree)->type, uint32_t(DT_REAL));
    EXPECT_EQ(tree_node(tree)->rank, 1u);
    EXPECT_EQ(ypnerr_(), 0) << lines();
}

} // namespace
