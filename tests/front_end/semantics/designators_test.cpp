// The designator attribute predicates over trees as the evaluators leave
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "semantics/designators.h"
#include "semantics_fixture.h"

namespace {

using namespace semantics_fixture;
using expr_builder::daughter;
using expr_builder::set_attributes;

class Designators : public Semantics {
protected:
    Symbol *t_type = nullptr;
    void SetUp() override
    {
        Semantics::SetUp();
        t_type = derived_type("rec");
        component(t_type, "c", DT_INTEGER);
        component(t_type, "a", DT_INTEGER);
    }
    Symbol *object(const std::string &name, uint32_t flags = 0, uint32_t eeflags = 0)
    {
        Symbol *s = entity(name, S_VARIABLE, handle(t_type), handle(t_type));
        s->flags = flags;
        s->eeflags = eeflags;
        return s;
    }
    // The node with its rank byte set, as an evaluated array designator.
    static Inode ranked(Inode n, uint32_t rank)
    {
        tree_node(n)->rank = rank;
        return n;
    }
};

TEST_F(Designators, Describable)
{
    entity("a");
    entity("i");
    entity("l1");
    entity("l2");
    object("b");
    struct Case {
        const char *text;
        int describable;
    };
    const Case cases[] = {
        {"(+ (elem a i) (% b c))", 1},
        {"(.not. l1)", 0},
        {"(+ a)", 0},
        {"(.and. l1 l2)", 0},
        {"'text'", 0},
        {"(// a 'x')", 0},
        {"(section a (triplet _ _) 2)", 1},
        {"(- a)", 1},
        {"(- (.not. l1))", 0},
        {"(#219 a i)", 0},
        {"(#702 a)", 1},
        {"(#702 (+ a))", 0},
        {"(#738 (+ a))", 1},
        {"(range _ i)", 1},
        {"(range (+ i) _)", 0},
        {"(array 1 2)", 1},
        // An array constructor without items is shown as "[]".
        {"(array)", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(describable(build(c.text)), c.describable) << c.text;
}

TEST_F(Designators, PointerOrTarget)
{
    object("t", ATTR_TARGET);
    object("x");
    entity("v");
    entity("z");
    Inode p2 = build("x");
    tree_node(p2)->flags = NODE_FLAG_POINTER;
    struct Case {
        const char *what;
        Inode node;
        int expected;
    };
    const Case cases[] = {
        {"a TARGET variable", build("t"), 1},
        {"its element", build("(elem t 3)"), 1},
        {"a component of its section", build("(% (section t (triplet 1 2)) c)"), 1},
        {"a pointer", p2, 1},
        {"a plain variable", build("x"), 0},
        {"a vector-subscripted section of a TARGET", build("(vsection t v)"), 0},
        {"a component part with a vector subscript", build("(% t (vsection a v))"), 0},
        {"a substring of a TARGET", build("(substr (% t c) (range 1 2))"), 1},
        {"a coindexed TARGET", build("(coindex (elem t 1) 2)"), 1},
        {"a real part", build("(re z)"), 0},
        {"a component of a plain variable", build("(% x c)"), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(node_is_pointer_or_target(c.node), c.expected) << c.what;

    // The component part decides when the base does not: a pointer
    // component of a plain variable.
    Inode pc = build("(% x c)");
    tree_node(daughter(pc, 1))->flags = NODE_FLAG_POINTER;
    EXPECT_EQ(node_is_pointer_or_target(pc), 1);
}

TEST_F(Designators, VolatileAndAsynchronous)
{
    object("v", 0, EEATTR_VOLATILE);
    object("w", 0, EEATTR_VOLATILE | EEATTR_ASYNCHRONOUS);
    object("x", 0, EEATTR_VOLATILE);
    object("y");
    Symbol *arr = entity("arr", S_VARIABLE, DT_INTEGER);
    arr->eeflags = EEATTR_VOLATILE;
    Symbol *c = t_type->dt.first_component;

    EXPECT_EQ(node_is_volatile(build("(% v c)")), 1);
    EXPECT_EQ(node_is_volatile(build("(elem arr 3)")), 1);
    EXPECT_EQ(node_is_volatile(build("(% y c)")), 0);
    EXPECT_EQ(node_is_volatile(build("7")), 0);

    auto text = [](const char *t) { return std::string(t ? t : "null"); };
    EXPECT_EQ(text(object_is_async_or_volatile(build("w"))), "ASYNCHRONOUS");
    EXPECT_EQ(text(object_is_async_or_volatile(build("(% (section x (triplet 1 3)) c)"))), "VOLATILE");
    EXPECT_EQ(text(object_is_async_or_volatile(build("(% y c)"))), "null");
    c->eeflags = EEATTR_ASYNCHRONOUS;
    EXPECT_EQ(text(object_is_async_or_volatile(build("(% (section y (triplet 1 3)) c)"))), "ASYNCHRONOUS");
    // The base's attribute comes first.
    EXPECT_EQ(text(object_is_async_or_volatile(build("(% x c)"))), "VOLATILE");
    EXPECT_EQ(text(object_is_async_or_volatile(build("(substr (% w c) (range 1 2))"))), "null");
    EXPECT_EQ(text(object_is_async_or_volatile(build("(coindex w 2)"))), "null");
}

TEST_F(Designators, AssumedShapeArrays)
{
    struct Case {
        uint8_t shape_kind;
        uint32_t rank;
        int expected;
    };
    const Case cases[] = {{SHAPE_ASSUMED, 1, 1}, {SHAPE_ASSUMED_VARIABLE, 2, 1}, {SHAPE_DEFERRED, 1, 0},
                          {SHAPE_EXPLICIT, 1, 0}, {SHAPE_ASSUMED, 0, 0}};
    int n = 0;
    for (const Case &c : cases) {
        Symbol *s = entity("d" + std::to_string(n++));
        array_spec(s, 1, c.shape_kind);
        Inode leaf = ranked(build(strptr_to_charp(s->name)), c.rank);
        EXPECT_EQ(is_assumed_shape_array(leaf), c.expected) << int(c.shape_kind) << " " << c.rank;
    }
    // An element of an assumed-shape array is no name.
    Symbol *s = entity("e");
    array_spec(s, 1, SHAPE_ASSUMED);
    EXPECT_EQ(is_assumed_shape_array(ranked(build("(section e (triplet 1 2))"), 1)), 0);
}

TEST_F(Designators, MappedArrays)
{
    object("s");
    entity("v");
    entity("x");
    struct Case {
        const char *text;
        uint32_t rank;
        int expected;
    };
    const Case cases[] = {
        {"x", 0, 0},
        {"(elem x (elem v 1))", 0, 0},
        {"(vsection x v)", 1, 1},
        {"(% s (vsection a v))", 1, 1},
        {"(% (vsection s v) c)", 1, 1},
        {"(% s a)", 1, 0},
        {"(% (section s (triplet 1 3)) c)", 1, 0},
        {"(substr (vsection x v) (range 1 2))", 1, 0},
        {"(vsection x v)", 0, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(is_mapped_array(ranked(build(c.text), c.rank)), c.expected) << c.text;
}

// Types with components of each other's types, searched for a component
// that is ALLOCATABLE and CLASS.
TEST_F(Designators, PolymorphicAllocatableSubcomponents)
{
    const uint32_t poly = EEATTR_CLASS;
    // A parent with a CLASS(*) ALLOCATABLE component, and an extension.
    Symbol *parent = derived_type("parent");
    component(parent, "i", DT_INTEGER);
    Symbol *any = component(parent, "any", DT_CLASS_STAR, ATTR_ALLOCATABLE, poly);
    Symbol *child = derived_type("child", parent);
    component(child, "j", DT_INTEGER);
    EXPECT_EQ(find_poly_alloc_subcomponent(child), any);

    // A recursive ALLOCATABLE component of its own (non-polymorphic) type
    // ends the search, and nothing is left in the type's flags.
    Symbol *list = derived_type("list");
    component(list, "next", handle(list), ATTR_ALLOCATABLE);
    list->dt.type_flags = TF_SEQUENCE;
    EXPECT_EQ(find_poly_alloc_subcomponent(list), nullptr);
    EXPECT_EQ(list->dt.type_flags, TF_SEQUENCE);

    // Depth first in declaration order, before the parent: a component of
    // a type holding one is found before the type's own later one, and
    // both before the parent's.
    Symbol *holder = derived_type("holder");
    Symbol *deep = component(holder, "deep", DT_CLASS_STAR, ATTR_ALLOCATABLE, poly);
    Symbol *outer = derived_type("outer", parent);
    component(outer, "h", handle(holder));
    component(outer, "own", DT_CLASS_STAR, ATTR_ALLOCATABLE, poly);
    EXPECT_EQ(find_poly_alloc_subcomponent(outer), deep);

    // A POINTER component is not searched; an ALLOCATABLE non-polymorphic
    // one is, like a plain one.
    Symbol *by_pointer = derived_type("by_pointer");
    component(by_pointer, "p", handle(holder), ATTR_POINTER);
    EXPECT_EQ(find_poly_alloc_subcomponent(by_pointer), nullptr);
    Symbol *by_allocatable = derived_type("by_allocatable");
    component(by_allocatable, "q", handle(holder), ATTR_ALLOCATABLE);
    EXPECT_EQ(find_poly_alloc_subcomponent(by_allocatable), deep);

    // A polymorphic POINTER or a non-allocatable CLASS component is no
    // match; procedure components are passed over.
    Symbol *near = derived_type("near");
    component(near, "pp", DT_CLASS_STAR, ATTR_POINTER, poly);
    component(near, "al", handle(parent), ATTR_ALLOCATABLE)->sclass = S_PROC_COMPONENT;
    EXPECT_EQ(find_poly_alloc_subcomponent(near), nullptr);

    // Types that contain each other through allocatable components: the
    // match after the circle is still found.
    Symbol *a = derived_type("ta");
    Symbol *b = derived_type("tb");
    component(a, "to_b", handle(b), ATTR_ALLOCATABLE);
    component(b, "to_a", handle(a), ATTR_ALLOCATABLE);
    Symbol *late = component(b, "late", DT_CLASS_STAR, ATTR_ALLOCATABLE, poly);
    EXPECT_EQ(find_poly_alloc_subcomponent(a), late);
    EXPECT_EQ(find_poly_alloc_subcomponent(b), late);
}

// A type whose flags mark it erroneous is searched like any other: the
// marks of the search are no bits of the type's flags.
TEST_F(Designators, AnErroneousTypeIsSearched)
{
    Symbol *bad = derived_type("bad");
    bad->dt.type_flags = TF_ERRONEOUS;
    Symbol *x = component(bad, "x", DT_CLASS_STAR, ATTR_ALLOCATABLE, EEATTR_CLASS);
    Symbol *user = derived_type("user");
    component(user, "b", handle(bad));
    EXPECT_EQ(find_poly_alloc_subcomponent(bad), x);
    EXPECT_EQ(find_poly_alloc_subcomponent(user), x);
    EXPECT_EQ(bad->dt.type_flags, TF_ERRONEOUS);
}

// A lattice of types, each with two components of the type below it and
// the match at the bottom, last: every path is a new path, but a type
// found empty once is not searched again.
TEST_F(Designators, LatticeOfTypesIsSearchedOnce)
{
    Symbol *bottom = derived_type("l0");
    component(bottom, "i", DT_INTEGER);
    Symbol *below = bottom;
    for (int k = 1; k <= 40; ++k) {
        Symbol *t = derived_type("l" + std::to_string(k));
        component(t, "left", handle(below));
        component(t, "right", handle(below));
        below = t;
    }
    Symbol *top = derived_type("top");
    component(top, "l", handle(below));
    Symbol *found = component(top, "last", DT_CLASS_STAR, ATTR_ALLOCATABLE, EEATTR_CLASS);
    EXPECT_EQ(find_poly_alloc_subcomponent(top), found);
}

} // namespace
