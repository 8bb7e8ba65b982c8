// References through generic names: the choice of the specific, its
// checks, the result, the resolved form and a second evaluation of it, the
// structure-constructor fall-back, the type-bound generic with its passed
// object, and the rules of the evaluation modes.
#include "expr_fixture.h"

#include "../semantics/interface_fixture.h"
#include "expr/generic_references.h"
#include "intrinsics/dispatch.h"
#include "openmp/openmp_uses.h"
#include "symbols/known_codes.h"

namespace {

using namespace expr_fixture;
using interface_fixture::add_dummy;
using interface_fixture::Dummy;
using expr_builder::set_attributes;

// Fixture for references to a generic over plain procedures. The tests drive evfgen through
// globals (current_pu, do_concurrent_nesting, OpenMP_workshare_region_node), so the fixture puts
// these three back after each test. A value left behind would change which checks fire in the next
// one.
class Generic : public Expr {
protected:
    // The unit that Expr::SetUp left current. Table rows with a null unit run in this one, so it
    // must be read after the base set-up and before a test replaces current_pu.
    Symbol *saved_pu = nullptr;
    void SetUp() override
    {
        Expr::SetUp();
        saved_pu = current_pu;
    }
    void TearDown() override
    {
        // Done in TearDown and not just at the end of a test, because a failing ASSERT returns
        // early with the globals still changed. It precedes Expr::TearDown so that the base finds
        // its own unit current again.
        current_pu = saved_pu;
        do_concurrent_nesting = 0;
        OpenMP_workshare_region_node = 0;
        Expr::TearDown();
    }
    // A specific of the generic, a function of the result type.
    Symbol *specific(Symbol *g, const std::string &name, const std::vector<Dummy> &dummies,
                     uint32_t type = DT_REAL, uint32_t eflags = EATTR_PURE)
    {
        Symbol *p = interface_fixture::specific(g, name, dummies, type, eflags);
        // The compact type must agree with the declared one, since the result's cdtype is checked
        // against it. Types other than REAL and INTEGER get CD_NONE, so a CHARACTER or LOGICAL
        // specific needs its cdtype set by the test.
        p->cdtype = type == DT_REAL ? CD_REAL4 : type == DT_INTEGER ? CD_INTEGER4 : CD_NONE;
        return p;
    }
    // The reference from the builder's text, its actuals evaluated.
    Inode call(const std::string &text, const Bindings &names)
    {
        // Handles both spellings: (call G r) has the generic's name as first daughter, while
        // (gcall (proc F) G r) has the specific's leaf before it. Stepping over that leaf puts d
        // on the generic's name, and the actuals start at its NEXT. They are evaluated here
        // because evfgen is called directly on the reference and matches and types it from their
        // attributes.
        Inode r = build(text, names);
        Inode d = expr_builder::daughter(r, 0);
        if (d != 0 && tree_node(d)->ntype == N_PROCEDURE_NAME) d = NEXT(d);
        for (Inode a = d ? NEXT(d) : 0; a != 0; a = NEXT(a)) EXPECT_TRUE(eval(a)) << text;
        return r;
    }
    // The daughters of the reference, dumped one by one: the tree below the
    // node, whose own type words an evaluation may have written.
    static std::string below(Inode ref)
    {
        // Leaves out the reference node itself, so trees before and after a refused evaluation can
        // be compared even if the node's type words differ.
        std::string out;
        for (Inode d = expr_builder::daughter(ref, 0); d != 0; d = NEXT(d)) out += dump(d) + " ";
        return out;
    }
};

TEST_F(Generic, ChoosesTypesAndResolvesOnce)
{
    // Two specifics that differ in the type of X alone, so the choice depends on the actual's
    // type. The INTEGER one is entered first and must be passed over for a REAL actual.
    Symbol *g = interface_fixture::generic("G");
    specific(g, "G_INT", {interface_fixture::integer("X")}, DT_INTEGER);
    Symbol *gr = specific(g, "G_REAL", {interface_fixture::real("X")}, DT_REAL);
    Bindings names{{"G", g}, {"r", variable("r", DT_REAL, CD_REAL4)}};
    Inode ref = call("(call G r)", names);
    ASSERT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1) << lines();
    EXPECT_EQ(tree_node(ref)->ntype, N_FUNCTION_REFERENCE_2);
    Inode leaf = expr_builder::daughter(ref, 0);
    ASSERT_EQ(tree_node(leaf)->ntype, N_PROCEDURE_NAME);
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(leaf)), gr);
    EXPECT_EQ(tree_node(ref)->type, DT_REAL);
    EXPECT_EQ(tree_node(ref)->cdtype, CD_REAL4);
    // A second evaluation finds the specific in the node: the same tree.
    const std::string first = dump(ref);
    // A null generic makes the evaluation rely on what the node holds. The dumps must be equal, so
    // neither a second specific leaf nor changed attributes may appear.
    ASSERT_EQ(evfgen(ref, nullptr, EXPR_ORDINARY), 1);
    EXPECT_EQ(dump(ref), first);
    EXPECT_TRUE(recorded().empty()) << lines();

    // The generic is read from the name leaf when the caller gives none.
    Inode again = call("(call G r)", names);
    EXPECT_EQ(evfgen(again, nullptr, EXPR_ORDINARY), 1);
    EXPECT_EQ(dump(again), first);

    // Nothing fits: the resolution's message and 0.
    Inode none = call("(call G .true.)", names);
    // LOGICAL matches neither INTEGER nor REAL, and G has no derived type to fall back on. The
    // node keeps its unresolved type, which shows that the rewrite happens after a successful
    // choice.
    EXPECT_EQ(evfgen(none, g, EXPR_ORDINARY), 0);
    EXPECT_FALSE(recorded().empty());
    EXPECT_EQ(tree_node(none)->ntype, N_FUNCTION_REFERENCE);
}

