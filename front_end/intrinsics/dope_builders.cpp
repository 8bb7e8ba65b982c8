// Run-time descriptors of constant array arguments: the folders that hand a
// constant array to one of the run-time library's array routines (EOSHIFT,
// CSHIFT) describe its element buffer, as the value store holds it, with a
// __ZUNf90_Dope or, for a CHARACTER array, a __ZUNf90_ChDope.
//
// Layout of a described buffer: elements in array element order, each of
// node_datum_size bytes (for CHARACTER the length times the character
// size); dimension d has the byte stride of the element size times the
// extents before it.  offset and every lower bound are 0 (the routines read
// neither).  A buffer without elements is described with a null address,
// since an empty constant need not hold a block at all.
//
// Ownership: each builder allocates the whole run-time struct (all 31
// dimension triples, the unused ones zero), not just the bytes
// ndope_size/chdope_size report for the rank, because the routines take a
// pointer to the struct.  The caller releases the descriptor with free()
// once the run-time call returns; the element buffer it points into stays
// with the value store and must outlive that call.

#include "intrinsics/folding.h"

#include <cstring>

#include "core/alloc.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

// The matched argument `index`, checked to be a constant array of rank 1
// to 31 with constant extents; its shape is copied to *shape.  Anything
// else is a caller's fault (the folders describe only such arguments).
Inode described_argument(int32_t index, Shape_record *shape)
{
    if (index < 0 || index >= matched_argument_slots || !arg_present[index] || arg[index] == 0)
        semerr("P: Descriptor of a missing argument ($I)", index);
    Inode node = Inode(uint32_t(arg[index]));
    const Tree_node *n = tree_node(node);
    if ((n->flags & NODE_FLAG_CONSTANT) == 0 || n->rank < 1 || n->rank > SHAPE_MAX_RANK)
        semerr("P: Descriptor of an argument that is not a constant array");
    get_shape(shape, n->shape);
    if (shape->rank != int32_t(n->rank))
        semerr("P: Descriptor of an argument that is not a constant array");
    for (int32_t d = 0; d < shape->rank; ++d)
        if (shape->extent[d] < 0) semerr("P: Descriptor of an argument that is not a constant array");
    return node;
}

// Fills the dimension triples from the shape, the strides starting at the
// element size; returns 1 when some extent is 0.
int fill_dimensions(__ZUNf90_DopeDim *dims, const Shape_record &shape, int64_t element_size)
{
    int64_t stride = element_size;
    int empty = 0;
    for (int32_t d = 0; d < shape.rank; ++d) {
        dims[d].extent = shape.extent[d];
        dims[d].mult = stride;
        dims[d].lower = 0;
        // Past an empty dimension the strides are never used to reach an
        // element; they are still the products the layout gives.
        stride *= shape.extent[d];
        if (shape.extent[d] == 0) empty = 1;
    }
    return empty;
}

} // namespace

void make_dope_for_arg(__ZUNf90_Dope **descriptor, int32_t index)
{
    Shape_record shape;
    Inode node = described_argument(index, &shape);
    auto *dope = static_cast<__ZUNf90_Dope *>(malloc90(sizeof(__ZUNf90_Dope)));
    std::memset(dope, 0, sizeof *dope);
    *descriptor = dope;
    dope->offset = 0;
    int empty = fill_dimensions(dope->dim, shape, node_datum_size(node));
    dope->addr = empty ? nullptr : get_valuep(node);
}

void make_chdope_for_arg(__ZUNf90_ChDope **descriptor, int32_t index)
{
    Shape_record shape;
    Inode node = described_argument(index, &shape);
    const int32_t length = int32_t(tree_node(node)->length);
    if (length < 0) semerr("P: Descriptor of a character array without a constant length");
    auto *dope = static_cast<__ZUNf90_ChDope *>(malloc90(sizeof(__ZUNf90_ChDope)));
    std::memset(dope, 0, sizeof *dope);
    *descriptor = dope;
    dope->len = length;
    dope->offset = 0;
    int empty = fill_dimensions(dope->dim, shape, node_datum_size(node));
    dope->addr = empty ? nullptr : get_valuep(node);
}
