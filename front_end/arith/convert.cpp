// Conversion of constant values between the intrinsic types and kinds.
//
// A value to convert is first read into a Number: the 64-bit integer of an
// INTEGER or LOGICAL, or the real and imaginary parts of a REAL or COMPLEX
// value as double-double pairs (a single, a half and a double are exact
// high parts; a half or half complex read from an element also keeps its
// 16 bits, which some pairs copy unchanged).  The scalar routine reads the
// value store's payload, where a half scalar is a single that need not be
// a half value; the element routine reads element format.  Each routine
// then works by source class, writing the target in element format.
//
// Every float-to-integer step tests the range in floating point before it
// converts, so no conversion leaves the range of its integer type; a NaN
// gets the most negative value of the working width, produced explicitly.
//
// Narrowing a double (or a double-double's high part, or a double complex
// part) to single overflows only when the value rounds to infinity,
// |x| >= ftoobig_value.  A value between HUGE and that bound rounds to HUGE:
// silently in the scalar routine, with the loss-of-accuracy warning in the
// element routine.
#include "arith/convert.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "arith/char_convert.h"
#include "arith/elements.h"
#include "arith/half_convert.h"
#include "arith/real_to_integer.h"
#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

// Both bounds are powers of two and so exact in a double. INT64_MAX is not: it would round up to
// 2^63, which is why the range tests compare with "< TWO_63" and not "<= INT64_MAX".
constexpr double TWO_31 = 2147483648.0;
constexpr double TWO_63 = 9223372036854775808.0;

// Fields that a source kind lacks stay zero, and later code relies on it: a real source has a zero
// imaginary part, and a source that is not double-double has zero low parts.
struct Number {
    int64_t i = 0;                                   // INTEGER, LOGICAL
    double re_hi = 0, re_lo = 0, im_hi = 0, im_lo = 0;  // REAL, COMPLEX
    uint16_t h_re = 0, h_im = 0;                     // half bits (element form)
};

enum Class { K_INTEGER, K_LOGICAL, K_SINGLE, K_DOUBLE, K_DDREAL, K_HALF, K_COMPLEX4, K_COMPLEX8,
             K_DDCOMPLEX, K_HCOMPLEX, K_OTHER };

// Both routines dispatch on this class of the source code. K_OTHER covers what has no numeric or
// logical value and ends in a Panic there.
Class class_of(uint32_t code)
{
    if (is_integer_cdtype(code)) return K_INTEGER;
    if (is_logical_cdtype(code)) return K_LOGICAL;
    switch (code) {
    case CD_REAL4: return K_SINGLE;
    case CD_REAL8: return K_DOUBLE;
    case CD_DDREAL: return K_DDREAL;
    case CD_HREAL: return K_HALF;
    case CD_COMPLEX4: return K_COMPLEX4;
    case CD_COMPLEX8: return K_COMPLEX8;
    case CD_DDCOMPLEX: return K_DDCOMPLEX;
    case CD_HCOMPLEX: return K_HCOMPLEX;
    default: return K_OTHER;
    }
}

// The element size of an intrinsic numeric or logical code.
int element_bytes(uint32_t code)
{
    // A nonzero integer width answers for the INTEGER and LOGICAL codes together. A code that is
    // neither these nor a listed kind gives 0, so a copy of that many bytes does nothing.
    if (int w = integer_width(code)) return w;
    switch (code) {
    case CD_REAL4: return 4;
    case CD_REAL8: return 8;
    case CD_DDREAL: return 16;
    case CD_HREAL: return 2;
    case CD_COMPLEX4: return 8;
    case CD_COMPLEX8: return 16;
    case CD_DDCOMPLEX: return 32;
    case CD_HCOMPLEX: return 4;
    default: return 0;
    }
}

int integer_index(uint32_t code)  // 1 to 4 as the CVT_ members number them
{
    // The index is not the byte width: 4 bytes is number 3 and 8 bytes number 4.
    switch (integer_width(code)) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return 4;
    }
}

// Width 8 is a case of its own because shifting 1 by 63 would not give a usable positive int64_t.
// For width 1 the formula gives (1 << 7) - 1 = 127, and int_min then gives -128.
int64_t int_max(int width) { return width == 8 ? INT64_MAX : (int64_t(1) << (8 * width - 1)) - 1; }
int64_t int_min(int width) { return -int_max(width) - 1; }

float half_to_float(uint16_t h) { return __ZUNf90_HReal_to_float(h); }

// Multi-part kinds are laid out with the real part first and, within a pair, the high part first:
// a double-double complex has its parts at bytes 0, 8, 16 and 24.
Number read_element(const void *p, uint32_t code)
{
    Number n;
    const unsigned char *b = static_cast<const unsigned char *>(p);
    switch (class_of(code)) {
    case K_INTEGER:
    case K_LOGICAL: n.i = read_signed(p, integer_width(code)); break;
    case K_SINGLE: n.re_hi = load<float>(b); break;
    case K_DOUBLE: n.re_hi = load<double>(b); break;
    case K_DDREAL: n.re_hi = load<double>(b); n.re_lo = load<double>(b + 8); break;
    // The half is kept twice, as raw bits and as a single, so a half target can take the bits
    // without a round trip through another format.
    case K_HALF: n.h_re = load<uint16_t>(b); n.re_hi = half_to_float(n.h_re); break;
    case K_COMPLEX4: n.re_hi = load<float>(b); n.im_hi = load<float>(b + 4); break;
    case K_COMPLEX8: n.re_hi = load<double>(b); n.im_hi = load<double>(b + 8); break;
    case K_DDCOMPLEX:
        n.re_hi = load<double>(b); n.re_lo = load<double>(b + 8);
        n.im_hi = load<double>(b + 16); n.im_lo = load<double>(b + 24);
        break;
    case K_HCOMPLEX:
        n.h_re = load<uint16_t>(b); n.h_im = load<uint16_t>(b + 2);
        n.re_hi = half_to_float(n.h_re); n.im_hi = half_to_float(n.h_im);
        break;
    case K_OTHER: break;
    }
    return n;
}

