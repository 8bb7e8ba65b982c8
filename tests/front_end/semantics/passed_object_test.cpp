// The passed object of references through bindings and procedure pointer
// components, and the resolution of type-bound generics, shown on the
// reference trees before and after.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "expr_builder.h"
#include "interface_fixture.h"
#include "openmp/openmp_uses.h"
#include "semantics/passed_object.h"

using namespace interface_fixture;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

// A name leaf of a fresh variable; typed when a type is given.
Inode leaf(const std::string &name, uint32_t type = 0, int rank = 0)
{
    Symbol *v = symbol_fixtures::sym(name, S_VARIABLE, nullptr);
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(v)));
    uint32_t cdtype = type == DT_REAL ? CD_REAL4 : type == DT_INTEGER ? CD_INTEGER4 : type;
    if (type != 0) expr_builder::set_attributes(n, {cdtype, type, 0, 0, uint32_t(rank), 0, 0});
    return n;
}

Inode keyword_actual(const std::string &k, Inode value)
{
    return PT_new2(N_KEYWORD_ARGUMENT, PT_leaf(N_ARGUMENT_KEYWORD, int64_t(S(k))), value);
}

// F(object%binding, actuals...): the reference over the designator and
// the actuals, and the designator.
struct Reference {
    Inode ref = 0, designator = 0, object = 0;
};

Reference reference(Inode object, Symbol *binding, const std::vector<Inode> &actuals)
{
    Reference r;
    r.object = object;
    r.designator = PT_new2(N_COMPONENT, object, PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(binding))));
    r.ref = PT_new(N_FUNCTION_REFERENCE, r.designator);
    for (Inode a : actuals) PT_appsub(r.ref, a);
    return r;
}

Symbol *binding(const std::string &name, Symbol *procedure, Stringptr pass)
{
    Symbol *b = symbol_fixtures::sym(name, S_TBP, nullptr);
    b->tbp.procedure = procedure;
    b->tbp.pass_name = pass;
    return b;
}

// A NOPASS procedure pointer component (made as a component, then given
// its class, as the declaration does).
Symbol *procedure_component(const std::string &name, Symbol *interface)
{
    Symbol *c = symbol_fixtures::sym(name, S_COMPONENT, nullptr);
    c->sclass = S_PROC_COMPONENT;
    c->comp.interface = interface;
    c->comp.pass_name = PASS_NONE;
    return c;
}

using PassedObject = Interfaces;

// The object at the PASS position: positionally when only positional
// actuals come before it, else as the keyword actual naming the dummy.
TEST_F(PassedObject, ObjectGoesToThePassPosition)
{
    struct Case {
        const char *what;
        std::string pass;  // "" PASS without a name
        std::vector<std::string> actuals;  // "K=" a keyword actual over leaf K
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"PASS, no actuals", "", {}, "(128 (175 (207:BND)) (171:OBJ))"},
        {"PASS, one actual", "", {"U"}, "(128 (175 (207:BND)) (171:OBJ) (171:U))"},
        {"PASS(A) is position 1", "A", {"U", "V"}, "(128 (175 (207:BND)) (171:OBJ) (171:U) (171:V))"},
        {"PASS(B), one positional", "B", {"U"}, "(128 (175 (207:BND)) (171:U) (171:OBJ))"},
        {"PASS(B), two positional", "B", {"U", "V"}, "(128 (175 (207:BND)) (171:U) (171:OBJ) (171:V))"},
        {"PASS(C), one positional", "C", {"U"}, "(128 (175 (207:BND)) (171:U) (170 (209:C) (171:OBJ)))"},
        {"PASS(C), two positional", "C", {"U", "V"}, "(128 (175 (207:BND)) (171:U) (171:V) (171:OBJ))"},
        {"PASS(B), keyword actuals only", "B", {"A=", "C="},
         "(128 (175 (207:BND)) (170 (209:A) (171:A)) (170 (209:B) (171:OBJ)) (170 (209:C) (171:C)))"},
        {"PASS(C), positional then keyword", "C", {"U", "B="},
         "(128 (175 (207:BND)) (171:U) (170 (209:B) (171:B)) (170 (209:C) (171:OBJ)))"},
        // With no actual the object is not put at position 1, where it
        // would be associated with A.
        {"PASS(B), no actuals", "B", {}, "(128 (175 (207:BND)) (170 (209:B) (171:OBJ)))"},
        {"PASS(C), no actuals", "C", {}, "(128 (175 (207:BND)) (170 (209:C) (171:OBJ)))"},
    };
    Symbol *p = procedure("P", {optional(integer("A")), optional(integer("B")), optional(integer("C"))});
    for (const Case &c : cases) {
        Symbol *b = binding("BND", p, c.pass.empty() ? PASS_DEFAULT : S(c.pass));
        std::vector<Inode> actuals;
        for (const std::string &a : c.actuals) {
            if (a.back() == '=') actuals.push_back(keyword_actual(a.substr(0, a.size() - 1), leaf(a.substr(0, 1))));
            else actuals.push_back(leaf(a));
        }
        Reference r = reference(leaf("OBJ"), b, actuals);
        Symbol *target = b;
        Stringptr name = reorder_passed_object(&target, r.designator);
        EXPECT_EQ(target, p) << c.what;
        EXPECT_EQ(strptr_to_charp(name), c.pass.empty() ? std::string("A") : c.pass) << c.what;
        EXPECT_EQ(expr_builder::dump(r.ref), c.expected) << c.what;
        // Put back, the tree is as it was, the keyword node gone.
        put_back_passed_object(r.designator, r.object);
        Reference fresh = reference(leaf("OBJ"), b, {});
        EXPECT_EQ(expr_builder::dump(r.designator), expr_builder::dump(fresh.designator)) << c.what;
        EXPECT_EQ(UP(r.object), r.designator) << c.what;
    }
    // PASS without a name as a declaration leaves it (0) is the first dummy too.
    Symbol *b0 = binding("BND", p, 0);
    Symbol *target = b0;
    EXPECT_EQ(strptr_to_charp(reorder_passed_object(&target, 0)), std::string("A"));
    EXPECT_TRUE(recorded().empty());
}

