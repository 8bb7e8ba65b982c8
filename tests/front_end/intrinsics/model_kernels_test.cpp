// The integer-valued, model and sign kernels through their tables: AINT,
// ANINT, FRACTION, SPACING, RRSPACING, NEAREST, MODULO, SIGN, DIM, SCALE,
// SET_EXPONENT, FLOOR, CEILING and EXPONENT of every kind, their statuses
// and exact results at the edges, the half kernels that work on binary16
// around 65504, 2^-14 and 2^-24, and the messages of a zero S or P.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "constant_fold_driver.h"
#include "core/settings.h"
#include "intrinsics/elemental_kernels.h"
#include "kernel_calls.h"

using namespace fold_driver;
using namespace kernel_calls;

namespace {

class ModelKernels : public Fold {};

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double HUGE4 = 3.4028234663852886e38;
constexpr double HUGE8 = 1.7976931348623157e308;
constexpr double TINY4 = 0x1p-126;

DDReal v(double hi, double lo = 0.0) { return DDReal{hi, lo}; }
const DDReal ZERO{0.0, 0.0}, NEGATIVE_ZERO{-0.0, 0.0}, ONE{1.0, 0.0}, MINUS_ONE{-1.0, 0.0};

Form form_of(const Kernel_table *t)
{
    if (t == &nearest_fun || t == &modulo_fun || t == &sign_fun || t == &dim_fun) return TWO_ARGUMENTS;
    if (t == &scale_fun || t == &set_exponent_fun) return INTEGER_FIRST;
    return ONE_ARGUMENT;
}

void check(const Edge &e) { check_edge(e, form_of(e.table)); }

} // namespace

