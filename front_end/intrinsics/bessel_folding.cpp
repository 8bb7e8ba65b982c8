// BESSEL_JN and BESSEL_YN: the check of both forms, told apart by the
// number of actual arguments, and their folding.  The elemental form
// (N, X) is matched by its actuals table, typed here and folded by the
// integer-and-real element driver with the elemental kernel tables; the
// transformational form (N1, N2, X) is matched by its interface
// descriptor and folded here, through the two range kernel tables of this
// file, into a vector of the orders N1 to N2.
//
// The range kernels call the run-time library's array forms and classify
// the results they wrote: the first infinite one is an overflow, the first
// NaN an invalid operand.  BESSEL_YN of single, double and double-double
// refuses X < 0 and X = 0 before computing anything.
#include <cmath>
#include <cstdlib>

#include "arith/half_convert.h"
#include "arith/half_view.h"
#include "arith/unp.h"
#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

using fold_support::is_constant;

namespace {

// The largest order either form folds: the run-time routines take the
// order in 32 bits.
constexpr int64_t largest_order = 2147483647;

// The name leaf of a reference (after a label, when there is one).
Inode name_leaf_of(Inode reference)
{
    Inode name = DOWN(reference) > 0 ? Inode(DOWN(reference)) : 0;
    if (name != 0 && tree_node(name)->ntype == N_LABEL) name = NEXT(name);
    return name;
}

// The actual arguments of the reference, counted up to `limit`.
int32_t count_actuals(Inode reference, int32_t limit)
{
    Inode name = name_leaf_of(reference);
    if (name == 0) return 0;
    int32_t n = 0;
    for (Inode a = NEXT(name); a != 0 && n < limit; a = NEXT(a)) ++n;
    return n;
}

// One order: a negative value is 3909, one beyond the 32-bit orders 3933.
int32_t order_in_range(Symbol *intrinsic, const char *keyword, int64_t order)
{
    if (order < 0) {
        display_error_message(MC_ERROR, 3909, keyword, intrinsic);
        return 0;
    }
    if (order > largest_order) {
        display_error_message(MC_ERROR, 3933, keyword, order, strptr_to_charp(intrinsic->name), int32_t(0),
                              int32_t(largest_order));
        return 0;
    }
    return 1;
}

// A constant array N, element by element in array element order; the
// first offending element decides.  Only INTEGER(8) elements can pass the
// 32-bit orders, so only they are checked against the upper bound.
int32_t orders_in_range(Symbol *intrinsic, Inode n)
{
    const uint32_t code = tree_node(n)->cdtype;
    if (code != CD_INTEGER1 && code != CD_INTEGER2 && code != CD_INTEGER4 && code != CD_INTEGER8) return 1;
    const int64_t count = nelts_from_shape(tree_node(n)->shape);
    if (count <= 0) return 1;
    UNP u = new_UNP_from_node(n);
    for (int64_t k = 0; k < count; ++k, advance(u)) {
        const int64_t v = integer_UNP_value(u);
        if (v < 0 || (code == CD_INTEGER8 && v > largest_order)) return order_in_range(intrinsic, "N", v);
    }
    return 1;
}

// The elemental form (N, X).  The fold is decided here and done by the
// element driver, which sets the constant flag only when it succeeds: a
// flag set before the driver would stay on a reference whose fold failed
// (BESSEL_YN(1, 0.0)).  A reference already folded once is folded again.
int32_t elemental_form(Symbol *intrinsic, Inode reference, int32_t final_flag)
{
    if (!get_actuals(reference, 2, bessel_jyn_elemental_actuals, final_flag)) return 0;
    const Inode n = Inode(arg[0]);
    const Inode x = Inode(arg[1]);
    const Tree_node *np = tree_node(n);
    const Tree_node *xp = tree_node(x);
    const Tree_node *shaped = np->rank > 0 ? np : xp;
    SET_TYPE_INFO(reference, xp->cdtype, xp->type, xp->kind, 0, shaped->rank);
    tree_node(reference)->shape = shaped->rank > 0 ? shaped->shape : 0;

    bool fold = false;
    if (final_flag && is_constant(n)) {
        if (np->rank == 0 ? !order_in_range(intrinsic, "N", get_iscalar(n)) : !orders_in_range(intrinsic, n))
            return 0;
        fold = is_constant(x);
    }
    if (!fold && !is_constant(reference)) return 1;
    return evaluate_integer_real_to_real_fun(reference,
                                             intrinsic->len == GENERIC_BESSEL_JN ? bessel_jn_fun : bessel_yn_fun);
}

// The transformational form (N1, N2, X).
int32_t transformational_form(Symbol *intrinsic, Inode reference, int32_t final_flag)
{
    if (!check_transformational(intrinsic, reference, final_flag, bessel_jyn1n2_interface)) return 0;
    if (!final_flag) return 1;
    const Inode n1 = Inode(arg[0]);
    const Inode n2 = Inode(arg[1]);
    const Inode x = Inode(arg[2]);
    if (is_constant(n1) && !order_in_range(intrinsic, "N1", get_iscalar(n1))) return 0;
    if (is_constant(n2) && !order_in_range(intrinsic, "N2", get_iscalar(n2))) return 0;
    if (!is_constant(n1) || !is_constant(n2) || !is_constant(x)) return 1;
    return evaluate_bessel_transform_fun(reference, intrinsic->len == GENERIC_BESSEL_JN ? bessel_jn1n2_fun
                                                                                        : bessel_yn1n2_fun);
}

// The scan of the results a range kernel wrote: the first infinite one
// gives 4, the first NaN 5, whichever comes first.
template <class T> int scan_results(const T *results, int64_t n1, int64_t n2)
{
    if (n2 < n1) return ST_NORMAL;
    const uint64_t count = uint64_t(n2) - uint64_t(n1) + 1;
    for (uint64_t k = 0; k < count; ++k) {
        if (std::isinf(results[k])) return ST_OVERFLOW;
        if (std::isnan(results[k])) return ST_NAN;
    }
    return ST_NORMAL;
}

int scan_dd_results(const DDReal *results, int64_t n1, int64_t n2)
{
    if (n2 < n1) return ST_NORMAL;
    const uint64_t count = uint64_t(n2) - uint64_t(n1) + 1;
    for (uint64_t k = 0; k < count; ++k) {
        if (std::isinf(results[k].hi)) return ST_OVERFLOW;
        if (std::isnan(results[k].hi)) return ST_NAN;
    }
    return ST_NORMAL;
}

int scan_half_results(const uint16_t *results, int64_t n1, int64_t n2)
{
    if (n2 < n1) return ST_NORMAL;
    const uint64_t count = uint64_t(n2) - uint64_t(n1) + 1;
    for (uint64_t k = 0; k < count; ++k) {
        const uint16_t magnitude = results[k] & 0x7FFF;
        if (magnitude == 0x7C00) return ST_OVERFLOW;
        if (magnitude > 0x7C00) return ST_NAN;
    }
    return ST_NORMAL;
}

// BESSEL_YN's own argument checks, made before anything is computed.
int yn_argument_status(double x)
{
    if (x < 0.0) return ST_NAN;
    if (x == 0.0) return ST_OVERFLOW;
    return ST_NORMAL;
}

// The reference's fold failed after its message: nothing of it stays.
int32_t refused(Inode reference, void *buffer)
{
    std::free(buffer);
    tree_node(reference)->flags &= ~uint32_t(NODE_FLAG_CONSTANT);
    return 0;
}

}  // namespace