Number read_node(Inode node, uint32_t code)
{
    Number n;
    switch (class_of(code)) {
    case K_INTEGER:
    case K_LOGICAL: n.i = get_iscalar(node); break;
    case K_SINGLE: n.re_hi = get_fscalar(node); break;
    case K_DOUBLE: n.re_hi = get_dscalar(node); break;
    case K_DDREAL: { DDReal v = get_ddscalar(node); n.re_hi = v.hi; n.re_lo = v.lo; break; }
    // The half bits stay zero here, because the payload is a single. Code that works on a half
    // scalar must therefore use re_hi and not h_re.
    case K_HALF: n.re_hi = get_hscalar(node); break;
    case K_COMPLEX4: { Complex c = get_cscalar(node); n.re_hi = c.re; n.im_hi = c.im; break; }
    case K_COMPLEX8: { DComplex c = get_dcscalar(node); n.re_hi = c.re; n.im_hi = c.im; break; }
    case K_DDCOMPLEX: {
        DDComplex c = get_ddcscalar(node);
        n.re_hi = c.re.hi; n.re_lo = c.re.lo; n.im_hi = c.im.hi; n.im_lo = c.im.lo;
        break;
    }
    // The packed word has the real part in its low 16 bits and the imaginary part in the high 16.
    // Unlike a half scalar, this case does fill the half bits.
    case K_HCOMPLEX: {
        HComplex c = get_hcscalar(node);
        n.h_re = uint16_t(c & 0xffffu); n.h_im = uint16_t(c >> 16);
        n.re_hi = half_to_float(n.h_re); n.im_hi = half_to_float(n.h_im);
        break;
    }
    case K_OTHER: break;
    }
    return n;
}

// Writers of element format.
void put_pair(void *d, double a, double b) { put<double>(d, a); put<double>(static_cast<char *>(d) + 8, b); }
void put_floats(void *d, float a, float b) { put<float>(d, a); put<float>(static_cast<char *>(d) + 4, b); }
void put_halves(void *d, uint16_t a, uint16_t b) { put<uint16_t>(d, a); put<uint16_t>(static_cast<char *>(d) + 2, b); }
// The order is real high, real low, imaginary high, imaginary low, the same as read_element
// expects.
void put_ddc(void *d, double a, double b, double c, double e)
{
    put_pair(d, a, b);
    put_pair(static_cast<char *>(d) + 16, c, e);
}

// An integer as a double-double, exactly.
void integer_to_dd(int64_t v, double *hi, double *lo)
{
    *hi = double(v);
    // The high part of 2^63 - k is 2^63: take the difference through the
    // truncation of -hi, which stays in range.
    if (v > 0) *lo = double(v + int64_t(-*hi));
    else *lo = double(v - int64_t(*hi));
}

// Widening and exact real-to-real writes shared by the twins; x is the
// real part (as a pair), y the imaginary part.
void write_exact_real(void *d, uint32_t to, double x_hi, double x_lo, double y_hi, double y_lo)
{
    // Parts that the target has no room for are dropped without a message, so a caller that must
    // warn about them does so itself. A single target needs a value that is already exact in
    // single.
    switch (to) {
    case CD_REAL4: put<float>(d, float(x_hi)); break;
    case CD_REAL8: put<double>(d, x_hi); break;
    case CD_DDREAL: put_pair(d, x_hi, x_lo); break;
    case CD_COMPLEX4: put_floats(d, float(x_hi), float(y_hi)); break;
    case CD_COMPLEX8: put_pair(d, x_hi, y_hi); break;
    case CD_DDCOMPLEX: put_ddc(d, x_hi, x_lo, y_hi, y_lo); break;
    default: break;
    }
}

// An infinity passes this test and a NaN does not, so a NaN goes on to the plain conversion.
bool beyond_single(double x) { return std::fabs(x) >= ftoobig_value; }
// Called after beyond_single has held, so x is not a NaN or zero and its sign is meaningful.
float signed_huge(double x) { return x > 0 ? fhuge_value : -fhuge_value; }

// A real part truncated toward zero to an integer target within a working
// width of 32 or 64 bits.  Returns 0 (and *v the saturated target value)
// when the part lies outside the working range; a NaN gives the most
// negative value of the working width, cut to the target.
int truncate_part(double re, int width, int64_t *v, bool *nan)
{
    *nan = false;
    // Targets of 1, 2 and 4 bytes share the 32-bit working range. A value inside it but outside a
    // narrow target is cut, not saturated: 300.0 to one byte is 300 - 256 = 44 and still returns
    // 1.
    const bool wide = width == 8;
    // The NaN test comes first because a NaN fails each range comparison and would otherwise be
    // treated as a negative overflow. It returns 1, so callers learn of it through *nan.
    if (std::isnan(re)) {
        *nan = true;
        *v = cut_to_width(wide ? INT64_MIN : int64_t(INT32_MIN), width);
        return 1;
    }
    // Truncation moves toward zero, so -2147483648.5 still gives -2^31 and fits, hence the open
    // bound one below. No double lies between -2^63 - 1 and -2^63, so the wide test can simply
    // include -2^63.
    const bool fits = wide ? re >= -TWO_63 && re < TWO_63 : re > -TWO_31 - 1.0 && re < TWO_31;
    // Saturation uses the limits of the target and not of the working width: 3e9 to one byte gives
    // 127.
    if (!fits) {
        *v = re > 0 ? int_max(width) : int_min(width);
        return 0;
    }
    *v = cut_to_width(int64_t(re), width);
    return 1;
}

// A double-double part truncated likewise.
int truncate_dd_part(double hi, double lo, int width, int64_t *v, bool *nan)
{
    *nan = false;
    const bool wide = width == 8;
    if (std::isnan(hi) || std::isnan(lo)) {
        *nan = true;
        *v = cut_to_width(INT64_MIN, width);
        return 1;
    }
    bool up, down;
    if (wide) {
        // When the high part is exactly 2^63 the low part decides: with -1 the sum is 2^63 - 1 and
        // fits, with 0 it does not.
        up = hi > TWO_63 || (hi == TWO_63 && lo >= 0) || (std::isinf(lo) && lo > 0);
        // At -2^63 a low part of -0.5 still truncates to -2^63, so the pair is out of range only
        // from -1 downward.
        down = hi < -TWO_63 || (hi == -TWO_63 && lo <= -1.0) || (std::isinf(lo) && lo < 0);
        // This catches a pair whose low part is itself too large for 64 bits although the high
        // part passed. The sign of the low part then picks the limit.
        if (!up && !down && !(std::fabs(lo) < TWO_63)) up = lo > 0, down = lo < 0;
    } else {
        up = hi > TWO_31 || (hi == TWO_31 && lo >= 0) || (std::isinf(lo) && lo > 0);
        // The high part can be exactly -2^31 - 1 here. With a positive low part such as 0.25 the
        // sum truncates to -2^31 and fits; with zero or less it is out of range.
        down = hi < -TWO_31 - 1.0 || (hi == -TWO_31 - 1.0 && lo <= 0) || (std::isinf(lo) && lo < 0);
    }
    if (up || down) {
        *v = up ? int_max(width) : int_min(width);
        return 0;
    }
    *v = cut_to_width(ddreal_truncate(hi, lo, wide), width);
    return 1;
}

