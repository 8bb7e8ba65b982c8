// The MAXVAL/MINVAL element kernels (empty selections, masks read in their
// own width, NaN and signed zeros by kind, strides) and the exact equality
// of numeric FINDLOC operands.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "constant_fold_driver.h"
#include "core/node_types.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/folding.h"

namespace {

using fold_driver::Fold;

// The kernels take the comparison operator of the tree as their last argument: an element replaces
// the current one if it is greater (N_GT) or less (N_LT).
constexpr int32_t MAX = N_GT, MIN = N_LT;
const double nan_d = std::numeric_limits<double>::quiet_NaN();

using MaxminvalKernels = Fold;

TEST_F(MaxminvalKernels, EmptySelectionGivesTheKindsBounds)
{
    // No element, and elements with no mask element true, alike.
    const std::vector<int64_t> v{5, 6};
    const std::vector<uint8_t> none{0, 0};
    // A negative count selects nothing, just like 0. Data and mask are null here, so a kernel must
    // not read either before it has looked at the count.
    for (int64_t n : {int64_t(0), int64_t(-3)}) {
        EXPECT_EQ(i8_maxminval(nullptr, 1, nullptr, CD_LOGICAL1, 1, n, MAX), -128);
        EXPECT_EQ(i8_maxminval(nullptr, 1, nullptr, CD_LOGICAL1, 1, n, MIN), 127);
        EXPECT_EQ(h_maxminval(nullptr, 2, nullptr, CD_LOGICAL1, 1, n, MAX), 0xFC00);
        // Only the high part is compared in this loop; the low part of a double-double bound is
        // checked further down, for MAX.
        EXPECT_EQ(dd_maxminval(nullptr, 16, nullptr, CD_LOGICAL1, 1, n, MIN).hi, ddhuge_value.hi);
    }
    // The same 8-byte integers serve kernels of several kinds, with a stride of 8 bytes. Their
    // values do not matter, because the mask is false throughout and no element may enter the
    // result.
    EXPECT_EQ(i16_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MAX), -32768);
    EXPECT_EQ(i16_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MIN), 32767);
    EXPECT_EQ(i32_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MAX), INT32_MIN);
    EXPECT_EQ(i32_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MIN), INT32_MAX);
    EXPECT_EQ(i64_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MAX), INT64_MIN);
    EXPECT_EQ(i64_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MIN), INT64_MAX);
    EXPECT_EQ(r_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MAX), -fhuge_value);
    EXPECT_EQ(r_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MIN), fhuge_value);
    EXPECT_EQ(d_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MAX), -dhuge_value);
    EXPECT_EQ(d_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MIN), dhuge_value);
    // The count is 1 here, not 2: v holds 16 bytes, the size of one double-double, and a second
    // one starting at byte 8 would end past the buffer.
    DDReal dmax = dd_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 1, MAX);
    EXPECT_EQ(dmax.hi, ddneghuge_value.hi);
    EXPECT_EQ(dmax.lo, ddneghuge_value.lo);
    EXPECT_EQ(h_maxminval(v.data(), 8, none.data(), CD_LOGICAL1, 1, 2, MIN), 0x7C00);
}

