// Type-parameter dependence: the three predicates, and what the character
// length and type parameters of an elemental function's result may depend
// on among its dummy arguments.
#include <gtest/gtest.h>

#include "core/node_types.h"
#include "expr/expr.h"
#include "pdt_fixture.h"
#include "semantics/tp_dependence.h"
#include "symbols/intrinsic_names.h"

namespace {

using namespace pdt_fixture;
using expr_builder::Bindings;
using expr_builder::daughter;
using expr_builder::set_attributes;

class Dependence : public Pdt {};

TEST_F(Dependence, TypeParametersNamedInATree)
{
    Symbol *t = pdt("t", -4, 5);
    Symbol *k = type_param(t, "k", KIND, 2), *n = type_param(t, "n", LEN, 3);
    Bindings names{{"k", k}, {"n", n}, {"v", entity("v")}};
    struct Case {
        const char *tree;
        int kind, len, depends;
    } cases[] = {
        {"k", 1, 0, 0},
        {"n", 0, 1, 1},
        {"(* v 2)", 0, 0, 0},
        {"(+ (* n 2) k)", 1, 1, 1},
        {"(call v (paren n))", 0, 1, 1},
    };
    for (const Case &c : cases) {
        Inode tree = build(c.tree, names);
        EXPECT_EQ(kind_parameter_occurs_in_expr(tree), c.kind) << c.tree;
        EXPECT_EQ(len_parameter_occurs_in_expr(tree), c.len) << c.tree;
        EXPECT_EQ(expr_depends_on_lentp(tree), c.depends) << c.tree;
    }
    // n + 1 folded to a constant no longer depends on n, though n is still
    // named in it.
    Inode folded = build("(+ n 1)", names);
    tree_node(folded)->flags |= NODE_FLAG_CONSTANT;
    EXPECT_EQ(expr_depends_on_lentp(folded), 0);
    EXPECT_EQ(len_parameter_occurs_in_expr(folded), 1);
    EXPECT_EQ(expr_depends_on_lentp(daughter(folded, 0)), 1);
}

// ELEMENTAL FUNCTION f(x, y, a, b, n, z): the dummies CHARACTER(5) x,
// CHARACTER(:) y, INTEGER a(3), INTEGER, POINTER b(:), INTEGER n and
// TYPE(pt(k=4, m=:)) z, of TYPE pt(k, m) with a KIND and a LEN parameter.
class Elemental : public Pdt {
protected:
    void SetUp() override
    {
        Pdt::SetUp();
        fs = symbol_fixtures::unit_scope(module, "f", PK_MODULE, DT_CHARACTER);
        f = fs->own_symbol;
        f->eflags |= EATTR_ELEMENTAL;
        current_scope = fs;
        for (const char *d : {"x", "y", "a", "b", "n", "z"}) dummy(d);
        pt = pdt("pt", -4, 5);
        pk = type_param(pt, "k", KIND, 2);
        pm = type_param(pt, "m", LEN, 3);
        Symbol *z = names["z"];
        z->type = z->cdtype = handle(pt);
        z->kind = int32_t(kinds({4}));
        z->len = int32_t(lens({coded(LEN_DEFERRED)}));
        for (const char *g : {"len", "size", "abs"}) {
            Symbol *s = symbol_fixtures::sym(g, S_PROCEDURE, nullptr);
            s->pkind = PK_INTRINSIC;
            names[g] = s;
        }
        names["len"]->len = GENERIC_LEN;
        names["size"]->len = GENERIC_SIZE;
        names["abs"]->len = 1;
        names["glob"] = entity("glob");
    }
    void dummy(const char *name)
    {
        Symbol *d = symbol_fixtures::sym(name, S_VARIABLE, fs);
        d->flags |= ATTR_DUMMY;
        d->type = DT_INTEGER;
        names[name] = d;
    }
    // The tree with its designators' attributes: y of deferred length,
    // b a pointer, z of pt(4, :).
    Inode tree(const char *text)
    {
        Inode t = build(text, names);
        mark(t);
        return t;
    }
    void mark(Inode n)
    {
        if (DOWN(n) > 0) {
            for (Inode d = Inode(DOWN(n)); d != 0; d = NEXT(d)) mark(d);
            return;
        }
        if (tree_node(n)->ntype != N_NAME) return;
        Symbol *s = symptr_to_symbolptr(SYMPTR(n));
        if (s == names["y"]) set_attributes(n, {CD_CHARACTER, DT_CHARACTER, 1, uint32_t(LEN_DEFERRED)});
        if (s == names["x"]) set_attributes(n, {CD_CHARACTER, DT_CHARACTER, 1, 5});
        if (s == names["b"]) set_attributes(n, {CD_INTEGER4, DT_INTEGER, 0, 0, 1, 0, NODE_FLAG_POINTER});
        if (s == names["z"]) set_attributes(n, {handle(pt), handle(pt), uint32_t(s->kind), uint32_t(s->len)});
    }
    // The enquiry z%<p> of one of pt's parameters.
    Inode enquiry(Symbol *p)
    {
        Inode z = tree("z");
        return PT_new2(N_TP_ENQUIRY, z, PT_leaf(N_COMPONENT_NAME, int64_t(handle(p))));
    }
    Scope *fs = nullptr;
    Symbol *f = nullptr, *pt = nullptr, *pk = nullptr, *pm = nullptr;
    Bindings names;
};

TEST_F(Elemental, ResultDependencesOnDummies)
{
    Symbol *rp = symbol_fixtures::sym("rp", S_TYPE_PARAM, nullptr);
    struct Case {
        const char *tree;
        bool with_parameter;
        std::vector<int> messages;
    } cases[] = {
        {"(call len x)", false, {}},
        {"(call len y)", false, {4599}},
        {"(call len y)", true, {4601}},
        {"(call size a)", false, {}},
        {"(call size b)", false, {4600}},
        {"(call abs n)", false, {5498}},
        {"(+ n 1)", false, {5498}},
        {"(+ n 1)", true, {5497}},
        {"(* glob 2)", false, {}},
        {"(+ (call len x) (call len y))", false, {4599}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        int expected = c.messages.empty() ? 1 : 0;
        EXPECT_EQ(check_elemental_fun_res_type_params(tree(c.tree), fs, c.with_parameter ? rp : nullptr), expected)
            << c.tree;
        EXPECT_EQ(numbers(), c.messages) << c.tree;
    }
    // Enquiries of z's type parameters: m is deferred in z's declaration.
    recorded().clear();
    EXPECT_EQ(check_elemental_fun_res_type_params(enquiry(pk), fs, nullptr), 1);
    EXPECT_EQ(check_elemental_fun_res_type_params(enquiry(pm), fs, nullptr), 0);
    EXPECT_EQ(check_elemental_fun_res_type_params(enquiry(pm), fs, rp), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4605, 4603}));
    EXPECT_EQ(recorded()[0].line, "Error: Character length of elemental function f depends on deferred length "
                                  "type parameter m of dummy subobject z");
}

} // namespace
