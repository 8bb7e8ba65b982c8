// The value of a component of a constant: p%n, pa(:)%n, p%a(2,3),
// p%a(1:5:2), p%a([3,1]).
//
// A derived-type constant's value is one instance per element, each the
// base node's datum size, with every component at its byte offset (for a
// parameterised type, the offset and the bounds an instance gives its
// components are words of the instance's dtp vector).  The component's
// value, or the selected element or section of it, is copied out into a
// new block owned by the value store; the base's value is only read.
//
// Bounds that an instance holds are checked here against every constant
// subscript, section start and end and vector-subscript element before any
// position is formed: the subscripts were checked before only against
// bounds the declaration knows, and a position outside the component would
// read bytes outside the instance.  Outside them is 3136 or 3137 with the
// instance's bound, and the node gets no value.
#include <algorithm>
#include <cstring>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "expr/component_refs.h"
#include "expr/designators.h"
#include "semantics/type_rules.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }
uint32_t ntype_of(Inode node) { return tree_node(node)->ntype; }

// The bounds of dimension d in the instance: the declared constant, or the
// instance's word for a bound over the type parameters.
int64_t lower_of(const Dimension_entry &e, const int64_t *dtp)
{
    return e.lower_kind == BOUND_COMPONENT_EXPR && dtp != nullptr ? dtp[e.words[0]] : e.lower;
}
int64_t upper_of(const Dimension_entry &e, const int64_t *dtp)
{
    return e.upper_kind == BOUND_COMPONENT_EXPR && dtp != nullptr ? dtp[e.words[1]] : e.upper;
}
bool held_by_instance(const Dimension_entry &e)
{
    return e.lower_kind == BOUND_COMPONENT_EXPR || e.upper_kind == BOUND_COMPONENT_EXPR;
}

const char *ordinal(int32_t d) { return Ordinal[std::clamp(d, 0, 30)]; }

// A subscript value against the instance's bounds of dimension d; only
// bounds an instance holds are checked (the others were checked with the
// subscript).
int within_instance(const Symbol *component, int32_t d, int64_t value, const int64_t *dtp)
{
    const Dimension_entry &e = component->ai->dims[d];
    if (!held_by_instance(e) || dtp == nullptr) return 1;
    if (value < lower_of(e, dtp)) {
        display_error_message(MC_ERROR, 3136, ordinal(d), value, lower_of(e, dtp), component->name);
        return 0;
    }
    if (value > upper_of(e, dtp)) {
        display_error_message(MC_ERROR, 3137, ordinal(d), value, upper_of(e, dtp), component->name);
        return 0;
    }
    return 1;
}

bool all_constant_after(Inode leaf)
{
    for (Inode s = NEXT(leaf); s != 0; s = NEXT(s))
        if (!flag(s, NODE_FLAG_CONSTANT)) return false;
    return true;
}

// Where the base's value lies, its element count and stride.
struct Base_value {
    const unsigned char *at = nullptr;
    int64_t count = 1;
    int64_t stride = 0;
    bool array = false;
};

// Copies e bytes from `position` within each element of the base into N's
// value, and marks N constant.
void copy_from_each(Inode node, const Base_value &b, int64_t position, int64_t e)
{
    if (!b.array) {
        store_value_from_pointer(const_cast<unsigned char *>(b.at + position), node);
    } else if (b.count > 0) {
        auto *to = static_cast<unsigned char *>(malloc90(size_t(b.count * e)));
        for (int64_t i = 0; i < b.count; ++i) std::memcpy(to + i * e, b.at + position + i * b.stride, size_t(e));
        store_valuep(node, to);
    }
    tree_node(node)->flags |= NODE_FLAG_CONSTANT;
}

