// Contiguity and element sequences.
//
// Simple contiguity follows the designator's form: a whole array is
// contiguous unless it is a pointer without CONTIGUOUS, assumed shape or
// assumed rank, or an associate name whose selector was not; a function
// result is contiguous when the function says CONTIGUOUS; a section is
// contiguous over a contiguous base when its leading subscripts are whole
// dimensions (":"), then at most one range of unit stride, then only
// scalar subscripts.
//
// Element-sequence sizes are element counts in signed 64 bits; the size
// not known is HUGE of the 8-byte INTEGER kind, asked once and kept.  The
// offset of a subscript list is formed with overflow checks: an offset
// that does not fit 64 bits is not known (-1), as is one with a subscript
// that is not constant or more subscripts than the array has dimensions.
#include "semantics/contiguity.h"

#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/procedure_references.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

Symbol *leaf_symbol(Inode n) { return ultimate_entity(symptr_to_symbolptr(SYMPTR(n))); }

bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

int64_t unknown_size()
{
    static const int64_t huge = ihuge_intrinsic(CD_INTEGER8);
    return huge;
}

// The procedure a function reference calls, as its designator names it.
Symbol *referenced_procedure(Inode reference)
{
    Inode d = first_daughter(reference);
    if (d && ntype_of(d) == N_COMPONENT) d = NEXT(first_daughter(d));
    Symbol *p = leaf_symbol(d);
    if (p->sclass == S_PROC_COMPONENT) {
        if (p->comp.interface == nullptr) Panic("Ptr proc comp ref not expl?");
        p = p->comp.interface;
    } else if (p->sclass == S_TBP) {
        p = p->tbp.procedure ? p->tbp.procedure : p->tbp.interface;
    }
    if (p == nullptr || (p->sclass != S_ENTRY && p->sclass != S_PROCEDURE)) Panic("Bad funref");
    return p;
}

int name_is_contiguous(Inode leaf)
{
    const Symbol *s = leaf_symbol(leaf);
    if (s->eeflags & EEATTR_CONTIGUOUS) return 1;
    if (s->flags & ATTR_POINTER) return 0;
    const arrayinfo *ai = s->ai;
    if (ai == nullptr) return 1;
    if (ai->flags & (AI_NOT_SIMPLY_CONTIGUOUS | AI_NOT_CONTIGUOUS)) return 0;
    switch (ai->shape_kind) {
    case SHAPE_ASSUMED: case SHAPE_ASSUMED_VARIABLE: case SHAPE_ASSUMED_CONTIGUOUS: case SHAPE_ASSUMED_RANK:
        return 0;
    default:
        return 1;
    }
}

// A constant stride of 1.
bool unit_stride(Inode stride)
{
    const Tree_node *n = tree_node(stride);
    return is_constant(stride) && n->type == DT_INTEGER && n->rank == 0 && get_iscalar(stride) == 1;
}

// The subscript where the walk over a section's subscripts stopped.
int stop_subscript_is_contiguous(Inode s, bool scalar_seen)
{
    if (ntype_of(s) != N_TRIPLET) return 1;
    if (scalar_seen) return 0;
    Inode stride = NEXT(NEXT(first_daughter(s)));
    return stride == 0 || unit_stride(stride);
}

int section_is_contiguous(Inode section)
{
    Inode base = first_daughter(section);
    if (!is_simply_contiguous(base)) return 0;
    uint32_t r = tree_node(section)->rank;
    bool scalar_seen = false;
    Inode s = NEXT(base);
    for (; s && NEXT(s); s = NEXT(s)) {
        if (ntype_of(s) != N_TRIPLET) {
            scalar_seen = true;
            continue;
        }
        if (scalar_seen) return 0;
        if (--r == 0) break;
        Inode lower = first_daughter(s), upper = NEXT(lower), stride = NEXT(upper);
        if (ntype_of(lower) != N_DF || ntype_of(upper) != N_DF) return 0;
        if (stride && !unit_stride(stride)) return 0;
    }
    return s ? stop_subscript_is_contiguous(s, scalar_seen) : 1;
}

bool is_element_part(Inode n) { return ntype_of(n) == N_COMPONENT && ntype_of(NEXT(first_daughter(n))) == N_ARELM; }

bool array_of_constant_shape(Inode n)
{
    const Tree_node *t = tree_node(n);
    return t->rank != 0 && constant_shapep(t->shape);
}

} // namespace

