// SIN, COS and TAN of single and double reals, the pair routines that give
// the sine and the cosine together, and the reduction of large doubles
// modulo pi/2.
//
// Every function classifies |x| by its bit pattern: up to pi/4 it evaluates
// a short ladder of small-argument forms and the polynomial kernels on x
// itself; otherwise it reduces |x| to r (+ rr) in [-pi/4, pi/4] and a
// region n mod 4 and picks the kernel and the sign by the region.
//
//   medium reduction (|x| below 500000)  x - n*pi/2 with pi/2 cut into three
//       33-bit pieces (Cody and Waite); the pieces are exact in products
//       with n, and the number of pieces used grows with the cancellation
//       seen in the first difference;
//   table reduction (500000 and above)   x*2/pi formed digit by digit from
//       the bits of 2/pi (pibits in 10-bit digits for doubles,
//       pibits_36 in 36-bit digits for singles, Payne and Hanek): only the
//       digits that reach the two bits of the region and the fraction are
//       multiplied, so the work is the same for every exponent.
//
// The single forms convert their argument to double once, work in double
// throughout and round each result to single once.  The reductions work on
// |x|, so sin(-x) = -sin x and cos(-x) = cos x bit for bit.  Tiny arguments
// signal inexact by an operation the compiler must perform (volatile), and
// infinities make their NaN as x - x, which signals invalid.

#include "zunf90.h"

#include <bit>
#include <cstdint>

#include "real_math.h"

