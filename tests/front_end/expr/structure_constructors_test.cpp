// Structure constructors through the expression driver: the type named,
// the checks before the values, the node's attributes, the constant built
// byte for byte in the instance layout (conversion, broadcast, defaults,
// cleared gaps, unallocated and disassociated slots), and a second
// evaluation that does not evaluate typed values again.
#include "constructor_fixture.h"
#include "../semantics/pdt_fixture.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/arrayinfo.h"
#include "diagnostics/diagnostics.h"
#include "expr/constructors.h"
#include "expr/seams.h"
#include "types/value_store.h"

namespace {

using namespace constructor_fixture;

class Structure_constructors : public Constructors {
protected:
    // TYPE t: INTEGER(4) i at 0; REAL(8) r at 8; INTEGER(4) a(3) at 16;
    // INTEGER(4), ALLOCATABLE :: h at 32 (8 bytes); size 40, bytes 4-7
    // and 28-31 a gap.
    Symbol *t = nullptr, *i = nullptr, *r = nullptr, *a = nullptr, *h = nullptr;
    void SetUp() override
    {
        Constructors::SetUp();
        t = defined_type("t");
        t->dt.type_size = 40;
        i = place(component(t, "i", DT_INTEGER, 0, 0, CD_INTEGER4), 0, 4);
        r = place(component(t, "r", DT_REAL, 0, 0, CD_REAL8), 8, 8);
        r->kind = 8;
        a = place(component(t, "a", DT_INTEGER, 0, 0, CD_INTEGER4), 16, 12);
        bounds(a, {{1, 3}});
        h = place(component(t, "h", DT_INTEGER, ATTR_ALLOCATABLE, 0, CD_INTEGER4), 32, 8);
        bounds(h, {{1, 1}}, SHAPE_DEFERRED);
        h->ai->size = -1;
    }
    static Symbol *place(Symbol *c, int64_t offset, int64_t size)
    {
        c->comp.comp_offset = offset;
        c->comp.comp_size = size;
        return c;
    }
    std::vector<unsigned char> bytes(Inode n, size_t count)
    {
        const auto *p = static_cast<const unsigned char *>(get_valuep(n));
        return std::vector<unsigned char>(p, p + count);
    }
};

template <typename T> void put(std::vector<unsigned char> &b, size_t at, T v) { std::memcpy(&b[at], &v, sizeof v); }

TEST_F(Structure_constructors, TheConstantInTheInstanceLayout)
{
    // t(1, 3, 7): 3 converted to REAL(8), 7 broadcast to a(1:3), h
    // unallocated; the gaps zero.
    Inode n = build("(#142 t 1 3 7)", {{"t", t}});
    ASSERT_EQ(walk(n, EXPR_CONSTANT), 1) << lines();
    EXPECT_EQ(tree_node(n)->type, handle(t));
    EXPECT_EQ(tree_node(n)->cdtype, handle(t));
    EXPECT_EQ(tree_node(n)->rank, 0u);
    ASSERT_TRUE(tree_node(n)->flags & NODE_FLAG_CONSTANT);
    std::vector<unsigned char> want(40, 0);
    put<int32_t>(want, 0, 1);
    put<double>(want, 8, 3.0);
    put<int32_t>(want, 16, 7), put<int32_t>(want, 20, 7), put<int32_t>(want, 24, 7);
    EXPECT_EQ(bytes(n, 40), want);
    // The omitted allocatable component is noted, not refused.
    EXPECT_EQ(recorded().size(), 1u) << lines();

    // A value that is not constant: typed, no value.
    Symbol *v = variable("v");
    Inode open = build("(#142 t v 3.5 (array 1 2 3))", {{"t", t}, {"v", v}});
    ASSERT_EQ(walk(open, EXPR_ORDINARY), 1) << lines();
    EXPECT_EQ(tree_node(open)->type, handle(t));
    EXPECT_FALSE(tree_node(open)->flags & NODE_FLAG_CONSTANT);
    EXPECT_FALSE(value_exists(open));
}

TEST_F(Structure_constructors, DefaultsOnly)
{
    // TYPE d: INTEGER(2) :: k = 5 at 0; REAL :: x = 1.5 at 4; size 8.
    Symbol *d = defined_type("d");
    d->dt.type_size = 8;
    Symbol *k = place(component(d, "k", DT_INTEGER, 0, 0, CD_INTEGER2), 0, 2);
    k->kind = 2;
    k->comp.default_init = build("(kind 5 2)");
    ASSERT_EQ(walk(k->comp.default_init, EXPR_CONSTANT), 1);
    Symbol *x = place(component(d, "x", DT_REAL, 0, 0, CD_REAL4), 4, 4);
    x->comp.default_init = build("1.5");
    ASSERT_EQ(walk(x->comp.default_init, EXPR_CONSTANT), 1);
    d->dt.type_flags |= TF_DEFAULT_INIT;
    Inode n = build("(#142 d)", {{"d", d}});
    ASSERT_EQ(walk(n, EXPR_CONSTANT), 1) << lines();
    std::vector<unsigned char> want(8, 0);
    put<int16_t>(want, 0, 5);
    put<float>(want, 4, 1.5f);
    EXPECT_EQ(bytes(n, 8), want);
}

TEST_F(Structure_constructors, RefusedBeforeTheValues)
{
    Symbol *undefined = semantics_fixture::derived_type("u");
    struct Case {
        const char *tree;
        Symbol *type;
        int mode;
        int number;
    } cases[] = {
        {"(#142 t 1 2 3)", t, 4, 3071},  // in a statement-function definition
        {"(#142 u 1)", undefined, EXPR_ORDINARY, 3159},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode n = build(c.tree, {{"t", t}, {"u", undefined}});
        EXPECT_EQ(walk(n, c.mode), 0) << c.tree;
        EXPECT_EQ(numbers(), std::vector<int>{c.number}) << c.tree << lines();
        EXPECT_EQ(tree_node(n)->cdtype, 0u) << c.tree;
    }
}

TEST_F(Structure_constructors, ASecondEvaluationKeepsTypedValues)
{
    Inode n = build("(#142 t 1 3 7)", {{"t", t}});
    ASSERT_EQ(walk(n, EXPR_CONSTANT), 1) << lines();
    const int64_t calls = expr_calls;
    ASSERT_EQ(ev_structure_cons(n, EXPR_CONSTANT, 0), 1) << lines();
    EXPECT_EQ(expr_calls, calls);
    // Asked to, it evaluates them again.
    ASSERT_EQ(ev_structure_cons(n, EXPR_CONSTANT, 1), 1) << lines();
    EXPECT_GT(expr_calls, calls);
}

TEST_F(Structure_constructors, AParentValueIsTheLeadingBytes)
{
    // TYPE, EXTENDS(t) :: e: INTEGER(8) :: m at 40; size 48.
    Symbol *e = defined_type("e", t);
    e->dt.type_size = 48;
    Symbol *m = place(component(e, "m", DT_INTEGER, 0, 0, CD_INTEGER8), 40, 8);
    m->kind = 8;
    Inode n = build("(#142 e (kw t (#142 t 1 3 7)) (kw m 9))", {{"e", e}, {"t", t}});
    ASSERT_EQ(walk(n, EXPR_CONSTANT), 1) << lines();
    ASSERT_TRUE(value_exists(n));
    std::vector<unsigned char> want(48, 0);
    put<int32_t>(want, 0, 1);
    put<double>(want, 8, 3.0);
    put<int32_t>(want, 16, 7), put<int32_t>(want, 20, 7), put<int32_t>(want, 24, 7);
    put<int64_t>(want, 40, 9);
    EXPECT_EQ(bytes(n, 48), want);
}

TEST_F(Structure_constructors, AParameterWithoutDefault)
{
    // TYPE q(k, l): no list, and l has no default: 4856 names l (no. 2).
    Symbol *q = defined_type("q");
    Symbol *k = type_param(q, "k", TP_KIND);
    k->tparam.default_expr = build("4");
    k->tparam.default_value = 4;
    type_param(q, "l", TP_LEN);
    Inode n = build("(#142 q)", {{"q", q}});
    EXPECT_EQ(walk(n, EXPR_CONSTANT), 0);
    ASSERT_EQ(numbers(), std::vector<int>{4856}) << lines();
    EXPECT_NE(recorded()[0].line.find("(no. 2)"), std::string::npos) << lines();
    expr_fixture::free_type_params(q);
}

// TYPE p(k): COMPLEX(k) :: z = (1.5D0, -2.5D0) (KIND in slot 3, cdtype 4,
// offset 0, size 5, default 6); size in slot 7.  p(8)() holds a COMPLEX
// double default, which the dtp vector keeps in a record.
TEST_F(Structure_constructors, ADefaultOfTheInstanceFromItsVector)
{
    Symbol *pt = symbol_fixtures::named_scope(current_scope, SCOPE_DERIVED_TYPE, "p", S_TYPE)->own_symbol;
    pt->dt.type_size = -7;
    pt->dt.dtp_size = 8;
    Symbol *k = pdt_fixture::type_param(pt, "k", TP_KIND, 2);
    Symbol *z = component(pt, "z", DT_COMPLEX, 0, 0, CD_COMPLEX4);
    z->kind = pdt_fixture::word_of(build("k", {{"k", k}}));
    z->comp.kdtpi = 3;
    z->comp.icdtype_dtpi = 4;
    z->comp.comp_size = -5;
    z->comp.definit_dtpi = 6;
    z->comp.default_init = build("(cplx 1.5D0 (- 2.5D0))");
    pt->dt.type_flags |= TF_DEFAULT_INIT;
    Inode n = build("(#142 p (#172 8))", {{"p", pt}});
    ASSERT_EQ(walk(n, EXPR_CONSTANT), 1) << lines();
    ASSERT_TRUE(value_exists(n)) << lines();
    std::vector<unsigned char> want(16, 0);
    put<double>(want, 0, 1.5);
    put<double>(want, 8, -2.5);
    EXPECT_EQ(bytes(n, 16), want);
    expr_fixture::free_type_params(pt);
}

// [TYPE(t) :: t(...)] with the type named through a reference to another
// scope's entity: the specifier's leaf is rebound to the type itself.
TEST_F(Structure_constructors, ATypeSpecifierThroughAReference)
{
    Symbol *ref = entity("tr", S_REFERENCE, DT_UNKNOWN, 0);
    ref->target = t;
    Inode spec = PT_leaf(N_TYPE_NAME, handle(ref));
    Inode item = build("(#142 t 1 3 7)", {{"t", t}});
    Inode n = PT_new2(N_ARRAY_CONSTRUCTOR, spec, item);
    ASSERT_EQ(walk(n, EXPR_CONSTANT), 1) << lines();
    EXPECT_EQ(SYMPTR(spec), handle(t));
    EXPECT_EQ(tree_node(n)->type, handle(t));
    EXPECT_EQ(tree_node(n)->rank, 1u);
    ASSERT_TRUE(value_exists(n));
    EXPECT_EQ(std::memcmp(get_valuep(n), get_valuep(item), 40), 0);
}

// TYPE pk(k): INTEGER(k) :: v at 0 (KIND in slot 2, cdtype 3, size 4);
// size in slot 5.  An implied DO whose passes build pk(4)() then pk(8)()
// gives 5484; a specifier TYPE(pk(8)) types the constructor with its list.
TEST_F(Structure_constructors, KindParametersThatVaryOrAreNamedInTheSpecifier)
{
    Symbol *pk = symbol_fixtures::named_scope(current_scope, SCOPE_DERIVED_TYPE, "pk", S_TYPE)->own_symbol;
    pk->dt.type_size = -5;
    pk->dt.dtp_size = 6;
    Symbol *k = pdt_fixture::type_param(pk, "k", TP_KIND, 2);
    Symbol *v = component(pk, "v", DT_INTEGER, 0, 0, CD_INTEGER4);
    v->kind = pdt_fixture::word_of(build("k", {{"k", k}}));
    v->comp.kdtpi = 2;
    v->comp.icdtype_dtpi = 3;
    v->comp.comp_size = -4;
    variable("i");
    const expr_builder::Bindings names{{"pk", pk}};

    Inode varying = build("(array (iodo (#142 pk (#172 i) 1) (dospec i 4 8 4)))", names);
    EXPECT_EQ(walk(varying, EXPR_CONSTANT), 0);
    ASSERT_EQ(numbers(), std::vector<int>{5484}) << lines();
    EXPECT_NE(recorded()[0].line.find("k=4"), std::string::npos) << lines();
    EXPECT_NE(recorded()[0].line.find("k=8"), std::string::npos) << lines();
    EXPECT_EQ(ac_ido_sp, 0);

    // The same parameter in every pass is accepted.
    recorded().clear();
    Inode same = build("(array (iodo (#142 pk (#172 (- 12 i)) 7) (dospec i 4 4)) (#142 pk (#172 8) 9))", names);
    ASSERT_EQ(walk(same, EXPR_CONSTANT), 1) << lines();
    EXPECT_TRUE(recorded().empty()) << lines();
    ASSERT_TRUE(value_exists(same));
    const auto *words = static_cast<const int64_t *>(get_valuep(same));
    EXPECT_EQ(words[0], 7);
    EXPECT_EQ(words[1], 9);

    // [TYPE(pk(8)) :: pk(8)(3)]: the specifier's node over the name leaf
    // and its list.
    recorded().clear();
    Inode spec = PT_new2(N_TYPE_NAME, PT_leaf(N_TYPE_NAME, handle(pk)), build("(#172 8)"));
    Inode item = build("(#142 pk (#172 8) 3)", names);
    Inode n = PT_new2(N_ARRAY_CONSTRUCTOR, spec, item);
    ASSERT_EQ(walk(n, EXPR_CONSTANT), 1) << lines();
    EXPECT_EQ(tree_node(n)->type, handle(pk));
    EXPECT_NE(tree_node(n)->kind, 0u);
    EXPECT_EQ(tree_node(n)->kind, tree_node(item)->kind);
    ASSERT_TRUE(value_exists(n));
    EXPECT_EQ(*static_cast<const int64_t *>(get_valuep(n)), 3);

    // [TYPE(pk(4)) :: pk(8)(3)]: the item is not of the specifier's type.
    recorded().clear();
    Inode other = PT_new2(N_ARRAY_CONSTRUCTOR, PT_new2(N_TYPE_NAME, PT_leaf(N_TYPE_NAME, handle(pk)), build("(#172 4)")),
                          build("(#142 pk (#172 8) 3)", names));
    EXPECT_EQ(walk(other, EXPR_CONSTANT), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4417}) << lines();
    expr_fixture::free_type_params(pk);
}

