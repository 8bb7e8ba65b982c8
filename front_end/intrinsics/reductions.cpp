// The reductions SUM, PRODUCT, IALL, IANY, IPARITY, ALL, ANY, PARITY and
// NORM2 over constant arrays: the element callbacks of the kinds with plain
// machine arithmetic (the double-double, INTEGER(8) SUM and NORM2 callbacks
// are in reduction_callbacks.cpp), the walk that drives a callback along
// DIM, the folds of the references after their matchers, and count_mask.
//
// Kind letters: the callbacks name their element by bits (reduce_add_i8 is
// INTEGER(1), reduce_and_l64 LOGICAL(8)), while i4add and the run-time
// routines count bytes; each keeps the name it is known by.
//
// A callback combines a run of elements, in order, into an accumulator that
// starts at the value of the empty reduction, and writes it in the layout
// of the element; 1, or 0 after its own message.  A fold sets the reference's
// constant flag only when it succeeded; one that failed clears the flag and
// releases the value it attached.
#include <cmath>
#include <cstdint>
#include <limits>

#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "intrinsics/reduction_lines.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"
#include "zunf90.h"

using reduction_line::for_each_selected;
using reduction_line::load;
using reduction_line::report_overflow;
using reduction_line::store;
using reduction_line::store_unless_overflow;

using fold_support::fold_failed;
using fold_support::is_present_constant;
using fold_support::mark_constant;

namespace {

// ---------------------------------------------------------------------------
// Callback bodies.

// SUM and PRODUCT of integers of 1, 2 and 4 bytes: each step is formed in
// 64 bits, where it cannot overflow, and must fit the kind.
template <class T, bool product>
int32_t integer_reduce(void *result, int64_t n, const void *first, int64_t stride, const void *mask,
                       int64_t mask_stride, int32_t mask_size, uint32_t cdtype)
{
    int64_t acc = product ? 1 : 0;
    const bool ok = for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        const int64_t e = load<T>(p);
        const int64_t r = product ? acc * e : acc + e;
        if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max()) {
            report_overflow(cdtype, product ? "PRODUCT" : "SUM");
            return false;
        }
        acc = r;
        return true;
    });
    if (!ok) return 0;
    store(result, T(acc));
    return 1;
}

// SUM of single or double: only a result exactly infinite is an overflow;
// a NaN passes.  PRODUCT: any result that is not finite.
template <class T, bool product>
int32_t real_reduce(void *result, int64_t n, const void *first, int64_t stride, const void *mask,
                    int64_t mask_stride, int32_t mask_size, uint32_t cdtype)
{
    T acc = product ? T(1) : T(0);
    for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        acc = product ? acc * load<T>(p) : acc + load<T>(p);
        return true;
    });
    const bool overflow = product ? !std::isfinite(acc) : std::isinf(acc);
    return store_unless_overflow(result, acc, overflow, cdtype, product ? "PRODUCT" : "SUM");
}

template <class T> struct Pair {
    T re;
    T im;
};

// SUM and PRODUCT of single or double complex, each part in the kind's
// precision; SUM refuses a part exactly infinite, PRODUCT a part that is
// not finite.
template <class T, bool product>
int32_t complex_reduce(void *result, int64_t n, const void *first, int64_t stride, const void *mask,
                       int64_t mask_stride, int32_t mask_size, uint32_t cdtype)
{
    Pair<T> acc{product ? T(1) : T(0), T(0)};
    for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        const Pair<T> e = load<Pair<T>>(p);
        if (product)
            acc = Pair<T>{acc.re * e.re - acc.im * e.im, acc.re * e.im + acc.im * e.re};
        else
            acc = Pair<T>{acc.re + e.re, acc.im + e.im};
        return true;
    });
    const bool bad = product ? (!std::isfinite(acc.re) || !std::isfinite(acc.im))
                             : (std::isinf(acc.re) || std::isinf(acc.im));
    return store_unless_overflow(result, acc, bad, cdtype, product ? "PRODUCT" : "SUM");
}

// Half elements accumulated in single.  While half results are rounded
// early the accumulator goes through half after every element, and an
// infinite half is an overflow.  The single is written.
template <bool product> int32_t half_accumulate(float *acc, int64_t n, const void *first, int64_t stride,
                                                const void *mask, int64_t mask_stride, int32_t mask_size)
{
    const char *name = product ? "PRODUCT" : "SUM";
    *acc = product ? 1.0f : 0.0f;
    return for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        const float e = __ZUNf90_HReal_to_float(load<uint16_t>(p));
        *acc = product ? *acc * e : *acc + e;
        if (round_hreal_option != 0 && round_float_to_HReal_as_float(acc, *acc) == ST_OVERFLOW) {
            report_overflow(CD_HREAL, name);
            return false;
        }
        return true;
    });
}

