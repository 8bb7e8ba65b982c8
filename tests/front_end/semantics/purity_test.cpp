// Whether an expression designates a variable, with the phrase that says
// why not; and the rules of definition and finalisation in pure units.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/catalogues.h"
#include "semantics/program_units.h"
#include "semantics/do_control.h"
#include "expr/function_references.h"
#include "semantics/purity.h"
#include "core/settings.h"
#include "death_test.h"
#include "diagnostics/error_location.h"
#include <algorithm>
#include "semantics_fixture.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"

namespace {

using namespace semantics_fixture;

// Each test starts with module M as the current scope and a derived type rec with one integer
// component c. Tests add entities and procedures of their own, build an expression from text and
// pass it to answer, which calls node_is_variable.
class Node_is_variable : public Semantics {
protected:
    Scope *module = nullptr;
    Symbol *rec = nullptr;
    void SetUp() override
    {
        Semantics::SetUp();
        module = symbol_fixtures::module_scope("M");
        // entity, derived_type and component are called without a scope argument, so the current
        // scope is put in place before the first of them runs.
        current_scope = module;
        rec = derived_type("rec");
        component(rec, "c", DT_INTEGER);
    }
    void TearDown() override
    {
        // The unit stack and current_pu are globals that outlive a test.
        // FunctionNamesByProcedureKind leaves current_pu at the unit of its last case, so both are
        // put back before the base class tears down.
        reset_pu_stack();
        current_pu = nullptr;
        Semantics::TearDown();
    }
    // A procedure of a kind whose scope lies under the host.
    static Symbol *procedure(Scope *host, const std::string &name, int pkind, uint32_t type)
    {
        // unit_scope returns the new scope, and its own_symbol is the procedure's symbol. Tests
        // get back to the scope with find_scope when they nest another procedure in it.
        return symbol_fixtures::unit_scope(host, name, pkind, type)->own_symbol;
    }
    // The answer, and the phrase row (-1 for none stored).
    static std::pair<int, int> answer(Inode node)
    {
        // Starting from null makes it visible when nothing is stored: no row matches and the row
        // stays -1.
        const char *why = nullptr;
        int r = node_is_variable(node, &why);
        int row = -1;
        // Rows are found by pointer identity, not by text, so two rows with equal wording would
        // still be told apart. A phrase from another table gives -1 here, which is why the
        // Japanese table is checked directly in its own test.
        for (int k = 0; k < node_is_writable_condition_rows; ++k)
            if (why == node_is_writable_condition[k]) row = k;
        return {r, row};
    }
};

TEST_F(Node_is_variable, DesignatorsAndOtherExpressions)
{
    // v, a, k and x get no entry in names below, so build has to find them from these
    // declarations.
    entity("v");
    entity("a");
    entity("k", S_PARAMETER);
    entity("x", S_VARIABLE, handle(rec), handle(rec));
    // A subroutine is tried in both type classes, DT_SUBROUTINE and DT_SUBROUTINE_2. Both must
    // give row 3, so a check of only one of the two classes would fail here.
    Symbol *sub = procedure(module, "s", PK_MODULE, DT_SUBROUTINE);
    Symbol *sub2 = procedure(module, "s2", PK_EXTERNAL, DT_SUBROUTINE_2);
    Symbol *f = procedure(global_scope, "f", PK_EXTERNAL, DT_REAL);
    Symbol *r = entity("r", S_VARIABLE, DT_REAL, CD_REAL4);
    // The result has a name of its own, so the function name does not stand for it and gives row
    // 4. Without this link f would be a function with no RESULT clause, the subject of the next
    // test.
    f->target = r;  // RESULT(r)
    Symbol *e = entity("e", S_ENTRY, DT_SUBROUTINE);
    // An entry is judged by the procedure it belongs to: e belongs to the subroutine s and must
    // give the same row 3.
    e->entry.procedure = sub;
    Bindings names{{"s", sub}, {"s2", sub2}, {"f", f}, {"e", e}};
    // A result of 1 goes with row -1, since no phrase is stored for a variable. A result of 0 goes
    // with the row of the phrase expected.
    struct Case {
        const char *text;
        int result;
        int row;
    };
    // The base decides for a chain of parts. (substr (elem a 3) (range 1 2)) goes down through the
    // element to the variable a and gives 1, while (elem k 1) has the same outer form as (elem a
    // 3) but ends at a named constant and gives 0 with row 0.
    const Case cases[] = {
        {"v", 1, -1},
        {"(elem a 3)", 1, -1},
        {"(section a (triplet 1 2))", 1, -1},
        {"(substr (elem a 3) (range 1 2))", 1, -1},
        {"(% x c)", 1, -1},
        {"(% (elem x 2) c)", 1, -1},
        {"(coindex v 2)", 1, -1},
        {"k", 0, 0},
        {"(elem k 1)", 0, 0},
        {"3", 0, 0},
        {"(+ v 1)", 0, 0},
        {"(paren v)", 0, 0},
        // A function reference is not a variable, whatever its result.
        {"(call f 1)", 0, 0},
        {"s", 0, 3},
        {"s2", 0, 3},
        {"e", 0, 3},
        {"f", 0, 4},
    };
    for (const Case &c : cases) {
        auto [result, row] = answer(build(c.text, names));
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
    }
}

// A function name without RESULT clause stands for its result where the
// program unit under analysis may define it.
TEST_F(Node_is_variable, FunctionNamesByProcedureKind)
{
    Symbol *mf = procedure(module, "mf", PK_MODULE, DT_INTEGER);
    Symbol *other = procedure(module, "other", PK_MODULE, DT_SUBROUTINE);
    // inner lies in the scope of mf, so mf is its host and inner may define the result of mf
    // through the name mf. This tests that hosts are taken into account, not just the current unit
    // itself.
    Symbol *inner = procedure(find_scope(mf), "inner", PK_INTERNAL, DT_SUBROUTINE);
    Symbol *smp = procedure(module, "smp", PK_SEPARATE, DT_INTEGER);
    Symbol *ext = procedure(global_scope, "ext", PK_EXTERNAL, DT_INTEGER);
    // ifn lies under other, which is also the current unit of its case, so it is asked about from
    // its host and not from inside itself.
    Symbol *internal = procedure(find_scope(other), "ifn", PK_INTERNAL, DT_INTEGER);
    Symbol *implicit = procedure(global_scope, "g", PK_IMPLICIT_EXTERNAL, DT_REAL);
    Symbol *intrinsic = procedure(global_scope, "sin", PK_INTRINSIC, DT_REAL);
    Symbol *entry = entity("me", S_ENTRY, DT_INTEGER);
    // The entry me is definable where mf is: the case with mf as the unit gives 1 and the one with
    // other gives row 5, just as for the name mf.
    entry->entry.procedure = mf;
    Bindings names{{"mf", mf},   {"smp", smp},          {"ext", ext},   {"ifn", internal},
                   {"g", implicit}, {"sin", intrinsic}, {"me", entry}};
    struct Case {
        // Null means that there is no current unit. The name mf then gets row 5, the same answer
        // as from an unrelated unit.
        Symbol *unit;  // current_pu
        const char *text;
        int result;
        int row;
    };
    // The same name changes its answer with the unit: mf gives 1 from mf and from inner, but 0
    // with row 5 from other. A separate module procedure asked about from outside gives row 6
    // instead, as do implicit external and intrinsic functions. ext and ifn give 1 even though
    // other is the current unit.
    const Case cases[] = {
        {mf, "mf", 1, -1},
        {inner, "mf", 1, -1},
        {other, "mf", 0, 5},
        {nullptr, "mf", 0, 5},
        {mf, "me", 1, -1},
        {other, "me", 0, 5},
        {smp, "smp", 1, -1},
        {other, "smp", 0, 6},
        {other, "ext", 1, -1},
        {other, "ifn", 1, -1},
        {other, "g", 0, 6},
        {other, "sin", 0, 6},
    };
    for (const Case &c : cases) {
        // current_pu is set directly and must be set before the query, as it is the sole
        // difference between cases such as mf from mf and mf from other.
        current_pu = c.unit;
        auto [result, row] = answer(build(c.text, names));
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
    }
}

TEST_F(Node_is_variable, NoPhraseWithoutPlaceAndJapaneseTable)
{
    entity("k", S_PARAMETER);
    // The place for the phrase is optional: with a null pointer the answer is still given and
    // nothing is written.
    EXPECT_EQ(node_is_variable(build("k"), nullptr), 0);
    // A text that is not null is used so that a write of null would also be noticed. For a
    // variable the caller's pointer must be left as it was.
    const char *why = "unchanged";
    entity("v");
    EXPECT_EQ(node_is_variable(build("v"), &why), 1);
    EXPECT_STREQ(why, "unchanged");
    select_catalogues(1);
    EXPECT_EQ(node_is_variable(build("k"), &why), 0);
    // Both sides are pointers, so this demands the very row of the Japanese table and not just an
    // equal text.
    EXPECT_EQ(why, nihongo_node_is_writable_condition[0]);
    // The switch back comes before the last check. The phrase was picked when node_is_variable
    // ran, so the stored pointer stays with the Japanese row. It also leaves the first catalogue
    // in force for later tests.
    select_catalogues(0);
    EXPECT_EQ(why, nihongo_node_is_writable_condition[0]);
}

} // namespace

