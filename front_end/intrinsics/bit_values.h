// The integer values the bit and shift folders work on: the width of an
// INTEGER kind, widening a value to 64 bits and narrowing it again, and one
// operand of an elemental fold (a constant scalar or an element buffer)
// read element by element.  Every shift here is by less than 64.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace bit_values {

// Bytes of one element of an INTEGER cdtype; 0 for any other code.
inline int32_t integer_bytes(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return 1;
    case CD_INTEGER2: return 2;
    case CD_INTEGER4: return 4;
    case CD_INTEGER8: return 8;
    default: return 0;
    }
}

// The rightmost `bits` bits of v (1 <= bits <= 64), zero-extended.
inline uint64_t low_bits(uint64_t v, int32_t bits)
{
    return bits >= 64 ? v : v & ((uint64_t(1) << bits) - 1);
}

// The rightmost `bits` bits of v, sign-extended from bit bits - 1.
inline int64_t sign_extend(uint64_t v, int32_t bits)
{
    if (bits >= 64) return int64_t(v);
    uint64_t sign = uint64_t(1) << (bits - 1);
    return int64_t((low_bits(v, bits) ^ sign) - sign);
}

// Element k of a buffer of `bytes`-byte integers, sign-extended.
inline int64_t read_element(const void *buffer, int64_t k, int32_t bytes)
{
    const unsigned char *p = static_cast<const unsigned char *>(buffer) + k * bytes;
    switch (bytes) {
    case 1: { int8_t v; std::memcpy(&v, p, 1); return v; }
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

// Stores the low `bytes` bytes of v as element k.
inline void write_element(void *buffer, int64_t k, int32_t bytes, int64_t v)
{
    unsigned char *p = static_cast<unsigned char *>(buffer) + k * bytes;
    switch (bytes) {
    case 1: { int8_t w = int8_t(v); std::memcpy(p, &w, 1); break; }
    case 2: { int16_t w = int16_t(v); std::memcpy(p, &w, 2); break; }
    case 4: { int32_t w = int32_t(v); std::memcpy(p, &w, 4); break; }
    default: std::memcpy(p, &v, 8); break;
    }
}

inline bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }
inline bool is_array(Inode n) { return tree_node(n)->shape != 0; }
inline uint32_t cdtype_of(Inode n) { return tree_node(n)->cdtype; }
inline void set_constant(Inode n) { tree_node(n)->flags |= NODE_FLAG_CONSTANT; }
inline void clear_constant(Inode n) { tree_node(n)->flags &= ~NODE_FLAG_CONSTANT; }

// A result buffer of n elements of `bytes` bytes; null when there are
// none or the byte count does not fit.
inline void *result_buffer(int64_t n, int32_t bytes)
{
    if (n <= 0 || bytes <= 0 || n > INT64_MAX / bytes) return nullptr;
    return malloc90(uint64_t(n) * uint64_t(bytes));
}

// One constant operand of an elemental fold: its scalar value, or its
// element buffer (null when it has no elements) with the element width.
struct Operand {
    bool array = false;
    int64_t scalar = 0;
    const void *buffer = nullptr;
    int32_t bytes = 0;
    int64_t count = 1;

    // Element k sign-extended, or the scalar for every k.
    int64_t at(int64_t k) const { return array ? read_element(buffer, k, bytes) : scalar; }
};

// The operand of a constant node whose cdtype is INTEGER.
inline Operand operand_of(Inode n)
{
    Operand o;
    if (!is_array(n)) {
        o.scalar = get_iscalar(n);
        return o;
    }
    o.array = true;
    o.bytes = integer_bytes(cdtype_of(n));
    o.count = nelts_from_shape(tree_node(n)->shape);
    if (o.count > 0) o.buffer = get_valuep(n);
    return o;
}

// Checks a constant count or position (a scalar or an array) against
// lo..hi: 1, or 0 after 3933 for a scalar or 3939 for the first element
// outside, in array element order.
inline int32_t check_constant_range(Inode counts, const char *keyword, const char *name, int64_t lo, int64_t hi)
{
    Operand c = operand_of(counts);
    if (!c.array) {
        if (c.scalar >= lo && c.scalar <= hi) return 1;
        display_error_message(MC_ERROR, 3933, keyword, c.scalar, name, int32_t(lo), int32_t(hi));
        return 0;
    }
    for (int64_t k = 0; k < c.count; ++k) {
        int64_t v = c.at(k);
        if (v < lo || v > hi) {
            display_error_message(MC_ERROR, 3939, k + 1, keyword, v, name, lo, hi);
            return 0;
        }
    }
    return 1;
}

}  // namespace bit_values
