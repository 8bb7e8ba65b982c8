// The arithmetic kernels: results and statuses from the edge lists, the
// division faults and the half kernels' classes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "arith/arith_kernels.h"
#include "arith/half_convert.h"
#include "constant_fold_driver.h"

using namespace fold_driver;

namespace {

class Kernels : public Fold {};

constexpr float FNAN = std::numeric_limits<float>::quiet_NaN();
constexpr double DNAN = std::numeric_limits<double>::quiet_NaN();
constexpr float FINF = std::numeric_limits<float>::infinity();
constexpr double DINF = std::numeric_limits<double>::infinity();

// The kernel is held as a pointer, so single and half real kernels share one table: both take and
// return float values and differ only in how they class the result.
struct Single_case {
    int (*kernel)(float *, float, float);
    float a, b;
    int status;
    float expected;  // NaN: a NaN is expected; unused when the status is 6
};

// The real part goes in the low 16 bits and the imaginary part in the high 16. Widening to
// uint32_t before the shift keeps a set sign bit from overflowing a signed int, as the -0.0f used
// below would.
HComplex hc(float re, float im) { return HComplex(half_of(re) | uint32_t(half_of(im)) << 16); }
uint16_t re_bits(HComplex z) { return uint16_t(z & 0xffffu); }

} // namespace

// The statuses seen here are 1 normal, 2 subnormal, 3 underflow to zero, 4 overflow and 6 division
// by zero. 1e-30 * 1e-10 is 1e-40, below the smallest normal single of about 1.2e-38, so it gives
// 2; 1e-40 * 0.5 is subnormal too but gives 1, because an operand already was.
TEST_F(Kernels, SingleRealStatusTable)
{
    const Single_case cases[] = {
        {r_times, 1e-30f, 1e-10f, 2, 1e-30f * 1e-10f},  // subnormal from normal operands
        {r_times, 1e-40f, 0.5f, 1, 1e-40f * 0.5f},       // a subnormal operand
        {r_times, 1e-30f, 1e-30f, 3, 0.0f},              // underflow to zero
        {r_times, 0.0f, 5.0f, 1, 0.0f},                  // an exact zero
        {r_times, 3e38f, 10.0f, 4, FINF},                // overflow
        {r_divide, 1e-30f, 1e30f, 3, 0.0f},              // zero from a nonzero dividend
        {r_divide, 1e-40f, 2.0f, 1, 1e-40f / 2.0f},      // only the dividend is tested
        {r_divide, 1e-37f, 100.0f, 2, 1e-37f / 100.0f},
        {r_plus, FINF, -FINF, 1, FNAN},                  // a NaN passes as normal
        {r_plus, 1.0f, -1.0f, 1, 0.0f},                  // a == -b
        {r_minus, 2.0f, 2.0f, 1, 0.0f},
        {r_minus, 3e38f, -3e38f, 4, FINF},
        {h_plus, 1e-6f, 1e-6f, 1, 2e-6f},                // the single threshold while not rounding
        {h_times, 1e-30f, 1e-30f, 3, 0.0f},
        {r_divide, 1.0f, 0.0f, 6, 0.0f},
        {r_divide, 1.0f, -0.0f, 6, 0.0f},
        {h_divide, 1.0f, 0.0f, 6, 0.0f},
    };
    for (const Single_case &c : cases) {
        // No row expects -7, so finding it afterwards proves that a division by zero left the
        // result alone.
        float r = -7.0f;
        // The check on describe compares the whole list, so a message from an earlier division row
        // must not remain.
        messages().clear();
        EXPECT_EQ(c.kernel(&r, c.a, c.b), c.status) << c.a << " " << c.b;
        if (c.status == 6) {
            EXPECT_EQ(r, -7.0f) << "the result is not written";
            EXPECT_EQ(describe(messages()), "4022/3() ");
        } else if (std::isnan(c.expected)) {
            // A NaN compares unequal even to itself, so an equality check could never pass here.
            EXPECT_TRUE(std::isnan(r));
        } else {
            EXPECT_EQ(r, c.expected) << c.a << " " << c.b;
        }
    }
}

