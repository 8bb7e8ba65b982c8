// Operator, assignment and defined input/output interfaces.
#include <gtest/gtest.h>

#include <string>

#include "core/string_table.h"
#include "death_test.h"
#include "interface_fixture.h"
#include "semantics/operator_interfaces.h"

using namespace interface_fixture;
using semantics_fixture::numbers;
using semantics_fixture::recorded;
using semantics_fixture::build;
using semantics_fixture::handle;

namespace {

using OperatorInterfaces = Interfaces;

// Makes a new generic in the current scope with no specifics yet; the tests attach them before
// calling the analysis.
Symbol *operator_generic(Stringptr name)
{
    Symbol *g;
    create_new_symbol(nullptr, &g, name, S_GENERIC, current_scope);
    return g;
}

// Intent codes are 1 for IN, 2 for OUT and 3 for INOUT.
Dummy in(Dummy d) { return intent(d, 1); }

// One specific of an operator or assignment generic, and the messages.
struct Specific_case {
    const char *what;
    Stringptr op;
    std::vector<Dummy> dummies;
    uint32_t type;  // the specific's type (DT_SUBROUTINE for a subroutine)
    // The whole list is compared, in the order of reporting, so an extra message fails the case as
    // well as a missing one. An empty list means the interface draws no message.
    std::vector<int> messages;
};

TEST_F(OperatorInterfaces, OneSpecificAgainstItsOperator)
{
    Symbol *t = semantics_fixture::derived_type("T");
    Dummy of_t{"A", handle(t), handle(t)};
    // VALUE with no INTENT, the combination that draws 3300 both as an operator operand and as the
    // right side of an assignment.
    Dummy value_b = real("B");
    value_b.eflags = EATTR_VALUE;
    // 3303 is expected where the operator already has an intrinsic meaning for the operands, 3305
    // likewise for assignment. Rank decides as well as type: REAL(8) ranks 1 and 2 do not conform
    // and draw nothing, while rank 1 with a scalar conforms and draws 3303. Assignment is
    // one-sided: a scalar may be assigned to an array, but not an array to a scalar. A dummy
    // procedure ends the argument check, so with one first the missing INTENT on B goes
    // unreported, while with one second the messages for A come before 3296.
    const std::vector<Specific_case> cases = {
        {"+ on two REAL(8) scalars", plus_string, {in(real8("A")), in(real8("B"))}, DT_REAL, {3303}},
        {"+ on REAL(8) ranks 1 and 2", plus_string, {in(real8("A", 1)), in(real8("B", 2))}, DT_REAL, {}},
        {"+ on REAL(8) rank 1 and a scalar", plus_string, {in(real8("A", 1)), in(real8("B"))}, DT_REAL, {3303}},
        {"+ on a derived type", plus_string, {in(of_t), in(real("B"))}, DT_REAL, {}},
        {"unary - on REAL", minus_string, {in(real("A"))}, DT_REAL, {3303}},
        {"unary + on a derived type", plus_string, {in(of_t)}, DT_REAL, {}},
        {".NOT. with two operands", op_not_string, {in(logical("A")), in(logical("B"))}, DT_LOGICAL, {3304}},
        {".NOT. on LOGICAL", op_not_string, {in(logical("A"))}, DT_LOGICAL, {3303}},
        {".NOT. on INTEGER", op_not_string, {in(integer("A"))}, DT_LOGICAL, {}},
        {".LT. on COMPLEX", op_lt_string, {in(complex("A")), in(complex("B"))}, DT_LOGICAL, {}},
        {".LT. on INTEGER and REAL", op_lt_string, {in(integer("A")), in(real("B"))}, DT_LOGICAL, {3303}},
        {".GE. on CHARACTER", op_ge_string, {in(character("A")), in(character("B"))}, DT_LOGICAL, {3303}},
        {".EQ. on COMPLEX and INTEGER", op_eq_string, {in(complex("A")), in(integer("B"))}, DT_LOGICAL, {3303}},
        {".EQ. on CHARACTER and INTEGER", op_eq_string, {in(character("A")), in(integer("B"))}, DT_LOGICAL, {}},
        {".AND. on LOGICAL ranks 1 and 2", op_and_string, {in(logical("A", 1)), in(logical("B", 2))}, DT_LOGICAL, {}},
        {".OR. on LOGICAL", op_or_string, {in(logical("A")), in(logical("B", 3))}, DT_LOGICAL, {3303}},
        {"* with one operand", star_string, {in(real("A"))}, DT_REAL, {3302}},
        {"** on INTEGER and COMPLEX", expon_string, {in(integer("A")), in(complex("B"))}, DT_COMPLEX, {3303}},
        {"// on CHARACTER", concat_string, {in(character("A")), in(character("B"))}, DT_CHARACTER, {3303}},
        {"// on CHARACTER and INTEGER", concat_string, {in(character("A")), in(integer("B"))}, DT_CHARACTER, {}},
        {"a defined operator", mkstring(".PLUS."), {in(real("A")), in(real("B"))}, DT_REAL, {}},
        {"three arguments", mkstring(".PLUS."), {in(real("A")), in(real("B")), in(real("C"))}, DT_REAL, {3307}},
        {"no argument", mkstring(".PLUS."), {}, DT_REAL, {3307}},
        {"an OPERATOR subroutine", mkstring(".PLUS."), {in(real("A"))}, DT_SUBROUTINE, {3309}},
        {"an alternate return", mkstring(".PLUS."), {in(real("A"))}, DT_SUBROUTINE_2, {3308}},
        {"VALUE without INTENT", mkstring(".PLUS."), {in(real("A")), value_b}, DT_REAL, {3300}},
        {"no INTENT", mkstring(".PLUS."), {in(real("A")), real("B")}, DT_REAL, {3299}},
        {"INTENT(INOUT)", mkstring(".PLUS."), {intent(real("A"), 3)}, DT_REAL, {3299}},
        {"OPTIONAL", mkstring(".PLUS."), {in(real("A")), optional(in(real("B")))}, DT_REAL, {3297}},
        {"a dummy procedure first", mkstring(".PLUS."), {dummy_procedure("P"), real("B")}, DT_REAL, {3296}},
        {"a dummy procedure second", mkstring(".PLUS."), {optional(real("A")), dummy_procedure("P")}, DT_REAL,
         {3297, 3299, 3296}},
        {"= on INTEGER rank 1 and scalar", equals_string, {intent(integer("A", 1), 3), in(integer("B"))},
         DT_SUBROUTINE, {3305}},
        {"= on INTEGER scalar and rank 1", equals_string, {intent(integer("A"), 2), in(integer("B", 1))},
         DT_SUBROUTINE, {}},
        {"= on LOGICAL", equals_string, {intent(logical("A"), 2), in(logical("B"))}, DT_SUBROUTINE, {3305}},
        {"= on REAL and COMPLEX", equals_string, {intent(real("A"), 2), in(complex("B"))}, DT_SUBROUTINE, {3305}},
        {"= on two derived types", equals_string, {intent(of_t, 3), in(of_t)}, DT_SUBROUTINE, {}},
        {"= with INTENT(IN) first", equals_string, {in(of_t), in(of_t)}, DT_SUBROUTINE, {3298}},
        {"= with a VALUE second", equals_string, {intent(of_t, 3), value_b}, DT_SUBROUTINE, {3300}},
        {"= by a function", equals_string, {intent(of_t, 3), in(of_t)}, DT_REAL, {3310}},
        {"= of one argument", equals_string, {intent(of_t, 3)}, DT_SUBROUTINE, {3311}},
    };
    // The generics share one scope, so the counter gives each specific a name of its own, SPEC1,
    // SPEC2 and so on.
    int k = 0;
    for (const Specific_case &c : cases) {
        recorded().clear();
        Symbol *g = operator_generic(c.op);
        specific(g, "SPEC" + std::to_string(++k), c.dummies, c.type);
        analyse_symbol_operator(g);
        EXPECT_EQ(numbers(), c.messages) << c.what;
        // The emptiness test must come first, since messages[0] does not exist for an accepted
        // interface. 3300 is an extension message and not an Error, which is why the golden test
        // counts such rows as "ok".
        if (!c.messages.empty() && c.messages[0] == 3300) {
            EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2018);
        }
    }
}

