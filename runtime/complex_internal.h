// Helpers shared by the complex functions of the single, double and half
// kinds: taking an HComplex word apart and putting it together, the half
// NaN rule, and the product of a trigonometric factor with an exponential
// that may have overflowed.  Not part of the library's interface.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>

#include "zunf90.h"

namespace complex_internal {

inline constexpr uint32_t HALF_SIGN = 0x8000;
inline constexpr uint32_t HALF_MAGNITUDE = 0x7FFF;
inline constexpr uint32_t HALF_EXPONENT = 0x7C00;
inline constexpr uint32_t HALF_QUIET_BIT = 0x0200;
inline constexpr uint32_t HALF_ONE = 0x3C00;

inline uint32_t real_half(HComplex z) { return z & 0xFFFF; }
inline uint32_t imag_half(HComplex z) { return z >> 16; }
inline float real_part(HComplex z) { return __ZUNf90_HReal_to_float(real_half(z)); }
inline float imag_part(HComplex z) { return __ZUNf90_HReal_to_float(imag_half(z)); }
inline HComplex pack_halves(uint32_t re, uint32_t im) { return (re & 0xFFFF) | (im & 0xFFFF) << 16; }
inline HComplex pack(float re, float im)
{
    uint32_t r = __ZUNf90_float_to_HReal(re);
    uint32_t i = __ZUNf90_float_to_HReal(im);
    return pack_halves(r, i);
}
// The word of i*z: (-y, x).  And of -i*z: (y, -x).
inline HComplex times_i(HComplex z) { return pack_halves(imag_half(z) ^ HALF_SIGN, real_half(z)); }
inline HComplex times_minus_i(HComplex z) { return pack_halves(imag_half(z), real_half(z) ^ HALF_SIGN); }

inline bool half_is_zero(uint32_t h) { return (h & HALF_MAGNITUDE) == 0; }
inline bool half_not_finite(uint32_t h) { return (h & HALF_EXPONENT) == HALF_EXPONENT; }
inline bool half_is_nan(uint32_t h) { return (h & HALF_MAGNITUDE) > HALF_EXPONENT; }
inline bool half_is_infinite(uint32_t h) { return (h & HALF_MAGNITUDE) == HALF_EXPONENT; }
inline bool half_is_signalling(uint32_t h) { return half_is_nan(h) && (h & HALF_QUIET_BIT) == 0; }
inline bool half_is_negative(uint32_t h) { return (h & HALF_SIGN) != 0; }

// The half NaN rule of the inverse functions: a NaN part gives the quiet
// NaN pair, raising invalid only for a signalling NaN operand.  Returns 1
// and sets *result when a part is a NaN.
inline int half_nan_rule(HComplex z, HComplex *result)
{
    uint32_t re = real_half(z), im = imag_half(z);
    if (!half_is_nan(re) && !half_is_nan(im)) return 0;
    if (half_is_signalling(re) || half_is_signalling(im)) std::feraiseexcept(FE_INVALID);
    *result = pack_halves(HREAL_QUIET_NAN, HREAL_QUIET_NAN);
    return 1;
}

// The argument of x + iy in single.  atan2f makes a NaN of two zeros; the
// argument of a signed zero is the C library's, +-0 or +-pi by the signs,
// so that the logarithm of zero is (-infinity, +-0 or +-pi) and not a NaN.
inline float argument_f(float y, float x)
{
    if (y == 0 && x == 0) return float(__ZUNf90_atan2(y, x));
    return __ZUNf90_atan2f(y, x);
}

// f * g where one factor is a trigonometric value and the other an
// exponential (or a sum of exponentials) that may have overflowed: an exact
// zero factor gives a zero with the sign of the product instead of the NaN
// of 0 * infinity.  The result is the true limit, since the exponential
// overflowed only because the range is finite.  Written in the order of the
// formula so that all other operands round as the plain product would.
template <typename T> inline T zero_safe_product(T f, T g)
{
    if (f == 0 && std::isinf(g)) return f * std::copysign(T(1), g);
    if (g == 0 && std::isinf(f)) return g * std::copysign(T(1), f);
    return f * g;
}

} // namespace complex_internal

// The modulus of a + ib (the arithmetic of abs_dc), for the double
// logarithm and square root.
double complex_modulus_dc(double a, double b);
