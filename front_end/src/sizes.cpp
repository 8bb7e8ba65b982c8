/*
 * Computes alignments and byte sizes of data, descriptors and whole symbols. The size of one
 * element comes from the cdtype_info record of its type code, times the length for CHARACTER;
 * descriptor sizes are a fixed header plus 24 bytes per dimension. storage_size and
 * safe_storage_size share one decision chain that picks descriptor, address or plain data, and
 * differ only in how they multiply element size by element count. Failures come back as values: 0
 * usually follows a message, -1 marks an overflow or an element count that is not constant.
 */
#include "sizes.h"

#include "diagnostics.h"
#include "kinds.h"
#include "parse_tree.h"
#include "type_spec.h"
#include "value_store.h"

namespace {

constexpr uint32_t DTYPE_INTEGER = 1, DTYPE_CHARACTER = 3, DTYPE_HOLLERITH = 18,
                   DTYPE_CLASS_STAR = 25;

bool is_character_code(uint32_t code)
{
    return code == 10 || code == 21 || code == 22 || code == 23 || code == 24;
}

// Alignment of an intrinsic code; 0 where the code has none.
int64_t code_alignment(uint32_t code)
{
    switch (code) {
    case 0: case 1: case 6: case 10: case 24: return 1;
    case 2: case 12: case 17: case 18: case 21: case 22: return 2;
    case 3: case 4: case 7: case 8: case 23: return 4;
    case 5: case 9: case 13: case 14: case 15: case 16: return 8;
    default: return 0;
    }
}

// Size of one character (or datum) of an intrinsic code from its record;
// code 24 is a one-byte character code without a record.
int64_t record_size(uint32_t code)
{
    if (code == 24) return 1;
    return code < CDTYPE_CODES ? cdtype_info[code].size : 0;
}

// a * b, or -1 when the product does not fit in 64 bits.
int64_t checked_product(int64_t a, int64_t b)
{
    int64_t r;
    return __builtin_mul_overflow(a, b, &r) ? -1 : r;
}

int64_t with_header(int64_t header, int64_t n)
{
    // Each dimension takes 24 bytes, so a header of 16 with rank 2 gives 64.
    int64_t size = 24 * n + header;
    return (size + 7) / 8 * 8;
}

int32_t rank_of(const Symbol *s) { return s->ai ? s->ai->rank : 0; }
int32_t corank_of(const Symbol *s) { return s->coai ? s->coai->corank : 0; }
bool polymorphic(const Symbol *s) { return (s->eeflags & EEATTR_CLASS) != 0; }

// Whether a constant length expression is an INTEGER scalar.
bool constant_integer_scalar(Inode node)
{
    // Constancy is not tested here; both callers check NODE_FLAG_CONSTANT first, and only then
    // read the value.
    const Tree_node *n = tree_node(node);
    return n->type == DTYPE_INTEGER && n->rank == 0;
}

} // namespace

int64_t align(int64_t offset, uint32_t type, uint32_t, uint32_t, const int64_t *, int indirect)
{
    // Indirect data is reached through an 8-byte aligned address or descriptor, so its type is not
    // looked at and even a derived type is accepted.
    int64_t a = 8;
    if (!indirect) {
        if (type_is_derived(type)) {
            // The symbol store records no alignment of a derived type.
            semerr("P: Type alignment not set");
            return offset;
        }
        a = code_alignment(type);
        if (a == 0) {
            semerr("P: align - Unexpected cdtype $I", int32_t(type));
            return offset;
        }
    }
    int64_t up;
    if (__builtin_add_overflow(offset, a - 1, &up)) return -1;
    // Rounds up to a multiple of a: offset 13 with alignment 8 gives up = 20, less 20 % 8 = 4, so
    // 16.
    return up - up % a;
}

