// EXP, LOG and LOG10 of single and double reals, the single real power and
// the single square root, and the C library's arctangents and power under
// the library's own names.
//
// EXP is Tang's table-driven method: x = (32M + j) ln2/32 + r with |r| at
// most ln2/64, e**x = 2**M 2**(j/32) e**r, the table entry 2**(j/32) held
// as lead + trail (the lead short enough that lead*q is nearly exact), e**r
// - 1 from a short polynomial, and 2**M applied from its bit pattern, in two
// factors where 2**M itself is not a normal double.
//
// LOG writes x = 2**m (1 + j/64) (1 + f/F1) and sums m ln2 + ln(1 + j/64)
// + log(1 + f/F1), the middle term from the exported lead/tail table and
// the last one as 2 atanh(u/2) from a short series in u = 2f/(2F1 + f).
// Arguments within about e**(+-1/16) of 1 take a series in f = x - 1
// directly, where the table form would lose the low bits of f.  LOG10 forms
// the same pieces and multiplies by log10(e) split into head and tail.
//
// The single forms of the logarithms work in double and round once; the
// single exponential works in single arithmetic throughout.  Overflow and
// underflow are signalled by squaring the extreme values (volatile, so that
// the compiler keeps the operation), invalid by 0/0 of a static zero.

#include "zunf90.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "real_math.h"

namespace {

#include "real_tables.inc"

using namespace real_math;

constexpr double INV_LN2_BY_32 = 46.16624130844683;
constexpr double LN2_BY_32_HEAD = 0.021660849335603416;
constexpr double LN2_BY_32_TAIL = 5.689487495325456e-11;
constexpr float INV_LN2_BY_32_F = 46.16624f;
constexpr float LN2_BY_32_HEAD_F = 0.021659851f;
constexpr float LN2_BY_32_TAIL_F = 9.983182e-7f;
constexpr double LN2_HEAD = 0.6931471228599548;
constexpr double LN2_TAIL = 5.7699990475432854e-8;
constexpr double LN2 = 0.6931471805599453;
constexpr double LOG10_E_HEAD = 0.4342937469482422;
constexpr double LOG10_E_TAIL = 7.349550096401511e-7;
constexpr double LOG10_E = 0.4342944819032518;

// 1/k! for k = 10 down to 1.
constexpr double TAYLOR[10] = {2.755731922398589e-7, 2.7557319223985893e-6, 2.48015873015873e-5,
                               0.0001984126984126984, 0.001388888888888889, 0.008333333333333333,
                               0.041666666666666664, 0.16666666666666666, 0.5, 1.0};
constexpr double E2 = 0.16666666666526087, E3 = 0.04166666666622608, E4 = 0.008333367984342196,
                 E5 = 0.001388894908637772;

constexpr double A1 = 0.08333333333333179, A2 = 0.012500000003771751, A3 = 0.0022321399879194482,
                 A4 = 0.0004348877777076146;
constexpr double B1 = 0.08333333333333336, B2 = 0.012499999997813867, B3 = 0.0022321981075855983;

const volatile double ZERO = 0.0;
const volatile double HUGE_D = DBL_MAX;
const volatile double TINY_D = DBL_MIN;
const volatile float HUGE_F = FLT_MAX;
const volatile float TINY_F = FLT_MIN;
const volatile float INFINITE_F = INFINITY;

double two_to_m_times(int m, double s)
{
    if (m >= -1022 && m <= 1023) return s * two_to(m);
    int m2 = m / 2;  // truncated toward zero
    return two_to(m - m2) * (two_to(m2) * s);
}

// The table step of the exponential for x with |x| from 2**-4 to the limits.
double exp_table_step(double x)
{
    double product = x * INV_LN2_BY_32;
    int32_t n = int32_t(product + (product < 0 ? -0.5 : 0.5));
    int32_t j = n & 31;
    int32_t m = (n - j) / 32;
    double dn = n;
    double r1 = x - dn * LN2_BY_32_HEAD;
    double r2 = -dn * LN2_BY_32_TAIL;
    double r = r1 + r2;
    double q = ((r * r) * (0.5 + r * (E2 + r * (E3 + r * (E4 + r * E5)))) + r2) + r1;
    double lead = two_to_jby32_lead_table[j];
    double trail = two_to_jby32_trail_table[j];
    double s = ((q * (lead + trail)) + trail) + lead;
    return two_to_m_times(m, s);
}

float exp_table_step_single(float x)
{
    float product = x * INV_LN2_BY_32_F;
    int32_t n = int32_t(product + (product < 0 ? -0.5f : 0.5f));
    int32_t j = n & 31;
    int32_t m = (n - j) / 32;
    float dn = float(n);
    float r1 = x - dn * LN2_BY_32_HEAD_F;
    float r2 = -dn * LN2_BY_32_TAIL_F;
    float r = r1 + r2;
    float q = ((r * r) * (0.5f + r * 0.16666667f) + r2) + r1;
    float lead = two_to_jby32_lead_table_f[j];
    float trail = two_to_jby32_trail_table_f[j];
    float s = ((q * (lead + trail)) + trail) + lead;
    if (m >= -126 && m <= 127) return s * two_to_f(m);
    int32_t m2 = (n - j) / 64;
    return two_to_f(m - m2) * (two_to_f(m2) * s);
}

// The special values of the logarithms; returns 1 with *result set when x
// is one (NaN, an infinity, zero or negative).
int log_special(double x, double *result)
{
    if (not_finite(x)) {
        *result = is_negative(x) && !is_nan(x) ? x - x : x + x;
        return 1;
    }
    if (magnitude(x) == 0) {
        *result = -1.0 / std::fabs(x);
        return 1;
    }
    if (is_negative(x)) {
        *result = ZERO / ZERO;
        return 1;
    }
    return 0;
}

bool near_one(double x) { return bits(x) >= LOG_NEAR_ONE_LOW && bits(x) <= LOG_NEAR_ONE_HIGH; }

// The pieces of the table step for a positive finite x: log x = hi + lo
// with hi = m ln2_head + ln_lead[j] and lo = m ln2_tail + p.
struct LogPieces {
    double m;
    double lead;
    double p;
};

LogPieces log_table_step(double x, bool short_series)
{
    int scale = 0;
    if (exponent_field(x) == 0) {
        x = double_from(bits(x) | SUBNORMAL_SCALE_EXPONENT) - two_to(-962);
        scale = 60;
    }
    uint64_t b = bits(x);
    uint64_t fraction = b & FRACTION_FIELD;
    int j = int(fraction >> 46) + int((fraction >> 45) & 1);
    double f1 = double(64 + j) / 128;
    double y = double_from(fraction | bits(0.5));
    double f2 = y - f1;
    double u = f2 / (0.5 * f2 + f1);
    double v = u * u;
    double p = short_series ? ((B2 * v + B1) * v) * u + u + __ZUNf90_ln_tail_table[j]
                            : (((B3 * v + B2) * v + B1) * v) * u + u + __ZUNf90_ln_tail_table[j];
    return LogPieces{double(exponent_field(x) - 1023 - scale), __ZUNf90_ln_lead_table[j], p};
}

// log x for x near 1 as f + (series - u f), f = x - 1, and the pieces of it.
struct NearOne {
    double f;
    double correction;
};

NearOne log_near_one(double x)
{
    double f = x - 1;
    double u = f / (2 + f);
    double v = 2 * u;
    double w = v * v;
    return NearOne{f, (v * w) * (A1 + w * (A2 + w * (A3 + w * A4))) - u * f};
}

double log_double_in_single_form(double x)
{
    LogPieces lp = log_table_step(x, true);
    return (lp.m * LN2 + lp.lead) + lp.p;
}

} // namespace