template <bool product> int32_t half_single_result(void *result, int64_t n, const void *first, int64_t stride,
                                                   const void *mask, int64_t mask_stride, int32_t mask_size)
{
    float acc;
    if (!half_accumulate<product>(&acc, n, first, stride, mask, mask_stride, mask_size)) return 0;
    return store_unless_overflow(result, acc, product && !std::isfinite(acc), CD_HREAL, "PRODUCT");
}

// The element form: the single accumulation rounded to the binary16
// element; rounding to an infinity is an overflow.
template <bool product> int32_t half_element_result(void *result, int64_t n, const void *first, int64_t stride,
                                                    const void *mask, int64_t mask_stride, int32_t mask_size)
{
    float acc;
    if (!half_single_result<product>(&acc, n, first, stride, mask, mask_stride, mask_size)) return 0;
    uint16_t bits;
    const bool overflow = round_floated_HReal(&bits, acc) == ST_OVERFLOW;
    return store_unless_overflow(result, bits, overflow, CD_HREAL, product ? "PRODUCT" : "SUM");
}

// Half complex: both parts accumulated in single (the real part in the low
// binary16), rounded part by part after every element while half results
// are rounded early, and at the end into the two binary16 parts.
template <bool product> int32_t half_complex_reduce(void *result, int64_t n, const void *first, int64_t stride,
                                                    const void *mask, int64_t mask_stride, int32_t mask_size)
{
    const char *name = product ? "PRODUCT" : "SUM";
    Pair<float> acc{product ? 1.0f : 0.0f, 0.0f};
    const bool ok = for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        const Pair<uint16_t> bits = load<Pair<uint16_t>>(p);
        const float re = __ZUNf90_HReal_to_float(bits.re), im = __ZUNf90_HReal_to_float(bits.im);
        if (product)
            acc = Pair<float>{acc.re * re - acc.im * im, acc.re * im + acc.im * re};
        else
            acc = Pair<float>{acc.re + re, acc.im + im};
        if (round_hreal_option != 0) {
            if (round_float_to_HReal_as_float(&acc.re, acc.re) == ST_OVERFLOW ||
                round_float_to_HReal_as_float(&acc.im, acc.im) == ST_OVERFLOW) {
                report_overflow(CD_HCOMPLEX, name);
                return false;
            }
        }
        return true;
    });
    if (!ok) return 0;
    Pair<uint16_t> out{0, 0};
    const bool overflow =
        round_floated_HReal(&out.re, acc.re) == ST_OVERFLOW || round_floated_HReal(&out.im, acc.im) == ST_OVERFLOW;
    return store_unless_overflow(result, out, overflow, CD_HCOMPLEX, name);
}

// IALL, IANY and IPARITY: bitwise over the selected elements; never fails.
enum Bit_op { BIT_AND, BIT_OR, BIT_XOR };

template <class U, Bit_op op> U combine(U a, U b)
{
    if constexpr (op == BIT_AND) return U(a & b);
    else if constexpr (op == BIT_OR) return U(a | b);
    else return U(a ^ b);
}

template <class U, Bit_op op>
int32_t bit_reduce(void *result, int64_t n, const void *first, int64_t stride, const void *mask,
                   int64_t mask_stride, int32_t mask_size)
{
    U acc = op == BIT_AND ? U(~U(0)) : U(0);
    for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        acc = combine<U, op>(acc, load<U>(p));
        return true;
    });
    store(result, acc);
    return 1;
}

