// MAXLOC, MINLOC and FINDLOC after their match: which descriptor a
// reference takes, the notes on their arguments, the shortcuts that need
// no element of ARRAY, and the fold of constant references along the
// three result forms (the subscripts of one position, the positions along
// DIM, one position) with the element scanners (intrinsics/location_checks.h).
//
// A fold stores its value and then sets the constant flag; a position that
// does not fit the result kind is 3936, and the reference is left without
// the flag and without a value.  A result without elements stores no
// buffer and is constant all the same.
#include "intrinsics/location_checks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arith/half_convert.h"
#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/array_folding.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

// ---------------------------------------------------------------------------
// Arguments and their nodes.

const char *name_of(const Symbol *intrinsic)
{
    return strptr_to_charp(intrinsic->name);
}

using fold_support::is_constant;

bool present(int32_t slot)
{
    return arg_present[slot] != 0;
}

Inode slot_node(int32_t slot)
{
    return Inode(arg[slot]);
}

// An optional argument that is absent or constant.
bool absent_or_constant(int32_t slot)
{
    return !present(slot) || is_constant(slot_node(slot));
}

bool is_keyword_dim(Inode actual)
{
    if (actual == 0 || tree_node(actual)->ntype != N_KEYWORD_ARGUMENT) return false;
    Inode leaf = Inode(DOWN(actual));
    return leaf != 0 && Stringptr(SYMPTR(leaf)) == name_dim;
}

// The fold could not be stored: the reference stays valid, unfolded.
constexpr int32_t not_folded = 1;

void clear_constant(Inode reference)
{
    tree_node(reference)->flags &= ~NODE_FLAG_CONSTANT;
}

void set_constant(Inode reference)
{
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
}

// ---------------------------------------------------------------------------
// Positions in the result kind.

int64_t width_of(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return 1;
    case CD_INTEGER2: return 2;
    case CD_INTEGER4: return 4;
    default: return 8;
    }
}

using fold_support::fits_integer;

void put(unsigned char *p, int64_t v, int64_t width)
{
    switch (width) {
    case 1: { int8_t x = int8_t(v); std::memcpy(p, &x, 1); break; }
    case 2: { int16_t x = int16_t(v); std::memcpy(p, &x, 2); break; }
    case 4: { int32_t x = int32_t(v); std::memcpy(p, &x, 4); break; }
    default: std::memcpy(p, &v, 8); break;
    }
}

// The result buffer, written element by element and attached only once
// every position fitted; released otherwise.
class Result_buffer {
public:
    Result_buffer(Inode reference, const char *name, int64_t count)
        : reference_(reference), name_(name), cdtype_(tree_node(reference)->cdtype),
          width_(width_of(cdtype_)), count_(count)
    {
        if (count_ > 0) data_ = static_cast<unsigned char *>(malloc90(uint64_t(count_ * width_)));
    }
    ~Result_buffer() { std::free(data_); }
    Result_buffer(const Result_buffer &) = delete;
    Result_buffer &operator=(const Result_buffer &) = delete;

    // Element k set to v; false after 3936.
    bool set(int64_t k, int64_t v)
    {
        if (!fits_integer(v, cdtype_)) {
            display_error_message(MC_ERROR, 3936, int32_t(cdtype_), name_);
            return false;
        }
        put(data_ + k * width_, v, width_);
        return true;
    }
    // Attaches the buffer and marks the reference; a result without
    // elements stores none.
    void attach()
    {
        if (data_ != nullptr) store_valuep(reference_, data_);
        data_ = nullptr;
        set_constant(reference_);
    }

private:
    Inode reference_;
    const char *name_;
    uint32_t cdtype_;
    int64_t width_;
    int64_t count_;
    unsigned char *data_ = nullptr;
};

// A scalar position stored on the reference; 0 after 3936.
int32_t store_scalar_position(Inode reference, const char *name, int64_t v)
{
    const uint32_t cdtype = tree_node(reference)->cdtype;
    if (!fits_integer(v, cdtype)) {
        display_error_message(MC_ERROR, 3936, int32_t(cdtype), name);
        clear_constant(reference);
        return 0;
    }
    store_iscalar(reference, v);
    set_constant(reference);
    return 1;
}

