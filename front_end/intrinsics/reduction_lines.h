// The walk over one line of a reduction, shared by the reduction callbacks:
// the elements of the line in order, each taken or passed over by its mask
// element, read in place through the byte strides.
#pragma once

#include <cstdint>
#include <cstring>

#include "diagnostics/diagnostics.h"

namespace reduction_line {

template <class T> inline T load(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T> inline void store(void *p, T v) { std::memcpy(p, &v, sizeof v); }

// A mask element of 1, 2, 4 or 8 bytes selects its element when nonzero;
// one of any other size selects nothing.
inline bool usable_mask_size(int32_t size) { return size == 1 || size == 2 || size == 4 || size == 8; }

inline bool mask_selects(const unsigned char *m, int32_t size)
{
    switch (size) {
    case 1: return load<uint8_t>(m) != 0;
    case 2: return load<uint16_t>(m) != 0;
    case 4: return load<uint32_t>(m) != 0;
    case 8: return load<uint64_t>(m) != 0;
    default: return false;
    }
}

// Calls take(element address) for each selected element of the n elements
// of the line, in order, until it returns false; false when it stopped.
// A mask size of 0 (or a null mask) selects every element.  The addresses
// advance only between elements, so that no address beyond the line is
// formed.
template <class Take>
inline bool for_each_selected(int64_t n, const void *first, int64_t stride, const void *mask, int64_t mask_stride,
                              int32_t mask_size, Take take)
{
    if (n <= 0) return true;
    const bool masked = mask_size != 0 && mask != nullptr;
    if (masked && !usable_mask_size(mask_size)) return true;
    const unsigned char *p = static_cast<const unsigned char *>(first);
    const unsigned char *m = static_cast<const unsigned char *>(mask);
    for (int64_t k = 0; k < n; ++k) {
        if (k != 0) {
            p += stride;
            if (masked) m += mask_stride;
        }
        if (masked && !mask_selects(m, mask_size)) continue;
        if (!take(p)) return false;
    }
    return true;
}

// Error 3936 "$D overflow in intrinsic $C".
inline void report_overflow(uint32_t cdtype, const char *name)
{
    display_error_message(MC_ERROR, 3936, int32_t(cdtype), name);
}

// The end of a reduction: the value written and 1, or, when it overflowed,
// error 3936 of the cdtype and intrinsic and 0 with nothing written.
template <class T>
int32_t store_unless_overflow(void *result, const T &value, bool overflow, uint32_t cdtype, const char *name)
{
    if (overflow) {
        report_overflow(cdtype, name);
        return 0;
    }
    store(result, value);
    return 1;
}

}  // namespace reduction_line
