// Helpers of the double-double complex functions: the comparison of a
// double-double with a double, word-by-word scaling and negation, the
// product by a factor that may be an overflowed exponential, and the
// complex product and square in double-double arithmetic.  Not part of the
// library's interface.
//
// Every test of these functions reads the high words; a comparison of a
// double-double value with a double in double-double is dd_inline's above
// and below (the high word, then on equality the sign of the low word).
#pragma once

#include <cmath>

#include "double_double_inline.h"
#include "zunf90.h"

namespace ddc_internal {

inline DDReal neg(DDReal a) { return DDReal{-a.hi, -a.lo}; }
// a * s for a power of two s, word by word (exact unless a word leaves the
// range); a high word that overflows is the whole value, as in the
// double-double arithmetic.
inline DDReal scaled(DDReal a, double s)
{
    double hi = a.hi * s;
    return DDReal{hi, dd_inline::is_infinite(hi) ? 0.0 : a.lo * s};
}
inline DDComplex scaled(DDComplex z, double s) { return DDComplex{scaled(z.re, s), scaled(z.im, s)}; }

inline DDReal add(DDReal a, DDReal b) { return dd_inline::plus_dd(a.hi, a.lo, b.hi, b.lo); }
inline DDReal add(DDReal a, double b) { return dd_inline::plus_d(a.hi, a.lo, b); }
inline DDReal sub(DDReal a, DDReal b) { return dd_inline::minus_dd(a.hi, a.lo, b.hi, b.lo); }
inline DDReal mul(DDReal a, DDReal b) { return dd_inline::times_dd(a.hi, a.lo, b.hi, b.lo); }
inline DDReal sqr(DDReal a) { return dd_inline::squared(a.hi, a.lo); }
inline DDReal div(DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }
inline DDReal recip(DDReal a) { return __ZUNf90_dd_reciprocal(a.hi, a.lo); }

// a * b keeping the sign of a zero product, which the double-double
// product (a sum of partial products) would make +0.
inline DDReal mul_signed_zero(DDReal a, DDReal b)
{
    if (a.hi == 0 || b.hi == 0) return DDReal{a.hi * b.hi, 0};
    return mul(a, b);
}

// f * g, where one factor may be an exponential that overflowed: an exact
// zero times an infinity is a zero with the sign of the product (the
// limit, where the product would be the NaN of 0 * infinity), and any
// other factor times an infinity is that infinity with the product's sign.
inline DDReal zmul(DDReal f, DDReal g)
{
    if (f.hi == 0 && std::isinf(g.hi)) return DDReal{f.hi * std::copysign(1.0, g.hi), 0};
    if (g.hi == 0 && std::isinf(f.hi)) return DDReal{g.hi * std::copysign(1.0, f.hi), 0};
    if (std::isinf(f.hi) || std::isinf(g.hi)) return DDReal{f.hi * g.hi, 0};
    return mul(f, g);
}

// p * q: (p.re q.re - p.im q.im, p.re q.im + p.im q.re).
inline DDComplex cmul(DDComplex p, DDComplex q)
{
    return DDComplex{sub(mul(p.re, q.re), mul(p.im, q.im)), add(mul(p.re, q.im), mul(p.im, q.re))};
}

// p**2: ((p.re + p.im)(p.re - p.im), 2 p.re p.im).
inline DDComplex csqr(DDComplex p)
{
    return DDComplex{mul(add(p.re, p.im), sub(p.re, p.im)), scaled(mul(p.re, p.im), 2.0)};
}

} // namespace ddc_internal
