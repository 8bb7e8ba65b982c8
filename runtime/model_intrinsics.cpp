// The numeric model functions EXPONENT, FRACTION, NEAREST, RRSPACING, SCALE,
// SET_EXPONENT and SPACING for the half, single, double and double-double
// real kinds.  A real x is taken as f * 2**e with 0.5 <= |f| < 1; the
// routines work on the bit patterns.  Special results that IEEE arithmetic
// would flag (overflow, NaNs from infinities) are made by arithmetic at run
// time on volatile operands, so that the processor raises the flag; the
// half routines, which have no arithmetic of their own, raise the flags with
// feraiseexcept.

#include "zunf90.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>

namespace {

// The layout of one binary interchange format.
struct Format {
    int fraction_bits;    // width of the fraction field
    uint64_t field_ones;  // the all-ones exponent field (infinities, NaNs)
    int64_t half_field;   // the exponent field of 0.5
    int64_t digits;       // significant bits, the hidden one included
    int sign_shift;       // position of the sign bit
};

constexpr Format HALF{10, 31, 14, 11, 15};
constexpr Format SINGLE{23, 255, 126, 24, 31};
constexpr Format DOUBLE{52, 2047, 1022, 53, 63};

constexpr HReal HALF_SIGN = 0x8000;
constexpr HReal HALF_INFINITY = 0x7C00;

uint64_t fraction_mask(const Format &f) { return (uint64_t(1) << f.fraction_bits) - 1; }
uint64_t sign_mask(const Format &f) { return uint64_t(1) << f.sign_shift; }
uint64_t field_of(const Format &f, uint64_t bits) { return (bits >> f.fraction_bits) & f.field_ones; }

// A finite nonzero value taken apart.  The fraction is the stored fraction
// field of a normal value; a subnormal value's fraction is shifted up until
// its leading bit takes the place of the hidden bit, and its field lowered
// (to 0 or below) by the same count, so that value = 1.fraction * 2**(field
// - bias) holds for both.
struct Parts {
    uint64_t sign;   // the sign bit, in place
    int64_t field;
    uint64_t fraction;
};

Parts split(const Format &f, uint64_t bits)
{
    Parts p{bits & sign_mask(f), int64_t(field_of(f, bits)), bits & fraction_mask(f)};
    if (p.field == 0) {
        int shift = f.fraction_bits + 1 - std::bit_width(p.fraction);
        p.fraction = (p.fraction << shift) & fraction_mask(f);
        p.field = 1 - shift;
    }
    return p;
}

// field must lie in 0 .. field_ones.
uint64_t pack(const Format &f, uint64_t sign, int64_t field, uint64_t fraction)
{
    return sign | (uint64_t(field) << f.fraction_bits) | fraction;
}

int32_t model_exponent(const Format &f, uint64_t bits)
{
    uint64_t field = field_of(f, bits);
    if (field == f.field_ones) return INT32_MAX;
    if (field == 0 && (bits & fraction_mask(f)) == 0) return 0;
    return int32_t(split(f, bits).field - f.half_field);
}

template <class T> struct Kind;
template <> struct Kind<float> {
    using Bits = uint32_t;
    static constexpr const Format &format = SINGLE;
};
template <> struct Kind<double> {
    using Bits = uint64_t;
    static constexpr const Format &format = DOUBLE;
};

template <class T> uint64_t bits_of(T x) { return std::bit_cast<typename Kind<T>::Bits>(x); }
template <class T> T from_bits(uint64_t bits) { return std::bit_cast<T>(typename Kind<T>::Bits(bits)); }

// x - x and x + x on an operand the compiler cannot see through: the NaN
// of an infinity (raising invalid) and the infinity of an overflow.
template <class T> T difference_with_itself(T x)
{
    volatile T v = x;
    return v - v;
}

template <class T> T sum_with_itself(T x)
{
    volatile T v = x;
    return v + v;
}

template <class T> int32_t exponent_of(const T *x) { return model_exponent(Kind<T>::format, bits_of(*x)); }

template <class T> T fraction_of(T x)
{
    const Format &f = Kind<T>::format;
    uint64_t bits = bits_of(x);
    uint64_t field = field_of(f, bits);
    if (field == f.field_ones || (field == 0 && (bits & fraction_mask(f)) == 0)) return x;
    Parts p = split(f, bits);
    return from_bits<T>(pack(f, p.sign, f.half_field, p.fraction));
}

template <class T> T nearest_of(T x, T s)
{
    const Format &f = Kind<T>::format;
    if (s == 0) {
        __ZUNf90_rtcrash(RTCRASH_ZERO_ARGUMENT, "S", "NEAREST");
        return x;
    }
    uint64_t bits = bits_of(x);
    uint64_t magnitude = bits & ~sign_mask(f);
    uint64_t infinity = f.field_ones << f.fraction_bits;
    if (magnitude == 0) return from_bits<T>(s > 0 ? 1 : sign_mask(f) | 1);
    if (magnitude > infinity) {
        volatile T v = x;
        return v + T(1);
    }
    bool away_from_zero = (s > 0 && x > 0) || (s < 0 && x < 0);
    if (magnitude == infinity) return away_from_zero ? difference_with_itself(x) : from_bits<T>(bits - 1);
    uint64_t next = away_from_zero ? bits + 1 : bits - 1;
    if (field_of(f, next) == f.field_ones) return from_bits<T>(next) + sum_with_itself(x);
    return from_bits<T>(next);
}

template <class T> T rrspacing_of(const T *xp)
{
    const Format &f = Kind<T>::format;
    T x = *xp;
    uint64_t bits = bits_of(x);
    uint64_t field = field_of(f, bits);
    uint64_t fraction = bits & fraction_mask(f);
    if (field == 0 && fraction == 0) return T(0);
    if (field == f.field_ones) return fraction ? x : difference_with_itself(x);
    return from_bits<T>(pack(f, 0, f.half_field + f.digits, split(f, bits).fraction));
}

// 2**(EXPONENT(x) - p) while that is at least the smallest subnormal; 1 for
// |x| from half of TINY up to that range; TINY below, and for zero.
template <class T> T spacing_of(const T *xp)
{
    const Format &f = Kind<T>::format;
    T x = *xp;
    uint64_t bits = bits_of(x);
    uint64_t field = field_of(f, bits);
    if (field == f.field_ones) return (bits & fraction_mask(f)) ? x : difference_with_itself(x);
    if (int64_t(field) >= f.digits) return from_bits<T>(uint64_t(int64_t(field) - (f.digits - 1)) << f.fraction_bits);
    if ((bits & ~sign_mask(f)) >= uint64_t(1) << (f.digits - 2)) return from_bits<T>(field ? uint64_t(1) << (field - 1) : 1);
    return from_bits<T>(uint64_t(1) << f.fraction_bits);
}

bool is_zero(double x) { return x == 0; }

// A double-double whose high part is a power of two and whose low part
// pulls it down in magnitude lies in the binade below the high part's.
bool below_power_of_two(double hi, double lo)
{
    uint64_t bits = bits_of(hi);
    uint64_t field = field_of(DOUBLE, bits);
    if (field == DOUBLE.field_ones || (bits & ~sign_mask(DOUBLE)) == 0) return false;
    return split(DOUBLE, bits).fraction == 0 && lo != 0 && (lo < 0) != (hi < 0);
}

double signed_infinity(uint64_t sign) { return from_bits<double>(sign | (DOUBLE.field_ones << 52)); }

} // namespace

