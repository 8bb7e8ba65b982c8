// TRANSFER folding and its checks, RESHAPE padding, and the IEEE support
// tables before and after they are filled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "arith/ieee_support.h"
#include "arith/transfer.h"
#include "constant_fold_driver.h"

using namespace fold_driver;

namespace {

// Builds source and result nodes, folds the transfer by copying bytes, then reads the result back
// and compares the messages. The same checks are also called directly on values already held in a
// node. Throughout, the last argument of node_transfer_value is 1 where source and result differ
// in size and 0 where they match. Tests that make several calls clear the message list between
// them, as it would otherwise accumulate. The expected integers assume that the low byte comes
// first.
class Transfer : public Fold {};

// Packs both parts into one integer, so number 3863 in class 3 reads 38633. This works while the
// class is a single digit.
std::vector<int> classes_and_numbers()
{
    std::vector<int> r;
    for (const Message &m : messages()) r.push_back(m.number * 10 + m.msg_class);
    return r;
}

} // namespace

TEST_F(Transfer, ScalarBytes)
{
    Inode r = result_node(CD_INTEGER4);
    node_transfer_value(real_scalar(1.0f), r, 0);
    // 1065353216 is 3F800000 in hexadecimal, the bits of the single 1.0; the next transfer takes
    // them back.
    EXPECT_EQ(get_iscalar(r), 1065353216);
    Inode f = result_node(CD_REAL4);
    node_transfer_value(int_scalar(CD_INTEGER4, 1065353216), f, 0);
    EXPECT_EQ(get_fscalar(f), 1.0f);
    // Two source bytes, then two zero bytes.
    Inode w = result_node(CD_INTEGER4);
    node_transfer_value(int_scalar(CD_INTEGER2, 1), w, 1);
    EXPECT_EQ(get_iscalar(w), 1);
    Inode neg = result_node(CD_INTEGER4);
    node_transfer_value(int_scalar(CD_INTEGER2, -1), neg, 1);
    // The two bytes FF FF are followed by zeros and not by copies of the sign, so -1 becomes
    // 65535.
    EXPECT_EQ(get_iscalar(neg), 65535);
    // From the start of an array's element buffer.
    Inode from_array = result_node(CD_INTEGER4);
    node_transfer_value(array<int16_t>(CD_INTEGER2, {1, 2, 3}), from_array, 1);
    // The first two elements fill the four bytes: 1 + 2 * 65536 = 131073. The third is left out.
    EXPECT_EQ(get_iscalar(from_array), 131073);
    // A half result from the bits 3C00: held as the single 1.0, unchecked.
    Inode half = result_node(CD_HREAL);
    node_transfer_value(int_scalar(CD_INTEGER2, 15360), half, 0);
    EXPECT_EQ(get_hscalar(half), 1.0f);
    Inode half_inf = result_node(CD_HREAL);
    node_transfer_value(int_scalar(CD_INTEGER2, 0x7c00), half_inf, 0);
    // An infinity that arrives as a half raises no message here, unlike the REAL(4) and REAL(8)
    // results tested below.
    EXPECT_TRUE(std::isinf(get_hscalar(half_inf)));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(Transfer, CharacterToArray)
{
    Inode r = result_node(CD_INTEGER2, mkvshape(2));
    node_transfer_value(text_scalar("ABC"), r, 1);
    // A and B are 41 and 42 in hexadecimal, giving 4241, or 16961. C is joined by a zero byte and
    // gives 67.
    EXPECT_EQ(elements<int16_t>(r, 2), (std::vector<int16_t>{16961, 67}));
    // Same size, block to block.
    Inode c = result_node(CD_CHARACTER, 0, 4);
    node_transfer_value(array<int16_t>(CD_INTEGER2, {0x4241, 0x4443}), c, 0);
    EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(c)), 4), "ABCD");
    // A zero-size result stores nothing.
    Inode none = result_node(CD_INTEGER4, mkshape(Shape_record{1, {0}}));
    // No value block may be attached even though the source has three bytes to offer.
    node_transfer_value(text_scalar("ABC"), none, 1);
    EXPECT_FALSE(value_exists(none));
}

