// MAX and MIN whose result is a REAL or CHARACTER array: the scalar
// arguments merged once, then each result element started from that
// merged value (or from A1's element when every argument is an array) and
// compared in place with the element of each array argument; and the
// value readers, comparisons and blank padding that the scalar folders of
// maxmin_fold.cpp share.
//
// Element forms: single and double as themselves, double-double as two
// doubles (high first), half as its 16 binary16 bits, a character element
// as its length in units of 1, 2 or 4 bytes.
#include "intrinsics/array_folding.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "arith/compare.h"
#include "arith/half_convert.h"
#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/maxmin_values.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

constexpr int32_t maxmin_slots = 100;

bool is_character_code(uint32_t code)
{
    return code == CD_CHARACTER || code == CD_CHARACTER_24 || code == CD_JIS || code == CD_UCS2 || code == CD_UCS4;
}

// The width in bytes of one character of the code.
size_t unit_size(uint32_t code)
{
    switch (code) {
    case CD_JIS: case CD_UCS2: return 2;
    case CD_UCS4: return 4;
    default: return 1;
    }
}

// The REAL kinds from the least to the most precise; 0 for any other code.
int precision_rank(uint32_t code)
{
    switch (code) {
    case CD_HREAL: return 1;
    case CD_REAL4: return 2;
    case CD_REAL8: return 3;
    case CD_DDREAL: return 4;
    default: return 0;
    }
}

// One REAL element in element form, widened exactly.
DDReal element_value(const void *p, uint32_t code)
{
    switch (code) {
    case CD_HREAL: {
        uint16_t h;
        std::memcpy(&h, p, sizeof h);
        return DDReal{double(__ZUNf90_HReal_to_float(h)), 0.0};
    }
    case CD_REAL4: {
        float f;
        std::memcpy(&f, p, sizeof f);
        return DDReal{double(f), 0.0};
    }
    case CD_REAL8: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return DDReal{d, 0.0};
    }
    case CD_DDREAL: {
        DDReal v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return DDReal{0.0, 0.0};
}

// The candidate replaces the current value: strictly greater (MAX) or
// strictly smaller (MIN), every comparison with a NaN false.  A value
// narrower than double-double has low part 0, so against a double-double
// current value an equal high part decides by the sign of its low part.
int32_t real_replaces(const void *current, const void *candidate, uint32_t current_code, uint32_t candidate_code,
                      bool max)
{
    const int c = precision_rank(current_code), k = precision_rank(candidate_code);
    if (c == 0 || k == 0 || k > c) {
        semerr("P: Bad cdtype");
        return 0;
    }
    const DDReal a = element_value(current, current_code), b = element_value(candidate, candidate_code);
    if (max) return b.hi > a.hi || (b.hi == a.hi && b.lo > a.lo);
    return b.hi < a.hi || (b.hi == a.hi && b.lo < a.lo);
}

int32_t replaces(const void *current, const void *candidate, int32_t current_cdtype, int32_t candidate_cdtype,
                 int32_t current_length, int32_t candidate_length, bool max)
{
    const uint32_t code = uint32_t(current_cdtype);
    if (is_character_code(code)) {
        const int c = maxmin_compare_text(code, current, current_length, candidate, candidate_length);
        return max ? c < 0 : c > 0;
    }
    return real_replaces(current, candidate, code, uint32_t(candidate_cdtype), max);
}

// A BOZ constant's bits, zero-extended from the width of its own code.
uint64_t boz_bits(Inode argument)
{
    const uint64_t bits = uint64_t(get_iscalar(argument));
    const int32_t width = bit_size_intrinsic(tree_node(argument)->cdtype);
    return width >= 64 ? bits : bits & ((uint64_t(1) << width) - 1);
}

// A half scalar written as binary16 bits, with the rounding's messages.
void write_half(void *element, float value)
{
    uint16_t bits = 0;
    switch (round_floated_HReal(&bits, value)) {
    case ST_OVERFLOW: display_error_message(MC_ERROR, 5329); break;
    case ST_UNDERFLOW: display_error_message(MC_WARNING, 5332); break;
    case ST_SUBNORMAL:
        if (Warn_subnormal != 0) display_error_message(MC_WARNING, 5334);
        break;
    default: break;
    }
    std::memcpy(element, &bits, sizeof bits);
}

// One present array argument: its element buffer (null when its elements
// have no bytes), element size, cdtype and length.
struct Array_operand {
    const unsigned char *cursor;
    int64_t size;
    uint32_t cdtype;
    int32_t length;
};

void copy_characters(unsigned char *element, uint32_t code, int32_t length, const Array_operand &a)
{
    maxmin_pad_text(element, code, length, a.cursor, a.length);
}

}  // namespace

