// One-argument folding drivers: real operations of the argument's kind
// (the elemental real intrinsics and unary minus), AINT and ANINT whose
// result kind may differ from the argument's (an INTEGER one for NINT and
// IDNINT), and complex operations.
//
// These drivers give only the intrinsic messages.  A scalar half result
// that feeds a larger expression stays unrounded while half results are
// not rounded early; half array elements are always rounded.
#include <cmath>

#include "arith/arith_kernels.h"
#include "arith/elements.h"
#include "arith/fold_status.h"
#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

// The n elements of an array result, each folded by `one` from the
// argument's element at the same place (elements of argument_size bytes),
// until one fails.
template <class One>
void fold_elements(Inode result, Inode argument, int64_t n, int64_t argument_size, Fold_state &state, One one)
{
    unsigned char *block = attach_result_block(result, n);
    // The write step comes from the result node and the read step from argument_size, because a
    // converting fold can read 8-byte elements and write 4-byte ones.
    const int64_t size = node_datum_size(result);
    const unsigned char *x = static_cast<const unsigned char *>(get_valuep(argument));
    for (int64_t i = 0; i < n; ++i) {
        const int s = one(x + i * argument_size, block + i * size);
        state.note(s);
        // The failing status is noted before the loop stops, so the state handed to finish_fold
        // includes it; the elements after it are not computed.
        if (!status_ok(s)) break;
    }
}