namespace {

#include "real_tables.inc"

using namespace real_math;

// Pieces of pi/2 for the medium reduction: P1, P2 and P3 hold 33 bits each;
// Pk_TAIL is pi/2 minus the pieces up to Pk.
constexpr double P1 = 1.5707963267341256;
constexpr double P1_TAIL = 6.077100506506192e-11;
constexpr double P2 = 6.077100506303966e-11;
constexpr double P2_TAIL = 2.0222662487959506e-21;
constexpr double P3 = 2.0222662487111665e-21;
constexpr double P3_TAIL = 8.4784276603689e-32;
constexpr double TWO_BY_PI = 0.6366197723675814;
constexpr double TABLE_REDUCTION_FROM = 500000.0;

// pi/2 as a double, its split into 26-bit halves and the remainder beyond it.
constexpr double PI_BY_2 = 1.5707963267948966;
constexpr double PI_BY_2_Q1 = 1.5707963109016418;
constexpr double PI_BY_2_Q2 = 1.5893254712295857e-8;
constexpr double PI_BY_2_LOW = 6.123233995736765e-17;

constexpr double S1 = -0.16666666666666666, S2 = 0.00833333333333095, S3 = -0.00019841269836761127,
                 S4 = 2.7557316103728802e-6, S5 = -2.5051132068021698e-8, S6 = 1.5918144304485914e-10;
constexpr double C1 = 0.041666666666666664, C2 = -0.0013888888888887398, C3 = 2.480158729876704e-5,
                 C4 = -2.755731727234419e-7, C5 = 2.0876146382232963e-9, C6 = -1.1382639806794487e-11;
constexpr double SF1 = -0.16666666663860844, SF2 = 0.008333331876330863, SF3 = -0.0001984008743595277,
                 SF4 = 2.725000151455841e-6;
constexpr double CF1 = 0.041666666664325176, CF2 = -0.0013888887673175665, CF3 = 2.480060087811244e-5,
                 CF4 = -2.730101334317983e-7;

// Tangent: pi/4 and the rest of it, the switch to tan(pi/4 - r), and the
// rational kernels tan r = r + r z P(z)/Q(z).
constexpr double PI_BY_4_HEAD = 0.7853981633974483;
constexpr double PI_BY_4_TAIL = 3.0616169978683824e-17;
constexpr double TAN_SWITCH = 0.68;
constexpr double TP0 = 0.3723791597597922, TP1 = -0.022934508005756565, TP2 = 0.0002240444485370221;
constexpr double TQ0 = 1.1171374792793767, TQ1 = -0.5156585157290311, TQ2 = 0.026065662039864542,
                 TQ3 = -0.00023237149408856356;
constexpr double TFP0 = 0.3852960712639954, TFP1 = -0.017203248047148168;
constexpr double TFQ0 = 1.1558882143468838, TFQ1 = -0.5139650547885454, TFQ2 = 0.01844239256901656;

constexpr uint64_t DIGIT_10 = 1023;
constexpr uint64_t DIGIT_36 = (uint64_t(1) << 36) - 1;
constexpr uint64_t TWO_TO_53 = uint64_t(1) << 53;

struct Reduced {
    double r;
    double rr;
    int region;
};

// |x| - n pi/2 for |x| above pi/4 and below 500000.  Compiled in line into
// every caller: it is a handful of operations, and a call (with its result
// returned through memory) costs about as much as the reduction itself.
[[gnu::always_inline]] inline Reduced medium_reduction(double a)
{
    uint64_t ab = bits(a);
    int32_t n;
    if (ab <= THREE_PI_BY_4) n = 1;
    else if (ab <= FIVE_PI_BY_4) n = 2;
    else if (ab <= SEVEN_PI_BY_4) n = 3;
    else if (ab <= NINE_PI_BY_4) n = 4;
    else n = int32_t(a * TWO_BY_PI + 0.5);
    double dn = n;
    double r = a - dn * P1;
    int d = exponent_field(a) - exponent_field(r);
    double t;
    if (d <= 15) {
        t = dn * P1_TAIL;
    } else if (d <= 48) {
        double h = r - dn * P2;
        t = dn * P2_TAIL - ((r - h) - dn * P2);
        r = h;
    } else {
        double h = r - dn * P2;
        double r2 = h - dn * P3;
        t = dn * P3_TAIL - ((h - r2) - dn * P3);
        r = r2;
    }
    double head = r - t;
    return Reduced{head, (r - head) - t, n & 3};
}

// |x| - n pi/2 for |x| of 500000 and above, as a double-double.
Reduced table_reduction(double a)
{
    uint64_t ab = bits(a);
    int e = int(ab >> 52) - 1023;
    uint64_t m = (ab & FRACTION_FIELD) | HIDDEN_BIT;
    int f = e / 10;
    int s = e - 10 * f;
    uint64_t digit[19];
    uint64_t carry = 0;
    for (int i = 18; i >= 0; --i) {
        uint64_t v = m * pibits[f + i] + carry;
        digit[i] = v & DIGIT_10;
        carry = v >> 10;
    }
    uint64_t w = ((digit[0] << 10) + digit[1]) >> (9 - s);
    int region = int((w >> 1) & 3);
    bool negative = (w & 1) != 0;
    // Past the half bit the remainder is negative: collect 1 - fraction by
    // complementing every digit.
    uint64_t complement = negative ? DIGIT_10 : 0;
    if (negative) region = (region + 1) & 3;
    uint64_t first_mask = (uint64_t(1) << (10 - s)) - 1;
    uint64_t frac = (digit[1] ^ complement) & first_mask;
    int held = 10 - s;
    int k = 2;
    while (frac < TWO_TO_53 && k < 18) {
        frac = (frac << 10) + (digit[k] ^ complement);
        held += 10;
        ++k;
    }
    uint64_t tail = (digit[k] ^ complement) << 54;
    while (frac >= TWO_TO_53) {
        tail = (tail >> 1) | (frac << 63);
        frac >>= 1;
        --held;
    }
    // H = frac 2**-held, T = tail 2**(-held-64), both exact as doubles.
    double scale = two_to(-held);
    double head = double(frac) * scale;
    double low = double(tail) * two_to(-held - 64);
    if (negative) {
        head = -head;
        low = -low;
    }
    double p = head * PI_BY_2;
    double hh = low_bits_cleared(head, 27);
    double hl = head - hh;
    double err = head * PI_BY_2_LOW + low * PI_BY_2 +
                 (hl * PI_BY_2_Q2 + (hh * PI_BY_2_Q2 + (PI_BY_2_Q1 * hl + (hh * PI_BY_2_Q1 - p))));
    double r = p + err;
    return Reduced{r, (p - r) + err, region};
}

// |x| - n pi/2 for a single |x| of 500000 and above (a is its double value),
// to about 53 bits and without a tail.  In line in each single form like
// the medium reduction: its loops have fixed bounds (four digits, at most
// two of them appended).
[[gnu::always_inline]] inline Reduced table_reduction_single(double a)
{
    uint64_t ab = bits(a);
    int e = int(ab >> 52) - 1023;
    uint64_t m = ((ab & FRACTION_FIELD) | HIDDEN_BIT) >> 29;
    int f = e / 36;
    int s = e - 36 * f;
    uint64_t digit[4];
    uint64_t carry = 0;
    for (int i = 3; i >= 0; --i) {
        uint64_t v = m * pibits_36[f + i] + carry;
        digit[i] = v & DIGIT_36;
        carry = v >> 36;
    }
    uint64_t w = ((digit[0] << 36) + digit[1]) >> (35 - s);
    int region = int((w >> 1) & 3);
    bool negative = (w & 1) != 0;
    uint64_t complement = negative ? DIGIT_36 : 0;
    if (negative) region = (region + 1) & 3;
    uint64_t frac = (digit[1] ^ complement) & ((uint64_t(1) << (36 - s)) - 1);
    int held = 36 - s;
    int k = 2;
    while (frac < (uint64_t(1) << 16) && k <= 3) {
        frac = (frac << 36) + (digit[k] ^ complement);
        held += 36;
        ++k;
    }
    // The bits that fill F from below come from the top of the next digit.
    uint64_t next = k <= 3 ? ((digit[k] ^ complement) << 28) : (complement << 28);
    while (frac < (uint64_t(1) << 46)) {
        frac = (frac << 6) | (next >> 58);
        next <<= 6;
        held += 6;
    }
    while (frac < (uint64_t(1) << 52)) {
        frac = (frac << 1) | (next >> 63);
        next <<= 1;
        held += 1;
    }
    double head = double(frac) * two_to(-held);
    if (negative) head = -head;
    return Reduced{head * PI_BY_2, 0.0, region};
}

Reduced reduce(double a)
{
    if (a < TABLE_REDUCTION_FROM) return medium_reduction(a);
    return table_reduction(a);
}

[[gnu::always_inline]] inline Reduced reduce_single(double a)
{
    if (a < TABLE_REDUCTION_FROM) {
        Reduced red = medium_reduction(a);
        // The single forms keep only the head r - t.
        return Reduced{red.r, 0.0, red.region};
    }
    return table_reduction_single(a);
}

double sine_kernel(double r, double rr)
{
    double z = r * r;
    if (rr == 0) return r + (r * z) * (S1 + z * (S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)))));
    double q = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return r - ((r * z) * (1.0 / 6.0) + ((0.5 * rr - q * (r * z)) * z - rr));
}

