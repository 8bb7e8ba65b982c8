// The generated tables of the single and double elementary functions and the
// named constants they rely on, checked against their defining rules with
// libquadmath (and, for the bits of 2/pi beyond quad precision, the two
// tables against each other: both hold the same binary expansion).

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include <quadmath.h>

#include <gtest/gtest.h>

#include "real_math.h"
#include "zunf90.h"

namespace tables {
#include "real_tables.inc"
}

namespace {

using quad = __float128;
using namespace tables;

const quad PI_Q = acosq(quad(-1));

// Bits of 2/pi after the binary point, position 1 first, from the 10-bit
// table: entry k holds positions 10k - 61 to 10k - 52.
std::vector<int> two_by_pi_bits_from_10()
{
    std::vector<int> bits;
    for (int k = 6; k < 126; ++k)
        for (int b = 9; b >= 0; --b) {
            int position = 10 * k - 52 - b;
            if (position >= 1) bits.push_back(int((pibits[k] >> b) & 1));
        }
    return bits;
}

TEST(RealTables, PibitsTenBitDigits)
{
    for (int k = 0; k <= 5; ++k) EXPECT_EQ(pibits[k], 0u) << k;
    EXPECT_EQ(pibits[6], 162u);
    EXPECT_EQ(pibits[7], 998u);
    EXPECT_EQ(pibits[8], 54u);
    EXPECT_EQ(pibits[9], 915u);
    for (int k = 0; k < 126; ++k) EXPECT_LT(pibits[k], 1024u) << k;
    // The first 110 bits against quad 2/pi (113 bits).
    std::vector<int> bits = two_by_pi_bits_from_10();
    ASSERT_EQ(bits.size(), 1198u);
    quad f = 2 / PI_Q;
    for (int p = 0; p < 110; ++p) {
        f *= 2;
        int bit = f >= 1;
        f -= bit;
        ASSERT_EQ(bits[p], bit) << "bit " << p + 1;
    }
}

TEST(RealTables, PibitsThirtySixBitDigitsMatchTheTenBitTable)
{
    EXPECT_EQ(pibits_36[0], 0u);
    EXPECT_EQ(pibits_36[1], 0x145Fu);
    EXPECT_EQ(pibits_36[2], 0x306DC9C88u);
    EXPECT_EQ(pibits_36[3], 0x2A53F84EAu);
    EXPECT_EQ(pibits_36[12], 0x439FC3BD6u);
    // Entry 1 holds positions 1 to 13, entry k positions 13 + 36(k - 2) + 1
    // to 13 + 36(k - 1).
    std::vector<int> bits = two_by_pi_bits_from_10();
    uint64_t first = 0;
    for (int p = 0; p < 13; ++p) first = first * 2 + uint64_t(bits[p]);
    EXPECT_EQ(pibits_36[1], first);
    for (int k = 2; k < 13; ++k) {
        uint64_t digit = 0;
        for (int p = 13 + 36 * (k - 2); p < 13 + 36 * (k - 1); ++p) digit = digit * 2 + uint64_t(bits[p]);
        EXPECT_EQ(pibits_36[k], digit) << k;
    }
}

// lead has at most `after` bits after the binary point, is the truncation
// of the value, and lead + trail rounds the remainder once.
template <typename Real> void expect_lead_trail(Real lead, Real trail, quad value, int after, const char *what, int j)
{
    quad scaled = quad(lead) * ldexpq(1, after);
    EXPECT_EQ(scaled, floorq(scaled)) << what << " " << j << ": lead has more bits";
    EXPECT_EQ(quad(lead), floorq(value * ldexpq(1, after)) / ldexpq(1, after)) << what << " " << j;
    quad remainder = value - quad(lead);
    EXPECT_EQ(trail, Real(remainder)) << what << " " << j << ": trail not the rounded remainder";
}

TEST(RealTables, TwoToJBy32LeadAndTrail)
{
    for (int j = 0; j < 32; ++j) {
        quad value = exp2q(quad(j) / 32);
        expect_lead_trail(two_to_jby32_lead_table[j], two_to_jby32_trail_table[j], value, 24, "double", j);
        expect_lead_trail(two_to_jby32_lead_table_f[j], two_to_jby32_trail_table_f[j], value, 9, "single", j);
    }
    EXPECT_EQ(two_to_jby32_lead_table[0], 1.0);
    EXPECT_EQ(two_to_jby32_trail_table[0], 0.0);
    EXPECT_EQ(two_to_jby32_lead_table_f[0], 1.0f);
    EXPECT_EQ(two_to_jby32_trail_table_f[0], 0.0f);
}

TEST(RealTables, LnLeadAndTail)
{
    for (int j = 0; j <= 64; ++j)
        expect_lead_trail(__ZUNf90_ln_lead_table[j], __ZUNf90_ln_tail_table[j], log1pq(quad(j) / 64), 24, "ln", j);
    // Entry 64 is the split of ln 2 the logarithms use.
    EXPECT_EQ(std::bit_cast<uint64_t>(__ZUNf90_ln_lead_table[64]), 0x3FE62E42E0000000u);
    EXPECT_EQ(std::bit_cast<uint64_t>(__ZUNf90_ln_tail_table[64]), 0x3E6EFA39EF35793Cu);
}

// lead truncated to 26 significant bits, tail the rounded remainder.
void expect_26_bit_split(double lead, double tail, quad value, const char *what, int n)
{
    if (value == 0) {
        EXPECT_EQ(lead, 0.0);
        EXPECT_EQ(tail, 0.0);
        return;
    }
    int e = int(ilogbq(value));
    quad unit = ldexpq(1, e - 25);
    EXPECT_EQ(quad(lead), floorq(value / unit) * unit) << what << " " << n;
    EXPECT_EQ(tail, double(value - quad(lead))) << what << " " << n;
}

TEST(RealTables, SinhAndCoshOfIntegers)
{
    for (int n = 0; n <= 36; ++n) {
        expect_26_bit_split(sinh_lead[n], sinh_tail[n], sinhq(quad(n)), "sinh", n);
        expect_26_bit_split(cosh_lead[n], cosh_tail[n], coshq(quad(n)), "cosh", n);
        EXPECT_EQ(sinh_lead_single[n], double(sinhq(quad(n)))) << n;
        EXPECT_EQ(cosh_lead_single[n], double(coshq(quad(n)))) << n;
    }
}

TEST(RealTables, AtanJBy256TruncatedTowardZero)
{
    ASSERT_EQ(std::size(atan_jby256), 241u);
    for (int j = 16; j <= 256; ++j) {
        double entry = atan_jby256[j - 16];
        quad value = atanq(quad(j) / 256);
        EXPECT_LE(quad(entry), value) << j;
        EXPECT_GT(quad(std::nextafter(entry, 2.0)), value) << j;
    }
}

// The quoted constants: each decimal is the shortest that converts to the
// quoted pattern, and each satisfies the relation that defines it.
struct Quoted {
    const char *name;
    double value;
    uint64_t pattern;
};

const Quoted QUOTED[] = {
    {"P1", 1.5707963267341256, 0x3FF921FB54400000},
    {"P1t", 6.077100506506192e-11, 0x3DD0B4611A626331},
    {"P2", 6.077100506303966e-11, 0x3DD0B4611A600000},
    {"P2t", 2.0222662487959506e-21, 0x3BA3198A2E037073},
    {"P3", 2.0222662487111665e-21, 0x3BA3198A2E000000},
    {"P3t", 8.4784276603689e-32, 0x397B839A252049C1},
    {"pi/4", 0.7853981633974483, real_math::PI_BY_4},
    {"3pi/4", 2.356194490192345, real_math::THREE_PI_BY_4},
    {"5pi/4", 3.9269908169872414, real_math::FIVE_PI_BY_4},
    {"7pi/4", 5.497787143782138, real_math::SEVEN_PI_BY_4},
    {"9pi/4", 7.0685834705770345, real_math::NINE_PI_BY_4},
    {"2/pi", 0.6366197723675814, 0x3FE45F306DC9C883},
    {"pi/2", 1.5707963267948966, 0x3FF921FB54442D18},
    {"q1", 1.5707963109016418, 0x3FF921FB50000000},
    {"q2", 1.5893254712295857e-8, 0x3E5110B460000000},
    {"pi/2 low", 6.123233995736765e-17, 0x3C91A62633145C06},
    {"pi/4 low", 3.0616169978683824e-17, 0x3C81A62633145C06},
    {"32/ln2", 46.16624130844683, 0x40471547652B82FE},
    {"ln2/32 head", 0.021660849335603416, 0x3F962E42FE000000},
    {"ln2/32 tail", 5.689487495325456e-11, 0x3DCF473DE6AF278E},
    {"ln2 head", 0.6931471228599548, 0x3FE62E42E0000000},
    {"ln2 tail", 5.7699990475432854e-8, 0x3E6EFA39EF35793C},
    {"ln2", 0.6931471805599453, 0x3FE62E42FEFA39EF},
    {"log10e head", 0.4342937469482422, 0x3FDBCB7800000000},
    {"log10e tail", 7.349550096401511e-7, 0x3EA8A93728719535},
    {"log10e", 0.4342944819032518, 0x3FDBCB7B1526E50E},
    {"exp overflow", 709.782712893384, real_math::EXP_OVERFLOW},
    {"exp underflow", -745.1332191019411, real_math::EXP_UNDERFLOW},
    {"log near 1 low", 0.9394121170043945, real_math::LOG_NEAR_ONE_LOW},
    {"log near 1 high", 1.0644950866699219, real_math::LOG_NEAR_ONE_HIGH},
    {"half exp overflow", 710.475860073944, real_math::HALF_EXP_OVERFLOW},
    {"sinh exp only", 36.12359947967774, real_math::SINH_EXP_ONLY},
    {"single hyperbolic overflow", 89.41598629223294, real_math::HYPERBOLIC_OVERFLOW_F},
    {"sqrt2 2^26", 94906265.62425156, real_math::SQRT2_TIMES_2_TO_26},
    {"pi/2 low up", 6.123233995736766e-17, real_math::PI_BY_2_LOW_UP},
    {"log gamma huge", 2.55e305, real_math::LOG_GAMMA_HUGE},
};

struct QuotedF {
    const char *name;
    float value;
    uint32_t pattern;
};

const QuotedF QUOTED_F[] = {
    {"32/ln2", 46.16624f, 0x4238AA3B},
    {"ln2/32 head", 0.021659851f, 0x3CB17000},
    {"ln2/32 tail", 9.983182e-7f, 0x3585FDF4},
    {"exp overflow", 88.72284f, real_math::EXP_OVERFLOW_F},
    {"exp underflow", -103.27893f, real_math::EXP_UNDERFLOW_F},
    {"pi/4", 0.7853982f, real_math::PI_BY_4_F},
    {"pi/4 down", 0.7853981f, real_math::PI_BY_4_DOWN_F},
    {"pi/2", 1.5707964f, real_math::PI_BY_2_F},
    {"nearest e", 2.7182817f, real_math::NEAREST_E_F},
    {"gamma tiny", 1e-8f, real_math::GAMMA_TINY_F},
    {"log gamma huge", 4.0800003e36f, real_math::LOG_GAMMA_HUGE_F},
};

TEST(RealTables, QuotedPatterns)
{
    for (const Quoted &q : QUOTED) EXPECT_EQ(std::bit_cast<uint64_t>(q.value), q.pattern) << q.name;
    for (const QuotedF &q : QUOTED_F) EXPECT_EQ(std::bit_cast<uint32_t>(q.value), q.pattern) << q.name;
    // Limits written as "below v" or "at most the predecessor of v".
    EXPECT_EQ(real_math::LOG_GAMMA_TINY_F + 1, real_math::GAMMA_TINY_F);
    EXPECT_EQ(real_math::LOG_GAMMA_TINY + 1, std::bit_cast<uint64_t>(1e-17));
    EXPECT_EQ(real_math::GAMMA_OVERFLOW_F, std::bit_cast<uint32_t>(35.04f) + 1);
    EXPECT_EQ(std::bit_cast<double>(real_math::LOG_GAMMA_STIRLING), std::nextafter(7.7e7, 1e300));
    EXPECT_EQ(std::bit_cast<float>(real_math::LOG_GAMMA_STIRLING_F), std::nextafter(1200.0f, 1e30f));
}

// The defining relations of the pieces of pi/2 and the splits.
TEST(RealTables, QuotedRelations)
{
    quad half_pi = PI_Q / 2;
    auto significant_bits = [](double x) {
        uint64_t m = (std::bit_cast<uint64_t>(x) & real_math::FRACTION_FIELD) | real_math::HIDDEN_BIT;
        return 53 - std::countr_zero(m);
    };
    const double P1 = 1.5707963267341256, P1t = 6.077100506506192e-11, P2 = 6.077100506303966e-11,
                 P2t = 2.0222662487959506e-21, P3 = 2.0222662487111665e-21, P3t = 8.4784276603689e-32;
    EXPECT_LE(significant_bits(P1), 33);
    EXPECT_LE(significant_bits(P2), 33);
    EXPECT_LE(significant_bits(P3), 33);
    EXPECT_EQ(P1t, double(half_pi - P1));
    EXPECT_NEAR(double((half_pi - P1 - P2) / P2t), 1.0, 1e-12);
    // quad carries pi/2 to 113 bits, about 4e-35 absolute: P3t is known to
    // a few bits only.
    EXPECT_NEAR(double((half_pi - P1 - P2 - P3) / P3t), 1.0, 1e-2);
    EXPECT_EQ(1.5707963267948966 + 6.123233995736765e-17, double(half_pi));
    EXPECT_NEAR(double((half_pi - quad(1.5707963267948966)) / 6.123233995736765e-17), 1.0, 1e-15);
    EXPECT_EQ(1.5707963109016418 + 1.5893254712295857e-8, 1.5707963267948966);
    EXPECT_LE(significant_bits(1.5707963109016418), 26);
    EXPECT_EQ(0.6366197723675814, double(2 / PI_Q));
    // Quadrant limits are k pi/4 rounded to double.
    for (int k : {1, 3, 5, 7, 9})
        EXPECT_EQ(std::bit_cast<double>(k == 1   ? real_math::PI_BY_4
                                        : k == 3 ? real_math::THREE_PI_BY_4
                                        : k == 5 ? real_math::FIVE_PI_BY_4
                                        : k == 7 ? real_math::SEVEN_PI_BY_4
                                                 : real_math::NINE_PI_BY_4),
                  double(k * PI_Q / 4))
            << k;
    quad ln2 = logq(quad(2));
    // The heads are short enough that their products with N are exact.
    EXPECT_EQ(quad(0.021660849335603416) * ldexpq(1, 40), floorq(quad(0.021660849335603416) * ldexpq(1, 40)));
    EXPECT_NEAR(double((ln2 / 32 - quad(0.021660849335603416)) / 5.689487495325456e-11), 1.0, 1e-15);
    EXPECT_EQ(quad(0.021659851f) * ldexpq(1, 18), floorq(quad(0.021659851f) * ldexpq(1, 18)));
    EXPECT_EQ(5.7699990475432854e-8, double(ln2 - quad(0.6931471228599548)));
    quad log10e = 1 / logq(quad(10));
    EXPECT_EQ(0.4342944819032518, double(log10e));
    EXPECT_EQ(7.349550096401511e-7, double(log10e - quad(0.4342937469482422)));
    EXPECT_EQ(46.16624130844683, double(32 / ln2));
    EXPECT_EQ(46.16624f, float(32 / ln2));
    EXPECT_EQ(9.983182e-7f, float(ln2 / 32 - quad(0.021659851f)));
    // The overflow and underflow limits of the exponentials.
    EXPECT_LT(expq(quad(709.782712893384)), quad(DBL_MAX));
    EXPECT_GT(expq(quad(std::nextafter(709.782712893384, 1e3))), quad(DBL_MAX));
    EXPECT_GT(expq(quad(-745.1332191019411)), ldexpq(1, -1075));
    // exp(88.72284) itself is a hair above the largest float (the limit is
    // the last argument the table method still handles).
    EXPECT_LT(expq(quad(std::nextafter(88.72284f, 0.0f))), quad(FLT_MAX));
    EXPECT_GT(expq(quad(std::nextafter(88.72284f, 1e3f))), quad(FLT_MAX));
    EXPECT_EQ(94906265.62425156, double(sqrtq(quad(2)) * ldexpq(1, 26)));
    // The single value nearest e.
    EXPECT_EQ(std::bit_cast<float>(real_math::NEAREST_E_F), float(expq(quad(1))));
}

} // namespace
