// Conversion of REAL constants to INTEGER kinds.
//
// Every member first tests the range in floating point, on the exact
// source value, and converts only a value that the target can hold, so no
// conversion is ever made outside the range of its integer type.  A value
// out of range saturates to the target's largest value when it is above
// zero and to its smallest otherwise, with 3847 in class 4 while
// overflow_warnings is on.
//
// The bounds are strict where the limit itself is representable: a single
// of exactly -2^31 fits the 4-byte target, and a single or double of
// exactly -2^63 the 8-byte one, so they convert silently.  A half value is
// tested like a single: every finite half fits the 4- and 8-byte targets
// and its infinities overflow them as they overflow the narrower ones.
//
// A NaN is not an overflow.  It gets what a truncating conversion of the
// processor gives, the most negative value of the working width (32 bits
// for the narrower targets of single, half and double sources, 64 bits
// for the 8-byte target and for every double-double source) cut to the
// target width: produced here explicitly.  With check on it draws the loss
// message.
#include "arith/real_to_integer.h"

#include <cmath>

#include "arith/elements.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"

namespace {

constexpr double TWO_31 = 2147483648.0;
constexpr double TWO_63 = 9223372036854775808.0;

struct Target {
    int width;       // bytes
    uint32_t code;   // the integer cdtype
    int64_t max, min;
};
constexpr Target TARGETS[5] = {
    {0, 0, 0, 0},
    {1, CD_INTEGER1, INT8_MAX, INT8_MIN},
    {2, CD_INTEGER2, INT16_MAX, INT16_MIN},
    {4, CD_INTEGER4, INT32_MAX, INT32_MIN},
    {8, CD_INTEGER8, INT64_MAX, INT64_MIN},
};

// Overflow bounds of a single, half or double source: x >= upper, and
// x <= lower (lower_strict: x < lower).
struct Bounds {
    double upper, lower;
    bool lower_strict;
};
Bounds bounds_of(uint32_t source, int n)
{
    switch (n) {
    case 1: return {128.0, -129.0, false};
    case 2: return {32768.0, -32769.0, false};
    case 3: return source == CD_REAL8 ? Bounds{TWO_31, -TWO_31 - 1.0, false}
                                      : Bounds{TWO_31, -TWO_31, true};
    default: return {TWO_63, -TWO_63, true};
    }
}

// What a NaN converts to: the most negative value of the working width,
// cut to the target.
int64_t nan_result(int n, bool double_double)
{
    if (n == 4) return INT64_MIN;
    if (n == 3 && !double_double) return INT32_MIN;
    return 0;
}

void store(void *destination, int n, int64_t v) { write_low(destination, TARGETS[n].width, v); }

void saturate(void *destination, int n, bool above_zero, uint32_t source)
{
    overwarn(source, TARGETS[n].code);
    store(destination, n, above_zero ? TARGETS[n].max : TARGETS[n].min);
}

// Single, half and double sources, the value exact in a double.
void convert_real(void *destination, int n, int check, double x, uint32_t source)
{
    const int loss = source == CD_REAL8 ? 3854 : 3853;
    if (std::isnan(x)) {
        store(destination, n, nan_result(n, false));
        if (check) display_error_message(MC_WARNING, loss);
        return;
    }
    const Bounds b = bounds_of(source, n);
    if (x >= b.upper || (b.lower_strict ? x < b.lower : x <= b.lower)) {
        saturate(destination, n, x > 0, source);
        return;
    }
    const int64_t v = int64_t(x);  // within the target's range
    store(destination, n, v);
    if (!check) return;
    const bool exact = source == CD_REAL8 ? double(v) == x : float(v) == float(x);
    if (!exact) display_error_message(MC_WARNING, loss);
}

// The double-double bounds of each target: {upper} and {lower} as pairs;
// the value overflows upward when hi > upper.hi or hi == upper.hi and
// lo >= upper.lo, downward when hi < lower.hi or hi == lower.hi and
// lo <= lower.lo.  The 8-byte pair is 2^63 as {2^63, 0} and -(2^63 + 1) as
// {-2^63, -1}.
struct Dd_bounds {
    double upper_hi, upper_lo, lower_hi, lower_lo;
};
constexpr Dd_bounds DD_BOUNDS[5] = {
    {0, 0, 0, 0},
    {128.0, 0.0, -129.0, 0.0},
    {32768.0, 0.0, -32769.0, 0.0},
    {TWO_31, 0.0, -TWO_31 - 1.0, 0.0},
    {TWO_63, 0.0, -TWO_63, -1.0},
};

void convert_ddreal(void *destination, int n, int check, double hi, double lo)
{
    if (std::isnan(hi) || std::isnan(lo)) {
        store(destination, n, nan_result(n, true));
        if (check) display_error_message(MC_WARNING, 3853);
        return;
    }
    const Dd_bounds &b = DD_BOUNDS[n];
    bool up = hi > b.upper_hi || (hi == b.upper_hi && lo >= b.upper_lo);
    bool down = hi < b.lower_hi || (hi == b.lower_hi && lo <= b.lower_lo);
    // A finite high part with an infinite low part is no well-formed pair;
    // its value is the infinity.
    if (std::isinf(lo) && !std::isinf(hi)) up = lo > 0, down = lo < 0;
    if (up || down) {
        saturate(destination, n, up, CD_DDREAL);
        return;
    }
    // An ill-formed pair whose low part carries the value beyond the
    // 8-byte range saturates by the sign of its sum.
    if (n == 4 && !(std::fabs(lo) < TWO_63)) {
        saturate(destination, n, lo > 0, CD_DDREAL);
        return;
    }
    const int64_t v = ddreal_truncate(hi, lo, n == 4);
    store(destination, n, v);
    if (!check) return;
    bool exact;
    if (n < 4) {
        exact = double(cut_to_width(v, TARGETS[n].width)) == hi && lo == 0.0;
    } else {
        // The integer minus the high part as an integer, formed without
        // leaving 64 bits when the high part is 2^63.
        const int64_t rest = hi == TWO_63 ? (v - INT64_MAX) - 1 : v - int64_t(hi);
        exact = double(v) == hi && double(rest) == lo;
    }
    if (!exact) display_error_message(MC_WARNING, 3853);
}

} // namespace

