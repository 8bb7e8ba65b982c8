// The half-precision view of constant values and the half conversions:
// 65504, 65519, 65520, 1e-8, 1e-6 and NaN, and complex parts in order.
#include <gtest/gtest.h>

#include <cmath>

#include "arith/half_convert.h"
#include "arith/half_view.h"
#include "constant_fold_driver.h"

using namespace fold_driver;

namespace {

class HalfView : public Fold {};

// One input node with what get_value_as_HReal must return for it. The bits field is not used when
// ok is 0, and m lists the expected message numbers in order.
struct ViewCase {
    Inode node;
    int ok;
    uint16_t bits;
    std::vector<int> m;
};

} // namespace

TEST_F(HalfView, ValuesOfNodes)
{
    // A node that cannot be shown as source text: a relation enquiry.
    Inode hidden = half_scalar(1.0e6f, N_TP_ENQUIRY);
    // The type is set by hand after the helper has built the node, so the read meets an enquiry
    // node of type DT_REAL and must answer 5329 where a plain real of the same value gives 5330.
    tree_node(hidden)->type = DT_REAL;
    // Halves near the top are 32 apart, so 65519 rounds down to 65504 (0x7bff) while 65520, the
    // midpoint to 65536, goes out of range. At the bottom the smallest half is 2^-24, about
    // 5.96e-8; 1.0e-8 is less than half of that and becomes a zero that keeps its sign, with 5331.
    const std::vector<ViewCase> cases = {
        {half_scalar(1.0f), 1, 0x3c00, {}},
        {int_scalar(CD_INTEGER4, 65504), 1, 0x7bff, {}},
        {int_scalar(CD_INTEGER4, 65519), 1, 0x7bff, {}},
        {int_scalar(CD_INTEGER4, 65520), 0, 0, {5328}},
        {real_scalar(1.0e6f), 0, 0, {5330}},
        {hidden, 0, 0, {5329}},
        {real_scalar(1.0e-9f), 1, 0x0000, {5331}},
        {real_scalar(-1.0e-9f), 1, 0x8000, {5331}},
        {real_scalar(1.0e-6f), 1, half_of(1.0e-6f), {}},
        {real_scalar(1.0e-8f), 1, 0x0000, {5331}},
        {real_scalar(NAN), 1, half_of(NAN), {}},
        {half_scalar(65519.0f), 1, 0x7bff, {}},
    };
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(int(c.node));
        messages().clear();
        // The filler value shows that a failed read leaves the caller's slot untouched.
        uint16_t bits = 0xdead;
        EXPECT_EQ(get_value_as_HReal(c.node, &bits), c.ok);
        if (c.ok) EXPECT_EQ(bits, c.bits);
        else EXPECT_EQ(bits, 0xdead);
        EXPECT_EQ(numbers(), c.m) << describe(messages());
    }
    // The NaN row compares against half_of itself, so this check ties that pattern to a real NaN.
    EXPECT_TRUE(half_is_nan(half_of(NAN)));
}

