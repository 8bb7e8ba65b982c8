// Array constructors, their implied DOs and type specifiers outside
// declarations, through the expression driver: the constructor's type,
// the checks of its items, the values built, the loops run at compile
// time (the linear form against the general path), the nesting limit and
// the size limit of ordinary expressions.
#include "expr_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "expr/array_constructors.h"
#include "expr/constructors.h"
#include "expr/seams.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace expr_fixture;
using expr_builder::Bindings;

class Array_constructors : public Expr {
protected:
    int64_t saved_max_param_size = 0;
    void SetUp() override
    {
        Expr::SetUp();
        saved_max_param_size = max_param_size;
    }
    void TearDown() override
    {
        max_param_size = saved_max_param_size;
        Expr::TearDown();
    }
};

// The INTEGER elements of a constant node.
std::vector<int64_t> ints(Inode n)
{
    std::vector<int64_t> out;
    const Tree_node *p = tree_node(n);
    if (!(p->flags & NODE_FLAG_CONSTANT) || !value_exists(n)) return out;
    const int64_t count = p->rank == 0 ? 1 : nelts_from_shape(p->shape);
    const void *v = get_valuep(n);
    for (int64_t i = 0; i < count; ++i) {
        switch (p->cdtype) {
        case CD_INTEGER1: out.push_back(static_cast<const int8_t *>(v)[i]); break;
        case CD_INTEGER2: out.push_back(static_cast<const int16_t *>(v)[i]); break;
        case CD_INTEGER4: out.push_back(static_cast<const int32_t *>(v)[i]); break;
        default: out.push_back(static_cast<const int64_t *>(v)[i]); break;
        }
    }
    return out;
}

int64_t extent(Inode n)
{
    Shape_record s;
    get_shape(&s, tree_node(n)->shape);
    return s.rank == 1 ? s.extent[0] : -99;
}

bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

TEST_F(Array_constructors, ItemsTypeAndFillTheConstructor)
{
    Symbol *r = variable("r", DT_REAL, CD_REAL4);
    (void)r;
    // Plain items: the first item's type, values in order.
    Inode a = build("(array 1 2 3)");
    ASSERT_EQ(walk(a, EXPR_CONSTANT), 1) << lines();
    EXPECT_EQ(tree_node(a)->cdtype, uint32_t(CD_INTEGER4));
    EXPECT_EQ(tree_node(a)->rank, 1u);
    EXPECT_EQ(extent(a), 3);
    EXPECT_EQ(ints(a), (std::vector<int64_t>{1, 2, 3}));
    // An array item contributes its elements.
    Inode nested = build("(array 7 (array 8 9))");
    ASSERT_EQ(walk(nested, EXPR_CONSTANT), 1) << lines();
    EXPECT_EQ(ints(nested), (std::vector<int64_t>{7, 8, 9}));

    // [INTEGER ::] : the specifier's type, no elements, constant, no value.
    Inode empty = build("(array (#13))");
    ASSERT_EQ(walk(empty, EXPR_CONSTANT), 1) << lines();
    EXPECT_EQ(tree_node(empty)->cdtype, uint32_t(CD_INTEGER4));
    EXPECT_EQ(extent(empty), 0);
    EXPECT_TRUE(constant(empty));
    EXPECT_FALSE(value_exists(empty));

    // [REAL :: 1, 2.5]: the INTEGER item converted.
    Inode real = build("(array (#14) 1 2.5)");
    ASSERT_EQ(walk(real, EXPR_CONSTANT), 1) << lines();
    ASSERT_TRUE(value_exists(real));
    const float *f = static_cast<const float *>(get_valuep(real));
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], 2.5f);

    // A non-constant item: typed, not constant, no value.
    Inode mixed = build("(array 1.5 r)");
    ASSERT_EQ(walk(mixed, EXPR_ORDINARY), 1) << lines();
    EXPECT_FALSE(constant(mixed));
    EXPECT_EQ(extent(mixed), 2);
    EXPECT_TRUE(recorded().empty()) << lines();
}

