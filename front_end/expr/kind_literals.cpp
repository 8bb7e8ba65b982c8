// Literals with a kind suffix (node type 214: the literal leaf, then the
// kind, an integer literal or a named constant): the kind is checked, the
// literal's value checked or read again at the kind's precision, and a
// character literal of a non-default kind converted from the bytes of the
// source encoding to the kind's character codes.
//
// A single or half literal is read as a double and rounded again (the half
// through single precision): 1.00000005960464477539062500001_4 is 1.0.
#include <cfloat>

#include "arith/half_convert.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/function_support.h"
#include "expr/literals.h"
#include "expr/operands.h"
#include "expr/operators.h"
#include "types/kinds.h"
#include "types/literals.h"
#include "types/type_descriptions.h"
#include "types/value_copy.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

// Evaluates a literal with a kind suffix, starting at ev_kindof, which validates the kind, maps
// type and kind to a cdtype, stamps the node with it and then switches on it. Integers reuse the
// value already on the leaf, reals are read again from their text, and wide characters are counted
// first and then written to a new buffer by the decoder for the source encoding. The node is
// marked constant last, and only when its value was accepted.
bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

int integer_width(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return 8;
    case CD_INTEGER2: return 16;
    case CD_INTEGER4: return 32;
    default: return 64;
    }
}

// The literal's 64-bit value in a kind of `width` bits: 1 when it fits;
// 2 when it is 2**(w-1) (for 64 bits the wrapped -2**63), which only its
// negation can hold; 0 otherwise.
int integer_fit(int64_t v, int width)
{
    // A value of 2**63 or more has wrapped to a negative number in v. Only INT64_MIN is exactly
    // 2**63; other negative values are too large even for a negation.
    if (width == 64) return v >= 0 ? 1 : v == INT64_MIN ? 2 : 0;
    const int64_t half = int64_t(1) << (width - 1);
    // For width 8, half is 128: 127 gives 1, 128 gives 2 and 129 gives 0.
    if (v >= -half && v < half) return 1;
    return v == half ? 2 : 0;
}

int integer_kind_value(Inode node, Inode literal, Stringptr text, Inode kind, uint32_t cdtype)
{
    const int64_t v = get_iscalar(literal);
    const int fit = integer_fit(v, integer_width(cdtype));
    // The parent decides whether 2**(w-1) is allowed: 128_1 under a unary minus gets the extension
    // message and is stored as 128, still without its sign. Without the minus it falls to the next
    // branch and is refused, since fit is not 1.
    if (fit == 2 && UP(node) != 0 && tree_node(UP(node))->ntype == N_UMINUS) {
        display_error_message(MC_EXTENSION_ZUN, 4608, text, kindspec(kind), text);
    } else if (fit != 1) {
        display_error_message(MC_ERROR, 3174, text, kindspec(kind));
        return 0;
    }
    store_iscalar(node, v);
    return 1;
}

// The REAL kinds: the text read again; the value stored for the node and
// for the literal leaf.
int real_kind_value(Inode node, Inode literal, Stringptr text, uint32_t cdtype)
{
    // The pair is read directly from the text; going through one double would lose the digits held
    // in lo.
    if (cdtype == CD_DDREAL) {
        DDReal dd;
        if (!evaldd(text, &dd)) return 0;
        store_ddscalar(node, dd.hi, dd.lo);
        store_ddscalar(literal, dd.hi, dd.lo);
        return 1;
    }
    double d;
    if (!evald(text, &d)) return 0;
    if (cdtype == CD_REAL8) {
        store_dscalar(node, d);
        store_dscalar(literal, d);
        return 1;
    }
    if (cdtype == CD_REAL4) {
        // Tested before the narrowing below, because converting a double outside the range of
        // float is undefined in C++.
        if (d >= ftoobig_value) {
            display_error_message(MC_ERROR, 3023, text);
            return 0;
        }
        const float f = float(d);
        // A nonzero text that rounds to zero, such as 1E-50_4, is warned about and still stored as
        // 0.0. A value such as 1E-40_4 stays nonzero but lies below FLT_MIN, and is reported only
        // if Warn_subnormal is set.
        if (f == 0.0f && d != 0.0) display_error_message(MC_WARNING, 3024, text);
        else if (Warn_subnormal && f > 0.0f && f < FLT_MIN) display_error_message(MC_WARNING, 3032, text);
        store_fscalar(node, f);
        store_fscalar(literal, f);
        return 1;
    }
    float h = 0.0f;
    // Only half precision is left here. Subnormal and underflowed results are kept in h and stored
    // after the switch; overflow returns before either node receives a value.
    switch (convert_double_to_HReal_as_float(&h, d)) {
    case ST_NORMAL: break;
    case ST_SUBNORMAL:
        if (Warn_subnormal) display_error_message(MC_WARNING, 5336, text);
        break;
    case ST_UNDERFLOW: display_error_message(MC_WARNING, 5335, text); break;
    case ST_OVERFLOW: display_error_message(MC_ERROR, 5337, text); return 0;
    default: semerr("P: Unexpected failure converting half-precision literal"); return 0;
    }
    store_hscalar(node, h);
    store_hscalar(literal, h);
    return 1;
}