extern "C" {

#include "real_log_tables.inc"

double __ZUNf90_expd(double x)
{
    uint64_t ab = magnitude(x);
    if (ab >= EXP_OVERFLOW) {
        if (is_nan(x)) return x + x;
        if (ab == EXPONENT_FIELD) return is_negative(x) ? 0.0 : x;
        if (!is_negative(x) && ab > EXP_OVERFLOW) return HUGE_D * HUGE_D;
        if (is_negative(x) && bits(x) > EXP_UNDERFLOW) return TINY_D * TINY_D;
        return exp_table_step(x);
    }
    if (ab < TWO_TO_M4) {
        if (ab < TWO_TO_M63) return x + 1.0;
        double p = TAYLOR[0];
        for (int k = 1; k < 10; ++k) p = TAYLOR[k] + x * p;
        return x * p + 1.0;
    }
    return exp_table_step(x);
}

float __ZUNf90_expf(float x)
{
    uint32_t ab = magnitude(x);
    if (ab >= EXP_OVERFLOW_F) {
        if (is_nan(x)) return x + x;
        if (ab == EXPONENT_FIELD_F) return is_negative(x) ? 0.0f : x;
        if (!is_negative(x) && ab > EXP_OVERFLOW_F) return HUGE_F * HUGE_F;
        if (is_negative(x) && bits(x) > EXP_UNDERFLOW_F) return TINY_F * TINY_F;
        return exp_table_step_single(x);
    }
    if (ab < TWO_TO_M6_F) {
        if (ab < TWO_TO_M26_F) return x + 1;
        return 1 + x * (1 + x * (0.5f + x * (0.16666667f + x * (0.041666668f + x * (0.008333334f +
                                                                                 x * (0.0013888889f +
                                                                                      x * 0.0001984127f))))));
    }
    return exp_table_step_single(x);
}

double __ZUNf90_logd(double x)
{
    double special;
    if (log_special(x, &special)) return special;
    if (near_one(x)) {
        NearOne n = log_near_one(x);
        return n.f + n.correction;
    }
    LogPieces lp = log_table_step(x, false);
    return (lp.m * LN2_HEAD + lp.lead) + (lp.m * LN2_TAIL + lp.p);
}

float __ZUNf90_logf(float xs)
{
    if (bits(xs) == NEAREST_E_F) {
        volatile float v = xs;
        return float(v * 1e-30 + 1.0);
    }
    double x = xs;
    double special;
    if (log_special(x, &special)) return float(special);
    return float(log_double_in_single_form(x));
}

double __ZUNf90_log10d(double x)
{
    double special;
    if (log_special(x, &special)) return special;
    if (near_one(x)) {
        NearOne n = log_near_one(x);
        double fh = low_bits_cleared(n.f, 32);
        double fl = (n.f - fh) + n.correction;
        return fh * LOG10_E_HEAD + ((LOG10_E_TAIL * fh + fl * LOG10_E_TAIL) + fl * LOG10_E_HEAD);
    }
    LogPieces lp = log_table_step(x, false);
    double hi = lp.m * LN2_HEAD + lp.lead;
    double lo = lp.m * LN2_TAIL + lp.p;
    return hi * LOG10_E_HEAD + ((LOG10_E_TAIL * hi + lo * LOG10_E_TAIL) + lo * LOG10_E_HEAD);
}

float __ZUNf90_log10f(float xs)
{
    double x = xs;
    double special;
    if (log_special(x, &special)) return float(special);
    return float(log_double_in_single_form(x) * LOG10_E);
}

float __ZUNf90_powf(float x, float y)
{
    uint32_t ux = bits(x);
    uint32_t uy = bits(y);
    uint32_t ay = uy & MAGNITUDE_F;
    if (is_nan(x) || is_nan(y)) return x + y;
    if (is_negative(x) && ux != NEGATIVE_ZERO_F) return INFINITE_F + -INFINITE_F;
    if (ux == ONE_F) return not_finite(y) ? y - y : 1.0f;
    if (ay == 0) {
        if ((ux & MAGNITUDE_F) == 0) return y / x;
        if (ux == EXPONENT_FIELD_F) return x * y;
        return 1.0f;
    }
    if (uy == ONE_F) return x;
    bool x_zero = (ux & MAGNITUDE_F) == 0;
    if (ay >= TWO_TO_32_F) {
        if (!is_negative(y)) {
            if (x_zero) return 0.0f;
            if (x < 1) return ay == EXPONENT_FIELD_F ? 0.0f : TINY_F * TINY_F;
            return ay == EXPONENT_FIELD_F ? y : HUGE_F * HUGE_F;
        }
        // Such y are even integers: a zero of either sign gives +infinity,
        // with division by zero also for y = -infinity (where |y|/x would
        // raise nothing).
        if (x_zero) return 1 / std::fabs(x);
        if (x < 1) return HUGE_F * HUGE_F;
        if (ay == EXPONENT_FIELD_F || ux == EXPONENT_FIELD_F) return 0.0f;
        return TINY_F * TINY_F;
    }
    if (ux == 0) return is_negative(y) ? 1 / x : 0.0f;
    if (ux == NEGATIVE_ZERO_F) {
        int e = exponent_field(y) - 127;
        bool odd = false;
        if (e >= 0 && e <= 23) {
            uint32_t units = HIDDEN_BIT_F >> e;
            uint32_t significand = (uy & FRACTION_FIELD_F) | HIDDEN_BIT_F;
            odd = (significand & (units - 1)) == 0 && (significand & units) != 0;
        }
        if (!is_negative(y)) return odd ? -0.0f : 0.0f;
        return odd ? 1 / x : -1 / x;
    }
    if (ux == EXPONENT_FIELD_F) return is_negative(y) ? 0.0f : x;
    if (ay <= AT_MOST_2_TO_M34_F) return 1 + y;
    return float(std::exp2(std::log2(double(x)) * double(y)));
}

float __ZUNf90_sqrtf(float x) { return std::sqrt(x); }

double __ZUNf90_atan(double x) { return std::atan(x); }

double __ZUNf90_atan2(double y, double x) { return std::atan2(y, x); }

double __ZUNf90_pow(double x, double y) { return std::pow(x, y); }

}
