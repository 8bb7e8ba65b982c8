// RESHAPE and PACK: the matching, checks and typing of a RESHAPE reference
// with its fold (a copy of SOURCE, SOURCE padded, or an ORDER traversal),
// and the fold of a PACK reference its checker accepted (a scalar MASK by
// block copies, an array MASK by selecting elements).
//
// Element buffers are moved as bytes of node_datum_size, so one path
// serves every type, kind and length, parameterised derived types
// included.  A RESHAPE result is the one value here not bounded by a value
// already stored: its element count and byte count are formed with checked
// multiplication, and a result beyond max_param_size bytes (the budget of a
// named constant's value image) stays unfolded, valid and typed.  A PACK
// result always owns its buffer.  A reference that is not folded never
// keeps a constant flag set before.
#include <cstring>

#include "arith/transfer.h"
#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/bit_values.h"
#include "intrinsics/folding.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_params.h"
#include "types/value_copy.h"
#include "types/value_store.h"

using bit_values::clear_constant;
using bit_values::integer_bytes;
using bit_values::is_constant;
using bit_values::read_element;
using bit_values::set_constant;

namespace {

constexpr int32_t RESHAPE_MAX_RANK = 31;

bool polymorphic(Inode n) { return (tree_node(n)->flags & NODE_FLAG_POLYMORPHIC) != 0; }

Inode present_arg(int32_t slot) { return arg_present[slot] ? Inode(arg[slot]) : Inode(0); }

// The element count of an argument of constant shape; -1 otherwise (or
// beyond 64 bits).
int64_t element_count(Inode n)
{
    Shapeptr s = tree_node(n)->shape;
    if (!constant_shapep(s)) return -1;
    return nelts_from_shape(s);
}

// a * b into *out; false when the product leaves 64 bits or either factor
// is negative.
bool checked_bytes(int64_t a, int64_t b, int64_t *out)
{
    if (a < 0 || b < 0) return false;
    return !__builtin_mul_overflow(a, b, out);
}

// Element k of a constant INTEGER array of the cdtype.
int64_t integer_at(const void *values, int64_t k, uint32_t cdtype)
{
    return read_element(values, k, integer_bytes(cdtype));
}

const Polymorphic_pair &reshape_pair()
{
    for (const Polymorphic_pair &p : polymorphic_mismatch)
        if (std::strcmp(p.intrinsic, "RESHAPE") == 0) return p;
    Panic("RESHAPE has no polymorphic pair");
}

// ---------------------------------------------------------------------------
// RESHAPE.

// What the checks learn of the arguments.
struct Reshape_args {
    Inode source, shape, pad, order;
    int32_t size;  // the result's rank
    bool shape_constant;
    int64_t extent[RESHAPE_MAX_RANK];
    // The product of the extents, and whether it left 64 bits (then it is
    // larger than any SOURCE).
    int64_t p;
    bool p_overflow;
    int32_t order_value[RESHAPE_MAX_RANK];
};

// The structural checks, whose messages depend on the final flag.
bool reshape_structure(Reshape_args &a, int32_t final_flag)
{
    const Tree_node *source = tree_node(a.source);
    const Tree_node *shape = tree_node(a.shape);
    if (source->rank == 0) {
        if (final_flag) display_error_message(MC_ERROR, 3914, "SOURCE", "RESHAPE");
        return false;
    }
    if (shape->rank != 1) {
        if (final_flag) display_error_message(MC_ERROR, 3961, "SHAPE", "RESHAPE");
        return false;
    }
    if (!constant_shapep(shape->shape)) {
        if (final_flag) display_error_message(MC_ERROR, 3962);
        return false;
    }
    if (shape->type != DT_INTEGER) {
        if (final_flag) display_error_message(MC_ERROR, 3963);
        return false;
    }
    int64_t size = nelts_from_shape(shape->shape);
    if (size < 1 || size > RESHAPE_MAX_RANK) {
        // The insertion is 32 bits; a count beyond it is shown as its limit.
        int32_t shown = size < 0 || size > INT32_MAX ? INT32_MAX : int32_t(size);
        if (final_flag) display_error_message(MC_ERROR, 3964, shown);
        return false;
    }
    a.size = int32_t(size);
    if (a.pad != 0) {
        const Tree_node *pad = tree_node(a.pad);
        if (pad->rank == 0) {
            if (final_flag) display_error_message(MC_ERROR, 3914, "PAD", "RESHAPE");
            return false;
        }
        bool differ = pad->cdtype != source->cdtype;
        if (is_derived_type_code(source->type) && pad->kind != source->kind) differ = true;
        if (source->type == DT_CHARACTER && int32_t(source->length) >= 0 && int32_t(pad->length) >= 0 &&
            source->length != pad->length)
            differ = true;
        if (differ) {
            if (final_flag) display_error_message(MC_ERROR, 3965);
            return false;
        }
    }
    if (a.order != 0) {
        const Tree_node *order = tree_node(a.order);
        if (order->rank == 0 || neqshape(order->shape, shape->shape, 0)) {
            if (final_flag) display_error_message(MC_ERROR, 3966, "SHAPE", "ORDER", "RESHAPE");
            return false;
        }
        if (order->type != DT_INTEGER) {
            if (final_flag) display_error_message(MC_ERROR, 3967);
            return false;
        }
    }
    return true;
}

// The checks of constant values, reported whatever the final flag.
bool reshape_values(Reshape_args &a)
{
    if (a.order != 0 && is_constant(a.order)) {
        const void *values = get_valuep(a.order);
        const uint32_t code = tree_node(a.order)->cdtype;
        uint32_t seen = 0;  // bit v set once the value v was read
        for (int32_t i = 0; i < a.size; ++i) {
            int64_t v = integer_at(values, i, code);
            if (v < 1 || v > a.size) {
                display_error_message(MC_ERROR, 3968, v);
                return false;
            }
            const uint32_t bit = 1u << uint32_t(v);
            if ((seen & bit) != 0) {
                display_error_message(MC_ERROR, 3969, v);
                return false;
            }
            seen |= bit;
            a.order_value[i] = int32_t(v);
        }
    }
    a.shape_constant = is_constant(a.shape);
    a.p = 1;
    a.p_overflow = false;
    if (!a.shape_constant) {
        for (int32_t i = 0; i < a.size; ++i) a.extent[i] = -1;
        return true;
    }
    const void *values = get_valuep(a.shape);
    const uint32_t code = tree_node(a.shape)->cdtype;
    for (int32_t i = 0; i < a.size; ++i) {
        int64_t v = integer_at(values, i, code);
        if (v < 0) {
            display_error_message(MC_ERROR, 3970, i + 1);
            return false;
        }
        a.extent[i] = v;
        if (!a.p_overflow && __builtin_mul_overflow(a.p, v, &a.p)) a.p_overflow = true;
    }
    // An overflowing product counts as larger than any count.
    if (a.p_overflow) a.p = INT64_MAX;
    // A zero extent empties the result whatever the product of the others.
    for (int32_t i = 0; i < a.size; ++i)
        if (a.extent[i] == 0) a.p = 0, a.p_overflow = false;
    const int64_t ns = element_count(a.source);
    if (ns >= 0) {
        bool pad_empty = a.pad == 0;
        if (a.pad != 0 && constant_shapep(tree_node(a.pad)->shape)) pad_empty = nelts_from_shape(tree_node(a.pad)->shape) == 0;
        if (pad_empty && (a.p_overflow || ns < a.p)) {
            display_error_message(MC_ERROR, 3971);
            return false;
        }
    }
    return true;
}

// Copies one element of E bytes (E 0: of `size` bytes); a fixed E lets
// the copy be a single move.
template <int64_t E> inline void copy_element(unsigned char *to, const unsigned char *from, int64_t size)
{
    if constexpr (E != 0) {
        std::memcpy(to, from, size_t(E));
    } else {
        std::memcpy(to, from, size_t(size));
    }
}

// The ORDER traversal: the result elements visited in the permuted
// subscript order, each taking the next SOURCE element, then PAD's, PAD
// repeating.  Returns the number of elements visited, and through wrapped
// whether every counter wrapped at the end.
template <int64_t E>
int64_t order_traversal(const Reshape_args &a, unsigned char *out, const unsigned char *sv, int64_t ns,
                        const unsigned char *pv, int64_t np, int64_t element_size, bool *wrapped)
{
    // Element multipliers of the result, and per counter the dimension it
    // runs over; every extent is positive here (P > 0).
    int64_t mult[RESHAPE_MAX_RANK];
    mult[0] = 1;
    for (int32_t j = 1; j < a.size; ++j) mult[j] = mult[j - 1] * a.extent[j - 1];
    int64_t counter[RESHAPE_MAX_RANK] = {};
    int64_t step[RESHAPE_MAX_RANK], limit[RESHAPE_MAX_RANK];
    for (int32_t i = 0; i < a.size; ++i) {
        const int32_t d = a.order_value[i] - 1;
        step[i] = mult[d];
        limit[i] = a.extent[d];
    }
    const int64_t step0 = step[0], limit0 = limit[0];
    int64_t offset = 0, pad_at = 0, visited = 0;
    *wrapped = false;
    while (visited < a.p) {
        if (element_size > 0) {
            const unsigned char *from = nullptr;
            if (visited < ns) {
                from = sv + visited * element_size;
            } else if (pv != nullptr) {
                from = pv + pad_at * element_size;
                if (++pad_at == np) pad_at = 0;
            }
            if (from != nullptr) copy_element<E>(out + offset * element_size, from, element_size);
        }
        ++visited;
        // The first counter, the one that varies fastest.
        offset += step0;
        if (++counter[0] < limit0) continue;
        offset -= counter[0] * step0;
        counter[0] = 0;
        int32_t i = 1;
        for (; i < a.size; ++i) {
            offset += step[i];
            if (++counter[i] < limit[i]) break;
            offset -= counter[i] * step[i];
            counter[i] = 0;
        }
        if (i == a.size) {
            *wrapped = true;
            break;
        }
    }
    return visited;
}

void reshape_with_order(const Reshape_args &a, Inode result, int64_t element_size, int64_t bytes)
{
    unsigned char *out = static_cast<unsigned char *>(malloc90(uint64_t(bytes)));
    store_valuep(result, out);
    const int64_t ns = nelts_from_shape(tree_node(a.source)->shape);
    const int64_t np = a.pad != 0 ? nelts_from_shape(tree_node(a.pad)->shape) : 0;
    const unsigned char *sv = nullptr, *pv = nullptr;
    if (element_size > 0) {
        if (ns > 0) sv = static_cast<const unsigned char *>(get_valuep(a.source));
        if (np > 0) pv = static_cast<const unsigned char *>(get_valuep(a.pad));
    }
    bool wrapped = false;
    int64_t visited;
    switch (element_size) {
    case 1: visited = order_traversal<1>(a, out, sv, ns, pv, np, element_size, &wrapped); break;
    case 2: visited = order_traversal<2>(a, out, sv, ns, pv, np, element_size, &wrapped); break;
    case 4: visited = order_traversal<4>(a, out, sv, ns, pv, np, element_size, &wrapped); break;
    case 8: visited = order_traversal<8>(a, out, sv, ns, pv, np, element_size, &wrapped); break;
    case 16: visited = order_traversal<16>(a, out, sv, ns, pv, np, element_size, &wrapped); break;
    default: visited = order_traversal<0>(a, out, sv, ns, pv, np, element_size, &wrapped); break;
    }
    if (!wrapped || visited != a.p) semerr("P: traverse inconsistency");
}

// The fold of a reference whose arguments are all constant; false when the
// result is too large to hold, the reference staying unfolded.
bool fold_reshape(const Reshape_args &a, Inode result)
{
    const int64_t element_size = node_datum_size(result);
    int64_t bytes = 0;
    if (a.p_overflow || !checked_bytes(a.p, element_size, &bytes) || bytes > max_param_size) return false;
    const int64_t ns = nelts_from_shape(tree_node(a.source)->shape);
    bool pad_needed = a.pad != 0 && ns < a.p;
    if (pad_needed && !constant_shapep(tree_node(a.pad)->shape)) return false;
    set_constant(result);
    if (a.p == 0) return true;
    if (a.order != 0) {
        reshape_with_order(a, result, element_size, bytes);
    } else if (pad_needed) {
        pad_copy_value(a.source, result, a.pad);
    } else {
        node_copy_value(a.source, result);
    }
    return true;
}

// A reference left unfolded still is an empty constant when its shape is
// known to have no elements, unless its element size is not known.
void reshape_empty_constant(const Reshape_args &a, Inode result)
{
    if (!a.shape_constant || a.p != 0) return;
    const Tree_node *s = tree_node(a.source);
    if (s->type == DT_CHARACTER && int32_t(s->length) < 0) return;
    if (is_derived_type_code(s->type) && s->length != 0 && !constant_len_params(Len_param_ptr(s->length))) return;
    set_constant(result);
}

void reshape_polymorphism(const Reshape_args &a, Inode result)
{
    Tree_node *r = tree_node(result);
    const bool source_poly = polymorphic(a.source);
    if (source_poly) r->flags |= NODE_FLAG_POLYMORPHIC;
    if (a.pad == 0 || polymorphic(a.pad) == source_poly) return;
    r->flags &= ~NODE_FLAG_POLYMORPHIC;
    const Polymorphic_pair &m = reshape_pair();
    if (source_poly)
        display_error_message(MC_WARNING, 4635, m.first_keyword, m.first + 1, m.intrinsic, m.second_keyword,
                              m.second + 1);
    else
        display_error_message(MC_WARNING, 4635, m.second_keyword, m.second + 1, m.intrinsic, m.first_keyword,
                              m.first + 1);
}

}  // namespace

