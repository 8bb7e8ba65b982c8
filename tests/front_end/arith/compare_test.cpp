// Comparison of constants: all 144 pairs of the matrix over a generated
// list of values, NaN, mixed integer and half operands in both orders,
// blank-padded character comparisons of every character size, and the
// relation folding with an array on either side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "arith/compare.h"
#include "arith/half_convert.h"
#include "constant_fold_driver.h"

using namespace fold_driver;

namespace {

class Compare : public Fold {};

const char *const KIND_NAMES[NUMERIC_KINDS] = {"i1", "i2", "i3", "i4", "f", "d", "dd", "h", "c", "dc", "ddc", "hc"};

// The value v (small, exact in every kind) in the element form of kind k,
// in matrix order; complex kinds get imaginary part im.
std::vector<unsigned char> encode(int k, double v, double im = 0)
{
    switch (k) {
    case 0: return bytes_of(int8_t(v));
    case 1: return bytes_of(int16_t(v));
    case 2: return bytes_of(int32_t(v));
    case 3: return bytes_of(int64_t(v));
    case 4: return bytes_of(float(v));
    case 5: return bytes_of(v);
    case 6: return bytes_of(DDReal{v, 0});
    case 7: return bytes_of(half_of(float(v)));
    case 8: return bytes_of(Complex{float(v), float(im)});
    case 9: return bytes_of(DComplex{v, im});
    case 10: return bytes_of(DDComplex{{v, 0}, {im, 0}});
    default: return bytes_of(uint32_t(half_of(float(v)) | uint32_t(half_of(float(im))) << 16));
    }
}

} // namespace

TEST_F(Compare, EveryPairOfKinds)
{
    const double values[] = {-3, -1, 0, 2, 100};
    int pairs = 0;
    for (int l = 0; l < NUMERIC_KINDS; ++l)
        for (int r = 0; r < NUMERIC_KINDS; ++r) {
            ++pairs;
            for (double a : values)
                for (double b : values) {
                    const auto x = encode(l, a), y = encode(r, b);
                    const bool complex = l >= 8 || r >= 8;
                    const int expect = complex ? (a == b ? 0 : 1) : (a < b ? -1 : a > b ? 1 : 0);
                    EXPECT_EQ(fmat[l][r](x.data(), y.data()), expect)
                        << KIND_NAMES[l] << " " << a << " against " << KIND_NAMES[r] << " " << b;
                }
            // A complex operand with a non-zero imaginary part is unequal to
            // every real value.
            if (l >= 8) {
                const auto x = encode(l, 2, 1), y = encode(r, 2);
                EXPECT_EQ(fmat[l][r](x.data(), y.data()), 1) << KIND_NAMES[l] << " " << KIND_NAMES[r];
            }
        }
    EXPECT_EQ(pairs, 144);
}

TEST_F(Compare, NotANumber)
{
    // Equal to every real, in every real pair: three-valued comparisons.
    for (int l = 4; l < 8; ++l)
        for (int r = 0; r < 8; ++r) {
            const auto x = encode(l, NAN), y = encode(r, 1);
            EXPECT_EQ(fmat[l][r](x.data(), y.data()), 0) << KIND_NAMES[l] << " " << KIND_NAMES[r];
            EXPECT_EQ(fmat[r][l](y.data(), x.data()), 0) << KIND_NAMES[r] << " " << KIND_NAMES[l];
        }
    // Unequal in a complex comparison, even to itself.
    for (int l = 8; l < 12; ++l) {
        const auto x = encode(l, NAN);
        EXPECT_EQ(fmat[l][l](x.data(), x.data()), 1) << KIND_NAMES[l];
    }
}

