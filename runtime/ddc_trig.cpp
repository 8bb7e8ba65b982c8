// SIN, COS, TAN, SINH, COSH and TANH of the double-double complex kind.
//
// SIN, COS and SINH share one scheme: the sine and cosine of one part, and
// the hyperbolic cosine and sine of the other formed by its size: beyond
// 105 ln 2 both are e**|t|/2 (one exponential of |t| - ln 2; where that
// passes HUGE, e**|t|/4 and the products doubled, so that a part which a
// factor below 1 keeps finite is not lost), beyond 1 they come from e**t
// and its reciprocal, and up to 1 from the real hyperbolic functions.  COSH
// is COS of iz.  An exact zero trigonometric factor times an exponential
// that overflowed gives a zero with the sign of the product (the limit),
// not the NaN of 0 * infinity, and a nonzero factor times it an infinity
// (low word +0).
//
// TAN is (sin 2x + i sinh 2y)/(cos 2x + cosh 2y), with the imaginary part
// exactly +-1 beyond 53 ln 2 and the real part +0 beyond 512.5 ln 2; on the
// real axis it is the real tangent, since cos 2x + 1 cancels near the
// poles.  TANH is -i tan(iz).  Every regime test reads the high words.

#include "zunf90.h"

#include <cmath>

#include "ddc_internal.h"

using namespace ddc_internal;