int32_t evaluate_reshape(Inode reference, int32_t final_flag)
{
    clear_constant(reference);
    if (!get_actuals(reference, 4, reshape_actuals, final_flag)) return 0;
    Reshape_args a{};
    a.source = Inode(arg[0]);
    a.shape = Inode(arg[1]);
    a.pad = present_arg(2);
    a.order = present_arg(3);
    if (!reshape_structure(a, final_flag) || !reshape_values(a)) return 0;

    const Tree_node *s = tree_node(a.source);
    Shape_record shape{a.size, {}};
    for (int32_t i = 0; i < a.size; ++i) shape.extent[i] = a.extent[i];
    SET_TYPE_INFO(reference, s->cdtype, s->type, s->kind, s->length, uint32_t(a.size));
    tree_node(reference)->shape = mkshape(shape);

    const bool all_constant = is_constant(a.source) && a.shape_constant && (a.pad == 0 || is_constant(a.pad)) &&
                              (a.order == 0 || is_constant(a.order));
    if (!all_constant || !fold_reshape(a, reference)) reshape_empty_constant(a, reference);
    reshape_polymorphism(a, reference);
    return 1;
}

// ---------------------------------------------------------------------------
// PACK.

namespace {

// The bytes of a MASK element of the cdtype; 0 for a code that is not
// LOGICAL.
int32_t mask_width(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_LOGICAL1: return 1;
    case CD_LOGICAL2: return 2;
    case CD_LOGICAL4: return 4;
    case CD_LOGICAL8: return 8;
    default: return 0;
    }
}