TEST_F(Kernels, DoubleAndDoubleDouble)
{
    double d = 0;
    EXPECT_EQ(d_plus(&d, DINF, -DINF), 1);  // no NaN test in double
    EXPECT_TRUE(std::isnan(d));
    // 1e-400 is below the smallest subnormal double and becomes zero, hence 3. The next product,
    // 1e-320, can still be held as a subnormal, hence 2.
    EXPECT_EQ(d_times(&d, 1e-200, 1e-200), 3);
    EXPECT_EQ(d_times(&d, 1e-160, 1e-160), 2);
    EXPECT_EQ(d_times(&d, 1e300, 1e300), 4);
    EXPECT_EQ(d_divide(&d, 1.0, 0.0), 6);
    DDReal r{};
    // Double-double operands are passed as high and low parts in turn. Unlike d_plus above, this
    // sum does test for NaN and returns 5.
    EXPECT_EQ(dd_plus(&r, DNAN, 0, 1, 0), 5);
    EXPECT_EQ(dd_plus(&r, 1.0, 1e-20, -1.0, -1e-20), 1);  // exactly opposite
    EXPECT_EQ(dd_plus(&r, 1.0, 1e-20, -1.0, 0.0), 1);
    // The high parts cancel exactly, so the low part 1e-20 must move up into the high part and not
    // be lost.
    EXPECT_EQ(r.hi, 1e-20);
    // An overflowing double-double product or sum is (inf, 0): overflow,
    // not the NaN that an error term of inf - inf would make.
    EXPECT_EQ(dd_times(&r, 1e300, 0, 1e300, 0), 4);
    EXPECT_TRUE(r.hi == INFINITY && r.lo == 0);
    EXPECT_EQ(dd_plus(&r, 1e308, 0, 1e308, 0), 4);
    EXPECT_EQ(dd_minus(&r, -1e308, 0, 1e308, 0), 4);
    EXPECT_TRUE(r.hi == -INFINITY && r.lo == 0);
    EXPECT_EQ(dd_divide(&r, 1e308, 0, 1e-10, 0), 4);
    EXPECT_EQ(dd_times(&r, 1e-170, 0, 1e-170, 0), 3);
    // The product 1e-300 is a normal double, but 2^-969 is about 2e-292, so it still counts as
    // subnormal here.
    EXPECT_EQ(dd_times(&r, 1e-150, 0, 1e-150, 0), 2) << "below the double-double tiny 2^-969";
    EXPECT_EQ(dd_times(&r, 1e-160, 0, 1e-160, 0), 2) << "a subnormal double high part";
    // The d_divide above also returned 6; clearing leaves just the message of the next division to
    // check.
    messages().clear();
    EXPECT_EQ(dd_divide(&r, 1, 0, 0.0, 1e-300), 6) << "a zero high part is a zero divisor";
    EXPECT_EQ(numbers(), (std::vector<int>{4022}));
    EXPECT_EQ(dd_negate(&r, 1.0, 1e-20), 1);
    EXPECT_EQ(r.hi, -1.0);
    EXPECT_EQ(r.lo, -1e-20);
    float f = 0, h = 0;
    f_negate(&f, 2.5f);
    h_negate(&h, 2.5f);
    EXPECT_EQ(f, h);
}

