// Integer operator folding: the checked primitives, the kind checks of the
// narrower results, and the array members' shapes and stopping rule.
#include <gtest/gtest.h>

#include "arith/integer_fold.h"
#include "constant_fold_driver.h"
#include "core/node_types.h"

using namespace fold_driver;

namespace {

using Folder = int (*)(Inode, Inode, Inode);

// The digit in the folder names is a sequence number, not a byte count: i3 folds 4-byte results
// and i4 folds 8-byte ones. A code outside the three listed falls through to i4.
Folder scalar_folder(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return i1_ss_op2;
    case CD_INTEGER2: return i2_ss_op2;
    case CD_INTEGER4: return i3_ss_op2;
    default: return i4_ss_op2;
    }
}

class IntegerFold : public Fold {};

// One scalar fold. When ok is 0 the value field is not read; instead the result node must have no
// value.
struct Case {
    uint32_t code;  // result kind (both operands of that kind)
    uint32_t op;
    int64_t l, r;
    int ok;
    int64_t value;           // when ok
    std::vector<Message> m;  // the messages
};

void run_scalar_cases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " op " + std::to_string(c.op) + ": " +
                     std::to_string(c.l) + ", " + std::to_string(c.r));
        messages().clear();
        Inode l = int_scalar(c.code, c.l), r = int_scalar(c.code, c.r);
        // The result node is new for each case, so a value found on it can only come from this
        // fold.
        Inode res = node(c.op, c.code);
        EXPECT_EQ(scalar_folder(c.code)(res, l, r), c.ok);
        if (c.ok) EXPECT_EQ(get_iscalar(res), c.value);
        else EXPECT_FALSE(value_exists(res));
        // Whole messages are compared, so the class and the arguments must match as well as the
        // number.
        EXPECT_EQ(messages(), c.m) << describe(messages());
    }
}

} // namespace

TEST_F(IntegerFold, SixtyFourBitLimits)
{
    const uint64_t big = uint64_t(INT64_MAX);
    // Sums and differences use 4017 above the range and 4016 below it. The pairs sit on either
    // side of the edge: 0 - INT64_MIN is 2^63, one too many, while -1 - INT64_MIN is exactly
    // INT64_MAX. A power reports 4021 with its base and exponent; (-2)**63 must pass because it
    // equals INT64_MIN, and 3**39 is the largest power of 3 that fits.
    run_scalar_cases({
        {CD_INTEGER8, N_PLUS, INT64_MAX, 1, 0, 0, {{4017, 3, {}}}},
        {CD_INTEGER8, N_PLUS, INT64_MIN, -1, 0, 0, {{4016, 3, {}}}},
        {CD_INTEGER8, N_MINUS, -INT64_MAX, 2, 0, 0, {{4016, 3, {}}}},
        {CD_INTEGER8, N_MINUS, 0, INT64_MIN, 0, 0, {{4017, 3, {}}}},
        {CD_INTEGER8, N_MINUS, -1, INT64_MIN, 1, INT64_MAX, {}},
        {CD_INTEGER8, N_MINUS, INT64_MIN, INT64_MIN, 1, 0, {}},
        {CD_INTEGER8, N_DIVIDE, INT64_MIN, -1, 0, 0, {{4017, 3, {}}}},
        {CD_INTEGER8, N_TIMES, INT64_MIN, -1, 0, 0, {{4017, 3, {}}}},
        {CD_INTEGER8, N_TIMES, INT64_MIN, 1, 1, INT64_MIN, {}},
        {CD_INTEGER8, N_TIMES, int64_t(1) << 32, int64_t(1) << 31, 0, 0, {{4017, 3, {}}}},
        {CD_INTEGER8, N_POWER, 2, 63, 0, 0, {{4021, 3, {2, 63}}}},
        {CD_INTEGER8, N_POWER, -2, 63, 1, INT64_MIN, {}},
        {CD_INTEGER8, N_POWER, 3, 39, 1, 4052555153018976267, {}},
        {CD_INTEGER8, N_PLUS, int64_t(big), 0, 1, INT64_MAX, {}},
    });
}

