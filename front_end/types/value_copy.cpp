/*
 * Converts constant values between the value store and flat byte buffers, and copies them from
 * node to node. Array nodes are handled ahead of scalars, because their elements move as one block
 * whatever their type. A scalar's cdtype then selects its representation: small numbers pass
 * through the store's typed get and store calls, larger or variable-sized ones through a pointer
 * to a block. A type no cdtype case covers must be a derived type, or the routine panics.
 * value_copy and store_value_from_pointer mirror each other for scalars, so a change of
 * representation in one must be matched in the other.
 */
#include "types/value_copy.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "core/type_codes.h"
#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "core/parse_tree.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "symbols/symbols.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {


// Whether a type word is the Symptr of a derived type.
bool is_derived_type(uint32_t type)
{
    // The unsigned subtraction wraps for words at or below SYMPTR_BASE, so this one test leaves
    // only offsets 1 to 0x7FFFFF above the base.
    if (type - (SYMPTR_BASE + 1u) >= 0x800000u - 1u) return false;
    // The index must lie within the symbol table before the symbol is dereferenced below.
    if (type - SYMPTR_BASE > n_symbols) return false;
    return symptr_to_symbolptr(type)->sclass == S_TYPE;
}

// a * b, or -1 when negative or beyond 64 bits.
int64_t checked_size(int64_t a, int64_t b)
{
    int64_t r;
    // Callers copy only when the size is above 0, so a result of -1 moves no bytes.
    if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &r)) return -1;
    return r;
}

// The bytes of a character scalar: its length times the size of one
// character.  A length still given by an expression is the internal error
// `message`.
int64_t character_bytes(const Tree_node *n, const char *message)
{
    int32_t length = int32_t(n->length);
    if (length < 0) Panic(message);
    return checked_size(length, cdtype_size(n->cdtype, n->kind));
}

// The bytes of an array node's value; 0 when it has no elements.
int64_t array_bytes(Inode node)
{
    const Tree_node *n = tree_node(node);
    int64_t count = nelts_from_shape(n->shape);
    if (count < 1) return 0;
    // Zero-length strings occupy no bytes however many elements there are, so the datum size is
    // not asked for.
    if (n->type == DT_CHARACTER && n->length == 0) return 0;
    int64_t size = checked_size(count, node_datum_size(node));
    return size < 0 ? 0 : size;
}

// A new block holding a copy of `size` bytes, as the node's value.
void store_copy(Inode node, const void *data, int64_t size)
{
    // The copy is complete before the node's record changes, so data may be the block the node
    // holds now. The store owns the new block, and free_valuep releases it.
    void *p = malloc90(uint64_t(size));
    std::memcpy(p, data, size_t(size));
    store_valuep(node, p);
}

