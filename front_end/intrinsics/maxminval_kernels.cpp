// The MAXVAL and MINVAL element kernels of the integer and real kinds (the
// greatest or smallest selected element of a strided run) and the exact
// equality of two numeric FINDLOC operands (intrinsics/folding.h).
#include "intrinsics/folding.h"

#include <cstring>

#include "arith/unp.h"
#include "core/node_types.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/line_elements.h"
#include "types/kinds.h"

namespace {

using line_elements::at;
using line_elements::load;
using line_elements::selected;

struct Run {
    const void *first;
    int64_t stride;
    const void *mask;
    int32_t mask_cdtype;
    int64_t mask_stride;
    int64_t n;
};

// The first selected element keeps the current value; a later one
// replaces it only when `better(candidate, current)` holds, so the first
// of equal extremes stays and an unordered comparison never replaces.
template <typename T, typename Better> T extreme_of(const Run &r, T empty, Better better)
{
    if (r.n <= 0) return empty;
    int64_t i = 0;
    while (i < r.n && !selected(r.mask, r.mask_cdtype, r.mask_stride, i)) ++i;
    if (i == r.n) return empty;
    T current = load<T>(at(r.first, i, r.stride));
    for (++i; i < r.n; ++i) {
        if (!selected(r.mask, r.mask_cdtype, r.mask_stride, i)) continue;
        T candidate = load<T>(at(r.first, i, r.stride));
        if (better(candidate, current)) current = candidate;
    }
    return current;
}

template <typename T> T ordered_extreme(const Run &r, int32_t op, T lowest, T highest)
{
    if (op == N_GT) return extreme_of<T>(r, lowest, [](T a, T b) { return a > b; });
    return extreme_of<T>(r, highest, [](T a, T b) { return a < b; });
}

// Half values on their bit patterns: a NaN takes part in no comparison,
// the sign bit clear is greater (+0 above -0), then the magnitude.
bool half_is_nan_bits(uint16_t h)
{
    return (h & 0x7FFF) > 0x7C00;
}

bool half_greater(uint16_t a, uint16_t b)
{
    if (half_is_nan_bits(a) || half_is_nan_bits(b)) return false;
    const bool a_negative = (a & 0x8000) != 0, b_negative = (b & 0x8000) != 0;
    if (a_negative != b_negative) return !a_negative;
    const uint16_t ma = a & 0x7FFF, mb = b & 0x7FFF;
    return a_negative ? ma < mb : ma > mb;
}

bool dd_greater(DDReal a, DDReal b)
{
    return a.hi > b.hi || (a.hi == b.hi && a.lo > b.lo);
}

bool dd_less(DDReal a, DDReal b)
{
    return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}

// A numeric FINDLOC operand as a double-double complex; `complex` tells
// whether it has an imaginary part of its own.
struct Widened {
    double re_hi, re_lo, im_hi, im_lo;
    bool complex;
};

Widened widen(const Findloc_value &v)
{
    if (v.type_class == int32_t(DT_INTEGER)) {
        // The exact pair of the integer: the high double and the
        // remainder, formed without a 64-bit value of 2^63.
        DDReal d = exact_split(v.payload.integer);
        return {d.hi, d.lo, 0.0, 0.0, false};
    }
    if (v.type_class == int32_t(DT_REAL)) return {v.payload.real, v.real_low, 0.0, 0.0, false};
    return {v.payload.real, v.real_low, v.imaginary, v.imaginary_low, true};
}

} // namespace

int8_t i8_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype, int64_t mask_stride,
                    int64_t n, int32_t op)
{
    return ordered_extreme<int8_t>({first, stride, mask, mask_cdtype, mask_stride, n}, op, INT8_MIN, INT8_MAX);
}

int16_t i16_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                      int64_t mask_stride, int64_t n, int32_t op)
{
    return ordered_extreme<int16_t>({first, stride, mask, mask_cdtype, mask_stride, n}, op, INT16_MIN,
                                    INT16_MAX);
}

int32_t i32_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                      int64_t mask_stride, int64_t n, int32_t op)
{
    return ordered_extreme<int32_t>({first, stride, mask, mask_cdtype, mask_stride, n}, op, INT32_MIN,
                                    INT32_MAX);
}

int64_t i64_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                      int64_t mask_stride, int64_t n, int32_t op)
{
    return ordered_extreme<int64_t>({first, stride, mask, mask_cdtype, mask_stride, n}, op, INT64_MIN,
                                    INT64_MAX);
}

// A NaN first element stays the result: no ordered comparison with it
// succeeds.  A later NaN never replaces.
float r_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype, int64_t mask_stride,
                  int64_t n, int32_t op)
{
    return ordered_extreme<float>({first, stride, mask, mask_cdtype, mask_stride, n}, op, -fhuge_value,
                                  fhuge_value);
}

double d_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype, int64_t mask_stride,
                   int64_t n, int32_t op)
{
    return ordered_extreme<double>({first, stride, mask, mask_cdtype, mask_stride, n}, op, -dhuge_value,
                                   dhuge_value);
}

DDReal dd_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                    int64_t mask_stride, int64_t n, int32_t op)
{
    const Run r{first, stride, mask, mask_cdtype, mask_stride, n};
    if (op == N_GT) return extreme_of<DDReal>(r, ddneghuge_value, dd_greater);
    return extreme_of<DDReal>(r, ddhuge_value, dd_less);
}

uint16_t h_maxminval(const void *first, int64_t stride, const void *mask, int32_t mask_cdtype,
                     int64_t mask_stride, int64_t n, int32_t op)
{
    const Run r{first, stride, mask, mask_cdtype, mask_stride, n};
    if (op == N_GT) return extreme_of<uint16_t>(r, 0xFC00, half_greater);
    return extreme_of<uint16_t>(r, 0x7C00, [](uint16_t a, uint16_t b) { return half_greater(b, a); });
}

int32_t findloc_eq(Findloc_value first, Findloc_value second)
{
    const int32_t c1 = first.type_class;
    if (c1 != int32_t(DT_INTEGER) && c1 != int32_t(DT_REAL) && c1 != int32_t(DT_COMPLEX))
        semerr("P: Bad cdtype");
    if (c1 == int32_t(DT_INTEGER) && second.type_class == int32_t(DT_INTEGER))
        return first.payload.integer == second.payload.integer;
    const Widened a = widen(first), b = widen(second);
    // Ordered comparisons throughout: a NaN equals nothing, +0 equals -0.
    if (!(a.re_hi == b.re_hi && a.re_lo == b.re_lo)) return 0;
    if (a.complex && b.complex) return a.im_hi == b.im_hi && a.im_lo == b.im_lo;
    if (a.complex) return a.im_hi == 0.0;
    if (b.complex) return b.im_hi == 0.0;
    return 1;
}