// ALL, ANY and PARITY along DIM: the stored logical values combined bit by
// bit; these reductions take no mask.
template <class U, Bit_op op>
int32_t logical_reduce(void *result, int64_t n, const void *first, int64_t stride, const void *, int64_t,
                       int32_t mask_size)
{
    if (mask_size != 0) Panic("P: Logical reduce with MASK and ARRAY?");
    U acc = op == BIT_AND ? U(1) : U(0);
    for_each_selected(n, first, stride, nullptr, 0, 0, [&](const unsigned char *p) {
        acc = combine<U, op>(acc, load<U>(p));
        return true;
    });
    store(result, acc);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The callbacks.

#define REDUCTION_PARAMETERS                                                                              \
    void *result, int64_t n, const void *first, int64_t stride, const void *mask, int64_t mask_stride, \
        int32_t mask_size
#define REDUCTION_ARGUMENTS result, n, first, stride, mask, mask_stride, mask_size

int32_t reduce_add_i8(REDUCTION_PARAMETERS) { return integer_reduce<int8_t, false>(REDUCTION_ARGUMENTS, CD_INTEGER1); }
int32_t reduce_add_i16(REDUCTION_PARAMETERS) { return integer_reduce<int16_t, false>(REDUCTION_ARGUMENTS, CD_INTEGER2); }
int32_t reduce_add_i32(REDUCTION_PARAMETERS) { return integer_reduce<int32_t, false>(REDUCTION_ARGUMENTS, CD_INTEGER4); }
int32_t reduce_mul_i8(REDUCTION_PARAMETERS) { return integer_reduce<int8_t, true>(REDUCTION_ARGUMENTS, CD_INTEGER1); }
int32_t reduce_mul_i16(REDUCTION_PARAMETERS) { return integer_reduce<int16_t, true>(REDUCTION_ARGUMENTS, CD_INTEGER2); }
int32_t reduce_mul_i32(REDUCTION_PARAMETERS) { return integer_reduce<int32_t, true>(REDUCTION_ARGUMENTS, CD_INTEGER4); }

// PRODUCT of 8-byte integers: the run-time checked multiplication.
int32_t reduce_mul_i64(REDUCTION_PARAMETERS)
{
    int64_t acc = 1;
    store(result, acc);
    const bool ok = for_each_selected(n, first, stride, mask, mask_stride, mask_size, [&](const unsigned char *p) {
        if (__ZUNf90_multiply_i64_by_i64(&acc, load<int64_t>(p))) return true;
        report_overflow(CD_INTEGER8, "PRODUCT");
        return false;
    });
    if (!ok) return 0;
    store(result, acc);
    return 1;
}

int32_t reduce_add_r1(REDUCTION_PARAMETERS) { return real_reduce<float, false>(REDUCTION_ARGUMENTS, CD_REAL4); }
int32_t reduce_add_r2(REDUCTION_PARAMETERS) { return real_reduce<double, false>(REDUCTION_ARGUMENTS, CD_REAL8); }
int32_t reduce_mul_r1(REDUCTION_PARAMETERS) { return real_reduce<float, true>(REDUCTION_ARGUMENTS, CD_REAL4); }
int32_t reduce_mul_r2(REDUCTION_PARAMETERS) { return real_reduce<double, true>(REDUCTION_ARGUMENTS, CD_REAL8); }
int32_t reduce_add_rh(REDUCTION_PARAMETERS) { return half_element_result<false>(REDUCTION_ARGUMENTS); }
int32_t reduce_mul_rh(REDUCTION_PARAMETERS) { return half_element_result<true>(REDUCTION_ARGUMENTS); }
int32_t reduce_add_rh1(REDUCTION_PARAMETERS) { return half_single_result<false>(REDUCTION_ARGUMENTS); }
int32_t reduce_mul_rh1(REDUCTION_PARAMETERS) { return half_single_result<true>(REDUCTION_ARGUMENTS); }
int32_t reduce_add_c1(REDUCTION_PARAMETERS) { return complex_reduce<float, false>(REDUCTION_ARGUMENTS, CD_COMPLEX4); }
int32_t reduce_add_c2(REDUCTION_PARAMETERS) { return complex_reduce<double, false>(REDUCTION_ARGUMENTS, CD_COMPLEX8); }
int32_t reduce_mul_c1(REDUCTION_PARAMETERS) { return complex_reduce<float, true>(REDUCTION_ARGUMENTS, CD_COMPLEX4); }
int32_t reduce_mul_c2(REDUCTION_PARAMETERS) { return complex_reduce<double, true>(REDUCTION_ARGUMENTS, CD_COMPLEX8); }
int32_t reduce_add_ch(REDUCTION_PARAMETERS) { return half_complex_reduce<false>(REDUCTION_ARGUMENTS); }
int32_t reduce_mul_ch(REDUCTION_PARAMETERS) { return half_complex_reduce<true>(REDUCTION_ARGUMENTS); }

int32_t reduce_and_l8(REDUCTION_PARAMETERS) { return logical_reduce<uint8_t, BIT_AND>(REDUCTION_ARGUMENTS); }
int32_t reduce_and_l16(REDUCTION_PARAMETERS) { return logical_reduce<uint16_t, BIT_AND>(REDUCTION_ARGUMENTS); }
int32_t reduce_and_l32(REDUCTION_PARAMETERS) { return logical_reduce<uint32_t, BIT_AND>(REDUCTION_ARGUMENTS); }
int32_t reduce_and_l64(REDUCTION_PARAMETERS) { return logical_reduce<uint64_t, BIT_AND>(REDUCTION_ARGUMENTS); }
int32_t reduce_or_l8(REDUCTION_PARAMETERS) { return logical_reduce<uint8_t, BIT_OR>(REDUCTION_ARGUMENTS); }
int32_t reduce_or_l16(REDUCTION_PARAMETERS) { return logical_reduce<uint16_t, BIT_OR>(REDUCTION_ARGUMENTS); }
int32_t reduce_or_l32(REDUCTION_PARAMETERS) { return logical_reduce<uint32_t, BIT_OR>(REDUCTION_ARGUMENTS); }
int32_t reduce_or_l64(REDUCTION_PARAMETERS) { return logical_reduce<uint64_t, BIT_OR>(REDUCTION_ARGUMENTS); }
int32_t reduce_parity_l8(REDUCTION_PARAMETERS) { return logical_reduce<uint8_t, BIT_XOR>(REDUCTION_ARGUMENTS); }
int32_t reduce_parity_l16(REDUCTION_PARAMETERS) { return logical_reduce<uint16_t, BIT_XOR>(REDUCTION_ARGUMENTS); }
int32_t reduce_parity_l32(REDUCTION_PARAMETERS) { return logical_reduce<uint32_t, BIT_XOR>(REDUCTION_ARGUMENTS); }
int32_t reduce_parity_l64(REDUCTION_PARAMETERS) { return logical_reduce<uint64_t, BIT_XOR>(REDUCTION_ARGUMENTS); }

int32_t reduce_iand_i8(REDUCTION_PARAMETERS) { return bit_reduce<uint8_t, BIT_AND>(REDUCTION_ARGUMENTS); }
int32_t reduce_iand_i16(REDUCTION_PARAMETERS) { return bit_reduce<uint16_t, BIT_AND>(REDUCTION_ARGUMENTS); }
int32_t reduce_iand_i32(REDUCTION_PARAMETERS) { return bit_reduce<uint32_t, BIT_AND>(REDUCTION_ARGUMENTS); }
int32_t reduce_iand_i64(REDUCTION_PARAMETERS) { return bit_reduce<uint64_t, BIT_AND>(REDUCTION_ARGUMENTS); }
int32_t reduce_ior_i8(REDUCTION_PARAMETERS) { return bit_reduce<uint8_t, BIT_OR>(REDUCTION_ARGUMENTS); }
int32_t reduce_ior_i16(REDUCTION_PARAMETERS) { return bit_reduce<uint16_t, BIT_OR>(REDUCTION_ARGUMENTS); }
int32_t reduce_ior_i32(REDUCTION_PARAMETERS) { return bit_reduce<uint32_t, BIT_OR>(REDUCTION_ARGUMENTS); }
int32_t reduce_ior_i64(REDUCTION_PARAMETERS) { return bit_reduce<uint64_t, BIT_OR>(REDUCTION_ARGUMENTS); }
int32_t reduce_iparity_i8(REDUCTION_PARAMETERS) { return bit_reduce<uint8_t, BIT_XOR>(REDUCTION_ARGUMENTS); }
int32_t reduce_iparity_i16(REDUCTION_PARAMETERS) { return bit_reduce<uint16_t, BIT_XOR>(REDUCTION_ARGUMENTS); }
int32_t reduce_iparity_i32(REDUCTION_PARAMETERS) { return bit_reduce<uint32_t, BIT_XOR>(REDUCTION_ARGUMENTS); }
int32_t reduce_iparity_i64(REDUCTION_PARAMETERS) { return bit_reduce<uint64_t, BIT_XOR>(REDUCTION_ARGUMENTS); }

#undef REDUCTION_PARAMETERS
#undef REDUCTION_ARGUMENTS

// ---------------------------------------------------------------------------
// The walk along DIM.

namespace {

// The extents of a node's shape, rank taken from the node; false when an
// extent is not constant.
bool constant_extents(Inode node, Shape_record *shape)
{
    get_shape(shape, tree_node(node)->shape);
    int32_t rank = int32_t(tree_node(node)->rank);
    if (rank > shape->rank) rank = shape->rank;
    if (rank < 0) return false;
    shape->rank = rank;
    for (int32_t d = 0; d < rank; ++d)
        if (shape->extent[d] < 0) return false;
    return true;
}

}  // namespace

// An ARRAY whose shape is not constant, and a result larger than the
// front end allows a named constant's value (max_param_size bytes: an
// empty line under a large result asks for a block no array holds), are
// left unfolded: the reference stays valid, without a value.  A DIM beyond
// the rank counts the missing extents as 1 (the matcher refuses such a DIM
// first).
int32_t reduction_traversal_apply(Inode result, Inode array, Inode mask, int32_t dim, Reduction_callback callback)
{
    const int64_t s = node_datum_size(array);
    Shape_record shape;
    if (!constant_extents(array, &shape) || s <= 0) return 1;
    if (dim < 1) dim = 1;
    int64_t n = dim <= shape.rank ? shape.extent[dim - 1] : 1;
    int64_t inner = 1, outer = 1;
    for (int32_t d = 0; d < shape.rank; ++d) {
        if (d + 1 == dim) continue;
        int64_t &part = d + 1 < dim ? inner : outer;
        if (__builtin_mul_overflow(part, shape.extent[d], &part)) return 1;
    }
    int64_t count, bytes;
    if (__builtin_mul_overflow(inner, outer, &count)) return 1;
    if (count == 0) {
        mark_constant(result);
        return 1;
    }
    if (__builtin_mul_overflow(count, s, &bytes) || bytes > max_param_size) return 1;

    unsigned char *out = static_cast<unsigned char *>(malloc90(uint64_t(bytes)));
    store_valuep(result, out);
    const unsigned char *elements = n != 0 ? static_cast<const unsigned char *>(get_valuep(array)) : nullptr;

    // A scalar mask (only a false one reaches here) empties every line.
    // An array mask's buffer is taken only when the lines have elements: a
    // constant without elements has no value to take.
    const unsigned char *mask_elements = nullptr;
    int64_t m = 0;
    if (mask != 0 && tree_node(mask)->rank == 0) {
        n = 0;
        elements = nullptr;
    } else if (mask != 0 && n != 0) {
        m = node_datum_size(mask);
        mask_elements = static_cast<const unsigned char *>(get_valuep(mask));
    }

    const int64_t line_stride = inner * s, mask_line_stride = inner * m;
    for (int64_t o = 0; o < outer; ++o) {
        for (int64_t i = 0; i < inner; ++i) {
            // Offsets inside the buffers, which hold inner * n * outer
            // elements, so none of these products overflows.
            const int64_t start = o * n * inner + i;
            const void *first = elements ? elements + start * s : nullptr;
            const void *mask_first = mask_elements ? mask_elements + start * m : nullptr;
            if (!callback(out + (o * inner + i) * s, n, first, line_stride, mask_first, mask_line_stride,
                          int32_t(m)))
                return fold_failed(result);
        }
    }
    mark_constant(result);
    return 1;
}

// ---------------------------------------------------------------------------
// count_mask.

int64_t count_mask(Inode node)
{
    const uint32_t code = tree_node(node)->cdtype;
    if (!is_logical_cdtype(code)) return 0;
    Shape_record shape;
    if (!constant_extents(node, &shape)) return 0;
    const int64_t n = shape.rank == 0 ? 1 : nelts_from_shape(tree_node(node)->shape);
    if (n <= 0) return 0;
    if (shape.rank == 0) return get_iscalar(node) != 0 ? 1 : 0;
    const int32_t width = int32_t(cdtype_size(code, 0));
    int64_t count = 0;
    for_each_selected(n, get_valuep(node), width, get_valuep(node), width, width, [&](const unsigned char *) {
        ++count;
        return true;
    });
    return count;
}

// ---------------------------------------------------------------------------
// The folds of the references.

namespace {

Inode matched(int32_t slot) { return arg_present[slot] ? Inode(arg[slot]) : Inode(0); }

int64_t element_count(Inode node)
{
    if (tree_node(node)->rank == 0) return 1;
    Shape_record shape;
    if (!constant_extents(node, &shape)) return -1;
    return nelts_from_shape(tree_node(node)->shape);
}

// The DIM value as the 32-bit number the walk takes; a value beyond 32
// bits (refused by the matcher) is held at the nearest bound.
int32_t dim_value(Inode dim)
{
    const int64_t v = get_iscalar(dim);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < 1) return 1;
    return int32_t(v);
}

const char *generic_name(int32_t generic)
{
    switch (generic) {
    case GENERIC_SUM: return "SUM";
    case GENERIC_PRODUCT: return "PRODUCT";
    case GENERIC_IALL: return "IALL";
    case GENERIC_IANY: return "IANY";
    case GENERIC_IPARITY: return "IPARITY";
    case GENERIC_ALL: return "ALL";
    case GENERIC_ANY: return "ANY";
    case GENERIC_PARITY: return "PARITY";
    default: return "NORM2";
    }
}

// The callback of SUM or PRODUCT for the result's cdtype; `whole` takes
// the half form that leaves its single unrounded.
Reduction_callback sum_product_callback(bool product, uint32_t code, bool whole)
{
    switch (code) {
    case CD_INTEGER1: return product ? reduce_mul_i8 : reduce_add_i8;
    case CD_INTEGER2: return product ? reduce_mul_i16 : reduce_add_i16;
    case CD_INTEGER4: return product ? reduce_mul_i32 : reduce_add_i32;
    case CD_INTEGER8: return product ? reduce_mul_i64 : reduce_add_i64;
    case CD_REAL4: return product ? reduce_mul_r1 : reduce_add_r1;
    case CD_REAL8: return product ? reduce_mul_r2 : reduce_add_r2;
    case CD_COMPLEX4: return product ? reduce_mul_c1 : reduce_add_c1;
    case CD_COMPLEX8: return product ? reduce_mul_c2 : reduce_add_c2;
    case CD_DDREAL: return product ? reduce_mul_dd : reduce_add_dd;
    case CD_DDCOMPLEX: return product ? reduce_mul_ddc : reduce_add_ddc;
    case CD_HREAL:
        if (whole) return product ? reduce_mul_rh1 : reduce_add_rh1;
        return product ? reduce_mul_rh : reduce_add_rh;
    case CD_HCOMPLEX: return product ? reduce_mul_ch : reduce_add_ch;
    default: return nullptr;
    }
}

Reduction_callback bit_callback(int32_t generic, uint32_t code)
{
    static const Reduction_callback table[3][4] = {
        {reduce_iand_i8, reduce_iand_i16, reduce_iand_i32, reduce_iand_i64},
        {reduce_ior_i8, reduce_ior_i16, reduce_ior_i32, reduce_ior_i64},
        {reduce_iparity_i8, reduce_iparity_i16, reduce_iparity_i32, reduce_iparity_i64}};
    const int row = generic == GENERIC_IALL ? 0 : generic == GENERIC_IANY ? 1 : 2;
    switch (code) {
    case CD_INTEGER1: return table[row][0];
    case CD_INTEGER2: return table[row][1];
    case CD_INTEGER4: return table[row][2];
    case CD_INTEGER8: return table[row][3];
    default: return nullptr;
    }
}

// The callback of SUM, PRODUCT, IALL, IANY or IPARITY; a cdtype outside
// the reduction's kinds is an internal error.  `start_only` is the store of
// the empty result under a false scalar mask, which has its own texts.
Reduction_callback arithmetic_callback(int32_t generic, uint32_t code, bool whole, bool start_only)
{
    const bool product = generic == GENERIC_PRODUCT;
    const Reduction_callback c = (generic == GENERIC_SUM || product) ? sum_product_callback(product, code, whole)
                                                                     : bit_callback(generic, code);
    if (c != nullptr) return c;
    if (start_only && generic == GENERIC_SUM) Panic("P: Unhandled ctype in sum");
    if (start_only && product) Panic("P: Unhandled ctype in product");
    Panic("P: Bad $C cdtype", generic_name(generic));
}

// The parts of a whole-array result, in the layout of its element.
union Local_result {
    int8_t i8;
    int16_t i16;
    int32_t i32;
    int64_t i64;
    float f;
    double d;
    Complex c;
    DComplex dc;
    DDReal dd;
    DDComplex ddc;
    uint16_t h[2];
    unsigned char bytes[32];
};

// A whole-array half SUM or PRODUCT: the single stays unrounded as an
// operand of a larger expression while half results are not rounded
// early; elsewhere it is rounded to half with its overflow, underflow and
// subnormal messages.
int32_t store_half_result(Inode reference, float r, const char *name)
{
    if (round_hreal_option == 0 && half_operand_context(reference)) {
        store_hscalar(reference, r);
        return 1;
    }
    float rounded = r;
    const int status = round_float_to_HReal_as_float(&rounded, r);
    if (status == ST_OVERFLOW) {
        report_overflow(CD_HREAL, name);
        return 0;
    }
    if (status == ST_UNDERFLOW) display_error_message(MC_WARNING, 5332);
    if (status == ST_SUBNORMAL && Warn_subnormal != 0) display_error_message(MC_WARNING, 5334);
    store_hscalar(reference, rounded);
    return 1;
}

int32_t store_whole_result(Inode reference, uint32_t code, const Local_result &r, const char *name)
{
    switch (code) {
    case CD_INTEGER1: store_iscalar(reference, r.i8); break;
    case CD_INTEGER2: store_iscalar(reference, r.i16); break;
    case CD_INTEGER4: store_iscalar(reference, r.i32); break;
    case CD_INTEGER8: store_iscalar(reference, r.i64); break;
    case CD_REAL4: store_fscalar(reference, r.f); break;
    case CD_REAL8: store_dscalar(reference, r.d); break;
    case CD_COMPLEX4: store_cscalar(reference, r.c); break;
    case CD_COMPLEX8: store_dcscalar(reference, r.dc.re, r.dc.im); break;
    case CD_DDREAL: store_ddscalar(reference, r.dd.hi, r.dd.lo); break;
    case CD_DDCOMPLEX: store_ddcscalar(reference, r.ddc); break;
    case CD_HREAL: return store_half_result(reference, r.f, name);
    case CD_HCOMPLEX: store_hcscalar(reference, HComplex(r.h[0] | uint32_t(r.h[1]) << 16)); break;
    default: break;
    }
    return 1;
}

// The mask of SUM, PRODUCT, IALL, IANY and IPARITY: MASK, or the second
// positional argument when it is LOGICAL.
Inode arithmetic_mask()
{
    if (Inode m = matched(RED_MASK)) return m;
    const Inode second = matched(RED_DIM_OR_MASK);
    if (second != 0 && is_logical_cdtype(tree_node(second)->cdtype)) return second;
    return 0;
}

// An array mask must have ARRAY's shape for its elements to pair with
// ARRAY's (the matcher holds to it); one that does not is not read.
bool mask_pairs_with(Inode mask, Inode array)
{
    if (tree_node(mask)->rank == 0) return true;
    Shape_record a, m;
    if (!constant_extents(array, &a) || !constant_extents(mask, &m) || a.rank != m.rank) return false;
    for (int32_t d = 0; d < a.rank; ++d)
        if (a.extent[d] != m.extent[d]) return false;
    return true;
}

}  // namespace