// ---- the scalar routine ------------------------------------------------

const char *boz_text(Inode node)
{
    // The text is in one static buffer that the next call overwrites, so it must be used before
    // boz_text is called again.
    static char buffer[300];
    const Tree_node *n = tree_node(node);
    // The node's down field holds the string's index negated.
    const char *text = strptr_to_charp(Stringptr(-n->down));
    if (text == nullptr || text[0] == '\0') return "";
    // The first character becomes the prefix and the rest goes between quotes: Z1F is shown as
    // Z'1F'. Text too long for the buffer is cut off.
    std::snprintf(buffer, sizeof buffer, "%c'%s'", text[0], text + 1);
    return buffer;
}

void scalar_from_integer(Inode node, const Number &n, uint32_t to, void *d)
{
    const int64_t v = n.i;
    if (is_integer_cdtype(to)) {
        const int w = integer_width(to);
        // The source is held in 64 bits, so an 8-byte target needs no range test.
        if (w < 8) {
            // A BOZ value is judged as a bit pattern and an INTEGER as a signed number. For a
            // one-byte target, 255 from a BOZ constant fits because 255 >> 8 is 0, while INTEGER
            // 255 does not survive the cut and is error 4966.
            if (tree_node(node)->type == DT_BOZ) {
                if ((uint64_t(v) >> (8 * w)) != 0)
                    display_error_message(MC_WARNING, 4965, boz_text(node), describe_type_kind(0, 0, int32_t(to)));
            } else if (cut_to_width(v, w) != v) {
                display_error_message(MC_ERROR_U, 4966, v, describe_type_kind(0, 0, int32_t(to)));
            }
        }
        // The low bytes are written even after a message, so the target holds the wrapped value.
        write_low(d, w, v);
        return;
    }
    switch (to) {
    // The integer is rounded once, straight to single. Rounding it to double first and then to
    // single could give a different neighbour.
    case CD_REAL4: case CD_COMPLEX4: write_exact_real(d, to, double(float(v)), 0, 0, 0); return;
    case CD_REAL8: case CD_COMPLEX8: write_exact_real(d, to, double(v), 0, 0, 0); return;
    case CD_DDREAL: case CD_DDCOMPLEX: {
        double hi, lo;
        // The low part keeps what the high part rounds away: 2^53 + 1 becomes the pair 2^53 and 1.
        integer_to_dd(v, &hi, &lo);
        write_exact_real(d, to, hi, lo, 0, 0);
        return;
    }
    case CD_HREAL: case CD_HCOMPLEX: {
        // A value too large for a half, whose greatest finite value is 65504, shows up as an
        // infinity. It is reported, and the infinity is still stored.
        const uint16_t h = half_of(float(v));
        if (half_is_inf(h)) display_error_message(MC_ERROR, 4966, v, describe_type_kind(0, 0, int32_t(CD_HREAL)));
        if (to == CD_HREAL) put<uint16_t>(d, h);
        else put_halves(d, h, 0);
        return;
    }
    default: Panic("Unexpected dtype $I in integer value conversion", int32_t(to));
    }
}

// The element routine uses this too, so both give the same results and messages for a real source.
// The default case takes the source as a double-double and passes both parts.
void scalar_real_to_integer(uint32_t from, const Number &n, uint32_t to, void *d)
{
    int8_t b; int16_t s; int32_t w; int64_t l;
    const int k = integer_index(to);
    switch (from) {
    case CD_REAL4:
        // Casting back to single is exact, because re_hi was widened from a single or a half.
        if (k == 1) CVT_float_to_Integer1(&b, 0, float(n.re_hi));
        else if (k == 2) CVT_float_to_Integer2(&s, 0, float(n.re_hi));
        else if (k == 3) CVT_float_to_Integer3(&w, 0, float(n.re_hi));
        else CVT_float_to_Integer4(&l, 0, float(n.re_hi));
        break;
    case CD_HREAL:
        if (k == 1) CVT_HReal_to_Integer1(&b, 0, float(n.re_hi));
        else if (k == 2) CVT_HReal_to_Integer2(&s, 0, float(n.re_hi));
        else if (k == 3) CVT_HReal_to_Integer3(&w, 0, float(n.re_hi));
        else CVT_HReal_to_Integer4(&l, 0, float(n.re_hi));
        break;
    case CD_REAL8:
        if (k == 1) CVT_double_to_Integer1(&b, 0, n.re_hi);
        else if (k == 2) CVT_double_to_Integer2(&s, 0, n.re_hi);
        else if (k == 3) CVT_double_to_Integer3(&w, 0, n.re_hi);
        else CVT_double_to_Integer4(&l, 0, n.re_hi);
        break;
    default:
        if (k == 1) CVT_DDReal_to_Integer1(&b, 0, n.re_hi, n.re_lo);
        else if (k == 2) CVT_DDReal_to_Integer2(&s, 0, n.re_hi, n.re_lo);
        else if (k == 3) CVT_DDReal_to_Integer3(&w, 0, n.re_hi, n.re_lo);
        else CVT_DDReal_to_Integer4(&l, 0, n.re_hi, n.re_lo);
        break;
    }
    // Just the local that matches k has been set, and its own type gives the number of bytes
    // written.
    if (k == 1) put(d, b);
    else if (k == 2) put(d, s);
    else if (k == 3) put(d, w);
    else put(d, l);
}

// Narrowing of a double (or a high part) to single in the scalar routine:
// overflow only when it rounds to infinity.
float scalar_narrow(double x, uint32_t from, uint32_t to, bool *reported)
{
    if (beyond_single(x)) {
        // The flag lets the two parts of a complex value share one message. The caller clears it
        // when each part should report separately.
        if (!*reported) display_error_message(MC_ERROR, 3847, int32_t(from), int32_t(to));
        *reported = true;
        // An overflowing value becomes HUGE with its sign and not an infinity, also when the
        // source was infinite.
        return signed_huge(x);
    }
    return float(x);
}

