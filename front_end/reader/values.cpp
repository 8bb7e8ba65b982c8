// Constant values of named constants and component default values, read
// into a value node and the value store.
//
// An array value is collected element by element into a growing buffer,
// so that a size word the file's lines do not back makes no allocation of
// its own; the size times the element size is checked for overflow and
// against the declared extents first.  The whole buffer then goes to the
// value store, which owns it.
#include <bit>
#include <cstring>
#include <vector>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "reader/format_bits.h"
#include "reader/records.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

// The largest value image read from a file.
constexpr int64_t MAX_VALUE_BYTES = int64_t(1) << 30;

// Lowest byte first, whatever the host's order: 0x1234 with n = 2 appends 34 then 12. Bits above
// the n bytes are dropped, so a negative number keeps its two's complement form at the narrower
// width.
void put_bytes(std::vector<uint8_t> &out, uint64_t value, int n)
{
    for (int k = 0; k < n; ++k) out.push_back(uint8_t(value >> (8 * k)));
}

// Only the last of the n words is read as the field that ends the line.
void put_words(std::vector<uint8_t> &out, Info_file &f, int n)
{
    for (int k = 0; k < n; ++k) put_bytes(out, readhex(f, k == n - 1), 4);
}

// The low word comes first in the file: lo = 0 and hi = 0x3FF00000 give 1.0.
double double_of(uint32_t lo, uint32_t hi) { return std::bit_cast<double>(uint64_t(hi) << 32 | lo); }
float float_of(uint32_t bits) { return std::bit_cast<float>(bits); }

bool is_char_code(uint32_t c) { return is_character_cdtype(c) || c == CD_CHARACTER_24; }

// Six bits from a printable character of codes 32 to 95.
uint32_t sixbits(Info_file &f)
{
    int c = take_char(f);
    // The accepted range maps to 0 through 63: a blank gives 0, an underscore 63.
    if (c < 32 || c > 95) report_format_error(f, nullptr);
    return uint32_t(c - 32);
}

// One element of an intrinsic type other than CHARACTER into the buffer,
// in its element format; false for a cdtype without one.
bool read_element(Info_file &f, uint32_t cdtype, std::vector<uint8_t> &out)
{
    // Types of equal width share a case because only the word count matters here. An unlisted
    // cdtype returns before any input is taken, leaving the report to load_value.
    switch (cdtype) {
    case CD_INTEGER1: case CD_LOGICAL1: put_bytes(out, uint64_t(read_Long_look(f, nullptr)), 1); return true;
    case CD_INTEGER2: case CD_LOGICAL2: put_bytes(out, uint64_t(read_Long_look(f, nullptr)), 2); return true;
    case CD_INTEGER4: case CD_LOGICAL4: put_bytes(out, uint64_t(read_Long_look(f, nullptr)), 4); return true;
    case CD_INTEGER8: case CD_LOGICAL8: put_bytes(out, uint64_t(read_Long_look(f, nullptr)), 8); return true;
    case CD_REAL4: put_words(out, f, 1); return true;
    case CD_REAL8: case CD_COMPLEX4: put_words(out, f, 2); return true;
    case CD_COMPLEX8: case CD_DDREAL: put_words(out, f, 4); return true;
    case CD_DDCOMPLEX: put_words(out, f, 8); return true;
    // One field is read but only its low two bytes are kept, whereas CD_HCOMPLEX packs both halves
    // into one four-byte word.
    case CD_HREAL: put_bytes(out, readhex(f, 1), 2); return true;
    case CD_HCOMPLEX: put_words(out, f, 1); return true;
    default: return false;
    }
}

// A scalar of an intrinsic type other than CHARACTER into the value store.
bool store_scalar(Info_file &f, Inode node, uint32_t cdtype)
{
    // Eight words are needed by CD_DDCOMPLEX, the widest case.
    uint32_t w[8];
    switch (cdtype) {
    case CD_INTEGER1: case CD_LOGICAL1: case CD_INTEGER2: case CD_LOGICAL2:
    case CD_INTEGER4: case CD_LOGICAL4: case CD_INTEGER8: case CD_LOGICAL8:
        store_iscalar(node, read_Long_look(f, nullptr));
        return true;
    case CD_REAL4: store_fscalar(node, float_of(readhex(f, 1))); return true;
    case CD_REAL8:
        // The comma operator fixes the order of the two reads. As arguments of double_of the calls
        // could run in either order and swap the halves.
        w[0] = readhex(f, 0), w[1] = readhex(f, 1);
        store_dscalar(node, double_of(w[0], w[1]));
        return true;
    case CD_COMPLEX4:
        w[0] = readhex(f, 0), w[1] = readhex(f, 1);
        store_cscalar(node, Complex{float_of(w[0]), float_of(w[1])});
        return true;
    case CD_COMPLEX8:
        for (int k = 0; k < 4; ++k) w[k] = readhex(f, k == 3);
        store_dcscalar(node, double_of(w[0], w[1]), double_of(w[2], w[3]));
        return true;
    case CD_DDREAL:
        for (int k = 0; k < 4; ++k) w[k] = readhex(f, k == 3);
        store_ddscalar(node, double_of(w[0], w[1]), double_of(w[2], w[3]));
        return true;
    case CD_DDCOMPLEX:
        load_256bit_from_words(w, f);
        store_ddcscalar(node, DDComplex{{double_of(w[0], w[1]), double_of(w[2], w[3])},
                                        {double_of(w[4], w[5]), double_of(w[6], w[7])}});
        return true;
    case CD_HREAL: store_hscalar(node, __ZUNf90_HReal_to_float(readhex(f, 1) & 0xFFFFu)); return true;
    case CD_HCOMPLEX: store_hcscalar(node, readhex(f, 1)); return true;
    default: return false;
    }
}

