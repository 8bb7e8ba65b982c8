// The complex operator folding against gfortran's own constant folding of
// single and double complex + - * /.  gfortran folds a complex product or
// quotient exactly rounded; this system's product is the naive one (each
// part three roundings) and its quotient the run-time division.  So + and -
// agree bit for bit, * within 2 units of the last place of the largest
// partial product, and / within 4 units of the last place of the larger
// part of the quotient, wherever both give finite values.  Every case where
// the two differ in outcome falls into one row of the deviation table
// below, whose counts are part of the test.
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

struct Golden_complex_compile_op {
    int kind, op;
    uint64_t are, aim, bre, bim;
    int diagnostic;  // 0 none, 1 underflow warning, 2 division by zero, 3 NaN, 4/5 overflow error/warning
    uint64_t rre, rim;
};
const Golden_complex_compile_op golden_complex_compile_ops[] = {
#include "complex_fold_compile_golden.inc"
};

enum Our_outcome { OUR_VALUE, OUR_NAN_VALUE, OUR_UNDERFLOW, OUR_OVERFLOW, OUR_NAN, OUR_COMPLEX_ZERO, OUR_OTHER };
enum Value_relation { V_NOT_COMPARED, V_SAME, V_CLOSE, V_ZERO_SIGN, V_SUBNORMAL_QUOTIENT, V_FLUSHED, V_FAR };

const char *const gfortran_text[] = {"finite value, silent", "infinite part, silent",
                                     "infinite part from an infinite operand, silent", "underflow warning",
                                     "refused: division by zero", "refused: Arithmetic NaN",
                                     "overflow diagnostic", "other"};
const char *const our_text[] = {"value", "NaN part, silent", "value, 4301", "4015", "4014", "4029", "other"};
const char *const value_text[] = {"", "", " within tolerance", ", a zero part of the other sign",
                                  ", subnormal quotient", ", gfortran's quotient flushed to zero",
                                  ", values differ"};

using Deviation = fold_diff::Deviation<Our_outcome, Value_relation>;

// Every combination of outcomes other than the agreements: finite values
// and no message on both sides (bit for bit or within the tolerance of
// the operation); an underflow warning on both; a complex zero divisor
// refused on both.
const Deviation deviations[] = {
    {GF_INFINITY, OUR_OVERFLOW, V_NOT_COMPARED,
     "an overflowing part of finite operands: gfortran folds the infinity silently, this system "
     "reports 4015",
     67},
    {GF_INFINITY, OUR_NAN, V_NOT_COMPARED,
     "(HUGE, HUGE) * (HUGE, HUGE): gfortran's exact product is (0, inf), folded silently; the naive "
     "real part is inf - inf, a NaN, and 4014",
     2},
    {GF_INFINITE_OPERAND, OUR_OVERFLOW, V_NOT_COMPARED,
     "an infinite operand part: gfortran folds the infinite result silently, this system reports 4015",
     8},
    {GF_NAN, OUR_NAN_VALUE, V_NOT_COMPARED,
     "a NaN operand part of a sum or difference: gfortran refuses the constant, the single and double "
     "complex sums have no NaN test and fold the NaN part",
     4},
    {GF_NAN, OUR_NAN, V_NOT_COMPARED,
     "a NaN operand part of a product or quotient: gfortran refuses the constant, this system reports "
     "4014",
     4},
    {GF_UNDERFLOW, OUR_VALUE, V_SAME,
     "a quotient with one part underflowing to zero and the other not: gfortran warns of the "
     "underflow, the complex division reports 3 only when both parts are zero",
     6},
    {GF_UNDERFLOW, OUR_VALUE, V_FLUSHED,
     "a double complex quotient by a divisor near HUGE: gfortran's exact division overflows inside "
     "(|b|^2) and folds (0, 0) with its underflow warning; the run-time division gives the subnormal "
     "or small normal quotient",
     3},
    {GF_VALUE, OUR_VALUE, V_ZERO_SIGN,
     "a quotient part that is exactly zero: the run-time division gives -0 where gfortran gives +0",
     3},
    {GF_VALUE, OUR_VALUE, V_SUBNORMAL_QUOTIENT,
     "a subnormal quotient part: the run-time division loses its low bits",
     1},
};

const uint32_t op_types[] = {0, N_PLUS, N_MINUS, N_TIMES, N_DIVIDE};

template <class T> T ulp_of(T x)
{
    x = std::fabs(x);
    return std::nextafter(x, std::numeric_limits<T>::infinity()) - x;
}

// The refused divisions agreeing are those by a complex zero.
struct Complex_tally : Tally {
    double worst_ulps[5] = {};  // by operation, * and / only
    int close[5] = {};          // * and / within tolerance but not bit for bit
};

