// Reading and writing one element of an element buffer at its own width,
// and the widths of the integer and logical codes.  Elements are not
// aligned in general (a buffer may hold a character image before them),
// so every access goes through memcpy.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/type_codes.h"

// Bytes of one INTEGER or LOGICAL element of a code; 0 for any other code.
inline constexpr int integer_width(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: case CD_LOGICAL1: return 1;
    case CD_INTEGER2: case CD_LOGICAL2: return 2;
    case CD_INTEGER4: case CD_LOGICAL4: return 4;
    case CD_INTEGER8: case CD_LOGICAL8: return 8;
    default: return 0;
    }
}

// The element of `width` bytes at p, sign-extended to 64 bits.
inline int64_t read_signed(const void *p, int width)
{
    switch (width) {
    case 1: { int8_t v; std::memcpy(&v, p, 1); return v; }
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

// Writes the low `width` bytes of v at p.
inline void write_low(void *p, int width, int64_t v)
{
    switch (width) {
    case 1: { int8_t t = int8_t(v); std::memcpy(p, &t, 1); break; }
    case 2: { int16_t t = int16_t(v); std::memcpy(p, &t, 2); break; }
    case 4: { int32_t t = int32_t(v); std::memcpy(p, &t, 4); break; }
    default: std::memcpy(p, &v, 8); break;
    }
}

// v cut to `width` bytes and sign-extended again.
inline int64_t cut_to_width(int64_t v, int width)
{
    switch (width) {
    case 1: return int8_t(v);
    case 2: return int16_t(v);
    case 4: return int32_t(v);
    default: return v;
    }
}

template <class T> inline T load(const void *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> inline void put(void *p, T v) { std::memcpy(p, &v, sizeof v); }

// A double rounded to single precision, to nearest.  A magnitude of
// 2^128 - 2^103 or more rounds to an infinity of its sign; the conversion
// itself is made only for values single precision can hold.
inline float to_single(double x)
{
    constexpr double SINGLE_OVERFLOW = 0x1.ffffffp127;  // 2^128 - 2^103
    if (x >= SINGLE_OVERFLOW) return __builtin_inff();
    if (x <= -SINGLE_OVERFLOW) return -__builtin_inff();
    return static_cast<float>(x);
}
