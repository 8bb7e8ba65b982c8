// Derived types in the size, alignment, description and value-copy rules:
// fixed-size types, parameterised types through the instances recorded in
// their cache (dtp vectors), nested vectors, parent types, and the exact
// bytes of derived values.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/type_codes.h"
#include "core/alloc.h"
#include "death_test.h"
#include "kind_state.h"
#include "types/kinds.h"
#include "core/parse_tree.h"
#include "types/sizes.h"
#include "symbol_fixtures.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/type_rules.h"
#include "core/type_spec.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

#define EXPECT_INTERNAL(stmt, text) EXPECT_PANIC((message_stream = stderr, stmt), text)

using symbol_fixtures::sym;


class DerivedSizes : public symbol_fixtures::Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        set_byte_kinds();
        set_default_kinds();
        module = symbol_fixtures::named_scope(global_scope, SCOPE_MODULE, "m", S_MODULE);
        static FILE *quiet = std::fopen("/dev/null", "w");
        if (quiet) message_stream = quiet;
    }
    void TearDown() override
    {
        for (Symbol *t : types) {
            // The vectors the layouts made are the heap's; the test's own
            // are kept in `vectors`.
            for (int32_t i = 0; i < t->dt.n_pdt_instances; ++i) {
                int64_t *v = t->dt.pdt_instance_dtp[i];
                bool own = std::any_of(vectors.begin(), vectors.end(),
                                       [v](const std::vector<int64_t> &w) { return w.data() == v; });
                if (!own) std::free(v);
            }
            std::free(t->dt.pdt_instance_kpp);
            std::free(t->dt.pdt_instance_lpp);
            std::free(t->dt.pdt_instance_dtp);
            std::free(t->dt.pdt_instance_init);
        }
        for (Symbol_cell *c : cells) std::free(c);
        message_stream = stderr;
        Symbols::TearDown();
    }

    // A derived type of a recorded size and alignment.
    Symbol *type(const std::string &name, int64_t size, int32_t alignment = 0)
    {
        Symbol *t = sym(name, S_TYPE, module);
        t->dt.type_size = size;
        t->dt.type_align = alignment;
        types.push_back(t);
        return t;
    }
    // A component appended to a type's storage order.
    Symbol *component(Symbol *owner, const std::string &name, uint32_t type, uint32_t cdtype,
                      int32_t len = 0, uint32_t flags = 0)
    {
        Symbol *c = sym(name, S_COMPONENT, nullptr);
        c->type = type;
        c->cdtype = cdtype;
        c->len = len;
        c->flags = flags;
        c->comp.owner = owner;
        Symbol **end = &owner->dt.first_component;
        while (*end) end = &(*end)->comp.next_component;
        *end = c;
        return c;
    }
    // A type parameter (1 KIND, 2 LEN) appended to a type's list.
    Symbol *param(Symbol *owner, const std::string &name, uint8_t kind, int32_t dtpi)
    {
        Symbol *p = sym(name, S_TYPE_PARAM, nullptr);
        p->type = DT_INTEGER;  // a type parameter is an INTEGER
        p->cdtype = CD_INTEGER4;
        p->tparam.param_kind = kind;
        p->tparam.dtpi = dtpi;
        Symbol_cell *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *cell = Symbol_cell{p, nullptr};
        cells.push_back(cell);
        Symbol_cell **end = &owner->dt.type_params;
        while (*end) end = &(*end)->next;
        *end = cell;
        if (kind == 1) ++owner->dt.n_kind_params;
        else ++owner->dt.n_len_params;
        return p;
    }
    // A dtp vector kept for the test; its length word is set.
    int64_t *vector(std::vector<int64_t> words)
    {
        words[1] = int64_t(words.size());
        vectors.push_back(std::move(words));
        return vectors.back().data();
    }
    // Records an instance of a type with its vector.
    void instance(Symbol *t, uint32_t kpp, uint32_t lpp, int64_t *dtp)
    {
        t->dt.dtp_size = int32_t(dtp[1]);
        maybe_add_unique_tp_to_type(t, &kpp, &lpp, dtp, nullptr);
    }

    Scope *module = nullptr;
    std::vector<Symbol *> types;
    std::vector<Symbol_cell *> cells;
    std::vector<std::vector<int64_t>> vectors;
};