TEST_F(OperatorInterfaces, NotAProcedureAndNopassBinding)
{
    Symbol *g = operator_generic(mkstring(".PLUS."));
    Symbol *v = semantics_fixture::entity("NOTPROC");
    // The list cell is built by hand because the specific here is a plain entity. Its null next
    // pointer ends the list.
    auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{v, nullptr};
    g->gen.specifics = cell;
    analyse_symbol_operator(g);
    EXPECT_EQ(numbers(), std::vector<int>{3306});

    recorded().clear();
    Symbol *h = operator_generic(mkstring(".TIMES."));
    // Two INTENT(IN) operands and a function result make the procedure itself acceptable, so the
    // NOPASS binding is the only thing left to report.
    Symbol *p = procedure("IMPL", {in(real("A")), in(real("B"))}, DT_REAL);
    Symbol *binding = symbol_fixtures::sym("B", S_TBP, nullptr);
    binding->tbp.procedure = p;
    // PASS_NONE marks the binding NOPASS.
    binding->tbp.pass_name = PASS_NONE;
    auto *bcell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *bcell = Symbol_cell{binding, nullptr};
    h->gen.specifics = bcell;
    analyse_symbol_operator(h);
    EXPECT_EQ(numbers(), std::vector<int>{4838});
}

TEST_F(OperatorInterfaces, SpecificsDifferingOnlyInNamesAreAmbiguous)
{
    Symbol *g = operator_generic(mkstring(".PLUS."));
    // F and G have the same types and ranks under different dummy names, while H differs from both
    // in its first operand. Of the three pairs only F with G is ambiguous, hence a single 3301.
    specific(g, "F", {in(real("A")), in(real("B"))}, DT_REAL);
    specific(g, "G", {in(real("X")), in(real("Y"))}, DT_REAL);
    specific(g, "H", {in(integer("X")), in(real("Y"))}, DT_REAL);
    analyse_symbol_operator(g);
    EXPECT_EQ(numbers(), std::vector<int>{3301});
    ASSERT_EQ(recorded()[0].args.size(), 4u);
}

