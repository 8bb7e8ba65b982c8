// The argument checks of definition: known-disassociated and
// known-unallocated actuals, definability for INTENT(OUT) and
// INTENT(INOUT), active DO variables, purity, impure finalisation and
// pointer function references; and the checks of actuals that are not
// simply contiguous or are coindexed.  Every pair goes through
// check_argument; the check that ended it shows in Argument_pair::ended_at
// through run_argument_checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "argument_pair_fixture.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "death_test.h"
#include "interface_fixture.h"
#include "reader/info_reader.h"
#include "semantics/argument_association.h"
#include "semantics/argument_checks.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"

using namespace interface_fixture;
using expr_builder::set_attributes;
using semantics_fixture::array_spec;
using semantics_fixture::Bindings;
using semantics_fixture::build;
using semantics_fixture::component;
using semantics_fixture::derived_type;
using semantics_fixture::handle;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

constexpr uint32_t PTR = NODE_FLAG_POINTER, ALLOC = NODE_FLAG_ALLOCATABLE, CONST = NODE_FLAG_CONSTANT,
                   COIDX = NODE_FLAG_COINDEXED;
// The values stored in a symbol's intent word; an intent of 0 is the state of a dummy without
// INTENT.
constexpr uint8_t IN = 1, OUT = 2, INOUT = 3;

// Each test starts in module M with no current program unit, so purity rules stay silent until a
// test pushes PS. Actuals are built from text against the bindings in names, and a dummy D is
// attached to a new procedure F for each pair.
class DefinitionChecks : public argument_pair_fixture::Pair_checks {
protected:
    Scope *module = nullptr, *ps_scope = nullptr;
    Symbol *ps = nullptr;  // PURE SUBROUTINE PS of module M
    Symbol *t = nullptr;   // TYPE T with a POINTER component P and an ALLOCATABLE A
    // Maps the names used in tree text to symbols. A variable must be bound here before a tree
    // that mentions it is built.
    Bindings names;
    // Stands in for the global loop table during a test; entries below do_level count as active.
    Do_loop loops[4] = {};
    Do_loop *saved_doloop = nullptr;

    void SetUp() override
    {
        Pair_checks::SetUp();
        saved_doloop = doloop;
        // The global now points into this fixture object, so TearDown must put the old pointer
        // back before the object is destroyed.
        doloop = loops;
        module = symbol_fixtures::module_scope("M");
        // Symbols declared by the tests go into M by default. A test that needs a local of PS
        // changes the symbol's scope_id afterwards.
        current_scope = module;
        t = derived_type("T");
        component(t, "P", DT_INTEGER, ATTR_POINTER);
        component(t, "A", DT_INTEGER, ATTR_ALLOCATABLE);
        ps_scope = symbol_fixtures::unit_scope(module, "PS", PK_MODULE, DT_SUBROUTINE);
        ps = ps_scope->own_symbol;
        ps->eflags |= EATTR_PURE;
    }
    void TearDown() override
    {
        // The state reset from here on is global: the unit stack, the loop level, the thread-safe
        // switch and the LOCK_TYPE symbol. Left set, each would change the answers of later tests
        // or point at a symbol of this one.
        reset_pu_stack();
        do_level = 0;
        doloop = saved_doloop;
        reset_do_and_association_stacks();
        thread_safe = 0;
        lock_type_sym = nullptr;
        Interfaces::TearDown();
    }

    // A variable of M (integer unless typed), bound by its name.
    Symbol *var(const std::string &name, uint32_t flags = 0, uint32_t eeflags = 0, int rank = 0,
                uint8_t shape = SHAPE_EXPLICIT)
    {
        Symbol *v = semantics_fixture::entity(name);
        v->flags |= flags;
        v->eeflags |= eeflags;
        // A negative rank means assumed rank. The rank in the array spec is then overwritten with
        // RANK_ASSUMED, because -1 itself is not a stored rank.
        if (rank != 0) array_spec(v, rank, shape)->rank = rank < 0 ? RANK_ASSUMED : uint8_t(rank);
        names[name] = v;
        return v;
    }
    // The actual as evaluated: an INTEGER (or the type given) of a rank
    // with node flags.
    Inode actual(const std::string &text, uint32_t flags = 0, int rank = 0, uint32_t type = DT_INTEGER)
    {
        // INTEGER has a separate cdtype. For other types the one handle is used for both words,
        // which suits derived types, where the two are equal.
        uint32_t cd = type == DT_INTEGER ? CD_INTEGER4 : type;
        return set_attributes(build(text, names), {cd, type, 0, 0, uint32_t(rank < 0 ? RANK_ASSUMED : rank), 0, flags});
    }
    // A procedure F of M with one dummy D.
    Symbol *dummy(Dummy d)
    {
        // The name given in the Dummy is overwritten, so the expected messages can rely on D
        // whatever the caller wrote.
        d.name = "D";
        Symbol *f = procedure("F", {});
        return add_dummy(f, d);
    }
    // check_argument on the pair, with the check that ended it.
    int check(Symbol *d, Inode a, int32_t *ended_at = nullptr, int32_t position = 1)
    {
        Argument_pair pair;
        pair.position = position;
        pair.dummy = d;
        pair.actual = a;
        pair.function_name = S("F");
        classify_argument_pair(&pair);
        int r = run_argument_checks(&pair);
        if (ended_at) *ended_at = pair.ended_at;
        // Runs the whole pair a second time through the public entry, so each message is recorded
        // twice. Comparisons of texts must halve the record, and comparisons of numbers list them
        // twice.
        EXPECT_EQ(check_argument(position, d, a, S("F"), 0), r);  // the entry agrees
        return r;
    }
    static std::vector<std::string> lines()
    {
        std::vector<std::string> l;
        for (const auto &r : recorded()) l.push_back(r.line);
        return l;
    }
    // Only the first half of the messages: check_argument ran twice.
    static std::vector<std::string> once()
    {
        // With two messages a and b the record is a, b, a, b, and resizing from 4 to 2 keeps a, b.
        // This holds as long as both runs report the same number of messages, and as long as the
        // record was empty before the check.
        std::vector<std::string> l = lines();
        l.resize(l.size() / 2);
        return l;
    }
};