int r_bessel_jn1n2(int64_t n1, int64_t n2, float *results, float x)
{
    __ZUNf90_bessel_jn1n2f(n1, n2, results, x);
    return scan_results(results, n1, n2);
}

int d_bessel_jn1n2(int64_t n1, int64_t n2, double *results, double x)
{
    __ZUNf90_bessel_jn1n2d(n1, n2, results, x);
    return scan_results(results, n1, n2);
}

int dd_bessel_jn1n2(int64_t n1, int64_t n2, DDReal *results, double xh, double xl)
{
    __ZUNf90_bessel_jn1n2_dd(n1, n2, results, xh, xl);
    return scan_dd_results(results, n1, n2);
}

int h_bessel_jn1n2(int64_t n1, int64_t n2, uint16_t x, uint16_t *results)
{
    __ZUNf90_bessel_jn1n2h(n1, n2, HReal(x), results);
    return scan_half_results(results, n1, n2);
}

int r_bessel_yn1n2(int64_t n1, int64_t n2, float *results, float x)
{
    if (int s = yn_argument_status(x); s != ST_NORMAL) return s;
    __ZUNf90_bessel_yn1n2f(n1, n2, results, x);
    return scan_results(results, n1, n2);
}

int d_bessel_yn1n2(int64_t n1, int64_t n2, double *results, double x)
{
    if (int s = yn_argument_status(x); s != ST_NORMAL) return s;
    __ZUNf90_bessel_yn1n2d(n1, n2, results, x);
    return scan_results(results, n1, n2);
}

int dd_bessel_yn1n2(int64_t n1, int64_t n2, DDReal *results, double xh, double xl)
{
    if (int s = yn_argument_status(xh); s != ST_NORMAL) return s;
    __ZUNf90_bessel_yn1n2_dd(n1, n2, results, xh, xl);
    return scan_dd_results(results, n1, n2);
}

