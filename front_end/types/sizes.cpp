#include "types/sizes.h"

#include "diagnostics/diagnostics.h"
#include "types/kinds.h"
#include "core/parse_tree.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "semantics/type_rules.h"
#include "core/type_spec.h"
#include "types/value_store.h"

namespace {

// The character codes, the one without a record included.
bool is_character_code(uint32_t code)
{
    return is_character_cdtype(code) || code == CD_CHARACTER_24;
}

// Alignment of an intrinsic code; 0 where the code has none.
int64_t code_alignment(uint32_t code)
{
    switch (code) {
    case CD_NONE: case CD_INTEGER1: case CD_LOGICAL1: case CD_CHARACTER: case CD_CHARACTER_24:
        return 1;
    case CD_INTEGER2: case CD_LOGICAL2: case CD_HREAL: case CD_HCOMPLEX: case CD_JIS: case CD_UCS2:
        return 2;
    case CD_INTEGER4: case CD_REAL4: case CD_LOGICAL4: case CD_COMPLEX4: case CD_UCS4:
        return 4;
    case CD_REAL8: case CD_COMPLEX8: case CD_LOGICAL8: case CD_INTEGER8: case CD_DDREAL:
    case CD_DDCOMPLEX:
        return 8;
    default: return 0;
    }
}

// Size of one character (or datum) of an intrinsic code from its record.
// Code 24 is a one-byte character code that has no record: the sizes and the
// alignment count it as a character code of one byte, which is how every
// character code is sized (its one other mention, as a code that should
// never reach the sizes, would turn a size query into an internal error for
// a code that does have a size; the size is kept).
int64_t record_size(uint32_t code)
{
    if (code == CD_CHARACTER_24) return 1;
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
    int64_t size = 24 * n + header;
    return (size + 7) / 8 * 8;
}

// The record of a derived type named by a type word.
Symbol *type_record(uint32_t type) { return symptr_to_symbolptr(type); }

// Whether an item is held indirectly: POINTER, ALLOCATABLE, or an entity
// of 8 bytes whatever its type.
int indirect_item(const Symbol *s)
{
    return (s->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) != 0 ||
           (s->eeflags & EEATTR_PROC_POINTER) != 0;
}

// A word of a dtp vector as a 32-bit KIND, LEN or cdtype value.
uint32_t low_word(int64_t w) { return uint32_t(uint64_t(w) & 0xFFFFFFFFu); }

// Word i of a dtp vector; a vector that has no such word (word 1 is its
// length) is not the instance's vector.
int64_t dtp_word(const int64_t *v, int64_t i)
{
    if (!v || i < 2 || i >= v[1]) {
        semerr("P: Missing dtp for kind?");
        return 0;
    }
    return v[i];
}

// The size of an instance of a type whose size field is -i: word i of the
// instance's vector.
int64_t instance_size(const int64_t *v, int64_t type_size)
{
    return type_size == INT64_MIN ? dtp_word(nullptr, 0) : dtp_word(v, -type_size);
}

// Whether a KIND or LEN vector holds values that are not all constant.
bool params_not_constant(uint32_t kind, uint32_t len)
{
    return (kind != 0 && !all_kind_params_known(kind)) || (len != 0 && !constant_len_params(len));
}

int32_t rank_of(const Symbol *s) { return s->ai ? s->ai->rank : 0; }
int32_t corank_of(const Symbol *s) { return s->coai ? s->coai->corank : 0; }
bool polymorphic(const Symbol *s) { return (s->eeflags & EEATTR_CLASS) != 0; }

// Whether a constant length expression is an INTEGER scalar.
bool constant_integer_scalar(Inode node)
{
    const Tree_node *n = tree_node(node);
    return n->type == DT_INTEGER && n->rank == 0;
}

} // namespace

const int64_t *dtp_for_unique_kind_len(Symbol *type, uint32_t kind, uint32_t len)
{
    const int64_t *v = maybe_dtp_for_unique_kind_len(type, kind, len);
    if (!v) semerr("P: Missing dtp for kind?");
    return v;
}

