// Double-double ASINH, ACOSH and ATANH by the logarithmic formulas.
//
// ASINH: log(v + sqrt(v*v + 1)) with one Newton step on sinh y = v below
// 0.5, where the logarithm's argument is near 1 and its sum loses bits;
// log|x| + ln 2 from 2**53 on.  ACOSH: log(x + sqrt(x - 1) sqrt(x + 1)),
// log 2x from 1e35 on and log x + ln 2 from HUGE/4 on, so that no step
// overflows; below 1 + 2**-6 the series of acosh(1 + t)/sqrt(2t), since
// there the logarithm's argument is 1 plus little and its rounding would
// cost the result what it is below 1.  Infinite arguments are returned
// as they are (the logarithm's sum with ln 2 would make a NaN of them).  ATANH: the odd rational fit x + x**3 P(x*x)/Q(x*x) below 0.5,
// else log((1 + x)/(1 - x))/2; its domain tests use the whole
// double-double, the others the high word.

#include "zunf90.h"

#include <cmath>
#include <cstdint>

#include "double_double_inline.h"

namespace {

#include "dd_hyperbolic_coefficients.inc"

using namespace dd_inline;

constexpr double TWO_TO_MINUS_53 = 0x1p-53;
constexpr double TWO_TO_53 = 0x1p53;
constexpr double ASINH_NEWTON_BELOW = 0.5;
constexpr double ACOSH_SERIES_BELOW = 1 + 0x1p-6;
constexpr double ACOSH_DOUBLED_FROM = 1.0e35;
constexpr double ACOSH_QUARTER_HUGE = 4.4942328371557893e307;
constexpr double ATANH_TINY = 1.0e-17;
constexpr double ATANH_FIT_BELOW = 0.5;
constexpr DDReal LN2 = {0.6931471805599453, 2.3190468138462996e-17};

// Never written: ACOSH's NaN is zero/zero made at run time.
volatile double zero = 0.0;

DDReal divide(DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal sqrt_of(DDReal a) { return __ZUNf90_sqrt_dd(a.hi, a.lo); }
DDReal log_of(DDReal a) { return __ZUNf90_log_dd(a.hi, a.lo); }

} // namespace

extern "C" {

DDReal __ZUNf90_asinh_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    double ax = std::fabs(xh);
    if (ax < TWO_TO_MINUS_53 || ax == INFINITY) return x;   // the infinities as they are
    DDReal v = xh < 0 ? negated(x) : x;
    DDReal y;
    if (ax >= TWO_TO_53) {
        y = plus(log_of(v), LN2);
    } else {
        y = log_of(plus(v, sqrt_of(plus(squared(v), 1.0))));
        if (v.hi < ASINH_NEWTON_BELOW) {
            DDReal s = __ZUNf90_sinh_dd(y.hi, y.lo);
            DDReal c = __ZUNf90_cosh_dd(y.hi, y.lo);
            y = minus(y, divide(minus(s, v), c));
        }
    }
    return xh < 0 ? negated(y) : y;
}

DDReal __ZUNf90_acosh_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (!(xh >= 1)) return DDReal{zero / zero, 0.0};   // below 1, or NaN
    if (xh == INFINITY) return DDReal{xh, 0.0};
    if (xh < ACOSH_SERIES_BELOW) {
        // x = 1 + t: the logarithm of 1 + sqrt(2t) + ... would round away
        // what its argument exceeds 1 by, an absolute 2**-106 against a
        // result near sqrt(2t).  acosh(1 + t) = sqrt(2t) sum a_n t**n,
        // a_0 = 1, a_n = -a_(n-1) (2n - 1)**2/(4n (2n + 1)), whose terms
        // fall by 2**-7 or more each.  t < 0 (x = 1 less a little) gives
        // the NaN of the square root.
        DDReal t = plus(x, -1.0);
        DDReal root = sqrt_of(DDReal{2 * t.hi, 2 * t.lo});
        DDReal term{1.0, 0.0};
        DDReal sum{1.0, 0.0};
        for (int n = 1; n < 40; n++) {
            double odd = 2 * n - 1;
            term = divide_d(times(times(term, t), -(odd * odd)).hi, times(times(term, t), -(odd * odd)).lo,
                            4.0 * n * (2 * n + 1));
            sum = plus(sum, term);
            if (!(std::fabs(term.hi) > 0x1p-110)) break;
        }
        return times(root, sum);
    }
    if (xh < ACOSH_DOUBLED_FROM) {
        DDReal root = times(sqrt_of(plus(x, -1.0)), sqrt_of(plus(x, 1.0)));
        return log_of(plus(x, root));
    }
    if (xh < ACOSH_QUARTER_HUGE) return log_of(DDReal{2 * xh, 2 * xl});
    return plus(log_of(x), LN2);
}

DDReal __ZUNf90_atanh_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (above(x, 1.0) || below(x, -1.0)) {
        volatile double v = -std::fabs(xh);
        return DDReal{std::sqrt(v), 0.0};
    }
    if (xh == 1 && xl == 0) {
        volatile double one = 1.0;
        return DDReal{1.0 / (1.0 - one), 0.0};
    }
    if (xh == -1 && xl == 0) {
        volatile double one = -1.0;
        return DDReal{-1.0 / (-1.0 - one), 0.0};
    }
    double ax = std::fabs(xh);
    if (ax < ATANH_TINY) return x;
    if (ax < ATANH_FIT_BELOW) {
        DDReal w = squared(x);
        DDReal p = ATANH_P[0];
        for (int i = 1; i < 10; i++) p = plus(times(p, w), ATANH_P[i]);
        DDReal q = plus(w, ATANH_Q[0]);
        for (int i = 1; i < 10; i++) q = plus(times(q, w), ATANH_Q[i]);
        return plus(x, times(w, times(x, divide(p, q))));
    }
    DDReal l = log_of(divide(plus(x, 1.0), plus(negated(x), 1.0)));
    return DDReal{l.hi * 0.5, l.lo * 0.5};
}

} // extern "C"
