// Bit-level helpers and the named bit patterns of the single and double
// elementary functions (trigonometric, exponential and logarithmic,
// hyperbolic, error and gamma functions).  Every range test of those
// functions compares the pattern of |x| (or of x) with one of the limits
// below, so that a NaN takes the path its exponent field selects and not
// the one a failed comparison would.  Not part of the library's interface.
#pragma once

#include <bit>
#include <cstdint>

namespace real_math {

constexpr uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
constexpr uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }
constexpr double double_from(uint64_t b) { return std::bit_cast<double>(b); }
constexpr float float_from(uint32_t b) { return std::bit_cast<float>(b); }

inline constexpr uint64_t SIGN_BIT = 0x8000000000000000;
inline constexpr uint64_t MAGNITUDE = 0x7FFFFFFFFFFFFFFF;
inline constexpr uint64_t EXPONENT_FIELD = 0x7FF0000000000000;
inline constexpr uint64_t FRACTION_FIELD = 0x000FFFFFFFFFFFFF;
inline constexpr uint64_t HIDDEN_BIT = 0x0010000000000000;
inline constexpr uint32_t SIGN_BIT_F = 0x80000000;
inline constexpr uint32_t MAGNITUDE_F = 0x7FFFFFFF;
inline constexpr uint32_t EXPONENT_FIELD_F = 0x7F800000;
inline constexpr uint32_t FRACTION_FIELD_F = 0x007FFFFF;
inline constexpr uint32_t HIDDEN_BIT_F = 0x00800000;

inline uint64_t magnitude(double x) { return bits(x) & MAGNITUDE; }
inline uint32_t magnitude(float x) { return bits(x) & MAGNITUDE_F; }
inline bool is_negative(double x) { return (bits(x) & SIGN_BIT) != 0; }
inline bool is_negative(float x) { return (bits(x) & SIGN_BIT_F) != 0; }
// Infinity or NaN: the exponent field all ones.
inline bool not_finite(double x) { return (bits(x) & EXPONENT_FIELD) == EXPONENT_FIELD; }
inline bool not_finite(float x) { return (bits(x) & EXPONENT_FIELD_F) == EXPONENT_FIELD_F; }
inline bool is_nan(double x) { return magnitude(x) > EXPONENT_FIELD; }
inline bool is_nan(float x) { return magnitude(x) > EXPONENT_FIELD_F; }
inline int exponent_field(double x) { return int((bits(x) & EXPONENT_FIELD) >> 52); }
inline int exponent_field(float x) { return int((bits(x) & EXPONENT_FIELD_F) >> 23); }
inline double flip_sign(double x) { return double_from(bits(x) ^ SIGN_BIT); }
// x with its n low pattern bits cleared (the head of a split product).
inline double low_bits_cleared(double x, int n) { return double_from(bits(x) & (~uint64_t(0) << n)); }
inline float low_bits_cleared(float x, int n) { return float_from(bits(x) & (~uint32_t(0) << n)); }
// 2**m for m in the normal exponent range, built from its pattern.
inline double two_to(int m) { return double_from(uint64_t(m + 1023) << 52); }
inline float two_to_f(int m) { return float_from(uint32_t(m + 127) << 23); }

// Limits of the sine, cosine and tangent (|x| patterns).
inline constexpr uint64_t PI_BY_4 = 0x3FE921FB54442D18;
inline constexpr uint64_t THREE_PI_BY_4 = 0x4002D97C7F3321D2;
inline constexpr uint64_t FIVE_PI_BY_4 = 0x400F6A7A2955385E;
inline constexpr uint64_t SEVEN_PI_BY_4 = 0x4015FDBBE9BBA775;
inline constexpr uint64_t NINE_PI_BY_4 = 0x401C463ABECCB2BB;
inline constexpr uint64_t BELOW_2_TO_M27 = 0x3E3FFFFFFFFFFFFF;  // largest double below 2**-27
inline constexpr uint64_t BELOW_2_TO_M13 = 0x3F1FFFFFFFFFFFFF;  // largest double below 2**-13
inline constexpr uint64_t BELOW_2_TO_M7 = 0x3F7FFFFFFFFFFFFF;   // largest double below 2**-7
inline constexpr uint32_t PI_BY_4_F = 0x3F490FDB;               // pi/4 rounded to single
inline constexpr uint32_t BELOW_2_TO_M7_F = 0x3BFFFFFF;
inline constexpr uint32_t BELOW_2_TO_M13_F = 0x38FFFFFF;
inline constexpr uint32_t TWO_TO_M13_F = 0x39000000;
inline constexpr uint32_t TWO_TO_M12_F = 0x39800000;
inline constexpr uint32_t TWO_TO_13_F = 0x46000000;