// The element count of an array result of constant shape that may be
// folded: -1 when its shape is not constant, or when its value would be
// larger than a named constant's value may be.
int64_t foldable_count(Inode reference)
{
    const Shapeptr shape = tree_node(reference)->shape;
    if (!constant_shapep(shape)) return -1;
    const int64_t count = nelts_from_shape(shape);
    if (count < 0 || count > max_param_size / width_of(tree_node(reference)->cdtype)) return -1;
    return count;
}

// What a shortcut did: failed after 3936, filled the result, or left it
// alone because an array result's shape is not constant.
enum class Shortcut { failed, filled, skipped };

// The result filled with v (the shortcuts).
Shortcut fill_result(Inode reference, const char *name, int64_t v)
{
    if (tree_node(reference)->shape == 0)
        return store_scalar_position(reference, name, v) ? Shortcut::filled : Shortcut::failed;
    const int64_t count = foldable_count(reference);
    if (count < 0) return Shortcut::skipped;
    Result_buffer result(reference, name, count);
    for (int64_t k = 0; k < count; ++k)
        if (!result.set(k, v)) {
            clear_constant(reference);
            return Shortcut::failed;
        }
    result.attach();
    return Shortcut::filled;
}

// ---------------------------------------------------------------------------
// The general fold.

// Which scanner a fold uses and what it passes besides the line.
enum class Scan_kind { maxloc, minloc, findloc };

struct Scanner {
    Scan_kind kind;
    int32_t cdtype, length, mask_cdtype, back;
    Findloc_value value;  // FINDLOC's VALUE
};

// The position within one line, 0 for none.
int64_t scan(const Scanner &s, const void *first, int64_t stride, int64_t n, const void *mask, int64_t mask_stride)
{
    switch (s.kind) {
    case Scan_kind::maxloc:
        return maxloc_fun(first, stride, s.cdtype, s.length, n, mask, s.mask_cdtype, mask_stride, s.back);
    case Scan_kind::minloc:
        return minloc_fun(first, stride, s.cdtype, s.length, n, mask, s.mask_cdtype, mask_stride, s.back);
    case Scan_kind::findloc:
        return findloc_fun(first, stride, s.cdtype, s.length, n, mask, s.value, s.mask_cdtype, mask_stride, s.back);
    }
    return 0;
}

// A constant ARRAY (and MASK) laid out for the scans.
struct Operands {
    const unsigned char *elements = nullptr;  // none without elements or with characters of length 0
    int64_t element_size = 0;
    int64_t n = 0;
    Shape_record shape{};
    const unsigned char *mask = nullptr;  // none without an array MASK
    int64_t mask_size = 0;
};

Operands operands_of(Inode array, Inode mask)
{
    Operands o;
    const Tree_node *a = tree_node(array);
    get_shape(&o.shape, a->shape);
    o.n = nelts_from_shape(a->shape);
    o.element_size = node_datum_size(array);
    if (o.n > 0 && o.element_size > 0) o.elements = static_cast<const unsigned char *>(get_valuep(array));
    if (mask != 0 && tree_node(mask)->shape != 0) {
        const Tree_node *m = tree_node(mask);
        o.mask_size = cdtype_size(m->cdtype, m->kind);
        // An empty MASK has no buffer, as an empty ARRAY has none.
        if (o.n > 0) o.mask = static_cast<const unsigned char *>(get_valuep(mask));
    }
    return o;
}

const unsigned char *offset(const unsigned char *p, int64_t index, int64_t size)
{
    return p == nullptr ? nullptr : p + index * size;
}

// DIM absent: the subscripts of the one position found, 0 for none.
int32_t fold_subscripts(Inode reference, const char *name, const Operands &o, const Scanner &s)
{
    const int64_t p = scan(s, o.elements, o.element_size, o.n, o.mask, o.mask_size);
    const int32_t rank = o.shape.rank;
    Result_buffer result(reference, name, rank);
    int64_t q = p - 1;
    for (int32_t i = 0; i < rank; ++i) {
        int64_t subscript = 0;
        if (p != 0) {
            const int64_t extent = o.shape.extent[i];
            subscript = q % extent + 1;
            q /= extent;
        }
        if (!result.set(i, subscript)) {
            clear_constant(reference);
            return 0;
        }
    }
    result.attach();
    return 1;
}