// ---------------------------------------------------------------------------
// The rules of definition and finalisation in a pure unit, and for thread
// safety.

namespace {

using namespace semantics_fixture;
using expr_builder::set_attributes;

// The unit PS gets one variable for each kind of storage the rules tell apart. A test pushes a
// unit, calls one of the checks and reads the outcome from recorded(). The members are public
// because ClassOfTheReport forms pointers such as &Purity::mv, which protected access would not
// allow through the name of the base class.
class Purity : public Semantics {
public:
    Scope *module = nullptr, *ps_scope = nullptr, *block = nullptr;
    Symbol *ps = nullptr;  // PURE SUBROUTINE PS, a module procedure of M
    // In order: a module variable, a COMMON variable, a plain local, a SAVEd local, an INTENT(IN)
    // dummy, a POINTER dummy and a variable of a BLOCK construct.
    Symbol *mv = nullptr, *cv = nullptr, *local = nullptr, *saved = nullptr, *in = nullptr, *pd = nullptr,
           *bv = nullptr;
    Bindings names;

    void SetUp() override
    {
        Semantics::SetUp();
        // Both settings are globals that change which rule applies and the class of its reports.
        // With them at zero a test sees the purity rule alone until it turns one on.
        thread_safe = 0;
        recursive_option = 0;
        module = symbol_fixtures::module_scope("M");
        mv = variable("MV", module);
        ps_scope = symbol_fixtures::unit_scope(module, "PS", PK_MODULE, DT_SUBROUTINE);
        ps = ps_scope->own_symbol;
        ps->eflags |= EATTR_PURE;
        Symbol *block_common = symbol_fixtures::sym("CB", S_COMMON, ps_scope);
        cv = variable("CV", ps_scope);
        // Membership of a COMMON block is expressed by target alone. CV lies in the scope of PS
        // just as L does, and without this link the checks would have to take it for an ordinary
        // local.
        cv->target = block_common;
        local = variable("L", ps_scope);
        saved = variable("SV", ps_scope);
        // A SAVEd local is left alone by the purity rule for definitions but is reported under
        // thread_safe, so the two rules can be told apart by this one symbol.
        saved->flags |= ATTR_SAVE;
        in = dummy(ps, "DI");
        // Intent 1 is INTENT(IN) and 2 is INTENT(OUT), as used further down.
        in->intent = 1;
        pd = dummy(ps, "DP");
        pd->flags |= ATTR_POINTER;
        // The construct's scope is a child of the unit's scope. BV is owned by the block, so
        // finding that it belongs to PS takes a step from the block to the unit around it.
        block = create_new_scope(ps_scope, SCOPE_BLOCK, nullptr);
        bv = variable("BV", block);
        names = {{"MV", mv}, {"CV", cv}, {"L", local}, {"SV", saved}, {"DI", in}, {"DP", pd}, {"BV", bv}};
    }
    void TearDown() override
    {
        reset_pu_stack();
        // Tests push associations and never pop them, so the stacks are emptied here. Entries left
        // behind could otherwise be searched by a later test.
        reset_do_and_association_stacks();
        thread_safe = 0;
        recursive_option = 0;
        Semantics::TearDown();
    }
    static Symbol *variable(const std::string &name, Scope *scope)
    {
        // type and cdtype are set together. A test that wants another type replaces both, as
        // local_of does, so that they do not disagree.
        Symbol *v = symbol_fixtures::sym(name, S_VARIABLE, scope);
        v->type = DT_INTEGER;
        v->cdtype = CD_INTEGER4;
        return v;
    }
    // A dummy of the unit, appended to its dummy list.
    static Symbol *dummy(Symbol *unit, const std::string &name)
    {
        // The dummy is put in the unit's own scope, so the unit must already have one; unit and
        // unit_scope both see to that.
        Symbol *d = variable(name, find_scope(unit));
        d->flags |= ATTR_DUMMY;
        auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *cell = Symbol_cell{d, nullptr};
        // at points to the link to be filled, not to a cell, so an empty list and a list with
        // cells are handled alike. Appending keeps the order of the calls, which is the dummy's
        // position in reports: after DI and DP, D3 is number 3.
        Symbol_cell **at = &unit->proc.dummies;
        while (*at) at = &(*at)->next;
        *at = cell;
        // The count is kept in step with the list, so a dummy must be added through this helper
        // and not by linking a cell by hand.
        ++unit->proc.n_dummies;
        return d;
    }
    // A procedure unit of M of a type class, pure or not.
    Symbol *unit(const std::string &name, uint32_t type, uint32_t eflags)
    {
        // The unit is a module procedure; a test that needs another kind changes pkind afterwards.
        Symbol *u = symbol_fixtures::unit_scope(module, name, PK_MODULE, type)->own_symbol;
        u->eflags |= eflags;
        return u;
    }
    static std::vector<std::string> lines()
    {
        std::vector<std::string> l;
        // Texts are kept in the order of reporting, so comparing whole vectors also checks the
        // order and that nothing extra was reported.
        for (const auto &r : recorded()) l.push_back(r.line);
        return l;
    }
    static std::vector<int> classes()
    {
        std::vector<int> c;
        for (const auto &r : recorded()) c.push_back(r.msg_class);
        return c;
    }
};

// The message number tells the check which context the variable is defined in, and so picks the
// wording. An empty list means that the definition must pass without a report.
struct Definition_case {
    const char *text;
    int message;
    std::vector<std::string> lines;
};

// Which definitions a PURE subroutine may make, and how each is shown.
TEST_F(Purity, DefinitionsInAPureSubroutine)
{
    push_current_pu(ps);
    // An element is reported by its base name alone: (elem MV 2) appears as MV. A coindexed object
    // is shown whole, so (elem (coindex L 2) 1) appears as L[2](1). L may be assigned, yet L[2]
    // may not. Message 3829 has no coindexed form, so the verdict is that of the base: nothing for
    // L, and the plain report for MV.
    const std::vector<Definition_case> cases = {
        {"MV", 3826, {"Error: Assignment to MV in PURE procedure PS"}},
        {"(elem MV 2)", 3841, {"Error: READ into MV in PURE procedure PS"}},
        {"CV", 3826, {"Error: Assignment to CV in PURE procedure PS"}},
        {"DI", 3838, {"Error: DI cannot be INTENT(INOUT) actual arg in PURE procedure PS"}},
        // A POINTER dummy of a subroutine, a local and a BLOCK variable
        // belong to the unit.
        {"DP", 3826, {}},
        {"L", 3826, {}},
        {"BV", 3826, {}},
        {"(elem BV 1)", 3826, {}},
        // A coindexed object, in the coindexed form of each context that
        // has one; any other context passes it by to its base.
        {"(coindex L 2)", 3826, {"Error: Assignment to coindexed object L[2] in pure procedure PS"}},
        {"(coindex L 2)", 3841, {"Error: READ into coindexed object L[2] in pure procedure PS"}},
        {"(coindex L 2)", 3837, {"Error: Coindexed object L[2] cannot be INTENT(OUT) actual argument in pure procedure PS"}},
        {"(coindex L 2)", 3838, {"Error: Coindexed object L[2] cannot be INTENT(INOUT) actual argument in pure procedure PS"}},
        {"(coindex L 2)", 3834, {"Error: NULLIFY of coindexed object L[2] in pure procedure PS"}},
        {"(elem (coindex L 2) 1)", 3835,
         {"Error: Implicit pointer assignment from coindexed object L[2](1) in pure procedure PS"}},
        {"(coindex L 2)", 3829, {}},
        {"(coindex MV 2)", 3829, {"Error: MV cannot be DO variable in PURE procedure PS"}},
    };
    for (const Definition_case &c : cases) {
        // Reports pile up across calls, so each case starts from an empty record and is compared
        // with its own reports only.
        recorded().clear();
        check_pure_variable(build(c.text, names), c.message);
        EXPECT_EQ(lines(), c.lines) << c.text << " " << c.message;
    }

    // A coindexed object that cannot be described has the short form.
    recorded().clear();
    // The node is put together by hand because its base is a structure constructor, which gives no
    // name to show. The subscript comes from build as usual.
    Inode hidden = PT_new2(N_COINDEXED, PT_create(N_STRUCTURE_CONSTRUCTOR, 0), build("2"));
    check_pure_variable(hidden, 3838);
    check_pure_variable(hidden, 3826);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Error: Coindexed object cannot be INTENT(INOUT) actual argument in pure procedure PS",
                           "Error: Assignment to coindexed object in pure procedure PS"}));
}

