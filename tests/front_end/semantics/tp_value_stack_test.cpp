// The type-parameter value stack: establishing the values of an instance,
// looking them up through the top vector only, the kinds of the
// parameters' own types, and the type parameters of components.
#include <gtest/gtest.h>

#include "death_test.h"
#include "expr/expr.h"
#include "pdt_fixture.h"
#include "semantics/tp_value_stack.h"
#include "semantics/type_rules.h"
#include "core/node_types.h"

namespace {

using namespace pdt_fixture;

class Tp_values : public Pdt {
protected:
    // TYPE t(k, n): k KIND in slot 2, n LEN in slot 3.
    void SetUp() override
    {
        Pdt::SetUp();
        t = pdt("t", -4, 5);
        k = type_param(t, "k", KIND, 2);
        n = type_param(t, "n", LEN, 3);
    }
    void TearDown() override
    {
        while (tpvstack != nullptr) unestablish_type_param_values();
        Pdt::TearDown();
    }
    struct Lookup {
        int result;
        int64_t value;
    };
    static Lookup look_up(const Symbol *p)
    {
        Lookup l{0, 12345};
        l.result = get_type_parameter_value(p, &l.value);
        return l;
    }
    Symbol *t = nullptr, *k = nullptr, *n = nullptr;
};

TEST_F(Tp_values, LookupsOfOneEstablishedInstance)
{
    EXPECT_EQ(look_up(k).result, 0);
    EXPECT_EQ(look_up(k).value, 12345) << "nothing established: the value is left alone";

    Inode constant_expr = build("(+ 2 2)");
    expr(constant_expr, EXPR_CONSTANT, 0);
    Inode variable_expr = build("(+ v 1)", {{"v", entity("v")}});
    struct Case {
        const char *what;
        Kind_param_ptr kpp;
        Len_param_ptr lpp;
        Lookup k, n;
        int64_t k_slot, n_slot;
    };
    const int64_t unknown = TP_VALUE_NOT_KNOWN, star = TP_VALUE_ASSUMED_OR_DEFERRED;
    const Case cases[] = {
        {"constants", kinds({8}), lens({constant(5)}), {1, 8}, {1, 5}, 8, 5},
        {"no LEN vector", kinds({8}), 0, {1, 8}, {0, unknown}, 8, 0},
        {"no KIND vector", 0, lens({constant(5)}), {0, unknown}, {1, 5}, unknown, 5},
        {"assumed", kinds({8}), lens({coded(LEN_ASSUMED)}), {1, 8}, {0, -1}, 8, star},
        {"deferred", kinds({8}), lens({coded(LEN_DEFERRED)}), {1, 8}, {0, -2}, 8, star},
        // Values given by expressions are read from the nodes: constant or
        // not known.
        {"constant expressions", kind_exprs({constant_expr}), lens({expression(constant_expr)}), {1, 4}, {1, 4},
         unknown, unknown},
        {"variable expressions", kind_exprs({variable_expr}), lens({expression(variable_expr)}), {0, unknown},
         {0, unknown}, unknown, unknown},
    };
    for (const Case &c : cases) {
        std::vector<int64_t> v(size_t(dtp_vector_length(t)), 77);
        establish_type_param_values(t, c.kpp, c.lpp, v.data());
        Lookup lk = look_up(k), ln = look_up(n);
        EXPECT_EQ(lk.result, c.k.result) << c.what;
        EXPECT_EQ(lk.value, c.k.value) << c.what;
        EXPECT_EQ(ln.result, c.n.result) << c.what;
        EXPECT_EQ(ln.value, c.n.value) << c.what;
        // The vector is started: the mark, its length, the values, and 0
        // elsewhere.
        EXPECT_EQ(v, (std::vector<int64_t>{DTP_MARK, 5, c.k_slot, c.n_slot, 0})) << c.what;
        unestablish_type_param_values();
        EXPECT_EQ(tpvstack, nullptr) << c.what;
    }
    EXPECT_TRUE(recorded().empty());
}

TEST_F(Tp_values, NestedEstablishmentsSeeTheTopVectorOnly)
{
    Symbol *u = pdt("u", -3, 4);
    Symbol *j = type_param(u, "j", KIND, 2);
    establish_type_param_values(t, kinds({8}), lens({constant(5)}), nullptr);
    establish_type_param_values(u, kinds({2}), 0, nullptr);
    EXPECT_EQ(look_up(j).value, 2);
    EXPECT_EQ(look_up(k).result, 0) << "the outer vector is hidden";
    EXPECT_EQ(look_up(k).value, TP_VALUE_NOT_KNOWN);
    unestablish_type_param_values();
    EXPECT_EQ(look_up(k).value, 8);
    EXPECT_EQ(look_up(n).value, 5);
    EXPECT_EQ(look_up(j).result, 0);
    unestablish_type_param_values();

    // A type without parameters pushes an empty vector.
    Symbol *plain = pdt("plain", 8, 0);
    establish_type_param_values(plain, 0, 0, nullptr);
    ASSERT_NE(tpvstack, nullptr);
    EXPECT_EQ(tpvstack->count, 0);
    EXPECT_EQ(tpvstack->entries, nullptr);
    unestablish_type_param_values();

    EXPECT_PANIC(unestablish_type_param_values(), "unestablish_type_param_values not established");
    EXPECT_PANIC(establish_type_param_values(t, kinds({8}), lens({coded(0)}), nullptr), "Undefined len param value");
}

// The kinds of the parameters' own types given by expressions of the KIND
// parameters: in declaration order, each once, an invalid one reported.
TEST_F(Tp_values, KindsOfTheParametersOwnTypes)
{
    // TYPE w(k, m, p): INTEGER(k), KIND :: m (kind in slot 5, declared
    // second); INTEGER(k/2), LEN :: p (kind in slot 6, declared first).
    Symbol *w = pdt("w", -7, 8);
    Symbol *wk = type_param(w, "k", KIND, 2);
    Symbol *m = type_param(w, "m", KIND, 3);
    Symbol *p = type_param(w, "p", LEN, 4);
    p->tparam.decl_node = PT_create(N_TYPE_DECL, 0);
    m->tparam.decl_node = PT_create(N_TYPE_DECL, 0);
    m->tparam.kind_dtpi = 5;
    m->tparam.kind_expr = build("k", {{"k", wk}});
    p->tparam.kind_dtpi = 6;
    p->tparam.kind_expr = build("(/ k 2)", {{"k", wk}});
    std::vector<int64_t> v(8);
    // Both kind expressions are evaluated: their roots get their types.
    tree_node(m->tparam.kind_expr)->type = DT_UNKNOWN;
    tree_node(p->tparam.kind_expr)->type = DT_UNKNOWN;
    establish_type_param_values(w, kinds({8, 3}), lens({constant(9)}), v.data());
    EXPECT_EQ(tree_node(m->tparam.kind_expr)->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(tree_node(p->tparam.kind_expr)->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(v, (std::vector<int64_t>{DTP_MARK, 8, 8, 3, 9, 8, 4, 0}));
    ASSERT_EQ(tpvstack->count, 3);
    EXPECT_EQ(tpvstack->entries[1].cdtype, uint32_t(CD_INTEGER8));
    EXPECT_EQ(tpvstack->entries[1].resolved_kind, 8);
    EXPECT_EQ(tpvstack->entries[2].cdtype, uint32_t(CD_INTEGER4));
    // The nodes keep no instance's value.
    EXPECT_EQ(tree_node(p->tparam.kind_expr)->flags & NODE_FLAG_CONSTANT, 0u);
    unestablish_type_param_values();

    // k = 1 makes p's kind 0: reported, and the step stops with m's kind
    // not computed (m is declared after p).
    std::fill(v.begin(), v.end(), 0);
    establish_type_param_values(w, kinds({1, 3}), lens({constant(9)}), v.data());
    EXPECT_EQ(v, (std::vector<int64_t>{DTP_MARK, 8, 1, 3, 9, 0, 0, 0}));
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].line, "Error: Invalid kind value 0 for kind of type parameter p");
    unestablish_type_param_values();

    // Kinds are computed only when every KIND value is known.
    establish_type_param_values(w, kinds({8}), lens({constant(9)}), v.data());
    EXPECT_EQ(v[5], 0);
    unestablish_type_param_values();
}

TEST_F(Tp_values, ComponentTypeParameters)
{
    // TYPE d(a, b): two KIND parameters; TYPE h(l): KIND l, holding
    // c, TYPE(d(l + 1, b = f())) with f an external function (then
    // b = l * 1.5), and e, TYPE(d(4, 2)).
    Symbol *d = pdt("d", -4, 5);
    type_param(d, "a", KIND, 2);
    type_param(d, "b", KIND, 3);
    Symbol *h = pdt("h", -3, 20);
    Symbol *l = type_param(h, "l", KIND, 2);
    Symbol *c = component(h, "c", handle(d));
    c->comp.kdtpi = 4;
    Inode l_plus_1 = build("(+ l 1)", {{"l", l}});
    Symbol *f = entity("f", S_PROCEDURE);
    f->pkind = PK_IMPLICIT_EXTERNAL;
    c->kind = int32_t(kind_exprs({l_plus_1, build("(call f)", {{"f", f}})}));
    Symbol *e = component(h, "e", handle(d));
    e->kind = int32_t(kinds({4, 2}));

    establish_type_param_values(h, kinds({6}), 0, nullptr);
    uint32_t kpp = 11, lpp = 12;
    // A fully known component keeps its handles.
    EXPECT_EQ(eval_component_type_params(e, &kpp, &lpp), 1);
    EXPECT_EQ(kpp, uint32_t(e->kind));
    EXPECT_EQ(lpp, 0u);
    // So does a component of intrinsic type: its KIND word is a KIND.
    Symbol *i8 = component(h, "i8", DT_INTEGER, 0, 0, CD_INTEGER8);
    i8->kind = 8;
    EXPECT_EQ(eval_component_type_params(i8, &kpp, &lpp), 1);
    EXPECT_EQ(kpp, 8u);
    // The second KIND value is a reference to an external function, which
    // a constant expression may not hold (3095): not known; the outputs
    // stay.
    kpp = 11, lpp = 12;
    EXPECT_EQ(eval_component_type_params(c, &kpp, &lpp), 0);
    EXPECT_EQ(kpp, 11u);
    EXPECT_EQ(lpp, 12u);
    EXPECT_EQ(numbers(), std::vector<int>{3095});
    recorded().clear();
    // A second KIND value that is no INTEGER constant: 4853 names d's
    // second KIND parameter (the second of d's list), and the outputs stay.
    c->kind = int32_t(kind_exprs({l_plus_1, build("(* l 1.5)", {{"l", l}})}));
    EXPECT_EQ(eval_component_type_params(c, &kpp, &lpp), 0);
    EXPECT_EQ(kpp, 11u);
    EXPECT_EQ(lpp, 12u);
    ASSERT_EQ(numbers(), std::vector<int>{4853});
    EXPECT_EQ(recorded()[0].line, "Error: Value specified for KIND type parameter b (no. 2) of type d is not constant");
    EXPECT_EQ(tree_node(l_plus_1)->flags & NODE_FLAG_CONSTANT, 0u);

    // Both values constant: a new handle of the instance's values.
    c->kind = int32_t(kind_exprs({l_plus_1, 0}, {0, 2}));
    EXPECT_EQ(eval_component_type_params(c, &kpp, &lpp), 1);
    EXPECT_EQ(get_kind_param(kpp, 1), 7);
    EXPECT_EQ(get_kind_param(kpp, 2), 2);
    unestablish_type_param_values();
}

TEST_F(Tp_values, ComponentLengthParameters)
{
    // TYPE q(m): LEN m; TYPE g(l): LEN l, holding c, TYPE(q(2 * l)) and
    // s, CHARACTER(len = 7).
    Symbol *q = pdt("q", -3, 4);
    type_param(q, "m", LEN, 2);
    Symbol *g = pdt("g", -3, 10);
    Symbol *l = type_param(g, "l", LEN, 2);
    Symbol *c = component(g, "c", handle(q));
    Inode twice = build("(* 2 l)", {{"l", l}});
    c->len = int32_t(lens({expression(twice)}));
    Symbol *s = component(g, "s", DT_CHARACTER, 0, 0, CD_CHARACTER);
    Inode seven = build("7");
    expr(seven, EXPR_CONSTANT, 0);
    s->len = word_of(seven);

    establish_type_param_values(g, 0, lens({constant(4)}), nullptr);
    uint32_t kpp = 0, lpp = 0;
    EXPECT_EQ(eval_component_type_params(c, &kpp, &lpp), 1);
    ASSERT_NE(lpp, uint32_t(c->len));
    EXPECT_EQ(get_len_param(lpp, 1).code, LEN_CONSTANT);
    EXPECT_EQ(get_len_param(lpp, 1).value, 8);
    EXPECT_EQ(tree_node(twice)->flags & NODE_FLAG_CONSTANT, 0u);
    // A CHARACTER component's constant length expression is its length.
    EXPECT_EQ(eval_component_type_params(s, &kpp, &lpp), 1);
    EXPECT_EQ(lpp, 7u);
    unestablish_type_param_values();
    // Without a value for l the expression stays.
    establish_type_param_values(g, 0, 0, nullptr);
    EXPECT_EQ(eval_component_type_params(c, &kpp, &lpp), 1);
    EXPECT_EQ(lpp, uint32_t(c->len));
    unestablish_type_param_values();
}

} // namespace
