// The element scanners of MAXLOC, MINLOC and FINDLOC: the position of the
// greatest, the smallest or the first matching selected element of one
// line of constant elements, read in place through byte strides
// (intrinsics/array_folding.h).  Positions count from the line's first
// element, with BACK too; 0 means none.
#include "intrinsics/array_folding.h"

#include "arith/compare.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/line_elements.h"

namespace {

using line_elements::at;
using line_elements::load;

// One walk over a line, forward or (BACK) from the last element; `step`
// is the walk index, `index` the element's index within the line.
struct Walk {
    const void *first;
    int64_t stride;
    int64_t n;
    const void *mask;
    int32_t mask_cdtype;
    int64_t mask_stride;
    bool back;

    int64_t index(int64_t step) const { return back ? n - 1 - step : step; }
    bool selected(int64_t i) const { return line_elements::selected(mask, mask_cdtype, mask_stride, i); }
    // A character line of length 0 has no buffer; no address is formed
    // from its null start.
    const unsigned char *element(int64_t i) const
    {
        return first == nullptr ? nullptr : at(first, i, stride);
    }
};

// Greater-than of two elements of one cdtype; false for an unordered pair.
template <typename T> bool greater_as(const unsigned char *a, const unsigned char *b, int32_t)
{
    return load<T>(a) > load<T>(b);
}

bool dd_greater(const unsigned char *a, const unsigned char *b, int32_t)
{
    DDReal x = load<DDReal>(a), y = load<DDReal>(b);
    return x.hi > y.hi || (x.hi == y.hi && x.lo > y.lo);
}

bool half_greater(const unsigned char *pa, const unsigned char *pb, int32_t)
{
    const uint16_t a = load<uint16_t>(pa), b = load<uint16_t>(pb);
    if ((a & 0x7FFF) > 0x7C00 || (b & 0x7FFF) > 0x7C00) return false;
    const bool a_negative = (a & 0x8000) != 0, b_negative = (b & 0x8000) != 0;
    if (a_negative != b_negative) return !a_negative;
    const uint16_t ma = a & 0x7FFF, mb = b & 0x7FFF;
    return a_negative ? ma < mb : ma > mb;
}

bool character_greater(const unsigned char *a, const unsigned char *b, int32_t length)
{
    return compare_c(a, length, b, length) > 0;
}

// Both operands have the line's length: the first differing character
// decides, its code read unsigned.
template <typename Unit> bool units_greater(const unsigned char *a, const unsigned char *b, int32_t length)
{
    for (int32_t k = 0; k < length; ++k) {
        const Unit u = load<Unit>(a + int64_t(k) * int64_t(sizeof(Unit)));
        const Unit v = load<Unit>(b + int64_t(k) * int64_t(sizeof(Unit)));
        if (u != v) return u > v;
    }
    return false;
}

// The position of the best selected element after the first selected one
// at walk step `step`: `maximum` keeps the strictly greater, otherwise the
// strictly smaller, the earlier in walking order winning ties.  The order
// is a template argument, so that the walk makes no indirect call.
template <bool (*greater)(const unsigned char *, const unsigned char *, int32_t)>
int64_t best_from(const Walk &w, int64_t step, int32_t length, bool maximum)
{
    int64_t best = w.index(step);
    for (++step; step < w.n; ++step) {
        const int64_t i = w.index(step);
        if (!w.selected(i)) continue;
        const unsigned char *candidate = w.element(i), *current = w.element(best);
        if (candidate == nullptr) continue;  // zero-length characters are all equal
        if (maximum ? greater(candidate, current, length) : greater(current, candidate, length)) best = i;
    }
    return best + 1;
}

int64_t best_location(const Walk &w, int32_t cdtype, int32_t length, bool maximum)
{
    if (w.n <= 0) return 0;
    int64_t step = 0;
    while (step < w.n && !w.selected(w.index(step))) ++step;
    if (step == w.n) return 0;
    if (length < 0) length = 0;
    // The cdtype is looked at once an element is selected.
    switch (uint32_t(cdtype)) {
    case CD_INTEGER1: return best_from<greater_as<int8_t>>(w, step, length, maximum);
    case CD_INTEGER2: return best_from<greater_as<int16_t>>(w, step, length, maximum);
    case CD_INTEGER4: return best_from<greater_as<int32_t>>(w, step, length, maximum);
    case CD_INTEGER8: return best_from<greater_as<int64_t>>(w, step, length, maximum);
    case CD_REAL4: return best_from<greater_as<float>>(w, step, length, maximum);
    case CD_REAL8: return best_from<greater_as<double>>(w, step, length, maximum);
    case CD_DDREAL: return best_from<dd_greater>(w, step, length, maximum);
    case CD_HREAL: return best_from<half_greater>(w, step, length, maximum);
    // The further one-byte character code orders as the default set does,
    // as every other character comparison orders it: the matchers accept
    // its arrays as CHARACTER ones.
    case CD_CHARACTER:
    case CD_CHARACTER_24: return best_from<character_greater>(w, step, length, maximum);
    case CD_JIS:
    case CD_UCS2: return best_from<units_greater<uint16_t>>(w, step, length, maximum);
    case CD_UCS4: return best_from<units_greater<uint32_t>>(w, step, length, maximum);
    default: semerr("P: Unknown cdtype"); return 0;
    }
}

enum class Equality { integer, real, complex, logical, character, character2, character4 };

bool equality_of(int32_t cdtype, Equality *kind)
{
    switch (uint32_t(cdtype)) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8: *kind = Equality::integer; return true;
    case CD_REAL4: case CD_REAL8: case CD_DDREAL: case CD_HREAL: *kind = Equality::real; return true;
    case CD_COMPLEX4: case CD_COMPLEX8: case CD_DDCOMPLEX: case CD_HCOMPLEX: *kind = Equality::complex; return true;
    case CD_LOGICAL1: case CD_LOGICAL2: case CD_LOGICAL4: case CD_LOGICAL8: *kind = Equality::logical; return true;
    case CD_CHARACTER: case CD_CHARACTER_24: *kind = Equality::character; return true;
    case CD_JIS: case CD_UCS2: *kind = Equality::character2; return true;
    case CD_UCS4: *kind = Equality::character4; return true;
    default: return false;
    }
}

