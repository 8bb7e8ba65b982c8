// BESSEL_J0, J1, Y0 and Y1 of double-double reals.
//
// One kernel per order; a selector picks J (0) or Y.  Up to x = 2 a
// rational function of z = x*x carries what the series leaves after its
// first terms: J0 = 1 - z/4 + z**2 R(z), J1 = x/2 + x z R(z), and Y the
// rational part beside (2/pi) ln(x) J.  Beyond 2 Hankel's form: with
// z = 1/x**2, P = 1 + z Rp(z) and Q = (c0 + z Rq(z))/x (c0 = -1/8 for order
// 0, 3/8 for order 1), Rp and Rq rational on eight intervals of x, and the
// phase taken from the sine and cosine of x itself: s + c and s - c, the
// one that would cancel obtained from cos 2x = (c - s)(c + s) by a
// division.  The coefficient sets are fits of these forms
// (tools/make_bessel_dd_coefficients.py), highest power first, denominators
// monic with the leading 1 not stored.
//
// Special arguments: either infinity gives (0, 0) for every function, a
// NaN is returned unchanged, Y of zero is (-infinity, 0) with
// divide-by-zero and Y of a negative finite argument (NaN, 0) with invalid,
// both made at run time from a static zero.  J0 is even and J1 odd in both
// parts.

#include "zunf90.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

namespace order0 {
#include "bessel_dd0_coefficients.inc"
}
namespace order1 {
#include "bessel_dd1_coefficients.inc"
}

volatile double zero_dd = 0.0;

constexpr DDReal TWO_BY_PI{0.6366197723675814, -3.935735335036497e-17};
constexpr DDReal ONE_BY_SQRT_PI{0.5641895835477563, 7.667729806582939e-18};
constexpr double HALF_OVERFLOW = 8.98846567431158e307;  // 2**1023: 2x would overflow