Symptr handle(const Symbol *s) { return find_symptr(s); }

Kind_param_ptr kinds(std::vector<int64_t> values)
{
    auto *v = static_cast<Kind_param *>(malloc90(values.size() * sizeof(Kind_param)));
    for (size_t i = 0; i < values.size(); ++i) v[i] = Kind_param{0, values[i]};
    return new_kind_params(int32_t(values.size()), v);
}

Len_param_ptr lens(std::vector<Len_param> values)
{
    auto *v = static_cast<Len_param *>(malloc90(values.size() * sizeof(Len_param)));
    for (size_t i = 0; i < values.size(); ++i) v[i] = values[i];
    return new_len_params(int32_t(values.size()), v);
}

Inode node_of(uint32_t type, uint32_t kind, uint32_t length, uint32_t cdtype = 0)
{
    Inode n = PT_create(114, 0);
    SET_TYPE_INFO(n, cdtype, type, kind, length, 0);
    return n;
}

// Fixed-size types: the recorded size and alignment, and the alignment of
// their components.
TEST_F(DerivedSizes, FixedSizeTypes)
{
    // TYPE mixed: INTEGER(1), REAL(8), CHARACTER*3 (not SEQUENCE).
    Symbol *mixed = type("mixed", 24, 8);
    component(mixed, "i", DT_INTEGER, 1);
    component(mixed, "r", DT_REAL, 5);
    component(mixed, "c", DT_CHARACTER, 10, 3);
    // A SEQUENCE type of INTEGER(2) and CHARACTER*5.
    Symbol *seq = type("seq", 8, 2);
    seq->dt.type_flags = TF_SEQUENCE;
    component(seq, "h", DT_INTEGER, 2);
    component(seq, "s", DT_CHARACTER, 10, 5);
    // A type nesting seq, and one with an ALLOCATABLE CHARACTER component.
    Symbol *outer = type("outer", 12, 2);
    component(outer, "b", DT_INTEGER, 1);
    component(outer, "q", handle(seq), 0);
    Symbol *holder = type("holder", 16, 8);
    component(holder, "a", DT_CHARACTER, 10, -2, ATTR_ALLOCATABLE);
    struct Case {
        Symbol *t;
        int64_t size, worst, aligned13;
    };
    for (const Case &c : std::vector<Case>{{mixed, 24, 8, 16}, {seq, 8, 2, 14}, {outer, 12, 2, 14},
                                           {holder, 16, 8, 16}}) {
        const char *name = strptr_to_charp(c.t->name);
        EXPECT_EQ(cdtype_size(handle(c.t), 0), c.size) << name;
        EXPECT_EQ(cdtype_kind_len_size(handle(c.t), 0, 0), c.size) << name;
        EXPECT_EQ(worst_filler_of(handle(c.t), 0, 0, nullptr), c.worst) << name;
        EXPECT_EQ(align(13, handle(c.t), 0, 0, nullptr, 0), c.aligned13) << name;
        EXPECT_EQ(align(13, handle(c.t), 0, 0, nullptr, 1), 16) << name;
    }
    // Entities of a fixed-size type.
    Symbol *x = sym("x", S_VARIABLE, nullptr);
    x->type = handle(mixed);
    EXPECT_EQ(array_element_size(x), 24);
    EXPECT_EQ(storage_size(x), 24);
    arrayinfo ai{};
    ai.rank = 1;
    ai.size = 10;
    ai.shape_kind = 1;
    x->ai = &ai;
    EXPECT_EQ(storage_size(x), 240);
    EXPECT_EQ(dtp_array_element_size(component(outer, "m", handle(mixed), 0), nullptr), 24);
    // A value of a type of size 0 is 0 bytes; a type whose alignment was
    // never recorded cannot be aligned.
    Symbol *empty = type("empty", 0);
    Inode n = node_of(handle(empty), 0, 0);
    EXPECT_EQ(node_datum_size(n), 0);
    EXPECT_INTERNAL(align(3, handle(empty), 0, 0, nullptr, 0), "Type alignment not set");
}

