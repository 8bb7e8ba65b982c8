// Components named as text, named constants, implied-DO variables and
// type parameters.
#include "expr_fixture.h"

#include <cstdlib>

#include "semantics/tp_value_stack.h"
#include "types/type_params.h"

namespace {

using namespace expr_fixture;

class Named : public Expr {};

// A derived type with its own scope, and a component in it.
Symbol *defined_type(const std::string &name)
{
    return symbol_fixtures::named_scope(current_scope, SCOPE_DERIVED_TYPE, name, S_TYPE)->own_symbol;
}
Symbol *field(Symbol *type, const std::string &name, uint32_t ctype)
{
    Symbol *c = component(type, name, ctype);
    store_symbol(c, type->dt.own_scope);
    c->scope_id = type->dt.own_scope->id;
    return c;
}

// base%name with the name given as text, as the reader builds it.
Inode ref(Inode base, const char *name) { return PT_new2(N_COMPONENT, base, PT_leaf(N_NAME_TEXT, mkstring(name))); }

TEST_F(Named, ComponentsGivenAsText)
{
    Symbol *z = variable("z", DT_COMPLEX, CD_COMPLEX4);
    Symbol *x = variable("x", DT_REAL, CD_REAL4);
    Symbol *n = variable("n");
    Symbol *inner = defined_type("inner");
    field(inner, "C", DT_INTEGER);
    Symbol *outer = defined_type("outer");
    field(outer, "B", handle(inner));
    Symbol *a = variable("a", handle(outer), handle(outer));
    Symbol *co = variable("co", handle(inner), handle(inner));
    co->coai = mk_codims(UINT32_MAX, 0);
    co->coai->corank = 1;
    co->coai->coshape_kind = COSHAPE_EXPLICIT;
    co->coai->dims[0] = Dimension_entry{1, 0, BOUND_CONSTANT, BOUND_ASSUMED_SIZE, {0, 0, 0}};
    Bindings names{{"z", z}, {"x", x}, {"n", n}, {"a", a}, {"co", co}};
    struct Case {
        const char *what;
        Inode tree;
        int result;
        const char *dump;  // the component reference after the leaf's evaluation
        std::vector<std::pair<int, int>> messages;
    } cases[] = {
        {"z%re", ref(build("z", names), "RE"), 1, "(278 (171:z t=5 c=8) (208:RE))", {{4971, MC_EXTENSION_F2008}}},
        {"z%im", ref(build("z", names), "IM"), 1, "(279 (171:z t=5 c=8) (208:IM))", {{4971, MC_EXTENSION_F2008}}},
        {"x%kind", ref(build("x", names), "KIND"), 1, "(277 (171:x t=2 c=4) (208:KIND))", {}},
        {"x%len", ref(build("x", names), "LEN"), 0, "(175 (171:x t=2 c=4) (208:LEN))", {{4460, MC_ERROR}}},
        {"x%re", ref(build("x", names), "RE"), 0, "(175 (171:x t=2 c=4) (208:RE))", {{4460, MC_ERROR}}},
        {"n%c", ref(build("n", names), "C"), 0, "(175 (171:n t=1 c=3) (208:C))", {{4460, MC_ERROR}}},
        {"a%b%c", ref(ref(build("a", names), "B"), "C"), 1, "(175 (175 t=inner (171:a t=outer) (207:B t=inner)) (207:C t=1 c=3))", {}},
        {"co[2]%c", ref(build("(coindex co 2)", names), "C"), 1,
         "(175 (298 t=inner f=0x80 (171:co t=inner) (114:2 t=1 c=3 f=0x1 v=2)) (207:C t=1 c=3))", {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode tree = c.tree;
        // The base first, then the leaf, as the driver goes.
        Inode base = daughter(tree, 0);
        EXPECT_EQ(eval(base), 1) << c.what;
        EXPECT_EQ(evleaf(daughter(tree, 1), EXPR_ORDINARY, 0), c.result) << c.what;
        EXPECT_EQ(dump(tree), c.dump) << c.what;
        EXPECT_EQ(messages(), c.messages) << c.what;
    }
    recorded().clear();
    Inode nc = ref(build("n", names), "C");
    eval(daughter(nc, 0));
    evleaf(daughter(nc, 1), EXPR_ORDINARY, 0);
    EXPECT_EQ(lines(), "Error: n is INTEGER, not of derived type\n");

    // With no component reference above it (a loaded tree is a root of its
    // own), the name is an error.
    recorded().clear();
    EXPECT_EQ(eval(build("(text C)")), 0);
    EXPECT_EQ(lines(), "Error: Component C is not part of a component reference\n");
}

TEST_F(Named, NamedConstants)
{
    integer_parameter("p", {42});
    Inode pl = build("p");
    EXPECT_EQ(eval(pl), 1);
    EXPECT_EQ(dump(pl), "(171:p t=1 c=3 f=0x1 v=42)");

    // CHARACTER(*): the length of its value.
    Symbol *s = entity("s", S_PARAMETER, DT_CHARACTER, CD_CHARACTER);
    s->len = int32_t(LEN_ASSUMED);
    s->param.value = PT_leaf(N_CHARACTER_LITERAL, mkstring("HELLO"));
    ASSERT_EQ(eval(s->param.value), 1);
    s->param.value_copy = get_valuep(s->param.value);
    Inode sl = build("s");
    EXPECT_EQ(eval(sl), 1);
    EXPECT_EQ(dump(sl), "(171:s t=3 l=5 c=10 f=0x1 v='HELLO')");

    // Definitions not complete: enquiries accepted or refused, uses
    // reported by the order of the nodes.
    Symbol *kind = intrinsic("kind", GENERIC_KIND);
    Symbol *size = intrinsic("size", GENERIC_SIZE);
    Symbol *len = intrinsic("len", GENERIC_LEN);
    Symbol *q = entity("q", S_PARAMETER);
    bounds(q, {{1, 3}})->flags = 0;
    Inode early = build("q");  // made before the value node
    q->param.value = build("(+ 1 1)");
    Inode late = build("q");
    Symbol *cs = entity("cs", S_PARAMETER, DT_CHARACTER, CD_CHARACTER);
    cs->len = int32_t(LEN_ASSUMED);
    cs->param.value = build("(// 'a' 'b')");
    Bindings names{{"q", q}, {"kind", kind}, {"size", size}, {"len", len}, {"cs", cs}};
    struct Case {
        Inode tree;
        int result;
        std::vector<int> numbers;
    } cases[] = {
        {build("(call kind q)", names), 1, {}},
        {build("(call size q)", names), 0, {3038}},
        {build("(call len cs)", names), 0, {3039}},
        {early, 0, {3040}},
        {late, 0, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        EXPECT_EQ(eval(c.tree), c.result) << dump(c.tree);
        EXPECT_EQ(numbers(), c.numbers) << dump(c.tree);
    }

    // Deferred length: 4435 once, then silence (the error mark).
    recorded().clear();
    Symbol *dl = entity("dl", S_PARAMETER, DT_CHARACTER, CD_CHARACTER);
    dl->len = int32_t(LEN_DEFERRED);
    dl->param.value = PT_leaf(N_CHARACTER_LITERAL, mkstring("x"));
    EXPECT_EQ(eval(build("dl")), 0);
    EXPECT_EQ(eval(build("dl")), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4435});
}

TEST_F(Named, AScalarWithoutValueImageTakesItsValueNode)
{
    // A storage size below one byte leaves the reader without an image:
    // the value node holds the value.
    Symbol *p = integer_parameter("p", {9});
    std::free(p->param.value_copy);
    p->param.value_copy = nullptr;
    Inode leaf = build("p");
    EXPECT_EQ(eval(leaf), 1);
    EXPECT_EQ(dump(leaf), "(171:p t=1 c=3 f=0x1 v=9)");
}

TEST_F(Named, TypeParameters)
{
    Symbol *t = derived_type("t");
    Symbol *k = type_param(t, "k", TP_KIND);
    k->cdtype = CD_INTEGER4;
    k->tparam.dtpi = 2;
    Symbol *l = type_param(t, "l", TP_LEN);
    l->cdtype = CD_INTEGER4;
    l->tparam.dtpi = 3;
    Symbol *kind = intrinsic("kind", GENERIC_KIND);
    Symbol *abs = intrinsic("abs", 1);
    Bindings names{{"k", k}, {"l", l}, {"kind", kind}, {"abs", abs}};

    // Not established: not constant.
    Inode free_k = build("k", names);
    EXPECT_EQ(eval(free_k, EXPR_CONSTANT), 1);
    EXPECT_FALSE(is_constant(free_k));

    establish_type_param_values(t, kinds({4}), lens({7}), nullptr);
    struct Case {
        const char *tree;
        int mode;
        int result;
        std::vector<int> numbers;
    } cases[] = {
        {"k", EXPR_CONSTANT, 1, {}},
        // The argument of an enquiry (LEN's would have to be CHARACTER).
        {"(call kind l)", EXPR_CONSTANT, 1, {}},
        {"(call abs l)", EXPR_CONSTANT, 0, {4985}},
        {"l", EXPR_CONSTANT, 0, {4985}},
        {"l", EXPR_ORDINARY, 1, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        EXPECT_EQ(eval(build(c.tree, names), c.mode), c.result) << c.tree;
        EXPECT_EQ(numbers(), c.numbers) << c.tree;
    }
    Inode kl = build("k", names);
    eval(kl, EXPR_CONSTANT);
    EXPECT_EQ(dump(kl), "(171:k t=1 c=3 f=0x1 v=4)");
    // Under a type-parameter enquiry never a constant.
    Inode enquiry = build("(#277 k (text KIND))", names);
    eval(enquiry, EXPR_CONSTANT);
    EXPECT_FALSE(is_constant(daughter(enquiry, 0)));
    unestablish_type_param_values();

    // Not yet declared (no cdtype) in a constant expression: 5485.
    recorded().clear();
    Symbol *early = type_param(t, "e", TP_KIND);
    early->type = DT_UNKNOWN;
    EXPECT_EQ(eval(build("e", {{"e", early}}), EXPR_CONSTANT), 0);
    early->type = DT_INTEGER;
    early->cdtype = 0;
    // Binding resolves the cdtype of a typed parameter: the message needs
    // a parameter whose type cannot be resolved.
    early->kind = 3;  // no INTEGER kind 3 in the byte numbering
    EXPECT_EQ(eval(build("e", {{"e", early}}), EXPR_CONSTANT), 0);
    EXPECT_EQ(numbers(), std::vector<int>{5485});
}

} // namespace