extern "C" {

// EXPONENT.

int32_t __ZUNf90_exponent_h(HReal x) { return model_exponent(HALF, x & 0xFFFF); }

int32_t __ZUNf90_exponent_r(const float *x) { return exponent_of(x); }

int32_t __ZUNf90_exponent_d(const double *x) { return exponent_of(x); }

int32_t __ZUNf90_exponent_dd(const DDReal *x)
{
    int32_t e = model_exponent(DOUBLE, bits_of(x->hi));
    if (below_power_of_two(x->hi, x->lo)) e -= 1;
    return e;
}

// FRACTION.

float __ZUNf90_fraction_r(float x) { return fraction_of(x); }

double __ZUNf90_fraction_d(double x) { return fraction_of(x); }

DDReal __ZUNf90_fraction_dd(double hi, double lo)
{
    // Zeros, infinities and NaNs keep their value (frexp gives them
    // exponent 0).
    if (is_zero(hi) || !std::isfinite(hi)) return DDReal{hi, lo};
    int e;
    double f = std::frexp(hi, &e);
    if ((f == 0.5 && lo < 0) || (f == -0.5 && lo > 0)) {
        e -= 1;
        f = f > 0 ? 1.0 : -1.0;
    }
    return DDReal{f, std::ldexp(lo, -e)};
}

// NEAREST.

HReal __ZUNf90_nearest_h(HReal x, HReal s)
{
    x &= 0xFFFF;
    s &= 0xFFFF;
    if ((s & ~HALF_SIGN) == 0) {
        __ZUNf90_rtcrash(RTCRASH_ZERO_ARGUMENT, "S", "NEAREST");
        return x;
    }
    HReal magnitude = x & ~HALF_SIGN;
    if (magnitude == 0) return (s & HALF_SIGN) | 1;
    if (magnitude > HALF_INFINITY) return HREAL_QUIET_NAN;
    bool away_from_zero = (x & HALF_SIGN) == (s & HALF_SIGN);
    if (magnitude == HALF_INFINITY) {
        if (!away_from_zero) return x - 1;
        feraiseexcept(FE_INVALID);
        return HREAL_QUIET_NAN;
    }
    HReal next = away_from_zero ? x + 1 : x - 1;
    if ((next & HALF_INFINITY) == HALF_INFINITY) feraiseexcept(FE_OVERFLOW);
    return next;
}

float __ZUNf90_nearest_f(float x, float s) { return nearest_of(x, s); }

// Only the direction of s counts: it is not narrowed to single precision,
// where a tiny s would become zero.
float __ZUNf90_nearest_r(float x, double s)
{
    float direction = s > 0 ? 1.0f : s < 0 ? -1.0f : s == 0 ? 0.0f : std::bit_cast<float>(0x7FC00000u);
    return nearest_of(x, direction);
}

double __ZUNf90_nearest_d(double x, double s) { return nearest_of(x, s); }

DDReal __ZUNf90_nearest_dd(double hi, double lo, double s)
{
    if (s == 0) {
        __ZUNf90_rtcrash(RTCRASH_ZERO_ARGUMENT, "S", "NEAREST");
        return DDReal{hi, lo};
    }
    if (std::isinf(hi)) {
        double nan = difference_with_itself(hi);
        return DDReal{nan, nan};
    }
    if (std::isnan(hi)) return DDReal{hi, hi};
    if (is_zero(hi)) return DDReal{__ZUNf90_nearest_d(hi, s), 0.0};
    if (!is_zero(lo)) {
        double t = __ZUNf90_nearest_d(lo, s);
        double sum = t + hi;
        if (std::isinf(sum)) return DDReal{sum, 0.0};   // stepped past the largest value
        double moved = sum - hi;
        return DDReal{sum, is_zero(moved) ? t : t - moved};
    }
    double t0 = __ZUNf90_nearest_d(0.0, s);
    double t1 = __ZUNf90_nearest_d(hi, s);
    if (t1 + t0 == t1) return DDReal{hi, t0};
    return DDReal{t1, 0.0};
}

// RRSPACING.

HReal __ZUNf90_rrspacing_h(HReal x)
{
    x &= 0xFFFF;
    uint64_t field = field_of(HALF, x);
    uint64_t fraction = x & fraction_mask(HALF);
    if (field == 0 && fraction == 0) return 0;
    if (field == HALF.field_ones) {
        if (fraction) return x;
        feraiseexcept(FE_INVALID);
        return HREAL_QUIET_NAN;
    }
    return HReal(pack(HALF, 0, HALF.half_field + HALF.digits, split(HALF, x).fraction));
}

float __ZUNf90_rrspacing_r(const float *x) { return rrspacing_of(x); }

double __ZUNf90_rrspacing_d(const double *x) { return rrspacing_of(x); }

DDReal __ZUNf90_rrspacing_dd(const DDReal *x)
{
    if (is_zero(x->hi)) return DDReal{0.0, 0.0};
    DDReal r = __ZUNf90_set_exponent_dd(x->hi, x->lo, 1);
    double h = r.hi;
    double l = r.lo;
    if (!is_zero(l) && std::fabs(l) < 0x1p-53) {
        // Round the low part to a multiple of 2**-105.
        double rounded = (std::fabs(l) + 0x1p-53) - 0x1p-53;
        l = std::copysign(rounded, l);
    }
    if (h < 0) {
        h = -h;
        l = -l;
    }
    return __ZUNf90_dd_DIVIDE_d(h, l, 0x1p-105);
}

// SCALE.

double __ZUNf90_scale_d(int32_t i, double x)
{
    uint64_t bits = bits_of(x);
    uint64_t field = field_of(DOUBLE, bits);
    if ((bits & ~sign_mask(DOUBLE)) == 0) return x;
    if (field == DOUBLE.field_ones) return sum_with_itself(x);
    Parts p = split(DOUBLE, bits);
    int64_t n = int64_t(i) + p.field;
    if (n >= 2047) {
        // Overflow and underflow are made from the largest or smallest
        // normal of x's sign, whatever x's own magnitude.
        volatile double big = from_bits<double>(pack(DOUBLE, p.sign, 2046, 0));
        return big * 0x1p1023;
    }
    if (n <= -54) {
        volatile double small = from_bits<double>(pack(DOUBLE, p.sign, 1, 0));
        return small * 0x1p-1022;
    }
    if (n >= 1) return from_bits<double>(pack(DOUBLE, p.sign, n, p.fraction));
    volatile double scaled = from_bits<double>(pack(DOUBLE, p.sign, n + 64, p.fraction));
    return scaled * 0x1p-64;
}

// Each word scaled; a high word that overflows is the whole value.
DDReal __ZUNf90_scale_dd(int32_t i, double hi, double lo)
{
    double h = __ZUNf90_scale_d(i, hi);
    return DDReal{h, std::isinf(h) ? 0.0 : __ZUNf90_scale_d(i, lo)};
}

// SET_EXPONENT.

HReal __ZUNf90_set_exponent_h(HReal x, int64_t i)
{
    x &= 0xFFFF;
    uint64_t field = field_of(HALF, x);
    uint64_t fraction = x & fraction_mask(HALF);
    if (field == 0 && fraction == 0) return x;
    if (field == HALF.field_ones) {
        if (fraction) return x;
        feraiseexcept(FE_INVALID);
        return HREAL_QUIET_NAN;
    }
    Parts p = split(HALF, x);
    if (i < -999) i = -999;
    if (i > 999) i = 999;
    int64_t n = i + 14;
    if (n <= 0) {
        // A half subnormal or zero: the exact value 1.fraction * 2**(n - 15)
        // is a normal single, rounded once to half precision.  Below n = -11
        // every value rounds as one in (0, 2**-25) does.
        feraiseexcept(FE_UNDERFLOW);
        if (n < -11) n = -11;
        uint32_t single = uint32_t(p.sign << 16) | uint32_t(n + 112) << 23 | uint32_t(p.fraction << 13);
        return __ZUNf90_float_to_HReal(std::bit_cast<float>(single));
    }
    if (n > 30) {
        feraiseexcept(FE_OVERFLOW);
        return HReal(p.sign) | HALF_INFINITY;
    }
    return HReal(pack(HALF, p.sign, n, p.fraction));
}

float __ZUNf90_set_exponent_r(float x, int64_t i)
{
    if (i < -9999) i = -9999;
    if (i > 9999) i = 9999;
    int64_t n = i + 126;
    uint64_t bits = bits_of(x);
    uint64_t field = field_of(SINGLE, bits);
    if ((bits & ~sign_mask(SINGLE)) == 0) return x;
    if (field == SINGLE.field_ones) return (bits & fraction_mask(SINGLE)) ? x : difference_with_itself(x);
    Parts p = split(SINGLE, bits);
    if (n <= 0) {
        // Built with an exponent 26 higher and scaled down by one
        // multiplication, so that a subnormal result is rounded once.
        // Below n = -25 every value rounds as one below 2**-150 does.
        if (n < -25) n = -25;
        volatile float scaled = from_bits<float>(pack(SINGLE, p.sign, n + 26, p.fraction));
        return scaled * 0x1p-26f;
    }
    if (n <= 254) return from_bits<float>(pack(SINGLE, p.sign, n, p.fraction));
    return sum_with_itself(from_bits<float>(pack(SINGLE, p.sign, 254, p.fraction)));
}

double __ZUNf90_set_exponent_d(double x, int64_t i)
{
    uint64_t bits = bits_of(x);
    uint64_t field = field_of(DOUBLE, bits);
    if ((bits & ~sign_mask(DOUBLE)) == 0) return x;
    if (field == DOUBLE.field_ones) return difference_with_itself(x);
    Parts p = split(DOUBLE, bits);
    if (i >= 1025) return signed_infinity(p.sign);
    int64_t n = i + 1022;
    if (n < -52) {
        feraiseexcept(FE_UNDERFLOW);
        return from_bits<double>(p.sign);
    }
    if (n < 1) {
        volatile double scaled = from_bits<double>(pack(DOUBLE, p.sign, i + 1076, p.fraction));
        return scaled * 0x1p-54;
    }
    return from_bits<double>(pack(DOUBLE, p.sign, n, p.fraction));
}

DDReal __ZUNf90_set_exponent_dd(double hi, double lo, int64_t i)
{
    if (is_zero(hi)) return DDReal{hi, lo};
    if (!std::isfinite(hi)) return DDReal{difference_with_itself(hi), 0.0};
    Parts h = split(DOUBLE, bits_of(hi));
    if (i >= 1025) return DDReal{signed_infinity(h.sign), 0.0};
    int64_t n = i + 1022;
    if (n <= -53) {
        volatile double v = hi;
        return DDReal{v * 1e-300 * 1e-300 * 1e-300, 0.0};
    }
    if (below_power_of_two(hi, lo)) n = i + 1023;
    // Only reachable with i = 1024 and a value just below a power of two:
    // the high part cannot be represented.
    if (n >= 2047) return DDReal{signed_infinity(h.sign), 0.0};
    if (n < 1) {
        volatile double scaled = from_bits<double>(pack(DOUBLE, h.sign, n + 54, h.fraction));
        return DDReal{scaled * 0x1p-54, 0.0};
    }
    double new_hi = from_bits<double>(pack(DOUBLE, h.sign, n, h.fraction));
    if (is_zero(lo) || !std::isfinite(lo)) return DDReal{new_hi, lo};

    // The low part moves by the same power of two.
    Parts l = split(DOUBLE, bits_of(lo));
    int64_t m = n - h.field + l.field;
    double new_lo;
    if (m < -52) {
        new_lo = 0.0;
    } else if (m < 1) {
        volatile double scaled = from_bits<double>(pack(DOUBLE, l.sign, m + 54, l.fraction));
        new_lo = scaled * 0x1p-54;
    } else if (m >= 2047) {
        new_lo = signed_infinity(l.sign);   // a low part larger than the high part
    } else {
        new_lo = from_bits<double>(pack(DOUBLE, l.sign, m, l.fraction));
    }
    return DDReal{new_hi, new_lo};
}

// SPACING.

HReal __ZUNf90_spacing_h(HReal x)
{
    x &= 0xFFFF;
    uint64_t field = field_of(HALF, x);
    uint64_t fraction = x & fraction_mask(HALF);
    if (field == HALF.field_ones) {
        if (fraction) return x;
        feraiseexcept(FE_INVALID);
        return HREAL_QUIET_NAN;
    }
    if (field >= 11) return HReal(field - 10) << 10;
    if (field >= 1) return HReal(1) << (field - 1);
    return fraction > 511 ? 0x0001 : 0x0400;
}

float __ZUNf90_spacing_r(const float *x) { return spacing_of(x); }

double __ZUNf90_spacing_d(const double *x) { return spacing_of(x); }

DDReal __ZUNf90_spacing_dd(const DDReal *x)
{
    double hi = x->hi;
    if (std::isnan(hi)) return *x;
    if (std::isinf(hi)) return DDReal{difference_with_itself(hi), 0.0};
    int64_t e;
    if (is_zero(hi)) {
        e = -968;
    } else {
        int32_t exponent = __ZUNf90_exponent_dd(x);
        if (exponent > -969) {
            e = exponent - 105;
        } else {
            // Magnitudes from 2**-970 up have the smallest subnormal as their
            // spacing; smaller ones TINY.
            double magnitude = std::fabs(hi);
            bool low_pulls_down = hi < 0 ? x->lo > 0 : x->lo < 0;
            e = (magnitude < 0x1p-970 || (magnitude == 0x1p-970 && low_pulls_down)) ? -968 : -1073;
        }
    }
    DDReal r = __ZUNf90_set_exponent_dd(0.5, 0.0, e);
    if (is_zero(r.hi)) r = DDReal{0x1p-969, 0.0};
    return r;
}
}