// A parameterised type
//   TYPE t(k, n): INTEGER(k) :: a; CHARACTER(n) :: c
// word 2 k, word 3 n, word 4 the size, word 5 a's cdtype, word 6 c's length.
class Parameterised : public DerivedSizes {
protected:
    void SetUp() override
    {
        DerivedSizes::SetUp();
        t = type("t", -4);
        param(t, "k", 1, 2);
        param(t, "n", 2, 3);
        a = component(t, "a", DT_INTEGER, 0);
        a->comp.icdtype_dtpi = 5;
        c = component(t, "c", DT_CHARACTER, 10);
        c->comp.len_dtpi = 6;
        k8 = kinds({8});
        k4 = kinds({4});
        n5 = lens({{LEN_CONSTANT, 5}});
        instance(t, k8, n5, vector({DTP_MARK, 0, 8, 5, 16, 14, 5}));
        instance(t, k4, n5, vector({DTP_MARK, 0, 4, 5, 12, 3, 5}));
    }
    Symbol *t = nullptr, *a = nullptr, *c = nullptr;
    Kind_param_ptr k8 = 0, k4 = 0;
    Len_param_ptr n5 = 0;
};

TEST_F(Parameterised, InstanceSizesAndAlignment)
{
    struct Case {
        Kind_param_ptr kpp;
        int64_t size, worst, aligned10;
    };
    for (const Case &k : std::vector<Case>{{k8, 16, 8, 16}, {k4, 12, 4, 12}}) {
        EXPECT_EQ(cdtype_kind_len_size(handle(t), k.kpp, n5), k.size);
        EXPECT_EQ(worst_filler_of(handle(t), k.kpp, n5, nullptr), k.worst);
        EXPECT_EQ(align(10, handle(t), k.kpp, n5, nullptr, 0), k.aligned10);
        Inode n = node_of(handle(t), k.kpp, n5);
        EXPECT_EQ(node_datum_size(n), k.size);
    }
    // Equal values under other handles name the same instance, and the
    // handles first recorded are given back.
    Len_param_ptr big = lens({{LEN_CONSTANT, 5000000000}}), big2 = lens({{LEN_CONSTANT, 5000000000}});
    ASSERT_NE(big, big2);
    instance(t, k8, big, vector({DTP_MARK, 0, 8, 5000000000, 5000000016, 14, 5000000000}));
    EXPECT_EQ(cdtype_kind_len_size(handle(t), k8, big2), 5000000016);
    uint32_t kpp = k8, lpp = big2;
    maybe_add_unique_tp_to_type(t, &kpp, &lpp, nullptr, nullptr);
    EXPECT_EQ(lpp, big);
    EXPECT_EQ(t->dt.n_pdt_instances, 3);
    const int64_t *v = dtp_for_unique_kind_len(t, kinds({8}), n5);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[4], 16);
    // Component elements inside an instance.
    const int64_t *v4 = dtp_for_unique_kind_len(t, k4, n5);
    EXPECT_EQ(dtp_array_element_size(a, v), 8);
    EXPECT_EQ(dtp_array_element_size(a, v4), 4);
    EXPECT_EQ(dtp_array_element_size(c, v), 5);
    std::vector<int64_t> negative = {DTP_MARK, 7, 8, 0, 16, 14, -3};
    EXPECT_EQ(dtp_array_element_size(c, negative.data()), 0);
}