TEST_F(Array_constructors, CharacterLengthsAndSpecifiers)
{
    // Without a specifier lengths must agree; with one, values are cut or
    // padded to its length.
    Inode bad = build("(array 'ab' 'abc')");
    EXPECT_EQ(walk(bad, EXPR_CONSTANT), 0);
    ASSERT_EQ(numbers(), std::vector<int>{3078});
    EXPECT_NE(recorded()[0].line.find("(2 and 3)"), std::string::npos) << lines();
    EXPECT_EQ(tree_node(bad)->cdtype, 0u);

    recorded().clear();
    Inode padded = build("(array (#18 (kw len 3)) 'ab' 'abcd')");
    ASSERT_EQ(walk(padded, EXPR_CONSTANT), 1) << lines();
    EXPECT_EQ(tree_node(padded)->length, 3u);
    ASSERT_TRUE(value_exists(padded));
    EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(padded)), 6), "ab abc");
}

TEST_F(Array_constructors, ItemsThatCannotJoin)
{
    Symbol *r = variable("r", DT_REAL, CD_REAL4);
    Symbol *n = variable("n");
    (void)r; (void)n;
    struct Case {
        const char *tree;
        int number;
    } cases[] = {
        {"(array 1 2.0)", 3077},           // INTEGER and REAL without a specifier
        {"(array (#14) 1 .true.)", 4417},  // LOGICAL does not conform to REAL
        {"(array (#13) 'a')", 4417},
        {"(array (#13 (kw kind 3)) 1)", 0},  // no INTEGER of kind 3: check_kind reports
        {"(array (#14 (kw kind 1.5)) 1)", 3658},
        {"(array (#18 (kw len *)) 'a')", 4416},
        {"(array (#18 (kw len (#68))) 'a')", 4415},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode t = build(k.tree);
        EXPECT_EQ(walk(t, EXPR_CONSTANT), 0) << k.tree;
        ASSERT_FALSE(recorded().empty()) << k.tree;
        if (k.number != 0) {
            EXPECT_EQ(numbers(), std::vector<int>{k.number}) << k.tree << lines();
        }
        // The driver copies a specifier's type before the items; nothing
        // else is written.
        EXPECT_FALSE(constant(t)) << k.tree;
        EXPECT_EQ(tree_node(t)->shape, 0u) << k.tree;
    }
}

// The checks of items as their evaluation leaves them: the first item
// that cannot type the constructor, values known to be absent, and the
// note of a polymorphic item (which does not stop the evaluation).
TEST_F(Array_constructors, ItemChecks)
{
    Symbol *v = variable("v");
    using expr_builder::Attributes;
    const Attributes integer{CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, 0};
    struct Case {
        const char *what;
        Attributes first;
        int result;
        int number;
    } cases[] = {
        {"a procedure", {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE}, 0, 3072},
        {"a disassociated pointer", {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT}, 0, 3073},
        {"an unallocated allocatable", {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_ALLOCATABLE | NODE_FLAG_CONSTANT}, 0, 3074},
        {"CLASS(*)", {0, DT_CLASS_STAR, 0, 0, 0, 0, 0}, 0, 4518},
        {"a polymorphic item", {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POLYMORPHIC}, 1, 4520},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode n = build("(array v v)", {{"v", v}});
        expr_builder::set_attributes(daughter(n, 0), c.first);
        expr_builder::set_attributes(daughter(n, 1), integer);
        EXPECT_EQ(eval_array_cons(n, 0), c.result) << c.what;
        EXPECT_EQ(numbers(), std::vector<int>{c.number}) << c.what << lines();
    }
}