TEST_F(MaxminvalKernels, MaskElementsAreReadInTheirOwnWidth)
{
    // Each mask is true only through a byte beyond the first: read at a
    // narrower width it would look false, wider it would run into the
    // neighbour.
    const std::vector<int32_t> v{9, 1, 4};
    // On a little-endian host 0x0100 is stored 00 01 and 0x01000000 as 00 00 00 01, so the first
    // byte of a true mask element is 0.
    const std::vector<uint16_t> m2{0x0100, 0, 0x0100};
    const std::vector<uint32_t> m4{0x01000000, 0, 0x00010000};
    const std::vector<uint64_t> m8{uint64_t(1) << 40, 0, uint64_t(1) << 63};
    // After the data come its stride in bytes, the mask, the code of the mask, the mask's stride
    // in bytes and the count. The mask selects 9 and 4, so the minimum is 4. If only the first
    // bytes were read nothing would be selected and INT32_MAX would come back; if four bytes were
    // read, the false middle element would pick up its neighbour and give 1.
    EXPECT_EQ(i32_maxminval(v.data(), 4, m2.data(), CD_LOGICAL2, 2, 3, MIN), 4);
    EXPECT_EQ(i32_maxminval(v.data(), 4, m4.data(), CD_LOGICAL4, 4, 3, MIN), 4);
    EXPECT_EQ(i32_maxminval(v.data(), 4, m8.data(), CD_LOGICAL8, 8, 3, MIN), 4);
    const std::vector<uint8_t> m1{0, 1, 1};
    // Drops the 9, so the maximum is that of 1 and 4. A mask read wider than one byte would find
    // the first element true and return 9.
    EXPECT_EQ(i32_maxminval(v.data(), 4, m1.data(), CD_LOGICAL1, 1, 3, MAX), 4);
    // Every other element of the run (stride of two elements), masks alike.
    const std::vector<int8_t> w{-5, 100, -7, 100, -6};
    // A stride of 2 bytes visits -5, -7 and -6. The 100s in between would win the maximum if the
    // stride were ignored.
    EXPECT_EQ(i8_maxminval(w.data(), 2, nullptr, CD_LOGICAL1, 1, 3, MAX), -5);
    EXPECT_EQ(i8_maxminval(w.data(), 2, nullptr, CD_LOGICAL1, 1, 3, MIN), -7);
}

TEST_F(MaxminvalKernels, RealNaNAndSignedZeroRows)
{
    struct Row {
        std::vector<double> v;
        int32_t op;
        double expect;  // NaN: a NaN
        // Needed because -0.0 == 0.0: the row that expects 0.0 with the sign bit set really asks
        // for -0.0, the first of the two equal zeros.
        bool sign_bit;  // of the expected result
    };
    const Row rows[] = {
        {{1.0, nan_d, 3.0}, MAX, 3.0, false},
        // A first NaN stays; a later one never replaces (gfortran folds
        // these two the other way round).
        {{nan_d, 1.0}, MAX, nan_d, false},
        {{1.0, nan_d}, MAX, 1.0, false},
        {{nan_d, 1.0}, MIN, nan_d, false},
        // Equal extremes keep the first: -0.0 and +0.0 compare equal.
        {{-0.0, 0.0}, MAX, 0.0, true},
        {{0.0, -0.0}, MIN, 0.0, false},
        {{-2.0, -1.0, -3.0}, MIN, -3.0, true},
    };
    for (const Row &r : rows) {
        // The table is written once in double and narrowed for the REAL(4) kernel. Its numbers are
        // small whole ones that float holds exactly, so one expected value serves all three kinds.
        std::vector<float> f(r.v.begin(), r.v.end());
        const double d = d_maxminval(r.v.data(), 8, nullptr, CD_LOGICAL1, 1, int64_t(r.v.size()), r.op);
        const float s = r_maxminval(f.data(), 4, nullptr, CD_LOGICAL1, 1, int64_t(f.size()), r.op);
        std::vector<DDReal> dd;
        for (double x : r.v) dd.push_back({x, 0.0});
        const DDReal q = dd_maxminval(dd.data(), 16, nullptr, CD_LOGICAL1, 1, int64_t(dd.size()), r.op);
        // All three kinds must agree on the NaN. The rest of the row is skipped, because a
        // comparison with a NaN fails even for the right result, and sign_bit has no meaning for
        // these rows.
        if (std::isnan(r.expect)) {
            EXPECT_TRUE(std::isnan(d) && std::isnan(s) && std::isnan(q.hi)) << r.v.size();
            continue;
        }
        EXPECT_EQ(d, r.expect);
        EXPECT_EQ(s, float(r.expect));
        EXPECT_EQ(q.hi, r.expect);
        EXPECT_EQ(std::signbit(d), r.sign_bit);
        EXPECT_EQ(std::signbit(s), r.sign_bit);
        EXPECT_EQ(std::signbit(q.hi), r.sign_bit);
    }
}

