// SINH, COSH and TANH of single and double reals.
//
// COSH is e**a/2 + e**-a/2 formed as h + 0.25/h from h = e**a/2, the
// table-driven exponential step (a private copy of the one of EXP) scaled
// by 2**(M-1), or a Taylor sum below 2**-4.  SINH below 36.12 (where e**-a
// stops mattering) splits a = n + f with n an integer up to 36 and forms
// sinh n cosh f + cosh n sinh f from tables of sinh n and cosh n (lead of
// 26 bits plus tail) and series for cosh f - 1 and sinh f - f; from there
// on it is e**a/2.  TANH is a rational up to 1 and 1 - 2/(e**2a + 1)
// beyond, saturating at 20 (10 in single).  The single SINH and COSH work
// in double and round once; the single TANH works in single arithmetic.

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
constexpr double E2 = 0.16666666666526087, E3 = 0.04166666666622608, E4 = 0.008333367984342196,
                 E5 = 0.001388894908637772;
// 1/k! for k = 10 down to 1.
constexpr double TAYLOR[10] = {2.755731922398589e-7, 2.7557319223985893e-6, 2.48015873015873e-5,
                               0.0001984126984126984, 0.001388888888888889, 0.008333333333333333,
                               0.041666666666666664, 0.16666666666666666, 0.5, 1.0};
constexpr double SINGLE_HUGE = 3.4028234663852886e38;

const volatile double HUGE_D = DBL_MAX;
const volatile float HUGE_F = FLT_MAX;

// Indexed by the sign bit.
constexpr float SIGN_FACTOR_F[2] = {1.0f, -1.0f};

// e**a times 2**-shift for a >= 0 below the overflow limits: Tang's step,
// the scale applied in two factors when 2**(M - shift) is not normal or
// when `two_factors` asks for it.
double scaled_exponential(double a, int shift, bool two_factors)
{
    double product = a * INV_LN2_BY_32;
    int32_t n = int32_t(product + (product < 0 ? -0.5 : 0.5));
    int32_t j = n & 31;
    int32_t m = (n - j) / 32 - shift;
    double dn = n;
    double r1 = a - dn * LN2_BY_32_HEAD;
    double r2 = -dn * LN2_BY_32_TAIL;
    double r = r1 + r2;
    double q = ((r * r) * (0.5 + r * (E2 + r * (E3 + r * (E4 + r * E5)))) + r2) + r1;
    double lead = two_to_jby32_lead_table[j];
    double trail = two_to_jby32_trail_table[j];
    double s = ((q * (lead + trail)) + trail) + lead;
    if (!two_factors && m >= -1022 && m <= 1023) return s * two_to(m);
    int32_t m2 = m / 2;
    return two_to(m - m2) * (two_to(m2) * s);
}

double half_exponential(double a) { return scaled_exponential(a, 1, false); }

float exponential_single(float a)
{
    float product = a * INV_LN2_BY_32_F;
    int32_t n = int32_t(product + (product < 0 ? -0.5f : 0.5f));
    int32_t j = n & 31;
    int32_t m = (n - j) / 32;
    float dn = float(n);
    float r1 = a - dn * LN2_BY_32_HEAD_F;
    float r2 = -dn * LN2_BY_32_TAIL_F;
    float r = r1 + r2;
    float q = ((r * r) * (0.5f + r * 0.16666667f) + r2) + r1;
    float lead = two_to_jby32_lead_table_f[j];
    float trail = two_to_jby32_trail_table_f[j];
    float s = ((q * (lead + trail)) + trail) + lead;
    return s * two_to_f(m);
}

// cosh f - 1 and sinh f - f for 0 <= f < 1.
double cosh_minus_one(double f)
{
    double z = f * f;
    return z * (0.5 + z * (0.04166666666666609 +
                           z * (0.0013888888888981485 +
                                z * (2.4801587246062242e-5 +
                                     z * (2.755733507560166e-7 + z * (2.0874434983147137e-9 + z * 1.1639213881721737e-11))))));
}

double sinh_minus_f(double f)
{
    double z = f * f;
    return (f * z) * (0.16666666666666666 +
                      z * (0.008333333333333299 +
                           z * (0.0001984126984132424 +
                                z * (2.7557319191363643e-6 +
                                     z * (2.5052117699413348e-8 + z * (1.605767931219399e-10 + z * 7.746188980094184e-13))))));
}

double tanh_rational(double a)
{
    double z = a * a;
    double p, q;
    if (a < 0.9) {
        p = -0.27403042465617977 +
            z * (-0.017601634900304468 + z * (-0.0002000476210719095 + z * -1.4207792637883471e-8));
        q = 0.8220912739685393 + z * (0.3816414142883289 + z * (0.020156216602693764 + z * 0.00020911402625291644));
    } else {
        p = -0.2277938706590883 +
            z * (-0.014617304728873168 + z * (-0.00016559704390354995 + z * -1.154758789961434e-8));
        q = 0.6833816119772959 + z * (0.3172045589772944 + z * (0.016735877546189656 + z * 0.00017307605012622596));
    }
    return a + ((a * z) * p) / q;
}