// In a PURE function a POINTER dummy may not be defined.
TEST_F(Purity, PointerDummyOfAPureFunction)
{
    // The unit has ELEMENTAL and not PURE. It must still be held to the purity rules, and the
    // report calls it PURE.
    Symbol *pf = unit("PF", DT_INTEGER, EATTR_ELEMENTAL);
    Symbol *p = dummy(pf, "P");
    // This is the same attribute as that of DP, which PS may define. The difference is the unit's
    // type class: PF is a function and PS a subroutine.
    p->flags |= ATTR_POINTER;
    push_current_pu(pf);
    check_pure_variable(build("P", {{"P", p}}), 3839);
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: P cannot be POINTER actual arg in PURE procedure PF"});
}

// An associate name is followed to its selector: a pair of an ASSOCIATE,
// or a SELECT TYPE guard's name (a symbol of its own) by the construct's
// associate name.
TEST_F(Purity, AssociateNamesStandForTheirSelectors)
{
    push_current_pu(ps);
    Symbol *a = variable("A", ps_scope);
    a->eeflags |= EEATTR_ASSOCIATE_NAME;
    Symbol *g = variable("G", ps_scope);
    g->eeflags |= EEATTR_ASSOCIATE_NAME;
    // The guard's name is a second symbol called G in another scope. It appears in no pair, so
    // comparing symbols cannot find it and the way to the selector has to go through the name G of
    // the construct.
    Symbol *guard = variable("G", block);
    guard->eeflags |= EEATTR_ASSOCIATE_NAME;
    Symbol *other = variable("O", ps_scope);
    other->eeflags |= EEATTR_ASSOCIATE_NAME;

    // The SELECT TYPE node carries the construct's associate name as the table index of g, which
    // is what links the name G to the pair pushed next.
    Inode select = PT_new(N_SELECT_TYPE, PT_new2(N_ASSOCIATION, PT_leaf(N_ASSOCIATE_NAME, int64_t(find_symptr(g))),
                                                 build("CV", names)));
    push_assoc(1, select);
    // assoc_top is the entry just pushed, so pairs are filled in after the push, and no more of
    // them than the count given to it.
    assoc_top->pairs[0] = {g, build("CV", names)};
    // This entry has no construct node and covers the one above it. G is then found only if the
    // search goes on below the top entry.
    push_assoc(2, 0);
    assoc_top->pairs[0] = {other, build("L", names)};
    // A is in the second pair, so a search that stopped at the first pair would miss it. Its
    // selector is an element, and the report names the base MV.
    assoc_top->pairs[1] = {a, build("(elem MV 1)", names)};

    check_pure_variable(build("A", {{"A", a}}), 3826);
    check_pure_variable(build("G", {{"G", guard}}), 3826);
    // O leads to the local L, which PS may define, so three calls give only two reports.
    check_pure_variable(build("O", {{"O", other}}), 3826);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Error: Assignment to MV in PURE procedure PS",
                                                 "Error: Assignment to CV in PURE procedure PS"}));

    // LOST is marked as an associate name but is in no pair. That breaks the rule that each such
    // name has an entry on the stack, and the check panics instead of judging the name itself.
    Symbol *lost = variable("LOST", ps_scope);
    lost->eeflags |= EEATTR_ASSOCIATE_NAME;
    // The node is built outside the macro, so the expected panic can come only from the check.
    Inode n = build("LOST", {{"LOST", lost}});
    EXPECT_PANIC(check_pure_variable(n, 3826), "Could not find association on stack.");
}

