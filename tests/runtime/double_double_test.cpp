// Double-double arithmetic: the exact product of two doubles, sums,
// differences, products, quotients, reciprocals, squares, comparisons with
// integers, CEILING, FLOOR and SIGN, checked bit for bit against vectors
// computed by an independent model of the same formulas.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

// A double with a random fraction and sign and the given unbiased exponent
// (below -1022 a subnormal of about that magnitude).
double random_double(std::mt19937_64 &rng, int exponent)
{
    double f = std::bit_cast<double>((rng() & 0x800FFFFFFFFFFFFFu) | 0x3FF0000000000000u);
    return std::ldexp(f, exponent);
}

// The product's error is exact wherever it is a representable double, that
// is where the product lies from about 2**-968 up; fma computes it exactly.
TEST(DoubleDoubleProduct, ExactAcrossTheExponentRange)
{
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> exponent(-1074, 1023);
    int checked = 0;
    while (checked < 200000) {
        int ex = exponent(rng);
        int ey = exponent(rng);
        if (ex + ey < -960 || ex + ey > 1020) continue;
        double x = random_double(rng, ex);
        double y = random_double(rng, ey);
        DDReal r = __ZUNf90_ddprod_d_d(x, y);
        double p = x * y;
        ASSERT_EQ(bits(r.hi), bits(p)) << std::hexfloat << x << " * " << y;
        ASSERT_EQ(bits(r.lo), bits(std::fma(x, y, -p))) << std::hexfloat << x << " * " << y;
        checked++;
    }
}

TEST(DoubleDoubleProduct, EdgeCases)
{
    const double third = 1.0 / 3.0;
    DDReal r = __ZUNf90_ddprod_d_d(3.0, third);
    EXPECT_EQ(r.hi, 1.0);
    EXPECT_EQ(r.lo, -0x1p-54);   // 3 * RN(1/3) = 1 - 2**-54 exactly

    // One operand near the top of the range, the other near the bottom.
    double big = 0x1.fffffffffffffp1023;
    double small = 0x1.0000000000001p-1000;
    r = __ZUNf90_ddprod_d_d(big, small);
    EXPECT_EQ(bits(r.hi), bits(big * small));
    EXPECT_EQ(bits(r.lo), bits(std::fma(big, small, -(big * small))));
    r = __ZUNf90_ddprod_d_d(small, big);
    EXPECT_EQ(bits(r.lo), bits(std::fma(big, small, -(big * small))));

    // Infinite and NaN operands: the plain product and a zero low part.
    const double inf = std::numeric_limits<double>::infinity();
    r = __ZUNf90_ddprod_d_d(inf, -2.0);
    EXPECT_EQ(r.hi, -inf);
    EXPECT_EQ(bits(r.lo), 0u);
    r = __ZUNf90_ddprod_d_d(0x1p-1070, inf);
    EXPECT_EQ(r.hi, inf);
    EXPECT_EQ(bits(r.lo), 0u);
    r = __ZUNf90_ddprod_d_d(2.0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(r.hi));
    EXPECT_EQ(bits(r.lo), 0u);
}

TEST(DoubleDoubleDivide, ByDouble)
{
    // The high part is the rounded quotient and the low part the rounded
    // remainder over the divisor.
    DDReal r = __ZUNf90_dd_DIVIDE_d(1.0, 0.0, 3.0);
    EXPECT_EQ(r.hi, 1.0 / 3.0);
    EXPECT_EQ(r.lo, std::fma(-3.0, 1.0 / 3.0, 1.0) / 3.0);
    EXPECT_NEAR(r.lo, 1.850371707708594e-17, 1e-30);

    r = __ZUNf90_dd_DIVIDE_d(2.0, -0x1p-59, 0x1p-105);
    EXPECT_EQ(r.hi, 0x1p106);
    EXPECT_EQ(r.lo, -0x1p46);

    r = __ZUNf90_dd_DIVIDE_d(-7.0, 0x1p-60, 7.0);
    EXPECT_EQ(r.hi, -1.0);
    EXPECT_EQ(r.lo, 0x1p-60 / 7.0);
}

// One golden vector: the operation, up to four operand words and up to
// three result words, all as bit patterns.
struct Vector {
    int op;
    uint64_t in[4];
    uint64_t out[3];
};

enum {
    OP_DDPROD, OP_PLUS_DD, OP_PLUS_D, OP_MINUS_DD, OP_TIMES_DD, OP_TIMES_D, OP_DIVIDE_D, OP_SQUARED,
    OP_RECIPROCAL, OP_DIVIDE_DD, OP_SQRT, OP_POW_I4, OP_REMQUO, OP_GT_I4, OP_LT_I4, OP_CEILING,
    OP_FLOOR, OP_COPYSIGN, OP_ABS_DDC, OP_COUNT
};

const char *const OP_NAMES[OP_COUNT] = {"ddprod_d_d", "dd_PLUS_dd", "dd_PLUS_d", "dd_MINUS_dd", "dd_TIMES_dd",
                                        "dd_TIMES_d", "dd_DIVIDE_d", "dd_squared", "dd_reciprocal",
                                        "dd_DIVIDE_dd", "sqrt_dd", "dd_pow_i4", "dd_remquo_dd", "dd_gt_i4",
                                        "dd_lt_i4", "ceiling_dd", "floor_dd", "copysign_dd", "abs_ddc"};