// Shift_JIS: a lead byte starts a character of two bytes.
bool sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); }

// The input shared by the three decoders. They stop at whichever runs out first, the bytes to read
// or the count to write, so count must not exceed the units allocated for the buffer.
struct Conversion {
    const unsigned char *text;
    int32_t bytes;
    int32_t count;      // characters (UCS_2: code units) to write
    uint32_t cdtype;
    int32_t kind;
    Inode kind_node;  // the kind specifier, whose text the messages show
};

const char *kind_description(const Conversion &c) { return describe_type_kind(DT_CHARACTER, c.kind, int32_t(c.cdtype)); }

// The element width must agree with the unit size used for the allocation in character_kind_value.
// For the two-byte kinds the upper half of value is dropped, so UCS_2 callers replace or split
// codes above 0xffff first.
void put_unit(void *buffer, int32_t i, uint32_t cdtype, uint32_t value)
{
    if (cdtype == CD_UCS4) static_cast<uint32_t *>(buffer)[i] = value;
    else static_cast<uint16_t *>(buffer)[i] = uint16_t(value);
}

void from_shift_jis(const Conversion &c, void *buffer)
{
    int32_t at = 0;
    for (int32_t i = 0; i < c.count && at < c.bytes; ++i) {
        const unsigned char lead = c.text[at];
        // A lead byte at the very end has no partner and is taken as a single character, which
        // keeps the read inside the text. The bytes 0x82 0xA0 give the code 0x82A0.
        const bool two = sjis_lead(lead) && at + 1 < c.bytes;
        const uint32_t code = two ? lead * 256u + c.text[at + 1] : lead;
        const char source[3] = {char(lead), two ? char(c.text[at + 1]) : '\0', '\0'};
        at += two ? 2 : 1;
        // The JIS kind holds Shift_JIS codes themselves, so no mapping is needed.
        if (c.cdtype == CD_JIS) {
            put_unit(buffer, i, c.cdtype, code);
            continue;
        }
        uint32_t ucs = __ZUNf90_sjis2_to_ucs4(code, nullptr);
        // UCS_2 has no surrogate pairs on this path: a code beyond 16 bits is reported and
        // replaced by 0xfffd, the Unicode replacement character, and conversion continues.
        if (c.cdtype == CD_UCS2 && (ucs > 0xffff || ucs == 0xfffd)) {
            semerr("E: Character '$C' in Shift-JIS literal cannot be represented in $C", source,
                   strptr_to_charp(kindspec(c.kind_node)));
            ucs = 0xfffd;
        }
        put_unit(buffer, i, c.cdtype, ucs);
    }
}

void from_utf8(const Conversion &c, void *buffer)
{
    int32_t at = 0;
    // The loop header does not advance i, because one decoded character may fill two UCS_2 units.
    for (int32_t i = 0; i < c.count && at < c.bytes;) {
        uint32_t code = 0;
        at += decode_single_ucs4_char_from_utf8(c.text + at, &code);
        if (c.cdtype == CD_JIS) {
            uint32_t s = __ZUNf90_ucs4_to_sjis2(int32_t(code));
            // A '?' from the mapping stands for a character without a Shift_JIS code, so a '?'
            // that was in the source must be excepted.
            if (s == '?' && code != '?')
                semerr("E: Character (Unicode value $V) in UTF-8 literal cannot be represented in $C", int64_t(code),
                       kind_description(c));
            put_unit(buffer, i++, c.cdtype, s);
        } else if (c.cdtype == CD_UCS2 && code > 0xffff) {
            // Splits the code into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
            // bits 0x3D give 0xD83D, and the low ten bits 0x200 give 0xDE00.
            put_unit(buffer, i++, c.cdtype, 0xd800 + ((code - 0x10000) >> 10));
            if (i < c.count) put_unit(buffer, i++, c.cdtype, 0xdc00 + (code & 0x3ff));
        } else {
            put_unit(buffer, i++, c.cdtype, code);
        }
    }
}