[[noreturn]] void unexpected_real_target(uint32_t from, uint32_t to)
{
    if (from == CD_REAL4) Panic("Unexpected dtype $I in real value conversion 1", int32_t(to));
    if (from == CD_REAL8) Panic("Unexpected dtype $I in real value conversion 2", int32_t(to));
    Panic("Unexpected conversion $D->$D", int32_t(from), int32_t(to));
}

void scalar_from_real(uint32_t from, const Number &n, uint32_t to, void *d)
{
    if (is_integer_cdtype(to)) {
        scalar_real_to_integer(from, n, to, d);
        return;
    }
    // Equal kinds are a caller's error here: a conversion must change the kind.
    if (to == from) unexpected_real_target(from, to);
    uint16_t h = 0;
    bool reported = false;
    switch (to) {
    case CD_REAL4:
    case CD_COMPLEX4:
        if (from == CD_REAL8 || from == CD_DDREAL) {
            // Both singles are written even for a REAL target, so d must be a work buffer with
            // room for the pair and not the final element. For REAL the second single is ignored
            // when the element is copied out.
            put_floats(d, scalar_narrow(n.re_hi, from, to, &reported), 0.0f);
            return;
        }
        break;
    case CD_HREAL:
    case CD_HCOMPLEX:
        // A half scalar goes through the single converter and not through h_re, since its payload
        // may hold more precision than a half.
        if (from == CD_REAL4 || from == CD_HREAL) convert_float_to_HReal(&h, float(n.re_hi));
        else if (from == CD_REAL8) convert_double_to_HReal(&h, n.re_hi);
        else if (to == CD_HREAL) convert_DDReal_to_HReal(&h, n.re_hi, n.re_lo);
        else convert_double_to_HReal(&h, n.re_hi);
        if (to == CD_HREAL) put<uint16_t>(d, h);
        else put_halves(d, h, 0);
        return;
    case CD_REAL8:
    case CD_COMPLEX8:
    case CD_DDREAL:
    case CD_DDCOMPLEX: break;
    default: unexpected_real_target(from, to);
    }
    if (to == from) unexpected_real_target(from, to);
    // What reaches this point is exact: a widening, or a double-double cut to its high part. The
    // low part is passed on just for the double-double targets.
    write_exact_real(d, to, n.re_hi, to == CD_DDREAL || to == CD_DDCOMPLEX ? n.re_lo : 0, 0, 0);
}

// The overflow limits of the complex-to-integer test in the scalar
// routine, as the source precision holds them.
bool complex_part_overflows(uint32_t from, const Number &n, int width, bool *above)
{
    const double re = n.re_hi;
    *above = re > 0;
    // The limits lie half a unit outside the integer range. For 8 bytes the upper one, 2^63 - 0.5,
    // does not fit in one double and is held as the pair 2^63 and -0.5.
    if (from == CD_DDCOMPLEX) {
        const double lo = n.re_lo;
        double up_hi, up_lo, dn_hi, dn_lo;
        if (width == 8) up_hi = TWO_63, up_lo = -0.5, dn_hi = -TWO_63, dn_lo = -0.5;
        else up_hi = double(int_max(width)) + 0.5, up_lo = 0, dn_hi = double(int_min(width)) - 0.5, dn_lo = 0;
        const bool up = re > up_hi || (re == up_hi && lo > up_lo);
        const bool dn = re < dn_hi || (re == dn_hi && lo < dn_lo);
        *above = up;
        return up || dn;
    }
    // A finite half is at most 65504 and fits in 4 bytes. An infinity does not, and is left to
    // truncate_part to catch.
    if (from == CD_HCOMPLEX && width >= 4) return false;
    // At these sizes the half unit vanishes in the source precision: 2^63 - 0.5 in double and 2^31
    // - 0.5 in single both round to the power of two. So the upper limit itself is out of range,
    // and the lower limit itself is in.
    if (width == 8 || (width == 4 && from == CD_COMPLEX4)) {
        const double lim = width == 8 ? TWO_63 : TWO_31;
        return re >= lim || re < -lim;
    }
    // For one byte the limits are 127.5 and -128.5, so 127.6 is an overflow although it would
    // truncate to 127. A NaN fails both tests and is handled by the truncation.
    return re > double(int_max(width)) + 0.5 || re < double(int_min(width)) - 0.5;
}

