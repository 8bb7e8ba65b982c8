// Values for procedure pointer components: what the value designates,
// its result characteristics against the component's interface, the
// dummy-argument count, and the rule by which a procedure name keeps a
// constant constructor constant.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "constructor_fixture.h"
#include "core/type_spec.h"
#include "expr/constructor_checks.h"
#include "symbols/implicit.h"

namespace {

using namespace constructor_fixture;

// The fixture builds a derived type T with three procedure pointer components and feeds hand-made
// values to check_procedure_component_value, which answers with a Stage and leaves messages in the
// recorder. SetUp makes an interface for a subroutine, an INTEGER function and a CHARACTER
// function, and ties a component to each. Tests derive a candidate procedure from an interface
// with like, spoil one property, wrap it in a leaf with name_of and pass it to check. The tables
// compare the stage and the recorded messages, so the recorder has to be cleared between rows. The
// last test asks procedure_target_keeps_constant directly instead.
class ProcedureComponentValues : public Constructors {
protected:
    // The type whose constructor is being checked; check hands it to the Context, and its name T
    // appears in the expected message texts.
    Symbol *t = nullptr;
    // Interfaces: ISUB has the two dummies A and B, IFUN is an INTEGER function of one dummy X,
    // ICHR is a CHARACTER function of length 8 without dummies.
    Symbol *isub = nullptr, *ifun = nullptr, *ichr = nullptr;
    // PS, PF and PC8 are the components whose interfaces are ISUB, IFUN and ICHR, in that order.
    Symbol *ps = nullptr, *pf = nullptr, *pc8 = nullptr;
    void SetUp() override
    {
        Constructors::SetUp();
        t = defined_type("T");
        isub = procedure("ISUB", PK_INTERFACE);
        dummy_of(isub, "A");
        dummy_of(isub, "B");
        ifun = procedure("IFUN", PK_INTERFACE, DT_INTEGER, CD_INTEGER4, ATTR_EXPLICIT_TYPE);
        dummy_of(ifun, "X");
        ichr = procedure("ICHR", PK_INTERFACE, DT_CHARACTER, CD_CHARACTER, ATTR_EXPLICIT_TYPE);
        // The length is stored twice, here on the interface and below on PC8. check passes on the
        // length of the component, so both have to agree for PC8 to be a consistent declaration.
        ichr->len = 8;
        ps = procedure_component(t, "PS", isub);
        pf = procedure_component(t, "PF", ifun, DT_INTEGER, CD_INTEGER4);
        pf->flags = ATTR_EXPLICIT_TYPE;
        pc8 = procedure_component(t, "PC8", ichr, DT_CHARACTER, CD_CHARACTER);
        pc8->flags = ATTR_EXPLICIT_TYPE;
        pc8->len = 8;
    }
    // A name leaf of the procedure, designating it.
    Inode name_of(Symbol *p, uint32_t flags = NODE_FLAG_PROCEDURE)
    {
        // The leaf is not evaluated. Its type, kind and flags are copied from the symbol by hand,
        // so a symbol must have its final type before it comes here. Passing 0 for the flags gives
        // a leaf that does not count as a procedure.
        Inode n = build("v", {{"v", p}});
        set_attributes(n, {p->cdtype, p->type, uint32_t(p->kind), 0, 0, 0, flags});
        return n;
    }
    Stage check(Symbol *component, Inode value, int mode = EXPR_ORDINARY)
    {
        // The Context lives only for this call, so one check hands no context state to the next.
        Context c(t, mode);
        // The resolved characteristics are read from the component at the time of the call; a test
        // that wants another length sets it on the component first.
        Resolved_component r{component->kind, component->len, component->cdtype};
        return check_procedure_component_value(c.get(), component, value, r);
    }
    // A module procedure with the dummies of the interface (one list).
    Symbol *like(Symbol *interface, const std::string &name)
    {
        // Type, class and flags are copied by value, so a test may change them on the new
        // procedure without touching the interface. Array bounds and the eeflags are not copied; a
        // test needing them sets them itself.
        Symbol *p = procedure(name, PK_MODULE, interface->type, interface->cdtype, interface->flags);
        p->len = interface->len;
        // The dummy list is shared by pointer. Whoever wants other dummies has to detach the list
        // before adding any, as ArgumentCounts does.
        p->proc.dummies = interface->proc.dummies;
        p->proc.n_dummies = interface->proc.n_dummies;
        return p;
    }
};

TEST_F(ProcedureComponentValues, WhatTheValueDesignates)
{
    // The binding is made once, outside the rows, because its kind S_TBP alone decides the answer
    // and no other row uses its name.
    Symbol *tbp = entity("BINDING", S_TBP, DT_SUBROUTINE, 0);
    // The value is a function, not a ready tree, because rows reuse names: MS and EXT each occur
    // twice. Calling it inside the loop creates the symbols in the scope made for that row.
    struct Row {
        const char *what;
        std::function<Inode()> value;
        // A reject ends the checks for the value, go_on leaves it to the checks that follow, and
        // accept, expected for NULL alone, needs no further comparison.
        Stage stage;
        // Pairs of message number and message class. The rejected rows expect class 3, while the
        // internal procedure gets class 15 and still goes on.
        std::vector<std::pair<int, int>> messages;
    } rows[] = {
        {"a module subroutine of the same interface", [&] { return name_of(like(isub, "MS")); }, Stage::go_on, {}},
        {"a value that is not a procedure", [&] { return name_of(like(isub, "MS"), 0); }, Stage::reject,
         {{4683, 3}}},
        {"a NULL reference", [&] {
             Inode n = null_reference();
             // The flags are set by hand, since the check looks at the attributes of the node and
             // nothing evaluates the tree here.
             tree_node(n)->flags = NODE_FLAG_POINTER | NODE_FLAG_PROCEDURE | NODE_FLAG_CONSTANT;
             return n;
         }, Stage::accept, {}},
        {"a statement function", [&] { return name_of(procedure("SF", PK_STMT_FN)); }, Stage::reject, {{4692, 3}}},
        {"an abstract interface", [&] {
             // like yields a module procedure, so the kind has to be changed back. An interface
             // counts as abstract through EEATTR_ABSTRACT here and through the kind PK_ABSTRACT in
             // the next row; both lead to 4694.
             Symbol *a = like(isub, "ABS");
             a->pkind = PK_INTERFACE;
             a->eeflags = EEATTR_ABSTRACT;
             return name_of(a);
         }, Stage::reject, {{4694, 3}}},
        {"an abstract interface read from a file", [&] {
             Symbol *a = like(isub, "ABS");
             a->pkind = PK_ABSTRACT;
             return name_of(a);
         }, Stage::reject, {{4694, 3}}},
        {"an external neither invoked nor EXTERNAL", [&] { return name_of(procedure("EXT", PK_IMPLICIT_EXTERNAL)); },
         Stage::reject, {{4696, 3}}},
        {"an EXTERNAL procedure", [&] {
             // The kind is the same as in the row before. ATTR_DECLARED_PROC is what turns the
             // 4696 into a silent go_on.
             return name_of(procedure("EXT", PK_IMPLICIT_EXTERNAL, DT_SUBROUTINE, 0, ATTR_DECLARED_PROC));
         }, Stage::go_on, {}},
        {"an intrinsic that cannot be passed", [&] { return name_of(intrinsic("CHAR", GENERIC_CHAR, DT_CHARACTER)); },
         Stage::reject, {{4697, 3}}},
        {"a generic intrinsic name without a specific of its own",
         [&] { return name_of(intrinsic("ERFC", GENERIC_ERFC, DT_REAL)); }, Stage::reject, {{3995, 3}}},
        {"a type-bound procedure", [&] { return name_of(tbp); }, Stage::reject, {{4695, 3}}},
        {"an internal procedure: noted, then checked", [&] {
             // Only the kind differs from the module procedure of the first row, so the message
             // 4693 can come from nothing else.
             Symbol *p = like(isub, "INTERNAL");
             p->pkind = PK_INTERNAL;
             return name_of(p);
         }, Stage::go_on, {{4693, 15}}},
        {"another object's procedure pointer component", [&] {
             // Q belongs to a second type U, which shows that the value may come from a component
             // of another type as long as its interface is the same ISUB.
             Symbol *u = defined_type("U");
             procedure_component(u, "Q", isub);
             // X is declared in the scope of the row before the tree is built, since build gets no
             // binding for it here.
             variable("X", handle(u), handle(u));
             Inode n = build("(% x q)");
             // PROCEDURE and POINTER together mark the component reference as a procedure pointer;
             // without the first flag the value would be no procedure, as in the second row.
             tree_node(n)->flags = NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER;
             return n;
         }, Stage::go_on, {}},
        {"a reference to a function returning a procedure pointer", [&] {
             // The flags on the call node, not the type of F, say that the reference yields a
             // procedure pointer. It goes on without a message although F itself is an INTEGER
             // function and PS takes a subroutine.
             Inode n = build("(call f)", {{"f", like(ifun, "F")}});
             tree_node(n)->flags = NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER;
             return n;
         }, Stage::go_on, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A scope per row, named by its index (U0, U1 and so on), keeps the two MS and the two EXT
        // apart.
        current_scope = symbol_fixtures::unit_scope(global_scope, "U" + std::to_string(&row - rows), PK_EXTERNAL);
        recorded().clear();
        // The value is built after the recorder was cleared, so the expected list also proves that
        // building it reports nothing.
        EXPECT_EQ(check(ps, row.value()), row.stage);
        EXPECT_EQ(messages(), row.messages);
    }
}

// Compares the type and the character length of the function result with those of the component.
// Lengths lead to an error only when both are known to differ or are of different sorts; what only
// the running program can tell goes on.
TEST_F(ProcedureComponentValues, ResultTypeAndLength)
{
    current_scope = unit;
    // CIMP has no type of its own and must get CHARACTER of length 5 from this rule for the letter
    // C.
    implicit_spec(mkstring("C"), 0, Type_spec{DT_CHARACTER, 5, 0}, 0);
    // Components of assumed, deferred and expression length.
    Symbol *pca = procedure_component(t, "PCA", nullptr, DT_CHARACTER, CD_CHARACTER);
    pca->flags = ATTR_EXPLICIT_TYPE;
    // One signed field holds all sorts of length: a count such as 8, the markers LEN_ASSUMED and
    // LEN_DEFERRED, and a negative value such as -10 for a length given by an expression.
    pca->len = int32_t(LEN_ASSUMED);
    Symbol *pcd = procedure_component(t, "PCD", ichr, DT_CHARACTER, CD_CHARACTER);
    pcd->flags = ATTR_EXPLICIT_TYPE;
    pcd->len = int32_t(LEN_DEFERRED);
    Symbol *pce = procedure_component(t, "PCE", ichr, DT_CHARACTER, CD_CHARACTER);
    pce->flags = ATTR_EXPLICIT_TYPE;
    pce->len = -10;
    // Makes a CHARACTER function of the given length. ATTR_INVOKED matters for the row that passes
    // PK_IMPLICIT_EXTERNAL: without it the external would be refused with 4696 before its length
    // is looked at.
    auto chr = [&](const std::string &name, int32_t len, int pkind = PK_MODULE) {
        Symbol *p = procedure(name, pkind, DT_CHARACTER, CD_CHARACTER, ATTR_EXPLICIT_TYPE | ATTR_INVOKED);
        p->len = len;
        return p;
    };
    struct Row {
        const char *what;
        Symbol *component;
        // Yields the symbol only; the loop wraps it in a leaf, after the row has finished changing
        // its type.
        std::function<Symbol *()> value;
        Stage stage;
        std::vector<int> messages;
    } rows[] = {
        {"a subroutine for a function component", pf, [&] { return like(isub, "MS"); }, Stage::reject, {4685}},
        {"a function for a subroutine component", ps, [&] { return like(ifun, "MF"); }, Stage::reject, {4684}},
        {"a REAL function for an INTEGER function component", pf, [&] {
             // The copy starts as INTEGER and is made REAL before name_of reads it, so that symbol
             // and leaf agree on the type.
             Symbol *r = like(ifun, "RF");
             r->type = DT_REAL;
             r->cdtype = CD_REAL4;
             return r;
         }, Stage::reject, {4686}},
        {"lengths 5 and 8", pc8, [&] { return chr("C5", 5); }, Stage::reject, {4687}},
        {"a deferred-length function", pc8, [&] { return chr("CD", int32_t(LEN_DEFERRED)); }, Stage::reject, {4688}},
        {"a deferred-length component", pcd, [&] { return chr("C5", 5); }, Stage::reject, {4689}},
        {"a variable-length function", pc8, [&] { return chr("CV", -10); }, Stage::reject, {4690}},
        {"a variable-length component", pce, [&] { return chr("C5", 5); }, Stage::reject, {4691}},
        {"an assumed-length component: compared when it runs", pca, [&] { return chr("C5", 5); }, Stage::go_on, {}},
        {"an assumed-length function: compared when it runs", pc8, [&] { return chr("CA", int32_t(LEN_ASSUMED)); },
         Stage::go_on, {}},
        {"a variable length without explicit interface", pc8,
         [&] { return chr("CX", -10, PK_IMPLICIT_EXTERNAL); }, Stage::go_on, {}},
        {"both lengths expressions", pce, [&] { return chr("CV", -12); }, Stage::go_on, {}},
        {"an untyped external of implicit length 5", pc8,
         [&] { return procedure("CIMP", PK_IMPLICIT_EXTERNAL, DT_SUBROUTINE, 0, ATTR_INVOKED); }, Stage::reject,
         {4687}},
        {"an untyped external of implicit length 5 for an assumed-length component", pca,
         [&] { return procedure("CIMP", PK_IMPLICIT_EXTERNAL, DT_SUBROUTINE, 0, ATTR_INVOKED); }, Stage::go_on, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        current_scope = symbol_fixtures::unit_scope(global_scope, "U" + std::to_string(&row - rows), PK_EXTERNAL);
        // The rule given to unit above is repeated because each row runs in a new scope. The CIMP
        // rows depend on it: length 5 against 8 gives 4687, against an assumed length nothing.
        implicit_spec(mkstring("C"), 0, Type_spec{DT_CHARACTER, 5, 0}, 0);
        recorded().clear();
        EXPECT_EQ(check(row.component, name_of(row.value())), row.stage);
        EXPECT_EQ(numbers(), row.messages);
    }
    // The loop leaves the scope of its last row current. Back in unit, the names MS and C5 can be
    // declared once more for the text check.
    current_scope = unit;
    recorded().clear();
    check(pf, name_of(like(isub, "MS")));
    check(pc8, name_of(chr("C5", 5)));
    // The texts name the component by its own type and length, 8, and the value by its length, 5.
    EXPECT_EQ(lines(), "Error: Value for INTEGER function pointer component PF in constructor for type T is a "
                       "SUBROUTINE\n"
                       "Error: Value for character length 8 function pointer component PC8 in constructor for "
                       "type T is a length 5 function\n");
}

// Compares rank, extents and attributes of the function result. Most differences have two numbers,
// one for each side that has the property alone, so the rows come in pairs.
TEST_F(ProcedureComponentValues, ResultCharacteristics)
{
    // Gives the symbol its bounds in place and returns it, so that the call can stand inside a row
    // expression.
    auto array = [](Symbol *s, std::vector<std::pair<int64_t, int64_t>> dims) {
        bounds(s, dims);
        return s;
    };
    // IFA is IFUN with the result bounds 1:3. It takes over the dummies of IFUN, which keeps the
    // argument count equal and leaves the result as the sole difference.
    Symbol *ifa = array(procedure("IFA", PK_INTERFACE, DT_INTEGER, CD_INTEGER4, ATTR_EXPLICIT_TYPE), {{1, 3}});
    ifa->proc.dummies = ifun->proc.dummies;
    ifa->proc.n_dummies = ifun->proc.n_dummies;
    Symbol *ifv = procedure("IFV", PK_INTERFACE, DT_INTEGER, CD_INTEGER4, ATTR_EXPLICIT_TYPE);
    // The bound 3 stays stored, but the kind BOUND_EXPRESSION marks the upper bound as variable,
    // so the extent is not known as 3.
    array(ifv, {{1, 3}})->ai->dims[0].upper_kind = BOUND_EXPRESSION;
    ifv->proc.dummies = ifun->proc.dummies;
    ifv->proc.n_dummies = ifun->proc.n_dummies;
    // Adds a component to T whose interface is a changed copy of the given one. The copy, for
    // example IFA2 for IFA, receives the extra flags, so IFUN and IFA stay unspoiled for later
    // rows.
    auto with_interface = [&](Symbol *i, uint32_t flags, uint32_t eeflags = 0, const std::string &name = "C") {
        Symbol *i2 = like(i, std::string(strptr_to_charp(i->name)) + "2");
        i2->pkind = PK_INTERFACE;
        // like leaves the array bounds out, so they are shared here; otherwise the copy of IFA
        // would be scalar.
        i2->ai = i->ai;
        i2->flags |= flags;
        i2->eeflags |= eeflags;
        Symbol *c = procedure_component(t, name, i2, DT_INTEGER, CD_INTEGER4);
        // The component itself gets no more than ATTR_EXPLICIT_TYPE. A message about ALLOCATABLE
        // or POINTER therefore shows that the attribute was read from the interface.
        c->flags = ATTR_EXPLICIT_TYPE;
        return c;
    };
    struct Row {
        const char *what;
        // A function as well, since with_interface declares a symbol and should do so in the scope
        // of the row.
        std::function<Symbol *()> component;
        std::function<Symbol *()> value;
        Stage stage;
        std::vector<int> messages;
    } rows[] = {
        {"the same characteristics", [&] { return pf; }, [&] { return like(ifun, "V"); }, Stage::go_on, {}},
        {"an array interface, a scalar value", [&] { return with_interface(ifa, 0); },
         [&] { return like(ifun, "V"); }, Stage::reject, {4708}},
        {"a scalar interface, an array value", [&] { return pf; }, [&] { return array(like(ifun, "V"), {{1, 3}}); },
         Stage::reject, {4709}},
        {"ranks 1 and 2", [&] { return with_interface(ifa, 0); },
         [&] { return array(like(ifun, "V"), {{1, 3}, {1, 2}}); }, Stage::reject, {4710}},
        {"an ALLOCATABLE interface", [&] { return with_interface(ifun, ATTR_ALLOCATABLE); },
         [&] { return like(ifun, "V"); }, Stage::reject, {4711}},
        {"a POINTER interface", [&] { return with_interface(ifun, ATTR_POINTER); }, [&] { return like(ifun, "V"); },
         Stage::reject, {4712}},
        {"a POINTER value", [&] { return pf; }, [&] {
             // The flag is added to the fresh copy; IFUN, the other side of the comparison, keeps
             // its own.
             Symbol *v = like(ifun, "V");
             v->flags |= ATTR_POINTER;
             return v;
         }, Stage::reject, {4714}},
        {"an ALLOCATABLE value", [&] { return pf; }, [&] {
             Symbol *v = like(ifun, "V");
             v->flags |= ATTR_ALLOCATABLE;
             return v;
         }, Stage::reject, {4713}},
        {"a polymorphic interface", [&] { return with_interface(ifun, 0, EEATTR_CLASS); },
         [&] { return like(ifun, "V"); }, Stage::reject, {5656}},
        {"a polymorphic value", [&] { return pf; }, [&] {
             Symbol *v = like(ifun, "V");
             v->eeflags |= EEATTR_CLASS;
             return v;
         }, Stage::reject, {5657}},
        {"extents 3 and 4", [&] { return with_interface(ifa, 0); }, [&] { return array(like(ifun, "V"), {{1, 4}}); },
         Stage::reject, {4715}},
        {"extent 3 and a variable extent", [&] { return with_interface(ifa, 0); }, [&] {
             // The stored upper bound is 4, but the extent counts as variable. Hence the row
             // expects 4716 and not the 4715 of the row with a constant 4.
             Symbol *v = array(like(ifun, "V"), {{1, 4}});
             v->ai->dims[0].upper_kind = BOUND_EXPRESSION;
             return v;
         }, Stage::reject, {4716}},
        {"a variable extent and extent 3", [&] { return with_interface(ifv, 0); },
         [&] { return array(like(ifun, "V"), {{1, 3}}); }, Stage::reject, {4717}},
        {"BIND(C) on the interface only", [&] {
             Symbol *c = with_interface(ifun, 0);
             // The name is set on the interface the component refers to, which is the copy made by
             // with_interface. BIND(C) shares the numbers 4711 and 4713 with ALLOCATABLE, as these
             // messages take the attribute as part of their text.
             ultimate_entity(c->comp.interface)->proc.bind_name = 0xFFFFFFFFu;
             return c;
         }, [&] { return like(ifun, "V"); }, Stage::reject, {4711}},
        {"BIND(C) on the value only", [&] { return pf; }, [&] {
             Symbol *v = like(ifun, "V");
             v->proc.bind_name = 0xFFFFFFFFu;
             return v;
         }, Stage::reject, {4713}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        current_scope = symbol_fixtures::unit_scope(global_scope, "U" + std::to_string(&row - rows), PK_EXTERNAL);
        // Component and value are built before the recorder is cleared, so only messages of the
        // check itself are compared.
        Symbol *c = row.component();
        Inode v = name_of(row.value());
        recorded().clear();
        EXPECT_EQ(check(c, v), row.stage);
        EXPECT_EQ(numbers(), row.messages);
    }
    current_scope = unit;
    recorded().clear();
    // The extents are upper minus lower plus one: 1:3 gives 3 for the interface and 1:4 gives 4
    // for the value, and both appear in the text.
    check(with_interface(ifa, 0, 0, "CE"), name_of(array(like(ifun, "VE"), {{1, 4}})));
    check(with_interface(ifun, ATTR_ALLOCATABLE, 0, "CA"), name_of(like(ifun, "VA")));
    EXPECT_EQ(lines(), "Error: Dimension 1 of procedure pointer component CE has extent 3 but dimension 1 of the "
                       "value for it in the constructor for type T has extent 4\n"
                       "Error: Procedure pointer component CA in type T has the ALLOCATABLE attribute but the value "
                       "in the constructor does not\n");
}

// Covers the comparison of the dummies, which comes once the result has passed: unequal counts
// reject the value, unequal dummies are reported only.
TEST_F(ProcedureComponentValues, ArgumentCounts)
{
    Symbol *three = like(isub, "M3");
    // M3 still shares the list of ISUB. Pointer and count are both reset so that the three new
    // dummies form a list of their own and ISUB keeps its two.
    three->proc.dummies = nullptr;
    three->proc.n_dummies = 0;
    dummy_of(three, "A");
    dummy_of(three, "B");
    dummy_of(three, "C");
    // An INTEGER function like IFUN, so the type agrees and the missing dummy is the one thing
    // left to refuse.
    Symbol *none = procedure("M0", PK_MODULE, DT_INTEGER, CD_INTEGER4, ATTR_EXPLICIT_TYPE);
    recorded().clear();
    EXPECT_EQ(check(ps, name_of(three)), Stage::reject);
    EXPECT_EQ(check(pf, name_of(none)), Stage::reject);
    // The wording follows the number: 2 and 3 arguments in the plural, 1 argument in the singular,
    // and no argument for zero.
    EXPECT_EQ(lines(), "Error: Procedure pointer component PS in type T has 2 arguments but the value M3 in the "
                       "structure constructor has 3 arguments\n"
                       "Error: Procedure pointer component PF in type T has 1 argument but the value M0 in the "
                       "structure constructor has no argument\n");
    // A value without explicit interface has no count to compare.
    recorded().clear();
    // ATTR_INVOKED gets the external past 4696, so the silence really concerns the count.
    EXPECT_EQ(check(ps, name_of(procedure("EXT", PK_IMPLICIT_EXTERNAL, DT_SUBROUTINE, 0, ATTR_INVOKED))),
              Stage::go_on);
    EXPECT_TRUE(recorded().empty());
    // A mismatch among the dummies is reported and the value still goes on.
    Symbol *other = like(isub, "MO");
    other->proc.dummies = nullptr;
    other->proc.n_dummies = 0;
    // Two dummies on both sides, so the count passes; A is REAL here and differs from the A of
    // ISUB, which gives 5666.
    dummy_of(other, "A", S_VARIABLE, DT_REAL, CD_REAL4);
    dummy_of(other, "B");
    EXPECT_EQ(check(ps, name_of(other)), Stage::go_on);
    EXPECT_EQ(numbers(), std::vector<int>{5666});
}

// Asks of each sort of procedure whether its name may stand in a constant constructor. Besides the
// kind, it matters whether the procedure is under analysis and has a RESULT variable, for its name
// then needs separate treatment.
TEST_F(ProcedureComponentValues, ProcedureNamesThatKeepAConstructorConstant)
{
    Scope *f_scope = symbol_fixtures::unit_scope(unit, "RF", PK_INTERNAL, DT_INTEGER);
    Symbol *rf = f_scope->own_symbol;
    // The target of the function symbol is its RESULT variable R, as the row names say.
    rf->target = entity("R", S_VARIABLE);
    Symbol *entry = entity("E", S_ENTRY, DT_INTEGER, CD_INTEGER4);
    // The entry is linked to RF and shares its result variable, so its answer depends on RF being
    // analysed. E2 in the table has neither link and keeps the constant.
    entry->entry.procedure = rf;
    entry->target = rf->target;
    Symbol *dummy_proc = procedure("DP", PK_DUMMY, DT_SUBROUTINE, 0, ATTR_DUMMY);
    // Ready symbols suffice here: the names all differ, so one scope holds them.
    struct Row {
        const char *what;
        Symbol *s;
        bool keeps;
    } rows[] = {
        {"a module procedure", procedure("MP", PK_MODULE), true},
        {"an external procedure", procedure("XP", PK_EXTERNAL), true},
        {"an EXTERNAL procedure", procedure("EP", PK_IMPLICIT_EXTERNAL), true},
        {"a procedure of an interface body", procedure("IP", PK_INTERFACE), true},
        {"a separate module procedure", procedure("SP", PK_SEPARATE), true},
        {"a dummy procedure", dummy_proc, false},
        {"an internal procedure", procedure("NP", PK_INTERNAL), false},
        {"a statement function", procedure("SF", PK_STMT_FN), false},
        {"an ENTRY", entity("E2", S_ENTRY, DT_INTEGER, CD_INTEGER4), true},
        {"a procedure with a RESULT variable being analysed", rf, false},
        {"an ENTRY of a procedure being analysed, with a RESULT variable", entry, false},
    };
    // Makes RF the procedure being analysed for the length of the loop; the pop below has to match
    // it.
    push_current_pu(rf);
    Context c(t, EXPR_CONSTANT);
    for (const Row &row : rows) EXPECT_EQ(procedure_target_keeps_constant(c.get(), row.s), row.keeps) << row.what;
    pop_current_pu();
    // Once its analysis is over the same procedure is an ordinary target
    // of its kind (an internal procedure is none).
    EXPECT_FALSE(procedure_target_keeps_constant(c.get(), rf));
    // The internal kind alone refuses, so the kind is changed to show that the RESULT variable no
    // longer counts outside the analysis.
    rf->pkind = PK_MODULE;
    EXPECT_TRUE(procedure_target_keeps_constant(c.get(), rf));
}

} // namespace