// The dummy is still a description and becomes a symbol when its row runs, but the actual is a
// finished tree. A table must therefore be built after its variables are bound.
struct Pair_case {
    const char *what;
    Dummy dummy;
    Inode actual;
    int result;
    int32_t ended_at;
    std::vector<std::string> lines;
};

// The fixture's check and dummy are protected, so this free function cannot call them. It gets
// them as callables made inside the test, where access is allowed.
void run_cases(DefinitionChecks *f, const std::vector<Pair_case> &cases,
               const std::function<int(Symbol *, Inode, int32_t *)> &check,
               const std::function<Symbol *(Dummy)> &dummy)
{
    for (const Pair_case &c : cases) {
        recorded().clear();
        int32_t ended = -1;
        EXPECT_EQ(check(dummy(c.dummy), c.actual, &ended), c.result) << c.what;
        EXPECT_EQ(ended, c.ended_at) << c.what;
        std::vector<std::string> l;
        for (const auto &r : recorded()) l.push_back(r.line);
        // check ran the pair twice, so half of the lines are kept, as in once().
        l.resize(l.size() / 2);
        EXPECT_EQ(l, c.lines) << c.what;
    }
    (void)f;
}

// Works only inside a test body, as it captures this. The table has to be a named variable: commas
// in a braced list would split it into several macro arguments.
#define RUN(cases)                                                                                          \
    run_cases(this, cases, [this](Symbol *d, Inode a, int32_t *e) { return check(d, a, e); },             \
              [this](Dummy d) { return dummy(d); })

// ---------------------------------------------------------------------------
// Known-disassociated and known-unallocated actuals; definability.

TEST_F(DefinitionChecks, KnownNullActualsAndDefinability)
{
    // A constant of type T, bound by hand because var() makes variables. A pointer component of a
    // constant can only be disassociated and an allocatable one only unallocated, which is what
    // the first rows need.
    Symbol *k = semantics_fixture::entity("K", S_PARAMETER, handle(t), handle(t));
    names["K"] = k;
    var("DI");
    names["DI"]->flags |= ATTR_DUMMY;
    names["DI"]->intent = IN;
    var("V");
    var("IV", 0, 0, 1);
    var("ARR", 0, 0, 1);
    Symbol *hidden_base = semantics_fixture::entity("HB", S_PARAMETER, handle(t), handle(t));
    (void)hidden_base;
    // A bare constructor node has no text to show, so these two lead to the messages without the
    // actual's name.
    Inode constructor = set_attributes(PT_create(N_STRUCTURE_CONSTRUCTOR, 0), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, PTR | CONST});
    Inode constructor_alloc = set_attributes(PT_create(N_STRUCTURE_CONSTRUCTOR, 0), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, ALLOC | CONST});
    // Sets CONST on the first child, the base K, and not on the component reference, whose own
    // flags say pointer or allocatable. The check must look down to the base to find the constant.
    auto const_base = [&](const char *text, uint32_t flags) {
        Inode a = actual(text, flags);
        tree_node(Inode(DOWN(a)))->flags |= CONST;
        return a;
    };
    const std::string out_vector = "Error: Argument D (no. 1) of F is INTENT(OUT) but has a vector subscript";
    // Three checks take part. Check 23 refuses a known-null actual unless the dummy is itself
    // POINTER or ALLOCATABLE. Check 24 refuses actuals that may not be defined, and sees through
    // an element reference to the INTENT(IN) of DI. Check 14 comes first for a POINTER dummy, so
    // V+1 is refused for not being a pointer and never reaches 24.
    const std::vector<Pair_case> cases = {
        {"pointer component of a constant", integer("D"), const_base("(% K P)", PTR), 0, 23,
         {"Error: Disassociated pointer K%P passed to argument D (no. 1) of F"}},
        {"allocatable component of a constant", integer("D"), const_base("(% K A)", ALLOC), 0, 23,
         {"Error: Unallocated allocatable K%A passed to argument D (no. 1) of F"}},
        {"a constant pointer not shown", integer("D"), constructor, 0, 23,
         {"Error: Disassociated pointer passed to argument D (no. 1) of F"}},
        {"a constant allocatable not shown", integer("D"), constructor_alloc, 0, 23,
         {"Error: Unallocated allocatable passed to argument D (no. 1) of F"}},
        {"the same for a POINTER dummy", with(integer("D"), ATTR_POINTER), const_base("(% K P)", PTR), 1, 0, {}},
        {"the same for an ALLOCATABLE dummy", with(integer("D"), ATTR_ALLOCATABLE), const_base("(% K A)", ALLOC), 1, 0,
         {}},
        {"INTENT(IN) variable for INTENT(INOUT)", intent(integer("D"), INOUT), actual("DI"), 0, 24,
         {"Error: Argument D (no. 1) of F is INTENT(INOUT) but variable has INTENT(IN)"}},
        {"INTENT(IN) variable for INTENT(OUT)", intent(integer("D"), OUT), actual("(elem DI 1)"), 0, 24,
         {"Error: Argument D (no. 1) of F is INTENT(OUT) but variable has INTENT(IN)"}},
        {"vector subscript for INTENT(OUT)", intent(integer("D", 1), OUT), actual("(vsection ARR IV)", 0, 1), 0, 24,
         {out_vector}},
        // A POINTER dummy refuses a non-pointer actual before definability
        // is asked.
        {"an expression for INTENT(INOUT) POINTER", with(integer("D"), ATTR_POINTER, 0, INOUT), actual("(+ V 1)"), 0,
         14, {"Error: Expected a POINTER for argument D (no. 1) of F"}},
        {"INTENT(IN) pointer for INTENT(OUT) POINTER", with(integer("D"), ATTR_POINTER, 0, OUT),
         actual("DI", PTR), 0, 24,
         {"Error: Argument D (no. 1) of F is INTENT(OUT) or INTENT(INOUT) but variable has INTENT(IN)"}},
        {"a variable for INTENT(OUT)", intent(integer("D"), OUT), actual("V"), 1, 0, {}},
    };
    RUN(cases);
}