// Items of an abstract type, named when described; and a constructor of
// no elements whose length is an expression (its length cannot be known).
TEST_F(Array_constructors, AbstractItemsAndAnEmptyConstructorOfUnknownLength)
{
    Symbol *a = derived_type("a");
    a->dt.type_flags |= TF_ABSTRACT;
    Symbol *x = variable("x", handle(a), handle(a));
    Inode described = build("(array x)", {{"x", x}});
    EXPECT_EQ(walk(described, EXPR_ORDINARY), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4522}) << lines();
    // An item no text describes (a literal here, given the type).
    recorded().clear();
    Inode n = build("(array 'z' x)", {{"x", x}});
    expr_builder::set_attributes(daughter(n, 0), {handle(a), handle(a), 0, 0, 0, 0, 0});
    expr_builder::set_attributes(daughter(n, 1), {handle(a), handle(a), 0, 0, 0, 0, 0});
    EXPECT_EQ(eval_array_cons(n, 0), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4523}) << lines();
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    c->len = uint32_t(LEN_EXPRESSION);
    variable("i");
    recorded().clear();
    Inode empty = build("(array (iodo c (dospec i 1 0)))");
    EXPECT_EQ(walk(empty, EXPR_ORDINARY), 0) << lines();
    EXPECT_EQ(numbers(), std::vector<int>{3079}) << lines();
}

// A byte count that does not fit is a request no allocation meets.
TEST_F(Array_constructors, ByteCountsAreChecked)
{
    struct Case {
        int64_t count, size;
        uint64_t bytes;
    } cases[] = {
        {3, 4, 12},
        {0, 8, 0},
        {int64_t(1) << 61, 8, UINT64_MAX},  // [(1.0D0, i = 1, 2_8**61)]
        {INT64_MAX, 3, UINT64_MAX},
        {-1, 4, UINT64_MAX},
    };
    for (const Case &c : cases) EXPECT_EQ(checked_byte_count(c.count, c.size), c.bytes) << c.count << " " << c.size;
}

TEST_F(Array_constructors, TypeSpecifierSelectors)
{
    variable("n");
    Symbol *big = integer8_parameter("big", (int64_t(1) << 32) + 3);
    Symbol *longest = integer8_parameter("longest", INT32_MAX);
    (void)big; (void)longest;
    struct Case {
        const char *tree;
        int32_t length;
        uint32_t cdtype;
    } cases[] = {
        {"(#18 (kw len 3))", 3, CD_CHARACTER},
        {"(#18 3 (kw kind 1))", 3, CD_CHARACTER},
        {"(#18)", 1, CD_CHARACTER},
        {"(#18 (kw len (- 2)))", 0, CD_CHARACTER},
        {"(#18 (kw len longest))", INT32_MAX, CD_CHARACTER},
        {"(#13 (kw kind 8))", 0, CD_INTEGER8},
        {"(#13 2)", 0, CD_INTEGER2},
        {"(#141 (#13) 8)", 0, CD_INTEGER8},  // the byte-size form
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode t = build(k.tree);
        ASSERT_EQ(decode_nondecl_type_spec(t, N_ARRAY_CONSTRUCTOR), 1) << k.tree << lines();
        EXPECT_EQ(int32_t(tree_node(t)->length), k.length) << k.tree;
        EXPECT_EQ(tree_node(t)->cdtype, k.cdtype) << k.tree;
        EXPECT_TRUE(recorded().empty()) << k.tree << lines();
    }
    // A length that is not constant: minus the value's node.
    Inode t = build("(#18 (kw len n))");
    ASSERT_EQ(decode_nondecl_type_spec(t, N_ARRAY_CONSTRUCTOR), 1) << lines();
    EXPECT_EQ(tree_node(t)->length, uint32_t(-int64_t(daughter(daughter(t, 0), 1))));
    // In an ALLOCATE statement "*" is the assumed length and ":" refused
    // with the statement's message.
    Inode star = build("(#18 (kw len *))");
    ASSERT_EQ(decode_nondecl_type_spec(star, N_ALLOCATE), 1) << lines();
    EXPECT_EQ(int32_t(tree_node(star)->length), -1);
    EXPECT_EQ(decode_nondecl_type_spec(build("(#18 (kw len (#68)))"), N_ALLOCATE), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4358});
    // A constant length beyond the largest length word is refused, not
    // cut to its low 32 bits (2**32 + 3 would be length 3).
    recorded().clear();
    Inode wide = build("(#18 (kw len big))");
    EXPECT_EQ(decode_nondecl_type_spec(wide, N_ARRAY_CONSTRUCTOR), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3862});
    EXPECT_EQ(tree_node(wide)->cdtype, 0u);
    // No selector is a procedure.
    Symbol *f = external("f");
    f->type = DT_INTEGER;
    f->cdtype = CD_INTEGER4;
    const struct {
        const char *tree;
        int number;
    } refused[] = {
        {"(#18 (kw len f))", 3655},
    };
    for (const auto &k : refused) {
        recorded().clear();
        EXPECT_EQ(decode_nondecl_type_spec(build(k.tree), N_ARRAY_CONSTRUCTOR), 0) << k.tree;
        EXPECT_EQ(numbers(), std::vector<int>{k.number}) << k.tree << lines();
    }
}

