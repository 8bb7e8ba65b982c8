// ASIN and ACOS of single and double reals, ATAN and ATAN2 of singles.
//
// ASIN and ACOS share one rational R(w) = w P(w)/Q(w) for asin a = a +
// a R(a*a) on |a| < 0.5; from 0.5 on they use asin a = pi/2 - 2 asin s with
// s = sqrt((1 - a)/2), the square root split into a 32-bit head sh and the
// correction c = (w - sh*sh)/(s + sh) so that 2s is carried to more than
// double precision, and pi/2 as its double plus the low part.  The single
// forms do the same in single arithmetic with a shorter R and a 16-bit
// head, widening to double where the last subtraction would cancel.
//
// ATAN of a single works in double: the argument is moved to one of five
// intervals around 0, 0.5, 1, 1.5 and infinity by the tangent addition
// formula, and a rational in t**2 gives atan t.  ATAN2 of singles divides
// the smaller by the larger magnitude, takes atan(c/256) for the nearest
// c/256 from a table and a short series for the rest, and places the
// result in its quadrant.  Out-of-domain arguments make their NaN as 0/0
// of a static zero so that invalid is signalled.

#include "zunf90.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "real_math.h"

namespace {

#include "real_tables.inc"

using namespace real_math;

constexpr double PI = 3.141592653589793;
constexpr double PI_BY_2 = 1.5707963267948966;
constexpr double QUARTER_PI = 0.7853981633974483;
constexpr double PI_BY_2_LOW = double_from(PI_BY_2_LOW_UP);
constexpr float PI_BY_2F = float_from(PI_BY_2_F);
constexpr float PI_BY_4F = float_from(PI_BY_4_DOWN_F);
constexpr float PI_BY_2_LOW_F = 7.5497894e-8f;
constexpr float PI_F = 3.1415927f;

// Indexed by the sign bit of y.
constexpr float SIGNED_PI_F[2] = {PI_F, -PI_F};
constexpr float SIGNED_PI_BY_2_F[2] = {PI_BY_2F, -PI_BY_2F};
constexpr float SIGNED_ZERO_F[2] = {0.0f, -0.0f};
constexpr float SIGNED_TINY_F[2] = {1e-30f, -1e-30f};

constexpr double TWO_TO_26 = 67108864.0;
constexpr double TWO_TO_M19 = 1.9073486328125e-06;
constexpr double TWO_TO_100 = 1.2676506002282294e30;
constexpr double TWO_TO_M100 = 7.888609052210118e-31;

const volatile double ZERO = 0.0;

double asin_rational(double w)
{
    double p = 0.22748583555693502 +
               w * (-0.4450172168676356 +
                    w * (0.27555817525693765 +
                         w * (-0.054998980923568586 + w * (0.0010924269723507467 + w * 4.82901920344787e-5))));
    double q = 1.3649150133416104 +
               w * (-3.2843150572095867 + w * (2.76568859157271 + w * (-0.9436391370324927 + w * 0.10586942208720437)));
    return (w * p) / q;
}

float asin_rational_single(float w)
{
    return (w * (0.1841616f + w * (-0.05652987f + w * (-0.013381929f + w * -0.0039613745f)))) /
           (1.1049696f + w * -0.8364113f);
}

int unbiased_exponent(double x) { return exponent_field(x) - 1023; }
int unbiased_exponent(float x) { return exponent_field(x) - 127; }

// x unchanged; the integer conversion signals inexact for x != 0.
template <typename Real> Real itself_inexactly(Real x)
{
    volatile Real v = x;
    volatile int32_t truncated = int32_t(v);
    (void)truncated;
    return x;
}

} // namespace

