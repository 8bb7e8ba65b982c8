// Procedure pointer assignment and initial targets: the targets refused,
// the texts that name the two sides, the result comparison and the
// argument comparison, over pointers and targets built as the declaration
// analysis leaves them (a pointer declared with an interface is a
// procedure of kind 10 carrying the interface's dummies).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/generic_numbers.h"
#include "core/string_table.h"
#include "core/type_spec.h"
#include "death_test.h"
#include "interface_fixture.h"
#include "semantics/procedure_pointers.h"
#include "semantics/program_units.h"
#include "symbols/implicit.h"
#include "symbols/scopes.h"

namespace {

using namespace semantics_fixture;
using interface_fixture::Dummy;
using symbol_fixtures::unit_scope;

// Runs the procedure pointer checks on hand-built symbols and compares the messages they record.
// proc() and pointer() make the two sides, leaf() wraps a symbol in a name node carrying a copy of
// its type words, and assign() passes both nodes to check_proc_pointer_assignment. The outcome is
// read from the shared message log through numbers(), lines() or only_line(), so a test that runs
// several cases has to clear recorded() before each. Symbol edits belong before leaf() or
// assign(), because a node does not follow later changes to the type or length.
class ProcedurePointers : public Semantics {
protected:
    Scope *unit = nullptr;
    void SetUp() override
    {
        Semantics::SetUp();
        // IMPLICIT CHARACTER*8 (C); the default mapping otherwise.
        unit = unit_scope(global_scope, "SUB", PK_EXTERNAL);
        // implicit_spec() acts on the current scope, so the unit is made current first. It stays
        // current for the test, which lets a name such as CTARGET become CHARACTER*8.
        current_scope = unit;
        implicit_spec(mkstring("C"), 0, Type_spec{DT_CHARACTER, 8, 0}, 0);
    }
    void TearDown() override
    {
        // A test may point current_pu at one of its own symbols. Clearing it here keeps the next
        // test from starting inside that procedure.
        current_pu = nullptr;
        Semantics::TearDown();
    }

    // A procedure of a kind with dummies; a subroutine unless typed.
    static Symbol *proc(const std::string &name, int pkind, uint32_t type = DT_SUBROUTINE,
                        const std::vector<Dummy> &dummies = {}, int32_t len = 0)
    {
        // Note the different argument order: the fixture's function takes the dummies before the
        // type, proc() the type before the dummies.
        Symbol *p = interface_fixture::procedure(name, dummies, type);
        p->pkind = uint8_t(pkind);
        if (type == DT_CHARACTER) p->cdtype = CD_CHARACTER;
        // REAL gets no cdtype here. Tests that expect REAL in a message set CD_REAL4 themselves
        // before the leaf is built.
        if (type == DT_INTEGER) p->cdtype = CD_INTEGER4;
        // For an intrinsic, tests later store a generic number such as GENERIC_NULL in this same
        // field.
        p->len = len;
        return p;
    }
    // A procedure pointer declared with an explicit interface.
    static Symbol *pointer(const std::string &name, uint32_t type = DT_SUBROUTINE,
                           const std::vector<Dummy> &dummies = {}, int32_t len = 0)
    {
        // PK_INTERFACE is what gives the pointer an explicit interface. Tests that need a pointer
        // without one call proc() with another kind and set EEATTR_PROC_POINTER themselves.
        Symbol *p = proc(name, PK_INTERFACE, type, dummies, len);
        p->eeflags |= EEATTR_PROC_POINTER;
        return p;
    }
    // A name leaf of the symbol, typed from it, designating a procedure.
    static Inode leaf(Symbol *s, uint32_t ntype = N_NAME)
    {
        // The leaf holds the symbol's index, not its address. ntype tells a plain name from the
        // N_PROCEDURE_NAME leaf used inside resolved references.
        Inode n = PT_leaf(ntype, int64_t(find_symptr(s)));
        return expr_builder::set_attributes(n, {s->cdtype, s->type, uint32_t(s->kind), uint32_t(s->len), 0, 0,
                                                NODE_FLAG_PROCEDURE});
    }
    // base%c, typed as the designator of a subroutine pointer.
    static Inode component_reference(Inode base, Symbol *c)
    {
        // The left child is the object and the right one a leaf naming the component. Passing the
        // result in again as base gives a longer chain such as X%C%C.
        Inode n = PT_new2(N_COMPONENT, base, PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(c))));
        return expr_builder::set_attributes(n, {0, DT_SUBROUTINE, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
    }
    // The null third argument means that the pointer is found from the left-hand node. An initial
    // target works the other way round: node 0 and the pointer symbol as third argument.
    static void assign(Symbol *p, Symbol *t) { check_proc_pointer_assignment(leaf(p), leaf(t), nullptr); }
    static std::string lines()
    {
        std::string all;
        for (const auto &r : recorded()) all += std::string(r.line) + "\n";
        return all;
    }
    // Expects exactly one message and returns its line. The count uses EXPECT because gtest's
    // ASSERT macros need a function returning void; with an empty log the result is "", so the
    // caller's comparison fails instead of indexing past the end.
    static std::string only_line()
    {
        EXPECT_EQ(recorded().size(), 1u) << lines();
        return recorded().empty() ? "" : recorded()[0].line;
    }
};

// The text of a message line after its class prefix.
std::string text_of(const std::string &line)
{
    // Cuts at the first ": ", so a later colon in the message survives: "Warning: a: b" gives "a:
    // b". A line without a prefix comes back whole.
    size_t at = line.find(": ");
    return at == std::string::npos ? line : line.substr(at + 2);
}

// ---------------------------------------------------------------------------
// Targets.

TEST_F(ProcedurePointers, TargetsThatCannotBePointedAtEndTheCheck)
{
    // The pointer is a REAL function: a subroutine target that passed
    // would draw 4373 next.
    struct Case {
        const char *what;
        // Edits a target that starts out as a module subroutine. The lambdas capture nothing, so
        // they convert to plain function pointers.
        void (*make)(Symbol *);
        // The message numbers in order. A single refusal number means the check stopped there; a
        // list ending in 4373 means it went on to the result comparison.
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"statement function", [](Symbol *t) { t->pkind = PK_STMT_FN; }, {4369}},
        {"abstract interface", [](Symbol *t) { t->eeflags |= EEATTR_ABSTRACT; }, {4421}},
        {"abstract interface as loaded", [](Symbol *t) { t->pkind = PK_ABSTRACT; }, {4421}},
        {"EXTERNAL name never invoked",
         [](Symbol *t) {
             // An external with no flags counts as neither declared nor invoked and is refused.
             // The last row has the same kind but carries ATTR_DECLARED_PROC and gets past this
             // check.
             t->pkind = PK_IMPLICIT_EXTERNAL;
             t->flags = 0;
         },
         {4646}},
        {"intrinsic that cannot be pointed at",
         [](Symbol *t) {
             t->pkind = PK_INTRINSIC;
             // For PK_INTRINSIC the len field holds the generic number, so this line chooses which
             // intrinsic the target is.
             t->len = GENERIC_CHAR;
         },
         {4459}},
        {"generic-only intrinsic name",
         [](Symbol *t) {
             t->pkind = PK_INTRINSIC;
             // GENERIC_LOG takes a different path from GENERIC_CHAR: the name is refused as
             // generic-only with 3995, not with 4459.
             t->len = GENERIC_LOG;
         },
         {3995}},
        {"internal procedure: goes on", [](Symbol *t) { t->pkind = PK_INTERNAL; }, {4370, 4373}},
        {"EXTERNAL attribute: goes on",
         [](Symbol *t) {
             t->pkind = PK_IMPLICIT_EXTERNAL;
             t->flags = ATTR_DECLARED_PROC | ATTR_EXPLICIT_TYPE;
         },
         {4373}},
    };
    for (const Case &c : cases) {
        // numbers() returns everything recorded so far, so without this a case would also see the
        // messages of the one before.
        recorded().clear();
        Symbol *p = pointer("P", DT_REAL);
        Symbol *t = proc("T", PK_MODULE);
        // Has to come before assign(), which builds the target's leaf from the edited symbol.
        c.make(t);
        assign(p, t);
        EXPECT_EQ(numbers(), c.expected) << c.what << "\n" << lines();
    }
}

