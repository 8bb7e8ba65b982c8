// Literal constant leaves, the omitted operand and the label leaf; and the
// character counts of literals in the source encoding.
//
// Every literal that succeeds is a constant scalar: its text is turned into
// a value in the value store (a character or Hollerith literal's value is
// the interned text itself, shared with the string table), and the leaf is
// given the type of the literal.  A literal under a kind suffix (node type
// 214) is only prepared here: an integer literal is held as INTEGER of 8
// bytes, a real literal is typed and left unconverted, and the suffix is
// applied where the 214 node is evaluated.
//
// A BOZ literal is typed by its digit count: at most 8 hexadecimal digits
// (Z, or the lower-case x), 10 octal (O, or o) or 32 binary (B) are the
// default INTEGER, with the value's low 32 bits sign-extended; more are
// INTEGER of 8 bytes.  The limit goes with the base, whichever letter
// names it, so that x'123456789' and Z'123456789' are the same value.
//
// Literal texts read from information files can be anything; a logical
// literal that is neither .TRUE. nor .FALSE., and a BOZ literal without a
// base letter, are errors rather than internal errors.
#include "expr/literals.h"

#include <cfloat>
#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "expr/leaf_handlers.h"
#include "expr/tree_queries.h"
#include "symbols/intrinsic_names.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/literals.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

constexpr int64_t INT32_LIMIT = int64_t(1) << 31;

int integer_literal(Leaf &l, Stringptr text, uint32_t parent)
{
    int64_t v;
    if (!evali_s(text, &v)) return 0;
    l.cdtype = parent == N_KIND_LITERAL ? uint32_t(CD_INTEGER8) : uint32_t(default_integer);
    if (l.cdtype == CD_INTEGER4) {
        if (v == INT32_LIMIT && parent == N_UMINUS) {
            display_error_message(MC_EXTENSION_ZUN, 4607, text, -v);
        } else if (int64_t(int32_t(v)) != v) {
            display_error_message(MC_ERROR, 3022, text);
            return 0;
        }
    } else if (parent != N_KIND_LITERAL && v < 0) {
        if (v != INT64_MIN || parent != N_UMINUS) {
            display_error_message(MC_ERROR, 3022, text);
            return 0;
        }
        display_error_message(MC_EXTENSION_ZUN, 4607, text, v);
    }
    store_iscalar(l.node, v);
    return literal_epilogue(l);
}

int logical_literal(Leaf &l, Stringptr text)
{
    int32_t v = evall(text);
    if (v < 0) {
        semerr("E: Invalid logical constant $T", text);
        return 0;
    }
    l.cdtype = uint32_t(default_logical);
    store_iscalar(l.node, v);
    return literal_epilogue(l);
}

int real_literal(Leaf &l, Stringptr text, uint32_t parent)
{
    l.cdtype = uint32_t(default_real);
    if (parent == N_KIND_LITERAL) return literal_epilogue(l);
    if (default_real == CD_DDREAL) {
        DDReal dd;
        if (!evaldd(text, &dd)) return 0;
        store_ddscalar(l.node, dd.hi, dd.lo);
        return literal_epilogue(l);
    }
    double d;
    if (!evald(text, &d)) return 0;
    if (default_real == CD_REAL8) {
        l.kind = find_kind(CD_REAL8);
        store_dscalar(l.node, d);
        return literal_epilogue(l);
    }
    if (d >= ftoobig_value) {
        display_error_message(MC_ERROR, 3023, text);
        return 0;
    }
    float f = float(d);
    if (f == 0.0f && d != 0.0) display_error_message(MC_WARNING, 3024, text);
    else if (Warn_subnormal && f > 0.0f && f < FLT_MIN) display_error_message(MC_WARNING, 3032, text);
    store_fscalar(l.node, f);
    return literal_epilogue(l);
}

int double_literal(Leaf &l, Stringptr text)
{
    l.cdtype = uint32_t(default_double);
    if (default_double == CD_REAL8) {
        double d;
        if (!evald(text, &d)) return 0;
        store_dscalar(l.node, d);
    } else if (default_double == CD_DDREAL) {
        DDReal dd;
        if (!evaldd(text, &dd)) return 0;
        store_ddscalar(l.node, dd.hi, dd.lo);
    } else {
        Panic("Bad cdtype");
    }
    return literal_epilogue(l);
}

// The node a literal argument stands under: its parent, or the parent of
// the keyword argument it is the value of; 0 when there is none.
Inode argument_context(Inode leaf)
{
    Inode p = UP(leaf);
    if (p != 0 && tree_node(p)->ntype == N_KEYWORD_ARGUMENT) p = UP(p);
    return p;
}

