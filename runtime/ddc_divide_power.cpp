// Double-double complex division and the power with an integer exponent.
//
// The quotient scales dividend and divisor by a power of two when a high
// word is near either end of the exponent range (at least 2**1020, or
// below 2**-862), divides by Smith's method on double-double parts and
// scales the quotient back.  A finite divisor from 2**969 up scales both
// operands by the one power of two that brings it near 1, so that the
// reciprocal of the divisor keeps its low word.  The integer power is binary powering from the
// operand itself (so z**1 is z bit for bit), with one reciprocal at the end
// for a negative exponent.  No flag is raised beyond what the double-double
// arithmetic raises; the special results of a zero base are made by
// arithmetic so that the processor raises the matching flag.

#include "zunf90.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "ddc_internal.h"

using namespace ddc_internal;

namespace {

constexpr double BELOW_2_TO_1020 = 0x1.fffffffffffffp1019;
constexpr double TWO_TO_969 = 0x1p969;
constexpr double TWO_TO_M862 = 0x1p-862;

// The scale of one operand: the larger magnitude of its high words (a NaN
// imaginary word passed over, a NaN real word taking neither branch).
double larger_high(const DDComplex &z)
{
    double r = std::fabs(z.re.hi), i = std::fabs(z.im.hi);
    return i > r ? i : r;
}

} // namespace

extern "C" {

DDComplex __ZUNf90_ddc_DIVIDE_ddc(DDComplex a, DDComplex b)
{
    double s = 1;
    double m = larger_high(a);
    if (m > BELOW_2_TO_1020) {
        a = scaled(a, 0x1p-4);
        s = 16;
    } else if (m < TWO_TO_M862) {
        a = scaled(a, 0x1p212);
        s = 0x1p-212;
    }
    m = larger_high(b);
    if (m >= TWO_TO_969 && m <= DBL_MAX) {
        // Both operands by 2**-k, the divisor's larger part into [1, 2):
        // the quotient is unchanged, and the reciprocal below keeps its low
        // word, which 1/|b| (subnormal from 2**-969 down) would lose.  Only
        // dividend words below the quotient's own precision can be lost.
        double f = std::ldexp(1.0, -std::ilogb(m));
        a = scaled(a, f);
        b = scaled(b, f);
    } else if (m > BELOW_2_TO_1020) {
        b = scaled(b, 0x1p-4);
        s *= 0x1p-4;
    } else if (m < TWO_TO_M862) {
        b = scaled(b, 0x1p212);
        s *= 0x1p212;
    }
    DDComplex q;
    if (std::fabs(b.im.hi) >= std::fabs(b.re.hi)) {
        DDReal r = div(b.re, b.im);
        DDReal d = recip(add(mul(r, b.re), b.im));
        q.re = mul(add(mul(r, a.re), a.im), d);
        q.im = mul(sub(mul(r, a.im), a.re), d);
    } else {
        DDReal r = div(b.im, b.re);
        DDReal d = recip(add(mul(r, b.im), b.re));
        q.re = mul(add(a.re, mul(r, a.im)), d);
        q.im = mul(sub(a.im, mul(r, a.re)), d);
    }
    return scaled(q, s);
}

DDComplex __ZUNf90_ddc_pow_i4(int64_t n, DDComplex z)
{
    bool zero_base = z.re.hi == 0 && z.im.hi == 0;
    if (n == 0) {
        if (!zero_base) return DDComplex{{1, 0}, {0, 0}};
        double q = z.re.hi / z.im.hi;
        return DDComplex{{q, q}, {0, 0}};
    }
    if (n < 0 && zero_base) {
        double q = 1 / z.re.hi;
        return DDComplex{{q, q}, {0, 0}};
    }
    // |n| - 1 without signed overflow: n = -2**63 gives 2**63 - 1.
    uint64_t k = n < 0 ? uint64_t(-(n + 1)) : uint64_t(n - 1);
    DDComplex p = z, v = z;
    for (;;) {
        if (k & 1) v = cmul(v, p);
        k >>= 1;
        if (k == 0) break;
        p = csqr(p);
    }
    if (n > 0) return v;
    if (std::fabs(v.im.hi) >= std::fabs(v.re.hi)) {
        DDReal r = div(v.re, v.im);
        DDReal d = recip(add(mul(r, v.re), v.im));
        return DDComplex{mul(r, d), neg(d)};
    }
    DDReal r = div(v.im, v.re);
    DDReal d = recip(add(mul(r, v.im), v.re));
    return DDComplex{d, neg(mul(r, d))};
}

} // extern "C"
