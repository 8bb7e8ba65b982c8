// Argument association through an explicit interface: actuals paired with
// dummies by position and keyword, the messages of a failed association,
// the names marked as passed; and the facts check_argument derives from
// one actual/dummy pair before its checks, with the checks built so far
// (a binding passed as an actual, a specific intrinsic for a dummy
// procedure).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/type_spec.h"
#include "death_test.h"
#include "interface_fixture.h"
#include "semantics/argument_association.h"
#include "symbols/intrinsic_names.h"

using namespace interface_fixture;
using expr_builder::daughter;
using expr_builder::set_attributes;
using semantics_fixture::Bindings;
using semantics_fixture::build;
using semantics_fixture::array_spec;
using semantics_fixture::entity;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

constexpr uint32_t PROC = NODE_FLAG_PROCEDURE, PTR = NODE_FLAG_POINTER, CONST = NODE_FLAG_CONSTANT;

class ArgumentAssociation : public Interfaces {
protected:
    void SetUp() override
    {
        Interfaces::SetUp();
        // The names the references pass: V, W, A and B are variables, X
        // is of type T, which has a component C (a CHARACTER array) and a
        // binding BND.
        for (const char *n : {"V", "W", "A", "B", "Q"}) entity(n);
        type = semantics_fixture::derived_type("T");
        comp = semantics_fixture::component(type, "C", DT_CHARACTER, 0, 0, CD_CHARACTER);
        give_rank(comp, 1);
        x = entity("X", S_VARIABLE, find_symptr(type), find_symptr(type));
        binding = symbol_fixtures::sym("BND", S_TBP, nullptr);
    }

    // The actuals of a reference written as (call F actuals...), each
    // node typed INTEGER as the evaluator would leave the names' values.
    Inode actuals_of(const std::string &call, const Bindings &names = {})
    {
        Inode ref = build(call, names);
        if (ref == 0) return 0;
        for (Inode a = NEXT(daughter(ref, 0)); a != 0; a = NEXT(a)) typed(a);
        return NEXT(daughter(ref, 0));
    }
    static Inode typed(Inode n)
    {
        for (Inode d = daughter(n, 0); d != 0; d = NEXT(d)) typed(d);
        if (tree_node(n)->type == 0) expr_builder::typed_scalar(n, DT_INTEGER, CD_INTEGER4);
        return n;
    }

    // x%bnd as the evaluator leaves it: a component reference naming a
    // procedure.
    Inode binding_actual(Inode base)
    {
        Inode r = PT_new2(N_COMPONENT, base, PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(binding))));
        tree_node(r)->flags |= PROC;
        return r;
    }

    std::vector<std::string> lines()
    {
        std::vector<std::string> l;
        for (const auto &r : recorded()) l.push_back(r.line);
        return l;
    }

    bool marked(const char *name)
    {
        Symbol *s = find_in_scope(S(name), S_NAME, current_scope, 0, 0);
        return s != nullptr && (s->eeflags & EEATTR_PASSED_AS_ARGUMENT);
    }

    Symbol *type = nullptr, *comp = nullptr, *x = nullptr, *binding = nullptr;
};

// ---------------------------------------------------------------------------
// Association.

struct Association_case {
    const char *what;
    std::vector<Dummy> dummies;
    const char *call;
    int expected;
    std::vector<std::string> messages;
    std::vector<const char *> marked;  // of V, W, A, B
};

