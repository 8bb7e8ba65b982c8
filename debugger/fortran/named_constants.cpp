// The values of named constants, written from the value store without
// asking gdb: scalars of every type and kind, and arrays in array element
// order with the continuation lines of the run-time routines' array form.
//
// A REAL or COMPLEX scalar (and an element of a constant array, which is a
// scalar value) is written exactly as gdb writes a float or double variable
// holding the same value, so that a constant looks like any other value of
// its type, and the text keeps every digit: read back as its type it is the
// constant itself, which an operation on the constant relies on.
#include "fortran/expr_parser_internal.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cstdarg>
#include <functional>
#include <vector>

#include "core/arrayinfo.h"
#include "core/type_codes.h"
#include "symbols/symbols.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace expr_parse {

std::string format(const char *f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *f, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buffer, sizeof buffer, f, args);
    va_end(args);
    return buffer;
}

// The values of a named constant in the value store, and the size of one
// element (a CHARACTER element's is its length); null when there are none
// to read.
const unsigned char *constant_values(Symbol *s, int64_t &element)
{
    element = s->cdtype == CD_CHARACTER ? s->len : cdtype_size(s->cdtype, uint32_t(s->kind));
    const unsigned char *p = static_cast<const unsigned char *>(get_valuep(s->param.value));
    return element > 0 ? p : nullptr;
}

// One element of a named-constant array.
std::string array_element(uint32_t cd, const unsigned char *p, int64_t size)
{
    switch (cd) {
    case CD_INTEGER1: return format("%d", int(*reinterpret_cast<const int8_t *>(p)));
    case CD_INTEGER2: return format("%d", int(*reinterpret_cast<const int16_t *>(p)));
    case CD_INTEGER4: return format("%d", *reinterpret_cast<const int32_t *>(p));
    case CD_INTEGER8: return format("%" PRId64, *reinterpret_cast<const int64_t *>(p));
    case CD_REAL4: return format("%g", double(*reinterpret_cast<const float *>(p)));
    case CD_REAL8: return format("%g", *reinterpret_cast<const double *>(p));
    case CD_DDREAL: {
        const double *d = reinterpret_cast<const double *>(p);
        return ddrtostr_s(d[0], d[1]);
    }
    case CD_LOGICAL1: case CD_LOGICAL2: case CD_LOGICAL4: case CD_LOGICAL8: {
        bool zero = true;
        for (int64_t k = 0; k < size; ++k) zero = zero && p[k] == 0;
        return zero ? "F" : "T";
    }
    case CD_COMPLEX4: {
        const float *f = reinterpret_cast<const float *>(p);
        return format("(%g,%g)", double(f[0]), double(f[1]));
    }
    case CD_COMPLEX8: {
        const double *d = reinterpret_cast<const double *>(p);
        return format("(%g,%g)", d[0], d[1]);
    }
    case CD_DDCOMPLEX: {
        const double *d = reinterpret_cast<const double *>(p);
        return "(" + ddrtostr_s(d[0], d[1]) + "," + ddrtostr_s(d[2], d[3]) + ")";
    }
    case CD_CHARACTER:
        return "'" + std::string(reinterpret_cast<const char *>(p), size_t(size)) + "'";
    default:
        return std::string();
    }
}

// The value text of array elements in array element order: "(/ ", the
// elements separated by ",", " /)"; a continuation line starts with three
// blanks once a line passes 75 columns.  A text that grows past its limit
// is cut with " ...".
std::string wrapped_elements(uint32_t cd, const unsigned char *p, int64_t element, int64_t count,
                             const std::function<int64_t(int64_t)> &offset_of)
{
    std::string text = "(/ ";
    int column = 3;
    constexpr size_t MAX_TEXT = 10000;
    for (int64_t k = 0; k < count; ++k) {
        if (k > 0) {
            text += ",";
            ++column;
            if (column > 75) {
                text += "\n   ";
                column = 3;
            }
        }
        std::string e = array_element(cd, p + offset_of(k) * element, element);
        column += int(e.size());
        text += e;
        if (text.size() > MAX_TEXT) {
            text += " ...";
            break;
        }
    }
    return text + " /)";
}

namespace {

// One subscript of a section of a named constant: the subscripts a triplet
// (or a single subscript) selects in its dimension.  Wide arithmetic: the
// values are the user's and may lie anywhere in the 64-bit range.
struct Selection {
    __int128 first = 0, last = 0, stride = 1;
    __int128 count() const { return last < first ? 0 : (last - first) / stride + 1; }
};

bool integer_value(const std::string &text, __int128 &v)
{
    char *end = nullptr;
    errno = 0;
    long long n = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || errno != 0) return false;
    v = n;
    return true;
}