// The flags, pkind and settings of a row replace those of PS, and the symbol is given as a pointer
// to a member because the fixture object is reached only through this.
struct Class_case {
    const char *what;
    uint32_t unit_flags, unit_eflags;
    uint8_t unit_pkind;
    int thread;
    int recursive;
    Symbol *Purity::*sym;
    int message;
    int expected_class;  // -1: nothing reported
    const char *word;
};

// The class of a report: a pure unit's are errors (3836 an extension
// always); thread-safety reports are errors the dusty setting softens,
// or questionable where the unit may recurse; a main program is never
// reported.
TEST_F(Purity, ClassOfTheReport)
{
    // The saved local shows how the class is chosen. With thread_safe alone it is MC_ERROR_U.
    // RECURSIVE on the unit, or the recursive option, makes it MC_QUESTIONABLE, and
    // EATTR_NO_SELF_CALL under that option brings it back to MC_ERROR_U. A unit both pure and
    // thread-safe is worded as PURE but keeps the class of the thread-safety rule.
    const std::vector<Class_case> cases = {
        {"PURE, module variable", 0, EATTR_PURE, PK_MODULE, 0, 0, &Purity::mv, 3826, MC_ERROR, "PURE"},
        {"PURE, defined assignment", 0, EATTR_PURE, PK_MODULE, 0, 0, &Purity::mv, 3836, MC_EXTENSION_ZUN, "PURE"},
        {"PURE, saved local", 0, EATTR_PURE, PK_MODULE, 0, 0, &Purity::saved, 3826, -1, nullptr},
        // The thread-safety rule keeps its own class in a pure unit.
        {"PURE and thread-safe, saved local", 0, EATTR_PURE, PK_MODULE, 1, 0, &Purity::saved, 3826, MC_ERROR_U,
         "PURE"},
        {"thread-safe, saved local", 0, 0, PK_MODULE, 1, 0, &Purity::saved, 3826, MC_ERROR_U, "thread-safe"},
        {"thread-safe RECURSIVE, saved local", ATTR_RECURSIVE, 0, PK_MODULE, 1, 0, &Purity::saved, 3826,
         MC_QUESTIONABLE, "thread-safe"},
        {"thread-safe, recursive by option", 0, 0, PK_MODULE, 1, 1, &Purity::saved, 3826, MC_QUESTIONABLE,
         "thread-safe"},
        {"thread-safe NON_RECURSIVE under the option", 0, EATTR_NO_SELF_CALL, PK_MODULE, 1, 1, &Purity::saved, 3826,
         MC_ERROR_U, "thread-safe"},
        {"thread-safe, defined assignment", 0, 0, PK_MODULE, 1, 0, &Purity::saved, 3836, MC_EXTENSION_ZUN,
         "thread-safe"},
        {"thread-safe, unsaved local", 0, 0, PK_MODULE, 1, 0, &Purity::local, 3826, -1, nullptr},
        {"thread-safe, INTENT(IN) dummy", 0, 0, PK_MODULE, 1, 0, &Purity::in, 3826, MC_ERROR_U, "thread-safe"},
        {"thread-safe main program", 0, 0, PK_MAIN, 1, 0, &Purity::saved, 3826, -1, nullptr},
        {"thread-safe main program, module variable", 0, 0, PK_MAIN, 1, 0, &Purity::mv, 3826, -1, nullptr},
    };
    for (const Class_case &c : cases) {
        recorded().clear();
        // Each case pushes PS again, so the stack is emptied first and PS is its one entry.
        reset_pu_stack();
        // Plain assignment, not an added bit, so that nothing from SetUp or from the previous case
        // remains in the unit.
        ps->flags = c.unit_flags;
        ps->eflags = c.unit_eflags;
        ps->pkind = c.unit_pkind;
        thread_safe = c.thread;
        recursive_option = c.recursive;
        push_current_pu(ps);
        Symbol *s = this->*c.sym;
        check_pure_variable(build(strptr_to_charp(s->name), {{strptr_to_charp(s->name), s}}), c.message);
        if (c.expected_class < 0) {
            EXPECT_TRUE(recorded().empty()) << c.what;
            continue;
        }
        // This ends the test on a mismatch, since the lines below read the first record and it
        // must exist.
        ASSERT_EQ(recorded().size(), 1u) << c.what;
        EXPECT_EQ(recorded()[0].number, c.message) << c.what;
        EXPECT_EQ(recorded()[0].msg_class, c.expected_class) << c.what;
        // The word is searched for with the text on both sides of it, as in " in thread-safe
        // procedure PS", so a unit described by the other word does not match.
        EXPECT_NE(recorded()[0].line.find(std::string(" in ") + c.word + " procedure PS"), std::string::npos)
            << c.what << ": " << recorded()[0].line;
    }
}

