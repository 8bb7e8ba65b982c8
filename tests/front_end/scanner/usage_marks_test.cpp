// Designator usage marks: which symbol a designator's use marks, and the
// checks of allocation objects and pointer-assignment targets.
#include <gtest/gtest.h>

#include "core/node_types.h"
#include "death_test.h"
#include "parser_support_fixture.h"
#include "symbols/host_association.h"

namespace {

using namespace parser_support_fixture;

// Structures S and T of type REC, whose components are B (an INTEGER
// array), C, a POINTER P, a procedure-pointer component PP and a CHARACTER
// CH; A of type REC is an array; V an INTEGER variable; R1 a reference to a
// reference to V.
class Usage_marks : public Parser_support {
protected:
    void SetUp() override
    {
        Parser_support::SetUp();
        rec = derived_type("REC");
        b = component(rec, "B", DT_INTEGER);
        b->ai = mk_ai(1);
        c = component(rec, "C", DT_INTEGER);
        p = component(rec, "P", DT_INTEGER, ATTR_POINTER);
        pp = component(rec, "PP", DT_INTEGER, 0, S_PROC_COMPONENT);
        ch = component(rec, "CH", DT_CHARACTER);
        s = entity("S", handle(rec));
        a = entity("A", handle(rec));
        a->ai = mk_ai(1);
        v = entity("V");
        i = entity("I");
        r2 = symbol_fixtures::reference("R2", current_scope, v);
        r1 = symbol_fixtures::reference("R1", current_scope, r2);
    }
    void clear_marks()
    {
        for (Symbol *x : {s, a, v, i, r1, r2, b, c, p, pp, ch}) {
            x->flags &= ATTR_POINTER;
            x->eeflags = 0;
        }
    }
    // The symbols that carry a bit, by name.
    std::vector<std::string> marked(uint32_t bit)
    {
        std::vector<std::string> names;
        for (Symbol *x : {s, a, v, i, r1, r2, b, c, p, pp, ch})
            if (x->flags & bit) names.push_back(strptr_to_charp(x->name));
        return names;
    }
    Symbol *rec = nullptr, *b = nullptr, *c = nullptr, *p = nullptr, *pp = nullptr, *ch = nullptr;
    Symbol *s = nullptr, *a = nullptr, *v = nullptr, *i = nullptr, *r1 = nullptr, *r2 = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(Usage_marks, RflagMarksTheBase)
{
    struct Row {
        const char *designator;
        uint32_t bit;
        Names marked;
    };
    const Row rows[] = {
        // A(I)%B(J:K) marks A, not B.
        {"(% (elem a i) (section b (triplet 1 2)))", ATTR_ACTUAL_ARG, {"A"}},
        {"(% s c)", ATTR_REFERENCED, {"S"}},
        {"(substr (% s ch) (range 1 2))", ATTR_REFERENCED, {"S"}},
        {"(coindex v 1)", ATTR_ACTUAL_ARG, {"V"}},
        {"(call v i)", ATTR_REFERENCED, {"V"}},
        {"(#1113 v i)", ATTR_REFERENCED, {"V"}},
        // A chain of references marks the entity at its end.
        {"r1", ATTR_ACTUAL_ARG, {"V"}},
        {"(elem r1 1)", ATTR_REFERENCED, {"V"}},
        // A component-name leaf marks its own symbol.
        {"(comp REC c)", ATTR_REFERENCED, {"C"}},
        {"(+ v 1)", ATTR_REFERENCED, {}},
        {"'text'", ATTR_REFERENCED, {}},
        // The definition bit goes the way of r_valset: through a POINTER
        // component the structure is only referenced.
        {"(% s (elem p 1))", ATTR_VALUE_SET, {}},
        {"(% s (elem c 1))", ATTR_VALUE_SET, {"S"}},
        {"(elem r1 i)", ATTR_VALUE_SET, {"V"}},
    };
    for (const Row &r : rows) {
        clear_marks();
        rflag(build(r.designator, {{"r1", r1}}), r.bit);
        EXPECT_EQ(marked(r.bit), r.marked) << r.designator;
    }
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

TEST_F(Usage_marks, ValueSetThroughPointerComponents)
{
    struct Row {
        const char *designator;
        Names set;
        Names referenced;
    };
    const Row rows[] = {
        {"(% s (elem p 1))", {}, {"S"}},
        {"(% s p)", {}, {"S"}},
        {"(% s (elem c 1))", {"S"}, {}},
        {"(% (elem a i) c)", {"A"}, {}},
        {"(% (elem a i) p)", {}, {"A"}},
        {"(substr (% s ch) (range 1 2))", {"S"}, {}},
        {"(#146 (#293 v))", {"V"}, {}},
        {"(comp REC c)", {"C"}, {}},
        {"5", {}, {}},
    };
    for (const Row &r : rows) {
        clear_marks();
        r_valset(build(r.designator));
        EXPECT_EQ(marked(ATTR_VALUE_SET), r.set) << r.designator;
        EXPECT_EQ(marked(ATTR_REFERENCED), r.referenced) << r.designator;
    }
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

TEST_F(Usage_marks, AllocationMarks)
{
    set_allocated(build("v"));
    EXPECT_EQ(v->eeflags, EEATTR_ALLOCATED);
    set_deallocated(build("v"));
    EXPECT_EQ(v->eeflags, EEATTR_ALLOCATED | EEATTR_DEALLOCATED);
    // A component: the structure counts as defined.
    set_allocated(build("(% s c)"));
    EXPECT_EQ(marked(ATTR_VALUE_SET), Names{"S"});
    EXPECT_TRUE(messages().empty()) << joined(messages());
    // A procedure-pointer component cannot be allocated; the structure is
    // marked all the same.
    clear_marks();
    set_allocated(build("(% s pp)"));
    set_deallocated(build("(% a pp)"));
    EXPECT_EQ(marked(ATTR_VALUE_SET), (Names{"S", "A"}));
    EXPECT_EQ(messages(), (Names{"1768 Error: ALLOCATE of procedure pointer component PP",
                                 "1768 Error: DEALLOCATE of procedure pointer component PP"}));
    clear_marks();
    recorded().clear();
    set_allocated(build("(elem v 1)"));
    EXPECT_EQ(v->eeflags, 0u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Usage_marks, BitTest)
{
    struct Row {
        const char *object;
        Names messages;
    };
    const Row rows[] = {
        // X(1) tests X.
        {"(elem v 1)", {"1361 Error: V is neither ALLOCATABLE nor a POINTER"}},
        {"(substr (elem v 1) (range 1 2))", {"1361 Error: V is neither ALLOCATABLE nor a POINTER"}},
        {"(% s p)", {}},
        {"(% s c)", {"1361 Error: C is neither ALLOCATABLE nor a POINTER"}},
        // The element, section and substring messages are the component
        // part's: nothing is tested then.
        {"(% s (elem b 1))", {"1591 Error: Invalid appearance of array element"}},
        {"(% s (section b (triplet 1 2)))", {"1592 Error: Invalid appearance of array section"}},
        {"(% s (substr ch (range 1 2)))", {"1593 Error: Invalid appearance of substring"}},
        {"(call v i)", {"1363 Error: Syntax error"}},
        {"(text v)", {}},
    };
    for (const Row &r : rows) {
        recorded().clear();
        node_bittest(build(r.object), ATTR_POINTER_OR_ALLOCATABLE);
        EXPECT_EQ(messages(), r.messages) << r.object;
    }
    EXPECT_PANIC(node_bittest(build("(+ v 1)"), ATTR_POINTER), "Invalid parse tree");
}

TEST_F(Usage_marks, PointerTargets)
{
    Symbol *t = entity("T", DT_INTEGER, ATTR_TARGET);
    Symbol *assoc = entity("X", DT_INTEGER, 0, EEATTR_ASSOCIATE_NAME);
    Symbol *f = symbol_fixtures::sym("F", S_PROCEDURE, current_scope);
    Symbol *specific = symbol_fixtures::sym("G_SPECIFIC", S_PROCEDURE, current_scope);
    Symbol *g = symbol_fixtures::sym("G", S_GENERIC, current_scope);
    g->gen.specific = specific;
    Symbol *k = symbol_fixtures::sym("K", S_PARAMETER, current_scope);
    struct Row {
        const char *target;
        Names messages;
        Names marked;  // with 0x80000
    };
    const Row rows[] = {
        {"'text'", {"1596 Error: Invalid right-hand side for pointer assignment"}, {}},
        {"(+ v 1)", {}, {}},
        // A plain variable without TARGET is reported and still marked.
        {"v", {"1594 Error: V does not have the POINTER or TARGET attribute"}, {"V"}},
        {"(elem v 1)", {"1594 Error: V does not have the POINTER or TARGET attribute"}, {"V"}},
        {"r1", {"1594 Error: V does not have the POINTER or TARGET attribute"}, {"V"}},
        {"t", {}, {"T"}},
        {"x", {}, {"X"}},
        {"(% s p)", {}, {"S"}},
        {"(% (elem a i) p)", {}, {"A"}},
        {"(% s c)", {"1594 Error: S does not have the POINTER or TARGET attribute"}, {"S"}},
        {"(% s (elem p 1))", {}, {"S"}},
        {"(% s (substr ch (range 1 2)))", {"1594 Error: S does not have the POINTER or TARGET attribute"}, {"S"}},
        {"f", {}, {"F"}},
        // The bare name of a generic with a specific procedure stands for
        // the specific.
        {"g", {}, {"G_SPECIFIC"}},
        {"k", {"1594 Error: K does not have the POINTER or TARGET attribute"}, {"K"}},
    };
    for (const Row &r : rows) {
        recorded().clear();
        clear_marks();
        for (Symbol *x : {t, assoc, f, specific, g, k}) x->flags &= ATTR_TARGET;
        node_pointertest(build(r.target, {{"r1", r1}, {"f", f}, {"g", g}, {"k", k}, {"x", assoc}, {"t", t}}));
        EXPECT_EQ(messages(), r.messages) << r.target;
        Names got = marked(ATTR_PTR_INIT_TARGET);
        for (Symbol *x : {t, assoc, f, specific, g, k})
            if (x->flags & ATTR_PTR_INIT_TARGET) got.push_back(strptr_to_charp(x->name));
        EXPECT_EQ(got, r.marked) << r.target;
    }
}

// A host-reference link is resolved before the target is tested.
TEST_F(Usage_marks, PointerTargetThroughHostLink)
{
    Symbol *hosted = entity("H", DT_INTEGER, ATTR_TARGET);
    Scope *inner = symbol_fixtures::unit_scope(unit, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *link = symbol_fixtures::sym("H", S_HOSTREF, inner);
    link->target = hosted;
    node_pointertest(build("h", {{"h", link}}));
    EXPECT_EQ(link->sclass, S_REFERENCE);
    EXPECT_TRUE(hosted->flags & ATTR_PTR_INIT_TARGET);
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

} // namespace