TEST_F(Generic, StructureConstructorWhenNothingFits)
{
    // A derived type with one INTEGER component of 4 bytes, the same as the type's size, so a
    // single integer actual is a complete constructor.
    Symbol *t = derived_type("PAIR");
    t->dt.own_scope = create_new_scope(current_scope, SCOPE_DERIVED_TYPE, nullptr);
    t->dt.own_scope->own_symbol = t;
    t->dt.type_size = 4;
    component(t, "A", DT_INTEGER)->comp.comp_size = 4;
    Symbol *g = interface_fixture::generic("PAIR");
    specific(g, "PAIR_REAL", {interface_fixture::real("X")});
    // This link permits the fall-back: the generic and the type share a name, and evfgen reaches
    // the type through the generic. The specific takes a REAL, so PAIR(1) fits nothing and becomes
    // a constructor, while PAIR(1.0) fits PAIR_REAL and stays a function reference.
    g->gen.dtype = t;
    Bindings names{{"PAIR", g}};
    Inode ref = call("(call PAIR 1)", names);
    EXPECT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1) << lines();
    EXPECT_EQ(tree_node(ref)->ntype, N_STRUCTURE_CONSTRUCTOR);
    EXPECT_EQ(tree_node(ref)->type, handle(t));
    EXPECT_TRUE(recorded().empty()) << lines();
    // A specific that fits is chosen as for any generic.
    Inode real = call("(call PAIR 1.0)", names);
    EXPECT_EQ(evfgen(real, g, EXPR_ORDINARY), 1);
    EXPECT_EQ(tree_node(real)->ntype, N_FUNCTION_REFERENCE_2);
}

// A result of the type of the first argument, with keywords in either
// order; without an actual for the first dummy the reference stays
// untyped.
TEST_F(Generic, ResultOfTheFirstArgumentsType)
{
    Symbol *g = interface_fixture::generic("G");
    // The helper gives this result type CD_NONE, so the REAL and kind 8 expected below can come
    // from nowhere but the actual. Both dummies are optional, which makes the calls without X
    // valid.
    Symbol *p = specific(g, "G_ANY", {interface_fixture::optional(interface_fixture::real("X")),
                                      interface_fixture::optional(interface_fixture::integer("Y"))},
                         DT_AS_FIRST_ARGUMENT);
    Symbol *a = variable("a", DT_REAL, CD_REAL8);
    a->kind = 8;
    Bindings names{{"G", g}, {"a", a}, {"b", variable("b")}};
    // The first argument means the first dummy, not the first actual written. In G(Y=b, X=a) the
    // INTEGER b comes first in the text, yet the result is REAL of kind 8 from a. With Y=b alone b
    // must not stand in for X, so type, cdtype and kind stay 0 although the evaluation succeeds.
    struct Case {
        const char *tree;
        uint32_t type, cdtype, kind;
    } cases[] = {
        {"(gcall (proc G_ANY) G (kw Y b) (kw X a))", DT_REAL, CD_REAL8, 8},
        {"(gcall (proc G_ANY) G (kw X a) (kw Y b))", DT_REAL, CD_REAL8, 8},
        {"(gcall (proc G_ANY) G a b)", DT_REAL, CD_REAL8, 8},
        {"(gcall (proc G_ANY) G (kw Y b))", 0, 0, 0},
        {"(gcall (proc G_ANY) G)", 0, 0, 0},
    };
    names["G_ANY"] = p;
    for (const Case &c : cases) {
        Inode ref = call(c.tree, names);
        EXPECT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1) << c.tree;
        EXPECT_EQ(tree_node(ref)->type, c.type) << c.tree;
        EXPECT_EQ(tree_node(ref)->cdtype, c.cdtype) << c.tree;
        EXPECT_EQ(tree_node(ref)->kind, c.kind) << c.tree;
    }
}