const Vector VECTORS[] = {
#include "dd_vectors.inc"
};

double dbl(uint64_t b) { return std::bit_cast<double>(b); }

// A result word matches when its bits agree, or when both are NaNs (the
// model and the processor need not make the same NaN).
bool same_word(double got, uint64_t want)
{
    if (std::isnan(dbl(want))) return std::isnan(got);
    return bits(got) == want;
}

// Runs one vector; the returned words are the result's, in the order of
// the vector's result words.
void run_vector(const Vector &v, uint64_t got[3])
{
    double a0 = dbl(v.in[0]), a1 = dbl(v.in[1]), a2 = dbl(v.in[2]), a3 = dbl(v.in[3]);
    int64_t n = int64_t(v.in[2]);
    DDReal r{0.0, 0.0};
    got[2] = 0;
    switch (v.op) {
    case OP_DDPROD: r = __ZUNf90_ddprod_d_d(a0, a1); break;
    case OP_PLUS_DD: r = __ZUNf90_dd_PLUS_dd(a0, a1, a2, a3); break;
    case OP_PLUS_D: r = __ZUNf90_dd_PLUS_d(a0, a1, a2); break;
    case OP_MINUS_DD: r = __ZUNf90_dd_MINUS_dd(a0, a1, a2, a3); break;
    case OP_TIMES_DD: r = __ZUNf90_dd_TIMES_dd(a0, a1, a2, a3); break;
    case OP_TIMES_D: r = __ZUNf90_dd_TIMES_d(a0, a1, a2); break;
    case OP_DIVIDE_D: r = __ZUNf90_dd_DIVIDE_d(a0, a1, a2); break;
    case OP_SQUARED: r = __ZUNf90_dd_squared(a0, a1); break;
    case OP_RECIPROCAL: r = __ZUNf90_dd_reciprocal(a0, a1); break;
    case OP_DIVIDE_DD: r = __ZUNf90_dd_DIVIDE_dd(a0, a1, a2, a3); break;
    case OP_SQRT: r = __ZUNf90_sqrt_dd(a0, a1); break;
    case OP_POW_I4: r = __ZUNf90_dd_pow_i4(a0, a1, n); break;
    case OP_REMQUO: {
        int64_t quo = 0;
        __ZUNf90_dd_remquo_dd(a0, a1, a2, a3, &quo, &r);
        got[2] = uint64_t(quo);
        break;
    }
    case OP_GT_I4: got[0] = uint64_t(__ZUNf90_dd_gt_i4(a0, a1, n)); got[1] = 0; return;
    case OP_LT_I4: got[0] = uint64_t(__ZUNf90_dd_lt_i4(a0, a1, n)); got[1] = 0; return;
    case OP_CEILING: r = __ZUNf90_ceiling_dd(a0, a1); break;
    case OP_FLOOR: r = __ZUNf90_floor_dd(a0, a1); break;
    case OP_COPYSIGN: r = __ZUNf90_copysign_dd(a0, a1, a2, a3); break;
    case OP_ABS_DDC: {
        DDComplex z{DDReal{a0, a1}, DDReal{a2, a3}};
        r = __ZUNf90_abs_ddc(&z);
        break;
    }
    default: ADD_FAILURE() << "unknown operation " << v.op; break;
    }
    got[0] = bits(r.hi);
    got[1] = bits(r.lo);
}

TEST(DoubleDoubleGolden, EveryVectorBitForBit)
{
    int count[OP_COUNT] = {};
    int failures = 0;
    for (const Vector &v : VECTORS) {
        ASSERT_TRUE(v.op >= 0 && v.op < OP_COUNT);
        count[v.op]++;
        uint64_t got[3];
        run_vector(v, got);
        bool integer_result = v.op == OP_GT_I4 || v.op == OP_LT_I4;
        bool ok = integer_result ? got[0] == v.out[0]
                                 : same_word(dbl(got[0]), v.out[0]) && same_word(dbl(got[1]), v.out[1]) &&
                                       got[2] == v.out[2];
        if (!ok && ++failures <= 20) {
            ADD_FAILURE() << OP_NAMES[v.op] << std::hexfloat << " (" << dbl(v.in[0]) << ", " << dbl(v.in[1]) << ", "
                          << dbl(v.in[2]) << ", " << dbl(v.in[3]) << "): got " << dbl(got[0]) << ", "
                          << dbl(got[1]) << ", " << int64_t(got[2]) << "; want " << dbl(v.out[0]) << ", "
                          << dbl(v.out[1]) << ", " << int64_t(v.out[2]);
        }
    }
    EXPECT_EQ(failures, 0);
    for (int op = 0; op < OP_COUNT; op++) EXPECT_GT(count[op], 100) << OP_NAMES[op];
}

