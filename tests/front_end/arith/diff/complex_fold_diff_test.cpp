// The complex operator folding against gfortran's run-time answers, single
// and double complex: + - * bit for bit, / and ** within a few units of the
// last place of the larger part.  Where gfortran's result has an infinite
// or NaN part this system fails the fold with 4015 or 4014 (its product is
// the naive one, so (3e38,3e38)*(3e38,3e38) is a NaN part and 4014 where
// the run-time library recovers an infinity).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "arith/real_fold.h"
#include "constant_fold_driver.h"
#include "fold_diff.h"

using namespace fold_driver;
using namespace fold_diff;

namespace {

struct Golden_complex_op {
    int kind, op;
    uint64_t are, aim, bre, bim, rre, rim;
};
const Golden_complex_op golden_complex_ops[] = {
#include "complex_fold_golden.inc"
};

class ComplexFoldDiff : public Fold {};

const uint32_t op_types[] = {0, N_PLUS, N_MINUS, N_TIMES, N_DIVIDE, N_POWER};

struct Counts {
    int exact = 0, close = 0, out_of_range = 0, underflow = 0, subnormal = 0;
    double worst_divide_ulps = 0, worst_power_ulps = 0;
};

template <class T, class Bits> void check(const Golden_complex_op &g, Counts &n)
{
    const T are = from_bits<T, Bits>(g.are), aim = from_bits<T, Bits>(g.aim);
    const T bre = from_bits<T, Bits>(g.bre), bim = from_bits<T, Bits>(g.bim);
    const T wre = from_bits<T, Bits>(g.rre), wim = from_bits<T, Bits>(g.rim);
    const bool single = sizeof(T) == 4;
    const uint32_t code = single ? CD_COMPLEX4 : CD_COMPLEX8;
    Inode l = single ? complex_scalar(float(are), float(aim)) : dcomplex_scalar(double(are), double(aim));
    Inode r = single ? complex_scalar(float(bre), float(bim)) : dcomplex_scalar(double(bre), double(bim));
    Inode res = result_node(code, 0, 0, op_types[g.op]);
    tree_node(res)->flags = 0;
    messages().clear();
    const int folded = eval_complex_arith2(res, l, r);
    const std::string where = std::to_string(g.kind) + " op " + std::to_string(g.op) + " (" +
                              std::to_string(double(are)) + "," + std::to_string(double(aim)) + ") (" +
                              std::to_string(double(bre)) + "," + std::to_string(double(bim)) + ")";
    if (!std::isfinite(wre) || !std::isfinite(wim)) {
        EXPECT_EQ(folded, 0) << where;
        ASSERT_EQ(messages().size(), 1u) << where;
        EXPECT_TRUE(messages()[0].number == 4015 || messages()[0].number == 4014) << where;
        ++n.out_of_range;
        return;
    }
    ASSERT_EQ(folded, 1) << where << " " << describe(messages());
    T gre, gim;
    complex_result(res, gre, gim);
    if (wre == 0 && wim == 0 && !messages().empty()) {
        EXPECT_EQ(numbers(), (std::vector<int>{4301})) << where;
        ++n.underflow;
        return;
    }
    EXPECT_TRUE(messages().empty()) << where << " " << describe(messages());
    if (g.op <= 3) {
        EXPECT_EQ(gre, wre) << where;
        EXPECT_EQ(gim, wim) << where;
        ++n.exact;
        return;
    }
    // Units of the last place of the larger part of the oracle's result.
    const T scale = std::max(std::fabs(wre), std::fabs(wim));
    if (scale < std::numeric_limits<T>::min()) {
        // A subnormal quotient: the run-time division loses the low bits
        // of such results; only the class is compared.
        EXPECT_LT(std::max(std::fabs(gre), std::fabs(gim)), std::numeric_limits<T>::min()) << where;
        ++n.subnormal;
        return;
    }
    const T ulp = std::nextafter(scale, std::numeric_limits<T>::infinity()) - scale;
    const double d = double(std::max(std::fabs(gre - wre), std::fabs(gim - wim)) / ulp);
    double &worst = g.op == 4 ? n.worst_divide_ulps : n.worst_power_ulps;
    worst = std::max(worst, d);
    EXPECT_LE(d, g.op == 4 ? 4.0 : 64.0) << where;
    ++n.close;
}

} // namespace

TEST_F(ComplexFoldDiff, SingleAndDoubleComplexOperatorsAgainstTheRunTime)
{
    Counts n;
    for (const Golden_complex_op &g : golden_complex_ops) {
        if (g.kind == 4) check<float, uint32_t>(g, n);
        else check<double, uint64_t>(g, n);
    }
    std::printf("complex operators: %d exact, %d within tolerance, %d out of range, %d underflow, "
                "%d subnormal (worst division %.2f ulps, worst power %.2f ulps)\n",
                n.exact, n.close, n.out_of_range, n.underflow, n.subnormal, n.worst_divide_ulps,
                n.worst_power_ulps);
    EXPECT_EQ(n.exact + n.close + n.out_of_range + n.underflow + n.subnormal,
              int(sizeof golden_complex_ops / sizeof golden_complex_ops[0]));
}
