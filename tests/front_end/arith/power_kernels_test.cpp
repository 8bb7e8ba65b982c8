// The exponentiation kernels: the undefined powers with their messages and
// no result written, overflow, underflow and subnormal powers, exactly 1.5,
// and the complex zero cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "arith/arith_kernels.h"
#include "arith/half_convert.h"
#include "constant_fold_driver.h"
#include "death_test.h"

using namespace fold_driver;

namespace {

class Powers : public Fold {};

constexpr float FNAN = std::numeric_limits<float>::quiet_NaN();
constexpr double DNAN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST_F(Powers, UndefinedPowersWriteNothing)
{
    // The lambdas hide the differing argument orders: the integer-power kernels take the exponent
    // first, then the result and the base, while the real ones take the result, the base and the
    // exponent.
    struct Case {
        int number;
        int (*run)(float *);
    };
    // A zero base gives 4023 for an integer exponent of 0, 4027 for a real one and 4024 for a
    // negative exponent. A negative base with a real exponent gives 4026.
    const Case cases[] = {
        {4023, [](float *r) { return r_exponi(0, r, 0.0f); }},
        {4024, [](float *r) { return r_exponi(-2, r, 0.0f); }},
        {4023, [](float *r) { return h_exponi(0, r, -0.0f); }},
        {4027, [](float *r) { return r_exponr(r, 0.0f, 0.0f); }},
        {4024, [](float *r) { return r_exponr(r, 0.0f, -1.5f); }},
        {4026, [](float *r) { return r_exponr(r, -2.0f, 0.5f); }},
        {4026, [](float *r) { return r_exponr15(r, -4.0f, 1.5f); }},
        {4026, [](float *r) { return h_exponr15(r, -4.0f, 1.5f); }},
    };
    for (const Case &c : cases) {
        messages().clear();
        float r = 42.0f;
        // Status 6 means the kernel has already reported the error, so a caller must not add its
        // own message or use the result.
        EXPECT_EQ(c.run(&r), 6);
        EXPECT_EQ(r, 42.0f);
        EXPECT_EQ(describe(messages()), std::to_string(c.number) + "/3() ");
    }
    messages().clear();
    double d = 42;
    EXPECT_EQ(d_exponi(-1, &d, 0.0), 6);
    // The exponent 2.0 is a whole number, but a negative base is still refused when the exponent
    // is real.
    EXPECT_EQ(d_exponr(&d, -1.0, 2.0), 6);
    EXPECT_EQ(d_exponr15(&d, -1.0, 1.5), 6);
    DDReal dd{42, 0};
    EXPECT_EQ(dd_exponi(0, &dd, 0.0, 0.0), 6);
    EXPECT_EQ(dd_exponr(&dd, 0.0, 0.0, 0.0, 0.0), 6);
    EXPECT_EQ(dd_exponr15(&dd, -1.0, 0.0, 1.5, 0.0), 6);
    EXPECT_EQ(d, 42.0);
    EXPECT_EQ(dd.hi, 42.0);
    // The list is not cleared between these calls, so it also records their order.
    EXPECT_EQ(numbers(), (std::vector<int>{4024, 4026, 4026, 4023, 4027, 4026}));
}

// The statuses are 1 normal, 2 subnormal, 3 underflow and 4 overflow. For single, 2**200 passes
// the 2^128 limit, 2^-200 is below the smallest subnormal 2^-149, and 2^-140 lies between that and
// the smallest normal 2^-126. The double exponents 1100 and 1050 do the same around 2^1024,
// 2^-1074 and 2^-1022.
TEST_F(Powers, IntegerPowersOfReals)
{
    float r = 0;
    EXPECT_EQ(r_exponi(3, &r, 0.0f), 1);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(r_exponi(200, &r, 2.0f), 4);
    EXPECT_TRUE(std::isinf(r));
    EXPECT_EQ(r_exponi(200, &r, 0.5f), 3);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(r_exponi(140, &r, 0.5f), 2);
    EXPECT_EQ(r, std::ldexp(1.0f, -140));
    EXPECT_EQ(r_exponi(3, &r, 2.0f), 1);
    EXPECT_EQ(r, 8.0f);
    double d = 0;
    EXPECT_EQ(d_exponi(1100, &d, 2.0), 4);
    EXPECT_EQ(d_exponi(1100, &d, 0.5), 3);
    EXPECT_EQ(d_exponi(1050, &d, 0.5), 2);
    DDReal dd{};
    EXPECT_EQ(dd_exponi(2, &dd, 3.0, 0.0), 1);
    EXPECT_EQ(dd.hi, 9.0);
    // An overflowing power is (inf, 0), an overflow.
    EXPECT_EQ(dd_exponi(1100, &dd, 2.0, 0.0), 4);
    // The odd exponent keeps the base's sign, giving minus infinity, and the low part must be 0
    // and not a NaN.
    EXPECT_EQ(dd_exponi(1025, &dd, -2.0, 0.0), 4);
    EXPECT_TRUE(dd.hi == -INFINITY && dd.lo == 0);
    EXPECT_EQ(dd_exponi(1100, &dd, 0.5, 0.0), 3);
}

TEST_F(Powers, RealPowers)
{
    float r = 0;
    EXPECT_EQ(r_exponr(&r, FNAN, 2.0f), 5) << "single precision tests for a NaN";
    double d = 0;
    EXPECT_EQ(d_exponr(&d, DNAN, 2.0), 1) << "double precision does not";
    EXPECT_EQ(r_exponr(&r, 0.0f, 2.5f), 1);
    EXPECT_EQ(r, 0.0f);
    // 1e30 squared is 1e60 and 1e-30 squared is 1e-60, both outside single range.
    EXPECT_EQ(r_exponr(&r, 1e30f, 2.0f), 4);
    EXPECT_EQ(r_exponr(&r, 1e-30f, 2.0f), 3);
    EXPECT_EQ(r_exponr(&r, 4.0f, 0.5f), 1);
    EXPECT_EQ(r, 2.0f);
    DDReal dd{};
    EXPECT_EQ(dd_exponr(&dd, 4.0, 0.0, 0.5, 0.0), 1);
    EXPECT_EQ(dd.hi, 2.0);
    EXPECT_EQ(dd_exponr(&dd, DNAN, 0.0, 0.5, 0.0), 5);
}

// A power of 1.5 equals x*sqrt(x), so perfect squares give exact results: 4*2 = 8, 9*3 = 27 and
// 16*4 = 64.
TEST_F(Powers, OneAndAHalf)
{
    float r = 0;
    EXPECT_EQ(r_exponr15(&r, 4.0f, 1.5f), 1);
    EXPECT_EQ(r, 8.0f);
    // Negative zero does not count as a negative base: the status is 1, where -4.0 gives 6.
    EXPECT_EQ(r_exponr15(&r, -0.0f, 1.5f), 1);
    EXPECT_EQ(r, 0.0f);
    double d = 0;
    EXPECT_EQ(d_exponr15(&d, 9.0, 1.5), 1);
    EXPECT_EQ(d, 27.0);
    DDReal dd{};
    EXPECT_EQ(dd_exponr15(&dd, 16.0, 0.0, 1.5, 0.0), 1);
    EXPECT_EQ(dd.hi, 64.0);
    EXPECT_EQ(r_exponr15(&r, 1e-35f, 1.5f), 3);
    EXPECT_EQ(r_exponr15(&r, 1e30f, 1.5f), 4);
}

// Callers may choose these kernels only when the exponent is exactly 1.5, since another value ends
// in a panic.
TEST(PowersDeath, OneAndAHalfKernelsCheckTheirExponent)
{
    EXPECT_TRUE(ends_in_panic([] {
        float r;
        r_exponr15(&r, 4.0f, 2.0f);
    }, "y not 1.5"));
    EXPECT_TRUE(ends_in_panic([] {
        DDReal r;
        // The high part is 1.5 here, but a low part of 1e-30 is enough to fail the check, so both
        // parts must be tested before this kernel is chosen.
        dd_exponr15(&r, 4.0, 0.0, 1.5, 1e-30);
    }, "y not 1.5"));
}

TEST_F(Powers, ComplexZeroCases)
{
    Complex c{7, 7};
    EXPECT_EQ(c_exponi(2, &c, {0.0f, -0.0f}), 1);
    EXPECT_EQ(c.re, 0.0f);
    EXPECT_TRUE(std::signbit(c.im)) << "the zero's own signs";
    messages().clear();
    c = {7, 7};
    EXPECT_EQ(c_exponi(0, &c, {0, 0}), 6);
    EXPECT_EQ(c_exponi(-1, &c, {0, 0}), 6);
    EXPECT_EQ(c.re, 7.0f) << "integer powers write nothing";
    // The base has been 7 until now, so the zero found below was stored by this call although it
    // also returned 6.
    EXPECT_EQ(c_exponc(&c, {0, 0}, {0, 0}), 6);
    EXPECT_EQ(c.re, 0.0f) << "complex powers write a zero";
    EXPECT_EQ(c_exponc(&c, {0, 0}, {-1, 0}), 6);
    EXPECT_EQ(numbers(), (std::vector<int>{4030, 4031, 4030, 4031}));
    messages().clear();
    c_exponc(&c, {0, 0}, {0, 1});  // reaches the run-time routine
    EXPECT_TRUE(messages().empty());
    // (1+i)**2 is 2i, an ordinary case beside the zero ones.
    EXPECT_EQ(c_exponi(2, &c, {1, 1}), 1);
    EXPECT_EQ(c.re, 0.0f);
    EXPECT_EQ(c.im, 2.0f);
    DComplex dc{};
    EXPECT_EQ(dc_exponi(-1, &dc, 0, 0), 6);
    DDComplex z{};
    EXPECT_EQ(ddc_exponi(0, &z, {}), 6);
    EXPECT_EQ(ddc_exponc(&z, {}, {{-2, 0}, {0, 0}}), 6);
    // A half complex is a single integer holding both parts; starting from 5 shows that the zero
    // result is stored.
    HComplex h = 5;
    EXPECT_EQ(hc_exponi(0, 3, &h), 1);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(hc_exponi(0, -3, &h), 6);
    // The exponent's real part sits in the low 16 bits, so this is (-0.5, 0), and a zero base with
    // a negative real exponent gives 4031.
    EXPECT_EQ(hc_exponc(0, uint32_t(half_of(-0.5f)), &h), 6);
    EXPECT_EQ(numbers(), (std::vector<int>{4031, 4030, 4031, 4031, 4031}));
}