// Dummies whose names begin with "_" take no position.
TEST_F(PassedObject, HiddenDummiesAreNotCounted)
{
    Symbol *p = procedure("P", {integer("_LEN"), integer("A"), integer("_N"), integer("B")});
    struct Case {
        Stringptr pass;
        const char *name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {PASS_DEFAULT, "A", "(128 (175 (207:BND)) (171:OBJ) (171:U))"},
        {S("A"), "A", "(128 (175 (207:BND)) (171:OBJ) (171:U))"},
        {S("B"), "B", "(128 (175 (207:BND)) (171:U) (171:OBJ))"},
    };
    for (const Case &c : cases) {
        Symbol *b = binding("BND", p, c.pass);
        Reference r = reference(leaf("OBJ"), b, {leaf("U")});
        EXPECT_STREQ(strptr_to_charp(reorder_passed_object(&b, r.designator)), c.name);
        EXPECT_EQ(expr_builder::dump(r.ref), c.expected) << c.name;
    }
}

// The target through references: a binding's procedure, else its
// interface; a component's interface, else the component.
TEST_F(PassedObject, TargetsAndNopass)
{
    Symbol *p = procedure("P", {integer("A")});
    Symbol *iface = procedure("IFACE", {integer("A")});
    Symbol *ref = symbol_fixtures::reference("P_REF", current_scope, p);

    Symbol *bound = binding("B1", ref, PASS_DEFAULT);
    Symbol *deferred = binding("B2", nullptr, PASS_DEFAULT);
    deferred->tbp.interface = iface;
    Symbol *comp = procedure_component("C1", iface);
    Symbol *bare = procedure_component("C2", nullptr);
    struct Case {
        Symbol *binding, *target;
        bool nopass;
    };
    for (const Case &c : std::vector<Case>{{bound, p, false}, {deferred, iface, false}, {comp, iface, true},
                                           {bare, bare, true}}) {
        Reference r = reference(leaf("OBJ"), c.binding, {leaf("U")});
        std::string before = expr_builder::dump(r.ref);
        Symbol *t = c.binding;
        Stringptr name = reorder_passed_object(&t, r.designator);
        EXPECT_EQ(t, c.target) << strptr_to_charp(c.binding->name);
        if (c.nopass) {
            EXPECT_EQ(name, PASS_NONE);
            EXPECT_EQ(expr_builder::dump(r.ref), before);
            put_back_passed_object(r.designator, r.object);
            EXPECT_EQ(expr_builder::dump(r.ref), before);
        } else {
            EXPECT_EQ(UP(r.object), r.ref);
        }
    }
}

// ---------------------------------------------------------------------------
// Type-bound generics.

