// EXP, LOG and SQRT of the double-double complex kind, and the power with a
// complex exponent (e**(w log z), which needs all three families).
//
// EXP takes ln 2 off a real part above 1022 ln 2 and doubles the parts at
// the end, so that a part stays finite when its trigonometric factor is
// small; when the exponential itself overflows the parts are infinities
// with the signs of the cosine and sine (low words +0), and an exact zero
// sine gives a zero part (the limit), not the NaN of 0 * infinity.
//
// LOG forms |z| from parts scaled by 2**-512 or 2**512 where their squares
// could overflow or underflow, and adds the scale's logarithm back; the
// argument comes from the unscaled parts, so the signed zeros on either
// side of the negative real axis give +pi and -pi.
//
// SQRT is s = sqrt((|x| + |z|)/2), halving before the modulus for a real
// part above 1 (and scaling by 1/8 where even the halved sum overflows),
// v = y/(2s), placed by the sign of x.  An infinite imaginary part gives
// (+infinity, y), the limit from every direction.
//
// Every test reads the high words.

#include "zunf90.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "ddc_internal.h"

using namespace ddc_internal;

namespace {

constexpr double EXP_REDUCE = 708.3964185322641;  // 1022 ln 2
constexpr DDReal LN2{0.6931471805599453, 2.3190468138462996e-17};
constexpr DDReal LN2_TIMES_512{354.891356446692, 1.1873519686893054e-14};
constexpr double LOG_DOWN = 2.3701879770272943e+153;  // 2**509.5
constexpr double LOG_UP = 1.4156865331029228e-146;    // 2**-484.5
constexpr DDReal SQRT_HALF{0.7071067811865476, -4.833646656726457e-17};

DDReal magnitude_of(DDReal a)
{
    if (a.hi == 0) return DDReal{0, 0};
    return a.hi < 0 ? neg(a) : a;
}

DDReal sqrt_of(DDReal a) { return __ZUNf90_sqrt_dd(a.hi, a.lo); }

DDComplex exp_of(const DDComplex &z)
{
    DDReal x = z.re, y = z.im;
    bool reduced = std::isgreater(x.hi, EXP_REDUCE);
    if (reduced) x = sub(x, LN2);
    DDReal e = __ZUNf90_exp_dd(x.hi, x.lo);
    DDReal s, c;
    __ZUNf90_sincos_dd(&s, &c, y.hi, y.lo);
    if (e.hi > DBL_MAX) {
        double re = c.hi == 0 ? c.hi : c.hi * e.hi;
        double im = s.hi == 0 ? s.hi : s.hi * e.hi;
        return DDComplex{{re, 0.0}, {im, 0.0}};
    }
    DDComplex r{mul(c, e), mul(s, e)};
    return reduced ? scaled(r, 2.0) : r;
}

DDComplex log_of(const DDComplex &z)
{
    DDReal a = magnitude_of(z.re), b = magnitude_of(z.im);
    DDReal kappa{0, 0};
    if (a.hi >= LOG_DOWN || b.hi >= LOG_DOWN) {
        a = scaled(a, 0x1p-512);
        b = scaled(b, 0x1p-512);
        kappa = LN2_TIMES_512;
    } else if (a.hi + b.hi <= LOG_UP) {
        a = scaled(a, 0x1p512);
        b = scaled(b, 0x1p512);
        kappa = neg(LN2_TIMES_512);
    }
    // The modulus is abs_ddc's: sqrt(a**2 + b**2) from dd_squared and
    // dd_PLUS_dd, with its own scaling for parts whose squares still
    // underflow after the 2**512 (subnormal parts: below 2**-537).
    DDComplex ab{a, b};
    DDReal rho = __ZUNf90_abs_ddc(&ab);
    DDReal L = __ZUNf90_log_dd(rho.hi, rho.lo);
    // The correction is added to a finite logarithm only: -infinity plus a
    // double-double would be a NaN.
    if (kappa.hi != 0 && std::isfinite(L.hi)) L = add(L, kappa);
    DDReal theta = __ZUNf90_atan2_dd(z.im.hi, z.im.lo, z.re.hi, z.re.lo);
    return DDComplex{L, theta};
}

DDComplex sqrt_of(const DDComplex &z)
{
    DDReal x = z.re, y = z.im;
    if (std::isinf(y.hi)) return DDComplex{{INFINITY, 0}, y};
    DDReal s;
    if (x.hi != 0 && dd_inline::above(magnitude_of(x), 1)) {
        DDReal a = magnitude_of(x);
        DDComplex w{scaled(a, 0.5), scaled(y, 0.5)};
        DDReal sum = add(scaled(a, 0.5), __ZUNf90_abs_ddc(&w));
        if (!std::isfinite(sum.hi) && std::isfinite(a.hi)) {
            // (|z| + a)/2 = 4 (|z|/8 + a/8), all scalings exact.
            DDComplex w8{scaled(a, 0.125), scaled(y, 0.125)};
            s = scaled(sqrt_of(add(scaled(a, 0.125), __ZUNf90_abs_ddc(&w8))), 2.0);
        } else {
            s = sqrt_of(sum);
        }
    } else {
        DDReal a = magnitude_of(x);
        s = mul(sqrt_of(add(a, __ZUNf90_abs_ddc(&z))), SQRT_HALF);
    }
    DDReal v = y.hi != 0 ? div(y, scaled(s, 2.0)) : y;
    // A quotient that underflowed keeps the sign of y, which places the parts.
    if (v.hi == 0 && y.hi != 0 && !std::isnan(y.hi)) v = DDReal{std::copysign(0.0, y.hi), 0};
    if (x.hi >= 0) return DDComplex{s, v};
    if (v.hi < 0 || (v.hi == 0 && std::signbit(v.hi))) return DDComplex{neg(v), neg(s)};
    return DDComplex{v, s};
}

} // namespace