// An ELEMENTAL procedure may define an array with a vector subscript; and
// a procedure-pointer dummy asks of the pointer itself.
TEST_F(DefinitionChecks, ElementalExceptionAndProcedurePointers)
{
    var("IV", 0, 0, 1);
    var("ARR", 0, 0, 1);
    Scope *es = symbol_fixtures::unit_scope(module, "E", PK_MODULE, DT_SUBROUTINE);
    es->own_symbol->eflags |= EATTR_ELEMENTAL;
    // Made directly in the scope of E, because dummy() would attach it to F, which is not
    // elemental.
    Symbol *d = symbol_fixtures::sym("D", S_VARIABLE, es);
    d->type = DT_INTEGER;
    d->cdtype = CD_INTEGER4;
    d->flags |= ATTR_DUMMY;
    d->eflags |= EATTR_ELEMENTAL;
    d->intent = OUT;
    // The same actual is refused with the vector-subscript message in the test above, where the
    // procedure is not elemental; the attribute is what makes the difference.
    EXPECT_EQ(check(d, actual("(vsection ARR IV)", 0, 1)), 1);
    d->intent = INOUT;
    EXPECT_EQ(check(d, actual("(vsection ARR IV)", 0, 1)), 1);
    EXPECT_TRUE(recorded().empty());

    Symbol *pp = semantics_fixture::entity("PP", S_PROCEDURE, DT_SUBROUTINE, 0);
    pp->eeflags |= EEATTR_PROC_POINTER;
    // The INTENT(IN) belongs to the pointer, so it may not be redirected. The dummy is
    // INTENT(INOUT), and the message names both intents, as it does for data pointers.
    pp->intent = IN;
    pp->flags |= ATTR_DUMMY;
    names["PP"] = pp;
    Dummy dp = dummy_procedure("D");
    dp.eeflags |= EEATTR_PROC_POINTER;
    dp.intent = INOUT;
    int32_t ended = 0;
    EXPECT_EQ(check(dummy(dp), actual("PP", PTR | NODE_FLAG_PROCEDURE, 0, DT_SUBROUTINE), &ended), 0);
    EXPECT_EQ(ended, 24);
    EXPECT_EQ(once(), std::vector<std::string>{
                          "Error: Argument D (no. 1) of F is INTENT(OUT) or INTENT(INOUT) but procedure pointer has INTENT(IN)"});
}

// LOCK_TYPE may not be defined through INTENT(OUT), but may through
// INTENT(INOUT).
TEST_F(DefinitionChecks, LockTypeByContext)
{
    // The checks know the type by this global symbol and not by its name, so it must be set before
    // the pair is checked.
    lock_type_sym = derived_type("LOCK_TYPE");
    lock_type_sym->dt.type_flags = TF_EVENT_LOCK_SUBOBJECT;
    var("LK");
    names["LK"]->type = names["LK"]->cdtype = handle(lock_type_sym);
    Dummy lock{"D", handle(lock_type_sym), handle(lock_type_sym)};
    int32_t ended = 0;
    EXPECT_EQ(check(dummy(intent(lock, OUT)), actual("LK", 0, 0, handle(lock_type_sym)), &ended), 0);
    EXPECT_EQ(ended, 24);
    EXPECT_EQ(once(), std::vector<std::string>{"Error: Argument D (no. 1) of F is INTENT(OUT) but is of type LOCK_TYPE"});
    // The refusal above left its messages in the record, and the emptiness asserted below needs it
    // cleared.
    recorded().clear();
    EXPECT_EQ(check(dummy(intent(lock, INOUT)), actual("LK", 0, 0, handle(lock_type_sym)), &ended), 1);
    EXPECT_TRUE(recorded().empty());
}