TEST_F(Generic, ResultLengthsAndFlags)
{
    Symbol *g = interface_fixture::generic("G");
    Symbol *p = specific(g, "G_C", {}, DT_CHARACTER);
    p->cdtype = CD_CHARACTER;
    Bindings names{{"G", g}, {"G_C", p}};
    // Inputs are the specific's len, flags and eeflags, followed by the length and flags expected
    // on the node. A length of -2 survives for a POINTER result but becomes -4 for an ALLOCATABLE
    // one; -7 becomes -4 as well, and a constant 12 is copied. EEATTR_CLASS adds the polymorphic
    // flag and leaves the length rule alone.
    struct Case {
        int32_t len;
        uint32_t flags;
        uint32_t eeflags;
        int32_t length;
        uint32_t node_flags;
    } cases[] = {
        {-2, ATTR_POINTER, 0, -2, NODE_FLAG_POINTER},
        {-2, ATTR_ALLOCATABLE, 0, -4, NODE_FLAG_ALLOCATABLE},
        {-2, ATTR_ALLOCATABLE, EEATTR_CLASS, -4, NODE_FLAG_ALLOCATABLE | NODE_FLAG_POLYMORPHIC},
        {-2, ATTR_POINTER, EEATTR_CLASS, -2, NODE_FLAG_POINTER | NODE_FLAG_POLYMORPHIC},
        {-7, 0, 0, -4, 0},
        {12, 0, 0, 12, 0},
    };
    // One specific is rewritten for each row, so all three fields are assigned each time. The
    // reference is built afresh because an evaluation writes its result into the node.
    for (const Case &c : cases) {
        p->len = c.len;
        p->flags = ATTR_EXPLICIT_TYPE | c.flags;
        p->eeflags = c.eeflags;
        Inode ref = call("(gcall (proc G_C) G)", names);
        EXPECT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1);
        EXPECT_EQ(int32_t(tree_node(ref)->length), c.length) << c.len;
        EXPECT_EQ(tree_node(ref)->flags, c.node_flags) << c.len;
    }
    // An array result takes the specific's shape; a record of rank 0 is
    // fatal.
    Symbol *v = specific(g, "G_V", {}, DT_REAL);
    // Bounds 1:3 and 1:4 give rank 2 and 3 * 4 = 12 elements, the values expected on the node.
    bounds(v, {{1, 3}, {1, 4}});
    names["G_V"] = v;
    Inode ref = call("(gcall (proc G_V) G)", names);
    EXPECT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1);
    EXPECT_EQ(tree_node(ref)->rank, 2u);
    EXPECT_EQ(nelts_from_shape(tree_node(ref)->shape), 12);
    // The array record stays attached and just its rank is cleared, so this exercises a record
    // that is present but unusable. It comes after the good evaluation because both share the same
    // specific.
    v->ai->rank = 0;
    Inode bad = call("(gcall (proc G_V) G)", names);
    EXPECT_FATAL(evfgen(bad, g, EXPR_ORDINARY), "Need array info for G_V but none available");
}

