// Unpacked operands: construction from a node and the element readers.
//
// One definition serves every fold.  Elements are read through memcpy
// (element buffers need not be aligned).  Integer elements are read at
// their own width and sign-extended; a half array element is its 16 bits,
// a half scalar the single the value store holds.
#include "arith/unp.h"

#include <cmath>
#include <cstring>

#include "arith/elements.h"
#include "arith/half_convert.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

// Turns a constant operand into a small record passed by value, then reads it back in the kind a
// fold computes in. Both constructors share unpack_array_or_real, which leaves either a pointer to
// the element buffer or the scalar's words; new_UCP_from_node adds the complex scalars. A reader
// goes by the code and by whether the pointer is set. The complex readers build on each other: a
// half complex reaches double-double through DComplex_UCP_value and then Complex_UCP_value. Code
// that loses accuracy or range reports it as it reads.
[[noreturn]] void bad_cdtype() { Panic("P: Bad cdtype"); }

// T must be the type that set_words stored, and no larger than the array: a double-double fills
// the two words of a UNP, a double-double complex the four of a UCP.
template <class T> T inline_word(const uint64_t *words)
{
    T v;
    std::memcpy(&v, words, sizeof v);
    return v;
}
// Writes only the first sizeof v bytes; the remaining bytes keep the zeros the constructors start
// from.
template <class T> void set_words(uint64_t *words, T v) { std::memcpy(words, &v, sizeof v); }

float half_element(const unsigned char *p) { return __ZUNf90_HReal_to_float(load<uint16_t>(p)); }

// The integer of an operand of an integer code, at the pointer or inline.
int64_t integer_of(const unsigned char *element, const uint64_t *scalar, uint32_t code)
{
    // An inline integer is taken as all 64 bits, without looking at the code. Only the element
    // path checks that the code is an integer one.
    if (element == nullptr) return int64_t(scalar[0]);
    const int width = integer_width(code);
    if (width == 0 || !is_integer_cdtype(code)) bad_cdtype();
    return read_signed(element, width);
}

// A scalar's sign bit from the low bytes of its inline word.
bool inline_integer_negative(uint64_t word, uint32_t code)
{
    // Cuts the word to the operand's own width before testing, so a 1-byte integer whose word is
    // 0xff counts as -1 and not as 255.
    return cut_to_width(int64_t(word), integer_width(code)) < 0;
}

template <class T> T sign_of_real(T x)
{
    if (x == T(0)) return x;
    return x > T(0) ? T(1) : T(-1);
}

// Any code other than CD_REAL4 is treated as a half, so callers must have narrowed the code to
// these two. A half is two bytes in an array but a single when inline, so the two reads cannot be
// swapped.
float real_part_single(const unsigned char *element, const uint64_t *scalar, uint32_t code)
{
    if (code == CD_REAL4) return element ? load<float>(element) : inline_word<float>(scalar);
    return element ? half_element(element) : inline_word<float>(scalar);
}

} // namespace

// Rounds v to the nearest double and keeps the rounding error as the low part. For 2^53 + 1 the
// parts are 2^53 and 1; for INT64_MAX they are 2^63 and -1.
DDReal exact_split(int64_t v)
{
    const double high = double(v);
    int64_t difference;
    // high may be 2^63, which no i64 holds; its negation -2^63 is one.
    if (v > 0) difference = v + int64_t(-high);
    else difference = v - int64_t(high);
    // The error is at most 512 in magnitude, half the spacing of doubles just below 2^63, so this
    // conversion is exact.
    return DDReal{high, double(difference)};
}

