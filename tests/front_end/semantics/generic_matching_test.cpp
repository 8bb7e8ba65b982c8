// Generic matching: one actual against one dummy, an actual list against
// a specific (positional and keyword matching), the choice among a
// generic's specifics, and the search through USE association.
#include <gtest/gtest.h>

#include "death_test.h"
#include "interface_fixture.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/dispatch.h"
#include "semantics/generic_matching.h"
#include "semantics/program_units.h"
#include "symbols/intrinsic_names.h"
#include "core/settings.h"
#include "symbols/scope_messages.h"

using namespace interface_fixture;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

using GenericResolution = Interfaces;

// ---------------------------------------------------------------------------
// Actual lists against the dummies of one specific.

struct List_case {
    const char *what;
    std::vector<Dummy> dummies;
    std::vector<Actual> actuals;
    int expected;
};

TEST_F(GenericResolution, ActualListsAgainstOneSpecific)
{
    const std::vector<List_case> cases = {
        {"f(1, Y=2.0)", {integer("X"), real("Y")}, {a_integer(), keyword("Y", a_real())}, 1},
        {"f(Y=2.0), X required", {integer("X"), real("Y")}, {keyword("Y", a_real())}, 0},
        {"f(Y=2.0), X OPTIONAL", {optional(integer("X")), real("Y")}, {keyword("Y", a_real())}, 1},
        {"f(Z=1): no dummy Z", {integer("X"), optional(real("Y"))}, {keyword("Z", a_integer())}, 0},
        {"f(1, X=2): X taken by position", {integer("X"), optional(integer("Y"))},
         {a_integer(), keyword("X", a_integer())}, 0},
        {"f(Y=1.0, Y=2.0): named twice", {optional(integer("X")), real("Y")},
         {keyword("Y", a_real()), keyword("Y", a_real())}, 0},
        {"f(1, 2.0, 3): too many", {integer("X"), real("Y")}, {a_integer(), a_real(), a_integer()}, 0},
        {"f(1), Y required", {integer("X"), real("Y")}, {a_integer()}, 0},
        {"f(1), Y OPTIONAL", {integer("X"), optional(real("Y"))}, {a_integer()}, 1},
        {"f(), every dummy OPTIONAL", {optional(integer("X"))}, {}, 1},
        {"f(2.0, 1): types by position", {integer("X"), real("Y")}, {a_real(), a_integer()}, 0},
        {"f(Y=2.0, X=1): any keyword order", {integer("X"), real("Y")},
         {keyword("Y", a_real()), keyword("X", a_integer())}, 1},
        {"keyword for the wrong type", {integer("X"), real("Y")},
         {a_integer(), keyword("Y", a_integer())}, 0},
        {"f(1, Y=2.0), alternate return not given", {integer("X"), real("Y"), label()},
         {a_integer(), keyword("Y", a_real())}, 0},
        {"f(1, Y=2.0), OPTIONAL dummy left", {integer("X"), real("Y"), optional(real("Z"))},
         {a_integer(), keyword("Y", a_real())}, 1},
    };
    for (const List_case &c : cases) {
        Symbol *p = procedure("F", c.dummies);
        EXPECT_EQ(specific_procedure_matches(p->proc.dummies, actuals(c.actuals), 0), c.expected) << c.what;
    }
    EXPECT_TRUE(recorded().empty());
}

// ---------------------------------------------------------------------------
// One actual against one dummy.

struct Arg_case {
    const char *what;
    Dummy dummy;
    Actual actual;
    int elemental_rank;
    int expected;
};

