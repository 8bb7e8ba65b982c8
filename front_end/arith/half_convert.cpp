// Half precision rounding and conversion.
//
// Half values are computed in single precision and rounded to half
// afterwards, to nearest with ties to even; a double or double-double is
// rounded to single first (a double-double by its high part).  The
// converters guard the wider sources with a bound before narrowing them
// (fhuge_value for most, ftoobig_value for the two complex-to-real ones);
// anything that reaches single precision as 65520 or more becomes a half
// infinity in internal_float_to_HReal, which gives the same message and
// stored value as a guard.
#include "arith/half_convert.h"

#include <cmath>

#include "arith/elements.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"

namespace {

// Twice HUGE of half precision: beyond it a double cannot round to a
// finite half through single precision.
constexpr double HALF_TWICE_HUGE = 131008.0;
// The smallest normal half, 2^-14.
constexpr float HALF_TINY = 0x1p-14f;

// A NaN fails both comparisons and so counts as inside; it goes on to the narrowing step as a NaN.
// A value equal to the bound is inside too.
bool outside(double x, double bound) { return x > bound || x < -bound; }

// The overflow of a guarded converter with a real target.
int guarded_overflow(uint32_t from, uint32_t to, uint16_t *destination, double x)
{
    display_error_message(MC_ERROR, 3847, int32_t(from), int32_t(to));
    // Complex callers pass a null destination, so neither of their parts is written here. NaN
    // can't arrive, since outside() lets it through, so the sign test is enough.
    if (destination) *destination = x > 0 ? HALF_HUGE : HALF_NEGATIVE_HUGE;
    return 0;
}

// The check flag is taken from the double, not from the narrowed single. 1e-60 becomes 0.0f in
// to_single, and testing that would take it for an exact zero and drop the underflow warning.
int narrow_part(uint32_t from, uint32_t to, uint16_t *destination, double x)
{
    return internal_float_to_HReal(from, to, x != 0.0 || std::isnan(x), destination, to_single(x));
}

// The parameter loss is the number of the message to give when digits are lost; such a loss still
// returns 1, and only overflow returns 0.
int integer_to_half(uint32_t from, uint32_t to, int loss, int64_t value, uint16_t *destination)
{
    const float f = float(value);
    const uint16_t h = half_of(f);
    *destination = h;
    // 65519 still rounds to 65504, while 65520 lies halfway to 65536 and rounds to infinity.
    if (half_is_inf(h)) {
        display_error_message(MC_ERROR, 3847, int32_t(from), int32_t(to));
        return 0;
    }
    // Comparing with f instead of value is enough: an integer that stays finite as a half is below
    // 65520 in magnitude, and single precision holds it exactly. For example 2049 ties between
    // 2048 and 2050, becomes 2048 and warns.
    if (__ZUNf90_HReal_to_float(h) != f) display_error_message(MC_WARNING, loss);
    return 1;
}

} // namespace

// Gives the rounded half widened back to single. On ST_NAN or ST_OVERFLOW the destination is left
// as it was.
int round_float_to_HReal_as_float(float *destination, float x)
{
    const uint16_t h = half_of(x);
    if (half_is_nan(h)) return ST_NAN;
    if (half_is_inf(h)) return ST_OVERFLOW;
    *destination = __ZUNf90_HReal_to_float(h);
    if (*destination == 0.0f && x != 0.0f) return ST_UNDERFLOW;
    // With no exponent bits set the half is zero or subnormal. Underflow has already returned, so
    // only an exact zero must be let through as normal.
    if ((h & HALF_EXPONENT) != 0 || x == 0.0f) return ST_NORMAL;
    return ST_SUBNORMAL;
}

// Unlike the variant that delivers a float, this one stores the half before classifying it, so NaN
// and infinity reach the destination too.
int round_floated_HReal(uint16_t *destination, float x)
{
    const uint16_t h = half_of(x);
    *destination = h;
    if (half_is_nan(h)) return ST_NAN;
    if (half_is_inf(h)) return ST_OVERFLOW;
    if (half_is_zero(h) && x != 0.0f) return ST_UNDERFLOW;
    if (half_is_subnormal(h)) return ST_SUBNORMAL;
    return ST_NORMAL;
}

int convert_double_to_HReal_as_float(float *destination, double x)
{
    // Keeps the cast below within single range. Values from 65520 up to the bound pass and are
    // caught as a half infinity; NaN passes as well.
    if (std::fabs(x) > HALF_TWICE_HUGE) return ST_OVERFLOW;
    *destination = float(x);
    const uint16_t h = half_of(*destination);
    if (half_is_nan(h)) return ST_NAN;
    if (half_is_inf(h)) return ST_OVERFLOW;
    *destination = __ZUNf90_HReal_to_float(h);
    // Tests the original double, so that 1e-60, already zero as a single, is reported as underflow
    // by the next test.
    if (x == 0.0) return ST_NORMAL;
    if (*destination == 0.0f) return ST_UNDERFLOW;
    // Judged after rounding: a value just under 2^-14 that rounds up to it counts as normal.
    if (std::fabs(*destination) < HALF_TINY) return ST_SUBNORMAL;
    return ST_NORMAL;
}

