// BESSEL_JN and BESSEL_YN of integer order: the elemental single forms
// (computed in double and rounded once) and the array forms of double,
// single and half X, which fill the orders N1 to N2.
//
// The three-term recurrence X(k+1) = (2k/x) X(k) - X(k-1) is stable upward
// for Y at every order and for J only while the order stays below x.  So
// the Y routines always recur upward, and the J routines recur upward while
// that holds and otherwise take each value from a routine accurate there:
// Miller's backward recurrence in jn_f, the C library's jn or jn_f in the
// array forms.
//
// Orders are 64-bit; orders 0 to 2**31 - 2 are computed, any other gives
// NaN.  An array call's element i holds order n1 + i.  The element count
// n2 - n1 + 1 is never formed as a signed number: the last index n2 - n1
// is taken in unsigned arithmetic, where it is exact for every pair with
// n1 <= n2 (n1 = -2**63 with n2 = 2**63 - 1 included); the caller's buffer
// holds that many elements.
//
// The Y recurrences grow toward -infinity for large orders.  Once a value
// is -infinity every later element is -infinity: the recurrence itself
// would go on to -infinity minus -infinity, a NaN.
//
// NaN and -infinity are made at run time from a static zero so that the
// processor raises invalid or divide-by-zero; the half forms store the
// patterns themselves and raise the flags with feraiseexcept.