namespace {

// An operand's element block, or its integer or real scalar, into either
// record; false for a scalar of any other code.
template <class Unpacked>
bool unpack_array_or_real(Unpacked &u, Inode node)
{
    const Tree_node *p = tree_node(node);
    // Set before any return, because new_UCP_from_node switches on it after this function has
    // answered false.
    u.cdtype = p->cdtype;
    // Arrays of any code are accepted here, complex ones included. A code that does not suit the
    // caller shows up only when an element is read.
    if (p->rank > 0) {
        u.element = static_cast<const unsigned char *>(get_valuep(node));
        u.element_size = uint32_t(cdtype_size(p->cdtype, 0));
        return true;
    }
    switch (p->cdtype) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        u.scalar[0] = uint64_t(get_iscalar(node));
        return true;
    case CD_REAL4: set_words(u.scalar, get_fscalar(node)); return true;
    case CD_REAL8: set_words(u.scalar, get_dscalar(node)); return true;
    case CD_DDREAL: set_words(u.scalar, get_ddscalar(node)); return true;
    // Stored as a single, which is why the inline reads of CD_HREAL elsewhere ask for a float and
    // not for 16 bits.
    case CD_HREAL: set_words(u.scalar, get_hscalar(node)); return true;
    default: return false;
    }
}

} // namespace

UNP new_UNP_from_node(Inode node)
{
    // The zeroed record is what marks a scalar: a null element and an element size of 0 stay in
    // place unless the array branch fills them.
    UNP u{};
    if (!unpack_array_or_real(u, node)) semerr("P: Bad cdtype");
    return u;
}

UCP new_UCP_from_node(Inode node)
{
    UCP u{};
    if (unpack_array_or_real(u, node)) return u;
    switch (u.cdtype) {
    case CD_COMPLEX4: set_words(u.scalar, get_cscalar(node)); break;
    case CD_COMPLEX8: set_words(u.scalar, get_dcscalar(node)); break;
    case CD_DDCOMPLEX: set_words(u.scalar, get_ddcscalar(node)); break;
    // Both halves are packed in 32 bits, the same layout an array element has, so one decoder
    // serves both.
    case CD_HCOMPLEX: set_words(u.scalar, uint32_t(get_hcscalar(node))); break;
    default: semerr("P: Bad cdtype");
    }
    return u;
}

int64_t integer_UNP_value(UNP u) { return integer_of(u.element, u.scalar, u.cdtype); }

float float_UNP_value(UNP u)
{
    switch (u.cdtype) {
    case CD_REAL4: return u.element ? load<float>(u.element) : inline_word<float>(u.scalar);
    case CD_HREAL: return u.element ? half_element(u.element) : inline_word<float>(u.scalar);
    default: break;
    }
    // Real codes have been dealt with above, so a scalar that gets here is taken to be an integer
    // in the first word.
    if (u.element_size == 0) return float(int64_t(u.scalar[0]));
    if (!is_integer_cdtype(u.cdtype)) bad_cdtype();
    // The 64-bit integer goes straight to single and is rounded once; 16777217 becomes 16777216.
    // No accuracy warning is given here, unlike in Complex_UCP_value.
    return float(read_signed(u.element, integer_width(u.cdtype)));
}

double double_UNP_value(UNP u)
{
    switch (u.cdtype) {
    // Widening a single to double is exact, as it is for a half, so only 8-byte integers can lose
    // digits in this reader.
    case CD_REAL4: return u.element ? load<float>(u.element) : inline_word<float>(u.scalar);
    case CD_REAL8: return u.element ? load<double>(u.element) : inline_word<double>(u.scalar);
    case CD_HREAL: return u.element ? half_element(u.element) : inline_word<float>(u.scalar);
    default: break;
    }
    if (u.element_size == 0) return double(int64_t(u.scalar[0]));
    if (!is_integer_cdtype(u.cdtype)) bad_cdtype();
    return double(read_signed(u.element, integer_width(u.cdtype)));
}