// The thread-safety rule also takes a static variable of a unit that
// SAVEs every local; and an empty stack exempts no main program.
TEST_F(Purity, ThreadSafeStaticStorageAndEmptyStack)
{
    thread_safe = 1;
    // Clearing PURE leaves the thread-safety rule as the only one that can report.
    ps->eflags = 0;
    // Static storage alone is not enough: the first call returns 0. Only with save_all on the
    // unit's scope does the same symbol give 1, so the single 3826 below comes from the second
    // call.
    local->storage_class = STG_STATIC;
    push_current_pu(ps);
    EXPECT_EQ(check_pure_symbol(local, 3826), 0);
    ps_scope->save_all = 1;
    EXPECT_EQ(check_pure_symbol(local, 3826), 1);
    EXPECT_EQ(numbers(), std::vector<int>{3826});

    // With no unit on the stack the unit read is current_pu, as the
    // information-file reader leaves it.
    recorded().clear();
    reset_pu_stack();
    // PS is named after the stack is emptied, so the check can get it from current_pu only.
    current_pu = ps;
    check_pure_variable(build("SV", names), 3826);
    EXPECT_EQ(classes(), std::vector<int>{MC_ERROR_U});
}

// Procedure pointers in a pointer assignment, and procedures.
TEST_F(Purity, ProcedurePointersAndProcedures)
{
    Symbol *pf = unit("PF", DT_INTEGER, EATTR_PURE);
    // PP lies in the scope of PF itself and may be pointer-assigned. DPP is a dummy of a function
    // and HPP belongs to the host, so both are reported.
    Symbol *own = variable("PP", find_scope(pf));
    own->eeflags |= EEATTR_PROC_POINTER;
    Symbol *dpp = dummy(pf, "DPP");
    dpp->eeflags |= EEATTR_PROC_POINTER;
    Symbol *host = variable("HPP", module);
    host->eeflags |= EEATTR_PROC_POINTER;
    Symbol *other = unit("OTHER", DT_SUBROUTINE, 0);
    push_current_pu(pf);
    EXPECT_EQ(check_pure_symbol(own, 3827), 0);
    EXPECT_EQ(check_pure_symbol(dpp, 3827), 1);
    EXPECT_EQ(check_pure_symbol(host, 3827), 1);
    EXPECT_EQ(check_pure_symbol(other, 3826), 1);
    // The function's own name stands for its result, which the unit may define. OTHER, a procedure
    // that is not the current unit, is reported.
    EXPECT_EQ(check_pure_symbol(pf, 3826), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Error: Pointer assignment to DPP in PURE procedure PF",
                                                 "Error: Pointer assignment to HPP in PURE procedure PF",
                                                 "Error: Assignment to OTHER in PURE procedure PF"}));
}

// ---------------------------------------------------------------------------
// Finalisation.

class Finalisation : public Purity {
protected:
    // A FINAL subroutine whose first dummy has a rank (-1 assumed rank),
    // pure or not, ELEMENTAL or not.
    Symbol *final_subroutine(const std::string &name, int rank, uint32_t eflags = 0)
    {
        // With no eflags the subroutine is impure, which is what makes a finalisation reportable.
        Symbol *f = unit(name, DT_SUBROUTINE, eflags);
        Symbol *d = dummy(f, "X");
        // An assumed-rank dummy is first given a spec of rank 0 and then has its rank overwritten
        // with RANK_ASSUMED. Rank 0 itself gets no array spec at all, which is what makes the
        // dummy a scalar.
        if (rank < 0) array_spec(d, 0, SHAPE_ASSUMED_RANK)->rank = RANK_ASSUMED;
        else if (rank > 0) array_spec(d, rank, SHAPE_ASSUMED);
        return f;
    }
    // A type whose FINAL list is given in list order, with its rank set.
    Symbol *type(const std::string &name, const std::vector<Symbol *> &finals, uint32_t ranks,
                 Symbol *parent = nullptr)
    {
        Symbol *t = derived_type(name, parent);
        // The cells are appended in the order given, because the choice between several
        // subroutines depends on their place in the list.
        Symbol_cell **at = &t->dt.finals;
        for (Symbol *f : finals) {
            auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
            *cell = Symbol_cell{f, nullptr};
            *at = cell;
            at = &cell->next;
        }
        // Bit r is set when impure finalisation applies to an object of rank r: 1 for scalars, 2
        // for rank 1, and 1 | 4 for scalars and rank 2. The value is given by hand and not derived
        // from finals, so a test can make the two differ.
        t->dt.impure_final_ranks = ranks;
        return t;
    }
    Symbol *local_of(Symbol *t, const std::string &name, int rank, Scope *scope)
    {
        Symbol *v = variable(name, scope);
        v->type = v->cdtype = handle(t);
        // A variable of rank 0 is left without an array spec.
        if (rank > 0) array_spec(v, rank, SHAPE_EXPLICIT);
        return v;
    }
};

struct Choice_case {
    const char *what;
    std::vector<int> finals;  // rank of each FINAL's dummy: -1 assumed rank, 100 IMPURE ELEMENTAL, 200 + r pure
    int rank;                 // of the variable
    int chosen;               // its place in the list; -1: none reported
};