void scalar_from_complex(uint32_t from, const Number &n, uint32_t to, void *d)
{
    if (is_integer_cdtype(to)) {
        const int w = integer_width(to);
        bool above, nan;
        int64_t v;
        // Overflow is tested before truncation because the two use different limits. The value
        // then saturates to the target's own limit.
        if (complex_part_overflows(from, n, w, &above)) {
            overwarn(from, to);
            v = above ? int_max(w) : int_min(w);
        } else if (!(from == CD_DDCOMPLEX ? truncate_dd_part(n.re_hi, n.re_lo, w, &v, &nan)
                                          : truncate_part(n.re_hi, w, &v, &nan))) {
            // A half complex infinity, which the limits do not test.
            overwarn(from, to);
        }
        // A value is stored on each path, after an overflow message as well.
        write_low(d, w, v);
        return;
    }
    bool reported = false;
    uint16_t h[2] = {0, 0};
    // The double-double converters take whole pairs, so both parts are assembled once here. The
    // array h receives the one or two halves they produce.
    DDComplex ddc{{n.re_hi, n.re_lo}, {n.im_hi, n.im_lo}};
    switch (to) {
    case CD_REAL4:
        if (from == CD_COMPLEX8 || from == CD_DDCOMPLEX) {
            put<float>(d, scalar_narrow(n.re_hi, from, to, &reported));
            return;
        }
        put<float>(d, float(n.re_hi));
        return;
    case CD_COMPLEX4:
        if (from == CD_COMPLEX8) {
            // The flag is kept between the two parts, so a double complex such as (1e300, 1e300)
            // gives one message and two HUGE values.
            const float re = scalar_narrow(n.re_hi, from, to, &reported);
            put_floats(d, re, scalar_narrow(n.im_hi, from, to, &reported));
            return;
        }
        if (from == CD_DDCOMPLEX) {
            // One report for each part beyond the bound.
            const float re = scalar_narrow(n.re_hi, from, to, &reported);
            reported = false;
            put_floats(d, re, scalar_narrow(n.im_hi, from, to, &reported));
            return;
        }
        if (from == CD_HCOMPLEX) {
            put_floats(d, float(n.re_hi), float(n.im_hi));
            return;
        }
        break;
    // The imaginary part is dropped without a message in the scalar routine. The element routine
    // is the one that warns about it.
    case CD_REAL8: put<double>(d, n.re_hi); return;
    case CD_DDREAL: put_pair(d, n.re_hi, from == CD_DDCOMPLEX ? n.re_lo : 0); return;
    case CD_COMPLEX8: if (from != CD_COMPLEX8) { put_pair(d, n.re_hi, n.im_hi); return; } break;
    case CD_DDCOMPLEX:
        // A source of another kind has no low parts, so zeros are exact here.
        if (from != CD_DDCOMPLEX) { put_ddc(d, n.re_hi, 0, n.im_hi, 0); return; }
        break;
    case CD_HREAL:
        // Each source kind has its own converter. A half complex needs none: its real bits, filled
        // by read_node, are copied as they are.
        if (from == CD_COMPLEX4) convert_Complex_to_HReal(h, Complex{float(n.re_hi), float(n.im_hi)});
        else if (from == CD_COMPLEX8) convert_DComplex_to_HReal(h, n.re_hi, n.im_hi);
        else if (from == CD_DDCOMPLEX) convert_DDComplex_to_HReal(h, ddc);
        else h[0] = n.h_re;
        put<uint16_t>(d, h[0]);
        return;
    case CD_HCOMPLEX:
        if (from == CD_COMPLEX4) convert_Complex_to_HComplex(h, Complex{float(n.re_hi), float(n.im_hi)});
        else if (from == CD_COMPLEX8) convert_DComplex_to_HComplex(h, n.re_hi, n.im_hi);
        else if (from == CD_DDCOMPLEX) convert_DDComplex_to_HComplex(h, ddc);
        else break;
        put_halves(d, h[0], h[1]);
        return;
    default: break;
    }
    if (from == CD_HCOMPLEX) Panic("Unexpected dtype in hcomplex value conversion");
    Panic("Unexpected dtype in complex value conversion");
}

int logical_kind_number(uint32_t code) { return find_kind(code); }

void from_logical(uint32_t from, const Number &n, uint32_t to, void *d, bool scalar)
{
    // A logical is copied as an integer, cut or sign-extended to the new width with no range test.
    // Equal kinds and targets that are not LOGICAL end in a Panic, and the scalar flag just
    // chooses its text.
    if (is_logical_cdtype(to) && to != from) {
        write_low(d, integer_width(to), n.i);
        return;
    }
    if (scalar) {
        if (from == CD_LOGICAL4) Panic("Unexpected dtype in default logical value conversion");
        Panic("Unexpected dtype in logical($I) value conversion", logical_kind_number(from));
    }
    switch (from) {
    case CD_LOGICAL1: Panic("Impossible LOGICAL(1) conversion");
    case CD_LOGICAL2: Panic("Impossible LOGICAL(2) conversion");
    case CD_LOGICAL4: Panic("Impossible default LOGICAL conversion");
    default: Panic("Impossible LOGICAL($I) conversion", logical_kind_number(from));
    }
}

// ---- the element routine -----------------------------------------------

void element_from_integer(uint32_t from, const Number &n, uint32_t to, void *d)
{
    const int64_t v = n.i;
    // The source width decides which loss tests are needed: integers of 1 and 2 bytes are exact in
    // single, and those of up to 4 bytes are exact in double.
    const int fw = integer_width(from);
    if (is_integer_cdtype(to) && to != from) {
        const int w = integer_width(to);
        // Out of range is a warning here, where the scalar routine gives an error for an INTEGER.
        // 300 to one byte stores 44 and warns.
        if (cut_to_width(v, w) != v) display_error_message(MC_WARNING, 3850);
        write_low(d, w, v);
        return;
    }
    switch (to) {
    case CD_REAL4:
    case CD_COMPLEX4: {
        const float f = float(v);
        write_exact_real(d, to, f, 0, 0, 0);
        // Loss is found by converting back: 16777217 becomes 16777216.0 and differs. For an 8-byte
        // source the bound is tested first, because a value near INT64_MAX rounds to 2^63, which
        // cannot be converted back to int64_t.
        bool lost = false;
        if (fw == 4) lost = int64_t(f) != v;  // |f| <= 2^31: within 64 bits
        else if (fw == 8) lost = !(double(f) < TWO_63) || int64_t(f) != v;
        if (lost) display_error_message(MC_WARNING, to == CD_REAL4 ? 3851 : 3852);
        return;
    }
    case CD_REAL8:
    case CD_COMPLEX8: {
        const double x = double(v);
        write_exact_real(d, to, x, 0, 0, 0);
        // The same test for double: 2^53 + 1 comes back as 2^53 and warns. The comparison with
        // 2^63 must come before the cast.
        if (fw == 8 && (!(x < TWO_63) || int64_t(x) != v))
            display_error_message(MC_WARNING, to == CD_REAL8 ? 3851 : 3852);
        return;
    }
    case CD_DDREAL:
    case CD_DDCOMPLEX: {
        double hi, lo;
        // A double-double holds each 64-bit integer exactly, so there is nothing to warn about.
        integer_to_dd(v, &hi, &lo);
        write_exact_real(d, to, hi, lo, 0, 0);
        return;
    }
    case CD_HREAL:
    case CD_HCOMPLEX: {
        uint16_t h;
        // A one-byte value is at most 128 in size, which a half holds exactly, so it can be
        // converted directly.
        if (fw == 1) h = uint16_t(__ZUNf90_float_to_HReal(float(v)) & 0xffffu);
        else if (to == CD_HREAL) convert_Integer_to_HReal(from, v, &h);
        else convert_Integer_to_HComplex_part(from, v, &h);
        if (to == CD_HREAL) put<uint16_t>(d, h);
        else put_halves(d, h, 0);
        return;
    }
    default: Panic("Unexpected dtype in integer value conversion");
    }
}