TEST_F(ModelKernels, IntegerValuedAndFractionKernels)
{
    const Edge edges[] = {
        // AINT truncates; -0.5 gives -0.0.
        {&aint_fun, K_SINGLE, v(-0.5), {}, 1, VALUE, NEGATIVE_ZERO},
        {&aint_fun, K_DOUBLE, v(-0.5), {}, 1, VALUE, NEGATIVE_ZERO},
        {&aint_fun, K_DDOUBLE, v(-0.5), {}, 1, VALUE, NEGATIVE_ZERO},
        {&aint_fun, K_HALF, v(-0.5), {}, 1, VALUE, NEGATIVE_ZERO},
        {&aint_fun, K_SINGLE, v(2.7), {}, 1, VALUE, v(2.0)},
        {&aint_fun, K_DOUBLE, v(-2.7), {}, 1, VALUE, v(-2.0)},
        {&aint_fun, K_HALF, v(65504.0), {}, 1, VALUE, v(65504.0)},
        {&aint_fun, K_DDOUBLE, v(2.5, 0x1p-60), {}, 1, VALUE, v(2.0)},
        {&aint_fun, K_DDOUBLE, v(-2.0, 0x1p-60), {}, 1, VALUE, v(-1.0)},
        {&aint_fun, K_DDOUBLE, v(3.0, -0x1p-55), {}, 1, VALUE, v(2.0)},
        {&aint_fun, K_DOUBLE, v(NaN), {}, 1, VALUE, v(NaN)},
        // ANINT rounds half away from zero; ANINT(-0.3) is +0.0 but in
        // double-double, which has no shortcut.
        {&anint_fun, K_SINGLE, v(2.5), {}, 1, VALUE, v(3.0)},
        {&anint_fun, K_SINGLE, v(-2.5), {}, 1, VALUE, v(-3.0)},
        {&anint_fun, K_DOUBLE, v(2.5), {}, 1, VALUE, v(3.0)},
        {&anint_fun, K_DOUBLE, v(-2.5), {}, 1, VALUE, v(-3.0)},
        {&anint_fun, K_DDOUBLE, v(2.5), {}, 1, VALUE, v(3.0)},
        {&anint_fun, K_DDOUBLE, v(-2.5), {}, 1, VALUE, v(-3.0)},
        {&anint_fun, K_HALF, v(-2.5), {}, 1, VALUE, v(-3.0)},
        {&anint_fun, K_SINGLE, v(-0.3), {}, 1, VALUE, ZERO},
        {&anint_fun, K_DOUBLE, v(-0.3), {}, 1, VALUE, ZERO},
        {&anint_fun, K_HALF, v(-0.3), {}, 1, VALUE, ZERO},
        {&anint_fun, K_DDOUBLE, v(-0.3), {}, 1, VALUE, NEGATIVE_ZERO},
        {&anint_fun, K_SINGLE, v(0.5), {}, 1, VALUE, ONE},
        {&anint_fun, K_SINGLE, v(0.49999997), {}, 1, VALUE, ZERO},
        {&anint_fun, K_SINGLE, v(8388607.5), {}, 1, VALUE, v(8388608.0)},
        {&anint_fun, K_SINGLE, v(16777215.0), {}, 1, VALUE, v(16777215.0)},
        {&anint_fun, K_DOUBLE, v(0x1p52 - 0.5), {}, 1, VALUE, v(0x1p52)},
        {&anint_fun, K_DOUBLE, v(-0x1p60), {}, 1, VALUE, v(-0x1p60)},
        {&anint_fun, K_DDOUBLE, v(2.5, -0x1p-60), {}, 1, VALUE, v(2.0)},
        {&anint_fun, K_DDOUBLE, v(2.5, 0x1p-60), {}, 1, VALUE, v(3.0)},
        {&anint_fun, K_DDOUBLE, v(-2.5, 0x1p-60), {}, 1, VALUE, v(-2.0)},
        {&anint_fun, K_DDOUBLE, v(0x1p60, 0.5), {}, 1, VALUE, v(0x1p60, 1.0)},
        // A NaN is its own nearest whole number in every kind.
        {&anint_fun, K_SINGLE, v(NaN), {}, 1, VALUE, v(NaN)},
        {&anint_fun, K_HALF, v(NaN), {}, 1, VALUE, v(NaN)},
        {&anint_fun, K_DOUBLE, v(NaN), {}, 1, VALUE, v(NaN)},
        {&anint_fun, K_SINGLE, v(-INF), {}, 1, VALUE, v(-INF)},
        // FRACTION.
        {&fraction_fun, K_SINGLE, v(3.0), {}, 1, VALUE, v(0.75)},
        {&fraction_fun, K_DOUBLE, v(-0.1), {}, 1, VALUE, v(-0.8)},
        {&fraction_fun, K_DDOUBLE, v(3.0, 0x1p-60), {}, 1, VALUE, v(0.75, 0x1p-62)},
        {&fraction_fun, K_HALF, v(65504.0), {}, 1, VALUE, v(0.99951171875)},
        {&fraction_fun, K_SINGLE, NEGATIVE_ZERO, {}, 1, VALUE, NEGATIVE_ZERO},
        {&fraction_fun, K_DOUBLE, v(INF), {}, 1, VALUE, v(INF)},
    };
    for (const Edge &e : edges) check(e);
}

