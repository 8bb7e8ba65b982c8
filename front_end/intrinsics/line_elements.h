// Reading the elements of a strided line of constant elements, and the
// mask elements beside them, for the MAXVAL/MINVAL kernels and the
// location scanners.  An element is addressed from the line's start by
// its index, so that no pointer is ever formed beyond the last element
// (and none at all from a null start).
#pragma once

#include <cstdint>
#include <cstring>

#include "core/type_codes.h"

namespace line_elements {

// The element at `index` of a line starting at `first`, `stride` bytes
// apart; the caller keeps index within the line.
inline const unsigned char *at(const void *first, int64_t index, int64_t stride)
{
    return static_cast<const unsigned char *>(first) + index * stride;
}

template <typename T> inline T load(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// 1 when the mask element is nonzero in the width of its cdtype: one byte
// for LOGICAL(1), two for LOGICAL(2), four for LOGICAL(4), eight for any
// other code.
inline bool mask_true(const unsigned char *p, int32_t mask_cdtype)
{
    switch (uint32_t(mask_cdtype)) {
    case CD_LOGICAL1: return load<uint8_t>(p) != 0;
    case CD_LOGICAL2: return load<uint16_t>(p) != 0;
    case CD_LOGICAL4: return load<uint32_t>(p) != 0;
    default: return load<uint64_t>(p) != 0;
    }
}

// 1 when element `index` of the line is selected: no mask, or a true mask
// element.
inline bool selected(const void *mask, int32_t mask_cdtype, int64_t mask_stride, int64_t index)
{
    return mask == nullptr || mask_true(at(mask, index, mask_stride), mask_cdtype);
}

} // namespace line_elements