TEST_F(MaxminvalKernels, DoubleDoubleOrdersOnTheLowPartWhenTheHighPartsTie)
{
    // The high parts of the first three tie, so 3e-20 and -2e-20 decide. The NaN stands last and
    // must be passed over by both operations; in first place it would stay.
    const std::vector<DDReal> v{{1.0, 1e-20}, {1.0, 3e-20}, {1.0, -2e-20}, {nan_d, 0.0}};
    DDReal hi = dd_maxminval(v.data(), 16, nullptr, CD_LOGICAL1, 1, 4, MAX);
    DDReal lo = dd_maxminval(v.data(), 16, nullptr, CD_LOGICAL1, 1, 4, MIN);
    EXPECT_EQ(hi.lo, 3e-20);
    EXPECT_EQ(lo.lo, -2e-20);
}

TEST_F(MaxminvalKernels, HalfComparesPatternsWithPositiveZeroAboveNegative)
{
    struct Row {
        std::vector<uint16_t> v;
        int32_t op;
        uint16_t expect;
    };
    // Halves store sign and magnitude, so comparing the patterns as plain unsigned numbers would
    // order negatives backwards: 0xC000 (-2) is the larger number but the lesser value than 0xBC00
    // (-1). The last two rows set infinity against the largest finite half, 0x7BFF or 0xFBFF,
    // since a NaN test that also catches 0x7C00 would go wrong there.
    const Row rows[] = {
        {{0x8000, 0x0000}, MAX, 0x0000},  // +0 above -0
        {{0x0000, 0x8000}, MIN, 0x8000},
        {{0xC000, 0xBC00}, MAX, 0xBC00},  // -1 above -2
        {{0xC000, 0xBC00}, MIN, 0xC000},
        {{0x3C00, 0x7E00, 0x4000}, MAX, 0x4000},  // a later NaN is skipped
        {{0x7E00, 0x4000}, MAX, 0x7E00},          // a first NaN stays
        {{0xFE00, 0x4000}, MIN, 0xFE00},
        {{0x7C00, 0x7BFF}, MAX, 0x7C00},  // infinity is no NaN
        {{0xFC00, 0xFBFF}, MIN, 0xFC00},
    };
    // On failure the first two patterns are printed in hexadecimal, so a row needs at least two
    // elements.
    for (const Row &r : rows)
        EXPECT_EQ(h_maxminval(r.v.data(), 2, nullptr, CD_LOGICAL1, 1, int64_t(r.v.size()), r.op), r.expect)
            << std::hex << r.v[0] << " " << r.v[1];
}

// ---------------------------------------------------------------------------
// FINDLOC equality.

Findloc_value integer_record(int64_t v)
{
    // Starting from zero leaves the low and imaginary parts at 0, so the record stands for exactly
    // v.
    Findloc_value r{};
    r.cdtype = CD_INTEGER8;
    r.type_class = DT_INTEGER;
    r.payload.integer = v;
    return r;
}

Findloc_value real_record(double hi, double lo = 0.0)
{
    // The value is the exact sum hi + lo, which lets a pair hold numbers no single double can,
    // such as 2**53 + 1 as (2**53, 1).
    Findloc_value r{};
    r.cdtype = CD_DDREAL;
    r.type_class = DT_REAL;
    r.payload.real = hi;
    r.real_low = lo;
    return r;
}

Findloc_value complex_record(double re, double re_lo, double im, double im_lo = 0.0)
{
    // Mind the argument order: the second argument is the low part of the real part, not the
    // imaginary part. complex_record(2.0, 0, 1.0) is therefore (2.0, 1.0).
    Findloc_value r{};
    r.cdtype = CD_DDCOMPLEX;
    r.type_class = DT_COMPLEX;
    r.payload.real = re;
    r.real_low = re_lo;
    r.imaginary = im;
    r.imaginary_low = im_lo;
    return r;
}

using FindlocEquality = Fold;