// Limits of the exponential and the logarithms.
inline constexpr uint64_t EXP_OVERFLOW = 0x40862E42FEFA39EF;   // 709.782712893384
inline constexpr uint64_t EXP_UNDERFLOW = 0xC0874910D52D3051;  // -745.1332191019411
inline constexpr uint64_t TWO_TO_M4 = 0x3FB0000000000000;
inline constexpr uint64_t TWO_TO_M63 = 0x3C00000000000000;
inline constexpr uint32_t EXP_OVERFLOW_F = 0x42B17218;   // 88.72284
inline constexpr uint32_t EXP_UNDERFLOW_F = 0xC2CE8ED0;  // -103.27893
inline constexpr uint32_t TWO_TO_M6_F = 0x3C800000;
inline constexpr uint32_t TWO_TO_M26_F = 0x32800000;
inline constexpr uint64_t LOG_NEAR_ONE_LOW = 0x3FEE0FAA00000000;   // 0.9394121170043945
inline constexpr uint64_t LOG_NEAR_ONE_HIGH = 0x3FF1082C00000000;  // 1.0644950866699219
// OR-ed into a subnormal's pattern: the result minus 2**-962 is the value times 2**60.
inline constexpr uint64_t SUBNORMAL_SCALE_EXPONENT = 0x03D0000000000000;
inline constexpr uint32_t NEAREST_E_F = 0x402DF854;      // the single nearest e
inline constexpr uint32_t ONE_F = 0x3F800000;
inline constexpr uint32_t TWO_TO_32_F = 0x4F800000;
inline constexpr uint32_t AT_MOST_2_TO_M34_F = 0x2E7FFFFF;  // largest single below 2**-34
inline constexpr uint32_t NEGATIVE_ZERO_F = 0x80000000;

// Limits of the inverse trigonometric functions.
inline constexpr uint32_t PI_BY_2_F = 0x3FC90FDB;  // pi/2 rounded to single
inline constexpr uint32_t PI_BY_4_DOWN_F = 0x3F490FDA;  // pi/4 just below, in single
inline constexpr uint64_t PI_BY_2_LOW_UP = 0x3C91A62633145C07;  // pi/2 - its double, rounded up

// Limits of the hyperbolic functions.
inline constexpr uint64_t TWO_TO_M28 = 0x3E30000000000000;
inline constexpr uint64_t TWO_TO_M14_BELOW = 0x3F0FFFFFFFFFFFFF;  // largest double below 2**-14
inline constexpr uint64_t HALF_EXP_OVERFLOW = 0x408633CE8FB9F87E;  // 710.475860073944
inline constexpr uint64_t SINH_EXP_ONLY = 0x40420FD21B95825F;  // 36.12359947967774
inline constexpr uint64_t HYPERBOLIC_OVERFLOW_F = 0x40565A9F84F82E63;  // 89.41598629223294

// Limits of the inverse hyperbolic functions.
// sqrt(2) 2**26 rounded to nearest, 94906265.62425156; the pattern one
// above it (…BCE) is sometimes quoted for the same limit, but that is not the
// double nearest the value named.
inline constexpr uint64_t SQRT2_TIMES_2_TO_26 = 0x4196A09E667F3BCD;

// Limits of the gamma and log-gamma functions.
inline constexpr uint64_t BELOW_2_TO_M52 = 0x3CAFFFFFFFFFFFFF;
inline constexpr uint32_t GAMMA_OVERFLOW_F = 0x420C28F7;      // 35.04
inline constexpr uint32_t GAMMA_TINY_F = 0x322BCC77;          // 1e-8
inline constexpr uint64_t LOG_GAMMA_HUGE = 0x7F573D8E39B3A267;  // 2.55e305
inline constexpr uint64_t LOG_GAMMA_TINY = 0x3C670EF54646D496;  // 1e-17
inline constexpr uint64_t LOG_GAMMA_STIRLING = 0x41925BB500000001;  // first double above 7.7e7
inline constexpr uint32_t LOG_GAMMA_HUGE_F = 0x7C4471E3;      // about 4.08e36
inline constexpr uint32_t LOG_GAMMA_TINY_F = 0x322BCC76;      // largest single below 1e-8
inline constexpr uint32_t LOG_GAMMA_STIRLING_F = 0x44960001;  // first single above 1200
inline constexpr uint32_t STIRLING_REGROUPED_F = 0x7B000000;  // 2**119: (x - 0.5) ln x may overflow above

} // namespace real_math