// A generic name that overloads the type constructs the type: named
// directly, and through a reference to another scope's generic (the leaf
// rebound to the generic, the node typed by the type).
TEST_F(Structure_constructors, AGenericNameThatOverloadsTheType)
{
    Symbol *g = entity("g", S_GENERIC, DT_UNKNOWN, 0);
    g->gen.dtype = t;
    g->gen.dtype_symptr = handle(t);
    Symbol *ref = entity("gr", S_REFERENCE, DT_UNKNOWN, 0);
    ref->target = g;
    std::vector<unsigned char> want(40, 0);
    put<int32_t>(want, 0, 1);
    put<double>(want, 8, 3.0);
    put<int32_t>(want, 16, 7), put<int32_t>(want, 20, 7), put<int32_t>(want, 24, 7);
    for (Symbol *named : {g, ref}) {
        recorded().clear();
        Inode n = build("(#142 g 1 3 7)", {{"g", named}});
        ASSERT_EQ(walk(n, EXPR_CONSTANT), 1) << named->name << lines();
        EXPECT_EQ(SYMPTR(DOWN(n)), handle(g)) << named->name;
        EXPECT_EQ(tree_node(n)->type, handle(t)) << named->name;
        EXPECT_EQ(tree_node(n)->cdtype, handle(t)) << named->name;
        ASSERT_TRUE(value_exists(n)) << named->name;
        EXPECT_EQ(bytes(n, 40), want) << named->name;
    }
}