double cosine_kernel(double r, double rr)
{
    double z = r * r;
    double h = 0.5 * z;
    double t = 1 - h;
    return (z * z) * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6))))) + (((1 - t) - h) - r * rr) + t;
}

double sine_kernel_single(double r)
{
    double z = r * r;
    return r + (r * z) * (SF1 + z * (SF2 + z * (SF3 + z * SF4)));
}

double cosine_kernel_single(double r)
{
    double z = r * r;
    return (z * -0.5 + 1.0) + (z * z) * (CF1 + z * (CF2 + z * (CF3 + z * CF4)));
}

// sin and cos of |x| from its reduction: region 0 gives (S, C), 1 (C, -S),
// 2 (-S, -C), 3 (-C, S).
struct SineCosine {
    double sine;
    double cosine;
};

[[gnu::always_inline]] inline SineCosine by_region(double s, double c, int region)
{
    switch (region) {
    case 0: return SineCosine{s, c};
    case 1: return SineCosine{c, -s};
    case 2: return SineCosine{-s, -c};
    default: return SineCosine{-c, s};
    }
}

SineCosine reduced_sine_cosine(double a)
{
    Reduced red = reduce(a);
    return by_region(sine_kernel(red.r, red.rr), cosine_kernel(red.r, red.rr), red.region);
}

SineCosine reduced_sine_cosine_single(double a)
{
    Reduced red = reduce_single(a);
    return by_region(sine_kernel_single(red.r), cosine_kernel_single(red.r), red.region);
}

// The sine alone (or the cosine alone) of |x|: the one kernel the region
// asks for, the same value by_region picks.
double reduced_sine(double a)
{
    Reduced red = reduce(a);
    double v = (red.region & 1) ? cosine_kernel(red.r, red.rr) : sine_kernel(red.r, red.rr);
    return (red.region & 2) ? -v : v;
}

double reduced_cosine(double a)
{
    Reduced red = reduce(a);
    double v = (red.region & 1) ? sine_kernel(red.r, red.rr) : cosine_kernel(red.r, red.rr);
    return ((red.region + 1) & 2) ? -v : v;
}

double reduced_sine_single(double a)
{
    Reduced red = reduce_single(a);
    double v = (red.region & 1) ? cosine_kernel_single(red.r) : sine_kernel_single(red.r);
    return (red.region & 2) ? -v : v;
}

