// ASINH, ACOSH, ATANH, ASIN, ACOS and ATAN of the double-double complex
// kind.
//
// asinh z = log(z + sqrt(z**2 + 1)) and acosh z = +-log(z + sqrt(z**2 - 1))
// with operands beyond 2**511 scaled down and operands below 2**-511 scaled
// up (the 1 then scaled with them), the scale's logarithm added back;
// atanh z = log((1 + z)/(1 - z))/2.  On the real axis the double-double
// real functions answer where they are defined.  ASIN and ACOS go through
// ASINH of iz, ATAN through ATANH of -iz.
//
// As in the double kind: ASINH works on -z for every z whose real part has
// its sign bit set, and ACOSH takes the other root z - sqrt(z**2 - 1) there,
// since in the left half-plane the root is close to -z and the sum would
// cancel; the modulus of the logarithm is abs_ddc's, which does not
// overflow for operands just below the scaling threshold; ACOSH scales from
// 2**511 on (beyond it the square's products overflow); both parts below
// 2**-53 give asinh z = z, acosh z = +-(y + i (pi/2 - x)) and atanh z = z;
// a real x beyond [-1, 1] gives atanh z = atanh(1/x) + i pi/2 with the sign
// of the zero y; beyond 2**54 atanh z is 1/z + i pi/2 sign(y), where the
// quotient (1 + z)/(1 - z) is -1 to working precision; 1 +- x is a
// double-double sum, keeping the digits of x that one rounding would lose;
// and the imaginary part 2xy of the square keeps the sign of a zero x,
// which chooses the side of the cut.

#include "zunf90.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "ddc_internal.h"

using namespace ddc_internal;