// An integer or logical element sign-extended to 64 bits.
int64_t signed_element(const unsigned char *p, int32_t cdtype)
{
    switch (uint32_t(cdtype)) {
    case CD_INTEGER1: case CD_LOGICAL1: return load<int8_t>(p);
    case CD_INTEGER2: case CD_LOGICAL2: return load<int16_t>(p);
    case CD_INTEGER4: case CD_LOGICAL4: return load<int32_t>(p);
    default: return load<int64_t>(p);
    }
}

// One real part as a double-double: single and half widened exactly.
DDReal real_part(const unsigned char *p, int32_t real_cdtype)
{
    switch (uint32_t(real_cdtype)) {
    case CD_REAL4: return {double(load<float>(p)), 0.0};
    case CD_REAL8: return {load<double>(p), 0.0};
    case CD_DDREAL: return load<DDReal>(p);
    default: return {double(__ZUNf90_HReal_to_float(load<uint16_t>(p))), 0.0};
    }
}

// The FINDLOC operand of one numeric element.
Findloc_value numeric_record(const unsigned char *p, int32_t cdtype, Equality kind)
{
    Findloc_value v{};
    v.cdtype = cdtype;
    if (kind == Equality::integer) {
        v.type_class = int32_t(DT_INTEGER);
        v.payload.integer = signed_element(p, cdtype);
        return v;
    }
    int32_t part_cdtype = cdtype;
    int64_t part_size = 0;
    switch (uint32_t(cdtype)) {
    case CD_COMPLEX4: part_cdtype = CD_REAL4; part_size = 4; break;
    case CD_COMPLEX8: part_cdtype = CD_REAL8; part_size = 8; break;
    case CD_DDCOMPLEX: part_cdtype = CD_DDREAL; part_size = 16; break;
    case CD_HCOMPLEX: part_cdtype = CD_HREAL; part_size = 2; break;
    default: break;
    }
    const DDReal re = real_part(p, part_cdtype);
    v.payload.real = re.hi;
    v.real_low = re.lo;
    if (kind == Equality::real) {
        v.type_class = int32_t(DT_REAL);
        return v;
    }
    const DDReal im = real_part(p + part_size, part_cdtype);
    v.type_class = int32_t(DT_COMPLEX);
    v.imaginary = im.hi;
    v.imaginary_low = im.lo;
    return v;
}

bool element_equals(const unsigned char *p, int32_t cdtype, int32_t length, Equality kind,
                    const Findloc_value &value)
{
    const void *chars = value.payload.characters;
    const int32_t value_length = value.length < 0 ? 0 : value.length;
    switch (kind) {
    case Equality::integer:
    case Equality::real: return findloc_eq(value, numeric_record(p, cdtype, kind)) != 0;
    case Equality::complex: return findloc_eq(numeric_record(p, cdtype, kind), value) != 0;
    case Equality::logical: return signed_element(p, cdtype) == value.payload.integer;
    case Equality::character: return compare_c(p, length, chars, value_length) == 0;
    case Equality::character2: return compare_c2(p, length, chars, value_length) == 0;
    case Equality::character4: return compare_c4(p, length, chars, value_length) == 0;
    }
    return false;
}

} // namespace

int64_t maxloc_fun(const void *first, int64_t stride, int32_t cdtype, int32_t length, int64_t n,
                   const void *mask, int32_t mask_cdtype, int64_t mask_stride, int32_t back)
{
    return best_location({first, stride, n, mask, mask_cdtype, mask_stride, back != 0}, cdtype, length, true);
}

int64_t minloc_fun(const void *first, int64_t stride, int32_t cdtype, int32_t length, int64_t n,
                   const void *mask, int32_t mask_cdtype, int64_t mask_stride, int32_t back)
{
    return best_location({first, stride, n, mask, mask_cdtype, mask_stride, back != 0}, cdtype, length, false);
}

int64_t findloc_fun(const void *first, int64_t stride, int32_t cdtype, int32_t length, int64_t n,
                    const void *mask, Findloc_value value, int32_t mask_cdtype, int64_t mask_stride, int32_t back)
{
    Equality kind = Equality::integer;
    if (!equality_of(cdtype, &kind)) semerr("P: Bad cdtype");
    // An empty line has no buffer: nothing is addressed.
    if (n <= 0) return 0;
    if (length < 0) length = 0;
    const Walk w{first, stride, n, mask, mask_cdtype, mask_stride, back != 0};
    for (int64_t step = 0; step < n; ++step) {
        const int64_t i = w.index(step);
        if (!w.selected(i)) continue;
        if (element_equals(w.element(i), cdtype, length, kind, value)) return i + 1;
    }
    return 0;
}