TEST_F(IntegerFold, DivisionAndPowersOfEveryKind)
{
    std::vector<Case> cases;
    // These rules do not depend on the width, so the same rows run for the four kinds. Division
    // truncates toward zero, 7/(-2) = -3, and a negative power is the truncated reciprocal:
    // 2**(-1) is 0 but (-1)**(-3) is -1. Zero to the power zero (4020) and zero to a negative
    // power (4019) are told apart.
    for (uint32_t code : {CD_INTEGER1, CD_INTEGER2, CD_INTEGER4, CD_INTEGER8}) {
        cases.push_back({code, N_DIVIDE, 7, -2, 1, -3, {}});
        cases.push_back({code, N_DIVIDE, -7, 2, 1, -3, {}});
        cases.push_back({code, N_DIVIDE, 5, 0, 0, 0, {{4018, 3, {}}}});
        cases.push_back({code, N_POWER, 0, 0, 0, 0, {{4020, 3, {}}}});
        cases.push_back({code, N_POWER, 0, -1, 0, 0, {{4019, 3, {}}}});
        cases.push_back({code, N_POWER, 2, -1, 1, 0, {}});
        cases.push_back({code, N_POWER, -1, -3, 1, -1, {}});
        cases.push_back({code, N_POWER, -1, 0, 1, 1, {}});
    }
    run_scalar_cases(cases);
}

// The kind check: the 64-bit result fits, the kind does not (4032 with
// the KIND number of the active numbering), against a power whose 64-bit
// value itself overflows (4021).
TEST_F(IntegerFold, KindOverflowUnderBothNumberings)
{
    for (bool byte : {true, false}) {
        SCOPED_TRACE(byte ? "byte numbering" : "sequential numbering");
        fix_kinds(byte);
        // Only the 4-byte kind changes its number between these rows: it is 4 in byte numbering
        // and 3 in sequential numbering, while the 1-byte and 2-byte kinds are 1 and 2 in both.
        const uint64_t k4 = byte ? 4 : 3;
        // The order of the two checks shows in the powers: 10**10 fits in 64 bits and fails the
        // kind check with 4032, but 10**30 already fails in 64 bits and gives 4021 with its
        // operands. Likewise -128/(-1) is 128, a good 64-bit value that one byte cannot hold.
        // Negative limits are reachable, as in -256*128 = -32768.
        run_scalar_cases({
            {CD_INTEGER1, N_PLUS, 127, 1, 0, 0, {{4032, 3, {1}}}},
            {CD_INTEGER1, N_MINUS, -128, 1, 0, 0, {{4032, 3, {1}}}},
            {CD_INTEGER1, N_POWER, 2, 7, 0, 0, {{4032, 3, {1}}}},
            {CD_INTEGER1, N_POWER, 2, 6, 1, 64, {}},
            {CD_INTEGER1, N_DIVIDE, -128, -1, 0, 0, {{4032, 3, {1}}}},
            {CD_INTEGER2, N_TIMES, 256, 128, 0, 0, {{4032, 3, {2}}}},
            {CD_INTEGER2, N_TIMES, -256, 128, 1, -32768, {}},
            {CD_INTEGER4, N_PLUS, 2147483647, 1, 0, 0, {{4032, 3, {k4}}}},
            {CD_INTEGER4, N_POWER, 2, 31, 0, 0, {{4032, 3, {k4}}}},
            {CD_INTEGER4, N_POWER, 10, 10, 0, 0, {{4032, 3, {k4}}}},
            {CD_INTEGER4, N_POWER, 10, 30, 0, 0, {{4021, 3, {10, 30}}}},
            {CD_INTEGER4, N_POWER, -2, 31, 1, INT32_MIN, {}},
        });
    }
}

// A 1-byte array with a 4-byte scalar: each byte is sign-extended first.
TEST_F(IntegerFold, MixedWidthsAreSignExtended)
{
    Inode a = array<int8_t>(CD_INTEGER1, {-1, 100, -128});
    Inode s = int_scalar(CD_INTEGER4, 1000);
    Inode res = node(N_PLUS, CD_INTEGER4, mkvshape(3));
    // The array is the left operand in the as form and the right one in the sa form. Sign
    // extension gives -1 + 1000 = 999; reading the byte as unsigned would give 1255.
    ASSERT_EQ(i3_as_op2(res, a, s), 1);
    EXPECT_EQ(elements<int32_t>(res, 3), (std::vector<int32_t>{999, 1100, 872}));

    Inode res2 = node(N_MINUS, CD_INTEGER4, mkvshape(3));
    // Subtraction shows that the operand order is kept: 1000 - (-1) = 1001, 1000 - 100 = 900 and
    // 1000 - (-128) = 1128.
    ASSERT_EQ(i3_sa_op2(res2, s, a), 1);
    EXPECT_EQ(elements<int32_t>(res2, 3), (std::vector<int32_t>{1001, 900, 1128}));

    Inode b = array<int16_t>(CD_INTEGER2, {-2, 3, 4});
    Inode c = array<int64_t>(CD_INTEGER8, {INT64_MAX, 5, 6});
    Inode res3 = node(N_TIMES, CD_INTEGER8, mkvshape(3));
    // The first product, -2*INT64_MAX, lies below the range, yet a multiplication reports 4017 in
    // this direction too; 4016 is seen only for sums and differences.
    EXPECT_EQ(i4_aa_op2(res3, b, c), 0);
    EXPECT_EQ(messages(), (std::vector<Message>{{4017, 3, {}}}));
}