DDReal maxmin_real_scalar(Inode argument, uint32_t result_cdtype)
{
    const Tree_node *a = tree_node(argument);
    if (a->type == DT_BOZ) {
        const uint64_t bits = boz_bits(argument);
        switch (result_cdtype) {
        case CD_HREAL: return DDReal{double(__ZUNf90_HReal_to_float(uint32_t(bits & 0xFFFFu))), 0.0};
        case CD_REAL4: return DDReal{double(std::bit_cast<float>(uint32_t(bits))), 0.0};
        default: return DDReal{std::bit_cast<double>(bits), 0.0};
        }
    }
    switch (result_cdtype) {
    case CD_HREAL: case CD_REAL4: return DDReal{double(get_fscalar(argument)), 0.0};
    case CD_REAL8: return DDReal{get_cvt_dscalar(argument), 0.0};
    case CD_DDREAL: return get_cvt_ddscalar(argument);
    default: break;
    }
    semerr("P: Bad cdtype");
    return DDReal{0.0, 0.0};
}

int maxmin_compare_text(uint32_t code, const void *a, int32_t la, const void *b, int32_t lb)
{
    switch (code) {
    case CD_JIS: case CD_UCS2: return compare_c2(a, la, b, lb);
    case CD_UCS4: return compare_c4(a, la, b, lb);
    default: return compare_c(a, la, b, lb);
    }
}

void maxmin_pad_text(void *destination, uint32_t code, int32_t length, const void *source, int32_t source_length)
{
    if (length <= 0) return;
    const size_t unit = unit_size(code);
    auto *out = static_cast<unsigned char *>(destination);
    const int32_t copied = source_length <= 0 ? 0 : (source_length < length ? source_length : length);
    if (copied > 0) std::memcpy(out, source, size_t(copied) * unit);
    for (int32_t i = copied; i < length; ++i) {
        unsigned char *p = out + size_t(i) * unit;
        switch (unit) {
        case 1: *p = 0x20; break;
        case 2: { const uint16_t blank = 0x20; std::memcpy(p, &blank, 2); break; }
        default: { const uint32_t blank = 0x20; std::memcpy(p, &blank, 4); break; }
        }
    }
}

void anytype_get(void *element, Inode argument, int32_t cdtype, int32_t length)
{
    const uint32_t code = uint32_t(cdtype);
    if (is_character_code(code)) {
        const int32_t own = int32_t(tree_node(argument)->length);
        const void *text = own > 0 ? get_valuep(argument) : nullptr;
        maxmin_pad_text(element, code, length, text, own);
        return;
    }
    const DDReal v = maxmin_real_scalar(argument, code);
    switch (code) {
    case CD_HREAL: write_half(element, float(v.hi)); return;
    case CD_REAL4: { const float f = float(v.hi); std::memcpy(element, &f, sizeof f); return; }
    case CD_REAL8: std::memcpy(element, &v.hi, sizeof v.hi); return;
    case CD_DDREAL: std::memcpy(element, &v, sizeof v); return;
    default: break;
    }
    semerr("P: Bad cdtype");
}