int64_t worst_filler_of(uint32_t type, uint32_t kind, uint32_t len, const int64_t *dtp)
{
    Symbol *t = type_record(type);
    // The instance's vector is wanted by the parent's parameters as well as
    // by the components, so it is found first.
    if (!dtp && (kind != 0 || len != 0)) dtp = dtp_for_unique_kind_len(t, kind, len);
    int64_t worst = 1;
    if (t->dt.parent_type) {
        Symbol *parent = type_record(t->dt.parent_type);
        uint32_t pkind = 0, plen = 0;
        const int64_t *pdtp = nullptr;
        if (kind != 0 || len != 0) {
            set_parent_kind_len(t, kind, len, dtp, parent, &pkind, &plen);
            if (pkind != 0 || plen != 0) pdtp = dtp_for_unique_kind_len(parent, pkind, plen);
        }
        worst = worst_filler_of(t->dt.parent_type, pkind, plen, pdtp);
    }
    for (Symbol *c = t->dt.first_component; c; c = c->comp.next_component) {
        int indirect = indirect_item(c);
        uint32_t clen = uint32_t(c->len), ckind = uint32_t(c->kind);
        uint32_t code = type_is_derived(c->type) ? c->type : c->cdtype;
        const int64_t *cvec = nullptr;
        if (dtp) {
            if (c->comp.icdtype_dtpi) {
                // The slot holds an intrinsic component's cdtype; a value
                // of the derived-type range (a slot the layout could not
                // fill, in damaged information) keeps the declared one.
                uint32_t slot_code = low_word(dtp_word(dtp, c->comp.icdtype_dtpi));
                if (!type_is_derived(slot_code)) code = slot_code;
            } else {
                if (c->comp.kdtpi) {
                    int64_t w = dtp_word(dtp, c->comp.kdtpi);
                    ckind = low_word(w);
                    if (!indirect && w == DTP_MARK) {
                        cvec = dtp + c->comp.kdtpi;
                        ckind = 0;
                    }
                }
                if (c->comp.len_dtpi) clen = low_word(dtp_word(dtp, c->comp.len_dtpi));
            }
        }
        if (!indirect && !cvec && type_is_derived(code) && (ckind != 0 || clen != 0))
            cvec = dtp_for_unique_kind_len(type_record(code), ckind, clen);
        int64_t a = align(1, code, ckind, clen, cvec, indirect);
        if (a > worst) worst = a;
    }
    return worst;
}

int64_t align(int64_t offset, uint32_t type, uint32_t kind, uint32_t len, const int64_t *dtp,
              int indirect)
{
    int64_t a = 8;
    if (!indirect) {
        if (type_is_derived(type)) {
            Symbol *t = type_record(type);
            if (t->dt.type_params) {
                a = worst_filler_of(type, kind, len, dtp);
            } else {
                a = t->dt.type_align;
                if (a == 0) {
                    semerr("P: Type alignment not set");
                    return offset;
                }
            }
        } else {
            a = code_alignment(type);
            if (a == 0) {
                semerr("P: align - Unexpected cdtype $I", int32_t(type));
                return offset;
            }
        }
    }
    int64_t up;
    if (__builtin_add_overflow(offset, a - 1, &up)) return -1;
    return up - up % a;
}

int64_t cdtype_kind_len_size(uint32_t code, uint32_t kind, uint32_t len)
{
    if (type_is_derived(code)) {
        Symbol *t = type_record(code);
        if (t->dt.type_size >= 0) return t->dt.type_size;
        if (params_not_constant(kind, len))
            semerr("P: cdtype_kind_len_size of non-constant kind/len");
        const int64_t *v = dtp_for_unique_kind_len(t, kind, len);
        return instance_size(v, t->dt.type_size);
    }
    int64_t size = record_size(code);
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
    if (type_is_derived(n->type)) {
        Symbol *t = type_record(n->type);
        int64_t size = t->dt.type_size;
        if (size >= 0) return size;
        const int64_t *v = maybe_dtp_for_unique_kind_len(t, n->kind, n->length);
        if (!v) v = create_dtp_vector(t, n->kind, n->length, nullptr);
        size = instance_size(v, t->dt.type_size);
        if (size < 0) Panic("size of varlpdt");
        return size;
    }
    int64_t size = cdtype_kind_len_size(n->cdtype, n->kind, is_character_code(n->cdtype) ? 1 : 0);
    int32_t len = int32_t(n->length);
    if (n->type == DT_CHARACTER) {
        int64_t length = len;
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
            if (length < 0) length = 0;
        }
        return checked_product(length, size);
    }
    if (n->type == DT_HOLLERITH) return checked_product(len, size);
    return size;
}

namespace {

// The character length a declared LEN word gives: a constant, or the value
// of a constant INTEGER scalar length expression (negative counts as 0).
// Anything else is reported and gives 0.
int64_t declared_length(int32_t len, Stringptr name)
{
    if (len >= 0) return len;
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
    int64_t length = get_iscalar(e);
    return length < 0 ? 0 : length;
}

} // namespace