void fold_element(Inode node, Inode leaf, const Symbol *component, const Base_value &b, int64_t offset,
                  int64_t e, const int64_t *dtp)
{
    if (!all_constant_after(leaf)) return;
    __int128 position = offset, multiplier = e;
    int32_t d = 0;
    for (Inode s = NEXT(leaf); s != 0; s = NEXT(s), ++d) {
        if (component->ai == nullptr || d >= component->ai->rank) Panic("P: bad tree");
        const Dimension_entry &dim = component->ai->dims[d];
        const int64_t v = get_iscalar(s);
        if (!within_instance(component, d, v, dtp)) return;
        position += (__int128(v) - lower_of(dim, dtp)) * multiplier;
        if (NEXT(s) != 0) multiplier *= __int128(upper_of(dim, dtp)) - lower_of(dim, dtp) + 1;
    }
    copy_from_each(node, b, int64_t(position), e);
}

// The checks of a section's constant starts and ends, and of every element
// of its vector subscripts, against the instance's bounds.
int section_within_instance(const Symbol *component, const Section_description &sd, Inode first, int32_t rank,
                            const int64_t *dtp)
{
    Inode s = first;
    for (int32_t d = 0; d < rank && s != 0; ++d, s = NEXT(s)) {
        const Dimension_entry &dim = component->ai->dims[d];
        if (!held_by_instance(dim)) continue;
        const int64_t lower = lower_of(dim, dtp);
        if (sd.start[d] < 0 && tree_node(s)->rank != 0) {
            const int64_t n = nelts_from_shape(tree_node(s)->shape);
            for (int64_t i = 0; i < n; ++i)
                if (!within_instance(component, d, map1(i, s), dtp)) return 0;
            continue;
        }
        const bool empty = sd.stride[d] > 0 ? sd.start[d] > sd.end[d] : sd.start[d] < sd.end[d];
        if (empty) continue;
        if (!within_instance(component, d, sd.start[d] + lower, dtp) ||
            !within_instance(component, d, sd.end[d] + lower, dtp))
            return 0;
    }
    return 1;
}

// The extents of the whole component: its name leaf's shape, or, when
// that is not constant, the bounds the instance gives it.
bool component_extents(Inode leaf, const Symbol *component, const int64_t *dtp, Shape_record *out)
{
    if (constant_shapep(tree_node(leaf)->shape)) {
        get_shape(out, tree_node(leaf)->shape);
        return true;
    }
    const arrayinfo *ai = component->ai;
    out->rank = ai->rank;
    for (int32_t d = 0; d < ai->rank; ++d) {
        const Dimension_entry &e = ai->dims[d];
        const bool lower_known = e.lower_kind == BOUND_CONSTANT || (e.lower_kind == BOUND_COMPONENT_EXPR && dtp);
        const bool upper_known = e.upper_kind == BOUND_CONSTANT || (e.upper_kind == BOUND_COMPONENT_EXPR && dtp);
        if (!lower_known || !upper_known) return false;
        const int64_t extent = upper_of(e, dtp) - lower_of(e, dtp) + 1;
        out->extent[d] = extent < 0 ? 0 : extent;
    }
    return true;
}

