// The layout of an instance of a parameterised derived type: kinds,
// lengths, bounds, counts and multipliers, sizes, offsets, nested
// instances, and the rules of types read from information files.
#include <gtest/gtest.h>

#include "death_test.h"
#include "constant_fold_driver.h"
#include "pdt_fixture.h"
#include "types/value_store.h"

#include <cstring>
#include "semantics/tp_value_stack.h"
#include "semantics/type_rules.h"
#include "symbols/intrinsic_names.h"

namespace {

using namespace pdt_fixture;

class Layout : public Pdt {
protected:
    void TearDown() override
    {
        EXPECT_EQ(tpvstack, nullptr) << "every establishment is undone";
        Pdt::TearDown();
    }
    // The words from 2 on of the instance laid out for the values.
    std::vector<int64_t> laid_out(Symbol *type, Kind_param_ptr kpp, Len_param_ptr lpp)
    {
        int64_t *v = create_dtp_vector(type, kpp, lpp, nullptr);
        std::vector<int64_t> w = slots(v);
        release_dtp_vector(type, v);
        return w;
    }
    Inode name(const char *text, Symbol *p) { return build(text, {{text, p}}); }
};

// TYPE c(n): CHARACTER(n) :: s (offset 0; size in slot 4, length in 5);
// INTEGER(8) :: i (offset in slot 6, size 8); size in slot 3.
TEST_F(Layout, CharacterLengthsOfAnInstance)
{
    Symbol *t = pdt("c", -3, 7);
    Symbol *n = type_param(t, "n", LEN, 2);
    Symbol *s = component(t, "s", DT_CHARACTER, 0, 0, CD_CHARACTER);
    s->len = word_of(name("n", n));
    s->comp.comp_size = -4;
    s->comp.len_dtpi = 5;
    Symbol *i = component(t, "i", DT_INTEGER, 0, 0, CD_INTEGER8);
    i->comp.comp_offset = -6;
    i->comp.comp_size = 8;
    struct Case {
        int64_t n;
        std::vector<int64_t> slots;
    } cases[] = {
        //  n  size  s: size length  i: offset
        {5, {5, 16, 5, 5, 8}},
        {-3, {-3, 8, 0, 0, 0}},  // a negative length is 0
        {0, {0, 8, 0, 0, 0}},
    };
    for (const Case &c : cases) EXPECT_EQ(laid_out(t, 0, lens({constant(c.n)})), c.slots) << c.n;
    // A length that is not known: no size, no offset after it.
    EXPECT_EQ(laid_out(t, 0, lens({expression(build("v", {{"v", entity("v")}}))})),
              (std::vector<int64_t>{TP_VALUE_NOT_KNOWN, -1, -1, LEN_NONE, 0}));
}

// TYPE a(l, m): INTEGER :: x(l:m, 2, m) at 0 (size in slot 4; bounds of
// dimension 1 in 5 and 6, its multiplier in 7; dimension 2's multiplier
// in 8; dimension 3's upper bound in 9 and multiplier in 10; count in 11,
// base in 12); INTEGER(1) :: b (offset in 13, size 1); size in slot 3; m
// in slot 15.
TEST_F(Layout, BoundsCountsAndMultipliers)
{
    Symbol *t = pdt("a", -3, 14);
    Symbol *l = type_param(t, "l", LEN, 2, CD_INTEGER8);
    Symbol *m = type_param(t, "m", LEN, 15, CD_INTEGER8);
    t->dt.dtp_size = 16;
    Symbol *x = component(t, "x", DT_INTEGER);
    x->comp.comp_size = -4;
    arrayinfo *ai = array_spec(x, 3, SHAPE_PARAMETERISED);
    ai->dims[0] = Dimension_entry{int64_t(name("l", l)), int64_t(name("m", m)), BOUND_COMPONENT_EXPR,
                                  BOUND_COMPONENT_EXPR, {5, 6, 7}};
    ai->dims[1] = Dimension_entry{1, 2, BOUND_IMPLICIT_ONE, BOUND_CONSTANT, {0, 0, 8}};
    ai->dims[2] = Dimension_entry{1, int64_t(name("m", m)), BOUND_IMPLICIT_ONE, BOUND_COMPONENT_EXPR, {0, 9, 10}};
    ai->component_words[0] = 11;
    ai->component_words[1] = 12;
    Symbol *b = component(t, "b", DT_INTEGER, 0, 0, CD_INTEGER1);
    b->comp.comp_offset = -13;
    b->comp.comp_size = 1;
    const int64_t big = INT64_MAX / 2, top = INT64_MAX, bottom = INT64_MIN;
    struct Case {
        const char *what;
        int64_t l, m;
        std::vector<int64_t> slots;
    } cases[] = {
        //      l  size  x: size lo hi mult mult hi mult count base  b: offset  m
        {"2:3", 2, 3, {2, 52, 48, 2, 3, 1, 2, 3, 4, 12, -8, 48, 3}},
        // An empty first dimension: no elements, multipliers 0 after it.
        {"3:2", 3, 2, {3, 4, 0, 3, 2, 1, 0, 2, 0, 0, -3, 0, 2}},
        // An extent, a count or a base beyond 64 bits is not known, and
        // the offsets after it neither.
        {"extent", bottom, top, {bottom, -1, -1, bottom, top, 1, 0, top, 0, -1, -1, 0, top}},
        {"count", -big, big, {-big, -1, -1, -big, big, 1, top, big, 0, -1, -big - 1, 0, big}},
    };
    for (const Case &c : cases) {
        std::vector<int64_t> w = laid_out(t, 0, lens({constant(c.l), constant(c.m)}));
        w.erase(w.begin() + 12);  // the unused slot 14
        EXPECT_EQ(w, c.slots) << c.what;
    }
}

// An element's size: a CHARACTER(10) array whose extent depends on n is
// 10 bytes an element, and its length slot holds 10.
TEST_F(Layout, CharacterArrayElementsAreTheirLengthEach)
{
    // TYPE w(n): CHARACTER(10) :: s(n) (size in slot 3, length in 5); size
    // in slot 4.
    Symbol *t = pdt("w", -4, 6);
    Symbol *n = type_param(t, "n", LEN, 2);
    Symbol *s = component(t, "s", DT_CHARACTER, 0, 0, CD_CHARACTER);
    s->len = 10;
    s->comp.comp_size = -3;
    s->comp.len_dtpi = 5;
    arrayinfo *ai = array_spec(s, 1, SHAPE_EXPLICIT_VARIABLE);
    ai->dims[0] = Dimension_entry{1, int64_t(name("n", n)), BOUND_IMPLICIT_ONE, BOUND_COMPONENT_EXPR, {0, 0, 0}};
    EXPECT_EQ(laid_out(t, 0, lens({constant(3)})), (std::vector<int64_t>{3, 30, 30, 10}));
}

// The element sizes recorded per instance: a REAL(k) component's is its
// kind's size, whatever its LEN word; an array of a parameterised type
// held in place is its elements' size times their count.
TEST_F(Layout, ElementSizes)
{
    // TYPE e(k): REAL(k) :: r (KIND in slot 3, cdtype 4, element size 5,
    // size 6); size in 7.
    Symbol *t = pdt("e", -7, 8);
    Symbol *k = type_param(t, "k", KIND, 2);
    Symbol *r = component(t, "r", DT_REAL, 0, 0, CD_REAL4);
    r->kind = word_of(name("k", k));
    r->len = int32_t(LEN_NONE);
    r->comp.kdtpi = 3;
    r->comp.icdtype_dtpi = 4;
    r->comp.elsize_dtpi = 5;
    r->comp.comp_size = -6;
    EXPECT_EQ(laid_out(t, kinds({8}), 0), (std::vector<int64_t>{8, 8, CD_REAL8, 8, 8, 8}));

    // TYPE q(n): CHARACTER(n) :: c (size in 3, length 4); size in 5.
    // TYPE g(j): TYPE(q(2)) :: x(3) (size in 3); INTEGER(j) :: i (KIND 4,
    // cdtype 5, offset in 6, size 4); size in 7.
    Symbol *q = pdt("q", -5, 6);
    Symbol *qn = type_param(q, "n", LEN, 2);
    Symbol *c = component(q, "c", DT_CHARACTER, 0, 0, CD_CHARACTER);
    c->len = word_of(name("n", qn));
    c->comp.comp_size = -3;
    c->comp.len_dtpi = 4;
    Symbol *g = pdt("g", -7, 8);
    Symbol *j = type_param(g, "j", KIND, 2);
    Symbol *x = component(g, "x", handle(q));
    x->len = int32_t(lens({constant(2)}));
    x->comp.comp_size = -3;
    array_spec(x, 1, SHAPE_EXPLICIT)->size = 3;
    Symbol *i = component(g, "i", DT_INTEGER, 0, 0, CD_INTEGER4);
    i->kind = word_of(name("j", j));
    i->comp.kdtpi = 4;
    i->comp.icdtype_dtpi = 5;
    i->comp.comp_offset = -6;
    i->comp.comp_size = 4;
    EXPECT_EQ(laid_out(g, kinds({4}), 0), (std::vector<int64_t>{4, 6, 4, CD_INTEGER4, 8, 12}));
}

// A kind that is no representation of the type: reported, the kind 0 and
// cdtype 3 taken on.
TEST_F(Layout, InvalidKindsOfComponents)
{
    // TYPE r(k): REAL(k) :: x (KIND in slot 3, cdtype in 4, offset 0,
    // size in 5); size in 6.
    Symbol *t = pdt("r", -6, 7);
    Symbol *k = type_param(t, "k", KIND, 2);
    Symbol *x = component(t, "x", DT_REAL, 0, 0, CD_REAL4);
    x->kind = word_of(name("k", k));
    x->comp.kdtpi = 3;
    x->comp.icdtype_dtpi = 4;
    x->comp.comp_size = -5;
    EXPECT_EQ(laid_out(t, kinds({8}), 0), (std::vector<int64_t>{8, 8, CD_REAL8, 8, 8}));
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(laid_out(t, kinds({3}), 0), (std::vector<int64_t>{3, 0, CD_INTEGER4, 4, 4}));
    ASSERT_EQ(numbers(), std::vector<int>{4951});
    EXPECT_EQ(recorded()[0].line, "Error: Derived type specification r(k=3) produces 3 for the KIND of "
                                  "REAL component x; that is not a valid representation method");
    // Without the cdtype slot the kind cannot be kept per instance.
    x->comp.icdtype_dtpi = 0;
    EXPECT_PANIC(laid_out(t, kinds({4}), 0), "Missing icdtype dtpi");
}

// TYPE node(k): TYPE(node(k)), POINTER :: next (element size in slot 3,
// its KIND handle in 8); REAL(k) :: v (offset 8, KIND in 4, cdtype in 5,
// size in 6); size in 7.
TEST_F(Layout, APointerToTheTypeItself)
{
    Symbol *t = pdt("node", -7, 8);
    Symbol *k = type_param(t, "k", KIND, 2);
    Symbol *next = component(t, "next", handle(t), ATTR_POINTER);
    next->kind = int32_t(kind_exprs({name("k", k)}));
    next->comp.kdtpi = 8;
    next->comp.elsize_dtpi = 3;
    t->dt.dtp_size = 9;
    next->comp.comp_size = 8;
    Symbol *v = component(t, "v", DT_REAL, 0, 0, CD_REAL4);
    v->kind = word_of(name("k", k));
    v->comp.comp_offset = 8;
    v->comp.kdtpi = 4;
    v->comp.icdtype_dtpi = 5;
    v->comp.comp_size = -6;
    // next's type parameters are the instance's: its element is the
    // instance itself, which is not laid out again.
    int64_t k8 = int32_t(kinds({8})), k4 = int32_t(kinds({4}));
    EXPECT_EQ(laid_out(t, kinds({8}), 0), (std::vector<int64_t>{8, 16, 8, CD_REAL8, 8, 16, k8}));
    EXPECT_EQ(t->dt.n_pdt_instances, 1);
    EXPECT_EQ(laid_out(t, kinds({4}), 0), (std::vector<int64_t>{4, 16, 4, CD_REAL4, 4, 16, k4}));
    EXPECT_EQ(t->dt.n_pdt_instances, 2);
}

// TYPE p(k, n): INTEGER(k) :: a (offset 0; KIND in 4, cdtype 5, size 6);
// CHARACTER(n) :: c (offset 7, size 8, length 9); size in 3.
// TYPE h(j): TYPE(p(4, j + 1)) :: x (its vector from slot 3, 10 words;
// size in 13); INTEGER(8) :: y (offset in 14, size 8); size in 15.
TEST_F(Layout, ComponentsOfParameterisedTypesHoldTheirInstances)
{
    Symbol *p = pdt("p", -3, 10);
    Symbol *pk = type_param(p, "k", KIND, 2);
    Symbol *pn = type_param(p, "n", LEN, 3);
    p->dt.type_size = -11;
    p->dt.dtp_size = 12;
    Symbol *a = component(p, "a", DT_INTEGER, 0, 0, CD_INTEGER4);
    a->kind = word_of(name("k", pk));
    a->comp.kdtpi = 4;
    a->comp.icdtype_dtpi = 5;
    a->comp.comp_size = -6;
    Symbol *c = component(p, "c", DT_CHARACTER, 0, 0, CD_CHARACTER);
    c->len = word_of(name("n", pn));
    c->comp.comp_offset = -7;
    c->comp.comp_size = -8;
    c->comp.len_dtpi = 9;
    // p's vector: 2 k, 3 n, 4..9 as above, 11 its size: 12 words.
    Symbol *h = pdt("h", -17, 18);
    Symbol *j = type_param(h, "j", LEN, 2);
    Symbol *x = component(h, "x", handle(p));
    x->kind = int32_t(kinds({4}));
    x->len = int32_t(lens({expression(build("(+ j 1)", {{"j", j}}))}));
    x->comp.kdtpi = 3;
    x->comp.comp_size = -15;
    Symbol *y = component(h, "y", DT_INTEGER, 0, 0, CD_INTEGER8);
    y->comp.comp_offset = -16;
    y->comp.comp_size = 8;
    int64_t *v = create_dtp_vector(h, 0, lens({constant(6)}), nullptr);
    //                      j  x's vector: mark len k n  a: kind cdtype size  c: offset size len  -  size
    EXPECT_EQ(slots(v), (std::vector<int64_t>{6, DTP_MARK, 12, 4, 7, 4, CD_INTEGER4, 4, 4, 7, 7, 0, 12,
                                              // x's size  y's offset  h's size
                                              12, 16, 24}));
    // p's instance (4, 7) is recorded with its vector.
    int64_t *nested = recorded_dtp_vector(p, kinds({4}), lens({constant(7)}));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(std::vector<int64_t>(nested, nested + 12), std::vector<int64_t>(v + 3, v + 15));
    release_dtp_vector(h, v);
}

// Types read from information files keep the file's constant offsets and
// sizes; a declared type whose recorded offset or size differs from the
// one computed is an internal error.
TEST_F(Layout, RecordedOffsetsAndSizes)
{
    // TYPE f(k): INTEGER(k) :: a (offset 0, KIND 3, cdtype 4, size 5);
    // INTEGER(1) :: b (offset 12, size 1); size 16.
    Symbol *t = pdt("f", 16, 6);
    Symbol *k = type_param(t, "k", KIND, 2);
    Symbol *a = component(t, "a", DT_INTEGER, 0, 0, CD_INTEGER4);
    a->kind = word_of(name("k", k));
    a->comp.kdtpi = 3;
    a->comp.icdtype_dtpi = 4;
    a->comp.comp_size = -5;
    Symbol *b = component(t, "b", DT_INTEGER, 0, 0, CD_INTEGER1);
    b->comp.comp_offset = 12;
    b->comp.comp_size = 1;
    EXPECT_PANIC(create_dtp_vector(t, kinds({4}), 0, nullptr), "Type f size 16 recalc 8 bad");
    // b's size in slot 5 instead: its offset is recomputed.
    a->comp.comp_size = 4;
    b->comp.comp_size = -5;
    EXPECT_PANIC(create_dtp_vector(t, kinds({4}), 0, nullptr), "Type f comp b offset recalc 4 bad 12");
    // Read from a file, the offsets and sizes hold.
    t->dt.type_flags |= TF_FROM_FILE;
    a->comp.comp_size = -5;
    b->comp.comp_size = 1;
    EXPECT_EQ(laid_out(t, kinds({8}), 0), (std::vector<int64_t>{8, 8, CD_INTEGER8, 8}));
    EXPECT_TRUE(recorded().empty());
}

// Information files are read as given: slots beyond the type's vector
// length grow the vector, and a type held in itself (a damaged file) is
// not laid out inside its own layout.
TEST_F(Layout, DamagedInformation)
{
    // TYPE g(k): INTEGER(k) :: a (KIND in slot 9, cdtype in 10, size in 11)
    // although its vector length says 4; size in slot 3.
    Symbol *t = pdt("g", -3, 4);
    t->dt.type_flags |= TF_FROM_FILE;
    Symbol *k = type_param(t, "k", KIND, 2);
    Symbol *a = component(t, "a", DT_INTEGER, 0, 0, CD_INTEGER4);
    a->kind = word_of(name("k", k));
    a->comp.kdtpi = 9;
    a->comp.icdtype_dtpi = 10;
    a->comp.comp_size = -11;
    EXPECT_EQ(dtp_vector_length(t), 12);
    EXPECT_EQ(laid_out(t, kinds({2}), 0), (std::vector<int64_t>{2, 2, 0, 0, 0, 0, 0, 2, CD_INTEGER2, 2}));

    // TYPE s(k): TYPE(s(k)) :: self, held in place with its vector from
    // slot 4 on.
    Symbol *s = pdt("s", -3, 20);
    s->dt.type_flags |= TF_FROM_FILE;
    Symbol *sk = type_param(s, "k", KIND, 2);
    Symbol *self = component(s, "self", handle(s));
    self->kind = int32_t(kind_exprs({name("k", sk)}));
    self->comp.kdtpi = 4;
    self->comp.comp_size = -3 - 100;
    std::vector<int64_t> w = laid_out(s, kinds({1}), 0);
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], -1);
}

} // namespace