// A type-bound procedure is reached through a component node, X%B. The refusal must be the only
// message, so the check does not go on to compare results with the REAL pointer.
TEST_F(ProcedurePointers, TypeBoundProcedureTarget)
{
    Symbol *p = pointer("P", DT_REAL);
    Symbol *type = derived_type("T");
    // The binding is made without a scope, since the component leaf refers to it by index.
    Symbol *binding = symbol_fixtures::sym("B", S_TBP, nullptr);
    Symbol *x = entity("X", S_VARIABLE, find_symptr(type), find_symptr(type));
    Inode rhs = PT_new2(N_COMPONENT, leaf(x), PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(binding))));
    check_proc_pointer_assignment(leaf(p), rhs, nullptr);
    EXPECT_EQ(text_of(only_line()), "Target of procedure pointer assignment is type-bound procedure B");
}

// An internal procedure as target draws the Fortran 2008 extension message whatever the current
// program unit is. ATTR_INNER_REF is set on the target only when the assignment itself stands
// inside an internal procedure.
TEST_F(ProcedurePointers, InternalTargetMarkedInsideAnInternalProcedure)
{
    for (int inside : {0, 1}) {
        recorded().clear();
        Symbol *p = pointer("P");
        Symbol *t = proc("T", PK_INTERNAL);
        Symbol *host = proc("H", inside ? PK_INTERNAL : PK_MODULE);
        // The same target is judged differently depending on this variable, so it has to be set
        // before the check runs.
        current_pu = host;
        assign(p, t);
        // ASSERT instead of EXPECT, because the next line indexes the first record.
        ASSERT_EQ(numbers(), std::vector<int>{4370}) << lines();
        EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2008);
        EXPECT_EQ((t->flags & ATTR_INNER_REF) != 0, inside == 1);
    }
}

TEST_F(ProcedurePointers, NullTargetReachesNoCheck)
{
    // A REAL pointer against NULL, which is built as a subroutine: if the result comparison were
    // reached, it would report a mismatch. The empty log therefore shows that NULL() is accepted
    // before it.
    Symbol *p = pointer("P", DT_REAL);
    Symbol *null = proc("NULL", PK_INTRINSIC);
    // The generic number in len is what identifies the intrinsic as NULL, as with the intrinsics
    // in the refused targets.
    null->len = GENERIC_NULL;
    // An unresolved reference has an N_NAME leaf below it, a resolved one an N_PROCEDURE_NAME
    // leaf. Both must be recognised.
    for (uint32_t ntype : {N_FUNCTION_REFERENCE, N_FUNCTION_REFERENCE_2}) {
        Inode rhs = PT_new(ntype, leaf(null, ntype == N_FUNCTION_REFERENCE ? N_NAME : N_PROCEDURE_NAME));
        tree_node(rhs)->flags = NODE_FLAG_POINTER | NODE_FLAG_PROCEDURE;
        check_proc_pointer_assignment(leaf(p), rhs, nullptr);
    }
    EXPECT_TRUE(recorded().empty()) << lines();
}

// When a generic name has a specific of its own name, the target leaf is redirected to that
// specific and the comparison uses its dummies.
TEST_F(ProcedurePointers, GenericTargetReboundToItsSpecific)
{
    Symbol *p = pointer("P", DT_SUBROUTINE, {interface_fixture::real("A")});
    Symbol *g = symbol_fixtures::sym("G", S_GENERIC, current_scope);
    // Two dummies against the pointer's one, so the count message proves that the specific's
    // interface was used. Both sides are subroutines, hence no result message comes first.
    Symbol *specific = proc("G", PK_MODULE, DT_SUBROUTINE, {interface_fixture::real("A"), interface_fixture::real("B")});
    g->gen.specific = specific;
    // Kept in a variable because the check changes this leaf in place, and its symbol index is
    // read again afterwards.
    Inode rhs = leaf(g);
    check_proc_pointer_assignment(leaf(p), rhs, nullptr);
    EXPECT_EQ(SYMPTR(rhs), find_symptr(specific));
    // The specific's two arguments are compared.
    EXPECT_EQ(text_of(only_line()), "P has 1 argument but G has 2 arguments in procedure pointer assignment");
}

// The message names the pointer by its written form if that can be rendered, by the word
// "component" if it cannot, and by the symbol's name if there is no left-hand node.
TEST_F(ProcedurePointers, PointerTextInItsThreeForms)
{
    Symbol *target = proc("T", PK_MODULE, DT_REAL);
    // Set before leaf(target) is called, since the leaf copies cdtype from the symbol.
    target->cdtype = CD_REAL4;
    Symbol *type = derived_type("TY");
    Symbol *c = pointer("C");
    // pointer() builds a procedure symbol; changing its class turns it into a procedure component.
    // Its interface is then cleared, so the component has no separate interface symbol.
    c->sclass = S_PROC_COMPONENT;
    c->comp.interface = nullptr;
    Symbol *x = entity("X", S_VARIABLE, find_symptr(type), find_symptr(type));
    auto component_of = [&](Inode base) { return component_reference(base, c); };
    // Described; not describable (the base is a resolved generic
    // reference): "component"; an initial target: the pointer's name.
    Symbol *f = proc("F", PK_MODULE, DT_REAL);
    // A function reference as the base of %C is what makes the left side impossible to describe.
    Inode resolved = PT_new(N_FUNCTION_REFERENCE_2, leaf(f, N_PROCEDURE_NAME));
    struct Case {
        // 0 stands for no left-hand node. In that row the pointer comes from given, which is null
        // in the other two.
        Inode lhs;
        Symbol *given;
        const char *text;
    };
    Symbol *q = pointer("Q");
    const Case cases[] = {
        {component_of(leaf(x)), nullptr, "X%C"},
        {component_of(resolved), nullptr, "component"},
        {0, q, "Q"},
    };
    for (const Case &k : cases) {
        recorded().clear();
        check_proc_pointer_assignment(k.lhs, leaf(target), k.given);
        EXPECT_EQ(text_of(only_line()), std::string("Pointer assignment of REAL function to subroutine pointer ") + k.text);
    }
}

