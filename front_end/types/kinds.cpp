#include "types/kinds.h"
#include "core/type_codes.h"
#include "types/value_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "core/parse_tree.h"
#include "core/type_spec.h"

// Initial values: the default codes, and their KIND numbers in the
// sequential numbering, which holds until the first information file read
// fixes the kind settings.
int32_t default_integer = 3, default_real = 4, default_double = 5, default_logical = 7,
        default_complex = 8, default_dcomplex = 9, default_character = 10;
int32_t default_integer_kind = 3, default_real_kind = 1, default_double_kind = 2,
        default_logical_kind = 3, default_dcomplex_kind = 2;
int32_t i8_kind = 1, i32_kind = 3, i64_kind = 4, offset_kind = 3, chrlen_kind = 3,
        ctype_bool = -1;

int32_t i8_option = 0, r8_option = 0;
int32_t default_kind_i = 0, default_kind_l = 0, default_kind_r = 0, default_kind_d = 0;

const int32_t i_kinds[5] = {0, 1, 2, 3, 14};
const int32_t l_kinds[5] = {0, 6, 12, 7, 13};
const int32_t r_kinds[5] = {0, 4, 5, 15, 17};
const int32_t c_kinds[5] = {0, 8, 9, 16, 18};

// ---------------------------------------------------------------------------
// Kind-numbering state: the sequential numbering, with the maps and the
// property records still empty until the kind settings are fixed.

Cdtype_info_record cdtype_info[CDTYPE_CODES];
int32_t ikinds[4] = {1, 2, 3, 4}, lkinds[4] = {1, 2, 3, 4}, rkinds[4] = {1, 2, 3, 16},
        ckinds[4] = {1, 2, 3, 4};
int32_t real16_kind = 16, real32_kind = 1, real64_kind = 2, ddreal_kind = 3;
int32_t default_char_kind = 1;
int32_t ikindmap_base = 0, lkindmap_base = 0, rkindmap_base = 0;
int32_t ikindmap[9], lkindmap[9], rkindmap[17], ckindmap[17];

float fhuge_value, ftiny_value, float_ibreak;
double ftoobig_value, dhuge_value, dtiny_value, double_ibreak;
DDReal ddtiny_value;
// (1 - 2**-106) * 2**1023 and its negation.
const DDReal ddhuge_value = {0x1p1023, -0x1p917};
const DDReal ddneghuge_value = {-0x1p1023, 0x1p917};

// Codes in the order 1 to 18: I1 I2 I4 R4 R8 L1 L4 C4 C8 CH - L2 L8 I8 DD CDD H CH.
const int32_t binary_op_result_matrix[18][18] = {
    //   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  18
    {  1,  2,  3,  4,  5,  0,  0,  8,  9,  0,  0,  0,  0, 14, 15, 16, 17, 18},  // 1
    {  2,  2,  3,  4,  5,  0,  0,  8,  9,  0,  0,  0,  0, 14, 15, 16, 17, 18},  // 2
    {  3,  3,  3,  4,  5,  0,  0,  8,  9,  0,  0,  0,  0, 14, 15, 16, 17, 18},  // 3
    {  4,  4,  4,  4,  5,  0,  0,  8,  9,  0,  0,  0,  0,  4, 15, 16,  4,  8},  // 4
    {  5,  5,  5,  5,  5,  0,  0,  9,  9,  0,  0,  0,  0,  5, 15, 16,  5,  9},  // 5
    {  0,  0,  0,  0,  0,  6,  7,  0,  0,  0,  0, 12, 13,  0,  0,  0,  0,  0},  // 6
    {  0,  0,  0,  0,  0,  7,  7,  0,  0,  0,  0,  7, 13,  0,  0,  0,  0,  0},  // 7
    {  8,  8,  8,  8,  9,  0,  0,  8,  9,  0,  0,  0,  0,  8, 16, 16,  8,  8},  // 8
    {  9,  9,  9,  9,  9,  0,  0,  9,  9,  0,  0,  0,  0,  9, 16, 16,  9,  9},  // 9
    {  0,  0,  0,  0,  0,  0,  0,  0,  0, 10,  0,  0,  0,  0,  0,  0,  0,  0},  // 10
    {  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},  // 11
    {  0,  0,  0,  0,  0, 12,  7,  0,  0,  0,  0, 12, 13,  0,  0,  0,  0,  0},  // 12
    {  0,  0,  0,  0,  0, 13, 13,  0,  0,  0,  0, 13, 13,  0,  0,  0,  0,  0},  // 13
    { 14, 14, 14,  4,  5,  0,  0,  8,  9,  0,  0,  0,  0, 14, 15, 16, 17, 18},  // 14
    { 15, 15, 15, 15, 15,  0,  0, 16, 16,  0,  0,  0,  0, 15, 15, 16, 15, 16},  // 15
    { 16, 16, 16, 16, 16,  0,  0, 16, 16,  0,  0,  0,  0, 16, 16, 16, 16, 16},  // 16
    { 17, 17, 17,  4,  5,  0,  0,  8,  9,  0,  0,  0,  0, 17, 15, 16, 17, 18},  // 17
    { 18, 18, 18,  8,  9,  0,  0,  8,  9,  0,  0,  0,  0, 18, 16, 16, 18, 18},  // 18
};