namespace {

constexpr DDReal PI{3.141592653589793, 1.2246467991473532e-16};
constexpr DDReal PI_BY_2{1.5707963267948966, 6.123233995736766e-17};
constexpr DDReal LN2{0.6931471805599453, 2.3190468138462996e-17};
constexpr double ACOS_LARGE = 1e17;
constexpr DDReal ASINH_SCALE_DOWN{355.58450362725193, 1.000933101316875e-14};
constexpr DDReal ACOSH_SCALE_DOWN{354.891356446692, 1.1873519686893054e-14};
constexpr DDReal SCALE_UP{-354.19820926613204, -1.3737708360617357e-14};
constexpr double TWO_TO_511 = 0x1p511;
constexpr double TWO_TO_M511 = 0x1p-511;
constexpr double TINY_PART = 0x1p-53;
constexpr double ATANH_LARGE = 0x1p54;

DDComplex negc(DDComplex z) { return DDComplex{neg(z.re), neg(z.im)}; }
bool tiny(const DDComplex &z) { return std::fabs(z.re.hi) < TINY_PART && std::fabs(z.im.hi) < TINY_PART; }
bool is_nan_pair(const DDComplex &z) { return std::isnan(z.re.hi) || std::isnan(z.im.hi); }
DDComplex nan_result(const DDComplex &z)
{
    double n = z.re.hi + z.im.hi;
    return DDComplex{{n, n}, {n, n}};
}

DDReal log_modulus(DDReal a, DDReal b)
{
    DDComplex ab{a, b};
    DDReal m = __ZUNf90_abs_ddc(&ab);
    return __ZUNf90_log_dd(m.hi, m.lo);
}

struct Scale {
    double sigma;
    double c;  // the 1 of z**2 +- 1 after scaling (0 where it is negligible)
    DDReal kappa;
    bool corrected;
};

DDComplex asinh_of(const DDComplex &z)
{
    if (z.im.hi == 0) return DDComplex{__ZUNf90_asinh_dd(z.re.hi, z.re.lo), z.im};
    if (is_nan_pair(z)) return nan_result(z);
    if (tiny(z)) return z;
    double ax = std::fabs(z.re.hi), ay = std::fabs(z.im.hi);
    Scale sc{1, 1, {0, 0}, false};
    if (ax > TWO_TO_511 || ay > TWO_TO_511)
        sc = Scale{0x1p-513, 0, ASINH_SCALE_DOWN, true};
    else if (ax < TWO_TO_M511 && ay < TWO_TO_M511)
        sc = Scale{0x1p511, 0x1p1022, SCALE_UP, true};
    DDComplex w = scaled(z, sc.sigma);
    // A negative real part, or a zero one made by scaling a nonzero x.
    bool reflected = w.re.hi < 0 || (w.re.hi == 0 && std::bit_cast<uint64_t>(z.re.hi) != 0);
    if (reflected) w = negc(w);
    DDComplex sq{mul(add(w.re, w.im), sub(w.re, w.im)), scaled(mul_signed_zero(w.re, w.im), 2.0)};
    if (sc.c != 0) sq.re = add(sq.re, sc.c);
    DDComplex s = __ZUNf90_sqrt_ddc(&sq);
    DDComplex u{add(s.re, w.re), add(s.im, w.im)};
    DDReal theta = __ZUNf90_atan2_dd(u.im.hi, u.im.lo, u.re.hi, u.re.lo);
    DDReal L = log_modulus(u.re, u.im);
    if (sc.corrected) L = add(L, sc.kappa);
    if (dd_inline::below(theta, -PI_BY_2.hi)) {
        theta = sub(neg(PI), theta);
        L = neg(L);
    } else if (dd_inline::above(theta, PI_BY_2.hi)) {
        theta = sub(PI, theta);
        L = neg(L);
    }
    if (reflected) return DDComplex{neg(L), neg(theta)};
    return DDComplex{L, theta};
}

DDComplex acosh_of(const DDComplex &z)
{
    DDReal x = z.re, y = z.im;
    DDReal L, theta;
    if (y.hi == 0) {
        if (dd_inline::above(x, 1)) return DDComplex{__ZUNf90_acosh_dd(x.hi, x.lo), y};
        if (dd_inline::below(x, -1)) {
            DDReal a = __ZUNf90_acosh_dd(-x.hi, -x.lo);
            return DDComplex{a, std::signbit(y.hi) ? neg(PI) : PI};
        }
        DDComplex w{mul(add(x, 1.0), add(x, -1.0)), y};
        DDComplex s = __ZUNf90_sqrt_ddc(&w);
        DDComplex u{add(s.re, x), s.im};
        DDComplex l = __ZUNf90_log_ddc(&u);
        // |x + i sqrt(1 - x**2)| is 1: its logarithm is rounding noise.
        if (!std::isnan(x.hi)) return DDComplex{{0, 0}, l.im};
        L = l.re;
        theta = l.im;
    } else if (is_nan_pair(z)) {
        return nan_result(z);
    } else if (tiny(z)) {
        if (y.hi > 0) return DDComplex{y, sub(PI_BY_2, x)};
        return DDComplex{neg(y), sub(x, PI_BY_2)};
    } else {
        double ax = std::fabs(x.hi), ay = std::fabs(y.hi);
        Scale sc{1, -1, {0, 0}, false};
        if (ax > TWO_TO_511 || ay > TWO_TO_511)
            sc = Scale{0x1p-512, 0, ACOSH_SCALE_DOWN, true};
        else if (ax < TWO_TO_M511 && ay < TWO_TO_M511)
            sc = Scale{0x1p511, -0x1p1022, SCALE_UP, true};
        DDComplex w = scaled(z, sc.sigma);
        DDComplex sq{mul(add(w.re, w.im), sub(w.re, w.im)), scaled(mul_signed_zero(w.re, w.im), 2.0)};
        if (sc.c != 0) sq.re = add(sq.re, sc.c);
        DDComplex s = __ZUNf90_sqrt_ddc(&sq);
        if (std::signbit(x.hi)) s = negc(s);  // the other root in the left half-plane
        DDComplex u{add(s.re, w.re), add(s.im, w.im)};
        theta = __ZUNf90_atan2_dd(u.im.hi, u.im.lo, u.re.hi, u.re.lo);
        L = log_modulus(u.re, u.im);
        if (sc.corrected) L = add(L, sc.kappa);
    }
    // The sign rule; for a nonzero y its sign decides, since a logarithm
    // that is rounding noise beside a small real part must not (as in the
    // double kind).
    if (y.hi != 0 && !std::isnan(y.hi) && !std::isnan(theta.hi) && !std::isnan(L.hi)) {
        bool flip = std::signbit(theta.hi) != std::signbit(y.hi);
        if (flip) {
            L = neg(L);
            theta = neg(theta);
        }
        if (L.hi < 0) L = neg(L);
        return DDComplex{L, theta};
    }
    if (L.hi < 0) return DDComplex{neg(L), neg(theta)};
    return DDComplex{L, theta};
}

DDComplex atanh_of(const DDComplex &z)
{
    DDReal x = z.re, y = z.im;
    if (y.hi == 0) {
        if (dd_inline::above(x, 1) || dd_inline::below(x, -1)) {
            DDReal r = recip(x);
            return DDComplex{__ZUNf90_atanh_dd(r.hi, r.lo), std::signbit(y.hi) ? neg(PI_BY_2) : PI_BY_2};
        }
        return DDComplex{__ZUNf90_atanh_dd(x.hi, x.lo), y};
    }
    if (is_nan_pair(z)) return nan_result(z);
    if (tiny(z)) return z;
    if (std::fabs(x.hi) > ATANH_LARGE || std::fabs(y.hi) > ATANH_LARGE) {
        DDComplex w = __ZUNf90_ddc_DIVIDE_ddc(DDComplex{{1, 0}, {0, 0}}, z);
        return DDComplex{w.re, add(std::signbit(y.hi) ? neg(PI_BY_2) : PI_BY_2, w.im)};
    }
    DDComplex p{add(x, 1.0), y};
    DDComplex q{add(neg(x), 1.0), neg(y)};
    DDComplex r = __ZUNf90_ddc_DIVIDE_ddc(p, q);
    DDComplex l = __ZUNf90_log_ddc(&r);
    return scaled(l, 0.5);
}

DDComplex acos_of(const DDComplex &z)
{
    DDReal x = z.re, y = z.im;
    if (y.hi == 0) {
        bool inside = (x.hi > -1 && x.hi < 1) || (x.hi == 1 && x.lo <= 0) || (x.hi == -1 && x.lo >= 0);
        if (inside) return DDComplex{__ZUNf90_acos_dd(x.hi, x.lo), neg(y)};
        DDReal a = x.hi < 0 ? neg(x) : x;
        DDReal L;
        if (a.hi < ACOS_LARGE) {
            DDReal a2m1 = add(sqr(a), -1.0);
            DDReal root = __ZUNf90_sqrt_dd(a2m1.hi, a2m1.lo);
            DDReal sum = add(root, a);
            L = __ZUNf90_log_dd(sum.hi, sum.lo);
        } else {
            L = add(__ZUNf90_log_dd(a.hi, a.lo), LN2);
        }
        DDReal re = x.hi < 0 ? PI : DDReal{0, 0};
        return DDComplex{re, std::bit_cast<uint64_t>(y.hi) == 0 ? neg(L) : L};
    }
    DDComplex t = asinh_of(DDComplex{neg(y), x});
    return DDComplex{sub(PI_BY_2, t.im), t.re};
}

} // namespace

extern "C" {

DDComplex __ZUNf90_asinh_ddc(const DDComplex *z) { return asinh_of(*z); }
DDComplex __ZUNf90_acosh_ddc(const DDComplex *z) { return acosh_of(*z); }
DDComplex __ZUNf90_atanh_ddc(const DDComplex *z) { return atanh_of(*z); }
DDComplex __ZUNf90_acos_ddc(const DDComplex *z) { return acos_of(*z); }

// asin z = -i asinh(iz): with t = asinh(-y + ix), (t.im, -t.re).
DDComplex __ZUNf90_asin_ddc(const DDComplex *z)
{
    DDComplex t = asinh_of(DDComplex{neg(z->im), z->re});
    return DDComplex{t.im, neg(t.re)};
}

// atan z = i atanh(-iz): with t = atanh(y - ix), (-t.im, t.re).
DDComplex __ZUNf90_atan_ddc(const DDComplex *z)
{
    DDComplex t = atanh_of(DDComplex{z->im, neg(z->re)});
    return DDComplex{neg(t.im), t.re};
}

} // extern "C"
