// Compile-time contiguity (intrinsics/arg_checks.h): whether an array
// designator is known contiguous, known not contiguous, or cannot be
// decided before the program runs.  IS_CONTIGUOUS, the C_LOC check, pointer
// assignment to a CONTIGUOUS pointer and ASSOCIATE ask it.
//
// An answer given as known holds for every value the extents that are not
// known at compile time can take (each at least 1: an object without
// elements is contiguous by the rule for fewer than two elements below).  A
// section dimension is whole when the section's and the base's extents
// there are both known and equal, or when its subscript is a bare ":"; it is
// the partial dimension when both are known and the section's is smaller (a
// triplet), or when the base extent is known and above 1 (a scalar
// subscript).  A dimension that is neither leaves the answer open unless
// every later section extent is a known 1, when it is contiguous either way.
//
// Constant values other than sections are one element buffer in array
// element order in the value store, so they count as contiguous.
#include "intrinsics/arg_checks.h"

#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

Known_contiguity known_contiguity_for_tests = nullptr;

namespace {

enum Answer { NOT_CONTIGUOUS = 0, CONTIGUOUS = 1, UNDECIDED = 2 };

// Designators nest far less deeply than this; a deeper chain of bases is
// taken as one that cannot be decided.
constexpr int MAX_DEPTH = 64;

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

bool constant_integer(Inode n, int64_t *value)
{
    const Tree_node *t = tree_node(n);
    if (!(t->flags & NODE_FLAG_CONSTANT) || t->type != DT_INTEGER || t->rank != 0) return false;
    *value = get_iscalar(n);
    return true;
}

// An array designator whose shape leaves it fewer than two elements, for
// every value of the extents not known: an extent known to be 0, or every
// extent a known 1.
bool fewer_than_two_elements(Inode n)
{
    const Tree_node *t = tree_node(n);
    if (t->rank == 0) return false;
    Shape_record r;
    get_shape(&r, t->shape);
    if (r.rank <= 0) return false;
    bool all_one = true;
    for (int32_t d = 0; d < r.rank && d < SHAPE_MAX_RANK; ++d) {
        if (r.extent[d] == 0) return true;
        if (r.extent[d] != 1) all_one = false;
    }
    return all_one;
}

bool is_designator(uint32_t ntype)
{
    switch (ntype) {
    case N_NAME: case N_COMPONENT_NAME: case N_AM: case N_SECTION: case N_COMPONENT: case N_RE: case N_IM:
    case N_SUBSTRING:
        return true;
    default:
        return false;
    }
}

// A whole array or array component, by its declaration.
Answer name_answer(Inode leaf)
{
    Symbol *s = symptr_to_symbolptr(SYMPTR(leaf));
    if (ntype_of(leaf) == N_NAME) s = ultimate_entity(s);
    const arrayinfo *ai = s->ai;
    if (ai == nullptr) return UNDECIDED;
    if (ai->flags & AI_NOT_CONTIGUOUS) return NOT_CONTIGUOUS;
    if (ai->flags & AI_NOT_SIMPLY_CONTIGUOUS) return UNDECIDED;
    switch (ai->shape_kind) {
    case SHAPE_EXPLICIT: case SHAPE_EXPLICIT_VARIABLE: case SHAPE_ASSUMED_SIZE: case SHAPE_ASSUMED_SIZE_VARIABLE:
    case SHAPE_ASSUMED_CONTIGUOUS: case SHAPE_PARAMETERISED:
        return CONTIGUOUS;
    default:
        break;
    }
    if ((s->flags & ATTR_ALLOCATABLE) || (s->eeflags & EEATTR_CONTIGUOUS)) return CONTIGUOUS;
    return UNDECIDED;
}

// The byte size of one element, or -1 when it is not known here without
// laying out an instance of a parameterised type.
int64_t element_bytes(Inode n)
{
    const Tree_node *t = tree_node(n);
    if (type_is_derived(t->type)) {
        int64_t size = symptr_to_symbolptr(t->type)->dt.type_size;
        return size > 0 ? size : -1;
    }
    switch (t->type) {
    case DT_INTEGER: case DT_REAL: case DT_CHARACTER: case DT_LOGICAL: case DT_COMPLEX: case DT_DOUBLE:
        break;
    default:
        return -1;  // not typed as data: nothing to size
    }
    if (t->cdtype == 0 || type_is_derived(t->cdtype)) return -1;
    if (t->type == DT_CHARACTER && int32_t(t->length) < 0) return -1;
    int64_t size = node_datum_size(n);
    return size > 0 ? size : -1;
}

Answer answer_of(Inode n, int depth);

// A component of each element of an array of structures: not contiguous
// when the component is smaller than the element (a shape not known may
// still hold a single element), else as the array.
Answer array_component_answer(Inode ref, Inode base, Inode part, int depth)
{
    const Tree_node *p = tree_node(part);
    if (p->type == DT_CHARACTER && int32_t(p->length) < 0) return UNDECIDED;
    int64_t part_size = element_bytes(part), base_size = element_bytes(base);
    if (part_size < 0 || base_size < 0) return UNDECIDED;
    if (part_size < base_size) return constant_shapep(tree_node(ref)->shape) ? NOT_CONTIGUOUS : UNDECIDED;
    return answer_of(base, depth + 1);
}

// Every subscript a bare ":" (no stride, or a constant stride of 1): the
// section is its base.
bool is_bare_colon(Inode triplet)
{
    Inode lower = first_daughter(triplet);
    Inode upper = lower ? NEXT(lower) : 0;
    if (upper == 0 || ntype_of(lower) != N_DF || ntype_of(upper) != N_DF) return false;
    Inode stride = NEXT(upper);
    int64_t v = 0;
    return stride == 0 || (constant_integer(stride, &v) && v == 1);
}

bool section_is_its_base(Inode base)
{
    for (Inode s = NEXT(base); s != 0; s = NEXT(s))
        if (ntype_of(s) != N_TRIPLET || !is_bare_colon(s)) return false;
    return true;
}

// After the partial dimension, from section dimension s on: section
// extents of 1 keep the section contiguous; a later known extent above 1
// makes it not contiguous once every later extent is known.
Answer after_partial_dimension(const Shape_record &e, int32_t s)
{
    int32_t rank = e.rank;
    while (s < rank && e.extent[s] == 1) ++s;
    if (s >= rank) return CONTIGUOUS;
    while (s < rank && e.extent[s] >= 0) ++s;
    return s >= rank ? NOT_CONTIGUOUS : UNDECIDED;
}

// A dimension that may be whole or partial: contiguous either way when
// every later section extent is a known 1.
Answer whole_or_partial(const Shape_record &e, int32_t s)
{
    for (; s < e.rank; ++s)
        if (e.extent[s] != 1) return UNDECIDED;
    return CONTIGUOUS;
}

// The walk over a section's subscripts, its base contiguous.  E holds the
// section's extents, B the base's; -1 is an extent not known.
Answer subscripts_answer(Inode base, const Shape_record &e, const Shape_record &b)
{
    int32_t s = 0, d = 0;
    for (Inode sub = NEXT(base); sub != 0; sub = NEXT(sub), ++d) {
        if (d >= b.rank || d >= SHAPE_MAX_RANK) return UNDECIDED;
        int64_t base_extent = b.extent[d];
        const Tree_node *t = tree_node(sub);
        if (t->ntype != N_TRIPLET) {
            if (t->rank != 0) Panic("Mapped not mapped?");
            if (base_extent > 1) return after_partial_dimension(e, s);
            if (base_extent < 0) return whole_or_partial(e, s);
            continue;
        }
        if (s >= e.rank) return UNDECIDED;
        int64_t extent = e.extent[s];
        Inode lower = first_daughter(sub);
        Inode upper = lower ? NEXT(lower) : 0;
        Inode stride = upper ? NEXT(upper) : 0;
        // The stride of a triplet of one index does not matter, partial
        // dimension or not.
        if (extent != 1 && stride != 0) {
            int64_t v = 0;
            if (!constant_integer(stride, &v)) return UNDECIDED;
            // A section extent not known may be 1, when the stride does
            // not matter.
            if (v != 1) return extent < 0 ? UNDECIDED : NOT_CONTIGUOUS;
        }
        bool known = extent >= 0 && base_extent >= 0;
        if (is_bare_colon(sub) || (known && extent >= base_extent)) {
            ++s;
            continue;
        }
        if (!known) return whole_or_partial(e, s + 1);
        return after_partial_dimension(e, s + 1);
    }
    return CONTIGUOUS;
}

Answer section_answer(Inode section, int depth)
{
    Inode base = first_daughter(section);
    if (base == 0) return UNDECIDED;
    Answer of_base = answer_of(base, depth + 1);
    if (of_base == UNDECIDED) return UNDECIDED;
    // Part of an object known not to be contiguous may still be (the
    // first two rows of a non-contiguous block of columns); only the whole
    // of it is known not to be.
    if (of_base == NOT_CONTIGUOUS) return section_is_its_base(base) ? NOT_CONTIGUOUS : UNDECIDED;
    Shape_record e, b;
    get_shape(&e, tree_node(section)->shape);
    get_shape(&b, tree_node(base)->shape);
    if (e.rank < 0 || b.rank < 0) return UNDECIDED;
    return subscripts_answer(base, e, b);
}

Answer answer_of(Inode n, int depth)
{
    if (n == 0 || depth > MAX_DEPTH) return UNDECIDED;
    const Tree_node *t = tree_node(n);
    uint32_t ntype = t->ntype;
    if (is_designator(ntype) && fewer_than_two_elements(n)) return CONTIGUOUS;
    if (ntype == N_NAME || ntype == N_COMPONENT_NAME) return name_answer(n);
    if (ntype == N_AM) return NOT_CONTIGUOUS;
    Inode base = first_daughter(n);
    if (ntype == N_COMPONENT && base != 0 && ntype_of(base) == N_AM) return NOT_CONTIGUOUS;
    if ((t->flags & NODE_FLAG_CONSTANT) && ntype != N_SECTION) return CONTIGUOUS;
    switch (ntype) {
    case N_RE: case N_IM:
        return constant_shapep(t->shape) ? NOT_CONTIGUOUS : UNDECIDED;
    case N_COMPONENT: {
        Inode part = base ? NEXT(base) : 0;
        if (part == 0) return UNDECIDED;
        if (tree_node(base)->rank == 0) return answer_of(part, depth + 1);
        return array_component_answer(n, base, part, depth);
    }
    case N_SECTION:
        return section_answer(n, depth);
    default:
        return UNDECIDED;
    }
}

} // namespace

int set_known_contiguous(Inode node, int *contiguous)
{
    if (known_contiguity_for_tests != nullptr) return known_contiguity_for_tests(node, contiguous);
    Answer a = answer_of(node, 0);
    if (a == UNDECIDED) return 0;
    *contiguous = a == CONTIGUOUS ? 1 : 0;
    return 1;
}