namespace {


// Codes of each family, in the order of the kind arrays.
constexpr int32_t INTEGER_CODES[4] = {CD_INTEGER1, CD_INTEGER2, CD_INTEGER4, CD_INTEGER8};
constexpr int32_t LOGICAL_CODES[4] = {CD_LOGICAL1, CD_LOGICAL2, CD_LOGICAL4, CD_LOGICAL8};
constexpr int32_t REAL_CODES[4] = {CD_REAL4, CD_REAL8, CD_DDREAL, CD_HREAL};
constexpr int32_t COMPLEX_CODES[4] = {CD_COMPLEX4, CD_COMPLEX8, CD_DDCOMPLEX, CD_HCOMPLEX};
constexpr int32_t CHARACTER_CODES[4] = {CD_CHARACTER, CD_JIS, CD_UCS2, CD_UCS4};

int32_t map_entry(const int32_t *map, int32_t base, int entries, int64_t kind)
{
    int64_t i = kind - base;
    return i >= 0 && i < entries ? map[i] : 0;
}

void map_set(int32_t *map, int32_t base, int entries, int32_t kind, int32_t code)
{
    int64_t i = int64_t(kind) - base;
    if (i >= 0 && i < entries) map[i] = code;
}

// The model of each intrinsic code: its type class, RANGE, MINEXPONENT,
// MAXEXPONENT, DIGITS and byte size (per character for a character code).
// Each COMPLEX code carries the model of its REAL part and twice its size.
struct Code_model {
    Cdtype_code code;
    Dtype_code dtype;
    int32_t range, minexponent, maxexponent, digits;
    int64_t size;
};
constexpr Code_model CODE_MODELS[] = {
    {CD_INTEGER1, DT_INTEGER, 2, 0, 0, 7, 1},
    {CD_INTEGER2, DT_INTEGER, 4, 0, 0, 15, 2},
    {CD_INTEGER4, DT_INTEGER, 9, 0, 0, 31, 4},
    {CD_INTEGER8, DT_INTEGER, 18, 0, 0, 63, 8},
    {CD_REAL4, DT_REAL, 37, -125, 128, 24, 4},
    {CD_REAL8, DT_REAL, 307, -1021, 1024, 53, 8},
    {CD_DDREAL, DT_REAL, 291, -968, 1023, 106, 16},
    {CD_HREAL, DT_REAL, 4, -13, 16, 11, 2},
    {CD_COMPLEX4, DT_COMPLEX, 37, 0, 0, 24, 8},
    {CD_COMPLEX8, DT_COMPLEX, 307, 0, 0, 53, 16},
    {CD_DDCOMPLEX, DT_COMPLEX, 291, 0, 0, 106, 32},
    {CD_HCOMPLEX, DT_COMPLEX, 4, 0, 0, 11, 4},
    {CD_LOGICAL1, DT_LOGICAL, 0, 0, 0, 0, 1},
    {CD_LOGICAL2, DT_LOGICAL, 0, 0, 0, 0, 2},
    {CD_LOGICAL4, DT_LOGICAL, 0, 0, 0, 0, 4},
    {CD_LOGICAL8, DT_LOGICAL, 0, 0, 0, 0, 8},
    {CD_CHARACTER, DT_CHARACTER, 0, 0, 0, 0, 1},
    {CD_JIS, DT_CHARACTER, 0, 0, 0, 0, 2},
    {CD_UCS2, DT_CHARACTER, 0, 0, 0, 0, 2},
    {CD_UCS4, DT_CHARACTER, 0, 0, 0, 0, 4},
};
// Codes whose record holds only a size.
struct Code_size {
    Cdtype_code code;
    int64_t size;
};
constexpr Code_size SIZE_ONLY_CODES[] = {
    {CD_CLASS_37, 8}, {CD_SIZE_800, 800}, {CD_SIZE_1024, 1024}, {CD_SIZE_192, 192}};

void set_real_names(int32_t half, int32_t single, int32_t dbl, int32_t dd)
{
    real16_kind = half, real32_kind = single, real64_kind = dbl, ddreal_kind = dd;
}

} // namespace