DDReal DDReal_UNP_value(UNP u)
{
    switch (u.cdtype) {
    // Integers of up to 4 bytes fit in the 53 significant bits of a double, so the low part is
    // zero; 8-byte ones need the split below.
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4:
        return DDReal{double(integer_of(u.element, u.scalar, u.cdtype)), 0.0};
    case CD_INTEGER8: return exact_split(integer_of(u.element, u.scalar, u.cdtype));
    case CD_REAL4: return DDReal{u.element ? load<float>(u.element) : inline_word<float>(u.scalar), 0.0};
    case CD_REAL8: return DDReal{u.element ? load<double>(u.element) : inline_word<double>(u.scalar), 0.0};
    case CD_DDREAL: return u.element ? load<DDReal>(u.element) : inline_word<DDReal>(u.scalar);
    case CD_HREAL: return DDReal{u.element ? half_element(u.element) : inline_word<float>(u.scalar), 0.0};
    default: break;
    }
    semerr("P: Bad cdtype");
    return DDReal{0.0, 0.0};
}

// Takes half and integer operands. A half is passed through unchanged; an integer is converted to
// single and, if the option asks for it, rounded to a half value.
int checked_HReal_UNP_value(float *result, UNP u)
{
    if (u.cdtype == CD_HREAL) {
        *result = u.element ? half_element(u.element) : inline_word<float>(u.scalar);
        return ST_NORMAL;
    }
    // The null pointer sends a scalar to the inline word; an array element goes through the width
    // and code checks of integer_of.
    const int64_t v = integer_of(u.element_size == 0 ? nullptr : u.element, u.scalar, u.cdtype);
    const float x = float(v);
    // With the option off, the single is handed back as it is and may not be a half value: 2049
    // stays 2049, though halves of that size lie 2 apart.
    if (round_hreal_option == 0) {
        *result = x;
        return ST_NORMAL;
    }
    float rounded = x;
    const int status = round_float_to_HReal_as_float(&rounded, x);
    // The largest finite half is 65504, so an integer such as 70000 is out of range. The result is
    // then set to 0, so the caller still has a defined value along with status 6.
    if (status == ST_OVERFLOW || status == ST_NAN) {
        display_error_message(MC_ERROR, 5328, cdtype_name(u.cdtype), v);
        *result = 0.0f;
        return 6;
    }
    *result = rounded;
    return ST_NORMAL;
}

float float_UNP_sign_or_zero(UNP u)
{
    switch (u.cdtype) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8: {
        const bool negative = u.element ? read_signed(u.element, integer_width(u.cdtype)) < 0
                                        : inline_integer_negative(u.scalar[0], u.cdtype);
        return negative ? -1.0f : 1.0f;
    }
    case CD_REAL4: {
        const float x = u.element ? load<float>(u.element) : inline_word<float>(u.scalar);
        // A zero is returned as itself, so a negative zero keeps its sign.
        return x == 0.0f ? x : (x > 0.0f ? 1.0f : -1.0f);
    }
    case CD_REAL8: case CD_DDREAL: {
        // For a double-double this reads the first eight bytes, the high part, which carries the
        // sign of a well-formed pair.
        const double x = u.element ? load<double>(u.element) : inline_word<double>(u.scalar);
        return x == 0.0 ? float(x) : (x > 0.0 ? 1.0f : -1.0f);
    }
    case CD_HREAL:
        if (u.element) {
            const uint16_t h = load<uint16_t>(u.element);
            if (half_is_zero(h)) return __ZUNf90_HReal_to_float(h);
            // The element is known not to be zero, so bit 15, the sign of a half, settles the
            // answer without converting it.
            return (h & 0x8000u) ? -1.0f : 1.0f;
        } else {
            const float x = inline_word<float>(u.scalar);
            return x == 0.0f ? x : (x > 0.0f ? 1.0f : -1.0f);
        }
    default: break;
    }
    Panic("Bad cdtype $I at $C:$I", int32_t(u.cdtype), __FILE__, int32_t(__LINE__));
}

