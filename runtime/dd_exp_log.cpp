// Double-double EXP, LOG and LOG10.
//
// EXP reduces x to r = (x - k ln 2)/2 with k the nearest integer to x/ln 2,
// takes e**r from the degree-9 Pade approximant, squares it without
// cancellation and scales by 2**k.  LOG reduces x to y in [1/sqrt 2, sqrt 2]
// times 2**e and sums log y = 2 atanh(u/2), u = 2(y - 1)/(y + 1), from a
// rational fit; arguments near 1 take a short series in place of the fit.
//
// The double-double operations are the library's own kernels as inline code
// (double_double_inline.h), so that each formula here is one piece of
// straight-line code.  None of the divisors met here
// is near either end of the exponent range, where the library's quotient
// would scale its operands first, so the plain quotient formula serves.

#include "zunf90.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "double_double_inline.h"

namespace {

#include "dd_exp_log_constants.inc"

using namespace dd_inline;

// a - b with the rounding errors of both the high and the low difference
// kept, for a difference that cancels most of its operands.
[[gnu::always_inline]] inline DDReal minus_accurately(DDReal a, DDReal b)
{
    double s = a.hi - b.hi;
    double bb = s - a.hi;
    double e = (a.hi - (s - bb)) - (b.hi + bb);
    double t = a.lo - b.lo;
    double cc = t - a.lo;
    double f = (a.lo - (t - cc)) - (b.lo + cc);
    DDReal r = fast_two_sum(s, e + t);
    return fast_two_sum(r.hi, r.lo + f);
}


// a / b by two Newton steps on the reciprocal of b and one product: the
// library's quotient without its pre-scaling, which applies only to
// divisors beyond 2**-1020 .. 2.7443e291 in magnitude.
[[gnu::always_inline]] inline DDReal divide(DDReal a, DDReal b)
{
    double r = 1 / b.hi;
    DDReal x1 = times(plus(negated(times(b, r)), 2.0), r);
    DDReal x2 = times(plus(negated(times(b, x1)), 2.0), x1);
    return times(x2, a);
}

DDReal scaled(int32_t k, DDReal a)
{
    double hi = __ZUNf90_scale_d(k, a.hi);
    return DDReal{hi, is_infinite(hi) ? 0.0 : __ZUNf90_scale_d(k, a.lo)};
}

// Numerators of LOG's results at zero (-1: -infinity) and below zero (0:
// the NaN of 0/0), indexed by whether the argument is zero.
constexpr double LOG_NONPOSITIVE_NUMERATOR[2] = {0.0, -1.0};

} // namespace

