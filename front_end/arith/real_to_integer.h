// Conversion of REAL constants to INTEGER kinds by truncation toward zero,
// saturating (with message 3847) where the value does not fit.
#pragma once

#include <cstdint>

// The members: CVT_<source>_to_Integer<n>, n 1 to 4 for INTEGER of 1, 2, 4
// and 8 bytes.  check non-zero asks for the loss-of-accuracy warning.  A
// half arrives widened to single; a double-double as its two parts.
void CVT_HReal_to_Integer1(int8_t *destination, int check, float x);
void CVT_HReal_to_Integer2(int16_t *destination, int check, float x);
void CVT_HReal_to_Integer3(int32_t *destination, int check, float x);
void CVT_HReal_to_Integer4(int64_t *destination, int check, float x);
void CVT_float_to_Integer1(int8_t *destination, int check, float x);
void CVT_float_to_Integer2(int16_t *destination, int check, float x);
void CVT_float_to_Integer3(int32_t *destination, int check, float x);
void CVT_float_to_Integer4(int64_t *destination, int check, float x);
void CVT_double_to_Integer1(int8_t *destination, int check, double x);
void CVT_double_to_Integer2(int16_t *destination, int check, double x);
void CVT_double_to_Integer3(int32_t *destination, int check, double x);
void CVT_double_to_Integer4(int64_t *destination, int check, double x);
void CVT_DDReal_to_Integer1(int8_t *destination, int check, double hi, double lo);
void CVT_DDReal_to_Integer2(int16_t *destination, int check, double hi, double lo);
void CVT_DDReal_to_Integer3(int32_t *destination, int check, double hi, double lo);
void CVT_DDReal_to_Integer4(int64_t *destination, int check, double hi, double lo);

// Reports 3847 (class 4) for a conversion from one code to an integer
// code, unless no_overflow_warnings has been called.
void overwarn(uint32_t from_cdtype, uint32_t to_cdtype);
void no_overflow_warnings();

// The truncation toward zero of a double-double value that lies within
// the range of the target (eight_byte non-zero for the 8-byte target,
// where the low part can hold whole units of its own).
int64_t ddreal_truncate(double hi, double lo, int eight_byte);