TEST_F(HalfView, SubnormalWarningsOnlyWhenAsked)
{
    // The same 1.0e-6 gives no message in ValuesOfNodes; only this switch brings out 5333.
    Warn_subnormal = 1;
    uint16_t bits;
    get_value_as_HReal(real_scalar(1.0e-6f), &bits);
    EXPECT_EQ(numbers(), std::vector<int>{5333});
    messages().clear();
    // A literal with a kind suffix was written subnormal on purpose.
    get_value_as_HReal(half_scalar(1.0e-6f, N_KIND_LITERAL), &bits);
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(HalfView, ConversionsToHalf)
{
    struct Case { int (*f)(uint16_t *, float); float x; int ok; uint16_t bits; std::vector<int> m; };
    // Unlike the node view, an overflowing conversion does write: it returns 0 and stores the
    // largest finite half with the operand's sign, 0x7bff or 0xfbff. Underflow is also numbered
    // differently here, 5338 instead of 5331.
    for (const Case &c : std::vector<Case>{
             {convert_float_to_HReal, 65504.0f, 1, 0x7bff, {}},
             {convert_float_to_HReal, 65519.0f, 1, 0x7bff, {}},
             {convert_float_to_HReal, 65520.0f, 0, 0x7bff, {3847}},
             {convert_float_to_HReal, -65520.0f, 0, 0xfbff, {3847}},
             {convert_float_to_HReal, 1.0e-8f, 1, 0x0000, {5338}},
             {convert_float_to_HReal, 1.0e-6f, 1, half_of(1.0e-6f), {}},
             {convert_float_to_HReal, NAN, 1, half_of(NAN), {}},
             {convert_float_to_HReal, 0.0f, 1, 0x0000, {}}}) {
        messages().clear();
        uint16_t h = 0;
        EXPECT_EQ(c.f(&h, c.x), c.ok) << c.x;
        EXPECT_EQ(h, c.bits) << c.x;
        EXPECT_EQ(numbers(), c.m) << c.x << " " << describe(messages());
    }
    // Doubles and double-doubles go through single first.
    uint16_t h;
    // Singles of this size are 1/256 apart, so 65519.99 becomes 65519.98828125 in single, still
    // below the 65520 midpoint.
    EXPECT_EQ(convert_double_to_HReal(&h, 65519.99), 1);
    EXPECT_EQ(h, 0x7bff);
    EXPECT_EQ(convert_DDReal_to_HReal(&h, 1.0e300, 0), 0);
    EXPECT_EQ(h, 0x7bff);
    // The message names the type the caller started from, CD_DDREAL, and not the single precision
    // step in between.
    EXPECT_EQ(messages().back(), (Message{3847, 3, {CD_DDREAL, CD_HREAL}}));
}

TEST_F(HalfView, ComplexPartsInOrder)
{
    uint16_t h[2] = {0, 0};
    EXPECT_EQ(convert_Complex_to_HComplex(h, Complex{1.0f, -2.0f}), 1);
    EXPECT_EQ(h[0], 0x3c00);
    EXPECT_EQ(h[1], 0xc000);
    // The real part fails first: the imaginary part is not converted.
    h[1] = 0x1234;
    EXPECT_EQ(convert_Complex_to_HComplex(h, Complex{1.0e6f, 1.0e-8f}), 0);
    EXPECT_EQ(h[1], 0x1234);
    // A lone 3847 confirms the early exit: converting the imaginary 1.0e-8 would have added 5338.
    EXPECT_EQ(numbers(), std::vector<int>{3847});
    messages().clear();
    // An underflowing real part warns, then the imaginary part converts.
    EXPECT_EQ(convert_Complex_to_HComplex(h, Complex{1.0e-8f, 3.0f}), 1);
    EXPECT_EQ(h[0], 0x0000);
    EXPECT_EQ(h[1], 0x4200);
    EXPECT_EQ(numbers(), std::vector<int>{5338});
    messages().clear();
    // Here the real part 0.5 converts and the imaginary part fails, which still fails the whole
    // conversion.
    EXPECT_EQ(convert_DComplex_to_HComplex(h, 0.5, 1.0e300), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3847});
}

TEST_F(HalfView, RoundingStatuses)
{
    // The starting 7.0 separates the statuses that store from those that do not: overflow and NaN
    // leave it, while underflow replaces it with zero.
    float slot = 7.0f;
    EXPECT_EQ(round_float_to_HReal_as_float(&slot, 65520.0f), ST_OVERFLOW);
    EXPECT_EQ(slot, 7.0f);
    EXPECT_EQ(round_float_to_HReal_as_float(&slot, NAN), ST_NAN);
    EXPECT_EQ(slot, 7.0f);
    EXPECT_EQ(round_float_to_HReal_as_float(&slot, 1.0e-8f), ST_UNDERFLOW);
    EXPECT_EQ(slot, 0.0f);
    EXPECT_EQ(round_float_to_HReal_as_float(&slot, 1.0e-6f), ST_SUBNORMAL);
    EXPECT_EQ(round_float_to_HReal_as_float(&slot, 65519.0f), ST_NORMAL);
    EXPECT_EQ(slot, 65504.0f);
}