DDReal add(DDReal a, DDReal b) { return __ZUNf90_dd_PLUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal add(DDReal a, double b) { return __ZUNf90_dd_PLUS_d(a.hi, a.lo, b); }
DDReal sub(DDReal a, DDReal b) { return __ZUNf90_dd_MINUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal mul(DDReal a, DDReal b) { return __ZUNf90_dd_TIMES_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal mul(DDReal a, double b) { return __ZUNf90_dd_TIMES_d(a.hi, a.lo, b); }
DDReal div(DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal neg(DDReal a) { return {-a.hi, -a.lo}; }

// P(z)/Q(z), tables highest power first, Q monic of degree M (its leading
// 1 not stored).  With N = M this is the paired form.
template <int N, int M> DDReal rat_poly(const DDReal (&num)[N], const DDReal (&den)[M], DDReal z) {
    DDReal p = num[0];
    for (int i = 1; i < N; ++i)
        p = add(mul(p, z), num[i]);
    DDReal q = add(z, den[0]);
    for (int i = 1; i < M; ++i)
        q = add(mul(q, z), den[i]);
    return div(p, q);
}

// Double-double order: a <= b, a >= b by the high parts and then the low.
bool at_most(DDReal a, double b) { return a.hi < b || (a.hi == b && a.lo <= 0); }
bool at_least(DDReal a, double b) { return a.hi > b || (a.hi == b && a.lo >= 0); }

// s + c and s - c of the angle x > 2.
void sum_and_difference(DDReal x, DDReal *sum, DDReal *difference) {
    DDReal s, c;
    __ZUNf90_sincos_dd(&s, &c, x.hi, x.lo);
    DDReal c2;
    if (x.hi < HALF_OVERFLOW)
        c2 = __ZUNf90_cos_dd(2 * x.hi, 2 * x.lo);
    else
        c2 = mul(sub(c, s), add(c, s));
    if ((s.hi >= 0) != (c.hi >= 0)) {
        *difference = sub(s, c);
        *sum = neg(div(c2, *difference));
    } else {
        *sum = add(s, c);
        *difference = neg(div(c2, *sum));
    }
}

struct Hankel {
    DDReal p, q;  // P and Q of the asymptotic form
};

Hankel order0_pq(DDReal x) {
    using namespace order0;
    DDReal w = __ZUNf90_dd_reciprocal(x.hi, x.lo);
    DDReal z = __ZUNf90_dd_squared(w.hi, w.lo);
    DDReal rp, rq;
    if (at_least(x, 16)) {
        rp = rat_poly(P_X_GE_16_NUM, P_X_GE_16_DENOM, z);
        rq = rat_poly(Q_X_GE_16_NUM, Q_X_GE_16_DENOM, z);
    } else if (at_least(x, 8)) {
        rp = rat_poly(P_8_LE_X_LE_16_NUM, P_8_LE_X_LE_16_DENOM, z);
        rq = rat_poly(Q_8_LE_X_LE_16_NUM, Q_8_LE_X_LE_16_DENOM, z);
    } else if (at_least(x, 4)) {
        if (at_most(z, 0.03515625)) {  // x >= 16/3
            rp = rat_poly(P_5p333_LE_X_LE_8_NUM, P_5p333_LE_X_LE_8_DENOM, z);
            rq = rat_poly(Q_5p333_LE_X_LE_8_NUM, Q_5p333_LE_X_LE_8_DENOM, z);
        } else {
            rp = rat_poly(P_4_LE_X_LE_5p333_NUM, P_4_LE_X_LE_5p333_DENOM, z);
            rq = rat_poly(Q_4_LE_X_LE_5p333_NUM, Q_4_LE_X_LE_5p333_DENOM, z);
        }
    } else if (at_most(z, 0.140625)) {  // x >= 8/3
        if (at_most(z, 0.09765625)) {   // x >= 16/5
            rp = rat_poly(P_3p2_LE_X_LE_4_NUM, P_3p2_LE_X_LE_4_DENOM, z);
            rq = rat_poly(Q_3p2_LE_X_LE_4_NUM, Q_3p2_LE_X_LE_4_DENOM, z);
        } else {
            rp = rat_poly(P_2p667_LE_X_LE_3p2_NUM, P_2p667_LE_X_LE_3p2_DENOM, z);
            rq = rat_poly(Q_2p667_LE_X_LE_3p2_NUM, Q_2p667_LE_X_LE_3p2_DENOM, z);
        }
    } else if (at_most(z, 0.19140625)) {  // x >= 16/7
        rp = rat_poly(P_2p286_LE_X_LE_2p667_NUM, P_2p286_LE_X_LE_2p667_DENOM, z);
        rq = rat_poly(Q_2p286_LE_X_LE_2p667_NUM, Q_2p286_LE_X_LE_2p667_DENOM, z);
    } else {
        rp = rat_poly(P_2_LE_X_LE_2p286_NUM, P_2_LE_X_LE_2p286_DENOM, z);
        rq = rat_poly(Q_2_LE_X_LE_2p286_NUM, Q_2_LE_X_LE_2p286_DENOM, z);
    }
    return {add(mul(z, rp), 1.0), mul(add(mul(z, rq), -0.125), w)};
}

Hankel order1_pq(DDReal a) {
    using namespace order1;
    DDReal w = __ZUNf90_dd_reciprocal(a.hi, a.lo);
    DDReal z = __ZUNf90_dd_squared(w.hi, w.lo);
    DDReal rp, rq;
    if (w.hi <= 0.25) {
        if (w.hi <= 0.0625) {
            rp = rat_poly(P16_NUM, P16_DENOM, z);
            rq = rat_poly(Q16_NUM, Q16_DENOM, z);
        } else if (w.hi <= 0.125) {
            rp = rat_poly(P8_16_NUM, P8_16_DENOM, z);
            rq = rat_poly(Q8_16_NUM, Q8_16_DENOM, z);
        } else if (w.hi <= 0.1875) {
            rp = rat_poly(P533_8_NUM, P533_8_DENOM, z);
            rq = rat_poly(Q533_8_NUM, Q533_8_DENOM, z);
        } else {
            rp = rat_poly(P4_533_NUM, P4_533_DENOM, z);
            rq = rat_poly(Q4_533_NUM, Q4_533_DENOM, z);
        }
    } else if (w.hi <= 0.3125) {
        rp = rat_poly(P320_4_NUM, P320_4_DENOM, z);
        rq = rat_poly(Q320_4_NUM, Q320_4_DENOM, z);
    } else if (w.hi <= 0.375) {
        rp = rat_poly(P267_320_NUM, P267_320_DENOM, z);
        rq = rat_poly(Q267_320_NUM, Q267_320_DENOM, z);
    } else if (w.hi <= 0.4375) {
        rp = rat_poly(P228_267_NUM, P228_267_DENOM, z);
        rq = rat_poly(Q228_267_NUM, Q228_267_DENOM, z);
    } else {
        rp = rat_poly(P2_228_NUM, P2_228_DENOM, z);
        rq = rat_poly(Q2_228_NUM, Q2_228_DENOM, z);
    }
    return {add(mul(z, rp), 1.0), mul(add(mul(z, rq), 0.375), w)};
}

DDReal over_sqrt_pi_x(DDReal v, DDReal x) {
    DDReal root = __ZUNf90_sqrt_dd(x.hi, x.lo);
    return div(mul(v, ONE_BY_SQRT_PI), root);
}

} // namespace

extern "C" {

DDReal __ZUNf90_bessel_j0y0_dd(int32_t selector, double xh, double xl) {
    DDReal x{xh, xl};
    if (std::isinf(xh))
        return {0.0, 0.0};
    if (std::isnan(xh))
        return x;
    if (selector != 0 && xh <= 0) {
        if (xh == 0)
            return {-1 / zero_dd, 0.0};
        return {zero_dd / zero_dd, 0.0};
    }
    if (xh == 0)
        return {1.0, 0.0};
    if (xh < 0)
        x = neg(x);
    if (at_most(x, 2)) {
        DDReal z = __ZUNf90_dd_squared(x.hi, x.lo);
        if (selector == 0) {
            DDReal r = rat_poly(order0::J0_2_NUM, order0::J0_2_DENOM, z);
            return add(sub(mul(__ZUNf90_dd_squared(z.hi, z.lo), r), mul(z, 0.25)), 1.0);
        }
        DDReal log_x = __ZUNf90_log_dd(x.hi, x.lo);
        DDReal j0 = __ZUNf90_bessel_j0_dd(x.hi, x.lo);
        return add(mul(mul(log_x, j0), TWO_BY_PI), rat_poly(order0::Y0_2_NUM, order0::Y0_2_DENOM, z));
    }
    Hankel h = order0_pq(x);
    DDReal sum, difference;
    sum_and_difference(x, &sum, &difference);
    if (selector == 0)
        return over_sqrt_pi_x(sub(mul(h.p, sum), mul(h.q, difference)), x);
    return over_sqrt_pi_x(add(mul(h.q, sum), mul(h.p, difference)), x);
}

DDReal __ZUNf90_bessel_j1y1_dd(int32_t selector, double xh, double xl) {
    DDReal x{xh, xl};
    if (std::isinf(xh))
        return {0.0, 0.0};
    if (std::isnan(xh))
        return x;
    bool negative = false;
    DDReal a = x;
    if (xh <= 0) {
        if (selector != 0)
            return xh == 0 ? DDReal{-1 / zero_dd, 0.0} : DDReal{zero_dd / zero_dd, 0.0};
        if (xh == 0)
            return {0.0, 0.0};
        negative = true;
        a = neg(x);
    }
    DDReal result;
    if (at_most(a, 2)) {
        DDReal z = __ZUNf90_dd_squared(a.hi, a.lo);
        DDReal j1 = add(mul(a, mul(z, rat_poly(order1::J0_2_NUM, order1::J0_2_DENOM, z))), DDReal{a.hi / 2, a.lo / 2});
        if (selector == 0) {
            result = j1;
        } else {
            DDReal first = sub(mul(a, rat_poly(order1::Y0_2_NUM, order1::Y0_2_DENOM, z)), div(TWO_BY_PI, a));
            result = add(first, mul(mul(TWO_BY_PI, __ZUNf90_log_dd(a.hi, a.lo)), j1));
        }
    } else {
        Hankel h = order1_pq(a);
        DDReal sum, difference;
        sum_and_difference(a, &sum, &difference);
        DDReal minus_sum = neg(sum);  // A = -(s + c), B = s - c
        if (selector == 0)
            result = over_sqrt_pi_x(sub(mul(h.p, difference), mul(h.q, minus_sum)), a);
        else
            result = over_sqrt_pi_x(add(mul(h.q, difference), mul(h.p, minus_sum)), a);
    }
    return negative ? neg(result) : result;
}

DDReal __ZUNf90_bessel_j0_dd(double xh, double xl) { return __ZUNf90_bessel_j0y0_dd(0, xh, xl); }
DDReal __ZUNf90_bessel_y0_dd(double xh, double xl) { return __ZUNf90_bessel_j0y0_dd(1, xh, xl); }
DDReal __ZUNf90_bessel_j1_dd(double xh, double xl) { return __ZUNf90_bessel_j1y1_dd(0, xh, xl); }
DDReal __ZUNf90_bessel_y1_dd(double xh, double xl) { return __ZUNf90_bessel_j1y1_dd(1, xh, xl); }

} // extern "C"