// A rendered pointer text that is too long is cut to 77 characters and given three dots, 80 in
// all.
TEST_F(ProcedurePointers, LongPointerTextCutAfter77Characters)
{
    // X%C%C%... grows past 80 characters.
    Symbol *type = derived_type("TY");
    Symbol *c = pointer("COMPONENT_NAME_OF_SOME_LENGTH");
    c->sclass = S_PROC_COMPONENT;
    c->comp.interface = nullptr;
    Symbol *x = entity("X", S_VARIABLE, find_symptr(type), find_symptr(type));
    Inode lhs = leaf(x);
    // Each round makes the previous reference the base of the next, giving X followed by three
    // components. With 30 characters per "%" and name, the text is 1 + 3 * 30 = 91 characters
    // long.
    for (int k = 0; k < 3; ++k) lhs = component_reference(lhs, c);
    Symbol *target = proc("T", PK_MODULE, DT_REAL);
    target->cdtype = CD_REAL4;
    check_proc_pointer_assignment(lhs, leaf(target), nullptr);
    // The cut keeps X, two whole components (61 characters) and 16 more, so the expected text ends
    // in "%COMPONENT_NAME_...".
    std::string full = "X%COMPONENT_NAME_OF_SOME_LENGTH%COMPONENT_NAME_OF_SOME_LENGTH%COMPONENT_NAME_OF_SOME_LENGTH";
    EXPECT_EQ(text_of(only_line()),
              "Pointer assignment of REAL function to subroutine pointer " + full.substr(0, 77) + "...");
}

// A PROCEDURE statement's entities form a list in which an entity with a target is an
// N_INIT_POINTER node and one without is a bare leaf. The bare leaf must be passed over.
TEST_F(ProcedurePointers, InitialTargetsOfAProcedureStatement)
{
    // PROCEDURE(S), POINTER :: P1, P2 => T: only P2 has a target.
    Symbol *p1 = pointer("P1");
    Symbol *p2 = pointer("P2");
    Symbol *t = proc("T", PK_MODULE, DT_REAL);
    t->cdtype = CD_REAL4;
    Inode first = leaf(p1);
    Inode second = PT_new2(N_INIT_POINTER, leaf(p2), leaf(t));
    // Links P2's node behind P1's. The call below gets only the first node and has to follow the
    // list to reach the one with a target.
    PT_append(first, second);
    analyse_procedure_stmt_initial_procptr(first);
    // A single message that names P2. P1 is a subroutine pointer too, so a check made on the wrong
    // entity would show in the name.
    EXPECT_EQ(text_of(only_line()), "Pointer assignment of REAL function to subroutine pointer P2");
}

// A reference to a function returning a procedure pointer whose called
// entity has no interface (an ENTRY, a generic not resolved): the
// comparisons are skipped.
TEST_F(ProcedurePointers, FunctionReferenceWithoutTargetInterfaceSkipsComparisons)
{
    // The pointer is a REAL function with one dummy, so comparing it with either dummyless callee
    // would be likely to record something. Silence shows that the comparison was skipped.
    Symbol *p = pointer("P", DT_REAL, {interface_fixture::real("A")});
    Symbol *e = symbol_fixtures::sym("E", S_ENTRY, current_scope);
    Symbol *g = symbol_fixtures::sym("G", S_GENERIC, current_scope);
    // The unresolved and the resolved node form, over an ENTRY and over a generic whose specific
    // has not been set.
    const Inode rhs[] = {PT_new(N_FUNCTION_REFERENCE, leaf(e)),
                         PT_new(N_FUNCTION_REFERENCE_2, leaf(g, N_PROCEDURE_NAME))};
    for (Inode r : rhs) check_proc_pointer_assignment(leaf(p), r, nullptr);
    EXPECT_TRUE(recorded().empty()) << lines();
}

// p => g(x) resolved: the function-name leaf of the chosen specific
// stands for it; the specific's pointer interface is compared.
TEST_F(ProcedurePointers, ResolvedReferenceNamesItsSpecific)
{
    Symbol *p = pointer("P", DT_REAL);
    Symbol *iface = proc("SUBIFACE", PK_INTERFACE);
    Symbol *f = proc("F", PK_MODULE, DT_SUBROUTINE);
    // The flag says that F returns a procedure pointer. proc.interface then links, by symbol
    // index, to the interface of the procedure it returns.
    f->eeflags |= EEATTR_RETURNS_PROC_PTR;
    f->proc.interface = find_symptr(iface);
    // A defined operation resolved to F has the same leaf as a resolved call, so both must give
    // the same message.
    for (uint32_t ntype : {N_FUNCTION_REFERENCE_2, N_DEFINED_OPERATION}) {
        recorded().clear();
        Inode rhs = PT_new(ntype, leaf(f, N_PROCEDURE_NAME));
        tree_node(rhs)->flags = NODE_FLAG_PROCEDURE;
        check_proc_pointer_assignment(leaf(p), rhs, nullptr);
        EXPECT_EQ(text_of(only_line()), "Pointer assignment of subroutine to REAL function pointer P");
    }
}

// These node shapes end the program with an internal error instead of a message: a left side that
// is no designator, and a reference whose callee is not a name. The death test runs the statement
// in a child process, so the abort does not end the test run, and it is skipped where death tests
// are unsupported.
TEST_F(ProcedurePointers, UnexpectedShapesAreInternalErrors)
{
    Symbol *p = pointer("P");
    Symbol *t = proc("T", PK_MODULE);
    EXPECT_DEATH_IF_SUPPORTED(check_proc_pointer_assignment(build("(+ 1 2)"), leaf(t), nullptr),
                              "Unexpected LHS in procptr asgn");
    EXPECT_DEATH_IF_SUPPORTED(check_proc_pointer_assignment(leaf(p), PT_new(N_FUNCTION_REFERENCE, build("(+ 1 2)")),
                                                            nullptr),
                              "Complicated pp fun");
}

