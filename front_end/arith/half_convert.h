// Half precision: rounding single-precision intermediates to half, and
// converting values of other kinds to half bits with their diagnostics.
#pragma once

#include <cstdint>

#include "zunf90.h"

// Arithmetic status of a rounding: 1 normal, 2 subnormal, 3 underflow to
// zero, 4 overflow, 5 not a number.
enum Arith_status : int { ST_NORMAL = 1, ST_SUBNORMAL = 2, ST_UNDERFLOW = 3, ST_OVERFLOW = 4, ST_NAN = 5 };

// Rounding routines: no messages.
// x rounded to half and widened back to single; on overflow and NaN the
// destination is left as it was.
int round_float_to_HReal_as_float(float *destination, float x);
// x rounded to half bits, stored whatever they are.
int round_floated_HReal(uint16_t *destination, float x);
// A double rounded to single, then to half, widened back to single.
int convert_double_to_HReal_as_float(float *destination, double x);

// Converters: 1 when converted, 0 after an overflow error (3847).  from and
// to are the cdtypes the messages name; check non-zero asks for the
// underflow and subnormal warnings.  A half complex destination is two
// halves, the real part first.
int internal_float_to_HReal(uint32_t from, uint32_t to, int check, uint16_t *destination, float x);
int convert_float_to_HReal(uint16_t *destination, float x);
int convert_float_to_HComplex_part(uint32_t from, uint16_t *destination, float x);
int convert_HReal_floated_to_HComplex(uint16_t *destination, float x);
int convert_Complex_to_HReal(uint16_t *destination, Complex value);
int convert_Complex_to_HComplex(uint16_t *destination, Complex value);
int convert_double_to_HReal(uint16_t *destination, double x);
int convert_DDReal_to_HReal(uint16_t *destination, double hi, double lo);
int convert_DComplex_to_HReal(uint16_t *destination, double re, double im);
int convert_DDComplex_to_HReal(uint16_t *destination, DDComplex value);
int convert_DComplex_to_HComplex(uint16_t *destination, double re, double im);
int convert_DDComplex_to_HComplex(uint16_t *destination, DDComplex value);
int convert_Integer_to_HReal(uint32_t from, int64_t value, uint16_t *destination);
int convert_Integer_to_HComplex_part(uint32_t from, int64_t value, uint16_t *destination);

// Bit tests on binary16 values.
constexpr uint16_t HALF_MAGNITUDE = 0x7fffu;
constexpr uint16_t HALF_EXPONENT = 0x7c00u;
constexpr uint16_t HALF_INFINITY = 0x7c00u;
constexpr uint16_t HALF_HUGE = 0x7bffu;
constexpr uint16_t HALF_NEGATIVE_HUGE = 0xfbffu;
inline bool half_is_nan(uint16_t h) { return (h & HALF_MAGNITUDE) > HALF_INFINITY; }
inline bool half_is_inf(uint16_t h) { return (h & HALF_MAGNITUDE) == HALF_INFINITY; }
inline bool half_is_zero(uint16_t h) { return (h & HALF_MAGNITUDE) == 0; }
inline bool half_is_subnormal(uint16_t h) { return (h & HALF_EXPONENT) == 0 && !half_is_zero(h); }
// x rounded to nearest half, ties to even.
inline uint16_t half_of(float x) { return uint16_t(__ZUNf90_float_to_HReal_rounded(1, x) & 0xffffu); }