// An active DO variable, or DO CONCURRENT index, for INTENT(OUT).
TEST_F(DefinitionChecks, ActiveDoVariables)
{
    Symbol *i = var("I"), *j = var("J"), *k = var("K");
    // J stands second, so finding it requires a search through the whole index list and not just
    // its first entry.
    Symptr concurrent[2] = {find_symptr(k), find_symptr(j)};
    loops[0].variable = find_symptr(i);
    loops[1].concurrent_indices = concurrent;
    loops[1].n_concurrent = 2;
    loops[1].variable = find_symptr(var("N"));  // not read for a DO CONCURRENT entry
    loops[2].variable = find_symptr(var("LATER"));  // being set up, not active
    // Makes entries 0 and 1 active. Entry 2 holds LATER but lies at the level itself, so LATER can
    // still be passed to INTENT(OUT).
    do_level = 2;
    // Check 25 fires for INTENT(OUT) alone, with or without POINTER, and only when the actual is
    // the variable itself; INTENT(INOUT) and an element reference pass. N passes because its entry
    // has concurrent indices, which are searched in place of the variable word.
    const std::vector<Pair_case> cases = {
        {"DO variable", intent(integer("D"), OUT), actual("I"), 0, 25,
         {"Error: Active DO variable I passed to INTENT(OUT) argument D number 1 of F"}},
        {"DO CONCURRENT index", intent(integer("D"), OUT), actual("J"), 0, 25,
         {"Error: Active DO variable J passed to INTENT(OUT) argument D number 1 of F"}},
        {"POINTER INTENT(OUT)", with(integer("D"), ATTR_POINTER, 0, OUT), actual("I", PTR), 0, 25,
         {"Error: Active DO variable I passed to INTENT(OUT) argument D number 1 of F"}},
        {"INTENT(INOUT)", intent(integer("D"), INOUT), actual("I"), 1, 0, {}},
        {"an element", intent(integer("D"), OUT), actual("(elem I 1)"), 1, 0, {}},
        {"a DO CONCURRENT entry's own word", intent(integer("D"), OUT), actual("N"), 1, 0, {}},
        {"a loop not yet active", intent(integer("D"), OUT), actual("LATER"), 1, 0, {}},
    };
    RUN(cases);
}

// ---------------------------------------------------------------------------
// Purity.

TEST_F(DefinitionChecks, PurityInAPureUnitAndThreadSafe)
{
    Symbol *mv = var("MV");
    Symbol *mp = var("MP", ATTR_POINTER);
    (void)mv;
    (void)mp;
    Symbol *local = semantics_fixture::entity("L");
    // Moves L from M into PS. A variable of the pure procedure itself may be defined, while one of
    // the module may not.
    local->scope_id = ps_scope->id;
    names["L"] = local;
    push_current_pu(ps);
    // The answer is 1 and ended_at is 0 even in the rows with an error: a purity report does not
    // end the pair. The coindexed row shows that a local loses its exemption once another image's
    // copy is meant.
    const std::vector<Pair_case> cases = {
        {"module variable for INTENT(OUT)", intent(integer("D"), OUT), actual("MV"), 1, 0,
         {"Error: MV cannot be INTENT(OUT) actual arg in PURE procedure PS"}},
        {"module variable for INTENT(INOUT)", intent(integer("D"), INOUT), actual("MV"), 1, 0,
         {"Error: MV cannot be INTENT(INOUT) actual arg in PURE procedure PS"}},
        {"module pointer for a POINTER dummy", with(integer("D"), ATTR_POINTER), actual("MP", PTR), 1, 0,
         {"Error: MP cannot be POINTER actual arg in PURE procedure PS"}},
        {"a coindexed local", intent(integer("D"), INOUT), actual("(coindex L 2)", COIDX), 1, 0,
         {"Error: Coindexed object L[2] cannot be INTENT(INOUT) actual argument in pure procedure PS"}},
        {"own local", intent(integer("D"), OUT), actual("L"), 1, 0, {}},
        {"no INTENT", integer("D"), actual("MV"), 1, 0, {}},
    };
    RUN(cases);

    // Outside a pure unit only thread_safe asks, and of INTENT(OUT) and
    // INTENT(INOUT) alone.
    reset_pu_stack();
    Symbol *impure = symbol_fixtures::unit_scope(module, "IMP", PK_MODULE, DT_SUBROUTINE)->own_symbol;
    Symbol *sv = semantics_fixture::entity("SV");
    // A local of IMP, yet SAVE makes its storage outlive the call, which is why it is reported
    // once thread_safe is on.
    sv->scope_id = find_scope(impure)->id;
    sv->flags |= ATTR_SAVE;
    names["SV"] = sv;
    push_current_pu(impure);
    recorded().clear();
    EXPECT_EQ(check(dummy(intent(integer("D"), OUT)), actual("SV")), 1);
    EXPECT_TRUE(recorded().empty());
    thread_safe = 1;
    // Of the two calls from here, just the first reports. The POINTER dummy without an INTENT
    // stays silent for the module pointer, which inside a pure unit was an error, so the record
    // holds two lines and its half is one.
    EXPECT_EQ(check(dummy(intent(integer("D"), OUT)), actual("SV")), 1);
    EXPECT_EQ(check(dummy(with(integer("D"), ATTR_POINTER)), actual("MP", PTR)), 1);
    EXPECT_EQ(once(), std::vector<std::string>{"Error: SV cannot be INTENT(OUT) actual arg in thread-safe procedure IMP"});
    // The class differs from the plain error class used in file-wide message names, so it is
    // pinned separately from the text.
    EXPECT_EQ(recorded()[0].msg_class, MC_ERROR_U);
}

