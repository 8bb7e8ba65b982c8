// Array elements, triplets, sections, substring ranges, coindexed objects
// and the shapes of binary operations.
#include "expr_fixture.h"

#include "expr/binary_shapes.h"
#include "expr/designators.h"

namespace {

using namespace expr_fixture;

class Designators : public Expr {
protected:
    Bindings names;
    // Declares the names that the tree texts of the tests refer to. Their bounds differ in what is
    // known at compile time, and the expected messages follow from that, so changing a bound here
    // changes the case tables below.
    void SetUp() override
    {
        Expr::SetUp();
        Symbol *a = variable("a", DT_REAL, CD_REAL4);
        bounds(a, {{1, 10}});
        Symbol *b = variable("b", DT_REAL, CD_REAL4, ATTR_ALLOCATABLE);
        // The helper is called with a placeholder bound and the dimension is then overwritten: the
        // lower bound is an implicit 1 and the upper one is deferred. Neither is compared for this
        // allocatable, so both b(0) and b(100) are accepted.
        bounds(b, {{1, 1}}, SHAPE_DEFERRED)->dims[0] =
            Dimension_entry{1, 0, BOUND_IMPLICIT_ONE, BOUND_DEFERRED, {0, 0, 0}};
        Symbol *c = dummy("c", DT_REAL, CD_REAL4);
        // Unlike the allocatable b, an assumed-shape dummy has a lower bound that counts: c(0) is
        // refused, while c(100) passes because the extent is unknown.
        bounds(c, {{1, 1}}, SHAPE_ASSUMED)->dims[0] = Dimension_entry{1, 0, BOUND_IMPLICIT_ONE, BOUND_DEFERRED, {0, 0, 0}};
        Symbol *d = dummy("d", DT_REAL, CD_REAL4);
        // Only the last upper bound is open. The first dimension stays 1:10, so d(11,5) is refused
        // and d(1,1000) is not.
        bounds(d, {{1, 10}, {1, 1}}, SHAPE_ASSUMED_SIZE)->dims[1].upper_kind = BOUND_ASSUMED_SIZE;
        Symbol *a3 = variable("a3", DT_REAL, CD_REAL4);
        bounds(a3, {{1, 4}, {1, 4}, {1, 4}});
        // P(2,3) = reshape([1..6], [2,3]); Q(3,3) = reshape([1..9], [3,3]).
        integer_parameter("p", {1, 2, 3, 4, 5, 6}, {{1, 2}, {1, 3}});
        integer_parameter("q", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {{1, 3}, {1, 3}});
        variable("i");
        variable("j");
        variable("x", DT_REAL, CD_REAL4);
        Symbol *v = variable("v");
        bounds(v, {{1, 3}});
        Symbol *m = variable("m");
        bounds(m, {{1, 2}, {1, 2}});
        Symbol *s = variable("s", DT_CHARACTER, CD_CHARACTER);
        s->len = 10;
    }
    // The tree evaluated; its result and the numbers of its messages.
    std::pair<int, std::vector<int>> run(Inode tree, int mode = EXPR_ORDINARY)
    {
        // Cleared first, so that the numbers returned belong to this tree alone and not to an
        // earlier case.
        recorded().clear();
        int r = eval(tree, mode);
        return {r, numbers()};
    }
};

TEST_F(Designators, ElementsAgainstTheirBounds)
{
    struct Case {
        const char *tree;
        int result;
        std::vector<int> numbers;
    } cases[] = {
        {"(elem a 0)", 0, {3136}},
        {"(elem a 11)", 0, {3137}},
        {"(elem a 10)", 1, {}},
        {"(elem b 0)", 1, {}},
        {"(elem b 100)", 1, {}},
        {"(elem c 0)", 0, {3136}},
        {"(elem c 100)", 1, {}},
        {"(elem d 11 5)", 0, {3137}},
        {"(elem d 1 1000)", 1, {}},
        {"(elem a 1 2)", 0, {3142}},
        {"(elem a3 1 1.5 3)", 0, {3131}},
        {"(elem a 0 2)", 0, {3136}},  // a bad subscript before a wrong count
        {"(elem x 1)", 0, {3140}},
        {"(elem a m)", 0, {3135}},
    };
    for (const Case &c : cases) {
        auto [r, n] = run(build(c.tree));
        EXPECT_EQ(r, c.result) << c.tree;
        EXPECT_EQ(n, c.numbers) << c.tree;
    }
    recorded().clear();
    eval(build("(elem a 0)"));
    EXPECT_EQ(lines(), "Error: First subscript (0) is less than lower bound (1) for array a\n");

    // A vector subscript makes a section.
    Inode av = build("(elem a v)");
    // The node becomes a section, 200, of rank 1 whose extent 3 is that of v, not the 10 of a.
    EXPECT_EQ(eval(av), 1);
    EXPECT_EQ(dump(av), "(200 t=2 c=4 r=1 s=[3] (171:a t=2 c=4 r=1 s=[10]) (171:v t=1 c=3 r=1 s=[3]))");

    // Elements of a named constant fold; one with a variable subscript
    // does not.
    Inode p23 = build("(elem p 2 3)");
    // Elements are stored with the first subscript varying fastest, so P(2,3) lies at offset (2-1)
    // + (3-1)*2 = 5, the sixth value, 6. The folded node keeps its array and subscripts as
    // daughters.
    EXPECT_EQ(eval(p23), 1);
    EXPECT_EQ(dump(p23), "(113 t=1 c=3 f=0x1 v=6 (171:p t=1 c=3 r=2 s=[2,3] f=0x1 v=array) (114:2 t=1 c=3 f=0x1 v=2) "
                         "(114:3 t=1 c=3 f=0x1 v=3))");
    Inode pi3 = build("(elem p i 3)");
    EXPECT_EQ(eval(pi3), 1);
    EXPECT_FALSE(is_constant(pi3));
}

TEST_F(Designators, TripletsAndSections)
{
    // The count is (upper - lower + stride) / stride, and zero when that is negative. So 1:11:3
    // gives 1, 4, 7, 10, which is 4 elements; it is accepted although 11 lies outside the array,
    // since the last element reached is 10. Likewise 10:1:-3 has 4 elements, and 5:4 has none.
    struct Case {
        const char *tree;
        int result;
        std::vector<int> numbers;
        int64_t count;  // of the first triplet when constant, -1 when not
    } cases[] = {
        {"(section a (triplet 0 5))", 0, {3136}, -1},
        {"(section a (triplet 1 11 3))", 1, {}, 4},
        {"(section a (triplet 10 1 (- 3)))", 1, {}, 4},
        {"(section a (triplet 5 4))", 1, {}, 0},
        {"(section a (triplet 1 10 (- 1)))", 1, {}, 0},
        {"(section a (triplet 1 10 0))", 0, {3155}, -1},
        {"(section b (triplet _ _))", 1, {}, -1},
        {"(section d 1 (triplet 2 _))", 0, {3157}, -1},
        {"(section d 1 (triplet 2 5))", 1, {}, 4},
        {"(section a3 (triplet 1 2) 3)", 0, {3156}, 2},
        {"(section a3 (triplet 1 2) 3 4 5)", 0, {3158}, 2},
        {"(section a (triplet 1 2) (triplet 1 2))", 0, {3151}, 2},
        {"(section a (triplet 1 2 1.5))", 0, {3153}, -1},
    };
    for (const Case &c : cases) {
        Inode tree = build(c.tree);
        auto [r, n] = run(tree);
        EXPECT_EQ(r, c.result) << c.tree;
        EXPECT_EQ(n, c.numbers) << c.tree;
        Inode t = daughter(tree, 1);
        // In sections such as d(1, 2:5) the first daughter after the array is a plain subscript
        // and the triplet comes second.
        if (tree_node(t)->ntype != N_TRIPLET) t = daughter(tree, 2);
        // The count is also checked for some refused sections. A wrong number of subscripts (3151,
        // 3156, 3158) is found with the triplet already folded, so its count of 2 is still there.
        if (c.count >= 0 && (c.result == 1 || tree_node(tree)->ntype != N_TRIPLET)) {
            ASSERT_TRUE(is_constant(t)) << c.tree;
            EXPECT_EQ(get_iscalar(t), c.count) << c.tree;
        } else if (c.result == 1) {
            EXPECT_FALSE(is_constant(t)) << c.tree;
        }
    }
    // A(:) of an allocatable: the omitted bounds lose their constant flags.
    Inode all = build("(section b (triplet _ _))");
    eval(all);
    EXPECT_FALSE(is_constant(daughter(daughter(all, 1), 0)));
    EXPECT_FALSE(is_constant(all));

    // A constant vector with a value out of range, and inside a WHERE.
    Inode vec = constant_vector({0, 1});
    // The nodes are joined by hand because the vector is a ready-made constant node rather than
    // text. Its first value, 0, is below the lower bound 1 of a.
    Inode out_of_range = PT_new2(N_SECTION, build("a"), vec);
    EXPECT_EQ(run(out_of_range), std::make_pair(0, std::vector<int>{3139}));
    // With a shape set here the same vector is accepted without folding the section. It must be
    // set back to 0 afterwards, or later evaluations would be treated as being inside the WHERE.
    where_shape = mkvshape(2);
    Inode vec2 = constant_vector({0, 1});
    Inode in_where = PT_new2(N_SECTION, build("a"), vec2);
    recorded().clear();
    EXPECT_EQ(eval(in_where), 1);
    EXPECT_FALSE(is_constant(in_where));
    where_shape = 0;
}

TEST_F(Designators, ConstantSectionsAreCopied)
{
    // Q(1:3:2, 2): Q(1,2) and Q(3,2).
    Inode q = build("(section q (triplet 1 3 2) 2)");
    ASSERT_EQ(eval(q), 1);
    // The first 24 characters reach just into the flag field, so type, rank and the extent of 2
    // are compared but not the flag values. The constant itself is checked below.
    EXPECT_EQ(dump(q).substr(0, 24), "(202 t=1 c=3 r=1 s=[2] f");
    ASSERT_TRUE(is_constant(q));
    const int32_t *e = static_cast<const int32_t *>(get_valuep(q));
    // Column 2 of Q begins at offset 3, so Q(1,2) is 4 and Q(3,2), at offset 5, is 6.
    EXPECT_EQ(std::vector<int32_t>(e, e + 2), (std::vector<int32_t>{4, 6}));

    // Q(V, 1) with V = [3, 1, 2]: Q(3,1), Q(1,1), Q(2,1).
    Inode vec = constant_vector({3, 1, 2});
    Inode qv = PT_new3(N_SECTION, build("q"), vec, build("1"));
    ASSERT_EQ(eval(qv), 1);
    ASSERT_TRUE(is_constant(qv));
    EXPECT_EQ(tree_node(qv)->ntype, N_AM);
    const int32_t *f = static_cast<const int32_t *>(get_valuep(qv));
    EXPECT_EQ(std::vector<int32_t>(f, f + 3), (std::vector<int32_t>{3, 1, 2}));

    // Q(3:1:-1, 3:1:-2): Q(3,3) Q(2,3) Q(1,3) Q(3,1) Q(2,1) Q(1,1).
    Inode back = build("(section q (triplet 3 1 (- 1)) (triplet 3 1 (- 2)))");
    ASSERT_EQ(eval(back), 1);
    // The first subscript varies fastest in the result too: all of column 3 backwards, 9 8 7, then
    // column 1 backwards, 3 2 1.
    const int32_t *g = static_cast<const int32_t *>(get_valuep(back));
    EXPECT_EQ(std::vector<int32_t>(g, g + 6), (std::vector<int32_t>{9, 8, 7, 3, 2, 1}));
}

TEST_F(Designators, TripletCountsNearTheIntegerLimits)
{
    // On a pointer array the bounds are never compared; the count of
    // -huge:huge does not fit in 64 bits, so the triplet is no constant,
    // and -huge:huge:2**62 has 4 elements.
    Symbol *ptr = variable("ptr", DT_REAL, CD_REAL4, ATTR_POINTER);
    bounds(ptr, {{1, 1}}, SHAPE_DEFERRED)->dims[0] = Dimension_entry{1, 0, BOUND_IMPLICIT_ONE, BOUND_DEFERRED, {0, 0, 0}};
    // The bounds are made as 8-byte integers so that they can hold the limits. The section node is
    // created to make the triplet a subscript of ptr, though its index is not kept; ev_triplet is
    // then called on the triplet alone.
    auto triplet = [&](int64_t l, int64_t u, int64_t s) {
        Inode t = PT_new3(N_TRIPLET, integer_constant(build("0"), l, CD_INTEGER8),
                          integer_constant(build("0"), u, CD_INTEGER8), integer_constant(build("0"), s, CD_INTEGER8));
        PT_new2(N_SECTION, build("ptr", {{"ptr", ptr}}), t);
        EXPECT_EQ(ev_triplet(t), 1);
        return t;
    };
    // The count would be 2*(2**63 - 1) + 1 = 2**64 - 1.
    Inode wide = triplet(-INT64_MAX, INT64_MAX, 1);
    EXPECT_FALSE(is_constant(wide));
    // The distance 2**64 - 2 holds the stride 2**62 three whole times, which with the first
    // element makes 4. The distance itself does not fit in a signed 64-bit integer, although the
    // count does.
    Inode stepped = triplet(-INT64_MAX, INT64_MAX, int64_t(1) << 62);
    ASSERT_TRUE(is_constant(stepped));
    EXPECT_EQ(get_iscalar(stepped), 4);
    // The largest count that still fits: as many elements as the upper bound itself.
    Inode half = triplet(1, INT64_MAX, 1);
    ASSERT_TRUE(is_constant(half));
    EXPECT_EQ(get_iscalar(half), INT64_MAX);
}

TEST_F(Designators, SubstringRanges)
{
    Symbol *k = integer_parameter("k", {-5});
    // The expected length is the number of characters when it can be worked out, -1 when the range
    // runs from the start to an omitted end, and -4 when it is not known. With a variable start,
    // i:i+3 gives 4 because i cancels out, and i:i+k with k = -5 gives 0 and not a negative
    // length. The constant flag is separate: 3: has length -4 and is still constant.
    struct Case {
        const char *tree;
        int32_t length;
        bool constant;
    } cases[] = {
        {"(range 2 5)", 4, true},   {"(range 5 2)", 0, true},   {"(range _ _)", -1, true},
        {"(range 1 _)", -1, true},  {"(range 3 _)", -4, true},  {"(range _ 5)", 5, true},
        {"(range i i)", 1, true},   {"(range i (+ i 3))", 4, true}, {"(range i (+ 3 i))", 4, true},
        {"(range i (+ i k))", 0, true}, {"(range i (- i 1))", -4, false}, {"(range i j)", -4, false},
    };
    for (const Case &c : cases) {
        Inode r = build(c.tree, {{"k", k}});
        ASSERT_EQ(eval(r), 1) << c.tree;
        EXPECT_EQ(int32_t(tree_node(r)->length), c.length) << c.tree;
        EXPECT_EQ(is_constant(r), c.constant) << c.tree;
        EXPECT_EQ(tree_node(r)->type, uint32_t(DT_SSSPEC)) << c.tree;
    }
    // A length beyond the 32-bit length word is not known here; the range
    // stays constant.
    Inode big = PT_new2(N_SE, integer_constant(build("1"), 1, CD_INTEGER8),
                        integer_constant(build("1"), 4294967297, CD_INTEGER8));
    ASSERT_EQ(evsssp(big), 1);
    EXPECT_EQ(int32_t(tree_node(big)->length), -4);
    EXPECT_TRUE(is_constant(big));
    Inode i1 = build("i"), i2 = build("i");
    // evsssp is called directly, without the walk that would evaluate its operands, so the leaves
    // are evaluated and the sum is typed by hand.
    evleaf(i1, EXPR_ORDINARY, 0);
    evleaf(i2, EXPR_ORDINARY, 0);
    // For i : i + INT64_MAX the length would be INT64_MAX + 1, which overflows 64 bits, so it has
    // to come out as unknown.
    Inode sum = PT_new2(N_PLUS, i2, integer_constant(build("1"), INT64_MAX, CD_INTEGER8));
    expr_builder::typed_scalar(sum, DT_INTEGER, CD_INTEGER8);
    Inode far = PT_new2(N_SE, i1, sum);
    ASSERT_EQ(evsssp(far), 1);
    EXPECT_EQ(int32_t(tree_node(far)->length), -4);

    Symbol *f = external("f");
    struct Bad {
        const char *tree;
        int number;
    } bad[] = {{"(range 1.5 2)", 3143}, {"(range v 2)", 3143}};
    // A bound must be a scalar integer: the real 1.5 and the array v both give 3143. A procedure
    // name, tried next, has its own number, 3144.
    for (const Bad &b : bad) EXPECT_EQ(run(build(b.tree)), std::make_pair(0, std::vector<int>{b.number})) << b.tree;
    Inode proc = PT_new2(N_SE, build("f", {{"f", f}}), build("2"));
    EXPECT_EQ(run(proc), std::make_pair(0, std::vector<int>{3144}));
}

TEST_F(Designators, CoindexedObjects)
{
    // x[2,*] with cobounds 1:2 and 1:*.
    Symbol *x = variable("cx");
    x->coai = mk_codims(UINT32_MAX, 0);
    x->coai->corank = 2;
    x->coai->coshape_kind = COSHAPE_EXPLICIT;
    x->coai->dims[0] = Dimension_entry{1, 2, BOUND_CONSTANT, BOUND_CONSTANT, {0, 0, 0}};
    x->coai->dims[1] = Dimension_entry{1, 0, BOUND_IMPLICIT_ONE, BOUND_ASSUMED_SIZE, {0, 0, 0}};
    Symbol *arr = variable("ca", DT_REAL, CD_REAL4);
    bounds(arr, {{1, 5}});
    arr->coai = mk_codims(UINT32_MAX, 0);
    arr->coai->corank = 1;
    arr->coai->coshape_kind = COSHAPE_EXPLICIT;
    arr->coai->dims[0] = Dimension_entry{1, 0, BOUND_IMPLICIT_ONE, BOUND_ASSUMED_SIZE, {0, 0, 0}};
    Symbol *early = variable("ce");
    early->coai = mk_codims(UINT32_MAX, 0);
    // Only the corank is given here and the coshape kind is not set, unlike for cx and ca. That is
    // the state in which 5149 is expected.
    early->coai->corank = 1;
    Symbol *f = external("f");
    Bindings co{{"cx", x}, {"ca", arr}, {"ce", early}, {"f", f}};
    struct Case {
        const char *tree;
        // The image is counted with the first cosubscript varying fastest: cx[1,3] is 1 + (3-1)*2
        // = 5, which exceeds 4 images, while cx[2,2] is image 4 and just fits. With 0 or -1 no
        // image is compared with the count, but the cobounds are still checked.
        int num_images;
        std::vector<int> numbers;
    } cases[] = {
        {"(coindex cx 1 1)", -1, {}},
        {"(coindex cx 3 1)", -1, {5156}},
        {"(coindex cx 0 1)", -1, {5155}},
        {"(coindex cx 1 0)", -1, {5155}},
        {"(coindex cx 1 1000)", -1, {}},
        {"(coindex cx 1)", -1, {5150}},
        {"(coindex cx 2 2)", 4, {}},
        {"(coindex cx 1 3)", 4, {5259}},
        {"(coindex cx 1 3)", 0, {}},
        {"(coindex cx 1.0 1)", -1, {5151}},
        {"(coindex cx f 1)", -1, {5152}},
        {"(coindex x 1)", -1, {1907}},
        {"(coindex ce 1)", -1, {5149}},
        {"(coindex ca 2)", -1, {5279}},
        {"(coindex (section ca (triplet 1 3)) 2)", -1, {}},
        {"(coindex (elem ca 1) 2)", -1, {}},
    };
    for (const Case &c : cases) {
        num_images = c.num_images;
        auto [r, n] = run(build(c.tree, co));
        // In this table every expected message is an error, so a case succeeds exactly when its
        // list is empty.
        EXPECT_EQ(r, n.empty() ? 1 : 0) << c.tree;
        EXPECT_EQ(n, c.numbers) << c.tree;
    }
    num_images = 4;
    recorded().clear();
    eval(build("(coindex cx 1 3)", co));
    EXPECT_EQ(lines(), "Error: Constant cosubscripts in cx[1,3] specify image 5 (greater than -num_images=4)\n");

    // An image beyond 2^63 is beyond any image count.
    Symbol *h8 = integer8_parameter("h8", INT64_MAX);
    // The image number is 2 + (2**63 - 2)*2, which overflows 64 bits; it must not wrap round to
    // something that looks like a valid image. The count of 4 set above is still in force.
    Inode huge = PT_new3(N_COINDEXED, build("cx", co), build("2"), build("h8", {{"h8", h8}}));
    EXPECT_EQ(run(huge), std::make_pair(0, std::vector<int>{5259}));
    num_images = -1;

    // Constant cosubscripts as warnings when asked for.
    Warn_constant_coindexing = 1;
    // The result stays 1 because 5261 does not stop the evaluation. In the next line a variable
    // cosubscript gives no message at all.
    EXPECT_EQ(run(build("(coindex cx 1 2)", co)), std::make_pair(1, std::vector<int>{5261}));
    EXPECT_EQ(run(build("(coindex cx i 1)", co)), std::make_pair(1, std::vector<int>{}));
    Warn_constant_coindexing = 0;

    // A substring before the image selector.
    Symbol *cs = variable("cs", DT_CHARACTER, CD_CHARACTER);
    cs->len = 5;
    cs->coai = mk_codims(UINT32_MAX, 0);
    cs->coai->corank = 1;
    cs->coai->coshape_kind = COSHAPE_EXPLICIT;
    // (The substring is not evaluated yet: the coindexed object goes to its
    // evaluator directly, its cosubscript evaluated.)
    Inode after_substring = build("(coindex (substr cs (range 1 2)) 1)", {{"cs", cs}});
    // Only the cosubscript is evaluated first, as evcoindexed expects its operands to be ready.
    // The substring is deliberately left as built, which leads to 5294.
    ASSERT_EQ(eval(daughter(after_substring, 1)), 1);
    recorded().clear();
    EXPECT_EQ(evcoindexed(after_substring), 0);
    EXPECT_EQ(numbers(), std::vector<int>{5294});

    // The scopes that hold a coindexed object are marked.
    EXPECT_NE(unit->flags & SCOPE_COINDEXED, 0);
}

TEST_F(Designators, ShapesOfBinaryOperations)
{
    Symbol *u = variable("u");
    bounds(u, {{1, 4}});
    Symbol *n = variable("n");
    bounds(n, {{1, 1}}, SHAPE_EXPLICIT_VARIABLE)->dims[0].upper_kind = BOUND_EXPRESSION;
    n->ai->dims[0].upper = int64_t(integer_constant(build("0"), 0));  // a bound node; the extent is not known
    struct Case {
        const char *tree;
        // A scalar takes the rank of the other operand. Vectors of different lengths are reported
        // but keep rank 1, whereas different ranks, as in v * m, give -1.
        int rank;
        std::vector<int> numbers;
    } cases[] = {
        {"(+ 1 m)", 2, {}},
        {"(+ m 1)", 2, {}},
        {"(+ v u)", 1, {4005}},
        {"(* v m)", -1, {4003}},
    };
    for (const Case &c : cases) {
        Inode t = build(c.tree, {{"u", u}});
        recorded().clear();
        Inode l = daughter(t, 0), r = daughter(t, 1);
        // The operands are evaluated one by one, not the operation, so that both have their shapes
        // while the two resolve functions are still to be called by the test itself.
        eval(l);
        eval(r);
        EXPECT_EQ(resolve_2rank(l, r), c.rank) << c.tree;
        Shapeptr s = resolve_2shape(l, r);
        // The shape is one of the operands' own, not a new one: the left operand's unless that is
        // a scalar. It is returned even after a mismatch was reported.
        EXPECT_EQ(s, tree_node(rank_from_shape(tree_node(l)->shape) ? l : r)->shape) << c.tree;
        // Read after both calls, so a mismatch must be reported once between them and not by each.
        EXPECT_EQ(numbers(), c.numbers) << c.tree;
    }
    // Reported, and the evaluation goes on for operands that are not
    // constant.
    recorded().clear();
    Inode vu = build("(+ v u)", {{"u", u}});
    EXPECT_EQ(eval(vu), 1);
    EXPECT_EQ(lines(), "Error: Different vector lengths (3 and 4)\n");
}

} // namespace
