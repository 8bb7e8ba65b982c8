// Generic resolution through the scopes around a reference: the own
// specifics, the generics of the local name in each scope and those its
// USE list reaches, the intrinsic a scope offers and the intrinsic of the
// generic's name; the messages, and the reference symbol a specific from
// another scope gets.
#include <gtest/gtest.h>

#include <cstdlib>

#include "interface_fixture.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/dispatch.h"
#include "semantics/generic_resolution.h"
#include "symbols/host_association.h"
#include "symbols/intrinsic_names.h"

using namespace interface_fixture;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

std::string name_of(const Symbol *s) { return s != nullptr ? strptr_to_charp(s->name) : "-"; }

struct Resolution : Interfaces {
    Scope *unit = nullptr;
    void SetUp() override
    {
        Interfaces::SetUp();
    }
    void TearDown() override
    {
        Interfaces::TearDown();
    }
    Scope *open_unit(const std::string &name = "MAIN", Scope *host = nullptr)
    {
        unit = symbol_fixtures::unit_scope(host != nullptr ? host : global_scope, name,
                                           host != nullptr ? PK_INTERNAL : PK_MAIN);
        current_scope = unit;
        return unit;
    }
    Symbol *resolve(Symbol *g, const std::vector<Actual> &list, int report = 0)
    {
        Inode args = actuals(list);
        return find_generic(g, reference_over(args), args, report);
    }
};

TEST_F(Resolution, NonElementalPreferredInEitherOrder)
{
    open_unit();
    for (bool elemental_first : {true, false}) {
        Symbol *g = generic(elemental_first ? "G1" : "G2");
        Symbol *e = nullptr, *n = nullptr, *v = nullptr;
        // The generic entry puts the newest first.
        if (!elemental_first) e = specific(g, "E" + name_of(g), {real("X")}, DT_SUBROUTINE, EATTR_ELEMENTAL);
        n = specific(g, "N" + name_of(g), {real("X")});
        v = specific(g, "V" + name_of(g), {real("X", 1)});
        if (elemental_first) e = specific(g, "E" + name_of(g), {real("X")}, DT_SUBROUTINE, EATTR_ELEMENTAL);
        EXPECT_EQ(resolve(g, {a_real()}), n) << elemental_first;
        EXPECT_EQ(resolve(g, {a_real(1)}), v) << elemental_first;
        // Rank 2: only the elemental specific, in the elemental pass.
        EXPECT_EQ(resolve(g, {a_real(2)}), e) << elemental_first;
    }
    EXPECT_TRUE(recorded().empty());
}

// With no scope open below the global one the walk has no scope to
// decide in; the generic's own specific still answers.
TEST_F(Resolution, OwnSpecificWithNoScopeOpen)
{
    Scope *m = symbol_fixtures::module_scope("M");
    current_scope = m;
    Symbol *g = generic("G");
    Symbol *g_int = specific(g, "G_INT", {integer("X")});
    current_scope = global_scope;
    EXPECT_EQ(resolve(g, {a_integer()}, 1), g_int);
    EXPECT_TRUE(recorded().empty());
}

// M's generic G reached as G2 (USE M, G2 => G) in a unit that declares a
// generic G2 of its own: the messages name G2, save 3794, which names G.
struct Renamed : Resolution {
    Symbol *module_g = nullptr, *module_spec = nullptr;
    void build(bool interface_bodies)
    {
        define_module("M", [&] {
            module_g = generic("G");
            module_spec = specific(module_g, interface_bodies ? "EXT" : "G_INT", {integer("X")});
            if (interface_bodies) module_spec->pkind = PK_INTERFACE;
        });
        open_unit();
        use("M", 0, {{"G2", "G"}});
        Symbol *local_g = generic("G2");
        if (interface_bodies) {
            // An interface body EXT of the unit's own: another symbol of
            // the same name.
            Symbol *local = symbol_fixtures::sym("EXT", S_PROCEDURE, nullptr);
            local->pkind = PK_INTERFACE;
            local->type = DT_SUBROUTINE;
            add_dummy(local, integer("X"));
            auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
            *cell = Symbol_cell{local, nullptr};
            local_g->gen.specifics = cell;
        } else {
            specific(local_g, "L_INT", {integer("X")});
        }
        ASSERT_NE(module_g, nullptr);
        // The reference symbol the rename stands for, as a lookup of G2
        // would have made it.
        if (find_in_scope(S("G2"), S_GENERIC, unit, 1, 2) != module_g)
            symbol_fixtures::reference("G2", unit, module_g);
    }
};

