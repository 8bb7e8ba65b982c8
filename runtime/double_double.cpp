// Double-double arithmetic: a number is the unevaluated sum hi + lo of two
// doubles, lo being the rounding error of hi.  Every formula is evaluated
// one IEEE double operation at a time, in the order written (this file is
// compiled without contraction into fused multiply-adds), so that results
// agree bit for bit wherever they are computed.

#include "zunf90.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "double_double_inline.h"

using namespace dd_inline;

namespace dd_inline {

DDReal scaled_product(double x, double y)
{
    int ex = exponent_field(x);
    int ey = exponent_field(y);
    int k = 0;
    if (ex >= 1993) {
        if (ex == 2047) return DDReal{x * y, 0.0};
        x = x * 0x1p-64;
        ex -= 64;
        k = 1;
    } else if (ex < 54) {
        x = x * 0x1p64;
        k = -1;
    }
    if (ey >= 1994) {
        if (ey == 2047) return DDReal{x * y, 0.0};
        y = y * 0x1p-64;
        ey -= 64;
        k += 1;
    } else if (ey < 54) {
        y = y * 0x1p64;
        k -= 1;
    }
    if (ex + ey > 3067) {
        if (ex > ey)
            x = x * 0x1p-64;
        else
            y = y * 0x1p-64;
        k += 1;
    }

    // A product that overflows even scaled (k is then positive) is the
    // infinity alone; the split would subtract it from the infinite product
    // of the high halves.
    if (is_infinite(x * y)) return DDReal{x * y, 0.0};
    DDReal pe = split_product(x, y);
    double p = pe.hi;
    double e = pe.lo;
    for (; k > 0; k--) {
        e = e * 0x1p64;
        p = p * 0x1p64;
    }
    for (; k < 0; k++) {
        e = e * 0x1p-64;
        p = p * 0x1p-64;
    }
    if (is_infinite(p)) return DDReal{p, 0.0};   // overflowed, in the product or scaled back
    return DDReal{p, e};
}

} // namespace dd_inline