namespace {

constexpr double LARGE = 72.78045395879425;  // 105 ln 2
constexpr DDReal LN2{0.6931471805599453, 2.3190468138462996e-17};
constexpr double EXP_FINITE_TO = 709.782712893384;   // the largest argument with a finite e**t
constexpr double TAN_ONE = 36.7368005696771;      // 53 ln 2
constexpr double TAN_ZERO = 355.237930036972;     // 512.5 ln 2
constexpr double TAN_DOUBLING = 4.4942328371557893e+307;  // largest double below 2**1022

struct Hyperbolic {
    int regime;      // 2 large, 1 middle, 0 small
    DDReal cosh, sinh;  // large: both e**|t|/2 (the sign is applied by the caller)
    bool halved;        // large: e**|t|/4 instead, the products to be doubled
    DDReal e, r;        // middle: e**t and its reciprocal
};

// Large regime: where e**|t|/2 itself passes HUGE (|t| - ln 2 above the
// largest argument with a finite exponential), a part times a factor
// below 1 can still be finite; the products are then formed from e**|t|/4
// and doubled, and overflow only where the part does.
Hyperbolic hyperbolic(DDReal t)
{
    Hyperbolic h{};
    if (t.hi > LARGE || t.hi < -LARGE) {
        DDReal a = t.hi < 0 ? neg(t) : t;
        DDReal a2 = sub(a, LN2);
        h.regime = 2;
        h.halved = a2.hi > EXP_FINITE_TO;
        if (h.halved) a2 = sub(a2, LN2);
        h.cosh = h.sinh = __ZUNf90_exp_dd(a2.hi, a2.lo);
    } else if (t.hi > 1 || t.hi < -1) {
        h.regime = 1;
        h.e = __ZUNf90_exp_dd(t.hi, t.lo);
        h.r = recip(h.e);
    } else {
        h.regime = 0;
        h.cosh = __ZUNf90_cosh_dd(t.hi, t.lo);
        h.sinh = __ZUNf90_sinh_dd(t.hi, t.lo);
    }
    return h;
}

// The parts of the large regime, doubled when they were formed from
// e**|t|/4 (exact, or an infinity where the part overflows).
DDComplex large(const Hyperbolic &h, DDReal re, DDReal im)
{
    DDComplex r{re, im};
    return h.halved ? scaled(r, 2.0) : r;
}

DDComplex sin_of(DDReal x, DDReal y)
{
    DDReal s, c;
    __ZUNf90_sincos_dd(&s, &c, x.hi, x.lo);
    Hyperbolic h = hyperbolic(y);
    if (h.regime == 2)
        return large(h, zmul(s, h.cosh), y.hi >= 0 ? zmul(c, h.sinh) : zmul(c, neg(h.sinh)));
    if (h.regime == 1)
        return DDComplex{zmul(s, scaled(add(h.e, h.r), 0.5)), zmul(c, scaled(sub(h.e, h.r), 0.5))};
    return DDComplex{mul(s, h.cosh), mul(c, h.sinh)};
}

DDComplex cos_of(DDReal x, DDReal y)
{
    DDReal s, c;
    __ZUNf90_sincos_dd(&s, &c, x.hi, x.lo);
    Hyperbolic h = hyperbolic(y);
    if (h.regime == 2)
        return large(h, zmul(c, h.cosh), y.hi >= 0 ? zmul(s, neg(h.sinh)) : zmul(s, h.sinh));
    if (h.regime == 1)
        return DDComplex{zmul(c, scaled(add(h.e, h.r), 0.5)), zmul(s, scaled(sub(h.r, h.e), 0.5))};
    return DDComplex{mul(c, h.cosh), neg(mul(s, h.sinh))};
}

DDComplex sinh_of(DDReal x, DDReal y)
{
    DDReal s, c;
    __ZUNf90_sincos_dd(&s, &c, y.hi, y.lo);
    Hyperbolic h = hyperbolic(x);
    if (h.regime == 2)
        return large(h, x.hi < 0 ? zmul(c, neg(h.sinh)) : zmul(c, h.sinh), zmul(s, h.cosh));
    if (h.regime == 1)
        return DDComplex{zmul(c, scaled(sub(h.e, h.r), 0.5)), zmul(s, scaled(add(h.e, h.r), 0.5))};
    return DDComplex{mul(c, h.sinh), mul(s, h.cosh)};
}

DDComplex tan_of(DDReal x, DDReal y)
{
    if (y.hi == 0) return DDComplex{__ZUNf90_tan_dd(x.hi, x.lo), y};
    DDReal S, C;
    if (std::fabs(x.hi) < TAN_DOUBLING) {
        DDReal x2 = scaled(x, 2.0);
        __ZUNf90_sincos_dd(&S, &C, x2.hi, x2.lo);
    } else {
        DDReal s, c;
        __ZUNf90_sincos_dd(&s, &c, x.hi, x.lo);
        DDReal s2 = sqr(s);
        DDReal c2 = sqr(c);
        C = sub(c2, s2);
        S = scaled(mul(c, s), 2.0);
    }
    DDReal y2 = scaled(y, 2.0);
    double ay = std::fabs(y.hi);
    if (ay > TAN_ONE) {
        DDReal im{y.hi > 0 ? 1.0 : -1.0, 0};
        if (ay > TAN_ZERO) return DDComplex{{0, 0}, im};
        return DDComplex{div(S, __ZUNf90_cosh_dd(y2.hi, y2.lo)), im};
    }
    DDReal D = add(C, __ZUNf90_cosh_dd(y2.hi, y2.lo));
    return DDComplex{div(S, D), div(__ZUNf90_sinh_dd(y2.hi, y2.lo), D)};
}

} // namespace

extern "C" {

DDComplex __ZUNf90_sin_ddc(const DDComplex *z) { return sin_of(z->re, z->im); }
DDComplex __ZUNf90_cos_ddc(const DDComplex *z) { return cos_of(z->re, z->im); }
DDComplex __ZUNf90_sinh_ddc(const DDComplex *z) { return sinh_of(z->re, z->im); }
// cosh z = cos(iz), iz = (-y, x).
DDComplex __ZUNf90_cosh_ddc(const DDComplex *z) { return cos_of(neg(z->im), z->re); }
DDComplex __ZUNf90_tan_ddc(const DDComplex *z) { return tan_of(z->re, z->im); }

// tanh z = -i tan(iz): with t = tan(-y + ix), (t.im, -t.re).
DDComplex __ZUNf90_tanh_ddc(const DDComplex *z)
{
    DDComplex t = tan_of(neg(z->im), z->re);
    return DDComplex{t.im, neg(t.re)};
}

} // extern "C"
