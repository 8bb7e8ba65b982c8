// Double-double square root, modulus, powers and remainders.  The square
// root, modulus, integer power and rounded-quotient remainder are also
// checked bit for bit by the golden vectors of double_double_test.cpp; here
// are the special operands and the remainders MOD and MODULO, which are
// checked against exact rational remainders (quotients up to the whole
// exponent range included).

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <quadmath.h>

#include <gtest/gtest.h>

#include "death_test.h"
#include "zunf90.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
double dbl(uint64_t b) { return std::bit_cast<double>(b); }

TEST(DoubleDoubleSqrt, SpecialAndKnownValues)
{
    DDReal r = __ZUNf90_sqrt_dd(2.0, 0.0);
    EXPECT_EQ(r.hi, 1.4142135623730951);
    EXPECT_NEAR(r.lo, -9.667293313452913e-17, 1e-32);
    r = __ZUNf90_sqrt_dd(-1.0, 0.0);
    EXPECT_EQ(bits(r.hi), 0x7FF8000000000000u);
    EXPECT_EQ(bits(r.lo), 0u);
    r = __ZUNf90_sqrt_dd(-0.0, 0.0);
    EXPECT_EQ(bits(r.hi), 0u);
    EXPECT_EQ(bits(r.lo), 0u);
    r = __ZUNf90_sqrt_dd(inf, 0.0);
    EXPECT_EQ(r.hi, inf);
    EXPECT_EQ(bits(r.lo), 0u);
    r = __ZUNf90_sqrt_dd(nan, 0.0);
    EXPECT_TRUE(std::isnan(r.hi));
    // Exact squares come back exactly.
    r = __ZUNf90_sqrt_dd(0x1p100 + 0x1p49, 0x1p-4);   // (2**50 + 2**-2)**2
    EXPECT_EQ(r.hi, 0x1p50 + 0x1p-2);
    EXPECT_EQ(r.lo, 0.0);
    r = __ZUNf90_sqrt_dd(0x1p-1074, 0.0);
    EXPECT_EQ(r.hi, 0x1p-537);
    DDReal big{1.7976931348623157e308, 9.979201547673598e291};
    r = __ZUNf90_sqrt_dd_arg(&big);
    EXPECT_TRUE(std::isfinite(r.hi) && std::isfinite(r.lo));
    EXPECT_NEAR(r.hi * 0x1p-512, 1.0, 0x1p-52);
}

TEST(DoubleDoubleModulus, ScalingKeepsEveryWord)
{
    DDComplex z{DDReal{3.0, 0.0}, DDReal{4.0, 0.0}};
    DDReal r = __ZUNf90_abs_ddc(&z);
    EXPECT_EQ(r.hi, 5.0);
    EXPECT_EQ(r.lo, 0.0);
    z = DDComplex{DDReal{-inf, 0.0}, DDReal{0.0, 0.0}};
    EXPECT_EQ(__ZUNf90_abs_ddc(&z).hi, inf);
    z = DDComplex{DDReal{1.0, 0.0}, DDReal{-inf, 0.0}};
    EXPECT_EQ(__ZUNf90_abs_ddc(&z).hi, inf);

    // |z * 2**k| = |z| * 2**k exactly, for k that push the squares past
    // either end of the exponent range.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const int shifts[] = {-1000, -700, -400, 400, 700, 900, 1000};
    for (int i = 0; i < 200; i++) {
        DDReal re{u(rng), 0.0}, im{u(rng), 0.0};
        re.lo = re.hi * 0x1p-60 * u(rng);
        im.lo = im.hi * 0x1p-60 * u(rng);
        DDReal plain = __ZUNf90_hypot_dd(re.hi, re.lo, im.hi, im.lo);
        for (int k : shifts) {
            DDReal s = __ZUNf90_hypot_dd(std::ldexp(re.hi, k), std::ldexp(re.lo, k), std::ldexp(im.hi, k),
                                         std::ldexp(im.lo, k));
            ASSERT_EQ(s.hi, std::ldexp(plain.hi, k)) << k;
            if (k > -900) {
                ASSERT_EQ(s.lo, std::ldexp(plain.lo, k)) << k;
            }
        }
    }
}