int32_t evaluate_arithmetic_reduction(Inode reference, int32_t generic)
{
    const Inode array = matched(RED_ARRAY);
    const Inode second = matched(RED_DIM_OR_MASK);
    const Inode dim = second != 0 && is_integer_cdtype(tree_node(second)->cdtype) ? second : Inode(0);
    Inode mask = arithmetic_mask();
    if (!is_present_constant(array) || (dim != 0 && !is_present_constant(dim)) || (mask != 0 && !is_present_constant(mask))) return 1;
    if (mask != 0 && !mask_pairs_with(mask, array)) return 1;
    const int64_t n = element_count(array);
    if (n < 0) return 1;
    // A true scalar mask selects everything; a false one is kept.
    if (mask != 0 && tree_node(mask)->rank == 0 && get_iscalar(mask) != 0) mask = 0;
    const bool false_mask = mask != 0 && tree_node(mask)->rank == 0;
    const uint32_t code = tree_node(reference)->cdtype;
    const char *name = generic_name(generic);

    if (dim != 0 && tree_node(array)->rank >= 2) {
        const Reduction_callback c = arithmetic_callback(generic, code, false, false);
        if (!reduction_traversal_apply(reference, array, mask, dim_value(dim), c)) return fold_failed(reference);
        return 1;
    }

    // The whole array: one call over every element, or none for a false
    // mask (the empty result).
    const Reduction_callback c = arithmetic_callback(generic, code, true, false_mask);
    Local_result r{};
    const int64_t count = false_mask || n == 0 ? 0 : n;
    const void *elements = count > 0 ? get_valuep(array) : nullptr;
    const void *mask_elements = nullptr;
    int32_t m = 0;
    if (mask != 0 && !false_mask && count > 0) {
        m = int32_t(node_datum_size(mask));
        mask_elements = get_valuep(mask);
    }
    if (!c(&r, count, elements, node_datum_size(array), mask_elements, m, m)) return fold_failed(reference);
    if (!store_whole_result(reference, code, r, name)) return fold_failed(reference);
    mark_constant(reference);
    return 1;
}

