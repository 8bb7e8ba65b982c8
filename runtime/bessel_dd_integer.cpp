// BESSEL_JN and BESSEL_YN of integer order for double-double reals, the
// elemental forms and the array forms of the orders N1 to N2.
//
// The scheme of the single and double routines in double-double
// arithmetic: Y recurs upward from Y0 and Y1; J recurs upward while the
// order does not exceed x and below that comes from Miller's backward
// recurrence (its starting order searched in double), normalised by J0 or,
// near a zero of J0, by J1.  From 2**302 on, the leading term of the
// asymptotic form: sqrt(2/(pi x)) cos(x - n pi/2 - pi/4) for J and the
// sine for Y, from the sine and cosine of x.
//
// Orders 0 to 2**31 - 2 are computed, others give (NaN, 0).  An array
// element i holds order n1 + i; the last index n2 - n1 is taken in
// unsigned arithmetic, exact for every n1 <= n2.  A Y value that passes
// -DBL_MAX is -infinity, and so is every later element of a Y array: the
// double-double arithmetic itself would give NaN there (infinity minus
// infinity in a product's error term, then in the recurrence).

#include "zunf90.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int64_t MAX_ORDER = 2147483646;
constexpr double ASYMPTOTIC_BOUND = 8.148143905337944e90;  // 2**302
constexpr DDReal ONE_BY_SQRT_PI{0.5641895835477563, 7.667729806582939e-18};
constexpr double FRACTION_BOUND = 1.0e17;
constexpr double RESCALE_THRESHOLD = 1.0e100;
constexpr double NORMALISATION_SWITCH = 0.01;
constexpr double Y_OVERFLOW = -1.7976931348623157e308;

volatile double zero_dd = 0.0;
// Overflow has been raised by the arithmetic that passed the range.
constexpr DDReal MINUS_INFINITY{-std::numeric_limits<double>::infinity(), 0.0};

