// Double-double SIN, COS and TAN, all built on __ZUNf90_sincos_dd.
//
// x is reduced twice: first to r = x - M pi/2 with M the nearest integer
// to x/(pi/2), so |r| <= pi/4 and M mod 4 is the quadrant; then to
// s = r - j pi/40 with j in -10..10, |s| <= pi/80.  sin s and cos s come
// from their Taylor series (full double-double terms while a term exceeds
// 1e-15, plain doubles into the low words after), and the addition theorems
// with the table T[j] = sin(j pi/40) give sin r and cos r.  The quadrant
// then swaps and negates them: sin x = (-1)**(M/2) times sin r or cos r.
//
// The first reduction.  Up to 2**47 pi (about 4.4e14) the quotient M, the
// nearest integer to x.hi 2/pi in double, fits a double exactly and
// r = x - M(p1 + p2 + p3 + p4)/2 is formed from exact
// products with the four-part pi, good to 2e-52 M absolute.  Beyond, or
// where r is so small that this bound would cost accuracy (x within
// about 1e-20 M of a multiple of pi/2), x is reduced with the bits of 2/pi
// (TWO_BY_PI): each word of x, an integer times a power of two, is
// multiplied by the 320 bits of 2/pi that matter for it, and the sum modulo
// 8, with 317 bits after the point, gives M mod 4 and the fraction.  Every
// finite argument so gets a remainder good to double-double accuracy, and
// j always stays within the table.
//
// The reduction is modulo pi/2, not pi: a remainder near +-pi/2 (a cosine
// near its zero) would lose its last bits to the rounding of r, while near
// a multiple of pi/2 the quadrant swap leaves the small r itself.
// Likewise s = r - j pi/40 is formed with pi/40 in three parts.
//
// NaN and infinite arguments pass through __ZUNf90_dd_remquo_dd, whose
// remainder x/x is the NaN (raising invalid for an infinity).

#include "zunf90.h"

#include <cmath>
#include <cstdint>

#include "double_double_inline.h"

