// NORM2 kernels: the scaling cases, the early return on an infinite
// partial sum, zeros, the rank limit, and the walk: the same elements give
// the same bits through any rank and any stride.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <quadmath.h>

#include "death_test.h"
#include "descriptor_fixture.h"
#include "zunf90.h"

namespace {

// Wraps plain vectors in array descriptors and passes each with its rank to the NORM2 kernels for
// double, single, half and double-double elements. The expected values come from three places:
// constants worked out beforehand, sums in 113-bit arithmetic, and the same kernel run over a
// rank-1 contiguous descriptor. Bit patterns are compared where the exact rounding or the sign of
// a zero matters, and tolerances are used where the reference is more precise than the result. The
// random tests use fixed seeds, so their inputs repeat from run to run.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Takes the single extent from the vector's size, so callers can pass a list of values of any
// length as a rank-1 array.
double norm2_d(const std::vector<double> &v)
{
    Described_array d = describe(v, {int64_t(v.size())}, Layout::contiguous);
    return __ZUNf90_norm2_d(1, &d.dope);
}

// Floating-point equality treats -0.0 and +0.0 as equal; comparing the patterns tells them apart
// and also pins the last bit of a norm.
uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

TEST(Norm2, DoubleScalingCases)
{
    struct Case {
        std::vector<double> v;
        double expected;
        const char *what;
    };
    // Squaring 3e200 gives 9e400, past the double range, and squaring 3e-200 gives 9e-400, below
    // the smallest subnormal, so a plain sum of squares would return infinity or zero for the
    // first two rows.
    const Case cases[] = {
        {{3e200, 4e200}, 4.9999999999999995e200, "large state from the first element"},
        {{3e-200, 4e-200}, 5e-200, "small state keeps the squares from underflow"},
        {{1e-300, 1.0}, 1.0, "small state, then back to normal"},
        {{1.0, 1e300}, 1e300, "normal, then large"},
        {{1e-300, 1e300}, 1e300, "small, then large"},
        {{1e200, 1e200, 1e300, 1e308, 1e308}, 1.4142135623730951e308, "large sum that just fits"},
        {{0.0, -0.0, 0.0}, 0.0, "all zeros"},
        {{-0.0, -0.0}, 0.0, "negative zeros give +0"},
        {{-0.0, -0.0, 3.0, 4.0}, 5.0, "leading zeros skipped"},
        {{3.0, 0.0, -0.0, 4.0}, 5.0, "zeros after the first value"},
        {{4.9e-324, 4.9e-324}, 4.9e-324 * std::sqrt(2.0), "subnormals"},
        {{-3.0, -4.0}, 5.0, "signs"},
        // An infinite partial sum returns at once: the NaN after it is
        // never read.
        {{1.0, INF, NaN}, INF, "infinity returns at once"},
        {{-INF}, INF, "negative infinity"},
        {{3e200, INF, NaN}, INF, "infinity in the large state"},
    };
    for (const Case &c : cases) {
        double r = norm2_d(c.v);
        EXPECT_EQ(bits(r), bits(c.expected)) << c.what << ": " << r;
    }
    // NaN results are tested by class, not by pattern, so the sign and payload of the NaN are left
    // open.
    EXPECT_TRUE(std::isnan(norm2_d({1.0, NaN, 2.0})));
    EXPECT_TRUE(std::isnan(norm2_d({NaN})));
}

TEST(Norm2, SingleHalfAndDoubleDouble)
{
    // The square of 3e30 is 9e60, far past the single range but well inside the double range.
    const std::vector<float> big = {3e30f, 4e30f};
    Described_array d = describe(big, {2}, Layout::contiguous);
    EXPECT_EQ(__ZUNf90_norm2_r(1, &d.dope), 5e30f);  // summed in double, no overflow

    // Half elements: 3, 4 and 60000, 60000 (the latter's norm is past the
    // half range, returned as a single value).
    auto half = [](float x) { return uint16_t(__ZUNf90_float_to_HReal(x)); };
    const std::vector<uint16_t> h = {half(3.0f), half(4.0f)};
    Described_array dh = describe(h, {2}, Layout::contiguous);
    EXPECT_EQ(__ZUNf90_norm2_h(1, &dh.dope), 5.0f);
    const std::vector<uint16_t> h2 = {half(60000.0f), half(60000.0f)};
    Described_array dh2 = describe(h2, {2}, Layout::contiguous);
    // The sum of squares is 7.2e9 and its root about 84853, above 65504, the largest finite half.
    EXPECT_EQ(__ZUNf90_norm2_h(1, &dh2.dope), std::sqrt(2.0f * 60000.0f * 60000.0f));

    // Double-double against a 113-bit reference, in the three scales.
    const double scales[] = {1.0, 1e300, 1e-300};
    // At 1e300 the squares overflow a double and at 1e-300 they underflow. The reference divides
    // by the scale before squaring and multiplies it back after the root.
    for (double s : scales) {
        std::vector<DDReal> v = {{3.0 * s, 3.0 * s * 1e-17}, {4.0 * s, -4.0 * s * 1e-18}, {0.5 * s, 0.0}};
        __float128 sum = 0;
        for (const DDReal &x : v) {
            __float128 q = (__float128)x.hi + x.lo;
            __float128 scaled = q / (__float128)s;
            sum += scaled * scaled;
        }
        __float128 expected = sqrtq(sum) * (__float128)s;
        Described_array dd = describe(v, {3}, Layout::contiguous);
        DDReal r = __ZUNf90_norm2_dd(1, &dd.dope);
        __float128 got = (__float128)r.hi + r.lo;
        // Near the bottom of the range the low part of the result is
        // subnormal: fewer digits.
        double tolerance = s < 1.0 ? 1e-22 : 1e-30;
        // At scale 1e-300 the norm is about 5e-300 while subnormals are 4.9e-324 apart, a relative
        // step near 1e-24, so the tight bound cannot be met there.
        EXPECT_LT(double(fabsq(got - expected) / expected), tolerance) << "scale " << s;
    }
    // Past the range the norm is (inf, 0); just inside it, finite.
    const std::vector<DDReal> huge = {{1.7976931348623157e308, 0.0}, {1e308, 1e291}};
    // The true norm is about 2.06e308, above the largest double.
    Described_array dhuge = describe(huge, {2}, Layout::contiguous);
    DDReal r = __ZUNf90_norm2_dd(1, &dhuge.dope);
    EXPECT_EQ(r.hi, INF);
    // The low part must be exactly +0; a NaN, which infinity minus infinity would leave there,
    // fails.
    EXPECT_EQ(bits(r.lo), 0u);
    const std::vector<DDReal> fits = {{1e308, 1e291}, {1e308, -1e291}};
    Described_array dfits = describe(fits, {2}, Layout::contiguous);
    r = __ZUNf90_norm2_dd(1, &dfits.dope);
    // The margin is absolute: 1e293 is about five ulps at this magnitude.
    EXPECT_NEAR(r.hi, 1.4142135623730951e308, 1e293);
    EXPECT_TRUE(std::isfinite(r.lo));
    const std::vector<DDReal> zeros = {{0.0, -0.0}, {-0.0, 0.0}};
    Described_array dz = describe(zeros, {2}, Layout::contiguous);
    DDReal z = __ZUNf90_norm2_dd(1, &dz.dope);
    EXPECT_EQ(bits(z.hi), 0u);
    EXPECT_EQ(bits(z.lo), 0u);
}

TEST(Norm2, AgainstQuadReference)
{
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-1000, 1000);
    for (int trial = 0; trial < 200; ++trial) {
        int span = trial % 4 == 0 ? 1000 : 20;  // wide or narrow spread of magnitudes
        int centre = exponent(rng);
        // Lengths run from 1 to 37, so single-element arrays are covered too.
        std::vector<double> v(1 + trial % 37);
        // The exponent is the centre plus an offset within the span either way, then clamped:
        // centre 900 with offset 500 gives 1400 and becomes 1020. With that cap, 37 elements have
        // a norm below 2**1023, so the expected value stays finite, while the lower limit lets
        // subnormals in.
        for (double &x : v)
            x = std::ldexp(mantissa(rng), std::clamp(centre + int(rng() % (2 * span + 1)) - span, -1070, 1020));
        __float128 max = 0;
        for (double x : v) max = std::max(max, fabsq(x));
        // With every element zero, the division by the maximum below would give NaN.
        if (max == 0) continue;
        // Each ratio is at most 1 in magnitude and the largest contributes 1, so the sum stays
        // between 1 and about 37.
        __float128 sum = 0;
        for (double x : v) sum += (x / max) * (x / max);
        double expected = double(sqrtq(sum) * max);
        double r = norm2_d(v);
        // The gap to the next double above the expected value is one ulp at that magnitude, so the
        // bound of two ulps also holds for tiny results.
        EXPECT_LE(std::abs(r - expected), 2 * (std::nextafter(expected, INF) - expected))
            << "trial " << trial << ": " << r << " against " << expected;
    }
}