DDReal add(DDReal a, DDReal b) { return __ZUNf90_dd_PLUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal add(DDReal a, double b) { return __ZUNf90_dd_PLUS_d(a.hi, a.lo, b); }
DDReal sub(DDReal a, DDReal b) { return __ZUNf90_dd_MINUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal mul(DDReal a, DDReal b) { return __ZUNf90_dd_TIMES_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal mul(DDReal a, double b) { return __ZUNf90_dd_TIMES_d(a.hi, a.lo, b); }
DDReal div(DDReal a, DDReal b) { return __ZUNf90_dd_DIVIDE_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal neg(DDReal a) { return {-a.hi, -a.lo}; }
DDReal dd_nan() { return {zero_dd / zero_dd, 0.0}; }

// The leading asymptotic term: the combination of sin x and cos x that the
// order's quarter turn selects, over sqrt(pi x).
DDReal asymptotic(int64_t n, DDReal x, bool y) {
    DDReal s, c;
    __ZUNf90_sincos_dd(&s, &c, x.hi, x.lo);
    DDReal combination;
    switch ((n + (y ? 1 : 0)) & 3) {
    case 0: combination = add(s, c); break;
    case 1: combination = sub(s, c); break;
    case 2: combination = neg(add(s, c)); break;
    default: combination = sub(c, s); break;
    }
    return mul(div(combination, __ZUNf90_sqrt_dd(x.hi, x.lo)), ONE_BY_SQRT_PI);
}

// J_n(x) for x < n by the backward recurrence.
DDReal backward(int64_t n, DDReal x, DDReal w) {
    double big_n = double(n);
    double q0 = big_n / (x.hi * 0.5);
    double h = 2 / x.hi;
    double z = q0 + h;
    double q1 = q0 * z - 1;
    int64_t k = 1;
    while (q1 < FRACTION_BOUND) {
        z = z + h;
        double next = z * q1 - q0;
        q0 = q1;
        q1 = next;
        ++k;
    }
    DDReal t{0.0, 0.0};
    for (int64_t i = 2 * (n + k); i >= 2 * n; i -= 2) {
        DDReal iw = add(__ZUNf90_ddprod_d_d(double(i), w.hi), double(i) * w.lo);
        DDReal denominator = sub(iw, t);
        t = __ZUNf90_dd_reciprocal(denominator.hi, denominator.lo);
    }
    DDReal b{1.0, 0.0};
    DDReal p = t;
    double d = double(2 * (n - 1));
    for (int64_t step = 1; step <= n - 1; ++step) {
        DDReal b_next = sub(mul(mul(b, d), w), p);
        d = d - 2;
        if (b_next.hi > RESCALE_THRESHOLD) {
            p = div(b, b_next);
            t = div(t, b_next);
            b_next = {1.0, 0.0};
        } else {
            p = b;
        }
        b = b_next;
    }
    DDReal z0 = __ZUNf90_bessel_j0_dd(x.hi, x.lo);
    if (std::fabs(z0.hi) < NORMALISATION_SWITCH) {
        DDReal z1 = __ZUNf90_bessel_j1_dd(x.hi, x.lo);
        if (std::fabs(z1.hi) > z0.hi)
            return mul(t, div(z1, p));
    }
    return mul(t, div(z0, b));
}

template <typename F> void fill(DDReal *out, uint64_t from, uint64_t to, F value) {
    for (uint64_t i = from;; ++i) {
        out[i] = value();
        if (i == to)
            break;
    }
}

void array_form(bool y, int64_t n1, int64_t n2, DDReal *out, DDReal x) {
    if (n2 < n1)
        return;
    uint64_t last = uint64_t(n2) - uint64_t(n1);
    if (last == 0) {
        out[0] = y ? __ZUNf90_bessel_yn_dd(n1, x.hi, x.lo) : __ZUNf90_bessel_jn_dd(n1, x.hi, x.lo);
        return;
    }
    if (n2 < 0 || n1 > MAX_ORDER) {
        fill(out, 0, last, dd_nan);
        return;
    }
    uint64_t i = n1 < 0 ? uint64_t(0) - uint64_t(n1) : 0;
    uint64_t end = n2 > MAX_ORDER ? uint64_t(MAX_ORDER) - uint64_t(n1) : last;
    if (i > 0)
        fill(out, 0, i - 1, dd_nan);
    if (end < last)
        fill(out, end + 1, last, dd_nan);
    int64_t k = int64_t(uint64_t(n1) + i);
    int64_t high = int64_t(uint64_t(n1) + end);
    if (!y) {
        if (std::isinf(x.hi)) {
            fill(out, i, end, [] { return DDReal{0.0, 0.0}; });
            return;
        }
        if (std::isnan(x.hi)) {
            double v = x.hi + x.hi;
            fill(out, i, end, [v] { return DDReal{v, 0.0}; });
            return;
        }
        if (x.hi == 0) {
            if (k == 0) {
                out[i] = {1.0, 0.0};
                if (i == end)
                    return;
                ++i;
            }
            fill(out, i, end, [] { return DDReal{0.0, 0.0}; });
            return;
        }
    } else {
        if (std::isinf(x.hi) && x.hi > 0) {
            fill(out, i, end, [] { return DDReal{0.0, 0.0}; });
            return;
        }
        if (x.hi == 0) {
            fill(out, i, end, [] { return DDReal{-1 / zero_dd, 0.0}; });
            return;
        }
        if (!(x.hi > 0)) {
            fill(out, i, end, dd_nan);
            return;
        }
    }
    auto single = [&](int64_t order) {
        return y ? __ZUNf90_bessel_yn_dd(order, x.hi, x.lo) : __ZUNf90_bessel_jn_dd(order, x.hi, x.lo);
    };
    for (; k <= 1 && k < high; ++k, ++i) {
        if (y)
            out[i] = k == 0 ? __ZUNf90_bessel_y0_dd(x.hi, x.lo) : __ZUNf90_bessel_y1_dd(x.hi, x.lo);
        else
            out[i] = k == 0 ? __ZUNf90_bessel_j0_dd(x.hi, x.lo) : __ZUNf90_bessel_j1_dd(x.hi, x.lo);
    }
    if (k == high) {
        out[i] = single(k);
        return;
    }
    for (; i < 2; ++k, ++i)
        out[i] = single(k);
    DDReal w = __ZUNf90_dd_reciprocal(x.hi, x.lo);
    for (; i <= end; ++k, ++i) {
        if (!y && double(k) > x.hi) {
            out[i] = single(k);
            continue;
        }
        out[i] = sub(mul(mul(w, double(2 * k - 2)), out[i - 1]), out[i - 2]);
        if (y && !(out[i].hi > Y_OVERFLOW)) {
            fill(out, i, end, [] { return MINUS_INFINITY; });
            return;
        }
    }
}

} // namespace

extern "C" {

DDReal __ZUNf90_bessel_jn_dd(int64_t n, double xh, double xl) {
    if (n < 0)
        return dd_nan();
    if (n == 0)
        return __ZUNf90_bessel_j0_dd(xh, xl);
    if (n == 1)
        return __ZUNf90_bessel_j1_dd(xh, xl);
    if (std::isinf(xh))
        return {0.0, 0.0};
    if (std::isnan(xh))
        return {xh, xl};
    if (xh == 0)
        return {0.0, 0.0};
    if (n >= MAX_ORDER + 1)
        return dd_nan();
    DDReal x{xh, xl};
    bool negate = false;
    if (xh < 0) {
        negate = (n & 1) != 0;
        x = neg(x);
    }
    DDReal result;
    if (x.hi >= ASYMPTOTIC_BOUND) {
        result = asymptotic(n, x, false);
    } else {
        DDReal w = __ZUNf90_dd_reciprocal(x.hi, x.lo);
        double big_n = double(n);
        if (x.hi > big_n || (x.hi == big_n && x.lo >= 0)) {
            DDReal before = __ZUNf90_bessel_j0_dd(x.hi, x.lo);
            DDReal last = __ZUNf90_bessel_j1_dd(x.hi, x.lo);
            for (int64_t k = 1; k <= n - 1; ++k) {
                DDReal next = sub(mul(mul(last, double(2 * k)), w), before);
                before = last;
                last = next;
            }
            result = last;
        } else {
            result = backward(n, x, w);
        }
    }
    return negate ? neg(result) : result;
}

DDReal __ZUNf90_bessel_yn_dd(int64_t n, double xh, double xl) {
    if (n < 0)
        return dd_nan();
    if (n == 0)
        return __ZUNf90_bessel_y0_dd(xh, xl);
    if (n == 1)
        return __ZUNf90_bessel_y1_dd(xh, xl);
    if (std::isinf(xh))
        return {0.0, 0.0};
    if (std::isnan(xh))
        return {xh, xl};
    if (xh == 0)
        return {-1 / zero_dd, 0.0};
    if (xh < 0)
        return dd_nan();
    if (n >= MAX_ORDER + 1)
        return dd_nan();
    DDReal x{xh, xl};
    if (xh >= ASYMPTOTIC_BOUND)
        return asymptotic(n, x, true);
    DDReal p = __ZUNf90_bessel_y0_dd(xh, xl);
    DDReal w = __ZUNf90_dd_reciprocal(xh, xl);
    DDReal b = __ZUNf90_bessel_y1_dd(xh, xl);
    if (!(b.hi > Y_OVERFLOW))
        return b;
    for (int64_t k = 1; k < n; ++k) {
        DDReal next = sub(mul(b, mul(w, double(2 * k))), p);
        p = b;
        b = next;
        // A product past the double range comes out of the double-double
        // arithmetic as NaN (infinity minus infinity in its error term);
        // the value itself is below -DBL_MAX.
        if (!(b.hi > Y_OVERFLOW))
            return MINUS_INFINITY;
    }
    return b;
}

void __ZUNf90_bessel_jn1n2_dd(int64_t n1, int64_t n2, DDReal *result, double xh, double xl) {
    array_form(false, n1, n2, result, DDReal{xh, xl});
}

void __ZUNf90_bessel_yn1n2_dd(int64_t n1, int64_t n2, DDReal *result, double xh, double xl) {
    array_form(true, n1, n2, result, DDReal{xh, xl});
}

} // extern "C"