void anytype_set_result(void *element, int32_t result_cdtype, int64_t element_size, const void *source,
                        int32_t source_cdtype)
{
    if (result_cdtype == source_cdtype) {
        if (element_size > 0) std::memcpy(element, source, size_t(element_size));
        return;
    }
    const uint32_t to = uint32_t(result_cdtype), from = uint32_t(source_cdtype);
    if (to != CD_REAL4 && to != CD_REAL8 && to != CD_DDREAL) {
        semerr("P: Unexpected cdtype");
        return;
    }
    if (precision_rank(from) == 0 || precision_rank(from) > precision_rank(to)) {
        semerr("P: Missing cvt?");
        return;
    }
    const DDReal v = element_value(source, from);
    switch (to) {
    case CD_REAL4: { const float f = float(v.hi); std::memcpy(element, &f, sizeof f); break; }
    case CD_REAL8: std::memcpy(element, &v.hi, sizeof v.hi); break;
    default: std::memcpy(element, &v, sizeof v); break;
    }
}

int32_t anytype_max_compare(const void *current, const void *candidate, int32_t current_cdtype,
                            int32_t candidate_cdtype, int32_t current_length, int32_t candidate_length)
{
    return replaces(current, candidate, current_cdtype, candidate_cdtype, current_length, candidate_length, true);
}

int32_t anytype_min_compare(const void *current, const void *candidate, int32_t current_cdtype,
                            int32_t candidate_cdtype, int32_t current_length, int32_t candidate_length)
{
    return replaces(current, candidate, current_cdtype, candidate_cdtype, current_length, candidate_length, false);
}

void evaluate_max_min_anytype(Inode reference, Anytype_compare compare)
{
    const Tree_node *r = tree_node(reference);
    const int64_t n = nelts_from_shape(r->shape);
    if (n <= 0) return;
    const int32_t code = int32_t(r->cdtype);
    const bool character = r->type == DT_CHARACTER;
    const int32_t length = int32_t(r->length);
    const int64_t size = node_datum_size(reference);
    // Elements without bytes (a CHARACTER result of length 0) have no value
    // to store: the reference stays constant without one.
    if (size <= 0) return;
    if (uint64_t(n) > UINT64_MAX / uint64_t(size)) semerr("F: Out of memory");
    auto *out = static_cast<unsigned char *>(malloc90(uint64_t(n) * uint64_t(size)));
    auto *merged = static_cast<unsigned char *>(malloc90(uint64_t(size)));
    auto *scratch = static_cast<unsigned char *>(malloc90(uint64_t(size)));
    store_valuep(reference, out);

    bool have_scalar = false;
    Array_operand arrays[maxmin_slots];
    int32_t count = 0;
    for (int32_t k = 0; k < maxmin_slots; ++k) {
        if (!arg_present[k]) continue;
        const Inode a = Inode(arg[k]);
        const Tree_node *p = tree_node(a);
        if (p->rank == 0) {
            if (!have_scalar) {
                anytype_get(merged, a, code, length);
                have_scalar = true;
            } else {
                anytype_get(scratch, a, code, length);
                if (compare(merged, scratch, code, code, length, int32_t(p->length)))
                    std::memcpy(merged, scratch, size_t(size));
            }
            continue;
        }
        const int64_t element_size = node_datum_size(a);
        const auto *elements = element_size > 0 ? static_cast<const unsigned char *>(get_valuep(a)) : nullptr;
        arrays[count++] = Array_operand{elements, element_size, p->cdtype, int32_t(p->length)};
    }

    for (int64_t i = 0; i < n; ++i) {
        unsigned char *element = out + uint64_t(i) * uint64_t(size);
        int32_t next = 0;
        if (have_scalar) {
            std::memcpy(element, merged, size_t(size));
        } else if (count > 0) {
            Array_operand &first = arrays[next++];
            if (character) copy_characters(element, uint32_t(code), length, first);
            else anytype_set_result(element, code, size, first.cursor, int32_t(first.cdtype));
            if (first.cursor) first.cursor += first.size;
        }
        for (; next < count; ++next) {
            Array_operand &a = arrays[next];
            if (compare(element, a.cursor, code, int32_t(a.cdtype), length, a.length)) {
                if (character) copy_characters(element, uint32_t(code), length, a);
                else anytype_set_result(element, code, size, a.cursor, int32_t(a.cdtype));
            }
            if (a.cursor) a.cursor += a.size;
        }
    }
    std::free(merged);
    std::free(scratch);
}
