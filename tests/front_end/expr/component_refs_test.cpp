// Component references: the attributes taken from the component, the rules
// on parts after a part-reference of non-zero rank, the parent component,
// procedures as bases, type parameters, coarrays and coindexed objects; and
// the folding of components, elements and sections of constants.
#include "component_fixture.h"

#include "expr/component_refs.h"
#include "reader/info_reader.h"
#include "semantics/type_rules.h"

namespace {

using namespace component_fixture;
using expr_builder::set_attributes;

TEST_F(Components, RankAndThePartsAfterAnArrayBase)
{
    Symbol *x = variable("x", th(), th());
    Symbol *xa = variable("xa", th(), th());
    bounds(xa, {{1, 3}});
    (void)x;
    struct Case {
        const char *tree;
        int error;
        uint32_t rank;
    } cases[] = {
        {"(% xa n)", 0, 1},          {"(% x a)", 0, 2},           {"(% xa a)", 3068, 0},
        {"(% xa p)", 3069, 0},       {"(% xa (elem q 1))", 3070, 0}, {"(% xa q)", 3068, 0}, {"(% xa r)", 3070, 0},
        {"(% x p)", 0, 0},           {"(% (elem xa 2) a)", 0, 2}, {"(% xa (elem a 1 2))", 0, 1},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode tree = build(k.tree);
        const int r = eval(tree);
        if (k.error != 0) {
            EXPECT_EQ(r, 0) << k.tree;
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.error, MC_ERROR}})) << k.tree << lines();
            continue;
        }
        ASSERT_EQ(r, 1) << k.tree << lines();
        EXPECT_TRUE(recorded().empty()) << k.tree << lines();
        EXPECT_EQ(tree_node(tree)->type, uint32_t(DT_INTEGER)) << k.tree;
        EXPECT_EQ(tree_node(tree)->rank, k.rank) << k.tree;
    }
    // The array base's shape is the reference's.
    Inode whole = build("(% xa n)");
    ASSERT_EQ(eval(whole), 1);
    EXPECT_EQ(nelts_from_shape(tree_node(whole)->shape), 3);
    // The message names the component.
    recorded().clear();
    eval(build("(% xa p)"));
    EXPECT_NE(lines().find("part-name p follows"), std::string::npos) << lines();
}