TEST_F(Structure_constructors, CharacterComponentsTakeTheirLength)
{
    // TYPE c: CHARACTER(3) :: s at 0, CHARACTER(2) :: w(2) at 3; size 8.
    Symbol *c = defined_type("c");
    c->dt.type_size = 8;
    Symbol *s = place(component(c, "s", DT_CHARACTER, 0, 0, CD_CHARACTER), 0, 3);
    s->len = 3;
    Symbol *w = place(component(c, "w", DT_CHARACTER, 0, 0, CD_CHARACTER), 3, 4);
    w->len = 2;
    bounds(w, {{1, 2}});
    // 'ab' padded, 'xyz' cut and repeated; byte 7 a cleared gap.
    Inode n = build("(#142 c 'ab' 'xyz')", {{"c", c}});
    ASSERT_EQ(walk(n, EXPR_CONSTANT), 1) << lines();
    ASSERT_TRUE(value_exists(n));
    EXPECT_EQ(bytes(n, 8), (std::vector<unsigned char>{'a', 'b', ' ', 'x', 'y', 'x', 'y', 0}));
}

TEST_F(Structure_constructors, PointerSlots)
{
    // TYPE pt: INTEGER :: n at 0; INTEGER, POINTER :: p at 8 (16 bytes);
    // size 24.
    Symbol *pt = defined_type("pt");
    pt->dt.type_size = 24;
    place(component(pt, "n", DT_INTEGER, 0, 0, CD_INTEGER4), 0, 4);
    place(component(pt, "p", DT_INTEGER, ATTR_POINTER, 0, CD_INTEGER4), 8, 16);
    Symbol *v = variable("v", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    auto constructor = [&](Inode value) {
        Inode n = build("(#142 pt 4)", {{"pt", pt}});
        ASSERT_EQ(walk(daughter(n, 1), EXPR_CONSTANT), 1);
        PT_appsub(n, value);
        recorded().clear();
        ASSERT_EQ(ev_structure_cons(n, EXPR_CONSTANT, 0), 1) << lines();
        std::vector<unsigned char> want(24, 0);
        put<int32_t>(want, 0, 4);
        if (!(tree_node(value)->flags & NODE_FLAG_POINTER)) put<uint32_t>(want, 8, value);
        EXPECT_EQ(bytes(n, 24), want);
    };
    // NULL(), constant as the intrinsic leaves it: disassociated, 64 zero
    // bits, no message.
    Inode null = null_reference();
    tree_node(null)->flags |= NODE_FLAG_CONSTANT;
    constructor(null);
    EXPECT_TRUE(recorded().empty()) << lines();
    // A target is no constant: the constructor is typed without a value.
    Inode n = build("(#142 pt 4)", {{"pt", pt}});
    ASSERT_EQ(walk(daughter(n, 1), EXPR_CONSTANT), 1);
    PT_appsub(n, designating(build("v", {{"v", v}}), v));
    ASSERT_EQ(ev_structure_cons(n, EXPR_ORDINARY, 0), 1) << lines();
    EXPECT_FALSE(value_exists(n));

    // In a constant expression a value that is no disassociated pointer is
    // noted (a Fortran 2008 extension) by what it is, and the slot holds its
    // node: a described target for a POINTER component, a procedure for a
    // procedure pointer component (TYPE pc: INTEGER :: n at 0; PROCEDURE,
    // POINTER :: q at 8; size 24).
    Symbol *pc = defined_type("pc");
    pc->dt.type_size = 24;
    place(component(pc, "n", DT_INTEGER, 0, 0, CD_INTEGER4), 0, 4);
    place(procedure_component(pc, "q"), 8, 16);
    Symbol *f = procedure("f", PK_EXTERNAL);
    struct Case {
        Symbol *type;
        Inode value;
        int number;
    } cases[] = {
        {pt, designating(build("v", {{"v", v}}), v, NODE_FLAG_CONSTANT), 5592},
        {pc, designating(build("f", {{"f", f}}), f, NODE_FLAG_PROCEDURE | NODE_FLAG_CONSTANT), 5594},
    };
    for (const Case &k : cases) {
        Inode c = build("(#142 t 4)", {{"t", k.type}});
        ASSERT_EQ(walk(daughter(c, 1), EXPR_CONSTANT), 1);
        PT_appsub(c, k.value);
        recorded().clear();
        EXPECT_EQ(ev_structure_cons(c, EXPR_CONSTANT, 0), 1) << lines();
        EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.number, MC_EXTENSION_F2008}})) << lines();
        ASSERT_TRUE(value_exists(c)) << k.number;
        EXPECT_EQ(*reinterpret_cast<const uint32_t *>(bytes(c, 24).data() + 8), k.value);
    }
}

} // namespace