// Returns 0 only for overflow; underflow and subnormal results warn and return 1. Callers clear
// check for an exact zero source, whose zero result deserves no warning.
int internal_float_to_HReal(uint32_t from, uint32_t to, int check, uint16_t *destination, float x)
{
    const uint16_t h = half_of(x);
    *destination = h;
    if (half_is_inf(h)) {
        display_error_message(MC_ERROR, 3847, int32_t(from), int32_t(to));
        *destination = x > 0 ? HALF_HUGE : HALF_NEGATIVE_HUGE;
        return 0;
    }
    if (check) {
        if (half_is_zero(h))
            display_error_message(MC_WARNING, 5338, int32_t(from), int32_t(to));
        else if (half_is_subnormal(h) && Warn_subnormal)
            display_error_message(MC_WARNING, 5339, int32_t(from), int32_t(to));
    }
    return 1;
}

int convert_float_to_HReal(uint16_t *destination, float x)
{
    return internal_float_to_HReal(CD_REAL4, CD_HREAL, x != 0.0f || std::isnan(x), destination, x);
}

int convert_float_to_HComplex_part(uint32_t from, uint16_t *destination, float x)
{
    return internal_float_to_HReal(from, CD_HCOMPLEX, x != 0.0f || std::isnan(x), destination, x);
}

int convert_HReal_floated_to_HComplex(uint16_t *destination, float x)
{
    // Set before the real part is converted, so the imaginary part is zero even when that
    // conversion overflows.
    destination[1] = 0;
    return internal_float_to_HReal(CD_HREAL, CD_HCOMPLEX, x != 0.0f || std::isnan(x), destination, x);
}

int convert_Complex_to_HReal(uint16_t *destination, Complex value)
{
    return internal_float_to_HReal(CD_COMPLEX4, CD_HREAL, value.re != 0.0f || std::isnan(value.re),
                                   destination, value.re);
}

int convert_Complex_to_HComplex(uint16_t *destination, Complex value)
{
    // An overflowing real part ends the conversion before the imaginary part is written.
    if (!convert_float_to_HComplex_part(CD_COMPLEX4, destination, value.re)) return 0;
    return convert_float_to_HComplex_part(CD_COMPLEX4, destination + 1, value.im);
}

int convert_double_to_HReal(uint16_t *destination, double x)
{
    if (outside(x, fhuge_value)) return guarded_overflow(CD_REAL8, CD_HREAL, destination, x);
    return narrow_part(CD_REAL8, CD_HREAL, destination, x);
}

// The low part is ignored; both the guard and the rounding use the high part alone.
int convert_DDReal_to_HReal(uint16_t *destination, double hi, double)
{
    if (outside(hi, fhuge_value)) return guarded_overflow(CD_DDREAL, CD_HREAL, destination, hi);
    return narrow_part(CD_DDREAL, CD_HREAL, destination, hi);
}

int convert_DComplex_to_HReal(uint16_t *destination, double re, double)
{
    if (outside(re, ftoobig_value)) return guarded_overflow(CD_COMPLEX8, CD_HREAL, destination, re);
    return narrow_part(CD_COMPLEX8, CD_HREAL, destination, re);
}

int convert_DDComplex_to_HReal(uint16_t *destination, DDComplex value)
{
    const double re = value.re.hi;
    if (outside(re, ftoobig_value)) return guarded_overflow(CD_DDCOMPLEX, CD_HREAL, destination, re);
    return narrow_part(CD_DDCOMPLEX, CD_HREAL, destination, re);
}

int convert_DComplex_to_HComplex(uint16_t *destination, double re, double im)
{
    // Both parts are tested before either is stored, so a value outside the bound gives one
    // message and leaves the destination untouched.
    if (outside(re, fhuge_value) || outside(im, fhuge_value))
        return guarded_overflow(CD_COMPLEX8, CD_HCOMPLEX, nullptr, 0);
    if (!narrow_part(CD_COMPLEX8, CD_HCOMPLEX, destination, re)) return 0;
    return narrow_part(CD_COMPLEX8, CD_HCOMPLEX, destination + 1, im);
}

int convert_DDComplex_to_HComplex(uint16_t *destination, DDComplex value)
{
    const double re = value.re.hi, im = value.im.hi;
    if (outside(re, fhuge_value) || outside(im, fhuge_value))
        return guarded_overflow(CD_DDCOMPLEX, CD_HCOMPLEX, nullptr, 0);
    if (!narrow_part(CD_DDCOMPLEX, CD_HCOMPLEX, destination, re)) return 0;
    return narrow_part(CD_DDCOMPLEX, CD_HCOMPLEX, destination + 1, im);
}

int convert_Integer_to_HReal(uint32_t from, int64_t value, uint16_t *destination)
{
    return integer_to_half(from, CD_HREAL, 3851, value, destination);
}

// Converts a single part and stores one half; the other part is left to the caller. It differs
// from the real version in target code and loss message.
int convert_Integer_to_HComplex_part(uint32_t from, int64_t value, uint16_t *destination)
{
    return integer_to_half(from, CD_HCOMPLEX, 3852, value, destination);
}