// An implied DO: [(item, v = start, end[, step])].
std::string ido(const std::string &item, const std::string &v, const std::string &limits)
{
    return "(iodo " + item + " (dospec " + v + " " + limits + "))";
}

TEST_F(Array_constructors, ImpliedDoValues)
{
    variable("i");
    variable("j");
    entity("k", S_IDOVAR, DT_INTEGER, CD_INTEGER4);  // forces the general path
    variable("n");
    struct Case {
        std::string tree;
        std::vector<int64_t> values;
    } cases[] = {
        {"(array " + ido("(+ (* i 2) 1)", "i", "1 5") + ")", {3, 5, 7, 9, 11}},
        {"(array " + ido("(+ (* k 2) 1)", "k", "1 5") + ")", {3, 5, 7, 9, 11}},
        {"(array " + ido("(- (paren i))", "i", "10 1 (- 3)") + ")", {-10, -7, -4, -1}},
        {"(array " + ido("(- (paren k))", "k", "10 1 (- 3)") + ")", {-10, -7, -4, -1}},
        {"(array " + ido("(- 7 (* 3 i))", "i", "1 3") + ")", {4, 1, -2}},
        {"(array " + ido("(- 7 (* 3 k))", "k", "1 3") + ")", {4, 1, -2}},
        {"(array " + ido("(- (- i 4))", "i", "1 3") + ")", {3, 2, 1}},
        {"(array " + ido("(- (- k 4))", "k", "1 3") + ")", {3, 2, 1}},
        {"(array " + ido("5", "i", "1 3") + ")", {5, 5, 5}},
        {"(array " + ido(ido("j", "j", "1 i"), "i", "1 3") + ")", {1, 1, 2, 1, 2, 3}},
        {"(array " + ido(ido("j", "j", "1 i"), "i", "3 0 (- 1)") + ")", {1, 2, 3, 1, 2, 1}},
        {"(array " + ido("i", "i", "1 2") + " " + ido("i", "i", "1 2") + ")", {1, 2, 1, 2}},
        {"(array 0 " + ido("(array i (- i))", "i", "1 2") + " 9)", {0, 1, -1, 2, -2, 9}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode t = build(c.tree);
        ASSERT_EQ(walk(t, EXPR_CONSTANT), 1) << c.tree << lines();
        EXPECT_TRUE(recorded().empty()) << c.tree << lines();
        EXPECT_EQ(extent(t), int64_t(c.values.size())) << c.tree;
        EXPECT_EQ(ints(t), c.values) << c.tree;
        EXPECT_EQ(ac_ido_sp, 0) << c.tree;
    }

    // An empty loop is typed by one pass: constant, no elements.
    Inode empty = build("(array " + ido("i", "i", "1 0") + ")");
    ASSERT_EQ(walk(empty, EXPR_CONSTANT), 1) << lines();
    EXPECT_TRUE(constant(empty));
    EXPECT_EQ(extent(empty), 0);
    EXPECT_EQ(tree_node(empty)->cdtype, uint32_t(CD_INTEGER4));
    // Limits that are not constant: one pass, extent unknown.
    Inode open = build("(array " + ido("i", "i", "1 n") + ")");
    ASSERT_EQ(walk(open, EXPR_ORDINARY), 1) << lines();
    EXPECT_FALSE(constant(open));
    EXPECT_EQ(extent(open), -1);
    EXPECT_EQ(ac_ido_sp, 0);
}

// Lengths that differ between passes of an implied DO: with c = 'abc',
// [(c(1:i), i=2,3)] gives 2 then 3; [(c(1:i), i=3,3)] and a specifier
// that fixes the length are accepted.
TEST_F(Array_constructors, ImpliedDoPassesOfOtherLengths)
{
    variable("i");
    Symbol *c = entity("c", S_PARAMETER, DT_CHARACTER, CD_CHARACTER);
    c->len = int32_t(LEN_ASSUMED);
    c->param.value = PT_leaf(N_CHARACTER_LITERAL, mkstring("abc"));
    ASSERT_EQ(eval(c->param.value), 1);
    c->param.value_copy = get_valuep(c->param.value);
    const std::string item = "(substr c (range 1 i))";

    Inode bad = build("(array " + ido(item, "i", "2 3") + ")");
    EXPECT_EQ(walk(bad, EXPR_CONSTANT), 0);
    ASSERT_EQ(numbers(), std::vector<int>{3078}) << lines();
    EXPECT_NE(recorded()[0].line.find("(2 and 3)"), std::string::npos) << lines();
    EXPECT_EQ(ac_ido_sp, 0);

    struct Case {
        std::string tree;
        uint32_t length;
        std::string value;
    } cases[] = {
        {"(array " + ido(item, "i", "3 3") + ")", 3, "abc"},
        {"(array " + ido(item, "i", "2 2") + " 'xy')", 2, "abxy"},
        {"(array (#18 (kw len 2)) " + ido(item, "i", "1 3") + ")", 2, "a abab"},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode t = build(k.tree);
        ASSERT_EQ(walk(t, EXPR_CONSTANT), 1) << k.tree << lines();
        EXPECT_EQ(tree_node(t)->length, k.length) << k.tree;
        ASSERT_TRUE(value_exists(t)) << k.tree;
        EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(t)), k.value.size()), k.value) << k.tree;
        EXPECT_EQ(ac_ido_sp, 0) << k.tree;
    }
}

