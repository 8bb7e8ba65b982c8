// The real operator folding against gfortran's run-time answers, single and
// double + - * / bit for bit and ** within 2 ulps, and half + - * / against
// C _Float16 computed through single precision.  Where the oracle's
// result is out of range the expected message follows from its class:
// an infinity is 4015, a zero from operands that should not give zero is
// the underflow warning 4301 (x86 raises its underflow flag only for tiny
// inexact results, so the class is taken from the bits), a division by
// zero is the kernel's own 4022.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "constant_fold_driver.h"

using namespace fold_driver;

namespace {

struct Golden_real_op {
    int kind, op;
    uint64_t a, b, result;
};
const Golden_real_op golden_real_ops[] = {
#include "real_fold_golden.inc"
};

class RealFoldDiff : public Fold {};

const uint32_t op_types[] = {0, N_PLUS, N_MINUS, N_TIMES, N_DIVIDE, N_POWER};

template <class T, class Bits> T from_bits(uint64_t b)
{
    Bits v = Bits(b);
    T x;
    std::memcpy(&x, &v, sizeof x);
    return x;
}

// The distance in units of the last place between two finite values of one
// sign.
template <class T, class Bits> int64_t ulps(T x, T y)
{
    Bits a, b;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    return a > b ? int64_t(a - b) : int64_t(b - a);
}

template <class T> bool zero_is_underflow(int op, T a, T b)
{
    switch (op) {
    case 1: return a != -b;
    case 2: return a != b;
    case 3: return a != 0 && b != 0;
    default: return a != 0;
    }
}

struct Counts {
    int exact = 0, overflow = 0, underflow = 0, divide_by_zero = 0, power = 0;
    int64_t worst_power_ulps = 0;
};

template <class T, class Bits> void check(const Golden_real_op &g, Counts &n)
{
    const T a = from_bits<T, Bits>(g.a), b = from_bits<T, Bits>(g.b), want = from_bits<T, Bits>(g.result);
    const uint32_t code = sizeof(T) == 4 ? CD_REAL4 : CD_REAL8;
    Inode l = sizeof(T) == 4 ? real_scalar(float(a)) : double_scalar(double(a));
    Inode r = sizeof(T) == 4 ? real_scalar(float(b)) : double_scalar(double(b));
    Inode res = result_node(code, 0, 0, op_types[g.op]);
    tree_node(res)->flags = 0;
    messages().clear();
    const int folded = eval_real_arith2(res, l, r);
    const auto got = [&] { return sizeof(T) == 4 ? T(get_fscalar(res)) : T(get_dscalar(res)); };
    const std::string where = std::to_string(g.kind) + " op " + std::to_string(g.op) + " " +
                              std::to_string(double(a)) + " " + std::to_string(double(b));
    if (g.op == 4 && b == 0) {
        EXPECT_EQ(folded, 0) << where;
        EXPECT_EQ(numbers(), (std::vector<int>{4022})) << where;
        ++n.divide_by_zero;
        return;
    }
    if (std::isinf(want)) {
        EXPECT_EQ(folded, 0) << where;
        EXPECT_EQ(numbers(), (std::vector<int>{4015})) << where;
        ++n.overflow;
        return;
    }
    ASSERT_EQ(folded, 1) << where;
    if (want == 0 && zero_is_underflow(g.op, a, b)) {
        EXPECT_EQ(numbers(), (std::vector<int>{4301})) << where;
        EXPECT_EQ(got(), T(0)) << where;
        ++n.underflow;
        return;
    }
    EXPECT_TRUE(messages().empty()) << where << " " << describe(messages());
    if (g.op == 5) {
        const int64_t d = ulps<T, Bits>(got(), want);
        EXPECT_LE(d, 2) << where;
        if (d > n.worst_power_ulps) n.worst_power_ulps = d;
        ++n.power;
        return;
    }
    const T v = got();
    EXPECT_EQ(std::memcmp(&v, &want, sizeof v), 0) << where << " got " << double(v) << " want " << double(want);
    ++n.exact;
}

// A half operation as an array element, which is always rounded to half.
void check_half(const Golden_real_op &g, Counts &n)
{
    Inode l = array<uint16_t>(CD_HREAL, {uint16_t(g.a)});
    Inode r = array<uint16_t>(CD_HREAL, {uint16_t(g.b)});
    Inode res = result_node(CD_HREAL, mkvshape(1), 0, op_types[g.op]);
    tree_node(res)->flags = 0;
    messages().clear();
    const int folded = eval_real_arith2(res, l, r);
    const float a = __ZUNf90_HReal_to_float(uint32_t(g.a)), b = __ZUNf90_HReal_to_float(uint32_t(g.b));
    const uint16_t want = uint16_t(g.result);
    const std::string where = "half op " + std::to_string(g.op) + " " + std::to_string(a) + " " + std::to_string(b);
    if (g.op == 4 && b == 0) {
        EXPECT_EQ(folded, 0) << where;
        EXPECT_EQ(numbers(), (std::vector<int>{4022})) << where;
        ++n.divide_by_zero;
        return;
    }
    // A result node that can be described gets the half-precision
    // expression texts in place of the operator texts.
    if (half_is_inf(want)) {
        EXPECT_EQ(folded, 0) << where;
        ASSERT_EQ(messages().size(), 1u) << where;
        EXPECT_TRUE(messages()[0].number == 4015 || messages()[0].number == 5330) << where;
        ++n.overflow;
        return;
    }
    ASSERT_EQ(folded, 1) << where;
    EXPECT_EQ(elements<uint16_t>(res, 1)[0], want) << where;
    if (half_is_zero(want) && zero_is_underflow(g.op, a, b)) {
        ASSERT_EQ(messages().size(), 1u) << where;
        EXPECT_TRUE(messages()[0].number == 4301 || messages()[0].number == 5331) << where;
        ++n.underflow;
        return;
    }
    EXPECT_TRUE(messages().empty()) << where << " " << describe(messages());
    ++n.exact;
}

} // namespace

TEST_F(RealFoldDiff, SingleAndDoubleOperatorsAgainstTheRunTime)
{
    Counts n;
    for (const Golden_real_op &g : golden_real_ops) {
        if (g.kind == 2) check_half(g, n);
        else if (g.kind == 4) check<float, uint32_t>(g, n);
        else check<double, uint64_t>(g, n);
    }
    std::printf("real operators: %d exact, %d overflow, %d underflow, %d division by zero, %d powers "
                "(worst %lld ulps)\n",
                n.exact, n.overflow, n.underflow, n.divide_by_zero, n.power, (long long)n.worst_power_ulps);
    EXPECT_EQ(n.exact + n.overflow + n.underflow + n.divide_by_zero + n.power,
              int(sizeof golden_real_ops / sizeof golden_real_ops[0]));
}