// DIM present, ARRAY of rank 2 or more: one position per line along DIM,
// the lines in array element order of the result.
int32_t fold_along_dim(Inode reference, const char *name, const Operands &o, int32_t d, const Scanner &s)
{
    int64_t inner = 1, outer = 1;
    for (int32_t i = 0; i < d; ++i) inner *= o.shape.extent[i];
    for (int32_t i = d + 1; i < o.shape.rank; ++i) outer *= o.shape.extent[i];
    const int64_t count = o.shape.extent[d];
    if (foldable_count(reference) != inner * outer) return not_folded;
    Result_buffer result(reference, name, inner * outer);
    int64_t k = 0;
    for (int64_t block = 0; block < outer; ++block)
        for (int64_t start = 0; start < inner; ++start, ++k) {
            const int64_t first = block * inner * count + start;
            const int64_t p = scan(s, offset(o.elements, first, o.element_size), inner * o.element_size, count,
                                     offset(o.mask, first, o.mask_size), inner * o.mask_size);
            if (!result.set(k, p)) {
                clear_constant(reference);
                return 0;
            }
        }
    result.attach();
    return 1;
}

// Folds a reference whose ARRAY, DIM, MASK and BACK are as the general
// case needs them; 1 folded or left unfolded, 0 after 3936.
int32_t fold_positions(Inode reference, const char *name, int32_t array_slot, int32_t dim_slot,
                       int32_t mask_slot, const Scanner &s)
{
    const Inode array = slot_node(array_slot);
    // A scalar MASK here is true: as if it were absent.
    Inode mask = present(mask_slot) ? slot_node(mask_slot) : 0;
    if (mask != 0 && tree_node(mask)->shape == 0) mask = 0;
    const Operands o = operands_of(array, mask);
    if (!present(dim_slot)) return fold_subscripts(reference, name, o, s);
    const int64_t dim = get_iscalar(slot_node(dim_slot));
    if (dim < 1 || dim > o.shape.rank) return not_folded;  // the matcher reports it
    if (o.shape.rank == 1)
        return store_scalar_position(reference, name, scan(s, o.elements, o.element_size, o.n, o.mask, o.mask_size));
    return fold_along_dim(reference, name, o, int32_t(dim - 1), s);
}

bool back_of(int32_t back_slot)
{
    return present(back_slot) && get_iscalar(slot_node(back_slot)) != 0;
}

int32_t mask_cdtype_of(int32_t mask_slot)
{
    return present(mask_slot) ? int32_t(tree_node(slot_node(mask_slot))->cdtype) : 0;
}

// ---------------------------------------------------------------------------
// FINDLOC's VALUE.

// The node's type class, DOUBLE PRECISION counted as REAL and a BOZ
// constant (held as an integer) as INTEGER.
int32_t class_of(Inode n)
{
    const uint32_t type = tree_node(n)->type;
    if (type == DT_DOUBLE) return int32_t(DT_REAL);
    if (type == DT_BOZ) return int32_t(DT_INTEGER);
    return int32_t(type);
}

bool is_small_integer_result(Inode reference)
{
    const uint32_t c = tree_node(reference)->cdtype;
    return c == CD_INTEGER1 || c == CD_INTEGER2;
}

