// The choice of a derived-type input/output procedure: the type's binding
// before the interfaces, a binding of another kind falling back, host
// interfaces through a unit with its own USE, a local interface against a
// USE-reached one, and the search of subcomponents.
#include <gtest/gtest.h>

#include "defined_fixture.h"
#include "interface_fixture.h"
#include "semantics/defined_io.h"
#include "semantics/program_units.h"

using namespace interface_fixture;
using namespace defined_fixture;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

struct Defined_io : Interfaces {
    Scope *unit = nullptr;
    Symbol *t = nullptr;
    uint32_t tc = 0;
    void SetUp() override
    {
        Interfaces::SetUp();
        unit = symbol_fixtures::unit_scope(global_scope, "UNIT", PK_EXTERNAL, DT_SUBROUTINE);
        current_scope = unit;
        t = type_with_scope("T");
        tc = find_symptr(t);
    }
    void TearDown() override
    {
        current_pu = nullptr;
        Interfaces::TearDown();
    }
    // The type's generic binding `name` over bindings to the procedures.
    Symbol *binding(Symbol *type, Stringptr name, const std::vector<Symbol *> &procedures)
    {
        for (Symbol *p : procedures) add_binding(type, name, "B_" + std::string(strptr_to_charp(p->name)), p);
        return type_generic(type, name);
    }
};

// The binding is chosen although an interface applies too; a binding
// whose procedures take another kind falls back to the interface; another
// kind of transfer finds nothing.
TEST_F(Defined_io, BindingBeforeInterfaceAndKindFallback)
{
    const uint32_t k4 = semantics_fixture::kinds({4}), k8 = semantics_fixture::kinds({8});
    Symbol *by_binding = transfer("WB", unit, t, k4);
    Symbol *other_kind = transfer("WB8", unit, t, k8);
    Symbol *by_interface = transfer("WI", unit, t, k4);
    interface(unit, write_formatted_string, {by_interface});
    Symbol *g = binding(t, write_formatted_string, {other_kind, by_binding});
    Symbol *chosen = resolve_defio(tc, k4, 0, write_formatted_string);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen, g->gen.specifics->next->sym);  // the binding to WB, past the kind-8 one

    // Only the kind-8 binding: the interface.
    Symbol_cell *dropped = g->gen.specifics->next;
    g->gen.specifics->next = nullptr;
    EXPECT_EQ(resolve_defio(tc, k4, 0, write_formatted_string), by_interface);
    EXPECT_EQ(resolve_defio(tc, k8, 0, write_formatted_string), g->gen.specifics->sym);
    EXPECT_EQ(resolve_defio(tc, k4, 0, read_formatted_string), nullptr);
    // The I/O item's words.
    Inode item = PT_leaf(N_NAME, int64_t(find_symptr(symbol_fixtures::sym("X", S_VARIABLE, unit))));
    expr_builder::set_attributes(item, {tc, tc, k4, 0, 0, 0, 0});
    EXPECT_EQ(resolve_defio_node(item, write_formatted_string), by_interface);
    EXPECT_TRUE(recorded().empty());
    g->gen.specifics->next = dropped;  // released with the binding's list
}

// An interface of the host applies in an internal procedure, also when
// that procedure's own USE brings none.
TEST_F(Defined_io, HostInterfaceThroughAUnitWithItsOwnUse)
{
    Symbol *rd = transfer("RD", unit, t);
    interface(unit, read_formatted_string, {rd});
    Scope *module = symbol_fixtures::module_scope("EMPTY");
    symbol_fixtures::sym("OTHER", S_VARIABLE, module);
    Scope *internal = symbol_fixtures::unit_scope(unit, "INNER", PK_INTERNAL, DT_SUBROUTINE);
    symbol_fixtures::use(internal, module);
    current_scope = internal;
    EXPECT_EQ(resolve_defio(tc, 0, 0, read_formatted_string), rd);
    EXPECT_TRUE(recorded().empty());
    // A scope whose USE reaches one and has none of its own: the used one.
    Scope *with = symbol_fixtures::module_scope("WITH");
    Symbol *used = transfer("RU", with, t);
    interface(with, read_formatted_string, {used});
    symbol_fixtures::use(internal, with);
    EXPECT_EQ(resolve_defio(tc, 0, 0, read_formatted_string), used);
}

