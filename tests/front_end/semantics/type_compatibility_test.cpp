// Type conformance and compatibility over type words, SEQUENCE types
// compared structurally, extensions, CLASS entities and storage classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "kind_state.h"
#include "semantics/type_compatibility.h"
#include "semantics_fixture.h"
#include "symbols/implicit.h"

namespace {

using namespace semantics_fixture;

// Checks the rules that decide whether two types agree, asking them about bare type and KIND
// words, about symbols and about expression nodes. The tests build derived types and entities in
// the scopes of the Semantics fixture, hand their handles or symbols to the predicates, and
// compare the 0 or 1 that comes back, mostly from tables of cases. The fixture adds a way to
// declare types of one name in separate scopes, which the structural comparison of SEQUENCE types
// needs. A comparison may write into the types it is given, as it does with a constant CHARACTER
// length, so the order of calls on one pair of symbols matters.
class TypeRules : public Semantics {
protected:
    // A SEQUENCE (or other flagged) type of the name in a scope of its own,
    // as two program units would declare it.
    Symbol *sequence_type(const std::string &name, uint32_t flags = TF_SEQUENCE)
    {
        // The counter makes each unit's name new (U1, U2 and so on), so two calls with the same
        // type name give two symbols in two scopes and not one type declared twice.
        Scope *s = symbol_fixtures::unit_scope(global_scope, "U" + std::to_string(++units), PK_EXTERNAL);
        // derived_type is given no scope argument, so the scope reaches it through current_scope,
        // which is put back at once so that the caller's later declarations do not land in this
        // unit.
        Scope *saved = current_scope;
        current_scope = s;
        Symbol *t = derived_type(name);
        current_scope = saved;
        // The flags are replaced, not added to: passing 0 yields a type that is neither SEQUENCE
        // nor BIND(C).
        t->dt.type_flags = flags;
        return t;
    }
    // Raised before it is used. Googletest makes a new fixture object for each test, so the
    // numbering begins again at U1 there.
    int units = 0;
};

TEST_F(TypeRules, IntrinsicConformance)
{
    // A KIND expression counts by its value when it is a constant scalar
    // INTEGER; one that is not stays a word of its own.
    uint32_t four = uint32_t(-int32_t(integer_node(4)));
    // The negated node index marks the word as an expression and not a plain kind. This node also
    // holds 4 but is not constant, so against a plain 4 the LABEL row gives 0, where the constant
    // node gives 1.
    uint32_t unknown = uint32_t(-int32_t(integer_node(4, false)));
    struct Case {
        uint32_t t1, k1, t2, k2;
        int conform;
    };
    // Numeric types conform with each other whatever their kinds, and so do two LOGICAL or two
    // CHARACTER words. For LABEL the kind does count: 4 against 8 gives 0, and the word -1 does
    // not even match itself. A BOZ constant is accepted by INTEGER, but not by REAL or LOGICAL.
    const Case cases[] = {
        {DT_INTEGER, 1, DT_COMPLEX, 8, 1},
        {DT_INTEGER, 1, DT_REAL, 16, 1},
        {DT_DOUBLE, 0, DT_INTEGER, 2, 1},
        {DT_LOGICAL, 1, DT_LOGICAL, 8, 1},
        {DT_CHARACTER, 1, DT_CHARACTER, 4, 1},
        {DT_INTEGER, 4, DT_LOGICAL, 4, 0},
        {DT_CHARACTER, 1, DT_INTEGER, 4, 0},
        {DT_INTEGER, 4, DT_BOZ, 0, 1},
        {DT_REAL, 4, DT_BOZ, 0, 0},
        {DT_LOGICAL, 4, DT_BOZ, 0, 0},
        {DT_LABEL, 4, DT_LABEL, 4, 1},
        {DT_LABEL, 4, DT_LABEL, 8, 0},
        {DT_LABEL, uint32_t(-1), DT_LABEL, uint32_t(-1), 0},
        {DT_LABEL, four, DT_LABEL, 4, 1},
        {DT_LABEL, unknown, DT_LABEL, 4, 0},
        {DT_SUBROUTINE, 0, DT_SUBROUTINE, 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(types_conform(c.t1, c.k1, c.t2, c.k2), c.conform) << c.t1 << "," << c.k1 << " " << c.t2 << "," << c.k2;
}

// Stricter than conformance: INTEGER(4) and INTEGER(8) conform but are not the same data type.
TEST_F(TypeRules, SameDataType)
{
    Symbol *t = derived_type("t");
    struct Case {
        uint32_t t1, k1, t2, k2;
        int same;
    };
    // A kind word of 0 means the default kind, so INTEGER with 0 equals INTEGER(4), and DOUBLE
    // equals REAL(8). DT_INTEGER_OR_REAL nevertheless takes REAL(8) and refuses DT_DOUBLE.
    // Hollerith, unlike the descriptive classes, is also accepted as the second type, and the
    // REAL(2) pairing is refused in both orders.
    const Case cases[] = {
        {DT_INTEGER, 4, DT_INTEGER, 8, 0},
        {DT_INTEGER, 0, DT_INTEGER, 4, 1},
        {DT_DOUBLE, 0, DT_REAL, 8, 1},
        {DT_ANY_INTEGER, 0, DT_INTEGER, 8, 1},
        {DT_ANY_INTEGER, 0, DT_REAL, 4, 0},
        {DT_HOLLERITH, 0, DT_REAL, 2, 0},
        {DT_HOLLERITH, 0, DT_REAL, 16, 1},
        {DT_HOLLERITH, 0, DT_LOGICAL, 2, 1},
        {DT_HOLLERITH, 0, DT_COMPLEX, 4, 0},
        {DT_INTEGER, 4, DT_HOLLERITH, 0, 1},
        {DT_REAL, 2, DT_HOLLERITH, 0, 0},
        {DT_NUMERIC, 0, DT_COMPLEX, 16, 1},
        {DT_NUMERIC, 0, DT_LOGICAL, 4, 0},
        {DT_ANY_LOGICAL, 0, DT_LOGICAL, 2, 1},
        {DT_INTEGER_OR_REAL, 0, DT_REAL, 8, 1},
        {DT_INTEGER_OR_REAL, 0, DT_DOUBLE, 0, 0},
        {DT_INTEGER_REAL_DOUBLE_OR_CHARACTER, 0, DT_CHARACTER, 4, 1},
        {DT_INTEGER_REAL_DOUBLE_OR_CHARACTER, 0, DT_LOGICAL, 4, 0},
        // The descriptive classes count only as the first type.
        {DT_INTEGER, 8, DT_ANY_INTEGER, 0, 0},
        {DT_CLASS_STAR, 0, DT_CLASS_STAR, 0, 1},
        {DT_INTEGER, 4, DT_CLASS_STAR, 0, 0},
        {handle(t), 0, DT_INTEGER, 4, 0},
        {DT_INTEGER, 4, handle(t), 0, 0},
        {handle(t), 0, handle(t), 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(same_data_type(c.t1, c.k1, c.t2, c.k2), c.same) << c.t1 << "," << c.k1 << " " << c.t2 << "," << c.k2;
}

TEST_F(TypeRules, SequenceTypesMatchStructurally)
{
    // Each case builds two types named S, in two scopes, from the same
    // recipe with one difference on the second side.
    struct Side {
        // The defaults describe the reference type, S with a INTEGER and b REAL, so make({})
        // builds the side that the others are measured against.
        uint32_t flags = TF_SEQUENCE;
        bool pointer = false;
        bool swapped = false;
        bool extra = false;
        const char *second_name = "b";
    };
    auto make = [&](const Side &side) {
        Symbol *t = sequence_type("S", side.flags);
        // Swapping moves the names only. The first component stays INTEGER and the second REAL, so
        // the swapped type holds b INTEGER, a REAL: the types still agree position by position and
        // the names do not.
        const char *first = side.swapped ? side.second_name : "a";
        const char *second = side.swapped ? "a" : side.second_name;
        component(t, first, DT_INTEGER, 0, 0, CD_INTEGER4);
        component(t, second, DT_REAL, side.pointer ? ATTR_POINTER : 0, 0, CD_REAL4);
        if (side.extra) component(t, "c", DT_INTEGER);
        return t;
    };
    struct Case {
        const char *what;
        Side other;
        int match;
    };
    // Each inner brace fills Side in field order, and fields left out keep their defaults, so
    // {TF_BIND_C} changes the flags alone and {TF_SEQUENCE, false, true} only swaps the names.
    const Case cases[] = {
        {"identical components", {}, 1},
        {"a POINTER on one side", {TF_SEQUENCE, true}, 0},
        {"another component order", {TF_SEQUENCE, false, true}, 0},
        {"another component name", {TF_SEQUENCE, false, false, false, "z"}, 0},
        {"one more component", {TF_SEQUENCE, false, false, true}, 0},
        {"BIND(C) against SEQUENCE", {TF_BIND_C}, 0},
        {"neither SEQUENCE nor BIND(C)", {0}, 0},
    };
    for (const Case &c : cases) {
        // A fresh pair is built for each case, so nothing that a comparison stores in a type can
        // reach the next case.
        Symbol *one = make({});
        Symbol *two = make(c.other);
        EXPECT_EQ(seqtypes_match(one, two, nullptr, nullptr), c.match) << c.what;
        // Given handles of two distinct derived types, the general predicates must reach the same
        // answer as the structural comparison.
        EXPECT_EQ(types_conform(handle(one), 0, handle(two), 0), c.match) << c.what;
        EXPECT_EQ(same_data_type(handle(one), 0, handle(two), 0), c.match) << c.what;
    }
    // BIND(C) types match BIND(C) types; a type neither SEQUENCE nor
    // BIND(C) matches nothing, itself of another scope included.
    Symbol *c1 = make({TF_BIND_C});
    Symbol *c2 = make({TF_BIND_C});
    // The counterpart of the BIND(C) row above: with the flag on both sides the same components
    // match, so that row fails on the difference between the flags.
    EXPECT_EQ(seqtypes_match(c1, c2, nullptr, nullptr), 1);
    Symbol *p1 = make({0});
    Symbol *p2 = make({0});
    // The components are identical and the flags equal, so the 0 can come only from the lack of
    // SEQUENCE and BIND(C).
    EXPECT_EQ(seqtypes_match(p1, p2, nullptr, nullptr), 0);
    // Different names never match.
    Symbol *r = sequence_type("R");
    component(r, "a", DT_INTEGER, 0, 0, CD_INTEGER4);
    component(r, "b", DT_REAL, 0, 0, CD_REAL4);
    // R repeats the components of the reference type exactly, which leaves the type name as the
    // only difference.
    EXPECT_EQ(seqtypes_match(make({}), r, nullptr, nullptr), 0);
}

TEST_F(TypeRules, SequenceTypesWithRecursivePointersAndArrays)
{
    // Each type has a POINTER component of its own type: the pending lists
    // end the recursion.
    Symbol *n1 = sequence_type("NODE");
    component(n1, "v", DT_INTEGER);
    // The type has to exist before this component is added, because the component's type word is
    // the handle of the type itself.
    component(n1, "next", handle(n1), ATTR_POINTER);
    Symbol *n2 = sequence_type("NODE");
    component(n2, "v", DT_INTEGER);
    component(n2, "next", handle(n2), ATTR_POINTER);
    // Comparing the next components leads back to the pair n1, n2, which is still under
    // comparison. It is taken as matching there, and the outer comparison decides.
    EXPECT_EQ(seqtypes_match(n1, n2, nullptr, nullptr), 1);

    // Two types that point at each other, on both sides.
    Symbol *a1 = sequence_type("A"), *b1 = sequence_type("B");
    Symbol *a2 = sequence_type("A"), *b2 = sequence_type("B");
    component(a1, "to_b", handle(b1), ATTR_POINTER);
    component(b1, "to_a", handle(a1), ATTR_POINTER);
    component(a2, "to_b", handle(b2), ATTR_POINTER);
    component(b2, "to_a", handle(a2), ATTR_POINTER);
    // The walk goes from A1, A2 to B1, B2 and back to A1, A2. The pair met again is the one
    // already under comparison, so it counts as a match.
    EXPECT_EQ(seqtypes_match(a1, a2, nullptr, nullptr), 1);
    // The types met further down are compared as pairs: a pair met again
    // must be the pair under comparison.  On side two, A2 points at B2,
    // B2 at another A (A3), and A3 at another B (B3): when A1 is compared
    // with A3, B1 is already paired with B2, not with B3.
    Symbol *b2x = sequence_type("B"), *a3 = sequence_type("A"), *b3 = sequence_type("B");
    Symbol *a2x = sequence_type("A");
    component(a2x, "to_b", handle(b2x), ATTR_POINTER);
    component(b2x, "to_a", handle(a3), ATTR_POINTER);
    component(a3, "to_b", handle(b3), ATTR_POINTER);
    component(b3, "to_a", handle(a2x), ATTR_POINTER);
    // Side two is a ring of four types, A2, B2, A3, B3 and back to A2, against a ring of two on
    // side one. Unrolled, both give the same endless chain of A and B; the answer is 0 because A1
    // would have to stand for both A2 and A3.
    EXPECT_EQ(seqtypes_match(a1, a2x, nullptr, nullptr), 0);
    // Two references to the very same type are the same type.
    Symbol *a4 = sequence_type("A"), *b4 = sequence_type("B");
    component(a4, "to_b", handle(b4), ATTR_POINTER);
    component(b4, "to_a", handle(a1), ATTR_POINTER);
    // B4 points back to A1 and not to A4, so the walk ends by comparing A1 with itself. Identity
    // has to settle this before the pairs are consulted, since A1 is already paired with A4.
    EXPECT_EQ(seqtypes_match(a1, a4, nullptr, nullptr), 1);

    // Deferred-shape arrays match whatever bounds they hold; explicit
    // shapes compare their bounds.
    auto with_array = [&](uint8_t shape, int64_t upper) {
        Symbol *t = sequence_type("ARR");
        // Fortran allows a deferred shape on a component only if it is a POINTER or ALLOCATABLE,
        // so the attribute follows the shape. The explicit and assumed cases carry no POINTER and
        // differ only in shape or bounds.
        Symbol *c = component(t, "x", DT_REAL, shape == SHAPE_DEFERRED ? ATTR_POINTER : 0, 0, CD_REAL4);
        array_spec(c, 1, shape);
        c->ai->dims[0].lower = 1;
        // Stored for deferred shapes too, so that the pair with upper bounds 0 and 9 shows that
        // such leftover values are not compared.
        c->ai->dims[0].upper = upper;
        return t;
    };
    EXPECT_EQ(seqtypes_match(with_array(SHAPE_DEFERRED, 0), with_array(SHAPE_DEFERRED, 9), nullptr, nullptr), 1);
    EXPECT_EQ(seqtypes_match(with_array(SHAPE_EXPLICIT, 5), with_array(SHAPE_EXPLICIT, 5), nullptr, nullptr), 1);
    EXPECT_EQ(seqtypes_match(with_array(SHAPE_EXPLICIT, 5), with_array(SHAPE_EXPLICIT, 6), nullptr, nullptr), 0);
    // The bounds are equal here, 1 to 5 on both sides, so the shape alone makes the difference.
    EXPECT_EQ(seqtypes_match(with_array(SHAPE_EXPLICIT, 5), with_array(SHAPE_ASSUMED, 5), nullptr, nullptr), 0);

    // A CHARACTER length given by a constant expression is stored into the
    // component and compared.
    Symbol *s1 = sequence_type("STR");
    Symbol *c1 = component(s1, "t", DT_CHARACTER, 0, 0, CD_CHARACTER);
    // A negative length word refers to an expression node by its negated index, while c2 below
    // holds the plain length 8.
    c1->len = -int32_t(integer_node(8));
    Symbol *s2 = sequence_type("STR");
    Symbol *c2 = component(s2, "t", DT_CHARACTER, 0, 0, CD_CHARACTER);
    c2->len = 8;
    EXPECT_EQ(seqtypes_match(s1, s2, nullptr, nullptr), 1);
    // Must follow the comparison, which is what replaces the node reference with 8. The next
    // comparison then sets a plain 8 against 9.
    EXPECT_EQ(c1->len, 8);
    c2->len = 9;
    EXPECT_EQ(seqtypes_match(s1, s2, nullptr, nullptr), 0);
}

TEST_F(TypeRules, ExtensionsAndClassStar)
{
    Symbol *parent = derived_type("parent");
    Symbol *child = derived_type("child", parent);
    // A second level of extension makes the check climb more than one parent: parent accepts
    // grandchild, and grandchild does not accept parent.
    Symbol *grandchild = derived_type("grandchild", child);
    Symbol *other = derived_type("other");
    uint32_t p = handle(parent), c = handle(child), g = handle(grandchild), o = handle(other);
    struct Case {
        uint32_t t1, t2;
        int compatible;
    };
    // The first type is the one that accepts. An ancestor takes its extensions but not the
    // reverse, and CLASS(*) takes derived and intrinsic types when it comes first, while as the
    // second type it is accepted only by CLASS(*).
    const Case cases[] = {
        {p, c, 1}, {c, p, 0}, {p, g, 1}, {g, p, 0}, {p, o, 0}, {p, p, 1},
        {DT_CLASS_STAR, p, 1}, {DT_CLASS_STAR, DT_INTEGER, 1}, {p, DT_CLASS_STAR, 0},
        {DT_INTEGER, DT_CLASS_STAR, 0}, {DT_CLASS_STAR, DT_CLASS_STAR, 1}, {DT_REAL, DT_REAL, 1},
        {DT_REAL, p, 0},
    };
    for (const Case &x : cases) EXPECT_EQ(type_compatible(x.t1, 0, x.t2, 0), x.compatible) << x.t1 << " " << x.t2;
}

TEST_F(TypeRules, ParametersOfTheSameTypeAndOfExtensions)
{
    Symbol *t = derived_type("t");
    type_param(t, "k", TP_KIND);
    type_param(t, "n", TP_LEN);
    Symbol *e = derived_type("e", t);
    // The parameters of t are entered again for e, ahead of e's own m. That order lets the values
    // of k and n in e's vectors line up by position with those of t.
    type_param(e, "k", TP_KIND);
    type_param(e, "n", TP_LEN);
    type_param(e, "m", TP_LEN);
    uint32_t th = handle(t), eh = handle(e);
    Kind_param_ptr k4 = kinds({4}), k8 = kinds({8});
    // An assumed length is marked by its code, and the 0 beside it is only a filler value.
    Len_param_ptr n5 = lens({5}), n6 = lens({6}), star = lens({0}, {LEN_ASSUMED});
    // The first value is the inherited n and the second is m, so e5 means n = 5, m = 1. Comparing
    // with t looks at n and has no partner for m.
    Len_param_ptr e5 = lens({5, 1}), e6 = lens({6, 1});

    // The same type: equal parameters, a word of 0 on one side only differs.
    EXPECT_EQ(same_type_and_params(th, k4, n5, th, k4, n5), 1);
    EXPECT_EQ(same_type_and_params(th, k4, n5, th, k8, n5), 0);
    EXPECT_EQ(same_type_and_params(th, k4, n5, th, k4, n6), 0);
    // An assumed length agrees with a known one, here 5, whereas a missing length vector in the
    // next check does not.
    EXPECT_EQ(same_type_and_params(th, k4, n5, th, k4, star), 1);
    EXPECT_EQ(same_type_and_params(th, k4, n5, th, k4, 0), 0);
    EXPECT_EQ(same_type_and_params(th, k4, 0, th, 0, 0), 0);
    EXPECT_EQ(types_conform2(th, k4, n5, th, k4, 0), 0);
    EXPECT_EQ(types_conform2(th, k4, n5, th, k4, n5), 1);
    // Without lengths types_conform compares the KIND words as handles.
    EXPECT_EQ(types_conform(th, k4, th, k4), 1);
    EXPECT_EQ(types_conform(th, k4, th, k8), 0);

    // An extension: the parent's parameters compared by position.
    EXPECT_EQ(type_and_params_compatible(th, k4, n5, eh, k4, e5), 1);
    EXPECT_EQ(type_and_params_compatible(th, k4, n5, eh, k8, e5), 0);
    EXPECT_EQ(type_and_params_compatible(th, k4, n5, eh, k4, e6), 0);
    EXPECT_EQ(type_and_params_compatible(th, k4, star, eh, k4, e6), 1);
    // The values of k and n agree, so this fails on direction alone: an extension does not accept
    // its parent.
    EXPECT_EQ(type_and_params_compatible(eh, k4, e5, th, k4, n5), 0);
}

TEST_F(TypeRules, EntitiesAgainstNodes)
{
    Symbol *t = derived_type("t");
    type_param(t, "k", TP_KIND);
    type_param(t, "n", TP_LEN);
    Symbol *e = derived_type("e", t);
    // Here e adds no parameter of its own, so the same vectors k4, n5 and n6 serve for nodes of
    // either type.
    type_param(e, "k", TP_KIND);
    type_param(e, "n", TP_LEN);
    Kind_param_ptr k4 = kinds({4}), k8 = kinds({8});
    Len_param_ptr n5 = lens({5}), n6 = lens({6});
    Symbol *poly = entity("poly", S_VARIABLE, handle(t), handle(t));
    // This flag is the only difference between poly and plain apart from the name, so the rows
    // that pair them with the same node show what CLASS adds: poly takes an extension and plain
    // does not.
    poly->eeflags = EEATTR_CLASS;
    poly->kind = int32_t(k4);
    poly->len = int32_t(n5);
    Symbol *plain = entity("plain", S_VARIABLE, handle(t), handle(t));
    plain->kind = int32_t(k4);
    plain->len = int32_t(n5);
    Symbol *any = entity("any", S_VARIABLE, DT_CLASS_STAR, 0);
    // No kind word is set for this entity, yet it counts as REAL(4): the REAL(4) node is accepted
    // and the REAL(8) node refused.
    Symbol *real = entity("r", S_VARIABLE, DT_REAL, CD_REAL4);

    // A bare name leaf whose type, KIND and LEN words are the attributes set here, in the order
    // cdtype, type, kind, length.
    auto node = [](uint32_t type, uint32_t kind, uint32_t len, uint32_t flags = 0) {
        Inode n = PT_create(N_NAME, 0);
        expr_builder::set_attributes(n, {0, type, kind, len, 0, 0, flags});
        return n;
    };
    struct Case {
        const char *what;
        const Symbol *s;
        Inode n;
        // When 1, LEN values must agree as well: n = 6 against n = 5 is then refused, and accepted
        // when this is 0. KIND values count in both modes, and a node of e without them does not
        // fit k = 4.
        int lengths;
        int accepted;
    };
    const Case cases[] = {
        {"CLASS(t) <- e with equal KIND", poly, node(handle(e), k4, n5), 0, 1},
        {"CLASS(t) <- e with another KIND", poly, node(handle(e), k8, n5), 0, 0},
        {"CLASS(t) <- e, another LEN, lengths", poly, node(handle(e), k4, n6), 1, 0},
        {"CLASS(t) <- e, another LEN", poly, node(handle(e), k4, n6), 0, 1},
        {"CLASS(t) <- e without KIND values", poly, node(handle(e), 0, n5), 0, 0},
        {"CLASS(t) <- t", poly, node(handle(t), k4, n6), 0, 1},
        {"CLASS(t) <- t, another LEN, lengths", poly, node(handle(t), k4, n6), 1, 0},
        {"CLASS(t) <- REAL", poly, node(DT_REAL, 0, 0), 0, 0},
        {"TYPE(t) <- e", plain, node(handle(e), k4, n5), 0, 0},
        {"TYPE(t) <- t", plain, node(handle(t), k4, n6), 0, 1},
        {"TYPE(t) <- t, lengths", plain, node(handle(t), k4, n6), 1, 0},
        {"TYPE(t) <- CLASS(*)", plain, node(DT_CLASS_STAR, 0, 0), 0, 0},
        {"CLASS(*) <- REAL", any, node(DT_REAL, 4, 0), 1, 1},
        {"REAL <- REAL(8)", real, node(DT_REAL, 8, 0), 0, 0},
        {"REAL <- REAL(4)", real, node(DT_REAL, 4, 0), 0, 1},
    };
    for (const Case &c : cases) EXPECT_EQ(sym_is_type_compatible_with_node(c.s, c.n, c.lengths), c.accepted) << c.what;
}

TEST_F(TypeRules, ResultTypesOfProceduresAndNodes)
{
    Scope *unit = symbol_fixtures::unit_scope(global_scope, "SUB", PK_EXTERNAL);
    current_scope = unit;
    auto function = [&](const char *name, uint32_t type, int pkind, uint32_t flags = 0) {
        Symbol *f = entity(name, S_PROCEDURE, type, 0);
        f->pkind = uint8_t(pkind);
        f->flags = flags;
        return f;
    };
    Symbol *real_f = function("RF", DT_REAL, PK_EXTERNAL, ATTR_EXPLICIT_TYPE);
    // DT_SUBROUTINE on an implicit external stands for no type yet. Under Fortran's default
    // implicit rules the first letter settles it: XF is REAL and matches RF, and IF is INTEGER and
    // does not.
    Symbol *untyped_real = function("XF", DT_SUBROUTINE, PK_IMPLICIT_EXTERNAL);
    Symbol *untyped_int = function("IF", DT_SUBROUTINE, PK_IMPLICIT_EXTERNAL);
    // An explicit type makes DT_SUBROUTINE final, and so does being a module procedure for ZF
    // below. Both names would be REAL by their first letter, so their mismatch with RF shows that
    // neither is typed implicitly.
    Symbol *typed_sub = function("YS", DT_SUBROUTINE, PK_IMPLICIT_EXTERNAL, ATTR_EXPLICIT_TYPE);
    Symbol *module_f = function("ZF", DT_SUBROUTINE, PK_MODULE);
    EXPECT_EQ(is_same_proc_type(real_f, untyped_real), 1);
    EXPECT_EQ(is_same_proc_type(untyped_real, real_f), 1);
    // The type found for a comparison is not kept in the symbols: the check that follows still
    // finds IF and XF both without a type and so equal.
    EXPECT_EQ(is_same_proc_type(real_f, untyped_int), 0);
    // Two procedures of no type yet have the same type before either is
    // retyped.
    EXPECT_EQ(is_same_proc_type(untyped_int, untyped_real), 1);
    EXPECT_EQ(is_same_proc_type(untyped_int, real_f), 0);
    EXPECT_EQ(is_same_proc_type(real_f, typed_sub), 0);
    EXPECT_EQ(is_same_proc_type(real_f, module_f), 0);
    EXPECT_EQ(is_same_proc_type(typed_sub, module_f), 1);

    Inode a = build("xf");
    // The leaf starts with no type, as an undeclared procedure name does. Its letter x then gives
    // REAL, which is how it agrees with rf in either order.
    expr_builder::set_attributes(a, {0, DT_SUBROUTINE, 0, 0, 0, 0, 0});
    Inode b = build("rf");
    expr_builder::set_attributes(b, {0, DT_REAL, 0, 0, 0, 0, 0});
    Inode c = build("(call if)");
    expr_builder::set_attributes(c, {0, DT_SUBROUTINE, 0, 0, 0, 0, 0});
    EXPECT_EQ(is_same_data_or_proc_type(a, b), 1);
    EXPECT_EQ(is_same_data_or_proc_type(b, a), 1);
    // Only a name leaf is retyped.
    EXPECT_EQ(is_same_data_or_proc_type(c, b), 0);
}

TEST_F(TypeRules, StorageAssociationClasses)
{
    EXPECT_EQ(eq_class(CD_CHARACTER), EQ_CHARACTER);
    EXPECT_EQ(eq_class(CD_INTEGER4), EQ_NUMERIC);
    EXPECT_EQ(eq_class(CD_REAL8), EQ_NUMERIC);  // DOUBLE PRECISION
    EXPECT_EQ(eq_class(CD_COMPLEX4), EQ_NUMERIC);
    EXPECT_EQ(eq_class(CD_LOGICAL4), EQ_NUMERIC);
    // An eight-byte INTEGER and a UCS-4 character are not of default kind, so they belong to
    // neither the numeric nor the character storage class.
    EXPECT_EQ(eq_class(CD_INTEGER8), EQ_OTHER);
    EXPECT_EQ(eq_class(CD_UCS4), EQ_OTHER);

    // The default of 99 lies beyond the components of these types, so no POINTER is set unless an
    // index is given.
    auto type_of = [&](const std::string &name, const std::vector<uint32_t> &codes, uint32_t pointer_at = 99) {
        Symbol *t = derived_type(name);
        // Intrinsic components get DT_INTEGER as their type word whatever their code, so the
        // expected classes rest on the code: two CD_CHARACTER components make a character type.
        for (size_t k = 0; k < codes.size(); ++k)
            component(t, "c" + std::to_string(k), is_derived_type_code(codes[k]) ? codes[k] : DT_INTEGER,
                      k == pointer_at ? ATTR_POINTER : 0, 0, codes[k]);
        return t;
    };
    Symbol *numeric = type_of("num", {CD_INTEGER4, CD_REAL4});
    Symbol *mixed = type_of("mix", {CD_INTEGER4, CD_REAL4, CD_CHARACTER});
    Symbol *text = type_of("txt", {CD_CHARACTER, CD_CHARACTER});
    // Both components are of class EQ_OTHER, but a derived type made of them is classed as mixed.
    Symbol *other_first = type_of("oth", {CD_INTEGER8, CD_INTEGER8});
    // The codes are those of the numeric type, and the POINTER on the second component, index 1,
    // is what turns it into a mixed one.
    Symbol *with_pointer = type_of("ptr", {CD_INTEGER4, CD_REAL4}, 1);
    // A nested type counts by its own class: numeric beside REAL stays numeric, while the
    // character type beside REAL in the next one gives mixed.
    Symbol *nested = type_of("nest", {handle(numeric), CD_REAL4});
    Symbol *nested_text = type_of("nesttxt", {handle(text), CD_REAL4});
    struct Case {
        Symbol *t;
        int k;
    };
    for (const Case &c : {Case{numeric, EQ_NUMERIC}, Case{mixed, EQ_MIXED}, Case{text, EQ_CHARACTER},
                          Case{other_first, EQ_MIXED}, Case{with_pointer, EQ_MIXED}, Case{nested, EQ_NUMERIC},
                          Case{nested_text, EQ_MIXED}})
        EXPECT_EQ(eq_class(handle(c.t)), c.k) << strptr_to_charp(c.t->name);

    // A type that holds itself through an allocatable component is
    // classified once: met again it counts as mixed.
    Symbol *self = type_of("self", {CD_INTEGER4});
    component(self, "next", handle(self), ATTR_ALLOCATABLE, 0, handle(self));
    // The INTEGER component alone would make the type numeric, so the mixed result is due to next.
    EXPECT_EQ(eq_class(handle(self)), EQ_MIXED);
}

} // namespace