void element_from_real(uint32_t from, const Number &n, uint32_t to, void *d)
{
    if (is_integer_cdtype(to)) {
        scalar_real_to_integer(from, n, to, d);
        return;
    }
    const bool complex_target = is_complex_cdtype(to);
    switch (to) {
    case CD_REAL4:
    case CD_COMPLEX4:
        if (from == CD_REAL8) {
            const float f = to_single(n.re_hi);
            put_floats(d, f, 0.0f);
            // At most one message is given: overflow first, then loss. A double 0.1 is not exact
            // in single and warns. A NaN differs from itself, so it is excluded by name.
            if (beyond_single(n.re_hi)) display_error_message(MC_ERROR, 3855);
            else if (double(f) != n.re_hi && !std::isnan(n.re_hi)) display_error_message(MC_WARNING, complex_target ? 3857 : 3856);
            return;
        }
        if (from == CD_DDREAL) {
            const float f = to_single(n.re_hi);
            put_floats(d, f, 0.0f);
            // Overflow is judged here by the converted single being infinite. Otherwise a nonzero
            // low part counts as a loss even if the high part is exact, as with 1.0 and 1e-20.
            if (std::isinf(f)) display_error_message(MC_ERROR, 3855);
            else if ((double(f) != n.re_hi && !std::isnan(n.re_hi)) || n.re_lo != 0.0)
                display_error_message(MC_WARNING, 3858);
            return;
        }
        // These widenings are exact and need no message. REAL(4) to itself is what remains, and it
        // falls through to the Panic.
        if (to == CD_COMPLEX4 || from == CD_HREAL) {
            write_exact_real(d, to, n.re_hi, 0, 0, 0);
            return;
        }
        break;
    case CD_REAL8:
    case CD_COMPLEX8:
        if (from == CD_DDREAL) {
            write_exact_real(d, to, n.re_hi, 0, 0, 0);
            // The high part is stored unchanged, so the low part is the only thing that can be
            // lost.
            if (n.re_lo != 0.0) display_error_message(MC_WARNING, 3858);
            return;
        }
        // The same kind on both sides leaves the switch and ends in the Panic below, as in the
        // other cases.
        if (to == CD_REAL8 && from == CD_REAL8) break;
        write_exact_real(d, to, n.re_hi, 0, 0, 0);
        return;
    case CD_DDREAL:
    case CD_DDCOMPLEX:
        if (to == CD_DDREAL && from == CD_DDREAL) break;
        // For a source that is not double-double the low part is zero, so one call covers each
        // source.
        write_exact_real(d, to, n.re_hi, n.re_lo, 0, 0);
        return;
    case CD_HREAL:
    case CD_HCOMPLEX: {
        uint16_t h = 0;
        if (from == CD_HREAL) {
            if (to == CD_HREAL) break;
            h = n.h_re;  // the bits themselves
        } else if (from == CD_REAL4) {
            convert_float_to_HReal(&h, float(n.re_hi));
        } else if (from == CD_REAL8) {
            convert_double_to_HReal(&h, n.re_hi);
        } else {
            convert_DDReal_to_HReal(&h, n.re_hi, n.re_lo);
        }
        if (to == CD_HREAL) put<uint16_t>(d, h);
        else put_halves(d, h, 0);
        return;
    }
    default: break;
    }
    if (from == CD_DDREAL) Panic("Unexpected dtype $I in real value conversion 4", int32_t(to));
    Panic("Unexpected dtype in integer value conversion");
}

void element_complex_to_integer(uint32_t from, const Number &n, uint32_t to, void *d)
{
    const int w = integer_width(to);
    int64_t v;
    bool nan;
    const int ok = from == CD_DDCOMPLEX ? truncate_dd_part(n.re_hi, n.re_lo, w, &v, &nan)
                                        : truncate_part(n.re_hi, w, &v, &nan);
    // The value is stored before the messages, so the target is filled whichever of them follows.
    write_low(d, w, v);
    if (!ok) {
        // Outside the working width: an overflow, as the real sources give.
        overwarn(from, to);
        return;
    }
    const bool half = from == CD_HCOMPLEX;
    // The comparison uses the value after the cut, so both a dropped fraction (3.5 to 3) and a
    // wrapped value (300.0 to 44 in one byte) count as a loss.
    bool lost = nan || double(v) != n.re_hi;
    if (from == CD_DDCOMPLEX && !nan) {
        // The stored value minus the whole pair, exactly where it matters.
        double hi, lo;
        integer_to_dd(v, &hi, &lo);
        // Comparing double(v) with the high part would not do: 2^53 + 1 rounds to the high part
        // 2^53 and would hide what the low part holds. Both halves of the pair must agree.
        lost = hi != n.re_hi || lo != n.re_lo;
    }
    // A loss in the real part takes precedence, so a dropped imaginary part is mentioned only when
    // the real part was converted exactly.
    if (lost) display_error_message(MC_WARNING, half ? 3853 : 3859);
    else if (n.im_hi != 0.0) display_error_message(MC_WARNING, half ? 3861 : 3860);
}

