// Defined operations: the checks of a call through an operator, the
// resolved form 218 and the way back from 218 and 219.
#include "operator_fixture.h"

#include <algorithm>
#include <functional>

#include "semantics/program_units.h"

namespace {

using namespace operator_fixture;
using interface_fixture::integer;
using interface_fixture::intent;

class DefinedOperations : public Operators {};

// An allowed call may still record messages from later steps, so a case expecting no refusal asks
// only whether one of the listed numbers turned up, not whether the list is empty.
bool reports_a_call_check(const std::vector<std::pair<int, int>> &got)
{
    // These are the eight numbers that the case table below expects. A new refusal added to that
    // table belongs here too, or an allowed call that wrongly reports it would not be noticed by
    // this helper.
    static const int checks[] = {3175, 3176, 3177, 3178, 4535, 4536, 4933, 4934};
    return std::any_of(got.begin(), got.end(), [](const std::pair<int, int> &m) {
        return std::find(std::begin(checks), std::end(checks), m.first) != std::end(checks);
    });
}

// Each refused call leaves the operator node as it was; each call allowed
// rewrites it.
TEST_F(DefinedOperations, TheChecksOfTheCall)
{
    // The cases change the flags of this one symbol to turn the calling unit pure, elemental or
    // recursive, which is why the loop below has to undo them before each case.
    Symbol *sub = unit->own_symbol;
    Symbol *a = variable("a"), *b = variable("b");
    Bindings names{{"a", a}, {"b", b}};
    Symbol *impure = function("impure", {integer("x"), integer("y")});
    Symbol *pure = function("pure", {integer("x"), integer("y")}, DT_INTEGER, CD_INTEGER4, EATTR_PURE);
    Symbol *elemental = function("elemental", {integer("x"), integer("y")}, DT_INTEGER, CD_INTEGER4,
                                 EATTR_ELEMENTAL);
    Symbol *impure_elemental = function("impel", {integer("x"), integer("y")}, DT_INTEGER, CD_INTEGER4,
                                        EATTR_ELEMENTAL | EATTR_IMPURE);
    Symbol *intrinsic_f = intrinsic("iand", 60);
    // The length of -1 set on the next line stands for an assumed-length result; the case using
    // this function expects 3176.
    Symbol *assumed = function("assumed", {integer("x"), integer("y")}, DT_CHARACTER, CD_CHARACTER);
    assumed->len = -1;
    // This is a separate symbol that merely bears the unit's name. The case expects 3175 all the
    // same, so an interface body is matched to the unit by name and not by symbol identity. The
    // second symbol differs only in ATTR_DUMMY, and that flag alone makes the call allowed.
    Symbol *same_name = symbol_fixtures::sym("SUB", S_PROCEDURE, nullptr);
    same_name->pkind = PK_INTERFACE;
    Symbol *same_name_dummy = symbol_fixtures::sym("SUB", S_PROCEDURE, nullptr);
    same_name_dummy->pkind = PK_INTERFACE;
    same_name_dummy->flags |= ATTR_DUMMY;
    Symbol *t = type_with_scope("t");
    Symbol *binding = bind_operator(t, "+", impure);
    Symbol *entry = symbol_fixtures::sym("E", S_ENTRY, current_scope);
    // The link to the procedure is what the recursion check follows: the ENTRY cases set
    // ATTR_RECURSIVE on sub, never on the entry itself.
    entry->entry.procedure = sub;
    const Inode workshare = PT_create(N_OMP_WORKSHARE, 0);

    struct Case {
        const char *what;
        // Runs after the loop has put the common state back and before the tree is built, so it
        // states only what differs from an ordinary, non-recursive, impure unit outside any
        // construct.
        std::function<void()> state;
        Symbol *called;
        int mode;
        int number;  // 0: the call is allowed
    } cases[] = {
        {"the unit itself", [] {}, sub, EXPR_ORDINARY, 3175},
        {"the unit itself, RECURSIVE", [&] { sub->flags |= ATTR_RECURSIVE; }, sub, EXPR_ORDINARY, 0},
        {"the unit itself, recursion allowed", [] { recursive_option = 1; }, sub, EXPR_ORDINARY, 0},
        {"the unit itself, NON_RECURSIVE", [&] { recursive_option = 1; sub->eflags |= EATTR_NO_SELF_CALL; },
         sub, EXPR_ORDINARY, 3175},
        {"an interface body of the unit's name", [] {}, same_name, EXPR_ORDINARY, 3175},
        {"a dummy of the unit's name", [] {}, same_name_dummy, EXPR_ORDINARY, 0},
        // An ENTRY recurs as the procedure it belongs to does.
        {"an ENTRY of a RECURSIVE procedure", [&] { current_pu = entry; sub->flags |= ATTR_RECURSIVE; }, entry,
         EXPR_ORDINARY, 0},
        {"an ENTRY of a procedure not RECURSIVE", [&] { current_pu = entry; }, entry, EXPR_ORDINARY, 3175},
        {"assumed length", [] {}, assumed, EXPR_ORDINARY, 3176},
        {"impure from pure", [&] { sub->eflags |= EATTR_PURE; }, impure, EXPR_ORDINARY, 3177},
        {"pure from pure", [&] { sub->eflags |= EATTR_PURE; }, pure, EXPR_ORDINARY, 0},
        {"intrinsic from pure", [&] { sub->eflags |= EATTR_PURE; }, intrinsic_f, EXPR_ORDINARY, 0},
        {"impure from elemental", [&] { sub->eflags |= EATTR_ELEMENTAL; }, impure, EXPR_ORDINARY, 3177},
        {"impure from impure elemental", [&] { sub->eflags |= EATTR_ELEMENTAL | EATTR_IMPURE; }, impure,
         EXPR_ORDINARY, 0},
        {"impure binding in DO CONCURRENT", [] { do_concurrent_nesting = 1; }, binding, EXPR_ORDINARY, 4535},
        {"impure procedure in DO CONCURRENT", [] { do_concurrent_nesting = 1; }, impure, EXPR_ORDINARY, 4536},
        {"pure procedure in DO CONCURRENT", [] { do_concurrent_nesting = 1; }, pure, EXPR_ORDINARY, 0},
        {"intrinsic in DO CONCURRENT", [] { do_concurrent_nesting = 1; }, intrinsic_f, EXPR_ORDINARY, 0},
        {"a statement-function definition", [] {}, impure, EXPR_STATEMENT_FUNCTION, 3178},
        {"an intrinsic in a statement-function definition", [] {}, intrinsic_f, EXPR_STATEMENT_FUNCTION, 0},
        {"impure elemental in WORKSHARE", [&] { OpenMP_workshare_region_node = workshare; }, impure_elemental,
         EXPR_ORDINARY, 4933},
        {"not elemental in WORKSHARE", [&] { OpenMP_workshare_region_node = workshare; }, impure, EXPR_ORDINARY,
         4934},
        {"elemental in WORKSHARE", [&] { OpenMP_workshare_region_node = workshare; }, elemental, EXPR_ORDINARY,
         0},
        {"intrinsic in WORKSHARE", [&] { OpenMP_workshare_region_node = workshare; }, intrinsic_f,
         EXPR_ORDINARY, 0},
    };
    for (const Case &c : cases) {
        // The state is shared by all cases and a case does not clean up after itself, so whatever
        // a state function can change is put back here. For instance, without clearing eflags the
        // pure caller of one case would make later calls of impure functions fail with 3177. Of
        // flags only the recursive bit is cleared, because the symbol's other bits must survive.
        recorded().clear();
        sub->flags &= ~ATTR_RECURSIVE;
        sub->eflags = 0;
        recursive_option = 0;
        do_concurrent_nesting = 0;
        OpenMP_workshare_region_node = 0;
        // The ENTRY cases replace the current program unit. It is restored straight after the
        // call, before the checks, so the next case starts from the unit itself.
        Symbol *saved_pu = current_pu;
        c.state();
        // The tree is built anew for each case because an allowed call rewrites its node; a reused
        // node would no longer be an operator.
        Inode node = build("(+ a b)", names);
        const std::string before = dump(node);
        const int r = overload_operator(node, c.called, c.mode);
        current_pu = saved_pu;
        if (c.number != 0) {
            EXPECT_EQ(r, 0) << c.what;
            // The whole list is compared, so a refusal must give exactly one message, with error
            // severity, and nothing else after it.
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{c.number, MC_ERROR}})) << c.what << lines();
            EXPECT_EQ(dump(node), before) << c.what;
        } else {
            EXPECT_FALSE(reports_a_call_check(messages())) << c.what << lines();
            EXPECT_EQ(tree_node(node)->ntype, uint32_t(N_DEFINED_OPERATION)) << c.what;
        }
    }
}