TEST_F(ArgumentAssociation, PairsByPositionThenKeyword)
{
    auto i = [](const char *n) { return integer(n); };
    auto opt = [](const char *n) { return optional(integer(n)); };
    const std::string too_many = "Error: Too many arguments in reference to F";
    const std::string too_few = "Error: Too few arguments in reference to F";
    const std::vector<Association_case> cases = {
        {"no actuals, no dummies", {}, "(call F)", 1, {}, {}},
        {"no actuals, every dummy OPTIONAL", {opt("K"), opt("L")}, "(call F)", 1, {}, {}},
        {"no actuals, a dummy required", {opt("K"), i("L")}, "(call F)", 0, {too_few}, {}},
        {"f(v), a required dummy left", {i("K"), i("L")}, "(call F V)", 0, {too_few}, {}},
        {"f(v, w, a): one too many", {i("K"), i("L")}, "(call F V W A)", 0, {too_many}, {}},
        {"f(v, K=w): K taken by position", {i("K"), opt("L")}, "(call F V (kw K W))", 0,
         {"Error: Keyword K not found in reference to F"}, {}},
        {"f(Z=v): no dummy Z", {opt("K")}, "(call F (kw Z V))", 0,
         {"Error: Keyword Z not found in reference to F"}, {}},
        {"f(K=v, K=w): named twice", {i("K"), opt("L")}, "(call F (kw K V) (kw K W))", 0,
         {"Error: Keyword arg K supplied twice in reference to F"}, {}},
        {"f(v, w, L=a): keyword after every dummy", {i("K"), i("L")}, "(call F V W (kw L A))", 0,
         {too_many}, {}},
        {"f(v, M=w): the missing dummy's place in the whole list", {i("K"), i("L"), i("M")},
         "(call F V (kw M W))", 0, {"Error: Missing argument L (no. 2) in reference to F"}, {}},
        {"f(v, N=w): the first missing dummy", {i("K"), opt("L"), i("M"), i("N")}, "(call F V (kw N W))", 0,
         {"Error: Missing argument M (no. 3) in reference to F"}, {}},
        {"f(v): alternate return left out", {i("K"), label()}, "(call F V)", 0, {too_few}, {}},
        {"f(K=v): alternate return left out", {i("K"), label()}, "(call F (kw K V))", 0,
         {"Error: Missing argument 1 (no. 2) in reference to F"}, {}},
        {"f(v, M=w, L=a+b): keywords in any order", {i("K"), i("L"), i("M"), opt("N")},
         "(call F V (kw M W) (kw L (+ A B)))", 1, {}, {"V", "W"}},
        {"f(a(1), B=(v)): no subobject, no parenthesised name", {i("K"), i("B")},
         "(call F (elem A 1) (kw B (paren V)))", 1, {}, {}},
        {"f(v, w, a, b): all by position", {i("K"), i("L"), i("M"), i("N")}, "(call F V W A B)", 1, {},
         {"V", "W", "A", "B"}},
    };
    for (const Association_case &c : cases) {
        recorded().clear();
        for (const char *n : {"V", "W", "A", "B"}) find_in_scope(S(n), S_NAME, current_scope, 0, 0)->eeflags = 0;
        Symbol *f = procedure("F", c.dummies);
        Inode first = actuals_of(c.call);
        EXPECT_EQ(check_explicit_interface(f->name, f->proc.dummies, first, 0), c.expected) << c.what;
        EXPECT_EQ(lines(), c.messages) << c.what;
        for (const char *n : {"V", "W", "A", "B"}) {
            bool want = false;
            for (const char *m : c.marked) want = want || std::string(m) == n;
            EXPECT_EQ(marked(n), want) << c.what << ": " << n;
        }
    }
}

// The first rejected pair ends the association: no later actual is
// checked, no count is checked, nothing is marked.
TEST_F(ArgumentAssociation, FirstRejectedPairEndsTheAssociation)
{
    Symbol *f = procedure("F", {integer("K"), integer("L")});
    Inode v = typed(build("V"));
    Inode first = binding_actual(build("X"));
    PT_append(first, v);
    PT_append(first, typed(build("W")));
    EXPECT_EQ(check_explicit_interface(f->name, f->proc.dummies, first, 0), 0);
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Type-bound procedure X%BND passed as an actual argument"});
    EXPECT_FALSE(marked("V"));
    EXPECT_FALSE(marked("X"));

    // In the keyword phase too: f(w, L=x%bnd, L=v) ends at the binding,
    // before the keyword named twice is seen.
    recorded().clear();
    Inode w = typed(build("W"));
    PT_append(w, PT_new2(N_KEYWORD_ARGUMENT, PT_leaf(N_ARGUMENT_KEYWORD, int64_t(S("L"))), binding_actual(build("X"))));
    PT_append(w, typed(build("(kw L V)")));
    EXPECT_EQ(check_explicit_interface(f->name, f->proc.dummies, w, 0), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4425});
    EXPECT_FALSE(marked("W"));
}