// The result's own copy of the first `bytes` bytes of an argument's value.
void store_copy_of(Inode result, Inode from, int64_t bytes)
{
    void *out = malloc90(uint64_t(bytes));
    std::memcpy(out, get_valuep(from), size_t(bytes));
    store_valuep(result, out);
}

// Byte count of n elements of the size; -1 beyond 64 bits.
int64_t byte_count(int64_t n, int64_t element_size)
{
    int64_t bytes;
    return checked_bytes(n, element_size, &bytes) ? bytes : -1;
}

// A scalar MASK whose value (and VECTOR, when present) is known.
int32_t pack_scalar_mask(Inode result, Inode array, bool mask, Inode vector)
{
    const int64_t element_size = node_datum_size(array);
    if (mask && vector == 0) {
        if (!is_constant(array)) return 1;
        set_constant(result);
        const int64_t bytes = byte_count(element_count(array), element_size);
        if (bytes > 0) store_copy_of(result, array, bytes);
        return 1;
    }
    if (mask) {
        if (!is_constant(array)) return 1;
        const int64_t array_bytes = byte_count(element_count(array), element_size);
        const int64_t result_bytes = byte_count(element_count(vector), element_size);
        if (array_bytes < 0 || result_bytes < 0) return 1;
        set_constant(result);
        if (result_bytes == 0) return 1;
        unsigned char *out = static_cast<unsigned char *>(malloc90(uint64_t(result_bytes)));
        store_valuep(result, out);
        // VECTOR is never shorter than ARRAY here (the length check).
        const int64_t head = array_bytes < result_bytes ? array_bytes : result_bytes;
        if (head > 0) std::memcpy(out, get_valuep(array), size_t(head));
        if (result_bytes > head)
            std::memcpy(out + head, static_cast<const unsigned char *>(get_valuep(vector)) + head,
                        size_t(result_bytes - head));
        return 1;
    }
    if (vector != 0) {
        const int64_t bytes = byte_count(element_count(vector), element_size);
        if (bytes < 0) return 1;
        set_constant(result);
        if (bytes > 0) store_copy_of(result, vector, bytes);
        return 1;
    }
    // Nothing selected and no VECTOR: an empty result, unless its element
    // size is not known.
    const Tree_node *r = tree_node(result);
    if (polymorphic(result) || (r->type == DT_CHARACTER && int32_t(r->length) < 0)) return 1;
    set_constant(result);
    return 1;
}

