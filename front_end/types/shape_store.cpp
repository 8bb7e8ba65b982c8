/*
 * Interns array shapes so that a shape can be passed around as one 32-bit handle. mkshape either
 * encodes a rank-one constant extent in the handle itself or finds or fills a slot in a growing
 * table, and the query and comparison functions decode both forms. The two builders at the end
 * turn declared bounds into extents and finish in mkshape. Each mkshape call that returns a record
 * handle adds one hold, which rmshape gives back; a slot without holds is reused.
 */
#include "types/shape_store.h"

#include <cstdlib>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "core/parse_tree.h"
#include "symbols/symbols.h"
#include "types/type_params.h"

namespace {

constexpr int32_t SHAPE_STEP = 100;
// The record number fills the 23 bits below the table field of a handle, so a larger one would
// spill into that field.
constexpr uint32_t SHAPE_MAX_RECORD = 0x7FFFFF;
constexpr uint32_t NTYPE_BOUNDS = 140;

// Parallel to ref_count: slot i belongs to record i + 1, and a count of 0 marks the slot as free,
// whatever old shape it still contains.
Shape_record *shapes;
int32_t *ref_count;
int32_t max_shapes;
int32_t n_shapes;  // one more than the highest slot ever filled

inline bool vector_handle(Shapeptr s) { return int32_t(s) < 0; }
// The extent of a rank-one handle -n.
inline int64_t vector_extent(Shapeptr s) { return -int64_t(int32_t(s)); }

// The slot of a record handle, after the handle checks.
int32_t shape_slot(Shapeptr s)
{
    // The fields are checked from the top bits down. The scalar handle 0 and the negative vector
    // handles both fail this first test, so callers must deal with them beforehand.
    if ((s >> 29) != 1) Panic("Not a Uindex");
    if (((s >> 27) & 3) != 3)
        Panic("Big table $I instead of medium table $I", int32_t((s >> 27) & 3),
              int32_t(SHAPEPTR_TABLE));
    if (((s >> 23) & 7) != uint32_t(SHAPEPTR_TABLE))
        Panic("Uindex type $I is not Shapeptr", int32_t((s >> 23) & 7));
    uint32_t k = s - SHAPEPTR_BASE;
    if (k == 0) Panic("Shapeptr value is zero");
    if (k > uint32_t(n_shapes)) Panic("Shapeptr $I is past the end of the shape store", int32_t(k));
    return int32_t(k - 1);
}

// The reference points into the table, which mkshape may move when it grows; do not keep it across
// a call to mkshape.
const Shape_record &shape_of(Shapeptr s)
{
    return shapes[shape_slot(s)];
}

void check_rank(int32_t rank)
{
    if (rank < -1 || rank > SHAPE_MAX_RANK) Panic("Invalid rank $I for a shape", rank);
}

bool same_shape(const Shape_record &a, const Shape_record &b)
{
    // Refusing a negative rank is what gives each shape of unknown rank its own record. Extents
    // past the rank are not compared, as they may differ between equal shapes.
    if (a.rank != b.rank || a.rank < 0) return false;
    for (int32_t d = 0; d < a.rank; ++d)
        if (a.extent[d] != b.extent[d]) return false;
    return true;
}

// The product of the first `rank` extents, -1 when one is negative or the
// product is beyond 64 bits.
int64_t checked_product(const Shape_record &r)
{
    // Rank 0 gives the empty product 1. A negative extent gives -1 even beside a zero one, since
    // the loop does not stop at zero.
    int64_t n = 1;
    for (int32_t d = 0; d < r.rank; ++d) {
        if (r.extent[d] < 0) return -1;
        if (__builtin_mul_overflow(n, r.extent[d], &n)) return -1;
    }
    return n;
}

// upper - lower + 1, 0 when negative, -1 when beyond 64 bits.
int64_t extent_of_bounds(int64_t lower, int64_t upper)
{
    int64_t e;
    // Bounds 2:5 give 4, and 5:2 give -2 and so 0. Both steps are checked, because the difference
    // may fit when the added 1 does not.
    if (__builtin_sub_overflow(upper, lower, &e) || __builtin_add_overflow(e, 1, &e)) return -1;
    return e < 0 ? 0 : e;
}

inline bool constant_bound_kind(uint8_t k) { return k == BOUND_CONSTANT || k == BOUND_IMPLICIT_ONE; }

// The node of a bound field holding an expression's Inode, or 0 when the
// field holds no node of the tree.
Inode bound_node(int64_t field)
{
    if (field < 3) return 0;
    uint64_t h = uint64_t(field);
    // Unsigned subtraction makes a field at or below INODE_BASE wrap to a huge number, so one
    // comparison rejects values on both sides of the node range.
    if (h - (INODE_BASE + 1u) >= 0x8000000u - 1u) return 0;
    if (h - INODE_BASE > tree_top) return 0;
    return Inode(h);
}

// Minus the bounds node that is the parent of a bound expression, or -1.
int64_t bounds_node_extent(int64_t field)
{
    // Using the node rather than a plain -1 lets same_shape tell apart dimensions that come from
    // different bounds nodes.
    Inode n = bound_node(field);
    if (n == 0) return -1;
    Inode parent = UP(n);
    if (parent == 0 || tree_node(parent)->ntype != NTYPE_BOUNDS) return -1;
    return -int64_t(parent);
}

// A bound of a component: from the type-parameter values when its slot is
// set (a slot below 0 marks none), else from the bound field.  false when
// the bound is given only by an expression.
bool component_bound(int16_t slot, uint8_t kind, int64_t field, const int64_t *values,
                     int64_t *out)
{
    // The slot is tried before the kind, so a bound given by an expression still resolves when a
    // parameter value is available for it.
    if (slot > 0 && values != nullptr) {
        *out = values[slot];
        return true;
    }
    if (kind == 2) return false;
    *out = field;
    return true;
}

} // namespace