void fold_section(Inode node, Inode part, Inode leaf, const Symbol *component, const Base_value &b,
                  int64_t offset, int64_t e, const int64_t *dtp)
{
    if (!all_constant_after(leaf) || component->ai == nullptr || !constant_shapep(tree_node(node)->shape)) return;
    const int64_t n = nelts_from_shape(tree_node(node)->shape);
    if (n < 0) return;
    Shape_record whole;
    if (!component_extents(leaf, component, dtp, &whole)) return;
    const int32_t rank = whole.rank;
    Section_description sd;
    make_dopev(&sd, NEXT(leaf), component->ai, dtp);
    if (!section_within_instance(component, sd, NEXT(leaf), rank, dtp)) return;
    if (n == 0) {
        tree_node(node)->flags |= NODE_FLAG_CONSTANT;
        return;
    }
    Inode vector[31] = {};
    int64_t first[31], last[31], step[31], cursor[31];
    Inode s = NEXT(leaf);
    for (int32_t d = 0; d < rank; ++d, s = s != 0 ? NEXT(s) : 0) {
        if (sd.start[d] < 0 && s != 0 && tree_node(s)->rank != 0) {
            vector[d] = s;
            first[d] = 0;
            last[d] = nelts_from_shape(tree_node(s)->shape) - 1;
            step[d] = 1;
        } else {
            first[d] = sd.start[d];
            last[d] = sd.end[d];
            step[d] = sd.stride[d];
        }
        cursor[d] = first[d];
    }
    auto *to = static_cast<unsigned char *>(malloc90(size_t(n * e)));
    store_valuep(node, to);
    int64_t written = 0;
    for (;;) {
        if (written == n) Panic("P: section traversal inconsistent");
        int64_t number = 0, extent = 1;
        for (int32_t d = 0; d < rank; ++d) {
            const int64_t index =
                vector[d] != 0 ? map1(cursor[d], vector[d]) - lower_of(component->ai->dims[d], dtp) : cursor[d];
            number += index * extent;
            extent *= whole.extent[d];
        }
        std::memcpy(to + written * e, b.at + offset + number * e, size_t(e));
        ++written;
        int32_t d = 0;
        for (; d < rank; ++d) {
            cursor[d] += step[d];
            const bool inside = step[d] > 0 ? cursor[d] <= last[d] : cursor[d] >= last[d];
            if (inside) break;
            cursor[d] = first[d];
        }
        if (d == rank) break;
    }
    if (written != n) Panic("P: section traversal inconsistent");
    (void)part;
    tree_node(node)->flags |= NODE_FLAG_CONSTANT;
}

} // namespace

void maybe_constant_component(Inode node, Inode base, Inode part)
{
    const int64_t *dtp = dtp_for_node_kind_len(base);
    Inode leaf = part;
    const uint32_t t = ntype_of(part);
    if (t == N_SUBSTRING) return;  // a substring of a character component is not folded
    if (t == N_ARELM || t == N_SECTION || t == N_AM) {
        leaf = DOWN(part) > 0 ? Inode(DOWN(part)) : 0;
        if (leaf == 0 || ntype_of(leaf) != N_COMPONENT_NAME) Panic("P: bad tree");
    } else if (t != N_COMPONENT_NAME) {
        Panic("P: maybe_constant_component: Unexpected child node type $I", int32_t(t));
    }
    const Symbol *component = symptr_to_symbolptr(SYMPTR(leaf));
    int64_t offset = 0;
    if (component->sclass != S_TYPE) {
        offset = component->comp.comp_offset;
        if (offset < 0) {
            if (dtp == nullptr) return;
            offset = dtp[-offset];
        }
    }
    const bool pointer = (component->flags & ATTR_POINTER) != 0;
    if (component->sclass == S_PROC_COMPONENT ||
        (component->sclass == S_COMPONENT && (pointer || (component->flags & ATTR_ALLOCATABLE) != 0))) {
        if (t == N_ARELM) {
            display_error_message(MC_ERROR, pointer ? 4884 : 4885);
        } else if (t == N_SECTION || t == N_AM) {
            display_error_message(MC_ERROR, pointer ? 4886 : 4887);
        } else if (!(component->type == DT_CHARACTER && component->len < 0 && component->len != LEN_DEFERRED)) {
            tree_node(node)->flags |= NODE_FLAG_CONSTANT;
            store_valuep(node, nullptr);
        }
        return;
    }
    Base_value b;
    b.at = static_cast<const unsigned char *>(get_valuep(base));
    if (tree_node(base)->rank != 0) {
        if (!constant_shapep(tree_node(node)->shape)) return;
        b.array = true;
        b.count = nelts_from_shape(tree_node(node)->shape);
        b.stride = node_datum_size(base);
        if (b.count < 0) return;
        if (b.count == 0) b.at = nullptr;
    }
    if (b.at == nullptr && !(b.array && b.count == 0)) return;
    const int64_t e = node_datum_size(node);
    if (t == N_COMPONENT_NAME) copy_from_each(node, b, offset, e);
    else if (t == N_ARELM) fold_element(node, leaf, component, b, offset, e, dtp);
    else fold_section(node, part, leaf, component, b, offset, e, dtp);
}