int32_t evaluate_logical_reduction(Inode reference, int32_t generic)
{
    const Inode mask = matched(0);
    const Inode dim = matched(1);
    if (!is_present_constant(mask) || (dim != 0 && !is_present_constant(dim))) return 1;
    const int64_t n = element_count(mask);
    if (n < 0) return 1;
    const uint32_t code = tree_node(reference)->cdtype;
    const int row = generic == GENERIC_ALL ? 0 : generic == GENERIC_ANY ? 1 : 2;

    if (dim != 0 && tree_node(mask)->rank >= 2) {
        static const Reduction_callback table[3][4] = {
            {reduce_and_l8, reduce_and_l16, reduce_and_l32, reduce_and_l64},
            {reduce_or_l8, reduce_or_l16, reduce_or_l32, reduce_or_l64},
            {reduce_parity_l8, reduce_parity_l16, reduce_parity_l32, reduce_parity_l64}};
        int column;
        switch (code) {
        case CD_LOGICAL1: column = 0; break;
        case CD_LOGICAL2: column = 1; break;
        case CD_LOGICAL4: column = 2; break;
        case CD_LOGICAL8: column = 3; break;
        default: Panic("P: Bad $C cdtype", generic_name(generic));
        }
        if (!reduction_traversal_apply(reference, mask, 0, dim_value(dim), table[row][column]))
            return fold_failed(reference);
        return 1;
    }

    // The whole array: ALL is true unless an element is zero, ANY false
    // unless one is nonzero, PARITY the exclusive or of the stored values.
    // The elements are read in their own width, which is the result's in
    // every matched reference.
    int64_t value = row == 0 ? 1 : 0;
    if (is_logical_cdtype(code) && n > 0) {
        if (tree_node(mask)->rank == 0) {
            const int64_t e = get_iscalar(mask);
            value = row == 0 ? (e != 0) : row == 1 ? (e != 0) : e;
        } else {
            const int64_t width = node_datum_size(mask);
            const unsigned char *p = static_cast<const unsigned char *>(get_valuep(mask));
            uint64_t parity = 0;
            bool any_zero = false, any_nonzero = false;
            for (int64_t k = 0; k < n; ++k) {
                if (k != 0) p += width;
                uint64_t e;
                switch (width) {
                case 1: e = load<uint8_t>(p); break;
                case 2: e = load<uint16_t>(p); break;
                case 4: e = load<uint32_t>(p); break;
                default: e = load<uint64_t>(p); break;
                }
                parity ^= e;
                (e == 0 ? any_zero : any_nonzero) = true;
            }
            value = row == 0 ? !any_zero : row == 1 ? any_nonzero : int64_t(parity);
        }
    }
    store_iscalar(reference, value);
    mark_constant(reference);
    return 1;
}

