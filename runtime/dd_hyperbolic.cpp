// Double-double SINH, COSH and TANH.
//
// Small arguments take odd rational fits, x + x**3 P(x*x)/Q(x*x) (SINH up
// to 1, TANH up to 0.625); elsewhere the double-double exponential.  SINH
// drops 1/e**|x| above 255.27 (where it is below the last bit) and forms
// e**|x|/2 as e**(|x|/2) times itself from 1023 ln 2 on, so that the result
// stays finite up to ln(2 HUGE), about 710.4759; COSH takes
// e**(|x| - 1) (e/2) from 709.089 on and so reaches the same bound.  TANH is
// +-1 beyond 40.25.  All tests look at the high word.

#include "zunf90.h"

#include <cmath>
#include <cstdint>

#include "double_double_inline.h"

namespace {

#include "dd_hyperbolic_coefficients.inc"

using namespace dd_inline;

DDReal divide(DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal reciprocal(DDReal a) { return __ZUNf90_dd_reciprocal(a.hi, a.lo); }
DDReal exp_of(DDReal a) { return __ZUNf90_exp_dd(a.hi, a.lo); }
DDReal halved(DDReal a) { return DDReal{a.hi * 0.5, a.lo * 0.5}; }

constexpr double TWO_TO_MINUS_53 = 0x1p-53;
constexpr double TINY_TANH = 1.0e-17;
constexpr double SINH_FIT_LIMIT = 1.0;
constexpr double TANH_FIT_LIMIT = 0.625;
constexpr double TANH_SATURATION = 40.25;
constexpr double COSH_ONE_TERM = 72.78045395879425;   // 105 ln 2
constexpr double SINH_ONE_TERM = 255.27343632305605;
constexpr double COSH_HALVED_LIMIT = 709.089;
constexpr double SINH_SQUARED_FROM = 709.0895657128241;   // 1023 ln 2
constexpr DDReal HALF_E = {1.3591409142295225, 7.228234458646251e-17};
// Added to +-1 to raise inexact.
constexpr double TINY_INEXACT = 1.0e-300;
constexpr double HALF_WITH_SIGN[2] = {0.5, -0.5};

DDReal horner(const DDReal *c, int count, DDReal w)
{
    DDReal r = c[0];
    for (int i = 1; i < count; i++) r = plus(times(r, w), c[i]);
    return r;
}

// Monic: w**count + c[0] w**(count - 1) + ... + c[count - 1].
DDReal horner_monic(const DDReal *c, int count, DDReal w)
{
    DDReal r = plus(w, c[0]);
    for (int i = 1; i < count; i++) r = plus(times(r, w), c[i]);
    return r;
}

} // namespace

extern "C" {

DDReal __ZUNf90_sinh_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    double ax = std::fabs(xh);
    if (xh == 0 || ax < TWO_TO_MINUS_53) return x;
    if (std::isinf(xh)) return DDReal{xh, 0.0};
    if (ax <= SINH_FIT_LIMIT) {
        DDReal w = squared(x);
        DDReal p = horner(P, 6, w);
        DDReal q = horner(Q, 7, w);
        return plus(x, times(times(w, x), divide(p, q)));
    }
    double s = HALF_WITH_SIGN[xh < 0];
    DDReal ab = xh < 0 ? negated(x) : x;
    if (ax <= SINH_ONE_TERM) {
        DDReal e = exp_of(ab);
        DDReal d = minus(e, reciprocal(e));
        return DDReal{d.hi * s, d.lo * s};
    }
    if (ax < SINH_SQUARED_FROM) {
        DDReal e = exp_of(ab);
        return DDReal{e.hi * s, e.lo * s};
    }
    DDReal e = exp_of(DDReal{xh * s, xl * s});
    return times(e, DDReal{e.hi * s, e.lo * s});
}

DDReal __ZUNf90_sinh_dd_arg(const DDReal *x) { return __ZUNf90_sinh_dd(x->hi, x->lo); }

DDReal __ZUNf90_cosh_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (xh == 0) return DDReal{1.0, 0.0};
    if (std::isinf(xh)) return DDReal{INFINITY, 0.0};
    DDReal ab = xh < 0 ? negated(x) : x;
    if (std::fabs(xh) > COSH_ONE_TERM) {
        if (ab.hi < COSH_HALVED_LIMIT) return halved(exp_of(ab));
        // e**|x|/2 = e**(|x| - 1) (e/2): |x| - 1 is exact, where |x| - ln 2
        // would round away the last 9 or 10 bits of the argument.
        return times(exp_of(plus(ab, -1.0)), HALF_E);
    }
    DDReal e = exp_of(x);
    return halved(plus(e, reciprocal(e)));
}

DDReal __ZUNf90_cosh_dd_arg(const DDReal *x) { return __ZUNf90_cosh_dd(x->hi, x->lo); }

DDReal __ZUNf90_tanh_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    double ax = std::fabs(xh);
    if (ax < TINY_TANH) return x;
    if (ax > TANH_SATURATION) {
        volatile double tiny = TINY_INEXACT;
        return DDReal{xh >= 0 ? tiny + 1.0 : tiny - 1.0, 0.0};
    }
    if (ax <= TANH_FIT_LIMIT) {
        DDReal w = squared(x);
        DDReal p = horner(TANH_P, 6, w);
        DDReal q = horner_monic(TANH_Q, 5, w);
        return plus(x, times(times(x, w), divide(p, q)));
    }
    if (ax <= 1.0) {
        DDReal ab = xh < 0 ? negated(x) : x;
        DDReal e = exp_of(DDReal{-2 * ab.hi, -2 * ab.lo});
        DDReal t = divide(plus(e, -1.0), plus(e, 1.0));
        return xh >= 0 ? negated(t) : t;
    }
    DDReal e = exp_of(DDReal{2 * xh, 2 * xl});
    return plus(divide(DDReal{-2.0, 0.0}, plus(e, 1.0)), 1.0);
}

DDReal __ZUNf90_tanh_dd_arg(const DDReal *x) { return __ZUNf90_tanh_dd(x->hi, x->lo); }

} // extern "C"