TEST_F(Parameterised, EntitiesTakeTheirInstancesVector)
{
    // The records describe the layout, which an entity with a LEN vector
    // has made afresh: a is INTEGER(k), its size in word 7; c is
    // CHARACTER(n) at the offset in word 8, its size in word 9.
    Symbol *k = t->dt.type_params->sym, *n = t->dt.type_params->next->sym;
    a->kind = int32_t(expression_word(PT_leaf(171, handle(k))));
    a->comp.comp_size = -7;
    c->len = int32_t(expression_word(PT_leaf(171, handle(n))));
    c->comp.comp_offset = -8;
    c->comp.comp_size = -9;
    t->dt.dtp_size = 10;
    Symbol *x = sym("x", S_VARIABLE, nullptr);
    x->type = handle(t);
    x->kind = int32_t(k4);
    x->len = int32_t(n5);
    arrayinfo ai{};
    ai.rank = 1;
    ai.size = 3;
    ai.shape_kind = 1;
    x->ai = &ai;
    EXPECT_EQ(x->dtp_vec, nullptr);
    EXPECT_EQ(array_element_size(x), 12);
    ASSERT_NE(x->dtp_vec, nullptr);
    EXPECT_EQ(x->dtp_vec[2], 4);
    EXPECT_EQ(std::vector<int64_t>(x->dtp_vec, x->dtp_vec + 10),
              (std::vector<int64_t>{DTP_MARK, 10, 4, 5, 12, 3, 5, 4, 4, 5}));
    EXPECT_EQ(storage_size(x), 36);
    EXPECT_EQ(safe_storage_size(x), 36);
    // An entity whose LEN value is an expression has no instance to size.
    Symbol *y = sym("y", S_VARIABLE, nullptr);
    y->type = handle(t);
    y->kind = int32_t(k4);
    y->len = int32_t(lens({{LEN_EXPRESSION, int64_t(PT_create(91, 0))}}));
    EXPECT_INTERNAL(array_element_size(y), "Invalid usage of automatic object");
    // Only named entities carry a vector.
    Symbol *block = sym("blk", S_COMMON, nullptr);
    EXPECT_INTERNAL(create_simple_dtp_vector(t, block), "blk is not a name");
}

TEST_F(Parameterised, MissingAndVaryingInstances)
{
    Kind_param_ptr k2 = kinds({2});
    Len_param_ptr varying = lens({{LEN_EXPRESSION, int64_t(PT_create(91, 0))}});
    EXPECT_INTERNAL(cdtype_kind_len_size(handle(t), k2, n5), "Missing dtp for kind?");
    EXPECT_INTERNAL(cdtype_kind_len_size(handle(t), 0, 0), "Missing dtp for kind?");
    EXPECT_INTERNAL(dtp_for_unique_kind_len(t, 0, 0), "Missing dtp for kind?");
    EXPECT_INTERNAL(cdtype_kind_len_size(handle(t), k8, varying),
                    "cdtype_kind_len_size of non-constant kind/len");
    EXPECT_INTERNAL(worst_filler_of(handle(t), k2, n5, nullptr), "Missing dtp for kind?");
    // A node of an instance never recorded has it laid out and recorded.
    node_datum_size(node_of(handle(t), k2, n5));
    EXPECT_NE(maybe_dtp_for_unique_kind_len(t, k2, n5), nullptr);
    // A vector without the size word, or none at all, is not the instance's.
    Kind_param_ptr k3 = kinds({3});
    instance(t, k3, n5, vector({DTP_MARK, 0, 3, 5}));
    EXPECT_INTERNAL(cdtype_kind_len_size(handle(t), k3, n5), "Missing dtp for kind?");
    Symbol *holder = type("holder", 16, 8);
    Symbol *x = component(holder, "x", handle(t), 0);
    EXPECT_INTERNAL(dtp_array_element_size(x, nullptr), "Missing dtp for kind?");
    // An instance whose size could not be laid out.
    Kind_param_ptr k1 = kinds({1});
    instance(t, k1, n5, vector({DTP_MARK, 0, 1, 5, -1, 1, 5}));
    EXPECT_INTERNAL(node_datum_size(node_of(handle(t), k1, n5)), "size of varlpdt");
}

