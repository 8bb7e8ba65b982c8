// The shape store: interned, reference-counted array shapes behind
// Shapeptr handles.
//
// A Shapeptr read as signed is 0 for a scalar, -n for a rank-one shape of
// constant extent n (1 <= n <= 2^31 - 1; no record), or SHAPEPTR_BASE + k
// for record k.  Equal shapes share a record, except that a shape whose
// rank is not known (-1) always gets a record of its own.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

constexpr int SHAPE_MAX_RANK = 31;

struct Shape_record {
    int32_t rank;  // 0 to 31; -1 when not known
    // Per dimension: 0 or more a constant extent, -1 not constant, below -1
    // minus the Inode of the dimension's bounds node.  Only the first rank
    // entries have a meaning.
    int64_t extent[SHAPE_MAX_RANK];
};

// Interns a shape.
Shapeptr mkshape(Shape_record shape);
// The rank-one shape of extent n.
Shapeptr mkvshape(int64_t n);
// Copies the shape to *out and returns out.
Shape_record *get_shape(Shape_record *out, Shapeptr s);
int32_t rank_from_shape(Shapeptr s);
// Number of elements; -1 when not constant or beyond 64 bits.
int64_t size_intrinsic(Shapeptr s);
// Extent of dimension d (from 1); -1 when the rank is not known.
int64_t extent_intrinsic(Shapeptr s, int32_t d);
// 1 when every extent is constant.
int32_t constant_shapep(Shapeptr s);
// Number of elements of a shape with constant extents; -1 when the count
// is beyond 64 bits.
int64_t nelts_from_shape(Shapeptr s);
// 1 when the shapes are not conformable; with report set the first
// difference is reported (message 0, or a catalogue number used instead of
// 4004).
int32_t neqshape_ctx(Shapeptr a, Shapeptr b, int32_t report, int32_t message);
int32_t neqshape(Shapeptr a, Shapeptr b, int32_t report);
// 1 when two shapes with constant extents are equal.
int32_t eqshape(Shapeptr a, Shapeptr b, int32_t report);
// Gives up one hold on a record.
void rmshape(Shapeptr s);
// The shape of a data entity's declared bounds; 0 for a scalar.
Shapeptr shapeptr_from_symbol(Symbol *s);
// The shape of a component of a parameterised derived type for one set of
// type-parameter values.
Shapeptr shapeptr_from_component(Symbol *component, Len_param_ptr lpp, const int64_t *values);

// For tests: the number of holders of record k (from 1), the slots filled
// so far.
int32_t shape_ref_count(Shapeptr s);
int32_t number_of_shape_slots();
