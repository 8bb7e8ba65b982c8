// Where a function reference may stand: pure procedures, DO CONCURRENT,
// WORKSHARE, and the specification, constant and statement-function
// modes.
#include "function_reference_fixture.h"

#include "core/generic_numbers.h"
#include "symbols/intrinsic_names.h"

namespace {

using namespace function_reference_fixture;
using expr_builder::Bindings;

// Evaluates function references in different surroundings and modes and checks which rule refuses
// them. A surrounding is set through global state, such as the current procedure, the DO
// CONCURRENT nesting or the WORKSHARE node, while a mode is an argument of evaluate. The helpers
// build the call text from the name of a symbol and filter the recorder, so that remarks and
// messages of the argument association do not disturb the comparison. Tables vary one property of
// the callee at a time, and a few full texts pin the wording.
class Restrictions : public Funref {
protected:
    // Messages but the Remark of the intrinsic dispatch.
    std::vector<std::pair<int, int>> reported()
    {
        std::vector<std::pair<int, int>> out;
        for (const auto &r : recorded())
            if (r.msg_class != MC_REMARK) out.emplace_back(r.number, r.msg_class);
        return out;
    }
    // The numbers of the statement-function rules among the messages (the
    // argument association that follows has its own).
    std::vector<int> restriction_numbers()
    {
        std::vector<int> out;
        for (const auto &r : recorded())
            if (r.number >= 3096 && r.number <= 3108) out.push_back(r.number);
        return out;
    }
    Inode call_of(Symbol *f, const std::string &args = "", Bindings names = {})
    {
        // Bound under the same spelling that named_call writes, so the name in the tree finds
        // exactly this symbol. The map is a copy, and the one of the caller stays as it was.
        names[strptr_to_charp(f->name)] = f;
        return build(named_call(f, args), names);
    }
    std::string named_call(const Symbol *f, const std::string &args = "")
    {
        // For F and the argument x this gives (call F x); without arguments it gives (call F),
        // with no stray blank.
        return "(call " + std::string(strptr_to_charp(f->name)) + (args.empty() ? "" : " " + args) + ")";
    }
};

// PURE and ELEMENTAL callers may reference pure functions only; IMPURE lifts the rule for an
// ELEMENTAL caller.
TEST_F(Restrictions, PureCallers)
{
    Symbol *impure = function("IMP", PK_IMPLICIT_EXTERNAL);
    Symbol *pure = function("PF", PK_EXTERNAL);
    pure->eflags |= EATTR_PURE;
    // One REAL dummy, matching the 1.0 that the cases pass.
    give_dummies(pure, {dummy("PX", DT_REAL, CD_REAL4)});
    Symbol *sin = intrinsic("SIN", GENERIC_SIN, DT_REAL);
    Scope *ps = symbol_fixtures::unit_scope(global_scope, "PU", PK_EXTERNAL, DT_REAL);
    // The caller is given by its eflags alone: one procedure PU plays all callers.
    struct Case {
        uint32_t caller;
        Symbol *callee;
        std::vector<int> numbers;
    } cases[] = {
        {EATTR_PURE, impure, {3089}},
        {EATTR_ELEMENTAL, impure, {3089}},
        {EATTR_ELEMENTAL | EATTR_IMPURE, impure, {}},
        {EATTR_PURE, pure, {}},
        {EATTR_PURE, sin, {}},
        {0, impure, {}},
    };
    // PU has to be current, since the rule looks at the procedure that contains the reference.
    push_current_pu(ps->own_symbol);
    for (const Case &c : cases) {
        recorded().clear();
        // Assigned, not added, so nothing is left of the caller of the previous case.
        ps->own_symbol->eflags = c.caller;
        evaluate(call_of(c.callee, "1.0", {{"sin", sin}}));
        std::vector<int> n;
        for (const auto &m : reported()) n.push_back(m.first);
        EXPECT_EQ(n, c.numbers) << c.caller << strptr_to_charp(c.callee->name);
    }
    recorded().clear();
    ps->own_symbol->eflags = EATTR_PURE;
    evaluate(call_of(impure, "1.0"));
    EXPECT_EQ(lines(), "Error: Reference to impure function IMP from pure procedure PU\n");

    // Within DO CONCURRENT.
    ps->own_symbol->eflags = 0;
    recorded().clear();
    // From here on PU has no PURE bit, so the refusal comes from the construct alone and its text
    // names no procedure.
    do_concurrent_nesting = 1;
    EXPECT_EQ(evaluate(call_of(impure, "1.0")), 0);
    EXPECT_EQ(lines(), "Error: Reference to impure function IMP within a DO CONCURRENT construct\n");
    recorded().clear();
    // The nesting is still 1; a pure callee passes within it.
    EXPECT_EQ(evaluate(call_of(pure, "1.0")), 1);
    EXPECT_TRUE(recorded().empty());
}

// In a WORKSHARE region a function must be ELEMENTAL and not IMPURE, or intrinsic. The two ways to
// fail have separate numbers, 4928 and 4927.
TEST_F(Restrictions, Workshare)
{
    // A node stored here stands for an open region; it is set once and holds for all cases.
    OpenMP_workshare_region_node = PT_create(N_OMP_WORKSHARE, 0);
    Symbol *plain = function("PLAIN", PK_EXTERNAL);
    Symbol *elemental = function("EL", PK_EXTERNAL);
    elemental->eflags |= EATTR_ELEMENTAL;
    Symbol *impure_elemental = function("IEL", PK_EXTERNAL);
    impure_elemental->eflags |= EATTR_ELEMENTAL | EATTR_IMPURE;
    Symbol *sin = intrinsic("SIN", GENERIC_SIN, DT_REAL);
    // SIN gets the one argument it requires.
    struct Case {
        Symbol *callee;
        const char *args;
        std::vector<int> numbers;
    } cases[] = {{plain, "", {4928}}, {impure_elemental, "", {4927}}, {elemental, "", {}}, {sin, "1.0", {}}};
    for (const Case &c : cases) {
        recorded().clear();
        evaluate(call_of(c.callee, c.args, {{"sin", sin}}));
        std::vector<int> n;
        for (const auto &m : reported()) n.push_back(m.first);
        EXPECT_EQ(n, c.numbers) << strptr_to_charp(c.callee->name);
    }
}

TEST_F(Restrictions, SpecificationExpressions)
{
    // Makes a function that is PURE already, so that a refused row fails for its one other
    // property. IMPURE below is made without it on purpose.
    auto pure_function = [&](const std::string &name, int pkind) {
        Symbol *f = function(name, pkind);
        f->eflags |= EATTR_PURE;
        return f;
    };
    Symbol *good = pure_function("GOOD", PK_EXTERNAL);
    Symbol *recursive = pure_function("REC", PK_EXTERNAL);
    // Being RECURSIVE is no ground for refusal: it yields the F2003 extension message, and the
    // reference evaluates to 1.
    recursive->flags |= ATTR_RECURSIVE;
    Symbol *internal = pure_function("INNER", PK_INTERNAL);
    Symbol *statement = pure_function("SF", PK_STMT_FN);
    Symbol *impure = function("IMPURE", PK_EXTERNAL);
    Symbol *with_procedure = pure_function("WITHPROC", PK_EXTERNAL);
    Symbol *dummy_procedure = function("DP", PK_DUMMY);
    dummy_procedure->flags |= ATTR_DUMMY;
    // The function is PURE, yet a dummy procedure among its dummies rules it out.
    give_dummies(with_procedure, {dummy_procedure});
    Symbol *entry = entity("ENT", S_ENTRY, DT_REAL, CD_REAL4);
    entry->eflags |= EATTR_PURE;
    // The entry is PURE itself and is refused for the procedure it belongs to, which is internal.
    entry->entry.procedure = internal;
    struct Case {
        Symbol *callee;
        std::vector<std::pair<int, int>> messages;
    } cases[] = {
        {good, {}},
        {recursive, {{5106, MC_EXTENSION_F2003}}},
        {internal, {{3094, MC_ERROR}}},
        {statement, {{3094, MC_ERROR}}},
        {impure, {{3094, MC_ERROR}}},
        {with_procedure, {{3094, MC_ERROR}}},
        {entry, {{3094, MC_ERROR}}},
    };
    // The same table holds for both modes, so component specifications follow the rules of
    // ordinary ones.
    for (int mode : {EXPR_SPECIFICATION, EXPR_COMPONENT_SPEC}) {
        for (const Case &c : cases) {
            recorded().clear();
            const int result = evaluate(call_of(c.callee), mode);
            EXPECT_EQ(reported(), c.messages) << mode << strptr_to_charp(c.callee->name);
            // A refusal must also make the evaluation fail. The row with 5106 is left out here and
            // its result is checked after the loop.
            const bool refused = !c.messages.empty() && c.messages[0].first == 3094;
            if (refused) { EXPECT_EQ(result, 0) << strptr_to_charp(c.callee->name); }
        }
    }
    recorded().clear();
    evaluate(call_of(internal), EXPR_SPECIFICATION);
    EXPECT_EQ(lines(), "Error: Reference to non-specification function INNER in specification expression\n");
    recorded().clear();
    EXPECT_EQ(evaluate(call_of(recursive), EXPR_SPECIFICATION), 1);
    EXPECT_EQ(lines(), "Extension(F2003): Specification function REC is RECURSIVE\n");
}

// A function of the program is refused in constant mode even if it is PURE, while the same
// reference passes in EXPR_DATA.
TEST_F(Restrictions, ConstantExpressionsAndDataImpliedDo)
{
    Symbol *f = function("F", PK_EXTERNAL);
    f->eflags |= EATTR_PURE;
    // The function needs no binding, because build finds F in the current scope.
    EXPECT_EQ(evaluate(build("(call f)"), EXPR_CONSTANT), 0);
    EXPECT_EQ(lines(), "Error: Reference to non-intrinsic function F in constant expression\n");
    // Intrinsics are the dispatch's to judge; mode 3 has no rule here.
    recorded().clear();
    Symbol *abs = intrinsic("ABS", GENERIC_ABS);
    evaluate(build("(call abs 1)", {{"abs", abs}}), EXPR_CONSTANT);
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(evaluate(build("(call f)"), EXPR_DATA), 1);
    EXPECT_TRUE(reported().empty());
}

TEST_F(Restrictions, StatementFunctionBodies)
{
    Symbol *a = variable("A", DT_REAL, CD_REAL4);
    bounds(a, {{1, 4}});
    Symbol *x = variable("X", DT_REAL, CD_REAL4);
    Symbol *t = derived_type("T");
    // The type needs its scope before components can be entered into it.
    t->dt.own_scope = create_new_scope(current_scope, SCOPE_DERIVED_TYPE, nullptr);
    Symbol *arr = component(t, "ARR", DT_REAL, 0, 0, CD_REAL4);
    bounds(arr, {{1, 3}});
    component(t, "SC", DT_REAL, 0, 0, CD_REAL4);
    Symbol *s = variable("S", handle(t), handle(t));
    Symbol *ts = variable("TS", handle(t), handle(t));
    bounds(ts, {{1, 2}});
    // Makes a PURE function with one REAL dummy that has a single special property. A shape kind
    // of 0 leaves the dummy scalar; otherwise its bounds are 1:2. The dummy is called D plus the
    // function name, so F has DF, which the keyword case uses.
    auto with_dummy = [&](const std::string &name, uint32_t flags, uint8_t shape_kind) {
        Symbol *f = function(name, PK_EXTERNAL);
        f->eflags |= EATTR_PURE;
        Symbol *d = dummy("D" + name, DT_REAL, CD_REAL4);
        d->flags |= flags;
        if (shape_kind != 0) bounds(d, {{1, 2}}, shape_kind);
        give_dummies(f, {d});
        return f;
    };
    Symbol *f = with_dummy("F", 0, SHAPE_EXPLICIT);
    Symbol *pointer_function = function("PTRF", PK_EXTERNAL);
    pointer_function->flags |= ATTR_POINTER;
    Symbol *varchar = function("VARCHAR", PK_EXTERNAL, DT_CHARACTER, CD_CHARACTER);
    // A negative length stands for one that is not constant, which is what 3098 objects to.
    varchar->len = -4;
    Symbol *abs = intrinsic("ABS", GENERIC_ABS, DT_REAL);
    Bindings names{{"a", a}, {"x", x}, {"s", s}, {"ts", ts}, {"f", f}, {"abs", abs}};
    struct Case {
        std::string tree;
        // The one restriction expected, or 0 for none. The whole array a passes as an argument,
        // but a section or ts%sc gives 3104, the array component s%arr 3105 and the array
        // expression a + 1.0 gives 3106.
        int number;
    } cases[] = {
        {"(call f a)", 0},
        {"(call f x)", 0},
        {"(call f (section a (triplet 1 2)))", 3104},
        {"(call f (% ts sc))", 3104},
        {"(call f (% s arr))", 3105},
        {"(call f (+ a 1.0))", 3106},
        {"(call f (kw DF x))", 3103},
        {named_call(pointer_function), 3097},
        {named_call(varchar), 3098},
        {named_call(with_dummy("P1", ATTR_POINTER, 0), "x"), 3099},
        {named_call(with_dummy("P2", ATTR_OPTIONAL, 0), "x"), 3100},
        {named_call(with_dummy("P3", ATTR_TARGET, 0), "x"), 3101},
        {named_call(with_dummy("P4", 0, SHAPE_ASSUMED), "a"), 3102},
        {named_call(with_dummy("P5", 0, SHAPE_ASSUMED_VARIABLE), "a"), 3102},
        {"(call abs x)", 0},
    };
    for (const Case &c : cases) {
        recorded().clear();
        evaluate(build(c.tree, names), EXPR_STATEMENT_FUNCTION);
        std::vector<int> want;
        if (c.number) want.push_back(c.number);
        // Only the numbers 3096 to 3108 are compared, since an argument may draw association
        // messages too. The full lines are printed if the case fails.
        EXPECT_EQ(restriction_numbers(), want) << c.tree << lines();
    }
    // A reference that carries a rank from an earlier evaluation.
    for (Symbol *callee : {f, abs}) {
        recorded().clear();
        Inode r = call_of(callee, "x", {{"abs", abs}});
        // A nonzero rank makes the reference array-valued although x is scalar. An ordinary
        // function then gives 3096 and an intrinsic 3108.
        tree_node(r)->rank = 1;
        EXPECT_EQ(evaluate(r, EXPR_STATEMENT_FUNCTION), 0);
        EXPECT_EQ(reported(), (std::vector<std::pair<int, int>>{{callee == f ? 3096 : 3108, MC_ERROR}}));
    }
    recorded().clear();
    evaluate(build("(call f (% s arr))", names), EXPR_STATEMENT_FUNCTION);
    EXPECT_EQ(lines(), "Error: Statement function references function F with an array component\n");
}

// Whether an intrinsic name of the tables is a subroutine of the generic
// number.
bool names_intrinsic_subroutine(int32_t generic)
{
    // Each table is paired with its own size, as a bare pointer does not carry one. A number may
    // stand in any of them, so all are searched until the first match.
    const std::pair<const Intrinsic_name *, int32_t> tables[] = {
        {intrinsic_table, INTRINSIC_TABLE_SIZE},           {f95_intrinsic_table, F95_INTRINSIC_TABLE_SIZE},
        {dci_intrinsic_table, DCI_INTRINSIC_TABLE_SIZE},   {f2003_intrinsic_table, F2003_INTRINSIC_TABLE_SIZE},
        {f2008_intrinsic_table, F2008_INTRINSIC_TABLE_SIZE}, {f2018_intrinsic_table, F2018_INTRINSIC_TABLE_SIZE},
    };
    for (const auto &[table, size] : tables)
        for (int32_t i = 0; i < size; ++i)
            if (table[i].generic == generic && table[i].specific_type == DT_SUBROUTINE) return true;
    return false;
}

TEST_F(Restrictions, TransformationalIntrinsicsInStatementFunctions)
{
    // The generic numbers that must give 3107; for the other numbers tried below the expected list
    // is empty.
    const int32_t refused[] = {
        GENERIC_ALL, GENERIC_ANY, GENERIC_COUNT, GENERIC_CSHIFT, GENERIC_DOT_PRODUCT, GENERIC_EOSHIFT,
        GENERIC_MATMUL, GENERIC_MAXLOC, GENERIC_MAXVAL, GENERIC_MINLOC, GENERIC_MINVAL, GENERIC_PACK,
        GENERIC_PRODUCT, GENERIC_REPEAT, GENERIC_RESHAPE, GENERIC_SELECTED_INT_KIND,
        GENERIC_SELECTED_REAL_KIND, GENERIC_SPREAD, GENERIC_SUM, GENERIC_TRANSFER, GENERIC_TRANSPOSE,
        GENERIC_TRIM, GENERIC_UNPACK};
    // Guards the list itself: an entry dropped or added by mistake stops the test before the loop.
    ASSERT_EQ(std::size(refused), 23u);
    Symbol *a = variable("A", DT_REAL, CD_REAL4);
    bounds(a, {{1, 4}});
    std::vector<int32_t> skipped;
    // Runs over the numbers from 1 up to and including GENERIC_NULL, so an intrinsic missing from
    // the list above but refused by the code is noticed as well.
    for (int32_t g = 1; g <= GENERIC_NULL; ++g) {
        // Not the numbers of intrinsic subroutines, whose symbols are typed
        // as such by their names and never reach the dispatch as functions,
        // nor the two numbers with neither a name nor a case.
        if (names_intrinsic_subroutine(g) || g == GENERIC_UNNAMED_115 || g == GENERIC_UNNAMED_116) {
            skipped.push_back(g);
            continue;
        }
        recorded().clear();
        // The name is made up from the number, for example I7 for 7, so the outcome hangs on the
        // generic number and not on the name.
        Symbol *i = intrinsic("I" + std::to_string(g), g, DT_REAL);
        evaluate(call_of(i, "a", {{"a", a}}), EXPR_STATEMENT_FUNCTION);
        const bool transformational = std::find(std::begin(refused), std::end(refused), g) != std::end(refused);
        std::vector<int> want;
        if (transformational) want.push_back(3107);
        EXPECT_EQ(restriction_numbers(), want) << g;
    }
    // The skipped numbers are compared in ascending order, as the loop collects them. A subroutine
    // added to the tables would thus show up here instead of silently shrinking the test.
    EXPECT_EQ(skipped, (std::vector<int32_t>{GENERIC_DATE_AND_TIME, GENERIC_MVBITS, GENERIC_RANDOM_NUMBER,
                                             GENERIC_RANDOM_SEED, GENERIC_SYSTEM_CLOCK, GENERIC_UNNAMED_115,
                                             GENERIC_UNNAMED_116, GENERIC_CPU_TIME}));
    recorded().clear();
    Symbol *sum = intrinsic("SUM", GENERIC_SUM, DT_REAL);
    evaluate(build("(call sum a)", {{"sum", sum}, {"a", a}}), EXPR_STATEMENT_FUNCTION);
    EXPECT_EQ(lines(), "Error: Reference to transformational intrinsic SUM in statement function\n");
}

} // namespace