namespace {

#include "dd_trig_tables.inc"

using namespace dd_inline;

constexpr DDReal PI = {3.141592653589793, 1.2246467991473532e-16};
// pi in four parts (PI_PARTS of the tables): p1 the nearest double, p2 of
// 8 significant bits, p3 and p4 the rest; their sum is pi within 4e-52.
constexpr double PI_1 = PI_PARTS[0];
constexpr double PI_2 = PI_PARTS[1];
constexpr double PI_3 = PI_PARTS[2];
constexpr double PI_4 = PI_PARTS[3];
// pi/2 as three doubles (pi's head and tail, halved), for the fraction of
// the bit reduction.
constexpr double HALF_PI_1 = 1.5707963267948966;
constexpr double HALF_PI_2 = 6.123233995736766e-17;
constexpr double HALF_PI_3 = -1.4973849048591698e-33;

constexpr double TWO_BY_PI_DOUBLE = 0.6366197723675814;
// Below this the quotient by pi/2 fits a double exactly: 2**47 pi.
constexpr double FOUR_PART_LIMIT = 0x1p47 * 3.141592653589793;
// The four-part remainder is kept when |r| exceeds M times this, its error
// bound (2e-52 per unit of M) times 2**104.
constexpr double FOUR_PART_RELATIVE_BOUND = 2.0e-52 * 0x1p104;

constexpr double FULL_TERM = 1.0e-15;
constexpr double LAST_TERM = 1.0e-30;

struct Reduced {
    DDReal r;       // x - M pi/2
    unsigned quadrant;   // M mod 4
};

// A double as m 2**e with m a 53-bit integer.
void integer_and_exponent(double x, uint64_t &m, int &e)
{
    int ex;
    double f = std::frexp(x, &ex);   // x = f 2**ex, 0.5 <= f < 1
    m = uint64_t(std::ldexp(f, 53));
    e = ex - 53;
}

// 64 bits of 2/pi starting at bit index i (bit 1 is the first after the
// point; indices below 1 and beyond the table are zero).
uint64_t two_by_pi_word(int i)
{
    // Bit index i is bit (64 - ((i - 1) mod 64) - 1) of TWO_BY_PI[(i - 1)/64].
    auto word = [](int k) -> uint64_t { return k >= 0 && k < 22 ? TWO_BY_PI[k] : 0; };
    int q = (i - 1) >= 0 ? (i - 1) / 64 : -((-(i - 1) + 63) / 64);
    int shift = (i - 1) - 64 * q;   // 0..63
    uint64_t hi = word(q);
    uint64_t lo = word(q + 1);
    return shift == 0 ? hi : (hi << shift) | (lo >> (64 - shift));
}

constexpr int LIMBS = 5;   // 320 bits: 3 integer bits and 317 after the point

// acc += (sign) m 2**e (2/pi) mod 8, in units of 2**-317.
void add_reduced_word(uint64_t acc[LIMBS], double word)
{
    if (word == 0) return;
    uint64_t m;
    int e;
    integer_and_exponent(std::fabs(word), m, e);
    // m 2**e 2/pi = m sum b_i 2**(e - i); bits i <= e - 3 give multiples of
    // 8.  The window V of bits e - 2 .. e + 317 is scaled so that m V is
    // the product in units of 2**-317; only its low 320 bits are wanted.
    uint64_t v[LIMBS];   // v[0] most significant
    for (int k = 0; k < LIMBS; k++) v[k] = two_by_pi_word(e - 2 + 64 * k);
    uint64_t product[LIMBS];
    unsigned __int128 carry = 0;
    for (int k = LIMBS - 1; k >= 0; k--) {
        unsigned __int128 t = (unsigned __int128)v[k] * m + carry;
        product[k] = uint64_t(t);
        carry = t >> 64;
    }
    if (word < 0) {   // two's complement negation modulo 2**320
        unsigned __int128 c = 1;
        for (int k = LIMBS - 1; k >= 0; k--) {
            unsigned __int128 t = (unsigned __int128)(~product[k]) + c;
            product[k] = uint64_t(t);
            c = t >> 64;
        }
    }
    unsigned __int128 c = 0;
    for (int k = LIMBS - 1; k >= 0; k--) {
        unsigned __int128 t = (unsigned __int128)acc[k] + product[k] + c;
        acc[k] = uint64_t(t);
        c = t >> 64;
    }
}

// x (finite) reduced with the bits of 2/pi.
Reduced reduce_by_bits(DDReal x)
{
    uint64_t acc[LIMBS] = {0, 0, 0, 0, 0};
    add_reduced_word(acc, x.hi);
    add_reduced_word(acc, x.lo);
    // z = acc 2**-317 modulo 8; M = z rounded (halves up), f = z - M in
    // [-1/2, 1/2).
    const uint64_t half = uint64_t(1) << 60;   // 2**316 in the top word (bit 316 = bit 60 of word 0)
    unsigned __int128 t = (unsigned __int128)acc[0] + half;
    uint64_t top = uint64_t(t);
    unsigned quadrant = unsigned(top >> 61) & 3;
    // The fraction: acc minus M 2**317, as a signed number of 317 bits.
    uint64_t f[LIMBS];
    for (int k = 0; k < LIMBS; k++) f[k] = acc[k];
    f[0] = (f[0] + half) & ((uint64_t(1) << 61) - 1);   // (acc + 2**316) mod 2**317
    // f now holds F + 2**316 with F = z - M in units of 2**-317.
    bool negative = f[0] < half;
    if (negative) {   // |F| = 2**316 - f
        unsigned __int128 c = 0;
        uint64_t h[LIMBS] = {half, 0, 0, 0, 0};
        for (int k = LIMBS - 1; k >= 0; k--) {
            unsigned __int128 d = (unsigned __int128)h[k] - f[k] - c;
            f[k] = uint64_t(d);
            c = (d >> 64) ? 1 : 0;
        }
    } else {
        f[0] -= half;
    }
    // |F| 2**-317 as three doubles from its leading 64-bit words.
    int lead = 0;
    while (lead < LIMBS && f[lead] == 0) lead++;
    DDReal frac{0, 0};
    for (int k = lead; k < lead + 3 && k < LIMBS; k++) {
        int scale = -317 + 64 * (LIMBS - 1 - k);
        // The word as its top 53 bits and its low 11, each exact in a double.
        uint64_t top_bits = f[k] >> 11;
        uint64_t low_bits = f[k] - (top_bits << 11);
        frac = plus(frac, std::ldexp(double(top_bits), scale + 11));
        frac = plus(frac, std::ldexp(double(low_bits), scale));
    }
    // r = f pi/2.
    DDReal r = times(frac, DDReal{HALF_PI_1, HALF_PI_2});
    r = plus(r, frac.hi * HALF_PI_3);
    if (negative) r = negated(r);
    return Reduced{r, quadrant};
}

// x - M pi/2 with the four-part pi halved; |x.hi| below FOUR_PART_LIMIT.
Reduced reduce_by_four_parts(DDReal x, bool &accurate)
{
    // M from the double quotient: below 2**47 pi its error (under 2**-5)
    // can only move M to a neighbour at a near half, which leaves |r| below
    // pi/4 + pi/64, and r itself is exact whichever M is taken.
    double q = x.hi * TWO_BY_PI_DOUBLE;
    double n = std::trunc(q >= 0 ? q + 0.5 : q - 0.5);
    DDReal r = exact_product(-n, 0.5 * PI_1);
    r = plus(r, x.hi);
    r = plus(r, x.lo);
    r = plus(r, exact_product(-n, 0.5 * PI_2));
    DDReal t = exact_product(-n, 0.5 * PI_3);
    t = plus(t, r.hi);
    t = plus(t, r.lo);
    r = plus(t, exact_product(-n, 0.5 * PI_4));
    accurate = n == 0 || std::fabs(r.hi) > std::fabs(n) * FOUR_PART_RELATIVE_BOUND;
    int64_t m = int64_t(n);
    return Reduced{r, unsigned(m & 3)};
}

// sin s and cos s for |s| <= pi/80 by their series.
void series(DDReal s, DDReal &sine, DDReal &cosine)
{
    DDReal c{0, 0};
    DDReal sn{0, 0};
    DDReal t = s;
    bool minus_sign = true;
    for (int i = 0;; i += 2) {
        double d = i + 2;
        if (std::fabs(t.hi) > FULL_TERM) {
            t = times(t, s);
            t = (i + 2 == 2 || i + 2 == 4 || i + 2 == 8) ? DDReal{t.hi / d, t.lo / d} : divide_d(t.hi, t.lo, d);
            c = minus_sign ? minus(c, t) : plus(c, t);
            t = times(t, s);
            t = divide_d(t.hi, t.lo, d + 1);
            sn = minus_sign ? minus(sn, t) : plus(sn, t);
        } else {
            t.hi = t.hi * (s.hi / d);
            c.lo = minus_sign ? c.lo - t.hi : c.lo + t.hi;
            t.hi = t.hi * (s.hi / (d + 1));
            sn.lo = minus_sign ? sn.lo - t.hi : sn.lo + t.hi;
        }
        if (!(std::fabs(t.hi) > LAST_TERM)) break;   // also ends on a NaN
        minus_sign = !minus_sign;
    }
    cosine = plus(c, 1.0);
    sine = plus(sn, s);
}

} // namespace

