// Folding of DOT_PRODUCT and MATMUL over constant arguments.
//
// DOT_PRODUCT walks the two vectors once in the working precision of the
// result kind, testing the partial sum after every step, and stores one
// scalar.  MATMUL brings each operand into the element representation of
// the result (a converted copy only where the kinds differ), hands the
// element buffers to the run-time product kernels, checks the elements
// they produced and only then attaches the product to the reference.
//
// A fold either leaves the reference alone (an argument not constant, or
// a product larger than a named constant may be: result 1, no flag, no
// value), or stores the value and sets the constant flag (result 1), or
// fails (0 after its message, the reference without the flag or a value).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "arith/convert.h"
#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "arith/unp.h"
#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/fold_support.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"
#include "zunf90.h"

// A failed fold leaves the reference without the constant flag and
// without a value: generic resolution evaluates a reference again, with
// its messages, only while it is not constant.
using fold_support::fold_failed;
using fold_support::is_present_constant;
using fold_support::mark_constant;

namespace {

// The element count of a node whose shape is constant; -1 otherwise.
int64_t element_count(Inode node)
{
    const Shapeptr s = tree_node(node)->shape;
    if (s == 0 || !constant_shapep(s)) return -1;
    return nelts_from_shape(s);
}

template <class T> T load(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The integer or logical element at p, of width bytes, sign-extended.
int64_t signed_element(const unsigned char *p, int64_t width)
{
    switch (width) {
    case 1: return load<int8_t>(p);
    case 2: return load<int16_t>(p);
    case 4: return load<int32_t>(p);
    case 8: return load<int64_t>(p);
    default: break;
    }
    semerr("P: Bad cdtype");
    return 0;
}

// ---------------------------------------------------------------------------
// DOT_PRODUCT.

void report_dot_overflow() { display_error_message(MC_ERROR, 4433, "DOT_PRODUCT"); }

// The two vectors as the folder reads them: the element buffers (null for
// empty vectors) and the element widths.
struct Vectors {
    Inode a;
    Inode b;
    int64_t n;
    const unsigned char *pa;
    const unsigned char *pb;
    int64_t wa;
    int64_t wb;
};

bool outside(int64_t v, int64_t lo, int64_t hi) { return v < lo || v > hi; }

// INTEGER(1), (2) and (4): the product and the partial sum are formed in
// 64 bits, where neither can overflow for elements of at most 32 bits.
// INTEGER(1) tests only the sum (the product of two bytes may leave the
// kind while the sum stays in it); INTEGER(2) tests the product first.
bool narrow_integer_dot(const Vectors &v, int64_t lo, int64_t hi, bool test_product, int64_t *result)
{
    int64_t s = 0;
    for (int64_t i = 0; i < v.n; ++i) {
        const int64_t p = signed_element(v.pa + i * v.wa, v.wa) * signed_element(v.pb + i * v.wb, v.wb);
        if (test_product && outside(p, lo, hi)) return false;
        s += p;
        if (outside(s, lo, hi)) return false;
    }
    *result = s;
    return true;
}

// INTEGER(8): an exact 64-bit product, then a wrapping sum refused when
// two operands of one sign give a sum of the other.
bool wide_integer_dot(const Vectors &v, int64_t *result)
{
    int64_t s = 0;
    for (int64_t i = 0; i < v.n; ++i) {
        int64_t p = signed_element(v.pa + i * v.wa, v.wa);
        if (!__ZUNf90_multiply_i64_by_i64(&p, signed_element(v.pb + i * v.wb, v.wb))) return false;
        const int64_t t = int64_t(uint64_t(s) + uint64_t(p));
        if ((s < 0 && p < 0 && t >= 0) || (s > 0 && p > 0 && t < 0)) return false;
        s = t;
    }
    *result = s;
    return true;
}

int64_t logical_dot(const Vectors &v)
{
    uint64_t s = 0;
    for (int64_t i = 0; i < v.n; ++i)
        s |= uint64_t(signed_element(v.pa + i * v.wa, v.wa)) & uint64_t(signed_element(v.pb + i * v.wb, v.wb));
    return int64_t(s);
}

// Single and half results: s = (a×b) + s in single precision.  Only an
// infinite sum is an overflow; a NaN is stored.
bool single_dot(const Vectors &v, float *result)
{
    float s = 0.0f;
    if (v.n > 0) {
        UNP ua = new_UNP_from_node(v.a), ub = new_UNP_from_node(v.b);
        for (int64_t i = 0; i < v.n; ++i, advance(ua), advance(ub)) {
            const float p = float_UNP_value(ua) * float_UNP_value(ub);
            s = p + s;
            if (std::isinf(s)) return false;
        }
    }
    *result = s;
    return true;
}

bool double_dot(const Vectors &v, double *result)
{
    double s = 0.0;
    if (v.n > 0) {
        UNP ua = new_UNP_from_node(v.a), ub = new_UNP_from_node(v.b);
        for (int64_t i = 0; i < v.n; ++i, advance(ua), advance(ub)) {
            const double p = double_UNP_value(ua) * double_UNP_value(ub);
            s = s + p;
            if (std::isinf(s)) return false;
        }
    }
    *result = s;
    return true;
}

DDReal dd_times(DDReal a, DDReal b) { return __ZUNf90_dd_TIMES_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal dd_plus(DDReal s, DDReal p) { return __ZUNf90_dd_PLUS_dd(s.hi, s.lo, p.hi, p.lo); }
DDReal dd_minus(DDReal s, DDReal p) { return __ZUNf90_dd_MINUS_dd(s.hi, s.lo, p.hi, p.lo); }

// Double-double: a high part that is not finite (infinite or NaN) is an
// overflow.
bool dd_dot(const Vectors &v, DDReal *result)
{
    DDReal s{0.0, 0.0};
    if (v.n > 0) {
        UNP ua = new_UNP_from_node(v.a), ub = new_UNP_from_node(v.b);
        for (int64_t i = 0; i < v.n; ++i, advance(ua), advance(ub)) {
            s = dd_plus(s, dd_times(DDReal_UNP_value(ua), DDReal_UNP_value(ub)));
            if (!std::isfinite(s.hi)) return false;
        }
    }
    *result = s;
    return true;
}

// The sum of CONJG(a)×b in single or double complex: the imaginary part
// first, tested before the real part is formed; a part that is infinite or
// NaN is an overflow.
template <class C, class T, C (*value)(UCP)> bool complex_dot(const Vectors &v, C *result)
{
    T re = 0, im = 0;
    if (v.n > 0) {
        UCP ua = new_UCP_from_node(v.a), ub = new_UCP_from_node(v.b);
        for (int64_t i = 0; i < v.n; ++i, advance(ua), advance(ub)) {
            const C a = value(ua), b = value(ub);
            const T cross = a.re * b.im - a.im * b.re;
            im = im + cross;
            if (!std::isfinite(im)) return false;
            const T direct = a.im * b.im + a.re * b.re;
            re = re + direct;
            if (!std::isfinite(re)) return false;
        }
    }
    result->re = re;
    result->im = im;
    return true;
}

Complex single_complex_value(UCP u) { return Complex_UCP_value(u); }
DComplex double_complex_value(UCP u) { return DComplex_UCP_value(u); }

bool ddcomplex_dot(const Vectors &v, DDComplex *result)
{
    DDComplex s{{0.0, 0.0}, {0.0, 0.0}};
    if (v.n > 0) {
        UCP ua = new_UCP_from_node(v.a), ub = new_UCP_from_node(v.b);
        for (int64_t i = 0; i < v.n; ++i, advance(ua), advance(ub)) {
            const DDComplex a = DDComplex_UCP_value(ua), b = DDComplex_UCP_value(ub);
            s.re = dd_plus(dd_plus(s.re, dd_times(a.re, b.re)), dd_times(a.im, b.im));
            s.im = dd_plus(dd_minus(s.im, dd_times(a.im, b.re)), dd_times(a.re, b.im));
            if (!std::isfinite(s.im.hi) || !std::isfinite(s.re.hi)) return false;
        }
    }
    *result = s;
    return true;
}

Symbol *reference_symbol(Inode reference) { return symptr_to_symbolptr(SYMPTR(Inode(DOWN(reference)))); }

// A half sum stays unrounded as an operand of an enclosing operation while
// half results are not rounded early; elsewhere it is rounded, overflow
// being an error, a sum rounded to zero and (when asked for) a subnormal
// one warnings.
int32_t store_half_dot(Inode reference, float s)
{
    if (round_hreal_option == 0 && half_operand_context(reference)) {
        store_hscalar(reference, s);
        return 1;
    }
    float rounded = s;
    const int status = round_float_to_HReal_as_float(&rounded, s);
    if (status == ST_OVERFLOW) {
        report_dot_overflow();
        return 0;
    }
    Symbol *symbol = reference_symbol(reference);
    if (status == ST_UNDERFLOW) display_error_message(MC_WARNING, 4298, symbol);
    if (status == ST_SUBNORMAL && Warn_subnormal != 0)
        display_error_message(MC_WARNING, 4300, strptr_to_charp(symbol->name));
    store_hscalar(reference, rounded);
    return 1;
}

// A complex half sum: both parts are always rounded.
int32_t store_half_complex_dot(Inode reference, Complex s)
{
    uint16_t re = 0, im = 0;
    const int sr = round_floated_HReal(&re, s.re);
    const int si = round_floated_HReal(&im, s.im);
    if (sr == ST_OVERFLOW || si == ST_OVERFLOW) {
        report_dot_overflow();
        return 0;
    }
    Symbol *symbol = reference_symbol(reference);
    if (sr == ST_UNDERFLOW || si == ST_UNDERFLOW)
        display_error_message(MC_WARNING, 4298, symbol);
    else if (Warn_subnormal != 0 && (sr == ST_SUBNORMAL || si == ST_SUBNORMAL))
        display_error_message(MC_WARNING, 4300, strptr_to_charp(symbol->name));
    store_hcscalar(reference, HComplex(re | uint32_t(im) << 16));
    return 1;
}

// Computes and stores the product of the row of the result's cdtype; 0
// after the overflow error.
int32_t fold_dot(Inode reference, const Vectors &v)
{
    const uint32_t code = tree_node(reference)->cdtype;
    int64_t i = 0;
    switch (code) {
    case CD_INTEGER1:
        if (!narrow_integer_dot(v, INT8_MIN, INT8_MAX, false, &i)) break;
        store_iscalar(reference, i);
        return 1;
    case CD_INTEGER2:
        if (!narrow_integer_dot(v, INT16_MIN, INT16_MAX, true, &i)) break;
        store_iscalar(reference, i);
        return 1;
    case CD_INTEGER4:
        if (!narrow_integer_dot(v, INT32_MIN, INT32_MAX, false, &i)) break;
        store_iscalar(reference, i);
        return 1;
    case CD_INTEGER8:
        if (!wide_integer_dot(v, &i)) break;
        store_iscalar(reference, i);
        return 1;
    case CD_LOGICAL1: case CD_LOGICAL2: case CD_LOGICAL4: case CD_LOGICAL8:
        store_iscalar(reference, logical_dot(v));
        return 1;
    case CD_REAL4: {
        float s;
        if (!single_dot(v, &s)) break;
        store_fscalar(reference, s);
        return 1;
    }
    case CD_HREAL: {
        float s;
        if (!single_dot(v, &s)) break;
        return store_half_dot(reference, s);
    }
    case CD_REAL8: {
        double s;
        if (!double_dot(v, &s)) break;
        store_dscalar(reference, s);
        return 1;
    }
    case CD_DDREAL: {
        DDReal s;
        if (!dd_dot(v, &s)) break;
        store_ddscalar(reference, s.hi, s.lo);
        return 1;
    }
    case CD_COMPLEX4: {
        Complex s;
        if (!complex_dot<Complex, float, single_complex_value>(v, &s)) break;
        store_cscalar(reference, s);
        return 1;
    }
    case CD_HCOMPLEX: {
        Complex s;
        if (!complex_dot<Complex, float, single_complex_value>(v, &s)) break;
        return store_half_complex_dot(reference, s);
    }
    case CD_COMPLEX8: {
        DComplex s;
        if (!complex_dot<DComplex, double, double_complex_value>(v, &s)) break;
        store_dcscalar(reference, s.re, s.im);
        return 1;
    }
    case CD_DDCOMPLEX: {
        DDComplex s;
        if (!ddcomplex_dot(v, &s)) break;
        store_ddcscalar(reference, s);
        return 1;
    }
    default: semerr("P: Unexpected cdtype in DOT_PRODUCT"); return 0;
    }
    report_dot_overflow();
    return 0;
}

}  // namespace

// Vectors of different element counts (the matcher reports known
// extents that differ) are left unfolded rather than read past the
// shorter one.
int32_t evaluate_dot_product(Inode reference)
{
    Vectors v{Inode(arg[0]), Inode(arg[1]), 0, nullptr, nullptr, 0, 0};
    if (!is_present_constant(v.a) || !is_present_constant(v.b)) return 1;
    v.n = element_count(v.a);
    if (v.n < 0 || element_count(v.b) != v.n) return 1;
    if (v.n > 0) {
        v.pa = static_cast<const unsigned char *>(get_valuep(v.a));
        v.pb = static_cast<const unsigned char *>(get_valuep(v.b));
        v.wa = node_datum_size(v.a);
        v.wb = node_datum_size(v.b);
    }
    if (!fold_dot(reference, v)) return fold_failed(reference);
    mark_constant(reference);
    return 1;
}

// ---------------------------------------------------------------------------
// MATMUL.

namespace {

enum Product_form { MATRIX_MATRIX, MATRIX_VECTOR, VECTOR_MATRIX };

struct Extents {
    int64_t n;
    int64_t m;
    int64_t k;
};

using Product_kernel = void (*)(Product_form, void *, const void *, const void *, Extents);

// One kind's three kernels behind one signature.
template <class T, void (*mm)(T *, const T *, const T *, int64_t, int64_t, int64_t),
          void (*mv)(T *, const T *, const T *, int64_t, int64_t),
          void (*vm)(T *, const T *, const T *, int64_t, int64_t)>
void run_product(Product_form form, void *c, const void *a, const void *b, Extents e)
{
    T *r = static_cast<T *>(c);
    const T *x = static_cast<const T *>(a);
    const T *y = static_cast<const T *>(b);
    switch (form) {
    case MATRIX_MATRIX: mm(r, x, y, e.n, e.m, e.k); break;
    case MATRIX_VECTOR: mv(r, x, y, e.n, e.m); break;
    case VECTOR_MATRIX: vm(r, x, y, e.m, e.k); break;
    }
}

Product_kernel product_kernel(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return run_product<int8_t, __ZUNf90_mmi1, __ZUNf90_mvi1, __ZUNf90_vmi1>;
    case CD_INTEGER2: return run_product<int16_t, __ZUNf90_mmi2, __ZUNf90_mvi2, __ZUNf90_vmi2>;
    case CD_INTEGER4: return run_product<int32_t, __ZUNf90_mmi3, __ZUNf90_mvi3, __ZUNf90_vmi3>;
    case CD_INTEGER8: return run_product<int64_t, __ZUNf90_mmi4, __ZUNf90_mvi4, __ZUNf90_vmi4>;
    case CD_LOGICAL1: return run_product<uint8_t, __ZUNf90_mml1, __ZUNf90_mvl1, __ZUNf90_vml1>;
    case CD_LOGICAL2: return run_product<uint16_t, __ZUNf90_mml2, __ZUNf90_mvl2, __ZUNf90_vml2>;
    case CD_LOGICAL4: return run_product<uint32_t, __ZUNf90_mml3, __ZUNf90_mvl3, __ZUNf90_vml3>;
    case CD_LOGICAL8: return run_product<uint64_t, __ZUNf90_mml4, __ZUNf90_mvl4, __ZUNf90_vml4>;
    case CD_REAL4: return run_product<float, __ZUNf90_mmr1, __ZUNf90_mvr1, __ZUNf90_vmr1>;
    case CD_REAL8: return run_product<double, __ZUNf90_mmr2, __ZUNf90_mvr2, __ZUNf90_vmr2>;
    case CD_DDREAL: return run_product<DDReal, __ZUNf90_mmdd, __ZUNf90_mvdd, __ZUNf90_vmdd>;
    case CD_HREAL: return run_product<uint16_t, __ZUNf90_mmh, __ZUNf90_mvh, __ZUNf90_vmh>;
    case CD_COMPLEX4: return run_product<Complex, __ZUNf90_mmc1, __ZUNf90_mvc1, __ZUNf90_vmc1>;
    case CD_COMPLEX8: return run_product<DComplex, __ZUNf90_mmc2, __ZUNf90_mvc2, __ZUNf90_vmc2>;
    case CD_DDCOMPLEX: return run_product<DDComplex, __ZUNf90_mmddc, __ZUNf90_mvddc, __ZUNf90_vmddc>;
    case CD_HCOMPLEX: return run_product<HComplex, __ZUNf90_mmhc, __ZUNf90_mvhc, __ZUNf90_vmhc>;
    default: break;
    }
    semerr("P: Unexpected matmul cdtype");
    return nullptr;
}

// The verdict on one floating part: finite, infinite or NaN.
enum Part_state { PART_FINITE, PART_INFINITE, PART_NAN };

Part_state state_of(double x) { return std::isnan(x) ? PART_NAN : std::isinf(x) ? PART_INFINITE : PART_FINITE; }

Part_state half_state(uint16_t bits)
{
    if ((bits & 0x7C00u) != 0x7C00u) return PART_FINITE;
    return (bits & 0x03FFu) == 0 ? PART_INFINITE : PART_NAN;
}

// The first element part of the product that is not finite, in array
// element order and the real part before the imaginary part.  The
// double-double kinds look at the high doubles only and count a NaN there
// as infinite.
Part_state first_bad_part(uint32_t code, const unsigned char *p, int64_t count)
{
    int64_t parts = 0, stride = 0;
    switch (code) {
    case CD_REAL4: case CD_COMPLEX4: stride = 4; parts = code == CD_REAL4 ? count : 2 * count; break;
    case CD_REAL8: case CD_COMPLEX8: stride = 8; parts = code == CD_REAL8 ? count : 2 * count; break;
    case CD_HREAL: case CD_HCOMPLEX: stride = 2; parts = code == CD_HREAL ? count : 2 * count; break;
    case CD_DDREAL: case CD_DDCOMPLEX: stride = 16; parts = code == CD_DDREAL ? count : 2 * count; break;
    default: return PART_FINITE;
    }
    for (int64_t i = 0; i < parts; ++i, p += stride) {
        Part_state s;
        switch (stride) {
        case 4: s = state_of(load<float>(p)); break;
        case 8: s = state_of(load<double>(p)); break;
        case 2: s = half_state(load<uint16_t>(p)); break;
        default: s = std::isfinite(load<double>(p)) ? PART_FINITE : PART_INFINITE; break;
        }
        if (s != PART_FINITE) return s;
    }
    return PART_FINITE;
}

int64_t extent(const Shape_record &s, int32_t d) { return d < s.rank ? s.extent[d] : -1; }

// A byte count of count elements of size bytes each, or -1 when it is
// beyond 64 bits.
int64_t byte_count(int64_t count, int64_t size)
{
    int64_t bytes;
    return __builtin_mul_overflow(count, size, &bytes) ? -1 : bytes;
}

// A copy of the operand's elements in the result's kind.
void *converted_copy(Inode operand, const void *elements, uint32_t to, int64_t count, int64_t bytes)
{
    void *copy = malloc90(bytes > 0 ? bytes : 1);
    convert_array_value(elements, tree_node(operand)->cdtype, node_datum_size(operand), copy, to, count);
    return copy;
}

}  // namespace

// A product larger than max_param_size bytes (the budget of a named
// constant's value) is left unfolded, the reference valid and typed, as is
// one whose extents do not fit the operands' stored values (the matcher
// reports the mismatch of known extents).
int32_t evaluate_matmul(Inode reference)
{
    const Inode a = Inode(arg[0]), b = Inode(arg[1]);
    if (!is_present_constant(a) || !is_present_constant(b)) return 1;
    Shape_record sa, sb;
    get_shape(&sa, tree_node(a)->shape);
    get_shape(&sb, tree_node(b)->shape);
    const int32_t rank_a = int32_t(tree_node(a)->rank), rank_b = int32_t(tree_node(b)->rank);
    const Product_form form = tree_node(reference)->rank == 2 ? MATRIX_MATRIX
                              : rank_a == 2                    ? MATRIX_VECTOR
                                                               : VECTOR_MATRIX;
    if (rank_a != (form == VECTOR_MATRIX ? 1 : 2) || rank_b != (form == MATRIX_VECTOR ? 1 : 2)) return 1;
    Extents e{rank_a == 2 ? extent(sa, 0) : 1, rank_a == 2 ? extent(sa, 1) : extent(sa, 0),
              rank_b == 2 ? extent(sb, 1) : 1};
    if (e.n < 0 || e.m < 0 || e.k < 0 || extent(sb, 0) != e.m) return 1;

    const uint32_t code = tree_node(reference)->cdtype;
    const Product_kernel kernel = product_kernel(code);
    const int64_t size = node_datum_size(reference);
    int64_t count = 0;
    if (__builtin_mul_overflow(e.n, e.k, &count)) return 1;
    if (count == 0) {
        mark_constant(reference);
        return 1;
    }
    const int64_t result_bytes = byte_count(count, size);
    if (result_bytes < 0 || result_bytes > max_param_size) return 1;
    int64_t count_a = 0, count_b = 0;
    if (__builtin_mul_overflow(e.n, e.m, &count_a) || __builtin_mul_overflow(e.m, e.k, &count_b)) return 1;
    const bool convert_a = e.m > 0 && tree_node(a)->cdtype != code;
    const bool convert_b = e.m > 0 && tree_node(b)->cdtype != code;
    const int64_t bytes_a = convert_a ? byte_count(count_a, size) : 0;
    const int64_t bytes_b = convert_b ? byte_count(count_b, size) : 0;
    if (bytes_a < 0 || bytes_b < 0) return 1;

    void *result = malloc90(result_bytes);
    void *copy_a = nullptr, *copy_b = nullptr;
    const void *elements_a = nullptr, *elements_b = nullptr;
    if (e.m > 0) {
        elements_a = get_valuep(a);
        elements_b = get_valuep(b);
        if (convert_a) elements_a = copy_a = converted_copy(a, elements_a, code, count_a, bytes_a);
        if (convert_b) elements_b = copy_b = converted_copy(b, elements_b, code, count_b, bytes_b);
    }
    kernel(form, result, elements_a, elements_b, e);
    std::free(copy_a);
    std::free(copy_b);

    const Part_state bad = first_bad_part(code, static_cast<const unsigned char *>(result), count);
    if (bad != PART_FINITE) {
        std::free(result);
        const bool dd = code == CD_DDREAL || code == CD_DDCOMPLEX;
        if (bad == PART_INFINITE || dd)
            display_error_message(MC_ERROR, 3936, int32_t(code), "MATMUL");
        else
            semerr("E: Invalid $D result from intrinsic $C", int32_t(code), "MATMUL");
        return fold_failed(reference);
    }
    store_valuep(reference, result);
    mark_constant(reference);
    return 1;
}