int character_literal(Leaf &l, Stringptr text, bool hollerith)
{
    if (hollerith) {
        Inode p = argument_context(l.node);
        uint32_t t = p == 0 ? 0 : tree_node(p)->ntype;
        if (t != N_CALL && t != N_FUNCTION_REFERENCE && t != N_DATA_VALUE && t != N_DATA_REPEATED_VALUE) {
            display_error_message(MC_ERROR, 5042);
            return 0;
        }
    }
    l.cdtype = CD_CHARACTER;
    l.length = 0;
    if (text != 0) {
        const char *p;
        int32_t n;
        evalc(text, &p, &n);
        l.length = n;
        store_valuep_borrowed(l.node, const_cast<char *>(p));
    }
    return literal_epilogue(l);
}

// The intrinsics a BOZ literal may be an argument of without a message,
// and those it is an extension to pass one to.
constexpr int32_t bit_intrinsics[] = {GENERIC_IAND,  GENERIC_IEOR,    GENERIC_IOR,     GENERIC_BGE,
                                      GENERIC_BGT,   GENERIC_BLE,     GENERIC_BLT,     GENERIC_DSHIFTL,
                                      GENERIC_DSHIFTR, GENERIC_MERGE_BITS};
constexpr int32_t conversion_intrinsics[] = {GENERIC_CMPLX, GENERIC_DBLE, GENERIC_INT, GENERIC_REAL};

template <size_t N>
bool among(const int32_t (&table)[N], int32_t v)
{
    for (int32_t x : table)
        if (x == v) return true;
    return false;
}

// Where a BOZ literal stands: a DATA value, or an argument of the bit
// intrinsics, without a message; an extension elsewhere.
void check_boz_context(Inode leaf)
{
    Inode p = argument_context(leaf);
    if (p == 0) return;
    const Tree_node *pn = tree_node(p);
    Inode f = pn->down > 0 ? Inode(pn->down) : 0;
    if (pn->ntype == N_FUNCTION_REFERENCE && f != 0 && tree_node(f)->ntype == N_NAME) {
        const Symbol *s = symptr_to_symbolptr(SYMPTR(f));
        if (s->sclass == S_GENERIC) return;
        if (is_intrinsic_proc(s) && among(bit_intrinsics, s->len)) return;
        if (is_intrinsic_proc(s) && among(conversion_intrinsics, s->len))
            display_error_message(MC_EXTENSION_F2003, 4383);
        else
            display_error_message(MC_EXTENSION_ZUN, 4382);
        return;
    }
    if (pn->ntype == N_FUNCTION_REFERENCE_2) return;
    Inode stmt = find_stmt(leaf);
    if (stmt == 0 || tree_node(stmt)->ntype != N_DATA_STMT) display_error_message(MC_EXTENSION_ZUN, 4382);
}

int boz_literal(Leaf &l, Stringptr text)
{
    const char *s = strptr_to_charp(text);
    int32_t limit;
    switch (s[0]) {
    case 'Z': case 'x': limit = 8; break;
    case 'O': case 'o': limit = 10; break;
    case 'B': limit = 32; break;
    default:
        semerr("E: BOZ constant $T has no base letter", text);
        return 0;
    }
    int64_t digits = int64_t(std::strlen(s)) - 1;
    if (digits <= limit) {
        l.cdtype = uint32_t(default_integer);
        l.kind = default_integer_kind;
    } else {
        l.cdtype = CD_INTEGER8;
        l.kind = i64_kind;
    }
    check_boz_context(l.node);
    uint64_t v;
    if (!evalboz(text, &v)) return 0;
    int64_t value = int64_t(v);
    if (l.cdtype == CD_INTEGER4) value = int64_t(int32_t(uint32_t(v)));
    store_iscalar(l.node, value);
    return literal_epilogue(l);
}

} // namespace

int literal_leaf(Leaf &l)
{
    Inode leaf = l.node;
    uint32_t ntype = tree_node(leaf)->ntype;
    uint32_t parent = parent_type(leaf);
    Stringptr text = SYMPTR(leaf);
    l.kind = 0;
    l.length = 0;
    switch (ntype) {
    case N_DF:
        l.type = DT_INTEGER;
        l.cdtype = uint32_t(default_integer);
        return literal_epilogue(l);
    case N_INTEGER_LITERAL:
        l.type = DT_INTEGER;
        return integer_literal(l, text, parent);
    case N_LOGICAL_LITERAL:
        l.type = DT_LOGICAL;
        return logical_literal(l, text);
    case N_REAL_LITERAL:
        l.type = DT_REAL;
        return real_literal(l, text, parent);
    case N_DOUBLE_LITERAL:
        l.type = DT_DOUBLE;
        return double_literal(l, text);
    case N_CHARACTER_LITERAL:
        l.type = DT_CHARACTER;
        return character_literal(l, text, false);
    case N_HOLLERITH:
        l.type = DT_HOLLERITH;
        return character_literal(l, text, true);
    case N_BOZ_LITERAL:
        l.type = DT_BOZ;
        return boz_literal(l, text);
    case N_LABEL_REFERENCE:
        l.type = DT_LABEL;
        l.cdtype = CD_LABEL;
        return literal_epilogue(l);
    default:
        Panic("P: Unrecognised leaf node (type $I)", int32_t(ntype));
    }
}