// The selections of a subscript list as the designator parser writes it:
// value texts and the triplet texts "SEC_FIXED,l,u,s", "SEC_FIXEDLOW,l,s",
// "SEC_FIXEDUP,u,s" and "SEC_DEFAULT,s", joined by commas.
bool section_selections(const arrayinfo *ai, const std::string &list, std::vector<Selection> &dims)
{
    std::vector<std::string> words;
    for (size_t at = 0;;) {
        size_t comma = list.find(',', at);
        words.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    for (size_t w = 0; w < words.size();) {
        const std::string &word = words[w++];
        int values = word == "SEC_FIXED" ? 3 : word == "SEC_FIXEDLOW" || word == "SEC_FIXEDUP" ? 2
                   : word == "SEC_DEFAULT"                                                   ? 1
                                                                                               : 0;
        __int128 v[3] = {};
        if (values == 0) {
            if (!integer_value(word, v[0])) return fail("E: Subscripts must be integer expressions");
        } else {
            for (int k = 0; k < values; ++k)
                if (w >= words.size() || !integer_value(words[w++], v[k]))
                    return fail("E: Subscripts must be integer expressions");
        }
        if (dims.size() >= ai->rank) {
            dims.push_back({});
            continue;  // counted, refused below
        }
        const Dimension_entry &d = ai->dims[dims.size()];
        Selection s;
        if (values == 0) s = {v[0], v[0], 1};
        else if (word == "SEC_FIXED") s = {v[0], v[1], v[2]};
        else if (word == "SEC_FIXEDLOW") s = {v[0], d.upper, v[1]};
        else if (word == "SEC_FIXEDUP") s = {d.lower, v[0], v[1]};
        else s = {d.lower, d.upper, v[0]};
        if (s.stride <= 0) return fail("E: Stride must be positive");
        dims.push_back(s);
    }
    return true;
}

} // namespace

bool constant_section(Symbol *s, const std::string &list, Operand &o)
{
    const arrayinfo *ai = s->ai;
    std::vector<Selection> dims;
    if (!section_selections(ai, list, dims)) return false;
    if (dims.size() != ai->rank) return fail_c("E: Wrong number of subscripts for $C", symbol_name(s));
    // Every subscript the section selects lies within the bounds; a
    // zero-sized section selects none.
    bool empty = false;
    for (int d = 0; d < ai->rank; ++d) {
        const Dimension_entry &dim = ai->dims[d];
        if (dim.lower_kind != BOUND_CONSTANT || dim.upper_kind != BOUND_CONSTANT)
            return fail_c("E: Subscript out of range for $C", symbol_name(s));
        Selection &sel = dims[size_t(d)];
        if (sel.count() == 0) {
            empty = true;
            continue;
        }
        sel.last = sel.first + (sel.count() - 1) * sel.stride;
        if (sel.first < dim.lower || sel.last > dim.upper)
            return fail_c("E: Subscript out of range for $C", symbol_name(s));
    }
    uint32_t cd = s->cdtype;
    int64_t element = 0;
    const unsigned char *p = constant_values(s, element);
    if (p == nullptr || array_element(cd, p, element).empty()) return fail("E: Not yet implemented");
    // The section stays an array (its symbol kept): operations refuse it.
    o = entity_operand(s);
    o.form = FORM_VALUE;
    o.named_constant = true;
    o.has_subscripts = true;
    if (empty) {
        o.text = "<zero-sized array>";
        return true;
    }
    // The offsets of the selected elements in array element order, the
    // first subscript varying fastest (within the bounds, so at most the
    // constant's size, and no more than the text can show).
    constexpr size_t MOST_SHOWN = 10001;
    std::vector<int64_t> offsets;
    std::vector<__int128> at(size_t(ai->rank));
    for (int d = 0; d < ai->rank; ++d) at[size_t(d)] = dims[size_t(d)].first;
    for (;;) {
        int64_t offset = 0, stride = 1;
        for (int d = 0; d < ai->rank; ++d) {
            const Dimension_entry &dim = ai->dims[d];
            offset += int64_t(at[size_t(d)] - dim.lower) * stride;
            stride *= dim.upper - dim.lower + 1;
        }
        offsets.push_back(offset);
        if (offsets.size() == MOST_SHOWN) break;
        int d = 0;
        for (; d < ai->rank; ++d) {
            Selection &sel = dims[size_t(d)];
            if (at[size_t(d)] + sel.stride <= sel.last) {
                at[size_t(d)] += sel.stride;
                break;
            }
            at[size_t(d)] = sel.first;
        }
        if (d == ai->rank) break;
    }
    o.text = wrapped_elements(cd, p, element, int64_t(offsets.size()),
                              [&offsets](int64_t k) { return offsets[size_t(k)]; });
    return true;
}

