// NORM2 of every element of a real array given by a descriptor.
//
// The elements are summed in array element order.  Neighbouring dimensions
// without a gap between them are merged first, so a contiguous array of any
// rank is one strided run; the order of the sum does not change, so the
// result is that of the same elements in a rank-1 descriptor bit for bit.
//
// Single and half elements cannot overflow their sum of squares in the
// wider type they are summed in.  Double and double-double elements are
// kept in one of three scales, set by the first non-zero element and moved
// when a larger one comes: "large" (elements scaled by 2**-600, their
// squares by 2**-1200), "small" (scaled by 2**600) and "normal".  The
// double sum also carries a compensation term and returns at once when a
// partial sum overflows.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "array_walk.h"
#include "double_double_inline.h"
#include "zunf90.h"

namespace {

constexpr int32_t NORM2_MAX_RANK = DOPE_MAX_RANK;
constexpr double SCALE_DOWN = 0x1p-600;
constexpr double SCALE_UP = 0x1p600;
// Biased exponents of the scale states: at least LARGE_EXPONENT is large
// (2**471 and above, infinities and NaNs too), at most SMALL_EXPONENT is
// small (below 2**-407, subnormals too).
constexpr int LARGE_EXPONENT = 1494;
constexpr int SMALL_EXPONENT = 615;
constexpr int EXPONENT_SHIFT = 52;
constexpr int EXPONENT_FIELD = 0x7FF;
constexpr uint64_t SIGN_BIT = uint64_t(1) << 63;

enum class Scale { normal, large, small };

int biased_exponent(double x) { return int(std::bit_cast<uint64_t>(x) >> EXPONENT_SHIFT) & EXPONENT_FIELD; }

bool is_zero(double x) { return (std::bit_cast<uint64_t>(x) & ~SIGN_BIT) == 0; }

Scale scale_of(int e)
{
    return e >= LARGE_EXPONENT ? Scale::large : e <= SMALL_EXPONENT ? Scale::small : Scale::normal;
}

double unscale(Scale s) { return s == Scale::large ? SCALE_UP : s == Scale::small ? SCALE_DOWN : 1.0; }

// The shape of the descriptor with its gapless neighbours merged, or false
// when it has no elements.
bool merged_shape(int32_t rank, const __ZUNf90_Dope *array, array_walk::Shape &s)
{
    s = array_walk::load_shape(rank, array->dim);
    if (array_walk::is_empty(s)) return false;
    s.rank = array_walk::merge_range(s.extent, s.mult, 0, s.rank);
    for (int d = s.rank; d < DOPE_MAX_RANK; ++d) {
        s.extent[d] = 1;
        s.mult[d] = 0;
    }
    return true;
}

// Calls visit(element address) in array element order until it returns
// false; the innermost dimension is a plain strided loop.
template <class Visit> void for_each_element(const array_walk::Shape &s, const void *addr, Visit visit)
{
    const char *base = static_cast<const char *>(addr);
    const int64_t run = s.rank == 0 ? 1 : s.extent[0];
    const int64_t step = s.rank == 0 ? 0 : s.mult[0];
    int outer = s.rank == 0 ? 0 : s.rank - 1;
    array_walk::Walker<1> w{outer, s.extent + 1, {s.mult + 1}};
    do {
        const char *p = base + w.offset[0];
        for (int64_t i = 0; i < run; ++i, p += step)
            if (!visit(p)) return;
    } while (w.next());
}

template <class T> T load(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool rank_supported(int32_t rank)
{
    if (rank < NORM2_MAX_RANK + 1) return true;
    __ZUNf90_crash("NORM2: Rank %d not supported in this release", rank);
    return false;
}

} // namespace

extern "C" {

float __ZUNf90_norm2_r(int32_t rank, const __ZUNf90_Dope *array)
{
    array_walk::Shape s;
    if (!rank_supported(rank) || !merged_shape(rank, array, s)) return 0.0f;
    double sum = 0.0;
    for_each_element(s, array->addr, [&](const char *p) {
        double x = load<float>(p);
        sum += x * x;
        return true;
    });
    return float(std::sqrt(sum));
}

float __ZUNf90_norm2_h(int32_t rank, const __ZUNf90_Dope *array)
{
    array_walk::Shape s;
    if (!rank_supported(rank) || !merged_shape(rank, array, s)) return 0.0f;
    float sum = 0.0f;
    for_each_element(s, array->addr, [&](const char *p) {
        float x = __ZUNf90_HReal_to_float(load<uint16_t>(p));
        sum += x * x;
        return true;
    });
    return __ZUNf90_sqrtf(sum);
}

double __ZUNf90_norm2_d(int32_t rank, const __ZUNf90_Dope *array)
{
    array_walk::Shape s;
    if (!rank_supported(rank) || !merged_shape(rank, array, s)) return 0.0;
    bool started = false;
    bool overflowed = false;
    Scale scale = Scale::normal;
    double sum = 0.0, compensation = 0.0;
    for_each_element(s, array->addr, [&](const char *p) {
        double x = load<double>(p);
        if (!started) {
            if (is_zero(x)) return true;  // leading zeros add nothing
            started = true;
            scale = scale_of(biased_exponent(x));
        }
        int e = biased_exponent(x);
        if (scale == Scale::large) {
            x = x * SCALE_DOWN;
        } else if (e >= LARGE_EXPONENT) {
            x = x * SCALE_DOWN;
            compensation = (compensation * SCALE_DOWN) * SCALE_DOWN;
            sum = (sum * SCALE_DOWN) * SCALE_DOWN;
            scale = Scale::large;
        } else if (scale == Scale::small) {
            if (e > SMALL_EXPONENT) {
                compensation = (compensation * SCALE_DOWN) * SCALE_DOWN;
                sum = (sum * SCALE_DOWN) * SCALE_DOWN;
                scale = Scale::normal;
            } else {
                x = x * SCALE_UP;
            }
        }
        double y = x * x - compensation;
        double t = sum + y;
        if (t > std::numeric_limits<double>::max()) {
            sum = t;
            overflowed = true;
            return false;
        }
        compensation = (t - sum) - y;
        sum = t;
        return true;
    });
    if (!started) return 0.0;
    if (overflowed) return sum;
    return std::sqrt(sum) * unscale(scale);
}

DDReal __ZUNf90_norm2_dd(int32_t rank, const __ZUNf90_Dope *array)
{
    array_walk::Shape s;
    if (!rank_supported(rank) || !merged_shape(rank, array, s)) return DDReal{0.0, 0.0};
    bool started = false;
    Scale scale = Scale::normal;
    DDReal sum{0.0, 0.0};
    for_each_element(s, array->addr, [&](const char *p) {
        DDReal x = load<DDReal>(p);
        if (!started) {
            if (is_zero(x.hi) && is_zero(x.lo)) return true;
            started = true;
            scale = scale_of(biased_exponent(x.hi));
        }
        int e = biased_exponent(x.hi);
        auto scale_sum = [&] {
            sum.hi = (sum.hi * SCALE_DOWN) * SCALE_DOWN;
            sum.lo = (sum.lo * SCALE_DOWN) * SCALE_DOWN;
        };
        if (scale == Scale::large) {
            x = DDReal{x.hi * SCALE_DOWN, x.lo * SCALE_DOWN};
        } else if (e >= LARGE_EXPONENT) {
            x = DDReal{x.hi * SCALE_DOWN, x.lo * SCALE_DOWN};
            scale_sum();
            scale = Scale::large;
        } else if (scale == Scale::small) {
            if (e > SMALL_EXPONENT) {
                scale_sum();
                scale = Scale::normal;
            } else {
                x = DDReal{x.hi * SCALE_UP, x.lo * SCALE_UP};
            }
        }
        DDReal square = dd_inline::squared(x.hi, x.lo);
        sum = dd_inline::plus_dd(sum.hi, sum.lo, square.hi, square.lo);
        return true;
    });
    if (!started) return DDReal{0.0, 0.0};
    DDReal root = __ZUNf90_sqrt_dd(sum.hi, sum.lo);
    double factor = unscale(scale);
    // Scaled back; a norm past the range is the infinity alone.
    double hi = root.hi * factor;
    return DDReal{hi, dd_inline::is_infinite(hi) ? 0.0 : root.lo * factor};
}

} // extern "C"
