// Storage images of initial values.
//
// An image is a byte block of the storage's size in element format, all
// zero at creation; its mask holds one bit per byte (byte q is bit q % 8
// of mask byte q / 8) set where the byte has an initial value.  A COMMON
// block's image is built once and kept by the block symbol; a derived-type
// object's default initialisation is laid over an image the caller owns,
// beside the caller's mask of explicitly initialised bytes, which it never
// touches.
//
// Byte counts are formed in 64 bits: a member of 2^31 bytes or more would
// otherwise be marked short (or not at all) while its value is written in
// full.  A member whose bytes do not lie inside its block (an information
// file can say anything) is left out of the image rather than written past
// its end.
#include "semantics/storage_images.h"

#include <cstdlib>
#include <cstring>

#include "arith/char_convert.h"
#include "arith/convert.h"
#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

bool is_character_target(uint32_t code) { return is_character_cdtype(code) || code == CD_CHARACTER_24; }

bool mask_bit(const uint8_t *mask, int64_t q) { return (mask[q / 8] >> (q % 8)) & 1; }
void set_mask_bit(uint8_t *mask, int64_t q) { mask[q / 8] |= uint8_t(1u << (q % 8)); }

int64_t element_count(const arrayinfo *ai) { return ai && ai->rank > 0 ? ai->size : 1; }

// A zeroed block of n bytes, released with std::free.
uint8_t *zeroed(int64_t n)
{
    auto *p = static_cast<uint8_t *>(malloc90(uint64_t(n > 0 ? n : 1)));
    std::memset(p, 0, size_t(n > 0 ? n : 1));
    return p;
}

void character_value_into(Inode value, void *destination, uint32_t code, int32_t length, const arrayinfo *target,
                          int64_t element_size)
{
    if (tree_node(value)->rank != 0 || target == nullptr) {
        new_convert_chars(value, destination, length, code);
        return;
    }
    int64_t n = target->size;
    if (n == 0) return;
    new_convert_chars(value, destination, length, code);
    auto *d = static_cast<uint8_t *>(destination);
    for (int64_t k = 1; k < n; ++k) std::memcpy(d + k * element_size, d, size_t(element_size));
}

// The length word of a member, a constant length expression replaced by
// its value.
int32_t member_length(const Symbol *m)
{
    int32_t l = m->len;
    if (l >= -4) return l;
    Inode x = Inode(-int64_t(l));
    const Tree_node *n = tree_node(x);
    if ((n->flags & NODE_FLAG_CONSTANT) && n->type == DT_INTEGER && n->rank == 0) return int32_t(get_iscalar(x));
    return l;
}

bool has_initialised_member(const Symbol *block)
{
    for (const Symbol_cell *c = block->common.members; c; c = c->next)
        if (c->sym->flags & ATTR_INITIALISED) return true;
    return false;
}

// The member's initial value (an expression, or what DATA gave) written
// and marked.
void initialise_member(Symbol *block, Symbol *m)
{
    int64_t b = common_member_bytes(m);
    int64_t o = m->var.common_offset;
    if (b <= 0 || o < 0 || o > block->common.size || b > block->common.size - o) return;
    uint8_t *image = block->common.image, *mask = block->common.init_mask;
    if (m->flags & ATTR_HAS_INIT_NODE) {
        get_whole_value_into(m->var.init, image + o, m->cdtype, member_length(m), m->ai, array_element_size(m));
        for (int64_t k = 0; k < b; ++k) set_mask_bit(mask, o + k);
        return;
    }
    const uint8_t *given = m->var.data_mask, *bytes = m->var.data_image;
    if (given == nullptr || bytes == nullptr) return;
    for (int64_t k = 0; k < b; ++k) {
        if (!mask_bit(given, k)) continue;
        set_mask_bit(mask, o + k);
        image[o + k] = bytes[k];
    }
}