// TYPE u(j): TYPE(t(k=8, n=5)) :: x (its vector nested from word 4);
// INTEGER(1) :: b.
TEST_F(Parameterised, NestedVectors)
{
    Symbol *u = type("u", -3);
    param(u, "j", 1, 2);
    Symbol *x = component(u, "x", handle(t), 0);
    x->comp.kdtpi = 4;
    component(u, "b", DT_INTEGER, 1);
    Kind_param_ptr j1 = kinds({1});
    int64_t *v = vector({DTP_MARK, 0, 1, 24, DTP_MARK, 7, 8, 5, 16, 14, 5});
    instance(u, j1, 0, v);
    EXPECT_EQ(worst_filler_of(handle(u), j1, 0, nullptr), 8);
    EXPECT_EQ(cdtype_kind_len_size(handle(u), j1, 0), 24);
    // The nested vector alone gives the component's alignment.
    EXPECT_EQ(worst_filler_of(handle(t), 0, 0, v + 4), 8);
    // An ALLOCATABLE component of the type aligns to 8 without a vector.
    Symbol *w = type("w", -3);
    param(w, "j", 1, 2);
    Symbol *p = component(w, "p", handle(t), 0, 0, ATTR_ALLOCATABLE);
    p->comp.kdtpi = 4;
    component(w, "b", DT_INTEGER, 1);
    instance(w, j1, 0, vector({DTP_MARK, 0, 1, 16, int64_t(k4)}));
    EXPECT_EQ(worst_filler_of(handle(w), j1, 0, nullptr), 8);
    // A component declared TYPE(t(4, 5)) without a slot finds t's instance.
    Symbol *d = type("d", 16, 4);
    Symbol *y = component(d, "y", handle(t), 0);
    y->kind = int32_t(k4);
    y->len = int32_t(n5);
    EXPECT_EQ(worst_filler_of(handle(d), 0, 0, nullptr), 4);
}

// TYPE, EXTENDS(t) :: e(k, m, n): the parent's parameters are the first.
TEST_F(Parameterised, ParentTypes)
{
    // Same parameters as the parent: the vectors pass through.
    Symbol *same = type("same", -4);
    param(same, "k", 1, 2);
    param(same, "n", 2, 3);
    same->dt.parent_type = handle(t);
    component(same, "z", DT_INTEGER, 1);
    instance(same, k4, n5, vector({DTP_MARK, 0, 4, 5, 16, 3, 5}));
    uint32_t pk = 1, pl = 1;
    set_parent_kind_len(same, k4, n5, nullptr, t, &pk, &pl);
    EXPECT_EQ(pk, k4);
    EXPECT_EQ(pl, n5);
    EXPECT_EQ(parent_kind(same, t, k8, nullptr), k8);
    EXPECT_EQ(worst_filler_of(handle(same), k4, n5, nullptr), 4);

    // One KIND parameter more than the parent: the parent's KIND vector
    // comes from the instance's vector; its LEN vector is copied.
    Symbol *e = type("e", -6);
    param(e, "k", 1, 2);
    param(e, "n", 2, 3);
    param(e, "m", 1, 4);
    param(e, "l", 2, 5);
    e->dt.parent_type = handle(t);
    component(e, "r", DT_REAL, 5);
    Kind_param_ptr km = kinds({8, 2});
    Len_param_ptr nl = lens({{LEN_CONSTANT, 5}, {LEN_CONSTANT, 7}});
    int64_t *v = vector({DTP_MARK, 0, 8, 5, 2, 7, 32});
    instance(e, km, nl, v);
    set_parent_kind_len(e, km, nl, v, t, &pk, &pl);
    ASSERT_EQ(number_of_kind_params(pk), 1);
    EXPECT_TRUE(known_kind_param(pk, 1));
    EXPECT_EQ(get_kind_param(pk, 1), 8);
    ASSERT_NE(pl, 0u);
    EXPECT_TRUE(eq_len_params(pl, n5));
    EXPECT_TRUE(eq_kind_params(parent_kind(e, t, km, v), k8));
    EXPECT_EQ(worst_filler_of(handle(e), km, nl, nullptr), 8);
    EXPECT_EQ(cdtype_kind_len_size(handle(e), km, nl), 32);
    // A parent without parameters gives none.
    Symbol *plain = type("plain", 8, 8);
    set_parent_kind_len(e, km, nl, v, plain, &pk, &pl);
    EXPECT_EQ(pk, 0u);
    EXPECT_EQ(pl, 0u);
    // A parent whose list holds more KIND parameters than its count.
    Symbol *bad = type("bad", -4);
    param(bad, "p", 1, 2);
    param(bad, "q", 1, 3);
    bad->dt.n_kind_params = 1;
    EXPECT_INTERNAL(set_parent_kind_len(e, km, nl, v, bad, &pk, nullptr), "NK mismatch");
    // A component's KIND vector read from an instance's vector.
    Symbol *holder = type("holder", 24, 8);
    Symbol *x = component(holder, "x", handle(t), 0);
    std::vector<int64_t> nested = {DTP_MARK, 7, 4, 5, 12, 3, 5};
    EXPECT_TRUE(eq_kind_params(pdt_component_kind_param_from_dtp(x, nested.data()), k4));
}