TEST_F(Array_constructors, ImpliedDoErrorsPopTheirEntry)
{
    variable("i");
    Symbol *b = variable("b", DT_INTEGER, CD_INTEGER1);
    b->kind = 1;
    variable("r", DT_REAL, CD_REAL4);
    struct Case {
        std::string tree;
        int number;
    } cases[] = {
        {"(array " + ido("i", "i", "1 10 0") + ")", 3085},
        {"(array " + ido("b", "b", "1 300") + ")", 4998},
        {"(array " + ido("b", "b", "1 3 200") + ")", 4997},
        {"(array " + ido(ido("i", "i", "1 2"), "i", "1 2") + ")", 3083},
        {"(array " + ido("r", "r", "1 2") + ")", 3084},
        {"(array " + ido("i", "i", "1 2.5") + ")", 3080},
        // The general path reports the overflow the linear form would
        // store wrapped.
        {"(array " + ido("(* i 1000000000)", "i", "1 10") + ")", 4032},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode t = build(c.tree);
        EXPECT_EQ(walk(t, EXPR_CONSTANT), 0) << c.tree;
        ASSERT_FALSE(recorded().empty()) << c.tree;
        EXPECT_EQ(recorded().back().number, c.number) << c.tree << lines();
        EXPECT_EQ(ac_ido_sp, 0) << c.tree;
    }
    // A limit that names the loop's own variable is an extension; the loop
    // runs.
    recorded().clear();
    Inode self = build("(array " + ido("i", "i", "1 (+ i 2)") + ")");
    ASSERT_EQ(walk(self, EXPR_ORDINARY), 1) << lines();
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{3081, MC_EXTENSION_ZUN}})) << lines();
    EXPECT_EQ(extent(self), -1);
    EXPECT_EQ(ac_ido_sp, 0);
}