// ---------------------------------------------------------------------------
// Selecting a numbering.

void set_byte_kinds()
{
    const int32_t ik[4] = {1, 2, 4, 8}, rk[4] = {4, 8, 16, 2};
    for (int i = 0; i < 4; ++i) ikinds[i] = lkinds[i] = ik[i], rkinds[i] = rk[i];
    set_real_names(2, 4, 8, 16);
}

void set_sequential_kinds()
{
    const int32_t ik[4] = {1, 2, 3, 4}, rk[4] = {1, 2, 3, 16};
    for (int i = 0; i < 4; ++i) ikinds[i] = lkinds[i] = ik[i], rkinds[i] = rk[i];
    set_real_names(16, 1, 2, 3);
}

void set_unique_kinds()
{
    for (int i = 0; i < 4; ++i) {
        ikinds[i] = 101 + i;
        lkinds[i] = 201 + i;
        rkinds[i] = 301 + i;
    }
    ikindmap_base = 100, lkindmap_base = 200, rkindmap_base = 300;
    const int32_t ck[4] = {646, 213, 5323, 10646};
    for (int i = 0; i < 4; ++i) ckinds[i] = ck[i];
    default_char_kind = 646;
}

// ---------------------------------------------------------------------------
// The tables of the run.

void set_default_kinds()
{
    // KIND numbers into the records.
    for (int i = 0; i < 4; ++i) {
        cdtype_info[REAL_CODES[i]].kind = rkinds[i];
        cdtype_info[COMPLEX_CODES[i]].kind = rkinds[i];
        cdtype_info[INTEGER_CODES[i]].kind = ikinds[i];
        cdtype_info[LOGICAL_CODES[i]].kind = lkinds[i];
    }
    cdtype_info[CD_CHARACTER].kind = default_char_kind;
    for (int i = 1; i < 4; ++i) cdtype_info[CHARACTER_CODES[i]].kind = ckinds[i];

    i32_kind = ikinds[2], i64_kind = ikinds[3], i8_kind = ikinds[0];
    set_real_names(rkinds[3], rkinds[0], rkinds[1], rkinds[2]);

    // The maps.
    for (int i = 0; i < 4; ++i) {
        map_set(ikindmap, ikindmap_base, 9, cdtype_info[INTEGER_CODES[i]].kind, INTEGER_CODES[i]);
        map_set(lkindmap, lkindmap_base, 9, cdtype_info[LOGICAL_CODES[i]].kind, LOGICAL_CODES[i]);
        map_set(rkindmap, rkindmap_base, 17, cdtype_info[REAL_CODES[i]].kind, REAL_CODES[i]);
        map_set(ckindmap, rkindmap_base, 17, cdtype_info[COMPLEX_CODES[i]].kind, COMPLEX_CODES[i]);
    }

    // The model of each code.
    for (const Code_model &m : CODE_MODELS) {
        Cdtype_info_record &r = cdtype_info[m.code];
        r.dtype = int32_t(m.dtype), r.range = m.range, r.minexponent = m.minexponent;
        r.maxexponent = m.maxexponent, r.digits = m.digits, r.size = m.size;
    }
    for (const Code_size &c : SIZE_ONLY_CODES) cdtype_info[c.code].size = c.size;

    offset_kind = find_kind(CD_INTEGER8);
    chrlen_kind = find_kind(CD_INTEGER4);

    // The KIND settings, then "-i8" and "-r8" over them.
    if (default_kind_i >= 1 && default_kind_i <= 4) default_integer = i_kinds[default_kind_i];
    if (default_kind_l >= 1 && default_kind_l <= 4) default_logical = l_kinds[default_kind_l];
    if (default_kind_r >= 1 && default_kind_r <= 4) {
        default_real = r_kinds[default_kind_r];
        default_complex = c_kinds[default_kind_r];
    }
    if (default_kind_d >= 1 && default_kind_d <= 4) {
        default_double = r_kinds[default_kind_d];
        default_dcomplex = c_kinds[default_kind_d];
    }
    if (i8_option) default_integer = CD_INTEGER8, default_logical = CD_LOGICAL8;
    default_integer_kind = find_kind(uint32_t(default_integer));
    default_logical_kind = find_kind(uint32_t(default_logical));
    if (r8_option)
        default_real = CD_REAL8, default_complex = CD_COMPLEX8, default_double = CD_DDREAL,
        default_dcomplex = CD_DDCOMPLEX;
    default_double_kind = find_kind(uint32_t(default_double));
    default_real_kind = find_kind(uint32_t(default_real));
    default_dcomplex_kind = find_kind(uint32_t(default_dcomplex));
    ctype_bool = CD_LOGICAL1;

    // The real-number model limits.
    const Cdtype_info_record &s = cdtype_info[CD_REAL4], &d = cdtype_info[CD_REAL8],
                             &dd = cdtype_info[CD_DDREAL];
    fhuge_value = __ZUNf90_set_exponent_r(__ZUNf90_set_exponent_r(1.0f, s.digits + 1) - 1.0f,
                                          s.maxexponent);
    ftiny_value = __ZUNf90_set_exponent_r(1.0f, s.minexponent);
    dhuge_value = __ZUNf90_set_exponent_d(__ZUNf90_set_exponent_d(1.0, d.digits + 1) - 1.0,
                                          d.maxexponent);
    dtiny_value = __ZUNf90_set_exponent_d(1.0, d.minexponent);
    ddtiny_value = DDReal{1.0, 0.0};
    ddtiny_value = __ZUNf90_set_exponent_dd(ddtiny_value.hi, ddtiny_value.lo, dd.minexponent);
    float_ibreak = exp2f(float(s.digits - 1));
    double_ibreak = exp2(double(d.digits - 1));
    ftoobig_value = __ZUNf90_set_exponent_d(__ZUNf90_set_exponent_d(1.0, s.digits + 1) - 0.5,
                                            s.maxexponent);
}