// The scaling branches of the product and the pre-scaling of division meet
// double-doubles whose value is known exactly.
TEST(DoubleDoubleDivide, ByDoubleDouble)
{
    DDReal r = __ZUNf90_dd_DIVIDE_dd(1.0, 0.0, 3.0, 0.0);
    EXPECT_EQ(r.hi, 0.3333333333333333);
    EXPECT_NEAR(r.lo, 1.850371707708594e-17, 1e-31);

    // The same quotient with the divisor at the bottom and the top of the
    // range, both operands scaled by one power of two (at the bottom the
    // divisor's low word would underflow, so it has none).
    const int shifts[] = {-1060, -1030, -1021, 960, 968, 1000, 1020};
    for (int shift : shifts) {
        double a = shift < 0 ? 0.5 : 1.0;
        double bl = shift < 0 ? 0.0 : 0x1p-60;
        DDReal unscaled = __ZUNf90_dd_DIVIDE_dd(a, 0.0, 3.0, bl);
        r = __ZUNf90_dd_DIVIDE_dd(std::ldexp(a, shift), 0.0, std::ldexp(3.0, shift), std::ldexp(bl, shift));
        EXPECT_EQ(r.hi, unscaled.hi) << shift;
        EXPECT_NEAR(r.lo, unscaled.lo, std::fabs(unscaled.hi) * 0x1p-104) << shift;
    }
}

TEST(DoubleDoubleReciprocal, SpecialOperands)
{
    const double inf = std::numeric_limits<double>::infinity();
    DDReal r = __ZUNf90_dd_reciprocal(0.0, 0.0);
    EXPECT_EQ(r.hi, inf);
    EXPECT_EQ(bits(r.lo), 0u);
    r = __ZUNf90_dd_reciprocal(-0.0, 0.0);
    EXPECT_EQ(r.hi, -inf);
    r = __ZUNf90_dd_reciprocal(-inf, 0.0);
    EXPECT_EQ(bits(r.hi), bits(-0.0));
    EXPECT_EQ(bits(r.lo), bits(-0.0));
    const uint64_t nan_bits = 0x7FF8000000000123u;
    r = __ZUNf90_dd_reciprocal(dbl(nan_bits), 5.0);
    EXPECT_EQ(bits(r.hi), nan_bits);
    EXPECT_EQ(r.lo, 5.0);
}

TEST(DoubleDoubleCompare, WithIntegers)
{
    struct Case {
        double hi, lo;
        int64_t n;
        int gt, lt;
    };
    const Case cases[] = {
        {5.0, -1e-20, 5, 0, 1},
        {5.0, 1e-20, 5, 1, 0},
        {5.0, 0.0, 5, 0, 0},
        {0x1p53, 1.0, (int64_t(1) << 53) + 1, 0, 0},
        {0x1p53, 2.0, (int64_t(1) << 53) + 1, 1, 0},
        {0x1p63, -1.0, INT64_MAX, 0, 0},
        {0x1p63, -2.0, INT64_MAX, 0, 1},
        {-0x1p63, 0.0, INT64_MIN, 0, 0},
        {-0x1p63, -1.0, INT64_MIN, 0, 1},
        {6.0, -2.0, 5, 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(__ZUNf90_dd_gt_i4(c.hi, c.lo, c.n), c.gt) << c.hi << " " << c.lo << " " << c.n;
        EXPECT_EQ(__ZUNf90_dd_lt_i4(c.hi, c.lo, c.n), c.lt) << c.hi << " " << c.lo << " " << c.n;
    }
}

TEST(DoubleDoubleRounding, CeilingFloorSign)
{
    struct Case {
        double hi, lo;
        double ceil_hi, ceil_lo, floor_hi, floor_lo;
    };
    const Case cases[] = {
        {3.0, -0.25, 3.0, 0.0, 2.0, 0.0},
        {3.0, 0.25, 4.0, 0.0, 3.0, 0.0},
        {2.5, 0.0, 3.0, 0.0, 2.0, 0.0},
        {0x1p60, -1.5, 0x1p60, -1.0, 0x1p60, -2.0},
        {0x1p60, 0.5, 0x1p60, 1.0, 0x1p60, 0.0},
    };
    for (const Case &c : cases) {
        DDReal r = __ZUNf90_ceiling_dd(c.hi, c.lo);
        EXPECT_EQ(r.hi, c.ceil_hi) << c.hi << " " << c.lo;
        EXPECT_EQ(r.lo, c.ceil_lo) << c.hi << " " << c.lo;
        r = __ZUNf90_floor_dd(c.hi, c.lo);
        EXPECT_EQ(r.hi, c.floor_hi) << c.hi << " " << c.lo;
        EXPECT_EQ(r.lo, c.floor_lo) << c.hi << " " << c.lo;
    }
    DDReal s = __ZUNf90_copysign_dd(2.0, 1e-17, -0.0, 0.0);
    EXPECT_EQ(s.hi, -2.0);
    EXPECT_EQ(s.lo, -1e-17);
    s = __ZUNf90_copysign_dd(-2.0, 1e-17, std::numeric_limits<double>::quiet_NaN(), 0.0);
    EXPECT_EQ(s.hi, 2.0);
    EXPECT_EQ(s.lo, -1e-17);
}

} // namespace