// The operator is named in two ways: a user-defined one by its own name, taken from the opname
// leaf, and an intrinsic one as OPERATOR(*).
TEST_F(DefinedOperations, TheTextsOfTheChecks)
{
    Symbol *a = variable("a"), *b = variable("b");
    Symbol *op = entity(".PLUS.", S_GENERIC, DT_UNKNOWN, 0);
    Symbol *f = function("f", {integer("x"), integer("y")});
    Bindings names{{"a", a}, {"b", b}, {".PLUS.", op}};
    unit->own_symbol->eflags |= EATTR_PURE;
    EXPECT_EQ(overload_operator(build("(u1 (opname .PLUS.) a b)", names), f, EXPR_ORDINARY), 0);
    EXPECT_EQ(lines(), "Error: Reference via operator .PLUS. to impure f from pure SUB\n");
    unit->own_symbol->eflags = 0;
    recorded().clear();
    do_concurrent_nesting = 1;
    EXPECT_EQ(overload_operator(build("(* a b)", names), f, EXPR_ORDINARY), 0);
    // Only the beginning of the message is searched for, so the wording after "within" is left
    // open.
    EXPECT_NE(lines().find("Reference via OPERATOR(*) to impure procedure f within"), std::string::npos)
        << lines();
}

// a .PLUS. b: the procedure leaf, the saved operator node holding the
// operator-name leaf, then the operands, which became actual arguments.
TEST_F(DefinedOperations, TheResolvedFormAndBack)
{
    Symbol *a = variable("a"), *b = variable("b");
    // Set beforehand so that a change can be seen: once a has become an actual argument its
    // storage class must be STG_AUTOMATIC, which is checked below.
    a->storage_class = STG_UNADDRESSED_INTEGER;
    Symbol *f = function("f", {integer("x"), integer("y")});
    Symbol *op = operator_interface(".PLUS.", {f});
    Bindings names{{"a", a}, {"b", b}, {".PLUS.", op}};

    Inode user = build("(u1 (opname .PLUS.) a b)", names);
    overload_operator(user, f, EXPR_ORDINARY);
    // Before the call the node was 180(169 171 171). The operands have moved up to the new 218
    // node, and the saved 180 keeps only the name leaf.
    EXPECT_EQ(shape_of(user), "218(215 180(169) 171 171)");
    EXPECT_EQ(SYMPTR(daughter(user, 0)), handle(f));
    EXPECT_EQ(SYMPTR(daughter(daughter(user, 1), 0)), handle(op));
    EXPECT_TRUE(a->flags & ATTR_ACTUAL_ARG);
    EXPECT_TRUE(b->flags & ATTR_ACTUAL_ARG);
    EXPECT_EQ(a->storage_class, STG_AUTOMATIC);
    // Restored, the operator cannot be resolved again (its interface has
    // lost its specific): the node stays the operator node.
    op->gen.specifics = nullptr;
    recorded().clear();
    // The result 0 and message 4143 come from the second attempt at resolution, which finds no
    // specific. The operands are nevertheless back under the operator node, so the tree is whole
    // after the failure.
    EXPECT_EQ(recalc_node(user), 0);
    EXPECT_EQ(shape_of(user), "180(169 171 171)");
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{4143, MC_ERROR}})) << lines();

    // An extended "+": the saved node is an empty node of the binary "+".
    Inode plus = build("(+ a b)", names);
    // The tree is not walked here, so the operands get their types by hand. The return to
    // intrinsic addition below depends on them being INTEGER.
    expr_builder::typed_scalar(daughter(plus, 0), DT_INTEGER, CD_INTEGER4);
    expr_builder::typed_scalar(daughter(plus, 1), DT_INTEGER, CD_INTEGER4);
    overload_operator(plus, f, EXPR_ORDINARY);
    EXPECT_EQ(shape_of(plus), "218(215 102 171 171)");
    // Back as the intrinsic addition of two INTEGERs.
    recorded().clear();
    EXPECT_EQ(recalc_node(plus), 1);
    EXPECT_EQ(shape_of(plus), "102(171 171)");
    EXPECT_EQ(tree_node(plus)->type, uint32_t(DT_INTEGER));

    // A resolved generic reference loses its procedure leaf: the generic's
    // name leaf is first again.
    Symbol *g = entity("g", S_GENERIC, DT_UNKNOWN, 0);
    // The tree starts in the resolved state, with the procedure leaf for f ahead of the generic
    // name g, so no resolution has to run first.
    Inode resolved = build("(gcall (proc f) g a)", {{"f", f}, {"g", g}, {"a", a}});
    recalc_node(resolved);
    EXPECT_EQ(tree_node(daughter(resolved, 0))->ntype, uint32_t(N_NAME));
    EXPECT_EQ(SYMPTR(daughter(resolved, 0)), handle(g));
}

