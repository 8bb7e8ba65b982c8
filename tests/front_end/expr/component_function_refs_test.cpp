// Function references through an object: bindings with their passed
// object at each PASS position (and back in place afterwards), NOPASS
// bindings through arrays, polymorphic coindexed objects, names that are
// no procedure components, and procedure pointer components without an
// interface.
#include "function_reference_fixture.h"

#include "core/generic_numbers.h"

namespace {

using namespace function_reference_fixture;
using expr_builder::Bindings;
using symbol_fixtures::Recorded;

// Fixture shared by the tests below: a type T with a scope of its own and a scalar variable X of
// that type. A test hangs a binding or component on X with through(), wraps the designator with
// reference_of(), and then either calls evaluate() on the whole tree or calls evfunc() directly on
// nodes whose attributes it has set by hand.
class Through_objects : public Funref {
protected:
    Symbol *t = nullptr;
    Symbol *x = nullptr;
    void SetUp() override
    {
        Funref::SetUp();
        t = derived_type("T");
        t->dt.own_scope = create_new_scope(current_scope, SCOPE_DERIVED_TYPE, nullptr);
        x = variable("X", handle(t), handle(t));
    }
    // The pass argument picks the passed-object rule: PASS_NONE for a NOPASS binding, PASS_DEFAULT
    // for the first dummy, or the name of a dummy, which lets the object land at a later position.
    Symbol *binding(const std::string &name, Symbol *procedure, Stringptr pass)
    {
        Symbol *b = symbol_fixtures::sym(name, S_TBP, nullptr);
        b->tbp.procedure = procedure;
        b->tbp.pass_name = pass;
        return b;
    }
    // A module function of the dummies named, the one called THIS of type
    // T, the others REAL.
    Symbol *procedure_of(const std::string &name, const std::vector<std::string> &dummies)
    {
        Symbol *p = function(name, PK_MODULE);
        std::vector<Symbol *> list;
        for (const std::string &d : dummies)
            list.push_back(d == "THIS" ? dummy(name + "_THIS", handle(t), handle(t)) : dummy(d, DT_REAL, CD_REAL4));
        give_dummies(p, list);
        // The passed dummy is created under a name made from the procedure's, such as P1_THIS, and
        // renamed here to THIS, the string the bindings give as pass_name. The rename must follow
        // give_dummies, because the list walked is the one it attaches to the procedure.
        for (Symbol_cell *c = p->proc.dummies; c != nullptr; c = c->next)
            if (std::string(strptr_to_charp(c->sym->name)) == name + "_THIS") c->sym->name = mkstring("THIS");
        return p;
    }
    // Builds a new node for X at every call, so a test can overwrite its attributes or link it
    // into a tree without touching an earlier reference.
    Inode object() { return build("x", {{"x", x}}); }
};

// The daughters of the reference (the designator with its object and the
// actual arguments), as a text.
std::string daughters(Inode r)
{
    std::string out;
    // Follows the NEXT chain from the first daughter, so an actual that was moved, dropped or left
    // behind changes the text. Comparing the text before and after evfunc is how the tests see
    // that the passed object was taken out again.
    for (Inode d = daughter(r, 0); d != 0; d = NEXT(d)) out += dump(d) + " ";
    return out;
}

TEST_F(Through_objects, PassedObjectAtEachPosition)
{
    // The actuals leave out the passed object. For dummies A, THIS, C and actuals 1.0, 2.0 the
    // object has to go between them, giving A = 1.0 and C = 2.0; appended at the end it would put
    // 2.0 on THIS. The keyword rows reach the same association by name, one of them with the
    // keywords in reverse order.
    struct Case {
        std::vector<std::string> dummies;
        std::vector<std::string> actuals;
    } cases[] = {
        {{"THIS", "A"}, {"1.0"}},
        {{"A", "THIS", "C"}, {"1.0", "2.0"}},
        {{"A", "C", "THIS"}, {"1.0", "2.0"}},
        {{"A", "THIS", "C"}, {"(kw A 1.0)", "(kw C 2.0)"}},
        {{"A", "THIS", "C"}, {"1.0", "(kw C 2.0)"}},
        {{"A", "C", "THIS"}, {"(kw C 2.0)", "(kw A 1.0)"}},
        {{"THIS"}, {}},
    };
    int serial = 0;
    for (const Case &c : cases) {
        recorded().clear();
        const std::string name = "P" + std::to_string(++serial);
        Symbol *p = procedure_of(name, c.dummies);
        Symbol *b = binding("B" + std::to_string(serial), p, mkstring("THIS"));
        std::vector<Inode> actuals;
        for (const std::string &a : c.actuals) actuals.push_back(build(a));
        Inode r = reference_of(through(object(), b), actuals);
        // evfunc is called directly below, so the daughters are evaluated first. The snapshot is
        // taken after this step, so that changes made by the evaluation itself are not counted as
        // changes made by evfunc.
        evaluate_daughters(r);
        const std::string before = daughters(r);
        // Every dummy is associated: the object stood at its place.
        EXPECT_EQ(evfunc(r, EXPR_ORDINARY), 1) << name << lines();
        EXPECT_TRUE(recorded().empty()) << name << lines();
        EXPECT_EQ(daughters(r), before) << name;
        // Put back after a failure too (a constant expression refuses it).
        EXPECT_EQ(evfunc(r, EXPR_CONSTANT), 0) << name;
        EXPECT_EQ(daughters(r), before) << name;
    }
    // The object as the first actual gives a result typed like the first
    // argument the type of the object.
    Symbol *same = procedure_of("SAME", {"THIS"});
    // No actual is written in this reference, so type T can reach the result only from the object
    // inserted as the first argument.
    same->type = DT_AS_FIRST_ARGUMENT;
    Inode r = reference_of(through(object(), binding("BS", same, PASS_DEFAULT)));
    EXPECT_EQ(evaluate(r), 1) << lines();
    EXPECT_EQ(tree_node(r)->type, handle(t));
}

TEST_F(Through_objects, NopassBindingsThroughArrays)
{
    // P has no dummies, so argument association cannot fail here, and the outcome depends on the
    // object alone: the whole array A of rank 1 is refused, while the element A(1) and the scalar
    // X are accepted.
    Symbol *p = procedure_of("P", {});
    Symbol *b = binding("B", p, PASS_NONE);
    Symbol *a = variable("A", handle(t), handle(t));
    bounds(a, {{1, 3}});
    Bindings names{{"a", a}};
    EXPECT_EQ(evaluate(reference_of(through(build("a", names), b))), 0);
    EXPECT_EQ(lines(), "Error: Type-bound procedure B invoked via array A, but has the NOPASS attribute\n");
    recorded().clear();
    EXPECT_EQ(evaluate(reference_of(through(build("(elem a 1)", names), b))), 1);
    EXPECT_EQ(evaluate(reference_of(through(object(), b))), 1);
    EXPECT_TRUE(recorded().empty()) << lines();
    // An object that cannot be described.
    Inode undescribed = PT_create(N_FUNCTION_REFERENCE_2, 0);
    // The values are cdtype, type, kind, length, rank, shape and flags. Rank 1 makes this node an
    // array object of type T, so it meets the same refusal as A, but under the number used when
    // there is no text to show.
    expr_builder::set_attributes(undescribed, {handle(t), handle(t), 0, 0, 1, 0, 0});
    EXPECT_EQ(evfunc(reference_of(through(undescribed, b)), EXPR_ORDINARY), 0);
    EXPECT_EQ(numbers_only(), std::vector<int>{4973});

    // A type-bound generic whose first specific is a NOPASS binding.
    Symbol *g = symbol_fixtures::sym("G", S_GENERIC, nullptr);
    // The list cell is a local and the generic only points at it, so G can be evaluated only while
    // this test is running.
    Symbol_cell specifics{b, nullptr};
    g->gen.specifics = &specifics;
    recorded().clear();
    EXPECT_EQ(evaluate(reference_of(through(build("a", names), g))), 0);
    EXPECT_EQ(lines(), "Error: Type-bound generic G invoked via array A, but resolves to type-bound procedure B which "
                       "has the NOPASS attribute\n");
    recorded().clear();
    // A second node is needed because the first is already a daughter of the earlier designator.
    Inode undescribed_too = PT_create(N_FUNCTION_REFERENCE_2, 0);
    expr_builder::set_attributes(undescribed_too, {handle(t), handle(t), 0, 0, 1, 0, 0});
    EXPECT_EQ(evfunc(reference_of(through(undescribed_too, g)), EXPR_ORDINARY), 0);
    EXPECT_EQ(numbers_only(), std::vector<int>{4975});

    // A generic binding whose first specific is a subroutine.
    Symbol *s = function("S", PK_MODULE, DT_SUBROUTINE, 0);
    Symbol *sg = symbol_fixtures::sym("SG", S_GENERIC, nullptr);
    // The binding is NOPASS and the object below is the scalar X, so the array refusal cannot
    // apply and the subroutine refusal is the one seen.
    Symbol_cell sub{binding("BSUB", s, PASS_NONE), nullptr};
    sg->gen.specifics = &sub;
    recorded().clear();
    EXPECT_EQ(evaluate(reference_of(through(object(), sg))), 0);
    EXPECT_EQ(lines(), "Error: Type-bound generic subroutine SG called as a function\n");
    // A binding of a subroutine.
    recorded().clear();
    EXPECT_EQ(evaluate(reference_of(through(object(), binding("BS2", s, PASS_NONE)))), 0);
    EXPECT_EQ(lines(), "Error: Type-bound subroutine BS2 called as a function\n");
}

TEST_F(Through_objects, PolymorphicCoindexedObjects)
{
    Symbol *p = procedure_of("P", {"THIS"});
    Symbol *b = binding("B", p, PASS_DEFAULT);
    // The refusal needs both flags: a coindexed object that is not polymorphic, or a polymorphic
    // one that is not coindexed, gives no message. The describable field only chooses between
    // 5249, which can show the object, and 5250, which cannot.
    struct Case {
        uint32_t flags;
        bool describable;
        std::vector<int> numbers;
    } cases[] = {
        {NODE_FLAG_POLYMORPHIC | NODE_FLAG_COINDEXED, true, {5249}},
        {NODE_FLAG_POLYMORPHIC | NODE_FLAG_COINDEXED, false, {5250}},
        {NODE_FLAG_COINDEXED, true, {}},
        {NODE_FLAG_POLYMORPHIC, true, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode o = c.describable ? object() : PT_create(N_FUNCTION_REFERENCE_2, 0);
        // evfunc is called without evaluating the daughters, so the type and flags it is to see on
        // the object are set here.
        expr_builder::set_attributes(o, {handle(t), handle(t), 0, 0, 0, 0, c.flags});
        Inode r = reference_of(through(o, b));
        const std::string before = daughters(r);
        // The result is not tested; a row is judged by its messages and by the daughters being
        // unchanged, which covers refused and accepted objects alike.
        evfunc(r, EXPR_ORDINARY);
        EXPECT_EQ(numbers_only(), c.numbers) << c.flags << lines();
        EXPECT_EQ(daughters(r), before);
    }
    recorded().clear();
    Inode o = object();
    expr_builder::set_attributes(o, {handle(t), handle(t), 0, 0, 0, 0, NODE_FLAG_POLYMORPHIC | NODE_FLAG_COINDEXED});
    evfunc(reference_of(through(o, b)), EXPR_ORDINARY);
    EXPECT_EQ(lines(), "Error: Type-bound procedure B referenced via polymorphic coindexed object X\n");
}

TEST_F(Through_objects, NamesThatAreNoProcedureComponents)
{
    Symbol *c = component(t, "C", DT_INTEGER);
    Symbol *k = type_param(t, "K", TP_KIND);
    Symbol *abstract = derived_type("ABST");
    abstract->dt.type_flags |= TF_ABSTRACT;
    Symbol *p = procedure_of("P", {"THIS"});
    struct Case {
        Inode object;
        Symbol *named;
        const char *line;
    } cases[] = {
        {object(), c, "Error: C is a data component of type T not a procedure component\n"},
        {object(), k, "Error: K is a parameter of type T, not a procedure component\n"},
        {through(object(), abstract), binding("B", p, PASS_DEFAULT), "Error: X%ABST is of abstract TYPE(ABST)\n"},
    };
    for (const Case &e : cases) {
        recorded().clear();
        // The third row is recognised by its binding. Its base is the designator X%ABST rather
        // than plain X, so it is left as through() built it, while the other two get type T by
        // hand.
        if (e.named != cases[2].named) expr_builder::set_attributes(e.object, {handle(t), handle(t), 0, 0, 0, 0, 0});
        Inode r = reference_of(through(e.object, e.named), {build("1.0")});
        const std::string before = daughters(r);
        EXPECT_EQ(evfunc(r, EXPR_ORDINARY), 0);
        EXPECT_EQ(lines(), e.line);
        EXPECT_EQ(daughters(r), before);
    }
}

TEST_F(Through_objects, ContextChecksNameTheBindingOrItsProcedure)
{
    // procedure_of sets no PURE attribute, so the function counts as impure in the contexts below.
    // The binding and the procedure have different names, which shows which of them a message
    // uses: B in the pure procedure, IMPURE_P in DO CONCURRENT.
    Symbol *p = procedure_of("IMPURE_P", {"THIS"});
    Symbol *b = binding("B", p, PASS_DEFAULT);
    Scope *ps = symbol_fixtures::unit_scope(global_scope, "PU", PK_EXTERNAL, DT_REAL);
    ps->own_symbol->eflags = EATTR_PURE;
    push_current_pu(ps->own_symbol);
    EXPECT_EQ(evaluate(reference_of(through(object(), b))), 0);
    EXPECT_EQ(lines(), "Error: Reference to impure function B from pure procedure PU\n");
    // Dropping PURE from PU keeps the first refusal from appearing again in the DO CONCURRENT
    // case.
    ps->own_symbol->eflags = 0;
    recorded().clear();
    do_concurrent_nesting = 1;
    EXPECT_EQ(evaluate(reference_of(through(object(), b))), 0);
    EXPECT_EQ(lines(), "Error: Reference to impure function IMPURE_P within a DO CONCURRENT construct\n");
    do_concurrent_nesting = 0;
    OpenMP_workshare_region_node = PT_create(N_OMP_WORKSHARE, 0);
    recorded().clear();
    evaluate(reference_of(through(object(), b)));
    // The same function is referenced twice with no clearing between: first as a plain function,
    // giving 4930, then as an impure elemental one, giving 4929.
    p->eflags |= EATTR_ELEMENTAL | EATTR_IMPURE;
    evaluate(reference_of(through(object(), b)));
    EXPECT_EQ(numbers_only(), (std::vector<int>{4930, 4929}));
}

TEST_F(Through_objects, ProcedureComponentWithoutInterface)
{
    Symbol *pc = symbol_fixtures::sym("PC", S_COMPONENT, nullptr);
    pc->sclass = S_PROC_COMPONENT;
    pc->type = DT_REAL;
    pc->cdtype = CD_REAL4;
    pc->kind = 4;
    pc->comp.pass_name = PASS_NONE;
    Symbol *null = intrinsic("NULL", GENERIC_NULL, DT_UNKNOWN);
    Symbol *b = binding("BB", procedure_of("Q", {"THIS"}), PASS_DEFAULT);
    Symbol *pdt = derived_type("PT");
    // Builds a new X%PC for each reference. Since evfunc is called directly, both the object and
    // the designator get the attributes that evaluation would otherwise supply, the designator as
    // a REAL(4) procedure pointer.
    auto designator = [&] {
        Inode d = through(object(), pc);
        expr_builder::set_attributes(daughter(d, 0), {handle(t), handle(t), 0, 0, 0, 0, 0});
        expr_builder::set_attributes(d, {CD_REAL4, DT_REAL, 4, 0, 0, 0, NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER});
        return d;
    };
    auto typed = [](Inode n, uint32_t type, uint32_t flags, uint32_t kind = 0) {
        expr_builder::set_attributes(n, {0, type, kind, 0, 0, 0, flags});
        return n;
    };
    // One reference with every kind of refused actual: each reported.
    Inode null_ref = typed(build("(call null)", {{"null", null}}), DT_UNKNOWN, NODE_FLAG_POINTER);
    Inode allocatable = typed(build("1"), DT_INTEGER, NODE_FLAG_CONSTANT | NODE_FLAG_ALLOCATABLE);
    Inode bound = typed(through(object(), b), DT_REAL, NODE_FLAG_PROCEDURE);
    Inode class_star = typed(build("y", {{"y", variable("Y", DT_CLASS_STAR, 0)}}), DT_CLASS_STAR, NODE_FLAG_POLYMORPHIC);
    Inode class_star_undescribed = typed(PT_create(N_FUNCTION_REFERENCE_2, 0), DT_CLASS_STAR, NODE_FLAG_POLYMORPHIC);
    // CLASS(*) and TYPE(*) share the type DT_CLASS_STAR; the polymorphic flag tells them apart.
    // Without it this actual is reported as TYPE(*) with 5515, where Y gave 4524.
    Inode type_star = typed(build("z", {{"z", variable("Z", DT_CLASS_STAR, 0)}}), DT_CLASS_STAR, 0);
    Inode parameterised = typed(build("w", {{"w", variable("W", handle(pdt), handle(pdt))}}), handle(pdt), 0, 7);
    Inode parameterised_undescribed = typed(PT_create(N_FUNCTION_REFERENCE_2, 0), handle(pdt), 0, 7);
    // Checking does not stop at the first bad actual: messages come in argument order, so entry i
    // of the record belongs to argument i + 1. The last actual, a plain REAL, adds none.
    Inode r = reference_of(designator(), {build("(kw K 1)"), null_ref, allocatable, bound, class_star,
                                          class_star_undescribed, type_star, parameterised, parameterised_undescribed,
                                          typed(build("2.0"), DT_REAL, 0)});
    EXPECT_EQ(evfunc(r, EXPR_ORDINARY), 0);
    EXPECT_EQ(numbers_only(), (std::vector<int>{3123, 3091, 3092, 4425, 4524, 4525, 5515, 4867, 4868}));
    const std::vector<Recorded> &m = recorded();
    // An assertion rather than an expectation, because the lines below index into the record.
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(m[1].line, "Error: Actual argument 2 to X%PC is a disassociated pointer");
    EXPECT_EQ(m[4].line, "Error: CLASS(*) entity Y passed as argument 5 to implicit interface procedure X%PC");
    EXPECT_EQ(m[6].line, "Error: TYPE(*) variable Z passed as argument 7 to implicit interface procedure X%PC");
    // The reference takes the component's attributes.
    EXPECT_EQ(tree_node(r)->type, uint32_t(DT_REAL));
    // The attributes are filled in even though evfunc returned 0 for the refused actuals.
    EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_REAL4));

    recorded().clear();
    Inode good = reference_of(designator(), {typed(build("2.0"), DT_REAL, 0)});
    EXPECT_EQ(evfunc(good, EXPR_ORDINARY), 1);
    EXPECT_TRUE(recorded().empty()) << lines();
    EXPECT_EQ(tree_node(good)->kind, 4u);

    // A subroutine component invoked as a function.
    pc->type = DT_SUBROUTINE;
    // The designator's node still says REAL, as the lambda sets it, so this refusal comes from the
    // type of the component symbol.
    EXPECT_EQ(evfunc(reference_of(designator()), EXPR_ORDINARY), 0);
    EXPECT_EQ(lines(), "Error: Subroutine pointer component PC invoked as a function\n");
    // With an interface that is a subroutine: the interface's refusal.
    recorded().clear();
    // PC itself is still typed as a subroutine, yet the message names SUBI: once an interface is
    // present, its check decides before the component's own type is reported.
    pc->comp.interface = function("SUBI", PK_INTERFACE, DT_SUBROUTINE, 0);
    EXPECT_EQ(evfunc(reference_of(designator()), EXPR_ORDINARY), 0);
    EXPECT_EQ(lines(), "Error: SUBROUTINE SUBI called as a function\n");
}

} // namespace