extern "C" {

double __ZUNf90_asind(double x)
{
    int e = unbiased_exponent(x);
    if (e < -28) return itself_inexactly(x);
    if (e >= 0) {
        volatile double v = x;
        if (x == 1) return v * 1e-30 + PI_BY_2;
        if (x == -1) return v * 1e-30 - PI_BY_2;
        if (is_nan(x)) return x + x;
        return 0.0 / ZERO;
    }
    double a = std::fabs(x);
    double result;
    if (e < -1) {
        result = a + a * asin_rational(a * a);
    } else {
        double w = (1 - a) * 0.5;
        double s = std::sqrt(w);
        double sh = low_bits_cleared(s, 32);
        double c = (w - sh * sh) / (s + sh);
        result = QUARTER_PI - (((2 * s) * asin_rational(w) - (-2 * c + PI_BY_2_LOW)) - (-2 * sh + QUARTER_PI));
    }
    return is_negative(x) ? -result : result;
}

double __ZUNf90_acosd(double x)
{
    int e = unbiased_exponent(x);
    if (e <= -57) {
        volatile double v = x;
        if (magnitude(x) == 0) return PI_BY_2 + 1e-30 * (v + 1.0);
        return PI_BY_2 + v;
    }
    if (e >= 0) {
        volatile double v = x;
        if (x == 1) return 0.0;
        if (x == -1) return v * 1e-30 + PI;
        if (is_nan(x)) return x + x;
        return 0.0 / ZERO;
    }
    if (e < -1) return PI_BY_2 - (x - (PI_BY_2_LOW - asin_rational(x * x) * x));
    double w = (1 - std::fabs(x)) * 0.5;
    double s = std::sqrt(w);
    double r = asin_rational(w);
    if (x > 0) {
        double sh = low_bits_cleared(s, 32);
        double c = (w - sh * sh) / (s + sh);
        return 2 * sh + ((2 * s) * r + 2 * c);
    }
    return ((s * r - PI_BY_2_LOW) + s) * -2 + PI;
}

float __ZUNf90_asinf(float x)
{
    int e = unbiased_exponent(x);
    if (e < -14) return itself_inexactly(x);
    if (e >= 0) {
        volatile float v = x;
        if (x == 1) return v * 1e-30f + PI_BY_2F;
        if (x == -1) return v * 1e-30f - PI_BY_2F;
        if (is_nan(x)) return x + x;
        return float(0.0 / ZERO);
    }
    float a = std::fabs(x);
    float result;
    if (e < -1) {
        result = a + a * asin_rational_single(a * a);
    } else {
        float w = (1 - a) * 0.5f;
        float s = std::sqrt(w);
        float sh = low_bits_cleared(s, 16);
        float c = (w - sh * sh) / (s + sh);
        result = PI_BY_4F - (((2 * s) * asin_rational_single(w) - (-2 * c + PI_BY_2_LOW_F)) - (-2 * sh + PI_BY_4F));
    }
    return is_negative(x) ? -result : result;
}

float __ZUNf90_acosf(float x)
{
    int e = unbiased_exponent(x);
    if (e < -26) {
        volatile float v = x;
        return v + PI_BY_2F;
    }
    if (e >= 0) {
        volatile double v = x;
        if (x == 1) return 0.0f;
        if (x == -1) return float(v * 1e-30 + PI);
        if (is_nan(x)) return x + x;
        return float(0.0 / ZERO);
    }
    if (e < -1) {
        float r = asin_rational_single(x * x);
        double xd = x;
        return float(PI_BY_2 - (xd - (PI_BY_2_LOW - double(r) * xd)));
    }
    float w = (1 - std::fabs(x)) * 0.5f;
    float s = std::sqrt(w);
    float r = asin_rational_single(w);
    if (x > 0) {
        float sh = low_bits_cleared(s, 16);
        float c = (w - sh * sh) / (s + sh);
        return 2 * sh + ((2 * s) * r + 2 * c);
    }
    double sd = s;
    return float((sd + (sd * double(r) - PI_BY_2_LOW)) * -2 + PI);
}

float __ZUNf90_atanf(float xs)
{
    double x = xs;
    double a = std::fabs(x);
    uint64_t ab = magnitude(x);
    double t;
    double base;
    if (ab >= bits(1.1875) && ab < bits(2.4375)) {
        t = (a - 1.5) / (1 + 1.5 * a);
        base = 0.982793723247329;  // atan 1.5
    } else if (ab > bits(TWO_TO_26)) {
        if (is_nan(x)) return xs + xs;
        // +-pi/2 plus a tiny of the same sign: the same single, inexact.
        volatile float h = SIGNED_PI_BY_2_F[is_negative(xs)];
        return h + SIGNED_TINY_F[is_negative(xs)];
    } else if (ab >= bits(2.4375)) {
        t = -1 / a;
        base = PI_BY_2;
    } else if (ab < bits(TWO_TO_M19)) {
        volatile double v = x;
        volatile double inexact = v + 1e66;
        (void)inexact;
        return xs;
    } else if (ab < bits(0.4375)) {
        t = a;
        base = 0;
    } else if (ab < bits(0.6875)) {
        t = (2 * a - 1) / (2 + a);
        base = 0.4636476090008061;  // atan 0.5
    } else {
        t = (a - 1) / (1 + a);
        base = QUARTER_PI;
    }
    double z = t * t;
    double result = base - (((t * z) * (0.2965285988192392 + z * (0.19232454640210858 + z * 0.004706779342861492))) /
                                (0.8895857968624323 + z * (1.1107249999539954 + z * 0.2993096999596597)) -
                            t);
    return float(is_negative(xs) ? -result : result);
}

float __ZUNf90_atan2f(float ys, float xs)
{
    double y = ys;
    double x = xs;
    int sy = is_negative(ys);
    if (not_finite(xs)) {
        if (is_nan(xs) || is_nan(ys)) return xs + ys;
        if (not_finite(ys)) return xs / ys;
        return is_negative(xs) ? SIGNED_PI_F[sy] : SIGNED_ZERO_F[sy];
    }
    if (not_finite(ys)) {
        if (is_nan(ys)) return ys + ys;
        return SIGNED_PI_BY_2_F[sy];
    }
    if (magnitude(ys) == 0) {
        if (magnitude(xs) == 0) return xs / ys;
        return is_negative(xs) ? SIGNED_PI_F[sy] : ys;
    }
    if (magnitude(xs) == 0) return SIGNED_PI_BY_2_F[sy];
    int d = exponent_field(y) - exponent_field(x);
    if (d >= 27) return SIGNED_PI_BY_2_F[sy];
    if (d <= -14 && x > 0) {
        if (d <= -151) return SIGNED_ZERO_F[sy];
        if (d <= -127) return float(((y * TWO_TO_100) / x) * TWO_TO_M100);
        return ys / xs;
    }
    if (d <= -27 && x < 0) return SIGNED_PI_F[sy];
    double ax = std::fabs(x);
    double ay = std::fabs(y);
    double lo = ay < ax ? ay : ax;
    double hi = ay < ax ? ax : ay;
    double u = lo / hi;
    double v;
    if (u > 0.0625) {
        int32_t c = int32_t(u * 256 + 0.5);
        double t = (lo * 256 - c * hi) / (hi * 256 + c * lo);
        v = (t + atan_jby256[c - 16]) + ((t * t) * t) * -0.33333333333224097;
    } else if (u >= 0.0001) {
        double u2 = u * u;
        v = u - (0.3333333333333317 - (-0.1428571356180717 * u2 + 0.19999999999393223) * u2) * (u2 * u);
    } else {
        v = u;
    }
    if (ay > ax) v = PI_BY_2 - v;
    if (x < 0) v = PI - v;
    if (y < 0) v = -v;
    return float(v);
}

}
