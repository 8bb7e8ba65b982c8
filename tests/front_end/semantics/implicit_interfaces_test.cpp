// The argument information of a procedure without explicit interface: the
// records of a first reference, the actuals refused without an explicit
// interface, and later references compared with the records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/generic_numbers.h"
#include "core/settings.h"
#include "semantics/procedure_references.h"
#include "semantics_fixture.h"
#include "types/shape_store.h"

namespace {

using namespace semantics_fixture;
using expr_builder::Attributes;
using expr_builder::set_attributes;

// The largest 64-bit signed value, expected as the recorded size of an element sequence when the
// extent of its array is not a constant, so that later known sizes can only lower it.
constexpr int64_t HUGE8 = 9223372036854775807;

// Fixture for the two halves of implicit interface checking: make_implicit_interface turns the
// actuals of a first reference to s into records in s->proc.aainfo_vector, and
// check_implicit_interface compares a later reference with those records and may tighten them.
// SetUp enters named entities, the helpers build actual trees over those names, and the tests then
// read the records and the recorded messages. A test that runs several first references through s
// must put its count and vector back to the initial state in between.
class Implicit_interfaces : public Semantics {
protected:
    Symbol *s = nullptr;        // EXTERNAL S, referenced without an interface
    Symbol *rec = nullptr;      // TYPE rec: INTEGER :: c
    Symbol *linked = nullptr;   // TYPE linked: INTEGER, POINTER :: p
    Symbol *holder = nullptr;   // TYPE holder: CLASS(rec), ALLOCATABLE :: q
    // Parameter values are not part of this symbol. The tests put them on the node of the actual,
    // as in {handle(pdt), handle(pdt), 7}.
    Symbol *pdt = nullptr;      // TYPE pdt(k)
    void SetUp() override
    {
        Semantics::SetUp();
        s = entity("s", S_PROCEDURE, DT_SUBROUTINE, 0);
        s->pkind = PK_IMPLICIT_EXTERNAL;
        rec = derived_type("rec");
        component(rec, "c", DT_INTEGER);
        linked = derived_type("linked");
        component(linked, "p", DT_INTEGER, ATTR_POINTER);
        holder = derived_type("holder");
        component(holder, "q", handle(rec), ATTR_ALLOCATABLE, EEATTR_CLASS);
        pdt = derived_type("pdt");
        // The constant extents are chosen so that sizes can be told apart in the records: a has 10
        // elements, m34 has 12, y has 20 and five has 5.
        bounds(entity("a"), {10});
        bounds(entity("m34"), {3, 4});
        bounds(entity("y"), {20});
        bounds(entity("five"), {5});
        Symbol *as = entity("as");
        // Assumed shape gives no constant size, and an element of such an array starts no element
        // sequence, so this entity covers the cases where an array or element is recorded with
        // AA_NO_SIZE.
        array_spec(as, 1, SHAPE_ASSUMED);
        as->flags = ATTR_DUMMY;
        entity("i");
        entity("k");
        entity("x", S_VARIABLE, DT_REAL, CD_REAL4);
        entity("i8", S_VARIABLE, DT_INTEGER, CD_INTEGER8);
        entity("ch", S_VARIABLE, DT_CHARACTER, CD_CHARACTER);
        entity("r", S_VARIABLE, handle(rec), handle(rec));
        // The trees written "(call null)" name this symbol. Its intrinsic kind, with the generic
        // number held in len, is what makes it the NULL intrinsic and not a user function of that
        // name.
        Symbol *null = entity("null", S_PROCEDURE, DT_INTEGER, 0);
        null->pkind = PK_INTRINSIC;
        null->len = GENERIC_NULL;
    }
    void TearDown() override
    {
        // Both options are globals that outlive a test, so they are reset here.
        // WmismatchedProcedure points wmismatch_option at a local variable, which would dangle in
        // the next test.
        mismatch_option = 0;
        wmismatch_option = nullptr;
        // Done before the base TearDown, while s can still be read. The pointer is null when no
        // reference recorded arguments, and free accepts that.
        std::free(s->proc.aainfo_vector);
        Semantics::TearDown();
    }
    // An explicit-shape array of these extents, each from 1.
    static arrayinfo *bounds(Symbol *sym, const std::vector<int64_t> &extents)
    {
        arrayinfo *ai = array_spec(sym, int(extents.size()), SHAPE_EXPLICIT);
        // Starts at 1 because the extents are multiplied into it: {3, 4} gives 1 * 3 * 4 = 12.
        ai->size = 1;
        for (size_t d = 0; d < extents.size(); ++d) {
            ai->dims[d].lower = 1;
            ai->dims[d].upper = extents[d];
            ai->size *= extents[d];
        }
        return ai;
    }
    // The tree as evaluated: names typed from their symbols, arrays given
    // their symbols' shapes (constant for explicit shape), elements the
    // element type.
    static Inode value(const std::string &text)
    {
        // Evaluation comes first, and shape_names then fills in array shapes and element types on
        // the same tree, in place.
        Inode node = evaluated(build(text));
        shape_names(node);
        return node;
    }
    // Walks the tree depth first, daughters before the node itself, so an element node is handled
    // once the array name below it is complete.
    static void shape_names(Inode node)
    {
        Tree_node *n = tree_node(node);
        if (n->down > 0)
            for (Inode d = Inode(n->down); d; d = NEXT(d)) shape_names(d);
        // An element takes the type of its array, the first daughter, but not its rank: in "(elem
        // a 5)" the name a gets rank 1 while the element node stays as it was.
        if (n->ntype == N_ARELM) {
            Tree_node *base = tree_node(Inode(n->down));
            n->type = base->type;
            n->cdtype = base->cdtype;
        }
        if (n->ntype != N_NAME) return;
        const Symbol *sym = symptr_to_symbolptr(SYMPTR(node));
        // Scalars have no array specification and are left alone, and so is a node that already
        // has a rank.
        if (!sym->ai || n->rank != 0) return;
        Shape_record r{sym->ai->rank, {}};
        // The upper bound serves as the extent only because bounds() sets each lower bound to 1.
        // Other shape kinds get -1, an extent that is not known.
        for (int d = 0; d < sym->ai->rank; ++d)
            r.extent[d] = sym->ai->shape_kind == SHAPE_EXPLICIT ? sym->ai->dims[d].upper : -1;
        n->rank = sym->ai->rank;
        n->shape = mkshape(r);
    }
    // A node of these attributes over the tree.
    static Inode with(Inode node, const Attributes &a)
    {
        Tree_node *n = tree_node(node);
        Attributes b = a;
        // Rank 0 in the attributes means "keep what the node has", so relabelling an array name
        // does not lose its shape. It follows that this helper cannot turn an array node into a
        // scalar.
        if (b.rank == 0) b.rank = n->rank, b.shape = n->shape;
        return set_attributes(node, b);
    }
    static Inode constant(const std::string &text, uint32_t type, uint32_t cdtype, int32_t length = 0)
    {
        // The attributes are positional: cdtype first, then type, with the length fourth, rank and
        // shape fifth and sixth, and the node flags last. The later initialisers in these tests
        // use the same order.
        return set_attributes(build(text), {cdtype, type, 0, uint32_t(length), 0, 0, NODE_FLAG_CONSTANT});
    }
    static Inode character(const std::string &name, int32_t length, uint32_t rank = 0)
    {
        Inode n = value(name);
        // A length of -1 stands for CHARACTER(*). It is stored in an unsigned field, and the tests
        // expect AA_NO_SIZE in the record for it.
        tree_node(n)->length = uint32_t(length);
        // The shape made here has one dimension of 6 elements, so 1 is the only nonzero rank that
        // agrees with it.
        if (rank) {
            tree_node(n)->rank = rank;
            tree_node(n)->shape = mkshape(Shape_record{1, {6}});
        }
        return n;
    }
    static Inode hollerith(int32_t length)
    {
        // The text only supplies a constant node to be retyped. The length comes from the
        // argument, so hollerith(5) counts as 5 characters although the literal has 8.
        Inode n = build("'abcdefgh'");
        PT_settype(n, N_HOLLERITH);
        return set_attributes(n, {0, DT_HOLLERITH, 0, uint32_t(length), 0, 0, NODE_FLAG_CONSTANT});
    }
    Inode label()
    {
        Symbol *l = symbol_fixtures::sym("10", S_LABEL, current_scope);
        return set_attributes(PT_leaf(N_LABEL_REFERENCE, find_symptr(l)), {CD_LABEL, DT_LABEL, 0, 0, 0, 0, 0});
    }
    static Inode procedure_actual(int32_t length = -1)
    {
        // The counter gives each call a new symbol, f1, f2 and so on, so a case that passes a
        // procedure twice passes two different functions.
        static int made = 0;
        Symbol *f = entity("f" + std::to_string(++made), S_PROCEDURE, DT_CHARACTER, CD_CHARACTER);
        f->pkind = PK_IMPLICIT_EXTERNAL;
        // The node carries rank 1 and an extent of 3 on purpose: it must be classed as a procedure
        // by its flag and not as an array by its rank.
        return set_attributes(build(strptr_to_charp(f->name)),
                              {CD_CHARACTER, DT_CHARACTER, 0, uint32_t(length), 1, mkshape(Shape_record{1, {3}}),
                               NODE_FLAG_PROCEDURE});
    }
    // The actuals chained as siblings.
    static Inode chain(const std::vector<Inode> &actuals)
    {
        // Each further actual is linked to the first one, which is the head handed to the
        // functions under test. An empty list gives 0, no node.
        for (size_t k = 1; k < actuals.size(); ++k) PT_another(actuals[0], actuals[k]);
        return actuals.empty() ? 0 : actuals[0];
    }
    // Does no checking: a reference with arguments must have made the vector, and i counts from 0
    // whereas messages number arguments from 1.
    const aainfo &record(int i) const { return s->proc.aainfo_vector[i]; }
    std::vector<int> classes() const
    {
        std::vector<int> c;
        for (const auto &m : recorded()) c.push_back(m.msg_class);
        return c;
    }
};

// What the first reference records for one actual.
TEST_F(Implicit_interfaces, FirstReferenceRecords)
{
    struct Case {
        const char *what;
        // A function and not a tree, so that the nodes are built inside the loop, when the case is
        // run.
        std::function<Inode()> actual;
        uint8_t actual_class;
        int64_t asize;
        int64_t chrlen;
        uint32_t type;
        // Expected to be 0 for variables, arrays and array elements, and 1 for constants,
        // expressions, procedures and labels.
        int not_definable;
    };
    const uint32_t I = DT_INTEGER;
    // An element stands for the rest of its array: a(5) of 10 elements leaves 10 - 5 + 1 = 6. With
    // the unknown subscript k the whole 10 is assumed. A Hollerith constant is recorded as a
    // sequence with its length as both size and character length, here 5. The procedure's length
    // of -3 must reach the record unchanged.
    std::vector<Case> cases{
        {"variable", [] { return value("i"); }, AA_SCALAR, AA_NO_SIZE, 0, I, 0},
        {"constant", [] { return constant("1", I, CD_INTEGER4); }, AA_SCALAR, AA_NO_SIZE, 0, I, 1},
        {"expression", [] { return with(value("(+ i 1)"), {CD_INTEGER4, I}); }, AA_SCALAR, AA_NO_SIZE, 0, I, 1},
        {"array (3,4)", [] { return value("m34"); }, AA_ARRAY, 12, 0, I, 0},
        {"assumed shape", [] { return value("as"); }, AA_ARRAY, AA_NO_SIZE, 0, I, 0},
        {"a(5) of a(10)", [] { return value("(elem a 5)"); }, AA_ELEMENT_SEQUENCE, 6, 0, I, 0},
        {"a(k)", [] { return value("(elem a k)"); }, AA_ELEMENT_SEQUENCE, 10, 0, I, 0},
        {"element of assumed shape", [] { return value("(elem as 2)"); }, AA_SCALAR, AA_NO_SIZE, 0, I, 0},
        {"Hollerith of 5", [] { return hollerith(5); }, AA_ELEMENT_SEQUENCE, 5, 5, DT_HOLLERITH, 1},
        {"CHARACTER(*)", [] { return character("ch", -1); }, AA_SCALAR, AA_NO_SIZE, AA_NO_SIZE, DT_CHARACTER, 0},
        {"CHARACTER(7)", [] { return character("ch", 7); }, AA_SCALAR, AA_NO_SIZE, 7, DT_CHARACTER, 0},
        {"procedure with a rank", [] { return procedure_actual(-3); }, AA_PROCEDURE, AA_NO_SIZE, -3,
         DT_CHARACTER, 1},
        {"label", [this] { return label(); }, AA_LABEL, AA_NO_SIZE, 0, DT_LABEL, 1},
    };
    for (const Case &c : cases) {
        // Brings s back to the state before a first reference. The pointer must be nulled after
        // the free, or the assertion on a new vector would prove nothing and a stale block could
        // be freed again.
        set_recorded_argument_count(s, 0);
        std::free(s->proc.aainfo_vector);
        s->proc.aainfo_vector = nullptr;
        make_implicit_interface(s, 1, c.actual());
        EXPECT_EQ(recorded_argument_count(s), 1) << c.what;
        // Stops the test here, since the record() calls below would dereference a null vector.
        ASSERT_NE(s->proc.aainfo_vector, nullptr) << c.what;
        EXPECT_EQ(record(0).actual_class, c.actual_class) << c.what;
        EXPECT_EQ(record(0).asize, c.asize) << c.what;
        EXPECT_EQ(record(0).chrlen, c.chrlen) << c.what;
        EXPECT_EQ(record(0).type, c.type) << c.what;
        EXPECT_EQ(record(0).not_definable, c.not_definable) << c.what;
        EXPECT_TRUE(numbers().empty()) << c.what;
    }
}

TEST_F(Implicit_interfaces, ElementOfAnArrayOfUnknownSize)
{
    Symbol *v = entity("v");
    array_spec(v, 1, SHAPE_EXPLICIT_VARIABLE);
    make_implicit_interface(s, 1, value("(elem v 2)"));
    EXPECT_EQ(record(0).actual_class, AA_ELEMENT_SEQUENCE);
    // The subscript 2 is not subtracted, as there is no constant extent to subtract it from. The
    // element still starts a sequence, unlike an element of an assumed-shape array, which is
    // recorded as a scalar.
    EXPECT_EQ(record(0).asize, HUGE8);
}

TEST_F(Implicit_interfaces, NoArgumentsRecordMinusOneAndNoVector)
{
    // A count of -1 says that a reference without arguments was seen. The other tests use 0 as the
    // state before a first reference, so the two must stay distinct.
    make_implicit_interface(s, -1, 0);
    EXPECT_EQ(recorded_argument_count(s), -1);
    EXPECT_EQ(s->proc.aainfo_vector, nullptr);
    // A later reference with arguments has no record to be compared with.
    EXPECT_EQ(check_implicit_interface(s, value("x")), 1);
    EXPECT_TRUE(numbers().empty());
}

// Only a name of an entity is marked as passed.
TEST_F(Implicit_interfaces, PassedAsArgumentMark)
{
    // The symbols are reached through throwaway trees: SYMPTR of a name node leads to the entity
    // shared by each tree that names it. For a the name is daughter 0 of the element node, and
    // that depth is why it must not be marked.
    Symbol *i = symptr_to_symbolptr(SYMPTR(value("i")));
    Symbol *a = symptr_to_symbolptr(SYMPTR(expr_builder::daughter(value("(elem a 2)"), 0)));
    make_implicit_interface(s, 2, chain({value("i"), value("(elem a 2)")}));
    EXPECT_TRUE(i->eeflags & EEATTR_PASSED_AS_ARGUMENT);
    EXPECT_FALSE(a->eeflags & EEATTR_PASSED_AS_ARGUMENT);
    // A later reference marks its names too.
    Symbol *k = symptr_to_symbolptr(SYMPTR(value("k")));
    EXPECT_EQ(check_implicit_interface(s, chain({value("k"), value("(elem a 3)")})), 1);
    EXPECT_TRUE(k->eeflags & EEATTR_PASSED_AS_ARGUMENT);
}

// The actuals refused without an explicit interface: the first refusal
// that applies, the walk going on and each actual still recorded.
TEST_F(Implicit_interfaces, RejectionsOfTheFirstReference)
{
    Symbol *tbp = symbol_fixtures::sym("bound", S_TBP, nullptr);
    struct Case {
        const char *what;
        std::function<Inode()> actual;
        std::vector<int> messages;
    };
    // Uses the type DT_CLASS_STAR together with the polymorphic flag. The same type without that
    // flag is the TYPE(*) case below, which has a message of its own.
    auto poly_any = [](const char *text, uint32_t extra) {
        return with(build(text), {0, DT_CLASS_STAR, 0, 0, 0, 0, NODE_FLAG_POLYMORPHIC | extra});
    };
    // Two refusals come in pairs, 4524 and 4525 for CLASS(*), 4867 and 4868 for parameterised
    // types, the second of each being for an actual that cannot be described by name. The last row
    // would qualify for two refusals, as NULL() and as a parameterised type, and must give 3091
    // alone. The rows without messages mark the limits, such as a pointer variable, which is
    // accepted although NULL() with the same flag is not.
    std::vector<Case> cases{
        {"NULL()", [] { return with(build("(call null)"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER}); },
         {3091}},
        {"allocatable constant",
         [] { return with(build("1"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_CONSTANT | NODE_FLAG_ALLOCATABLE}); },
         {3092}},
        {"pointer variable", [] { return with(value("i"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER}); },
         {}},
        {"pointer component of a constant structure",
         [this] {
             // The pointer flag sits on the component and the constant flag on its parent,
             // daughter 0. Neither node is a NULL() call, so the refusal has to come from looking
             // at the parent. The parent's type is set by hand because this tree comes from
             // build() and not from value().
             Inode n = with(build("(% r c)"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER});
             tree_node(expr_builder::daughter(n, 0))->flags |= NODE_FLAG_CONSTANT;
             tree_node(expr_builder::daughter(n, 0))->type = handle(rec);
             return n;
         },
         {3091}},
        {"type-bound procedure",
         [tbp] {
             Inode n = PT_new2(N_COMPONENT, value("r"), PT_leaf(N_COMPONENT_NAME, find_symptr(tbp)));
             return with(n, {0, DT_SUBROUTINE, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
         },
         {4425}},
        {"CLASS(*) name", [&] { return poly_any("x", 0); }, {4524}},
        {"CLASS(*) not describable", [&] { return poly_any("(gcall null x)", 0); }, {4525}},
        {"TYPE(*)", [] { return with(value("x"), {0, DT_CLASS_STAR}); }, {5515}},
        {"CLASS(*) procedure", [&] { return poly_any("x", NODE_FLAG_PROCEDURE); }, {}},
        {"parameterised", [this] { return with(value("r"), {handle(pdt), handle(pdt), 7}); }, {4867}},
        {"parameterised, not describable",
         [this] { return with(build("(gcall null x)"), {handle(pdt), handle(pdt), 0, 9}); }, {4868}},
        {"unparameterised", [this] { return with(value("r"), {handle(rec), handle(rec)}); }, {}},
        {"coindexed, pointer component",
         [this] { return with(build("(coindex r 1)"), {handle(linked), handle(linked), 0, 0, 0, 0, NODE_FLAG_COINDEXED}); },
         {5233}},
        {"coindexed, polymorphic allocatable component",
         [this] { return with(build("(coindex r 1)"), {handle(holder), handle(holder), 0, 0, 0, 0, NODE_FLAG_COINDEXED}); },
         {5695}},
        {"coindexed, intrinsic type",
         [] { return with(build("(coindex i 1)"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_COINDEXED}); }, {}},
        {"NULL() of a parameterised type",
         [this] { return with(build("(call null)"), {handle(pdt), handle(pdt), 5, 0, 0, 0, NODE_FLAG_POINTER}); },
         {3091}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        set_recorded_argument_count(s, 0);
        std::free(s->proc.aainfo_vector);
        s->proc.aainfo_vector = nullptr;
        Inode a = c.actual();
        // Taken from the node before the call, to show afterwards that a refused actual is
        // recorded with its own type.
        uint32_t type = tree_node(a)->type;
        // The refused actual is followed by one that is recorded too.
        make_implicit_interface(s, 2, chain({a, value("x")}));
        EXPECT_EQ(numbers(), c.messages) << c.what;
        for (const auto &m : recorded()) EXPECT_EQ(m.msg_class, MC_ERROR) << c.what;
        EXPECT_EQ(record(0).type, type) << c.what;
        EXPECT_EQ(record(1).type, uint32_t(DT_REAL)) << c.what;
    }
}

TEST_F(Implicit_interfaces, RejectionTexts)
{
    // The refused actual stands second so that the position in the message is tested: it must say
    // 2, counting from 1.
    make_implicit_interface(s, 2, chain({value("i"), with(build("(call null)"), {0, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER})}));
    ASSERT_EQ(numbers(), std::vector<int>{3091});
    EXPECT_NE(recorded()[0].line.find("Actual argument 2 to s is a disassociated pointer"), std::string::npos)
        << recorded()[0].line;
    recorded().clear();
    // Argument 1 was recorded as INTEGER and now has type linked, yet 5233 is the sole message: a
    // refusal comes before the comparison of types and ends the check.
    check_implicit_interface(s, chain({with(value("r"), {handle(linked), handle(linked), 0, 0, 0, 0, NODE_FLAG_COINDEXED})}));
    ASSERT_EQ(numbers(), std::vector<int>{5233});
    EXPECT_NE(recorded()[0].line.find("Actual argument r (no. 1) of s is coindexed, but its type linked has an "
                                      "ultimate pointer component p"),
              std::string::npos)
        << recorded()[0].line;
}

// One later reference against the record of one first reference: the
// messages, their classes, the result and the record left.
struct Later_case {
    const char *what;
    std::function<Inode()> first;
    std::function<Inode()> later;
    std::vector<int> messages;
    // 1 when the reference is accepted or its mismatch tolerated, 0 when an error is reported.
    int result;
    // The class and size expected in the record after the later reference, which may differ from
    // what the first one left.
    uint8_t actual_class;
    int64_t asize;
};

class Implicit_structure : public Implicit_interfaces {
protected:
    // Runs each case from a clean s: one first reference, one later reference, then the messages,
    // the result and the updated record. The second parameter is the class expected of mismatch
    // messages. 4159 and 4160 are extension messages and keep MC_EXTENSION_F2003 whatever options
    // are set.
    void run(const std::vector<Later_case> &cases, int expected_class_of_inconsistency)
    {
        for (const Later_case &c : cases) {
            recorded().clear();
            set_recorded_argument_count(s, 0);
            std::free(s->proc.aainfo_vector);
            s->proc.aainfo_vector = nullptr;
            make_implicit_interface(s, 1, c.first());
            // The first reference must be silent, so that the messages compared below belong to
            // the later one.
            ASSERT_TRUE(numbers().empty()) << c.what;
            EXPECT_EQ(check_implicit_interface(s, c.later()), c.result) << c.what;
            EXPECT_EQ(numbers(), c.messages) << c.what;
            for (const auto &m : recorded())
                EXPECT_EQ(m.msg_class, m.number == 4159 || m.number == 4160 ? MC_EXTENSION_F2003
                                                                            : expected_class_of_inconsistency)
                    << c.what;
            EXPECT_EQ(record(0).actual_class, c.actual_class) << c.what;
            EXPECT_EQ(record(0).asize, c.asize) << c.what;
        }
    }
    // The parameter is the result expected in the rows with message 3406 or 4312: 0 when
    // mismatches are errors, 1 when they are tolerated. The records expected are the same either
    // way, because a mismatch leaves them unchanged.
    std::vector<Later_case> structure_cases(int fail)
    {
        auto i = [] { return value("i"); };
        auto arr = [] { return value("a"); };
        auto elem3 = [] { return value("(elem a 3)"); };
        auto m34 = [] { return value("m34"); };
        auto as = [] { return value("as"); };
        auto proc = [] { return procedure_actual(); };
        auto lab = [this] { return label(); };
        auto ch10 = [] { return character("ch", 10); };
        auto ch4 = [] { return character("ch", 4); };
        auto charr = [] { return character("ch", 10, 1); };
        auto ch2arr = [] { return character("ch", 2, 1); };
        // Sizes follow the smaller value. a(3) leaves 10 - 3 + 1 = 8, so y with 20 elements keeps
        // 8 while a(9) lowers it to 2; the array a followed by a(4) goes from 10 to 7. An
        // assumed-shape array has no size to offer and leaves 10. In the CHARACTER rows lengths
        // count as well: scalar lengths 10 and then 10 or 2 give 10 or 2, and the array of 6
        // elements drops to 4 for a CHARACTER(4) scalar but stays at 6 for CHARACTER(*).
        return {
            {"scalar, scalar", i, i, {}, 1, AA_SCALAR, AA_NO_SIZE},
            {"scalar, element", i, elem3, {}, 1, AA_SCALAR, AA_NO_SIZE},
            {"scalar, array", i, arr, {3406}, fail, AA_SCALAR, AA_NO_SIZE},
            {"scalar, procedure", i, [] { return with(value("i"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE}); },
             {3406}, fail, AA_SCALAR, AA_NO_SIZE},
            {"CHARACTER(10) scalar, CHARACTER(10) array", ch10, charr, {4159}, 1, AA_ARRAY, 10},
            {"CHARACTER(10) scalar, CHARACTER(2) array", ch10, ch2arr, {4159}, 1, AA_ARRAY, 2},
            {"element, array of 20", elem3, [] { return value("y"); }, {}, 1, AA_ARRAY, 8},
            {"element, element", elem3, [] { return value("(elem a 9)"); }, {}, 1, AA_ELEMENT_SEQUENCE, 2},
            {"element, scalar", elem3, i, {}, 1, AA_SCALAR, 8},
            {"element, label", elem3, lab, {4312}, fail, AA_ELEMENT_SEQUENCE, 8},
            {"array, array of 5", arr, [] { return value("five"); }, {}, 1, AA_ARRAY, 5},
            {"array, array of 12", m34, arr, {}, 1, AA_ARRAY, 10},
            {"array, assumed shape", arr, as, {}, 1, AA_ARRAY, 10},
            {"array, element", arr, [] { return value("(elem a 4)"); }, {}, 1, AA_ARRAY, 7},
            {"array, scalar", arr, i, {3406}, fail, AA_ARRAY, 10},
            {"CHARACTER array, CHARACTER(4) scalar", charr, ch4, {4160}, 1, AA_ARRAY, 4},
            {"CHARACTER array, CHARACTER(*) scalar", charr, [] { return character("ch", -1); }, {4160}, 1, AA_ARRAY, 6},
            {"procedure, procedure", proc, proc, {}, 1, AA_PROCEDURE, AA_NO_SIZE},
            {"procedure, variable", proc, [] { return character("ch", 5); }, {3406}, fail, AA_PROCEDURE, AA_NO_SIZE},
            {"label, label", lab, lab, {}, 1, AA_LABEL, AA_NO_SIZE},
            {"label, variable", lab, i, {4312}, fail, AA_LABEL, AA_NO_SIZE},
        };
    }
};

TEST_F(Implicit_structure, StructureTable)
{
    run(structure_cases(0), MC_ERROR);
}

TEST_F(Implicit_structure, StructureTableWithMismatchesTolerated)
{
    // Turns the mismatch errors into warnings with result 1. The extension messages 4159 and 4160
    // are not affected.
    mismatch_option = 1;
    std::vector<Later_case> cases = structure_cases(1);
    // A tolerated type difference goes to the next actual: the structure
    // is not compared.
    for (Later_case &c : cases)
        if (c.messages == std::vector<int>{4312}) c.result = 1;
    run(cases, MC_WARNING);
}

TEST_F(Implicit_structure, WmismatchedProcedure)
{
    // A list of one entry holding the name of s. It lives on the stack, so wmismatch_option is
    // valid only until this test returns; TearDown clears it.
    Wmismatch_name entry{s->name, nullptr};
    wmismatch_option = &entry;
    // Unlike mismatch_option, which warns, a listed procedure gets no message at all for these
    // mismatches. The records stay as first made: the array followed by a scalar is still an array
    // of 10.
    run({{"scalar, array", [] { return value("i"); }, [] { return value("a"); }, {}, 1, AA_SCALAR, AA_NO_SIZE},
         {"array, scalar", [] { return value("a"); }, [] { return value("i"); }, {}, 1, AA_ARRAY, 10},
         {"INTEGER, REAL", [] { return value("i"); }, [] { return value("x"); }, {}, 1, AA_SCALAR, AA_NO_SIZE},
         // A procedure where a data object was is not tolerated.
         {"scalar, procedure", [] { return value("i"); },
          [] { return with(value("i"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE}); }, {3406}, 0,
          AA_SCALAR, AA_NO_SIZE}},
        MC_ERROR);
    // Only EXTERNAL procedures and interface bodies are wmismatched.
    s->pkind = PK_DUMMY;
    run({{"scalar, array", [] { return value("i"); }, [] { return value("a"); }, {3406}, 0, AA_SCALAR, AA_NO_SIZE}},
        MC_ERROR);
}

TEST_F(Implicit_interfaces, DataTypes)
{
    struct Case {
        const char *what;
        // The first entry makes the records and the rest are checked in turn. Messages are
        // collected over all of them, but only the result of the last is compared.
        std::vector<std::function<Inode()>> references;
        std::vector<int> messages;
        int last_result;
    };
    auto i = [] { return value("i"); };
    auto x = [] { return value("x"); };
    auto i8 = [] { return value("i8"); };
    auto h = [] { return hollerith(4); };
    auto ch = [] { return character("ch", 3); };
    // A second type named rec, in a module of its own. Types that merely share a name must not
    // match.
    auto other_rec = [this] {
        Scope *m = symbol_fixtures::module_scope("other");
        Symbol *t = symbol_fixtures::sym("rec", S_TYPE, m);
        return with(value("r"), {handle(t), handle(t)});
    };
    // The first Hollerith row shows that the record stays Hollerith: had the INTEGER actual
    // replaced it, the REAL after it would give 4312. A Hollerith record accepts these INTEGER,
    // REAL and LOGICAL actuals, but not half-precision REAL.
    std::vector<Case> cases{
        {"INTEGER, REAL", {i, x}, {4312}, 0},
        {"INTEGER(4), INTEGER(8)", {i, i8}, {4312}, 0},
        {"REC, another REC", {[] { return value("r"); }, other_rec}, {4312}, 0},
        {"Hollerith, INTEGER, REAL, LOGICAL",
         {h, i, x, [] { return with(value("k"), {CD_LOGICAL4, DT_LOGICAL}); }}, {}, 1},
        {"Hollerith, half-precision REAL", {h, [] { return with(value("x"), {CD_HREAL, DT_REAL}); }}, {4312}, 0},
        {"INTEGER, Hollerith, CHARACTER", {i, h, ch}, {4312}, 0},
        {"REAL, Hollerith", {x, h}, {}, 1},
    };
    for (const Case &c : cases) {
        recorded().clear();
        set_recorded_argument_count(s, 0);
        std::free(s->proc.aainfo_vector);
        s->proc.aainfo_vector = nullptr;
        make_implicit_interface(s, 1, c.references[0]());
        int result = 1;
        for (size_t k = 1; k < c.references.size(); ++k) result = check_implicit_interface(s, c.references[k]());
        EXPECT_EQ(numbers(), c.messages) << c.what;
        EXPECT_EQ(result, c.last_result) << c.what;
    }
}

TEST_F(Implicit_interfaces, DataTypeMessage)
{
    make_implicit_interface(s, 1, value("i"));
    EXPECT_EQ(check_implicit_interface(s, value("x")), 0);
    ASSERT_EQ(numbers(), std::vector<int>{4312});
    EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
    EXPECT_NE(recorded()[0].line.find("Inconsistent data type REAL (previously INTEGER) for argument 1 in reference "
                                      "to s"),
              std::string::npos)
        << recorded()[0].line;
    // After a Hollerith actual the record is Hollerith.
    check_implicit_interface(s, value("i"));
    recorded().clear();
    // Accepted against the INTEGER record, and then replaces its type, so the CHARACTER actual
    // that follows is reported against HOLLERITH.
    check_implicit_interface(s, hollerith(2));
    EXPECT_EQ(record(0).type, uint32_t(DT_HOLLERITH));
    EXPECT_EQ(check_implicit_interface(s, character("ch", 3)), 0);
    ASSERT_EQ(numbers(), std::vector<int>{4312});
    EXPECT_NE(recorded()[0].line.find("(previously HOLLERITH)"), std::string::npos) << recorded()[0].line;
    // The same CHARACTER actual is reported again because the failed check left the record
    // Hollerith, but this time as a warning with result 1.
    mismatch_option = 1;
    recorded().clear();
    EXPECT_EQ(check_implicit_interface(s, character("ch", 3)), 1);
    EXPECT_EQ(classes(), std::vector<int>{MC_WARNING});
}

TEST_F(Implicit_interfaces, RecordsOnlyBecomeMoreSpecific)
{
    make_implicit_interface(s, 2, chain({character("ch", 10), constant("1", DT_INTEGER, CD_INTEGER4)}));
    EXPECT_EQ(record(1).not_definable, 1);
    // The recorded length goes from 10 to 5 and stays there: 8 is larger, and -1 means an unknown
    // length and must not be taken as a smaller number. The second actual is now a variable where
    // a constant was recorded.
    for (int32_t length : {5, 8, -1}) check_implicit_interface(s, chain({character("ch", length), value("i")}));
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(record(0).chrlen, 5);
    // Once set by a constant, the not-definable flag stays.
    EXPECT_EQ(record(1).not_definable, 1);
    EXPECT_EQ(record(0).not_definable, 0);
}

TEST_F(Implicit_interfaces, ArraySizesGoDown)
{
    make_implicit_interface(s, 1, value("a"));
    // The smallest array comes first, so the record falls from 10 to 5 at once. The assumed-shape
    // array, without a size, and a, with 10, must then not raise it again.
    for (const char *later : {"five", "as", "a"}) EXPECT_EQ(check_implicit_interface(s, value(later)), 1) << later;
    EXPECT_EQ(record(0).asize, 5);
}

TEST_F(Implicit_interfaces, MoreOrFewerActualsThanRecorded)
{
    make_implicit_interface(s, 1, value("i"));
    // The second actual has no record: only the refusals apply to it.
    EXPECT_EQ(check_implicit_interface(s, chain({value("i"), value("x")})), 1);
    EXPECT_TRUE(numbers().empty());
    // TYPE(*) is refused even in a position that has no record, since refusals depend on the
    // actual alone.
    EXPECT_EQ(check_implicit_interface(s, chain({value("i"), with(value("x"), {0, DT_CLASS_STAR})})), 0);
    EXPECT_EQ(numbers(), std::vector<int>{5515});
    recorded().clear();
    // A NULL() actual ends the check whatever the record says.
    EXPECT_EQ(check_implicit_interface(s, with(build("(call null)"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER})), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3091});
    // A parameterised type is compared by type only.
    recorded().clear();
    set_recorded_argument_count(s, 0);
    make_implicit_interface(s, 1, with(value("r"), {handle(pdt), handle(pdt), 7}));
    // The first reference with a parameterised actual is itself refused with 4867, as in
    // RejectionsOfTheFirstReference. That message is dropped so that the next check can be shown
    // to add none.
    recorded().clear();
    EXPECT_EQ(check_implicit_interface(s, with(value("r"), {handle(pdt), handle(pdt), 7})), 1);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Implicit_interfaces, FirstErrorEndsTheCheck)
{
    make_implicit_interface(s, 2, chain({value("i"), value("i")}));
    // Both actuals are REAL where INTEGER was recorded, yet one message is expected: an error
    // stops the walk at the first argument.
    EXPECT_EQ(check_implicit_interface(s, chain({value("x"), value("x")})), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4312});
    recorded().clear();
    mismatch_option = 1;
    // With mismatches tolerated the walk goes on: the type of the first argument and the array
    // passed for the scalar second one are both reported, and the result is still 1.
    EXPECT_EQ(check_implicit_interface(s, chain({value("x"), value("a")})), 1);
    EXPECT_EQ(numbers(), (std::vector<int>{4312, 3406}));
    EXPECT_EQ(classes(), (std::vector<int>{MC_WARNING, MC_WARNING}));
}

// A loaded procedure with a count but no argument information has no
// records to compare with.
TEST_F(Implicit_interfaces, CountWithoutRecords)
{
    // Sets the count without making a vector. The check has to test the vector itself, because
    // trusting the count would read records through a null pointer.
    set_recorded_argument_count(s, 2);
    ASSERT_EQ(s->proc.aainfo_vector, nullptr);
    // Three actuals against a count of 2, so neither the missing vector nor the extra argument may
    // cause a message.
    EXPECT_EQ(check_implicit_interface(s, chain({value("x"), value("a"), value("i")})), 1);
    EXPECT_TRUE(numbers().empty());
    // The refusals still apply.
    EXPECT_EQ(check_implicit_interface(s, with(value("x"), {0, DT_CLASS_STAR})), 0);
    EXPECT_EQ(numbers(), std::vector<int>{5515});
}

} // namespace