Findloc_value value_record(Inode value)
{
    const Tree_node *v = tree_node(value);
    Findloc_value r{};
    r.length = int32_t(v->length);
    r.cdtype = int32_t(v->cdtype);
    r.type_class = class_of(value);
    switch (v->cdtype) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
    case CD_LOGICAL1: case CD_LOGICAL2: case CD_LOGICAL4: case CD_LOGICAL8:
        r.payload.integer = get_iscalar(value);
        break;
    case CD_REAL4: r.payload.real = double(get_fscalar(value)); break;
    case CD_REAL8: r.payload.real = get_dscalar(value); break;
    case CD_DDREAL: {
        DDReal d = get_ddscalar(value);
        r.payload.real = d.hi;
        r.real_low = d.lo;
        break;
    }
    case CD_HREAL: r.payload.real = double(get_hscalar(value)); break;
    case CD_COMPLEX4: {
        Complex c = get_cscalar(value);
        r.payload.real = double(c.re);
        r.imaginary = double(c.im);
        break;
    }
    case CD_COMPLEX8: {
        DComplex c = get_dcscalar(value);
        r.payload.real = c.re;
        r.imaginary = c.im;
        break;
    }
    case CD_DDCOMPLEX: {
        DDComplex c = get_ddcscalar(value);
        r.payload.real = c.re.hi;
        r.real_low = c.re.lo;
        r.imaginary = c.im.hi;
        r.imaginary_low = c.im.lo;
        break;
    }
    case CD_HCOMPLEX: {
        HComplex c = get_hcscalar(value);
        r.payload.real = double(__ZUNf90_HReal_to_float(c & 0xFFFF));
        r.imaginary = double(__ZUNf90_HReal_to_float(c >> 16));
        break;
    }
    case CD_CHARACTER: case CD_JIS: case CD_UCS2: case CD_UCS4: case CD_CHARACTER_24:
        r.payload.characters = r.length >= 1 ? get_valuep(value) : nullptr;
        break;
    default: semerr("P: Bad cdtype");
    }
    return r;
}

// The characters up to and including the last that is not a blank, each
// read in its own width.  The one-byte code 24 is read as the default
// character set is.
int64_t len_trim_of(const Findloc_value &v)
{
    if (v.length < 1 || v.payload.characters == nullptr) return 0;
    const unsigned char *p = static_cast<const unsigned char *>(v.payload.characters);
    int64_t width = 1;
    if (v.cdtype == int32_t(CD_JIS) || v.cdtype == int32_t(CD_UCS2)) width = 2;
    else if (v.cdtype == int32_t(CD_UCS4)) width = 4;
    for (int64_t k = v.length; k > 0; --k) {
        uint32_t unit = 0;
        if (width == 1) unit = p[k - 1];
        else if (width == 2) { uint16_t u; std::memcpy(&u, p + (k - 1) * 2, 2); unit = u; }
        else std::memcpy(&unit, p + (k - 1) * 4, 4);
        if (unit != 0x20) return k;
    }
    return 0;
}

// Both descriptions at once: each call reuses the describing routine's text.
void report_value_and_array(int msg_class, int number, Inode value, Inode array)
{
    const std::string v = describe_type_and_kind_of_node(value);
    const std::string a = describe_type_and_kind_of_node(array);
    display_error_message(msg_class, number, v.c_str(), a.c_str());
}

void report_not_representable(Inode array)
{
    const std::string a = describe_type_and_kind_of_node(array);
    display_error_message(MC_WARNING, 5376, a.c_str());
}

// The notes on a VALUE whose type, kind or length cannot agree with ARRAY's,
// given whatever the final flag.
void note_type_agreement(Inode value, Inode array)
{
    const Tree_node *v = tree_node(value), *a = tree_node(array);
    if (v->cdtype == a->cdtype) return;
    const int32_t vc = class_of(value), ac = class_of(array);
    if (vc == int32_t(DT_CHARACTER) || vc == int32_t(DT_LOGICAL)) return;
    if (vc == int32_t(DT_INTEGER) && is_constant(value) && get_iscalar(value) == 0) return;
    if (vc != ac) {
        report_value_and_array(MC_QUESTIONABLE, 5372, value, array);
    } else if (vc == int32_t(DT_INTEGER)) {
        // The INTEGER codes 1 < 2 < 3 < 14 grow with the size.
        if (v->cdtype > a->cdtype) report_value_and_array(MC_QUESTIONABLE, 5373, value, array);
    } else if (digits_intrinsic(v->cdtype) > digits_intrinsic(a->cdtype)) {
        report_value_and_array(MC_QUESTIONABLE, 5374, value, array);
    }
}

// 1 when the real part (high, low) survives in ARRAY's REAL or COMPLEX kind.
bool real_part_fits(double hi, double lo, uint32_t array_cdtype)
{
    const bool dd = array_cdtype == CD_DDREAL || array_cdtype == CD_DDCOMPLEX;
    if (!dd && lo != 0.0) return false;
    if (array_cdtype == CD_REAL4 || array_cdtype == CD_COMPLEX4) return double(float(hi)) == hi;
    if (array_cdtype == CD_HREAL || array_cdtype == CD_HCOMPLEX) {
        float f = 0.0f;
        return convert_double_to_HReal_as_float(&f, hi) == 1 && double(f) == hi;
    }
    return true;
}