// ---------------------------------------------------------------------------
// Results.

TEST_F(ProcedurePointers, ResultTypes)
{
    // Each case: the pointer, the target, the message text expected ("" none).
    struct Case {
        const char *what;
        // Makers are called inside the loop, so each case gets symbols built after the log has
        // been cleared.
        Symbol *(*pointer)();
        Symbol *(*target)();
        // An empty string means that no message may appear.
        const char *text;
    };
    const Case cases[] = {
        {"subroutine pointer, REAL function", [] { return pointer("P"); },
         [] { return proc("T", PK_MODULE, DT_REAL); }, "Pointer assignment of REAL function to subroutine pointer P"},
        {"REAL pointer, subroutine", [] { return pointer("P", DT_REAL); }, [] { return proc("T", PK_MODULE); },
         "Pointer assignment of subroutine to REAL function pointer P"},
        {"REAL pointer, INTEGER function", [] { return pointer("P", DT_REAL); },
         [] { return proc("T", PK_MODULE, DT_INTEGER); },
         "Pointer assignment of INTEGER function to REAL function pointer P"},
        {"both subroutines", [] { return pointer("P"); }, [] { return proc("T", PK_MODULE); }, ""},
        {"both REAL", [] { return pointer("P", DT_REAL); }, [] { return proc("T", PK_MODULE, DT_REAL); }, ""},
        // Neither explicit: the EXTERNAL name never typed takes its
        // implicit INTEGER for the lenient comparison and the message.
        {"REAL pointer, EXTERNAL name typed implicitly",
         [] {
             // PK_UNKNOWN gives the pointer no explicit interface, which, with an EXTERNAL target,
             // leads to the lenient comparison. proc() does not mark pointers, so the attribute is
             // added by hand.
             Symbol *p = proc("P", PK_UNKNOWN, DT_REAL);
             p->eeflags |= EEATTR_PROC_POINTER;
             return p;
         },
         [] {
             Symbol *t = proc("ITARGET", PK_IMPLICIT_EXTERNAL);
             // ATTR_DECLARED_PROC keeps the name from being refused with 4646 before its result is
             // looked at.
             t->flags = ATTR_DECLARED_PROC;
             return t;
         },
         "Pointer assignment of INTEGER function to REAL function pointer P"},
        {"INTEGER pointer, EXTERNAL name typed implicitly INTEGER",
         [] {
             // The counterpart of the previous case: the target's implicit INTEGER now equals the
             // pointer's type, so nothing is reported.
             Symbol *p = proc("P", PK_UNKNOWN, DT_INTEGER);
             p->eeflags |= EEATTR_PROC_POINTER;
             return p;
         },
         [] {
             Symbol *t = proc("ITARGET", PK_IMPLICIT_EXTERNAL);
             t->flags = ATTR_DECLARED_PROC;
             return t;
         },
         ""},
        // Lenient, the undecided side not an EXTERNAL name: it stays a
        // subroutine.
        {"undecided dummy pointer, REAL function",
         [] {
             Symbol *p = proc("P", PK_DUMMY);
             // Without flags the dummy is undecided, yet it is no EXTERNAL name, so no implicit
             // type is tried and the message calls it a subroutine pointer.
             p->flags = 0;
             return p;
         },
         [] { return proc("T", PK_MODULE, DT_REAL); }, "Pointer assignment of REAL function to subroutine pointer P"},
        {"REAL pointer, undecided dummy procedure", [] {
             Symbol *p = proc("P", PK_UNKNOWN, DT_REAL);
             return p;
         },
         [] {
             // The same rule on the target side: T would be REAL by its letter and match, but an
             // undecided dummy is still reported as a subroutine.
             Symbol *t = proc("T", PK_DUMMY);
             t->flags = 0;
             return t;
         },
         "Pointer assignment of subroutine to REAL function pointer P"},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *p = c.pointer();
        Symbol *t = c.target();
        // proc() leaves cdtype at 0 for REAL, so it is filled in here, before assign() copies it
        // into the leaves.
        if (t->type == DT_REAL) t->cdtype = CD_REAL4;
        if (p->type == DT_REAL) p->cdtype = CD_REAL4;
        assign(p, t);
        // Tests the first character, so "" selects the branch that demands an empty log.
        if (*c.text) EXPECT_EQ(text_of(only_line()), c.text) << c.what;
        else EXPECT_TRUE(recorded().empty()) << c.what << "\n" << lines();
    }
}

// Compares the character lengths of the two results. Negative lengths are kinds and not sizes: -2
// is deferred and -8 variable in the texts below, and each has its own wording on each side.
TEST_F(ProcedurePointers, ResultLengths)
{
    struct Case {
        int32_t lp, lt;
        // Choose the procedure kind of each side, and so whether its interface is explicit.
        bool pointer_explicit, target_explicit;
        const char *text;
    };
    // Not every difference is reported. 5 against -1 passes, and 5 against -8 is reported only
    // when the target's interface is explicit: the same pair with an EXTERNAL target stays silent.
    const Case cases[] = {
        {4, 6, true, true, "Pointer assignment of character length 6 function to length 4 function pointer P"},
        {5, -2, true, true, "Pointer assignment of deferred character length function to non-deferred length function pointer P"},
        {-2, 5, true, true, "Pointer assignment of non-deferred character length function to deferred length function pointer P"},
        {5, -8, true, true, "Pointer assignment of variable-character-length function to length 5 function pointer P"},
        {-8, 5, true, true, "Pointer assignment of character length 5 function to variable-length function pointer P"},
        {5, -1, true, true, ""},
        {5, -8, true, false, ""},
        {5, 5, true, true, ""},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *p = pointer("P", DT_CHARACTER, {}, c.lp);
        if (!c.pointer_explicit) p->pkind = PK_UNKNOWN;
        // Both kinds get the same type and length, so the kind alone accounts for the two outcomes
        // of 5 against -8.
        Symbol *t = proc("T", c.target_explicit ? PK_MODULE : PK_IMPLICIT_EXTERNAL, DT_CHARACTER, {}, c.lt);
        // Needed for the PK_IMPLICIT_EXTERNAL target, which would otherwise be refused as an
        // undeclared name.
        t->flags |= ATTR_DECLARED_PROC;
        assign(p, t);
        if (*c.text) EXPECT_EQ(text_of(only_line()), c.text) << c.lp << " " << c.lt;
        else EXPECT_TRUE(recorded().empty()) << c.lp << " " << c.lt << "\n" << lines();
    }
    // An EXTERNAL name of implicit CHARACTER*8 against a length-4 pointer.
    recorded().clear();
    Symbol *p = pointer("P", DT_CHARACTER, {}, 4);
    // The symbol has type 8 and length 0. The 8 in the message comes from the IMPLICIT CHARACTER*8
    // (C) that SetUp gave the unit.
    Symbol *t = proc("CTARGET", PK_IMPLICIT_EXTERNAL);
    t->flags = ATTR_DECLARED_PROC;
    assign(p, t);
    EXPECT_EQ(text_of(only_line()), "Pointer assignment of character length 8 function to length 4 function pointer P");
}