// Only a damaged tree has a positional actual after a keyword actual.
TEST_F(ArgumentAssociation, PositionalAfterKeywordIsAnInternalError)
{
    Symbol *f = procedure("F", {integer("K"), integer("L")});
    Inode first = actuals_of("(call F (kw K V) W)");
    EXPECT_PANIC(check_explicit_interface(f->name, f->proc.dummies, first, 0),
                 "Positional argument follows keyword arguments in reference to F");
}

// ---------------------------------------------------------------------------
// The facts of one pair.

struct Classification_case {
    const char *what;
    Inode actual;
    Symbol *base;
    Symbol *procedure;
    bool subobject;
    bool of_pointer_or_assumed_shape;
};

TEST_F(ArgumentAssociation, ClassifiesTheActual)
{
    Symbol *sub = procedure("SUB", {});
    Symbol *iface = procedure("IFACE", {});
    Symbol *explicit_shape = entity("E");
    array_spec(explicit_shape, 1, SHAPE_EXPLICIT);
    Symbol *assumed = entity("AS");
    array_spec(assumed, 1, SHAPE_ASSUMED_VARIABLE);
    Symbol *pointer = entity("PA");
    array_spec(pointer, 1, SHAPE_DEFERRED);
    pointer->flags |= ATTR_POINTER;
    Symbol *chars = entity("CH", S_VARIABLE, DT_CHARACTER, CD_CHARACTER);
    array_spec(chars, 1, SHAPE_EXPLICIT);
    // Procedure pointer components of T, with and without an interface,
    // and a pointer array component.
    Symbol *p = semantics_fixture::component(type, "P", DT_SUBROUTINE, 0, EEATTR_PROC_POINTER);
    p->sclass = S_PROC_COMPONENT;
    p->comp.interface = iface;
    Symbol *pq = semantics_fixture::component(type, "PQ", DT_SUBROUTINE, 0, EEATTR_PROC_POINTER);
    pq->sclass = S_PROC_COMPONENT;
    Symbol *pc = semantics_fixture::component(type, "PC", DT_INTEGER, ATTR_POINTER);
    give_rank(pc, 1);
    Symbol *qp = entity("QP", S_PROCEDURE, DT_SUBROUTINE, 0);
    qp->eeflags |= EEATTR_PROC_POINTER;
    Symbol *null = entity("NULL", S_PROCEDURE, DT_CLASS_STAR, 0);
    null->pkind = PK_INTRINSIC;

    auto flagged = [](Inode n, uint32_t flags) {
        tree_node(n)->flags |= flags;
        return n;
    };
    const std::vector<Classification_case> cases = {
        {"a variable", build("V"), find_in_scope(S("V"), S_NAME, current_scope, 0, 0), nullptr, false, false},
        {"a procedure name", flagged(build("SUB"), PROC), sub, sub, false, false},
        {"an element of an explicit-shape array", build("(elem E 1)"), explicit_shape, nullptr, true, false},
        {"an element of an assumed-shape array", build("(elem AS 1)"), assumed, nullptr, true, true},
        {"an element of a POINTER array", build("(elem PA 1)"), pointer, nullptr, true, true},
        {"a substring of an element", build("(substr (elem CH 2) (range 1 3))"), chars, nullptr, true, false},
        {"an element of an array component", build("(% X (elem C 1))"), comp, nullptr, true, false},
        {"an element of a POINTER array component", build("(% X (elem PC 1))"), pc, nullptr, true, true},
        {"a substring inside the component part", build("(% X (substr (elem C 1) (range 1 2)))"), comp, nullptr,
         true, false},
        {"a substring around the component reference", build("(substr (% X (elem C 1)) (range 1 2))"), comp,
         nullptr, true, false},
        {"a whole component", build("(% X C)"), nullptr, nullptr, false, false},
        {"a section", build("(section E (triplet 1 2))"), nullptr, nullptr, false, false},
        {"an expression", build("(+ V W)"), nullptr, nullptr, false, false},
        {"a procedure component with an interface", flagged(build("(% X P)"), PROC), p, iface, false, false},
        {"a procedure component without one", flagged(build("(% X PQ)"), PROC), pq, pq, false, false},
        {"a binding", binding_actual(build("X")), binding, nullptr, false, false},
        {"a function returning a procedure pointer", flagged(build("(call SUB V)"), PROC | PTR), nullptr, nullptr,
         false, false},
        {"NULL(MOLD=qp)", flagged(build("(call NULL (kw MOLD QP))"), PROC | PTR | CONST), qp, qp, false, false},
        {"NULL(x%p)", flagged(build("(call NULL (% X P))"), PROC | PTR | CONST), p, iface, false, false},
        {"NULL(x%pq) by keyword", flagged(build("(call NULL (kw MOLD (% X PQ)))"), PROC | PTR | CONST), pq, pq,
         false, false},
        {"NULL() without MOLD", flagged(build("(call NULL)"), PROC | PTR | CONST), nullptr, nullptr, false, false},
    };
    Symbol *dummy = add_dummy(procedure("F", {}), integer("K"));
    for (const Classification_case &c : cases) {
        Argument_pair pair;
        pair.position = 1;
        pair.dummy = dummy;
        pair.actual = c.actual;
        pair.function_name = S("F");
        classify_argument_pair(&pair);
        EXPECT_EQ(pair.base, c.base) << c.what;
        EXPECT_EQ(pair.actual_procedure, c.procedure) << c.what;
        EXPECT_EQ(pair.subobject, c.subobject) << c.what;
        EXPECT_EQ(pair.subobject_of_pointer_or_assumed_shape, c.of_pointer_or_assumed_shape) << c.what;
    }
    EXPECT_TRUE(recorded().empty());

    // The MOLD of a NULL standing for a procedure pointer is a name or a
    // component; anything else comes from a damaged tree.
    Argument_pair bad;
    bad.dummy = dummy;
    bad.actual = flagged(build("(call NULL (+ V W))"), PROC | PTR | CONST);
    EXPECT_PANIC(classify_argument_pair(&bad), "Unexpected NULL proc arg");
}