// The half kernel checks no argument: the run-time routine gives -Inf for
// X = 0 and NaNs for X < 0, which the scan turns into the same statuses.
int h_bessel_yn1n2(int64_t n1, int64_t n2, uint16_t x, uint16_t *results)
{
    __ZUNf90_bessel_yn1n2h(n1, n2, HReal(x), results);
    return scan_half_results(results, n1, n2);
}

const Kernel_table bessel_jn1n2_fun{kernel_slot(r_bessel_jn1n2), kernel_slot(d_bessel_jn1n2),
                                    kernel_slot(dd_bessel_jn1n2), kernel_slot(h_bessel_jn1n2), GENERIC_BESSEL_JN,
                                    "BESSEL_JN"};
const Kernel_table bessel_yn1n2_fun{kernel_slot(r_bessel_yn1n2), kernel_slot(d_bessel_yn1n2),
                                    kernel_slot(dd_bessel_yn1n2), kernel_slot(h_bessel_yn1n2), GENERIC_BESSEL_YN,
                                    "BESSEL_YN"};

int32_t evaluate_bessel_jnyn(Symbol *intrinsic, Inode reference, int32_t final_flag)
{
    const int32_t count = count_actuals(reference, 4);
    if (count <= 1) return get_actuals(reference, 2, bessel_jyn_elemental_actuals, final_flag);
    if (count >= 4) {
        if (final_flag) display_error_message(MC_ERROR, 3871, intrinsic);
        return 0;
    }
    if (count == 3) return transformational_form(intrinsic, reference, final_flag);
    return elemental_form(intrinsic, reference, final_flag);
}

// A result of more bytes than a named constant's value may hold
// (max_param_size) is left unfolded: BESSEL_JN(0, 2147483647, 1.0) would
// otherwise ask for gigabytes.  The reference stays valid, typed by its
// check.  A result without elements is constant and stores no buffer.
int32_t evaluate_bessel_transform_fun(Inode reference, Kernel_table table)
{
    const Tree_node *r = tree_node(reference);
    const uint32_t code = r->cdtype;
    const int64_t n = nelts_from_shape(r->shape);
    const int64_t size = node_datum_size(reference);
    int64_t bytes = 0;
    if (n < 0 || size <= 0 || __builtin_mul_overflow(n, size, &bytes) || bytes > max_param_size) return 1;

    const int64_t n1 = get_iscalar(Inode(arg[0]));
    const int64_t n2 = get_iscalar(Inode(arg[1]));
    const Inode x = Inode(arg[2]);
    // The kernels write N2 - N1 + 1 results into the n elements.
    int64_t span = 0;
    if (n2 >= n1 && (__builtin_sub_overflow(n2, n1, &span) || span + 1 != n))
        semerr("P: Bessel orders $V to $V for $V elements", n1, n2, n);
    if (n2 < n1 && n != 0) semerr("P: Bessel orders $V to $V for $V elements", n1, n2, n);

    void *buffer = n > 0 ? malloc90(uint64_t(bytes)) : nullptr;
    int s = ST_FAILED;
    switch (code) {
    case CD_REAL4:
        s = kernel_as<Range_single>(table.single)(n1, n2, static_cast<float *>(buffer), get_fscalar(x));
        break;
    case CD_REAL8:
        s = kernel_as<Range_double>(table.dbl)(n1, n2, static_cast<double *>(buffer), get_dscalar(x));
        break;
    case CD_DDREAL: {
        const DDReal v = get_ddscalar(x);
        s = kernel_as<Range_ddouble>(table.ddouble)(n1, n2, static_cast<DDReal *>(buffer), v.hi, v.lo);
        break;
    }
    case CD_HREAL: {
        uint16_t bits = 0;
        if (!get_value_as_HReal(x, &bits)) return refused(reference, buffer);
        s = kernel_as<Range_half>(table.half)(n1, n2, bits, static_cast<uint16_t *>(buffer));
        break;
    }
    default:
        std::free(buffer);
        semerr("P: Bad cdtype");
        return 0;
    }

    const Inode name = name_leaf_of(reference);
    Symbol *intrinsic = name != 0 ? symptr_to_symbolptr(SYMPTR(name)) : nullptr;
    switch (s) {
    case ST_NORMAL:
    case ST_SUBNORMAL:
    case ST_UNDERFLOW:
        if (buffer) store_valuep(reference, buffer);
        tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
        return 1;
    case ST_OVERFLOW:
        display_error_message(MC_ERROR, 4432, intrinsic);
        return refused(reference, buffer);
    case ST_NAN:
        display_error_message(MC_ERROR, 3996, int32_t(intrinsic ? intrinsic->name : mkstring(table.name)));
        return refused(reference, buffer);
    case ST_FAILED: return refused(reference, buffer);
    default: break;
    }
    std::free(buffer);
    semerr("P: Unexpected bad result");
    return 0;
}