TEST(DoubleDoublePower, IntegerExponents)
{
    DDReal r = __ZUNf90_dd_pow_i4(2.0, 0.0, -3);
    EXPECT_EQ(r.hi, 0.125);
    EXPECT_EQ(r.lo, 0.0);
    r = __ZUNf90_dd_pow_i4(0.0, 0.0, 0);
    EXPECT_TRUE(std::isnan(r.hi) && std::isnan(r.lo));
    r = __ZUNf90_dd_pow_i4(-0.0, 0.0, -3);
    EXPECT_EQ(r.hi, -inf);
    r = __ZUNf90_dd_pow_i4(-0.0, 0.0, -2);   // an even power of -0 is +0
    EXPECT_EQ(r.hi, inf);
    r = __ZUNf90_dd_pow_i4(0.0, 0.0, 3);
    EXPECT_EQ(r.hi, 0.0);
    r = __ZUNf90_dd_pow_i4(1.0, 0.0, INT64_MIN);
    EXPECT_EQ(r.hi, 1.0);
    r = __ZUNf90_dd_pow_i4(-1.0, 0.0, INT64_MIN);
    EXPECT_EQ(r.hi, 1.0);
    r = __ZUNf90_dd_pow_i4(2.0, 0.0, INT64_MIN);
    EXPECT_EQ(r.hi, 0.0);
    r = __ZUNf90_dd_pow_i4(3.0, 0.0, 40);   // 3**40 needs 64 bits: exact in two words
    EXPECT_EQ(r.hi, 12157665459056928801.0);
    EXPECT_TRUE(__int128(uint64_t(r.hi)) + __int128(r.lo) == __int128(12157665459056928801ULL));
}

TEST(DoubleDoublePower, RealExponentSpecialCases)
{
    struct Case {
        double ah, al, bh, bl;
        double hi, lo;  // NaN hi for a NaN result
    };
    const Case cases[] = {
        {2.0, 0.0, 3.0, 0.0, 8.0, 0.0},
        {-2.0, 0.0, 2.0, 0.0, nan, 0.0},
        {-0.5, 0.0, 0.0, 0.0, nan, 0.0},
        {inf, 0.0, 2.5, 0.0, inf, 0.0},
        {inf, 0.0, -2.5, 0.0, 0.0, 0.0},
        {inf, 0.0, 0.0, 0.0, nan, 0.0},
        {0.5, 0.0, inf, 0.0, 0.0, 0.0},
        {1.0, -1e-20, inf, 0.0, 0.0, 0.0},
        {2.0, 0.0, inf, 0.0, inf, 0.0},
        {1.0, 0.0, inf, 0.0, nan, 0.0},
        {0.5, 0.0, -inf, 0.0, inf, 0.0},
        {2.0, 0.0, -inf, 0.0, 0.0, 0.0},
        {1.0, 0.0, -inf, 0.0, nan, 0.0},
        {0.0, 0.0, 0.0, 0.0, nan, 0.0},
        {0.0, 0.0, 2.5, 0.0, 0.0, 0.0},
        {0.0, 0.0, -2.5, 0.0, inf, 0.0},   // zero to a negative power
        {-0.0, 0.0, -3.0, 0.0, inf, 0.0},
        {7.0, 1e-16, 0.0, 0.0, 1.0, 0.0},
        {7.0, 1e-16, 1.0, 0.0, 7.0, 1e-16},
        {2.0, 0.0, -32.0, 0.0, 0x1p-32, 0.0},
        {1.5, 0.0, 2.0, 0.0, 2.25, 0.0},
    };
    for (const Case &c : cases) {
        DDReal r = __ZUNf90_dd_pow_dd(c.ah, c.al, c.bh, c.bl);
        if (std::isnan(c.hi)) {
            EXPECT_TRUE(std::isnan(r.hi)) << c.ah << " ** " << c.bh;
        } else {
            EXPECT_EQ(r.hi, c.hi) << c.ah << " ** " << c.bh;
            EXPECT_EQ(r.lo, c.lo) << c.ah << " ** " << c.bh;
        }
    }
    DDReal n = __ZUNf90_dd_pow_dd(nan, 0.0, 2.0, 0.0);
    EXPECT_TRUE(std::isnan(n.hi));
    n = __ZUNf90_dd_pow_dd(2.0, 0.0, nan, 0.0);
    EXPECT_TRUE(std::isnan(n.hi));
}