// An element of a named-constant array as the scalar value it is.
std::string constant_element_text(uint32_t cd, const unsigned char *p, int64_t size)
{
    switch (cd) {
    case CD_REAL4: return float_text(*reinterpret_cast<const float *>(p));
    case CD_REAL8: return double_text(*reinterpret_cast<const double *>(p));
    case CD_COMPLEX4: {
        const float *f = reinterpret_cast<const float *>(p);
        return "(" + float_text(f[0]) + "," + float_text(f[1]) + ")";
    }
    case CD_COMPLEX8: {
        const double *d = reinterpret_cast<const double *>(p);
        return "(" + double_text(d[0]) + "," + double_text(d[1]) + ")";
    }
    default:
        return array_element(cd, p, size);
    }
}

} // namespace expr_parse

using namespace expr_parse;

// gdb prints a float or double with as many significant digits as the
// format's DECIMAL_DIG (9 for float, 17 for double), in "%g" form;
// infinities as "inf" and NaNs as "nan(0x...)" with the mantissa's bits
// in hexadecimal (the bits above the last 32 in "%x", then each 32 in
// "%08x"), each with a "-" when the sign bit is set.
std::string float_text(float value)
{
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (std::isnan(value)) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return format("%snan(0x%x)", std::signbit(value) ? "-" : "", unsigned(bits & 0x7fffffu));
    }
    return format("%.9g", double(value));
}

std::string double_text(double value)
{
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (std::isnan(value)) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
        return format("%snan(0x%x%08x)", std::signbit(value) ? "-" : "", unsigned(mantissa >> 32),
                      unsigned(mantissa & 0xffffffffu));
    }
    return format("%.17g", value);
}


std::string named_constant_text(Symbol *s)
{
    Inode node = s->param.value;
    uint32_t cd = s->cdtype;
    if (s->ai != nullptr) {
        int64_t element = 0;
        const unsigned char *p = constant_values(s, element);
        int64_t count = s->ai->size;
        if (p == nullptr || count < 0 || array_element(cd, p, element).empty()) {
            std::fprintf(stderr, "Type %d unknown\n", int(cd));
            return format("Type %d unknown\n", int(cd));
        }
        return wrapped_elements(cd, p, element, count, [](int64_t k) { return k; });
    }
    switch (cd) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4:
        return format("%d", int(get_iscalar(node)));
    case CD_INTEGER8:
        return format("%" PRId64, get_iscalar(node));
    case CD_REAL4:
        return float_text(get_fscalar(node));
    case CD_REAL8:
        return double_text(get_dscalar(node));
    case CD_DDREAL: {
        DDReal d = get_ddscalar(node);
        return ddrtostr_s(d.hi, d.lo);
    }
    case CD_LOGICAL1: case CD_LOGICAL2: case CD_LOGICAL4: case CD_LOGICAL8:
        return get_iscalar(node) == 1 ? "T" : "F";
    case CD_COMPLEX4: {
        // The form of a COMPLEX variable's value.
        Complex c = get_cscalar(node);
        return "(" + float_text(c.re) + "," + float_text(c.im) + ")";
    }
    case CD_COMPLEX8: {
        DComplex c = get_dcscalar(node);
        return "(" + double_text(c.re) + "," + double_text(c.im) + ")";
    }
    case CD_DDCOMPLEX: {
        DDComplex c = get_ddcscalar(node);
        return "(" + ddrtostr_s(c.re.hi, c.re.lo) + "," + ddrtostr_s(c.im.hi, c.im.lo) + ")";
    }
    case CD_CHARACTER: {
        const char *v = static_cast<const char *>(get_valuep(node));
        std::string text = v != nullptr ? std::string(v, strnlen(v, size_t(std::max(s->len, 0)))) : std::string();
        text.resize(size_t(std::max(s->len, 0)), ' ');
        return "'" + text + "'";
    }
    default:
        return "Not yet implemented";
    }
}