// The checks of the specific, each ending the evaluation with 0.
TEST_F(Generic, ChecksOfTheSpecific)
{
    Symbol *g = interface_fixture::generic("G");
    Symbol *p = specific(g, "F", {}, DT_REAL, 0);
    Symbol *pure_unit = entity("PU", S_PROCEDURE, DT_SUBROUTINE, 0);
    pure_unit->eflags = EATTR_PURE;
    Bindings names{{"G", g}, {"F", p}};
    // A row sets up the specific, the unit and the options, then gives the result and the complete
    // list of message numbers. With p as the unit the function refers to itself: ATTR_RECURSIVE or
    // the option allows that, but EATTR_NO_SELF_CALL overrides the option. ELEMENTAL counts as
    // pure unless IMPURE is set too. The DATA row shows that an impure function passes there.
    struct Case {
        const char *what;
        int32_t len;
        uint32_t flags, eflags;
        Symbol *unit;  // current_pu, null: SUB
        int recursive, mode, do_concurrent;
        int result;
        std::vector<int> numbers;
    } cases[] = {
        {"assumed length", -1, 0, 0, nullptr, 0, 0, 0, 0, {3117}},
        {"self, not RECURSIVE", 0, 0, 0, p, 0, 0, 0, 0, {3118}},
        {"self, recursion allowed", 0, 0, 0, p, 1, 0, 0, 1, {}},
        {"self, NON_RECURSIVE", 0, 0, EATTR_NO_SELF_CALL, p, 1, 0, 0, 0, {3118}},
        {"self, RECURSIVE", 0, ATTR_RECURSIVE, 0, p, 0, 0, 0, 1, {}},
        {"statement function", 0, 0, EATTR_PURE, nullptr, 0, EXPR_STATEMENT_FUNCTION, 0, 0, {3119}},
        {"impure from pure", 0, 0, 0, pure_unit, 0, 0, 0, 0, {3120}},
        {"pure from pure", 0, 0, EATTR_PURE, pure_unit, 0, 0, 0, 1, {}},
        {"elemental from pure", 0, 0, EATTR_ELEMENTAL, pure_unit, 0, 0, 0, 1, {}},
        {"impure elemental from pure", 0, 0, EATTR_ELEMENTAL | EATTR_IMPURE, pure_unit, 0, 0, 0, 0, {3120}},
        {"impure in DO CONCURRENT", 0, 0, 0, nullptr, 0, 0, 1, 0, {4534}},
        {"pure in DO CONCURRENT", 0, 0, EATTR_PURE, nullptr, 0, 0, 1, 1, {}},
        {"constant expression", 0, 0, EATTR_PURE, nullptr, 0, EXPR_CONSTANT, 0, 0, {3122}},
        {"specification, pure module function", 0, 0, EATTR_PURE, nullptr, 0, EXPR_SPECIFICATION, 0, 1, {}},
        {"specification, impure", 0, 0, 0, nullptr, 0, EXPR_SPECIFICATION, 0, 0, {3121}},
        {"component specification, impure", 0, 0, 0, nullptr, 0, EXPR_COMPONENT_SPEC, 0, 0, {3121}},
        {"DATA", 0, 0, 0, nullptr, 0, EXPR_DATA, 0, 1, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        p->len = c.len;
        // Length -1 means assumed length for a CHARACTER function, so the type follows the length.
        // The other rows go back to REAL, since p is shared by all of them.
        p->type = c.len == -1 ? DT_CHARACTER : DT_REAL;
        p->flags = ATTR_EXPLICIT_TYPE | c.flags;
        p->eflags = c.eflags;
        // The row's null stands for the fixture's unit. Assigning on each pass also undoes the
        // unit of the row before.
        current_pu = c.unit ? c.unit : saved_pu;
        recursive_option = c.recursive;
        do_concurrent_nesting = c.do_concurrent;
        Inode ref = call("(gcall (proc F) G)", names);
        EXPECT_EQ(evfgen(ref, g, c.mode), c.result) << c.what;
        // The whole list is compared, so an accepted reference must be silent and a refused one
        // must give exactly one message, not a series from later checks.
        EXPECT_EQ(numbers(), c.numbers) << c.what << "\n" << lines();
    }
    // The text checks below need a known state, whichever row of the table came last.
    current_pu = saved_pu;
    recursive_option = 0;
    do_concurrent_nesting = 0;

    // The texts, with the generic's and the specific's names.
    p->len = -1;
    p->type = DT_CHARACTER;
    recorded().clear();
    evfgen(call("(gcall (proc F) G)", names), g, 0);
    EXPECT_EQ(lines(), "Error: Reference via generic G to CHARACTER function F which has assumed length\n");
    // Takes back the assumed length, so that calling an impure function from a pure unit is the
    // one thing left to report.
    p->len = 0;
    p->type = DT_REAL;
    p->eflags = 0;
    current_pu = pure_unit;
    recorded().clear();
    evfgen(call("(gcall (proc F) G)", names), g, 0);
    EXPECT_EQ(lines(), "Error: Reference via generic G to impure F from pure PU\n");
    current_pu = saved_pu;

    // 3121 for an internal procedure, a statement function and one with a
    // dummy procedure, even when pure.
    for (int which = 0; which < 3; ++which) {
        // The procedure is pure, so 3121 here can come from its kind or its dummy and not from
        // purity. Its own name keeps the three specifics apart, while the binding Q is pointed at
        // the current one.
        Symbol *q = specific(g, "Q" + std::to_string(which), {}, DT_REAL, EATTR_PURE);
        if (which == 0) q->pkind = PK_INTERNAL;
        if (which == 1) q->pkind = PK_STMT_FN;
        if (which == 2) add_dummy(q, interface_fixture::dummy_procedure("DP"));
        names["Q"] = q;
        recorded().clear();
        EXPECT_EQ(evfgen(call("(gcall (proc Q) G)", names), g, EXPR_SPECIFICATION), 0) << which;
        EXPECT_EQ(numbers(), std::vector<int>{3121}) << which;
    }
}

// The ISO_C_BINDING procedures in specification expressions are a report
// only; the known functions are exempt from the mode rules and folded.
TEST_F(Generic, KnownSpecifics)
{
    Symbol *g = interface_fixture::generic("G");
    Symbol *loc = specific(g, "C_LOC_1", {}, DT_INTEGER, 0);
    // The function is not pure, which for an ordinary specific in a specification expression is
    // refused with 3121. The known code turns that into extension report 5324 and a result of 1.
    loc->proc.known_code = KNOWN_C_LOC;
    Symbol *io = specific(g, "IEEE_SUPPORT_IO_1", {}, DT_LOGICAL, 0);
    io->cdtype = CD_LOGICAL4;
    io->proc.known_code = KNOWN_IEEE_SUPPORT_IO;
    Bindings names{{"G", g}, {"L", loc}, {"I", io}};
    Inode ref = call("(gcall (proc L) G)", names);
    EXPECT_EQ(evfgen(ref, g, EXPR_SPECIFICATION), 1);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{5324, MC_EXTENSION_F2008}}));
    EXPECT_EQ(lines(), "Extension(F2008): Reference to G in specification expression\n");
    recorded().clear();
    ref = call("(gcall (proc I) G)", names);
    // An ordinary function in a constant expression is refused with 3122, even a pure one. This
    // one is folded to the logical value 1, and the node keeps its resolved reference type with
    // the constant attached.
    EXPECT_EQ(evfgen(ref, g, EXPR_CONSTANT), 1);
    EXPECT_TRUE(is_constant(ref));
    EXPECT_EQ(get_iscalar(ref), 1);
    EXPECT_EQ(tree_node(ref)->ntype, N_FUNCTION_REFERENCE_2);
    EXPECT_TRUE(recorded().empty()) << lines();
}