// Once the definition has been checked the pair goes on at the length
// type parameters, past the dummy-procedure and sequence-association
// checks; when nothing was checked it goes on with the next check.
TEST_F(DefinitionChecks, PurityResumesAtTheLengthTypeParameters)
{
    Symbol *mv = var("MVA", 0, EEATTR_VOLATILE, 1);
    (void)mv;
    // Calls the purity check alone, after classification, to see where it sends the pair. That
    // target does not show in the answer of a full run.
    auto outcome = [&](Symbol *d, Inode a) {
        Argument_pair pair;
        pair.position = 1;
        pair.dummy = d;
        pair.actual = a;
        pair.function_name = S("F");
        classify_argument_pair(&pair);
        return check_purity_in_pure_unit(pair);
    };
    Symbol *d = dummy(with(intent(integer("D", 1), INOUT), 0, EEATTR_VOLATILE));
    d->ai->shape_kind = SHAPE_EXPLICIT;
    // No unit is on the stack yet, so the check has nothing to examine and the pair goes on to the
    // next check.
    Check_outcome before = outcome(d, actual("MVA", 0, 1));
    EXPECT_EQ(before.answer, Check_answer::go_on);
    push_current_pu(ps);
    Check_outcome o = outcome(d, actual("MVA", 0, 1));
    EXPECT_EQ(o.answer, Check_answer::resume);
    // Check 29 is the length type parameters. The contiguity check, 30, comes after it and so is
    // still reached.
    EXPECT_EQ(o.resume_at, 29);
    recorded().clear();

    // The contiguity check still runs after the purity report.
    int32_t ended = 0;
    // The section with stride 2 for a VOLATILE explicit-shape dummy is refused by check 30. The
    // purity report 3838 comes first and 4470 second, and the pair of numbers repeats because
    // check runs twice.
    EXPECT_EQ(check(d, actual("(section MVA (triplet 1 10 2))", 0, 1), &ended), 0);
    EXPECT_EQ(ended, 30);
    EXPECT_EQ(numbers(), (std::vector<int>{3838, 4470, 3838, 4470}));
}

// With a pure unit the impure-finalisation check hands the actual to the
// finalisation rules; under the reference nothing is reported, and the
// pair goes on to the last check.
TEST_F(DefinitionChecks, ImpureFinalisationThroughIntentOutIsInert)
{
    Symbol *fin = procedure("FIN", {integer("X")});
    Symbol *ft = derived_type("FT");
    auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{fin, nullptr};
    // The finaliser FIN carries no PURE attribute and is linked in as a list of one cell, with
    // impure_final_ranks set by hand to match.
    ft->dt.finals = cell;
    ft->dt.impure_final_ranks = 1;
    Symbol *g = procedure("G", {}, handle(ft));
    g->flags |= ATTR_POINTER;
    names["G"] = g;
    Symbol *x = var("X");
    x->type = x->cdtype = handle(ft);
    // As a local of PS, X draws no purity report, so an empty record also shows that the
    // finalisation check said nothing.
    x->scope_id = ps_scope->id;  // a local of PS
    push_current_pu(ps);
    Dummy d{"D", handle(ft), handle(ft)};
    d.intent = OUT;
    // The actual is hung under a function reference before it is checked, so it has a parent node
    // as a real argument does.
    Inode ref = PT_new(N_FUNCTION_REFERENCE, PT_leaf(N_NAME_TEXT, int64_t(S("F"))));
    Inode a = actual("X", 0, 0, handle(ft));
    PT_appsub(ref, a);
    int32_t ended = -1;
    EXPECT_EQ(check(dummy(d), a, &ended), 1);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(recorded().empty());

    // A pointer function result goes on past it to the last check (its
    // name, G, is no variable of PS's).
    Inode call = actual("(call G)", PTR, 0, handle(ft));
    // The function result is accepted, but at check 37 and not at the end of the list. Each run
    // gives two messages, 3837 and 5519, hence four numbers.
    EXPECT_EQ(check(dummy(d), call, &ended), 1);
    EXPECT_EQ(ended, 37);
    EXPECT_EQ(numbers(), (std::vector<int>{3837, 5519, 3837, 5519}));
}

