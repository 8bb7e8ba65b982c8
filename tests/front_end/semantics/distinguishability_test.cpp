// Distinguishable specifics and dummy-argument characteristics.
#include <gtest/gtest.h>

#include <string>

#include "interface_fixture.h"
#include "semantics/distinguishability.h"

using namespace interface_fixture;
using semantics_fixture::recorded;
using semantics_fixture::build;
using semantics_fixture::handle;

namespace {

using Distinguishability = Interfaces;

// Wraps the description in a procedure with one dummy and returns that dummy's symbol, because
// args_differ and explicit_arg_check compare symbols, not Dummy descriptions. Callers may go on to
// change the symbol's bounds, length or codimensions.
Symbol *lone_dummy(const Dummy &d)
{
    Symbol *p = procedure("HOLDER", {d});
    return p->proc.dummies->sym;
}

// Explicit bounds (lower, upper) per dimension; kind 4 upper bound "*"
// when upper is INT64_MIN, an expression lower bound when lower is
// INT64_MIN.
constexpr int64_t STAR = INT64_MIN, EXPR = INT64_MIN + 1;
// Replaces the symbol's array description with one of dims.size() dimensions. The list must not be
// empty, since its last entry is read after the loop. EXPR may stand for either bound of a
// dimension, STAR for an upper bound.
void bounds(Symbol *s, const std::vector<std::pair<int64_t, int64_t>> &dims)
{
    s->ai = mk_ai(uint32_t(dims.size()));
    s->ai->rank = uint8_t(dims.size());
    s->ai->shape_kind = SHAPE_EXPLICIT;
    // The size starts at 1 because it is built as a product of extents: {1, 6}, {1, 2} gives 6 * 2
    // = 12.
    s->ai->size = 1;
    for (size_t k = 0; k < dims.size(); ++k) {
        Dimension_entry &d = s->ai->dims[k];
        // A marker is stored as 0 and its meaning moves into the bound's kind, so the marker value
        // itself can't be mistaken for a real bound.
        d.lower = dims[k].first == EXPR ? 0 : dims[k].first;
        d.lower_kind = dims[k].first == EXPR ? BOUND_EXPRESSION : BOUND_CONSTANT;
        d.upper = dims[k].second == STAR || dims[k].second == EXPR ? 0 : dims[k].second;
        d.upper_kind = dims[k].second == STAR ? BOUND_ASSUMED_SIZE
                       : dims[k].second == EXPR ? BOUND_EXPRESSION
                                                : BOUND_CONSTANT;
        // A dimension without two constant bounds adds nothing to the size, so {1, EXPR} alone
        // leaves it at 1. The size is the full element count only while the shape kind remains
        // SHAPE_EXPLICIT.
        if (d.lower_kind != BOUND_CONSTANT || d.upper_kind != BOUND_CONSTANT) s->ai->shape_kind = SHAPE_EXPLICIT_VARIABLE;
        else s->ai->size *= d.upper - d.lower + 1;
    }
    // This has to follow the loop: a final "*" has already set SHAPE_EXPLICIT_VARIABLE there, and
    // assumed size must win.
    if (dims.back().second == STAR) s->ai->shape_kind = SHAPE_ASSUMED_SIZE;
}

// The expected values rank the difference: 0 when the two dummies can't be told apart, 1 for a
// difference in type, kind, rank or label, and 2 for a procedure against data or ALLOCATABLE
// against POINTER.
TEST_F(Distinguishability, ArgsDifferPairs)
{
    Symbol *t = semantics_fixture::derived_type("T");
    Symbol *ext = semantics_fixture::derived_type("EXT", t);
    // A derived type's handle fills both type fields, the same two that hold DT_CLASS_STAR and
    // CD_NONE in the TYPE(*) row.
    Dummy of_t{"X", handle(t), handle(t)};
    Dummy of_ext{"X", handle(ext), handle(ext)};
    // CLASS(T) is TYPE(T) plus one flag. The plain of_t stays in use for the TYPE(T) rows.
    Dummy class_t = with(of_t, 0, EEATTR_CLASS);
    struct Case {
        const char *what;
        Dummy a, b;
        int expected;
    };
    // The last argument of with is the INTENT, 1 for IN and 3 for INOUT. ALLOCATABLE against
    // POINTER separates two dummies unless the pointer is INTENT(IN), because such a pointer also
    // accepts a non-pointer target. CLASS(T) accepts an EXT actual, so it can't be told from
    // TYPE(EXT) in either order, while TYPE(T) and TYPE(EXT) differ. Assumed rank matches any
    // rank, which leaves the type to decide.
    const std::vector<Case> cases = {
        {"two labels", label(), label(), 0},
        {"label and variable", label(), integer("X"), 1},
        {"array and scalar", integer("X", 1), integer("X"), 1},
        {"ranks 1 and 2", integer("X", 1), integer("X", 2), 1},
        {"assumed rank and scalar", integer("X", -1), integer("X"), 0},
        {"assumed rank and rank 2 of another type", integer("X", -1), real("X", 2), 1},
        {"procedure and variable", dummy_procedure("P", DT_REAL), real("X"), 2},
        {"ALLOCATABLE and POINTER INOUT", with(integer("X"), ATTR_ALLOCATABLE), with(integer("X"), ATTR_POINTER, 0, 3), 2},
        {"POINTER and ALLOCATABLE", with(integer("X"), ATTR_POINTER), with(integer("X"), ATTR_ALLOCATABLE), 2},
        {"ALLOCATABLE and POINTER IN", with(integer("X"), ATTR_ALLOCATABLE), with(integer("X"), ATTR_POINTER, 0, 1), 0},
        {"two dummy procedures", dummy_procedure("P", DT_REAL), dummy_procedure("Q", DT_INTEGER), 0},
        {"TYPE(*) and INTEGER", Dummy{"X", DT_CLASS_STAR, CD_NONE}, integer("X"), 0},
        {"INTEGER and REAL", integer("X"), real("X"), 1},
        {"REAL(4) and REAL(8)", real("X"), real8("X"), 1},
        {"CLASS(T) and TYPE(EXT)", class_t, of_ext, 0},
        {"TYPE(EXT) and CLASS(T)", of_ext, class_t, 0},
        {"TYPE(T) and TYPE(EXT)", of_t, of_ext, 1},
        {"TYPE(T) twice", of_t, of_t, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(args_differ(lone_dummy(c.a), lone_dummy(c.b)), c.expected) << c.what;
    // A dummy with no counterpart counts as an ordinary difference.
    EXPECT_EQ(args_differ(lone_dummy(integer("X")), nullptr), 1);
}

// The answer depends on the argument order, so both are checked. For f(x, y) against g(x), all of
// one type, the result is 1 one way and 0 the other: f has an argument that g can't take, but g
// has none that f lacks. A zero in one order alone therefore doesn't prove ambiguity.
TEST_F(Distinguishability, UnambiguousReferenceInBothOrders)
{
    struct Case {
        const char *what;
        std::vector<Dummy> f, g;
        int f_g, g_f;
    };
    // In the counting row f needs two INTEGERs and g offers one, and g needs a REAL where f has
    // none, so both orders give 1. In f(x, y) and g(y, x) the positions differ but the keywords
    // agree: a call with x= and y= fits both, hence 0. Optional dummies can be left out of a call,
    // so they separate nothing, even when they are procedures.
    const std::vector<Case> cases = {
        {"f(x INTEGER), g(x REAL)", {integer("X")}, {real("X")}, 1, 1},
        {"ALLOCATABLE against POINTER INOUT", {with(integer("A"), ATTR_ALLOCATABLE)},
         {with(integer("A"), ATTR_POINTER, 0, 3)}, 2, 2},
        {"ALLOCATABLE against POINTER IN", {with(integer("A"), ATTR_ALLOCATABLE)},
         {with(integer("A"), ATTR_POINTER, 0, 1)}, 0, 0},
        {"identical dummies", {integer("X")}, {integer("X")}, 0, 0},
        {"f(x, p) and g(x)", {integer("X"), dummy_procedure("P")}, {integer("X")}, 1, 3},
        {"f(x, y) and g(y, x)", {integer("X"), real("Y")}, {real("Y"), integer("X")}, 0, 0},
        {"f(x, y) and g(x) of one type", {integer("X"), integer("Y")}, {integer("X")}, 1, 0},
        {"counting: two INTEGERs against one", {integer("X"), integer("Y")}, {integer("Y"), real("X")}, 1, 1},
        {"OPTIONAL dummies do not disambiguate", {integer("X"), optional(real("Y"))}, {integer("X")}, 0, 0},
        {"different names of one type", {integer("A")}, {integer("B")}, 0, 0},
        {"an optional dummy procedure", {integer("X"), optional(dummy_procedure("P"))}, {integer("X")}, 0, 0},
    };
    for (const Case &c : cases) {
        Symbol *f = procedure("F", c.f);
        Symbol *g = procedure("G", c.g);
        EXPECT_EQ(unambiguous_reference(f, g), c.f_g) << c.what << " (f, g)";
        EXPECT_EQ(unambiguous_reference(g, f), c.g_f) << c.what << " (g, f)";
    }
    // The comparison reports through its result alone and records no message, for ambiguous pairs
    // too.
    EXPECT_TRUE(recorded().empty());
}

// The phrases name, of B, the first characteristic that differs from A.
TEST_F(Distinguishability, ExplicitArgCheckPhrases)
{
    // A is the model and B the dummy being judged, so swapping them turns "should be" into "should
    // not be". That is why many attributes appear as both lost and added.
    struct Case {
        const char *what;
        Dummy a, b;
        const char *phrase;  // null: the same characteristics
        // Stays 0 unless a row sets it; with 1 the INTEGER and REAL pair passes as equal.
        int skip_type = 0;
    };
    // VALUE is set by hand because it lives in eflags, whereas the arguments passed to with here
    // carry the attribute flags, the eeflags and the INTENT.
    Dummy value_x = integer("X");
    value_x.eflags = EATTR_VALUE;
    // One phrase is returned even when several characteristics differ, so the order of the checks
    // is part of the contract. The last row fixes it for one case: an INTEGER POINTER against a
    // plain REAL reports the POINTER, not the type.
    const std::vector<Case> cases = {
        {"the same", integer("X"), integer("X"), nullptr},
        {"two labels", label(), label(), nullptr},
        {"label for a variable", label(), integer("X"), "should be a label"},
        {"variable for a label", integer("X"), label(), "should not be a label"},
        {"variable for a procedure", dummy_procedure("P"), integer("X"), "should be a procedure"},
        {"procedure for a variable", integer("X"), dummy_procedure("P"), "should not be a procedure"},
        {"POINTER lost", with(integer("X"), ATTR_POINTER), integer("X"), "should be a POINTER"},
        {"POINTER added", integer("X"), with(integer("X"), ATTR_POINTER), "should not be a POINTER"},
        {"procedure POINTER lost", with(dummy_procedure("P"), 0, EEATTR_PROC_POINTER), dummy_procedure("P"),
         "should be a POINTER"},
        {"ALLOCATABLE added", integer("X"), with(integer("X"), ATTR_ALLOCATABLE), "should not be ALLOCATABLE"},
        {"ASYNCHRONOUS lost", with(integer("X"), 0, EEATTR_ASYNCHRONOUS), integer("X"),
         "should have the ASYNCHRONOUS attribute"},
        {"OPTIONAL added", integer("X"), optional(integer("X")), "should not have the OPTIONAL attribute"},
        {"TARGET lost", with(integer("X"), ATTR_TARGET), integer("X"), "should have the TARGET attribute"},
        {"VALUE added", integer("X"), value_x, "should not have the VALUE attribute"},
        {"VOLATILE added", integer("X"), with(integer("X"), 0, EEATTR_VOLATILE),
         "should not have the VOLATILE attribute"},
        {"scalar for an array", integer("X", 1), integer("X"), "should be an array"},
        {"array for a scalar", integer("X"), integer("X", 1), "should be scalar"},
        {"ranks", integer("X", 1), integer("X", 2), "has incorrect rank"},
        {"INTENT", intent(integer("X"), 1), intent(integer("X"), 3), "has a different INTENT"},
        {"type", integer("X"), real("X"), "has the wrong data type"},
        {"type not compared", integer("X"), real("X"), nullptr, 1},
        {"CLASS added", integer("X"), with(integer("X"), 0, EEATTR_CLASS), "should not be polymorphic"},
        {"CLASS lost", with(integer("X"), 0, EEATTR_CLASS), integer("X"), "is not polymorphic"},
        {"POINTER before the type", with(integer("X"), ATTR_POINTER), real("X"), "should be a POINTER"},
    };
    for (const Case &c : cases) {
        const char *got = explicit_arg_check(lone_dummy(c.a), lone_dummy(c.b), c.skip_type);
        // Null means agreement and is compared as a pointer. The other branch turns an unexpected
        // null into "(null)", since building a std::string from a null pointer is undefined.
        if (c.phrase == nullptr) EXPECT_EQ(got, nullptr) << c.what;
        else EXPECT_EQ(std::string(got ? got : "(null)"), c.phrase) << c.what;
    }
}

TEST_F(Distinguishability, ExplicitArgCheckShapesLengthsAndCoarrays)
{
    // Agreement is shown as "-", so that every expectation using this helper can compare strings
    // without touching a null pointer.
    auto check = [](Symbol *a, Symbol *b) {
        const char *got = explicit_arg_check(a, b, 0);
        return std::string(got ? got : "-");
    };
    // The description passed in is scalar; bounds then supplies the rank and the shape.
    auto array = [](const Dummy &d, const std::vector<std::pair<int64_t, int64_t>> &dims) {
        Symbol *s = lone_dummy(d);
        bounds(s, dims);
        return s;
    };
    EXPECT_EQ(check(array(integer("X"), {{1, 10}}), array(integer("X"), {{1, 10}})), "-");
    // Both arrays have 10 elements. Extents are compared, not the bounds themselves, so a shifted
    // lower bound makes no difference.
    EXPECT_EQ(check(array(integer("X"), {{1, 10}}), array(integer("X"), {{0, 9}})), "-");
    EXPECT_EQ(check(array(integer("X"), {{1, 10}}), array(integer("X"), {{1, 11}})), "has a different array size");
    // The sizes agree, 6 * 2 = 12 and 3 * 4 = 12, which leaves the extents to give the mismatch.
    // With unequal totals the size phrase comes first, as in the case above.
    EXPECT_EQ(check(array(integer("X"), {{1, 6}, {1, 2}}), array(integer("X"), {{1, 3}, {1, 4}})),
              "has a different shape");
    EXPECT_EQ(check(array(integer("X"), {{1, 10}}), array(integer("X"), {{1, STAR}})),
              "should not be an assumed-size array");
    EXPECT_EQ(check(array(integer("X"), {{1, STAR}}), array(integer("X"), {{1, 10}})),
              "should be an assumed-size array");
    // The phrase describes B: its bound is constant where A's is an expression.
    EXPECT_EQ(check(array(integer("X"), {{1, EXPR}}), array(integer("X"), {{1, 10}})),
              "has a constant array bound that should not be");
    EXPECT_EQ(check(array(integer("X"), {{1, 10}}), array(integer("X"), {{1, EXPR}})),
              "has a non-constant array bound that should be constant");
    // An expression in the lower bound counts just as one in the upper bound does.
    EXPECT_EQ(check(array(integer("X"), {{EXPR, 10}}), array(integer("X"), {{1, 10}})),
              "has a constant array bound that should not be");

    // CHARACTER arrays of explicit shape: the storage size decides.
    Symbol *c5 = array(character("C"), {{1, 4}});
    // The lengths are chosen so that c5 takes 4 * 5 = 20 characters and c10 takes 2 * 10 = 20.
    // Storage agrees and the extents 4 and 2 decide. c4 takes 2 * 4 = 8, so the storage phrase
    // comes first.
    c5->len = 5;
    Symbol *c10 = array(character("C"), {{1, 2}});
    c10->len = 10;
    Symbol *c4 = array(character("C"), {{1, 2}});
    c4->len = 4;
    EXPECT_EQ(check(c5, c10), "has a different shape");
    EXPECT_EQ(check(c5, c4), "has a different storage size");

    // Scalar lengths: "*" against 5, an expression against a constant.
    Symbol *star = lone_dummy(character("C"));
    // An assumed length matches another assumed length but no constant, whichever side it is on.
    star->len = int32_t(LEN_ASSUMED);
    Symbol *five = lone_dummy(character("C"));
    five->len = 5;
    EXPECT_EQ(check(star, five), "has incorrect character-length specification");
    EXPECT_EQ(check(five, star), "has incorrect character-length specification");
    Symbol *star2 = lone_dummy(character("C"));
    star2->len = int32_t(LEN_ASSUMED);
    EXPECT_EQ(check(star, star2), "-");

    // B's constant length expression is settled into its LEN word first.
    Inode e = semantics_fixture::evaluated(build("(+ 2 3)"));
    // expression_word packs the evaluated expression into the length field. The check replaces it
    // with the value, 2 + 3 = 5, so explicit_arg_check can modify its second argument.
    Symbol *by_expression = lone_dummy(character("C"));
    by_expression->len = int32_t(expression_word(e));
    EXPECT_EQ(check(five, by_expression), "-");
    EXPECT_EQ(by_expression->len, 5);
    // 2 - 7 = -5, and Fortran treats a negative character length as zero, so the settled length is
    // 0 and matches the explicit zero.
    Inode negative = semantics_fixture::evaluated(build("(- 2 7)"));
    Symbol *empty = lone_dummy(character("C"));
    empty->len = int32_t(expression_word(negative));
    Symbol *zero = lone_dummy(character("C"));
    zero->len = 0;
    EXPECT_EQ(check(zero, empty), "-");
    EXPECT_EQ(empty->len, 0);

    // Coarrays.
    auto coarray = [](const Dummy &d, const std::vector<std::pair<int64_t, int64_t>> &codims) {
        Symbol *s = lone_dummy(d);
        // The corank lives in its own description beside the array one, so these dummies stay
        // scalar while being coarrays.
        s->coai = mk_codims(uint32_t(codims.size()), 0);
        s->coai->corank = uint8_t(codims.size());
        for (size_t k = 0; k < codims.size(); ++k) {
            s->coai->dims[k] = Dimension_entry{codims[k].first, codims[k].second, BOUND_CONSTANT, BOUND_CONSTANT, {}};
            // The last codimension is "*" in these cases. Its kind has to be marked, or the STAR
            // value would be read as a constant bound.
            if (codims[k].second == STAR) s->coai->dims[k].upper_kind = BOUND_ASSUMED_SIZE;
        }
        return s;
    };
    EXPECT_EQ(check(coarray(integer("X"), {{1, STAR}}), lone_dummy(integer("X"))), "should be a coarray");
    EXPECT_EQ(check(lone_dummy(integer("X")), coarray(integer("X"), {{1, STAR}})), "should not be a coarray");
    EXPECT_EQ(check(coarray(integer("X"), {{1, STAR}}), coarray(integer("X"), {{1, 2}, {1, STAR}})),
              "has incorrect corank");
    EXPECT_EQ(check(coarray(integer("X"), {{1, 2}, {1, STAR}}), coarray(integer("X"), {{1, 3}, {1, STAR}})),
              "has a different coshape");
    // {1, 2} and {5, 6} both have extent 2, so shifted cobounds agree, as array bounds do. The
    // pair before it fails on extents 2 and 3.
    EXPECT_EQ(check(coarray(integer("X"), {{1, 2}, {1, STAR}}), coarray(integer("X"), {{5, 6}, {1, STAR}})), "-");
}

TEST_F(Distinguishability, AssumedShapeAndTheOverridingBindingsPassedObject)
{
    Symbol *assumed = lone_dummy(real("X", 1));
    // The shape kind is overwritten after the dummy is built, which makes this array differ from
    // deferred2 in that one characteristic.
    assumed->ai->shape_kind = SHAPE_ASSUMED;
    Symbol *deferred = lone_dummy(with(real("X", 1), ATTR_POINTER));
    Symbol *deferred2 = lone_dummy(real("X", 1));
    // EXPECT_STREQ accepts null pointers, so an unexpected agreement fails the test instead of
    // crashing it.
    EXPECT_STREQ(explicit_arg_check(assumed, deferred2, 0), "should be an assumed-shape array");
    EXPECT_STREQ(explicit_arg_check(deferred2, assumed, 0), "should not be an assumed-shape array");
    EXPECT_STREQ(explicit_arg_check(deferred2, deferred, 0), "should not be a POINTER");
    // The passed-object dummies of an overriding binding and of the
    // binding it overrides: CLASS(T) against CLASS(EXT), types not compared.
    Symbol *t = semantics_fixture::derived_type("T");
    Symbol *ext = semantics_fixture::derived_type("EXT", t);
    Symbol *self_t = lone_dummy(with(Dummy{"SELF", handle(t), handle(t)}, 0, EEATTR_CLASS));
    Symbol *self_ext = lone_dummy(with(Dummy{"SELF", handle(ext), handle(ext)}, 0, EEATTR_CLASS));
    // The same pair is checked twice: skipping the type leaves no difference, which shows that the
    // two CLASS flags agree, and comparing it brings the mismatch back.
    EXPECT_EQ(explicit_arg_check(self_t, self_ext, 1), nullptr);
    EXPECT_STREQ(explicit_arg_check(self_t, self_ext, 0), "has the wrong data type");
}

} // namespace