Shapeptr mkshape(Shape_record shape)
{
    check_rank(shape.rank);
    if (shapes == nullptr) {
        shapes = static_cast<Shape_record *>(malloc90(sizeof(Shape_record) * SHAPE_STEP));
        ref_count = static_cast<int32_t *>(malloc90(sizeof(int32_t) * SHAPE_STEP));
        for (int32_t i = 0; i < SHAPE_STEP; ++i) ref_count[i] = 0;
        max_shapes = SHAPE_STEP;
    }
    // These shapes need no record and carry no reference count: extent 5 becomes 0xFFFFFFFB.
    // Extent 0, one above INT32_MAX or one that is not constant goes on to the table.
    if (shape.rank == 1 && shape.extent[0] >= 1 && shape.extent[0] <= INT32_MAX)
        return Shapeptr(0u - uint32_t(shape.extent[0]));
    int32_t candidate = n_shapes;
    // One pass looks for an equal held record and also remembers a free slot. The free slot may be
    // used only after the whole scan, or a later equal record would be duplicated. With no free
    // slot the candidate stays n_shapes, which appends.
    for (int32_t i = 0; i < n_shapes; ++i) {
        if (ref_count[i] == 0) {
            candidate = i;
        } else if (same_shape(shapes[i], shape)) {
            ++ref_count[i];
            return SHAPEPTR_BASE | uint32_t(i + 1);
        }
    }
    if (uint32_t(candidate) + 1 > SHAPE_MAX_RECORD) Panic("Invalid index for Shapeptr number");
    // Reached only when every allocated slot is held. The new counts must be zeroed, as a count of
    // 0 is what marks a slot free.
    if (candidate == max_shapes) {
        int32_t old = max_shapes;
        max_shapes += SHAPE_STEP;
        shapes = static_cast<Shape_record *>(
            realloc90(shapes, sizeof(Shape_record) * uint64_t(max_shapes)));
        ref_count = static_cast<int32_t *>(realloc90(ref_count, sizeof(int32_t) * uint64_t(max_shapes)));
        for (int32_t i = old; i < max_shapes; ++i) ref_count[i] = 0;
    }
    ref_count[candidate] = 1;
    // Reusing a lower slot leaves n_shapes alone, so it still covers every slot ever filled.
    if (candidate + 1 > n_shapes) n_shapes = candidate + 1;
    shapes[candidate] = shape;
    return SHAPEPTR_BASE | uint32_t(candidate + 1);
}

Shapeptr mkvshape(int64_t n)
{
    Shape_record r{};
    r.rank = 1;
    r.extent[0] = n;
    return mkshape(r);
}

Shape_record *get_shape(Shape_record *out, Shapeptr s)
{
    // For a scalar or vector handle only the meaningful fields are written; the other extents in
    // *out keep what they had.
    if (s == 0) {
        out->rank = 0;
    } else if (vector_handle(s)) {
        out->rank = 1;
        out->extent[0] = vector_extent(s);
    } else {
        *out = shape_of(s);
    }
    return out;
}

int32_t rank_from_shape(Shapeptr s)
{
    if (s == 0) return 0;
    if (vector_handle(s)) return 1;
    return shape_of(s).rank;
}

int64_t size_intrinsic(Shapeptr s)
{
    // The scalar handle 0 is not accepted here: shape_slot panics on it. nelts_from_shape takes it
    // and returns 1.
    if (vector_handle(s)) return vector_extent(s);
    const Shape_record &r = shape_of(s);
    if (r.rank < 0) return -1;
    return checked_product(r);
}

