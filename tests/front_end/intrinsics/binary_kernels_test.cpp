// The two-argument real tables ATAN2, DIM, MOD, MODULO and SIGN: the MOD
// kernels of every kind and the double-double MODULO and SIGN through
// their tables, and the tables handed to the two-operand folding driver
// (a zero P in an array, the name a copy of a table gives the messages,
// SIGN's second operand reduced to its sign).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "arith/real_fold.h"
#include "constant_fold_driver.h"
#include "core/settings.h"
#include "intrinsics/elemental_kernels.h"
#include "kernel_calls.h"

using namespace fold_driver;
using namespace kernel_calls;

namespace {

class BinaryKernels : public Fold {};

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

DDReal v(double hi, double lo = 0.0) { return DDReal{hi, lo}; }

bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

Inode reference_node(uint32_t code, Shapeptr shape = 0)
{
    Inode n = result_node(code, shape);
    tree_node(n)->flags = 0;
    return n;
}

} // namespace

TEST_F(BinaryKernels, ModOfEveryKind)
{
    const Kind kinds[] = {K_SINGLE, K_DOUBLE, K_DDOUBLE, K_HALF};
    for (Kind k : kinds) {
        // The remainder has A's sign.
        check_edge({&mod_fun, k, v(5.5), v(2.0), 1, VALUE, v(1.5)}, TWO_ARGUMENTS);
        check_edge({&mod_fun, k, v(-5.5), v(2.0), 1, VALUE, v(-1.5)}, TWO_ARGUMENTS);
        check_edge({&mod_fun, k, v(5.5), v(-2.0), 1, VALUE, v(1.5)}, TWO_ARGUMENTS);
        // A zero remainder is fmod's -0.0, the double-double routine's +0.0.
        check_edge({&mod_fun, k, v(-4.0), v(2.0), 1, VALUE, v(k == K_DDOUBLE ? 0.0 : -0.0)}, TWO_ARGUMENTS);
        // A NaN P is not zero, an infinite A gives a NaN: no message.
        check_edge({&mod_fun, k, v(1.0), v(NaN), 1, VALUE, v(NaN)}, TWO_ARGUMENTS);
        check_edge({&mod_fun, k, v(INF), v(3.0), 1, VALUE, v(NaN)}, TWO_ARGUMENTS);
        EXPECT_TRUE(messages().empty());
        // A zero P of either sign: 3956 with "P" and "MOD", 6, nothing
        // written.
        for (double zero : {0.0, -0.0}) {
            messages().clear();
            const Real_result r = call2(mod_fun, k, v(1.0), v(zero));
            EXPECT_EQ(r.status, 6) << kind_name(k);
            EXPECT_FALSE(r.written);
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].number, 3956);
            EXPECT_EQ(messages()[0].msg_class, 3);
            EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[0]), "P");
            EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[1]), "MOD");
        }
        messages().clear();
    }
    // Exact remainders of large quotients, in double-double too.
    check_edge({&mod_fun, K_SINGLE, v(1.0e10), v(7.0), 1, VALUE, v(4.0)}, TWO_ARGUMENTS);
    check_edge({&mod_fun, K_DDOUBLE, v(1.0e30, 1.0e13), v(7.0), 1, WRITTEN, {}}, TWO_ARGUMENTS);
    check_edge({&mod_fun, K_DDOUBLE, v(3.0, 0x1p-60), v(2.0), 1, VALUE, v(1.0, 0x1p-60)}, TWO_ARGUMENTS);
    // A subnormal remainder of normal operands is 2; the half kernel tests
    // against single precision's TINY, so a half subnormal remainder of
    // half normal operands is 1.
    const double tiny8 = 0x1p-1022;
    check_edge({&mod_fun, K_DOUBLE, v(1.5 * tiny8), v(tiny8), 2, VALUE, v(0.5 * tiny8)}, TWO_ARGUMENTS);
    check_edge({&mod_fun, K_DOUBLE, v(0.5 * tiny8), v(tiny8), 1, VALUE, v(0.5 * tiny8)}, TWO_ARGUMENTS);
    check_edge({&mod_fun, K_DOUBLE, v(tiny8), v(0.75 * tiny8), 1, VALUE, v(0.25 * tiny8)}, TWO_ARGUMENTS);
    check_edge({&mod_fun, K_SINGLE, v(1.5 * 0x1p-126), v(0x1p-126), 2, WRITTEN, {}}, TWO_ARGUMENTS);
    check_edge({&mod_fun, K_HALF, v(1.5 * 0x1p-14), v(0x1p-14), 1, VALUE, v(0x1p-15)}, TWO_ARGUMENTS);
    check_edge({&mod_fun, K_HALF, v(1.5 * 0x1p-126), v(0x1p-126), 2, WRITTEN, {}}, TWO_ARGUMENTS);
    // While half results round early the half kernel returns the
    // rounding's status.
    round_hreal_option = 1;
    check_edge({&mod_fun, K_HALF, v(1.5 * 0x1p-14), v(0x1p-14), 2, VALUE, v(0x1p-15)}, TWO_ARGUMENTS);
    check_edge({&mod_fun, K_HALF, v(1e-9), v(1.0), 3, VALUE, v(0.0)}, TWO_ARGUMENTS);
    round_hreal_option = 0;
}