TEST_F(Kernels, HalfRealKernelsWithEarlyRounding)
{
    // With the option on, results are classed by the range of a half. 0.01 * 0.001 is 1e-5, an
    // ordinary single but below the smallest normal half, about 6.1e-5, so the status is 2 and the
    // value is rounded through half.
    round_hreal_option = 1;
    float r = 0;
    EXPECT_EQ(h_times(&r, 0.01f, 0.001f), 2);  // a subnormal half from normal halves
    EXPECT_EQ(r, __ZUNf90_HReal_to_float(half_of(0.01f * 0.001f)));
    EXPECT_EQ(h_plus(&r, 1e-6f, 1e-6f), 1) << "operands below the half tiny";
    EXPECT_EQ(h_times(&r, 1e-5f, 0.5f), 1) << "an operand below the half tiny";
    EXPECT_EQ(h_times(&r, 300.0f, 300.0f), 4);
    EXPECT_EQ(r, 90000.0f) << "the single value stays on overflow";
    // 1e-8 rounds to zero as a half. The dividend is itself below the half tiny, yet the status is
    // 3 and not 1: a zero from a nonzero dividend is reported first.
    EXPECT_EQ(h_divide(&r, 1e-5f, 1000.0f), 3);
}

TEST_F(Kernels, ComplexStatusTable)
{
    Complex c{};
    EXPECT_EQ(c_times(&c, {1e-20f, 0}, {1e-20f, 0}), 2);
    EXPECT_EQ(c.re, 1e-20f * 1e-20f);
    EXPECT_EQ(c_times(&c, {1e-40f, 0}, {0.5f, 0}), 1) << "a subnormal operand part";
    EXPECT_EQ(c_times(&c, {FINF, 0}, {0, 1}), 5) << "inf * 0 in a part";
    // The real part is inf - inf, a NaN, while the imaginary part overflows; the NaN decides the
    // status.
    EXPECT_EQ(c_times(&c, {3e38f, 3e38f}, {3e38f, 3e38f}), 5);
    EXPECT_EQ(c_times(&c, {1e-30f, 0}, {1e-30f, 0}), 1) << "a zero product is never an underflow";
    EXPECT_EQ(c_plus(&c, {1, 3e38f}, {1, 3e38f}), 4);
    EXPECT_EQ(c_plus(&c, {FINF, 0}, {-FINF, 0}), 1) << "no NaN test in single complex sums";
    // One subnormal part is enough: the real part is about 1e-39 and the imaginary part is 1.
    EXPECT_EQ(c_minus(&c, {1e-37f, 1}, {0.99e-37f, 0}), 2);

    messages().clear();
    // Starts nonzero so that the zeros below show the kernel wrote them. The real kernels leave
    // the result untouched on the same fault.
    c = {5, 5};
    EXPECT_EQ(c_divide(&c, {1, 1}, {0, 0}), 6);
    EXPECT_EQ(c.re, 0.0f);
    EXPECT_EQ(c.im, 0.0f);
    // (1 + i) / i is 1 - i. A zero real part alone does not make the divisor zero.
    EXPECT_EQ(c_divide(&c, {1, 1}, {0, 1}), 1);
    EXPECT_EQ(c.re, 1.0f);
    EXPECT_EQ(c.im, -1.0f);
    EXPECT_EQ(c_divide(&c, {1e-30f, 0}, {1e30f, 0}), 3);
    EXPECT_EQ(c_divide(&c, {1e-37f, 0}, {100, 0}), 2);
    EXPECT_EQ(c_divide(&c, {1e-40f, 0}, {2, 0}), 1);
    DComplex dc{};
    EXPECT_EQ(dc_divide(&dc, 1, 1, 0, 0), 6);
    EXPECT_EQ(dc_times(&dc, 1e300, 0, 1e300, 0), 4);
    DDComplex z{};
    EXPECT_EQ(ddc_divide(&z, {{1, 0}, {1, 0}}, {{0, 0}, {0, 0}}), 6);
    // One message from each of the three complex divisions by zero since the list was cleared; the
    // real kernels use 4022 instead.
    EXPECT_EQ(numbers(), (std::vector<int>{4029, 4029, 4029}));
    EXPECT_EQ(ddc_plus(&z, {{DNAN, 0}, {1, 0}}, {{1, 0}, {1, 0}}), 5);
    // An overflowing double-double sum is an overflow (4).
    EXPECT_EQ(ddc_plus(&z, {{1, 0}, {1e308, 0}}, {{1, 0}, {1e308, 0}}), 4);
    EXPECT_EQ(ddc_plus(&z, {{DNAN, 0}, {1e308, 0}}, {{1, 0}, {1e308, 0}}), 5) << "5 ranks above 4";
    // Real part 2*4 - 3*5 = -7, imaginary part 2*5 + 3*4 = 22.
    EXPECT_EQ(ddc_times(&z, {{2, 0}, {3, 0}}, {{4, 0}, {5, 0}}), 1);
    EXPECT_EQ(z.re.hi, -7.0);
    EXPECT_EQ(z.im.hi, 22.0);
    EXPECT_EQ(ddc_divide(&z, {{6, 0}, {4, 0}}, {{2, 0}, {0, 0}}), 1);
    EXPECT_EQ(z.re.hi, 3.0);
    EXPECT_EQ(z.im.hi, 2.0);
}