// ---------------------------------------------------------------------------
// Lookups.

uint32_t resolve_kind(uint32_t type, int32_t kind_word_in)
{
    if (type_is_derived(type)) return type;
    int64_t kind = kind_word_in;
    if (kind < 0) {
        // A KIND expression counts by its value when it is a constant
        // scalar INTEGER that is no procedure, pointer or allocatable.  The
        // whole 64-bit value is the KIND: one beyond 32 bits names nothing.
        Inode node = expression_of(kind);
        const Tree_node *n = tree_node(node);
        if (n->type == DT_INTEGER && (n->flags & NODE_FLAG_CONSTANT) != 0 &&
            (n->flags & (NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER)) == 0 && n->rank == 0)
            kind = get_iscalar(node);
    }
    switch (type) {
    case DT_INTEGER:
    case DT_BOZ:
        return kind == 0 ? uint32_t(default_integer)
                         : uint32_t(map_entry(ikindmap, ikindmap_base, 9, kind));
    case DT_REAL:
        return kind == 0 ? uint32_t(default_real)
                         : uint32_t(map_entry(rkindmap, rkindmap_base, 17, kind));
    case DT_CHARACTER:
        if (kind == 0 || kind == default_char_kind) return CD_CHARACTER;
        for (uint32_t code : CHARACTER_CODES)
            if (kind == cdtype_info[code].kind) return code;
        return 0;
    case DT_LOGICAL:
        return kind == 0 ? uint32_t(default_logical)
                         : uint32_t(map_entry(lkindmap, lkindmap_base, 9, kind));
    case DT_COMPLEX:
        return kind == 0 ? uint32_t(default_complex)
                         : uint32_t(map_entry(ckindmap, rkindmap_base, 17, kind));
    case DT_DOUBLE: return uint32_t(default_double);
    case DT_LABEL: return CD_LABEL;
    case DT_37: return CD_CLASS_37;
    default: return 0;
    }
}