TEST_F(Transfer, NotANumberAndInfinityChecks)
{
    Inode inf = result_node(CD_REAL4);
    // 2139095040 is 7F800000 in hexadecimal, the single infinity. The value is stored in spite of
    // the message.
    node_transfer_value(int_scalar(CD_INTEGER4, 2139095040), inf, 0);
    EXPECT_TRUE(std::isinf(get_fscalar(inf)));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].number, 3864);
    // The message argument is an integer that carries the address of a C string, hence the cast.
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[0]), "TRANSFER");
    messages().clear();
    Inode nan = result_node(CD_REAL4);
    node_transfer_value(int_scalar(CD_INTEGER4, 0x7fc00000), nan, 0);
    EXPECT_TRUE(std::isnan(get_fscalar(nan)));
    EXPECT_EQ(classes_and_numbers(), std::vector<int>{38633});
    messages().clear();
    // Three NaN elements, three messages in element order; the value stays.
    Inode three = result_node(CD_REAL8, mkvshape(3));
    const uint64_t q = 0x7ff8000000000000u, one = 0x3ff0000000000000u, ninf = 0xfff0000000000000u;
    // The result takes 24 of the 40 source bytes, so only NaN, 1.0 and NaN are checked and two
    // messages come out. The infinity and the last NaN lie beyond the result.
    node_transfer_value(array<uint64_t>(CD_INTEGER8, {q, one, q, ninf, q}), three, 1);
    EXPECT_EQ(classes_and_numbers(), (std::vector<int>{38633, 38633}));
    messages().clear();
    Inode five = result_node(CD_REAL8, mkvshape(5));
    node_transfer_value(array<uint64_t>(CD_INTEGER8, {q, one, q, ninf, q}), five, 0);
    // With all five elements taken, the negative infinity adds its 3864 in third place, between
    // the NaN messages around it, and 1.0 adds nothing.
    EXPECT_EQ(classes_and_numbers(), (std::vector<int>{38633, 38633, 38643, 38633}));
    EXPECT_TRUE(value_exists(five));
}

TEST_F(Transfer, DoubleDoublePairs)
{
    struct Case { std::vector<double> parts; std::vector<int> m; };
    // A pair is well formed when adding the low part to the high part rounds back to the high
    // part. 1 + 1 gives 2 and fails; 2^-52 is a full step above 1 and fails as well. An ill-formed
    // pair is reported with the same number as a NaN.
    for (const Case &c : std::vector<Case>{
             {{1.0, 1.0}, {3863}},
             {{1.0, 0x1p-60}, {}},
             {{1.0, 0x1p-53}, {}},   // ties to even: 1 + 2^-53 rounds back to 1
             {{1.0, 0x1p-52}, {3863}},
             {{INFINITY, 0.0}, {3864}},
             {{1.0, NAN}, {3863}}}) {
        messages().clear();
        Inode r = result_node(CD_DDREAL);
        node_transfer_value(array<double>(CD_REAL8, c.parts), r, 0);
        EXPECT_EQ(numbers(), c.m) << c.parts[0] << " " << c.parts[1];
    }
    // A NaN in the imaginary low part and an infinity in the real high
    // part: one message, 3863.
    messages().clear();
    Inode z = result_node(CD_DDCOMPLEX);
    // The four doubles are real high, real low, imaginary high and imaginary low. The NaN takes
    // precedence over the infinity, although the infinity comes first.
    node_transfer_value(array<double>(CD_REAL8, {INFINITY, 0.0, 1.0, NAN}), z, 0);
    EXPECT_EQ(numbers(), std::vector<int>{3863});
    messages().clear();
    // The real part is sound; the imaginary pair 1.0 and 1.0 is ill-formed, which is enough for
    // the message.
    check_transfer_ddcomplex("X", 1.0, 0.0, 1.0, 1.0);
    EXPECT_EQ(numbers(), std::vector<int>{3863});
}

TEST_F(Transfer, ValuesFromBozBits)
{
    Inode r = real_scalar(NAN);
    // The second argument is the name that appears in the message, so the caller decides which
    // intrinsic is blamed.
    check_transfer_value(r, "REAL");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].number, 3863);
    EXPECT_STREQ(reinterpret_cast<const char *>(messages()[0].args[0]), "REAL");
    messages().clear();
    check_transfer_value(complex_scalar(1.0f, INFINITY), "CMPLX");
    EXPECT_EQ(numbers(), std::vector<int>{3864});
    messages().clear();
    // As with the double-double parts, one message covers the whole complex value and NaN wins
    // over infinity.
    check_transfer_value(complex_scalar(NAN, INFINITY), "CMPLX");
    EXPECT_EQ(numbers(), std::vector<int>{3863});
    messages().clear();
    // Halves are checked on this path, though a transfer to a half result is not. The complex half
    // is given as bits, 3C00 for 1.0 and 7E00 for a NaN, and the integer adds no message whatever
    // its bits.
    check_transfer_value(half_scalar(INFINITY), "REAL");
    check_transfer_value(hcomplex_scalar(0x3c00, 0x7e00), "CMPLX");
    check_transfer_value(int_scalar(CD_INTEGER4, -1), "INT");
    EXPECT_EQ(numbers(), (std::vector<int>{3864, 3863}));
}