// The double-double MODULO and SIGN kernels of their tables.
TEST_F(BinaryKernels, DoubleDoubleModuloAndSign)
{
    check_edge({&modulo_fun, K_DDOUBLE, v(-5.5), v(2.0), 1, VALUE, v(0.5)}, TWO_ARGUMENTS);
    check_edge({&modulo_fun, K_DDOUBLE, v(5.5), v(-2.0), 1, VALUE, v(-0.5)}, TWO_ARGUMENTS);
    check_edge({&modulo_fun, K_DDOUBLE, v(-1.0, 0x1p-60), v(3.0), 1, VALUE, v(2.0, 0x1p-60)}, TWO_ARGUMENTS);
    check_edge({&modulo_fun, K_DDOUBLE, v(1.5 * 0x1p-969), v(0x1p-969), 2, WRITTEN, {}}, TWO_ARGUMENTS);
    check_edge({&sign_fun, K_DDOUBLE, v(2.0), v(-0.0), 1, VALUE, v(-2.0)}, TWO_ARGUMENTS);
    check_edge({&sign_fun, K_DDOUBLE, v(-2.0), v(3.0), 1, VALUE, v(2.0)}, TWO_ARGUMENTS);
    f90_sign_option = 1;
    check_edge({&sign_fun, K_DDOUBLE, v(2.0), v(-0.0), 1, VALUE, v(2.0)}, TWO_ARGUMENTS);
    check_edge({&sign_fun, K_DDOUBLE, v(2.0, -0x1p-60), v(-1.0), 1, VALUE, v(-2.0, 0x1p-60)}, TWO_ARGUMENTS);
    f90_sign_option = 0;
    EXPECT_TRUE(messages().empty());
}

// The tables through the two-operand driver: an array whose third P is
// zero stops there with the kernel's one message and no constant flag;
// SIGN takes only the sign of B of another kind.
TEST_F(BinaryKernels, TablesThroughTheTwoOperandDriver)
{
    Inode r = reference_node(CD_REAL8, mkvshape(5));
    EXPECT_EQ(evaluate_real_funx2(r, array<double>(CD_REAL8, {5.5, 7, 8, 9, 10}),
                                  array<double>(CD_REAL8, {2, 4, 0, 1, 1}), mod_fun),
              0);
    EXPECT_FALSE(is_constant(r));
    EXPECT_EQ(numbers(), (std::vector<int>{3956}));
    EXPECT_EQ(elements<double>(r, 2), (std::vector<double>{1.5, 3}));
    messages().clear();

    Inode s = reference_node(CD_REAL4, mkvshape(3));
    EXPECT_EQ(evaluate_real_funx2(s, real_scalar(2.5f), array<double>(CD_REAL8, {-1e-300, 0.0, -0.0}), sign_fun), 1);
    EXPECT_TRUE(is_constant(s));
    EXPECT_EQ(elements<float>(s, 3), (std::vector<float>{-2.5f, 2.5f, -2.5f}));

    Inode m = reference_node(CD_DDREAL);
    EXPECT_EQ(evaluate_real_funx2(m, ddreal_scalar(-5.5, 0), double_scalar(2), modulo_fun), 1);
    EXPECT_EQ(get_ddscalar(m).hi, 0.5);
    EXPECT_TRUE(messages().empty());
}

// The two-argument ATAN folds with a copy of ATAN2's table named ATAN: the
// invalid operand names ATAN, and the table itself still names ATAN2.
TEST_F(BinaryKernels, AtanWithTwoArgumentsNamesItselfThroughACopy)
{
    Kernel_table atan = atan2_fun;
    atan.name = "ATAN";
    Inode r = reference_node(CD_REAL4);
    EXPECT_EQ(evaluate_real_funx2(r, real_scalar(0.0f), real_scalar(-0.0f), atan), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].number, 3996);
    EXPECT_STREQ(strptr_to_charp(Stringptr(messages()[0].args[0])), "ATAN");
    EXPECT_STREQ(atan2_fun.name, "ATAN2");
    messages().clear();
    Inode q = reference_node(CD_DDREAL);
    EXPECT_EQ(evaluate_real_funx2(q, ddreal_scalar(0, 0), ddreal_scalar(0, 0), atan2_fun), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_STREQ(strptr_to_charp(Stringptr(messages()[0].args[0])), "ATAN2");
}