int32_t find_kind(uint32_t code)
{
    int32_t kind = code < CDTYPE_CODES ? cdtype_info[code].kind : 0;
    if (kind == 0) semerr("P: find_kind - cannot find cdtype $I", int32_t(code));
    return kind;
}

int32_t find_dtype(uint32_t code)
{
    if (type_is_derived(code)) return int32_t(code);
    int32_t dtype = code < CDTYPE_CODES ? cdtype_info[code].dtype : 0;
    if (dtype == 0) semerr("P: find_dtype - cannot find data type $I", int32_t(code));
    return dtype;
}

int check_kind(int32_t type, int64_t kind)
{
    bool ok = false;
    switch (type) {
    case DT_INTEGER: ok = kind != 0 && map_entry(ikindmap, ikindmap_base, 9, kind) != 0; break;
    case DT_REAL:
    case DT_COMPLEX: ok = kind != 0 && map_entry(rkindmap, rkindmap_base, 17, kind) != 0; break;
    case DT_CHARACTER:
        for (int32_t k : ckinds) ok = ok || kind == k;
        break;
    case DT_LOGICAL: ok = kind != 0 && map_entry(lkindmap, lkindmap_base, 9, kind) != 0; break;
    default: break;
    }
    if (ok) return 1;
    display_error_message(MC_ERROR, 4042, kind);
    return 0;
}

int32_t resolve_bytes(int32_t type, int64_t bytes)
{
    auto pick = [bytes](const int64_t (&sizes)[4], const int32_t *kinds, int message) -> int32_t {
        for (int i = 0; i < 4; ++i)
            if (bytes == sizes[i]) return kinds[i];
        display_error_message(MC_ERROR, message, bytes);
        return 0;
    };
    // rkinds is in the order single, double, double-double, half.
    const int32_t real_order[4] = {rkinds[3], rkinds[0], rkinds[1], rkinds[2]};
    switch (type) {
    case DT_INTEGER: return pick({1, 2, 4, 8}, ikinds, 1519);
    case DT_REAL: return pick({2, 4, 8, 16}, real_order, 1518);
    case DT_LOGICAL: return pick({1, 2, 4, 8}, lkinds, 1520);
    case DT_COMPLEX: return pick({4, 8, 16, 32}, real_order, 1521);
    default: return 0;
    }
}

int32_t resolve_dcomplex() { return default_dcomplex_kind; }

uint32_t binary_op_result(uint32_t left, uint32_t right)
{
    if (left == 0 || right == 0 || type_is_derived(left) || type_is_derived(right)) return 0;
    // Codes past the numeric table (a label, CHARACTER of another kind,
    // the byte-size codes) have no arithmetic of their own.
    if (left > 18 || right > 18) return 0;
    return uint32_t(binary_op_result_matrix[left - 1][right - 1]);
}

// ---------------------------------------------------------------------------
// Kind enquiry values.

namespace {

const Cdtype_info_record &record_of(uint32_t code)
{
    static const Cdtype_info_record none{};
    return code < CDTYPE_CODES ? cdtype_info[code] : none;
}

} // namespace

int32_t radix_intrinsic(uint32_t) { return 2; }
int32_t digits_intrinsic(uint32_t code) { return record_of(code).digits; }
int32_t minexponent_intrinsic(uint32_t code) { return record_of(code).minexponent; }
int32_t maxexponent_intrinsic(uint32_t code) { return record_of(code).maxexponent; }

int32_t range_intrinsic(uint32_t type, int32_t kind)
{
    int32_t range = record_of(resolve_kind(type, kind)).range;
    if (range == 0) semerr("P: Unexpected kind in RANGE intrinsic");
    return range;
}