int64_t extent_intrinsic(Shapeptr s, int32_t d)
{
    // A vector handle with d other than 1 goes on to shape_of and panics there. For a record the
    // caller must keep d within the shape's own rank, since the check below is only against the 31
    // entries of the array.
    if (vector_handle(s) && d == 1) return vector_extent(s);
    const Shape_record &r = shape_of(s);
    if (r.rank < 0) return -1;
    if (d < 1 || d > SHAPE_MAX_RANK) Panic("Invalid dimension $I for a shape", d);
    return r.extent[d - 1];
}

int32_t constant_shapep(Shapeptr s)
{
    if (s == 0 || vector_handle(s)) return 1;
    const Shape_record &r = shape_of(s);
    if (r.rank < 0) return 0;
    for (int32_t d = 0; d < r.rank; ++d)
        if (r.extent[d] < 0) return 0;
    return 1;
}

int64_t nelts_from_shape(Shapeptr s)
{
    if (s == 0) return 1;
    if (vector_handle(s)) return vector_extent(s);
    const Shape_record &r = shape_of(s);
    if (r.rank <= 0) return 1;
    int64_t n = 1;
    // All extents are checked before any multiplication, so an overflow in an early dimension
    // cannot hide a later one that is not constant.
    for (int32_t d = 0; d < r.rank; ++d)
        if (r.extent[d] < 0) Panic("Number of elements requested from non-constant shape");
    for (int32_t d = 0; d < r.rank; ++d)
        if (__builtin_mul_overflow(n, r.extent[d], &n)) return -1;
    return n;
}

int32_t neqshape_ctx(Shapeptr a, Shapeptr b, int32_t report, int32_t message)
{
    // Each vector handle encodes its extent, so comparing handles compares extents.
    if (vector_handle(a) && vector_handle(b)) {
        if (a == b) return 0;
        if (report) {
            // A caller's own message receives the dimension number and both extents, the same
            // arguments as in the record loop below; 4005 takes the extents only.
            if (message != 0)
                display_error_message(MC_ERROR, message, int32_t(1), vector_extent(a),
                                      vector_extent(b));
            else
                display_error_message(MC_ERROR, 4005, int32_t(vector_extent(a)),
                                      int32_t(vector_extent(b)));
        }
        return 1;
    }
    if (vector_handle(a) || vector_handle(b)) {
        bool left = vector_handle(a);
        const Shape_record &r = shape_of(left ? b : a);
        int64_t n = vector_extent(left ? a : b);
        if (r.rank != 1) {
            if (report)
                display_error_message(MC_ERROR, 4003, left ? 1 : r.rank, left ? r.rank : 1);
            return 1;
        }
        // mkshape leaves no rank-one record with an extent from 1 to INT32_MAX, so a constant
        // extent found here differs from n. An extent that is not constant counts as conformable.
        if (r.extent[0] >= 0 && r.extent[0] != n) {
            if (report)
                display_error_message(MC_ERROR, 4005, int32_t(left ? n : r.extent[0]),
                                      int32_t(left ? r.extent[0] : n));
            return 1;
        }
        return 0;
    }
    const Shape_record &x = shape_of(a);
    const Shape_record &y = shape_of(b);
    // Two shapes of unknown rank pass this test and the empty loop, and so conform; an unknown
    // rank against a known one is a mismatch.
    if (x.rank != y.rank) {
        if (report) display_error_message(MC_ERROR, 4003, x.rank, y.rank);
        return 1;
    }
    for (int32_t d = 0; d < x.rank; ++d) {
        if (x.extent[d] < 0 || y.extent[d] < 0 || x.extent[d] == y.extent[d]) continue;
        if (report)
            display_error_message(MC_ERROR, message != 0 ? message : 4004, d + 1, x.extent[d],
                                  y.extent[d]);
        return 1;
    }
    return 0;
}

int32_t neqshape(Shapeptr a, Shapeptr b, int32_t report)
{
    return neqshape_ctx(a, b, report, 0);
}