TEST_F(ModelKernels, SpacingRrspacingAndNearest)
{
    const Edge edges[] = {
        // SPACING: TINY for a zero (1), a subnormal spacing of a normal
        // argument (2) or of a subnormal one (1).
        {&real_spacing_fun, K_SINGLE, ONE, {}, 1, VALUE, v(0x1p-23)},
        {&real_spacing_fun, K_SINGLE, ZERO, {}, 1, VALUE, v(TINY4)},
        {&real_spacing_fun, K_SINGLE, v(1e-35), {}, 2, VALUE, v(0x1p-140)},
        {&real_spacing_fun, K_SINGLE, v(1e-40), {}, 1, VALUE, v(TINY4)},
        {&real_spacing_fun, K_SINGLE, v(1e-38), {}, 1, VALUE, v(0x1p-149)},
        {&real_spacing_fun, K_SINGLE, v(INF), {}, 1, VALUE, v(NaN)},
        {&real_spacing_fun, K_DOUBLE, ONE, {}, 1, VALUE, v(0x1p-52)},
        {&real_spacing_fun, K_DOUBLE, v(1e-300), {}, 2, WRITTEN, {}},
        {&real_spacing_fun, K_DDOUBLE, ONE, {}, 1, VALUE, v(0x1p-105)},
        {&real_spacing_fun, K_DDOUBLE, ZERO, {}, 1, VALUE, v(0x1p-969)},
        // The half kernel on binary16: 65504 spaces by 32; the spacing of
        // TINY (2^-14) is the subnormal 2^-24 (2); 2^-24, below half of
        // TINY, spaces by TINY; 2^-15 by the smallest subnormal (1); beyond
        // the half range the rounding's status.
        {&real_spacing_fun, K_HALF, v(65504.0), {}, 1, VALUE, v(32.0)},
        {&real_spacing_fun, K_HALF, v(0x1p-14), {}, 2, VALUE, v(0x1p-24)},
        {&real_spacing_fun, K_HALF, v(0x1p-24), {}, 1, VALUE, v(0x1p-14)},
        {&real_spacing_fun, K_HALF, v(0x1p-15), {}, 1, VALUE, v(0x1p-24)},
        {&real_spacing_fun, K_HALF, ZERO, {}, 1, VALUE, v(0x1p-14)},
        {&real_spacing_fun, K_HALF, v(70000.0), {}, 4, NOT_WRITTEN, {}},
        {&real_spacing_fun, K_HALF, v(NaN), {}, 5, NOT_WRITTEN, {}},
        // RRSPACING: |fraction| * 2^digits.
        {&rrspacing_fun, K_SINGLE, ONE, {}, 1, VALUE, v(0x1p23)},
        {&rrspacing_fun, K_SINGLE, v(-3.0), {}, 1, VALUE, v(12582912.0)},
        {&rrspacing_fun, K_DOUBLE, ONE, {}, 1, VALUE, v(0x1p52)},
        {&rrspacing_fun, K_DDOUBLE, ONE, {}, 1, VALUE, v(0x1p105)},
        {&rrspacing_fun, K_SINGLE, ZERO, {}, 1, VALUE, ZERO},
        {&rrspacing_fun, K_HALF, v(65504.0), {}, 1, VALUE, v(2047.0)},
        {&rrspacing_fun, K_HALF, v(0x1p-24), {}, 1, VALUE, v(1024.0)},
        // NEAREST: zero steps to the smallest subnormal with S's sign
        // (2), HUGE outward to infinity (4).
        {&nearest_fun, K_SINGLE, ZERO, ONE, 2, VALUE, v(0x1p-149)},
        {&nearest_fun, K_SINGLE, v(HUGE4), ONE, 4, WRITTEN, {}},
        {&nearest_fun, K_SINGLE, ONE, MINUS_ONE, 1, VALUE, v(1.0 - 0x1p-24)},
        {&nearest_fun, K_SINGLE, v(TINY4), MINUS_ONE, 2, VALUE, v(TINY4 - 0x1p-149)},
        {&nearest_fun, K_SINGLE, v(1e-40), ONE, 1, WRITTEN, {}},
        {&nearest_fun, K_SINGLE, v(-0x1p-149), ONE, 1, VALUE, NEGATIVE_ZERO},
        {&nearest_fun, K_SINGLE, v(NaN), ONE, 1, VALUE, v(NaN)},
        {&nearest_fun, K_DOUBLE, ZERO, MINUS_ONE, 2, VALUE, v(-0x1p-1074)},
        {&nearest_fun, K_DOUBLE, v(HUGE8), ONE, 4, WRITTEN, {}},
        {&nearest_fun, K_DOUBLE, v(-HUGE8), ONE, 1, VALUE, v(std::nextafter(-HUGE8, 0.0))},
        {&nearest_fun, K_DDOUBLE, ZERO, ONE, 2, WRITTEN, {}},
        {&nearest_fun, K_DDOUBLE, v(2.0), ONE, 1, WRITTEN, {}},
        // The half kernel on binary16.
        {&nearest_fun, K_HALF, v(65504.0), ONE, 4, NOT_WRITTEN, {}},
        {&nearest_fun, K_HALF, v(65504.0), MINUS_ONE, 1, VALUE, v(65472.0)},
        {&nearest_fun, K_HALF, v(0x1p-14), MINUS_ONE, 2, VALUE, v(0x1p-14 - 0x1p-24)},
        {&nearest_fun, K_HALF, v(0x1p-24), MINUS_ONE, 1, VALUE, ZERO},
        {&nearest_fun, K_HALF, ZERO, ONE, 2, VALUE, v(0x1p-24)},
        {&nearest_fun, K_HALF, v(0x1p-24), ONE, 1, VALUE, v(0x1p-23)},
        {&nearest_fun, K_HALF, ONE, ONE, 1, VALUE, v(1.0 + 0x1p-10)},
    };
    for (const Edge &e : edges) check(e);
    EXPECT_TRUE(messages().empty());
}