TEST_F(Components, ProceduresAsBasesAndTypeParameters)
{
    struct Case {
        bool described;
        bool named;
        int error;
    } cases[] = {{true, true, 4822}, {false, true, 4823}, {true, false, 4824}, {false, false, 4825}};
    for (const Case &k : cases) {
        recorded().clear();
        // An omitted bound cannot be described.
        external("f", th());
        Inode base = build(k.described ? "f" : "_");
        set_attributes(base, {th(), th(), 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
        Inode part = build("(comp t n)");
        ASSERT_EQ(eval(part), 1);
        Inode ref = PT_new2(N_COMPONENT, base, k.named ? part : build("7"));
        if (!k.named) {
            // A nested reference whose selected part is no component name
            // (as a reference through a procedure component leaves it).
            PT_delete(daughter(ref, 1));
            Inode inner = build("(comp t n)");
            eval(inner);
            PT_appsub(ref, PT_new2(N_COMPONENT, inner, build("8")));
        }
        EXPECT_EQ(ev_component(ref, base, daughter(ref, 1), EXPR_ORDINARY), 0);
        ASSERT_EQ(messages().size(), 1u) << lines();
        EXPECT_EQ(messages()[0].first, k.named ? (k.described ? 4822 : 4823) : (k.described ? 4824 : 4825))
            << lines();
    }
}

TEST_F(Components, ConstantsFold)
{
    constant_of_t("c", 0);
    constant_of_t("ca", 3);
    struct Case {
        const char *tree;
        std::vector<int32_t> value;
    } cases[] = {
        {"(% c n)", {7}},
        {"(% ca n)", {7, 8, 9}},
        // a(2,3) of a(0:4,5): position (2-0) + 5*(3-1) = 12.
        {"(% c (elem a 2 3))", {12}},
        {"(% ca (elem a 0 1))", {0, 100, 200}},
        {"(% c (section a (triplet 0 4 2) 1))", {0, 2, 4}},
        {"(% c (section a 1 (triplet 1 5 2)))", {1, 11, 21}},
        {"(% c (section a (triplet 3 2 1) 1))", {}},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode tree = build(k.tree);
        ASSERT_EQ(eval(tree), 1) << k.tree << lines();
        EXPECT_TRUE(recorded().empty()) << k.tree << lines();
        EXPECT_TRUE(is_constant(tree)) << k.tree;
        EXPECT_EQ(ints(tree), k.value) << k.tree;
    }
    // The whole array component.
    Inode whole = build("(% c a)");
    ASSERT_EQ(eval(whole), 1);
    ASSERT_TRUE(is_constant(whole));
    EXPECT_EQ(ints(whole).size(), 25u);
    EXPECT_EQ(ints(whole)[24], 24);
    // A vector subscript.
    integer_parameter("vec", {3, 1}, {{1, 2}});
    Inode v = build("(% c (vsection a vec 1))");
    ASSERT_EQ(eval(v), 1) << lines();
    EXPECT_TRUE(is_constant(v));
    EXPECT_EQ(ints(v), (std::vector<int32_t>{3, 1}));
    // A variable subscript folds nothing and says nothing.
    variable("i");
    recorded().clear();
    Inode var = build("(% c (elem a i 1))");
    ASSERT_EQ(eval(var), 1);
    EXPECT_FALSE(is_constant(var));
    EXPECT_TRUE(recorded().empty()) << lines();
}

TEST_F(Components, PointerAndAllocatableComponentsOfConstants)
{
    constant_of_t("c", 0);
    struct Case {
        const char *tree;
        int error;  // 0: constant without a value
    } cases[] = {
        {"(% c p)", 0},
        {"(% c q)", 0},
        {"(% c (elem q 1))", 4885},
        {"(% c (section q (triplet 1 2 _)))", 4887},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode tree = build(k.tree);
        EXPECT_EQ(eval(tree), 1) << k.tree << lines();
        if (k.error == 0) {
            EXPECT_TRUE(recorded().empty()) << k.tree << lines();
            EXPECT_TRUE(is_constant(tree)) << k.tree;
            EXPECT_EQ(get_valuep(tree), nullptr) << k.tree;
        } else {
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.error, MC_ERROR}})) << k.tree << lines();
            EXPECT_FALSE(is_constant(tree)) << k.tree;
        }
    }
}

TEST_F(Components, CoarraysAndCoindexedObjects)
{
    Symbol *x = variable("x", th(), th());
    (void)x;
    struct Case {
        uint32_t corank;
        bool coindexed;
        const char *part;
        uint32_t want_corank;
        int error;
    } cases[] = {
        {2, false, "(comp t n)", 2, 0},
        {2, false, "(comp t p)", 0, 0},
        {2, false, "(comp t q)", 0, 0},
        {0, true, "(comp t n)", 0, 0},
        {0, true, "(comp t pp)", 0, 5206},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode base = build("x");
        ASSERT_EQ(eval(base), 1);
        tree_node(base)->corank = uint8_t(k.corank);
        if (k.coindexed) tree_node(base)->flags |= NODE_FLAG_COINDEXED;
        Inode part = build(k.part);
        ASSERT_EQ(eval(part), 1);
        Inode ref = PT_new2(N_COMPONENT, base, part);
        const int r = ev_component(ref, base, part, EXPR_ORDINARY);
        if (k.error != 0) {
            EXPECT_EQ(r, 0) << k.part;
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.error, MC_ERROR}})) << k.part << lines();
            continue;
        }
        EXPECT_EQ(r, 1) << k.part << lines();
        EXPECT_EQ(tree_node(ref)->corank, k.want_corank) << k.part;
        EXPECT_EQ((flags_of(ref) & NODE_FLAG_COINDEXED) != 0, k.coindexed) << k.part;
    }
}