// A derived-type value: one hexadecimal field per byte, the last ending
// the line (a newline alone for size 0).
void read_derived_bytes(Info_file &f, int64_t size, std::vector<uint8_t> &out)
{
    // The loop below would read nothing for size 0 and leave the newline to be taken as the start
    // of the next record.
    if (size == 0) {
        if (take_char(f) != '\n') report_format_error(f, nullptr);
        return;
    }
    for (int64_t k = 0; k < size; ++k) {
        uint32_t b = readhex(f, k == size - 1);
        // Checked before the cast, which would silently turn 1FF into FF.
        if (b > 0xFFu) report_format_error(f, "load_value byte");
        out.push_back(uint8_t(b));
    }
}

// The element count the declared constant bounds give, or -1.
int64_t declared_elements(const arrayinfo *ai)
{
    int64_t n = 1;
    for (int d = 0; d < ai->rank; ++d) {
        const Dimension_entry &dim = ai->dims[d];
        if (dim.lower_kind != BOUND_CONSTANT || dim.upper_kind != BOUND_CONSTANT) return -1;
        // Bounds 2:5 give 4 elements; an upper bound below the lower, as in 5:4, gives 0 and makes
        // the whole count 0.
        int64_t extent = dim.upper >= dim.lower ? dim.upper - dim.lower + 1 : 0;
        // Tested by division before multiplying, so n itself cannot overflow; the zero test keeps
        // the division valid. The -1 makes load_value skip its comparison with the declared count.
        if (extent != 0 && n > INT64_MAX / extent) return -1;
        n *= extent;
    }
    return n;
}

