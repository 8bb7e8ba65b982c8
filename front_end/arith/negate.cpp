// Negation of constant INTEGER and COMPLEX arrays.
//
// Integers negate as 0 minus the value in unsigned arithmetic of their
// width, so the most negative value of a kind negates to itself without an
// overflow.  Complex parts have their sign bits inverted: a zero becomes
// the zero of the other sign and a NaN keeps its payload.
#include "arith/negate.h"

#include <cstring>

#include "core/alloc.h"
#include "types/value_store.h"

namespace {

constexpr uint16_t HALF_SIGN = 0x8000u;
constexpr uint32_t FLOAT_SIGN = 0x80000000u;
constexpr uint64_t DOUBLE_SIGN = 0x8000000000000000u;

// Unsigned units of U, each either negated or sign-flipped.
template <class U, bool flip_sign>
void negate_units(Inode result, int64_t count, const void *source, int units_per_element, U sign)
{
    const uint64_t n = count > 0 ? uint64_t(count) * uint64_t(units_per_element) : 0;
    U *out = static_cast<U *>(malloc90(n * sizeof(U)));
    const unsigned char *in = static_cast<const unsigned char *>(source);
    for (uint64_t i = 0; i < n; ++i) {
        U v;
        std::memcpy(&v, in + i * sizeof(U), sizeof(U));
        v = flip_sign ? U(v ^ sign) : U(U(0) - v);
        std::memcpy(out + i, &v, sizeof(U));
    }
    store_valuep(result, out);
}

} // namespace

void negate_i1a(Inode result, int64_t count, const void *source)
{
    negate_units<uint8_t, false>(result, count, source, 1, 0);
}
void negate_i2a(Inode result, int64_t count, const void *source)
{
    negate_units<uint16_t, false>(result, count, source, 1, 0);
}
void negate_i3a(Inode result, int64_t count, const void *source)
{
    negate_units<uint32_t, false>(result, count, source, 1, 0);
}
void negate_i4a(Inode result, int64_t count, const void *source)
{
    negate_units<uint64_t, false>(result, count, source, 1, 0);
}
void negate_ca(Inode result, int64_t count, const void *source)
{
    negate_units<uint32_t, true>(result, count, source, 2, FLOAT_SIGN);
}
void negate_dca(Inode result, int64_t count, const void *source)
{
    negate_units<uint64_t, true>(result, count, source, 2, DOUBLE_SIGN);
}
void negate_ddca(Inode result, int64_t count, const void *source)
{
    negate_units<uint64_t, true>(result, count, source, 4, DOUBLE_SIGN);
}
void negate_hca(Inode result, int64_t count, const void *source)
{
    negate_units<uint16_t, true>(result, count, source, 2, HALF_SIGN);
}