// A pointer function reference for INTENT(OUT) or INTENT(INOUT): an
// extension, and the pair is accepted.
TEST_F(DefinitionChecks, PointerFunctionReferenceEndsWithAcceptance)
{
    Symbol *g = procedure("G", {}, DT_INTEGER);
    g->flags |= ATTR_POINTER;
    names["G"] = g;
    Inode resolved = actual("(call G)", PTR);
    // Changing the node type after the tree is built gives a reference that is still a pointer
    // function reference but has no text, which leads to the message without G().
    PT_settype(resolved, N_FUNCTION_REFERENCE_2);
    // A nonzero ended_at together with the answer 1: check 37 ends the pair by accepting it, so
    // ended_at alone does not mean refusal.
    const std::vector<Pair_case> cases = {
        {"INTENT(OUT)", intent(integer("D"), OUT), actual("(call G)", PTR), 1, 37,
         {"Extension(F2008): Actual argument for INTENT(OUT) dummy argument D (no. 1) of F is pointer function "
          "reference G()"}},
        {"INTENT(INOUT), not shown", intent(integer("D"), INOUT), resolved, 1, 37,
         {"Extension(F2008): Actual argument for INTENT(INOUT) dummy argument D (no. 1) of F is pointer function "
          "reference"}},
        {"no INTENT", integer("D"), actual("(call G)", PTR), 1, 0, {}},
    };
    RUN(cases);
    // Pins the numeric value of the message class, so that renumbering the classes is noticed
    // here.
    EXPECT_EQ(MC_EXTENSION_F2008, 15);
}

// ---------------------------------------------------------------------------
// ASYNCHRONOUS and VOLATILE dummies.