// A procedure pointer component of a coindexed object that no text
// describes is named alone.
TEST_F(Components, AProcedureComponentOfAnUndescribedCoindexedObject)
{
    // (A literal given the type stands for such an object.)
    Inode base = build("'z'");
    expr_builder::set_attributes(base, {th(), th(), 0, 0, 0, 0, NODE_FLAG_COINDEXED});
    Inode part = build("(comp t pp)");
    ASSERT_EQ(eval(part), 1);
    recorded().clear();
    EXPECT_EQ(ev_component(PT_new2(N_COMPONENT, base, part), base, part, EXPR_ORDINARY), 0);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{5207, MC_ERROR}})) << lines();
}

TEST_F(Components, AnErroneousTypeGivesNoFurtherMessage)
{
    variable("x", th(), th());
    t->dt.type_flags |= TF_ERRONEOUS;
    recorded().clear();
    EXPECT_EQ(eval(build("(% x n)")), 0);
    EXPECT_TRUE(recorded().empty()) << lines();
}

} // namespace

namespace {

// type p(n); integer, len :: n; integer :: a(n); end type, and a constant
// of the instance n = 3: a subscript beyond the instance's bound of a is
// refused, where the position would lie outside the instance's bytes.
TEST_F(Components, SubscriptsOfAConstantAreCheckedAgainstTheInstancesBounds)
{
    Symbol *pt = derived_type("p");
    Symbol *np = type_param(pt, "n", TP_LEN);
    np->cdtype = CD_INTEGER4;
    np->kind = 4;
    np->tparam.dtpi = 1;
    Symbol *pa = component(pt, "a", DT_INTEGER);
    arrayinfo *ai = array_spec(pa, 1, SHAPE_PARAMETERISED);
    // Both bounds held by the instance: a(1:n) written a(m:n) with m = 1.
    ai->dims[0] = Dimension_entry{0, 0, BOUND_COMPONENT_EXPR, BOUND_COMPONENT_EXPR, {3, 2, 0}};
    ai->flags = AI_EVALUATED;
    pa->comp.comp_offset = 0;
    pt->dt.dtp_size = 4;
    pt->dt.type_size = 12;
    auto *dtp = static_cast<int64_t *>(malloc90(4 * sizeof(int64_t)));
    dtp[0] = 0;
    dtp[1] = 3;
    dtp[2] = 3;
    dtp[3] = 1;
    uint32_t kpp = 0, lpp = lens({3});
    maybe_add_unique_tp_to_type(pt, &kpp, &lpp, dtp, nullptr);
    ASSERT_EQ(recorded_dtp_vector(pt, 0, lpp), dtp);

    Symbol *c = entity("pc", S_PARAMETER, handle(pt), handle(pt));
    auto *bytes = static_cast<int32_t *>(malloc90(12));
    bytes[0] = 11;
    bytes[1] = 22;
    bytes[2] = 33;
    Inode v = PT_leaf(N_INTEGER_LITERAL, int64_t(mkstring("0")));
    set_attributes(v, {handle(pt), handle(pt), 0, lpp, 0, 0, NODE_FLAG_CONSTANT});
    store_valuep(v, bytes);
    c->param.value = v;
    c->param.value_copy = bytes;
    c->len = int32_t(lpp);

    struct Case {
        const char *tree;
        int error;
        std::vector<int32_t> value;
    } cases[] = {
        {"(% pc (elem a 3))", 0, {33}},
        {"(% pc (elem a 10))", 3137, {}},
        {"(% pc (elem a 0))", 3136, {}},
        {"(% pc (section a (triplet 1 3 2)))", 0, {11, 33}},
        {"(% pc (section a (triplet 2 4 1)))", 3137, {}},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode tree = build(k.tree);
        ASSERT_EQ(eval(tree), 1) << k.tree << lines();
        if (k.error != 0) {
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.error, MC_ERROR}})) << k.tree << lines();
            EXPECT_FALSE(is_constant(tree)) << k.tree;
            continue;
        }
        EXPECT_TRUE(recorded().empty()) << k.tree << lines();
        ASSERT_TRUE(is_constant(tree)) << k.tree << expr_builder::dump(tree);
        EXPECT_EQ(ints(tree), k.value) << k.tree;
    }
    recorded().clear();
    eval(build("(% pc (elem a 10))"));
    EXPECT_NE(lines().find("subscript (10) is greater than upper bound (3) for array a"), std::string::npos)
        << lines();
    free_type_params(pt);
}

} // namespace