double reduced_cosine_single(double a)
{
    Reduced red = reduce_single(a);
    double v = (red.region & 1) ? sine_kernel_single(red.r) : cosine_kernel_single(red.r);
    return ((red.region + 1) & 2) ? -v : v;
}

// 1.0 with inexact signalled for a nonzero tiny x: x truncated to an integer
// (zero) and converted back, plus 1.
double one_inexactly(double x)
{
    volatile double v = x;
    volatile int32_t truncated = int32_t(v);
    return double(truncated) + 1.0;
}

// x unchanged, with inexact signalled through the integer conversion.
double itself_inexactly(double x)
{
    volatile double v = x;
    volatile int32_t truncated = int32_t(v);
    (void)truncated;
    return x;
}

// Inexact for a tiny nonzero single: x + 1e300 compared with 1e302.
void signal_inexact_single(double x)
{
    volatile double v = x;
    volatile bool below = v + 1e300 < 1e302;
    (void)below;
}

double tangent_kernel(double t0)
{
    double z = t0 * t0;
    return ((t0 * z) * (TP0 + z * (TP1 + z * TP2))) / (TQ0 + z * (TQ1 + z * (TQ2 + z * TQ3))) + t0;
}

double tangent_kernel_single(double r)
{
    double z = r * r;
    return r + ((r * z) * (TFP0 + z * TFP1)) / (TFQ0 + z * (TFQ1 + z * TFQ2));
}

} // namespace

