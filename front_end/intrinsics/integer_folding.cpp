// Folding of ABS and AIMAG for every INTEGER, REAL and COMPLEX kind, and of
// the INTEGER forms of DIM, MOD, MODULO, SIGN, MAX and MIN whose result is
// an array, with the overflow rules of each INTEGER kind.
//
// Integer values are handled as signed 64-bit values: a scalar operand is
// read once from the value store, an array operand element by element in
// its own width and sign-extended; each result element is written in the
// result's width, truncated.
//
// A fold that fails leaves the reference without the constant flag (its
// caller may have set it before the call) and without a value: generic
// resolution asks again, with messages, for a reference not yet marked
// constant, and nothing must read a half-made value.  The ABS and AIMAG
// buffers are attached only once they are complete; the buffers of the
// binary functions are attached as they are made and released on failure.
#include "intrinsics/folding.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "arith/half_convert.h"
#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

constexpr int64_t INT64_LEAST = std::numeric_limits<int64_t>::min();

using fold_support::fold_failed;
using fold_support::is_constant;
using fold_support::mark_constant;

// The byte width of an INTEGER element of the cdtype: 1, 2 and 4 for the
// codes 1, 2 and 3, 8 for any other code.
size_t integer_width(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return 1;
    case CD_INTEGER2: return 2;
    case CD_INTEGER4: return 4;
    default: return 8;
    }
}

// The most negative value of the INTEGER kind of the cdtype (any code other
// than 1, 2 and 3 counts as 8 bytes).
int64_t least_integer(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return -128;
    case CD_INTEGER2: return -32768;
    case CD_INTEGER4: return -2147483648LL;
    default: return INT64_LEAST;
    }
}

