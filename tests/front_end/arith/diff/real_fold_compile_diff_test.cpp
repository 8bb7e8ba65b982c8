// The real operator folding against gfortran's own constant folding of
// single and double + - * /.  Wherever both fold to a finite value the
// values agree bit for bit.  gfortran's diagnostics are not this system's:
// every case where the two differ in outcome falls into one row of the
// deviation table below, whose counts are part of the test, so a new kind
// of difference (or a changed count) fails until it is understood and
// entered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "arith/real_fold.h"
#include "constant_fold_driver.h"
#include "fold_diff.h"

using namespace fold_driver;
using namespace fold_diff;

namespace {

struct Golden_compile_op {
    int kind, op;
    uint64_t a, b;
    int diagnostic;  // 0 none, 1 underflow warning, 2 division by zero, 3 NaN, 4/5 overflow error/warning
    uint64_t result;
};
const Golden_compile_op golden_compile_ops[] = {
#include "real_fold_compile_golden.inc"
};

// What this system's fold made of a constant.
enum Our_outcome { OUR_VALUE, OUR_NAN_VALUE, OUR_UNDERFLOW, OUR_OVERFLOW, OUR_DIVIDE_BY_ZERO, OUR_OTHER };

const char *const gfortran_text[] = {"finite value, silent", "infinity, silent",
                                     "infinity from an infinite operand, silent", "underflow warning",
                                     "refused: division by zero", "refused: Arithmetic NaN",
                                     "overflow diagnostic", "other"};
const char *const our_text[] = {"value", "NaN value, silent", "value, 4301", "4015", "4022", "other"};

// How the two values compare where both folded to a finite value.
enum Value_relation { V_NOT_COMPARED, V_SAME, V_ZERO_SIGN, V_SUBNORMAL_UNIT, V_OTHER };
const char *const value_text[] = {"", "", ", zero of the other sign", ", subnormal one unit apart",
                                  ", values differ"};

using Deviation = fold_diff::Deviation<Our_outcome, Value_relation>;

// Every combination of outcomes other than the three agreements: a finite
// value and no message on both sides, bit for bit; an underflow warning on
// both, bit for bit; division by zero refused on both.
const Deviation deviations[] = {
    {GF_INFINITY, OUR_OVERFLOW, V_NOT_COMPARED,
     "an overflowing result of finite operands: gfortran folds the infinity silently, this system "
     "reports 4015",
     165},
    {GF_INFINITE_OPERAND, OUR_OVERFLOW, V_NOT_COMPARED,
     "an infinite operand giving an infinity: gfortran folds it silently, the kernels classify the "
     "infinite result as an overflow, 4015",
     35},
    {GF_NAN, OUR_NAN_VALUE, V_NOT_COMPARED,
     "a NaN result (a NaN operand, inf - inf, inf * 0, inf / inf): gfortran refuses the constant, "
     "the single and double kernels have no NaN test and fold the NaN as normal",
     22},
    {GF_DIVIDE_BY_ZERO, OUR_NAN_VALUE, V_NOT_COMPARED,
     "a division by a NaN: gfortran refuses it as a division by zero, this system folds the NaN",
     2},
    {GF_VALUE, OUR_UNDERFLOW, V_SAME,
     "a finite nonzero value divided by an infinity: gfortran folds the zero silently, the zero rule "
     "of division (a /= 0) reports 4301",
     4},
    {GF_UNDERFLOW, OUR_UNDERFLOW, V_ZERO_SIGN,
     "a negative result that underflows to zero: gfortran flushes it to +0, the IEEE product or "
     "quotient is -0",
     74},
    {GF_VALUE, OUR_VALUE, V_SUBNORMAL_UNIT,
     "a subnormal result gfortran rounds twice (to the full significand, then to the subnormal "
     "one): one unit below the correctly rounded value",
     2},
    {GF_UNDERFLOW, OUR_VALUE, V_SUBNORMAL_UNIT,
     "the smallest subnormal divided by 1.5: gfortran flushes the quotient to zero with its "
     "underflow warning, correctly rounded it is the smallest subnormal",
     1},
};

const uint32_t op_types[] = {0, N_PLUS, N_MINUS, N_TIMES, N_DIVIDE};

template <class T, class Bits> void check(const Golden_compile_op &g, Tally &t)
{
    const bool single = sizeof(T) == 4;
    const T a = from_bits<T, Bits>(g.a), b = from_bits<T, Bits>(g.b), want = from_bits<T, Bits>(g.result);
    Inode l = single ? real_scalar(float(a)) : double_scalar(double(a));
    Inode r = single ? real_scalar(float(b)) : double_scalar(double(b));
    Inode res = result_node(single ? CD_REAL4 : CD_REAL8, 0, 0, op_types[g.op]);
    tree_node(res)->flags = 0;
    messages().clear();
    const int folded = eval_real_arith2(res, l, r);
    char where[160];
    std::snprintf(where, sizeof where, "kind %d op %d: 0x%llx, 0x%llx (%g, %g)", g.kind, g.op,
                  (unsigned long long)g.a, (unsigned long long)g.b, double(a), double(b));

    T got = 0;
    if (folded) got = single ? T(get_fscalar(res)) : T(get_dscalar(res));
    Our_outcome ours = OUR_OTHER;
    const std::vector<int> n = numbers();
    if (folded && n.empty()) ours = std::isnan(got) ? OUR_NAN_VALUE : OUR_VALUE;
    else if (folded && n == std::vector<int>{4301}) ours = OUR_UNDERFLOW;
    else if (!folded && n == std::vector<int>{4015}) ours = OUR_OVERFLOW;
    else if (!folded && n == std::vector<int>{4022}) ours = OUR_DIVIDE_BY_ZERO;
    const Gfortran_outcome theirs = gfortran_outcome(g.diagnostic, std::isinf(want), std::isinf(a) || std::isinf(b));

    // Bit for bit wherever both folded to a finite value.
    Value_relation value = V_NOT_COMPARED;
    if (folded && std::isfinite(got) && std::isfinite(want) && g.diagnostic <= 1) {
        const uint64_t mine = bits_of<Bits>(&got);
        const uint64_t sign = uint64_t(1) << (8 * sizeof(T) - 1);
        if (mine == g.result) value = V_SAME;
        else if (got == 0 && want == 0 && g.result == 0) value = V_ZERO_SIGN;  // gfortran's +0, our -0
        else if (std::fabs(got) < std::numeric_limits<T>::min() && (mine & sign) == (g.result & sign) &&
                 (mine - g.result == 1 || g.result - mine == 1))
            value = V_SUBNORMAL_UNIT;
        else value = V_OTHER;
        ++t.values_compared;
    }
    const bool agree = (theirs == GF_VALUE && ours == OUR_VALUE && value == V_SAME) ||
                       (theirs == GF_UNDERFLOW && ours == OUR_UNDERFLOW && value == V_SAME) ||
                       (theirs == GF_DIVIDE_BY_ZERO && ours == OUR_DIVIDE_BY_ZERO);
    EXPECT_TRUE(count_case(t, deviations, agree, theirs, ours, value, single))
        << where << ": gfortran " << gfortran_text[theirs] << ", this system " << our_text[ours] << value_text[value]
        << " (got " << double(got) << ", gfortran " << double(want) << ") " << describe(messages());
}

} // namespace

class RealFoldCompileDiff : public Fold {};

TEST_F(RealFoldCompileDiff, SingleAndDoubleOperatorsAgainstGfortranFolding)
{
    Tally t;
    for (const Golden_compile_op &g : golden_compile_ops) {
        if (g.kind == 4) check<float, uint32_t>(g, t);
        else check<double, uint64_t>(g, t);
    }
    std::printf("compile-time folding: %d cases, %d agree (%d values, %d underflow warnings, %d divisions by "
                "zero), %d finite values compared bit for bit\n",
                int(sizeof golden_compile_ops / sizeof golden_compile_ops[0]), t.agreements, t.agreeing[0],
                t.agreeing[1], t.agreeing[2], t.values_compared);
    const int deviating = check_deviations(t, deviations, {gfortran_text, our_text, value_text});
    EXPECT_EQ(t.agreements + deviating, int(sizeof golden_compile_ops / sizeof golden_compile_ops[0]));
}
