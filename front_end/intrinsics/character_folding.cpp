// Folding of the character intrinsics: CHAR and ACHAR, ICHAR and IACHAR,
// INDEX, SCAN and VERIFY through their search kernels, and the blank count
// behind LEN_TRIM and TRIM, for characters of 1, 2 and 4 bytes.
//
// The folders read the matched arguments from `arg` (CHAR and ACHAR: I,
// KIND; ICHAR and IACHAR: C, KIND; INDEX, SCAN and VERIFY: STRING,
// SUBSTRING or SET, BACK, KIND) and the result's type, kind and shape from
// the reference node, which the matcher has written.  Character codes are
// unsigned; a character value is its length in characters times the
// character size, an array of them such values in array element order.
//
// A reference carries the constant flag only when its fold succeeded.
// Every value is checked before anything is stored: a result buffer is
// attached to the reference only once every element is written, and a
// fold that fails releases it, clears a flag set before and leaves the
// reference without a value.
#include "intrinsics/folding.h"

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/bit_values.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

// Matched-argument slots.
enum : int32_t { CHAR_I = 0, CHAR_KIND = 1 };
enum : int32_t { ICHAR_C = 0, ICHAR_KIND = 1 };
enum : int32_t { SEARCH_STRING = 0, SEARCH_OTHER = 1, SEARCH_BACK = 2, SEARCH_KIND = 3 };

constexpr uint32_t BLANK = 32;

bool is_constant(Inode node) { return node > 0 && (tree_node(node)->flags & NODE_FLAG_CONSTANT) != 0; }

bool is_array(Inode node) { return tree_node(node)->rank > 0; }

// The element count of a node of constant shape, 1 for a scalar.
int64_t element_count(Inode node)
{
    const Tree_node *p = tree_node(node);
    return p->rank == 0 ? 1 : nelts_from_shape(p->shape);
}

// The reference's fold succeeded: the value, when there is one, is
// attached and the reference becomes constant.
int32_t folded(Inode reference, void *buffer)
{
    if (buffer) store_valuep(reference, buffer);
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}

// The reference's fold failed after its message: nothing of it stays.
int32_t refused(Inode reference, void *buffer)
{
    std::free(buffer);
    tree_node(reference)->flags &= ~uint32_t(NODE_FLAG_CONSTANT);
    return 0;
}

// The unsigned character of `size` bytes at p.
uint32_t character_at(const unsigned char *p, int64_t size)
{
    if (size == 1) return *p;
    if (size == 2) {
        uint16_t c;
        std::memcpy(&c, p, 2);
        return c;
    }
    uint32_t c;
    std::memcpy(&c, p, 4);
    return c;
}

void put_character(unsigned char *p, int64_t size, uint32_t code)
{
    if (size == 1) {
        *p = uint8_t(code);
    } else if (size == 2) {
        const uint16_t c = uint16_t(code);
        std::memcpy(p, &c, 2);
    } else {
        std::memcpy(p, &code, 4);
    }
}

// The signed integer of `width` bytes at p, sign-extended.
int64_t integer_at(const unsigned char *p, int64_t width)
{
    switch (width) {
    case 1: return int8_t(*p);
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

void put_integer(unsigned char *p, int64_t width, int64_t value)
{
    switch (width) {
    case 1: { const int8_t v = int8_t(value); std::memcpy(p, &v, 1); break; }
    case 2: { const int16_t v = int16_t(value); std::memcpy(p, &v, 2); break; }
    case 4: { const int32_t v = int32_t(value); std::memcpy(p, &v, 4); break; }
    default: std::memcpy(p, &value, 8); break;
    }
}

// The largest code of a character of `size` bytes.
int64_t largest_code(int64_t size)
{
    if (size == 1) return 255;
    if (size == 2) return 65535;
    return 0x10FFFF;
}

// The byte width of a LOGICAL element of BACK: 8, 2 and 1 for their codes,
// 4 for every other.
int64_t logical_width(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_LOGICAL8: return 8;
    case CD_LOGICAL2: return 2;
    case CD_LOGICAL1: return 1;
    default: return 4;
    }
}

// 1 when a character code or a position fits the INTEGER result cdtype;
// an 8-byte result always does.  `name` the intrinsic for the internal
// error of a result that is not INTEGER.
bool fits_result(int64_t value, uint32_t cdtype, const char *name)
{
    switch (cdtype) {
    case CD_INTEGER1: return value >= -128 && value <= 127;
    case CD_INTEGER2: return value >= -32768 && value <= 32767;
    case CD_INTEGER4: return value >= INT32_MIN && value <= INT32_MAX;
    case CD_INTEGER8: return true;
    default: semerr("P: Unexpected result type $D in intrinsic $C", int32_t(cdtype), name); return false;
    }
}

// The character size of a node's cdtype (1, 2 or 4 bytes).
int64_t character_size(Inode node)
{
    const Tree_node *p = tree_node(node);
    return cdtype_size(p->cdtype, p->kind);
}

// The value of a constant character node, null when it has no character
// (length 0) or there is no element to read.
const unsigned char *text_of(Inode node, int32_t length, int64_t n)
{
    if (length == 0 || n == 0) return nullptr;
    return static_cast<const unsigned char *>(get_valuep(node));
}

} // namespace