int64_t ddreal_truncate(double hi, double lo, int eight_byte)
{
    const double t = std::trunc(hi);
    const bool whole = t == hi;
    if (!eight_byte) {
        int64_t r = int64_t(t);
        if (!whole) return r;
        if (hi > 0 && lo < 0) return r - 1;
        if (hi < 0 && lo > 0) return r + 1;
        return r;
    }
    const double tl = std::trunc(lo);
    const bool lo_whole = tl == lo;
    if (hi == TWO_63) {
        // Only with a negative low part: 2^63 + floor(lo), kept in range.
        return INT64_MAX + (int64_t(std::floor(lo)) + 1);
    }
    int64_t r = int64_t(t);
    if (!whole) return r;
    int64_t sum;
    if (__builtin_add_overflow(r, int64_t(tl), &sum)) return lo > 0 ? INT64_MAX : INT64_MIN;
    if (!lo_whole) {
        if (hi > 0 && lo < 0) return sum - 1;
        if (hi < 0 && lo > 0) return sum + 1;
    }
    return sum;
}

void overwarn(uint32_t from_cdtype, uint32_t to_cdtype)
{
    if (overflow_warnings) display_error_message(MC_ERROR_U, 3847, int32_t(from_cdtype), int32_t(to_cdtype));
}

void no_overflow_warnings() { overflow_warnings = 0; }

void CVT_HReal_to_Integer1(int8_t *d, int check, float x) { convert_real(d, 1, check, x, CD_HREAL); }
void CVT_HReal_to_Integer2(int16_t *d, int check, float x) { convert_real(d, 2, check, x, CD_HREAL); }
void CVT_HReal_to_Integer3(int32_t *d, int check, float x) { convert_real(d, 3, check, x, CD_HREAL); }
void CVT_HReal_to_Integer4(int64_t *d, int check, float x) { convert_real(d, 4, check, x, CD_HREAL); }
void CVT_float_to_Integer1(int8_t *d, int check, float x) { convert_real(d, 1, check, x, CD_REAL4); }
void CVT_float_to_Integer2(int16_t *d, int check, float x) { convert_real(d, 2, check, x, CD_REAL4); }
void CVT_float_to_Integer3(int32_t *d, int check, float x) { convert_real(d, 3, check, x, CD_REAL4); }
void CVT_float_to_Integer4(int64_t *d, int check, float x) { convert_real(d, 4, check, x, CD_REAL4); }
void CVT_double_to_Integer1(int8_t *d, int check, double x) { convert_real(d, 1, check, x, CD_REAL8); }
void CVT_double_to_Integer2(int16_t *d, int check, double x) { convert_real(d, 2, check, x, CD_REAL8); }
void CVT_double_to_Integer3(int32_t *d, int check, double x) { convert_real(d, 3, check, x, CD_REAL8); }
void CVT_double_to_Integer4(int64_t *d, int check, double x) { convert_real(d, 4, check, x, CD_REAL8); }
void CVT_DDReal_to_Integer1(int8_t *d, int check, double hi, double lo) { convert_ddreal(d, 1, check, hi, lo); }
void CVT_DDReal_to_Integer2(int16_t *d, int check, double hi, double lo) { convert_ddreal(d, 2, check, hi, lo); }
void CVT_DDReal_to_Integer3(int32_t *d, int check, double hi, double lo) { convert_ddreal(d, 3, check, hi, lo); }
void CVT_DDReal_to_Integer4(int64_t *d, int check, double hi, double lo) { convert_ddreal(d, 4, check, hi, lo); }