TEST_F(Finalisation, ChoiceOfTheFinalSubroutine)
{
    // For rank 2 with {1, 100, 3} no dummy has rank 2, so the ELEMENTAL one at place 1 is taken.
    // With {1, -1, -1} and rank 3 neither an exact rank nor an ELEMENTAL one exists, and the last
    // assumed-rank one, at place 2, is taken. With {201, 100} and rank 1 the pure subroutine fits
    // exactly, so nothing is reported although an impure one follows.
    const std::vector<Choice_case> cases = {
        {"the rank's own", {1, 2, 100}, 2, 1},
        {"ELEMENTAL when no rank fits", {1, 100, 3}, 2, 1},
        {"the last ELEMENTAL", {100, 100}, 2, 1},
        {"ELEMENTAL before assumed rank", {-1, 100}, 2, 1},
        {"assumed rank last", {1, -1, -1}, 3, 2},
        {"scalar", {0, 1}, 0, 0},
        {"none fits", {1}, 0, -1},
        {"a pure choice", {201, 100}, 1, -1},
    };
    push_current_pu(ps);
    current_scope = ps_scope;
    // The subroutines and types of all cases live side by side, so the counter goes into their
    // names: F0_0, F0_1, then F1_0.
    int k = 0;
    for (const Choice_case &c : cases) {
        recorded().clear();
        std::vector<Symbol *> finals;
        for (size_t i = 0; i < c.finals.size(); ++i) {
            int r = c.finals[i];
            // The code is taken apart from the top: 200 and above is PURE with rank r - 200, 100
            // is IMPURE ELEMENTAL with a scalar dummy, and anything lower is an impure subroutine
            // of rank r itself.
            uint32_t e = r >= 200 ? EATTR_PURE : r >= 100 ? EATTR_ELEMENTAL | EATTR_IMPURE : 0;
            std::string name = "F" + std::to_string(k) + "_" + std::to_string(i);
            finals.push_back(final_subroutine(name, r >= 200 ? r - 200 : r >= 100 ? 0 : r, e));
        }
        // All rank bits are set, so the rank set never holds back a report and the outcome depends
        // on the FINAL list alone.
        Symbol *t = type("T" + std::to_string(k), finals, ~0u);
        Symbol *v = local_of(t, "V" + std::to_string(k), c.rank, ps_scope);
        ++k;
        // The variable is passed both as the object and as the part being examined, and the last
        // argument 0 means that no expression node is involved.
        check_type_for_final_purity(v, v, t, ps, 0);
        if (c.chosen < 0) {
            EXPECT_TRUE(recorded().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(recorded().size(), 1u) << c.what;
        EXPECT_EQ(recorded()[0].line, std::string("Error: Local variable ") + strptr_to_charp(v->name) +
                                          " of PURE procedure PS invokes impure FINAL procedure " +
                                          strptr_to_charp(finals[size_t(c.chosen)]->name) + " from type " +
                                          strptr_to_charp(t->name))
            << c.what;
    }
}

// Parents before components; a POINTER component never, an ALLOCATABLE
// one too; and an item that is no procedure ends the examination of its
// type.  A BLOCK construct's variable has the BLOCK forms.
TEST_F(Finalisation, ParentsThenComponents)
{
    // FP and FT take scalars and FQ takes rank 1, so the rank sets of the types below are 1 for P
    // and T and 2 for Q.
    Symbol *fp = final_subroutine("FP", 0), *fq = final_subroutine("FQ", 1), *ft = final_subroutine("FT", 0);
    Symbol *p = type("P", {fp}, 1);
    Symbol *q = type("Q", {fq}, 2);
    Symbol *t = type("T", {ft}, 1, p);
    // QA is a rank 1 array of Q, which has bit 1 set, so it is reported. QP differs from it in
    // being a POINTER and is passed over.
    Symbol *qa = component(t, "QA", handle(q), ATTR_ALLOCATABLE);
    array_spec(qa, 1, SHAPE_DEFERRED);
    Symbol *qp = component(t, "QP", handle(q), ATTR_POINTER);
    array_spec(qp, 1, SHAPE_DEFERRED);
    Symbol *qs = component(t, "QS", handle(q));  // scalar: Q's rank set has no bit 0
    (void)qs;
    push_current_pu(ps);
    current_scope = ps_scope;
    Symbol *v = local_of(t, "V", 0, ps_scope);
    check_type_for_final_purity(v, v, t, ps, 0);
    // The order is the type's own subroutine, then that of the parent P, then the component's.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Error: Local variable V of PURE procedure PS invokes impure FINAL procedure FT from type T",
                           "Error: Local variable V of PURE procedure PS invokes impure FINAL procedure FP from type P",
                           "Error: Subcomponent QA of local variable V of PURE procedure PS invokes impure FINAL "
                           "procedure FQ from type Q"}));

    recorded().clear();
    // The current scope and the variable's own scope both change to the block, and the same type
    // now gives 5297 for T and for P and 5299 for the component.
    current_scope = block;
    Symbol *b = local_of(t, "B", 0, block);
    check_type_for_final_purity(b, b, t, ps, 0);
    EXPECT_EQ(numbers(), (std::vector<int>{5297, 5297, 5299}));

    // A list item that is no procedure: nothing for T, nor its parent or
    // components.
    recorded().clear();
    // MV, a variable, stands first in the FINAL list, so FT after it is not reached. The parent
    // and a component like those of T are added to show that they are skipped too.
    Symbol *odd = type("ODD", {mv, ft}, 1, p);
    component(odd, "QA", handle(q), ATTR_ALLOCATABLE);
    check_type_for_final_purity(b, b, odd, ps, 0);
    EXPECT_TRUE(recorded().empty());
}

// A type that holds itself through an ALLOCATABLE component is examined
// once along each path, not without end.
TEST_F(Finalisation, TypeHoldingItselfIsExaminedOnce)
{
    Symbol *f = final_subroutine("F", 0);
    Symbol *t = type("T", {f}, 1);
    // NEXT has the type that holds it, so going down into components leads back to T. The one
    // report is for V itself, and NEXT adds none.
    component(t, "NEXT", handle(t), ATTR_ALLOCATABLE);
    push_current_pu(ps);
    current_scope = ps_scope;
    Symbol *v = local_of(t, "V", 0, ps_scope);
    check_type_for_final_purity(v, v, t, ps, 0);
    EXPECT_EQ(numbers(), std::vector<int>{5296});
}