TEST_F(Parameterised, DescriptionsInMessages)
{
    Symbol *m = sym("m", S_VARIABLE, module);
    Inode m_plus_2 = PT_new2(102, PT_leaf(171, handle(m)), PT_leaf(114, mkstring("2")));
    Inode not_m = PT_new(95, PT_leaf(171, handle(m)));
    Len_param_ptr described = lens({{LEN_EXPRESSION, int64_t(m_plus_2)}});
    Len_param_ptr varying = lens({{LEN_EXPRESSION, int64_t(not_m)}});
    Len_param_ptr deferred = lens({{LEN_DEFERRED, 0}});
    EXPECT_STREQ(describe_type_and_kind_of_node(node_of(handle(t), k8, n5)), "t(k=8,n=5)");
    EXPECT_STREQ(describe_type_and_kind_of_node(node_of(handle(t), k4, deferred)), "t(k=4,n=:)");
    EXPECT_STREQ(describe_type_and_kind_of_node(node_of(handle(t), k4, varying)), "t(k=4,n=?)");
    EXPECT_STREQ(describe_type_and_kind_of_node(node_of(handle(t), k4, described)), "t(k=4,n=m+2)");
    EXPECT_STREQ(describe_type_kind(handle(t), int32_t(k8), 0), "t(k=8)");
}

// Source-like descriptions of expressions, and which can be described.
TEST_F(DerivedSizes, DescriptionsOfExpressions)
{
    auto name = [&](const std::string &text) {
        in_notpresent_module = 1;  // no name is too long here
        Symbol *s = sym(text, S_VARIABLE, module);
        in_notpresent_module = 0;
        return PT_leaf(171, handle(s));
    };
    auto literal = [](const char *text) { return PT_leaf(114, mkstring(text)); };
    auto component_name = [&](const char *text) {
        return PT_leaf(207, handle(sym(text, S_COMPONENT, nullptr)));
    };
    Inode folded = PT_create(114, 0);
    store_iscalar(folded, -42);
    const std::string n79(79, 'q'), n80(80, 'w');
    struct Case {
        const char *what;
        Inode node;
        int describable;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"element and component", PT_new2(175, PT_new2(113, name("a"), PT_new2(102, name("i"), literal("1"))),
                                          component_name("b")), 1, "a(i+1)%b"},
        {"component of a component", PT_new2(175, PT_new2(175, name("x"), component_name("y")),
                                              component_name("z")), 1, "x%y%z"},
        {"section with a triplet", PT_new2(200, name("s"), PT_new3(185, literal("1"), name("n"), literal("2"))),
         1, "s(1:n:2)"},
        {"omitted bounds", PT_new3(200, name("v"), PT_new2(185, PT_create(112, 0), PT_create(112, 0)), literal("2")),
         1, "v(:,2)"},
        {"keyword argument", PT_new2(128, name("f"), PT_new2(170, PT_leaf(209, mkstring("mask")), name("m"))), 1,
         "f(mask=m)"},
        {"reference without arguments", PT_new(128, name("g")), 1, "g()"},
        {"coindexed object", PT_new3(298, PT_new2(113, name("c"), literal("1")), literal("2"), literal("3")), 1,
         "c(1)[2,3]"},
        {"real part", PT_new(278, name("zz")), 1, "zz%RE"},
        {"operators", PT_new2(108, PT_new2(90, name("p"), name("r")), PT_new2(97, name("u"), name("w"))), 1,
         "p//r**u<=w"},
        {"negation and parentheses", PT_new(107, PT_new(109, name("e"))), 1, "-(e)"},
        {"array constructor", PT_new2(157, literal("1"), literal("2")), 1, "[1,2]"},
        {"folded integer", folded, 1, "-42"},
        {"logical operator", PT_new2(92, name("l1"), name("l2")), 0, ""},
        {"unary plus", PT_new(106, name("up")), 0, ""},
        {"negated logical", PT_new(107, PT_new(95, name("nl"))), 0, "-"},
        {"sum with a character literal", PT_new2(90, name("h"), PT_leaf(118, mkstring("'x'"))), 0, "h//"},
        {"BLOCK construct name", name("_BLOCK7_inner"), 1, "inner"},
        {"79 characters", name(n79), 1, n79},
        {"80 characters", name(n80), 1, n80.substr(0, 77) + "..."},
        {"right operand past the limit", PT_new2(102, name(std::string(40, 'a')), name(std::string(45, 'b'))), 1,
         std::string(40, 'a') + "+" + std::string(36, 'b') + "..."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(describable(c.node), c.describable) << c.what;
        EXPECT_EQ(std::string(strptr_to_charp(description_of(c.node))), c.text) << c.what;
    }
}