// The fold stops at the first failing element: one message, the rest not
// computed, the partly written buffer left on the node.
TEST_F(IntegerFold, ArrayStopsAtItsSecondElement)
{
    Inode a = array<int32_t>(CD_INTEGER4, {1, 2147483647, 7});
    Inode b = array<int32_t>(CD_INTEGER4, {2, 1, 0});
    // Both operators use the same operands but fail at different places: the sum at element two,
    // 2147483647 + 1, and the quotient at element three, 7/0.
    for (uint32_t op : {uint32_t(N_PLUS), uint32_t(N_DIVIDE)}) {
        messages().clear();
        Inode res = node(op, CD_INTEGER4, mkvshape(3));
        int32_t *buf = nullptr;
        EXPECT_EQ(i3_aa_op2(res, a, b), 0);
        // The fold allocates the buffer itself, so the pointer can be fetched only after the call,
        // even though the call failed.
        buf = static_cast<int32_t *>(get_valuep(res));
        ASSERT_NE(buf, nullptr);
        if (op == N_PLUS) {
            EXPECT_EQ(numbers(), std::vector<int>{4032});
            EXPECT_EQ(buf[0], 3);
        } else {
            // 1/2 and 2147483647/1 are fine; 7/0 is the failing element.
            EXPECT_EQ(numbers(), std::vector<int>{4018});
            // 1/2 truncates to 0, so this is a computed element.
            EXPECT_EQ(buf[0], 0);
            EXPECT_EQ(buf[1], 2147483647);
        }
    }
}

TEST_F(IntegerFold, UnequalShapesAllocateNothing)
{
    Inode a = array<int32_t>(CD_INTEGER4, {1, 2, 3});
    Inode b = array<int32_t>(CD_INTEGER4, {1, 2, 3, 4});
    Inode res = node(N_PLUS, CD_INTEGER4, mkvshape(3));
    EXPECT_EQ(i3_aa_op2(res, a, b), 0);
    ASSERT_EQ(messages().size(), 1u);
    // The arguments are the dimension that differs, then the two extents: dimension 1, 3 against
    // 4.
    EXPECT_EQ(messages()[0], (Message{4004, 3, {1, 3, 4}}));
    EXPECT_FALSE(value_exists(res));

    messages().clear();
    // The first extent is 3 in both operands, so only the rank differs. The message is then 4003
    // with the two ranks, 1 and 2.
    Inode m = array<int32_t>(CD_INTEGER4, {1, 2, 3, 4, 5, 6}, mkshape(Shape_record{2, {3, 2}}));
    Inode res2 = node(N_PLUS, CD_INTEGER4, mkvshape(3));
    EXPECT_EQ(i3_aa_op2(res2, a, m), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], (Message{4003, 3, {1, 2}}));
    EXPECT_FALSE(value_exists(res2));
}

TEST_F(IntegerFold, ZeroSizeResultGetsAnEmptyBuffer)
{
    Inode a = array<int16_t>(CD_INTEGER2, {});
    Inode s = int_scalar(CD_INTEGER2, 0);
    // The result shares the empty operand's shape, so the element count is zero and the fold must
    // still leave a buffer on the node.
    Inode res = node(N_DIVIDE, CD_INTEGER2, tree_node(a)->shape);
    EXPECT_EQ(i2_as_op2(res, a, s), 1);  // no element divides by the zero
    EXPECT_TRUE(value_exists(res));
    EXPECT_TRUE(messages().empty());
}