// The kind serves only the message. The length word is taken as signed and multiplied in for
// character codes alone, so callers that want the size of one character pass 1 and handle LEN
// codes and length expressions themselves.
int64_t cdtype_kind_len_size(uint32_t code, uint32_t kind, uint32_t len)
{
    int64_t size = type_is_derived(code) ? 0 : record_size(code);
    if (size == 0) {
        semerr("P: Unknown data type ($I,$I) in cdtype_size", int32_t(code), int32_t(kind));
        return 0;
    }
    if (is_character_code(code)) return size * int64_t(int32_t(len));
    return size;
}

int64_t cdtype_size(uint32_t code, uint32_t kind)
{
    return cdtype_kind_len_size(code, kind, is_character_code(code) ? 1 : 0);
}

int64_t node_datum_size(Inode node)
{
    const Tree_node *n = tree_node(node);
    int64_t size = cdtype_kind_len_size(n->cdtype, n->kind, is_character_code(n->cdtype) ? 1 : 0);
    int32_t len = int32_t(n->length);
    if (n->type == DTYPE_CHARACTER) {
        int64_t length = len;
        // A negative length word is either a LEN code, which gives 0 without a message, or a
        // reference to an expression node that must be a constant INTEGER scalar.
        if (len < 0) {
            // Only a word below the LEN codes names a length expression.
            if (!len_is_expression(len)) return 0;
            Inode e = expression_of(len);
            const Tree_node *x = tree_node(e);
            if ((x->flags & NODE_FLAG_CONSTANT) == 0) {
                display_error_message(MC_ERROR, 4046);
                return 0;
            }
            if (!constant_integer_scalar(e)) {
                display_error_message(MC_ERROR, 4047);
                return 0;
            }
            length = get_iscalar(e);
            // A negative constant length counts as zero, as Fortran defines it, so it can't be
            // mistaken for the -1 of an overflow.
            if (length < 0) length = 0;
        }
        return checked_product(length, size);
    }
    if (n->type == DTYPE_HOLLERITH) return checked_product(len, size);
    return size;
}

// Follows the same length rules as node_datum_size, but starts from a declared type and resolves
// its code first. The name only selects the message: without one, a length that is not constant is
// reported as an internal error.
int64_t element_size(uint32_t type, int32_t kind, int32_t len, Stringptr name)
{
    uint32_t code = resolve_kind(type, kind);
    if (type != DTYPE_CHARACTER) return cdtype_kind_len_size(code, uint32_t(kind), uint32_t(len));
    int64_t per_char = cdtype_kind_len_size(code, uint32_t(kind), is_character_code(code) ? 1 : 0);
    int64_t length = len;
    if (len < 0) {
        if (!len_is_expression(len)) return 0;
        Inode e = expression_of(len);
        const Tree_node *x = tree_node(e);
        if ((x->flags & NODE_FLAG_CONSTANT) == 0) {
            if (name) display_error_message(MC_ERROR, 4043, name);
            else semerr("P: Impossible use of automatic datum");
            return 0;
        }
        if (!constant_integer_scalar(e)) {
            if (name) display_error_message(MC_ERROR, 4044, name);
            else display_error_message(MC_ERROR, 4045);
            return 0;
        }
        length = get_iscalar(e);
        if (length < 0) length = 0;
    }
    return checked_product(length, per_char);
}

int64_t array_element_size(Symbol *s)
{
    if (s->type == DTYPE_CHARACTER) return element_size(DTYPE_CHARACTER, s->kind, s->len, s->name);
    // Kind 0 is harmless here because cdtype is already resolved and the kind would appear only in
    // a message.
    return cdtype_kind_len_size(s->cdtype, 0, is_character_code(s->cdtype) ? 1 : 0);
}

int64_t ndope_size(int32_t rank) { return with_header(16, rank); }
int64_t chdope_size(int32_t rank) { return with_header(24, rank); }
int64_t bounds_info_size(int32_t n) { return with_header(16, n); }