// A result array of the given extents (0: not known) and shape kind.
void give_result_shape(Symbol *s, const std::vector<int64_t> &extents, uint8_t shape_kind = SHAPE_EXPLICIT)
{
    arrayinfo *ai = array_spec(s, int(extents.size()), shape_kind);
    for (size_t k = 0; k < extents.size(); ++k) {
        // With a lower bound of 1 the extent equals the upper bound, so extents can be stored as
        // they are.
        ai->dims[k].lower = 1;
        ai->dims[k].lower_kind = BOUND_IMPLICIT_ONE;
        ai->dims[k].upper = extents[k];
        // An extent of 0 is stored as a bound given by an expression, which the messages call
        // variable. {3, 0} thus means a first dimension of 3 and a second one of unknown size.
        ai->dims[k].upper_kind = extents[k] ? BOUND_CONSTANT : BOUND_EXPRESSION;
    }
}

// Each case differs in one property of otherwise equal REAL functions and expects one message or
// none. Extents are compared dimension by dimension: {3, 4} against {3, 5} is reported for
// dimension 2. They are passed over when both results are pointers, and two variable extents count
// as agreeing.
TEST_F(ProcedurePointers, ResultShapesAndAttributes)
{
    struct Case {
        const char *what;
        // An empty list leaves the function without array information, which makes its result
        // scalar.
        std::vector<int64_t> pe, te;  // extents; empty for a scalar
        uint32_t pflags, tflags;      // ALLOCATABLE, POINTER
        uint32_t peeflags, teeflags;  // CLASS
        bool pbind, tbind;
        const char *text;
    };
    const Case cases[] = {
        {"array, scalar", {3}, {}, 0, 0, 0, 0, false, false,
         "In procedure pointer assignment, P is an array function but T is scalar"},
        {"scalar, array", {}, {3}, 0, 0, 0, 0, false, false,
         "In procedure pointer assignment, P is scalar but T is an array function"},
        {"ranks", {3, 4}, {3}, 0, 0, 0, 0, false, false,
         "In procedure pointer assignment, P is a rank 2 array function but T has rank 1"},
        {"allocatable", {}, {}, ATTR_ALLOCATABLE, 0, 0, 0, false, false,
         "In procedure pointer assignment, P has the ALLOCATABLE attribute but T does not"},
        {"pointer", {}, {}, ATTR_POINTER, 0, 0, 0, false, false,
         "In procedure pointer assignment, P is a POINTER function but T is not"},
        {"pointer target", {}, {}, 0, ATTR_POINTER, 0, 0, false, false,
         "In procedure pointer assignment, P is a normal function but T is a pointer function"},
        {"allocatable target", {}, {}, 0, ATTR_ALLOCATABLE, 0, 0, false, false,
         "In procedure pointer assignment, P does not have the ALLOCATABLE attribute but T does"},
        {"extents", {3, 4}, {3, 5}, 0, 0, 0, 0, false, false,
         "In procedure pointer assignment, dimension 2 of P has extent 4 but that of T has extent 5"},
        {"target extent variable", {3}, {0}, 0, 0, 0, 0, false, false,
         "In procedure pointer assignment, dimension 1 of P has extent 3 but that of T has variable extent"},
        {"pointer extent variable", {0}, {3}, 0, 0, 0, 0, false, false,
         "In procedure pointer assignment, dimension 1 of P has variable extent but that of T has extent 3"},
        {"two variable extents", {0}, {0}, 0, 0, 0, 0, false, false, ""},
        {"BIND(C) pointer", {}, {}, 0, 0, 0, 0, true, false,
         "In procedure pointer assignment, P has the BIND(C) attribute but T does not"},
        {"BIND(C) target", {}, {}, 0, 0, 0, 0, false, true,
         "In procedure pointer assignment, T has the BIND(C) attribute but P does not"},
        // Extents are compared in place of BIND(C), never both.
        {"array results, BIND(C) pointer", {3}, {3}, 0, 0, 0, 0, true, false, ""},
        {"pointer results, extents", {3}, {4}, ATTR_POINTER, ATTR_POINTER, 0, 0, false, false, ""},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *p = pointer("P", DT_REAL);
        Symbol *t = proc("T", PK_MODULE, DT_REAL);
        // Equal types on both sides keep the result type check silent, so that a message can come
        // only from the property under test.
        p->cdtype = t->cdtype = CD_REAL4;
        if (!c.pe.empty()) give_result_shape(p, c.pe);
        if (!c.te.empty()) give_result_shape(t, c.te);
        p->flags |= c.pflags;
        t->flags |= c.tflags;
        // A non-empty binding name is what gives a procedure the BIND(C) attribute here; there is
        // no flag for it.
        if (c.pbind) p->proc.bind_name = mkstring("p");
        if (c.tbind) t->proc.bind_name = mkstring("t");
        assign(p, t);
        if (*c.text) EXPECT_EQ(text_of(only_line()), c.text) << c.what;
        else EXPECT_TRUE(recorded().empty()) << c.what << "\n" << lines();
    }
}

// A polymorphic result on one side is reported with 5654 for the pointer or 5655 for the target.
// The remaining result checks are then dropped, but the dummies are still compared.
TEST_F(ProcedurePointers, PolymorphicResultSkipsTheRestButNotTheArguments)
{
    for (int pointer_side : {1, 0}) {
        recorded().clear();
        Symbol *type = derived_type("TY");
        // P has one dummy and T has none, so 4354 for the count follows if the argument comparison
        // is reached.
        Symbol *p = pointer("P", find_symptr(type), {interface_fixture::real("A")});
        Symbol *t = proc("T", PK_MODULE, find_symptr(type));
        (pointer_side ? p : t)->eeflags |= EEATTR_CLASS;
        // Extents and BIND(C) would differ too.
        give_result_shape(p, {3});
        give_result_shape(t, {4});
        t->proc.bind_name = mkstring("t");
        assign(p, t);
        // Exactly two numbers: the polymorphism message and the count. A third would mean that
        // extents or BIND(C) had been compared after all.
        EXPECT_EQ(numbers(), (std::vector<int>{pointer_side ? 5654 : 5655, 4354})) << lines();
    }
}

// ---------------------------------------------------------------------------
// Arguments.