// A vector cannot give its storage away, so the bytes move to a block the value store can own. An
// empty vector still gets a one-byte block, and the copy is skipped because its data pointer may
// be null.
void *owned_copy(const std::vector<uint8_t> &bytes)
{
    void *p = malloc90(bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

} // namespace

// The marker character selects the encoding, and each encoding is accepted only for its character
// size. The count is in characters, so the buffer must hold count times cdtype_size bytes. The
// closing newline is consumed too, even when count is 0.
void read_char_value(Info_file &f, uint8_t *buffer, int64_t count, uint32_t cdtype)
{
    int marker = take_char(f);
    int64_t size = cdtype_size(cdtype, 0);
    if (marker == ' ') {
        if (cdtype != CD_CHARACTER) report_format_error(f, nullptr);
        for (int64_t k = 0; k < count; ++k) buffer[k] = uint8_t(take_char(f));
    } else if (marker == ':') {
        if (size != 1) report_format_error(f, nullptr);
        for (int64_t k = 0; k < count; ++k) {
            int hi = take_char(f), lo = take_char(f);
            auto hex = [&](int c) {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                report_format_error(f, nullptr);
            };
            buffer[k] = uint8_t(hex(hi) * 16 + hex(lo));
        }
    } else if (marker == '?') {
        if (size != 2) report_format_error(f, nullptr);
        for (int64_t k = 0; k < count; ++k) {
            // Three characters carry 18 bits, lowest six first, in separate statements so that the
            // reads stay in order. The characters "!! " give 1 + 64 + 0 = 65; the top two bits are
            // dropped by the cast.
            uint32_t v = sixbits(f);
            v |= sixbits(f) << 6;
            v |= sixbits(f) << 12;
            uint16_t ch = uint16_t(v);
            // Copied bytewise because the buffer need not be aligned for a 16-bit store.
            std::memcpy(buffer + 2 * k, &ch, 2);
        }
    } else if (marker == '!') {
        if (size != 4) report_format_error(f, nullptr);
        for (int64_t k = 0; k < count; ++k) {
            // Six characters carry 36 bits, so the sum needs 64 bits until the cast keeps the low
            // 32.
            uint64_t v = 0;
            for (int d = 0; d < 6; ++d) v |= uint64_t(sixbits(f)) << (6 * d);
            uint32_t ch = uint32_t(v);
            std::memcpy(buffer + 4 * k, &ch, 4);
        }
    } else {
        report_format_error(f, nullptr);
    }
    if (take_char(f) != '\n') report_format_error(f, nullptr);
}

Inode load_value(Info_file &f, Symbol *s)
{
    const bool array = s->ai != nullptr;
    const bool pointer = (s->flags & ATTR_POINTER) || (s->eeflags & EEATTR_PROC_POINTER);
    // An empty non-pointer array has no '=' and no value text; nothing is read for it, and it
    // leaves below with just a shape.
    if (!(array && s->ai->size == 0 && !pointer)) expect_char(f, '=', "load_value: expected '='");
    Inode node = PT_create(0, 0);
    SET_TYPE_INFO(node, s->cdtype, s->type, uint32_t(s->kind), uint32_t(s->len),
                  array ? s->ai->rank : 0);
    Tree_node *p = tree_node(node);
    p->flags = NODE_FLAG_CONSTANT;

    if (pointer) {
        p->flags |= NODE_FLAG_NULL_POINTER;
        int c = take_char(f);
        if (c == '>' && s->sclass == S_COMPONENT && (s->flags & ATTR_POINTER)) {
            // The loaded target tree is returned in place of the constant node, so node and p must
            // not be used after this.
            PT_delete(node);
            expect_char(f, ' ', "load_value: expected ' '");
            Inode target = load_expr(f);
            expect_char(f, '\n', "load_value: expected eoln");
            return target;
        }
        if (c != ' ') report_format_error(f, "load_value: expected ' '");
        read_word(f);
        if (!keyword_is("NULL")) report_format_error(f, "load_value: expected NULL");
        store_valuep(node, nullptr);
        expect_char(f, '\n', "load_value: expected eoln");
        return node;
    }

    // Pointers have already returned, so their type is not tested. The element sizes computed
    // below rely on this check.
    if (!sized_entity(s)) report_format_error(f, "load_value cdtype");
    if (array) {
        int64_t size = s->ai->size;
        int64_t declared = declared_elements(s->ai);
        // With bounds 2:5 a size of 4 passes and 5 is rejected; a declared count of -1 leaves only
        // the sign test.
        if (size < 0 || (declared >= 0 && size != declared)) report_format_error(f, "load_value size");
        p->shape = shapeptr_from_symbol(s);
        if (size == 0) return node;
        int64_t element = array_element_size(s);
        // Dividing the limit avoids overflowing the product: with 8-byte elements at most
        // 134217728 are accepted. A zero element size skips the division.
        if (element < 0 || (element != 0 && size > MAX_VALUE_BYTES / element))
            report_format_error(f, "load_value size");
        std::vector<uint8_t> bytes;
        for (int64_t k = 0; k < size; ++k) {
            // The '=' of the first element was taken at the top of the function.
            if (k > 0) expect_char(f, '=', "load_value: expected '='");
            size_t before = bytes.size();
            if (is_char_code(s->cdtype)) {
                // Room is made before data() is called, since growing the vector may move its
                // bytes.
                bytes.resize(before + size_t(element));
                read_char_value(f, bytes.data() + before, s->len, s->cdtype);
            } else if (is_derived_type_code(s->cdtype)) {
                read_derived_bytes(f, element, bytes);
            } else if (!read_element(f, s->cdtype, bytes)) {
                report_format_error(f, "load_value cdtype");
            }
            // Pads or trims to the element size, so that element k starts at k times that size in
            // the stored image.
            bytes.resize(before + size_t(element));
        }
        store_valuep(node, owned_copy(bytes));
        return node;
    }

    if (is_char_code(s->cdtype)) {
        int64_t element = array_element_size(s);
        if (element < 0 || element > MAX_VALUE_BYTES) report_format_error(f, "load_value size");
        std::vector<uint8_t> bytes(static_cast<size_t>(element));
        read_char_value(f, bytes.data(), s->len, s->cdtype);
        // A zero-length CHARACTER scalar is stored as a null pointer, unlike an empty derived-type
        // value, which gets a one-byte block.
        store_valuep(node, element == 0 ? nullptr : owned_copy(bytes));
        return node;
    }
    if (is_derived_type_code(s->cdtype)) {
        int64_t element = array_element_size(s);
        if (element < 0 || element > MAX_VALUE_BYTES) report_format_error(f, "load_value size");
        std::vector<uint8_t> bytes;
        read_derived_bytes(f, element, bytes);
        store_valuep(node, owned_copy(bytes));
        return node;
    }
    // What remains is neither CHARACTER nor derived; a cdtype that store_scalar does not list is a
    // format error.
    if (!store_scalar(f, node, s->cdtype)) report_format_error(f, nullptr);
    return node;
}
