// EOSHIFT and CSHIFT of arrays given by descriptors.
//
// Each kernel first checks its arguments, in one fixed order, and reports
// the first failure through __ZUNf90_rterr (or __ZUNf90_crash) before it
// writes anything: DIM against the rank (6); for character arrays the
// BOUNDARY length (163) and then the ARRAY descriptor's own length; the
// SHIFT extents; the BOUNDARY extents (149), each dimension by dimension.
// Integers handed to the hook are 64-bit values.  A hook that returns
// leaves the result untouched.
//
// The result is a plain buffer written in array element order.  A SHIFT or
// BOUNDARY array has the ARRAY's shape without dimension DIM; it is walked
// with the same counters as ARRAY, its stride along DIM being 0.
//
// EOSHIFT tells "inside the line" from "outside" by comparing the shift
// with the extent before forming a position, so that no shift, however
// large, overflows: a shift of the extent or more in magnitude gives
// BOUNDARY everywhere.  CSHIFT with one SHIFT value merges the dimensions
// around DIM (never DIM itself) and copies each rotated line as two runs.

#include <cstdint>
#include <cstring>

#include "array_walk.h"
#include "zunf90.h"

using array_walk::Shape;

namespace {


const char *const EOSHIFT = "EOSHIFT";
const char *const CSHIFT = "CSHIFT";
const char *const BAD_EOSHIFT_ARGUMENTS = "Internal error - bad arguments to EOSHIFT";

struct Context {
    int64_t ctx0;
    int32_t ctx1;
    const char *intrinsic;
};

bool dim_in_range(const Context &c, int64_t dim, int32_t rank)
{
    if (dim >= 1 && dim <= rank) return true;
    __ZUNf90_rterr(c.ctx0, c.ctx1, RTERR_DIM_OUT_OF_RANGE, "DIM", dim, int64_t(1), int64_t(rank), c.intrinsic);
    return false;
}

// The extents of a SHIFT or BOUNDARY array (`what`) against ARRAY's with
// dimension DIM left out.
bool extents_match(const Context &c, int32_t rank, const __ZUNf90_DopeDim *array,
                   const __ZUNf90_DopeDim *other, const char *what, int64_t dim)
{
    for (int64_t d = 1; d < rank; ++d) {
        int64_t array_dimension = d < dim ? d : d + 1;
        int64_t extent = other[d - 1].extent;
        int64_t array_extent = array[array_dimension - 1].extent;
        if (extent != array_extent) {
            __ZUNf90_rterr(c.ctx0, c.ctx1, RTERR_EXTENT_MISMATCH, d, what, extent, array_dimension, array_extent,
                           c.intrinsic, dim);
            return false;
        }
    }
    return true;
}

bool lengths_match(const Context &c, int32_t boundary_length, int32_t length)
{
    if (boundary_length == length) return true;
    __ZUNf90_rterr(c.ctx0, c.ctx1, RTERR_LENGTH_MISMATCH, "BOUNDARY", c.intrinsic, int64_t(boundary_length), "ARRAY",
                   int64_t(length));
    return false;
}

// The low 32 bits of a character descriptor's `len`, as the length
// arguments are compared with it.
int32_t low_length(const __ZUNf90_ChDope *d) { return int32_t(uint32_t(uint64_t(d->len))); }

uint64_t character_bytes(int32_t length, int32_t char_size)
{
    return length <= 0 || char_size <= 0 ? 0 : uint64_t(length) * uint64_t(char_size);
}

// What one EOSHIFT needs once its arguments are checked.  Exactly one of
// shift_array and the scalar shift is used, and exactly one of
// boundary_array and boundary.
struct Eoshift {
    int32_t rank;
    const char *array;
    const __ZUNf90_DopeDim *array_dims;
    int64_t dim;
    int64_t shift;
    const __ZUNf90_Dope *shift_array;
    int32_t shift_kind;
    const char *boundary;
    const char *boundary_base;
    const __ZUNf90_DopeDim *boundary_dims;
    uint64_t size;
};

// The SHIFT and BOUNDARY extent checks, then the shift itself.
void eoshift(const Context &c, const Eoshift &e, void *result)
{
    if (e.shift_array && !extents_match(c, e.rank, e.array_dims, e.shift_array->dim, "SHIFT", e.dim))
        return;
    if (e.boundary_dims && !extents_match(c, e.rank, e.array_dims, e.boundary_dims, "BOUNDARY", e.dim))
        return;
    Shape a = array_walk::load_shape(e.rank, e.array_dims);
    // An array without elements has an empty result; never read its first
    // element.
    if (array_walk::is_empty(a)) return;
    int dim0 = int(e.dim - 1);
    int64_t shift_mult[DOPE_MAX_RANK] = {}, boundary_mult[DOPE_MAX_RANK] = {};
    if (e.shift_array) array_walk::strides_without_dim(e.shift_array->dim, e.rank, dim0, shift_mult);
    if (e.boundary_dims) array_walk::strides_without_dim(e.boundary_dims, e.rank, dim0, boundary_mult);
    const char *shift_base = e.shift_array ? static_cast<const char *>(e.shift_array->addr) : nullptr;

    array_walk::Walker<3> w{a.rank, a.extent, {a.mult, shift_mult, boundary_mult}};
    const int64_t n = a.extent[dim0];
    const int64_t step = a.mult[dim0];
    char *out = static_cast<char *>(result);
    do {
        int64_t s = shift_base ? array_walk::read_shift(shift_base + w.offset[1], e.shift_kind) : e.shift;
        int64_t p = w.counter[dim0];
        // 0 <= p + s < n, decided without forming p + s for |s| >= n.
        bool inside = s > -n && s < n && (s >= 0 ? p < n - s : p >= -s);
        const char *from = inside ? e.array + w.offset[0] + s * step
                           : e.boundary_dims ? e.boundary_base + w.offset[2]
                                             : e.boundary;
        array_walk::copy_element(out, from, e.size);
        out += e.size;
    } while (w.next());
}

uint64_t element_bytes(int64_t size) { return size < 0 ? 0 : uint64_t(size); }

const char *bytes_of(const void *p) { return static_cast<const char *>(p); }

// The shift of a line brought into 0 .. n - 1 (n > 0).
int64_t normalised_shift(int64_t shift, int64_t n)
{
    int64_t s = shift % n;
    return s < 0 ? s + n : s;
}

} // namespace