template <class T, class Bits> void check(const Golden_complex_compile_op &g, Complex_tally &t)
{
    const bool single = sizeof(T) == 4;
    const T are = from_bits<T, Bits>(g.are), aim = from_bits<T, Bits>(g.aim);
    const T bre = from_bits<T, Bits>(g.bre), bim = from_bits<T, Bits>(g.bim);
    const T wre = from_bits<T, Bits>(g.rre), wim = from_bits<T, Bits>(g.rim);
    Inode l = single ? complex_scalar(float(are), float(aim)) : dcomplex_scalar(double(are), double(aim));
    Inode r = single ? complex_scalar(float(bre), float(bim)) : dcomplex_scalar(double(bre), double(bim));
    Inode res = result_node(single ? CD_COMPLEX4 : CD_COMPLEX8, 0, 0, op_types[g.op]);
    tree_node(res)->flags = 0;
    messages().clear();
    const int folded = eval_complex_arith2(res, l, r);
    char where[200];
    std::snprintf(where, sizeof where, "kind %d op %d: (%g, %g) (%g, %g)", g.kind, g.op, double(are), double(aim),
                  double(bre), double(bim));

    T gre = 0, gim = 0;
    if (folded) complex_result(res, gre, gim);
    Our_outcome ours = OUR_OTHER;
    const std::vector<int> n = numbers();
    if (folded && n.empty()) ours = std::isnan(gre) || std::isnan(gim) ? OUR_NAN_VALUE : OUR_VALUE;
    else if (folded && n == std::vector<int>{4301}) ours = OUR_UNDERFLOW;
    else if (!folded && n == std::vector<int>{4015}) ours = OUR_OVERFLOW;
    else if (!folded && n == std::vector<int>{4014}) ours = OUR_NAN;
    else if (!folded && n == std::vector<int>{4029}) ours = OUR_COMPLEX_ZERO;
    const bool infinite_operand = std::isinf(are) || std::isinf(aim) || std::isinf(bre) || std::isinf(bim);
    const Gfortran_outcome theirs =
        gfortran_outcome(g.diagnostic, std::isinf(wre) || std::isinf(wim), infinite_operand);

    Value_relation value = V_NOT_COMPARED;
    const bool finite = std::isfinite(gre) && std::isfinite(gim) && std::isfinite(wre) && std::isfinite(wim);
    if (folded && finite && g.diagnostic <= 1) {
        ++t.values_compared;
        if (bits_of<Bits>(&gre) == g.rre && bits_of<Bits>(&gim) == g.rim) value = V_SAME;
        else if (gre == wre && gim == wim && (g.rre == 0 || bits_of<Bits>(&gre) == g.rre) &&
                 (g.rim == 0 || bits_of<Bits>(&gim) == g.rim))
            value = V_ZERO_SIGN;  // a part where gfortran has +0 and this system -0
        else if (g.op <= 2) value = V_FAR;
        else {
            // The scale of the error: the largest partial product of a
            // product, the larger part of a quotient.
            T scale;
            if (g.op == 3) {
                scale = std::max({std::fabs(are * bre), std::fabs(aim * bim), std::fabs(are * bim),
                                  std::fabs(aim * bre)});
            } else {
                scale = std::max(std::fabs(wre), std::fabs(wim));
            }
            const double d = double(std::max(std::fabs(gre - wre), std::fabs(gim - wim)) / ulp_of(scale));
            if (g.op == 4 && wre == 0 && wim == 0) value = V_FLUSHED;
            else if (g.op == 4 && scale < std::numeric_limits<T>::min()) value = V_SUBNORMAL_QUOTIENT;
            else {
                value = d <= (g.op == 3 ? 2.0 : 4.0) ? V_CLOSE : V_FAR;
                ++t.close[g.op];
                t.worst_ulps[g.op] = std::max(t.worst_ulps[g.op], d);
            }
        }
    }
    const bool value_agrees = value == V_SAME || value == V_CLOSE;
    const bool agree = (theirs == GF_VALUE && ours == OUR_VALUE && value_agrees) ||
                       (theirs == GF_UNDERFLOW && ours == OUR_UNDERFLOW && value_agrees) ||
                       (theirs == GF_DIVIDE_BY_ZERO && ours == OUR_COMPLEX_ZERO);
    EXPECT_TRUE(count_case(t, deviations, agree, theirs, ours, value, single))
        << where << ": gfortran " << gfortran_text[theirs] << ", this system " << our_text[ours] << value_text[value]
        << " (got (" << double(gre) << ", " << double(gim) << "), gfortran (" << double(wre) << ", " << double(wim)
        << ")) " << describe(messages());
}

} // namespace

class ComplexFoldCompileDiff : public Fold {};

TEST_F(ComplexFoldCompileDiff, SingleAndDoubleComplexOperatorsAgainstGfortranFolding)
{
    Complex_tally t;
    for (const Golden_complex_compile_op &g : golden_complex_compile_ops) {
        if (g.kind == 4) check<float, uint32_t>(g, t);
        else check<double, uint64_t>(g, t);
    }
    const int total = int(sizeof golden_complex_compile_ops / sizeof golden_complex_compile_ops[0]);
    std::printf("complex compile-time folding: %d cases, %d agree (%d values, %d underflow warnings, %d complex "
                "zero divisors), %d finite values compared; not bit for bit: %d products (worst %.3g ulps "
                "of the largest partial product), %d quotients (worst %.3g ulps of the larger part)\n",
                total, t.agreements, t.agreeing[0], t.agreeing[1], t.agreeing[2], t.values_compared, t.close[3],
                t.worst_ulps[3], t.close[4], t.worst_ulps[4]);
    const int deviating = check_deviations(t, deviations, {gfortran_text, our_text, value_text});
    EXPECT_EQ(t.agreements + deviating, total);
}
