// MATMUL kernels against plain triple loops that sum in increasing l in
// the precision of each kind, on odd and over-tile shapes; integer
// wrapping, logical bits, signed zeros, zero extents; the half matrix
// product rounded after every 36 terms; double-double bit for bit against
// a model made of the exported additions and products.

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zunf90.h"

namespace {

// The left operand is n by m, the right one m by k and the result n by k; m is the extent summed
// over.
struct Shape {
    int64_t n, m, k;
};

// Odd sizes, and sizes over every tile (the largest tile is 48).
const Shape shapes[] = {{3, 4, 3}, {1, 5, 1}, {5, 1, 2}, {2, 2, 2}, {50, 37, 49}, {33, 70, 27}};

// One generator with a fixed seed serves the tests below, so the operands a test sees depend on
// which tests drew from it before.
std::mt19937_64 rng(2024);

// Comparing bytes tells -0.0 from +0.0, which == would treat as equal.
template <class T> bool same_bits(const T &a, const T &b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// A fatal assertion returns only from this helper, so after a mismatch the caller still goes on to
// its next form or shape.
template <class T> void expect_same_bits(const std::vector<T> &got, const std::vector<T> &want, const std::string &what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(same_bits(got[i], want[i])) << what << " element " << i;
}

// The three forms of one kind against the plain loops of `sum`, which gives
// the sum over l of product(l) for one result element.
template <class T, class Mm, class Mv, class Vm, class Gen, class Sum>
void check_kind(const char *kind, Mm mm, Mv mv, Vm vm, Gen gen, Sum sum)
{
    // Matrices are stored by columns: a(i,l) is at i + n*l and b(l,j) at l + m*j, counting from 0.
    // In the 3x4x3 shape a(2,1) is therefore element 2 + 3*1 = 5.
    for (const Shape &s : shapes) {
        std::vector<T> a(s.n * s.m), b(s.m * s.k), x(s.m), xk(s.m);
        for (T &v : a) v = gen();
        for (T &v : b) v = gen();
        for (T &v : x) v = gen();
        std::string what = std::string(kind) + " " + std::to_string(s.n) + "x" + std::to_string(s.m) + "x" +
                           std::to_string(s.k);
        std::vector<T> c(s.n * s.k), want(s.n * s.k);
        // The result pointer comes first, then the operands, then the extents in the order n, m,
        // k.
        mm(c.data(), a.data(), b.data(), s.n, s.m, s.k);
        // The model gets its operands through two accessors indexed by l alone, so one sum
        // function serves the matrix and both vector forms.
        for (int64_t j = 0; j < s.k; ++j)
            for (int64_t i = 0; i < s.n; ++i)
                want[i + s.n * j] = sum(s.m, [&](int64_t l) { return a[i + s.n * l]; },
                                        [&](int64_t l) { return b[l + s.m * j]; });
        expect_same_bits(c, want, what + " mm");

        std::vector<T> y(s.n), ywant(s.n);
        // Matrix times column vector: x has m elements, the result n.
        mv(y.data(), a.data(), x.data(), s.n, s.m);
        for (int64_t i = 0; i < s.n; ++i)
            ywant[i] = sum(s.m, [&](int64_t l) { return a[i + s.n * l]; }, [&](int64_t l) { return x[l]; });
        expect_same_bits(y, ywant, what + " mv");

        std::vector<T> z(s.k), zwant(s.k);
        // Row vector times matrix: the same x is now the left factor, and the extents passed are m
        // and k.
        vm(z.data(), x.data(), b.data(), s.m, s.k);
        for (int64_t j = 0; j < s.k; ++j)
            zwant[j] = sum(s.m, [&](int64_t l) { return x[l]; }, [&](int64_t l) { return b[l + s.m * j]; });
        expect_same_bits(z, zwant, what + " vm");
    }
}

// Products and running sum are both held in T. Floating-point addition is not associative, so
// summing in another order or in a wider type would change last bits, and the comparison is bit
// for bit.
template <class T> T real_sum(int64_t m, auto left, auto right)
{
    T acc = 0;
    for (int64_t l = 0; l < m; ++l) {
        T p = left(l) * right(l);
        acc = acc + p;
    }
    return acc;
}

template <class C> C complex_sum(int64_t m, auto left, auto right)
{
    C acc{0, 0};
    for (int64_t l = 0; l < m; ++l) {
        C a = left(l), b = right(l);
        // Each part of the product is completed before it is added to the sum; adding the four
        // partial products to the accumulator one by one would round differently.
        auto re = a.re * b.re - a.im * b.im;
        auto im = a.im * b.re + a.re * b.im;
        acc.re = acc.re + re;
        acc.im = acc.im + im;
    }
    return acc;
}

// Integers: the exact sum of the products reduced modulo 2**bits.
template <class T> T integer_sum(int64_t m, auto left, auto right)
{
    // The accumulator is unsigned because two products of 2**126 already exceed the signed 128-bit
    // range. Wrapping modulo 2**128 does no harm, since 2**bits divides it and the low bits stay
    // exact.
    unsigned __int128 acc = 0;
    for (int64_t l = 0; l < m; ++l) acc += (unsigned __int128)(__int128(left(l)) * __int128(right(l)));
    // Keeps the low bits and reads them as signed. Three int8_t products of -1 leave 2**128 - 3,
    // whose low byte 253 becomes -3.
    return T(std::make_unsigned_t<T>(acc));
}

// OR takes the place of the sum and AND that of the product. The casts to T undo the promotion of
// the narrow types to int.
template <class T> T logical_sum(int64_t m, auto left, auto right)
{
    T acc = 0;
    for (int64_t l = 0; l < m; ++l) acc |= T(left(l) & right(l));
    return acc;
}

TEST(Matmul, EveryKindAgainstPlainLoops)
{
    std::uniform_real_distribution<double> u(-4.0, 4.0);
    auto real = [&] { return u(rng); };
    check_kind<float>("r1", __ZUNf90_mmr1, __ZUNf90_mvr1, __ZUNf90_vmr1, [&] { return float(real()); },
                      [](int64_t m, auto l, auto r) { return real_sum<float>(m, l, r); });
    check_kind<double>("r2", __ZUNf90_mmr2, __ZUNf90_mvr2, __ZUNf90_vmr2, real,
                       [](int64_t m, auto l, auto r) { return real_sum<double>(m, l, r); });
    // Braced initialisers are evaluated left to right, so the real part is always drawn before the
    // imaginary one.
    check_kind<Complex>("c1", __ZUNf90_mmc1, __ZUNf90_mvc1, __ZUNf90_vmc1,
                        [&] { return Complex{float(real()), float(real())}; },
                        [](int64_t m, auto l, auto r) { return complex_sum<Complex>(m, l, r); });
    check_kind<DComplex>("c2", __ZUNf90_mmc2, __ZUNf90_mvc2, __ZUNf90_vmc2, [&] { return DComplex{real(), real()}; },
                         [](int64_t m, auto l, auto r) { return complex_sum<DComplex>(m, l, r); });
    // Casting a 64-bit draw to the element type keeps its low bits, so elements cover the full
    // range and sums regularly wrap.
    auto bits = [&] { return rng(); };
    check_kind<int8_t>("i1", __ZUNf90_mmi1, __ZUNf90_mvi1, __ZUNf90_vmi1, [&] { return int8_t(bits()); },
                       [](int64_t m, auto l, auto r) { return integer_sum<int8_t>(m, l, r); });
    check_kind<int16_t>("i2", __ZUNf90_mmi2, __ZUNf90_mvi2, __ZUNf90_vmi2, [&] { return int16_t(bits()); },
                        [](int64_t m, auto l, auto r) { return integer_sum<int16_t>(m, l, r); });
    check_kind<int32_t>("i3", __ZUNf90_mmi3, __ZUNf90_mvi3, __ZUNf90_vmi3, [&] { return int32_t(bits()); },
                        [](int64_t m, auto l, auto r) { return integer_sum<int32_t>(m, l, r); });
    check_kind<int64_t>("i4", __ZUNf90_mmi4, __ZUNf90_mvi4, __ZUNf90_vmi4, [&] { return int64_t(bits()); },
                        [](int64_t m, auto l, auto r) { return integer_sum<int64_t>(m, l, r); });
    // Logical elements with values other than 0 and 1: combined bit by bit.
    check_kind<uint8_t>("l1", __ZUNf90_mml1, __ZUNf90_mvl1, __ZUNf90_vml1, [&] { return uint8_t(bits() & bits()); },
                        [](int64_t m, auto l, auto r) { return logical_sum<uint8_t>(m, l, r); });
    // ANDing several draws thins out the set bits. With three draws a bit is set in 1 of 8
    // elements and in 1 of 64 products, so over m = 70 it stays clear about one time in three;
    // with uniform bits nearly every result would be all ones.
    check_kind<uint16_t>("l2", __ZUNf90_mml2, __ZUNf90_mvl2, __ZUNf90_vml2,
                         [&] { return uint16_t(bits() & bits() & bits()); },
                         [](int64_t m, auto l, auto r) { return logical_sum<uint16_t>(m, l, r); });
    check_kind<uint32_t>("l3", __ZUNf90_mml3, __ZUNf90_mvl3, __ZUNf90_vml3,
                         [&] { return uint32_t(bits() & bits() & bits() & bits()); },
                         [](int64_t m, auto l, auto r) { return logical_sum<uint32_t>(m, l, r); });
    // Five draws set a bit in 1 of 32 elements.
    check_kind<uint64_t>("l4", __ZUNf90_mml4, __ZUNf90_mvl4, __ZUNf90_vml4,
                         [&] { return bits() & bits() & bits() & bits() & bits(); },
                         [](int64_t m, auto l, auto r) { return logical_sum<uint64_t>(m, l, r); });
}

// Double-double: the plain loop of the exported product and sum, left
// factor first.
TEST(Matmul, DoubleDoubleBitForBit)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto dd = [&] {
        double hi = u(rng);
        // The low part is at most 2**-54 of the high part, within half a unit in its last place,
        // so hi + lo rounds back to hi and the pair is normalised.
        return DDReal{hi, hi * 0x1p-54 * u(rng)};
    };
    check_kind<DDReal>("dd", __ZUNf90_mmdd, __ZUNf90_mvdd, __ZUNf90_vmdd, dd, [](int64_t m, auto left, auto right) {
        DDReal acc{0.0, 0.0};
        for (int64_t l = 0; l < m; ++l) {
            DDReal a = left(l), b = right(l);
            DDReal p = __ZUNf90_dd_TIMES_dd(a.hi, a.lo, b.hi, b.lo);
            // The running sum is the left operand and the new product the right one; the model
            // keeps this order throughout because results must match to the last bit.
            acc = __ZUNf90_dd_PLUS_dd(acc.hi, acc.lo, p.hi, p.lo);
        }
        return acc;
    });
    check_kind<DDComplex>(
        "ddc", __ZUNf90_mmddc, __ZUNf90_mvddc, __ZUNf90_vmddc, [&] { return DDComplex{dd(), dd()}; },
        [](int64_t m, auto left, auto right) {
            DDComplex acc{{0.0, 0.0}, {0.0, 0.0}};
            for (int64_t l = 0; l < m; ++l) {
                DDComplex a = left(l), b = right(l);
                // Four full double-double products come first, then one difference and one sum,
                // and only then the accumulation. Each step rounds, so regrouping them would
                // change the expected bits.
                DDReal rr = __ZUNf90_dd_TIMES_dd(a.re.hi, a.re.lo, b.re.hi, b.re.lo);
                DDReal ii = __ZUNf90_dd_TIMES_dd(a.im.hi, a.im.lo, b.im.hi, b.im.lo);
                DDReal ri = __ZUNf90_dd_TIMES_dd(a.re.hi, a.re.lo, b.im.hi, b.im.lo);
                DDReal ir = __ZUNf90_dd_TIMES_dd(a.im.hi, a.im.lo, b.re.hi, b.re.lo);
                DDReal re = __ZUNf90_dd_MINUS_dd(rr.hi, rr.lo, ii.hi, ii.lo);
                DDReal im = __ZUNf90_dd_PLUS_dd(ri.hi, ri.lo, ir.hi, ir.lo);
                acc.re = __ZUNf90_dd_PLUS_dd(acc.re.hi, acc.re.lo, re.hi, re.lo);
                acc.im = __ZUNf90_dd_PLUS_dd(acc.im.hi, acc.im.lo, im.hi, im.lo);
            }
            return acc;
        });
}

// Exact, since single precision represents every finite half.
float widen(uint16_t h) { return __ZUNf90_HReal_to_float(h); }
// Rounds in the current rounding mode, which is to nearest here as this file never changes it.
uint16_t narrow(float f) { return uint16_t(__ZUNf90_float_to_HReal(f)); }

// Half: the matrix product rounds to half after every 36 inner indices,
// the vector forms once at the end.
TEST(Matmul, HalfRoundsAfterEvery36Terms)
{
    // With no negative operands the partial sums only grow, so bits are lost when a long sum is
    // rounded to half.
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // The inner extents cover one block plus a single term (37), two blocks plus 8 terms (80),
    // exactly one block (36) and less than one (5).
    for (const Shape &s : {Shape{4, 37, 3}, Shape{3, 80, 2}, Shape{2, 36, 2}, Shape{3, 5, 3}}) {
        std::vector<uint16_t> a(s.n * s.m), b(s.m * s.k), x(s.m);
        for (auto &v : a) v = narrow(u(rng));
        for (auto &v : b) v = narrow(u(rng));
        for (auto &v : x) v = narrow(u(rng));
        // Model of the matrix form: the sum runs in single within a block, is stored as a half at
        // its end, and the next block resumes from that rounded value.
        auto blocked = [&](auto left, auto right) {
            uint16_t stored = narrow(0.0f);
            for (int64_t l0 = 0; l0 < s.m; l0 += 36) {
                float acc = widen(stored);
                for (int64_t l = l0; l < std::min(s.m, l0 + 36); ++l) {
                    float p = widen(left(l)) * widen(right(l));
                    acc = acc + p;
                }
                stored = narrow(acc);
            }
            return stored;
        };
        // Model of the vector forms: one single-precision sum across block borders, narrowed once.
        auto once = [&](auto left, auto right) {
            float acc = 0.0f;
            for (int64_t l = 0; l < s.m; ++l) {
                float p = widen(left(l)) * widen(right(l));
                acc = acc + p;
            }
            return narrow(acc);
        };
        std::vector<uint16_t> c(s.n * s.k), y(s.n), z(s.k);
        __ZUNf90_mmh(c.data(), a.data(), b.data(), s.n, s.m, s.k);
        __ZUNf90_mvh(y.data(), a.data(), x.data(), s.n, s.m);
        __ZUNf90_vmh(z.data(), x.data(), b.data(), s.m, s.k);
        int differs = 0;
        for (int64_t j = 0; j < s.k; ++j)
            for (int64_t i = 0; i < s.n; ++i) {
                auto left = [&](int64_t l) { return a[i + s.n * l]; };
                auto right = [&](int64_t l) { return b[l + s.m * j]; };
                EXPECT_EQ(c[i + s.n * j], blocked(left, right)) << s.m << " " << i << " " << j;
                // Counts the elements where the two models disagree.
                differs += blocked(left, right) != once(left, right);
            }
        for (int64_t i = 0; i < s.n; ++i)
            EXPECT_EQ(y[i], once([&](int64_t l) { return a[i + s.n * l]; }, [&](int64_t l) { return x[l]; }));
        for (int64_t j = 0; j < s.k; ++j)
            EXPECT_EQ(z[j], once([&](int64_t l) { return x[l]; }, [&](int64_t l) { return b[l + s.m * j]; }));
        // Up to 36 terms make a single block, so the models must coincide. For longer sums no
        // count is demanded, because random operands need not show a difference.
        if (s.m <= 36) {
            EXPECT_EQ(differs, 0);
        }
    }
    // With m = 37 the intermediate rounding shows: 36 terms of 1 + 2**-10
    // sum to 36.03515625 in single, rounded at the block's end to the half
    // 36.03125; the 37th term, 7/512 (1 + 2**-10), then stays below the
    // midpoint 36.046875, while the sum rounded once passes it.
    std::vector<uint16_t> a(37, narrow(1.0f + 0x1p-10f)), b(37, narrow(1.0f));
    // The last product is about 0.013685. Added to 36.03125 it gives 36.044935, which rounds down
    // to 36.03125; added to the unrounded 36.03515625 it gives 36.048841, which rounds up to
    // 36.0625.
    b[36] = narrow(7.0f / 512.0f);
    uint16_t c = 0, y = 0;
    __ZUNf90_mmh(&c, a.data(), b.data(), 1, 37, 1);
    // With n = k = 1 both forms compute the same dot product, so a differing result comes from the
    // extra rounding alone.
    __ZUNf90_mvh(&y, a.data(), b.data(), 1, 37);
    EXPECT_EQ(widen(c), 36.03125f);
    EXPECT_EQ(widen(y), 36.0625f);
}

TEST(Matmul, HalfComplexAgainstSingleModel)
{
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    // The real part sits in the low 16 bits, the imaginary part in the high 16. Converting to
    // HComplex before the shift keeps a set sign bit from being shifted into the sign of an int.
    auto pack = [](float re, float im) { return HComplex(narrow(re)) | (HComplex(narrow(im)) << 16); };
    auto re = [](HComplex h) { return widen(uint16_t(h & 0xFFFF)); };
    auto im = [](HComplex h) { return widen(uint16_t(h >> 16)); };
    // m = 40 makes a full block of 36 and a second one of 4, so the stored half is reloaded once.
    const int64_t n = 2, m = 40, k = 3;
    std::vector<HComplex> a(n * m), b(m * k);
    // The order in which function arguments are evaluated is unspecified, so compilers may swap
    // the two draws; kernel and model read the same arrays either way.
    for (auto &v : a) v = pack(u(rng), u(rng));
    for (auto &v : b) v = pack(u(rng), u(rng));
    std::vector<HComplex> c(n * k);
    __ZUNf90_mmhc(c.data(), a.data(), b.data(), n, m, k);
    for (int64_t j = 0; j < k; ++j)
        for (int64_t i = 0; i < n; ++i) {
            HComplex stored = pack(0.0f, 0.0f);
            for (int64_t l0 = 0; l0 < m; l0 += 36) {
                // Both parts restart from their rounded halves at each block.
                float ar = re(stored), ai = im(stored);
                for (int64_t l = l0; l < std::min(m, l0 + 36); ++l) {
                    HComplex x = a[i + n * l], y = b[l + m * j];
                    float pr = re(x) * re(y) - im(x) * im(y);
                    float pi = im(x) * re(y) + re(x) * im(y);
                    ar = ar + pr;
                    ai = ai + pi;
                }
                stored = pack(ar, ai);
            }
            EXPECT_EQ(c[i + n * j], stored) << i << " " << j;
        }
}

TEST(Matmul, ListedCases)
{
    // 100*2 + 100*2 in 8 bits: 400 mod 256 = 144, read as -112.
    const int8_t a[] = {100, 100}, b[] = {2, 2};
    int8_t c = 0, y = 0, z = 0;
    __ZUNf90_mmi1(&c, a, b, 1, 2, 1);
    __ZUNf90_mvi1(&y, a, b, 1, 2);
    // The extents are m, k here, so 2, 1 describes the same dot product as 1, 2 in the
    // matrix-vector call above.
    __ZUNf90_vmi1(&z, a, b, 2, 1);
    EXPECT_EQ(c, -112);
    EXPECT_EQ(y, -112);
    EXPECT_EQ(z, -112);

    // Products that are all -0.0 sum to +0.0.
    const float pz[] = {0.0f, -0.0f}, nz[] = {-0.0f, 0.0f};
    // Starting from -1 shows that the kernel really wrote the result. The sum begins at +0.0, and
    // +0.0 plus -0.0 is +0.0 when rounding to nearest.
    float f = -1.0f;
    __ZUNf90_mmr1(&f, pz, nz, 1, 2, 1);
    // Compared as bits, because -0.0 == 0.0 would hold as well.
    EXPECT_EQ(std::bit_cast<uint32_t>(f), 0u);
    const double dz[] = {-0.0}, one[] = {1.0};
    double d = -1.0;
    __ZUNf90_mvr2(&d, dz, one, 1, 1);
    EXPECT_EQ(std::bit_cast<uint64_t>(d), 0u);

    // Logical values combine bit by bit: 2 AND 1 is 0 (false) although
    // both are "true" values.
    const uint32_t la[] = {2, 3}, lb[] = {1, 6};
    uint32_t lc = 99;
    __ZUNf90_mml3(&lc, la, lb, 1, 1, 1);
    EXPECT_EQ(lc, 0u);
    // (2 AND 1) OR (3 AND 6) = 0 OR 2 = 2.
    __ZUNf90_mml3(&lc, la, lb, 1, 2, 1);
    EXPECT_EQ(lc, 2u);
}

// n or k of 0 (or negative) writes nothing; m of 0 writes zeros of the
// full shape, never reading the operands (null here).
TEST(Matmul, ZeroExtents)
{
    // A nonzero pattern held as integers, so that a single written byte would show and no
    // floating-point comparison is involved.
    const uint64_t MARK = 0xA5A5A5A5A5A5A5A5;
    std::vector<uint64_t> c(6, MARK);
    __ZUNf90_mmr2(reinterpret_cast<double *>(c.data()), nullptr, nullptr, 0, 3, 2);
    __ZUNf90_mmr2(reinterpret_cast<double *>(c.data()), nullptr, nullptr, 2, 3, -1);
    __ZUNf90_mvr2(reinterpret_cast<double *>(c.data()), nullptr, nullptr, 0, 3);
    __ZUNf90_vmr2(reinterpret_cast<double *>(c.data()), nullptr, nullptr, 3, -2);
    EXPECT_EQ(c, std::vector<uint64_t>(6, MARK));

    // 2 by 3 is the whole buffer, so each of the six marks must turn into +0.0.
    __ZUNf90_mmr2(reinterpret_cast<double *>(c.data()), nullptr, nullptr, 2, 0, 3);
    EXPECT_EQ(c, std::vector<uint64_t>(6, 0));
    std::vector<uint16_t> h(6, 0xFFFF);
    // A negative m counts as 0: the 3 by 2 result is still cleared.
    __ZUNf90_mmh(h.data(), nullptr, nullptr, 3, -5, 2);
    EXPECT_EQ(h, std::vector<uint16_t>(6, 0));
    // The previous call zeroed the buffer, so it is marked again before the next check.
    std::fill(h.begin(), h.end(), 0xFFFF);
    __ZUNf90_mvh(h.data(), nullptr, nullptr, 4, 0);
    // Only the n = 4 result elements are cleared; the two behind them keep their mark.
    EXPECT_EQ(h, (std::vector<uint16_t>{0, 0, 0, 0, 0xFFFF, 0xFFFF}));
    std::vector<DDComplex> z(2, DDComplex{{1, 1}, {1, 1}});
    __ZUNf90_vmddc(z.data(), nullptr, nullptr, 0, 2);
    for (const DDComplex &e : z) EXPECT_TRUE(same_bits(e, DDComplex{{0, 0}, {0, 0}}));
}

} // namespace