TEST_F(Compare, IntegersAgainstHalfInBothOrders)
{
    // 2049 rounds to the half 2048 whichever side it is on.
    const auto h = encode(7, 2048);
    for (int k = 1; k < 4; ++k) {
        const auto n = encode(k, 2049);
        EXPECT_EQ(fmat[k][7](n.data(), h.data()), 0) << KIND_NAMES[k];
        EXPECT_EQ(fmat[7][k](h.data(), n.data()), 0) << KIND_NAMES[k];
    }
    // 8-byte integers against double-doubles, exactly.
    const int64_t big = INT64_MAX;
    const DDReal two63_less_one{0x1p63, -1.0}, two63{0x1p63, 0};
    EXPECT_EQ(cmp_i4_dd(&big, &two63_less_one), 0);
    EXPECT_EQ(cmp_i4_dd(&big, &two63), -1);
    EXPECT_EQ(cmp_dd_i4(&two63, &big), 1);
    // A double-double tie on the high part is decided by the low part.
    const DDReal a{1.0, 1e-20}, b{1.0, 0};
    EXPECT_EQ(cmp_dd_dd(&a, &b), 1);
    EXPECT_EQ(cmp_dd_d(&a, &b.hi), 1);
}

TEST_F(Compare, CharactersBlankPadded)
{
    for (int size : {1, 2, 4}) {
        SCOPED_TRACE(size);
        auto units = [size](std::vector<uint32_t> u) {
            std::vector<unsigned char> b(u.size() * size);
            for (size_t i = 0; i < u.size(); ++i) std::memcpy(b.data() + i * size, &u[i], size);
            return b;
        };
        auto cmp = [size](const std::vector<unsigned char> &a, int la, const std::vector<unsigned char> &b, int lb) {
            return size == 1 ? compare_c(a.data(), la, b.data(), lb)
                   : size == 2 ? compare_c2(a.data(), la, b.data(), lb)
                               : compare_c4(a.data(), la, b.data(), lb);
        };
        const auto ab = units({'A', 'B'}), ab_blanks = units({'A', 'B', ' ', ' '}), ab_low = units({'A', 'B', 1}),
                   abc = units({'A', 'B', 'C'}), high = units({'A', size == 1 ? 0xe9u : 0x3042u});
        EXPECT_EQ(cmp(ab, 2, ab_blanks, 4), 0);
        EXPECT_EQ(cmp(ab_blanks, 4, ab, 2), 0);
        EXPECT_EQ(cmp(ab, 2, ab_low, 3), 1);   // blank above 1
        EXPECT_EQ(cmp(ab_low, 3, ab, 2), -1);
        EXPECT_EQ(cmp(ab, 2, abc, 3), -1);
        EXPECT_EQ(cmp(ab, 0, units({' ', ' '}), 2), 0);  // empty against blanks
        EXPECT_EQ(cmp(ab, 0, ab, 2), -1);
        EXPECT_EQ(cmp(high, 2, ab, 2), 1);       // unsigned codes
    }
}

TEST_F(Compare, RelationsWithArraysOnEitherSide)
{
    Inode arr = array<int32_t>(CD_INTEGER4, {1, 5, 9});
    Inode five = int_scalar(CD_INTEGER4, 5);
    Inode lt = result_node(CD_LOGICAL4, mkvshape(3), 0, N_LT);
    test_comparison(lt, five, arr);  // 5 < (1, 5, 9)
    EXPECT_EQ(tree_node(lt)->ntype, uint32_t(N_LT));  // the relation is restored
    const std::vector<int32_t> got = elements<int32_t>(lt, 3);
    Inode gt = result_node(CD_LOGICAL4, mkvshape(3), 0, N_GT);
    test_comparison(gt, arr, five);  // (1, 5, 9) > 5
    EXPECT_EQ(got, elements<int32_t>(gt, 3));
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[1], 0);
    EXPECT_NE(got[2], 0);
    // Scalars: a double-double against a half, character scalars.
    Inode s = result_node(CD_LOGICAL4, 0, 0, N_GE);
    test_comparison(s, ddreal_scalar(2048, 0), half_scalar(2048));
    EXPECT_NE(get_iscalar(s), 0);
    Inode eq = result_node(CD_LOGICAL4, 0, 0, N_EQ);
    test_comparison(eq, text_scalar("AB"), text_scalar("AB   "));
    EXPECT_NE(get_iscalar(eq), 0);
    EXPECT_EQ(char_comparison(text_scalar("B"), text_scalar("AZ")), 1);
}