// An intrinsic specific is evaluated in the plain form, each time, and the
// resolved form rebuilt.
TEST_F(Generic, IntrinsicSpecificEvaluatedPlainAndRewrittenBack)
{
    Symbol *g = interface_fixture::generic("SIN");
    Symbol *sin = specific(g, "SIN", {interface_fixture::real("X")}, DT_REAL, 0);
    sin->pkind = PK_INTRINSIC;
    // For an intrinsic specific len holds the code of the intrinsic and not a character length.
    sin->len = GENERIC_SIN;
    // The specific and the generic are both called SIN, so the specific needs another key for the
    // builder's text to tell them apart.
    Bindings names{{"SIN", g}, {"SIN_", sin}, {"x", variable("x", DT_REAL, CD_REAL4)}};
    Inode ref = call("(gcall (proc SIN_) SIN x)", names);
    ASSERT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1) << lines();
    const std::string first = dump(ref);
    EXPECT_EQ(tree_node(ref)->ntype, N_FUNCTION_REFERENCE_2);
    // The intrinsic evaluated the plain reference for good.
    EXPECT_NE(tree_node(ref)->flags & NODE_FLAG_INTRINSIC_DONE, 0u);
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_REAL4));
    // Going to the plain form takes the specific's leaf out and coming back puts it in again. The
    // equal dump and the count of one leaf show that repeated evaluation neither loses nor piles
    // up leaves.
    ASSERT_EQ(evfgen(ref, nullptr, EXPR_ORDINARY), 1);
    EXPECT_EQ(dump(ref), first);
    int leaves = 0;
    for (Inode d = expr_builder::daughter(ref, 0); d; d = NEXT(d)) leaves += tree_node(d)->ntype == N_PROCEDURE_NAME;
    EXPECT_EQ(leaves, 1);
    // A refusal leaves the plain reference: the actual, retyped INTEGER,
    // no longer fits SIN.
    Inode x = 0;
    // The actual is the last daughter, so x holds it when the walk ends. Walking to the end avoids
    // depending on how many leaves come before it.
    for (Inode d = expr_builder::daughter(ref, 0); d; d = NEXT(d)) x = d;
    // Writes the attributes directly, since evaluating the actual again would restore its REAL
    // type from the symbol.
    SET_TYPE_INFO(x, CD_INTEGER4, DT_INTEGER, 4, 0, 0);
    EXPECT_EQ(evfgen(ref, nullptr, EXPR_ORDINARY), 0);
    EXPECT_EQ(tree_node(ref)->ntype, N_FUNCTION_REFERENCE);
    // The first daughter is the generic's name again: the specific's leaf was taken out for the
    // plain evaluation and, after the refusal, is not put back.
    EXPECT_EQ(tree_node(expr_builder::daughter(ref, 0))->ntype, N_NAME);
}

TEST_F(Generic, BozActuals)
{
    Symbol *g = interface_fixture::generic("G");
    Symbol *f = specific(g, "F", {interface_fixture::integer("X")}, DT_INTEGER);
    // An intrinsic conversion takes a BOZ actual silently, whereas the user's function F takes the
    // same actual with an extension report. Both evaluations succeed.
    Symbol *conv = specific(g, "REAL", {interface_fixture::integer("X")}, DT_REAL, 0);
    conv->pkind = PK_INTRINSIC;
    conv->len = GENERIC_REAL;
    Bindings names{{"G", g}, {"F", f}, {"R", conv}, {"b", variable("b")}};
    for (const char *tree : {"(gcall (proc F) G b)", "(gcall (proc R) G b)"}) {
        recorded().clear();
        Inode ref = call(tree, names);
        // Daughter 0 is the specific's leaf, 1 the generic's name and 2 the actual. The type is
        // overwritten after call() because evaluating b there gives it its declared type.
        Inode b = expr_builder::daughter(ref, 2);
        tree_node(b)->type = DT_BOZ;
        EXPECT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1) << tree;
        std::vector<std::pair<int, int>> expected;
        // Index 13 is the letter after "(gcall (proc ", which has 13 characters: F for the user's
        // function, R for the intrinsic.
        if (tree[13] == 'F') expected = {{4382, MC_EXTENSION_ZUN}};
        EXPECT_EQ(messages(), expected) << tree;
    }
}