extern "C" {

DDComplex __ZUNf90_exp_ddc(const DDComplex *z) { return exp_of(*z); }
DDComplex __ZUNf90_log_ddc(const DDComplex *z) { return log_of(*z); }
DDComplex __ZUNf90_sqrt_ddc(const DDComplex *z) { return sqrt_of(*z); }

// z**w: an integral real exponent of modest size goes to the integer
// power; a zero base gives (+0, +0) for an exponent with a positive or
// zero real part and (+infinity, +0) with division by zero raised for a
// negative one (the pole, as for the integer powers); otherwise
// e**(w log z) with the principal logarithm.
DDComplex __ZUNf90_ddc_pow_ddc(DDComplex z, DDComplex w)
{
    double n = w.re.hi;
    if (w.im.hi == 0 && w.re.lo == 0 && n >= -1e6 && n <= 1e6 && double(int64_t(n)) == n)
        return __ZUNf90_ddc_pow_i4(int64_t(n), z);
    if (z.re.hi == 0 && z.im.hi == 0 && !(w.re.hi == 0 && w.im.hi == 0)) {
        if (std::isless(w.re.hi, 0.0)) {
            volatile double zero = 0;
            double q = 1 / zero;
            return DDComplex{{q, q}, {0, 0}};
        }
        return DDComplex{{0, 0}, {0, 0}};
    }
    DDReal modulus = __ZUNf90_abs_ddc(&z);
    DDReal L = __ZUNf90_log_dd(modulus.hi, modulus.lo);
    DDReal T = __ZUNf90_atan2_dd(z.im.hi, z.im.lo, z.re.hi, z.re.lo);
    DDReal theta = add(mul(w.re, T), mul(w.im, L));
    DDReal g = sub(mul(w.re, L), mul(w.im, T));
    DDReal m = __ZUNf90_exp_dd(g.hi, g.lo);
    DDReal s, c;
    __ZUNf90_sincos_dd(&s, &c, theta.hi, theta.lo);
    // A modulus that overflowed times an exact zero sine (a real power of
    // a positive base) is a zero part, not the NaN of 0 * infinity.
    return DDComplex{zmul(m, c), zmul(m, s)};
}

} // extern "C"
