// Folding of SCALE and SET_EXPONENT, of the elemental (N, X) Bessel
// functions, and of IS_IOSTAT_END and IS_IOSTAT_EOR: what is folded, what
// is left unfolded without a message, the element widths of the LOGICAL
// results, and the constant flag left only on a fold that succeeded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/folding.h"

using namespace intrinsic_reference;
using namespace fold_driver;

namespace {

class IntegerRealFolding : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        inisym_();
    }
};

bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// The reference typed as its matcher leaves it: REAL of the cdtype, with
// the shape of its array argument.
Inode typed_reference(const char *name, std::initializer_list<Actual> actuals, uint32_t code, Shapeptr shape = 0)
{
    Inode ref = reference(name, actuals);
    SET_TYPE_INFO(ref, code, DT_REAL, uint32_t(find_kind(code)), 0, shape ? rank_from_shape(shape) : 0);
    tree_node(ref)->shape = shape;
    return ref;
}

TEST_F(IntegerRealFolding, ScaleAndSetExponentFoldScalars)
{
    Inode s = typed_reference("SCALE", {real_scalar(2.0f), int_scalar(CD_INTEGER4, 3)}, CD_REAL4);
    ASSERT_EQ(evaluate_scale_or_set_exponent(s, scale_fun), 1);
    EXPECT_TRUE(constant(s));
    EXPECT_EQ(get_fscalar(s), 16.0f);

    Inode e = typed_reference("SET_EXPONENT", {{"I", int_scalar(CD_INTEGER8, 1)}, {"X", real_scalar(3.0f)}}, CD_REAL4);
    ASSERT_EQ(evaluate_scale_or_set_exponent(e, set_exponent_fun), 1);
    EXPECT_TRUE(constant(e));
    EXPECT_EQ(get_fscalar(e), 1.5f);

    Inode d = typed_reference("SCALE", {double_scalar(-3.0), int_scalar(CD_INTEGER4, -2)}, CD_REAL8);
    ASSERT_EQ(evaluate_scale_or_set_exponent(d, scale_fun), 1);
    EXPECT_EQ(get_dscalar(d), -0.75);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// A constant X with a variable I, or the reverse, is valid and unfolded.
TEST_F(IntegerRealFolding, NonConstantArgumentIsNotFolded)
{
    struct Row {
        const char *name;
        Kernel_table table;
        bool x_constant;
    };
    for (const Row &r : {Row{"SCALE", scale_fun, true}, Row{"SCALE", scale_fun, false},
                         Row{"SET_EXPONENT", set_exponent_fun, true}, Row{"SET_EXPONENT", set_exponent_fun, false}}) {
        SCOPED_TRACE(std::string(r.name) + (r.x_constant ? " variable I" : " variable X"));
        Inode x = r.x_constant ? real_scalar(2.0f) : variable(CD_REAL4);
        Inode i = r.x_constant ? variable(CD_INTEGER4) : int_scalar(CD_INTEGER4, 3);
        Inode ref = typed_reference(r.name, {x, i}, CD_REAL4);
        EXPECT_EQ(evaluate_scale_or_set_exponent(ref, r.table), 1);
        EXPECT_FALSE(constant(ref));
        EXPECT_EQ(value_exists(ref), 0);
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
}

TEST_F(IntegerRealFolding, ScaleOverArrays)
{
    Shapeptr three = mkvshape(3);
    Inode x = array<float>(CD_REAL4, {1.0f, -2.0f, 0.5f}, three);
    Inode ref = typed_reference("SCALE", {x, int_scalar(CD_INTEGER4, 2)}, CD_REAL4, three);
    ASSERT_EQ(evaluate_scale_or_set_exponent(ref, scale_fun), 1);
    EXPECT_TRUE(constant(ref));
    EXPECT_EQ(elements<float>(ref, 3), (std::vector<float>{4.0f, -8.0f, 2.0f}));

    // An array I with a scalar X, in double.
    Inode i = array<int32_t>(CD_INTEGER4, {-1, 0, 3}, three);
    Inode d = typed_reference("SCALE", {double_scalar(3.0), i}, CD_REAL8, three);
    ASSERT_EQ(evaluate_scale_or_set_exponent(d, scale_fun), 1);
    EXPECT_EQ(elements<double>(d, 3), (std::vector<double>{1.5, 3.0, 24.0}));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// The constant flag stays only on a fold that succeeded: an overflow
// reports, fails and clears a flag set before.
TEST_F(IntegerRealFolding, FailedFoldLeavesNoConstantFlag)
{
    Inode s = typed_reference("SCALE", {real_scalar(3.0e38f), int_scalar(CD_INTEGER4, 10)}, CD_REAL4);
    tree_node(s)->flags |= NODE_FLAG_CONSTANT;
    EXPECT_EQ(evaluate_scale_or_set_exponent(s, scale_fun), 0);
    EXPECT_FALSE(constant(s));
    EXPECT_EQ(numbers(), std::vector<int>{4432});

    messages().clear();
    Shapeptr two = mkvshape(2);
    Inode a = typed_reference("SCALE", {array<float>(CD_REAL4, {1.0f, 3.0e38f}, two), int_scalar(CD_INTEGER4, 10)},
                              CD_REAL4, two);
    EXPECT_EQ(evaluate_scale_or_set_exponent(a, scale_fun), 0);
    EXPECT_FALSE(constant(a));
    EXPECT_EQ(value_exists(a), 0);
    EXPECT_EQ(numbers(), std::vector<int>{4432});
}

// The arguments are matched again with messages: X must be REAL.  The
// refused reference keeps no constant flag.
TEST_F(IntegerRealFolding, ScaleMatchesItsArguments)
{
    Inode ref = typed_reference("SCALE", {int_scalar(CD_INTEGER4, 2), int_scalar(CD_INTEGER4, 3)}, CD_REAL4);
    tree_node(ref)->flags |= NODE_FLAG_CONSTANT;
    EXPECT_EQ(evaluate_scale_or_set_exponent(ref, scale_fun), 0);
    EXPECT_FALSE(constant(ref));
    EXPECT_EQ(numbers(), std::vector<int>{4319});
}

TEST_F(IntegerRealFolding, IntegerRealToRealFunction)
{
    Inode ref = typed_reference("BESSEL_JN", {int_scalar(CD_INTEGER4, 0), real_scalar(0.0f)}, CD_REAL4);
    ASSERT_EQ(get_actuals(ref, 2, bessel_jyn_elemental_actuals, 1), 1);
    ASSERT_EQ(evaluate_integer_real_to_real_fun(ref, bessel_jn_fun), 1);
    EXPECT_TRUE(constant(ref));
    EXPECT_EQ(get_fscalar(ref), 1.0f);

    for (bool n_constant : {true, false}) {
        Inode n = n_constant ? int_scalar(CD_INTEGER4, 1) : variable(CD_INTEGER4);
        Inode x = n_constant ? variable(CD_REAL4) : real_scalar(1.0f);
        Inode u = typed_reference("BESSEL_YN", {n, x}, CD_REAL4);
        ASSERT_EQ(get_actuals(u, 2, bessel_jyn_elemental_actuals, 1), 1);
        EXPECT_EQ(evaluate_integer_real_to_real_fun(u, bessel_yn_fun), 1);
        EXPECT_FALSE(constant(u));
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// ---------------------------------------------------------------------------
// IS_IOSTAT_END and IS_IOSTAT_EOR.

constexpr int32_t IOSTAT_END = -1;
constexpr int32_t IOSTAT_EOR = -2;

TEST_F(IntegerRealFolding, EndEorScalars)
{
    struct Row {
        const char *name;
        int32_t value;
        Inode (*i)();
        int64_t answer;
    };
    const Row rows[] = {
        {"IS_IOSTAT_END", IOSTAT_END, [] { return int_scalar(CD_INTEGER4, -1); }, 1},
        {"IS_IOSTAT_EOR", IOSTAT_EOR, [] { return int_scalar(CD_INTEGER4, -1); }, 0},
        {"IS_IOSTAT_EOR", IOSTAT_EOR, [] { return int_scalar(CD_INTEGER8, -2); }, 1},
        {"IS_IOSTAT_END", IOSTAT_END, [] { return int_scalar(CD_INTEGER1, -1); }, 1},
        // A value that equals -1 only in its low 32 bits is not -1.
        {"IS_IOSTAT_END", IOSTAT_END, [] { return int_scalar(CD_INTEGER8, 0xFFFFFFFFll); }, 0},
    };
    for (const Row &r : rows) {
        for (int32_t flag : {1, 0}) {
            SCOPED_TRACE(r.name);
            Inode ref = reference(r.name, {r.i()});
            ASSERT_EQ(evaluate_endeor(ref, r.value, flag), 1);
            const Tree_node *p = tree_node(ref);
            EXPECT_EQ(p->cdtype, uint32_t(default_logical));
            EXPECT_EQ(p->type, uint32_t(DT_LOGICAL));
            EXPECT_EQ(p->kind, uint32_t(default_logical_kind));
            EXPECT_EQ(p->rank, 0u);
            EXPECT_TRUE(constant(ref));
            EXPECT_EQ(get_iscalar(ref), r.answer);
        }
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(IntegerRealFolding, EndEorArrays)
{
    Inode ref = reference("IS_IOSTAT_EOR", {array<int32_t>(CD_INTEGER4, {-2, 0, -1})});
    ASSERT_EQ(evaluate_endeor(ref, IOSTAT_EOR, 1), 1);
    EXPECT_TRUE(constant(ref));
    EXPECT_EQ(tree_node(ref)->rank, 1u);
    EXPECT_EQ(nelts_from_shape(tree_node(ref)->shape), 3);
    EXPECT_EQ(elements<int32_t>(ref, 3), (std::vector<int32_t>{1, 0, 0}));

    // INTEGER(1) elements read in their own width, sign-extended.
    Inode bytes = reference("IS_IOSTAT_END", {array<int8_t>(CD_INTEGER1, {-1, 1, int8_t(0xFF)})});
    ASSERT_EQ(evaluate_endeor(bytes, IOSTAT_END, 1), 1);
    EXPECT_EQ(elements<int32_t>(bytes, 3), (std::vector<int32_t>{1, 0, 1}));

    // INTEGER(2) and INTEGER(8) likewise.
    Inode halves = reference("IS_IOSTAT_END", {array<int16_t>(CD_INTEGER2, {int16_t(0xFFFF), -2})});
    ASSERT_EQ(evaluate_endeor(halves, IOSTAT_END, 1), 1);
    EXPECT_EQ(elements<int32_t>(halves, 2), (std::vector<int32_t>{1, 0}));
    Inode longs = reference("IS_IOSTAT_EOR", {array<int64_t>(CD_INTEGER8, {0xFFFFFFFEll, -2})});
    ASSERT_EQ(evaluate_endeor(longs, IOSTAT_EOR, 1), 1);
    EXPECT_EQ(elements<int32_t>(longs, 2), (std::vector<int32_t>{0, 1}));

    // No elements: constant, no buffer.
    Inode empty = reference("IS_IOSTAT_END", {array<int32_t>(CD_INTEGER4, {})});
    ASSERT_EQ(evaluate_endeor(empty, IOSTAT_END, 1), 1);
    EXPECT_TRUE(constant(empty));
    EXPECT_EQ(value_exists(empty), 0);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// Under "-i8" the default LOGICAL is 8 bytes, and so are the elements.
TEST_F(IntegerRealFolding, EndEorArraysUnderI8)
{
    reset_kinds();
    i8_option = 1;
    set_byte_kinds();
    set_default_kinds();
    Inode ref = reference("IS_IOSTAT_EOR", {array<int32_t>(CD_INTEGER4, {-2, 0, -1})});
    ASSERT_EQ(evaluate_endeor(ref, IOSTAT_EOR, 1), 1);
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_LOGICAL8));
    EXPECT_EQ(elements<int64_t>(ref, 3), (std::vector<int64_t>{1, 0, 0}));
    fix_kinds(true);
    EXPECT_EQ(i8_option, 0);
}

// A variable I: the result is typed default LOGICAL with I's rank and
// shape, and not folded.
TEST_F(IntegerRealFolding, EndEorOfAVariable)
{
    Shapeptr shape = mkshape(Shape_record{2, {2, 5}});
    Inode ref = reference("IS_IOSTAT_END", {variable(CD_INTEGER2, shape)});
    ASSERT_EQ(evaluate_endeor(ref, IOSTAT_END, 1), 1);
    const Tree_node *p = tree_node(ref);
    EXPECT_EQ(p->cdtype, uint32_t(default_logical));
    EXPECT_EQ(p->type, uint32_t(DT_LOGICAL));
    EXPECT_EQ(p->rank, 2u);
    EXPECT_EQ(p->shape, shape);
    EXPECT_FALSE(constant(ref));
    EXPECT_EQ(value_exists(ref), 0);
}

// A wrong argument fails in matching, reported only with the final flag;
// the refused reference keeps no constant flag.
TEST_F(IntegerRealFolding, EndEorMatchesItsArgument)
{
    for (int32_t flag : {1, 0}) {
        messages().clear();
        Inode ref = reference("IS_IOSTAT_EOR", {real_scalar(-2.0f)});
        tree_node(ref)->flags |= NODE_FLAG_CONSTANT;
        EXPECT_EQ(evaluate_endeor(ref, IOSTAT_EOR, flag), 0);
        EXPECT_FALSE(constant(ref));
        EXPECT_EQ(numbers(), flag ? std::vector<int>{4318} : std::vector<int>{});
    }
}

}  // namespace