TEST_F(GenericResolution, OneActualAgainstOneDummy)
{
    constexpr uint32_t P = NODE_FLAG_POINTER, A = NODE_FLAG_ALLOCATABLE, PROC = NODE_FLAG_PROCEDURE;
    Dummy type_star{"T", DT_CLASS_STAR, CD_NONE};
    Dummy class_star = with(type_star, 0, EEATTR_CLASS);
    const std::vector<Arg_case> cases = {
        {"INTEGER for REAL", real("X"), a_integer(), 0, 0},
        {"REAL(8) for REAL(4)", real("X"), a_real8(), 0, 0},
        {"same type and kind", real8("X"), a_real8(), 0, 1},
        {"TYPE(*) takes any type", type_star, a_real8(), 0, 1},
        {"CLASS(*) takes any type too", class_star, a_real8(), 0, 1},
        {"pointer for ALLOCATABLE", with(integer("X"), ATTR_ALLOCATABLE), {DT_INTEGER, CD_INTEGER4, 0, P}, 0, 0},
        {"allocatable for POINTER INOUT", with(integer("X"), ATTR_POINTER, 0, 3), {DT_INTEGER, CD_INTEGER4, 0, A}, 0, 0},
        {"allocatable for POINTER IN", with(integer("X"), ATTR_POINTER, 0, 1), {DT_INTEGER, CD_INTEGER4, 0, A}, 0, 1},
        {"procedure for a variable", integer("X"), {DT_INTEGER, CD_INTEGER4, 0, PROC}, 0, 0},
        {"variable for a dummy procedure", dummy_procedure("P", DT_REAL), a_real(), 0, 0},
        {"subroutine for a dummy subroutine", dummy_procedure("P"), {DT_SUBROUTINE, CD_NONE, 0, PROC}, 0, 1},
        {"array for a scalar", integer("X"), a_integer(1), 0, 0},
        {"array for a scalar, elemental rank", integer("X"), a_integer(1), 1, 1},
        {"array for a scalar, other elemental rank", integer("X"), a_integer(1), 2, 0},
        {"array for an any-rank dummy", with(integer("X"), 0, EEATTR_ANY_RANK_ARG), a_integer(2), 0, 1},
        {"rank 1 for rank 2", integer("X", 2), a_integer(1), 0, 0},
        {"rank 2 for rank 2", integer("X", 2), a_integer(2), 0, 1},
        {"scalar for an array", integer("X", 1), a_integer(), 0, 0},
        {"rank 3 for assumed rank", integer("X", -1), a_integer(3), 0, 1},
        {"scalar for assumed rank", integer("X", -1), a_integer(), 0, 1},
        {"assumed rank of another type", real("X", -1), a_integer(2), 0, 0},
        {"any-type pointer dummy, REAL scalar", with(integer("X"), 0, EEATTR_ANY_TYPE_POINTER_ARG), a_real(), 0, 1},
        {"any-type pointer dummy, rank 2 for rank 1", with(integer("X", 1), 0, EEATTR_ANY_TYPE_POINTER_ARG),
         a_real(2), 0, 0},
        {"any-type pointer dummy, rank 1", with(integer("X", 1), 0, EEATTR_ANY_TYPE_POINTER_ARG), a_real(1), 0, 1},
    };
    for (const Arg_case &c : cases) {
        Symbol *p = procedure("F", {c.dummy});
        EXPECT_EQ(specific_argument_matches(p->proc.dummies->sym, actuals({c.actual}), c.elemental_rank), c.expected)
            << c.what;
    }
    // A scalar dummy of an elemental procedure carries ELEMENTAL itself;
    // it takes an array only at the reference's elemental rank.
    Symbol *e = procedure("E", {integer("X")});
    e->proc.dummies->sym->eflags |= EATTR_ELEMENTAL;
    EXPECT_EQ(specific_argument_matches(e->proc.dummies->sym, actuals({a_integer(2)}), 0), 0);
    EXPECT_EQ(specific_argument_matches(e->proc.dummies->sym, actuals({a_integer(2)}), 2), 1);
    EXPECT_EQ(specific_argument_matches(e->proc.dummies->sym, actuals({a_integer(1)}), 2), 0);
}

TEST_F(GenericResolution, AlternateReturnsMatchOnlyEachOther)
{
    Symbol *p = procedure("S", {label(), integer("X")});
    Symbol *star = p->proc.dummies->sym;
    Symbol *x = p->proc.dummies->next->sym;
    Inode label_actual = PT_leaf(N_LABEL_REFERENCE, int64_t(find_symptr(symbol_fixtures::sym("10", S_LABEL, nullptr))));
    EXPECT_EQ(specific_argument_matches(star, label_actual, 0), 1);
    EXPECT_EQ(specific_argument_matches(x, label_actual, 0), 0);
    EXPECT_EQ(specific_argument_matches(star, actuals({a_integer()}), 0), 0);
}

