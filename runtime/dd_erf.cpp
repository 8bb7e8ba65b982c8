// Double-double ERF, ERFC and ERFC_SCALED by piecewise rational fits
// (dd_erf_coefficients.inc):
//   |x| < 0.875          erf = y (1 + A(x*x)/B(x*x))
//   0.875 .. 1           erf = C(y - 1)/D(y - 1) + 0.8450629115104675
//   0.46875 .. 1.25      erfc = t R(t) + erfc(k/8), t = y - k/8, on the
//                        rows k = 3..9 (row 2 is held but not reached)
//   1 .. 128             y erfc_scaled(y) = R(1/y**2) on the intervals
//                        8/(j + 1) < y <= 8/j
//   above 128            erfc_scaled = (1/sqrt pi)/y times its asymptotic
//                        series (the bare quotient is good to 15 bits only)
// and the three call one another across those bounds.  exp(-x*x) is taken
// as exp(-s*s) exp(-(y - s)(y + s)) with s a multiple of 1/16, for ERFC as
// for ERFC_SCALED of negative arguments, so that its argument is exact.
// Every comparison with a bound looks at the high word and, where it
// equals the bound, at the sign of the low word.  A NaN takes none of the table paths: ERFC and
// ERFC_SCALED return it before any index is formed.

#include "zunf90.h"

#include <cmath>
#include <cstdint>

#include "double_double_inline.h"

namespace {

#include "dd_erf_coefficients.inc"

using namespace dd_inline;

constexpr double ERF_SATURATION = 10.125;
constexpr double ERFC_SATURATION = 26.543;
constexpr double ERF_SMALL = 0.875;
constexpr double ERFC_SERIES_FROM = 0.46875;
constexpr double ERFC_ROWS_BELOW = 1.25;
constexpr double SCALED_ASYMPTOTIC_ABOVE = 128;
constexpr double ERF_NEAR_ONE_OFFSET = 0.8450629115104675;
constexpr DDReal ONE_BY_SQRT_PI = {0.5641895835477563, 7.667729806582939e-18};
// (-1)**n (2n - 1)!!/2**n for n = 9 down to 0, each exact in a double.
constexpr double ASYMPTOTIC[10] = {
    -34459425.0 / 512, 2027025.0 / 256, -135135.0 / 128, 10395.0 / 64, -945.0 / 32,
    105.0 / 16,        -15.0 / 8,       3.0 / 4,         -1.0 / 2,     1.0,
};

struct CoefficientList {
    const DDReal *c;
    int32_t count;
};

constexpr CoefficientList s_n[8] = {
    {s0n, 10}, {s1n, 12}, {s2n, 12}, {s3n, 11},
    {s4n, 11}, {s5n, 10}, {s6n, 10}, {s7n, 10},
};
constexpr CoefficientList s_d[8] = {
    {s0d, 9}, {s1d, 11}, {s2d, 11}, {s3d, 11},
    {s4d, 10}, {s5d, 10}, {s6d, 10}, {s7d, 9},
};

DDReal divide(DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal exp_of(DDReal a) { return __ZUNf90_exp_dd(a.hi, a.lo); }

// P(t)/Q(t): P = p[0] t**(np - 1) + ... + p[np - 1], Q monic of degree nq.
DDReal rat_poly(const DDReal *p, int np, const DDReal *q, int nq, DDReal t)
{
    DDReal num = p[0];
    for (int i = 1; i < np; i++) num = plus(times(num, t), p[i]);
    DDReal den = plus(t, q[0]);
    for (int i = 1; i < nq; i++) den = plus(times(den, t), q[i]);
    return divide(num, den);
}

DDReal dual_poly(const DDReal *p, const DDReal *q, DDReal t) { return rat_poly(p, 9, q, 9, t); }

// 1 - v, as -(v - 1).
DDReal one_minus(DDReal v) { return negated(plus(v, -1.0)); }

} // namespace

extern "C" {

DDReal __ZUNf90_erf_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (xh == 0) return x;
    if (xh < -ERF_SATURATION) return DDReal{-1.0, 0.0};
    if (xh > ERF_SATURATION) return DDReal{1.0, 0.0};
    DDReal y = xh < 0 ? negated(x) : x;
    if (above(y, 1.0)) return one_minus(__ZUNf90_erfc_dd(xh, xl));
    DDReal r;
    if (below(y, ERF_SMALL)) {
        r = times(y, plus(dual_poly(a, b, squared(x)), 1.0));
    } else {
        r = plus(dual_poly(c, d, plus(y, -1.0)), ERF_NEAR_ONE_OFFSET);   // NaN too
    }
    return xh < 0 ? negated(r) : r;
}

DDReal __ZUNf90_erfc_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (xh != xh) return x;
    if (xh > ERFC_SATURATION) return DDReal{0.0, 0.0};
    if (xh < -ERFC_SATURATION) return DDReal{2.0, 0.0};
    DDReal y = xh < 0 ? negated(x) : x;
    if (xh == 0 || below(y, ERFC_SERIES_FROM)) return one_minus(__ZUNf90_erf_dd(xh, xl));
    DDReal v;
    if (below(y, ERFC_ROWS_BELOW)) {
        double eight = 8 * y.hi;   // exact
        int k = int(eight);
        if (double(k) == eight && y.lo < 0) k = k - 1;
        DDReal t = plus(y, -0.125 * k);
        DDReal r = rat_poly(e_n[k - 2], 9, e_d[k - 2], 8, t);
        v = plus(plus(times(t, r), erfval_part1[k - 2]), erfval_part2[k - 2]);
    } else {
        // exp(-x*x) as exp(-s*s) exp(-(y - s)(y + s)) with s = y rounded up
        // to a multiple of 1/16 (as ERFC_SCALED does for negative x): s*s
        // is exact, where the rounding of x*x itself would cost 2 x**2 ulps.
        DDReal s = __ZUNf90_ceiling_dd(16 * y.hi, 16 * y.lo);
        s = DDReal{s.hi * 0.0625, s.lo * 0.0625};
        DDReal e = times(exp_of(negated(times(minus(y, s), plus(y, s)))), exp_of(negated(squared(s))));
        v = times(e, __ZUNf90_erfc_scaled_dd(y.hi, y.lo));
    }
    return xh >= 0 ? v : plus(negated(v), 2.0);
}