extern "C" {

void __ZUNf90_remainder_piby2(double *r, double *rr, int32_t *region, double x)
{
    Reduced red = table_reduction(x);
    *r = red.r;
    *rr = red.rr;
    *region = red.region;
}

void __ZUNf90_sincos_d(double *sine, double *cosine, double x)
{
    uint64_t ab = magnitude(x);
    if (ab <= PI_BY_4) {
        if (ab <= BELOW_2_TO_M27) {
            *sine = x;
            *cosine = ab == 0 ? 1.0 : one_inexactly(x);
        } else if (ab <= BELOW_2_TO_M13) {
            double z = x * x;
            *sine = x + (x * z) * S1;
            *cosine = z * -0.5 + 1.0;
        } else {
            *sine = sine_kernel(x, 0.0);
            *cosine = cosine_kernel(x, 0.0);
        }
        return;
    }
    if (not_finite(x)) {
        *sine = x - x;
        *cosine = x - x;
        return;
    }
    SineCosine sc = reduced_sine_cosine(double_from(ab));
    *sine = is_negative(x) ? -sc.sine : sc.sine;
    *cosine = sc.cosine;
}

void __ZUNf90_sincos_r(float *sine, float *cosine, float xs)
{
    double x = xs;
    uint64_t ab = magnitude(x);
    if (ab <= PI_BY_4) {
        if (ab <= BELOW_2_TO_M13) {
            *sine = xs;
            *cosine = ab == 0 ? 1.0f : float(one_inexactly(x));
        } else if (ab <= BELOW_2_TO_M7) {
            double z = x * x;
            *sine = float(x + (x * z) * (-1.0 / 6.0));
            *cosine = float(z * -0.5 + 1.0);
        } else {
            *sine = float(sine_kernel_single(x));
            *cosine = float(cosine_kernel_single(x));
        }
        return;
    }
    if (not_finite(x)) {
        *sine = xs - xs;
        *cosine = xs - xs;
        return;
    }
    SineCosine sc = reduced_sine_cosine_single(double_from(ab));
    *sine = float(is_negative(x) ? -sc.sine : sc.sine);
    *cosine = float(sc.cosine);
}

double __ZUNf90_sind(double x)
{
    uint64_t ab = magnitude(x);
    if (ab <= PI_BY_4) {
        if (ab > BELOW_2_TO_M13) return sine_kernel(x, 0.0);
        if (ab > BELOW_2_TO_M27) return x + ((x * x) * x) * S1;
        return ab == 0 ? x : itself_inexactly(x);
    }
    if (not_finite(x)) return x - x;
    double s = reduced_sine(double_from(ab));
    return is_negative(x) ? -s : s;
}

double __ZUNf90_cosd(double x)
{
    uint64_t ab = magnitude(x);
    if (ab <= PI_BY_4) {
        if (ab > BELOW_2_TO_M13) return cosine_kernel(x, 0.0);
        if (ab > BELOW_2_TO_M27) return (x * x) * -0.5 + 1.0;
        return one_inexactly(x);
    }
    if (not_finite(x)) return x - x;
    return reduced_cosine(double_from(ab));
}

double __ZUNf90_tand(double x)
{
    uint64_t ab = magnitude(x);
    if (ab <= PI_BY_4) {
        if (ab > BELOW_2_TO_M13) {
            double sign = 0.0;
            double t0 = x;
            if (x > TAN_SWITCH) {
                t0 = (PI_BY_4_HEAD - x) + PI_BY_4_TAIL;
                sign = 1.0;
            } else if (x < -TAN_SWITCH) {
                t0 = (x + PI_BY_4_HEAD) + PI_BY_4_TAIL;
                sign = -1.0;
            }
            double t = tangent_kernel(t0);
            // tan(pi/4 - t0) = 1 - 2 tan t0 / (1 + tan t0).
            if (sign != 0.0) return sign * (1 + (-2 * t) / (t + 1));
            return t;
        }
        if (ab > BELOW_2_TO_M27) return x + ((x * x) * x) * 0.3333333333333333;
        if (ab != 0) {
            volatile double v = x;
            return v + 1e-30 * v;
        }
        return x;
    }
    if (not_finite(x)) return x - x;
    Reduced red = reduce(double_from(ab));
    double r = red.r;
    double rr = red.rr;
    bool odd = (red.region & 1) != 0;
    double sign = 0.0;
    if (r > TAN_SWITCH) {
        r = (PI_BY_4_HEAD - r) + (PI_BY_4_TAIL - rr);
        rr = 0;
        sign = 1.0;
    } else if (r < -TAN_SWITCH) {
        rr = rr + PI_BY_4_TAIL;
        r = (r + PI_BY_4_HEAD) + rr;
        rr = 0;
        sign = -1.0;
    }
    double z = r * r + (2 * r) * rr;
    double t = ((r * z) * (TP0 + z * (TP1 + z * TP2))) / (TQ0 + z * (TQ1 + z * (TQ2 + z * TQ3))) + rr;
    double result;
    double w = r + t;
    if (sign != 0.0) {
        double e = odd ? -1.0 : 1.0;
        result = sign * ((odd ? 2 * w : -2 * w) / (w + e) + e);
    } else if (!odd) {
        result = w;
    } else {
        // -1/w with the rounding error of w = r + t carried into it.
        double wh = low_bits_cleared(w, 32);
        double q = -1 / w;
        double qh = low_bits_cleared(q, 32);
        result = ((qh * wh + 1.0) + (t - (wh - r)) * qh) * q + qh;
    }
    return is_negative(x) ? flip_sign(result) : result;
}

float __ZUNf90_sinf(float xs)
{
    uint32_t ab = magnitude(xs);
    double x = xs;
    if (ab <= PI_BY_4_F) {
        if (ab > BELOW_2_TO_M7_F) return float(sine_kernel_single(x));
        if (ab > BELOW_2_TO_M13_F) return float(x + ((x * x) * x) * (-1.0 / 6.0));
        if (ab != 0) signal_inexact_single(x);
        return xs;
    }
    if (not_finite(xs)) return xs - xs;
    double s = reduced_sine_single(double_from(magnitude(x)));
    return float(is_negative(xs) ? -s : s);
}

float __ZUNf90_cosf(float xs)
{
    uint32_t ab = magnitude(xs);
    double x = xs;
    if (ab <= PI_BY_4_F) {
        if (ab > BELOW_2_TO_M7_F) return float(cosine_kernel_single(x));
        if (ab > BELOW_2_TO_M13_F) return float((x * x) * -0.5 + 1.0);
        if (ab != 0) signal_inexact_single(x);
        return 1.0f;
    }
    if (not_finite(xs)) return xs - xs;
    return float(reduced_cosine_single(double_from(magnitude(x))));
}

float __ZUNf90_tanf(float xs)
{
    double x = xs;
    uint64_t ab = magnitude(x);
    if (ab <= PI_BY_4) {
        if (ab > BELOW_2_TO_M7) return float(tangent_kernel_single(x));
        if (ab > BELOW_2_TO_M13) return float(x + ((x * x) * x) * (1.0 / 3.0));
        if (ab != 0) {
            volatile double v = x;
            return float(v + 1e-50 * v);
        }
        return xs;
    }
    if (not_finite(xs)) return xs - xs;
    Reduced red = reduce_single(double_from(ab));
    double t = tangent_kernel_single(red.r);
    if (red.region & 1) t = -1 / t;
    return float(is_negative(xs) ? -t : t);
}

}