// The selection walk over n elements: each true MASK element (W bytes)
// copies its ARRAY element (E bytes; E 0: element_size) to the next free
// result element.  Returns the count.
template <int32_t W, int64_t E>
int64_t select_elements(unsigned char *out, int64_t room, const unsigned char *from, const unsigned char *m,
                        int64_t n, int64_t element_size)
{
    int64_t count = 0;
    for (int64_t k = 0; k < n; ++k, m += W, from += element_size) {
        uint64_t v = 0;
        std::memcpy(&v, m, W);
        if (v == 0) continue;
        if (count == room) semerr("P: Bad elt count");
        copy_element<E>(out + count * element_size, from, element_size);
        ++count;
    }
    return count;
}

template <int32_t W>
int64_t select_by_size(unsigned char *out, int64_t room, const unsigned char *from, const unsigned char *m,
                       int64_t n, int64_t element_size)
{
    switch (element_size) {
    case 1: return select_elements<W, 1>(out, room, from, m, n, element_size);
    case 2: return select_elements<W, 2>(out, room, from, m, n, element_size);
    case 4: return select_elements<W, 4>(out, room, from, m, n, element_size);
    case 8: return select_elements<W, 8>(out, room, from, m, n, element_size);
    case 16: return select_elements<W, 16>(out, room, from, m, n, element_size);
    default: return select_elements<W, 0>(out, room, from, m, n, element_size);
    }
}