int32_t eqshape(Shapeptr a, Shapeptr b, int32_t report)
{
    // Stricter than neqshape_ctx, as an extent of -1 never matches here. Comparisons that involve
    // a vector handle return their answer without a message, even with report set.
    if (vector_handle(a) && vector_handle(b)) return a == b ? 1 : 0;
    if (vector_handle(a) || vector_handle(b)) {
        const Shape_record &r = shape_of(vector_handle(a) ? b : a);
        int64_t n = vector_extent(vector_handle(a) ? a : b);
        return r.rank == 1 && r.extent[0] == n ? 1 : 0;
    }
    const Shape_record &x = shape_of(a);
    const Shape_record &y = shape_of(b);
    if (x.rank != y.rank) {
        if (report) display_error_message(MC_ERROR, 4003, x.rank, y.rank);
        return 0;
    }
    for (int32_t d = 0; d < x.rank; ++d) {
        // Only a plain -1 stops the comparison. Extents that name the same bounds node are equal
        // numbers and pass as equal.
        if (x.extent[d] == -1) {
            if (report) Panic("variable-shape eqshape");
            return 0;
        }
        if (x.extent[d] != y.extent[d]) {
            if (report) display_error_message(MC_ERROR, 4004, d + 1, x.extent[d], y.extent[d]);
            return 0;
        }
    }
    return 1;
}

void rmshape(Shapeptr s)
{
    // Only record handles may be given back; 0 and vector handles panic in shape_slot. At count 0
    // the contents stay in place until mkshape reuses the slot, and n_shapes does not shrink.
    int32_t slot = shape_slot(s);
    if (ref_count[slot] == 0) Panic("Shape number $I is already unused", slot + 1);
    --ref_count[slot];
}

Shapeptr shapeptr_from_symbol(Symbol *s)
{
    const arrayinfo *ai = s->ai;
    if (ai == nullptr) return 0;
    Shape_record r{};
    // With no rank recorded, the rank is found by counting the nodes of the dimension list, and
    // each extent is -1.
    if (ai->rank == 0) {
        if (ai->dimension_word == 0 || (ai->flags & 2) != 0) Panic("impossible rank/xdim");
        int32_t rank = 0;
        for (Inode d = ai->dimension_word; d != 0; d = NEXT(d)) {
            if (rank == SHAPE_MAX_RANK) Panic("impossible rank/xdim");
            r.extent[rank++] = -1;
        }
        r.rank = rank;
        return mkshape(r);
    }
    if (ai->rank > SHAPE_MAX_RANK) Panic("impossible rank/xdim");
    r.rank = ai->rank;
    for (int32_t d = 0; d < r.rank; ++d) {
        const Dimension_entry &e = ai->dims[d];
        // The order of these cases matters. The flag overrides even constant bounds, and a
        // component's expression bounds become -1 before the later cases could name a bounds node.
        // When both bounds are expressions, the upper one supplies the node.
        if ((ai->flags & 1) != 0) {
            r.extent[d] = -1;
        } else if (constant_bound_kind(e.lower_kind) && constant_bound_kind(e.upper_kind)) {
            r.extent[d] = extent_of_bounds(e.lower, e.upper);
        } else if (s->sclass == S_COMPONENT && (e.lower_kind == BOUND_EXPRESSION || e.upper_kind == BOUND_EXPRESSION)) {
            r.extent[d] = -1;
        } else if (e.upper_kind == BOUND_EXPRESSION) {
            r.extent[d] = bounds_node_extent(e.upper);
        } else if (e.upper_kind == BOUND_CONSTANT && e.lower_kind == BOUND_EXPRESSION) {
            r.extent[d] = bounds_node_extent(e.lower);
        } else {
            r.extent[d] = -1;
        }
    }
    return mkshape(r);
}

Shapeptr shapeptr_from_component(Symbol *component, Len_param_ptr lpp, const int64_t *values)
{
    const arrayinfo *ai = component->ai;
    if (ai == nullptr) return 0;
    if (ai->rank > SHAPE_MAX_RANK) Panic("impossible rank/xdim");
    Shape_record r{};
    r.rank = ai->rank;
    // A zero lpp counts as not constant, so a dimension with an expression bound then gets -1 even
    // if values are supplied.
    bool params_constant = lpp != 0 && constant_len_params(lpp) != 0;
    for (int32_t d = 0; d < r.rank; ++d) {
        const Dimension_entry &e = ai->dims[d];
        int64_t lower, upper;
        if ((e.lower_kind == BOUND_EXPRESSION || e.upper_kind == BOUND_EXPRESSION) && !params_constant) {
            r.extent[d] = -1;
        } else if (!component_bound(int16_t(e.words[0]), e.lower_kind, e.lower, values, &lower) ||
                   !component_bound(int16_t(e.words[1]), e.upper_kind, e.upper, values, &upper)) {
            r.extent[d] = -1;
        } else {
            r.extent[d] = extent_of_bounds(lower, upper);
        }
    }
    return mkshape(r);
}

int32_t shape_ref_count(Shapeptr s)
{
    // Gives 0 for a slot that has been released but not yet reused.
    return ref_count[shape_slot(s)];
}

int32_t number_of_shape_slots()
{
    return n_shapes;
}