// One component's default value laid over the image at p.
int lay_default_value(Symbol *variable, Symbol *c, uint8_t *image, const uint8_t *explicit_mask,
                      uint8_t *default_mask, int64_t p)
{
    int64_t s = storage_size(c);
    if (s <= 0) return 1;
    uint8_t *value = zeroed(s);
    get_whole_value_into(c->comp.default_init, value, c->cdtype, c->len, c->ai, array_element_size(c));
    int result = 1;
    for (int64_t k = 0; k < s; ++k) {
        int64_t q = p + k;
        if (mask_bit(explicit_mask, q)) continue;
        if (mask_bit(default_mask, q) && image[q] != value[k]) {
            display_error_message(MC_ERROR, 4899, c, variable);
            result = 0;
            break;
        }
        set_mask_bit(default_mask, q);
        image[q] = value[k];
    }
    std::free(value);
    return result;
}

} // namespace

void get_whole_value_into(Inode value, void *destination, uint32_t t, int32_t l, arrayinfo *target,
                          int64_t element_size)
{
    const Tree_node *v = tree_node(value);
    bool array = v->rank != 0;
    if (array == (target != nullptr) && v->cdtype == t && int32_t(v->length) == l) {
        value_copy(value, destination);
        return;
    }
    if (is_character_target(t)) {
        character_value_into(value, destination, t, l, target, element_size);
        return;
    }
    uint32_t c = v->cdtype;
    int64_t d = node_datum_size(value);
    if (array) {
        // Without array information the value's own element count serves.
        int64_t n = target ? target->size : nelts_from_shape(v->shape);
        convert_array_value(get_valuep(value), c, d, destination, t, n);
        return;
    }
    if (target != nullptr) {
        int64_t n = target->size;
        if (n <= 0) return;
        if (c == t) {
            broadcast_copy(value, n, destination);
            return;
        }
        uint8_t *copies = zeroed(n * d);
        broadcast_copy(value, n, copies);
        convert_array_value(copies, c, d, destination, t, n);
        std::free(copies);
        return;
    }
    uint8_t *one = zeroed(d);
    value_copy(value, one);
    convert_value(one, c, destination, t);
    std::free(one);
}

int64_t common_member_bytes(Symbol *m)
{
    int64_t e = array_element_size(m), n = element_count(m->ai), b = 0;
    if (__builtin_mul_overflow(e, n, &b)) return 0;
    return b;
}

void maybe_initialise_common(Symbol *block, int force)
{
    if (!force && !has_initialised_member(block)) return;
    if (block->common.image != nullptr) return;
    int64_t size = block->common.size > 0 ? block->common.size : 0;
    block->common.image = zeroed(size);
    block->common.init_mask = zeroed((size + 7) / 8);
    for (Symbol_cell *c = block->common.members; c; c = c->next)
        if ((c->sym->flags & (ATTR_EQUIVALENCE | ATTR_INITIALISED)) == ATTR_INITIALISED) initialise_member(block, c->sym);
}

int maybe_default_init_value(Symbol *variable, uint8_t *image, const uint8_t *explicit_mask, uint8_t *default_mask,
                             int64_t offset, Symbol *type, int64_t count)
{
    int64_t object = offset;
    for (int64_t i = 0; i < count; ++i, object += type->dt.type_size) {
        for (Symbol *c = type->dt.first_component; c; c = c->comp.next_component) {
            int64_t p = object + c->comp.comp_offset;
            if (c->comp.default_init != 0) {
                if (!lay_default_value(variable, c, image, explicit_mask, default_mask, p)) return 0;
                continue;
            }
            if ((c->flags & ATTR_POINTER_OR_ALLOCATABLE) || !is_derived_type_code(c->type)) continue;
            Symbol *ct = symptr_to_symbolptr(c->type);
            if (!(ct->dt.type_flags & TF_DEFAULT_INIT)) continue;
            if (!maybe_default_init_value(variable, image, explicit_mask, default_mask, p, ct, element_count(c->ai)))
                return 0;
        }
    }
    return 1;
}