// An array MASK: the selected elements in array element order, then
// VECTOR's trailing elements.
int32_t pack_selected(Inode result, Inode array, Inode mask, Inode vector)
{
    const int64_t element_size = node_datum_size(array);
    const int64_t n = element_count(array);
    const int64_t result_count = element_count(result);
    const int64_t bytes = byte_count(result_count, element_size);
    if (n < 0 || bytes < 0) return 1;
    set_constant(result);
    if (bytes == 0) return 1;
    unsigned char *out = static_cast<unsigned char *>(malloc90(uint64_t(bytes)));
    store_valuep(result, out);
    int64_t count = 0;
    if (n > 0) {
        const unsigned char *m = static_cast<const unsigned char *>(get_valuep(mask));
        const unsigned char *from = static_cast<const unsigned char *>(get_valuep(array));
        switch (mask_width(tree_node(mask)->cdtype)) {
        case 1: count = select_by_size<1>(out, result_count, from, m, n, element_size); break;
        case 2: count = select_by_size<2>(out, result_count, from, m, n, element_size); break;
        case 4: count = select_by_size<4>(out, result_count, from, m, n, element_size); break;
        case 8: count = select_by_size<8>(out, result_count, from, m, n, element_size); break;
        default: semerr("P: Bad pack mask cdtype");
        }
    }
    if (vector != 0) {
        const int64_t nv = element_count(vector);
        if (nv > count) {
            const int64_t end = nv < result_count ? nv : result_count;
            std::memcpy(out + count * element_size,
                        static_cast<const unsigned char *>(get_valuep(vector)) + count * element_size,
                        size_t((end - count) * element_size));
        }
    }
    return 1;
}

}  // namespace

int32_t evaluate_pack(Inode reference)
{
    clear_constant(reference);
    const Inode array = Inode(arg[0]);
    const Inode mask = Inode(arg[1]);
    const Inode vector = present_arg(2);
    const bool mask_array = tree_node(mask)->rank != 0;
    const bool mask_constant = is_constant(mask);

    // A constant MASK array gives the extent when there is no VECTOR.
    if (mask_array && mask_constant && vector == 0) tree_node(reference)->shape = mkvshape(count_mask(mask));

    if (mask_constant && vector != 0 && constant_shapep(tree_node(vector)->shape)) {
        const int64_t nv = nelts_from_shape(tree_node(vector)->shape);
        int64_t needed = -1;
        if (mask_array) {
            needed = count_mask(mask);
        } else if (get_iscalar(mask) != 0) {
            needed = element_count(array);
        }
        if (needed > nv) {
            display_error_message(MC_ERROR, 4718, "PACK", nv, needed);
            return 0;
        }
    }

    if (!mask_array && mask_constant && (vector == 0 || is_constant(vector)))
        return pack_scalar_mask(reference, array, get_iscalar(mask) != 0, vector);

    if (!is_constant(array) || !mask_constant || (vector != 0 && !is_constant(vector))) return 1;
    return pack_selected(reference, array, mask, vector);
}