// ---------------------------------------------------------------------------
// Character counts in the source encoding.

namespace {

bool sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool sjis_invalid_single(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

// Pairs that stand for a character of two code points: allowed for JIS,
// not one UCS_2 or UCS_4 character.
bool sjis_two_code_points(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0x82: return second >= 0xF5 && second <= 0xF9;
    case 0x83: return (second >= 0x97 && second <= 0x9E) || second == 0xF6;
    case 0x86: return second == 0x63 || (second >= 0x67 && second <= 0x6E) || second == 0x85 || second == 0x86;
    default: return false;
    }
}

int32_t shift_jis_chrlen(const unsigned char *text, int32_t count, uint32_t cdtype)
{
    int32_t n = 0;
    unsigned char lead = 0;
    for (int32_t i = 0; i < count; ++i) {
        unsigned char b = text[i];
        if (lead == 0) {
            if (sjis_lead(b)) {
                lead = b;
            } else if (sjis_invalid_single(b)) {
                semerr("E: Invalid character (decimal $I) in Shift-JIS literal", int32_t(b));
                return -1;
            } else {
                ++n;
            }
            continue;
        }
        if (b < 0x40 || b > 0xFC) {
            semerr("E: Invalid second byte (decimal $I) in Shift-JIS literal", int32_t(b));
            return -1;
        }
        if (lead == 0x82 && b >= 0xFA) {
            semerr("E: Shift-JIS character sequence (decimal $I,$I) is reserved", int32_t(lead), int32_t(b));
            return -1;
        }
        if (cdtype != CD_JIS && sjis_two_code_points(lead, b)) {
            const char pair[3] = {char(lead), char(b), '\0'};
            semerr("E: Shift-JIS character '$C' cannot be represented as a single $C value", pair,
                   describe_type_kind(DT_CHARACTER, 0, int32_t(cdtype)));
            return -1;
        }
        lead = 0;
        ++n;
    }
    if (lead != 0) {
        semerr("E: Encoding sequence in Shift-JIS literal is incomplete");
        return -1;
    }
    return n;
}

bool continuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// The length of the well-formed UTF-8 sequence at text[i] (the lead byte
// 0x80 or above), or 0 when it is ill-formed.  The caller has made sure
// that the bytes the lead byte announces are there.
int32_t utf8_sequence(const unsigned char *t)
{
    unsigned char b0 = t[0];
    if (b0 >= 0xC2 && b0 <= 0xDF) return continuation(t[1]) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
        return t[1] >= lo && t[1] <= hi && continuation(t[2]) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
        return t[1] >= lo && t[1] <= hi && continuation(t[2]) && continuation(t[3]) ? 4 : 0;
    }
    return 0;
}

int32_t utf8_chrlen(const unsigned char *text, int32_t count, uint32_t cdtype)
{
    int32_t n = 0;
    for (int32_t i = 0; i < count;) {
        unsigned char b = text[i];
        if (b < 0x80) {
            ++n;
            ++i;
            continue;
        }
        if (i == count - 1 || (i == count - 2 && b > 0xDF) || (i == count - 3 && b >= 0xF0)) {
            semerr("E: Incomplete UTF-8 byte sequence in character literal");
            return -1;
        }
        if (utf8_sequence(text + i) == 0) {
            semerr("E: Ill-formed UTF-8 byte sequence at position $I in character literal", i + 1);
            return -1;
        }
        uint32_t code;
        i += decode_single_ucs4_char_from_utf8(text + i, &code);
        n += cdtype == CD_UCS2 && code > 0xFFFF ? 2 : 1;
    }
    return n;
}

} // namespace

int32_t encoding_chrlen(const unsigned char *text, int32_t count, uint32_t cdtype)
{
    switch (encoding_option) {
    case 0:
    case 1: return shift_jis_chrlen(text, count, cdtype);
    case 2: return utf8_chrlen(text, count, cdtype);
    default: return count;
    }
}

int32_t decode_single_ucs4_char_from_utf8(const unsigned char *b, uint32_t *code)
{
    if (b[0] < 0x80) {
        *code = b[0];
        return 1;
    }
    if (b[0] < 0xE0) {
        *code = (uint32_t(b[0] & 0x1F) << 6) | (b[1] & 0x3F);
        return 2;
    }
    if (b[0] < 0xF0) {
        *code = (uint32_t(b[0] & 0x0F) << 12) | (uint32_t(b[1] & 0x3F) << 6) | (b[2] & 0x3F);
        return 3;
    }
    *code = (uint32_t(b[0] & 0x07) << 18) | (uint32_t(b[1] & 0x3F) << 12) | (uint32_t(b[2] & 0x3F) << 6) |
            (b[3] & 0x3F);
    return 4;
}