// A zero S of NEAREST and a zero P of MODULO are the kernel's own error,
// 3956 with the argument's keyword and the intrinsic, then 6 and nothing
// written; half RRSPACING beyond the half range fails after the
// conversion's own 3847.
TEST_F(ModelKernels, ZeroSecondArgumentsAreTheKernelsOwnErrors)
{
    struct Zero {
        const Kernel_table *table;
        Kind kind;
        DDReal zero;
        const char *keyword;
    };
    const Zero zeros[] = {
        {&nearest_fun, K_SINGLE, ZERO, "S"},      {&nearest_fun, K_DOUBLE, NEGATIVE_ZERO, "S"},
        {&nearest_fun, K_DDOUBLE, ZERO, "S"},     {&nearest_fun, K_HALF, ZERO, "S"},
        {&modulo_fun, K_SINGLE, ZERO, "P"},       {&modulo_fun, K_DOUBLE, NEGATIVE_ZERO, "P"},
        {&modulo_fun, K_DDOUBLE, v(0.0, 0.0), "P"}, {&modulo_fun, K_HALF, NEGATIVE_ZERO, "P"},
    };
    for (const Zero &z : zeros) {
        messages().clear();
        const Real_result r = call2(*z.table, z.kind, v(5.0), z.zero);
        EXPECT_EQ(r.status, 6) << z.table->name << " " << kind_name(z.kind);
        EXPECT_FALSE(r.written);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].number, 3956);
        EXPECT_EQ(messages()[0].msg_class, 3);
        ASSERT_EQ(messages()[0].args.size(), 2u);
        EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[0]), z.keyword);
        EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[1]), z.table->name);
    }
    messages().clear();
    const Real_result r = call1(rrspacing_fun, K_HALF, v(1e6));
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(numbers(), (std::vector<int>{3847}));
}