// The variables among the actuals in the restricted modes.
TEST_F(Generic, VariablesInRestrictedModes)
{
    Symbol *g = interface_fixture::generic("G");
    Symbol *f = specific(g, "F", {interface_fixture::integer("X")}, DT_INTEGER);  // pure, no enquiry
    // An intrinsic is needed where a user function would itself be refused: with 3122 in a
    // constant expression and 3119 in a statement function. With ABS the outcome depends on the
    // variable alone.
    Symbol *abs_ = specific(g, "ABS", {interface_fixture::integer("X")}, DT_INTEGER, 0);
    abs_->pkind = PK_INTRINSIC;
    abs_->len = GENERIC_ABS;
    Symbol *size = specific(g, "SIZE", {interface_fixture::integer("X", 1)}, DT_INTEGER, 0);
    size->pkind = PK_INTRINSIC;
    size->len = GENERIC_SIZE;
    Symbol *v = variable("v");
    Symbol *d = dummy("d");
    Symbol *o = dummy("o");
    o->flags |= ATTR_OPTIONAL;
    Symbol *arr = dummy("arr");
    bounds(arr, {{1, 3}});
    Symbol *oarr = dummy("oarr");
    bounds(oarr, {{1, 3}});
    oarr->flags |= ATTR_OPTIONAL;
    Symbol *c = variable("c");
    c->storage_class = STG_COMMON;
    Symbol *la = variable("la");
    bounds(la, {{1, 3}});
    Bindings names{{"G", g}, {"F", f}, {"A", abs_}, {"S", size}, {"v", v}, {"d", d}, {"o", o},
                   {"arr", arr}, {"oarr", oarr}, {"c", c}, {"la", la}};
    Symbol *unit = current_pu;
    // The messages are compared with their class, because 3043 is a report that leaves the result
    // 1 while 3044 to 3047 are errors that make it 0. The same argument can pass silently in an
    // ordinary unit and be reported in an ELEMENTAL one, as the rows for F(d) show.
    struct Case {
        const char *tree;
        int mode;
        bool elemental_unit;
        int result;
        std::vector<std::pair<int, int>> messages;
    } cases[] = {
        {"(gcall (proc F) G v)", EXPR_SPECIFICATION, false, 0, {{3044, MC_ERROR}}},
        {"(gcall (proc F) G v)", EXPR_COMPONENT_SPEC, false, 0, {{3045, MC_ERROR}}},
        {"(gcall (proc A) G v)", EXPR_CONSTANT, false, 0, {{3046, MC_ERROR}}},
        {"(gcall (proc F) G v)", EXPR_DATA, false, 0, {{3047, MC_ERROR}}},
        // A statement-function definition restricts no variable.
        {"(gcall (proc A) G v)", EXPR_STATEMENT_FUNCTION, false, 1, {}},
        {"(gcall (proc F) G v)", EXPR_ORDINARY, false, 1, {}},
        // Specification expressions: dummies and COMMON are accepted.
        {"(gcall (proc F) G d)", EXPR_SPECIFICATION, false, 1, {}},
        {"(gcall (proc F) G c)", EXPR_SPECIFICATION, false, 1, {}},
        {"(gcall (proc F) G o)", EXPR_SPECIFICATION, false, 0, {{3044, MC_ERROR}}},
        // An enquiry takes any variable (a local array here).
        {"(gcall (proc S) G la)", EXPR_SPECIFICATION, false, 1, {}},
        // In an ELEMENTAL unit: a dummy to a bounds enquiry is a report,
        // an OPTIONAL one nothing; a dummy to a non-enquiry a report too.
        {"(gcall (proc S) G arr)", EXPR_SPECIFICATION, true, 1, {{3043, MC_EXTENSION_F2008}}},
        {"(gcall (proc S) G oarr)", EXPR_SPECIFICATION, true, 1, {}},
        {"(gcall (proc F) G d)", EXPR_SPECIFICATION, true, 1, {{3043, MC_EXTENSION_F2008}}},
    };
    for (const Case &k : cases) {
        recorded().clear();
        // Set on the current unit for each row, so an ELEMENTAL row does not affect the next. The
        // flag is cleared after the loop, before the text check.
        unit->eflags = k.elemental_unit ? EATTR_ELEMENTAL : 0;
        Inode ref = call(k.tree, names);
        EXPECT_EQ(evfgen(ref, g, k.mode), k.result) << k.tree << " mode " << k.mode;
        EXPECT_EQ(messages(), k.messages) << k.tree << " mode " << k.mode << "\n" << lines();
    }
    unit->eflags = 0;
    recorded().clear();
    evfgen(call("(gcall (proc F) G v)", names), g, EXPR_DATA);
    EXPECT_EQ(lines(), "Error: v is not permitted in a DATA-implied-DO\n");
}