TEST_F(ProcedurePointers, ArgumentCounts)
{
    struct Case {
        int np, nt;
        const char *text;
    };
    // The rows cover the three wordings of a count: "no argument", "1 argument" and "2 arguments".
    const Case cases[] = {
        {0, 1, "P has no argument but T has 1 argument in procedure pointer assignment"},
        {2, 3, "P has 2 arguments but T has 3 arguments in procedure pointer assignment"},
    };
    for (const Case &c : cases) {
        recorded().clear();
        std::vector<Dummy> pd, td;
        for (int k = 0; k < c.np; ++k) pd.push_back(interface_fixture::real("A" + std::to_string(k)));
        for (int k = 0; k < c.nt; ++k) td.push_back(interface_fixture::real("B" + std::to_string(k)));
        // Both sides are subroutines, so the result check passes and the count is the first
        // difference found. The unspecified evaluation order of the two arguments is harmless, as
        // neither depends on the other.
        assign(pointer("P", DT_SUBROUTINE, pd), proc("T", PK_MODULE, DT_SUBROUTINE, td));
        EXPECT_EQ(text_of(only_line()), c.text);
    }
}

// Dummy changes applied after the dummies are made.
using Edit = void (*)(Symbol *y, Symbol *x);

// Gives the edits below explicit-shape bounds. An edit that wants another shape kind must set it
// after this call, which stores SHAPE_EXPLICIT.
void explicit_extents(Symbol *s, const std::vector<int64_t> &extents) { give_result_shape(s, extents); }

