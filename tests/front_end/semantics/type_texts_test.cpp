// The reallocating subcomponent of a derived type, and type texts
// qualified by the scopes that declare the type.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "semantics/type_texts.h"
#include "semantics_fixture.h"

namespace {

using namespace semantics_fixture;

// Builds small derived types and asks two questions of them: which subcomponent
// find_reallocating_subcomponent returns first, and what text
// describe_qualified_type_and_kind_of_node gives an expression of such a type. The search tests
// compare symbols by identity, so each one keeps the pointer of the component it expects.
// Components are added in the order they should be visited, and that order often decides the
// answer. The text test sets type attributes on expression nodes by hand instead of running an
// evaluator.
class Type_texts : public Semantics {
protected:
    static Symbol *allocatable_array(Symbol *type, const std::string &name, uint32_t ctype = DT_INTEGER)
    {
        Symbol *c = component(type, name, ctype, ATTR_ALLOCATABLE);
        array_spec(c, 1, SHAPE_DEFERRED);
        return c;
    }
};

TEST_F(Type_texts, ReallocatingComponents)
{
    struct Case {
        const char *what;
        // Builds the types; returns the type searched, and sets the
        // component expected (null for none).
        std::function<Symbol *(Symbol **)> build;
    };
    // The cases run in one test and their symbols live side by side, so each uses type names of
    // its own (t1, in4, base8).
    std::vector<Case> cases{
        {"ALLOCATABLE array",
         [](Symbol **want) {
             Symbol *t = derived_type("t1");
             component(t, "i", DT_INTEGER);
             *want = allocatable_array(t, "a");
             return t;
         }},
        {"ALLOCATABLE INTEGER scalar",
         [](Symbol **want) {
             Symbol *t = derived_type("t2");
             // Differs from the first case only in having no array specification, which is enough
             // to make the answer null.
             component(t, "i", DT_INTEGER, ATTR_ALLOCATABLE);
             *want = nullptr;
             return t;
         }},
        {"ALLOCATABLE CHARACTER(:) and CHARACTER(10)",
         [](Symbol **want) {
             Symbol *t = derived_type("t3");
             // The fixed length comes first, so a search that looked at ALLOCATABLE alone would
             // stop here and return c10 instead of cd.
             component(t, "c10", DT_CHARACTER, ATTR_ALLOCATABLE, 0, CD_CHARACTER)->len = 10;
             *want = component(t, "cd", DT_CHARACTER, ATTR_ALLOCATABLE, 0, CD_CHARACTER);
             (*want)->len = -2;
             return t;
         }},
        {"polymorphic ALLOCATABLE scalar",
         [](Symbol **want) {
             Symbol *inner = derived_type("in4");
             Symbol *t = derived_type("t4");
             *want = component(t, "p", handle(inner), ATTR_ALLOCATABLE, EEATTR_CLASS);
             return t;
         }},
        {"deferred LEN parameter",
         [](Symbol **want) {
             Symbol *inner = derived_type("in5");
             type_param(inner, "n", TP_LEN);
             Symbol *t = derived_type("t5");
             // Both components have the same type and attributes. What sets them apart is the LEN
             // handle: 3 is a fixed value and is passed over, a deferred one is the hit.
             Symbol *fixed = component(t, "f", handle(inner), ATTR_ALLOCATABLE);
             fixed->len = int32_t(lens({3}));
             *want = component(t, "d", handle(inner), ATTR_ALLOCATABLE);
             (*want)->len = int32_t(lens({0}, {LEN_DEFERRED}));
             return t;
         }},
        {"POINTER component of a type holding an ALLOCATABLE array",
         [](Symbol **want) {
             Symbol *inner = derived_type("in6");
             allocatable_array(inner, "a");
             Symbol *t = derived_type("t6");
             // The inner array would be a hit if the search went through the pointer; null shows
             // that it does not.
             component(t, "p", handle(inner), ATTR_POINTER);
             *want = nullptr;
             return t;
         }},
        {"scalar components of derived type are entered",
         [](Symbol **want) {
             Symbol *inner = derived_type("in7");
             *want = allocatable_array(inner, "a");
             Symbol *t = derived_type("t7");
             // The ALLOCATABLE scalar is no hit by itself, yet it is entered, and the result is
             // the inner type's own symbol, not "s".
             component(t, "s", handle(inner), ATTR_ALLOCATABLE);
             return t;
         }},
        {"the parent first",
         [](Symbol **want) {
             Symbol *base = derived_type("base8");
             Symbol *poly = derived_type("poly8");
             *want = component(base, "p", handle(poly), ATTR_ALLOCATABLE, EEATTR_CLASS);
             Symbol *t = derived_type("t8", base);
             // A hit in its own right, so the case fails if the type's own components are searched
             // before those of its parent.
             allocatable_array(t, "own");
             return t;
         }},
        {"depth first: an inner array before a later component",
         [](Symbol **want) {
             Symbol *inner = derived_type("in9");
             component(inner, "i", DT_INTEGER);
             *want = allocatable_array(inner, "deep");
             Symbol *t = derived_type("t9");
             component(t, "s", handle(inner));
             allocatable_array(t, "later");
             return t;
         }},
        {"a procedure pointer component is neither returned nor entered",
         [](Symbol **want) {
             Symbol *t = derived_type("t10");
             Symbol *pp = component(t, "pp", DT_INTEGER, ATTR_ALLOCATABLE);
             array_spec(pp, 1, SHAPE_DEFERRED);
             // Up to here the component is built just as allocatable_array builds one. The symbol
             // class alone turns the hit into null.
             pp->sclass = S_PROC_COMPONENT;
             *want = nullptr;
             return t;
         }},
    };
    for (const Case &c : cases) {
        // Reset for every case, so that an expectation cannot carry over from the case before.
        Symbol *want = nullptr;
        Symbol *t = c.build(&want);
        EXPECT_EQ(find_reallocating_subcomponent(t), want) << c.what;
    }
}

// A type on the search path is not entered again: the search ends, and
// goes on past the component that closed the circle.
TEST_F(Type_texts, TypesOnTheSearchPath)
{
    Symbol *node = derived_type("node");
    component(node, "next", handle(node), ATTR_ALLOCATABLE);
    EXPECT_EQ(find_reallocating_subcomponent(node), nullptr);

    // From a, the path is a, b, then to_a leads back to a and is skipped, and data is found next.
    // From b, the circle closes one level deeper, inside a, and the search must return to b to
    // reach data. The second search starts at a type the first one entered, so it also fails if
    // types stay barred after a search.
    Symbol *a = derived_type("a");
    Symbol *b = derived_type("b");
    component(a, "to_b", handle(b));
    component(b, "to_a", handle(a), ATTR_ALLOCATABLE);
    Symbol *found = allocatable_array(b, "data");
    EXPECT_EQ(find_reallocating_subcomponent(a), found);
    EXPECT_EQ(find_reallocating_subcomponent(b), found);
}

TEST_F(Type_texts, QualifiedTextsOfTwoTypesOfOneName)
{
    // Two types with the same name can be told apart only by the module in front of it.
    Scope *m1 = symbol_fixtures::module_scope("m1");
    Scope *m2 = symbol_fixtures::module_scope("m2");
    Symbol *t1 = symbol_fixtures::sym("t", S_TYPE, m1);
    Symbol *t2 = symbol_fixtures::sym("t", S_TYPE, m2);
    // The type's handle is given twice, in the type and in the kind position, both for the symbol
    // and for the node's attributes.
    Inode x = expr_builder::set_attributes(build("x", {{"x", entity("x", S_VARIABLE, handle(t1), handle(t1))}}),
                                           {handle(t1), handle(t1)});
    Inode y = expr_builder::set_attributes(build("y", {{"y", entity("y", S_VARIABLE, handle(t2), handle(t2))}}),
                                           {handle(t2), handle(t2)});
    Stringptr tx = describe_qualified_type_and_kind_of_node(x);
    Stringptr ty = describe_qualified_type_and_kind_of_node(y);
    EXPECT_STREQ(strptr_to_charp(tx), "m1:t");
    EXPECT_STREQ(strptr_to_charp(ty), "m2:t");
    // Interned: the same text each time.
    EXPECT_EQ(describe_qualified_type_and_kind_of_node(x), tx);
    // A node of an intrinsic type has its plain text.
    Inode i = expr_builder::typed_scalar(build("i", {{"i", entity("i")}}), DT_INTEGER, CD_INTEGER4);
    // No scope is put in front and the kind is left out, although the node has CD_INTEGER4.
    EXPECT_STREQ(strptr_to_charp(describe_qualified_type_and_kind_of_node(i)), "INTEGER");
}

} // namespace
