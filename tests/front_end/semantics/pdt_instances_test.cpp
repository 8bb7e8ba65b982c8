// The instances of parameterised derived types: the instance list, vectors
// copied or laid out afresh, the parent's instance, the shapes of
// components in an instance, default values and the kind handle of a
// vector.
#include <gtest/gtest.h>

#include <cstring>

#include "death_test.h"
#include "expr/expr.h"
#include "pdt_fixture.h"
#include "semantics/tp_value_stack.h"
#include "semantics/type_rules.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"

namespace {

using namespace pdt_fixture;

// TYPE t(k, n): INTEGER(k) :: a; CHARACTER(n) :: c.  Slots: 2 k, 3 n, 4 the
// size; a's KIND 5, cdtype 6, size 7 (at offset 0); c's offset 8, size 9,
// length 10.
class Instances : public Pdt {
protected:
    void SetUp() override
    {
        Pdt::SetUp();
        t = pdt("t", -4, 11);
        k = type_param(t, "k", KIND, 2);
        n = type_param(t, "n", LEN, 3);
        Symbol *a = component(t, "a", DT_INTEGER, 0, 0, CD_INTEGER4);
        a->kind = word_of(build("k", {{"k", k}}));
        a->comp.kdtpi = 5;
        a->comp.icdtype_dtpi = 6;
        a->comp.comp_size = -7;
        c = component(t, "c", DT_CHARACTER, 0, 0, CD_CHARACTER);
        c->len = word_of(build("n", {{"n", n}}));
        c->comp.comp_offset = -8;
        c->comp.comp_size = -9;
        c->comp.len_dtpi = 10;
        k8 = kinds({8});
        n5 = lens({constant(5)});
    }
    void TearDown() override
    {
        EXPECT_EQ(tpvstack, nullptr) << "every establishment is undone";
        Pdt::TearDown();
    }
    Symbol *t = nullptr, *k = nullptr, *n = nullptr, *c = nullptr;
    Kind_param_ptr k8 = 0;
    Len_param_ptr n5 = 0;
};

const std::vector<int64_t> T_8_5 = {8, 5, 16, 8, CD_INTEGER8, 8, 8, 5, 5};

TEST_F(Instances, CopiesOfAKindOnlyInstanceAndFreshLayoutsWithLengths)
{
    // A kind handle alone: the first vector is the recorded one, the next
    // a copy (no layout).
    int64_t *first = create_dtp_vector(t, k8, 0, nullptr);
    EXPECT_EQ(recorded_dtp_vector(t, k8, 0), first);
    // The copy evaluates nothing: c's length tree keeps what it holds.
    Inode length = expression_of(c->len);
    tree_node(length)->type = DT_UNKNOWN;
    int64_t *second = create_dtp_vector(t, k8, 0, nullptr);
    EXPECT_EQ(tree_node(length)->type, uint32_t(DT_UNKNOWN));
    EXPECT_NE(second, first);
    EXPECT_EQ(std::vector<int64_t>(second, second + 11), std::vector<int64_t>(first, first + 11));
    // Without lengths n has no value: c's length is not known, nor its
    // size and the instance's.
    EXPECT_EQ(slots(first), (std::vector<int64_t>{8, 0, -1, 8, CD_INTEGER8, 8, 8, -1, LEN_NONE}));
    release_dtp_vector(t, second);

    // With a length handle the layout runs again and the vector is the
    // caller's; the recorded one stays.
    int64_t *laid = create_dtp_vector(t, k8, n5, nullptr);
    EXPECT_EQ(slots(laid), T_8_5);
    EXPECT_EQ(recorded_dtp_vector(t, k8, n5), laid);
    tree_node(length)->type = DT_UNKNOWN;
    int64_t *again = create_dtp_vector(t, kinds({8}), lens({constant(5)}), nullptr);
    EXPECT_EQ(tree_node(length)->type, uint32_t(DT_INTEGER));
    EXPECT_NE(again, laid);
    EXPECT_EQ(slots(again), T_8_5);
    EXPECT_EQ(recorded_dtp_vector(t, k8, n5), laid);
    release_dtp_vector(t, again);
    EXPECT_EQ(t->dt.n_pdt_instances, 2);

    // The instance (0, 0) is recorded like any other, but asked for by
    // its handles it has no vector.
    int64_t *none = create_dtp_vector(t, 0, 0, nullptr);
    EXPECT_EQ(recorded_dtp_vector(t, 0, 0), none);
    EXPECT_EQ(maybe_dtp_for_unique_kind_len(t, 0, 0), nullptr);
    EXPECT_EQ(t->dt.n_pdt_instances, 3);
    // Equal values under other handles get the recorded handles back.
    uint32_t kpp = kinds({8}), lpp = lens({constant(5)});
    maybe_add_unique_tp_to_type(t, &kpp, &lpp, nullptr, nullptr);
    EXPECT_EQ(kpp, k8);
    EXPECT_EQ(lpp, n5);
    EXPECT_EQ(maybe_add_unique_kind_to_type(t, kinds({8})), k8);
    EXPECT_TRUE(recorded().empty());
}

// A request without lengths is not handed the vector of an instance that
// has them (its LEN values would be the request's).
TEST_F(Instances, AKindHandleAloneIsNotGivenAnInstancesLengths)
{
    int64_t *with_lengths = create_dtp_vector(t, k8, n5, nullptr);
    EXPECT_EQ(with_lengths[3], 5);
    int64_t *without = create_dtp_vector(t, k8, 0, nullptr);
    EXPECT_EQ(without[3], 0);
    EXPECT_EQ(without[10], LEN_NONE);
    EXPECT_EQ(recorded_dtp_vector(t, k8, 0), without);
}

// TYPE, EXTENDS(t) :: e(m): m in slot 11; INTEGER(m) :: z, its KIND in slot
// 12, cdtype in 13, offset in 14, size in 15; e's size in slot 16.
TEST_F(Instances, AnExtensionRecordsItsParentsInstance)
{
    // e's list holds t's parameters first.
    Symbol *e = pdt("e", -16, 17, t);
    for (Symbol_cell *cell = t->dt.type_params; cell; cell = cell->next) {
        Symbol_cell *copy = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *copy = Symbol_cell{cell->sym, nullptr};
        Symbol_cell **end = &e->dt.type_params;
        while (*end) end = &(*end)->next;
        *end = copy;
    }
    e->dt.n_kind_params = 1;
    e->dt.n_len_params = 1;
    Symbol *m = type_param(e, "m", KIND, 11);
    Symbol *z = component(e, "z", DT_INTEGER, 0, 0, CD_INTEGER4);
    z->kind = word_of(build("m", {{"m", m}}));
    z->comp.kdtpi = 12;
    z->comp.icdtype_dtpi = 13;
    z->comp.comp_offset = -14;
    z->comp.comp_size = -15;

    // e(8, 5, 2): the parent's instance t(8, 5) is recorded and laid out.
    Kind_param_ptr km = kinds({8, 2});
    int64_t *v = create_dtp_vector(e, km, n5, nullptr);
    EXPECT_EQ(slots(v), (std::vector<int64_t>{8, 5, 0, 8, CD_INTEGER8, 8, 8, 5, 5, 2, 2, CD_INTEGER2, 14, 2, 16}));
    ASSERT_EQ(t->dt.n_pdt_instances, 1);
    EXPECT_TRUE(eq_kind_params(t->dt.pdt_instance_kpp[0], k8));
    EXPECT_TRUE(eq_len_params(t->dt.pdt_instance_lpp[0], n5));
    EXPECT_EQ(slots(t->dt.pdt_instance_dtp[0]), T_8_5);

    // Without lengths the parent's instance has none either.
    uint32_t kpp = kinds({4, 1}), lpp = 0;
    maybe_add_unique_tp_to_type(e, &kpp, &lpp, nullptr, nullptr);
    ASSERT_EQ(t->dt.n_pdt_instances, 2);
    EXPECT_EQ(get_kind_param(t->dt.pdt_instance_kpp[1], 1), 4);
    EXPECT_EQ(t->dt.pdt_instance_lpp[1], 0u);
    EXPECT_NE(t->dt.pdt_instance_dtp[1], nullptr);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(Instances, ComponentShapesInAnInstance)
{
    // TYPE s(lo, hi): INTEGER :: x(lo:hi, 3, j) with j neither constant
    // nor held in a slot.
    Symbol *s = pdt("s", -6, 8);
    Symbol *lo = type_param(s, "lo", LEN, 2);
    Symbol *hi = type_param(s, "hi", LEN, 3);
    Symbol *x = component(s, "x", DT_INTEGER);
    arrayinfo *ai = array_spec(x, 3, SHAPE_EXPLICIT_VARIABLE);
    ai->dims[0] = Dimension_entry{int64_t(build("lo", {{"lo", lo}})), int64_t(build("hi", {{"hi", hi}})),
                                  BOUND_COMPONENT_EXPR, BOUND_COMPONENT_EXPR, {4, 5, 0}};
    ai->dims[1] = Dimension_entry{1, 3, BOUND_IMPLICIT_ONE, BOUND_CONSTANT, {0, 0, 0}};
    ai->dims[2] = Dimension_entry{1, int64_t(build("j", {{"j", entity("j")}})), BOUND_CONSTANT,
                                  BOUND_EXPRESSION, {0, 0, 0}};
    struct Case {
        int64_t lo, hi, extent;
    } cases[] = {{1, 4, 4}, {-2, 2, 5}, {5, 1, 0}};
    for (const Case &c : cases) {
        Shapeptr sh = component_shape_with_tp(x, s, 0, lens({constant(c.lo), constant(c.hi)}));
        ASSERT_EQ(rank_from_shape(sh), 3);
        EXPECT_EQ(extent_intrinsic(sh, 1), c.extent) << c.lo << ":" << c.hi;
        EXPECT_EQ(extent_intrinsic(sh, 2), 3);
        EXPECT_EQ(extent_intrinsic(sh, 3), -1);
    }
    // A bound that is not constant for the instance is not read as its
    // slot's word (minus the bound's node).
    Inode var = build("v", {{"v", entity("v")}});
    Shapeptr sh = component_shape_with_tp(x, s, 0, lens({expression(var), constant(3)}));
    EXPECT_EQ(extent_intrinsic(sh, 1), -1);
    // An extent beyond 64 bits is not known.
    sh = component_shape_with_tp(x, s, 0, lens({constant(-INT64_MAX), constant(INT64_MAX)}));
    EXPECT_EQ(extent_intrinsic(sh, 1), -1);
}

TEST_F(Instances, VectorsOfNodesAndKindHandlesOfVectors)
{
    Symbol *plain = pdt("plain", 8, 0);
    plain->dt.type_align = 4;
    Inode node = build("1");
    SET_TYPE_INFO(node, handle(plain), handle(plain), 0, 0, 0);
    EXPECT_EQ(dtp_for_node_kind_len(node), nullptr);
    SET_TYPE_INFO(node, handle(t), handle(t), 0, 0, 0);
    EXPECT_EQ(dtp_for_node_kind_len(node), nullptr);
    int64_t *v = create_dtp_vector(t, k8, n5, nullptr);
    SET_TYPE_INFO(node, handle(t), handle(t), k8, n5, 0);
    EXPECT_EQ(dtp_for_node_kind_len(node), v);
    SET_TYPE_INFO(node, handle(t), handle(t), kinds({2}), n5, 0);
    EXPECT_PANIC(dtp_for_node_kind_len(node), "Missing dtp for kind?");

    // The kind handle of a vector's KIND values is the one new_kind_params
    // gives for them.
    EXPECT_EQ(kind_from_dtp(t, v), k8);
    EXPECT_EQ(kind_from_dtp(plain, v), 0u);
}

TEST_F(Instances, DefaultValuesOfAnInstance)
{
    // Component d: INTEGER scalar (its value in the word), COMPLEX(8)
    // scalar (a record), and CHARACTER and COMPLEX(8) arrays (the word is
    // the element buffer, whatever the cdtype).
    Symbol *d = component(t, "d", DT_INTEGER);
    d->comp.definit_dtpi = 11;
    t->dt.dtp_size = 12;
    std::vector<int64_t> v = {DTP_MARK, 12, 8, 5, 16, 8, CD_INTEGER8, 8, 8, 5, 5, 42};
    EXPECT_EQ(*static_cast<int64_t *>(definit_dtpi_value_ptr(d, CD_INTEGER4, v.data())), 42);
    static double parts[2] = {1.5, -2.5};
    int32_t number = add_pdt_default_init_value(parts, CD_COMPLEX8, 1, 16);
    v[11] = number;
    EXPECT_EQ(definit_dtpi_value_ptr(d, CD_COMPLEX8, v.data()), parts);
    v[11] = number + 1;
    EXPECT_PANIC(definit_dtpi_value_ptr(d, CD_COMPLEX8, v.data()), "pdtc_indirect_definit_value 2 out of range");
    array_spec(d, 1, SHAPE_EXPLICIT)->size = 2;
    static char buffer[6] = "ab cd";
    v[11] = int64_t(reinterpret_cast<intptr_t>(buffer));
    for (uint32_t code : {uint32_t(CD_CHARACTER), uint32_t(CD_COMPLEX8), uint32_t(CD_INTEGER4)})
        EXPECT_EQ(definit_dtpi_value_ptr(d, code, v.data()), &v[11]) << code;
}

} // namespace