int32_t evaluate_char(Inode reference, int32_t achar)
{
    const char *name = achar ? "ACHAR" : "CHAR";
    const Inode i = Inode(arg[CHAR_I]);
    if (!is_constant(i)) return 1;
    const int64_t n = element_count(i);
    if (n == 0) return folded(reference, nullptr);

    const int64_t width = is_array(i) ? int64_t(bit_values::integer_bytes(tree_node(i)->cdtype)) : 8;
    if (width == 0) {
        semerr("P: Unexpected data type in CHAR intrinsic");
        return 0;
    }
    const int64_t size = character_size(reference);
    const int64_t largest = largest_code(size);
    const unsigned char *values = is_array(i) ? static_cast<const unsigned char *>(get_valuep(i)) : nullptr;
    auto *buffer = static_cast<unsigned char *>(malloc90(uint64_t(n * size)));
    for (int64_t k = 0; k < n; ++k) {
        const int64_t code = values ? integer_at(values + k * width, width) : get_iscalar(i);
        if (code < 0 || code > largest) {
            display_error_message(MC_ERROR, 3933, "I", code, name, int32_t(0), int32_t(largest));
            return refused(reference, buffer);
        }
        put_character(buffer + k * size, size, uint32_t(code));
    }
    return folded(reference, buffer);
}