// An INTENT(OUT) dummy: its position in the unit's list, at its place.
TEST_F(Finalisation, IntentOutDummyOfAPureUnit)
{
    Symbol *f = final_subroutine("F", 0), *g = final_subroutine("G", 0);
    Symbol *q = type("Q", {g}, 1);
    Symbol *t = type("T", {f}, 1);
    // C is a scalar of type Q, whose rank set has bit 0, so the dummy gives a second report for
    // its subcomponent.
    component(t, "C", handle(q));
    Symbol *d3 = dummy(ps, "D3");  // after DI and DP
    d3->type = d3->cdtype = handle(t);
    d3->intent = 2;
    d3->loc_line = 12;
    push_current_pu(ps);
    check_type_for_final_purity(d3, d3, t, ps, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Error: line 12: Finaliser F for INTENT(OUT) dummy D3 (no. 3) of pure procedure PS is not pure",
                           "Error: line 12: Finaliser G for subcomponent C of INTENT(OUT) dummy D3 (no. 3) of pure "
                           "procedure PS is not pure"}));
    // The location taken from the dummy must not stay in force after the call, so ecsp has to be
    // -1 once the reports are out.
    EXPECT_EQ(ecsp, -1);

    // This symbol has the dummy flag but was not made with dummy, so it is missing from the list
    // of PS. Its position cannot be worked out, and the check panics.
    Symbol *stranger = variable("S", module);
    stranger->flags |= ATTR_DUMMY;
    stranger->type = handle(t);
    EXPECT_PANIC(check_type_for_final_purity(stranger, stranger, t, ps, 0), "Dummy not found");
    // MV is a variable and has no dummy list to search, so it is refused as the unit.
    EXPECT_PANIC(check_type_for_final_purity(d3, d3, t, mv, 0), "Not proc/entry");
}

// pure decides which unit is on top of the stack. When it is false the DO CONCURRENT wording is
// expected. An empty line means that nothing may be reported.
struct Statement_case {
    const char *what;
    uint32_t statement;  // the parent of the node
    bool pure;           // the unit on top
    int rank;
    bool component;
    std::string line;
};

// An object finalised under an assignment or a DEALLOCATE; under any other
// parent nothing.
TEST_F(Finalisation, AssignmentAndDeallocate)
{
    Symbol *f = final_subroutine("F", 0), *f2 = final_subroutine("F2", 2);
    Symbol *t = type("T", {f, f2}, 1 | 4);
    // C is a plain integer because it only supplies the name of the subcomponent in the report;
    // the finalised type is passed separately as t.
    Symbol *c = component(t, "C", DT_INTEGER);
    // X is declared with rank 2, yet half the cases expect it to be treated as a scalar. The rank
    // is read from the node, not from the symbol.
    Symbol *x = local_of(t, "X", 2, ps_scope);
    Symbol *impure = unit("IMP", DT_SUBROUTINE, 0);
    const std::vector<Statement_case> cases = {
        {"assignment, scalar", N_ASSIGNMENT_STMT, true, 0, false,
         "Error: Assignment to type T scalar X in PURE procedure PS invokes impure FINAL subroutine F"},
        {"assignment, rank 2", N_ASSIGNMENT_STMT, true, 2, false,
         "Error: Assignment to type T rank 2 array X in PURE procedure PS invokes impure FINAL subroutine F2"},
        {"DO CONCURRENT assignment, scalar", N_ASSIGNMENT_STMT, false, 0, false,
         "Error: Assignment to type T scalar X in DO CONCURRENT construct invokes impure FINAL subroutine F"},
        {"DO CONCURRENT assignment, rank 2", N_ASSIGNMENT_STMT, false, 2, false,
         "Error: Assignment to type T rank 2 array X in DO CONCURRENT construct invokes impure FINAL subroutine F2"},
        {"DEALLOCATE, scalar", N_DEALLOCATE, true, 0, false,
         "Error: DEALLOCATE of type T scalar X in PURE procedure PS invokes impure FINAL procedure F"},
        {"DEALLOCATE, rank 2", N_DEALLOCATE, true, 2, false,
         "Error: DEALLOCATE of type T rank 2 array X in PURE procedure PS invokes impure FINAL procedure F2"},
        {"DO CONCURRENT DEALLOCATE, scalar", N_DEALLOCATE, false, 0, false,
         "Error: DEALLOCATE of type T scalar X in DO CONCURRENT invokes impure FINAL procedure F"},
        {"DO CONCURRENT DEALLOCATE, rank 2", N_DEALLOCATE, false, 2, false,
         "Error: DEALLOCATE of type T rank 2 array X in DO CONCURRENT invokes impure FINAL procedure F2"},
        {"DEALLOCATE, a subcomponent", N_DEALLOCATE, true, 0, true,
         "Error: DEALLOCATE of X in PURE procedure PS invokes impure FINAL procedure F for subcomponent C of type T"},
        {"a reference", N_FUNCTION_REFERENCE, true, 0, false, ""},
    };
    for (const Statement_case &k : cases) {
        recorded().clear();
        reset_pu_stack();
        // PS is passed to the check in each case, so only the unit on top of the stack differs
        // between the PURE and the DO CONCURRENT wording.
        push_current_pu(k.pure ? ps : impure);
        // The last attribute is the rank: 0 picks F and the word scalar, 2 picks F2 and rank 2
        // array.
        Inode node = set_attributes(build("X", {{"X", x}}), {handle(t), handle(t), 0, 0, uint32_t(k.rank)});
        // Only the node is handed to the check. Building the statement over it makes the statement
        // its parent, so this has to be done before the call.
        Inode statement = PT_new(k.statement, node);
        (void)statement;
        check_type_for_final_purity(x, k.component ? c : nullptr, t, ps, node);
        EXPECT_EQ(lines(), k.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.line}) << k.what;
    }
}

TEST_F(Finalisation, FunctionResult)
{
    Symbol *f = final_subroutine("F", 1);
    Symbol *t = type("T", {f}, 2);
    Symbol *pf = unit("PF", DT_INTEGER, EATTR_PURE);
    Symbol *g = unit("G", handle(t), 0);
    push_current_pu(pf);
    // The reference is given rank 1, which fits both the dummy of F and bit 1 of the type's rank
    // set.
    Inode ref = set_attributes(build("(call G 1)", {{"G", g}}), {handle(t), handle(t), 0, 0, 1});
    report_impure_finalisation_of_funref(g, ref);
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Error: Reference to function G in PURE procedure PF invokes impure FINAL procedure F for type T"});
    // G still returns type T here, but the node says integer. The type is taken from the node, so
    // the call panics.
    Inode plain = set_attributes(build("(call G 1)", {{"G", g}}), {CD_INTEGER4, DT_INTEGER});
    EXPECT_PANIC(report_impure_finalisation_of_funref(g, plain), "is not of derived type");
}