// A specific that is rejected as a whole takes no part in the ambiguity
// check, on either side.
TEST_F(OperatorInterfaces, RejectedSpecificsAreNotComparedForAmbiguity)
{
    struct Case {
        const char *what;
        Stringptr op;
        // first_type belongs to the specific that is accepted, later_type to the one that is
        // rejected.
        uint32_t first_type, later_type;
        std::vector<Dummy> later;
        std::vector<int> messages;
    };
    // In the OPERATOR cases both specifics take these same dummies, so a comparison between them
    // would add a 3301 to the expected list. The function for ASSIGNMENT uses the dummies in
    // assigned to the same end.
    std::vector<Dummy> two_reals = {in(real("A")), in(real("B"))};
    Symbol *t = semantics_fixture::derived_type("T");
    Dummy of_t{"A", handle(t), handle(t)};
    std::vector<Dummy> assigned = {intent(of_t, 3), in(of_t)};
    const std::vector<Case> cases = {
        {"a later SUBROUTINE for an OPERATOR", mkstring(".PLUS."), DT_REAL, DT_SUBROUTINE, two_reals, {3309}},
        {"a later alternate return", mkstring(".PLUS."), DT_REAL, DT_SUBROUTINE_2, two_reals, {3308}},
        {"a later function for ASSIGNMENT", equals_string, DT_SUBROUTINE, DT_REAL, assigned, {3310}},
        {"a later ASSIGNMENT of three arguments", equals_string, DT_SUBROUTINE, DT_SUBROUTINE,
         {intent(of_t, 3), in(of_t), in(of_t)}, {3307}},
    };
    int k = 0;
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *g = operator_generic(c.op);
        ++k;
        // Newest first: the later specific is added first.
        specific(g, "LATER" + std::to_string(k), c.later, c.later_type);
        // The accepted specific needs dummies that suit its generic: a derived type pair for
        // assignment, two reals for an operator.
        std::vector<Dummy> first = c.op == equals_string ? assigned : two_reals;
        specific(g, "FIRST" + std::to_string(k), first, c.first_type);
        analyse_symbol_operator(g);
        // Exact equality proves two things at once: the rejection is reported, and no ambiguity
        // message follows it.
        EXPECT_EQ(numbers(), c.messages) << c.what;
    }
}