extern "C" {

DDReal __ZUNf90_ddprod_d_d(double x, double y) { return exact_product(x, y); }

DDReal __ZUNf90_ddprod_arg(const double *x, const double *y) { return __ZUNf90_ddprod_d_d(*x, *y); }

DDReal __ZUNf90_dd_DIVIDE_d(double ah, double al, double b) { return divide_d(ah, al, b); }

DDReal __ZUNf90_dd_PLUS_dd(double ah, double al, double bh, double bl) { return plus_dd(ah, al, bh, bl); }

DDReal __ZUNf90_dd_PLUS_d(double ah, double al, double b) { return plus_d(ah, al, b); }

DDReal __ZUNf90_dd_MINUS_dd(double ah, double al, double bh, double bl) { return minus_dd(ah, al, bh, bl); }

DDReal __ZUNf90_dd_TIMES_dd(double ah, double al, double bh, double bl) { return times_dd(ah, al, bh, bl); }

DDReal __ZUNf90_dd_TIMES_d(double ah, double al, double b) { return times_d(ah, al, b); }

DDReal __ZUNf90_dd_squared(double ah, double al) { return squared(ah, al); }

DDReal __ZUNf90_dd_reciprocal(double ah, double al)
{
    if (ah == 0) return DDReal{1 / ah, 0.0};
    if (exponent_field(ah) == 2047) {
        if (ah != ah) return DDReal{ah, al};
        double z = 1 / ah;
        return DDReal{z, z};
    }
    double q = 1 / ah;
    if (is_infinite(q)) return DDReal{q, 0.0};   // ah subnormal, below 2**-1024
    DDReal pe = exact_product(ah, q);
    double r = (1 - pe.hi) - pe.lo;
    double c;
    if (al == 0)
        c = r / ah;
    else
        c = (r - al * q) / (ah + al);
    return fast_two_sum(q, c);
}

// a / b: two Newton steps from the double reciprocal of b's high word, then
// one product with a.  A divisor near either end of the exponent range is
// first brought into the middle, both operands scaled by the same power of
// two, so that the reciprocal neither overflows nor loses its low word.
DDReal __ZUNf90_dd_DIVIDE_dd(double ah, double al, double bh, double bl)
{
    if (std::fabs(bh) < 0x1p-1020 && std::fabs(ah) < 1) {
        ah = ah * 0x1p60;
        al = al * 0x1p60;
        bh = bh * 0x1p60;
        bl = bl * 0x1p60;
    } else if (std::fabs(bh) > 2.7443e291) {
        DDReal b{bh, bl};
        int32_t eb = __ZUNf90_exponent_dd(&b);
        int32_t s = 918 - eb;
        if (al != 0) {
            int32_t c = -1020 - __ZUNf90_exponent_d(&al);
            if (c >= s) s = c < 971 - eb ? c : 971 - eb;
        }
        // A tiny low word of the dividend can ask for s up to 2, which would
        // carry a dividend near HUGE past it; the quotient, below 2**56
        // here, is finite, so s stops where the dividend still is.
        if (s > 0 && std::isfinite(ah)) s = std::min(s, 1024 - __ZUNf90_exponent_d(&ah));
        b = __ZUNf90_scale_dd(s, bh, bl);
        DDReal a = __ZUNf90_scale_dd(s, ah, al);
        ah = a.hi;
        al = a.lo;
        bh = b.hi;
        bl = b.lo;
    }
    double r = 1 / bh;
    // A nonzero divisor whose reciprocal overflows is below 2**-1024, with
    // |ah| at least 1 (smaller dividends were scaled up with it): the
    // quotient overflows, with the sign of ah * r.  The Newton steps would
    // turn an infinite r into the wrong sign (r (2 - b r) is -infinity).
    if (is_infinite(r) && bh != 0) return DDReal{ah * r, 0.0};
    DDReal t = times_d(bh, bl, r);
    t = plus_d(-t.hi, -t.lo, 2.0);
    DDReal x1 = times_d(t.hi, t.lo, r);
    t = times_dd(bh, bl, x1.hi, x1.lo);
    t = plus_d(-t.hi, -t.lo, 2.0);
    DDReal x2 = times_dd(t.hi, t.lo, x1.hi, x1.lo);
    return times_dd(x2.hi, x2.lo, ah, al);
}

// Comparisons with an integer n: the high word decides unless it equals n
// rounded to double; then the low word is compared with what rounding n
// left over, computed in integer arithmetic.  A NaN high word falls to the
// low-word test.
int32_t __ZUNf90_dd_gt_i4(double ah, double al, int64_t n)
{
    double d = double(n);
    if (ah > d) return 1;
    if (d > ah) return 0;
    // n - trunc(d); d is 2**63 only when n rounds up past INT64_MAX.
    int64_t rest = d >= 0x1p63 ? (n - INT64_MAX) - 1 : n - int64_t(d);
    return al > double(rest) ? 1 : 0;
}

int32_t __ZUNf90_dd_lt_i4(double ah, double al, int64_t n)
{
    double d = double(n);
    if (d > ah) return 1;
    if (ah > d) return 0;
    // n + trunc(-d); -d is 2**63 only for n = INT64_MIN.
    int64_t rest = -d >= 0x1p63 ? (n + INT64_MAX) + 1 : n + int64_t(-d);
    return double(rest) > al ? 1 : 0;
}

DDReal __ZUNf90_copysign_dd(double ah, double al, double bh, double bl)
{
    (void)bl;
    if (std::signbit(ah) != std::signbit(bh)) return DDReal{-ah, -al};
    return DDReal{ah, al};
}

DDReal __ZUNf90_ceiling_dd(double ah, double al)
{
    double c = std::ceil(ah);
    if (c != ah || ah != ah) return DDReal{c, 0.0};
    if (-1 < al && al <= 0) return DDReal{c, 0.0};
    return plus_d(c, 0.0, std::ceil(al));
}

DDReal __ZUNf90_floor_dd(double ah, double al)
{
    double f = std::floor(ah);
    if (f != ah || ah != ah) return DDReal{f, 0.0};
    double g = std::floor(al);
    if (g == 0) return DDReal{f, 0.0};
    return plus_d(f, 0.0, g);
}
}
