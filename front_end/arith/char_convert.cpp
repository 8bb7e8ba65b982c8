// Character-kind conversion of constants.
//
// Each character travels through its ISO 10646 code point: read from the
// source unit (a byte, a Shift_JIS code, a UTF-16 unit or a code point),
// written in the target code.  A source of the target's own code is copied
// unit for unit, so units another code could not hold survive.  The first
// character the target cannot hold is an error, and nothing after it is
// converted.
//
// Lengths are 32-bit words: 0 or more a length, a negative word minus the
// Inode of a length expression.  Such an expression is resolved only when
// its value fits a length word: a value beyond 2^31 - 1 is an erroneous
// length (3862), not its low 32 bits.
#include "arith/char_convert.h"

#include <cstring>

#include "arith/elements.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

constexpr uint32_t BLANK = 0x20;
constexpr uint32_t REPLACEMENT = 0xfffd;
constexpr uint32_t QUESTION_MARK = 0x3f;
constexpr uint32_t HIGH_SURROGATE_FIRST = 0xd800, HIGH_SURROGATE_LAST = 0xdbff;
constexpr uint32_t LOW_SURROGATE_FIRST = 0xdc00, LOW_SURROGATE_LAST = 0xdfff;
constexpr uint32_t FIRST_BEYOND_UCS2 = 0x10000;
constexpr uint32_t LENGTH_ERROR = 3862;

uint32_t read_unit(const unsigned char *p, int size)
{
    switch (size) {
    case 1: return p[0];
    case 2: return load<uint16_t>(p);
    default: return load<uint32_t>(p);
    }
}

void write_unit(unsigned char *p, int size, uint32_t v)
{
    switch (size) {
    case 1: p[0] = uint8_t(v); break;
    case 2: put<uint16_t>(p, uint16_t(v)); break;
    default: put<uint32_t>(p, v); break;
    }
}

const char *target_text(uint32_t code) { return describe_type_kind(DT_CHARACTER, 0, int32_t(code)); }

// A Shift_JIS code as its own text: lead byte then trail byte, or its byte.
const char *sjis_text(uint32_t code, char *buffer)
{
    int k = 0;
    if (code > 0xff) buffer[k++] = char(code >> 8);
    buffer[k++] = char(code & 0xff);
    buffer[k] = '\0';
    return buffer;
}

// The code point of one source unit; 0 after an error.
int code_point_of(uint32_t unit, uint32_t source_code, uint32_t target_code, uint32_t *c)
{
    switch (source_code) {
    case CD_JIS: {
        *c = __ZUNf90_sjis2_to_ucs4(unit, nullptr);
        if (*c == REPLACEMENT) {
            char text[3];
            semerr("E: Character '$C' in Shift-JIS constant cannot be represented as a single character in $C",
                   sjis_text(unit, text), target_text(target_code));
            return 0;
        }
        return 1;
    }
    case CD_UCS2:
        if (unit >= HIGH_SURROGATE_FIRST && unit <= HIGH_SURROGATE_LAST) {
            semerr("E: Cannot convert surrogate pair from UCS-2 constant to anything else");
            return 0;
        }
        *c = unit >= LOW_SURROGATE_FIRST && unit <= LOW_SURROGATE_LAST ? REPLACEMENT : unit;
        return 1;
    default: *c = unit; return 1;
    }
}

// The target unit of a code point; 0 after an error.
int unit_of(uint32_t c, uint32_t target_code, uint32_t *unit)
{
    bool unrepresentable = false;
    switch (target_code) {
    case CD_CHARACTER: *unit = c & 0xff; unrepresentable = c > 0xff && c != REPLACEMENT; break;
    case CD_JIS:
        *unit = __ZUNf90_ucs4_to_sjis2(int32_t(c));
        unrepresentable = *unit == QUESTION_MARK && c != QUESTION_MARK && c != REPLACEMENT;
        break;
    case CD_UCS2: *unit = c & 0xffff; unrepresentable = c >= FIRST_BEYOND_UCS2; break;
    default: *unit = c; break;
    }
    if (unrepresentable) {
        semerr("E: Cannot represent ISO 10646 character $I in $C", int32_t(c), target_text(target_code));
        return 0;
    }
    return 1;
}

} // namespace