struct Tb_generic : Interfaces {
    Symbol *type = nullptr;
    uint32_t t = 0;
    void SetUp() override
    {
        Interfaces::SetUp();
        type = semantics_fixture::derived_type("T");
        t = find_symptr(type);
    }
    Dummy self(const std::string &name = "SELF") { return Dummy{name, t, t}; }
    // A generic binding over bindings in list order.
    Symbol *generic_binding(const std::string &name, const std::vector<Symbol *> &bindings)
    {
        Symbol *g = symbol_fixtures::sym(name, S_GENERIC, nullptr);
        Symbol_cell **at = &g->gen.specifics;
        for (Symbol *b : bindings) {
            auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
            *cell = Symbol_cell{b, nullptr};
            *at = cell;
            at = &cell->next;
        }
        return g;
    }
};

// A first binding that does not fit has its object put back before the
// next is tried; the one chosen gets its leaf before the binding-name
// leaf, the object staying in the list.
TEST_F(Tb_generic, ChosenBindingAndItsLeaf)
{
    Symbol *p_real = procedure("P_REAL", {real("X"), self()});
    Symbol *p_int = procedure("P_INT", {real("Y"), self("THIS")});
    Symbol *b_real = binding("B_REAL", p_real, S("SELF"));
    Symbol *b_int = binding("B_INT", p_int, S("THIS"));
    Symbol *g = generic_binding("G", {b_real, b_int});
    Reference r = reference(leaf("OBJ", t), g, {keyword_actual("Y", leaf("U", DT_REAL))});
    Symbol *chosen = g;
    Stringptr pass = 0;
    ASSERT_EQ(resolve_tb_generic(&pass, &chosen, r.designator, r.object), 1);
    EXPECT_EQ(chosen, b_int);
    EXPECT_EQ(pass, S("THIS"));
    // The object went in as THIS= after the keyword actual Y; the keyword
    // node made for the failed trial of B_REAL is gone.
    EXPECT_EQ(expr_builder::dump(r.ref),
              "(128 (175 (215:B_INT) (207:G)) (170 (209:Y) (171:U t=2 c=4)) (170 (209:THIS) (171:OBJ t=T)))");
    EXPECT_TRUE(recorded().empty());
}

TEST_F(Tb_generic, NopassLeafGoesAfterTheObject)
{
    Symbol *p = procedure("P", {real("X")});
    Symbol *b = binding("B", p, PASS_NONE);
    Symbol *g = generic_binding("G", {b});
    Reference r = reference(leaf("OBJ", t), g, {leaf("U", DT_REAL)});
    Symbol *chosen = g;
    Stringptr pass = 0;
    ASSERT_EQ(resolve_tb_generic(&pass, &chosen, r.designator, r.object), 1);
    EXPECT_EQ(pass, PASS_NONE);
    EXPECT_EQ(expr_builder::dump(r.ref), "(128 (175 (171:OBJ t=T) (215:B) (207:G)) (171:U t=2 c=4))");
}

// No binding fits: the tree as it was, the generic binding unchanged.
TEST_F(Tb_generic, FailedResolutionLeavesTheTreeAsItWas)
{
    Symbol *b1 = binding("B1", procedure("P1", {self(), integer("X"), integer("Y")}), PASS_DEFAULT);
    Symbol *b2 = binding("B2", procedure("P2", {integer("X"), integer("Y"), integer("Z"), self()}), S("SELF"));
    Symbol *b3 = binding("B3", procedure("P3", {integer("X"), self()}), S("SELF"));
    Symbol *g = generic_binding("G", {b1, b2, b3});
    Reference r = reference(leaf("OBJ", t), g, {leaf("U", DT_REAL), leaf("V", DT_REAL)});
    std::string before = expr_builder::dump(r.ref);
    Symbol *chosen = g;
    Stringptr pass = 12345;
    EXPECT_EQ(resolve_tb_generic(&pass, &chosen, r.designator, r.object), 0);
    EXPECT_EQ(chosen, g);
    EXPECT_EQ(pass, Stringptr(12345));
    EXPECT_EQ(expr_builder::dump(r.ref), before);
}