// The same elements through a contiguous rank-3, a strided rank-3 and a
// rank-1 descriptor give the same bits for every kind, and rank 31 walks.
TEST(Norm2, WalkDoesNotChangeTheSum)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    const std::vector<int64_t> shape = {4, 5, 6};
    std::vector<double> d(120);
    std::vector<float> f(120);
    std::vector<uint16_t> h(120);
    std::vector<DDReal> dd(120);
    for (int i = 0; i < 120; ++i) {
        // Every third element is scaled so that its square overflows, which mixes magnitudes.
        // Floating-point addition depends on order, so a walk that visited elements differently
        // could change the last bits.
        d[i] = u(rng) * (i % 3 == 0 ? 1e250 : 1.0);
        f[i] = float(u(rng));
        h[i] = uint16_t(__ZUNf90_float_to_HReal(float(u(rng))));
        dd[i] = {u(rng), u(rng) * 1e-17};
    }
    // The extents 4, 5 and 6 sit in the first, middle and last dimensions with ones between them,
    // so the product is still 120 and the element order matches the rank-3 shape.
    std::vector<int64_t> rank31(31, 1);
    rank31[0] = 4;
    rank31[14] = 5;
    rank31[30] = 6;
    for (Layout layout : both_layouts) {
        Described_array a1 = describe(d, {120}, Layout::contiguous), a3 = describe(d, shape, layout),
                        a31 = describe(d, rank31, layout);
        EXPECT_EQ(bits(__ZUNf90_norm2_d(3, &a3.dope)), bits(__ZUNf90_norm2_d(1, &a1.dope)));
        EXPECT_EQ(bits(__ZUNf90_norm2_d(31, &a31.dope)), bits(__ZUNf90_norm2_d(1, &a1.dope)));
        Described_array f1 = describe(f, {120}, Layout::contiguous), f3 = describe(f, shape, layout);
        EXPECT_EQ(__ZUNf90_norm2_r(3, &f3.dope), __ZUNf90_norm2_r(1, &f1.dope));
        Described_array h1 = describe(h, {120}, Layout::contiguous), h3 = describe(h, shape, layout);
        EXPECT_EQ(__ZUNf90_norm2_h(3, &h3.dope), __ZUNf90_norm2_h(1, &h1.dope));
        Described_array q1 = describe(dd, {120}, Layout::contiguous), q3 = describe(dd, shape, layout);
        DDReal r1 = __ZUNf90_norm2_dd(1, &q1.dope), r3 = __ZUNf90_norm2_dd(3, &q3.dope);
        EXPECT_EQ(bits(r1.hi), bits(r3.hi));
        EXPECT_EQ(bits(r1.lo), bits(r3.lo));
    }
    // A zero extent anywhere: zero without reading.
    std::vector<double> none;
    // The extents multiply to 0, so the empty vector suffices. The same descriptor of doubles
    // serves all four kernels because no element is read.
    Described_array e = describe(none, {3, 0, 2}, Layout::contiguous);
    EXPECT_EQ(bits(__ZUNf90_norm2_d(3, &e.dope)), 0u);
    EXPECT_EQ(__ZUNf90_norm2_r(3, &e.dope), 0.0f);
    EXPECT_EQ(__ZUNf90_norm2_h(3, &e.dope), 0.0f);
    EXPECT_EQ(__ZUNf90_norm2_dd(3, &e.dope).hi, 0.0);
}

TEST(Norm2, RankLimit)
{
    std::vector<double> one = {1.0};
    // The descriptor has one dimension while the rank is passed separately, so the kernels must
    // reject the rank before walking any dimensions.
    Described_array d = describe(one, {1}, Layout::contiguous);
    const char *text = "Runtime Error NORM2: Rank 32 not supported in this release";
    EXPECT_PANIC(__ZUNf90_norm2_d(32, &d.dope), text);
    EXPECT_PANIC(__ZUNf90_norm2_r(32, &d.dope), text);
    EXPECT_PANIC(__ZUNf90_norm2_h(32, &d.dope), text);
    EXPECT_PANIC(__ZUNf90_norm2_dd(32, &d.dope), text);
    // A second rank shows that the number in the message follows the argument.
    EXPECT_PANIC(__ZUNf90_norm2_d(1000, &d.dope), "Runtime Error NORM2: Rank 1000 not supported in this release");
}

} // namespace