// ---------------------------------------------------------------------------
// NORM2.

namespace {

Symbol *reference_symbol(Inode reference) { return symptr_to_symbolptr(SYMPTR(Inode(DOWN(reference)))); }

// The whole-array NORM2 of half elements: an infinite or invalid norm is
// refused; a norm is rounded to half only while half results are rounded
// early, and a subnormal one is reported when asked for.
int32_t store_half_norm(Inode reference, float r)
{
    Symbol *s = reference_symbol(reference);
    if (std::isinf(r)) {
        display_error_message(MC_ERROR, 4297, s);
        return 0;
    }
    if (std::isnan(r)) {
        display_error_message(MC_ERROR, 4296, s);
        return 0;
    }
    if (r != 0.0f) {
        bool subnormal;
        if (round_hreal_option != 0) {
            const int status = round_float_to_HReal_as_float(&r, r);
            if (status == ST_OVERFLOW) {
                display_error_message(MC_ERROR, 4297, s);
                return 0;
            }
            if (status == ST_NAN) {
                display_error_message(MC_ERROR, 4296, s);
                return 0;
            }
            subnormal = status == ST_SUBNORMAL;
        } else {
            subnormal = std::fabs(r) < ftiny_value;
        }
        if (subnormal && Warn_subnormal != 0) display_error_message(MC_WARNING, 4300, strptr_to_charp(s->name));
    }
    store_hscalar(reference, r);
    return 1;
}

// A finite norm is stored; an infinite one is an overflow, a NaN an
// invalid operation.
int32_t norm_status(Inode reference, double high)
{
    if (std::isfinite(high)) return 1;
    display_error_message(MC_ERROR, std::isinf(high) ? 4297 : 4296, reference_symbol(reference));
    return 0;
}

int32_t whole_norm2(Inode reference, Inode x, int64_t n)
{
    __ZUNf90_Dope dope{};
    dope.addr = n > 0 ? get_valuep(x) : nullptr;
    dope.dim[0].extent = n;
    dope.dim[0].mult = node_datum_size(x);
    dope.dim[0].lower = 0;
    switch (tree_node(x)->cdtype) {
    case CD_REAL4: {
        const float r = __ZUNf90_norm2_r(1, &dope);
        if (!norm_status(reference, r)) return 0;
        store_fscalar(reference, r);
        return 1;
    }
    case CD_REAL8: {
        const double r = __ZUNf90_norm2_d(1, &dope);
        if (!norm_status(reference, r)) return 0;
        store_dscalar(reference, r);
        return 1;
    }
    case CD_DDREAL: {
        const DDReal r = __ZUNf90_norm2_dd(1, &dope);
        if (!norm_status(reference, r.hi)) return 0;
        store_ddscalar(reference, r.hi, r.lo);
        return 1;
    }
    case CD_HREAL: return store_half_norm(reference, __ZUNf90_norm2_h(1, &dope));
    default: Panic("P: Bad NORM2 cdtype");
    }
}

}  // namespace

int32_t evaluate_norm2(Inode reference)
{
    const Inode x = matched(0);
    const Inode dim = matched(1);
    if (!is_present_constant(x) || (dim != 0 && !is_present_constant(dim))) return 1;
    const int64_t n = element_count(x);
    if (n < 0) return 1;
    if (dim != 0 && tree_node(x)->rank >= 2) {
        Reduction_callback c;
        switch (tree_node(x)->cdtype) {
        case CD_REAL4: c = reduce_norm2_r1; break;
        case CD_REAL8: c = reduce_norm2_r2; break;
        case CD_DDREAL: c = reduce_norm2_dd; break;
        case CD_HREAL: c = reduce_norm2_h; break;
        default: Panic("P: Bad NORM2 cdtype");
        }
        if (!reduction_traversal_apply(reference, x, 0, dim_value(dim), c)) return fold_failed(reference);
        return 1;
    }
    if (!whole_norm2(reference, x, n)) return fold_failed(reference);
    mark_constant(reference);
    return 1;
}