#include "zunf90.h"

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace {

constexpr int64_t MAX_ORDER = 2147483646;  // 2**31 - 2
constexpr double FRACTION_BOUND = 1.0e4;   // the continued fraction's start
constexpr double SCALING_BOUND = 88.72283935546875;
constexpr double RESCALE_THRESHOLD = 1.0e100;
constexpr double NORMALISATION_SWITCH = 0.01;
constexpr double TINY_ARGUMENT = 1.0 / 536870912.0;  // 2**-29
constexpr int64_t TINY_ORDER_LIMIT = 34;
constexpr double SINGLE_OVERFLOW = -3.4028234663852886e38;

constexpr uint16_t HALF_NAN = 0x7E01;
constexpr uint16_t HALF_ONE = 0x3C00;
constexpr uint16_t HALF_ZERO = 0x0000;
constexpr uint16_t HALF_MINUS_INFINITY = 0xFC00;
constexpr uint32_t HALF_EXPONENT = 0x7C00;
constexpr uint32_t HALF_FRACTION = 0x03FF;
constexpr uint32_t HALF_QUIET = 0x0200;

volatile double zero_d = 0.0;
volatile float zero_f = 0.0f;

bool sign_set(float x) { return std::signbit(x); }

// Miller's backward recurrence for J_n(a), a < n, in double.
double backward_jn(int64_t n, double a) {
    double big_n = double(n);
    double w = 1 / a;
    double q0 = 2 * big_n * w;
    double h = 2 * w;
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
    double t = 0;
    for (int64_t i = 2 * (n + k); i >= 2 * n; i -= 2)
        t = 1 / (double(i) * w - t);
    double b = 1;
    double p = t;
    double d = double(2 * (n - 1));
    bool rescale = big_n * __ZUNf90_logd(std::fabs((2 / a) * big_n)) >= SCALING_BOUND;
    for (int64_t step = 1; step <= n - 1; ++step) {
        double b_next = b * d * w - p;
        d = d - 2;
        p = b;
        if (rescale && b_next > RESCALE_THRESHOLD) {
            t = t / b_next;
            p = p / b_next;
            b_next = 1;
        }
        b = b_next;
    }
    double z0 = __ZUNf90_bessel_j0d(a);
    if (std::fabs(z0) < NORMALISATION_SWITCH) {
        double z1 = __ZUNf90_bessel_j1d(a);
        if (std::fabs(z1) > z0)
            return t * z1 / p;
    }
    return t * z0 / b;
}

// Orders of one array call: the unsigned last index and the range of
// orders that are computed.
struct Orders {
    uint64_t last;     // n2 - n1, the index of the last element
    uint64_t first_work;  // index of order max(n1, 0)
    uint64_t last_work;   // index of order min(n2, MAX_ORDER)
    bool negatives;    // some elements have negative orders
    bool too_high;     // some elements have orders above MAX_ORDER
};

Orders orders_of(int64_t n1, int64_t n2) {
    Orders o;
    o.last = uint64_t(n2) - uint64_t(n1);
    o.negatives = n1 < 0;
    o.first_work = o.negatives ? uint64_t(0) - uint64_t(n1) : 0;
    o.too_high = n2 > MAX_ORDER;
    o.last_work = o.too_high ? uint64_t(MAX_ORDER) - uint64_t(n1) : o.last;
    return o;
}

int64_t order_at(int64_t n1, uint64_t i) { return int64_t(uint64_t(n1) + i); }

template <typename Element> void fill(Element *out, uint64_t from, uint64_t to, Element value) {
    for (uint64_t i = from;; ++i) {
        out[i] = value;
        if (i == to)
            break;
    }
}

// What every array form shares: an empty range, a single element (the
// elemental function), no order in range, and NaNs for the orders below 0
// and above MAX_ORDER.  `one(n)` gives the single element and `nan` a NaN
// (made only where one is stored, so that invalid is raised only then).
// True when the call is complete; otherwise out[*from..*to] are still to be
// computed.
template <typename Element, typename One, typename Nan>
bool settle_order_range(int64_t n1, int64_t n2, Element *out, One one, Nan nan, uint64_t *from, uint64_t *to) {
    if (n2 < n1)
        return true;
    Orders o = orders_of(n1, n2);
    if (o.last == 0) {
        out[0] = one(n1);
        return true;
    }
    if (n2 < 0 || n1 > MAX_ORDER) {
        fill(out, 0, o.last, nan());
        return true;
    }
    if (o.negatives)
        fill(out, 0, o.first_work - 1, nan());
    if (o.too_high)
        fill(out, o.last_work + 1, o.last, nan());
    *from = o.first_work;
    *to = o.last_work;
    return false;
}

// The order cases for the single and double forms, and a NaN argument,
// which gives NaNs for the computed orders.  `one(n, x)` gives the single
// element.
template <typename Element, typename One, typename Nan>
bool settle_orders(int64_t n1, int64_t n2, Element *out, Element x, One one, Nan nan,
                   uint64_t *from, uint64_t *to) {
    if (settle_order_range(n1, n2, out, [&](int64_t n) { return one(n, x); }, nan, from, to))
        return true;
    if (std::isnan(x)) {
        fill(out, *from, *to, x + x);
        return true;
    }
    return false;
}

void jn1n2_double(int64_t n1, int64_t n2, double *out, double x) {
    uint64_t i = 0, end = 0;
    if (settle_orders(n1, n2, out, x, [](int64_t n, double v) { return __ZUNf90_jn(int32_t(n), v); },
                      [] { return double(zero_d / zero_d); }, &i, &end))
        return;
    int64_t high = order_at(n1, end);
    if (x == 0 || std::isinf(x)) {
        int64_t k = order_at(n1, i);
        if (k == 0 && x == 0) {
            out[i] = 1.0;
            if (i == end)
                return;
            ++i;
        }
        fill(out, i, end, 0.0);
        return;
    }
    int64_t k = order_at(n1, i);
    for (; k <= 1 && k < high; ++k, ++i)
        out[i] = k == 0 ? __ZUNf90_bessel_j0d(x) : __ZUNf90_bessel_j1d(x);
    if (k == high) {
        out[i] = __ZUNf90_jn(int32_t(k), x);
        return;
    }
    for (; i < 2; ++k, ++i)
        out[i] = __ZUNf90_jn(int32_t(k), x);
    for (; i <= end && x >= double(k); ++k, ++i)
        out[i] = (double(2 * (k - 1)) / x) * out[i - 1] - out[i - 2];
    for (; i <= end; ++k, ++i)
        out[i] = __ZUNf90_jn(int32_t(k), x);
}

void yn1n2_double(int64_t n1, int64_t n2, double *out, double x) {
    uint64_t i = 0, end = 0;
    if (settle_orders(n1, n2, out, x, [](int64_t n, double v) { return __ZUNf90_yn(int32_t(n), v); },
                      [] { return double(zero_d / zero_d); }, &i, &end))
        return;
    int64_t high = order_at(n1, end);
    if (x == 0) {
        fill(out, i, end, -1 / zero_d);
        return;
    }
    if (x < 0) {
        fill(out, i, end, zero_d / zero_d);
        return;
    }
    if (std::isinf(x)) {
        fill(out, i, end, 0.0);
        return;
    }
    int64_t k = order_at(n1, i);
    for (; k <= 1 && k < high; ++k, ++i)
        out[i] = k == 0 ? __ZUNf90_bessel_y0d(x) : __ZUNf90_bessel_y1d(x);
    if (k == high) {
        out[i] = __ZUNf90_yn(int32_t(k), x);
        return;
    }
    for (; i < 2; ++k, ++i)
        out[i] = __ZUNf90_yn(int32_t(k), x);
    for (; i <= end; ++k, ++i) {
        if (std::isinf(out[i - 1])) {
            fill(out, i, end, out[i - 1]);
            return;
        }
        out[i] = (double(2 * (k - 1)) / x) * out[i - 1] - out[i - 2];
    }
}

void jn1n2_single(int64_t n1, int64_t n2, float *out, float x) {
    uint64_t i = 0, end = 0;
    if (settle_orders(n1, n2, out, x, [](int64_t n, float v) { return __ZUNf90_jn_f(n, v); },
                      [] { return float(zero_f / zero_f); }, &i, &end))
        return;
    int64_t high = order_at(n1, end);
    if (x == 0 || std::isinf(x)) {
        int64_t k = order_at(n1, i);
        if (k == 0 && x == 0) {
            out[i] = 1.0f;
            if (i == end)
                return;
            ++i;
        }
        fill(out, i, end, 0.0f);
        return;
    }
    double dx = x;
    double before = 0, last = 0;  // the running double values of orders k - 2, k - 1
    auto keep = [&](uint64_t index, double value) {
        out[index] = float(value);
        before = last;
        last = value;
    };
    int64_t k = order_at(n1, i);
    for (; k <= 1 && k < high; ++k, ++i)
        keep(i, k == 0 ? __ZUNf90_bessel_j0d(dx) : __ZUNf90_bessel_j1d(dx));
    if (k == high) {
        out[i] = __ZUNf90_jn_f(k, x);
        return;
    }
    for (; i < 2; ++k, ++i)
        keep(i, __ZUNf90_jn(int32_t(k), dx));
    double rx = 1 / dx;
    for (; i <= end && !(float(k) > x); ++k, ++i)
        keep(i, (double(2 * (k - 1)) * rx) * last - before);
    // A second stretch a little beyond x, where the recurrence is still
    // usable when refreshed from jn every eight orders.
    if (i <= end && x >= 2 && x + 4 >= float(k - 1)) {
        for (int64_t m = 0; i <= end && float(k - 1) <= x + 6; ++k, ++i, ++m) {
            if (m % 8 <= 1)
                keep(i, __ZUNf90_jn(int32_t(k), dx));
            else
                keep(i, (double(2 * (k - 1)) * rx) * last - before);
        }
    }
    for (; i <= end; ++k, ++i)
        out[i] = __ZUNf90_jn_f(k, x);
}

void yn1n2_single(int64_t n1, int64_t n2, float *out, float x) {
    uint64_t i = 0, end = 0;
    if (settle_orders(n1, n2, out, x, [](int64_t n, float v) { return __ZUNf90_yn_f(n, v); },
                      [] { return float(zero_f / zero_f); }, &i, &end))
        return;
    int64_t high = order_at(n1, end);
    if (x == 0) {
        fill(out, i, end, -1 / zero_f);
        return;
    }
    if (x < 0) {
        fill(out, i, end, zero_f / zero_f);
        return;
    }
    if (std::isinf(x)) {
        fill(out, i, end, 0.0f);
        return;
    }
    double dx = x;
    double y0 = 0, y1 = 0;
    int64_t k = order_at(n1, i);
    for (; k <= 1 && k < high; ++k, ++i) {
        double y = k == 0 ? __ZUNf90_bessel_y0d(dx) : __ZUNf90_bessel_y1d(dx);
        (k == 0 ? y0 : y1) = y;
        out[i] = float(y);
    }
    if (k == high) {
        out[i] = __ZUNf90_yn_f(k, x);
        return;
    }
    for (; i < 2; ++k, ++i)
        out[i] = __ZUNf90_yn_f(k, x);
    // The seeds: the double Y0 and Y1 when the recurrence starts at order
    // 2, the double Y1 and the single Y2 at order 3, the single elements
    // otherwise.
    double before, last;
    if (k == 2) {
        before = y0;
        last = y1;
    } else if (k == 3 && n1 <= 1) {
        before = y1;
        last = out[i - 1];
    } else {
        before = out[i - 2];
        last = out[i - 1];
    }
    double rx = 1 / dx;
    for (; i <= end; ++k, ++i) {
        if (std::isinf(last)) {
            fill(out, i, end, float(last));
            return;
        }
        double y = (double(2 * (k - 1)) * rx) * last - before;
        out[i] = float(y);
        before = last;
        last = y;
    }
}

HReal half_of(float x) { return __ZUNf90_float_to_HReal(x); }

bool half_nan(HReal h) { return (h & HALF_EXPONENT) == HALF_EXPONENT && (h & HALF_FRACTION) != 0; }
bool half_infinite(HReal h) { return (h & HALF_EXPONENT) == HALF_EXPONENT && (h & HALF_FRACTION) == 0; }

// A NaN for an element of a half form: the pattern, with invalid raised.
uint16_t half_invalid() {
    std::feraiseexcept(FE_INVALID);
    return HALF_NAN;
}

// The recurrence of a half form runs in single: each value kept is stored
// rounded to half and becomes `last`, the one kept before it `before`.
struct HalfRun {
    uint16_t *out;
    float rx;  // 1 / x
    float before;
    float last;
};

void keep(HalfRun *run, uint64_t i, float value) {
    run->out[i] = uint16_t(half_of(value));
    run->before = run->last;
    run->last = value;
}

// The value of order k from the two kept before it.
float recur(const HalfRun *run, int64_t k) { return (float(2 * (k - 1)) * run->rx) * run->last - run->before; }

// The seeds of a half form at a finite nonzero x, for out[*i..end] holding
// orders n1 + *i on: orders 0 and 1 from `order0` and `order1`, the others
// from `order_n`, until elements 0 and 1 are written; the last element,
// where the seeds reach it, always from `order_n`.  True when the call is
// complete; otherwise the recurrence goes on at element *i.
bool seed_half_run(HalfRun *run, int64_t n1, uint64_t *i, uint64_t end, float xf, float (*order0)(float),
                   float (*order1)(float), float (*order_n)(int64_t, float)) {
    int64_t high = order_at(n1, end);
    int64_t k = order_at(n1, *i);
    for (; k <= 1 && k < high; ++k, ++*i)
        keep(run, *i, k == 0 ? order0(xf) : order1(xf));
    if (k == high) {
        run->out[*i] = uint16_t(half_of(order_n(k, xf)));
        return true;
    }
    for (; *i < 2; ++k, ++*i)
        keep(run, *i, order_n(k, xf));
    run->rx = 1 / xf;
    return false;
}

} // namespace

