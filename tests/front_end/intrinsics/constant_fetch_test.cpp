// The constant fetchers of mixed-kind folding: every REAL kind widened
// exactly, an INTEGER rounded to the nearest double, a double-double's
// high part alone, a BOZ constant's bits, and the width a BOZ constant
// must have for a double part.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "constant_fold_driver.h"
#include "death_test.h"
#include "intrinsics/folding.h"

using namespace fold_driver;

namespace {

class ConstantFetch : public Fold {};

uint64_t bits_of(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

} // namespace

// Each REAL kind through the three fetchers: the half value 65504 and the
// single 0.1 keep their values (0.1 is the single's exact value, not the
// double nearest to one tenth), a double-double keeps both parts only in
// the double-double fetch.
TEST_F(ConstantFetch, RealKindsAreWidenedExactly)
{
    const double tenth_single = double(0.1f);
    ASSERT_NE(tenth_single, 0.1);
    struct Case {
        const char *what;
        Inode node;
        double as_double;  // get_cvt_dscalar and fetch_dscalar
        DDReal as_ddouble;
        bool double_fetch;  // whether get_cvt_dscalar takes this kind
    };
    const Case cases[] = {
        {"half 65504", half_scalar(65504.0f), 65504.0, {65504.0, 0.0}, true},
        {"half -2^-24", half_scalar(-0x1p-24f), -0x1p-24, {-0x1p-24, 0.0}, true},
        {"single 0.1", real_scalar(0.1f), tenth_single, {tenth_single, 0.0}, true},
        {"single -0.0", real_scalar(-0.0f), -0.0, {-0.0, 0.0}, true},
        {"double 0.1", double_scalar(0.1), 0.1, {0.1, 0.0}, true},
        {"double-double", ddreal_scalar(1.0, 0x1p-60), 1.0, {1.0, 0x1p-60}, false},
    };
    for (const Case &c : cases) {
        if (c.double_fetch) {
            EXPECT_EQ(bits_of(get_cvt_dscalar(c.node)), bits_of(c.as_double)) << c.what;
        }
        const DDReal dd = get_cvt_ddscalar(c.node);
        EXPECT_EQ(bits_of(dd.hi), bits_of(c.as_ddouble.hi)) << c.what;
        EXPECT_EQ(bits_of(dd.lo), bits_of(c.as_ddouble.lo)) << c.what;
        double part = 7.0;
        EXPECT_EQ(fetch_dscalar(CD_COMPLEX8, &part, c.node), 1) << c.what;
        EXPECT_EQ(bits_of(part), bits_of(c.as_double)) << c.what;
    }
    EXPECT_TRUE(messages().empty());
}

// INTEGER arguments of every width are rounded to the nearest double, ties
// to even: 2^53 + 1 gives 2^53, 2^53 + 3 gives 2^53 + 4.
TEST_F(ConstantFetch, IntegersAreRoundedToTheNearestDouble)
{
    struct Case {
        uint32_t code;
        int64_t value;
        double expected;
    };
    const Case cases[] = {
        {CD_INTEGER1, -128, -128.0},
        {CD_INTEGER2, 32767, 32767.0},
        {CD_INTEGER4, -2147483647 - 1, -2147483648.0},
        {CD_INTEGER8, (int64_t(1) << 53) + 1, 0x1p53},
        {CD_INTEGER8, (int64_t(1) << 53) + 3, 0x1p53 + 4},
        {CD_INTEGER8, std::numeric_limits<int64_t>::max(), 0x1p63},
    };
    for (const Case &c : cases) {
        double part = 0.0;
        EXPECT_EQ(fetch_dscalar(CD_COMPLEX8, &part, int_scalar(c.code, c.value)), 1);
        EXPECT_EQ(part, c.expected) << c.value;
    }
    EXPECT_TRUE(messages().empty());
}

// A 64-bit BOZ constant gives its bits as the double's; a narrower one is
// 4365 with its own width, and the double is left alone.
TEST_F(ConstantFetch, BozConstantsMustBeSixtyFourBitsWide)
{
    double part = 0.0;
    EXPECT_EQ(fetch_dscalar(CD_COMPLEX8, &part, boz_scalar(CD_INTEGER8, int64_t(0x3FF0000000000000), "Z")), 1);
    EXPECT_EQ(part, 1.0);
    // A NaN pattern is kept, payload and all.
    EXPECT_EQ(fetch_dscalar(CD_COMPLEX8, &part, boz_scalar(CD_INTEGER8, int64_t(0x7FF0000000000123), "Z")), 1);
    EXPECT_EQ(bits_of(part), 0x7FF0000000000123u);
    EXPECT_TRUE(messages().empty());

    struct Case {
        uint32_t code;
        uint64_t width;
    };
    for (const Case &c : {Case{CD_INTEGER4, 32}, Case{CD_INTEGER2, 16}, Case{CD_INTEGER1, 8}}) {
        messages().clear();
        part = 5.0;
        EXPECT_EQ(fetch_dscalar(CD_COMPLEX8, &part, boz_scalar(c.code, 0x3F800000, "Z")), 0);
        EXPECT_EQ(part, 5.0);
        ASSERT_EQ(messages().size(), 1u);
        const Message &m = messages()[0];
        EXPECT_EQ(m.number, 4365);
        EXPECT_EQ(m.msg_class, 3);
        ASSERT_EQ(m.args.size(), 3u);
        EXPECT_STREQ(reinterpret_cast<const char *>(m.args[0]), "CMPLX");
        EXPECT_EQ(m.args[1], c.width);
        EXPECT_STREQ(reinterpret_cast<const char *>(m.args[2]), cdtype_name(CD_COMPLEX8));
    }
}

// Codes the fetchers do not take are internal errors.
TEST_F(ConstantFetch, OtherCodesAreInternalErrors)
{
    // Internal errors are written to standard error, where the check reads
    // them.
    Inode integer = int_scalar(CD_INTEGER4, 1);
    EXPECT_PANIC((message_stream = stderr, message_sink = nullptr, get_cvt_ddscalar(integer)), "Bad cdtype");
    Inode complex = complex_scalar(1.0f, 2.0f);
    double part = 0.0;
    EXPECT_PANIC((message_stream = stderr, message_sink = nullptr, fetch_dscalar(CD_COMPLEX8, &part, complex)),
                 "Impossible cdtype");
}