// These kernels take whole packed values and put the result pointer last, unlike the other complex
// kernels.
TEST_F(Kernels, HalfComplex)
{
    HComplex r = 0;
    // 0.01 * 0.001 is a subnormal half.
    EXPECT_EQ(hc_times(hc(0.01f, 0), hc(0.001f, 0), &r), 2);
    EXPECT_TRUE(half_is_subnormal(re_bits(r)));
    // With a subnormal operand part the same class is normal.
    EXPECT_EQ(hc_times(hc(1e-5f, 0), hc(0.5f, 0), &r), 1);
    // Sums report a subnormal part whatever the operands.
    EXPECT_EQ(hc_plus(hc(1e-5f, 0), hc(1e-5f, 0), &r), 2);
    // 60000 fits in a half, whose largest value is 65504, but 120000 does not. The stored part
    // becomes infinity, where h_times kept its single value.
    EXPECT_EQ(hc_plus(hc(60000, 0), hc(60000, 0), &r), 4);
    EXPECT_EQ(re_bits(r), HALF_INFINITY);
    // 1e-8 becomes zero as a half and is reported as underflow, whereas c_times gives 1 for a zero
    // product.
    EXPECT_EQ(hc_times(hc(0.0001f, 0), hc(0.0001f, 0), &r), 3);
    EXPECT_EQ(hc_minus(hc(1, 2), hc(0.5f, 0.5f), &r), 1);
    EXPECT_EQ(r, hc(0.5f, 1.5f));
    messages().clear();
    // The negative zero sets a bit in the packed divisor, so a zero divisor cannot be found by
    // comparing the word with 0.
    EXPECT_EQ(hc_divide(hc(1, 1), hc(0, -0.0f), &r), 6);
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(numbers(), (std::vector<int>{4029}));
    EXPECT_EQ(hc_divide(hc(2, 4), hc(2, 0), &r), 1);
    EXPECT_EQ(r, hc(1, 2));
}

TEST_F(Kernels, OperatorTablesHoldTheirKernels)
{
    EXPECT_EQ(rtimes_fun.single, kernel_slot(r_times));
    EXPECT_EQ(cdivide_fun.half, kernel_slot(hc_divide));
    EXPECT_EQ(rexponi_fun.ddouble, kernel_slot(dd_exponi));
    EXPECT_EQ(rplus_fun.generic, 0);
    EXPECT_EQ(rplus_fun.name, nullptr);
    EXPECT_STREQ(negate_fun.name, "-");
    float r = 0;
    // A slot must be cast back to the kernel's real signature before the call. The half real
    // kernel takes floats, so the single type fits it.
    EXPECT_EQ(kernel_as<Real2_single>(rminus_fun.half)(&r, 3, 1), 1);
    EXPECT_EQ(r, 2.0f);
}