DDReal __ZUNf90_erfc_scaled_dd(double xh, double xl)
{
    DDReal x{xh, xl};
    if (xh != xh) return x;
    if (xh == -INFINITY) return DDReal{INFINITY, 0.0};
    if (xh == INFINITY) return DDReal{0.0, 0.0};
    DDReal y = xh < 0 ? negated(x) : x;
    if (xh == 0 || y.hi <= 1) {
        DDReal e = __ZUNf90_erfc_dd(xh, xl);
        return times(e, exp_of(squared(x)));
    }
    DDReal v;
    if (y.hi <= SCALED_ASYMPTOTIC_ABOVE) {
        int j = int(8 / y.hi);
        DDReal w = __ZUNf90_dd_reciprocal(squared(x).hi, squared(x).lo);
        const CoefficientList &num = s_n[j];
        const CoefficientList &den = s_d[j];
        v = divide(rat_poly(num.c, num.count, den.c, den.count, w), y);
    } else {
        // (1/sqrt pi)/y alone is good only to 1/(2 y**2), 2**-15 at 128:
        // the asymptotic series 1 - w/2 + 3w**2/4 - ... in w = 1/y**2 to
        // the term of w**9, whose size is below 2**-110 from 128 on.
        DDReal w = __ZUNf90_dd_reciprocal(squared(x).hi, squared(x).lo);
        DDReal series{ASYMPTOTIC[0], 0.0};
        for (int i = 1; i < 10; i++) series = plus(times(series, w), ASYMPTOTIC[i]);
        v = divide(times(ONE_BY_SQRT_PI, series), y);
    }
    if (xh >= 0) return v;
    DDReal s = __ZUNf90_ceiling_dd(16 * xh, 16 * xl);
    s = DDReal{s.hi * 0.0625, s.lo * 0.0625};
    DDReal big = exp_of(squared(s));
    if (big.hi == INFINITY) return big;   // overflows (the product would make a NaN)
    DDReal e = times(exp_of(times(minus(x, s), plus(x, s))), big);
    return minus(DDReal{2 * e.hi, 2 * e.lo}, v);
}

} // extern "C"