float tanh_rational_single(float a)
{
    float z = a * a;
    float p, q;
    if (a < 0.9f) {
        p = -0.28192806f + z * (-0.0014628356f + z * 4.891631e-5f);
        q = 0.8457842f + z * 0.3427018f;
    } else {
        p = -0.24069859f + z * (-0.0012325644f + z * 3.827535e-5f);
        q = 0.7220974f + z * 0.29252908f;
    }
    return a + ((a * z) * p) / q;
}

} // namespace

extern "C" {

double __ZUNf90_coshd(double x)
{
    uint64_t ab = magnitude(x);
    double a = double_from(ab);
    if (ab < TWO_TO_M28) {
        if (ab == 0) return 1.0;
        volatile double v = x;
        volatile double sum = v + 1.0;  // inexact
        return sum > 0 ? 1.0 : 1.0;
    }
    if (not_finite(x)) return a + a;
    if (ab >= HALF_EXP_OVERFLOW) return a * HUGE_D;
    double h;
    if (ab >= TWO_TO_M4) {
        h = half_exponential(a);
    } else {
        double t = TAYLOR[0];
        for (int k = 1; k < 10; ++k) t = TAYLOR[k] + a * t;
        h = 0.5 + (0.5 * a) * t;
    }
    return 0.25 / h + h;
}

float __ZUNf90_coshf(float xs)
{
    double x = xs;
    uint64_t ab = magnitude(x);
    double a = double_from(ab);
    if (ab < TWO_TO_M28) {
        if (ab == 0) return 1.0f;
        volatile double tiny = 1e-300;
        return float(tiny + 1.0);
    }
    if (not_finite(x)) return float(a + a);
    if (ab >= HYPERBOLIC_OVERFLOW_F) {
        volatile float big = float(a * SINGLE_HUGE);
        return big * HUGE_F;
    }
    double h;
    if (ab < TWO_TO_M4)
        h = 0.5 + (0.5 * a) * (1 + a * (0.5 + a * (0.16666666666666666 +
                                                 a * (0.041666666666666664 + a * 0.008333333333333333))));
    else
        h = half_exponential(a);
    return float(0.25 / h + h);
}

double __ZUNf90_sinhd(double x)
{
    uint64_t ab = magnitude(x);
    double a = double_from(ab);
    if (ab < TWO_TO_M28) {
        if (ab == 0) return x;
        volatile double v = x;
        volatile double sum = v + 1.0;  // inexact
        double one = sum > 0.5 ? 1.0 : 1.0;
        return x * one;
    }
    if (not_finite(x)) return x + x;
    if (ab >= HALF_EXP_OVERFLOW) {
        volatile double v = x;
        return 1e300 * (v * 1e300);
    }
    double result;
    if (ab >= SINH_EXP_ONLY) {
        result = half_exponential(a);
    } else {
        int n = int(a);
        double f = a - n;
        double fh = low_bits_cleared(f, 27);
        double c = cosh_minus_one(f);
        double g = (f - fh) + sinh_minus_f(f);
        double sl = sinh_lead[n], st = sinh_tail[n], cl = cosh_lead[n], ct = cosh_tail[n];
        result = ((cl * fh) + (c * sl + ((((ct * fh) + (st * c + g * ct)) + st) + cl * g))) + sl;
    }
    return is_negative(x) ? -result : result;
}

float __ZUNf90_sinhf(float xs)
{
    double x = xs;
    uint64_t ab = magnitude(x);
    double a = double_from(ab);
    if (ab <= TWO_TO_M14_BELOW) return xs;
    if (not_finite(x)) return xs;
    if (ab >= HYPERBOLIC_OVERFLOW_F) {
        volatile float v = xs;
        return v * FLT_MAX;
    }
    double result;
    if (ab >= SINH_EXP_ONLY) {
        result = half_exponential(a);
    } else {
        int n = int(a);
        double f = a - n;
        double second = (f + sinh_minus_f(f)) * cosh_lead_single[n];
        result = (1 + cosh_minus_one(f)) * sinh_lead_single[n] + second;
    }
    return float(is_negative(x) ? -result : result);
}

double __ZUNf90_tanhd(double x)
{
    uint64_t ab = magnitude(x);
    double a = double_from(ab);
    if (ab < TWO_TO_M28) {
        volatile double v = x;
        volatile double inexact = 1e300 + v;
        (void)inexact;
        return x;
    }
    if (is_nan(x)) return x + x;
    double result;
    if (ab > bits(20.0)) {
        volatile double v = x;
        volatile double inexact = v + 1e-300;
        (void)inexact;
        result = 1.0;
    } else if (ab <= bits(1.0)) {
        result = tanh_rational(a);
    } else {
        double e = scaled_exponential(2 * a, 0, true);
        result = -2 / (e + 1) + 1;
    }
    return is_negative(x) ? -result : result;
}

float __ZUNf90_tanhf(float x)
{
    uint32_t ab = magnitude(x);
    if (ab < TWO_TO_M13_F) {
        volatile double v = x;
        volatile double inexact = v + 1e30;
        (void)inexact;
        return x;
    }
    if (is_nan(x)) return x + x;
    float sign = SIGN_FACTOR_F[is_negative(x)];
    float a = x * sign;
    float result;
    if (a > 10.0f) {
        result = 1.0f;
    } else if (a <= 1.0f) {
        result = tanh_rational_single(a);
    } else {
        float e = exponential_single(2 * a);
        result = -2 / (e + 1) + 1;
    }
    return sign * result;
}

}