TEST_F(ModelKernels, ModuloSignAndDim)
{
    const Edge edges[] = {
        // MODULO has P's sign; an exact zero is +0.0.
        {&modulo_fun, K_SINGLE, MINUS_ONE, v(3.0), 1, VALUE, v(2.0)},
        {&modulo_fun, K_DOUBLE, ONE, v(-3.0), 1, VALUE, v(-2.0)},
        {&modulo_fun, K_DDOUBLE, v(-5.5), v(2.0), 1, VALUE, v(0.5)},
        {&modulo_fun, K_HALF, v(-5.5), v(2.0), 1, VALUE, v(0.5)},
        {&modulo_fun, K_SINGLE, v(-4.0), v(2.0), 1, VALUE, ZERO},
        {&modulo_fun, K_DOUBLE, v(4.0), v(-2.0), 1, VALUE, ZERO},
        {&modulo_fun, K_SINGLE, v(5.5), v(2.0), 1, VALUE, v(1.5)},
        // Past 2^24 (2^53) the quotient is no longer exact; the remainder
        // is.
        {&modulo_fun, K_SINGLE, v(1.0e10), v(7.0), 1, VALUE, v(4.0)},
        {&modulo_fun, K_SINGLE, v(4098253914112.0), v(815.0), 1, VALUE, v(777.0)},
        {&modulo_fun, K_SINGLE, v(-1.0e10), v(7.0), 1, VALUE, v(3.0)},
        {&modulo_fun, K_DOUBLE, v(1.0e300), v(7.0), 1, VALUE, ONE},
        {&modulo_fun, K_DOUBLE, v(1.0e300), v(-7.0), 1, VALUE, v(-6.0)},
        {&modulo_fun, K_HALF, v(65504.0), v(7.0), 1, VALUE, v(5.0)},
        {&modulo_fun, K_DDOUBLE, v(1.0e30), v(7.0), 1, VALUE, v(std::fmod(1.0e30, 7.0))},
        // |P| below 1 with a quotient that would overflow: a zero of P's
        // sign.
        {&modulo_fun, K_SINGLE, v(1.0e30), v(1.0e-10), 1, VALUE, ZERO},
        {&modulo_fun, K_SINGLE, v(1.0e30), v(-1.0e-10), 1, VALUE, NEGATIVE_ZERO},
        {&modulo_fun, K_HALF, v(60000.0), v(-1.0e-40), 1, VALUE, NEGATIVE_ZERO},
        {&modulo_fun, K_DOUBLE, v(1.0e300), v(1.0e-10), 1, VALUE, ZERO},
        {&modulo_fun, K_SINGLE, v(1.0e20), v(0.375), 1, VALUE, v(std::fmod(float(1.0e20), 0.375f))},
        // A subnormal remainder of normal operands is 2; of a subnormal
        // operand 1; a NaN or infinite A gives a NaN with 1.
        {&modulo_fun, K_SINGLE, v(1.5 * TINY4), v(TINY4), 1 + 1, VALUE, v(0.5 * TINY4)},
        {&modulo_fun, K_SINGLE, v(1e-40), v(1.0), 1, VALUE, v(double(1e-40f))},
        {&modulo_fun, K_DOUBLE, v(INF), v(3.0), 1, VALUE, v(NaN)},
        {&modulo_fun, K_DOUBLE, v(2.0), v(NaN), 1, VALUE, v(NaN)},
        // SIGN: |A| with B's sign bit.
        {&sign_fun, K_SINGLE, v(3.0), NEGATIVE_ZERO, 1, VALUE, v(-3.0)},
        {&sign_fun, K_DOUBLE, v(3.0), NEGATIVE_ZERO, 1, VALUE, v(-3.0)},
        {&sign_fun, K_DDOUBLE, v(2.0), NEGATIVE_ZERO, 1, VALUE, v(-2.0)},
        {&sign_fun, K_HALF, v(3.0), NEGATIVE_ZERO, 1, VALUE, v(-3.0)},
        {&sign_fun, K_SINGLE, v(-2.0), v(3.0), 1, VALUE, v(2.0)},
        {&sign_fun, K_DDOUBLE, v(-2.0, 0x1p-60), ONE, 1, VALUE, v(2.0, -0x1p-60)},
        {&sign_fun, K_DOUBLE, NEGATIVE_ZERO, ONE, 1, VALUE, ZERO},
        // DIM: X - Y when X is greater, else +0.0; an infinite difference
        // is 4.
        {&dim_fun, K_SINGLE, ONE, v(2.0), 1, VALUE, ZERO},
        {&dim_fun, K_SINGLE, v(5.0), v(3.0), 1, VALUE, v(2.0)},
        {&dim_fun, K_SINGLE, v(HUGE4), v(-HUGE4), 4, WRITTEN, {}},
        {&dim_fun, K_DOUBLE, v(HUGE8), v(-HUGE8), 4, WRITTEN, {}},
        {&dim_fun, K_DOUBLE, v(NaN), ONE, 1, VALUE, ZERO},
        {&dim_fun, K_HALF, v(-1.0), NEGATIVE_ZERO, 1, VALUE, ZERO},
        {&dim_fun, K_HALF, v(60000.0), v(-10000.0), 1, VALUE, v(70000.0)},
        {&dim_fun, K_DDOUBLE, v(1.0, 0x1p-60), ONE, 1, VALUE, v(0x1p-60)},
        {&dim_fun, K_DDOUBLE, ONE, v(1.0, 0x1p-60), 1, VALUE, ZERO},
        {&dim_fun, K_DDOUBLE, v(1e308), v(-1e308), 4, WRITTEN, {}},
        {&dim_fun, K_DDOUBLE, v(NaN), ONE, 1, VALUE, ZERO},
        // SCALE and SET_EXPONENT, the integer first.
        {&scale_fun, K_SINGLE, ONE, v(200.0), 4, WRITTEN, {}},
        {&scale_fun, K_SINGLE, ONE, v(-200.0), 3, VALUE, ZERO},
        {&scale_fun, K_SINGLE, ONE, v(-140.0), 2, VALUE, v(0x1p-140)},
        {&scale_fun, K_SINGLE, ONE, v(0x1p40), 4, WRITTEN, {}},
        {&scale_fun, K_DOUBLE, v(-0.0), v(5.0), 1, VALUE, NEGATIVE_ZERO},
        {&scale_fun, K_DDOUBLE, v(1.5, 0x1p-60), v(3.0), 1, VALUE, v(12.0, 0x1p-57)},
        {&set_exponent_fun, K_SINGLE, ZERO, v(5.0), 1, VALUE, ZERO},
        {&set_exponent_fun, K_DOUBLE, v(-3.0), v(-2.0), 1, VALUE, v(-0.1875)},
        {&set_exponent_fun, K_HALF, v(3.0), v(17.0), 4, NOT_WRITTEN, {}},
    };
    for (const Edge &e : edges) check(e);

    // The Fortran 90 rule of SIGN: a negative zero B is not below zero.
    f90_sign_option = 1;
    const Edge f90[] = {
        {&sign_fun, K_SINGLE, v(3.0), NEGATIVE_ZERO, 1, VALUE, v(3.0)},
        {&sign_fun, K_DOUBLE, v(-3.0), NEGATIVE_ZERO, 1, VALUE, v(3.0)},
        {&sign_fun, K_DDOUBLE, v(2.0), NEGATIVE_ZERO, 1, VALUE, v(2.0)},
        {&sign_fun, K_DDOUBLE, v(-2.0, 0x1p-60), MINUS_ONE, 1, VALUE, v(-2.0, 0x1p-60)},
        {&sign_fun, K_DDOUBLE, v(-0.0), MINUS_ONE, 1, VALUE, NEGATIVE_ZERO},
        {&sign_fun, K_HALF, v(-3.0), NEGATIVE_ZERO, 1, VALUE, v(3.0)},
        {&sign_fun, K_SINGLE, v(3.0), v(-1.0), 1, VALUE, v(-3.0)},
    };
    for (const Edge &e : f90) check(e);
    f90_sign_option = 0;
}