TEST_F(Renamed, TwoSpecificsAre3793NamingTheLocalName)
{
    build(false);
    Inode args = actuals({a_integer()});
    EXPECT_EQ(find_generic(module_g, reference_over(args), args, 1), module_spec);
    // No argument check follows an ambiguity.
    EXPECT_FALSE(symptr_to_symbolptr(SYMPTR(args))->eeflags & EEATTR_PASSED_AS_ARGUMENT);
    ASSERT_EQ(numbers(), std::vector<int>{3793});
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{S("G_INT"), S("L_INT"), S("G2")}));
}

// The same name from interface bodies in the two generics.
TEST_F(Renamed, SameInterfaceBodyNameIs1098NamingTheLocalName)
{
    build(true);
    EXPECT_EQ(resolve(module_g, {a_integer()}, 1), module_spec);
    ASSERT_EQ(numbers(), std::vector<int>{1098});
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{S("EXT"), S("G2")}));
}

TEST_F(Renamed, NoMatchNamesTheGenericItselfAndOnlyWhenReporting)
{
    build(false);
    EXPECT_EQ(resolve(module_g, {a_real()}, 0), nullptr);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(resolve(module_g, {a_real()}, 1), nullptr);
    ASSERT_EQ(numbers(), std::vector<int>{3794});
    EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{S("G")});
}

TEST_F(Resolution, UnmatchedOperatorOrAssignmentIs3795OnlyWhenReporting)
{
    open_unit();
    for (const char *op : {".PLUS.", "="}) {
        recorded().clear();
        Symbol *g = generic(op);
        specific(g, std::string("S") + (op[0] == '=' ? "ASG" : "PLUS"), {integer("X"), integer("Y")});
        EXPECT_EQ(resolve(g, {a_real(), a_real()}, 0), nullptr) << op;
        EXPECT_TRUE(recorded().empty()) << op;
        EXPECT_EQ(resolve(g, {a_real(), a_real()}, 1), nullptr) << op;
        ASSERT_EQ(numbers(), std::vector<int>{3795}) << op;
        EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{S(op)}) << op;
    }
}

// No specific fits: the intrinsic of the generic's name, when it accepts,
// tried silently and then, when reporting, again with the report flag; the
// final evaluation marks the reference as analysed, a trial does not.
TEST_F(Resolution, IntrinsicOfTheGenericsName)
{
    open_unit();
    Symbol *g = generic("SIN");
    specific(g, "MY_SIN", {character("X")});
    // SIN refuses an INTEGER actual.
    EXPECT_EQ(resolve(g, {a_integer()}, 1), nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{3794});

    recorded().clear();
    auto analysed = [](Inode ref) { return (tree_node(ref)->flags & NODE_FLAG_INTRINSIC_DONE) != 0; };
    for (int report : {0, 1}) {
        Inode args = actuals({a_real()});
        Inode ref = reference_over(args);
        Symbol *i = find_generic(g, ref, args, report);
        ASSERT_NE(i, nullptr) << report;
        EXPECT_TRUE(is_intrinsic_proc(i));
        EXPECT_EQ(name_of(i), "SIN");
        EXPECT_EQ(analysed(ref), report == 1) << report;
    }
    // A reference already folded is not evaluated again.
    Inode args = actuals({a_real()});
    Inode ref = reference_over(args);
    tree_node(ref)->flags |= NODE_FLAG_CONSTANT;
    EXPECT_NE(find_generic(g, ref, args, 1), nullptr);
    EXPECT_FALSE(analysed(ref));
    EXPECT_TRUE(recorded().empty());
}

// A generic named after an intrinsic subroutine: a call that fits the
// intrinsic falls back to it without a message, whether or not the
// messages are asked for; one that fits neither the specifics nor the
// intrinsic is tried silently and ends in 3794.  The call names the
// generic by its name leaf, as a CALL statement does.
TEST_F(Resolution, IntrinsicSubroutineOfTheGenericsName)
{
    open_unit();
    Symbol *mv = generic("MVBITS");
    specific(mv, "MY_MVBITS", {character("X")});
    auto call = [&](const std::vector<Actual> &list, int report) {
        Inode args = actuals(list);
        Inode ref = PT_new(N_CALL, PT_leaf(N_NAME, int64_t(find_symptr(mv))));
        PT_appsub(ref, args);
        return find_generic(mv, ref, args, report);
    };
    const std::vector<Actual> five = {a_integer(), a_integer(), a_integer(), a_integer(), a_integer()};
    for (int report : {0, 1}) {
        recorded().clear();
        Symbol *s = call(five, report);
        ASSERT_NE(s, nullptr) << report;
        EXPECT_TRUE(is_intrinsic_proc(s));
        EXPECT_EQ(name_of(s), "MVBITS");
        EXPECT_TRUE(recorded().empty()) << report;
    }
    recorded().clear();
    EXPECT_EQ(call({a_real(), a_integer(), a_integer(), a_integer(), a_integer()}, 1), nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{3794});
    recorded().clear();
    EXPECT_EQ(call({a_integer(), a_integer()}, 1), nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{3794});
}

