// Procedures passed for dummy procedures: the comparison of two dummy
// arguments characteristic by characteristic (one table), the interfaces
// nested in interfaces with their messages on the way out, interfaces that
// name themselves, and the check of check_argument that compares a
// procedure actual with a dummy procedure and says where the checks go on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/type_spec.h"
#include "interface_fixture.h"
#include "procedure_argument_fixture.h"
#include "semantics/argument_association.h"
#include "semantics/named_interfaces.h"
#include "semantics/procedure_arguments.h"
#include "symbols/intrinsic_names.h"
#include "symbols/type_declarations.h"

using namespace interface_fixture;
using namespace procedure_argument_fixture;
using semantics_fixture::build;
using semantics_fixture::entity;
using semantics_fixture::numbers;
using semantics_fixture::recorded;
using symbol_fixtures::sym;
using symbol_fixtures::unit_scope;

namespace {

// Searches every message recorded since the last clear, not just the newest, and matches any part
// of a line. A message left over from an earlier step would also satisfy it, so the tables clear
// recorded() before each row.
bool has_message(const std::string &text)
{
    for (const auto &r : recorded())
        if (r.line.find(text) != std::string::npos) return true;
    return false;
}

// Joins number and text of each recorded message, one per line, in the order recorded. The
// expectations stream it, so a failed comparison of numbers also shows the wording behind them.
std::string said()
{
    std::string s;
    for (const auto &r : recorded()) s += std::to_string(r.number) + ": " + r.line + "\n";
    return s;
}

// ---------------------------------------------------------------------------
// One pair of dummy arguments.

struct Pair_case {
    // Handed to SCOPED_TRACE, so a failure inside the shared loop names its row.
    const char *what;
    // An empty Setter is allowed: argument() applies one only when it holds a function, so that
    // side stays the plain INTEGER dummy variable it starts as.
    Setter a, d;     // the actual procedure's argument X, the dummy procedure's Y
    // The return value of check_procarg_arg: 1 when the two arguments agree, 0 when a difference
    // was reported.
    int expected;
    // The only number the comparison may record. The whole list is compared with it, so a second
    // message for the same pair fails the row.
    int message;     // 0: none
    // A part of the message, usually enough to pin the names, the position and which side is
    // blamed. Rows that leave it out check the number alone.
    const char *text = "";
};

// Each row builds X for the actual procedure ACT and Y for the dummy procedure DUM, compares them
// once, and checks the answer, the full list of message numbers and, where given, some of the
// wording.
TEST_F(ProcedureArguments, OnePairOfArguments)
{
    // Lengths written as constant expressions: 3 + 7 and 5 + 7 are evaluated here, so the rows can
    // hold the resulting nodes where a plain length would otherwise stand.
    Inode ten = semantics_fixture::evaluated(build("(+ 3 7)"));
    Inode twelve = semantics_fixture::evaluated(build("(+ 5 7)"));
    // The len field takes either a plain length or the word of an expression. The rows show the
    // difference by side: a dummy-side expression is reduced to 10 or 12 before comparing, while
    // an actual-side one is passed over, so 12 against 10 gives no message there.
    const int32_t len10 = int32_t(expression_word(ten)), len12 = int32_t(expression_word(twelve));
    const Setter none;
    // Two kinds of procedure argument, both subroutines: proc10 has an explicit interface and
    // proc3 has none. A row that uses the same one on both sides can then vary a single further
    // characteristic.
    const Setter proc10 = as_procedure(PK_INTERFACE), proc3 = as_procedure(PK_DUMMY);
    // Most differences have one number per side, such as 4779 for an attribute only X has and 4780
    // for one only Y has, so swapping the arguments of the call would fail these rows. Extents are
    // upper - lower + 1, never below 0: (2:4) gives 3 and agrees with (3), while (0:-5) gives -4,
    // counts as 0, and agrees with (1:0). The row with both ALLOCATABLE and INTENT fixes the
    // order, since only the first difference is reported.
    const std::vector<Pair_case> cases = {
        // Labels and procedures.
        {"two alternate returns: nothing else looked at", as_label(), all({as_label(), flags(ATTR_OPTIONAL)}), 1, 0},
        {"label on the dummy side", none, as_label(), 0, 3563, "Dummy proc DUM arg 1 is label, actual proc ACT arg is not"},
        {"label on the actual side", as_label(), none, 0, 3564, "Actual proc ACT arg 1 is label, dummy proc DUM arg is not"},
        {"procedure on the actual side", proc3, none, 0, 3572},
        {"procedure on the dummy side", none, proc3, 0, 3573},
        // Types.
        {"INTEGER against REAL", none, typed(DT_REAL, CD_REAL4), 0, 4323,
         "Actual procedure ACT argument 1 data type INTEGER differs from dummy procedure DUM argument data type REAL"},
        {"REAL against REAL(8)", typed(DT_REAL, CD_REAL4), typed(DT_REAL, CD_REAL8, 8), 0, 4323},
        {"INTEGER function against REAL function", as_procedure(PK_DUMMY, DT_INTEGER, CD_INTEGER4),
         all({as_procedure(PK_DUMMY, DT_REAL, CD_REAL4), flags(ATTR_INVOKED)}), 0, 4323},
        {"subroutine against an INTEGER function", proc3, all({as_procedure(PK_DUMMY, DT_INTEGER, CD_INTEGER4)}), 0,
         4323, "data type SUBROUTINE differs from dummy procedure DUM argument data type INTEGER"},
        // Character lengths.
        {"lengths 5 and 7", character(5), character(7), 0, 4768,
         "Actual proc ACT argument X (no. 1) has character length 5 but dummy proc DUM argument Y (no. 1) has length 7"},
        {"* against 10", character(int32_t(LEN_ASSUMED)), character(10), 0, 4769,
         "Actual proc ACT argument X (no. 1) has character LEN=* but dummy proc DUM argument Y (no. 1 does not"},
        {"10 against *", character(10), character(int32_t(LEN_ASSUMED)), 0, 4770,
         "Dummy proc DUM argument Y (no. 1) has character LEN=* but actual proc ACT argument X (no. 1 does not"},
        {": against 10", character(int32_t(LEN_DEFERRED)), character(10), 0, 4769, "has character LEN=: but"},
        {"10 against :", character(10), character(int32_t(LEN_DEFERRED)), 0, 4770, "has character LEN=: but"},
        {"* against *", character(int32_t(LEN_ASSUMED)), character(int32_t(LEN_ASSUMED)), 1, 0},
        {"10 against a dummy-side constant expression of 10", character(10), character(len10), 1, 0},
        {"10 against a dummy-side constant expression of 12", character(10), character(len12), 0, 4768,
         "has character length 10 but dummy proc DUM argument Y (no. 1) has length 12"},
        {"an actual-side expression is not folded", character(len12), character(10), 1, 0},
        // Explicit interfaces and purity.
        {"explicit interface on the actual side", proc10, proc3, 0, 4771,
         "Actual proc ACT argument X (no. 1) has an explicit interface but dummy proc DUM argument Y (no. 1) does not"},
        {"explicit interface on the dummy side", proc3, proc10, 0, 4772},
        {"an abstract interface as loaded against an interface body", as_procedure(PK_ABSTRACT), proc10, 1, 0},
        {"PURE on the actual side", all({proc3, eflags(EATTR_PURE)}), proc3, 0, 4773},
        {"PURE on the dummy side", proc3, all({proc3, eflags(EATTR_PURE)}), 0, 4774,
         "Dummy proc DUM argument Y (no. 1) is PURE but actual proc ACT argument X (no. 1) is not"},
        // CLASS, rank and shape.
        {"CLASS on the dummy side", none, eeflags(EEATTR_CLASS), 0, 3565},
        {"CLASS on the actual side", eeflags(EEATTR_CLASS), none, 0, 3566},
        {"scalar against array", none, array(SHAPE_EXPLICIT, {upto(3)}), 0, 3568,
         "Actual proc ACT arg 1 is scalar, dummy proc DUM arg is array"},
        {"array against scalar", array(SHAPE_EXPLICIT, {upto(3)}), none, 0, 3569},
        {"assumed shape on the actual side", assumed_shape_array(1), array(SHAPE_EXPLICIT, {upto(3)}), 0, 3570},
        {"assumed shape on the dummy side", array(SHAPE_EXPLICIT, {upto(3)}), assumed_shape_array(1), 0, 3571},
        {"ranks 1 and 2", array(SHAPE_EXPLICIT, {upto(3)}), array(SHAPE_EXPLICIT, {upto(3), upto(3)}), 0, 4778,
         "Actual proc ACT argument X (no. 1) is rank 1 but dummy proc DUM argument Y (no. 1) is rank 2"},
        {"assumed size on the actual side", array(SHAPE_ASSUMED_SIZE, {{1, ONE, 0, STAR}}),
         array(SHAPE_EXPLICIT, {upto(3)}), 0, 4775},
        {"assumed size on the dummy side", array(SHAPE_EXPLICIT, {upto(3)}),
         array(SHAPE_ASSUMED_SIZE, {{1, ONE, 0, STAR}}), 0, 4776},
        {"two assumed sizes (no extent known on either side)", array(SHAPE_ASSUMED_SIZE, {{1, ONE, 0, STAR}}),
         array(SHAPE_ASSUMED_SIZE, {{1, ONE, 0, STAR}}), 1, 0},
        {"assumed shape against contiguous assumed shape", assumed_shape_array(2),
         assumed_shape_array(2, SHAPE_ASSUMED_CONTIGUOUS), 1, 0},
        // Attributes, one on one side only.
        {"ALLOCATABLE on the actual side", flags(ATTR_ALLOCATABLE), none, 0, 4779,
         "Actual proc ACT argument X (no. 1) has the ALLOCATABLE attribute but dummy proc DUM argument Y (no. 1) does not"},
        {"ALLOCATABLE on the dummy side", none, flags(ATTR_ALLOCATABLE), 0, 4780,
         "Dummy proc DUM argument Y (no. 1) has the ALLOCATABLE attribute but actual proc ACT argument X (no. 1) does not"},
        {"ASYNCHRONOUS", eeflags(EEATTR_ASYNCHRONOUS), none, 0, 4779, "has the ASYNCHRONOUS attribute"},
        {"BIND(C) of a procedure argument", all({proc3, bind_c()}), proc3, 0, 4779, "has the BIND(C) attribute"},
        {"BIND(C) on the dummy side", proc3, all({proc3, bind_c()}), 0, 4780, "has the BIND(C) attribute"},
        {"INTENT unspecified against IN", none, intent_of(1), 0, 4781,
         "Actual proc ACT argument X (no. 1) has unspecified INTENT but dummy proc DUM argument Y (no. 1) has INTENT(IN)"},
        {"INTENT OUT against unspecified", intent_of(2), none, 0, 4782,
         "Actual proc ACT argument X (no. 1) has INTENT(OUT) but dummy proc DUM argument Y (no. 1) has unspecified INTENT"},
        {"INTENT IN against INOUT", intent_of(1), intent_of(3), 0, 4783,
         "Actual proc ACT argument X (no. 1) has INTENT(IN) but dummy proc DUM argument Y (no. 1) has INTENT(INOUT)"},
        {"the same INTENT", intent_of(3), intent_of(3), 1, 0},
        {"OPTIONAL on the dummy side", none, flags(ATTR_OPTIONAL), 0, 4780, "has the OPTIONAL attribute"},
        {"POINTER of a variable", flags(ATTR_POINTER), none, 0, 4779, "has the POINTER attribute"},
        {"procedure pointer", all({proc3, eeflags(EEATTR_PROC_POINTER)}), proc3, 0, 4779, "has the POINTER attribute"},
        {"pointer function on the actual side", all({proc3, flags(ATTR_POINTER)}), proc3, 0, 4784,
         "Actual proc ACT argument X (no. 1) is a pointer function but dummy proc DUM argument Y (no. 1) is not"},
        {"pointer function on the dummy side", proc3, all({proc3, flags(ATTR_POINTER)}), 0, 4785},
        {"TARGET", none, flags(ATTR_TARGET), 0, 4780, "has the TARGET attribute"},
        {"VALUE", eflags(EATTR_VALUE), none, 0, 4779, "has the VALUE attribute"},
        {"VOLATILE", none, eeflags(EEATTR_VOLATILE), 0, 4780, "has the VOLATILE attribute"},
        {"ALLOCATABLE is looked at before INTENT", all({flags(ATTR_ALLOCATABLE), intent_of(1)}), none, 0, 4779},
        // Extents.
        {"extents 3 and 4", array(SHAPE_EXPLICIT, {upto(3)}), array(SHAPE_EXPLICIT, {upto(4)}), 0, 4787,
         "Actual proc ACT argument X (no. 1) dimension 1 has extent 3 but dummy proc DUM argument Y (no. 1) dimension 1 "
         "has extent 4"},
        {"(0:-5) has extent 0", array(SHAPE_EXPLICIT, {{0, C, -5, C}}), array(SHAPE_EXPLICIT, {upto(2)}), 0, 4787,
         "dimension 1 has extent 0 but"},
        {"(0:-5) against (1:0)", array(SHAPE_EXPLICIT, {{0, C, -5, C}}), array(SHAPE_EXPLICIT, {{1, C, 0, C}}), 1, 0},
        {"(2:4) against (3)", array(SHAPE_EXPLICIT, {{2, C, 4, C}}), array(SHAPE_EXPLICIT, {upto(3)}), 1, 0},
        {"the second dimension differs", array(SHAPE_EXPLICIT, {upto(3), upto(5)}),
         array(SHAPE_EXPLICIT, {upto(3), upto(6)}), 0, 4787, "dimension 2 has extent 5 but"},
        {"variable extent on the actual side", array(SHAPE_EXPLICIT_VARIABLE, {variable()}),
         array(SHAPE_EXPLICIT, {upto(4)}), 0, 4789,
         "Actual proc ACT argument X (no. 1) dimension 1 has variable extent but dummy proc DUM argument Y (no. 1) "
         "dimension 1 has extent 4"},
        {"variable extent on the dummy side", array(SHAPE_EXPLICIT, {upto(4)}),
         array(SHAPE_EXPLICIT_VARIABLE, {variable()}), 0, 4788,
         "Actual proc ACT argument X (no. 1) dimension 1 has extent 4 but dummy proc DUM argument Y (no. 1) dimension 1 "
         "has variable extent"},
        {"two variable extents", array(SHAPE_EXPLICIT_VARIABLE, {variable()}),
         array(SHAPE_EXPLICIT_VARIABLE, {variable()}), 1, 0},
        {"a deferred shape on the actual side is not compared",
         all({flags(ATTR_POINTER), array(SHAPE_DEFERRED, {{1, ONE, 0, DEF}})}),
         all({flags(ATTR_POINTER), array(SHAPE_EXPLICIT, {upto(4)})}), 1, 0},
        {"two assumed shapes", assumed_shape_array(1), assumed_shape_array(1), 1, 0},
        {"the same characteristics", all({intent_of(1), array(SHAPE_EXPLICIT, {upto(3)})}),
         all({intent_of(1), array(SHAPE_EXPLICIT, {upto(3)})}), 1, 0},
    };
    // Numbers the scopes, giving A1 and D1 for the first row, A2 and D2 for the second, so that no
    // two rows share a scope name under global_scope.
    int k = 0;
    for (const Pair_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, numbers() would still hold the messages of earlier rows and the comparison
        // of whole lists would fail.
        recorded().clear();
        // Each side in a scope of its own, as two procedures' dummies are.
        const std::string n = std::to_string(++k);
        Symbol *a = argument(unit_scope(global_scope, "A" + n, PK_EXTERNAL), "X", c.a);
        Symbol *d = argument(unit_scope(global_scope, "D" + n, PK_EXTERNAL), "Y", c.d);
        // The names ACT and DUM and the position 1 are passed in for the messages; the symbols X
        // and Y carry the characteristics that are compared.
        EXPECT_EQ(check_procarg_arg(S("ACT"), S("DUM"), a, d, 1), c.expected);
        // A message of 0 becomes an empty list, so rows that agree also prove that nothing was
        // recorded.
        EXPECT_EQ(numbers(), c.message ? std::vector<int>{c.message} : std::vector<int>{}) << said();
        if (*c.text) {
            EXPECT_TRUE(has_message(c.text)) << said();
        }
    }
}

// A dummy procedure argument that is neither typed nor invoked, against a
// subroutine argument: no type message, and it is a subroutine from then
// on.  One whose implicit type is REAL against an INTEGER function keeps
// REAL and differs.
TEST_F(ProcedureArguments, UndecidedDummyProcedureArgumentIsSettled)
{
    // argument() marks its symbol as explicitly typed, so S is a subroutine whose type is already
    // decided.
    Symbol *sub = argument(unit_scope(global_scope, "A1", PK_EXTERNAL), "S", as_procedure(PK_DUMMY));
    Symbol *undecided = argument(unit_scope(global_scope, "D1", PK_DUMMY), "P", as_procedure(PK_DUMMY));
    // Takes back the mark argument() has set. as_procedure stored DT_SUBROUTINE as the type, but
    // without the mark, and without ATTR_INVOKED, that type does not count as decided.
    undecided->flags &= ~ATTR_EXPLICIT_TYPE;
    EXPECT_EQ(check_procarg_arg(S("ACT"), S("DUM"), sub, undecided, 1), 1);
    EXPECT_TRUE(recorded().empty()) << said();
    // The flag was cleared above, so finding it set shows that the comparison itself settled P.
    // The type check then shows that P was not given REAL, which its first letter would imply.
    EXPECT_TRUE(undecided->flags & ATTR_EXPLICIT_TYPE);
    EXPECT_EQ(undecided->type, uint32_t(DT_SUBROUTINE));

    Symbol *ifun = argument(unit_scope(global_scope, "A2", PK_EXTERNAL), "G",
                            as_procedure(PK_DUMMY, DT_INTEGER, CD_INTEGER4));
    Symbol *real = argument(unit_scope(global_scope, "D2", PK_EXTERNAL), "R", as_procedure(PK_DUMMY));
    real->flags &= ~ATTR_EXPLICIT_TYPE;
    EXPECT_EQ(check_procarg_arg(S("ACT"), S("DUM"), ifun, real, 1), 0);
    // No clear is needed before the second comparison, because the first was just shown to record
    // nothing; 4323 therefore belongs to G against R.
    EXPECT_EQ(numbers(), std::vector<int>{4323});
    EXPECT_TRUE(has_message("data type INTEGER differs from dummy procedure DUM argument data type REAL")) << said();
    EXPECT_EQ(real->type, uint32_t(DT_REAL));
}

// ---------------------------------------------------------------------------
// Interfaces in interfaces.

// A procedure argument of a scope with an explicit interface, its own
// dummies given.
Symbol *procedure_argument(const std::string &name, const std::vector<Dummy> &dummies)
{
    // The scope is named after the argument, which keeps the arguments of the two sides apart, as
    // those of two separate procedures are.
    Scope *s = unit_scope(global_scope, name + "_SCOPE", PK_EXTERNAL);
    Symbol *p = argument(s, name, as_procedure(PK_INTERFACE));
    // These become the argument's own dummies, the inner interface. An empty list leaves room for
    // append(), which can add symbols that already have dummies of their own.
    for (const Dummy &d : dummies) add_dummy(p, d);
    return p;
}

TEST_F(ProcedureArguments, NestedInterfaces)
{
    // Argument counts of the inner interfaces: 3574 naming the dummy
    // procedure's argument.
    Symbol *g2 = procedure_argument("G2", {integer("I"), integer("J")});
    // Three inner arguments against the two of G2. The difference in count is reported by itself,
    // with no 4323 or 3575 beside it.
    Symbol *g3 = procedure_argument("G3", {integer("I"), integer("J"), integer("K")});
    // The position 2 only has to come back in the message as "arg 2"; neither G2 nor G3 is really
    // the second dummy of anything here.
    EXPECT_EQ(check_procarg_arg(S("ACT"), S("DUM"), g2, g3, 2), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3574});
    EXPECT_TRUE(has_message("Dummy proc G3 arg 2 is proc with wrong number of args")) << said();