// While half results are rounded early, the half MODULO and DIM kernels
// return the status of rounding their result; otherwise their own test's.
TEST_F(ModelKernels, HalfModuloAndDimRoundWhenHalfResultsRoundEarly)
{
    round_hreal_option = 1;
    const Edge rounded[] = {
        {&modulo_fun, K_HALF, v(1.0e-5), ONE, 2, WRITTEN, {}},
        {&modulo_fun, K_HALF, v(1.0e-9), ONE, 3, VALUE, ZERO},
        {&modulo_fun, K_HALF, v(-5.5), v(2.0), 1, VALUE, v(0.5)},
        {&dim_fun, K_HALF, v(60000.0), v(-10000.0), 4, WRITTEN, {}},
        {&dim_fun, K_HALF, v(0.1), ZERO, 1, VALUE, v(0.0999755859375)},
    };
    for (const Edge &e : rounded) check(e);
    round_hreal_option = 0;
    check({&modulo_fun, K_HALF, v(1.0e-5), ONE, 1, WRITTEN, {}});
    check({&dim_fun, K_HALF, v(0.1), ZERO, 1, VALUE, v(double(0.1f))});
}

// FLOOR, CEILING and EXPONENT write a 64-bit integer; out of its range is 4
// with nothing written.
TEST_F(ModelKernels, IntegerResults)
{
    struct Row {
        const Kernel_table *table;
        Kind kind;
        DDReal x;
        int status;
        int64_t value;
    };
    constexpr int64_t MARK = 77;
    const double two63 = 0x1p63;
    const Row rows[] = {
        {&floor_fun, K_SINGLE, v(two63), 4, MARK},
        {&ceiling_fun, K_SINGLE, v(two63), 4, MARK},
        {&floor_fun, K_DOUBLE, v(two63), 4, MARK},
        {&ceiling_fun, K_DOUBLE, v(two63), 4, MARK},
        {&floor_fun, K_SINGLE, v(-two63), 1, INT64_MIN},
        {&floor_fun, K_DOUBLE, v(-two63), 1, INT64_MIN},
        {&floor_fun, K_DDOUBLE, v(-two63), 1, INT64_MIN},
        {&floor_fun, K_DDOUBLE, v(-two63, -0.5), 4, MARK},
        {&floor_fun, K_DDOUBLE, v(two63, -0.5), 1, INT64_MAX},
        {&ceiling_fun, K_DDOUBLE, v(two63, -0.5), 4, MARK},
        {&floor_fun, K_SINGLE, v(-0.5), 1, -1},
        {&floor_fun, K_DOUBLE, v(-0.5), 1, -1},
        {&ceiling_fun, K_DOUBLE, v(-0.5), 1, 0},
        {&floor_fun, K_DDOUBLE, v(-2.0, 0x1p-60), 1, -2},
        {&ceiling_fun, K_DDOUBLE, v(-2.0, 0x1p-60), 1, -1},
        {&floor_fun, K_SINGLE, v(200.0), 1, 200},
        {&exponent_fun, K_SINGLE, ZERO, 1, 0},
        {&exponent_fun, K_DOUBLE, v(INF), 1, 2147483647},
        {&exponent_fun, K_DDOUBLE, v(3.0), 1, 2},
        {&exponent_fun, K_SINGLE, v(1e-40), 1, -132},
    };
    for (const Row &r : rows) {
        int64_t got = MARK;
        int s = 0;
        switch (r.kind) {
        case K_SINGLE: s = kernel_as<Toint_single>(r.table->single)(&got, float(r.x.hi)); break;
        case K_DOUBLE: s = kernel_as<Toint_double>(r.table->dbl)(&got, r.x.hi); break;
        default: s = kernel_as<Toint_ddouble>(r.table->ddouble)(&got, r.x.hi, r.x.lo); break;
        }
        EXPECT_EQ(s, r.status) << r.table->name << " " << kind_name(r.kind) << " " << text(r.x);
        EXPECT_EQ(got, r.value) << r.table->name << " " << kind_name(r.kind) << " " << text(r.x);
    }
    // The half EXPONENT kernel takes binary16 bits: 65504 is 0x7bff, the
    // smallest subnormal 0x0001.
    int64_t e = 0;
    EXPECT_EQ(kernel_as<Toint_half>(exponent_fun.half)(0x7bffu, &e), 1);
    EXPECT_EQ(e, 16);
    EXPECT_EQ(kernel_as<Toint_half>(exponent_fun.half)(0x0001u, &e), 1);
    EXPECT_EQ(e, -23);
}