int is_simply_contiguous(Inode node)
{
    uint32_t t = ntype_of(node);
    if (t == N_NAME) return name_is_contiguous(node);
    if (t == N_FUNCTION_REFERENCE || t == N_FUNCTION_REFERENCE_2 || t == N_DEFINED_OPERATION)
        return (referenced_procedure(node)->eeflags & EEATTR_CONTIGUOUS) ? 1 : 0;
    if (t == N_COMPONENT) {
        Inode base = first_daughter(node), part = NEXT(base);
        if (tree_node(part)->rank != 0 && ntype_of(part) == N_COMPONENT_NAME) {
            const Symbol *c = symptr_to_symbolptr(SYMPTR(part));
            if (c->eeflags & EEATTR_CONTIGUOUS) return 1;
            return (c->flags & ATTR_POINTER) ? 0 : 1;
        }
        // A component of an array of structures, or an element or section
        // of an array component.
        return 0;
    }
    if (t != N_SECTION) return 0;
    return section_is_contiguous(node);
}

int is_contig_array_element(Inode node)
{
    Inode n = node;
    for (;;) {
        uint32_t t = ntype_of(n);
        if (t == N_ARELM) break;
        if (t == N_SUBSTRING) n = first_daughter(n);
        else if (t == N_COMPONENT) n = NEXT(first_daughter(n));
        else return 0;
    }
    Inode array = first_daughter(n);
    if (tree_node(array)->flags & NODE_FLAG_POINTER) return 0;
    if (ntype_of(array) != N_NAME) return 1;
    const arrayinfo *ai = leaf_symbol(array)->ai;
    if (ai == nullptr) return 0;
    return ai->shape_kind == SHAPE_ASSUMED || ai->shape_kind == SHAPE_ASSUMED_VARIABLE ? 0 : 1;
}

int64_t calculate_subscript_offset(const arrayinfo *info, Inode array)
{
    int64_t offset = 0, stride = 1;
    int d = 0;
    for (Inode s = NEXT(array); s; s = NEXT(s), ++d) {
        if (!is_constant(s) || d >= info->rank || d >= 31) return -1;
        const Dimension_entry &dim = info->dims[d];
        int64_t term = 0, extent = 0;
        if (__builtin_sub_overflow(get_iscalar(s), dim.lower, &term) || __builtin_mul_overflow(term, stride, &term) ||
            __builtin_add_overflow(offset, term, &offset))
            return -1;
        if (NEXT(s) == 0) break;
        if (__builtin_sub_overflow(dim.upper, dim.lower, &extent) || __builtin_add_overflow(extent, 1, &extent) ||
            __builtin_mul_overflow(stride, extent, &stride))
            return -1;
    }
    return offset;
}

// The array is the element's own array, or for a component reference over
// a scalar base the array component of its element part.  A base of
// nonzero rank whose shape is not constant (t(:)%c(3) for an assumed-shape
// t) has no element sequence of a known size.
int64_t arelm_slice_size(Inode n)
{
    Inode d = first_daughter(n), a = d;
    if (tree_node(d)->rank != 0) {
        if (!constant_shapep(tree_node(d)->shape)) return unknown_size();
    } else {
        if (!is_element_part(n)) return unknown_size();
        a = first_daughter(NEXT(d));
        if (!array_of_constant_shape(a)) return unknown_size();
    }
    int64_t count = nelts_from_shape(tree_node(a)->shape);
    uint32_t t = ntype_of(a);
    if (t != N_NAME && t != N_COMPONENT_NAME) return count;
    const Symbol *s = t == N_NAME ? leaf_symbol(a) : symptr_to_symbolptr(SYMPTR(a));
    int64_t offset = s->ai ? calculate_subscript_offset(s->ai, a) : 0;
    return count - (offset > 0 ? offset : 0);
}

void adjust_aainfo_asize(aainfo *info, int32_t position, Inode actual)
{
    int64_t size = ntype_of(actual) == N_ARELM || is_element_part(actual) ? arelm_slice_size(actual)
                                                                          : nelts_from_shape(tree_node(actual)->shape);
    if (info[position].asize > size) info[position].asize = size;
}

int32_t sym_character_length(const Symbol *s)
{
    int32_t l = s->len;
    if (l >= -4) return l;
    Inode x = Inode(-int64_t(l));
    const Tree_node *n = tree_node(x);
    constexpr uint32_t not_a_value = NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE;
    if ((n->flags & NODE_FLAG_CONSTANT) && n->type == DT_INTEGER && n->rank == 0 && !(n->flags & not_a_value))
        return int32_t(get_iscalar(x));
    return l;
}