int32_t evaluate_ichar(Inode reference, int32_t iachar)
{
    const char *name = iachar ? "IACHAR" : "ICHAR";
    const Inode c = Inode(arg[ICHAR_C]);
    const int32_t length = int32_t(tree_node(c)->length);
    if (length >= 0 && length != 1) {
        display_error_message(MC_ERROR, 3938, name, length);
        return refused(reference, nullptr);
    }
    if (arg_present[ICHAR_KIND] && (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0)
        display_error_message(MC_EXTENSION_F2003, 4396, "KIND", name);
    // A constant has a known length; one without is left unfolded rather
    // than read with an unknown element stride.
    if (!is_constant(c) || length != 1) return 1;
    const int64_t n = element_count(c);
    if (n == 0) return folded(reference, nullptr);

    const uint32_t result = tree_node(reference)->cdtype;
    const int64_t size = character_size(c);
    const auto *text = static_cast<const unsigned char *>(get_valuep(c));
    if (!is_array(c)) {
        const int64_t code = character_at(text, size);
        if (!fits_result(code, result, name)) {
            display_error_message(MC_ERROR, 3936, int32_t(result), name);
            return refused(reference, nullptr);
        }
        store_iscalar(reference, code);
        return folded(reference, nullptr);
    }
    const int64_t width = node_datum_size(reference);
    auto *buffer = static_cast<unsigned char *>(malloc90(uint64_t(n * width)));
    for (int64_t k = 0; k < n; ++k) {
        const int64_t code = character_at(text + k * size, size);
        if (!fits_result(code, result, name)) {
            display_error_message(MC_ERROR, 3936, int32_t(result), name);
            return refused(reference, buffer);
        }
        put_integer(buffer + k * width, width, code);
    }
    return folded(reference, buffer);
}

namespace {

// One argument of a search: its text, the bytes from one element to the
// next (0 for a scalar) and its length in characters.
struct Search_operand {
    const unsigned char *text;
    int64_t step;
    int32_t length;
};

// The operand of slot `slot`, or false when its value cannot be walked for
// n result elements: a length not known, or an array whose element count
// is not the result's (the matcher guarantees both; the fold is then left
// undone instead of reading past the value).
bool search_operand(Search_operand *out, int32_t slot, int64_t size, int64_t n)
{
    const Inode node = Inode(arg[slot]);
    const int32_t length = int32_t(tree_node(node)->length);
    if (length < 0) return false;
    if (is_array(node) && element_count(node) != n) return false;
    out->length = length;
    out->text = text_of(node, length, n);
    out->step = is_array(node) ? int64_t(length) * size : 0;
    return true;
}

// The fold of a search reference whose arguments are all constant:
// 1 folded, 0 after an overflow, -1 when it cannot be folded.
int32_t fold_search(Inode reference, String_search_kernel kernel, const char *name)
{
    const Tree_node *r = tree_node(reference);
    if (r->rank > 0 && !constant_shapep(r->shape)) return -1;
    const int64_t n = element_count(reference);
    const int64_t size = character_size(Inode(arg[SEARCH_STRING]));
    Search_operand string{}, other{};
    if (!search_operand(&string, SEARCH_STRING, size, n) || !search_operand(&other, SEARCH_OTHER, size, n))
        return -1;

    const bool has_back = arg_present[SEARCH_BACK] != 0;
    const Inode back = has_back ? Inode(arg[SEARCH_BACK]) : 0;
    const bool back_array = has_back && is_array(back);
    if (back_array && element_count(back) != n) return -1;
    const int32_t back_scalar = has_back && !back_array && get_iscalar(back) != 0;
    const int64_t back_width = back_array ? logical_width(tree_node(back)->cdtype) : 0;
    const auto *back_values = back_array && n > 0 ? static_cast<const unsigned char *>(get_valuep(back)) : nullptr;

    const uint32_t result = r->cdtype;
    auto position = [&](int64_t k) {
        const int32_t b = back_values ? integer_at(back_values + k * back_width, back_width) != 0 : back_scalar;
        return kernel(string.text ? string.text + k * string.step : nullptr, string.length,
                      other.text ? other.text + k * other.step : nullptr, other.length, b, int32_t(size));
    };
    if (r->rank == 0) {
        const int32_t p = position(0);
        if (!fits_result(p, result, name)) {
            display_error_message(MC_ERROR, 3936, int32_t(result), name);
            return refused(reference, nullptr);
        }
        store_iscalar(reference, p);
        return folded(reference, nullptr);
    }
    if (n == 0) return folded(reference, nullptr);
    const int64_t width = node_datum_size(reference);
    auto *buffer = static_cast<unsigned char *>(malloc90(uint64_t(n * width)));
    for (int64_t k = 0; k < n; ++k) {
        const int32_t p = position(k);
        if (!fits_result(p, result, name)) {
            display_error_message(MC_ERROR, 3936, int32_t(result), name);
            return refused(reference, buffer);
        }
        put_integer(buffer + k * width, width, p);
    }
    return folded(reference, buffer);
}

} // namespace

int32_t evaluate_scan_verify(Inode reference, String_search_kernel kernel, int32_t mode, Stringptr name)
{
    const char *text = strptr_to_charp(name);
    if ((tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0) {
        if (mode == EXPR_CONSTANT && arg_present[SEARCH_BACK])
            display_error_message(MC_EXTENSION_F2003, 4402, name);
        if (arg_present[SEARCH_KIND]) display_error_message(MC_EXTENSION_F2003, 4396, "KIND", text);
    }
    int32_t done = -1;
    if (is_constant(Inode(arg[SEARCH_STRING])) && is_constant(Inode(arg[SEARCH_OTHER])) &&
        (!arg_present[SEARCH_BACK] || is_constant(Inode(arg[SEARCH_BACK])))) {
        done = fold_search(reference, kernel, text);
        if (done == 0) return 0;
    }
    const uint32_t result = tree_node(reference)->cdtype;
    if (done < 0 && arg_present[SEARCH_KIND] && (result == CD_INTEGER1 || result == CD_INTEGER2))
        display_error_message(MC_QUESTIONABLE, 4405, text);
    return 1;
}

int32_t index_function(const void *string, int32_t string_length, const void *substring,
                       int32_t substring_length, int32_t back, int32_t char_size)
{
    if (char_size == 1)
        return __ZUNf90_chindex1b(static_cast<const uint8_t *>(string), static_cast<const uint8_t *>(substring),
                                  back, string_length, substring_length);
    if (char_size == 2)
        return __ZUNf90_chindex2b(static_cast<const uint16_t *>(string), static_cast<const uint16_t *>(substring),
                                  back, string_length, substring_length);
    return __ZUNf90_chindex4b(static_cast<const uint32_t *>(string), static_cast<const uint32_t *>(substring), back,
                              string_length, substring_length);
}

int32_t scan_intrinsic(const void *string, int32_t string_length, const void *set, int32_t set_length,
                       int32_t back, int32_t char_size)
{
    if (char_size == 1)
        return __ZUNf90_scan3(static_cast<const uint8_t *>(string), static_cast<const uint8_t *>(set), back,
                              string_length, set_length);
    if (char_size == 2)
        return __ZUNf90_scan2b(static_cast<const uint16_t *>(string), static_cast<const uint16_t *>(set), back,
                               string_length, set_length);
    return __ZUNf90_scan4b(static_cast<const uint32_t *>(string), static_cast<const uint32_t *>(set), back,
                           string_length, set_length);
}

int32_t verify_intrinsic(const void *string, int32_t string_length, const void *set, int32_t set_length,
                         int32_t back, int32_t char_size)
{
    if (char_size == 1)
        return __ZUNf90_verify3(static_cast<const uint8_t *>(string), static_cast<const uint8_t *>(set), back,
                                string_length, set_length);
    if (char_size == 2)
        return __ZUNf90_verify2b(static_cast<const uint16_t *>(string), static_cast<const uint16_t *>(set), back,
                                 string_length, set_length);
    return __ZUNf90_verify4b(static_cast<const uint32_t *>(string), static_cast<const uint32_t *>(set), back,
                             string_length, set_length);
}

int32_t len_trim(const void *text, int32_t length, int32_t cdtype)
{
    int64_t size;
    switch (cdtype) {
    case CD_CHARACTER:
    case CD_CHARACTER_24: size = 1; break;
    case CD_JIS:
    case CD_UCS2: size = 2; break;
    case CD_UCS4: size = 4; break;
    default: return length;
    }
    // A length of 0 or below has no character to look at.
    if (length <= 0 || !text) return 0;
    const auto *p = static_cast<const unsigned char *>(text);
    int32_t n = length;
    while (n > 0 && character_at(p + int64_t(n - 1) * size, size) == BLANK) --n;
    return n;
}