// The resolved operation is the function's reference: typed by its result.
// Evaluated again, the driver restores the operator node and resolves it
// anew to the same tree.
TEST_F(DefinedOperations, ARestoredOperationIsResolvedAgain)
{
    Symbol *a = variable("a"), *b = variable("b");
    // The result is REAL while both arguments are INTEGER, so the type checked on the tree can
    // only have come from the function and not from the operands.
    Symbol *f = function("f", {intent(integer("x"), 1), intent(integer("y"), 1)}, DT_REAL, CD_REAL4);
    Symbol *op = operator_interface(".PLUS.", {f});
    Bindings names{{"a", a}, {"b", b}, {".PLUS.", op}};
    Inode tree = build("(u1 (opname .PLUS.) a b)", names);
    // Here the specific is found through the interface by the ordinary evaluation, whereas the
    // tests above hand the procedure to overload_operator directly.
    ASSERT_EQ(walk(tree), 1) << lines();
    EXPECT_EQ(shape_of(tree), "218(215 180(169) 171 171)");
    EXPECT_EQ(tree_node(tree)->type, uint32_t(DT_REAL));
    const std::string once = dump(tree);
    ASSERT_EQ(walk(tree), 1) << lines();
    // The full dump is compared rather than the shape, so types and the other printed attributes
    // must also survive the round trip.
    EXPECT_EQ(dump(tree), once);
    EXPECT_EQ(ypnerr_(), 0) << lines();
}

} // namespace