// The notes on a constant VALUE that ARRAY can never hold (final flag 1).
void note_value(const Findloc_value &v, Inode value, Inode array)
{
    const Tree_node *a = tree_node(array);
    const int32_t ac = class_of(array), vc = v.type_class;
    if (ac == int32_t(DT_CHARACTER)) {
        const int64_t array_length = int32_t(a->length);
        if (array_length >= 0 && array_length < v.length) {
            const int64_t trimmed = len_trim_of(v);
            if (array_length < trimmed)
                semerr("W: LEN_TRIM(VALUE)==$V, which is greater than LEN(ARRAY)==$V, so the intrinsic FINDLOC "
                       "will always return zero",
                       trimmed, array_length);
        }
        return;
    }
    if (ac == int32_t(DT_INTEGER) && vc == int32_t(DT_INTEGER)) {
        if (uint32_t(v.cdtype) > a->cdtype && !fits_integer(v.payload.integer, a->cdtype)) {
            const std::string d = describe_type_and_kind_of_node(array);
            display_error_message(MC_WARNING, 5375, v.payload.integer, d.c_str());
        }
        return;
    }
    if (vc == int32_t(DT_COMPLEX) && ac != int32_t(DT_COMPLEX) && !(v.imaginary == 0.0)) {
        report_value_and_array(MC_WARNING, 5377, value, array);
        return;
    }
    if (ac == int32_t(DT_LOGICAL) || vc == int32_t(DT_INTEGER)) return;
    const double hi = v.payload.real, lo = v.real_low;
    if (ac == int32_t(DT_INTEGER)) {
        const DDReal f = __ZUNf90_floor_dd(hi, lo);
        if (std::isnan(hi) || f.hi != hi || f.lo != lo) report_not_representable(array);
        return;
    }
    if (!real_part_fits(hi, lo, a->cdtype)) report_not_representable(array);
}

} // namespace

// ---------------------------------------------------------------------------
// Descriptor choice.

int32_t maxminloc_takes_dim(Inode reference)
{
    Inode name = Inode(DOWN(reference));
    Inode first = name != 0 ? NEXT(name) : 0;
    Inode second = first != 0 ? NEXT(first) : 0;
    if (second == 0) return 0;
    // A keyword argument node has no type: its type word is 0.
    const uint32_t type = tree_node(second)->type;
    if (type == DT_LOGICAL) return 0;
    if (NEXT(second) != 0) return 1;
    if (type == DT_INTEGER) return 1;
    return is_keyword_dim(second) || is_keyword_dim(first);
}

int32_t findloc_takes_dim(Inode reference)
{
    Inode name = Inode(DOWN(reference));
    Inode first = name != 0 ? NEXT(name) : 0;
    Inode second = first != 0 ? NEXT(first) : 0;
    Inode third = second != 0 ? NEXT(second) : 0;
    if (third == 0) return 0;
    const uint32_t type = tree_node(third)->type;
    if (type == DT_LOGICAL) return 0;
    if (type == DT_INTEGER) return 1;
    Inode a = first;
    while (a != 0 && tree_node(a)->ntype != N_KEYWORD_ARGUMENT) a = NEXT(a);
    for (; a != 0; a = NEXT(a))
        if (is_keyword_dim(a)) return 1;
    return 0;
}

void make_room_for_dim(int32_t dim_slot, int32_t last_slot)
{
    for (int32_t i = last_slot; i > dim_slot; --i) {
        arg[i] = arg[i - 1];
        arg_present[i] = arg_present[i - 1];
    }
    arg_present[dim_slot] = 0;
}

// ---------------------------------------------------------------------------
// After the match.