TEST_F(Generic, Workshare)
{
    Symbol *g = interface_fixture::generic("G");
    Symbol *f = specific(g, "F", {}, DT_REAL, 0);
    Bindings names{{"G", g}, {"F", f}};
    // A nonzero node is what tells the evaluation that it is inside a WORKSHARE region, and an
    // empty one is enough. TearDown sets it back to 0.
    OpenMP_workshare_region_node = PT_create(N_OMP_WORKSHARE, 0);
    // The specific must be ELEMENTAL and not IMPURE. A function that is not elemental gives 4936,
    // an impure elemental one 4935, and both are refused in ordinary mode.
    struct Case {
        uint32_t eflags;
        int result;
        std::vector<int> numbers;
    } cases[] = {
        {0, 0, {4936}},
        {EATTR_ELEMENTAL | EATTR_IMPURE, 0, {4935}},
        {EATTR_ELEMENTAL, 1, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        f->eflags = c.eflags;
        EXPECT_EQ(evfgen(call("(gcall (proc F) G)", names), g, EXPR_ORDINARY), c.result) << c.eflags;
        EXPECT_EQ(numbers(), c.numbers) << lines();
    }
}

// ---------------------------------------------------------------------------
// Type-bound generics.

class Type_bound : public Generic {
protected:
    Symbol *type = nullptr;
    // The type's handle, which serves as both type and compact type for the object and for the
    // passed dummy. The two must agree for the object to match SELF.
    uint32_t t = 0;
    void SetUp() override
    {
        Generic::SetUp();
        type = derived_type("T");
        t = handle(type);
    }
    // A binding stands between the generic and the procedure: the generic lists bindings, and each
    // leads to its procedure. The pass name says which dummy receives the object; PASS_DEFAULT is
    // used where SELF is the first dummy.
    Symbol *binding(const std::string &name, Symbol *procedure, Stringptr pass)
    {
        Symbol *b = symbol_fixtures::sym(name, S_TBP, nullptr);
        b->tbp.procedure = procedure;
        b->tbp.pass_name = pass;
        return b;
    }
    Symbol *generic_binding(const std::string &name, const std::vector<Symbol *> &bindings)
    {
        Symbol *g = symbol_fixtures::sym(name, S_GENERIC, nullptr);
        // Points at the link to fill next, first the list's head and then the last cell's next.
        // Cells are thus appended in the order of the vector, without a special case for the
        // first.
        Symbol_cell **at = &g->gen.specifics;
        for (Symbol *b : bindings) {
            auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
            *cell = Symbol_cell{b, nullptr};
            *at = cell;
            at = &cell->next;
        }
        return g;
    }
    // obj%g(actuals): the reference over the designator.
    Inode reference(Symbol *g, const std::vector<Inode> &actuals)
    {
        Symbol *obj = symbol_fixtures::sym("OBJ", S_VARIABLE, nullptr);
        obj->type = obj->cdtype = t;
        Inode o = PT_leaf(N_NAME, int64_t(find_symptr(obj)));
        set_attributes(o, {t, t, 0, 0, 0, 0, 0});
        Inode d = PT_new2(N_COMPONENT, o, PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(g))));
        Inode ref = PT_new(N_FUNCTION_REFERENCE, d);
        for (Inode a : actuals) PT_appsub(ref, a);
        return ref;
    }
    Inode real_actual()
    {
        // The serial number gives a new variable, u1, u2 and so on, per call, so references built
        // in one test do not share an actual's symbol.
        Inode a = PT_leaf(N_NAME, int64_t(find_symptr(variable("u" + std::to_string(++serial), DT_REAL, CD_REAL4))));
        set_attributes(a, {CD_REAL4, DT_REAL, 0, 0, 0, 0, 0});
        return a;
    }
    int serial = 0;
};