TEST_F(FindlocEquality, TableOfOperandPairs)
{
    // Both powers of two are exact as doubles. Their neighbours are not: 2**53 + 1 rounds to 2**53
    // and 2**63 - 1 to 2**63, so a comparison by way of a plain double would call them equal.
    const double two53 = 9007199254740992.0, two63 = 9223372036854775808.0;
    struct Row {
        const char *what;
        Findloc_value a, b;
        int32_t equal;
    };
    // Mixed types are tried in both orders, as either operand may be the one to be converted. A
    // complex operand equals a real or an integer only if its imaginary part is zero, of either
    // sign, and a NaN in either part makes the pair unequal. INT64_MAX - 511 is 2**63 - 512, hence
    // the pair (2**63, -512); INT64_MIN is -2**63, which needs no low part.
    const Row rows[] = {
        {"2 = 2", integer_record(2), integer_record(2), 1},
        {"2 /= 3", integer_record(2), integer_record(3), 0},
        {"2 = 2.0", integer_record(2), real_record(2.0), 1},
        {"2.0 = 2", real_record(2.0), integer_record(2), 1},
        {"2 = (2.0, 0.0)", integer_record(2), complex_record(2.0, 0, 0.0), 1},
        {"2 /= (2.0, 1.0)", integer_record(2), complex_record(2.0, 0, 1.0), 0},
        {"(2.0, 0.0) = 2", complex_record(2.0, 0, 0.0), integer_record(2), 1},
        {"(2.0, 1.0) /= 2", complex_record(2.0, 0, 1.0), integer_record(2), 0},
        {"2.0 = (2.0, -0.0)", real_record(2.0), complex_record(2.0, 0, -0.0), 1},
        {"(2.0, 1.0) /= 2.0", complex_record(2.0, 0, 1.0), real_record(2.0), 0},
        {"complex, all four parts", complex_record(1.0, 1e-20, 2.0, 1e-20), complex_record(1.0, 1e-20, 2.0, 1e-20),
         1},
        {"complex, imaginary low differs", complex_record(1.0, 0, 2.0, 1e-20), complex_record(1.0, 0, 2.0, 0), 0},
        {"real low parts differ", real_record(1.0, 1e-20), real_record(1.0, 0), 0},
        {"+0.0 = -0.0", real_record(0.0), real_record(-0.0), 1},
        {"0 = -0.0", integer_record(0), real_record(-0.0), 1},
        {"NaN /= NaN", real_record(nan_d), real_record(nan_d), 0},
        {"(NaN, 0) /= itself", complex_record(nan_d, 0, 0), complex_record(nan_d, 0, 0), 0},
        {"(1, NaN) /= itself", complex_record(1, 0, nan_d), complex_record(1, 0, nan_d), 0},
        {"1 /= (1, NaN)", integer_record(1), complex_record(1, 0, nan_d), 0},
        // The integer's low part is 1: the comparison is exact.
        {"2**53+1 /= 2.0**53", integer_record((int64_t(1) << 53) + 1), real_record(two53), 0},
        {"2**53+1 = (2.0**53, 1)", integer_record((int64_t(1) << 53) + 1), real_record(two53, 1.0), 1},
        {"2.0**53 /= 2**53+1", real_record(two53), integer_record((int64_t(1) << 53) + 1), 0},
        // HUGE(0_8) rounds to 2**63, which no 64-bit integer holds; its
        // exact pair is (2**63, -1).
        {"HUGE(0_8) = (2.0**63, -1)", integer_record(INT64_MAX), real_record(two63, -1.0), 1},
        {"HUGE(0_8) /= 2.0**63", integer_record(INT64_MAX), real_record(two63), 0},
        {"HUGE(0_8)-511 = (2.0**63, -512)", integer_record(INT64_MAX - 511), real_record(two63, -512.0), 1},
        {"-HUGE(0_8)-1 = -2.0**63", integer_record(INT64_MIN), real_record(-two63), 1},
        {"(2.0**63, -1, 0) = HUGE(0_8)", complex_record(two63, -1.0, 0.0), integer_record(INT64_MAX), 1},
        {"HUGE(0_8) = HUGE(0_8)", integer_record(INT64_MAX), integer_record(INT64_MAX), 1},
    };
    // The result is compared with 1 or 0 exactly, so a true answer has to be returned as 1.
    for (const Row &r : rows) EXPECT_EQ(findloc_eq(r.a, r.b), r.equal) << r.what;
}

} // namespace
