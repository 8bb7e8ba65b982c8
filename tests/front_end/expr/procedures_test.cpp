// Function-reference support, tree queries and procedure-name leaves.
#include "expr_fixture.h"

#include "expr/function_support.h"
#include "expr/tree_queries.h"
#include "semantics/procedure_references.h"
#include "symbols/symbol_lookup.h"

namespace {

using namespace expr_fixture;

// Builds small expression trees from text, binds their names to symbols made by hand, and runs the
// evaluation and query functions on them. The fixture adds nothing to Expr; symbols, recorder and
// options come from there. A test checks the return value together with the recorded messages or
// the dump of the tree, since several functions rewrite the tree they are given. Options and
// recorded argument counts outlast a single call, so the order of the steps inside a test matters.
class Procedures : public Expr {};

// The first reference to an external fixes its argument count, and later references are measured
// against it. The cases rely on the 2 recorded for f just before them.
TEST_F(Procedures, ReferencesWithoutExplicitInterface)
{
    Symbol *f = external("f");
    Bindings names{{"f", f}};
    EXPECT_EQ(evfext(build("(call f 1 2)", names), f), 1);
    EXPECT_EQ(recorded_argument_count(f), 2);
    struct Case {
        // Value for mismatch_option: with 0 a wrong count is an error and the reference fails,
        // with 1 it is a warning and the result stays 1.
        int mismatch;
        const char *tree;
        int result;
        std::vector<std::pair<int, int>> messages;
    } cases[] = {
        {0, "(call f 1)", 0, {{3124, MC_ERROR}}},
        {1, "(call f 1)", 1, {{3124, MC_WARNING}}},
        {0, "(call f)", 0, {{3124, MC_ERROR}}},
        {0, "(call f 3 4)", 1, {}},
        {0, "(call f (kw x 1) 2)", 0, {{3123, MC_ERROR}}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // Set before each evaluation, because the option is global and the cases alternate.
        mismatch_option = c.mismatch;
        EXPECT_EQ(evfext(build(c.tree, names), f), c.result) << c.tree;
        EXPECT_EQ(messages(), c.messages) << c.tree;
    }
    // A first reference without arguments records -1, never 65535.
    Symbol *g = external("g");
    // G is a new symbol, so this is a first reference and has no earlier count to meet.
    EXPECT_EQ(evfext(build("(call g)", {{"g", g}}), g), 1);
    EXPECT_EQ(recorded_argument_count(g), -1);
}

TEST_F(Procedures, ElementalReferences)
{
    Symbol *e = entity("e", S_PROCEDURE, DT_REAL, CD_REAL4);
    e->pkind = PK_MODULE;
    e->eflags |= EATTR_ELEMENTAL;
    Symbol *x = dummy("x", DT_REAL, CD_REAL4);
    x->eflags |= EATTR_ELEMENTAL;
    Symbol *y = dummy("y", DT_REAL, CD_REAL4);
    y->eflags |= EATTR_ELEMENTAL;
    // Makes y the INTENT(OUT) dummy, which the message expected below names.
    y->intent = 2;
    // The dummy list is linked by hand, x before y. The cells are locals and have to live as long
    // as e is used in this test.
    Symbol_cell cy{y, nullptr}, cx{x, &cy};
    e->proc.dummies = &cx;
    Symbol *s = variable("s", DT_REAL, CD_REAL4);
    Symbol *m = variable("m", DT_REAL, CD_REAL4);
    bounds(m, {{1, 2}, {1, 5}});
    Symbol *v3 = variable("v3", DT_REAL, CD_REAL4);
    bounds(v3, {{1, 3}});
    Symbol *v4 = variable("v4", DT_REAL, CD_REAL4);
    bounds(v4, {{1, 4}});
    Bindings names{{"e", e}, {"s", s}, {"m", m}, {"v3", v3}, {"v4", v4}};
    struct Case {
        const char *tree;
        int result;
        int32_t rank;
        std::vector<int> numbers;
    } cases[] = {
        {"(call e m m)", 1, 2, {}},
        {"(call e v3 v4)", 0, 0, {3114}},
        {"(call e m s)", 1, 2, {3395}},
        {"(call e s s)", 1, 0, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode ref = build(c.tree, names);
        // The check reads the shapes of the actuals, so they are evaluated first. Daughter 0 is
        // the function name and is skipped by starting at its successor.
        for (Inode a = NEXT(daughter(ref, 0)); a; a = NEXT(a)) eval(a);
        // A rank that no case expects. If a successful check forgot to store the rank, even the
        // scalar case with rank 0 would fail.
        int32_t rank = -7;
        EXPECT_EQ(check_elemental_funref(e, ref, &rank), c.result) << c.tree;
        // On failure the rank is not compared. The case (call e m s) reports 3395 but still
        // succeeds with the rank 2 of m.
        if (c.result) { EXPECT_EQ(rank, c.rank) << c.tree; }
        EXPECT_EQ(numbers(), c.numbers) << c.tree;
    }
    recorded().clear();
    Inode ref = build("(call e m s)", names);
    for (Inode a = NEXT(daughter(ref, 0)); a; a = NEXT(a)) eval(a);
    int32_t rank;
    check_elemental_funref(e, ref, &rank);
    EXPECT_EQ(lines(), "Error: Scalar actual for INTENT(OUT) dummy y of elemental e, but another argument is an array\n");
    // The reference takes over the shape of the array argument m, which is daughter 1 behind the
    // name.
    EXPECT_EQ(tree_node(ref)->shape, tree_node(daughter(ref, 1))->shape);
}

TEST_F(Procedures, EnquiriesOperatorsAndKindTexts)
{
    struct Case {
        const char *name;
        int32_t generic;
        uint8_t code;
        int nice;
    } cases[] = {
        {"kind", GENERIC_KIND, 0, 1}, {"len", GENERIC_LEN, 0, 1}, {"size", GENERIC_SIZE, 0, 1},
        {"abs", 1, 0, 0}, {"ieee_support_nan", 0, 26, 1}, {"ieee_is_nan", 0, 17, 0},
    };
    for (const Case &c : cases) {
        // A generic number of 0 selects an external that is recognised by known_code instead,
        // which is how the two ieee names are told apart.
        Symbol *f = c.generic ? intrinsic(c.name, c.generic) : external(c.name);
        f->proc.known_code = c.code;
        EXPECT_EQ(nice_enquiry_function(f), c.nice) << c.name;
    }
    // A symbol that is no procedure gives 0 instead of being misread as one.
    EXPECT_EQ(nice_enquiry_function(variable("notproc")), 0);

    // No specific for an operator: 3795 with the operator's name.
    Symbol *op = entity(".PLUS.", S_GENERIC, DT_UNKNOWN, 0);
    EXPECT_EQ(resolve_operator(op, 0, 0), nullptr);
    EXPECT_EQ(lines(), "Error: No specific match for reference to operator .PLUS.\n");

    // The text of a literal kind, and of a named constant known here
    // under a local name.
    EXPECT_EQ(std::string(strptr_to_charp(kindspec(build("8")))), "8");
    Scope *m = symbol_fixtures::module_scope("KINDS");
    Symbol *ik = symbol_fixtures::sym("IK", S_PARAMETER, m);
    // The unit knows IK of module KINDS as MYK only: a reference symbol points to the parameter,
    // and a rename in the USE list records both names.
    Symbol *local = entity("MYK", S_REFERENCE, DT_UNKNOWN, 0);
    local->target = ik;
    Use_node *u = symbol_fixtures::use(unit, m);
    // The memory is raw, so the next statement assigns the whole structure, including its null
    // link.
    auto *rename = static_cast<Rename *>(malloc90(sizeof(Rename)));
    *rename = Rename{mkstring("MYK"), mkstring("IK"), ik, 0, nullptr};
    u->renames = rename;
    // Comes after the rename is in place, so that what is derived from the USE lists takes it in.
    note_use_lists_changed();
    // The leaf holds IK itself; kindspec has to find the way back to the local name.
    Inode kind_leaf = PT_leaf(N_NAME, handle(ik));
    EXPECT_EQ(std::string(strptr_to_charp(kindspec(kind_leaf))), "MYK");
}

TEST_F(Procedures, TreeQueries)
{
    Symbol *i = variable("i");
    Symbol *a = variable("a");
    bounds(a, {{1, 5}});
    Symbol *kind = intrinsic("kind", GENERIC_KIND);
    Symbol *digits = intrinsic("digits", GENERIC_DIGITS);
    Symbol *size = intrinsic("size", GENERIC_SIZE);
    Bindings names{{"i", i}, {"a", a}, {"kind", kind}, {"digits", digits}, {"size", size}};
    // KIND and DIGITS of a bare variable use its type and not its value, so i does not count as
    // referenced. Inside i + 1 or as a subscript it does.
    struct Case {
        const char *tree;
        int referenced;
    } cases[] = {
        {"(+ i 1)", 1}, {"(call size (elem a i))", 1}, {"(call kind i)", 0}, {"(call digits i)", 0},
        {"(call kind (+ i 1))", 1}, {"(* 2 3)", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(variable_referenced_in(i, build(c.tree, names)), c.referenced) << c.tree;

    // The statement of an operand deep in a DATA statement's values.
    Inode deep = build("(+ i 1)", names);
    Inode data = PT_new(N_DATA_STMT, PT_new(N_DATA_VALUE, deep));
    Inode body = PT_new(N_STATEMENTS_3, data);
    // The search climbs from the operand through the DATA value to the statement. A statement is
    // its own answer, while the list that holds statements gives 0.
    EXPECT_EQ(find_stmt(daughter(deep, 0)), data);
    EXPECT_EQ(find_stmt(body), 0u);
    EXPECT_EQ(find_stmt(data), data);

    // evdvar: the outermost loop of the variable; 3255 without one.
    did_stack[0] = Data_implied_do{i, 4, 0, 0, nullptr};
    // A second loop over the same variable with the value 9. The expected 4 shows that the search
    // begins at the outermost entry.
    did_stack[1] = Data_implied_do{i, 9, 0, 0, nullptr};
    did_sp = 2;
    Inode leaf = build("i", names);
    EXPECT_EQ(evdvar(i, leaf), 1);
    // evdvar has replaced the leaf by the constant value of the loop variable.
    EXPECT_EQ(get_iscalar(leaf), 4);
    // An empty stack means no loop, although the old entries are still stored.
    did_sp = 0;
    EXPECT_EQ(evdvar(i, leaf), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3255});
}

TEST_F(Procedures, ProcedureNames)
{
    // Inside a non-RECURSIVE subroutine S: CALL S an error, S as an
    // argument of a function questionable, S as a pointer target silent.
    Symbol *s = unit->own_symbol;
    Symbol *f = external("f");
    Bindings names{{"s", s}, {"f", f}};
    struct Case {
        const char *tree;
        int recursive;
        std::vector<std::pair<int, int>> messages;
    } cases[] = {
        {"(#198 s)", 0, {{3054, MC_ERROR}}},
        {"(call f s)", 0, {{3054, MC_QUESTIONABLE}}},
        {"(#50 s)", 0, {}},
        {"(#198 s)", 1, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // With the option set the reference of S to itself is allowed, so the last case repeats
        // the first one without a message.
        recursive_option = c.recursive;
        EXPECT_EQ(eval(build(c.tree, names)), 1) << c.tree;
        EXPECT_EQ(messages(), c.messages) << c.tree;
    }
    recursive_option = 0;

    // Inside a function F without RESULT clause, F is its result variable.
    Scope *fs = symbol_fixtures::unit_scope(unit, "FN", PK_INTERNAL, DT_REAL);
    Symbol *fn = fs->own_symbol;
    fn->cdtype = CD_REAL4;
    fn->flags |= ATTR_POINTER;
    // The name is read as the result variable only while FN is the current procedure, so the pop
    // must wait until the leaf is evaluated.
    push_current_pu(fn);
    Inode result = build("fn", {{"fn", fn}});
    EXPECT_EQ(eval(result), 1);
    EXPECT_EQ(dump(result), "(171:FN t=2 c=4 f=0x8)");
    pop_current_pu();

    // Intrinsics as actual arguments: SIN is typed as a specific and is
    // then refused for want of the INTRINSIC attribute (3405); CHAR cannot
    // be passed at all (3056); an ELEMENTAL function passed is an
    // extension and still evaluates.
    recorded().clear();
    Symbol *sin = intrinsic("sin", GENERIC_SIN, DT_REAL);
    EXPECT_EQ(eval(build("(call f sin)", {{"f", f}, {"sin", sin}})), 0);
    Symbol *chr = intrinsic("chr", GENERIC_CHAR, DT_CHARACTER);
    EXPECT_EQ(eval(build("(call f chr)", {{"f", f}, {"chr", chr}})), 0);
    Symbol *el = external("el", DT_REAL);
    el->pkind = PK_MODULE;
    el->eflags |= EATTR_ELEMENTAL;
    // (A function not referenced before: f's first reference above has
    // recorded a subroutine as its first argument.)
    Symbol *g = external("g");
    Inode passed = build("(call g el)", {{"g", g}, {"el", el}});
    EXPECT_EQ(eval(passed), 1);
    // The recorder was cleared once before the three references, so their messages stand here in
    // order.
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{
                              {3405, MC_ERROR}, {3056, MC_ERROR}, {3050, MC_EXTENSION_ZUN}}));
    // Despite the extension message the argument is kept as a procedure, not turned into a
    // reference.
    EXPECT_NE(flags_of(daughter(passed, 1)) & NODE_FLAG_PROCEDURE, 0u);

    // A statement function referenced in its own definition.
    recorded().clear();
    Symbol *sf = entity("sf", S_PROCEDURE, DT_REAL, CD_REAL4);
    sf->pkind = PK_STMT_FN;
    // The last argument names the statement function being defined. It equals the name referenced
    // in the tree, hence 3051.
    EXPECT_EQ(expr(build("(sfref sf 1)", {{"sf", sf}}), EXPR_STATEMENT_FUNCTION, int(sf->name)), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3051});
    // Main-program names refuse.
    Symbol *main = entity("mainp", S_PROCEDURE, DT_UNKNOWN, 0);
    main->pkind = PK_MAIN;
    // The type is that of a subroutine, so it is the kind PK_MAIN that makes the name unusable as
    // an argument.
    main->type = DT_SUBROUTINE;
    recorded().clear();
    EXPECT_EQ(eval(build("(call f mainp)", {{"f", f}, {"mainp", main}})), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3052});
}

// Evaluating the leaf of a type-bound procedure rearranges the nodes above it, so the result is
// read from the root and not from the leaf.
TEST_F(Procedures, TypeBoundCallIsRewritten)
{
    // x%p(1, 2) as the tree builders leave it: a component reference over
    // the element p(1, 2); it becomes the reference (x%p)(1, 2).
    Symbol *t = derived_type("t");
    Symbol *p = symbol_fixtures::sym("P", S_TBP, nullptr);
    p->type = DT_REAL;
    Symbol *x = variable("x", handle(t), handle(t));
    Inode call = PT_new2(N_COMPONENT, build("x", {{"x", x}}),
                         PT_new3(N_ARELM, PT_leaf(N_COMPONENT_NAME, handle(p)), build("1"), build("2")));
    // Fetched before any evaluation, while the name still sits as daughter 0 of the element.
    Inode leaf = daughter(daughter(call, 1), 0);
    // The object is evaluated before the binding name, whose rewriting takes x along into the new
    // procedure part.
    EXPECT_EQ(evleaf(daughter(call, 0), EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(evleaf(leaf, EXPR_ORDINARY, 0), 1);
    std::string d = dump(call);
    // The root handle stays valid: it now is the reference, with x%P as its first daughter and the
    // arguments 1 and 2 behind it.
    EXPECT_EQ(d, "(128 (175 (171:x t=t) (207:P t=2 c=4 f=0x4)) (114:1) (114:2))");
}

} // namespace