// The element at p, `width` bytes wide, sign-extended.
int64_t read_integer(const unsigned char *p, size_t width)
{
    switch (width) {
    case 1: { int8_t v; std::memcpy(&v, p, 1); return v; }
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

// The value truncated to `width` bytes at p.
void write_integer(unsigned char *p, size_t width, int64_t value)
{
    switch (width) {
    case 1: { int8_t v = int8_t(uint8_t(uint64_t(value))); std::memcpy(p, &v, 1); break; }
    case 2: { int16_t v = int16_t(uint16_t(uint64_t(value))); std::memcpy(p, &v, 2); break; }
    case 4: { int32_t v = int32_t(uint32_t(uint64_t(value))); std::memcpy(p, &v, 4); break; }
    default: std::memcpy(p, &value, 8); break;
    }
}

// The value cut to the width of the INTEGER cdtype and sign-extended.
int64_t narrowed(int64_t value, uint32_t code)
{
    unsigned char b[8];
    const size_t w = integer_width(code);
    write_integer(b, w, value);
    return read_integer(b, w);
}

// The negation of a value that may be the most negative one, without a
// signed overflow (that value comes back unchanged).
int64_t negated(int64_t value) { return int64_t(0 - uint64_t(value)); }

void overflow(uint32_t code, const char *name) { display_error_message(MC_ERROR, 3936, code, name); }

// An integer operand of a binary function: a scalar value, or the element
// buffer of an array read in the width of its cdtype.
struct Integer_operand {
    const unsigned char *elements = nullptr;
    size_t width = 0;
    int64_t value = 0;
    int64_t at(int64_t i) const { return elements ? read_integer(elements + size_t(i) * width, width) : value; }
};

Integer_operand integer_operand(Inode node)
{
    Integer_operand o;
    const Tree_node *p = tree_node(node);
    if (p->rank == 0) {
        o.value = get_iscalar(node);
    } else {
        o.elements = static_cast<const unsigned char *>(get_valuep(node));
        o.width = integer_width(p->cdtype);
    }
    return o;
}

// ---------------------------------------------------------------------------
// ABS

uint32_t float_bits(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// x with its sign bit cleared; a NaN keeps its payload.
float float_magnitude(float x)
{
    const uint32_t b = float_bits(x) & 0x7fffffffu;
    float r;
    std::memcpy(&r, &b, sizeof r);
    return r;
}

double double_magnitude(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    b &= 0x7fffffffffffffffull;
    double r;
    std::memcpy(&r, &b, sizeof r);
    return r;
}

// The magnitude of a half COMPLEX value (real part in the low 16 bits),
// computed in single precision.
float half_complex_magnitude(uint32_t value)
{
    const float re = __ZUNf90_HReal_to_float(value & 0xffffu);
    const float im = __ZUNf90_HReal_to_float(value >> 16);
    return __ZUNf90_sqrtf(re * re + im * im);
}

// ABS of a scalar argument into the reference; 1, or 0 after its message.
int32_t abs_scalar(Inode reference, Inode argument)
{
    const uint32_t code = tree_node(argument)->cdtype;
    switch (code) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8: {
        const int64_t v = get_iscalar(argument);
        if (v == INT64_LEAST) {
            overflow(CD_INTEGER8, "ABS");
            return 0;
        }
        const int64_t magnitude = v < 0 ? -v : v;
        // The one magnitude that does not fit a narrower kind, its most
        // negative value's: reported, and folded all the same as the 64-bit
        // magnitude.
        if (code != CD_INTEGER8 && v == least_integer(code)) overflow(code, "ABS");
        store_iscalar(reference, magnitude);
        return 1;
    }
    case CD_REAL4: store_fscalar(reference, float_magnitude(get_fscalar(argument))); return 1;
    case CD_HREAL: store_hscalar(reference, float_magnitude(get_hscalar(argument))); return 1;
    case CD_REAL8: store_dscalar(reference, double_magnitude(get_dscalar(argument))); return 1;
    case CD_DDREAL: {
        // Negated as a pair when the high part is negative: a negative zero
        // or a NaN high part is kept as it is.
        const DDReal v = get_ddscalar(argument);
        if (v.hi < 0) store_ddscalar(reference, -v.hi, -v.lo);
        else store_ddscalar(reference, v.hi, v.lo);
        return 1;
    }
    case CD_COMPLEX4: {
        const Complex z = get_cscalar(argument);
        const float m = __ZUNf90_abs_c(&z);
        if (std::isinf(m)) {
            overflow(CD_REAL4, "ABS");
            return 0;
        }
        store_fscalar(reference, m);
        return 1;
    }
    case CD_COMPLEX8: {
        const DComplex z = get_dcscalar(argument);
        const double m = __ZUNf90_abs_dc(&z);
        if (std::isinf(m)) {
            overflow(CD_REAL8, "ABS");
            return 0;
        }
        store_dscalar(reference, m);
        return 1;
    }
    case CD_DDCOMPLEX: {
        DDComplex z;
        get_ddcscalar(&z, argument);
        const DDReal m = __ZUNf90_abs_ddc(&z);
        if (std::isinf(m.hi)) {
            overflow(CD_DDREAL, "ABS");
            return 0;
        }
        store_ddscalar(reference, m.hi, m.lo);
        return 1;
    }
    case CD_HCOMPLEX: {
        float m = half_complex_magnitude(get_hcscalar(argument));
        if (round_hreal_option && round_float_to_HReal_as_float(&m, m) == ST_OVERFLOW) {
            overflow(CD_HREAL, "ABS");
            return 0;
        }
        store_hscalar(reference, m);
        return 1;
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return 0;
}

// The byte width of one ABS result element for an argument of the cdtype.
size_t abs_result_width(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8: return integer_width(code);
    case CD_REAL4: case CD_COMPLEX4: return 4;
    case CD_REAL8: case CD_COMPLEX8: return 8;
    case CD_DDREAL: case CD_DDCOMPLEX: return 16;
    case CD_HREAL: case CD_HCOMPLEX: return 2;
    default: break;
    }
    semerr("P: Bad cdtype");
    return 0;
}

// ABS of n > 0 elements from `in` into `out`; 1, or 0 after its message
// at the first element that cannot be folded.
int32_t abs_elements(uint32_t code, const unsigned char *in, unsigned char *out, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        switch (code) {
        case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8: {
            const size_t w = integer_width(code);
            const int64_t v = read_integer(in + k * w, w);
            if (v == least_integer(code)) {
                overflow(code, "ABS");
                return 0;
            }
            write_integer(out + k * w, w, v < 0 ? -v : v);
            break;
        }
        case CD_REAL4: {
            uint32_t b;
            std::memcpy(&b, in + k * 4, 4);
            b &= 0x7fffffffu;
            std::memcpy(out + k * 4, &b, 4);
            break;
        }
        case CD_REAL8: {
            uint64_t b;
            std::memcpy(&b, in + k * 8, 8);
            b &= 0x7fffffffffffffffull;
            std::memcpy(out + k * 8, &b, 8);
            break;
        }
        case CD_HREAL: {
            uint16_t b;
            std::memcpy(&b, in + k * 2, 2);
            b &= HALF_MAGNITUDE;
            std::memcpy(out + k * 2, &b, 2);
            break;
        }
        case CD_DDREAL: {
            DDReal v;
            std::memcpy(&v, in + k * 16, 16);
            if (v.hi == 0) v = DDReal{0.0, 0.0};
            else if (v.hi < 0) v = DDReal{-v.hi, -v.lo};
            std::memcpy(out + k * 16, &v, 16);
            break;
        }
        case CD_COMPLEX4: {
            Complex z;
            std::memcpy(&z, in + k * 8, 8);
            const float m = __ZUNf90_abs_c(&z);
            if (std::isinf(m)) {
                overflow(CD_REAL4, "ABS");
                return 0;
            }
            std::memcpy(out + k * 4, &m, 4);
            break;
        }
        case CD_COMPLEX8: {
            DComplex z;
            std::memcpy(&z, in + k * 16, 16);
            const double m = __ZUNf90_abs_dc(&z);
            if (std::isinf(m)) {
                overflow(CD_REAL8, "ABS");
                return 0;
            }
            std::memcpy(out + k * 8, &m, 8);
            break;
        }
        case CD_DDCOMPLEX: {
            DDComplex z;
            std::memcpy(&z, in + k * 32, 32);
            const DDReal m = __ZUNf90_abs_ddc(&z);
            if (std::isinf(m.hi)) {
                overflow(CD_DDREAL, "ABS");
                return 0;
            }
            std::memcpy(out + k * 16, &m, 16);
            break;
        }
        case CD_HCOMPLEX: {
            uint32_t z;
            std::memcpy(&z, in + k * 4, 4);
            uint16_t h;
            if (!convert_float_to_HReal(&h, half_complex_magnitude(z))) return 0;
            std::memcpy(out + k * 2, &h, 2);
            break;
        }
        default: semerr("P: Bad cdtype"); return 0;
        }
    }
    return 1;
}

} // namespace

int32_t evaluate_abs(Inode reference, int32_t mode)
{
    const Inode argument = Inode(arg[0]);
    const Tree_node *a = tree_node(argument);
    if (a->type != DT_INTEGER && (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0) {
        if (mode == EXPR_CONSTANT) display_error_message(MC_EXTENSION_F2003, 4303, "ABS");
        else if (mode == EXPR_COMPONENT_SPEC) display_error_message(MC_EXTENSION_F2003, 4304, "ABS");
    }
    if (!is_constant(argument)) return 1;
    if (a->rank == 0) {
        if (!abs_scalar(reference, argument)) return fold_failed(reference);
        mark_constant(reference);
        return 1;
    }
    const int64_t n = nelts_from_shape(a->shape);
    if (n == 0) {
        mark_constant(reference);
        return 1;
    }
    const uint32_t code = a->cdtype;
    const size_t width = abs_result_width(code);
    auto *out = static_cast<unsigned char *>(malloc90(uint64_t(n) * width));
    if (!abs_elements(code, static_cast<const unsigned char *>(get_valuep(argument)), out, n)) {
        std::free(out);
        return fold_failed(reference);
    }
    store_valuep(reference, out);
    mark_constant(reference);
    return 1;
}

void evaluate_aimag(Inode reference)
{
    const Inode argument = Inode(arg[0]);
    if (!is_constant(argument)) return;
    const Tree_node *r = tree_node(reference);
    const uint32_t code = r->cdtype;
    if (r->rank != 0) {
        // The imaginary part is the second half of each complex element.
        size_t width = 0;
        switch (code) {
        case CD_REAL4: width = 4; break;
        case CD_REAL8: width = 8; break;
        case CD_DDREAL: width = 16; break;
        case CD_HREAL: width = 2; break;
        default: semerr("P: Bad cdtype"); return;
        }
        mark_constant(reference);
        const int64_t n = nelts_from_shape(r->shape);
        if (n == 0) return;
        auto *out = static_cast<unsigned char *>(malloc90(uint64_t(n) * width));
        const auto *in = static_cast<const unsigned char *>(get_valuep(argument));
        for (size_t k = 0; k < size_t(n); ++k) std::memcpy(out + k * width, in + (2 * k + 1) * width, width);
        store_valuep(reference, out);
        return;
    }
    switch (code) {
    case CD_REAL4: store_fscalar(reference, get_cscalar(argument).im); break;
    case CD_REAL8: store_dscalar(reference, get_dcscalar(argument).im); break;
    case CD_DDREAL: {
        DDComplex z;
        get_ddcscalar(&z, argument);
        store_ddscalar(reference, z.im.hi, z.im.lo);
        break;
    }
    case CD_HREAL: store_hscalar(reference, __ZUNf90_HReal_to_float(get_hcscalar(argument) >> 16)); break;
    default: semerr("P: Bad cdtype"); return;
    }
    mark_constant(reference);
}

// ---------------------------------------------------------------------------
// INTEGER DIM, MOD, MODULO, SIGN, MAX and MIN.

int32_t check_integer_value(int64_t value, int32_t cdtype, const char *name)
{
    const uint32_t code = uint32_t(cdtype);
    if (code != CD_INTEGER1 && code != CD_INTEGER2 && code != CD_INTEGER4) return 1;
    if (narrowed(value, code) == value) return 1;
    overflow(code, name);
    return 0;
}

int32_t integer_signfun(int32_t cdtype, int64_t a, int64_t b, int64_t *result)
{
    if (b >= 0 && a == least_integer(uint32_t(cdtype))) {
        overflow(uint32_t(cdtype), "SIGN");
        return 0;
    }
    *result = (a < 0) != (b < 0) ? negated(a) : a;
    return 1;
}

namespace {

// The truncating remainder of a by p (p not zero), with the sign of a; in
// 32 bits for the kinds up to 4 bytes (the operands cut to the result's
// width first), else in 64 bits.  A divisor of -1 gives 0 by test: the
// most negative value divided by -1 overflows the machine's division.
int64_t integer_remainder(int64_t a, int64_t p, uint32_t code)
{
    if (p == -1) return 0;
    if (code == CD_INTEGER1 || code == CD_INTEGER2 || code == CD_INTEGER4)
        return int32_t(a) % int32_t(p);
    return a % p;
}

// One element of MOD or MODULO into *r; 0 after 3956 for a zero P.
int32_t mod_element(int32_t generic, uint32_t code, int64_t a, int64_t p, int64_t *r)
{
    const bool narrow = code == CD_INTEGER1 || code == CD_INTEGER2 || code == CD_INTEGER4;
    if (narrow) {
        a = narrowed(a, code);
        p = narrowed(p, code);
    }
    // Tested on the divisor as it is divided by: a P of a wider kind than
    // the result could be zero only once cut.
    if (p == 0) {
        display_error_message(MC_ERROR, 3956, "P", generic == GENERIC_MOD ? "MOD" : "MODULO");
        return 0;
    }
    int64_t m = integer_remainder(a, p, code);
    if (generic == GENERIC_MODULO && m != 0 && (a < 0) != (p < 0)) m += p;
    *r = m;
    return 1;
}

} // namespace

int32_t evaluate_integer_array_binfun(Inode reference, int32_t generic)
{
    const Tree_node *r = tree_node(reference);
    const int64_t n = nelts_from_shape(r->shape);
    if (n == 0) return 1;
    if (generic != GENERIC_DIM && generic != GENERIC_MOD && generic != GENERIC_MODULO && generic != GENERIC_SIGN) {
        semerr("P: Unrecognised ifun");
        return 0;
    }
    const uint32_t code = r->cdtype;
    const size_t width = integer_width(code);
    auto *out = static_cast<unsigned char *>(malloc90(uint64_t(n) * width));
    store_valuep(reference, out);
    const Integer_operand first = integer_operand(Inode(arg[0]));
    const Integer_operand second = integer_operand(Inode(arg[1]));
    for (int64_t i = 0; i < n; ++i) {
        const int64_t a = first.at(i), p = second.at(i);
        int64_t v = 0;
        switch (generic) {
        case GENERIC_DIM:
            if (a <= p) break;
            // a - p needs more than 64 bits: reported, the element is 0.
            if (p < 0 && a > p + std::numeric_limits<int64_t>::max()) {
                overflow(CD_INTEGER8, "DIM");
                break;
            }
            v = a - p;
            // Reported when it does not fit the kind; stored truncated all
            // the same.
            check_integer_value(v, int32_t(code), "DIM");
            break;
        case GENERIC_MOD:
        case GENERIC_MODULO:
            if (!mod_element(generic, code, a, p, &v)) return fold_failed(reference);
            break;
        default:
            if (!integer_signfun(int32_t(code), a, p, &v)) return fold_failed(reference);
            break;
        }
        write_integer(out + size_t(i) * width, width, v);
    }
    return 1;
}

void evaluate_integer_array_maxmin(Inode reference, int32_t generic)
{
    const Tree_node *r = tree_node(reference);
    const int64_t n = nelts_from_shape(r->shape);
    if (n == 0) return;
    const uint32_t code = r->cdtype;
    const size_t width = integer_width(code);
    auto *out = static_cast<unsigned char *>(malloc90(uint64_t(n) * width));
    store_valuep(reference, out);
    const bool max = generic == GENERIC_MAX;
    auto better = [max](int64_t candidate, int64_t current) { return max ? candidate > current : candidate < current; };
    // Every scalar merged into one value, the arrays in argument order.
    bool have_scalar = false;
    int64_t extreme = 0;
    Integer_operand arrays[100];
    int count = 0;
    for (int k = 0; k < 100; ++k) {
        if (!arg_present[k]) continue;
        const Inode a = Inode(arg[k]);
        if (tree_node(a)->rank == 0) {
            const int64_t v = get_iscalar(a);
            if (!have_scalar || better(v, extreme)) extreme = v;
            have_scalar = true;
        } else {
            arrays[count++] = integer_operand(a);
        }
    }
    for (int64_t i = 0; i < n; ++i) {
        int next = 0;
        int64_t v = extreme;
        if (!have_scalar && count > 0) v = arrays[next++].at(i);
        for (; next < count; ++next) {
            const int64_t c = arrays[next].at(i);
            if (better(c, v)) v = c;
        }
        write_integer(out + size_t(i) * width, width, v);
    }
}