    // Inner interfaces that agree.
    recorded().clear();
    Symbol *h1 = procedure_argument("H1", {integer("I"), real("R")});
    Symbol *h2 = procedure_argument("H2", {integer("N"), real("S")});
    EXPECT_EQ(check_procarg_arg(S("ACT"), S("DUM"), h1, h2, 1), 1);
    EXPECT_TRUE(recorded().empty()) << said();
}

// A difference two levels down: the message of that level, one 3575 for
// each level on the way out, then the 3608 of the argument check.
TEST_F(ProcedureArguments, DifferenceTwoLevelsDown)
{
    // The dummy procedure DP(G), G(H), H(N) with N INTEGER.
    Symbol *h = procedure_argument("H", {integer("N")});
    // Built without dummies and filled by append(), because the dummy to add is H itself, a symbol
    // with its own interface, rather than a Dummy description.
    Symbol *g = procedure_argument("G", {});
    append(g, h);
    Symbol *dp = dummy_procedure_of_f(PK_INTERFACE);
    // DP now leads to G, G to H and H to N. The actual side is built to the same depth below, so
    // the first thing that can differ is N against X.
    append(dp, g);
    // The actual M(G2), G2(H2), H2(X) with X REAL.
    Symbol *h2 = procedure_argument("H2", {real("X")});
    Symbol *g2 = procedure_argument("G2", {});
    append(g2, h2);
    Symbol *m = procedure("M", {});
    append(m, g2);

    // M is the actual for DP, so the names inside the messages come from the nested arguments,
    // while DP and F appear only in the last one.
    Argument_pair p = pair_for(dp, m);
    EXPECT_EQ(run_argument_checks(&p), 0);
    // ended_at holds the number of the check that ended the pair; 27 is the one that compares a
    // procedure actual with a dummy procedure.
    EXPECT_EQ(p.ended_at, 27);
    // The innermost difference comes first: 4323 for X against N, 3575 for H, 3575 for G, then
    // 3608 for DP. Each level adds its message only after the comparison below it has failed.
    EXPECT_EQ(numbers(), (std::vector<int>{4323, 3575, 3575, 3608})) << said();
    // Fatal on purpose: the lines below index recorded()[0] to [3] and would read past the end of
    // a shorter list.
    ASSERT_EQ(recorded().size(), 4u);
    EXPECT_NE(recorded()[0].line.find("Actual procedure H2 argument 1 data type REAL differs from dummy procedure H "
                                      "argument data type INTEGER"),
              std::string::npos);
    EXPECT_NE(recorded()[1].line.find("Incompatible procedure argument for H"), std::string::npos);
    EXPECT_NE(recorded()[2].line.find("Incompatible procedure argument for G"), std::string::npos);
    EXPECT_NE(recorded()[3].line.find("Incompatible procedure argument for DP (no. 1) of F"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Interfaces that name themselves through a dummy procedure.

class SelfDependentInterfaces : public ProcedureArguments {
protected:
    // An abstract interface as loaded (kind 11) whose first dummy F is
    // PROCEDURE(itself), completed as the reader completes it, then the
    // other dummies given.
    Symbol *self_dependent(const std::string &name, const std::string &f, const std::vector<Dummy> &others = {})
    {
        Scope *s = unit_scope(global_scope, name, PK_ABSTRACT, DT_SUBROUTINE);
        // The procedure symbol that owns the new scope is the abstract interface itself; the
        // dummies are hung on it and it is what the function returns.
        Symbol *cb = s->own_symbol;
        cb->eeflags |= EEATTR_ABSTRACT;
        // entity() declares in the current scope, so the interface's scope is made current while F
        // is built and the caller's scope is put back before returning.
        Scope *saved = current_scope;
        current_scope = s;
        Symbol *fp = entity(f, S_PROCEDURE, DT_SUBROUTINE, CD_NONE);
        fp->pkind = PK_INTERFACE;
        fp->flags |= ATTR_DUMMY;
        // Closes the cycle: the interface named by F is the procedure that has F as its dummy.
        fp->proc.interface = find_symptr(cb);
        // Done before the other dummies are added, so F is the first argument and the others start
        // at position 2, the position the messages quote.
        append(cb, fp);
        for (const Dummy &d : others) {
            add_dummy(cb, d);
            // Freed with the fixture's cells: the cell before it is one.
            Symbol_cell *last = cb->proc.dummies;
            while (last->next != nullptr) last = last->next;
            // Records the cell add_dummy has just linked at the end of the list. append() already
            // recorded the cell of F, so each cell is entered once and TearDown frees it once.
            cells.push_back(last);
        }
        // Has to wait until the other dummies are in the list, since F takes its arguments from
        // the same interface. A comparison inside F then reaches N or X3 as argument 2.
        decode_named_interface(fp, nullptr);
        current_scope = saved;
        return cb;
    }
    // A procedure declared PROCEDURE(cb) in the current scope.
    Symbol *declared_with(const std::string &name, Symbol *cb, uint8_t pkind)
    {
        // Declared in whatever scope is current, so self_dependent() must have restored it. The
        // kind is set before the interface is decoded.
        Symbol *p = entity(name, S_PROCEDURE, DT_SUBROUTINE, CD_NONE);
        p->pkind = pkind;
        p->proc.interface = find_symptr(cb);
        decode_named_interface(p, nullptr);
        return p;
    }
};

// CB(F) with PROCEDURE(CB) :: F, passed for a dummy procedure of the same
// interface: the comparison of CB with CB is under way when F's arguments
// are compared, and is taken as agreeing there.
TEST_F(SelfDependentInterfaces, SameInterfaceAgrees)
{
    // CB has F as its only argument, so nothing but the cycle is compared. A comparison that did
    // not notice it was already under way would never end.
    Symbol *cb = self_dependent("CB", "F");
    recorded().clear();  // the completion's own message of the recursion
    Symbol *dp = add_dummy(procedure("F", {}), interface_fixture::dummy_procedure("DP"));
    dp->pkind = PK_INTERFACE;
    dp->proc.interface = find_symptr(cb);
    // Gives DP the arguments of CB, just as declared_with() does for IMPL, so both sides lead back
    // to the same interface.
    decode_named_interface(dp, nullptr);
    Symbol *impl = declared_with("IMPL", cb, PK_MODULE);
    recorded().clear();

    Argument_pair p = pair_for(dp, impl);
    // Called directly instead of through run_argument_checks, so that the answer and the place to
    // resume can be seen on their own.
    Check_outcome o = dummy_procedure(p);
    EXPECT_EQ(o.answer, Check_answer::resume);
    // The number of the check at which the pair goes on, the one for length type parameters.
    EXPECT_EQ(o.resume_at, 29);
    EXPECT_TRUE(recorded().empty()) << said();
    // Enters the cycle from F instead of from DP: comparing F with itself must also come to an end
    // and agree.
    EXPECT_EQ(check_procarg_arg(S("IMPL"), S("DP"), cb->proc.dummies->sym, cb->proc.dummies->sym, 1), 1);
}

// Two self-dependent interfaces of the same shape agree; a difference
// beside the cycle is still found, at its own level.
TEST_F(SelfDependentInterfaces, DistinctInterfaces)
{
    // The three interfaces have the same shape, a self-reference followed by one variable. CB and
    // CB2 differ only in names, while CB3 has REAL where the others have INTEGER.
    Symbol *cb = self_dependent("CB", "F", {integer("N")});
    Symbol *cb2 = self_dependent("CB2", "F2", {integer("N2")});
    Symbol *cb3 = self_dependent("CB3", "F3", {real("X3")});
    // Completing each interface that names itself records a message of its own; those must not be
    // counted with the comparisons.
    recorded().clear();
    Symbol *dp = add_dummy(procedure("F", {}), interface_fixture::dummy_procedure("DP"));
    dp->pkind = PK_INTERFACE;
    dp->proc.interface = find_symptr(cb);
    decode_named_interface(dp, nullptr);
    Symbol *same = declared_with("SAME", cb2, PK_MODULE);
    Symbol *other = declared_with("OTHER", cb3, PK_MODULE);
    recorded().clear();

    // CB and CB2 are different symbols, so agreement cannot come from finding the same interface
    // on both sides; it needs the pair of them to be recognised when it comes round again.
    Argument_pair agree = pair_for(dp, same);
    EXPECT_EQ(dummy_procedure(agree).answer, Check_answer::resume);
    EXPECT_TRUE(recorded().empty()) << said();

    // Uses the same DP right after a comparison that agreed, so the result for CB2 must not carry
    // over to CB3.
    Argument_pair differ = pair_for(dp, other);
    EXPECT_EQ(dummy_procedure(differ).answer, Check_answer::reject);
    // F3 against F: their second arguments differ inside the cycle.
    EXPECT_EQ(numbers(), (std::vector<int>{4323, 3575, 3608})) << said();
    // OTHER(F3, X3) against DP(F, N) starts with F3 against F. Inside them the first arguments are
    // the cycle again and are taken as agreeing, so X3 against N, argument 2, gives 4323. On the
    // way out come 3575 for F and 3608 for DP, and the outer X3 and N are not reported a second
    // time.
    EXPECT_TRUE(has_message("Actual procedure F3 argument 2 data type REAL differs from dummy procedure F argument "
                            "data type INTEGER"))
        << said();
}

// ---------------------------------------------------------------------------
// The check of check_argument for a procedure dummy.

struct Procedure_case {
    const char *what;
    // A function and not a symbol, because the table is made before any row's scope exists; the
    // loop calls it once the new scope is current.
    std::function<Symbol *()> dummy;   // a dummy of F
    std::function<Symbol *()> actual;  // the procedure the actual names
    Check_answer answer;
    // Only meaningful with Check_answer::resume; rows with another answer expect 0.
    int32_t resume_at;
    // The complete list in the order recorded; an empty one means the check must stay silent.
    std::vector<int> messages;
    const char *text = "";
};

TEST_F(ProcedureArguments, ProcedureActualForDummyProcedure)
{
    auto explicit_dp = [this](std::vector<Dummy> d = {integer("N")}, uint32_t eflags = 0) {
        // The copies matter: d and eflags are parameters of the outer lambda and are gone by the
        // time the loop calls the builder.
        return [this, d, eflags] {
            Symbol *dp = dummy_procedure_of_f(PK_INTERFACE, d);
            dp->eflags |= eflags;
            return dp;
        };
    };
    auto module_procedure = [](std::vector<Dummy> d = {integer("N")}, uint32_t eflags = 0) {
        return [d, eflags] { return procedure("M", d, DT_SUBROUTINE, eflags); };
    };
    // Wraps another builder and changes the symbol after it is made. It writes proc.bind_name, so
    // it suits procedures but not an ENTRY, which keeps its name elsewhere.
    auto with_bind_c = [](std::function<Symbol *()> f) {
        return [f] {
            Symbol *s = f();
            s->proc.bind_name = BIND_C_DEFAULT_NAME;
            return s;
        };
    };
    // Overrides the kind after building, so the same M with the same dummies can stand for an
    // abstract interface or for an external procedure.
    auto of_kind = [](std::function<Symbol *()> f, uint8_t pkind) {
        return [f, pkind] {
            Symbol *s = f();
            s->pkind = pkind;
            return s;
        };
    };
    // Several rows come in pairs that differ in one thing. ELEMENTAL satisfies a PURE dummy
    // procedure for a module procedure, but not with IMPURE added and not for an external one. An
    // external M(X, Y) passes for DP(N) without a message, because its arguments are not compared,
    // while the abstract M(I, J) is compared and fails on the count.
    const std::vector<Procedure_case> cases = {
        {"explicit interfaces that agree go on at the length type parameters", explicit_dp(), module_procedure(),
         Check_answer::resume, 29, {}},
        {"3 arguments needed, 2 given", explicit_dp({integer("I"), integer("J"), integer("K")}),
         module_procedure({integer("I"), integer("J")}), Check_answer::reject, 0, {3606},
         "Procedure argument DP (no. 1) of F needs 3 arguments but actual argument M has 2 arguments"},
        {"BIND(C) dummy procedure, actual without", with_bind_c(explicit_dp()), module_procedure(),
         Check_answer::reject, 0, {4170}, "Procedure argument DP (no. 1) of F must be BIND(C)"},
        {"BIND(C) actual, dummy procedure without", explicit_dp(), with_bind_c(module_procedure()),
         Check_answer::reject, 0, {4171}, "Procedure argument DP (no. 1) of F must not be BIND(C)"},
        {"ELEMENTAL module procedure for a PURE dummy procedure", explicit_dp({integer("N")}, EATTR_PURE),
         module_procedure({integer("N")}, EATTR_ELEMENTAL), Check_answer::resume, 29, {}},
        {"IMPURE ELEMENTAL module procedure for a PURE dummy procedure", explicit_dp({integer("N")}, EATTR_PURE),
         module_procedure({integer("N")}, EATTR_ELEMENTAL | EATTR_IMPURE), Check_answer::reject, 0, {3607},
         "Procedure argument DP (no. 1) of F must be PURE"},
        {"the third argument differs", explicit_dp({integer("I"), integer("J"), integer("K")}),
         module_procedure({integer("I"), integer("J"), real("K")}), Check_answer::reject, 0, {4323, 3608},
         "Incompatible procedure argument for DP (no. 1) of F"},
        {"an abstract interface as loaded is an explicit interface", explicit_dp({integer("I")}),
         of_kind(module_procedure({integer("I"), integer("J")}), PK_ABSTRACT), Check_answer::reject, 0, {3606}},
        {"an external procedure only ELEMENTAL for a PURE dummy procedure", explicit_dp({integer("N")}, EATTR_PURE),
         of_kind(module_procedure({integer("N")}, EATTR_ELEMENTAL), PK_IMPLICIT_EXTERNAL), Check_answer::reject, 0,
         {3607}, "Procedure argument DP (no. 1) of F must be PURE"},
        {"an external procedure for an explicit interface goes on at sequence association", explicit_dp(),
         of_kind(module_procedure({real("X"), real("Y")}), PK_IMPLICIT_EXTERNAL), Check_answer::go_on, 0, {}},
        {"a dummy procedure without interface goes on at sequence association",
         [this] { return dummy_procedure_of_f(PK_DUMMY); }, module_procedure({real("X")}), Check_answer::go_on, 0, {}},
        {"a PURE dummy procedure without interface and a PURE external",
         [this] {
             Symbol *dp = dummy_procedure_of_f(PK_DUMMY);
             // PURE on both sides, so the purity check has something to accept even though there
             // is no interface to compare.
             dp->eflags |= EATTR_PURE;
             return dp;
         },
         of_kind(module_procedure({}, EATTR_PURE), PK_IMPLICIT_EXTERNAL), Check_answer::go_on, 0, {}},
        {"a variable dummy is not this check's", [this] { return add_dummy(procedure("F", {}), integer("K")); },
         module_procedure(), Check_answer::go_on, 0, {}},
    };
    for (const Procedure_case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        Scope *unit = unit_scope(global_scope, "U", PK_EXTERNAL);
        // Comes before the two builders are called, so that F, DP and M of a row are made with its
        // own scope current.
        current_scope = unit;
        Symbol *d = c.dummy();
        Symbol *a = c.actual();
        Argument_pair p = pair_for(d, a);
        // Called directly because go_on and resume both let the pair continue, and the result of
        // run_argument_checks alone would not tell them apart.
        Check_outcome o = dummy_procedure(p);
        EXPECT_EQ(o.answer, c.answer);
        EXPECT_EQ(o.resume_at, c.resume_at);
        EXPECT_EQ(numbers(), c.messages) << said();
        if (*c.text) {
            EXPECT_TRUE(has_message(c.text)) << said();
        }
    }
}

// An ENTRY stands for its own interface: its own count and BIND(C) word.
TEST_F(ProcedureArguments, EntryAsActual)
{
    // DP expects one INTEGER, the same as the argument given to E below, so the first check has
    // nothing to object to.
    Symbol *dp = dummy_procedure_of_f(PK_INTERFACE, {integer("N")});
    Symbol *e = entity("E", S_ENTRY, DT_SUBROUTINE, CD_NONE);
    // append() sees S_ENTRY and uses the entry's own list and count. The null setter leaves N as
    // the default INTEGER dummy.
    append(e, argument(nullptr, "N", nullptr));
    Argument_pair p = pair_for(dp, e);
    EXPECT_EQ(dummy_procedure(p).answer, Check_answer::resume);
    // The BIND(C) name of an ENTRY lives in entry.bind_name. The pair is not built again, so the
    // second call must read the name from the symbol at that moment.
    e->entry.bind_name = BIND_C_DEFAULT_NAME;
    EXPECT_EQ(dummy_procedure(p).answer, Check_answer::reject);
    // A single number, which also confirms that the first call recorded nothing.
    EXPECT_EQ(numbers(), std::vector<int>{4171});
}

// A procedure pointer component stands for its interface; one whose
// interface is an abstract interface as loaded is compared with it.
TEST_F(ProcedureArguments, ComponentWithAbstractInterface)
{
    // Two arguments against the one of DP, so a comparison that really uses this interface has to
    // fail on the count.
    Symbol *cb = procedure("CB", {integer("I"), integer("J")});
    cb->pkind = PK_ABSTRACT;
    Symbol *type = semantics_fixture::derived_type("T");
    // X is a variable of the derived type T, whose reference serves as both type and cdtype; it is
    // the object the component is taken from.
    Symbol *x = entity("X", S_VARIABLE, find_symptr(type), find_symptr(type));
    (void)x;
    Symbol *pc = sym("PC", S_COMPONENT, nullptr);
    pc->sclass = S_PROC_COMPONENT;
    // Holds the Symbol pointer itself, unlike proc.interface elsewhere in these tests, which takes
    // the result of find_symptr.
    pc->comp.interface = cb;
    pc->comp.owner = type;
    // Builds the reference X%PC by hand: the object on the left and a leaf naming the component by
    // its symbol reference.
    Inode actual = PT_new2(N_COMPONENT, build("X"), PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(pc))));
    // pair_for() sets the same flag for a plain procedure name; here the node is made directly, so
    // it must be marked as a procedure by hand.
    tree_node(actual)->flags |= NODE_FLAG_PROCEDURE;
    Argument_pair p;
    p.position = 1;
    // The pair is filled in by hand because pair_for() builds its actual from a symbol's name and
    // cannot express a component reference.
    p.dummy = dummy_procedure_of_f(PK_INTERFACE, {integer("N")});
    p.actual = actual;
    p.function_name = S("F");
    classify_argument_pair(&p);
    // Classification must look through the component to its interface. The test stops here
    // otherwise, since the count in the message would then be about something else.
    ASSERT_EQ(p.actual_procedure, cb);
    EXPECT_EQ(dummy_procedure(p).answer, Check_answer::reject);
    EXPECT_EQ(numbers(), std::vector<int>{3606});
    // The count 2 comes from CB, but the message names PC, the component the program wrote.
    EXPECT_TRUE(has_message("needs 1 arguments but actual argument PC has 2 arguments")) << said();
}

// Through every check: a difference of arguments ends the pair at this
// check after check_procarg_arg's own message; a specific intrinsic for
// a dummy procedure with an interface body ends it with the answer of
// check_specific_intrinsic_procarg (DSQRT fits a DOUBLE PRECISION
// INTENT(IN) argument, not an INTEGER one); an actual that agrees passes.
TEST_F(ProcedureArguments, ThroughTheArgumentChecks)
{
    Symbol *dsqrt = entity("DSQRT", S_PROCEDURE, DT_DOUBLE, CD_REAL8);
    dsqrt->pkind = PK_INTRINSIC;
    // Takes the index from the entry look_for_intrinsic finds for DSQRT, so the symbol refers to
    // the real intrinsic and its argument types can be checked.
    dsqrt->proc.intrinsic_index = look_for_intrinsic(dsqrt)->proc.intrinsic_index;
    struct Case {
        const char *what;
        std::vector<Dummy> dp_dummies;      // of DP
        std::vector<Dummy> actual_dummies;  // of M; none for DSQRT
        // Chooses the actual: DSQRT when true, otherwise a new M with the row's dummies.
        bool intrinsic;
        int result;
        // 27 when this check ended the pair, 0 when no check did. The fitting intrinsic gives
        // result 1 with 27: the pair is accepted, and the later checks are not run.
        int32_t ended_at;
        std::vector<int> messages;
    } cases[] = {
        {"arguments that differ", {integer("N")}, {real("N")}, false, 0, 27, {4323, 3608}},
        {"a specific intrinsic", {intent(real8("X"), 1)}, {}, true, 1, 27, {}},
        {"a specific intrinsic of another argument type", {integer("N")}, {}, true, 0, 27, {3987}},
        {"arguments that agree", {integer("N")}, {integer("N")}, false, 1, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        // DSQRT was declared once in the host scope and is shared by the rows, while F, DP and M
        // are made again for each one.
        current_scope = unit_scope(global_scope, "U", PK_EXTERNAL);
        Symbol *dp = dummy_procedure_of_f(PK_INTERFACE, c.dp_dummies);
        if (c.intrinsic) {
            // A DOUBLE PRECISION function, of the intrinsic's type.
            dp->type = DT_DOUBLE;
            // Set together with the type above, as DSQRT has DT_DOUBLE with CD_REAL8. With the
            // function results equal, only the argument types can decide the intrinsic rows.
            dp->cdtype = CD_REAL8;
            dp->flags |= ATTR_EXPLICIT_TYPE;
        }
        Symbol *actual = c.intrinsic ? dsqrt : procedure("M", c.actual_dummies);
        Argument_pair p = pair_for(dp, actual);
        // Runs the whole sequence of checks, so the first row also shows that nothing after 3608
        // adds a message for the same pair.
        EXPECT_EQ(run_argument_checks(&p), c.result);
        EXPECT_EQ(p.ended_at, c.ended_at);
        EXPECT_EQ(numbers(), c.messages) << said();
    }
}

} // namespace