extern "C" {

void __ZUNf90_eoshift_as_line(int64_t ctx0, int32_t ctx1, int32_t rank, const __ZUNf90_Dope *array,
                              int64_t shift, int64_t dim, const void *boundary, void *result,
                              int64_t size)
{
    Context c{ctx0, ctx1, EOSHIFT};
    if (!dim_in_range(c, dim, rank)) return;
    eoshift(c, {rank, bytes_of(array->addr), array->dim, dim, shift, nullptr, 0, bytes_of(boundary), nullptr,
                nullptr, element_bytes(size)},
            result);
}

void __ZUNf90_eoshift_aa_line(int64_t ctx0, int32_t ctx1, int32_t rank, const __ZUNf90_Dope *array,
                              int64_t shift, int64_t dim, int32_t boundary_rank,
                              const __ZUNf90_Dope *boundary, void *result, int64_t size)
{
    (void)boundary_rank;  // always rank - 1 for arguments that pass the checks
    Context c{ctx0, ctx1, EOSHIFT};
    if (!dim_in_range(c, dim, rank)) return;
    eoshift(c, {rank, bytes_of(array->addr), array->dim, dim, shift, nullptr, 0, nullptr,
                bytes_of(boundary->addr), boundary->dim, element_bytes(size)},
            result);
}

void __ZUNf90_eoshift_aas_line(int64_t ctx0, int32_t ctx1, int32_t rank, const __ZUNf90_Dope *array,
                               int32_t shift_rank, const __ZUNf90_Dope *shift, int64_t dim,
                               const void *boundary, void *result, int64_t size, int32_t shift_kind)
{
    (void)shift_rank;  // always rank - 1 for arguments that pass the checks
    Context c{ctx0, ctx1, EOSHIFT};
    if (!dim_in_range(c, dim, rank)) return;
    eoshift(c, {rank, bytes_of(array->addr), array->dim, dim, 0, shift, shift_kind, bytes_of(boundary),
                nullptr, nullptr, element_bytes(size)},
            result);
}

void __ZUNf90_eoshift_aaa_line(int64_t ctx0, int32_t ctx1, int32_t rank, const __ZUNf90_Dope *array,
                               int32_t shift_rank, const __ZUNf90_Dope *shift, int64_t dim,
                               int32_t boundary_rank, const __ZUNf90_Dope *boundary, void *result,
                               int64_t size, int32_t shift_kind)
{
    (void)shift_rank;
    (void)boundary_rank;
    Context c{ctx0, ctx1, EOSHIFT};
    if (!dim_in_range(c, dim, rank)) return;
    eoshift(c, {rank, bytes_of(array->addr), array->dim, dim, 0, shift, shift_kind, nullptr,
                bytes_of(boundary->addr), boundary->dim, element_bytes(size)},
            result);
}

void __ZUNf90_eoshift_xas_line(int64_t ctx0, int32_t ctx1, int32_t rank,
                               const __ZUNf90_ChDope *array, int64_t shift, int64_t dim,
                               const void *boundary, int32_t boundary_length, void *result,
                               int32_t length, int32_t char_size)
{
    Context c{ctx0, ctx1, EOSHIFT};
    if (!dim_in_range(c, dim, rank) || !lengths_match(c, boundary_length, length)) return;
    eoshift(c, {rank, bytes_of(array->addr), array->dim, dim, shift, nullptr, 0, bytes_of(boundary), nullptr,
                nullptr, character_bytes(length, char_size)},
            result);
}

void __ZUNf90_eoshift_xaa_line(int64_t ctx0, int32_t ctx1, int32_t rank,
                               const __ZUNf90_ChDope *array, int64_t shift, int64_t dim,
                               int32_t boundary_rank, const __ZUNf90_ChDope *boundary,
                               void *result, int32_t length, int32_t char_size)
{
    (void)boundary_rank;
    Context c{ctx0, ctx1, EOSHIFT};
    if (!dim_in_range(c, dim, rank) || !lengths_match(c, low_length(boundary), length)) return;
    eoshift(c, {rank, bytes_of(array->addr), array->dim, dim, shift, nullptr, 0, nullptr,
                bytes_of(boundary->addr), boundary->dim, character_bytes(length, char_size)},
            result);
}

void __ZUNf90_eoshift_xaas_line(int64_t ctx0, int32_t ctx1, int32_t rank,
                                const __ZUNf90_ChDope *array, int32_t shift_rank,
                                const __ZUNf90_Dope *shift, int64_t dim, const void *boundary,
                                int32_t boundary_length, void *result, int32_t length,
                                int32_t shift_kind, int32_t char_size)
{
    (void)shift_rank;
    Context c{ctx0, ctx1, EOSHIFT};
    if (!dim_in_range(c, dim, rank) || !lengths_match(c, boundary_length, length)) return;
    if (low_length(array) != length) {
        __ZUNf90_crash(BAD_EOSHIFT_ARGUMENTS);
        return;
    }
    eoshift(c, {rank, bytes_of(array->addr), array->dim, dim, 0, shift, shift_kind, bytes_of(boundary),
                nullptr, nullptr, character_bytes(length, char_size)},
            result);
}

void __ZUNf90_eoshift_xaaa_line(int64_t ctx0, int32_t ctx1, int32_t rank,
                                const __ZUNf90_ChDope *array, int32_t shift_rank,
                                const __ZUNf90_Dope *shift, int64_t dim, int32_t boundary_rank,
                                const __ZUNf90_ChDope *boundary, void *result, int32_t length,
                                int32_t shift_kind, int32_t char_size)
{
    (void)shift_rank;
    (void)boundary_rank;
    Context c{ctx0, ctx1, EOSHIFT};
    if (!dim_in_range(c, dim, rank) || !lengths_match(c, low_length(boundary), length)) return;
    if (low_length(array) != length) {
        __ZUNf90_crash(BAD_EOSHIFT_ARGUMENTS);
        return;
    }
    eoshift(c, {rank, bytes_of(array->addr), array->dim, dim, 0, shift, shift_kind, nullptr,
                bytes_of(boundary->addr), boundary->dim, character_bytes(length, char_size)},
            result);
}

void __ZUNf90_cshift_xa(int64_t ctx0, int32_t ctx1, int32_t rank, const void *base,
                        const __ZUNf90_DopeDim *dims, int32_t shift_rank,
                        const __ZUNf90_Dope *shift, int64_t dim, void *result, uint64_t size,
                        int32_t shift_kind)
{
    (void)shift_rank;
    Context c{ctx0, ctx1, CSHIFT};
    if (!dim_in_range(c, dim, rank)) return;
    Shape a = array_walk::load_shape(rank, dims);
    if (array_walk::is_empty(a)) return;
    if (!extents_match(c, rank, dims, shift->dim, "SHIFT", dim)) return;
    int dim0 = int(dim - 1);
    int64_t shift_mult[DOPE_MAX_RANK];
    array_walk::strides_without_dim(shift->dim, rank, dim0, shift_mult);
    const char *shift_base = bytes_of(shift->addr);
    const char *array = bytes_of(base);

    array_walk::Walker<2> w{a.rank, a.extent, {a.mult, shift_mult}};
    const int64_t n = a.extent[dim0];
    const int64_t step = a.mult[dim0];
    char *out = static_cast<char *>(result);
    do {
        int64_t s = normalised_shift(array_walk::read_shift(shift_base + w.offset[1], shift_kind), n);
        int64_t p = w.counter[dim0];
        // (p + s) mod n without forming p + s.
        int64_t q = p >= n - s ? p - (n - s) : p + s;
        array_walk::copy_element(out, array + w.offset[0] + (q - p) * step, size);
        out += size;
    } while (w.next());
}

void __ZUNf90_cshift_x(int64_t ctx0, int32_t ctx1, int32_t rank, const void *base,
                       const __ZUNf90_DopeDim *dims, int64_t shift, int64_t dim, void *result,
                       uint64_t size)
{
    Context c{ctx0, ctx1, CSHIFT};
    if (!dim_in_range(c, dim, rank)) return;
    Shape a = array_walk::load_shape(rank, dims);
    if (array_walk::is_empty(a)) return;
    int dim0 = int(dim - 1);
    const int64_t n = a.extent[dim0];
    const int64_t step = a.mult[dim0];
    const int64_t s = normalised_shift(shift, n);

    // Merge the dimensions before DIM among themselves, and those after it
    // among themselves.
    int64_t inner_extent[DOPE_MAX_RANK], inner_mult[DOPE_MAX_RANK];
    int64_t outer_extent[DOPE_MAX_RANK], outer_mult[DOPE_MAX_RANK];
    for (int d = 0; d < dim0; ++d) {
        inner_extent[d] = a.extent[d];
        inner_mult[d] = a.mult[d];
    }
    int inner = array_walk::merge_range(inner_extent, inner_mult, 0, dim0);
    int outer_count = a.rank - dim0 - 1;
    for (int d = 0; d < outer_count; ++d) {
        outer_extent[d] = a.extent[dim0 + 1 + d];
        outer_mult[d] = a.mult[dim0 + 1 + d];
    }
    int outer = array_walk::merge_range(outer_extent, outer_mult, 0, outer_count);

    // The elements before DIM at one DIM position: one contiguous block of
    // `block` bytes, or a walk of their own.
    bool inner_contiguous = inner == 0 || (inner == 1 && inner_mult[0] == int64_t(size));
    uint64_t block = inner == 0 ? size : uint64_t(inner_extent[0]) * size;
    // A whole line along DIM is contiguous too: each rotated line is two
    // block copies.
    bool line_contiguous = inner_contiguous && step == int64_t(block);

    const char *array = bytes_of(base);
    char *out = static_cast<char *>(result);
    auto copy_position = [&](const char *at) {
        if (inner_contiguous) {
            std::memcpy(out, at, block);
            out += block;
            return;
        }
        array_walk::Walker<1> iw{inner, inner_extent, {inner_mult}};
        do {
            array_walk::copy_element(out, at + iw.offset[0], size);
            out += size;
        } while (iw.next());
    };

    array_walk::Walker<1> ow{outer, outer_extent, {outer_mult}};
    do {
        const char *line = array + ow.offset[0];
        if (line_contiguous) {
            std::memcpy(out, line + s * step, uint64_t(n - s) * block);
            out += uint64_t(n - s) * block;
            std::memcpy(out, line, uint64_t(s) * block);
            out += uint64_t(s) * block;
        } else {
            for (int64_t q = s; q < n; ++q) copy_position(line + q * step);
            for (int64_t q = 0; q < s; ++q) copy_position(line + q * step);
        }
    } while (ow.next());
}

} // extern "C"