extern "C" {

void __ZUNf90_sincos_dd(DDReal *sine, DDReal *cosine, double xh, double xl)
{
    DDReal x{xh, xl};
    Reduced red;
    if (exponent_field(xh) == 2047) {
        int64_t n;
        __ZUNf90_dd_remquo_dd(xh, xl, PI.hi, PI.lo, &n, &red.r);
        red.quadrant = 0;
    } else {
        bool accurate = false;
        if (std::fabs(xh) < FOUR_PART_LIMIT) red = reduce_by_four_parts(x, accurate);
        if (!accurate) {
            red = reduce_by_bits(magnitude(x));
            if (is_negative(x)) {
                red.r = negated(red.r);
                red.quadrant = (4 - red.quadrant) & 3;
            }
        }
    }

    // Second reduction: r = j pi/40 + s, |j| <= 10 (|r| <= pi/4).
    DDReal r = red.r;
    double jd = 0;
    if (r.hi == r.hi) jd = std::trunc(r.hi * (1 / PI_OVER_40[0]) + (r.hi >= 0 ? 0.5 : -0.5));
    DDReal s = r;
    if (jd != 0) {
        s = plus(exact_product(-jd, PI_OVER_40[0]), r);
        s = plus(s, exact_product(-jd, PI_OVER_40[1]));
        s = plus(s, -jd * PI_OVER_40[2]);
    }
    // For negative j, r = -(|j| pi/40 + s') with s' = -s: the series and the
    // theorems are taken on the negated remainder and the sine negated
    // back, so that SIN of -x is exactly the negative of SIN of x.
    int j = int(jd);
    bool negative_j = j < 0;
    if (negative_j) s = negated(s);
    DDReal sin_s, cos_s;
    series(s, sin_s, cos_s);

    int a = negative_j ? -j : j;
    DDReal sin_r = sin_s;
    DDReal cos_r = cos_s;
    if (a != 0) {
        DDReal sj = table[a];
        DDReal cj = table[20 - a];
        sin_r = plus(times(sj, cos_s), times(cj, sin_s));
        cos_r = minus(times(cj, cos_s), times(sj, sin_s));
    }
    if (negative_j) sin_r = negated(sin_r);

    // The quadrant: sin(r + M pi/2) and cos(r + M pi/2).
    DDReal sin_x = (red.quadrant & 1) ? cos_r : sin_r;
    DDReal cos_x = (red.quadrant & 1) ? negated(sin_r) : cos_r;
    if (red.quadrant & 2) {
        sin_x = negated(sin_x);
        cos_x = negated(cos_x);
    }
    if (sine) *sine = sin_x;
    if (cosine) *cosine = cos_x;
}

DDReal __ZUNf90_sin_dd(double xh, double xl)
{
    DDReal s;
    __ZUNf90_sincos_dd(&s, nullptr, xh, xl);
    return s;
}

DDReal __ZUNf90_sin_dd_arg(const DDReal *x) { return __ZUNf90_sin_dd(x->hi, x->lo); }

DDReal __ZUNf90_cos_dd(double xh, double xl)
{
    DDReal c;
    __ZUNf90_sincos_dd(nullptr, &c, xh, xl);
    return c;
}

DDReal __ZUNf90_cos_dd_arg(const DDReal *x) { return __ZUNf90_cos_dd(x->hi, x->lo); }

DDReal __ZUNf90_tan_dd(double xh, double xl)
{
    DDReal s, c;
    __ZUNf90_sincos_dd(&s, &c, xh, xl);
    return __ZUNf90_dd_DIVIDE_dd(s.hi, s.lo, c.hi, c.lo);
}

DDReal __ZUNf90_tan_dd_arg(const DDReal *x) { return __ZUNf90_tan_dd(x->hi, x->lo); }

} // extern "C"
