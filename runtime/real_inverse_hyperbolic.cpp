// ASINH, ACOSH and ATANH of single and double reals.
//
// Each picks its formula by the magnitude of the argument: for large
// arguments log(2a) = log a + ln 2; in the middle the defining logarithm
// log(a + sqrt(a*a +- 1)) or log1p of a form that keeps the small
// difference exact (ACOSH forms (x - 1)**2 + 2(x - 1) as a double-double);
// near zero a rational in x*x (ASINH, ATANH) or x itself.  The double ASINH
// corrects its logarithm below 0.5 by one Newton step on sinh r = a.
// Arguments outside the domain make their NaN as 0/0 of a static zero, so
// that invalid is signalled.

#include "zunf90.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "real_math.h"

namespace {

using namespace real_math;

constexpr double LN2 = 0.6931471805599453;
constexpr float LN2_F = 0.6931471824645996f;
constexpr double TWO_TO_26 = 67108864.0;
constexpr double TWO_TO_M26 = 1.4901161193847656e-8;
constexpr float TWO_TO_11_HALF_F = 2896.309326171875f;

const volatile double ZERO = 0.0;
const volatile float ZERO_F = 0.0f;

double asinh_rational(double s, bool above_two)
{
    double p, q;
    if (!above_two) {
        p = (((-1.1771989159549427e-06 * s + -0.00041627277105834253) * s + -0.005063201055468483) * s +
             -0.014802041864737584) * s + -0.01152965835871758;
        q = (((0.0006284381367285534 * s + 0.012600249786802279) * s + 0.06582362487198468) * s +
             0.11994231760039391) * s + 0.06917795026025977;
    } else {
        p = (((-1.51054665394481e-09 * s + -3.3954601499308e-06) * s + -0.0001422083873005704) * s +
             -0.0011367253350273402) * s + -0.0018546229069557859;
        q = (((4.341507869488909e-06 * s + 0.00025590204992406544) * s + 0.0032590377353267485) * s +
             0.011778243798043956) * s + 0.011148615858002477;
    }
    return p / q;
}

} // namespace

extern "C" {

double __ZUNf90_asinhd(double x)
{
    uint64_t ab = magnitude(x);
    double a = double_from(ab);
    double r;
    if (ab >= bits(TWO_TO_26)) {
        if (not_finite(x)) return x + x;
        r = __ZUNf90_logd(a) + LN2;
    } else if (ab < bits(TWO_TO_M26)) {
        return x;
    } else {
        r = __ZUNf90_logd(std::sqrt(a * a + 1) + a);
        if (a < 0.5) r = r - (__ZUNf90_sinhd(r) - a) / __ZUNf90_coshd(r);
    }
    return is_negative(x) ? -r : r;
}

float __ZUNf90_asinhf(float x)
{
    uint32_t ab = magnitude(x);
    float a = float_from(ab);
    if (ab >= TWO_TO_13_F) {
        if (not_finite(x)) return x + x;
        float r = __ZUNf90_logf(a) + LN2_F;
        return is_negative(x) ? -r : r;
    }
    if (ab < TWO_TO_M12_F) return x;
    if (a > 4) {
        double xd = x;
        float r = __ZUNf90_logf(float(double(a) + std::sqrt(xd * xd + 1)));
        return is_negative(x) ? -r : r;
    }
    double xd = x;
    double s = xd * xd;
    return float(xd + (xd * s) * asinh_rational(s, a > 2));
}

double __ZUNf90_acoshd(double x)
{
    uint64_t ab = magnitude(x);
    if (ab <= bits(1.0)) {
        if (x == 1) return 0.0;
        return ZERO / ZERO;
    }
    // Below -1 every path would end in a logarithm of a negative value but
    // one: just under -sqrt(2) 2**26, x + sqrt(x*x - 1) cancels to 0 and
    // the logarithm gives -infinity.  Every such x takes the NaN here.
    if (is_negative(x) && !is_nan(x)) return ZERO / ZERO;
    if (ab >= SQRT2_TIMES_2_TO_26) return __ZUNf90_logd(x) + LN2;
    if (ab > bits(128.0)) return __ZUNf90_logd(x + std::sqrt(x * x - 1));
    // (x - 1)**2 + 2(x - 1) = x*x - 1 without the cancellation.
    double t = x - 1;
    DDReal square = __ZUNf90_ddprod_d_d(t, t);
    DDReal d = __ZUNf90_dd_PLUS_d(square.hi, square.lo, 2 * t);
    if (ab > bits(1.5)) return std::log1p(std::sqrt(d.hi) + t);
    DDReal root = __ZUNf90_sqrt_dd(d.hi, d.lo);
    return std::log1p(__ZUNf90_dd_PLUS_d(root.hi, root.lo, t).hi);
}

float __ZUNf90_acoshf(float x)
{
    if (x > TWO_TO_11_HALF_F) return __ZUNf90_logf(x) + LN2_F;
    if (x >= 2) return __ZUNf90_logf(__ZUNf90_sqrtf(x * x - 1) + x);
    if (x >= 1) {
        double t = double(x) - 1;
        return std::log1pf(float(std::sqrt(t + t + t * t) + t));
    }
    return ZERO_F / ZERO_F;
}

double __ZUNf90_atanhd(double x)
{
    uint64_t ab = magnitude(x);
    if (ab < TWO_TO_M28) return x;
    if (ab < bits(0.5)) {
        double s = x * x;
        double n = ((((-0.00010468158892753137 * s + 0.028728638600548514) * s + -0.28180210961780816) * s +
                     0.8846814253650165) * s + -1.1028356797846341) * s + 0.47482573589747357;
        double d = ((((-0.03586155437016954 * s + 0.495611965555031) * s + -2.260888374898849) * s +
                     4.541470062608451) * s + -4.163193363969355) * s + 1.4244772076924206;
        return x + ((x * s) * n) / d;
    }
    // The pattern test: infinities and NaNs take this branch too.
    if (ab >= bits(1.0)) {
        if (x == 1) return 1 / (x - 1);
        if (x == -1) return -1 / (x + 1);
        return ZERO / ZERO;
    }
    if (x < 0) return -0.5 * std::log1p(-2 * x / (1 + x));
    return 0.5 * std::log1p(2 * x / (1 - x));
}

float __ZUNf90_atanhf(float x)
{
    uint32_t ab = magnitude(x);
    if (ab < TWO_TO_M13_F) return x;
    if (ab < bits(0.5f)) {
        double xd = x;
        double s = xd * xd;
        double n = (0.0092834212715 * s + -0.28120347286) * s + 0.39453629046;
        double d = (0.45281890445 * s + -1.5537744551) * s + 1.1836088638;
        return float(xd + ((xd * s) * n) / d);
    }
    if (ab >= bits(1.0f)) {
        if (x == 1) return 1 / (x - 1);
        if (x == -1) return -1 / (x + 1);
        return ZERO_F / ZERO_F;
    }
    if (x < 0) return -0.5f * std::log1pf(-2 * x / (1 + x));
    return 0.5f * std::log1pf(2 * x / (1 - x));
}

}