TEST_F(DefinitionChecks, ContiguityForAsynchronousAndVolatileDummies)
{
    // PV and CP differ in CONTIGUOUS alone, and PLAIN lacks VOLATILE. They separate the two
    // reasons for which an array pointer may pass to an explicit-shape dummy.
    var("PV", ATTR_POINTER, EEATTR_VOLATILE, 1, SHAPE_DEFERRED);
    var("CP", ATTR_POINTER, EEATTR_VOLATILE | EEATTR_CONTIGUOUS, 1, SHAPE_DEFERRED);
    var("AS", ATTR_DUMMY, EEATTR_VOLATILE, 1, SHAPE_ASSUMED);
    var("A", 0, EEATTR_VOLATILE, 1);
    var("AA", 0, EEATTR_ASYNCHRONOUS, 1);
    var("PLAIN", ATTR_POINTER, 0, 1, SHAPE_DEFERRED);
    auto shaped = [](Dummy d, uint8_t shape, uint32_t eeflags) {
        d.rank = 1;
        d.eeflags |= eeflags;
        d.flags |= shape == SHAPE_ASSUMED ? 0u : 0u;
        return d;
    };
    auto dummy_of = [&](uint8_t shape, uint32_t eeflags) {
        Symbol *s = dummy(shaped(integer("D"), shape, eeflags));
        // The shape kind is set on the finished symbol, since the description of a dummy gives a
        // rank but no kind.
        s->ai->shape_kind = shape;
        return s;
    };
    const uint32_t V = EEATTR_VOLATILE, ASYNC = EEATTR_ASYNCHRONOUS, CONTIG = EEATTR_CONTIGUOUS;
    struct Case {
        const char *what;
        uint8_t shape;
        uint32_t eeflags;
        const char *actual;
        uint32_t flags;
        // The expected text; empty means the pair is accepted in silence, and the word value marks
        // the row whose dummy gets the VALUE attribute.
        std::string line;
    };
    // Check 30 refuses when the dummy would need a contiguous array that the actual may not be. An
    // assumed-shape dummy passes until CONTIGUOUS is added. The attributes on the two sides may
    // differ: an ASYNCHRONOUS section is refused for a VOLATILE dummy. For a dummy with both, the
    // message names ASYNCHRONOUS. The section A(1:10) has stride 1 and passes, while A(1:10:2)
    // does not.
    const std::vector<Case> cases = {
        {"array pointer, explicit shape", SHAPE_EXPLICIT, V, "PV", PTR,
         "Error: VOLATILE array pointer PV supplied for dummy D (no. 1) of F, the dummy is VOLATILE but not "
         "assumed-shape, assumed-rank, or a pointer"},
        {"array pointer, assumed shape", SHAPE_ASSUMED, V, "PV", PTR, ""},
        {"array pointer, CONTIGUOUS assumed shape", SHAPE_ASSUMED, V | CONTIG, "PV", PTR,
         "Error: VOLATILE array pointer PV supplied for dummy D (no. 1) of F, but the dummy is VOLATILE and CONTIGUOUS"},
        {"CONTIGUOUS array pointer", SHAPE_EXPLICIT, V, "CP", PTR, ""},
        {"a pointer that is not VOLATILE", SHAPE_EXPLICIT, V, "PLAIN", PTR, ""},
        {"assumed shape, explicit dummy", SHAPE_EXPLICIT, V, "AS", 0,
         "Error: VOLATILE assumed-shape array AS supplied for dummy D (no. 1) of F, the dummy is VOLATILE but not "
         "assumed-shape or assumed-rank"},
        {"assumed shape, CONTIGUOUS assumed-shape dummy", SHAPE_ASSUMED, V | CONTIG, "AS", 0,
         "Error: VOLATILE assumed-shape array AS supplied for dummy D (no. 1) of F, but the dummy is VOLATILE and "
         "CONTIGUOUS"},
        {"section, ASYNCHRONOUS and VOLATILE explicit dummy", SHAPE_EXPLICIT, V | ASYNC,
         "(section A (triplet 1 10 2))", 0,
         "Error: VOLATILE array section A(1:10:2) supplied for dummy D (no. 1) of F, the dummy is ASYNCHRONOUS but "
         "not assumed-shape or assumed-rank"},
        {"section, CONTIGUOUS assumed-shape dummy", SHAPE_ASSUMED, V | CONTIG, "(section AA (triplet 1 10 2))", 0,
         "Error: ASYNCHRONOUS array section AA(1:10:2) supplied for dummy D (no. 1) of F, but the dummy is VOLATILE "
         "and CONTIGUOUS"},
        {"contiguous section", SHAPE_EXPLICIT, V, "(section A (triplet 1 10))", 0, ""},
        {"whole array", SHAPE_EXPLICIT, V, "A", 0, ""},
        {"a VALUE dummy", SHAPE_EXPLICIT, V, "PV", PTR, "value"},
        {"deferred shape without CONTIGUOUS", SHAPE_DEFERRED, V, "PV", PTR, ""},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *d = dummy_of(c.shape, c.eeflags);
        bool value = c.line == "value";
        // The actual and shape are those of the first row, which is refused; VALUE alone turns
        // that into acceptance, because the dummy is then a copy.
        if (value) d->eflags |= EATTR_VALUE;
        Inode a = actual(c.actual, c.flags, 1);
        int32_t ended = -1;
        bool expect_message = !c.line.empty() && !value;
        EXPECT_EQ(check(d, a, &ended), expect_message ? 0 : 1) << c.what;
        EXPECT_EQ(ended, expect_message ? 30 : 0) << c.what;
        EXPECT_EQ(once(), expect_message ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.what;
    }

    // A section that cannot be shown has the twin without the text.
    recorded().clear();
    // The constructor in the upper bound's place cannot be written as text, and that makes the
    // section as a whole impossible to show.
    Inode triplet = PT_new3(N_TRIPLET, build("1"), PT_create(N_STRUCTURE_CONSTRUCTOR, 0), build("2"));
    Inode hidden = PT_new2(N_SECTION, build("A", names), triplet);
    set_attributes(hidden, {CD_INTEGER4, DT_INTEGER, 0, 0, 1});
    EXPECT_EQ(check(dummy_of(SHAPE_EXPLICIT, V), hidden), 0);
    EXPECT_EQ(check(dummy_of(SHAPE_ASSUMED, V | CONTIG), hidden), 0);
    // The explicit-shape dummy gives 4471 and the CONTIGUOUS one 4469, each twice because check
    // runs the pair through both entries.
    EXPECT_EQ(numbers(), (std::vector<int>{4471, 4471, 4469, 4469}));
}

// An assumed-rank actual reaches the contiguity check only for an
// assumed-rank dummy.
TEST_F(DefinitionChecks, AssumedRankActual)
{
    var("AR", ATTR_DUMMY, EEATTR_VOLATILE, -1, SHAPE_ASSUMED_RANK);
    Dummy ar = integer("D", -1);
    // CONTIGUOUS is what brings the refusal; the assumed-rank dummy matches the actual's rank
    // otherwise.
    ar.eeflags = EEATTR_VOLATILE | EEATTR_CONTIGUOUS;
    int32_t ended = 0;
    EXPECT_EQ(check(dummy(ar), actual("AR", 0, -1), &ended), 0);
    EXPECT_EQ(ended, 30);
    EXPECT_EQ(once(), std::vector<std::string>{
                          "Error: VOLATILE assumed-rank array AR supplied for dummy D (no. 1) of F, but the dummy is "
                          "VOLATILE and CONTIGUOUS"});

    Dummy explicit_shape = with(integer("D", 1), 0, EEATTR_VOLATILE);
    Symbol *d = dummy(explicit_shape);
    d->ai->shape_kind = SHAPE_EXPLICIT;
    Argument_pair pair;
    pair.position = 1;
    pair.dummy = d;
    pair.actual = actual("AR", 0, -1);
    pair.function_name = S("F");
    classify_argument_pair(&pair);
    // The check is called directly with an explicit-shape dummy of rank 1, a pair that a full run
    // does not bring this far. The panic guards that assumption.
    EXPECT_PANIC(check_asynchronous_volatile(pair), "Not assumed-rank?");
}

// ---------------------------------------------------------------------------
// Coindexed actuals.

TEST_F(DefinitionChecks, CoindexedActuals)
{
    Symbol *inner = derived_type("INNER");
    component(inner, "Q", DT_INTEGER, ATTR_POINTER);
    Symbol *outer = derived_type("OUTER");
    // IN is a component by value, so the pointer in INNER counts as an ultimate component of
    // OUTER. The search for it has to descend into nested types.
    component(outer, "IN", handle(inner));
    component(outer, "AL", handle(inner), ATTR_ALLOCATABLE);
    Symbol *w = derived_type("W");
    Symbol *wp = component(w, "WP", handle(outer), ATTR_POINTER);
    var("A", 0, EEATTR_ASYNCHRONOUS);
    var("VV", 0, EEATTR_VOLATILE);
    Symbol *x = var("X", 0, EEATTR_ASYNCHRONOUS);
    x->type = x->cdtype = handle(w);
    Symbol *o = var("O");
    o->type = o->cdtype = handle(outer);
    // The coindex applies to X, and WP is then followed as a pointer. The flag on the component
    // leaf, set on the next line, is what tells the check that a pointer lies after the coindex.
    Inode through_pointer = actual("(% (coindex X 2) WP)", COIDX | PTR, 0, handle(outer));
    tree_node(expr_builder::daughter(through_pointer, 1))->flags |= PTR;
    (void)wp;
    // A constructor as the image selector leaves the reference without a text; the message then
    // falls back on the name of the coindexed variable, A.
    Inode hidden = PT_new2(N_COINDEXED, build("A", names), PT_create(N_STRUCTURE_CONSTRUCTOR, 0));
    set_attributes(hidden, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, COIDX});
    const std::string five_253 = "Error: Dummy argument D (no. 1) of F is a pointer, but the actual argument X[2]%WP is coindexed";
    // Check 31 ends each refused row. The row through WP has two lines: the POINTER dummy is
    // reported without ending the pair, and the ultimate pointer component then refuses it. The
    // same type is refused for a dummy with neither POINTER nor ASYNCHRONOUS, so that rule depends
    // on the actual's type and not on the dummy's attributes.
    const std::vector<Pair_case> cases = {
        {"ASYNCHRONOUS coarray", with(integer("D"), 0, EEATTR_ASYNCHRONOUS), actual("(coindex A 2)", COIDX), 0, 31,
         {"Error: Dummy argument D (no. 1) of F has the ASYNCHRONOUS attribute and not the VALUE attribute, but the "
          "actual argument A[2] is coindexed with the ASYNCHRONOUS attribute"}},
        {"VOLATILE coarray for an ASYNCHRONOUS dummy, not shown", with(integer("D"), 0, EEATTR_ASYNCHRONOUS), hidden, 0,
         31,
         {"Error: Dummy argument D (no. 1) of F has the ASYNCHRONOUS attribute and not the VALUE attribute, but the "
          "actual argument is a coindexed subobject of A which has the ASYNCHRONOUS attribute"}},
        {"VOLATILE dummy", with(integer("D"), 0, EEATTR_VOLATILE), actual("(coindex VV 2)", COIDX), 0, 31,
         {"Error: Dummy argument D (no. 1) of F has the VOLATILE attribute and not the VALUE attribute, but the "
          "actual argument VV[2] is coindexed with the VOLATILE attribute"}},
        {"a VALUE dummy", Dummy{"D", DT_INTEGER, CD_INTEGER4, 0, 0, EATTR_VALUE, EEATTR_ASYNCHRONOUS},
         actual("(coindex A 2)", COIDX), 1, 0, {}},
        {"not coindexed", with(integer("D"), 0, EEATTR_ASYNCHRONOUS), actual("A"), 1, 0, {}},
        // Through a pointer component the object is on this image: no
        // ASYNCHRONOUS message; the POINTER dummy is reported and the checks
        // go on to the type's ultimate pointer component.
        {"through a pointer component, for a POINTER dummy", Dummy{"D", handle(outer), handle(outer), 0, ATTR_POINTER, 0,
                                                                  EEATTR_ASYNCHRONOUS},
         through_pointer, 0, 31,
         {five_253, "Error: Actual argument X[2]%WP for dummy D (no. 1) of F is coindexed, but its type OUTER has an "
                    "ultimate pointer component Q"}},
        {"nested pointer component", Dummy{"D", handle(outer), handle(outer)}, actual("(coindex O 2)", COIDX, 0, handle(outer)),
         0, 31,
         {"Error: Actual argument O[2] for dummy D (no. 1) of F is coindexed, but its type OUTER has an ultimate "
          "pointer component Q"}},
    };
    RUN(cases);
}

// 5253 alone: reported, and the pair is still accepted after every later
// check.
TEST_F(DefinitionChecks, CoindexedForPointerDummyGoesOn)
{
    var("C");
    int32_t ended = -1;
    // INTEGER has no components, so the second rule of the check finds nothing and the answer
    // stays 1 in spite of the error. A caller cannot take an accepted pair to mean that no error
    // was reported.
    EXPECT_EQ(check(dummy(with(integer("D"), ATTR_POINTER)), actual("(coindex C 2)", COIDX | PTR), &ended), 1);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(once(), std::vector<std::string>{
                          "Error: Dummy argument D (no. 1) of F is a pointer, but the actual argument C[2] is coindexed"});
    recorded().clear();
    Inode hidden = PT_new2(N_COINDEXED, build("C", names), PT_create(N_STRUCTURE_CONSTRUCTOR, 0));
    set_attributes(hidden, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, COIDX | PTR});
    EXPECT_EQ(check(dummy(with(integer("D"), ATTR_POINTER)), hidden, &ended), 1);
    // 5254 is the form without a text, recorded once for each of the two runs.
    EXPECT_EQ(numbers(), (std::vector<int>{5254, 5254}));
}

} // namespace