namespace {

using namespace pdt_fixture;

class Default_values : public Layout {
protected:
    // TYPE t(k): INTEGER(k) :: i = k * 2 (KIND slot 3, cdtype 4, size 5,
    // default 6); REAL(k) :: r = 3 (KIND 7, cdtype 8, offset 9, size 10,
    // default 11); COMPLEX(8) :: z = (1.5, -2.5) (offset 12, size 16,
    // default 13); size in slot 14.
    void SetUp() override
    {
        Layout::SetUp();
        t = pdt("t", -14, 15);
        k = type_param(t, "k", KIND, 2);
        Symbol *i = component(t, "i", DT_INTEGER, 0, 0, CD_INTEGER4);
        i->kind = word_of(name("k", k));
        i->comp.kdtpi = 3;
        i->comp.icdtype_dtpi = 4;
        i->comp.comp_size = -5;
        i->comp.definit_dtpi = 6;
        i->comp.default_init = build("(* k 2)", {{"k", k}});
        r = component(t, "r", DT_REAL, 0, 0, CD_REAL4);
        r->kind = word_of(name("k", k));
        r->comp.kdtpi = 7;
        r->comp.icdtype_dtpi = 8;
        r->comp.comp_offset = -9;
        r->comp.comp_size = -10;
        r->comp.definit_dtpi = 11;
        r->comp.default_init = build("3");
        z = component(t, "z", DT_COMPLEX, 0, 0, CD_COMPLEX8);
        z->kind = 8;
        z->comp.comp_offset = -12;
        z->comp.comp_size = 16;
        z->comp.definit_dtpi = 13;
        z->comp.default_init = build("(cplx 1.5D0 (- 2.5D0))");
    }
    Symbol *t = nullptr, *k = nullptr, *r = nullptr, *z = nullptr;
};

TEST_F(Default_values, ValuesInTheWordOrInARecord)
{
    uint8_t *image = nullptr;
    int64_t *v = create_dtp_vector(t, kinds({8}), 0, &image);
    double real8 = 3.0;
    int64_t bits = 0;
    std::memcpy(&bits, &real8, sizeof real8);
    //                        k  i: kind cdtype size value  r: kind cdtype offset size value  z: offset record  size
    EXPECT_EQ(slots(v), (std::vector<int64_t>{8, 8, CD_INTEGER8, 8, 16, 8, CD_REAL8, 8, 8, bits, 16, 1, 32}));
    ASSERT_EQ(n_pdt_default_init_values, 1);
    const double *parts = static_cast<const double *>(definit_dtpi_value_ptr(z, CD_COMPLEX8, v));
    EXPECT_EQ(parts[0], 1.5);
    EXPECT_EQ(parts[1], -2.5);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(image, image + 15), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    // The single-precision instance holds its value in the low bytes.
    int64_t *w = create_dtp_vector(t, kinds({4}), 0, nullptr);
    float real4 = 3.0f;
    int64_t low = 0;
    std::memcpy(&low, &real4, sizeof real4);
    EXPECT_EQ(w[6], 8);
    EXPECT_EQ(w[11], low);
    EXPECT_EQ(w[13], 2);
    EXPECT_TRUE(recorded().empty());
}

// An extension whose parent has a default held in a record and which adds
// another: both bytes are set, in one image as long as its vector.
TEST_F(Default_values, AnExtensionsImageHoldsItsParentsRecords)
{
    Symbol *e = pdt("e", -17, 18, t);
    Symbol_cell *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{k, nullptr};
    e->dt.type_params = cell;
    e->dt.n_kind_params = 1;
    Symbol *s = component(e, "s", DT_CHARACTER, 0, 0, CD_CHARACTER);
    s->len = 3;
    s->comp.comp_offset = -15;
    s->comp.comp_size = 3;
    s->comp.definit_dtpi = 16;
    s->comp.default_init = build("'ab'");
    uint8_t *image = nullptr;
    int64_t *v = create_dtp_vector(e, kinds({8}), 0, &image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(v[1], 18);
    EXPECT_EQ(image[13], 1);
    EXPECT_EQ(image[16], 1);
    EXPECT_EQ(std::string(static_cast<const char *>(definit_dtpi_value_ptr(s, CD_CHARACTER, v)), 3), "ab ");
    EXPECT_EQ(recorded().size(), 0u);
}

TEST_F(Default_values, ArrayDefaultsAgainstTheInstancesShape)
{
    // TYPE a(n): INTEGER :: x(n) = [1, 2, 3] (size in slot 3, upper
    // bound 4, default 5); size in 6; n a KIND parameter.
    Symbol *a = pdt("a", -6, 7);
    Symbol *n = type_param(a, "n", KIND, 2);
    Symbol *x = component(a, "x", DT_INTEGER, 0, 0, CD_INTEGER4);
    x->comp.comp_size = -3;
    x->comp.definit_dtpi = 5;
    arrayinfo *ai = array_spec(x, 1, SHAPE_EXPLICIT_VARIABLE);
    ai->dims[0] = Dimension_entry{1, int64_t(name("n", n)), BOUND_IMPLICIT_ONE, BOUND_COMPONENT_EXPR, {0, 4, 0}};
    x->comp.default_init = build("(array 1 2 3)");
    // Each instance checks the value (a fixed shape for a shape that
    // depends on n is questionable).
    int64_t *v = create_dtp_vector(a, kinds({3}), 0, nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{4947});
    EXPECT_EQ(v[5], int64_t(reinterpret_cast<intptr_t>(get_valuep(x->comp.default_init))));
    recorded().clear();
    create_dtp_vector(a, kinds({4}), 0, nullptr);
    ASSERT_EQ(numbers(), (std::vector<int>{4948, 4947}));
    EXPECT_EQ(recorded()[0].line, "Error: For type and type parameters a(n=4), dimension 1 of component x has extent 4 "
                                  "but that dimension of its default value has extent 3");
}

// A default value the evaluator leaves not constant: not known for a type
// read from a file (the compiler accepted it), the end of the run for a
// declared type.
TEST_F(Default_values, DefaultsThatAreNotConstant)
{
    Symbol *i = t->dt.first_component;
    // An array constructor whose type specifier's length is a variable
    // (a length selector is no constant expression): the evaluation
    // succeeds and leaves it not constant.
    i->comp.default_init = build("(array (#18 (kw len n)) 'a')", {{"n", entity("n")}});
    EXPECT_FATAL(create_dtp_vector(t, kinds({8}), 0, nullptr),
                 "Invalid default initialisation expression for component i of type t");
    t->dt.type_flags |= TF_FROM_FILE;
    int64_t *v = create_dtp_vector(t, kinds({8}), 0, nullptr);
    EXPECT_EQ(v[6], TP_VALUE_NOT_KNOWN);
    EXPECT_EQ(v[14], 32);
    EXPECT_TRUE(recorded().empty());
}

} // namespace