// The use of an intrinsic outside the standard is recorded when the
// fallback takes it.
TEST_F(Resolution, FallbackRecordsAnExtensionIntrinsic)
{
    open_unit();
    Symbol *g = generic("BESSEL_J0");
    specific(g, "MY_J0", {character("X")});
    Symbol *i = resolve(g, {a_real()}, 0);
    ASSERT_NE(i, nullptr);
    ASSERT_EQ(numbers(), std::vector<int>{4230});
    EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2008);
}

// An intrinsic a scope makes visible under the local name (USE M,
// MYSIN => SIN) is found in that scope, before the host's generic.
TEST_F(Resolution, IntrinsicOfferedByAScopeBeforeTheHost)
{
    Scope *host = open_unit("HOST");
    Symbol *h_real = specific(generic("MYSIN"), "H_REAL", {real("X")});
    Scope *m = symbol_fixtures::module_scope("M");
    Symbol *sin = symbol_fixtures::sym("SIN", S_PROCEDURE, m);
    sin->pkind = PK_INTRINSIC;
    sin->type = DT_REAL;
    sin->len = GENERIC_SIN;
    open_unit("INNER", host);
    Symbol *g = generic("MYSIN");
    specific(g, "MY_CHAR", {character("X")});
    Use_node *u = symbol_fixtures::use(unit, m);
    symbol_fixtures::rename_in(u, "MYSIN", "SIN", sin);

    // SIN accepts the REAL actual, before the host's H_REAL would.
    EXPECT_EQ(resolve(g, {a_real()}), sin);
    // A module used without ONLY offers its intrinsic of the name too.
    Rename *renames = u->renames;
    u->renames = nullptr;
    Symbol *mysin = symbol_fixtures::sym("MYSIN", S_PROCEDURE, m);
    mysin->pkind = PK_INTRINSIC;
    mysin->type = DT_REAL;
    mysin->len = GENERIC_SIN;
    EXPECT_EQ(resolve(g, {a_real()}), mysin);
    u->only = 1;
    EXPECT_EQ(resolve(g, {a_real()}), h_real);
    EXPECT_TRUE(recorded().empty());
    u->renames = renames;  // the scope's reset frees it
}

// A defined assignment whose specific's second dummy is POINTER or
// ALLOCATABLE: 4871, and the specific all the same.
TEST_F(Resolution, DefinedAssignmentToAPointerOrAllocatableSecondDummy)
{
    open_unit();
    struct Case {
        uint32_t attribute;
        const char *text;
    };
    for (const Case &c : {Case{ATTR_POINTER, "POINTER"}, Case{ATTR_ALLOCATABLE, "ALLOCATABLE"}}) {
        recorded().clear();
        Symbol *g = generic("=");
        // The specific of the case before is dropped from the list.
        for (Symbol_cell *cell = g->gen.specifics, *next; cell != nullptr; cell = next) {
            next = cell->next;
            free(cell);
        }
        g->gen.specifics = nullptr;
        Symbol *asg = specific(g, std::string("ASG_") + c.text, {integer("X"), with(integer("Y"), c.attribute)});
        EXPECT_EQ(resolve(g, {a_integer(), a_integer()}, 0), asg);
        EXPECT_TRUE(recorded().empty());
        EXPECT_EQ(resolve(g, {a_integer(), a_integer()}, 1), asg);
        ASSERT_EQ(numbers(), std::vector<int>{4871}) << c.text;
        ASSERT_EQ(recorded()[0].args.size(), 3u);
        EXPECT_EQ(recorded()[0].args[0], S(std::string("ASG_") + c.text));
        EXPECT_EQ(recorded()[0].args[1], uint64_t(uintptr_t(asg->proc.dummies->next->sym)));
        EXPECT_NE(recorded()[0].line.find(std::string("the ") + c.text + " attribute"), std::string::npos);
    }
}

