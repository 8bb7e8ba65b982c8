// The rank and shape of binary operations (see the header).  Equal shape
// handles are equal shapes, since the shape store interns them; handles
// that differ are compared, and extents that are not constant conform with
// anything.
#include "expr/binary_shapes.h"

#include "core/parse_tree.h"
#include "types/shape_store.h"

int32_t resolve_2rank(Inode left, Inode right)
{
    int32_t l = int32_t(tree_node(left)->rank), r = int32_t(tree_node(right)->rank);
    if (l == 0) return r;
    if (r != 0 && r != l) return -1;
    return l;
}

Shapeptr resolve_2shape(Inode left, Inode right)
{
    Shapeptr l = tree_node(left)->shape, r = tree_node(right)->shape;
    if (l == 0) return r;
    if (r != 0 && r != l) neqshape(l, r, 1);
    return l;
}