// With an array after the first actual the non-elemental bindings are
// tried first, whatever the order; with scalars the first that fits wins.
TEST_F(Tb_generic, NonElementalFirstWhenAnArrayFollows)
{
    for (bool elemental_first : {true, false}) {
        Symbol *e = binding("ELEM", procedure("PE", {self(), real("X")}, DT_SUBROUTINE, EATTR_ELEMENTAL),
                            PASS_DEFAULT);
        Symbol *n = binding("VEC", procedure("PV", {self(), real("X", 1)}), PASS_DEFAULT);
        // A scalar-only binding that fits no array.
        Symbol *s = binding("SCAL", procedure("PS", {self(), real("X")}), PASS_DEFAULT);
        Symbol *g = generic_binding("G", elemental_first ? std::vector<Symbol *>{e, s, n}
                                                         : std::vector<Symbol *>{s, n, e});
        Reference array = reference(leaf("OBJ", t), g, {leaf("U", DT_REAL, 1)});
        Symbol *chosen = g;
        Stringptr pass = 0;
        ASSERT_EQ(resolve_tb_generic(&pass, &chosen, array.designator, array.object), 1);
        EXPECT_EQ(chosen, n) << elemental_first;

        Reference scalar = reference(leaf("OBJ", t), g, {leaf("U", DT_REAL)});
        chosen = g;
        ASSERT_EQ(resolve_tb_generic(&pass, &chosen, scalar.designator, scalar.object), 1);
        EXPECT_EQ(chosen, elemental_first ? e : s) << elemental_first;
    }
    // Only the elemental binding takes the array: it is matched at the
    // reference's rank.
    Symbol *e = binding("ELEM", procedure("PE2", {self(), real("X")}, DT_SUBROUTINE, EATTR_ELEMENTAL),
                        PASS_DEFAULT);
    Symbol *g = generic_binding("G", {e});
    Reference array = reference(leaf("OBJ", t), g, {leaf("U", DT_REAL, 2)});
    Symbol *chosen = g;
    Stringptr pass = 0;
    EXPECT_EQ(resolve_tb_generic(&pass, &chosen, array.designator, array.object), 1);
    EXPECT_EQ(chosen, e);
}

// The operator form: the operands are the list, nothing moves, the PASS
// result is 0; only the operands after the first decide the passes.
TEST_F(Tb_generic, OperatorForm)
{
    Symbol *e = binding("ADD_E", procedure("PE", {self("A"), real("B")}, DT_REAL, EATTR_ELEMENTAL), PASS_DEFAULT);
    Symbol *n = binding("ADD_N", procedure("PN", {self("A"), real("B", 1)}, DT_REAL), PASS_DEFAULT);
    Symbol *g = generic_binding("+", {e, n});
    Inode first = leaf("X", t);
    Inode second = leaf("Y", DT_REAL, 1);
    PT_append(first, second);
    Inode op = PT_create(N_PLUS, 0);
    PT_appsub(op, first);
    std::string before = expr_builder::dump(op);
    Symbol *chosen = g;
    Stringptr pass = 99;
    ASSERT_EQ(resolve_tb_generic(&pass, &chosen, first, 0), 1);
    EXPECT_EQ(chosen, n);
    EXPECT_EQ(pass, Stringptr(0));
    EXPECT_EQ(expr_builder::dump(op), before);
}

// Inside a WORKSHARE region (never open in this system) a reference to a
// procedure other than a pure elemental one is reported; outside, or with
// OpenMP off, nothing is.
TEST_F(Tb_generic, WorkshareRule)
{
    Symbol *plain = binding("B", procedure("P", {self()}), PASS_DEFAULT);
    Symbol *impure = binding("BI", procedure("PI", {self()}, DT_SUBROUTINE, EATTR_ELEMENTAL | EATTR_IMPURE),
                             PASS_DEFAULT);
    Symbol *pure = binding("BE", procedure("PE", {self()}, DT_SUBROUTINE, EATTR_ELEMENTAL), PASS_DEFAULT);
    auto resolve = [&](Symbol *b) {
        Symbol *g = generic_binding("G", {b});
        Reference r = reference(leaf("OBJ", t), g, {});
        Stringptr pass = 0;
        return resolve_tb_generic(&pass, &g, r.designator, r.object);
    };
    EXPECT_EQ(resolve(plain), 1);
    EXPECT_TRUE(recorded().empty());

    openmp_option = 1;
    EXPECT_EQ(resolve(plain), 1);
    EXPECT_TRUE(recorded().empty());  // no region open
    OpenMP_workshare_region_node = PT_create(N_PLUS, 0);
    EXPECT_EQ(resolve(plain), 1);
    EXPECT_EQ(resolve(impure), 1);
    EXPECT_EQ(resolve(pure), 1);
    OpenMP_workshare_region_node = 0;
    openmp_option = 0;
    EXPECT_EQ(numbers(), (std::vector<int>{4932, 4931}));
}

} // namespace