void from_latin1(const Conversion &c, void *buffer)
{
    for (int32_t i = 0; i < c.count && i < c.bytes; ++i) {
        const uint32_t byte = c.text[i];
        // Latin-1 bytes equal their Unicode code points, so UCS_2 and UCS_4 take them unchanged.
        if (c.cdtype != CD_JIS) {
            put_unit(buffer, i, c.cdtype, byte);
            continue;
        }
        uint32_t s = __ZUNf90_ucs4_to_sjis2(int32_t(byte));
        if (s == '?' && byte != '?')
            semerr("E: Character (code decimal $I) in ISO Latin-1 literal cannot be represented in $C",
                   int32_t(byte), kind_description(c));
        put_unit(buffer, i, c.cdtype, s);
    }
}

// JIS, UCS_2 and UCS_4: the characters counted in the source encoding,
// then converted; the node's length becomes the count.
int character_kind_value(Inode node, Inode literal, uint32_t cdtype, int32_t kind, Inode kind_node)
{
    const int32_t bytes = int32_t(tree_node(literal)->length);
    // An empty literal needs no buffer; the node already has length 0 from ev_kindof.
    if (bytes == 0) return 1;
    const auto *text = static_cast<const unsigned char *>(get_valuep(literal));
    // The count depends on the target kind as well, since UCS_2 counts code units. It sizes the
    // buffer and limits the decoder.
    const int32_t n = encoding_chrlen(text, bytes, cdtype);
    if (n < 0) return 0;
    const size_t unit = cdtype == CD_UCS4 ? 4 : 2;
    void *buffer = malloc90(size_t(n) * unit + unit);
    Conversion c{text, bytes, n, cdtype, kind, kind_node};
    if (encoding_option == 0 || encoding_option == 1) from_shift_jis(c, buffer);
    else if (encoding_option == 2) from_utf8(c, buffer);
    else from_latin1(c, buffer);
    store_valuep(node, buffer);
    tree_node(node)->length = uint32_t(n);
    return 1;
}

} // namespace

int ev_kindof(Inode node)
{
    Inode literal = first_daughter_of(node);
    Inode kind = NEXT(literal);
    const Tree_node *l = tree_node(literal);
    // A real literal leaf is recognised by its node type, and its own type field is not consulted.
    const uint32_t type = l->ntype == N_REAL_LITERAL ? uint32_t(DT_REAL) : l->type;
    if (!flag(kind, NODE_FLAG_CONSTANT)) {
        display_error_message(MC_ERROR, 3171);
        return 0;
    }
    // The stored value is required too, as get_iscalar reads it next.
    if (tree_node(kind)->type != DT_INTEGER || tree_node(kind)->rank != 0 || !value_exists(kind)) {
        display_error_message(MC_ERROR, 3172);
        return 0;
    }
    const int64_t k = get_iscalar(kind);
    // The full 64-bit kind is checked before it is narrowed to 32 bits for resolve_kind.
    if (!check_kind(int32_t(type), k)) return 0;
    const uint32_t cdtype = resolve_kind(type, int32_t(k));
    set_operation_result(node, cdtype, type, uint32_t(k), l->length, 0, 0);
    // A real leaf also receives the new value, so its type and kind must change along with the
    // node's.
    if (type == DT_REAL) set_operation_result(literal, cdtype, type, uint32_t(k), l->length, 0, 0);
    const Stringptr text = Stringptr(SYMPTR(literal));
    int ok = 1;
    switch (cdtype) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        ok = integer_kind_value(node, literal, text, kind, cdtype);
        break;
    case CD_LOGICAL1: case CD_LOGICAL2: case CD_LOGICAL4: case CD_LOGICAL8:
        store_iscalar(node, get_iscalar(literal));
        break;
    case CD_REAL4: case CD_REAL8: case CD_DDREAL: case CD_HREAL:
        ok = real_kind_value(node, literal, text, cdtype);
        if (ok) mark_constant(literal);
        break;
    case CD_CHARACTER:
        // An empty literal has no characters to copy.
        if (l->length != 0) node_copy_value(literal, node);
        break;
    case CD_JIS: case CD_UCS2: case CD_UCS4:
        ok = character_kind_value(node, literal, cdtype, int32_t(k), kind);
        break;
    default:
        semerr("P: ev_kindof unknown data type");
        return 0;
    }
    // On failure the node keeps its new type and kind but is not marked constant.
    if (!ok) return 0;
    mark_constant(node);
    return 1;
}