// General real powers exp(b log a) against libquadmath's powq, on operands
// exact in __float128.  The error allowed grows with |b log a|: a relative
// error e in the logarithm becomes |b log a| e in the power.
TEST(DoubleDoublePower, RealExponentsAgainstQuad)
{
    auto check = [](DDReal a, DDReal b) {
        DDReal r = __ZUNf90_dd_pow_dd(a.hi, a.lo, b.hi, b.lo);
        __float128 qa = __float128(a.hi) + __float128(a.lo);
        __float128 qb = __float128(b.hi) + __float128(b.lo);
        __float128 want = powq(qa, qb);
        __float128 got = __float128(r.hi) + __float128(r.lo);
        double y = std::fabs(double(qb * logq(qa)));
        __float128 unit = ldexpq(__float128(1), std::max(ilogbq(want) - 105, -1074));   // subnormal words
        double err = double(fabsq(got - want) / unit);
        EXPECT_LE(err, 4.0 * (1.0 + y)) << std::hexfloat << "(" << a.hi << ", " << a.lo << ") ** (" << b.hi << ", "
                                        << b.lo << ")";
    };
    const DDReal cases[][2] = {
        {{2.5, 0.0}, {0.3, 0.0}},
        {{0.7, 0x1p-56}, {-12.25, 0.0}},
        {{10.0, 0.0}, {1.5, 0.0}},
        {{1e-300, 0.0}, {0.5, 0.0}},
        {{1.0000001, 0.0}, {1e7, 0.0}},
        {{3.0, 0.0}, {600.5, 0.0}},
        {{123.456, -0x1p-50}, {-3.7, 0x1p-58}},
        {{1.5, 0.0}, {0.5, 0x1p-60}},
        {{2.0, 0.0}, {1023.5, 0.0}},
        {{0.5, 0.0}, {1020.25, 0.0}},
        {{1.7976931348623157e308, 0.0}, {0.999, 0.0}},
        {{0x1p-1070, 0.0}, {0.25, 0.0}},
    };
    for (const auto &c : cases) check(c[0], c[1]);
    std::mt19937_64 rng(105);
    std::uniform_real_distribution<double> ea(-20, 20), eb(-4, 4);
    for (int i = 0; i < 2000; i++) {
        double ah = std::exp2(ea(rng));
        double bh = std::exp2(eb(rng)) * ((rng() & 1) ? 1 : -1);
        check(DDReal{ah, 0.0}, DDReal{bh, 0.0});
    }
}

// One exact reference: a, p and the rounded exact MOD and MODULO.
struct Remainder_case {
    uint64_t ah, al, ph, pl, mod_hi, mod_lo, modulo_hi, modulo_lo;
};

const Remainder_case REMAINDERS[] = {
#include "dd_remainder_cases.inc"
};

bool negative(DDReal a) { return a.hi < 0 || (a.hi == 0 && a.lo < 0); }
bool smaller(DDReal a, DDReal b)
{
    double ah = std::fabs(a.hi), bh = std::fabs(b.hi);
    double al = a.hi < 0 ? -a.lo : a.lo, bl = b.hi < 0 ? -b.lo : b.lo;
    return ah < bh || (ah == bh && al < bl);
}

// The remainder has the sign required, lies below |p| and is within a few
// units of the last place of the exact remainder's two words.
void check_remainder(DDReal got, double want_hi, double want_lo, DDReal p, bool sign_negative, const char *what,
                     int index)
{
    bool zero = got.hi == 0 && got.lo == 0;
    EXPECT_TRUE(zero || negative(got) == sign_negative) << what << " case " << index;
    EXPECT_TRUE(smaller(got, p)) << what << " case " << index << std::hexfloat << " got " << got.hi;
    double error = (got.hi - want_hi) + (got.lo - want_lo);
    double allowed = std::fabs(want_hi) * 0x1p-104 + 0x1p-1072;
    EXPECT_LE(std::fabs(error), allowed) << what << " case " << index << std::hexfloat << ": got " << got.hi << " "
                                         << got.lo << " want " << want_hi << " " << want_lo;
}

TEST(DoubleDoubleRemainder, ModAndModuloAgainstExactRemainders)
{
    int index = 0;
    for (const Remainder_case &c : REMAINDERS) {
        DDReal a{dbl(c.ah), dbl(c.al)};
        DDReal p{dbl(c.ph), dbl(c.pl)};
        DDReal m = __ZUNf90_fmod_dd(a.hi, a.lo, p.hi, p.lo);
        check_remainder(m, dbl(c.mod_hi), dbl(c.mod_lo), p, negative(a), "MOD", index);
        DDReal via_address = __ZUNf90_fmod_dd_arg(&a, &p);
        EXPECT_EQ(bits(via_address.hi), bits(m.hi));
        m = __ZUNf90_modulo_dd(a.hi, a.lo, p.hi, p.lo);
        check_remainder(m, dbl(c.modulo_hi), dbl(c.modulo_lo), p, negative(p), "MODULO", index);
        index++;
    }
}