namespace {

// x%c(1:2) with c an array component, parsed as a substring whose range is
// a triplet: rebuilt as the component reference x%c(1:2) with a section.
TEST_F(Components, AnArrayComponentWrittenWithARangeIsASection)
{
    variable("x", th(), th());
    Symbol *cs = component(t, "cs", DT_INTEGER);
    bounds(cs, {{1, 4}});
    cs->comp.comp_offset = 176;
    recorded().clear();
    Inode tree = build("(substr (% x cs) (triplet 1 2 1))");
    ASSERT_EQ(eval(tree), 1) << lines();
    EXPECT_TRUE(recorded().empty()) << lines();
    EXPECT_EQ(tree_node(tree)->ntype, uint32_t(N_COMPONENT));
    Inode section = daughter(tree, 1);
    ASSERT_NE(section, 0u);
    EXPECT_EQ(tree_node(daughter(tree, 0))->ntype, uint32_t(N_NAME));
    EXPECT_EQ(tree_node(section)->ntype, uint32_t(N_SECTION));
    EXPECT_EQ(tree_node(daughter(section, 0))->ntype, uint32_t(N_COMPONENT_NAME));
    EXPECT_EQ(tree_node(daughter(section, 1))->ntype, uint32_t(N_TRIPLET));
    EXPECT_EQ(tree_node(tree)->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(tree_node(tree)->rank, 1u);
    EXPECT_EQ(nelts_from_shape(tree_node(tree)->shape), 2);
}

} // namespace

namespace {

// type w(k, n): integer, kind :: k; integer, len :: n
//   integer(k) :: x          KIND in slot 4, cdtype 5, size 6, offset 7
//   character(n) :: s        size in slot 8, length 9, offset 10
//   integer :: a(n)          upper bound in 11, multiplier 12, count 13,
//                            base 14, size 15, offset 16
// end type                   size in slot 17
// An object of an instance of w takes, through its component, the KIND,
// the CHARACTER length and the shape its instance gives the component.
class Instances : public Components {
protected:
    Symbol *w = nullptr, *wk = nullptr, *wn = nullptr, *wx = nullptr, *ws = nullptr, *wa = nullptr;
    void SetUp() override
    {
        Components::SetUp();
        w = derived_type("w");
        w->dt.type_size = -17;
        w->dt.dtp_size = 18;
        wk = type_param(w, "k", TP_KIND);
        wn = type_param(w, "n", TP_LEN);
        for (Symbol *p : {wk, wn}) {
            p->cdtype = CD_INTEGER4;
            p->kind = 4;
        }
        wk->tparam.dtpi = 2;
        wn->tparam.dtpi = 3;
        wx = component(w, "x", DT_INTEGER, 0, 0, CD_INTEGER4);
        wx->kind = uint32_t(expression_word(build("k", {{"k", wk}})));
        wx->len = int32_t(LEN_NONE);
        wx->comp.kdtpi = 4;
        wx->comp.icdtype_dtpi = 5;
        wx->comp.comp_size = -6;
        wx->comp.comp_offset = -7;
        ws = component(w, "s", DT_CHARACTER, 0, 0, CD_CHARACTER);
        ws->len = int32_t(expression_word(build("n", {{"n", wn}})));
        ws->comp.comp_size = -8;
        ws->comp.len_dtpi = 9;
        ws->comp.comp_offset = -10;
        wa = component(w, "a", DT_INTEGER);
        arrayinfo *ai = array_spec(wa, 1, SHAPE_PARAMETERISED);
        ai->dims[0] = Dimension_entry{1, int64_t(build("n", {{"n", wn}})), BOUND_IMPLICIT_ONE, BOUND_COMPONENT_EXPR,
                                      {0, 11, 12}};
        ai->component_words[0] = 13;
        ai->component_words[1] = 14;
        wa->comp.comp_size = -15;
        wa->comp.comp_offset = -16;
    }
    void TearDown() override
    {
        free_type_params(w);
        Components::TearDown();
    }
    // A variable of the instance w(k, n), with the instances (k) and
    // (k, n) recorded as its declaration records them.
    Symbol *object(const std::string &name, int64_t k, int64_t n)
    {
        Symbol *v = variable(name, handle(w), handle(w));
        uint32_t kpp = kinds({k}), lpp = lens({n});
        for (uint32_t l : {0u, lpp}) release_dtp_vector(w, create_dtp_vector(w, kpp, l, nullptr));
        maybe_add_unique_tp_to_type(w, &kpp, &lpp, nullptr, nullptr);
        v->kind = int32_t(kpp);
        v->len = int32_t(lpp);
        return v;
    }
    // base%part with the part's component-name leaf evaluated on its own
    // (so that it still holds the component's KIND, length and shape as
    // declared), given to the component evaluator; 0 when it fails.
    Inode reference(const char *base, const char *part)
    {
        Inode b = build(base);
        if (eval(b) != 1) return 0;
        Inode p = build(part);
        if (eval(p) != 1) return 0;
        Inode ref = PT_new2(N_COMPONENT, b, p);
        return ev_component(ref, b, p, EXPR_ORDINARY) == 1 ? ref : 0;
    }
};

TEST_F(Instances, KindLengthAndShapeOfAComponentComeFromTheInstance)
{
    object("v8", 8, 3);
    object("v4", 4, 5);
    struct Case {
        const char *base, *part;
        uint32_t kind, cdtype;  // of the node, the part and the name leaf
        uint32_t length;        // of the node and the name leaf
        int64_t extent;         // of the node; -1 a scalar
        int64_t leaf_extent;    // of the name leaf
    } cases[] = {
        {"v8", "(comp w x)", 8, CD_INTEGER8, uint32_t(LEN_NONE), -1, -1},
        {"v4", "(comp w x)", 4, CD_INTEGER4, uint32_t(LEN_NONE), -1, -1},
        {"v8", "(comp w s)", 0, CD_CHARACTER, 3, -1, -1},
        {"v4", "(comp w s)", 0, CD_CHARACTER, 5, -1, -1},
        {"v8", "(comp w a)", 0, CD_INTEGER4, 0, 3, 3},
        {"v4", "(comp w a)", 0, CD_INTEGER4, 0, 5, 5},
        // A section's shape is its subscripts'; the leaf still takes the
        // instance's.
        {"v4", "(section (comp w a) (triplet 2 5 2))", 0, CD_INTEGER4, 0, 2, 5},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode tree = reference(c.base, c.part);
        ASSERT_NE(tree, 0u) << c.base << "%" << c.part << lines();
        EXPECT_TRUE(recorded().empty()) << c.part << lines();
        const Tree_node *n = tree_node(tree);
        Inode part = daughter(tree, 1);
        Inode leaf = tree_node(part)->ntype == N_COMPONENT_NAME ? part : daughter(part, 0);
        if (c.kind != 0) {
            for (Inode m : {tree, part, leaf}) {
                EXPECT_EQ(tree_node(m)->kind, c.kind) << c.part << expr_builder::dump(tree);
                EXPECT_EQ(tree_node(m)->cdtype, c.cdtype) << c.part << expr_builder::dump(tree);
            }
        }
        EXPECT_EQ(n->length, c.length) << c.part << expr_builder::dump(tree);
        EXPECT_EQ(tree_node(leaf)->length, c.length) << c.part;
        EXPECT_EQ(n->rank, uint32_t(c.extent >= 0)) << c.part;
        if (c.extent >= 0) {
            EXPECT_EQ(nelts_from_shape(n->shape), c.extent) << c.part << expr_builder::dump(tree);
            EXPECT_EQ(nelts_from_shape(tree_node(leaf)->shape), c.leaf_extent) << c.part;
        }
    }
    // A substring of the component keeps its own length, and so does the
    // reference; the name leaf takes the instance's.
    recorded().clear();
    Inode sub = reference("v8", "(substr (comp w s) (range 1 2))");
    ASSERT_NE(sub, 0u) << lines();
    EXPECT_EQ(tree_node(sub)->length, 2u) << expr_builder::dump(sub);
    EXPECT_EQ(tree_node(daughter(daughter(sub, 1), 0))->length, 3u) << expr_builder::dump(sub);
    // The same through the expression driver.
    Inode whole = build("(% v4 s)");
    ASSERT_EQ(eval(whole), 1) << lines();
    EXPECT_EQ(tree_node(whole)->length, 5u) << expr_builder::dump(whole);
    Inode kind = build("(% v8 x)");
    ASSERT_EQ(eval(kind), 1) << lines();
    EXPECT_EQ(tree_node(kind)->cdtype, uint32_t(CD_INTEGER8)) << expr_builder::dump(kind);
    EXPECT_TRUE(recorded().empty()) << lines();
}

} // namespace

namespace {

// type, abstract :: t0; integer :: m; end type
// type, extends(t0) :: e; end type
// x%t0 selects the parent component: of type t0, scalar.  Selected last it
// is an object of an abstract type (4513); x%t0%m, a selection from it, is
// accepted, as is the parent component of a type that is not abstract.
TEST_F(Components, TheParentComponentAndAnAbstractParent)
{
    Symbol *t0 = derived_type("t0");
    Symbol *m = component(t0, "m", DT_INTEGER);
    Symbol *e = derived_type("e", t0);
    variable("x", handle(e), handle(e));
    Symbol *ea = variable("xa", handle(e), handle(e));
    bounds(ea, {{1, 4}});
    Symbol *u = derived_type("u", t);
    variable("y", handle(u), handle(u));
    // base%parent, or base%parent%after.  The parent component is written
    // with the parent type's name.
    auto parent_ref = [](const char *base, Symbol *parent, Symbol *after) {
        Inode ref = PT_new2(N_COMPONENT, build(base), PT_leaf(N_COMPONENT_NAME, int64_t(handle(parent))));
        if (after == nullptr) return ref;
        return PT_new2(N_COMPONENT, ref, PT_leaf(N_COMPONENT_NAME, int64_t(handle(after))));
    };
    struct Case {
        bool abstract;
        const char *base;
        Symbol *parent, *after;
        int error;
        uint32_t type;  // of the whole reference
    } cases[] = {
        {true, "x", t0, nullptr, 4513, 0},
        {true, "(elem xa 2)", t0, nullptr, 4513, 0},
        {true, "x", t0, m, 0, DT_INTEGER},
        {false, "x", t0, nullptr, 0, handle(t0)},
        {false, "y", t, nullptr, 0, th()},
        {false, "y", t, n, 0, DT_INTEGER},
    };
    for (const Case &c : cases) {
        if (c.abstract) t0->dt.type_flags |= TF_ABSTRACT;
        else t0->dt.type_flags &= ~TF_ABSTRACT;
        recorded().clear();
        Inode tree = parent_ref(c.base, c.parent, c.after);
        const std::string what = std::string(c.base) + (c.after != nullptr ? " then a component" : "");
        const int r = eval(tree);
        if (c.error != 0) {
            EXPECT_EQ(r, 0) << what;
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{c.error, MC_ERROR}})) << what << lines();
            continue;
        }
        ASSERT_EQ(r, 1) << what << lines();
        EXPECT_TRUE(recorded().empty()) << what << lines();
        EXPECT_EQ(tree_node(tree)->type, c.type) << what << expr_builder::dump(tree);
        if (c.after == nullptr) {
            EXPECT_EQ(tree_node(tree)->cdtype, c.type) << what;
        }
        EXPECT_EQ(tree_node(tree)->rank, 0u) << what;
    }
    // The message shows the object and names the abstract type.
    t0->dt.type_flags |= TF_ABSTRACT;
    recorded().clear();
    eval(parent_ref("x", t0, nullptr));
    EXPECT_NE(lines().find("x%t0 is of abstract TYPE(t0)"), std::string::npos) << lines();
}

