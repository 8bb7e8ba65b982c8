// Double-double ASIN, ACOS, ATAN and ATAN2.
//
// Each takes a double seed y0 (the library's double arcsine or arccosine,
// or atan/atan2 of the high words) and refines it with one Newton step on
// the double-double sine, cosine or tangent at (y0, 0), the derivative in
// double precision.  ASIN and ACOS switch at |x| = 0.866 to
// asin |x| = acos sqrt(1 - x*x) and acos |x| = 2 asin sqrt((1 - |x|)/2),
// which keep the step well conditioned near +-1.
//
// ATAN of |x| > 1 is taken as +-pi/2 - atan(1/x), the step made on 1/x:
// the seed of a huge argument would otherwise sit at the double nearest
// pi/2, where the step's error grows with the tangent, and ATAN(+-Inf) is
// +-pi/2.  ATAN2 treats ratios beyond 1 the same way, through
// atan2(y, x) = +-pi/2 - atan(x/y) about the axis the seed points to.
// All tests look at the high words.

#include "zunf90.h"

#include <cmath>
#include <cstdint>

#include "double_double_inline.h"

namespace {

using namespace dd_inline;

constexpr double SWITCH = 0.866;
constexpr DDReal PI = {3.141592653589793, 1.2246467991473532e-16};
constexpr DDReal HALF_PI = {1.5707963267948966, 6.123233995736766e-17};
constexpr double TWO_TO_MINUS_100 = 0x1p-100;

DDReal divide(DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal divide(DDReal a, double b) { return divide_d(a.hi, a.lo, b); }
DDReal sqrt_of(DDReal a) { return __ZUNf90_sqrt_dd(a.hi, a.lo); }

// (sqrt(-|h|), +0): the NaN of an argument beyond +-1, raising invalid.
DDReal out_of_domain(double h)
{
    volatile double v = -std::fabs(h);
    return DDReal{std::sqrt(v), 0.0};
}

// The Newton step on tan y = v at the seed y0: y0 - (tan y0 - v) cos**2 y0.
DDReal atan_step(double y0, DDReal v)
{
    double c = __ZUNf90_cosd(y0);
    DDReal t = __ZUNf90_tan_dd(y0, 0.0);
    DDReal d = times(minus(t, v), c * c);
    return plus(negated(d), y0);
}

// atan(v) for |v.hi| <= 1, or NaN.
DDReal atan_small(DDReal v) { return atan_step(__ZUNf90_atan(v.hi), v); }

} // namespace

extern "C" {

DDReal __ZUNf90_asin_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    double ax = std::fabs(xh);
    if (ax < SWITCH) {
        double y0 = __ZUNf90_asind(xh);
        DDReal d = minus(x, __ZUNf90_sin_dd(y0, 0.0));
        return plus(divide(d, __ZUNf90_cosd(y0)), y0);
    }
    if (ax > 1) return out_of_domain(xh);
    if (xh != xh) return x;
    DDReal sq = squared(x);
    DDReal t = sqrt_of(plus(negated(sq), 1.0));
    double y0 = __ZUNf90_acosd(t.hi);
    DDReal d = minus(__ZUNf90_cos_dd(y0, 0.0), t);
    DDReal y = plus(divide(d, __ZUNf90_sind(y0)), y0);
    return xh < 0 ? negated(y) : y;
}

DDReal __ZUNf90_asin_dd_arg(const DDReal *x) { return __ZUNf90_asin_dd(x->hi, x->lo); }

DDReal __ZUNf90_acos_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (xh < -1 || xh > 1) return out_of_domain(xh);
    if (xh != xh) return x;
    if (std::fabs(xh) < SWITCH) {
        double y0 = __ZUNf90_acosd(xh);
        DDReal d = minus(__ZUNf90_cos_dd(y0, 0.0), x);
        return plus(DDReal{y0, 0.0}, divide(d, __ZUNf90_sind(y0)));
    }
    DDReal v = xh > 0 ? negated(x) : x;
    DDReal t = sqrt_of(plus(DDReal{v.hi * 0.5, v.lo * 0.5}, 0.5));
    double y0 = __ZUNf90_asind(t.hi);
    DDReal d = minus(__ZUNf90_sin_dd(y0, 0.0), t);
    DDReal y = minus(DDReal{y0, 0.0}, divide(d, __ZUNf90_cosd(y0)));
    DDReal z{2 * y.hi, 2 * y.lo};
    return xh >= 0 ? z : minus(PI, z);
}

DDReal __ZUNf90_acos_dd_arg(const DDReal *x) { return __ZUNf90_acos_dd(x->hi, x->lo); }

DDReal __ZUNf90_atan_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (!(std::fabs(xh) > 1)) return atan_small(x);   // also NaN
    DDReal inverse = __ZUNf90_dd_reciprocal(xh, xl);
    DDReal a = atan_small(inverse);
    return xh > 0 ? minus(HALF_PI, a) : minus(negated(HALF_PI), a);
}

DDReal __ZUNf90_atan_dd_arg(const DDReal *x) { return __ZUNf90_atan_dd(x->hi, x->lo); }

DDReal __ZUNf90_atan2_dd(double yh, double yl, double xh, double xl)
{
    DDReal y{yh, yl};
    DDReal x{xh, xl};
    if (yh == 0) {
        if (xh == 0) {
            volatile double n = xh;
            return DDReal{n / yh, 0.0};
        }
        if (xh < 0) return std::signbit(yh) ? negated(PI) : PI;
        return y;
    }
    if (xh == 0 || std::fabs(xh) < std::fabs(yh) * TWO_TO_MINUS_100)
        return std::signbit(yh) ? negated(HALF_PI) : HALF_PI;
    double y0 = __ZUNf90_atan2(yh, xh);
    if (std::fabs(yh) > std::fabs(xh)) {
        // The seed points near the y axis: atan2 = +-pi/2 - atan(x/y),
        // the sign that of y.
        DDReal a = atan_small(divide(x, y));
        return std::signbit(yh) ? minus(negated(HALF_PI), a) : minus(HALF_PI, a);
    }
    double c = __ZUNf90_cosd(y0);
    DDReal r = divide(y, x);
    DDReal t = __ZUNf90_tan_dd(y0, 0.0);
    return minus(DDReal{y0, 0.0}, times(minus(t, r), c * c));
}

DDReal __ZUNf90_atan2_dd_arg(const DDReal *y, const DDReal *x)
{
    return __ZUNf90_atan2_dd(y->hi, y->lo, x->hi, x->lo);
}

} // extern "C"