// memcpy lets the value start at any address; a cast pointer would need alignment for T.
template <typename T>
T read_as(const void *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

// The buffer must have room for the whole value, since no size is passed in to check against.
void value_copy(Inode node, void *buffer)
{
    const Tree_node *n = tree_node(node);
    if (n->rank != 0) {
        int64_t size = array_bytes(node);
        // An array without elements never reaches get_valuep, which would be an internal error for
        // a node that has no record.
        if (size > 0) std::memcpy(buffer, get_valuep(node), size_t(size));
        return;
    }
    unsigned char *out = static_cast<unsigned char *>(buffer);
    switch (n->cdtype) {
    case CD_INTEGER1: case CD_LOGICAL1: case CD_INTEGER2: case CD_LOGICAL2: case CD_INTEGER4: case CD_LOGICAL4: case CD_LOGICAL8: case CD_INTEGER8: {
        uint64_t v = uint64_t(get_iscalar(node));
        // The store holds every integer and logical as 64 bits, so the width comes from the cdtype
        // and only the low bytes are written.
        size_t width = (n->cdtype == CD_INTEGER1 || n->cdtype == CD_LOGICAL1) ? 1
                       : (n->cdtype == CD_INTEGER2 || n->cdtype == CD_LOGICAL2) ? 2
                       : (n->cdtype == CD_INTEGER4 || n->cdtype == CD_LOGICAL4) ? 4 : 8;
        // Shifting fixes the byte order whatever the host's: 258 as CD_INTEGER2 gives the bytes 2,
        // 1, and -2 gives 0xFE, 0xFF.
        for (size_t i = 0; i < width; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
        return;
    }
    case CD_REAL4: {
        float v = get_fscalar(node);
        std::memcpy(out, &v, sizeof v);
        return;
    }
    case CD_REAL8: {
        double v = get_dscalar(node);
        std::memcpy(out, &v, sizeof v);
        return;
    }
    case CD_COMPLEX4: {
        Complex v = get_cscalar(node);
        std::memcpy(out, &v, sizeof v);
        return;
    }
    // Both are pairs of 8-byte doubles, which the store keeps in a block and not inline.
    case CD_COMPLEX8: case CD_DDREAL:
        std::memcpy(out, get_valuep(node), 16);
        return;
    case CD_DDCOMPLEX:
        std::memcpy(out, get_valuep(node), 32);
        return;
    case CD_HREAL: {
        // The store holds a half as a single, so it is rounded back to its 16 bits here.
        uint16_t h = uint16_t(__ZUNf90_float_to_HReal_rounded(1, get_hscalar(node)));
        std::memcpy(out, &h, sizeof h);
        return;
    }
    case CD_HCOMPLEX: {
        HComplex v = get_hcscalar(node);
        std::memcpy(out, &v, 4);
        return;
    }
    case CD_CHARACTER: case CD_JIS: case CD_UCS2: case CD_UCS4: case CD_CHARACTER_24: {
        int64_t size = character_bytes(n, "scalar value-copy on varying length char strings");
        if (size > 0) std::memcpy(out, get_valuep(node), size_t(size));
        return;
    }
    default:
        break;
    }
    if (!is_derived_type(n->type)) Panic("Copy value unknown data type");
    int64_t size = cdtype_kind_len_size(n->type, n->kind, n->length);
    if (size > 0) std::memcpy(out, get_valuep(node), size_t(size));
}

// The node must be a scalar, as value_copy would write a whole array at each step. With a 4-byte
// datum and count 3, the copies start at offsets 0, 4 and 8.
void broadcast_copy(Inode node, int64_t count, void *buffer)
{
    if (count <= 0) return;
    int64_t e = node_datum_size(node);
    unsigned char *out = static_cast<unsigned char *>(buffer);
    for (int64_t i = 0; i < count; ++i) value_copy(node, out + i * e);
}

void store_value_from_pointer(void *source, Inode node)
{
    const Tree_node *n = tree_node(node);
    if (n->rank != 0) {
        // The source buffer must outlive the node's use of it. Scalars below are copied, so their
        // source may be reused at once.
        store_valuep_borrowed(node, source);
        return;
    }
    const unsigned char *in = static_cast<const unsigned char *>(source);
    switch (n->cdtype) {
    case CD_INTEGER1: case CD_LOGICAL1:
        // Reading through a signed type extends the sign to the 64 bits the store holds: the byte
        // 0xFF becomes -1.
        store_iscalar(node, read_as<int8_t>(in));
        return;
    case CD_INTEGER2: case CD_LOGICAL2:
        store_iscalar(node, read_as<int16_t>(in));
        return;
    case CD_INTEGER4: case CD_LOGICAL4:
        store_iscalar(node, read_as<int32_t>(in));
        return;
    case CD_LOGICAL8: case CD_INTEGER8:
        store_iscalar(node, read_as<int64_t>(in));
        return;
    case CD_REAL4:
        store_fscalar(node, read_as<float>(in));
        return;
    case CD_REAL8:
        store_dscalar(node, read_as<double>(in));
        return;
    case CD_COMPLEX4:
        store_cscalar(node, read_as<Complex>(in));
        return;
    case CD_COMPLEX8: case CD_DDREAL:
        store_copy(node, in, 16);
        return;
    case CD_DDCOMPLEX:
        store_copy(node, in, 32);
        return;
    case CD_HREAL:
        // The raw 16 bits are handed over, and the store widens them to a single.
        store_hscalar_bits(node, read_as<uint16_t>(in));
        return;
    case CD_HCOMPLEX:
        store_hcscalar(node, read_as<uint32_t>(in));
        return;
    case CD_CHARACTER: case CD_JIS: case CD_UCS2: case CD_UCS4: case CD_CHARACTER_24: {
        int64_t size = character_bytes(n, "Char constant array has varying length elts");
        // An empty string stores nothing; value_copy likewise skips the read when the size is 0.
        if (size > 0) store_copy(node, in, size);
        return;
    }
    default:
        break;
    }
    if (!is_derived_type(n->type)) Panic("Impossible data type");
    int64_t size = cdtype_kind_len_size(n->type, n->kind, n->length);
    if (size > 0) store_copy(node, in, size);
}

void node_copy_value(Inode from, Inode to)
{
    const Tree_node *f = tree_node(from);
    // Tested before the rank, so the elements of a pointer or allocatable array are never read.
    // The stored 0 also reads back as a null pointer through get_valuep.
    if ((f->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) != 0) {
        store_iscalar(to, 0);
        return;
    }
    if (f->rank != 0) {
        int64_t size = array_bytes(from);
        if (size > 0) store_copy(to, get_valuep(from), size);
        return;
    }
    const Tree_node *t = tree_node(to);
    // The BOZ cases must precede the switch on the source's cdtype, because here the target's type
    // decides how the bits are read.
    if (f->type == DT_BOZ && t->type == DT_DOUBLE) {
        // DOUBLE PRECISION: the 64 bits are those of an 8-byte double (the
        // high part when DOUBLE PRECISION is a double-double).
        const double bits = std::bit_cast<double>(uint64_t(get_iscalar(from)));
        if (t->cdtype == CD_DDREAL) store_ddscalar(to, bits, 0.0);
        else store_dscalar(to, bits);
        return;
    }
    if (f->type == DT_BOZ && t->type == DT_REAL) {
        uint64_t bits = uint64_t(get_iscalar(from));
        switch (t->cdtype) {
        case CD_REAL4:
            // Only the low 32 bits count: 0x3F800000 becomes 1.0.
            store_fscalar(to, std::bit_cast<float>(uint32_t(bits)));
            return;
        case CD_REAL8:
            store_dscalar(to, std::bit_cast<double>(bits));
            return;
        case CD_HREAL:
            // The low 16 bits are taken as a binary16 pattern: 0x3C00 becomes 1.0.
            store_hscalar_bits(to, uint32_t(bits & 0xFFFF));
            return;
        case CD_DDREAL:
            // The BOZ's bits are the high part; the low part is zero.
            store_ddscalar(to, std::bit_cast<double>(bits), 0.0);
            return;
        default:
            Panic("Unhandled BOZ->REAL conversion");
        }
    }
    // From here the source's cdtype alone picks the format and nothing is converted, so the target
    // must have the same representation.
    switch (f->cdtype) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_LOGICAL1: case CD_LOGICAL4: case CD_LOGICAL2: case CD_LOGICAL8: case CD_INTEGER8:
        store_iscalar(to, get_iscalar(from));
        return;
    case CD_REAL4:
        store_fscalar(to, get_fscalar(from));
        return;
    case CD_HREAL:
        // The held single is passed on as it is, without a round trip through 16 bits.
        store_hscalar(to, get_hscalar(from));
        return;
    case CD_REAL8:
        store_dscalar(to, get_dscalar(from));
        return;
    case CD_COMPLEX4:
        store_cscalar(to, get_cscalar(from));
        return;
    case CD_HCOMPLEX:
        store_hcscalar(to, get_hcscalar(from));
        return;
    case CD_COMPLEX8: case CD_DDREAL:
        // The target gets a block of its own, so freeing one node's value leaves the other's
        // valid.
        store_copy(to, get_valuep(from), 16);
        return;
    case CD_DDCOMPLEX:
        store_copy(to, get_valuep(from), 32);
        return;
    case CD_CHARACTER: case CD_JIS: case CD_UCS2: case CD_UCS4: case CD_CHARACTER_24: {
        int32_t length = int32_t(f->length);
        // A negative length returns here without the panic that character_bytes raises, and the
        // target's record stays as it was.
        if (length < 1) return;
        int64_t size = checked_size(length, cdtype_size(f->cdtype, f->kind));
        if (size > 0) store_copy(to, get_valuep(from), size);
        return;
    }
    default:
        break;
    }
    if (!is_derived_type(f->type)) Panic("node_copy_value - unknown data type for value");
    int64_t size = node_datum_size(from);
    if (size > 0) store_copy(to, get_valuep(from), size);
}