TEST_F(Type_bound, ObjectPutBackAfterSuccessAndAfterFailure)
{
    using interface_fixture::real;
    // SELF is the second dummy, so the object has to be placed after the actual for X. A passed
    // object that is first would not show whether the pass name is followed.
    Symbol *p = interface_fixture::procedure("P", {Dummy{"X", DT_REAL, CD_REAL4}, Dummy{"SELF", t, t}}, DT_REAL);
    Symbol *b = binding("B", p, mkstring("SELF"));
    Symbol *g = generic_binding("G", {b});
    Symbol *pure_unit = entity("PU", S_PROCEDURE, DT_SUBROUTINE, 0);
    pure_unit->eflags = EATTR_PURE;

    // Success: 219, the object back in the designator before the leaf.
    Inode ref = reference(g, {real_actual()});
    ASSERT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1) << lines();
    EXPECT_EQ(tree_node(ref)->ntype, N_FUNCTION_REFERENCE_2);
    Inode d = expr_builder::daughter(ref, 0);
    // The chosen binding's leaf now sits between the object and the generic's name. The next two
    // checks show that the reference has just the designator and the actual for X, so no copy of
    // the object remains among the arguments.
    EXPECT_EQ(dump(d), "(175 (171:OBJ t=T) (215:B) (207:G))");
    EXPECT_EQ(NEXT(d), expr_builder::daughter(ref, 1));
    EXPECT_EQ(NEXT(expr_builder::daughter(ref, 1)), 0u);
    EXPECT_EQ(tree_node(ref)->type, DT_REAL);
    // A second evaluation follows the binding to P: the same tree.
    const std::string first = dump(ref);
    EXPECT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1);
    EXPECT_EQ(dump(ref), first);

    // Failures after the object moved, as a keyword actual or
    // positionally: the tree below the node is the tree before.
    struct Case {
        const char *what;
        Symbol *unit;
        int do_concurrent;
        int mode;
        std::vector<int> numbers;
    } cases[] = {
        {"impure from pure", pure_unit, 0, EXPR_ORDINARY, {3120}},
        {"DO CONCURRENT", nullptr, 1, EXPR_ORDINARY, {4533}},
        {"constant expression", nullptr, 0, EXPR_CONSTANT, {3122}},
    };
    for (const Case &c : cases) {
        for (int keyword = 0; keyword < 2; ++keyword) {
            recorded().clear();
            current_pu = c.unit ? c.unit : saved_pu;
            do_concurrent_nesting = c.do_concurrent;
            Inode u = real_actual();
            // The second pass writes the actual as X=u. An object placed after a keyword actual
            // cannot be positional, so it takes a different path in and must be taken out again
            // just as completely.
            if (keyword) u = PT_new2(N_KEYWORD_ARGUMENT, PT_leaf(N_ARGUMENT_KEYWORD, int64_t(mkstring("X"))), u);
            Inode r = reference(g, {u});
            const std::string before = below(r);
            EXPECT_EQ(evfgen(r, g, c.mode), 0) << c.what;
            EXPECT_EQ(numbers(), c.numbers) << c.what << "\n" << lines();
            EXPECT_EQ(below(r), before) << c.what;
            EXPECT_EQ(tree_node(r)->ntype, N_FUNCTION_REFERENCE) << c.what;
        }
    }
    current_pu = saved_pu;
    do_concurrent_nesting = 0;
    recorded().clear();
    // The texts name different things: the constant-expression message gives the procedure P, the
    // DO CONCURRENT message gives the binding B.
    evfgen(reference(g, {real_actual()}), g, EXPR_CONSTANT);
    EXPECT_EQ(lines(), "Error: Reference to non-intrinsic function P via generic G in constant expression\n");
    do_concurrent_nesting = 1;
    recorded().clear();
    evfgen(reference(g, {real_actual()}), g, EXPR_ORDINARY);
    EXPECT_NE(lines().find("Reference via generic type-bound procedure G to impure type-bound procedure B within"),
              std::string::npos) << lines();
}

TEST_F(Type_bound, NoMatchingBinding)
{
    // The object fits SELF, but the REAL actual does not fit the INTEGER N, so the only binding
    // fails. The full dump is compared here, including the reference node, because nothing may be
    // written when no binding is chosen.
    Symbol *p = interface_fixture::procedure("P", {Dummy{"SELF", t, t}, interface_fixture::integer("N")}, DT_REAL);
    Symbol *g = generic_binding("G", {binding("B", p, PASS_DEFAULT)});
    Inode ref = reference(g, {real_actual()});
    const std::string before = dump(ref);
    EXPECT_EQ(evfgen(ref, g, EXPR_ORDINARY), 0);
    EXPECT_EQ(lines(), "Error: No specific match for reference to generic type-bound procedure G\n");
    EXPECT_EQ(dump(ref), before);
}

// An ELEMENTAL binding evaluated again: its rank from the arguments after
// the designator.
TEST_F(Type_bound, ElementalBindingEvaluatedAgain)
{
    Symbol *p = interface_fixture::procedure("P", {Dummy{"SELF", t, t}, interface_fixture::real("X")}, DT_REAL,
                                             EATTR_ELEMENTAL);
    // X, the second in the dummy list, is marked ELEMENTAL as well as the procedure, since it is
    // the dummy that receives the array.
    p->proc.dummies->next->sym->eflags |= EATTR_ELEMENTAL;
    Symbol *g = generic_binding("G", {binding("B", p, PASS_DEFAULT)});
    Inode a = real_actual();
    // Rank and shape are set together to make the actual a vector of 4 elements. The scalar object
    // adds no rank, so the result's rank of 1 has to come from this argument.
    tree_node(a)->rank = 1;
    tree_node(a)->shape = mkvshape(4);
    Inode ref = reference(g, {a});
    ASSERT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1) << lines();
    EXPECT_EQ(tree_node(ref)->rank, 1u);
    const std::string first = dump(ref);
    // In the resolved form the object is back inside the designator, so the arguments are arranged
    // differently from the first evaluation. Rank and shape must still come out the same.
    ASSERT_EQ(evfgen(ref, g, EXPR_ORDINARY), 1) << lines();
    EXPECT_EQ(dump(ref), first);
}

} // namespace