// A component of type C_PTR, C_FUNPTR or TEAM_TYPE of a coindexed object
// is refused (5380, or 5381 when the object cannot be shown), naming the
// intrinsic module; of an object that is not coindexed it is accepted.
TEST_F(Components, ComponentsOfIntrinsicModuleTypesOfACoindexedObject)
{
    Symbol *cptr = derived_type("c_ptr");
    Symbol *cfunptr = derived_type("c_funptr");
    Symbol *team = derived_type("team_type");
    Symbol *cp = component(t, "cp", handle(cptr));
    Symbol *cf = component(t, "cf", handle(cfunptr));
    Symbol *tm = component(t, "tm", handle(team));
    const Symptr saved[3] = {c_ptr_symptr, c_funptr_symptr, team_type_symptr};
    c_ptr_symptr = handle(cptr);
    c_funptr_symptr = handle(cfunptr);
    team_type_symptr = handle(team);
    variable("x", th(), th());
    struct Case {
        Symbol *component;
        bool coindexed, described;
        int error;
        const char *module;
    } cases[] = {
        {cp, true, true, 5380, "ISO_C_BINDING"},     {cf, true, true, 5380, "ISO_C_BINDING"},
        {tm, true, true, 5380, "ISO_FORTRAN_ENV"},   {cp, true, false, 5381, "ISO_C_BINDING"},
        {tm, true, false, 5381, "ISO_FORTRAN_ENV"},  {cp, false, true, 0, nullptr},
        {n, true, true, 0, nullptr},
    };
    for (const Case &c : cases) {
        const std::string name = strptr_to_charp(c.component->name);
        recorded().clear();
        // An omitted bound cannot be shown.
        Inode base = build(c.described ? "x" : "_");
        set_attributes(base, {th(), th(), 0, 0, 0, 0, c.coindexed ? uint32_t(NODE_FLAG_COINDEXED) : 0u});
        Inode part = build("(comp t " + name + ")");
        ASSERT_EQ(eval(part), 1) << name;
        Inode ref = PT_new2(N_COMPONENT, base, part);
        const int r = ev_component(ref, base, part, EXPR_ORDINARY);
        if (c.error == 0) {
            EXPECT_EQ(r, 1) << name << lines();
            EXPECT_TRUE(recorded().empty()) << name << lines();
            EXPECT_EQ((flags_of(ref) & NODE_FLAG_COINDEXED) != 0, c.coindexed) << name;
            continue;
        }
        EXPECT_EQ(r, 0) << name;
        EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{c.error, MC_ERROR}})) << name << lines();
        EXPECT_NE(lines().find(std::string("from the intrinsic module ") + c.module), std::string::npos) << lines();
        if (c.described) {
            EXPECT_NE(lines().find("object x%" + name + " is of type"), std::string::npos) << lines();
        }
    }
    c_ptr_symptr = saved[0];
    c_funptr_symptr = saved[1];
    team_type_symptr = saved[2];
}

} // namespace