TEST_F(OperatorInterfaces, AmbiguousBindings)
{
    Symbol *type = semantics_fixture::derived_type("SHAPE");
    // The derived type's scope and its symbol are linked in both directions by hand before
    // bindings are created in it.
    Scope *ts = create_new_scope(current_scope, SCOPE_DERIVED_TYPE, nullptr);
    ts->own_symbol = type;
    type->dt.own_scope = ts;
    // Each call adds a symbol to the type's scope, so the tests pass a new name every time even
    // when the procedure is the same.
    auto binding = [&](const std::string &name, Symbol *p) {
        Symbol *b = symbol_fixtures::sym(name, S_TBP, ts);
        b->tbp.procedure = p;
        return b;
    };
    // The two procedures differ only in dummy names, so every pairing of them below is ambiguous.
    // What varies is whether each side is given as a binding or directly.
    Symbol *f = procedure("F_IMPL", {in(real("A")), in(real("B"))}, DT_REAL);
    Symbol *g = procedure("G_IMPL", {in(real("X")), in(real("Y"))}, DT_REAL);
    // Two bindings draw 4559; a procedure paired with a binding draws 4145.
    check_opr_procs_for_ambiguity("OPERATOR", ".PLUS.", binding("BF", f), binding("BG", g));
    EXPECT_EQ(numbers(), std::vector<int>{4559});
    recorded().clear();
    check_opr_procs_for_ambiguity("OPERATOR", ".PLUS.", f, binding("BG2", g));
    ASSERT_EQ(numbers(), std::vector<int>{4145});
    // The procedure first, then the binding.
    EXPECT_NE(recorded()[0].line.find("F_IMPL"), std::string::npos) << recorded()[0].line;
    EXPECT_LT(recorded()[0].line.find("F_IMPL"), recorded()[0].line.find("BG2")) << recorded()[0].line;
    recorded().clear();
    // The arguments are swapped compared with the call before, yet the message must still name the
    // procedure ahead of the binding.
    check_opr_procs_for_ambiguity("OPERATOR", ".PLUS.", binding("BG3", g), f);
    ASSERT_EQ(numbers(), std::vector<int>{4145});
    EXPECT_LT(recorded()[0].line.find("F_IMPL"), recorded()[0].line.find("BG3")) << recorded()[0].line;
    // A second specific that is not a procedure is not compared.
    recorded().clear();
    check_opr_procs_for_ambiguity("OPERATOR", ".PLUS.", f, semantics_fixture::entity("V"));
    EXPECT_TRUE(recorded().empty());
}

// ---------------------------------------------------------------------------
// Defined input/output through USE.

struct Defio : Interfaces {
    // One REC symbol serves the whole test, so the specifics in different modules and the search
    // itself refer to the same type.
    Symbol *type = nullptr;
    // The unit opened last. find reads its USE list, so open_unit and the USE statements have to
    // come before find.
    Scope *unit = nullptr;
    void SetUp() override
    {
        Interfaces::SetUp();
        type = semantics_fixture::derived_type("REC");
    }
    // Module NAME with the READ(FORMATTED) generic of one specific SPEC
    // whose first dummy is CLASS(REC).
    void reader_module(const std::string &name, const std::string &spec)
    {
        // A [=] lambda captures the this pointer and not the member's value; the local copy puts
        // the symbol itself in the lambda.
        Symbol *t = type;
        define_module(name, [=] {
            // operator_generic works in current_scope, so it is called from inside the module's
            // definition to land in that module.
            Symbol *g = operator_generic(read_formatted_string);
            specific(g, spec, {with(Dummy{"DTV", handle(t), handle(t)}, 0, EEATTR_CLASS, 3), in(integer("UNIT"))});
        });
    }
    Symbol *find() { return find_defio_in_use(unit->use_list, read_formatted_string, handle(type), 0, 0); }
    void open_unit(const std::string &name)
    {
        // Going back to the global scope first keeps the new unit from depending on whichever
        // module or unit was current. Making the unit current then directs the following use calls
        // to it.
        current_scope = global_scope;
        unit = symbol_fixtures::unit_scope(global_scope, name, PK_EXTERNAL);
        current_scope = unit;
    }
};