// Derived values in element format: the instance image, byte for byte.
TEST_F(Parameterised, DerivedValuesCopyByteExact)
{
    struct Case {
        const char *what;
        Symbol *type;
        Kind_param_ptr kpp;
        Len_param_ptr lpp;
        size_t size;
    };
    Symbol *fixed = type("fixed", 12, 4);
    const std::vector<Case> cases = {
        {"fixed size", fixed, 0, 0, 12},
        {"instance (8, 5)", t, k8, n5, 16},
        {"instance (4, 5)", t, k4, n5, 12},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> image(c.size);
        for (size_t i = 0; i < c.size; ++i) image[i] = static_cast<unsigned char>(0x11 * (i + 1));
        // Into the store from element format: a copy the store owns.
        Inode from = node_of(handle(c.type), c.kpp, c.lpp);
        store_value_from_pointer(image.data(), from);
        ASSERT_TRUE(value_exists(from)) << c.what;
        EXPECT_NE(get_valuep(from), image.data()) << c.what;
        // Back to element format, nothing past the image written.
        std::vector<unsigned char> out(c.size + 8, 0xEE);
        value_copy(from, out.data());
        EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + long(c.size)), image)
            << c.what;
        for (size_t i = c.size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << c.what;
        // Node to node, and broadcast.
        Inode to = node_of(handle(c.type), c.kpp, c.lpp);
        node_copy_value(from, to);
        EXPECT_NE(get_valuep(to), get_valuep(from)) << c.what;
        EXPECT_EQ(std::memcmp(get_valuep(to), image.data(), c.size), 0) << c.what;
        std::vector<unsigned char> three(3 * c.size);
        broadcast_copy(to, 3, three.data());
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(std::memcmp(three.data() + k * c.size, image.data(), c.size), 0) << c.what;
    }
    // A value of size 0 has no record.
    Symbol *empty = type("empty", 0);
    unsigned char byte = 0x5A;
    Inode e = node_of(handle(empty), 0, 0);
    store_value_from_pointer(&byte, e);
    EXPECT_FALSE(value_exists(e));
    value_copy(e, &byte);
    EXPECT_EQ(byte, 0x5A);
    // An instance never recorded.
    Inode missing = node_of(handle(t), kinds({2}), n5);
    EXPECT_INTERNAL(store_value_from_pointer(&byte, missing), "Missing dtp for kind?");
}

} // namespace