// A local interface against a USE-reached one, each giving an applying
// specific: two of the same name (5650, shown with their scopes), of
// different names (5651), the same external procedure by its interface
// bodies (5652, class 4).  The local one is returned.
TEST_F(Defined_io, LocalAgainstUseReached)
{
    struct Case {
        const char *what;
        std::string local_name, used_name;
        uint8_t pkind;
        bool local_dummy;
        int number;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"same name", "WR", "WR", PK_MODULE, false, 5650,
         "Ambiguous specifics UNIT:WR and M0:WR for generic WRITE(FORMATTED) of type T"},
        {"different names", "WR", "WX", PK_MODULE, false, 5651,
         "Ambiguous specifics WR and WX for generic WRITE(FORMATTED) of type T"},
        {"one external twice", "WR", "WR", PK_INTERFACE, false, 5652,
         "External procedure WR occurs twice in generic WRITE(FORMATTED), once from scope UNIT, once from scope M2"},
        {"a dummy is no external", "WR", "WR", PK_INTERFACE, true, 5650, ""},
        {"two externals by name", "WR", "WX", PK_INTERFACE, false, 5651, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        recorded().clear();
        Scope *s = symbol_fixtures::unit_scope(global_scope, "U" + std::to_string(n), PK_EXTERNAL, DT_SUBROUTINE);
        if (n == 0 || n == 2) s = symbol_fixtures::unit_scope(global_scope, "UNIT", PK_EXTERNAL, DT_SUBROUTINE);
        Scope *m = symbol_fixtures::module_scope("M" + std::to_string(n++));
        Symbol *local = transfer(c.local_name, s, t, 0, c.pkind);
        if (c.local_dummy) local->flags |= ATTR_DUMMY;
        Symbol *used = transfer(c.used_name, m, t, 0, c.pkind);
        interface(s, write_formatted_string, {local});
        interface(m, write_formatted_string, {used});
        symbol_fixtures::use(s, m);
        current_scope = s;
        EXPECT_EQ(resolve_defio(tc, 0, 0, write_formatted_string), local) << c.what;
        ASSERT_EQ(numbers(), std::vector<int>{c.number}) << c.what;
        EXPECT_EQ(recorded()[0].msg_class, c.number == 5652 ? MC_ERROR_U : MC_ERROR) << c.what;
        if (!c.text.empty()) {
            EXPECT_NE(recorded()[0].line.find(c.text), std::string::npos) << recorded()[0].line;
        }
        // The same specific both ways is no ambiguity.
        recorded().clear();
        interface(m, read_formatted_string, {local});
        interface(s, read_formatted_string, {local});
        EXPECT_EQ(resolve_defio(tc, 0, 0, read_formatted_string), local) << c.what;
        EXPECT_TRUE(recorded().empty()) << c.what;
    }
}

// Subcomponents: through a parent type and at depth, not through POINTER
// or ALLOCATABLE components; a type that contains itself (damaged input)
// ends the walk.
TEST_F(Defined_io, SubcomponentsWithAProcedure)
{
    Symbol *c = type_with_scope("C");
    binding(c, write_formatted_string, {transfer("WC", unit, c)});
    const uint32_t cc = find_symptr(c);

    Symbol *parent = type_with_scope("P");
    semantics_fixture::component(parent, "X", cc);
    Symbol *extended = type_with_scope("E", parent);
    semantics_fixture::component(extended, "N", DT_INTEGER);

    Symbol *indirect = type_with_scope("Q");
    semantics_fixture::component(indirect, "PTR", cc, ATTR_POINTER);
    semantics_fixture::component(indirect, "ALC", cc, ATTR_ALLOCATABLE);

    Symbol *deep = type_with_scope("D");
    semantics_fixture::component(deep, "I", find_symptr(indirect));
    semantics_fixture::component(deep, "P", find_symptr(parent));

    Symbol *loop = type_with_scope("L");
    semantics_fixture::component(loop, "SELF", find_symptr(loop));

    struct Case {
        Symbol *type;
        Stringptr name;
        int expected;
    };
    const std::vector<Case> cases = {
        {parent, write_formatted_string, 1}, {extended, write_formatted_string, 1},
        {indirect, write_formatted_string, 0}, {deep, write_formatted_string, 1},
        {extended, read_formatted_string, 0}, {c, write_formatted_string, 0},
        {loop, write_formatted_string, 0},
    };
    for (const Case &k : cases)
        EXPECT_EQ(has_a_dtio_subcomponent(k.type, k.name), k.expected) << strptr_to_charp(k.type->name);
    EXPECT_TRUE(recorded().empty());
}

} // namespace