void element_from_complex(uint32_t from, const Number &n, uint32_t to, void *d)
{
    if (is_integer_cdtype(to)) {
        element_complex_to_integer(from, n, to, d);
        return;
    }
    // An imaginary zero of either sign counts as absent, while a NaN counts as present.
    const bool imag = n.im_hi != 0.0;
    uint16_t h[2] = {0, 0};
    switch (to) {
    case CD_REAL4: {
        if (from == CD_COMPLEX4 || from == CD_HCOMPLEX) {
            put<float>(d, float(n.re_hi));
            if (imag) display_error_message(MC_WARNING, 3861);
            return;
        }
        const float f = to_single(n.re_hi);
        put<float>(d, f);
        const bool over = from == CD_COMPLEX8 ? beyond_single(n.re_hi) : std::isinf(f);
        // One message at most, in order of weight: overflow, loss in the real part, then the
        // dropped imaginary part.
        if (over) display_error_message(MC_ERROR, 3855);
        else if ((double(f) != n.re_hi && !std::isnan(n.re_hi)) || n.re_lo != 0.0) display_error_message(MC_WARNING, 3858);
        else if (imag) display_error_message(MC_WARNING, 3861);
        return;
    }
    case CD_REAL8:
        put<double>(d, n.re_hi);
        if (from == CD_COMPLEX8) return;
        if (from == CD_DDCOMPLEX && n.re_lo != 0.0) display_error_message(MC_WARNING, 3858);
        else if (imag) display_error_message(MC_WARNING, 3861);
        return;
    case CD_DDREAL:
        // The low part is zero unless the source is a double-double complex, so the write is exact
        // for each source kind.
        put_pair(d, n.re_hi, n.re_lo);
        if (imag) display_error_message(MC_WARNING, 3861);
        return;
    case CD_HREAL: {
        int r = 1;
        if (from == CD_COMPLEX4) r = convert_Complex_to_HReal(h, Complex{float(n.re_hi), float(n.im_hi)});
        else if (from == CD_COMPLEX8) r = convert_DComplex_to_HReal(h, n.re_hi, n.im_hi);
        else if (from == CD_DDCOMPLEX) convert_DDReal_to_HReal(h, n.re_hi, n.re_lo);  // 3861 whatever it gives
        else h[0] = n.h_re;
        put<uint16_t>(d, h[0]);
        // The imaginary part is mentioned only when r is 1. The double-double and half sources do
        // not set r, so it keeps its initial 1 for them.
        if (r == 1 && imag) display_error_message(MC_WARNING, 3861);
        return;
    }
    case CD_COMPLEX4:
        if (from == CD_COMPLEX4) break;
        if (from == CD_HCOMPLEX) {
            put_floats(d, float(n.re_hi), float(n.im_hi));
            return;
        } else {
            const float re = to_single(n.re_hi), im = to_single(n.im_hi);
            put_floats(d, re, im);
            // The two parts are judged together, so a value with both parts out of range gives one
            // 3855.
            const bool over = from == CD_COMPLEX8
                                  ? beyond_single(n.re_hi) || beyond_single(n.im_hi)
                                  : std::isinf(re) || std::isinf(im);
            // A NaN part is not counted as inexact, though it compares unequal to itself.
            const auto inexact = [](float f, double x) { return double(f) != x && !std::isnan(x); };
            if (over) display_error_message(MC_ERROR, 3855);
            else if (inexact(re, n.re_hi) || inexact(im, n.im_hi) || n.re_lo != 0.0 || n.im_lo != 0.0)
                display_error_message(MC_WARNING, 3858);
            return;
        }
    case CD_COMPLEX8:
        if (from == CD_COMPLEX8) break;
        put_pair(d, n.re_hi, n.im_hi);
        if (from == CD_DDCOMPLEX && (n.re_lo != 0.0 || n.im_lo != 0.0)) display_error_message(MC_WARNING, 3858);
        return;
    case CD_DDCOMPLEX:
        if (from == CD_DDCOMPLEX) break;
        // The sources that get here have no low parts, so both are written as zero.
        put_ddc(d, n.re_hi, 0, n.im_hi, 0);
        return;
    case CD_HCOMPLEX:
        if (from == CD_HCOMPLEX) break;
        // For a double-double source the imaginary part is converted only if the converter
        // returned nonzero for the real part. Otherwise its half stays zero.
        if (from == CD_COMPLEX4) convert_Complex_to_HComplex(h, Complex{float(n.re_hi), float(n.im_hi)});
        else if (from == CD_COMPLEX8) convert_DComplex_to_HComplex(h, n.re_hi, n.im_hi);
        else if (convert_DDReal_to_HReal(h, n.re_hi, n.re_lo)) convert_DDReal_to_HReal(h + 1, n.im_hi, n.im_lo);
        put_halves(d, h[0], h[1]);
        return;
    default: break;
    }
    if (from == CD_DDCOMPLEX) Panic("Unexpected dtype $I in real value conversion 5", int32_t(to));
    if (from == CD_HCOMPLEX) Panic("Bad cdtype");
    Panic("Unexpected dtype in complex value conversion");
}

} // namespace

Conversion_result convert_node_scalar(Inode node, uint32_t from, uint32_t to)
{
    Conversion_result r;
    // Clearing the buffer gives defined bytes beyond the element, whose size depends on the
    // target.
    std::memset(r.bytes, 0, sizeof r.bytes);
    const Number n = read_node(node, from);
    switch (class_of(from)) {
    case K_INTEGER: scalar_from_integer(node, n, to, r.bytes); break;
    case K_LOGICAL: from_logical(from, n, to, r.bytes, true); break;
    case K_SINGLE: case K_DOUBLE: case K_DDREAL: case K_HALF: scalar_from_real(from, n, to, r.bytes); break;
    case K_COMPLEX4: case K_COMPLEX8: case K_DDCOMPLEX: case K_HCOMPLEX:
        scalar_from_complex(from, n, to, r.bytes);
        break;
    case K_OTHER: Panic("Impossible data type in value conversion");
    }
    return r;
}

void convert_scalar_value(Inode node, uint32_t from, void *destination, uint32_t to)
{
    const Conversion_result r = convert_node_scalar(node, from, to);
    // A target without an element size gives 0 and nothing is copied.
    if (int e = element_bytes(to)) std::memcpy(destination, r.bytes, size_t(e));
}

void convert_broadcast(Inode node, uint32_t from, void *destination, uint32_t to, int64_t count)
{
    if (count <= 0) return;
    // The scalar is converted once and its bytes repeated, so a message about it appears once and
    // not for each element.
    const Conversion_result r = convert_node_scalar(node, from, to);
    const int64_t e = cdtype_size(to, uint32_t(find_kind(to)));
    char *d = static_cast<char *>(destination);
    for (int64_t i = 0; i < count; ++i) std::memcpy(d + i * e, r.bytes, size_t(e));
}

void convert_value(const void *source, uint32_t from, void *destination, uint32_t to)
{
    const Number n = read_element(source, from);
    // The result is built in a buffer large enough for the widest kind, because some writers store
    // a pair even for a real target. Just the target's own bytes are then copied out, and the
    // source has been read by then, so it may share its place with the destination.
    alignas(8) unsigned char out[32];
    switch (class_of(from)) {
    case K_INTEGER: element_from_integer(from, n, to, out); break;
    case K_LOGICAL: from_logical(from, n, to, out, false); break;
    case K_SINGLE: case K_DOUBLE: case K_DDREAL: case K_HALF: element_from_real(from, n, to, out); break;
    case K_COMPLEX4: case K_COMPLEX8: case K_DDCOMPLEX: case K_HCOMPLEX:
        element_from_complex(from, n, to, out);
        break;
    case K_OTHER: Panic("Impossible data type in value conversion");
    }
    std::memcpy(destination, out, size_t(element_bytes(to)));
}