TEST_F(ArgumentAssociation, ActualTextOnlyWhenDescribable)
{
    Symbol *dummy = add_dummy(procedure("F", {}), integer("K"));
    Argument_pair pair;
    pair.dummy = dummy;
    pair.actual = build("(% X (elem C 1))");
    classify_argument_pair(&pair);
    EXPECT_STREQ(strptr_to_charp(pair.actual_text), "X%C(1)");

    // A structure constructor is not shown: the binding is named by its
    // own name.
    Inode r = binding_actual(PT_create(N_STRUCTURE_CONSTRUCTOR, 0));
    EXPECT_EQ(check_argument(1, dummy, r, S("F"), 0), 0);
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Type-bound procedure BND passed as an actual argument"});
}

struct Length_case {
    const char *what;
    Dummy dummy;
    int32_t len;  // the dummy's LEN word; INT32_MIN: a constant expression of 7, INT32_MAX: a variable one
    int32_t expected;
};

TEST_F(ArgumentAssociation, DummyCharacterLength)
{
    Inode seven = semantics_fixture::evaluated(build("(+ 3 4)"));
    Inode variable = semantics_fixture::evaluated(build("(+ V 4)"));
    Dummy character_label = label();
    character_label.type = DT_CHARACTER;
    const std::vector<Length_case> cases = {
        {"CHARACTER(10)", character("K"), 10, 10},
        {"CHARACTER(*)", character("K"), int32_t(LEN_ASSUMED), int32_t(LEN_ASSUMED)},
        {"CHARACTER(:)", character("K"), int32_t(LEN_DEFERRED), int32_t(LEN_DEFERRED)},
        {"CHARACTER(3+4)", character("K"), INT32_MIN, 7},
        {"CHARACTER(v+4)", character("K"), INT32_MAX, int32_t(expression_word(variable))},
        {"an INTEGER dummy", integer("K"), 10, 0},
        {"a CHARACTER function dummy", dummy_procedure("K", DT_CHARACTER), 5, 5},
        {"an alternate return", character_label, 10, 0},
    };
    for (const Length_case &c : cases) {
        Symbol *d = add_dummy(procedure("F", {}), c.dummy);
        d->len = c.len == INT32_MIN ? int32_t(expression_word(seven))
                 : c.len == INT32_MAX ? int32_t(expression_word(variable)) : c.len;
        Argument_pair pair;
        pair.dummy = d;
        pair.actual = set_attributes(build("V"), {CD_CHARACTER, DT_CHARACTER, 0, 12});
        set_argument_lengths(&pair);
        EXPECT_TRUE(pair.lengths_set);
        EXPECT_EQ(pair.dummy_length, c.expected) << c.what;
        EXPECT_EQ(pair.actual_length, 12) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The checks built so far.

TEST_F(ArgumentAssociation, BindingAsActualIsRejectedFirst)
{
    Symbol *dummy = add_dummy(procedure("F", {}), dummy_procedure("DP"));
    Argument_pair pair;
    pair.position = 1;
    pair.dummy = dummy;
    pair.actual = binding_actual(build("X"));
    pair.function_name = S("F");
    classify_argument_pair(&pair);
    EXPECT_EQ(run_argument_checks(&pair), 0);
    EXPECT_EQ(pair.ended_at, 1);
    EXPECT_EQ(numbers(), std::vector<int>{4425});
}

struct Procedure_actual_case {
    const char *what;
    uint8_t dummy_kind;  // of a dummy procedure; 0 for a variable dummy
    bool intrinsic;      // the actual names a specific intrinsic
    int32_t ended_at;
    int result;
    std::vector<int> numbers;
    std::vector<Dummy> dp_dummies = {};  // of the dummy procedure
};

// A specific intrinsic passed for a dummy procedure with an interface body
// is judged by its own argument list (DSQRT's one DOUBLE PRECISION
// INTENT(IN) argument), and no later check runs; any other
// procedure actual goes through every check (a DOUBLE PRECISION function
// for an INTEGER variable is refused by its type).
TEST_F(ArgumentAssociation, SpecificIntrinsicForADummyProcedure)
{
    Symbol *dsqrt = entity("DSQRT", S_PROCEDURE, DT_DOUBLE, CD_REAL8);
    dsqrt->pkind = PK_INTRINSIC;
    dsqrt->proc.intrinsic_index = look_for_intrinsic(dsqrt)->proc.intrinsic_index;
    Symbol *sub = procedure("SUB", {});
    const std::vector<Procedure_actual_case> cases = {
        {"intrinsic for an interface-body dummy", PK_INTERFACE, true, 27, 1, {}, {intent(real8("X"), 1)}},
        {"intrinsic for an interface-body dummy of two arguments", PK_INTERFACE, true, 27, 0, {3986},
         {intent(real8("X"), 1), intent(real8("Y"), 1)}},
        {"intrinsic for a dummy without interface", PK_DUMMY, true, 0, 1, {}},
        {"intrinsic for a variable", 0, true, 7, 0, {4309}},
        {"module procedure for an interface-body dummy", PK_INTERFACE, false, 0, 1, {}},
    };
    for (const Procedure_actual_case &c : cases) {
        // A dummy procedure of the actual's own type: a DOUBLE PRECISION
        // function for the intrinsic, a subroutine for SUB.
        Dummy dp = dummy_procedure("DP", c.intrinsic ? DT_DOUBLE : DT_SUBROUTINE);
        dp.cdtype = c.intrinsic ? CD_REAL8 : CD_NONE;
        dp.flags |= ATTR_EXPLICIT_TYPE;
        Symbol *d = add_dummy(procedure("F", {}), c.dummy_kind ? dp : integer("K"));
        d->pkind = c.dummy_kind;
        for (const Dummy &a : c.dp_dummies) add_dummy(d, a);
        Argument_pair pair;
        pair.position = 1;
        pair.dummy = d;
        Symbol *p = c.intrinsic ? dsqrt : sub;
        pair.actual = set_attributes(build(c.intrinsic ? "DSQRT" : "SUB"), {p->cdtype, p->type, 0, 0, 0, 0, PROC});
        pair.function_name = S("F");
        recorded().clear();
        classify_argument_pair(&pair);
        EXPECT_EQ(pair.actual_procedure, p) << c.what;
        EXPECT_EQ(run_argument_checks(&pair), c.result) << c.what;
        EXPECT_EQ(pair.ended_at, c.ended_at) << c.what;
        EXPECT_EQ(numbers(), c.numbers) << c.what;
    }
}

} // namespace