// Loses nothing by going through single, since 1, -1 and both zeros are exact there.
double double_UNP_sign_or_zero(UNP u) { return double(float_UNP_sign_or_zero(u)); }

float HReal_UNP_sign_or_zero(UNP u) { return float_UNP_sign_or_zero(u); }

double DDReal_UNP_sign_or_zero(UNP u)
{
    switch (u.cdtype) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8: {
        const int64_t v = u.element ? read_signed(u.element, integer_width(u.cdtype))
                                    : cut_to_width(int64_t(u.scalar[0]), integer_width(u.cdtype));
        // An integer zero has its own outcome here and yields 0.0.
        return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
    }
    case CD_REAL4: {
        const float x = u.element ? load<float>(u.element) : inline_word<float>(u.scalar);
        // Whatever is neither above nor below zero comes back as itself, which keeps the sign of a
        // zero and lets a NaN through.
        return x > 0.0f ? 1.0 : (x < 0.0f ? -1.0 : double(x));
    }
    case CD_REAL8: case CD_DDREAL: {
        const double x = u.element ? load<double>(u.element) : inline_word<double>(u.scalar);
        return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : x);
    }
    case CD_HREAL:
        if (u.element) {
            const uint16_t h = load<uint16_t>(u.element);
            if (half_is_zero(h)) return __ZUNf90_HReal_to_float(h);
            return (h & 0x8000u) ? -1.0 : 1.0;
        } else {
            const float x = inline_word<float>(u.scalar);
            if (x > 0.0f) return 1.0;
            if (x == 0.0f) return x;
            return -1.0;
        }
    default: break;
    }
    semerr("P: Bad cdtype");
    return 0.0;
}

namespace {

// 2^63 as a double: a value that converts to it has no 64-bit integer.
constexpr double TWO_TO_63 = 9223372036854775808.0;

// Tells whether v changes on the way to single and back. 16777217 comes back as 16777216 and
// loses; 16777216 does not.
bool single_loses(int64_t v)
{
    const float f = float(v);
    // Must come before the cast back: values near INT64_MAX round up to 2^63, and converting that
    // to int64_t is undefined.
    if (v == INT64_MAX || double(f) >= TWO_TO_63) return true;
    return int64_t(f) != v;
}

// The same round trip through double, where the first integer to lose is 2^53 + 1, which comes
// back as 2^53.
bool double_loses(int64_t v)
{
    const double d = double(v);
    if (v == INT64_MAX || d >= TWO_TO_63) return true;
    return int64_t(d) != v;
}

// The real part is in the low 16 bits and the imaginary part in the high ones, so 0x40003c00 is
// (1.0, 2.0).
Complex two_halves(uint32_t bits)
{
    return Complex{__ZUNf90_HReal_to_float(bits & 0xffffu), __ZUNf90_HReal_to_float(bits >> 16)};
}

} // namespace