extern "C" {

double __ZUNf90_jn(int32_t n, double x) { return ::jn(n, x); }
double __ZUNf90_yn(int32_t n, double x) { return ::yn(n, x); }

float __ZUNf90_jn_f(int64_t n, float x) {
    if (n < 0)
        return zero_f / zero_f;
    if (n == 0)
        return __ZUNf90_bessel_j0f(x);
    if (n == 1)
        return __ZUNf90_bessel_j1f(x);
    if (std::isnan(x))
        return x + x;
    bool negate = sign_set(x) && (n & 1) != 0;
    double result;
    if (x == 0 || std::isinf(x)) {
        result = 0;
    } else if (n >= MAX_ORDER + 1) {
        return zero_f / zero_f;
    } else {
        double a = std::fabs(double(x));
        double big_n = double(n);
        if (a >= big_n) {
            double before = __ZUNf90_bessel_j0d(a);
            double last = __ZUNf90_bessel_j1d(a);
            for (int64_t k = 1; k <= n - 1; ++k) {
                double next = (double(2 * k) / a) * last - before;
                before = last;
                last = next;
            }
            result = last;
        } else if (a < TINY_ARGUMENT) {
            if (n >= TINY_ORDER_LIMIT) {
                result = 0;
            } else {
                double h = a / 2;
                double power = 1, factorial = 1;
                for (int64_t k = 1; k <= n; ++k) {
                    power = power * h;
                    factorial = factorial * double(k);
                }
                result = power / factorial;
            }
        } else {
            result = backward_jn(n, a);
        }
    }
    return float(negate ? -result : result);
}

float __ZUNf90_yn_f(int64_t n, float x) {
    if (n < 0)
        return zero_f / zero_f;
    if (n == 0)
        return __ZUNf90_bessel_y0f(x);
    if (n == 1)
        return __ZUNf90_bessel_y1f(x);
    if (std::isnan(x))
        return x + x;
    if (x == 0)
        return -1 / zero_f;
    if (x < 0)
        return zero_f / zero_f;
    if (n >= MAX_ORDER + 1)
        return zero_f / zero_f;
    double d = x;
    double b = __ZUNf90_bessel_y1d(d);
    if (b < SINGLE_OVERFLOW)
        return float(b);
    double p = __ZUNf90_bessel_y0d(d);
    for (int64_t k = 1; k < n; ++k) {
        double next = (double(2 * k) / d) * b - p;
        p = b;
        b = next;
        if (b < SINGLE_OVERFLOW)
            break;
    }
    return float(b);
}

void __ZUNf90_bessel_jn1n2d(int64_t n1, int64_t n2, double *result, double x) { jn1n2_double(n1, n2, result, x); }
void __ZUNf90_bessel_yn1n2d(int64_t n1, int64_t n2, double *result, double x) { yn1n2_double(n1, n2, result, x); }
void __ZUNf90_bessel_jn1n2f(int64_t n1, int64_t n2, float *result, float x) { jn1n2_single(n1, n2, result, x); }
void __ZUNf90_bessel_yn1n2f(int64_t n1, int64_t n2, float *result, float x) { yn1n2_single(n1, n2, result, x); }

void __ZUNf90_bessel_jn1n2h(int64_t n1, int64_t n2, HReal x, uint16_t *result) {
    HReal h = x & 0xFFFF;
    auto one = [h](int64_t n) {
        if (half_nan(h))
            return half_invalid();
        if (half_infinite(h))
            return HALF_ZERO;
        return uint16_t(half_of(__ZUNf90_jn_f(n, __ZUNf90_HReal_to_float(h))));
    };
    uint64_t i = 0, end = 0;
    if (settle_order_range(n1, n2, result, one, half_invalid, &i, &end))
        return;
    float xf = __ZUNf90_HReal_to_float(h);
    if (half_nan(h)) {
        fill(result, i, end, half_invalid());
        return;
    }
    if (xf == 0 || half_infinite(h)) {
        if (order_at(n1, i) == 0 && xf == 0) {
            result[i] = HALF_ONE;
            if (i == end)
                return;
            ++i;
        }
        fill(result, i, end, HALF_ZERO);
        return;
    }
    HalfRun run{result, 0, 0, 0};
    if (seed_half_run(&run, n1, &i, end, xf, __ZUNf90_bessel_j0f, __ZUNf90_bessel_j1f, __ZUNf90_jn_f))
        return;
    int64_t m = 0;
    for (int64_t k = order_at(n1, i); i <= end; ++k, ++i) {
        float previous = float(k - 1);
        if (previous < xf + 3) {
            keep(&run, i, recur(&run, k));
        } else if (previous < xf + 11) {
            keep(&run, i, m % 8 <= 1 ? __ZUNf90_jn_f(k, xf) : recur(&run, k));
            ++m;
        } else {
            keep(&run, i, __ZUNf90_jn_f(k, xf));
        }
    }
}

void __ZUNf90_bessel_yn1n2h(int64_t n1, int64_t n2, HReal x, uint16_t *result) {
    HReal h = x & 0xFFFF;
    float xf = __ZUNf90_HReal_to_float(h);
    auto one = [xf](int64_t n) { return uint16_t(half_of(__ZUNf90_yn_f(n, xf))); };
    uint64_t i = 0, end = 0;
    if (settle_order_range(n1, n2, result, one, half_invalid, &i, &end))
        return;
    if (half_nan(h)) {
        fill(result, i, end, HALF_NAN);
        if ((h & HALF_QUIET) == 0)
            std::feraiseexcept(FE_INVALID);
        return;
    }
    if (xf == 0) {
        fill(result, i, end, HALF_MINUS_INFINITY);
        std::feraiseexcept(FE_OVERFLOW);
        return;
    }
    if (xf < 0) {
        fill(result, i, end, half_invalid());
        return;
    }
    if (half_infinite(h)) {
        fill(result, i, end, HALF_ZERO);
        return;
    }
    HalfRun run{result, 0, 0, 0};
    if (seed_half_run(&run, n1, &i, end, xf, __ZUNf90_bessel_y0f, __ZUNf90_bessel_y1f, __ZUNf90_yn_f))
        return;
    for (int64_t k = order_at(n1, i); i <= end; ++k, ++i) {
        if (std::isinf(run.last)) {
            fill(result, i, end, HALF_MINUS_INFINITY);
            return;
        }
        keep(&run, i, recur(&run, k));
    }
}

} // extern "C"