extern "C" {

DDReal __ZUNf90_exp_dd(double xh, double xl)
{
    // Above EXP_OVERFLOW the exponential exceeds the largest double; below
    // EXP_UNDERFLOW it is below half the smallest subnormal.  Quiet
    // comparisons: a NaN argument raises nothing.
    if (std::isgreater(xh, EXP_OVERFLOW)) {
        // +Inf, with overflow raised for a finite argument.
        volatile double huge = 1.0e308;
        return DDReal{xh * huge, 0.0};
    }
    if (std::isless(xh, EXP_UNDERFLOW)) {
        volatile double tiny = 1.0e-308;
        if (xh != -INFINITY) return DDReal{tiny * tiny, 0.0};
        return DDReal{0.0, 0.0};
    }

    // k, the nearest integer to x/ln 2 (halves away from zero).  A NaN
    // argument keeps k = 0 and passes its NaN through the arithmetic.
    DDReal p = exact_product(xh, INV_LN2_HI);
    double y = p.hi + (p.lo + (xl * INV_LN2_HI + (xh + xl) * INV_LN2_LO));
    int32_t k = 0;
    if (y == y && std::fabs(y) < 4096) k = y > 0 ? int32_t(y + 0.5) : int32_t(y - 0.5);

    // r = (x - k ln 2)/2.
    double kd = double(k);
    DDReal kc1 = exact_product(kd, LN2_C1);
    DDReal kc2 = exact_product(kd, LN2_C2);
    double kc3 = kd * LN2_C3;
    DDReal d = minus_accurately(DDReal{xh, xl}, kc1);
    d = minus(d, plus(kc2, kc3));
    DDReal r{d.hi * 0.5, d.lo * 0.5};
    DDReal s = squared(r);

    // Odd and even parts of the Pade numerator.
    DDReal ps = plus(times(plus(s, 3960.0), s), 2162160.0);
    ps = plus(times(ps, s), 302702400.0);
    ps = plus(times(ps, s), 8821612800.0);
    DDReal qs = plus(times(s, 90.0), 110880.0);
    qs = plus(times(qs, s), 30270240.0);
    qs = plus(times(qs, s), 2075673600.0);
    qs = plus(times(qs, s), 17643225600.0);

    // e**r = 1 + 2q; e**2r = 1 + 4 q (1 + q).
    DDReal n = times(r, ps);
    DDReal q = divide(n, minus(qs, n));
    DDReal v = times(q, plus(q, 1.0));
    DDReal e2r = plus(DDReal{v.hi * 4, v.lo * 4}, 1.0);
    // k runs from -2046 to 1024: just below the overflow limit e**2r is
    // below 1 and k = 1024, which SCALE takes in one step (it adds k to the
    // exponent field), so every argument with a finite exponential gets one.
    DDReal result = scaled(k, e2r);
    if (result.hi == 0) return DDReal{0.0, 0.0};   // underflowed (flag raised by the scaling)
    return result;
}

DDReal __ZUNf90_exp_dd_arg(const DDReal *x) { return __ZUNf90_exp_dd(x->hi, x->lo); }

DDReal __ZUNf90_log_dd(double xh, double xl)
{
    if (std::islessequal(xh, 0.0)) {
        volatile double zero = 0.0;
        return DDReal{LOG_NONPOSITIVE_NUMERATOR[xh == 0] / zero, 0.0};
    }
    if (xh == INFINITY) return DDReal{xh, 0.0};

    if (std::isgreater(xh, 0.99) && std::isless(xh, 1.01)) {
        // log x = 2 atanh(t), t = f/(2 + f), f = x - 1, summed as
        // u + u R with u = 2t = f - f t.
        DDReal f = plus(DDReal{xh, xl}, -1.0);
        DDReal t = divide(f, plus(f, 2.0));
        DDReal u{t.hi * 2, t.lo * 2};
        DDReal w = squared(u);
        DDReal series = plus(times(w, NEAR_ONE_C6), NEAR_ONE_SERIES[4]);
        for (int i = 3; i >= 0; i--) series = plus(times(series, w), NEAR_ONE_SERIES[i]);
        series = times(series, w);
        return plus(f, minus(times(u, series), times(f, t)));
    }

    // x = y 2**e with y in [1/sqrt 2, sqrt 2].  NaN arguments stay with e = 0.
    int e = 0;
    double m = xh;
    double low = xl;
    if (std::isless(xh, SQRT_HALF) || std::isgreater(xh, SQRT_TWO)) {
        m = std::frexp(xh, &e);
        if (m < SQRT_HALF) {
            m = m + m;
            e = e - 1;
        }
        low = std::ldexp(xl, -e);
    }

    DDReal numerator = plus(DDReal{m - 1.0, 0.0}, low);
    DDReal denominator = plus(plus(DDReal{m * 0.5, 0.0}, 0.5), low * 0.5);
    DDReal u = divide(numerator, denominator);
    DDReal w = squared(u);

    DDReal a = LOG_FIT_NUMERATOR[5];
    for (int i = 4; i >= 0; i--) a = plus(times(a, w), LOG_FIT_NUMERATOR[i]);
    DDReal b = plus(w, LOG_FIT_DENOMINATOR[5]);
    for (int i = 4; i >= 0; i--) b = plus(times(b, w), LOG_FIT_DENOMINATOR[i]);
    DDReal t = times(times(u, w), divide(a, b));

    if (e == 0) return plus(u, t);
    double ed = double(e);
    DDReal tail = plus(exact_product(ed, LN2_TAIL_HI), ed * LN2_TAIL_LO);
    return plus(DDReal{ed * LN2_HEAD, 0.0}, plus(u, plus(t, tail)));
}

DDReal __ZUNf90_log_dd_arg(const DDReal *x) { return __ZUNf90_log_dd(x->hi, x->lo); }

DDReal __ZUNf90_log10_dd(double xh, double xl)
{
    DDReal l = __ZUNf90_log_dd(xh, xl);
    if (exponent_field(l.hi) == 2047) return l;   // NaN and the infinities as LOG gives them
    return times(l, DDReal{LOG10_E_HI, LOG10_E_LO});
}

DDReal __ZUNf90_log10_dd_arg(const DDReal *x) { return __ZUNf90_log10_dd(x->hi, x->lo); }

} // extern "C"