int constant_character_length(int64_t word, int32_t *length)
{
    *length = int32_t(word);
    if (word >= 0) return word <= INT32_MAX ? 1 : 0;
    if (!len_is_expression(word)) return 0;
    const Inode e = expression_of(word);
    const Tree_node *n = tree_node(e);
    if (n->type != DT_INTEGER || n->rank != 0 || (n->flags & NODE_FLAG_CONSTANT) == 0 ||
        (n->flags & (NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER)) != 0)
        return 0;
    const int64_t v = get_iscalar(e);
    if (v < 0 || v > INT32_MAX) return 0;
    *length = int32_t(v);
    return 1;
}

int new_convert_chars(Inode node, void *destination, int32_t target_length, uint32_t target_code)
{
    const Tree_node *n = tree_node(node);
    int32_t source_length, length;
    if (!constant_character_length(int32_t(n->length), &source_length) ||
        !constant_character_length(target_length, &length)) {
        display_error_message(MC_ERROR, LENGTH_ERROR);
        return 0;
    }
    const int64_t count = n->rank != 0 ? nelts_from_shape(n->shape) : 1;
    if (count <= 0 || length == 0) return 1;
    const uint32_t source_code = n->cdtype;
    const auto *s = static_cast<const unsigned char *>(source_length != 0 ? get_valuep(node) : nullptr);
    const int ss = int(cdtype_size(source_code, n->kind));
    const int ts = int(cdtype_size(target_code, uint32_t(find_kind(target_code))));
    auto *d = static_cast<unsigned char *>(destination);
    const int32_t m = source_length < length ? source_length : length;
    for (int64_t e = 0; e < count; ++e) {
        if (source_code == target_code) {
            if (m > 0) std::memcpy(d, s, size_t(m) * size_t(ss));
        } else {
            for (int32_t k = 0; k < m; ++k) {
                uint32_t c, unit;
                if (!code_point_of(read_unit(s + size_t(k) * ss, ss), source_code, target_code, &c)) return 0;
                if (!unit_of(c, target_code, &unit)) return 0;
                write_unit(d + size_t(k) * ts, ts, unit);
            }
        }
        for (int32_t k = m; k < length; ++k) write_unit(d + size_t(k) * ts, ts, BLANK);
        d += size_t(length) * ts;
        if (s) s += size_t(source_length) * ss;
    }
    return 1;
}

int convert_chars(const void *source, int32_t source_length, void *destination, int32_t target_length)
{
    int32_t ls, lt;
    if (!constant_character_length(source_length, &ls) || !constant_character_length(target_length, &lt)) {
        display_error_message(MC_ERROR, LENGTH_ERROR);
        return 0;
    }
    const int32_t m = ls < lt ? ls : lt;
    if (m > 0) std::memcpy(destination, source, size_t(m));
    if (lt > m) std::memset(static_cast<char *>(destination) + m, int(BLANK), size_t(lt - m));
    return 1;
}

int array_convert_chars(Inode node, void *destination, int32_t target_length)
{
    const Tree_node *n = tree_node(node);
    int32_t ls = int32_t(n->length), lt = target_length;
    constant_character_length(ls, &ls);
    constant_character_length(lt, &lt);
    const int64_t count = nelts_from_shape(n->shape);
    if (lt == 0 || count <= 0) return 1;
    const char *s = static_cast<const char *>(ls > 0 ? get_valuep(node) : nullptr);
    char *d = static_cast<char *>(destination);
    for (int64_t e = 0; e < count; ++e) {
        if (!convert_chars(s, ls, d, lt)) return 0;
        if (lt > 0) d += lt;
        if (s && ls > 0) s += ls;
    }
    return 1;
}