TEST_F(Transfer, ReshapePadding)
{
    Inode r = result_node(CD_INTEGER4, mkvshape(5));
    // The source runs out after two elements and the pad is then used in a cycle: 7, 8 and 7
    // again.
    pad_copy_value(array<int32_t>(CD_INTEGER4, {1, 2}), r, array<int32_t>(CD_INTEGER4, {7, 8}));
    EXPECT_EQ(elements<int32_t>(r, 5), (std::vector<int32_t>{1, 2, 7, 8, 7}));
    Inode square = result_node(CD_INTEGER4, mkshape(Shape_record{2, {2, 2}}));
    // An empty source is allowed, and the 2 by 2 result is filled from the pad alone.
    pad_copy_value(array<int32_t>(CD_INTEGER4, {}), square, array<int32_t>(CD_INTEGER4, {9}));
    EXPECT_EQ(elements<int32_t>(square, 4), (std::vector<int32_t>{9, 9, 9, 9}));
    Inode four = result_node(CD_INTEGER4, mkvshape(4));
    // The pad starts at its own first element, not at the position reached in the result, so the
    // fourth element is 5 and not 8.
    pad_copy_value(array<int32_t>(CD_INTEGER4, {1, 2, 3}), four, array<int32_t>(CD_INTEGER4, {5, 6, 7, 8}));
    EXPECT_EQ(elements<int32_t>(four, 4), (std::vector<int32_t>{1, 2, 3, 5}));
    // Characters of length 0: an empty block, nothing copied or looked up.
    Inode empty = result_node(CD_CHARACTER, mkvshape(3), 0);
    // Neither source nor pad is given a value, so the call must get through without needing one.
    Inode src = node(N_ARRAY_CONSTRUCTOR, CD_CHARACTER, mkvshape(1), 0);
    Inode pad = node(N_ARRAY_CONSTRUCTOR, CD_CHARACTER, mkvshape(1), 0);
    pad_copy_value(src, empty, pad);
    EXPECT_TRUE(value_exists(empty));
}

TEST_F(Transfer, IeeeSupportSummaries)
{
    // Nothing sets the flags on the debugger's road: all 0 before.
    for (int c = 0; c < CDTYPE_CODES; ++c) {
        // The tables are global, so this part holds only while nothing in the process has filled
        // them. Joining the flags with OR tests several at once: the result is 0 only if each is
        // 0.
        EXPECT_EQ(support_datatype[c] | support_io[c] | support_NaN[c] | support_standard[c], 0);
        for (int f = 0; f < IEEE_FLAG_CODES; ++f) EXPECT_EQ(support_flag[f][c], 0);
        for (int m = 0; m < IEEE_ROUNDING_CODES; ++m) EXPECT_EQ(support_rounding[m][c], 0);
    }
    EXPECT_EQ(support_io_all | support_NaN_all | support_datatype_any | support_rounding_all_any, 0);
    init_ieee_support();
    for (uint32_t c : {CD_REAL4, CD_REAL8, CD_HREAL}) EXPECT_EQ(support_datatype[c], 1) << c;
    EXPECT_EQ(support_datatype[CD_DDREAL], 0);
    // Flag 4 is set for the single and double kinds but not for half or double-double, which is
    // why its "all" summary is 0 and its "any" summary 1 further down.
    EXPECT_EQ(support_flag[4][CD_REAL4], 1);
    EXPECT_EQ(support_flag[4][CD_REAL8], 1);
    EXPECT_EQ(support_flag[4][CD_DDREAL], 0);
    EXPECT_EQ(support_flag[4][CD_HREAL], 0);
    EXPECT_EQ(support_standard[CD_REAL4] & support_standard[CD_REAL8], 1);
    EXPECT_EQ(support_io_all, 1);
    EXPECT_EQ(support_NaN_all, 1);
    // One kind without support is enough to clear an "all" summary, and double-double already
    // lacks support_datatype. The "any" summaries need just one kind that has it.
    for (uint8_t s : {support_datatype_all, support_divide_all, support_inf_all, support_sqrt_all,
                      support_subnormal_all, support_underflow_control_all, support_standard_all})
        EXPECT_EQ(s, 0);
    for (uint8_t s : {support_datatype_any, support_divide_any, support_inf_any, support_NaN_any,
                      support_sqrt_any, support_subnormal_any})
        EXPECT_EQ(s, 1);
    // Flags 1 to 3 hold for every kind, 4 and 5 only for some.
    for (int f = 1; f <= 5; ++f) {
        EXPECT_EQ(support_flag_all[f], f <= 3 ? 1 : 0) << f;
        EXPECT_EQ(support_flag_any[f], 1) << f;
    }
    for (int m : ieee_round) EXPECT_EQ(support_rounding_all[m], 0) << m;
    // This summary is 1 even though the entry for each mode in ieee_round is 0, so it cannot be
    // derived from those entries.
    EXPECT_EQ(support_rounding_all_any, 1);
}