TEST_F(Array_constructors, LoopsUpToTheLargestInteger8End)
{
    Symbol *i8 = variable("i8", DT_INTEGER, CD_INTEGER8);
    i8->kind = 8;
    Symbol *k8 = entity("k8", S_IDOVAR, DT_INTEGER, CD_INTEGER8);
    k8->kind = 8;
    integer8_parameter("top", INT64_MAX);
    integer8_parameter("below", INT64_MAX - 1);
    // "current + step" would wrap past the end; the passes are counted.
    for (const char *v : {"i8", "k8"}) {
        recorded().clear();
        Inode t = build("(array " + ido(v, v, "below top") + ")");
        ASSERT_EQ(walk(t, EXPR_CONSTANT), 1) << v << lines();
        EXPECT_EQ(ints(t), (std::vector<int64_t>{INT64_MAX - 1, INT64_MAX})) << v;
    }
}

TEST_F(Array_constructors, SizeLimitOfOrdinaryExpressions)
{
    variable("k");
    entity("m", S_IDOVAR, DT_INTEGER, CD_INTEGER4);
    max_param_size = 400;  // at most 100 further passes gathered in mode 0
    const std::string long_loop = "(array " + ido("1.5", "m", "1 102") + ")";
    Inode ordinary = build(long_loop);
    ASSERT_EQ(walk(ordinary, EXPR_ORDINARY), 1) << lines();
    EXPECT_FALSE(constant(ordinary));
    EXPECT_EQ(extent(ordinary), -1);
    EXPECT_EQ(tree_node(ordinary)->cdtype, uint32_t(CD_REAL4));
    // 101 passes are still gathered.
    Inode edge = build("(array " + ido("1.5", "m", "1 101") + ")");
    ASSERT_EQ(walk(edge, EXPR_ORDINARY), 1) << lines();
    EXPECT_TRUE(constant(edge));
    EXPECT_EQ(extent(edge), 101);
    // A constant expression gathers everything.
    Inode full = build(long_loop);
    ASSERT_EQ(walk(full, EXPR_CONSTANT), 1) << lines();
    EXPECT_EQ(extent(full), 102);
    const float *f = static_cast<const float *>(get_valuep(full));
    EXPECT_EQ(f[0], 1.5f);
    EXPECT_EQ(f[101], 1.5f);
    // The linear form has no size limit.
    Inode linear = build("(array " + ido("k", "k", "1 1000") + ")");
    ASSERT_EQ(walk(linear, EXPR_ORDINARY), 1) << lines();
    EXPECT_TRUE(constant(linear));
    EXPECT_EQ(ints(linear).back(), 1000);
}

// Array items over many passes: the previous pass's values are released
// (checked by the sanitizer's leak detection) and the buffer grows.
TEST_F(Array_constructors, ArrayItemsOverManyPasses)
{
    entity("m", S_IDOVAR, DT_INTEGER, CD_INTEGER4);
    Inode t = build("(array " + ido("(array m (+ m 1))", "m", "1 3000") + ")");
    ASSERT_EQ(walk(t, EXPR_CONSTANT), 1) << lines();
    std::vector<int64_t> v = ints(t);
    ASSERT_EQ(v.size(), 6000u);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[5999], 3001);
}

std::string nested(int depth)
{
    std::string t = "v1";
    for (int d = depth; d >= 1; --d) t = ido(t, "v" + std::to_string(d), "1 1");
    return "(array " + t + ")";
}

TEST_F(Array_constructors, NinetyEightNestedLoopsAndNoMore)
{
    for (int d = 1; d <= 99; ++d) variable("v" + std::to_string(d));
    Inode t = build(nested(98));
    ASSERT_EQ(walk(t, EXPR_CONSTANT), 1) << lines();
    EXPECT_EQ(ints(t), std::vector<int64_t>{1});
    EXPECT_EQ(ac_ido_sp, 0);
    Inode deeper = build(nested(99));
    EXPECT_FATAL(walk(deeper, EXPR_CONSTANT), "AC-implied-DO nested too deeply (more than 98)");
}

} // namespace