// The function-reference evaluation reports it for a result of a type
// whose impure finalisation applies at the reference's rank, in a pure
// unit only.
TEST_F(Finalisation, ReportedByTheEvaluationOfAReference)
{
    Symbol *f = final_subroutine("F", 0);
    Symbol *t = type("T", {f}, 1);
    Symbol *pf = unit("PF", DT_INTEGER, EATTR_PURE);
    Symbol *impure = unit("IMP", DT_INTEGER, 0);
    // G itself is pure: only its result's finalisation is impure.
    Symbol *g = unit("G", handle(t), EATTR_PURE);
    g->pkind = PK_EXTERNAL;
    g->flags |= ATTR_EXPLICIT_TYPE;
    // The same reference is evaluated in a pure and in an impure unit, and only the first may give
    // a report.
    for (Symbol *u : {pf, impure}) {
        recorded().clear();
        reset_pu_stack();
        push_current_pu(u);
        // A new tree is built for each unit, so the second evaluation does not meet a node already
        // evaluated.
        Inode ref = build("(call G)", {{"G", g}});
        evfunc(ref, 0);
        const std::vector<std::string> want =
            u == pf ? std::vector<std::string>{"Error: Reference to function G in PURE procedure PF invokes impure FINAL "
                                               "procedure F for type T"}
                    : std::vector<std::string>{};
        EXPECT_EQ(lines(), want) << u->name;
    }
}

// The rules on a pure unit's own entities.
TEST_F(Finalisation, PureSymbolTable)
{
    Symbol *f = final_subroutine("F", 0), *f1 = final_subroutine("F1", 1);
    // T also has a subroutine for rank 1, but its rank set has bit 0 only. The case with a rank 1
    // result of T depends on that difference.
    Symbol *t = type("T", {f, f1}, 1);
    Symbol *t1 = type("T1", {f1}, 2);

    Scope *pf_scope = symbol_fixtures::unit_scope(module, "PF", PK_MODULE, handle(t));
    Symbol *pf = pf_scope->own_symbol;
    pf->eflags |= EATTR_PURE;
    Symbol *r = variable("R", pf_scope);
    // The function and its result variable are linked both ways, so the result can be found from
    // PF and PF from R.
    pf->target = r;
    r->result_of = pf;
    push_current_pu(pf);
    current_scope = pf_scope;

    struct Result_case {
        const char *what;
        Symbol *type;
        int rank;
        uint32_t flags, eeflags;
        std::vector<int> numbers;
    };
    // For T1 at rank 1 the set is 2, bit 1 is present and 5212 follows. For T at rank 1 the set is
    // 1, bit 1 is missing and nothing follows. The POINTER case repeats the T1 one with the
    // attribute added and is silent.
    const std::vector<Result_case> results = {
        {"polymorphic allocatable", t, 0, ATTR_ALLOCATABLE, EEATTR_CLASS, {5211}},
        {"the result's rank bit", t1, 1, 0, 0, {5212}},
        {"bit 0 alone does not count", t, 1, 0, 0, {}},
        {"a POINTER result", t1, 1, ATTR_POINTER, 0, {}},
    };
    for (const Result_case &c : results) {
        recorded().clear();
        r->type = r->cdtype = handle(c.type);
        // R is used again for each case, so the array spec of the previous one is removed; a case
        // of rank 0 must have none.
        r->ai = nullptr;
        if (c.rank) array_spec(r, c.rank, SHAPE_DEFERRED);
        r->flags = c.flags;
        r->eeflags = c.eeflags;
        analyse_pure_symbol_table(pf_scope);
        EXPECT_EQ(numbers(), c.numbers) << c.what;
    }
    // As a POINTER the result gives no reports, so what follows comes from the locals alone.
    r->flags = ATTR_POINTER;

    // Locals: SAVE, an initial value, static storage under a global SAVE;
    // and impure finalisation.
    recorded().clear();
    Symbol *s1 = variable("S1", pf_scope);
    s1->flags |= ATTR_SAVE;
    Symbol *s2 = variable("S2", pf_scope);
    // An initial value counts as SAVE: S2 has no SAVE flag but gets the same report as S1.
    s2->flags |= ATTR_INITIALISED;
    Symbol *fin = local_of(t, "FIN", 0, pf_scope);
    Symbol *c = variable("C", pf_scope);
    // C has the SAVE flag but belongs to a COMMON block, and it is missing from the expected
    // lines: the rule is for local variables.
    c->target = symbol_fixtures::sym("BLK", S_COMMON, pf_scope);
    c->flags |= ATTR_SAVE;
    analyse_pure_symbol_table(pf_scope);
    std::vector<std::string> l = lines();
    // The lines are sorted so that the test does not depend on the order in which the symbols of
    // the scope are visited.
    std::sort(l.begin(), l.end());
    EXPECT_EQ(l, (std::vector<std::string>{
                     "Error: Local variable FIN of PURE procedure PF invokes impure FINAL procedure F from type T",
                     "Error: Local variable S1 of pure procedure PF has the SAVE attribute",
                     "Error: Local variable S2 of pure procedure PF has the SAVE attribute"}));
    (void)fin;

    // A BLOCK construct inside the unit: its SAVEd locals, and static
    // storage when the unit SAVEs every local; no result rules.
    recorded().clear();
    Scope *b = create_new_scope(pf_scope, SCOPE_BLOCK, nullptr);
    Symbol *st = variable("ST", b);
    st->storage_class = STG_STATIC;
    r->flags = 0;
    // R is made polymorphic and ALLOCATABLE, the form that gives 5211 when the function's scope is
    // analysed. Analysing the block must not bring that report.
    r->eeflags = EEATTR_CLASS;
    r->flags = ATTR_ALLOCATABLE;
    analyse_pure_symbol_table(b);
    EXPECT_TRUE(recorded().empty());
    // The setting is made on the scope of PF and not on the block, so the check has to look at the
    // unit around the construct. It turns the silent ST of the first call into a report in the
    // second.
    pf_scope->save_all = 1;
    analyse_pure_symbol_table(b);
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Error: Local variable ST of BLOCK construct in pure procedure PF has the SAVE attribute"});
    (void)st;
}

} // namespace