// Gives each side a single dummy, Y for the pointer and X for the target, lets the row edit them,
// and expects one message or none. The wording starts with the side that has the property, so "T
// argument X" comes first when only the target has it. Where a pair differs in more than one way,
// a single message is still expected, which fixes the order of the checks.
TEST_F(ProcedurePointers, ArgumentPairs)
{
    using namespace interface_fixture;
    struct Case {
        const char *what;
        Dummy y, x;  // the pointer's dummy, the target's
        Edit edit;
        // Null means that the number alone is checked.
        const char *text;  // the whole text, or the message number alone
        // 0 means that the pair must pass without a message.
        int number;
    };
    // Takes the Dummy by value and adds bits to the copy, so attributes can be attached inside the
    // table without an edit function.
    auto set = [](Dummy d, uint32_t flags, uint32_t eflags, uint32_t eeflags) {
        d.flags |= flags;
        d.eflags |= eflags;
        d.eeflags |= eeflags;
        return d;
    };
    const Case cases[] = {
        {"label against data", label(), real("X"), nullptr,
         "In procedure pointer assignment, P argument no. 1 is a label, but that argument in T is not", 4539},
        {"data against label", real("Y"), label(), nullptr,
         "In procedure pointer assignment, T argument no. 1 is a label, but that argument in P is not", 4539},
        {"labels", label(), label(), nullptr, "", 0},
        {"procedure against data", dummy_procedure("Y"), real("X"), nullptr,
         "In procedure pointer assignment, P argument Y (no. 1) is a procedure, but T argument X (no. 1) is not", 4540},
        {"types: target side first", real("Y"), integer("X"), nullptr,
         "In procedure pointer assignment, T argument X (no. 1) data type INTEGER differs from P argument Y (no. 1) "
         "data type REAL",
         4541},
        {"character lengths", character("Y"), character("X"),
         [](Symbol *y, Symbol *x) {
             y->len = 4;
             x->len = 6;
         },
         "In procedure pointer assignment, P argument Y (no. 1) has character length 4 but T argument X (no. 1) has "
         "length 6",
         4542},
        {"a folded length expression", character("Y"), character("X"),
         [](Symbol *y, Symbol *x) {
             // The length is an expression word for the constant 7 instead of a plain number. It
             // must be evaluated and compared as 7 against 6, giving the ordinary length message
             // 4542.
             y->len = int32_t(expression_word(expr_builder::integer_constant(build("7"), 7)));
             x->len = 6;
         },
         nullptr, 4542},
        {"assumed length first", character("Y"), character("X"),
         [](Symbol *y, Symbol *x) {
             // -1 is LEN=*. The target has it, so the target is named first although the pointer's
             // plain length 10 differs as well.
             y->len = 10;
             x->len = -1;
         },
         "In procedure pointer assignment, T argument X (no. 1) has character LEN=* but P argument Y (no. 1) does not",
         4543},
        {"deferred length", character("Y"), character("X"),
         [](Symbol *y, Symbol *x) {
             // -2 is LEN=:, reported under the same number as LEN=* but with its own wording.
             y->len = -2;
             x->len = 3;
         },
         "In procedure pointer assignment, P argument Y (no. 1) has character LEN=: but T argument X (no. 1) does not",
         4543},
        {"explicit interface", dummy_procedure("Y"), dummy_procedure("X"),
         [](Symbol *y, Symbol *x) {
             // A plain dummy procedure has no explicit interface while PK_ABSTRACT has one, so the
             // two kinds disagree.
             y->pkind = PK_DUMMY;
             x->pkind = PK_ABSTRACT;
         },
         "In procedure pointer assignment, T argument X (no. 1) has an explicit interface but P argument Y (no. 1) "
         "does not",
         4544},
        {"interfaces of kinds 10 and 11 agree", dummy_procedure("Y"), dummy_procedure("X"),
         [](Symbol *y, Symbol *x) {
             // Both kinds count as an explicit interface, so the difference in kind alone is not
             // reported.
             y->pkind = PK_INTERFACE;
             x->pkind = PK_ABSTRACT;
         },
         "", 0},
        {"PURE", set(real("Y"), 0, EATTR_PURE, 0), real("X"), nullptr, nullptr, 4545},
        {"polymorphic", real("Y"), set(real("X"), 0, 0, EEATTR_CLASS), nullptr,
         "In procedure pointer assignment, T argument X (no. 1) is polymorphic, but P argument Y (no. 1) is not", 4546},
        {"array, scalar", real("Y", 1), real("X"), nullptr,
         "In procedure pointer assignment, P argument Y (no. 1) is an array but T argument X (no. 1) is scalar", 4547},
        {"scalar, array", real("Y"), real("X", 1), nullptr,
         "In procedure pointer assignment, P argument Y (no. 1) is scalar but T argument X (no. 1) is an array", 4548},
        {"assumed shape on the target", real("Y", 1), real("X", 1),
         [](Symbol *y, Symbol *x) {
             // Both dummies are rank 1 arrays, so the shape kind is the one thing that differs.
             y->ai->shape_kind = SHAPE_EXPLICIT;
             x->ai->shape_kind = SHAPE_ASSUMED;
         },
         "In procedure pointer assignment, T argument X (no. 1) is assumed-shape but P argument Y (no. 1) is not", 4549},
        {"assumed size before rank", real("Y", 1), real("X", 2),
         [](Symbol *y, Symbol *x) {
             // The ranks 1 and 2 differ too, but 4550 alone is expected: the shape kind is tested
             // before the rank, and the first difference ends the comparison of this pair.
             y->ai->shape_kind = SHAPE_ASSUMED_SIZE;
             x->ai->shape_kind = SHAPE_EXPLICIT;
         },
         "In procedure pointer assignment, P argument Y (no. 1) is assumed-size but T argument X (no. 1) is not", 4550},
        {"ranks", real("Y", 1), real("X", 2), nullptr,
         "In procedure pointer assignment, P argument Y (no. 1) is rank 1 but T argument X (no. 1) is rank 2", 4551},
        {"ALLOCATABLE", real("Y"), set(real("X"), ATTR_ALLOCATABLE, 0, 0), nullptr,
         "In procedure pointer assignment, T argument X (no. 1) has the ALLOCATABLE attribute but P argument Y (no. 1) "
         "does not",
         4552},
        {"ASYNCHRONOUS", set(real("Y"), 0, 0, EEATTR_ASYNCHRONOUS), real("X"), nullptr, nullptr, 4552},
        {"BIND(C) of a dummy procedure", dummy_procedure("Y"), dummy_procedure("X"),
         [](Symbol *y, Symbol *) { y->proc.bind_name = mkstring("y"); }, nullptr, 4552},
        {"INTENT unspecified on the pointer", real("Y"), intent(real("X"), 1), nullptr,
         "In procedure pointer assignment, P argument Y (no. 1) has unspecified INTENT but T argument X (no. 1) has "
         "INTENT(IN)",
         4553},
        {"INTENT unspecified on the target", intent(real("Y"), 2), real("X"), nullptr,
         "In procedure pointer assignment, P argument Y (no. 1) has INTENT(OUT) but T argument X (no. 1) has "
         "unspecified INTENT",
         4554},
        {"INTENTs", intent(real("Y"), 3), intent(real("X"), 1), nullptr,
         "In procedure pointer assignment, P argument Y (no. 1) has INTENT(INOUT) but T argument X (no. 1) has "
         "INTENT(IN)",
         4555},
        {"OPTIONAL, nothing after it", optional(real("Y")), set(real("X"), ATTR_TARGET, 0, 0), nullptr,
         "In procedure pointer assignment, P argument Y (no. 1) has the OPTIONAL attribute but T argument X (no. 1) "
         "does not",
         4552},
        {"POINTER", set(real("Y"), ATTR_POINTER, 0, 0), real("X"), nullptr, nullptr, 4552},
        {"procedure pointer", dummy_procedure("Y"), set(dummy_procedure("X"), 0, 0, EEATTR_PROC_POINTER), nullptr,
         "In procedure pointer assignment, T argument X (no. 1) has the POINTER attribute but P argument Y (no. 1) "
         "does not",
         4552},
        {"pointer function", set(dummy_procedure("Y", DT_REAL), ATTR_POINTER, 0, 0), dummy_procedure("X", DT_REAL),
         nullptr,
         "In procedure pointer assignment, P argument Y (no. 1) is a pointer function but T argument X (no. 1) is not",
         4786},
        {"TARGET", real("Y"), set(real("X"), ATTR_TARGET, 0, 0), nullptr, nullptr, 4552},
        {"VALUE", set(real("Y"), 0, EATTR_VALUE, 0), real("X"), nullptr, nullptr, 4552},
        {"VOLATILE", set(real("Y"), 0, 0, EEATTR_VOLATILE), real("X"), nullptr, nullptr, 4552},
        {"extents", real("Y", 2), real("X", 2),
         [](Symbol *y, Symbol *x) {
             // Dimension 1 agrees at 3, so the message has to come from dimension 2, with 4
             // against 5.
             explicit_extents(y, {3, 4});
             explicit_extents(x, {3, 5});
         },
         "In procedure pointer assignment, P argument Y (no. 1) dimension 2 has extent 4 but T argument X (no. 1) "
         "dimension 2 has extent 5",
         4556},
        {"target extent variable", real("Y", 1), real("X", 1),
         [](Symbol *y, Symbol *x) {
             // A fixed extent of 3 against a variable one has its own number; the next row swaps
             // the sides and expects 4558.
             explicit_extents(y, {3});
             explicit_extents(x, {0});
         },
         nullptr, 4557},
        {"pointer extent variable", real("Y", 1), real("X", 1),
         [](Symbol *y, Symbol *x) {
             explicit_extents(y, {0});
             explicit_extents(x, {3});
         },
         nullptr, 4558},
        {"two variable extents", real("Y", 1), real("X", 1),
         [](Symbol *y, Symbol *x) {
             // With both extents variable there is nothing to compare, so the pair passes.
             explicit_extents(y, {0});
             explicit_extents(x, {0});
         },
         "", 0},
        {"deferred shape on the pointer skips extents", real("Y", 1), real("X", 1),
         [](Symbol *y, Symbol *x) {
             // 3 against 4 would draw the extent message, but a deferred-shape pointer dummy has
             // no extents of its own to hold against the target's.
             explicit_extents(y, {3});
             explicit_extents(x, {4});
             // Set last, because explicit_extents() would otherwise put SHAPE_EXPLICIT back.
             y->ai->shape_kind = SHAPE_DEFERRED;
         },
         "", 0},
        {"procedures' own interfaces are not compared", dummy_procedure("Y"), dummy_procedure("X"), nullptr, "", 0},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *p = pointer("P", DT_SUBROUTINE, {c.y});
        Symbol *t = proc("T", PK_MODULE, DT_SUBROUTINE, {c.x});
        // The Dummy values in the table are only descriptions. The edits need the symbols made
        // from them, found at the head of each procedure's dummy list.
        Symbol *y = p->proc.dummies->sym, *x = t->proc.dummies->sym;
        // The fixture's dummies are subroutines of kind 0 unless edited.
        if (y->sclass == S_PROCEDURE && !y->pkind) y->pkind = PK_DUMMY, y->flags |= ATTR_EXPLICIT_TYPE;
        // The comma keeps both assignments under the one condition. This runs before the edit, so
        // an edit may replace the kind while ATTR_EXPLICIT_TYPE stays set.
        if (x->sclass == S_PROCEDURE && !x->pkind) x->pkind = PK_DUMMY, x->flags |= ATTR_EXPLICIT_TYPE;
        if (c.edit) c.edit(y, x);
        assign(p, t);
        if (c.number == 0) {
            EXPECT_TRUE(recorded().empty()) << c.what << "\n" << lines();
            continue;
        }
        // Compares the whole list, so a second message for the same pair fails the case as well.
        EXPECT_EQ(numbers(), std::vector<int>{c.number}) << c.what << "\n" << lines();
        // The second condition avoids indexing an empty log after the check above has already
        // failed.
        if (c.text && !recorded().empty()) {
            EXPECT_EQ(text_of(recorded()[0].line), c.text) << c.what;
        }
    }
}

