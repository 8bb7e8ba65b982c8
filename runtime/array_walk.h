// The descriptor kernels' working copy of an array's shape and its walk in
// array element order.  Not part of the library's interface.
//
// A kernel copies the extents and byte strides of a descriptor into arrays
// of DOPE_MAX_RANK entries; the entries past the rank are extent 1 and
// stride 0, so they never move the walk.  Only `addr`, `len`, `extent` and
// `mult` of a descriptor are ever read: `offset` and `lower` may hold
// anything.
//
// The walk keeps one zero-based counter per dimension and the byte offset
// of the current element; after each element the counter of dimension 1
// moves, a counter that reaches its extent goes back to 0 and carries into
// the next dimension, and the walk ends when the carry passes the last
// dimension.  Offsets move by the strides as the counters do, so each step
// costs one addition (and one subtraction per carry).
//
// Dimension merging (CSHIFT with one SHIFT value, NORM2): where the stride
// of a dimension is exactly its predecessor's extent times its stride (no
// gap between the runs), the two dimensions are one of the product's
// extent.  The elements visited and their order stay the same.
#pragma once

#include <cstdint>
#include <cstring>

#include "zunf90.h"

namespace array_walk {

struct Shape {
    int rank;                       // dimensions in use, 0..DOPE_MAX_RANK
    int64_t extent[DOPE_MAX_RANK];  // 1 past the rank
    int64_t mult[DOPE_MAX_RANK];    // byte strides; 0 past the rank
};

// The shape of the first `rank` triples of dims (a rank outside 0..31 is
// clamped; callers check the rank they accept first).
inline Shape load_shape(int rank, const __ZUNf90_DopeDim *dims)
{
    Shape s;
    s.rank = rank < 0 ? 0 : rank > DOPE_MAX_RANK ? DOPE_MAX_RANK : rank;
    for (int d = 0; d < DOPE_MAX_RANK; ++d) {
        s.extent[d] = d < s.rank ? dims[d].extent : 1;
        s.mult[d] = d < s.rank ? dims[d].mult : 0;
    }
    return s;
}

// Whether the array has no elements (an extent of 0; a negative extent
// counts as 0).
inline bool is_empty(const Shape &s)
{
    for (int d = 0; d < s.rank; ++d)
        if (s.extent[d] <= 0) return true;
    return false;
}

// Per ARRAY dimension, the stride of a SHIFT or BOUNDARY array of one rank
// less: its dimension d matches ARRAY dimension d below DIM and d + 1 from
// DIM on; the DIM dimension itself gets stride 0 (dim0 is DIM - 1).
inline void strides_without_dim(const __ZUNf90_DopeDim *dims, int rank, int dim0, int64_t *out)
{
    for (int d = 0; d < DOPE_MAX_RANK; ++d) out[d] = 0;
    for (int d = 0; d < rank; ++d)
        if (d != dim0) out[d] = dims[d < dim0 ? d : d - 1].mult;
}

// Up to three byte offsets that move together with one set of counters.
template <int N> struct Walker {
    int rank;
    const int64_t *extent;
    const int64_t *mult[N];
    int64_t counter[DOPE_MAX_RANK] = {};
    int64_t offset[N] = {};

    // Moves to the next element; false when the walk is over.
    bool next()
    {
        for (int d = 0; d < rank; ++d) {
            if (++counter[d] < extent[d]) {
                for (int i = 0; i < N; ++i) offset[i] += mult[i][d];
                return true;
            }
            for (int i = 0; i < N; ++i) offset[i] -= (extent[d] - 1) * mult[i][d];
            counter[d] = 0;
        }
        return false;
    }
};

// Merges neighbouring dimensions without a gap, within [first, last) of
// the shape only; returns the number of dimensions that [first, last)
// becomes.  The shape's entries from first on are moved down accordingly
// (the caller rebuilds any index it keeps beyond last).
inline int merge_range(int64_t *extent, int64_t *mult, int first, int last)
{
    if (last - first < 1) return 0;
    int out = first;
    for (int d = first + 1; d < last; ++d) {
        if (mult[d] == extent[out] * mult[out]) {
            extent[out] *= extent[d];
        } else {
            ++out;
            extent[out] = extent[d];
            mult[out] = mult[d];
        }
    }
    return out - first + 1;
}

// An element of a SHIFT array, read by its kind code: 1 an 8-bit, 2 a
// 16-bit, 4 a 64-bit integer, anything else a 32-bit one.
enum : int32_t { SHIFT_KIND_I1 = 1, SHIFT_KIND_I2 = 2, SHIFT_KIND_I8 = 4 };

inline int64_t read_shift(const char *p, int32_t kind)
{
    switch (kind) {
    case SHIFT_KIND_I1: {
        int8_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SHIFT_KIND_I2: {
        int16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SHIFT_KIND_I8: {
        int64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default: {
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    }
}

// Copies one element of `size` bytes; the common sizes as single moves.
inline void copy_element(char *to, const char *from, uint64_t size)
{
    switch (size) {
    case 1: *to = *from; break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    case 16: std::memcpy(to, from, 16); break;
    default: std::memcpy(to, from, size); break;
    }
}

} // namespace array_walk
