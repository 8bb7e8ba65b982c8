// Integer arithmetic of constant folding: the overflow-checked 64-bit
// product, integer ** integer with Fortran's run-time errors, real ** integer
// in single and double precision, and the decimal text of a 64-bit integer.

#include "zunf90.h"

#include <cinttypes>
#include <cstdio>

namespace {

// The run-time error numbers handed to __ZUNf90_rterr.

uint64_t magnitude(int64_t v) { return v < 0 ? 0 - uint64_t(v) : uint64_t(v); }

// x ** n by binary powering, for float and double alike.
template <class T> T real_power(T x, int64_t n)
{
    volatile T zero = 0;
    if (x == 0) {
        if (n == 0) return x / zero;
        if (n < 0) return (n & 1) ? T(1) / x : T(1) / (x * x);
    }
    T base = x;
    T result = 1;
    uint64_t count;
    if (n < 0) {
        base = T(1) / x;
        if (n == INT64_MIN) {
            base = base * base;
            count = uint64_t(1) << 62;
        } else {
            count = uint64_t(-n);
        }
    } else if (n > 0) {
        result = x;
        count = uint64_t(n) - 1;
    } else {
        return 1;
    }
    while (count != 0) {
        if (count & 1) result = result * base;
        count /= 2;
        if (count == 0) break;
        base = base * base;
    }
    return result;
}

} // namespace

extern "C" {

// *a = *a * m when the exact product fits in 64 bits (-2**63 included);
// otherwise *a is left alone and the result is 0.  The product is formed
// from the 32-bit halves of the magnitudes.
int32_t __ZUNf90_multiply_i64_by_i64(int64_t *a, int64_t m)
{
    int64_t x = *a;
    if (x == INT64_MIN) {
        if (m == 0) *a = 0;
        return (m == 0 || m == 1) ? 1 : 0;
    }
    if (m == INT64_MIN) {
        if (x == 1) *a = INT64_MIN;
        if (x == 0) *a = 0;
        return (x == 0 || x == 1) ? 1 : 0;
    }
    bool negative = (x < 0) != (m < 0);
    uint64_t ux = magnitude(x);
    uint64_t um = magnitude(m);
    uint64_t xh = ux >> 32, xl = ux & 0xFFFFFFFFu;
    uint64_t mh = um >> 32, ml = um & 0xFFFFFFFFu;
    if (xh != 0 && mh != 0) return 0;
    uint64_t cross = xh != 0 ? xh * ml : mh * xl;
    if (cross >= (uint64_t(1) << 32)) return 0;
    uint64_t low = xl * ml;
    uint64_t sum = (cross << 32) + low;
    if (sum < low) return 0;
    constexpr uint64_t LIMIT = uint64_t(1) << 63;
    if (sum > LIMIT || (sum == LIMIT && !negative)) return 0;
    *a = negative ? int64_t(0 - sum) : int64_t(sum);
    return 1;
}

int64_t __ZUNf90_i4powi4_g(int64_t context1, int32_t context2, int64_t base, int64_t exponent)
{
    if (base == -1) return (exponent & 1) ? -1 : 1;
    if (base == 1) return 1;
    if (base == 0) {
        if (exponent < 0) __ZUNf90_rterr(context1, context2, RTERR_ZERO_TO_NEGATIVE);
        if (exponent == 0) __ZUNf90_rterr(context1, context2, RTERR_ZERO_TO_ZERO);
        return 0;
    }
    if (exponent < 0) return 0;
    if (exponent == 0) return 1;
    if (exponent == 1) return base;
    int64_t r = base;
    int64_t x = base;
    uint64_t k = uint64_t(exponent) - 1;
    for (;;) {
        if ((k & 1) && !__ZUNf90_multiply_i64_by_i64(&r, x)) break;
        k /= 2;
        if (k == 0) return r;
        if (!__ZUNf90_multiply_i64_by_i64(&x, x)) break;
    }
    __ZUNf90_rterr(context1, context2, RTERR_POWER_OVERFLOW, base, exponent);
    return r;
}

double __ZUNf90_dpowi4(double x, int64_t n) { return real_power(x, n); }

float __ZUNf90_fpowi4(float x, int64_t n) { return real_power(x, n); }

int32_t __ZUNf90_putlls(int64_t v, char *buffer)
{
    // At most 20 characters and the NUL.
    return int32_t(std::snprintf(buffer, 21, "%" PRId64, v));
}
}