Complex Complex_UCP_value(UCP u)
{
    switch (u.cdtype) {
    case CD_COMPLEX4: return u.element ? load<Complex>(u.element) : inline_word<Complex>(u.scalar);
    case CD_REAL4: case CD_HREAL: return Complex{real_part_single(u.element, u.scalar, u.cdtype), 0.0f};
    case CD_HCOMPLEX: return two_halves(u.element ? load<uint32_t>(u.element) : inline_word<uint32_t>(u.scalar));
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8: {
        const int64_t v = integer_of(u.element, u.scalar, u.cdtype);
        // Integers of 1 and 2 bytes always fit in the 24 significant bits of a single, so only the
        // wider two are tested. The warning does not stop the conversion.
        if ((u.cdtype == CD_INTEGER4 || u.cdtype == CD_INTEGER8) && single_loses(v))
            display_error_message(MC_WARNING, 3852);
        return Complex{float(v), 0.0f};
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return Complex{0.0f, 0.0f};
}

DComplex DComplex_UCP_value(UCP u)
{
    switch (u.cdtype) {
    case CD_COMPLEX8: return u.element ? load<DComplex>(u.element) : inline_word<DComplex>(u.scalar);
    case CD_COMPLEX4: case CD_HCOMPLEX: {
        // Both codes are decoded by the narrower reader, and widening its two singles to double is
        // exact.
        const Complex c = Complex_UCP_value(u);
        return DComplex{c.re, c.im};
    }
    case CD_REAL8: return DComplex{u.element ? load<double>(u.element) : inline_word<double>(u.scalar), 0.0};
    case CD_REAL4: case CD_HREAL: return DComplex{real_part_single(u.element, u.scalar, u.cdtype), 0.0};
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8: {
        const int64_t v = integer_of(u.element, u.scalar, u.cdtype);
        // Only 8-byte integers can exceed the 53 significant bits of a double.
        if (u.cdtype == CD_INTEGER8 && double_loses(v)) display_error_message(MC_WARNING, 3852);
        return DComplex{double(v), 0.0};
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return DComplex{0.0, 0.0};
}

DDComplex DDComplex_UCP_value(UCP u)
{
    switch (u.cdtype) {
    case CD_DDCOMPLEX: return u.element ? load<DDComplex>(u.element) : inline_word<DDComplex>(u.scalar);
    case CD_DDREAL: {
        const DDReal r = u.element ? load<DDReal>(u.element) : inline_word<DDReal>(u.scalar);
        return DDComplex{r, {0.0, 0.0}};
    }
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        // exact_split loses nothing, so this path needs no accuracy warning, unlike the single and
        // double readers.
        return DDComplex{exact_split(integer_of(u.element, u.scalar, u.cdtype)), {0.0, 0.0}};
    case CD_COMPLEX8: case CD_COMPLEX4: case CD_HCOMPLEX: case CD_REAL8: case CD_REAL4: case CD_HREAL: {
        // These kinds all fit exactly in a double, so both low parts are zero.
        const DComplex d = DComplex_UCP_value(u);
        return DDComplex{{d.re, 0.0}, {d.im, 0.0}};
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return DDComplex{};
}

HComplex HComplex_UCP_value(UCP u)
{
    switch (u.cdtype) {
    case CD_HCOMPLEX: return u.element ? load<uint32_t>(u.element) : inline_word<uint32_t>(u.scalar);
    case CD_HREAL: {
        // The 16 bits widen with zeros above them, which makes the imaginary part a positive zero.
        if (u.element) return load<uint16_t>(u.element);
        uint16_t parts[2] = {0, 0};
        // An inline half is a single and must be turned back into half bits, which are then packed
        // with the real part low.
        convert_HReal_floated_to_HComplex(parts, inline_word<float>(u.scalar));
        return uint32_t(parts[0]) | uint32_t(parts[1]) << 16;
    }
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8: {
        const int64_t v = integer_of(u.element, u.scalar, u.cdtype);
        // Integers within the half range are far below 2^24, so this step is exact for them and
        // rounding happens only in the step to half.
        const float x = float(v);
        float rounded = x;
        const int status = round_float_to_HReal_as_float(&rounded, x);
        if (status == ST_OVERFLOW || status == ST_NAN) {
            // Beyond the half range: the largest half of the integer's sign,
            // reported as the conversion of an integer to a half complex
            // part reports it.
            display_error_message(MC_ERROR, 3847, int32_t(u.cdtype), int32_t(CD_HCOMPLEX));
            return v < 0 ? HALF_NEGATIVE_HUGE : HALF_HUGE;
        }
        // The rounded value is within the half range, so it converts to a
        // 32-bit integer.
        if (int64_t(int32_t(rounded)) != v) display_error_message(MC_WARNING, 3852);
        // The mask keeps the 16 bits of the real part and leaves the imaginary part zero.
        return __ZUNf90_float_to_HReal(rounded) & 0xffffu;
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return 0;
}