// The arguments are checked against the chosen specific (which marks a
// name actual as passed) only when reporting, and not after 4871 or an
// ambiguity.
TEST_F(Resolution, ArgumentsCheckedOnlyWhenReportingAndNotAfter4871)
{
    open_unit();
    Symbol *g = generic("G");
    specific(g, "G_INT", {integer("X"), integer("Y")});
    Symbol *asg = generic("=");
    specific(asg, "ASG", {integer("X"), with(integer("Y"), ATTR_POINTER)});
    struct Case {
        const char *what;
        Symbol *generic;
        int report;
        bool marked;
    };
    for (const Case &c : {Case{"silent", g, 0, false}, Case{"reporting", g, 1, true},
                          Case{"4871", asg, 1, false}}) {
        Inode args = actuals({a_integer(), a_integer()});
        ASSERT_NE(find_generic(c.generic, reference_over(args), args, c.report), nullptr) << c.what;
        Symbol *first = symptr_to_symbolptr(SYMPTR(args));
        EXPECT_EQ((first->eeflags & EEATTR_PASSED_AS_ARGUMENT) != 0, c.marked) << c.what;
    }
}

// A PRIVATE specific (explicitly, or by its module's default) seen from
// outside its module goes by the generic's local name in messages.
TEST_F(Resolution, PrivateSpecificNamedByTheGeneric)
{
    Scope *m = symbol_fixtures::module_scope("M");
    current_scope = m;
    Symbol *inside = symbol_fixtures::unit_scope(m, "INSIDE", PK_MODULE)->own_symbol;
    Symbol *spec = procedure("SPEC", {integer("X")});
    current_scope = global_scope;
    open_unit("OUTSIDE");
    struct Case {
        uint8_t access, default_access;
        bool from_inside;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {ACCESS_PRIVATE, ACCESS_NONE, false, "G2"},  {ACCESS_NONE, ACCESS_PRIVATE, false, "G2"},
        {ACCESS_PUBLIC, ACCESS_PRIVATE, false, "SPEC"}, {ACCESS_NONE, ACCESS_NONE, false, "SPEC"},
        {ACCESS_PRIVATE, ACCESS_NONE, true, "SPEC"},
    };
    for (const Case &c : cases) {
        spec->access = c.access;
        m->own_symbol->mod.default_access = c.default_access;
        current_scope = c.from_inside ? find_scope(inside) : unit;
        EXPECT_EQ(name_of_specific_in_messages(spec, S("G2")), S(c.expected))
            << int(c.access) << int(c.default_access) << c.from_inside;
    }
}

// A specific from a host's interface block is made known in the current
// scope once, however often the scope resolves to it; a local variable
// (or NAMELIST group) of its name gets the clash mark.
TEST_F(Resolution, ReferenceSymbolMadeOnceAndClashesMarked)
{
    for (bool group : {false, true}) {
        current_scope = global_scope;
        Scope *host = open_unit(group ? "HOST2" : "HOST1");
        Symbol *g = generic("G");
        Symbol *ext = specific(g, "EXT", {integer("X")}, DT_REAL);
        ext->pkind = PK_INTERFACE;
        ext->cdtype = CD_REAL4;
        ext->kind = 4;
        open_unit(group ? "INNER2" : "INNER1", host);
        Symbol *clash = symbol_fixtures::sym("EXT", group ? S_NAMELIST : S_VARIABLE, unit);
        for (int k = 0; k < 2; ++k) EXPECT_EQ(resolve(g, {a_integer()}, 1), ext);
        int references = 0;
        for (uint32_t i = 0; i < unit->hash_size; ++i) {
            Symbol *s = unit->hash[i];
            if (s == nullptr || s->sclass != S_REFERENCE || s->name != S("EXT")) continue;
            ++references;
            EXPECT_EQ(s->target, ext);
            EXPECT_EQ(s->flags & (ATTR_DECLARED_PROC | ATTR_INVOKED), ATTR_DECLARED_PROC | ATTR_INVOKED);
            EXPECT_EQ(s->type, uint32_t(DT_REAL));
            EXPECT_EQ(s->kind, 4);
            EXPECT_EQ(s->cdtype, uint32_t(CD_REAL4));
        }
        EXPECT_EQ(references, 1) << group;
        if (group) EXPECT_TRUE(clash->group.group_flags & ATTR_NAME_CLASH);
        else EXPECT_TRUE(clash->flags & ATTR_NAME_CLASH);
        // A module procedure is not made known.
        current_scope = host;
        specific(g, "MODP", {real("X")});
        current_scope = unit;
        EXPECT_EQ(name_of(resolve(g, {a_real()}, 1)), "MODP");
        EXPECT_EQ(find_in_own_table(S("MODP"), unit), nullptr);
    }
    EXPECT_TRUE(recorded().empty());
}

} // namespace