// Folds one array element whose argument and result share the kind given by code. The element
// bytes are loaded from x, passed to that kind's kernel, and put at d. Single, double and
// double-double write d whatever the status, while half writes it only after both the kernel and
// the rounding succeed.
int real_1x_element(uint32_t code, const Kernel_table &t, const unsigned char *x, unsigned char *d, Fold_state &state)
{
    switch (code) {
    case CD_REAL4: {
        float r = 0.0f;
        const int s = kernel_as<Real1_single>(t.single)(&r, load<float>(x));
        put(d, r);
        return s;
    }
    case CD_REAL8: {
        double r = 0.0;
        const int s = kernel_as<Real1_double>(t.dbl)(&r, load<double>(x));
        put(d, r);
        return s;
    }
    case CD_DDREAL: {
        DDReal r{0.0, 0.0};
        const DDReal v = load<DDReal>(x);
        const int s = kernel_as<Real1_ddouble>(t.ddouble)(&r, v.hi, v.lo);
        put(d, r);
        return s;
    }
    case CD_HREAL: {
        float r = 0.0f;
        // The half kernel works on floats, so the 16-bit pattern is widened for the call and
        // packed again only after rounding.
        int s = kernel_as<Real1_single>(t.half)(&r, __ZUNf90_HReal_to_float(load<uint16_t>(x)));
        if (status_ok(s)) {
            // The rounding below overwrites s, so an underflow reported by the kernel has to be
            // saved in the shared state here or it would be lost.
            if (s == ST_UNDERFLOW) state.underflow = true;
            s = round_float_to_HReal_as_float(&r, r);
            if (status_ok(s)) put<uint16_t>(d, uint16_t(__ZUNf90_float_to_HReal(r)));
        }
        return s;
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return ST_FAILED;
}

// Scalar counterpart of real_1x_element: operands come from the argument node and a result is
// stored in the result node only on a good status. Codes other than the three listed are folded as
// double.
int real_1x_scalar(Inode result, Inode argument, uint32_t code, const Kernel_table &t)
{
    switch (code) {
    case CD_DDREAL: {
        const DDReal x = get_ddscalar(argument);
        DDReal r{0.0, 0.0};
        const int s = kernel_as<Real1_ddouble>(t.ddouble)(&r, x.hi, x.lo);
        if (status_ok(s)) store_ddscalar(result, r.hi, r.lo);
        return s;
    }
    case CD_REAL4: {
        float r = 0.0f;
        const int s = kernel_as<Real1_single>(t.single)(&r, get_fscalar(argument));
        if (status_ok(s)) store_fscalar(result, r);
        return s;
    }
    case CD_HREAL: {
        float v = 0.0f;
        int s = kernel_as<Real1_single>(t.half)(&v, get_hscalar(argument));
        if (!status_ok(s)) return s;
        // An underflow skips the rounding so that the kernel's own status is returned and not the
        // rounding's. The other case keeps the float unrounded for the enclosing half expression.
        if (s == ST_UNDERFLOW || (round_hreal_option == 0 && half_operand_context(result))) {
            store_hscalar(result, v);
            return s;
        }
        s = round_float_to_HReal_as_float(&v, v);
        // A subnormal result is reported as normal when the argument already had a subnormal
        // primary. Only the status changes, and the value stored below is the same. The argument
        // is examined only when the status is subnormal and Warn_subnormal is set.
        if (s == ST_SUBNORMAL && Warn_subnormal != 0 && has_a_subnormal_arithmetic_primary(argument)) s = ST_NORMAL;
        // Stored on every branch that reached the rounding; after a
        // rounding failure the node stays unmarked.
        store_hscalar(result, v);
        return s;
    }
    default: {
        double r = 0.0;
        const int s = kernel_as<Real1_double>(t.dbl)(&r, get_dscalar(argument));
        if (status_ok(s)) store_dscalar(result, r);
        return s;
    }
    }
}

} // namespace

// Folds a real operation whose argument and result have the same kind. Arrays go element by
// element through real_1x_element and scalars through real_1x_scalar; both gather statuses in one
// Fold_state, from which finish_fold gives the return value. An array without elements calls no
// kernel and reaches finish_fold with a fresh state.
int evaluate_real_fun_1x(Inode result, Inode argument, Kernel_table table)
{
    const uint32_t code = tree_node(result)->cdtype;
    Fold_state state;
    if (tree_node(result)->rank > 0) {
        const int64_t n = result_elements(result);
        if (n > 0) {
            // An unsuitable kind is rejected before a block is attached, and this return bypasses
            // finish_fold.
            if (!is_real_cdtype(code)) {
                semerr("P: Bad cdtype");
                return 0;
            }
            // The result's element size also serves as the argument's step, which holds only
            // because both have the same kind.
            fold_elements(result, argument, n, node_datum_size(result), state,
                          [&](const unsigned char *x, unsigned char *d) {
                              return real_1x_element(code, table, x, d, state);
                          });
        }
    } else {
        state.note(real_1x_scalar(result, argument, code, table));
    }
    return finish_fold(result, table, state, ONE_ARGUMENT);
}

void negate_real(Inode result, Inode argument)
{
    // The caller gets no status, so a zero return from the fold is raised as an internal error.
    if (!evaluate_real_fun_1x(result, argument, negate_fun)) semerr("P: Unexpected evaluate_real_fun_1x failure");
}

namespace {

// Stores a value in a half node or array slot. With from_single set the value is x and wide is
// ignored, otherwise it is wide and x is ignored. A null destination means the scalar node itself.
int store_half(int status, Inode node, void *destination, float x, bool from_single, double wide)
{
    if (round_hreal_option == 0 && destination == nullptr && half_operand_context(node)) {
        float kept = x;
        if (!from_single) {
            // The magnitude is tested before the cast, so a finite double beyond the single range
            // never reaches it. A NaN compares false and is carried on as a NaN.
            if (std::fabs(wide) > double(fhuge_value)) return ST_OVERFLOW;
            kept = float(wide);
        }
        store_hscalar(node, kept);
        return status;
    }
    float r = 0.0f;
    // A double is handed to the conversion at full width, not cut to single first. From here on
    // the status of this rounding replaces the incoming one.
    const int s = from_single ? round_float_to_HReal_as_float(&r, x) : convert_double_to_HReal_as_float(&r, wide);
    if (!status_ok(s)) return s;
    if (destination == nullptr) store_hscalar(node, r);
    else put<uint16_t>(destination, uint16_t(__ZUNf90_float_to_HReal(r)));
    return s;
}

// This writer and the two after it share one convention: a non-null destination is an array slot
// that receives raw bytes, and null sends the value to the scalar node.
void write_single(Inode node, void *destination, float v)
{
    if (destination) put(destination, v);
    else store_fscalar(node, v);
}
void write_double(Inode node, void *destination, double v)
{
    if (destination) put(destination, v);
    else store_dscalar(node, v);
}
void write_ddouble(Inode node, void *destination, double hi, double lo)
{
    if (destination) put(destination, DDReal{hi, lo});
    else store_ddscalar(node, hi, lo);
}

// An integral value (hi + lo; lo 0 but for a double-double) in the node's
// INTEGER kind, as NINT and IDNINT store ANINT's result: 4 when it lies
// outside the kind's range, 5 for a NaN, else the incoming status.
int store_integer(int status, Inode node, void *destination, double hi, double lo)
{
    const uint32_t code = tree_node(node)->cdtype;
    // This test must come first: every comparison with a NaN is false, so the negated range test
    // below would report it as an overflow.
    if (std::isnan(hi)) return ST_NAN;
    const int bits = code == CD_INTEGER1 ? 8 : code == CD_INTEGER2 ? 16 : code == CD_INTEGER4 ? 32 : 64;
    // The limit is one past the largest value, for example 128 for 8 bits. Being a power of two it
    // is exact as a double even for 64 bits, where 2^63 - 1 is not.
    const double limit = std::ldexp(1.0, bits - 1);
    // A high part equal to the limit is let through, because a negative low part may still bring
    // the sum into range.
    if (!(hi >= -limit && hi <= limit)) return ST_OVERFLOW;
    int64_t v = 0;
    if (hi == limit) {
        // Only a negative low part brings 2^(bits-1) back into range.
        if (!(lo <= -1.0)) return ST_OVERFLOW;
        // Converting 2^63 itself to int64_t would be undefined, so the sum starts from the largest
        // value. With hi = 2^63 and lo = -3, v is INT64_MAX + (-2), which is 2^63 - 3.
        const int64_t top = bits == 64 ? INT64_MAX : (int64_t(1) << (bits - 1)) - 1;
        v = top + int64_t(lo + 1.0);
    } else if (__builtin_add_overflow(int64_t(hi), int64_t(lo), &v)) {
        // Reached at the lower end: hi = -2^63 with lo = -1 does not fit in 64 bits.
        return ST_OVERFLOW;
    }
    // The low part can push a narrow kind out of range after hi has passed: hi = -128 and lo = -1
    // give -129 for 8 bits. The bits < 64 guard keeps the shifts and the subtraction from
    // overflowing.
    if (bits < 64 && (v < -(int64_t(1) << (bits - 1)) || v > (int64_t(1) << (bits - 1)) - 1)) return ST_OVERFLOW;
    if (destination == nullptr) {
        store_iscalar(node, v);
        return status;
    }
    // The range checks above guarantee that these narrowing casts keep the value.
    switch (bits) {
    case 8: put(destination, int8_t(v)); break;
    case 16: put(destination, int16_t(v)); break;
    case 32: put(destination, int32_t(v)); break;
    default: put(destination, v); break;
    }
    return status;
}

} // namespace

// Stores a single in whatever kind the node has, at destination or, when that is null, in the
// node. Widening to double is exact, so REAL8, double-double and INTEGER results lose nothing on
// the way. Only the half and INTEGER branches can change the incoming status.
int store_converted_fscalar(int status, Inode node, void *destination, float x)
{
    switch (tree_node(node)->cdtype) {
    case CD_REAL4: write_single(node, destination, x); return status;
    case CD_REAL8: write_double(node, destination, x); return status;
    case CD_DDREAL: write_ddouble(node, destination, x, 0.0); return status;
    case CD_HREAL: return store_half(status, node, destination, x, true, x);
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        return store_integer(status, node, destination, x, 0.0);
    default: break;
    }
    semerr("P: Bad cdtype");
    return ST_FAILED;
}

int store_converted_dscalar(int status, Inode node, void *destination, double x)
{
    switch (tree_node(node)->cdtype) {
    case CD_REAL4: {
        const float f = to_single(x);
        // A value that is infinite in single is an overflow and nothing is stored. A NaN passes
        // this test and is written.
        if (std::isinf(f)) return ST_OVERFLOW;
        write_single(node, destination, f);
        return status;
    }
    case CD_REAL8: write_double(node, destination, x); return status;
    case CD_DDREAL: write_ddouble(node, destination, x, 0.0); return status;
    // The 0.0f only fills the unused single parameter, since from_single is false.
    case CD_HREAL: return store_half(status, node, destination, 0.0f, false, x);
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        return store_integer(status, node, destination, x, 0.0);
    default: break;
    }
    semerr("P: Bad cdtype");
    return ST_FAILED;
}

// The low part matters only for double-double and INTEGER results; the other kinds are made from
// hi alone. An integer such as 2^53 + 1 needs it, being held as hi = 2^53 and lo = 1.
int store_converted_ddscalar(int status, Inode node, void *destination, double hi, double lo)
{
    switch (tree_node(node)->cdtype) {
    case CD_REAL4: {
        const float f = to_single(hi);
        if (std::isinf(f)) return ST_OVERFLOW;
        write_single(node, destination, f);
        return status;
    }
    case CD_REAL8: write_double(node, destination, hi); return status;
    case CD_DDREAL: write_ddouble(node, destination, hi, lo); return status;
    case CD_HREAL: return store_half(status, node, destination, 0.0f, false, hi);
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        return store_integer(status, node, destination, hi, lo);
    default: break;
    }
    semerr("P: Bad cdtype");
    return ST_FAILED;
}

namespace {

// Folds one value, choosing the kernel by the argument's kind and leaving the result's kind to the
// store_converted functions. A null x reads the scalar argument node, and a null destination
// stores in the scalar result node; the callers pass both null or neither. A failed kernel status
// returns before any conversion.
int real_1c_one(const Kernel_table &t, uint32_t acode, const unsigned char *x, Inode argument, Inode result,
                void *destination)
{
    switch (acode) {
    case CD_REAL4: case CD_HREAL: {
        float v;
        if (x) v = acode == CD_REAL4 ? load<float>(x) : __ZUNf90_HReal_to_float(load<uint16_t>(x));
        else v = acode == CD_REAL4 ? get_fscalar(argument) : get_hscalar(argument);
        float r = 0.0f;
        const int s = kernel_as<Real1_single>(acode == CD_REAL4 ? t.single : t.half)(&r, v);
        return status_ok(s) ? store_converted_fscalar(s, result, destination, r) : s;
    }
    case CD_DDREAL: {
        const DDReal v = x ? load<DDReal>(x) : get_ddscalar(argument);
        DDReal r{0.0, 0.0};
        const int s = kernel_as<Real1_ddouble>(t.ddouble)(&r, v.hi, v.lo);
        return status_ok(s) ? store_converted_ddscalar(s, result, destination, r.hi, r.lo) : s;
    }
    case CD_REAL8: default: {
        // A scalar of another kind is still read through get_dscalar, but raw array bytes can be
        // loaded as a double only when the elements really are REAL8.
        if (x && acode != CD_REAL8) {
            semerr("P: Bad cdtype");
            return ST_FAILED;
        }
        const double v = x ? load<double>(x) : get_dscalar(argument);
        double r = 0.0;
        const int s = kernel_as<Real1_double>(t.dbl)(&r, v);
        return status_ok(s) ? store_converted_dscalar(s, result, destination, r) : s;
    }
    }
}

} // namespace

int evaluate_real_fun_1c(Inode result, Inode argument, Kernel_table table)
{
    const uint32_t acode = tree_node(argument)->cdtype;
    Fold_state state;
    if (tree_node(result)->rank > 0) {
        const int64_t n = result_elements(result);
        if (n > 0) {
            // The argument's step is taken from its own kind: a REAL8 array folded to INTEGER4
            // advances 8 bytes in the argument and 4 in the result.
            fold_elements(result, argument, n, cdtype_size(acode, 0), state,
                          [&](const unsigned char *x, unsigned char *d) {
                              return real_1c_one(table, acode, x, argument, result, d);
                          });
        }
    } else {
        state.note(real_1c_one(table, acode, nullptr, argument, result, nullptr));
    }
    return finish_fold(result, table, state, ONE_ARGUMENT_SYMBOL);
}

namespace {

// Folds one complex value from bytes at x to bytes at d, which serves both array elements and
// scalars copied to buffers. The result is written even on a failing status, so the caller must
// test the status before using it.
int complex_1x_one(const Kernel_table &t, uint32_t code, const unsigned char *x, unsigned char *d)
{
    switch (code) {
    case CD_COMPLEX4: {
        Complex r{0.0f, 0.0f};
        const int s = kernel_as<Complex1_single>(t.single)(&r, load<Complex>(x));
        put(d, r);
        return s;
    }
    case CD_COMPLEX8: {
        const DComplex v = load<DComplex>(x);
        DComplex r{0.0, 0.0};
        const int s = kernel_as<Complex1_double>(t.dbl)(&r, v.re, v.im);
        put(d, r);
        return s;
    }
    case CD_DDCOMPLEX: {
        DDComplex r{};
        const int s = kernel_as<Complex1_ddouble>(t.ddouble)(&r, load<DDComplex>(x));
        put(d, r);
        return s;
    }
    case CD_HCOMPLEX: {
        HComplex r = 0;
        const int s = kernel_as<Complex1_half>(t.half)(load<uint32_t>(x), &r);
        put<uint32_t>(d, r);
        return s;
    }
    default: break;
    }
    semerr("P: Bad cdtype");
    return ST_FAILED;
}

} // namespace

int evaluate_complex_funx1(Inode result, Inode argument, Kernel_table table)
{
    const uint32_t code = tree_node(result)->cdtype;
    Fold_state state;
    if (tree_node(result)->rank > 0) {
        const int64_t n = result_elements(result);
        if (n > 0) {
            if (!is_complex_cdtype(code)) {
                semerr("P: Bad cdtype");
                return 0;
            }
            fold_elements(result, argument, n, node_datum_size(result), state,
                          [&](const unsigned char *x, unsigned char *d) { return complex_1x_one(table, code, x, d); });
        }
    } else {
        // Scalars pass through byte buffers so that they can share complex_1x_one with the arrays.
        // The largest kind, a double-double complex of four doubles, fills all 32 bytes.
        unsigned char x[32], r[32];
        switch (code) {
        case CD_DDCOMPLEX: put(x, get_ddcscalar(argument)); break;
        case CD_COMPLEX8: put(x, get_dcscalar(argument)); break;
        case CD_COMPLEX4: put(x, get_cscalar(argument)); break;
        default: put<uint32_t>(x, get_hcscalar(argument)); break;
        }
        // Any code that is not complex was read as a half complex above, so the kernel and the
        // store below must use that kind as well.
        const uint32_t kind_code = is_complex_cdtype(code) ? code : CD_HCOMPLEX;
        const int s = complex_1x_one(table, kind_code, x, r);
        // The result node is left without a new value when the kernel fails, and the status is
        // noted either way.
        if (status_ok(s)) {
            switch (kind_code) {
            case CD_DDCOMPLEX: store_ddcscalar(result, load<DDComplex>(r)); break;
            case CD_COMPLEX8: {
                const DComplex d = load<DComplex>(r);
                store_dcscalar(result, d.re, d.im);
                break;
            }
            case CD_COMPLEX4: store_cscalar(result, load<Complex>(r)); break;
            default: store_hcscalar(result, load<uint32_t>(r)); break;
            }
        }
        state.note(s);
    }
    return finish_fold(result, table, state, ONE_ARGUMENT_SYMBOL);
}