void convert_array_value(const void *source, uint32_t from, int64_t source_stride, void *destination,
                         uint32_t to, int64_t count)
{
    if (count <= 0) return;
    // The source is stepped by the given stride, while the destination is packed at the target's
    // element size. Each element is converted separately and may give its own message.
    const int64_t e = cdtype_size(to, uint32_t(find_kind(to)));
    const char *s = static_cast<const char *>(source);
    char *d = static_cast<char *>(destination);
    for (int64_t i = 0; i < count; ++i) convert_value(s + i * source_stride, from, d + i * e, to);
}

int convert_double_to_real(float *destination, double x)
{
    // An overflow stores HUGE with the sign of x and returns 0. Anything else returns 1, a NaN
    // included.
    if (beyond_single(x)) {
        display_error_message(MC_ERROR, 3847, int32_t(CD_REAL8), int32_t(CD_REAL4));
        *destination = signed_huge(x);
        return 0;
    }
    *destination = float(x);
    return 1;
}

// ---- whole node values ---------------------------------------------------

namespace {

// The payload of a scalar target from the element at r.
void store_scalar_result(Inode destination, uint32_t to, const unsigned char *r, bool boz_from_4)
{
    switch (to) {
    // Narrow integers and logicals are sign-extended into the 64-bit payload.
    case CD_INTEGER1: case CD_LOGICAL1: store_iscalar(destination, read_signed(r, 1)); break;
    case CD_INTEGER2: case CD_LOGICAL2: store_iscalar(destination, read_signed(r, 2)); break;
    case CD_INTEGER4: case CD_LOGICAL4: store_iscalar(destination, read_signed(r, 4)); break;
    case CD_INTEGER8: case CD_LOGICAL8:
        // A 4-byte BOZ value is unsigned: with the bits FFFFFFFF it is stored as 4294967295, where
        // a sign-extending conversion would give -1.
        store_iscalar(destination, boz_from_4 ? int64_t(load<uint32_t>(r)) : load<int64_t>(r));
        break;
    case CD_REAL4: store_fscalar(destination, load<float>(r)); break;
    case CD_REAL8: store_dscalar(destination, load<double>(r)); break;
    case CD_COMPLEX4: store_cscalar(destination, Complex{load<float>(r), load<float>(r + 4)}); break;
    case CD_HREAL: store_hscalar_bits(destination, load<uint16_t>(r)); break;
    case CD_HCOMPLEX: store_hcscalar(destination, load<uint32_t>(r)); break;
    case CD_COMPLEX8: store_dcscalar(destination, load<double>(r), load<double>(r + 8)); break;
    case CD_DDREAL: store_ddscalar(destination, load<double>(r), load<double>(r + 8)); break;
    case CD_DDCOMPLEX:
        store_ddcscalar(destination, DDComplex{{load<double>(r), load<double>(r + 8)},
                                               {load<double>(r + 16), load<double>(r + 24)}});
        break;
    default: break;
    }
}

} // namespace

void convert_copy(Inode source, Inode destination, uint32_t dtype, int32_t kind, int32_t length, uint32_t shape)
{
    const Tree_node *s = tree_node(source);
    const uint32_t from = s->cdtype;
    const uint32_t to = resolve_kind(dtype, kind);
    if (s->type == DT_CHARACTER) {
        int64_t size = element_size(dtype, kind, length, 0);
        if (shape != 0) size *= nelts_from_shape(shape);
        // With a zero length or no elements the destination gets no block at all.
        if (size <= 0) return;
        void *block = malloc90(uint64_t(size));
        // Characters always use a block, for a scalar too, whereas a numeric scalar is stored in
        // the node's own payload at the end.
        store_valuep(destination, block);
        new_convert_chars(source, block, length, to);
        return;
    }
    // A shape of 0 means a scalar target.
    if (shape != 0) {
        const int64_t n = nelts_from_shape(shape);
        const int64_t e = element_size(dtype, kind, length, 0);
        if (n <= 0 || e <= 0) return;
        char *block = static_cast<char *>(malloc90(uint64_t(n) * uint64_t(e)));
        store_valuep(destination, block);
        if (s->rank == 0) {
            // A scalar source fills the whole array from one conversion, by the rules of the
            // scalar routine. An array source goes through the element routine, whose messages
            // differ.
            const Conversion_result r = convert_node_scalar(source, from, to);
            for (int64_t i = 0; i < n; ++i) std::memcpy(block + i * e, r.bytes, size_t(e));
        } else if (s->type == DT_BOZ && from == CD_INTEGER4 && to == CD_INTEGER8) {
            // The bits of a BOZ array are unsigned.
            const char *p = static_cast<const char *>(get_valuep(source));
            // Each 4-byte pattern is zero-extended. The general element path would read it as a
            // signed integer and carry the top bit into the upper half.
            for (int64_t i = 0; i < n; ++i) put<uint64_t>(block + i * e, load<uint32_t>(p + i * 4));
        } else {
            // The source step comes from the source node and the target is packed, so the two
            // sizes may differ.
            convert_array_value(get_valuep(source), from, node_datum_size(source), block, to, n);
        }
        return;
    }
    const Conversion_result r = convert_node_scalar(source, from, to);
    store_scalar_result(destination, to, r.bytes, s->type == DT_BOZ && from == CD_INTEGER4);
}

void node_convert_value(Inode source, Inode destination)
{
    const Tree_node *d = tree_node(destination);
    // The target type comes from the destination node. Its shape is passed only for a nonzero
    // rank, because convert_copy treats a nonzero shape as an array.
    convert_copy(source, destination, d->type, int32_t(d->kind), int32_t(d->length), d->rank != 0 ? d->shape : 0);
}

void sym_convert_value(Inode source, Inode destination, Symbol *symbol)
{
    uint32_t shape = 0;
    if (symbol->ai != nullptr) {
        // A negative size means the element count is not known, so this stops before a shape is
        // built and a block sized from it. A symbol without array information is converted as a
        // scalar.
        if (symbol->ai->size < 0) Panic("Unknown value size");
        shape = shapeptr_from_symbol(symbol);
    }
    convert_copy(source, destination, symbol->type, symbol->kind, symbol->len, shape);
}