int32_t maxminloc_after_match(Symbol *intrinsic, Inode reference, int32_t final_flag)
{
    const char *name = name_of(intrinsic);
    const Inode array = slot_node(LOC_ARRAY);
    if ((tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0) {
        if (present(LOC_KIND)) display_error_message(MC_EXTENSION_F2003, 4396, "KIND", name);
        if (present(LOC_BACK)) display_error_message(MC_EXTENSION_F2008, 4396, "BACK", name);
        if (tree_node(array)->type == DT_CHARACTER) display_error_message(MC_EXTENSION_F2003, 4422, intrinsic);
        if (final_flag == 1 && present(LOC_KIND) && is_small_integer_result(reference))
            display_error_message(MC_QUESTIONABLE, 4405, name);
    }

    // MASK = .FALSE.: no element is selected, whatever ARRAY holds.
    if (present(LOC_MASK)) {
        const Inode mask = slot_node(LOC_MASK);
        if (tree_node(mask)->shape == 0 && is_constant(mask) && get_iscalar(mask) == 0) {
            const Shortcut done = fill_result(reference, name, 0);
            if (done != Shortcut::skipped) return done == Shortcut::filled;
        }
    }
    // No element, or one selected by any MASK that can be: its position.
    const Shapeptr array_shape = tree_node(array)->shape;
    if (constant_shapep(array_shape)) {
        const int64_t n = nelts_from_shape(array_shape);
        const bool scalar_mask = !present(LOC_MASK) ||
                                 (tree_node(slot_node(LOC_MASK))->shape == 0 && is_constant(slot_node(LOC_MASK)));
        if (n == 0 || (n == 1 && scalar_mask)) {
            const Shortcut done = fill_result(reference, name, n);
            if (done != Shortcut::skipped) return done == Shortcut::filled;
        }
    }

    if (!is_constant(array) || !absent_or_constant(LOC_DIM) || !absent_or_constant(LOC_MASK) ||
        !absent_or_constant(LOC_BACK))
        return 1;
    const Tree_node *a = tree_node(array);
    const Scanner s{intrinsic->len == GENERIC_MAXLOC ? Scan_kind::maxloc : Scan_kind::minloc, int32_t(a->cdtype),
                    int32_t(a->length), mask_cdtype_of(LOC_MASK), back_of(LOC_BACK), Findloc_value{}};
    return fold_positions(reference, name, LOC_ARRAY, LOC_DIM, LOC_MASK, s);
}

int32_t findloc_after_match(Symbol *intrinsic, Inode reference, int32_t final_flag)
{
    const char *name = "FINDLOC";
    const Inode array = slot_node(FINDLOC_ARRAY), value = slot_node(FINDLOC_VALUE);

    // No element, or MASK = .FALSE.: the positions are all 0.
    const Shapeptr array_shape = tree_node(array)->shape;
    bool none = constant_shapep(array_shape) && nelts_from_shape(array_shape) == 0;
    if (present(FINDLOC_MASK)) {
        const Inode mask = slot_node(FINDLOC_MASK);
        none = none || (tree_node(mask)->shape == 0 && is_constant(mask) && get_iscalar(mask) == 0);
    }
    if (none) {
        const Shortcut done = fill_result(reference, name, 0);
        if (done != Shortcut::skipped) return done == Shortcut::filled;
    }

    note_type_agreement(value, array);
    if (final_flag != 1) return 1;
    if (present(FINDLOC_DIM)) {
        const Inode dim = slot_node(FINDLOC_DIM);
        if (tree_node(dim)->ntype == N_NAME) {
            Symptr h = SYMPTR(dim);
            Symbol *s = h != 0 ? symptr_to_symbolptr(h) : nullptr;
            if (s != nullptr && (s->flags & ATTR_OPTIONAL) != 0)
                display_error_message(MC_EXTENSION_F2018, 5242, intrinsic, s);
        }
    }
    if (present(FINDLOC_KIND) && is_small_integer_result(reference))
        display_error_message(MC_QUESTIONABLE, 4405, name);

    if (!is_constant(value)) return 1;
    const Findloc_value v = value_record(value);
    note_value(v, value, array);

    if (!is_constant(array) || !absent_or_constant(FINDLOC_DIM) || !absent_or_constant(FINDLOC_MASK) ||
        !absent_or_constant(FINDLOC_BACK))
        return 1;
    const Tree_node *a = tree_node(array);
    const Scanner s{Scan_kind::findloc, int32_t(a->cdtype), int32_t(a->length), mask_cdtype_of(FINDLOC_MASK),
                    back_of(FINDLOC_BACK), v};
    return fold_positions(reference, name, FINDLOC_ARRAY, FINDLOC_DIM, FINDLOC_MASK, s);
}