TEST_F(Defio, FoundThroughUseAndAmbiguousThroughTwoModules)
{
    // IO1 and IO3 hold specifics of the same name in different modules, while IO2 uses another
    // name. The pairings below draw different messages for these two situations.
    reader_module("IO1", "READ_REC");
    reader_module("IO2", "READ_REC2");
    reader_module("IO3", "READ_REC");
    open_unit("ONE");
    use("IO1");
    Symbol *s = find();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(strptr_to_charp(s->name), "READ_REC");
    EXPECT_TRUE(recorded().empty());

    open_unit("TWO");
    use("IO1");
    use("IO2");
    // An ambiguity is reported but does not stop the search: a specific is still returned, here
    // the one from IO2, the module used second.
    EXPECT_STREQ(strptr_to_charp(find()->name), "READ_REC2");
    EXPECT_EQ(numbers(), std::vector<int>{5651});
    EXPECT_NE(recorded()[0].line.find("READ(FORMATTED)"), std::string::npos) << recorded()[0].line;

    recorded().clear();
    open_unit("THREE");
    use("IO1");
    use("IO3");
    // Only the message matters here. Equal specific names from two modules give 5650, where
    // different names gave 5651.
    find();
    EXPECT_EQ(numbers(), std::vector<int>{5650});
}

// A rename of the generic's own name hides nothing; ONLY without it does.
TEST_F(Defio, RenamesHideNothingOnlyDoes)
{
    reader_module("IO1", "READ_REC");
    define_module("OTHER_NAMES", [] { symbol_fixtures::sym("X", S_VARIABLE, current_scope); });
    open_unit("RENAMING");
    // The USE statement is spelled out in its three steps: open it for the module, enter the
    // rename, then close it.
    Symptr m = use_module(S("IO1"), 0, 0);
    use_list(m, read_formatted_string, S("MY_READ"));
    end_use_statement(m);
    // find still asks for READ(FORMATTED) and not for MY_READ, so success shows the rename is no
    // obstacle.
    ASSERT_NE(find(), nullptr);

    open_unit("ONLY");
    // The ONLY list names X and not the generic, so the search has nothing to find and returns
    // null.
    use("IO1", 1, {{"", "X"}});
    EXPECT_EQ(find(), nullptr);
    // Another type is accepted by no specific.
    open_unit("OTHER_TYPE");
    use("IO1");
    Symbol *other = semantics_fixture::derived_type("OTHER");
    // Called directly because find always asks for REC. The generic is reachable, but its one
    // specific takes REC, so the answer for OTHER is null.
    EXPECT_EQ(find_defio_in_use(unit->use_list, read_formatted_string, handle(other), 0, 0), nullptr);
    // Failing to find a specific is an ordinary outcome and reports nothing.
    EXPECT_TRUE(recorded().empty());
}

// A symbol of the generic's name that is not a generic is an internal
// error.
TEST_F(Defio, NameThatIsNoGenericIsAPanic)
{
    define_module("ODD", [] {
        Symbol *v;
        // A variable is entered under the very name the search looks up, so the lookup succeeds
        // but yields the wrong class of symbol.
        create_new_symbol(nullptr, &v, read_formatted_string, S_VARIABLE, current_scope);
    });
    open_unit("USER");
    use("ODD");
    // The panic is raised during the search, not by the USE statement, so only find is wrapped.
    EXPECT_PANIC(find(), "defio not g?");
}

// Through a module's own USE list.
TEST_F(Defio, ThroughAModulesUseList)
{
    reader_module("IO1", "READ_REC");
    // WRAP declares no generic of its own. READ_REC can be reached only by following its USE of
    // IO1, two steps from the unit.
    define_module("WRAP", [] { use("IO1"); });
    open_unit("USER");
    use("WRAP");
    Symbol *s = find();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(strptr_to_charp(s->name), "READ_REC");
}

} // namespace