// Remainders of decimal literals that are not exact in binary: the
// quotient rounds to an integer, and the remainder must still come out
// with the right sign and below |p| (the first rows of the table).
TEST(DoubleDoubleRemainder, QuotientsThatRoundToIntegers)
{
    auto a = [](int i) { return DDReal{dbl(REMAINDERS[i].ah), dbl(REMAINDERS[i].al)}; };
    auto p = [](int i) { return DDReal{dbl(REMAINDERS[i].ph), dbl(REMAINDERS[i].pl)}; };
    DDReal r = __ZUNf90_fmod_dd(a(0).hi, a(0).lo, p(0).hi, p(0).lo);   // MOD(0.9, 0.3)
    EXPECT_NEAR(r.hi, 0.3, 1e-16);
    r = __ZUNf90_modulo_dd(a(1).hi, a(1).lo, p(1).hi, p(1).lo);   // MODULO(-0.3, 0.1)
    EXPECT_NEAR(r.hi, 0.1, 1e-16);
    r = __ZUNf90_fmod_dd(a(1).hi, a(1).lo, p(1).hi, p(1).lo);   // MOD(-0.3, 0.1): a tiny negative
    EXPECT_LT(r.hi, 0.0);
    EXPECT_GT(r.hi, -1e-30);
    r = __ZUNf90_fmod_dd(a(2).hi, a(2).lo, p(2).hi, p(2).lo);   // MOD(5.5, 1.1)
    EXPECT_NEAR(r.hi, 2.465190328815662e-32, 1e-46);
}

TEST(DoubleDoubleRemainder, SmallIntegersAndSpecials)
{
    DDReal r = __ZUNf90_fmod_dd(7.0, 0.0, -2.0, 0.0);
    EXPECT_EQ(r.hi, 1.0);
    r = __ZUNf90_modulo_dd(7.0, 0.0, -2.0, 0.0);
    EXPECT_EQ(r.hi, -1.0);
    r = __ZUNf90_modulo_dd(-7.0, 0.0, 2.0, 0.0);
    EXPECT_EQ(r.hi, 1.0);
    r = __ZUNf90_fmod_dd(-7.0, 0.0, 2.0, 0.0);
    EXPECT_EQ(r.hi, -1.0);
    r = __ZUNf90_fmod_dd(3.0, 1e-17, 5.0, 0.0);   // |p| > |a|: a itself
    EXPECT_EQ(r.hi, 3.0);
    EXPECT_EQ(r.lo, 1e-17);
    r = __ZUNf90_modulo_dd(3.0, 1e-17, inf, 0.0);
    EXPECT_EQ(r.hi, 3.0);
    EXPECT_TRUE(std::isnan(__ZUNf90_fmod_dd(inf, 0.0, 2.0, 0.0).hi));
    EXPECT_TRUE(std::isnan(__ZUNf90_modulo_dd(nan, 0.0, 2.0, 0.0).hi));
    EXPECT_TRUE(std::isnan(__ZUNf90_fmod_dd(2.0, 0.0, nan, 0.0).hi));
    EXPECT_PANIC(__ZUNf90_fmod_dd(1.0, 0.0, 0.0, 0.0), "Impossible runtime crash 188");
    EXPECT_PANIC(__ZUNf90_modulo_dd(1.0, 0.0, -0.0, 0.0), "Impossible runtime crash 188");
}

TEST(DoubleDoubleRemainder, RoundedQuotient)
{
    int64_t quo = 0;
    DDReal rem{0.0, 0.0};
    __ZUNf90_dd_remquo_dd(7.0, 0.0, 2.0, 0.0, &quo, &rem);
    EXPECT_EQ(quo, 4);
    EXPECT_EQ(rem.hi, -1.0);
    EXPECT_EQ(rem.lo, 0.0);
    __ZUNf90_dd_remquo_dd(-7.0, 0.0, 2.0, 0.0, &quo, &rem);
    EXPECT_EQ(quo, -4);
    EXPECT_EQ(rem.hi, 1.0);
    __ZUNf90_dd_remquo_dd(inf, 0.0, 2.0, 0.0, &quo, &rem);
    EXPECT_EQ(quo, INT64_MAX);
    EXPECT_TRUE(std::isnan(rem.hi));
    __ZUNf90_dd_remquo_dd(-inf, 0.0, 2.0, 0.0, &quo, &rem);
    EXPECT_EQ(quo, INT64_MIN);
    __ZUNf90_dd_remquo_dd(3.0, 0.5, inf, 0.0, &quo, &rem);
    EXPECT_EQ(quo, 0);
    EXPECT_EQ(rem.hi, 3.0);
    EXPECT_EQ(rem.lo, 0.5);
    __ZUNf90_dd_remquo_dd(3.0, 0.0, 0.0, 0.0, &quo, &rem);
    EXPECT_EQ(quo, 0);
    EXPECT_TRUE(std::isnan(rem.hi));
    // A quotient beyond 2**53 keeps its low-order integer in quo.
    __ZUNf90_dd_remquo_dd(0x1p60, 5.0, 1.0, 0.0, &quo, &rem);
    EXPECT_EQ(quo, (int64_t(1) << 60) + 5);
    EXPECT_EQ(rem.hi, 0.0);
}

} // namespace