// The order of the tests matters: a corank decides the header before the type is looked at, and
// its codimensions count as dimensions. Rank 2 with corank 1 gives 88 + 3 * 24 = 160 bytes.
int64_t dope_vector_size(Symbol *s)
{
    int32_t rank = rank_of(s), corank = corank_of(s), n = rank + corank;
    if (n < 1 || n > 31) {
        semerr("P: dope_vector_size: impossible rank");
        return 0;
    }
    if (corank > 0) return with_header(88, n);
    if (s->type == DTYPE_CLASS_STAR) return with_header(40, rank);
    if (s->type == DTYPE_CHARACTER) return with_header(24, rank);
    // Polymorphic entities are taken in the current layout.
    if (polymorphic(s)) return with_header(32, rank);
    return with_header(16, rank);
}

int64_t scalar_pointer_size(Symbol *s)
{
    if (!s) return 8;
    // Tested before the polymorphic flag, so a symbol with both gets the larger size.
    if (s->type == DTYPE_CLASS_STAR) return 32;
    if (polymorphic(s)) return 24;  // the current layout
    return 8;
}

namespace {

// storage_size; `product` forms the size of a plain array.
template <typename Product> int64_t storage_size_with(Symbol *s, Product product)
{
    if (s->sclass == S_COMMON) return s->common.size;
    if (s->sclass < S_NAME) {
        semerr("P: storage_size not name");
        return 0;
    }
    bool pointer = (s->flags & ATTR_POINTER) != 0, allocatable = (s->flags & ATTR_ALLOCATABLE) != 0;
    bool array = s->ai != nullptr && s->ai->rank > 0, coarray = corank_of(s) > 0;
    // A dummy without VALUE is passed by reference, so its size is that of the descriptor or
    // address received, not of the data.
    if ((s->flags & ATTR_DUMMY) && !(s->eflags & EATTR_VALUE)) {
        if (coarray || (array && (s->ai->shape_kind == 5 || s->ai->shape_kind == 6)))
            return dope_vector_size(s);
        return scalar_pointer_size(s);
    }
    if (s->eeflags & EEATTR_PROC_POINTER) return 8;
    if ((pointer || allocatable) && (array || coarray)) return dope_vector_size(s);
    // Must precede the pointer test, which would otherwise give a deferred-length pointer only the
    // size of an address.
    if (s->type == DTYPE_CHARACTER && s->len == LEN_DEFERRED) return 16;
    if (pointer) return scalar_pointer_size(s);
    if (!allocatable) {
        int64_t element = array_element_size(s);
        if (!array) return element;
        return product(s, element, s->ai->size);
    }
    // Only allocatable scalars without a corank get here. A CHARACTER one takes 16 bytes whatever
    // its length, while a fixed-length CHARACTER pointer has already left through
    // scalar_pointer_size.
    return s->type == DTYPE_CHARACTER ? 16 : scalar_pointer_size(s);
}

} // namespace

int64_t storage_size(Symbol *s)
{
    // An element count that is not constant, or a product that does not
    // fit, gives a negative size.
    return storage_size_with(s, [](Symbol *, int64_t element, int64_t count) -> int64_t {
        if (count < 0) return -1;
        return checked_product(element, count);
    });
}

// Differs from storage_size only for plain arrays whose size overflows: it reports the symbol,
// with its owner for a component, and returns 0 instead of -1. A count that is not constant still
// gives -1, without a message.
int64_t safe_storage_size(Symbol *s)
{
    return storage_size_with(s, [](Symbol *e, int64_t element, int64_t count) -> int64_t {
        if (count < 0) return -1;
        // The multiplication works in place, so it gets a copy of the element size.
        int64_t a = element;
        if (__ZUNf90_multiply_i64_by_i64(&a, count)) return a;
        if (e->sclass == S_COMPONENT)
            display_error_message(MC_ERROR, 4451, e, e->comp.owner);
        else
            display_error_message(MC_ERROR, 4450, e);
        return 0;
    });
}