int32_t precision_intrinsic(int32_t kind)
{
    if (kind == 0 || kind == rkinds[0]) return 6;
    if (kind == rkinds[1]) return 15;
    if (kind == rkinds[2]) return 31;
    if (kind == rkinds[3]) return 3;
    semerr("P: precision_intrinsic bad kind");
    return 0;
}

float fepsilon_intrinsic() { return __ZUNf90_set_exponent_r(1.0f, 2 - cdtype_info[CD_REAL4].digits); }
double depsilon_intrinsic() { return __ZUNf90_set_exponent_d(1.0, 2 - cdtype_info[CD_REAL8].digits); }
DDReal ddepsilon_intrinsic() { return __ZUNf90_set_exponent_dd(1.0, 0.0, 2 - cdtype_info[CD_DDREAL].digits); }
float hepsilon_intrinsic() { return __ZUNf90_set_exponent_r(1.0f, 2 - cdtype_info[CD_HREAL].digits); }

int64_t ihuge_intrinsic(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return INT8_MAX;
    case CD_INTEGER2: return INT16_MAX;
    case CD_INTEGER4: return INT32_MAX;
    case CD_INTEGER8: return INT64_MAX;
    default: semerr("P: IHUGE unexpected cdtype $I", int32_t(code)); return 0;
    }
}

uint64_t umax_intrinsic(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return UINT8_MAX;
    case CD_INTEGER2: return UINT16_MAX;
    case CD_INTEGER4: return UINT32_MAX;
    case CD_INTEGER8: return UINT64_MAX;
    default: semerr("P: umax_intrinsic unexpected cdtype $I", int32_t(code)); return 0;
    }
}

int32_t bit_size_intrinsic(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return 8;
    case CD_INTEGER2: return 16;
    case CD_INTEGER4: return 32;
    case CD_INTEGER8: return 64;
    default: semerr("P: bit_size_intrinsic called with non-integer data type"); return 1;
    }
}

int32_t iselect_intrinsic(int64_t r)
{
    if (r <= 2) return ikinds[0];
    if (r <= 4) return ikinds[1];
    if (r <= 9) return ikinds[2];
    if (r <= 18) return ikinds[3];
    return -1;
}

int32_t rselect_intrinsic(int64_t p, int64_t r, int64_t radix)
{
    if (radix != 2) return -5;
    if (p < 4 && r < 5) return rkinds[3];
    if (p < 7 && r < 38) return rkinds[0];
    if (p < 16 && r < 308) return rkinds[1];
    if (p < 32 && r < 292) return rkinds[2];
    if (p < 32 && r < 308) return -4;
    if (r < 308) return -1;
    if (p < 32) return -2;
    return -3;
}

// The kind state as it stands before any information file is read: no
// type code has its record, the maps are empty, and the kinds and defaults
// are those of the sequential numbering.
void reset_kinds()
{
    std::memset(cdtype_info, 0, sizeof cdtype_info);
    for (int32_t *m : {ikindmap, lkindmap}) std::fill(m, m + 9, 0);
    for (int32_t *m : {rkindmap, ckindmap}) std::fill(m, m + 17, 0);
    const int32_t seq[4] = {1, 2, 3, 4}, rseq[4] = {1, 2, 3, 16};
    for (int i = 0; i < 4; ++i) ikinds[i] = lkinds[i] = ckinds[i] = seq[i], rkinds[i] = rseq[i];
    real16_kind = 16, real32_kind = 1, real64_kind = 2, ddreal_kind = 3;
    default_char_kind = 1;
    ikindmap_base = lkindmap_base = rkindmap_base = 0;
    default_integer = 3, default_real = 4, default_double = 5, default_logical = 7;
    default_complex = 8, default_dcomplex = 9, default_character = 10;
    default_integer_kind = 3, default_real_kind = 1, default_double_kind = 2;
    default_logical_kind = 3, default_dcomplex_kind = 2;
    i8_kind = 1, i32_kind = 3, i64_kind = 4, offset_kind = 3, chrlen_kind = 3, ctype_bool = -1;
    i8_option = r8_option = 0;
    default_kind_i = default_kind_l = default_kind_r = default_kind_d = 0;
}
