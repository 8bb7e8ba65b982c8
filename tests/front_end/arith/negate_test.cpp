// Negation of INTEGER and COMPLEX array constants.
#include <gtest/gtest.h>

#include <bit>

#include "arith/negate.h"
#include "constant_fold_driver.h"
#include "core/node_types.h"

using namespace fold_driver;

class Negate : public Fold {};

// The most negative value has no positive counterpart in its width: negating -128 gives 128, which
// wraps back to -128 in a byte. The expected arrays hold it unchanged for the four widths.
TEST_F(Negate, IntegersIncludingTheMostNegative)
{
    Inode r1 = node(N_UMINUS, CD_INTEGER1, mkvshape(4));
    const int8_t i1[] = {1, -128, 0, 127};
    negate_i1a(r1, 4, i1);
    EXPECT_EQ(elements<int8_t>(r1, 4), (std::vector<int8_t>{-1, -128, 0, -127}));

    Inode r2 = node(N_UMINUS, CD_INTEGER2, mkvshape(2));
    const int16_t i2[] = {INT16_MIN, -5};
    negate_i2a(r2, 2, i2);
    EXPECT_EQ(elements<int16_t>(r2, 2), (std::vector<int16_t>{INT16_MIN, 5}));

    Inode r3 = node(N_UMINUS, CD_INTEGER4, mkvshape(2));
    const int32_t i3[] = {INT32_MIN, INT32_MAX};
    negate_i3a(r3, 2, i3);
    EXPECT_EQ(elements<int32_t>(r3, 2), (std::vector<int32_t>{INT32_MIN, -INT32_MAX}));

    Inode r4 = node(N_UMINUS, CD_INTEGER8, mkvshape(3));
    const int64_t i4[] = {INT64_MIN, INT64_MAX, 0};
    negate_i4a(r4, 3, i4);
    EXPECT_EQ(elements<int64_t>(r4, 3), (std::vector<int64_t>{INT64_MIN, -INT64_MAX, 0}));
}

TEST_F(Negate, ComplexSignBitsOnly)
{
    Inode rc = node(N_UMINUS, CD_COMPLEX4, mkvshape(1));
    const float c[] = {1.0f, -0.0f};
    negate_ca(rc, 1, c);
    // One complex element is two floats, hence the count of 2. Bits are compared because -0.0f ==
    // 0.0f would hide a wrong sign.
    std::vector<float> got = elements<float>(rc, 2);
    EXPECT_EQ(std::bit_cast<uint32_t>(got[0]), std::bit_cast<uint32_t>(-1.0f));
    EXPECT_EQ(std::bit_cast<uint32_t>(got[1]), 0u);

    Inode rd = node(N_UMINUS, CD_COMPLEX8, mkvshape(1));
    const double dc[] = {__builtin_nan(""), 2.0};
    negate_dca(rd, 1, dc);
    std::vector<uint64_t> d = elements<uint64_t>(rd, 2);
    // A NaN never compares equal to itself, so the test checks its bits: the sign flips and the
    // rest stays.
    EXPECT_EQ(d[0], std::bit_cast<uint64_t>(dc[0]) ^ 0x8000000000000000u);
    EXPECT_EQ(std::bit_cast<double>(d[1]), -2.0);

    Inode rdd = node(N_UMINUS, CD_DDCOMPLEX, mkvshape(1));
    // One element is four doubles, a high and low part for each component. Both parts must change
    // sign, or 1 + 1e-20 would become -1 + 1e-20.
    const double ddc[] = {1.0, 1e-20, 0.0, 0.0};
    negate_ddca(rdd, 1, ddc);
    std::vector<uint64_t> dd = elements<uint64_t>(rdd, 4);
    EXPECT_EQ(dd, (std::vector<uint64_t>{std::bit_cast<uint64_t>(-1.0), std::bit_cast<uint64_t>(-1e-20),
                                         std::bit_cast<uint64_t>(-0.0), std::bit_cast<uint64_t>(-0.0)}));

    Inode rh = node(N_UMINUS, CD_HCOMPLEX, mkvshape(1));
    // 0x3C00 is 1.0 in half, and setting its top bit gives 0xBC00; the zero becomes 0x8000, a
    // negative zero.
    const uint16_t h[] = {0x3C00, 0x0000};
    negate_hca(rh, 1, h);
    EXPECT_EQ(elements<uint16_t>(rh, 2), (std::vector<uint16_t>{0xBC00, 0x8000}));
}

TEST_F(Negate, NoElementsStoreAnEmptyBuffer)
{
    Inode r = node(N_UMINUS, CD_INTEGER4, mkshape(Shape_record{1, {0}}));
    // With a count of 0 the source pointer may be null, and the node still receives a value.
    negate_i3a(r, 0, nullptr);
    EXPECT_TRUE(value_exists(r));
}