// With no left-hand node, the argument messages must still take the pointer's name from the symbol
// passed as third argument.
TEST_F(ProcedurePointers, InitialTargetArgumentsNameThePointer)
{
    // OPTIONAL on one side is a simple difference in the dummies, used here to bring up a message
    // that contains the pointer's name.
    Symbol *p = pointer("P", DT_SUBROUTINE, {interface_fixture::optional(interface_fixture::real("Y"))});
    Symbol *t = proc("T", PK_MODULE, DT_SUBROUTINE, {interface_fixture::real("X")});
    check_proc_pointer_assignment(0, leaf(t), p);
    EXPECT_EQ(text_of(only_line()),
              "In procedure pointer assignment, P argument Y (no. 1) has the OPTIONAL attribute but T argument X (no. "
              "1) does not");
}

// With one interface implicit the dummies cannot be paired. Instead, the explicit side's dummies
// are searched for properties that require an explicit interface. Every property is tried with the
// explicit interface on either side, and in both the assignment and the initial target form.
TEST_F(ProcedurePointers, OneImplicitInterface)
{
    using namespace interface_fixture;
    // What the explicit side's dummy needs an explicit interface for, and
    // the numbers of the named forms (pointer explicit, target explicit);
    // the unnamed forms follow each by one.
    struct Need {
        const char *what;
        void (*make)(Symbol *a);
        // The number for the unnamed form is one higher. ALLOCATABLE therefore gives 5453 and 5454
        // with the pointer explicit, and 5463 and 5464 with the target explicit.
        int pointer_named, target_named;
        const char *named_tail;  // the end of the named pointer-side text
    };
    // Static so that the lambda in the table can use it without a capture; a capturing lambda
    // would not convert to the function pointer in Need. It is assigned in a separate statement
    // because a static initialiser runs only once, while the type belongs to the current test.
    static Symbol *pdt = nullptr;
    pdt = derived_type("PDT");
    // The KIND parameter is what makes PDT a parameterised type; without one it would be an
    // ordinary derived type.
    type_param(pdt, "K", TP_KIND);
    const Need needs[] = {
        {"ALLOCATABLE", [](Symbol *a) { a->flags |= ATTR_ALLOCATABLE; }, 5453, 5463,
         "of procedure pointer P has the ALLOCATABLE attribute"},
        {"OPTIONAL", [](Symbol *a) { a->flags |= ATTR_OPTIONAL; }, 5453, 5463,
         "of procedure pointer P has the OPTIONAL attribute"},
        {"VOLATILE", [](Symbol *a) { a->eeflags |= EEATTR_VOLATILE; }, 5453, 5463,
         "of procedure pointer P has the VOLATILE attribute"},
        {"assumed shape",
         [](Symbol *a) {
             // The dummy is created as a scalar, so the array information has to be allocated
             // before its rank and shape kind are set.
             a->ai = mk_ai(1);
             a->ai->rank = 1;
             a->ai->shape_kind = SHAPE_ASSUMED;
         },
         5455, 5465, "of the procedure pointer P is assumed-shape"},
        {"coarray", [](Symbol *a) { a->coai = mk_codims(1, 0); }, 5457, 5467,
         "of the procedure pointer P is a coarray"},
        {"polymorphic", [](Symbol *a) { a->eeflags |= EEATTR_CLASS; }, 5459, 5469,
         "of the procedure pointer P is polymorphic"},
        {"parameterised type",
         [](Symbol *a) {
             // For a derived type both fields hold the index of the type's symbol.
             a->type = find_symptr(pdt);
             a->cdtype = find_symptr(pdt);
         },
         5461, 5471, "of the procedure pointer P is of parameterised derived type PDT"},
    };
    for (const Need &n : needs) {
        for (int pointer_explicit : {1, 0}) {
            for (int named : {1, 0}) {
                recorded().clear();
                // The label comes first so that A is argument no. 2. The search must pass over the
                // label without a message and still count it.
                Symbol *explicit_side = proc(pointer_explicit ? "P" : "T", PK_MODULE, DT_SUBROUTINE,
                                             {label(), real("A")});
                Symbol *arg = explicit_side->proc.dummies->next->sym;
                n.make(arg);
                Symbol *implicit_side = proc(pointer_explicit ? "T" : "P", PK_IMPLICIT_EXTERNAL);
                // Replaces all flags: the procedure is declared, so it is not refused as a target,
                // but it has no explicit type.
                implicit_side->flags = ATTR_DECLARED_PROC;
                Symbol *p = pointer_explicit ? explicit_side : implicit_side;
                Symbol *t = pointer_explicit ? implicit_side : explicit_side;
                // The pointer may be either of the two procedures, so it is marked here once the
                // sides are known.
                p->eeflags |= EEATTR_PROC_POINTER;
                // An implicit-interface pointer is given PK_UNKNOWN in place of the external kind,
                // which remains for the target.
                if (!pointer_explicit) p->pkind = PK_UNKNOWN;
                // The named form has a left-hand node. The other passes node 0 and the symbol, as
                // an initial target does.
                if (named) assign(p, t);
                else check_proc_pointer_assignment(0, leaf(t), p);
                // For a coarray dummy on the target side in the unnamed form this gives 5467 + 1 =
                // 5468.
                int expected = (pointer_explicit ? n.pointer_named : n.target_named) + (named ? 0 : 1);
                EXPECT_EQ(numbers(), std::vector<int>{expected}) << n.what << " " << pointer_explicit << named << "\n"
                                                                 << lines();
                // The wording is checked for one of the four combinations; the other three are
                // covered by their numbers.
                if (named && pointer_explicit && !recorded().empty()) {
                    EXPECT_EQ(text_of(recorded()[0].line),
                              std::string("Target T in procedure pointer assignment has an implicit interface, but "
                                          "argument A (no. 2) ") +
                                  n.named_tail)
                        << n.what;
                }
            }
        }
    }
}

// When both interfaces are implicit, neither the number of arguments nor their attributes are
// compared.
TEST_F(ProcedurePointers, NeitherInterfaceExplicitChecksNoArgument)
{
    Symbol *p = proc("P", PK_IMPLICIT_EXTERNAL);
    p->eeflags |= EEATTR_PROC_POINTER;
    p->flags = ATTR_DECLARED_PROC;
    // P has an OPTIONAL dummy and T has none. That would be reported if P's interface counted as
    // explicit, so the empty log shows that its dummies are ignored.
    interface_fixture::add_dummy(p, interface_fixture::optional(interface_fixture::real("A")));
    Symbol *t = proc("T", PK_IMPLICIT_EXTERNAL);
    t->flags = ATTR_DECLARED_PROC;
    assign(p, t);
    EXPECT_TRUE(recorded().empty()) << lines();
}

} // namespace