// A subroutine name or an untyped procedure passed: a dummy function
// takes it when the name's implicit type is the function's type.
TEST_F(GenericResolution, UntypedProcedureActualTakesItsImplicitType)
{
    Scope *unit = symbol_fixtures::unit_scope(global_scope, "MAIN", PK_MAIN);
    current_scope = unit;
    Symbol *rfun = symbol_fixtures::sym("RFUN", S_PROCEDURE, unit);  // implicitly REAL
    rfun->type = DT_SUBROUTINE;
    rfun->pkind = PK_IMPLICIT_EXTERNAL;
    Inode leaf = PT_leaf(N_NAME, int64_t(find_symptr(rfun)));
    expr_builder::set_attributes(leaf, {CD_NONE, DT_SUBROUTINE, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
    Symbol *p = procedure("F", {dummy_procedure("REALF", DT_REAL), dummy_procedure("INTF", DT_INTEGER),
                                with(dummy_procedure("ANY", DT_INTEGER), 0, EEATTR_ANY_TYPE_ARG)});
    EXPECT_EQ(specific_argument_matches(p->proc.dummies->sym, leaf, 0), 1);
    EXPECT_EQ(specific_argument_matches(p->proc.dummies->next->sym, leaf, 0), 0);
    EXPECT_EQ(specific_argument_matches(p->proc.dummies->next->next->sym, leaf, 0), 1);
}

// NULL() without MOLD: TYPE(*) with the pointer flag, a reference to the
// intrinsic NULL.
Inode null_reference(Symbol *null_intrinsic)
{
    Inode name = PT_leaf(N_NAME, int64_t(find_symptr(null_intrinsic)));
    Inode ref = PT_new(N_FUNCTION_REFERENCE, name);
    expr_builder::set_attributes(ref, {CD_NONE, DT_CLASS_STAR, 0, 0, 0, 0, NODE_FLAG_POINTER});
    return ref;
}

Symbol *intrinsic_null()
{
    Symbol *n = symbol_fixtures::sym("NULL", S_PROCEDURE, nullptr);
    n->pkind = PK_INTRINSIC;
    n->len = GENERIC_NULL;
    n->type = DT_CLASS_STAR;
    return n;
}

TEST_F(GenericResolution, NullWithoutMoldMatchesEveryDummy)
{
    Symbol *null_intrinsic = intrinsic_null();
    Symbol *p = procedure("F", {with(integer("X"), ATTR_POINTER), with(real("Y", 2), ATTR_ALLOCATABLE)});
    EXPECT_EQ(specific_argument_matches(p->proc.dummies->sym, null_reference(null_intrinsic), 0), 1);
    EXPECT_EQ(specific_argument_matches(p->proc.dummies->next->sym, null_reference(null_intrinsic), 0), 1);
    // The same node naming another procedure is an ordinary TYPE(*) value,
    // which a TYPE(INTEGER) dummy refuses.
    Symbol *other = procedure("G", {});
    EXPECT_EQ(specific_argument_matches(p->proc.dummies->sym, null_reference(other), 0), 0);
}

// ---------------------------------------------------------------------------
// The choice among the specifics of one generic.

TEST_F(GenericResolution, NonElementalWinsOverElementalInEitherOrder)
{
    for (bool elemental_first : {true, false}) {
        Symbol *g = symbol_fixtures::sym(elemental_first ? "G1" : "G2", S_GENERIC, current_scope);
        // The generic entry puts the newest first: the list order is the
        // reverse of the calls.
        Symbol *e = nullptr, *n = nullptr;
        if (!elemental_first) e = specific(g, "ELEM_A", {real("X")}, DT_SUBROUTINE, EATTR_ELEMENTAL);
        n = specific(g, elemental_first ? "VEC_A" : "VEC_B", {real("X", 1)});
        if (elemental_first) e = specific(g, "ELEM_B", {real("X")}, DT_SUBROUTINE, EATTR_ELEMENTAL);
        ASSERT_EQ(g->gen.specifics->sym, elemental_first ? e : n);
        Inode args = actuals({a_real(1)});
        EXPECT_EQ(search_one_generic(g, reference_over(args), args, 1), n) << elemental_first;
    }
    // With a scalar actual only the elemental one fits.
    Symbol *g = symbol_fixtures::sym("G3", S_GENERIC, current_scope);
    Symbol *e = specific(g, "ELEM_C", {real("X")}, DT_SUBROUTINE, EATTR_ELEMENTAL);
    specific(g, "VEC_C", {real("X", 1)});
    Inode args = actuals({a_real()});
    EXPECT_EQ(search_one_generic(g, reference_over(args), args, 0), e);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(GenericResolution, LaterElementalAndFirstNonElementalWin)
{
    Symbol *g = generic("G");
    Symbol *second_e = specific(g, "E1", {real("X")}, DT_SUBROUTINE, EATTR_ELEMENTAL);
    Symbol *first_e = specific(g, "E2", {with(real("X"), 0, 0)}, DT_SUBROUTINE, EATTR_ELEMENTAL);
    ASSERT_EQ(g->gen.specifics->sym, first_e);
    Inode args = actuals({a_real(2)});
    EXPECT_EQ(search_one_generic(g, reference_over(args), args, 2), second_e);
    // Two non-elemental specifics that both fit (TYPE(*) and REAL): the
    // first in list order.
    Symbol *h = generic("H");
    specific(h, "N1", {real("X")});
    Symbol *n2 = specific(h, "N2", {Dummy{"X", DT_CLASS_STAR, CD_NONE}});
    Inode args2 = actuals({a_real()});
    EXPECT_EQ(search_one_generic(h, reference_over(args2), args2, 0), n2);
    // Elemental rank: an elemental specific with the rank of the first
    // array actual requires every array actual to have it.
    Symbol *k = generic("K");
    Symbol *e2 = specific(k, "EK", {real("X"), real("Y")}, DT_SUBROUTINE, EATTR_ELEMENTAL);
    Inode same = actuals({a_real(2), a_real(2)});
    EXPECT_EQ(search_one_generic(k, reference_over(same), same, 2), e2);
    Inode mixed = actuals({a_real(2), a_real(1)});
    EXPECT_EQ(search_one_generic(k, reference_over(mixed), mixed, 2), nullptr);
    EXPECT_EQ(search_one_generic(k, reference_over(same), same, 0), nullptr);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(GenericResolution, NullWithoutMoldSelectingTwoSpecificsIs3931)
{
    Symbol *null_intrinsic = intrinsic_null();
    Symbol *g = generic("G");
    specific(g, "P_REAL", {with(real("X"), ATTR_POINTER)});
    Symbol *first = specific(g, "P_INT", {with(integer("X"), ATTR_POINTER)});
    Inode args = null_reference(null_intrinsic);
    EXPECT_EQ(search_one_generic(g, reference_over(args), args, 0), first);
    EXPECT_EQ(numbers(), std::vector<int>{3931});
    EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
}

// An intrinsic specific is tried by the intrinsic checkers: the function
// door accepts nothing yet, so the specifics of the program decide alone;
// an intrinsic subroutine is taken when the call fits it.
TEST_F(GenericResolution, IntrinsicSpecificsTriedByTheirCheckers)
{
    Symbol *g = generic("SIN");
    Symbol *mine = specific(g, "MY_SIN", {Dummy{"X", DT_CHARACTER, CD_CHARACTER}}, DT_CHARACTER);
    Symbol *intrinsic = symbol_fixtures::sym("DSIN", S_PROCEDURE, current_scope);
    intrinsic->pkind = PK_INTRINSIC;
    intrinsic->type = DT_DOUBLE;
    intrinsic->cdtype = CD_REAL8;
    intrinsic->proc.intrinsic_index = 62;  // DSIN, a specific-only name
    auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{intrinsic, g->gen.specifics};
    g->gen.specifics = cell;
    Inode text = actuals({{DT_CHARACTER, CD_CHARACTER}});
    EXPECT_EQ(search_one_generic(g, reference_over(text), text, 0), mine);
    // DSIN takes a DOUBLE PRECISION actual, and refuses a REAL one.
    Inode number = actuals({{DT_DOUBLE, CD_REAL8}});
    EXPECT_EQ(search_one_generic(g, reference_over(number), number, 0), intrinsic);
    Inode single = actuals({{DT_REAL, CD_REAL4}});
    EXPECT_EQ(search_one_generic(g, reference_over(single), single, 0), nullptr);
    recorded().clear();
    // An intrinsic subroutine goes to the subroutine checker: five INTEGER
    // variables fit MVBITS, four do not.
    Symbol *h = generic("MY_MOVE");
    Symbol *sub = symbol_fixtures::sym("MVBITS", S_PROCEDURE, current_scope);
    sub->pkind = PK_INTRINSIC;
    sub->type = DT_SUBROUTINE;
    sub->len = GENERIC_MVBITS;
    auto *subcell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *subcell = Symbol_cell{sub, nullptr};
    h->gen.specifics = subcell;
    // The call names the generic by its name leaf, as a CALL does.
    auto call_over = [&](Inode first) {
        Inode ref = PT_new(N_CALL, PT_leaf(N_NAME, int64_t(find_symptr(h))));
        PT_appsub(ref, first);
        return ref;
    };
    Inode five = actuals({a_integer(), a_integer(), a_integer(), a_integer(), a_integer()});
    EXPECT_EQ(search_one_generic(h, call_over(five), five, 0), sub);
    EXPECT_EQ(check_intrinsic_subroutine(sub, five, 1), 1);
    Inode four = actuals({a_integer(), a_integer(), a_integer(), a_integer()});
    EXPECT_EQ(search_one_generic(h, call_over(four), four, 0), nullptr);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(GenericResolution, FirstArrayArgumentRank)
{
    EXPECT_EQ(first_array_arg_rank(actuals({a_integer(), a_real(2), a_real(3)})), 2);
    EXPECT_EQ(first_array_arg_rank(actuals({a_integer(), keyword("B", a_real(3))})), 3);
    EXPECT_EQ(first_array_arg_rank(actuals({a_integer(), a_real()})), 0);
    EXPECT_EQ(first_array_arg_rank(0), 0);
}

// ---------------------------------------------------------------------------
// USE association.

// Module NAME with generic G of one specific SPEC taking one dummy.
void generic_module(const std::string &name, const std::string &spec, const Dummy &d,
                    const std::string &generic_name = "G")
{
    define_module(name, [=] { specific(generic(generic_name), spec, {d}); });
}

struct Use_fixture : Interfaces {
    Scope *unit = nullptr;
    void open_unit()
    {
        unit = symbol_fixtures::unit_scope(global_scope, "MAIN", PK_MAIN);
        current_scope = unit;
    }
    // The specific the name selects for one actual through the unit's USE
    // list, and its name ("-" for none).
    std::string resolve(const std::string &name, const Actual &a)
    {
        Inode args = actuals({a});
        Symbol *s = find_generic_in_use(nullptr, unit->use_list, S(name), reference_over(args), args, 0);
        return s != nullptr ? strptr_to_charp(s->name) : "-";
    }
};

using GenericInUse = Use_fixture;

TEST_F(GenericInUse, TwoModulesExtendOneGeneric)
{
    generic_module("M1", "G_INT", integer("X"));
    generic_module("M2", "G_REAL", real("X"));
    open_unit();
    use("M1");
    use("M2");
    EXPECT_EQ(resolve("G", a_integer()), "G_INT");
    EXPECT_EQ(resolve("G", a_real()), "G_REAL");
    EXPECT_EQ(resolve("G", a_real8()), "-");
    EXPECT_EQ(resolve("H", a_integer()), "-");
    EXPECT_TRUE(recorded().empty());
}

// local => name: the local name finds it, the name in the module is not
// visible through that USE; ONLY hides every name not listed.
TEST_F(GenericInUse, RenameAndOnlyCells)
{
    struct Case {
        const char *what;
        int only;
        std::vector<std::pair<std::string, std::string>> items;
        const char *by_g, *by_h;
    };
    const std::vector<Case> cases = {
        {"USE M1", 0, {}, "G_INT", "-"},
        {"USE M1, H => G", 0, {{"H", "G"}}, "-", "G_INT"},
        {"USE M1, ONLY: G", 1, {{"", "G"}}, "G_INT", "-"},
        {"USE M1, ONLY: H => G", 1, {{"H", "G"}}, "-", "G_INT"},
        {"USE M1, ONLY: OTHER", 1, {{"", "OTHER"}}, "-", "-"},
    };
    define_module("M1", [] {
        specific(generic("G"), "G_INT", {integer("X")});
        symbol_fixtures::sym("OTHER", S_VARIABLE, current_scope);
    });
    int k = 0;
    for (const Case &c : cases) {
        unit = symbol_fixtures::unit_scope(global_scope, "U" + std::to_string(++k), PK_EXTERNAL);
        current_scope = unit;
        use("M1", c.only, c.items);
        EXPECT_EQ(resolve("G", a_integer()), c.by_g) << c.what;
        EXPECT_EQ(resolve("H", a_integer()), c.by_h) << c.what;
        current_scope = global_scope;
    }
    EXPECT_TRUE(recorded().empty());
}

TEST_F(GenericInUse, TwoPathsToOneSpecificAreSilentTwoSpecificsAre3793)
{
    generic_module("M1", "G_INT", integer("X"));
    generic_module("M2", "G_INT2", integer("X"));
    define_module("REEXPORT", [] { use("M1"); });
    open_unit();
    use("M1");
    use("REEXPORT");
    EXPECT_EQ(resolve("G", a_integer()), "G_INT");
    EXPECT_TRUE(recorded().empty());

    current_scope = global_scope;
    Scope *second = symbol_fixtures::unit_scope(global_scope, "OTHER", PK_EXTERNAL);
    current_scope = second;
    use("M1");
    use("M2");
    unit = second;
    // The USE list is walked newest first: M2's specific is found first.
    EXPECT_EQ(resolve("G", a_integer()), "G_INT2");
    ASSERT_EQ(numbers(), std::vector<int>{3793});
    EXPECT_EQ(recorded()[0].args.size(), 3u);
}

// A module with a USE list of its own that has a specific of its own: the
// specific found there is combined with the best so far like any other.
TEST_F(GenericInUse, ModuleWithItsOwnUseListStillGives3793)
{
    generic_module("X", "SX", integer("I"));
    define_module("Z", [] { symbol_fixtures::sym("UNRELATED", S_VARIABLE, current_scope); });
    define_module("Y", [] {
        use("Z");
        specific(generic("G"), "SY", {integer("I")});
    });
    open_unit();
    use("Y");
    use("X");
    EXPECT_EQ(resolve("G", a_integer()), "SX");
    EXPECT_EQ(numbers(), std::vector<int>{3793});
}

// Reached through a module's own USE list, under the name it has there.
TEST_F(GenericInUse, DeeperSearchThroughAModulesUseList)
{
    generic_module("BASE", "G_INT", integer("X"));
    define_module("RENAMES", [] { use("BASE", 0, {{"LOCAL_G", "G"}}); });
    define_module("HIDES", [] {
        use("BASE");
        current_scope->own_symbol->mod.default_access = ACCESS_PRIVATE;
    });
    open_unit();
    use("RENAMES");
    EXPECT_EQ(resolve("LOCAL_G", a_integer()), "G_INT");
    EXPECT_EQ(resolve("G", a_integer()), "-");

    current_scope = global_scope;
    unit = symbol_fixtures::unit_scope(global_scope, "OTHER", PK_EXTERNAL);
    current_scope = unit;
    use("HIDES");
    EXPECT_EQ(resolve("G", a_integer()), "-");
    EXPECT_TRUE(recorded().empty());
}

// A name the module declares PRIVATE itself (a reference of its own to
// the used generic) stops the search through the module's USE list, as a
// PRIVATE default does; a name of a class no generic can have is an
// internal error.
TEST_F(GenericInUse, PrivateNameInTheModuleStopsTheDeeperSearch)
{
    generic_module("BASE", "G_INT", integer("X"));
    define_module("NAMES_IT_PRIVATE", [] {
        use("BASE");
        Symbol *g = find_in_uselist(S("G"), S_GENERIC, current_scope->use_list);
        ASSERT_NE(g, nullptr);
        symbol_fixtures::reference("G", current_scope, g, ACCESS_PRIVATE);
    });
    open_unit();
    use("NAMES_IT_PRIVATE");
    EXPECT_EQ(resolve("G", a_integer()), "-");
    EXPECT_TRUE(recorded().empty());
}

TEST_F(GenericInUse, UnexpectedClassInTheDeeperSearchIsAPanic)
{
    generic_module("BASE", "G_INT", integer("X"));
    define_module("ODD", [] {
        use("BASE");
        Symbol *t = semantics_fixture::derived_type("G");
        t->dt.type_access = ACCESS_PRIVATE;
    });
    open_unit();
    use("ODD");
    EXPECT_PANIC(resolve("G", a_integer()), "Unexpected generic symbol G");
}

// The generic already searched is not searched again through USE.
TEST_F(GenericInUse, TheGenericSearchedIsPassedOver)
{
    Symbol *g_in_m1 = nullptr;
    define_module("M1", [&] {
        g_in_m1 = generic("G");
        specific(g_in_m1, "G_INT", {integer("X")});
    });
    open_unit();
    use("M1");
    Inode args = actuals({a_integer()});
    ASSERT_NE(g_in_m1, nullptr);
    EXPECT_EQ(find_generic_in_use(g_in_m1, unit->use_list, S("G"), reference_over(args), args, 0), nullptr);
}

// ---------------------------------------------------------------------------
// The two small services.

TEST_F(GenericResolution, ExtendedOperatorVisibleFromTheUnit)
{
    Scope *unit = symbol_fixtures::unit_scope(global_scope, "MAIN", PK_MAIN);
    Symbol *op = symbol_fixtures::sym(".PLUS.", S_GENERIC, unit);
    EXPECT_EQ(find_extended_operator(S(".PLUS.")), nullptr);  // no unit under analysis
    push_current_pu(unit->own_symbol);
    EXPECT_EQ(find_extended_operator(S(".PLUS.")), op);
    EXPECT_EQ(find_extended_operator(S(".MINUS.")), nullptr);
    pop_current_pu();
}

TEST_F(GenericResolution, ExtensionIntrinsicNotes)
{
    struct Case {
        int32_t generic, index;
        int number, msg_class;
    };
    const std::vector<Case> cases = {
        {GENERIC_DCMPLX, 60, 4230, MC_NONSTANDARD}, {0, 167, 4230, MC_NONSTANDARD},
        {115, 40, 4230, MC_EXTENSION_ZUN},         {125, 175, 4230, MC_EXTENSION_F2003},
        {150, 190, 4230, MC_EXTENSION_F2008},      {190, 230, 4230, MC_EXTENSION_F2018},
        {50, 50, 0, 0},
        {120, 50, 0, 0},                           {203, 50, 0, 0},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *p = symbol_fixtures::sym("SOMEINTR", S_PROCEDURE, nullptr);
        p->pkind = PK_INTRINSIC;
        p->len = c.generic;
        p->proc.intrinsic_index = uint8_t(c.index);
        check_for_extension_intrinsic(nullptr, p);
        if (c.number == 0) {
            EXPECT_TRUE(recorded().empty()) << c.generic;
            continue;
        }
        ASSERT_EQ(numbers(), std::vector<int>{c.number}) << c.generic;
        EXPECT_EQ(recorded()[0].msg_class, c.msg_class) << c.generic;
    }
    // A specific name only: an obsolescent form, noted only at the Fortran
    // 2018 level (a separate case: the message classes shown are decided
    // by the first message).
    // Queued, the note waits for the end of the scope.
    recorded().clear();
    Queued_message *queue = nullptr;
    Symbol *p = symbol_fixtures::sym("DCMPLX", S_PROCEDURE, nullptr);
    p->pkind = PK_INTRINSIC;
    p->len = GENERIC_DCMPLX;
    check_for_extension_intrinsic(&queue, p);
    EXPECT_TRUE(recorded().empty());
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->number, 4230u);
    process_symbol_messages(&queue);
    EXPECT_EQ(numbers(), std::vector<int>{4230});
}

TEST_F(GenericResolution, SpecificIntrinsicNameIsObsolescentAtF2018)
{
    f2018_option = 1;
    Symbol *p = symbol_fixtures::sym("AMAX0", S_PROCEDURE, nullptr);
    p->pkind = PK_INTRINSIC;
    p->len = 0;
    p->proc.intrinsic_index = 12;
    check_for_extension_intrinsic(nullptr, p);
    f2018_option = 0;
    ASSERT_EQ(numbers(), std::vector<int>{5491});
    EXPECT_EQ(recorded()[0].msg_class, MC_OBSOLESCENT_2018);
}

} // namespace