int64_t element_size(uint32_t type, int32_t kind, int32_t len, Stringptr name)
{
    uint32_t code = resolve_kind(type, kind);
    if (type != DT_CHARACTER) return cdtype_kind_len_size(code, uint32_t(kind), uint32_t(len));
    int64_t per_char = cdtype_kind_len_size(code, uint32_t(kind), is_character_code(code) ? 1 : 0);
    return checked_product(declared_length(len, name), per_char);
}

int64_t array_element_size(Symbol *s)
{
    if (s->type == DT_CHARACTER) return element_size(DT_CHARACTER, s->kind, s->len, s->name);
    if (type_is_derived(s->type)) {
        Symbol *t = type_record(s->type);
        if (t->dt.type_size >= 0) return t->dt.type_size;
        if (!s->dtp_vec) {
            if (params_not_constant(uint32_t(s->kind), uint32_t(s->len)))
                Panic("Invalid usage of automatic object");
            create_simple_dtp_vector(t, s);
        }
        return instance_size(s->dtp_vec, t->dt.type_size);
    }
    return cdtype_kind_len_size(s->cdtype, 0, is_character_code(s->cdtype) ? 1 : 0);
}

int64_t dtp_array_element_size(Symbol *c, const int64_t *dtp)
{
    bool component = c->sclass == S_COMPONENT;
    if (type_is_derived(c->type)) {
        int64_t size = type_record(c->type)->dt.type_size;
        return size < 0 ? instance_size(dtp, size) : size;
    }
    uint32_t code = c->cdtype;
    if (code == 0 && component && c->comp.icdtype_dtpi)
        code = low_word(dtp_word(dtp, c->comp.icdtype_dtpi));
    int64_t per = cdtype_kind_len_size(code, 0, is_character_code(code) ? 1 : 0);
    if (c->type != DT_CHARACTER) return per;
    int64_t length;
    if (component && c->comp.len_dtpi) {
        length = int32_t(low_word(dtp_word(dtp, c->comp.len_dtpi)));
        if (length < 0) length = 0;
    } else {
        length = declared_length(c->len, c->name);
    }
    return checked_product(length, per);
}

int64_t ndope_size(int32_t rank) { return with_header(16, rank); }
int64_t chdope_size(int32_t rank) { return with_header(24, rank); }
int64_t bounds_info_size(int32_t n) { return with_header(16, n); }

int64_t dope_vector_size(Symbol *s)
{
    int32_t rank = rank_of(s), corank = corank_of(s), n = rank + corank;
    if (n < 1 || n > 31) {
        semerr("P: dope_vector_size: impossible rank");
        return 0;
    }
    if (corank > 0) return with_header(88, n);
    if (s->type == DT_CLASS_STAR) return with_header(40, rank);
    if (s->type == DT_CHARACTER) return with_header(24, rank);
    if (s->eeflags & EEATTR_CURRENT_LAYOUT) return with_header(32, rank);
    if (polymorphic(s)) return with_header(24, rank);
    if (s->eflags & EATTR_TPARAMS_NOT_CONSTANT) return with_header(32, rank);
    return with_header(16, rank);
}

int64_t scalar_pointer_size(Symbol *s)
{
    if (!s) return 8;
    if (s->eflags & EATTR_TPARAMS_NOT_CONSTANT) return 24;
    if (s->type == DT_CLASS_STAR) return 32;
    if (polymorphic(s)) return (s->eeflags & EEATTR_CURRENT_LAYOUT) ? 24 : 16;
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
    if ((s->flags & ATTR_DUMMY) && !(s->eflags & EATTR_VALUE)) {
        if (coarray || (array && (s->ai->shape_kind == 5 || s->ai->shape_kind == 6)))
            return dope_vector_size(s);
        return scalar_pointer_size(s);
    }
    if (s->eeflags & EEATTR_PROC_POINTER) return 8;
    if ((pointer || allocatable) && (array || coarray)) return dope_vector_size(s);
    if (s->type == DT_CHARACTER && s->len == LEN_DEFERRED) return 16;
    if (pointer) return scalar_pointer_size(s);
    if (!allocatable) {
        int64_t element = array_element_size(s);
        if (!array) return element;
        return product(s, element, s->ai->size);
    }
    return s->type == DT_CHARACTER ? 16 : scalar_pointer_size(s);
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

int64_t safe_storage_size(Symbol *s)
{
    return storage_size_with(s, [](Symbol *e, int64_t element, int64_t count) -> int64_t {
        if (count < 0) return -1;
        int64_t a = element;
        if (__ZUNf90_multiply_i64_by_i64(&a, count)) return a;
        if (e->sclass == S_COMPONENT)
            display_error_message(MC_ERROR, 4451, e, e->comp.owner);
        else
            display_error_message(MC_ERROR, 4450, e);
        return 0;
    });
}
