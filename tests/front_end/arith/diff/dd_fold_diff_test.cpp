// The double-double operator folding against gfortran's REAL(16) (IEEE
// binary128) at run time.  The operands are double-doubles whose value
// hi + lo is exactly a binary128 value, so the oracle's answer is the
// correctly rounded one to 113 bits; the fold agrees within c * 2^-104
// relative (c = 2 for + and -, 4 for * and /), a sum or difference that
// cancels within max(|a|, |b|) * 2^-105 absolute, and a power within the
// bounds below.  Results beyond the double-double range and below its full
// precision (high part below 2^-969) are kept out of the comparison and
// only classified.  A result beyond the range is (+-inf, 0) from every
// operation, so every such fold reports overflow, 4015.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "arith/real_fold.h"
#include "constant_fold_driver.h"

using namespace fold_driver;

namespace {

struct Golden_dd_op {
    int op;  // 1 + 2 - 3 * 4 / 5 ** integer 6 ** double-double
    uint64_t ah, al, bh, bl;  // for 5, bh is the integer exponent
    uint64_t q_high, q_low;   // the binary128 result
};
const Golden_dd_op golden_dd_ops[] = {
#include "dd_fold_golden.inc"
};

using Quad = __float128;

const char *const op_names[] = {"", "+", "-", "*", "/", "** integer", "** real"};
const uint32_t op_types[] = {0, N_PLUS, N_MINUS, N_TIMES, N_DIVIDE, N_POWER, N_POWER};
// The relative bound of each operation in units of 2^-104.  A power's
// error grows with its condition: an integer power's by the exponent (each
// squaring doubles the relative error of what it squares), so its bound is
// this many units times (1 + |n|); a real power's by the size of the
// result's logarithm, this many units times (1 + |ln result|).
const double relative_bound[] = {0, 2, 2, 4, 4, 1, 2};

double from_bits(uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

Quad quad(uint64_t high, uint64_t low)
{
    const unsigned __int128 b = (static_cast<unsigned __int128>(high) << 64) | low;
    Quad q;
    std::memcpy(&q, &b, sizeof q);
    return q;
}

Quad qabs(Quad x) { return x < 0 ? -x : x; }

const Quad two_104 = Quad(std::ldexp(1.0, 104));

struct Tally {
    int compared = 0, cancelling = 0, exact_zero = 0, overflow = 0, below_precision = 0;
    double worst = 0;             // units of 2^-104 relative, cases that do not cancel
    double worst_per_condition = 0;  // powers: the same per unit of 1 + |n| or 1 + |ln result|
    double worst_cancelling = 0;  // units of max(|a|, |b|) * 2^-105
};

void check(const Golden_dd_op &g, Tally (&t)[7])
{
    const double ah = from_bits(g.ah), al = from_bits(g.al), bh = from_bits(g.bh), bl = from_bits(g.bl);
    const int64_t n = int64_t(g.bh);
    Inode l = ddreal_scalar(ah, al);
    Inode r = g.op == 5 ? int_scalar(CD_INTEGER4, n) : ddreal_scalar(bh, bl);
    Inode res = result_node(CD_DDREAL, 0, 0, op_types[g.op]);
    tree_node(res)->flags = 0;
    messages().clear();
    const int folded = eval_real_arith2(res, l, r);
    char where[200];
    if (g.op == 5)
        std::snprintf(where, sizeof where, "{%a, %a} ** %lld", ah, al, (long long)n);
    else
        std::snprintf(where, sizeof where, "{%a, %a} %s {%a, %a}", ah, al, op_names[g.op], bh, bl);
    Tally &c = t[g.op];
    const Quad q = quad(g.q_high, g.q_low);

    if (qabs(q) > Quad(DBL_MAX)) {
        // Beyond the range of the kind: the fold fails.
        EXPECT_EQ(folded, 0) << where;
        EXPECT_EQ(numbers(), (std::vector<int>{4015})) << where << " " << describe(messages());
        ++c.overflow;
        return;
    }
    ASSERT_EQ(folded, 1) << where << " " << describe(messages());
    const DDReal v = get_ddscalar(res);
    const Quad mine = Quad(v.hi) + Quad(v.lo);
    if (q == 0) {
        EXPECT_TRUE(messages().empty()) << where << " " << describe(messages());
        EXPECT_EQ(v.hi, 0.0) << where;
        EXPECT_EQ(v.lo, 0.0) << where;
        ++c.exact_zero;
        return;
    }
    if (qabs(q) < Quad(std::ldexp(1.0, -969))) {
        // Below the full precision of the kind: the class only (a zero
        // result is the underflow warning).
        if (v.hi == 0 && q != 0) EXPECT_EQ(numbers(), (std::vector<int>{4301})) << where;
        else EXPECT_TRUE(messages().empty()) << where << " " << describe(messages());
        EXPECT_LT(double(qabs(mine - q)), std::ldexp(1.0, -1000)) << where;
        ++c.below_precision;
        return;
    }
    EXPECT_TRUE(messages().empty()) << where << " " << describe(messages());
    const Quad err = qabs(mine - q);
    const double units = double(err / qabs(q) * two_104);
    double bound = relative_bound[g.op];
    const double condition = g.op == 5   ? 1 + std::fabs(double(n))
                             : g.op == 6 ? 1 + std::fabs(std::log(std::fabs(double(q))))
                                         : 1;
    bound *= condition;
    if (g.op <= 2) {
        const Quad a = qabs(Quad(ah) + Quad(al)), b = qabs(Quad(bh) + Quad(bl));
        const Quad scale = std::max(a, b);
        if (qabs(q) * 2 < scale) {
            // Cancellation: the bound is absolute.
            const double abs_units = double(err / scale * two_104 * 2);
            EXPECT_LE(abs_units, 1.0) << where << " " << abs_units << " units of max(|a|, |b|) * 2^-105";
            c.worst_cancelling = std::max(c.worst_cancelling, abs_units);
            ++c.cancelling;
            return;
        }
    }
    EXPECT_LE(units, bound) << where << " " << units << " units of 2^-104";
    c.worst = std::max(c.worst, units);
    c.worst_per_condition = std::max(c.worst_per_condition, units / condition);
    ++c.compared;
}

} // namespace

class DoubleDoubleFoldDiff : public Fold {};

TEST_F(DoubleDoubleFoldDiff, OperatorsAndPowersAgainstBinary128)
{
    Tally t[7];
    for (const Golden_dd_op &g : golden_dd_ops) check(g, t);
    int total = 0;
    for (int op = 1; op <= 6; ++op) {
        const Tally &c = t[op];
        std::printf("double-double %-10s: %3d compared (worst %.3f units of 2^-104, %.3f per unit of condition), "
                    "%d cancelling (worst %.3f units of max(|a|,|b|)*2^-105), %d exact zero, %d below full "
                    "precision, %d overflow\n",
                    op_names[op], c.compared, c.worst, c.worst_per_condition,
                    c.cancelling, c.worst_cancelling, c.exact_zero, c.below_precision, c.overflow);
        total += c.compared + c.cancelling + c.exact_zero + c.below_precision + c.overflow;
    }
    EXPECT_EQ(total, int(sizeof golden_dd_ops / sizeof golden_dd_ops[0]));
}
