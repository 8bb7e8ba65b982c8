// The entry of every intrinsic function reference, and the names that
// exist only as specific names.
//
// A name with a generic number (ABS, SIN, LEN, ...) and a procedure of an
// intrinsic module that is evaluated as an intrinsic go to the generic
// dispatcher (generic_dispatch.cpp); afterwards an assumed-size array
// named bare as an actual argument is refused, except by the inquiries
// that take one.  A specific-only name (ALOG, DSIN, AMAX0, IFIX, and the
// double-complex names while they are enabled) is matched here against
// its own argument list and folded by the folder or kernel table of its
// generic counterpart.
//
// The specific names are one constant table keyed by intrinsic index,
// sorted, so that the one lookup is a binary search and a test can walk
// every row.  The specific path does not read the final flag: a trial
// reports and folds exactly as the real evaluation does, so the choice of
// a generic's intrinsic specific sees the same answer twice.
#include "intrinsics/dispatch.h"

#include <algorithm>
#include <iterator>

#include "arith/real_fold.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "intrinsics/specific_names.h"
#include "symbols/known_codes.h"
#include "symbols/symbols.h"

namespace {

// How a specific name folds: which folder of its generic counterpart.
enum Specific_folder : uint8_t {
    SF_RC_FUNX1,         // real or complex kernel table by the argument's type
    SF_REAL_FUN,         // one real kernel table
    SF_ABS,
    SF_MAX,
    SF_MIN,
    SF_CONVERTING_MAX,   // MAX in the argument's type, converted to the result's
    SF_CONVERTING_MIN,
    SF_MOD,
    SF_DIM,
    SF_SIGN,
    SF_ATAN2,
    SF_CONVERSION,       // to the result's type and kind, named for messages
    SF_CONJG,            // only when Z is constant
    SF_AIMAG,            // valid whatever the fold answers
};

struct Specific_row {
    int32_t index;  // intrinsic index
    int32_t minimum, maximum;
    const Specific_argument *list;
    Specific_folder folder;
    const Kernel_table *real_table;     // SF_RC_FUNX1, SF_REAL_FUN
    const Kernel_table *complex_table;  // SF_RC_FUNX1
    const char *name;                   // SF_CONVERSION
};

constexpr Specific_row rc(int32_t index, const Specific_argument *list, const Kernel_table &r,
                          const Kernel_table &c)
{
    return {index, 1, 1, list, SF_RC_FUNX1, &r, &c, nullptr};
}
constexpr Specific_row real(int32_t index, const Specific_argument *list, const Kernel_table &r)
{
    return {index, 1, 1, list, SF_REAL_FUN, &r, nullptr, nullptr};
}
constexpr Specific_row one(int32_t index, const Specific_argument *list, Specific_folder f)
{
    return {index, 1, 1, list, f, nullptr, nullptr, nullptr};
}
constexpr Specific_row two(int32_t index, const Specific_argument *list, Specific_folder f)
{
    return {index, 2, 2, list, f, nullptr, nullptr, nullptr};
}
constexpr Specific_row many(int32_t index, const Specific_argument *list, Specific_folder f)
{
    return {index, 2, 100, list, f, nullptr, nullptr, nullptr};
}
constexpr Specific_row conversion(int32_t index, const Specific_argument *list, const char *name)
{
    return {index, 1, 1, list, SF_CONVERSION, nullptr, nullptr, name};
}

// Sorted by intrinsic index.
const Specific_row specific_rows[] = {
    rc(10, x1list, real_log_fun, complex_log_fun),        // ALOG
    real(11, x1list, log10_fun),                          // ALOG10
    many(12, a_n_list0, SF_CONVERTING_MAX),               // AMAX0
    many(13, a_n_list1, SF_MAX),                          // AMAX1
    many(14, a_n_list0, SF_CONVERTING_MIN),               // AMIN0
    many(15, a_n_list1, SF_MIN),                          // AMIN1
    two(16, aplist, SF_MOD),                              // AMOD
    one(25, a1clist, SF_ABS),                             // CABS
    rc(26, x1clist, real_cos_fun, complex_cos_fun),       // CCOS
    rc(28, x1clist, real_exp_fun, complex_exp_fun),       // CEXP
    rc(30, x1clist, real_log_fun, complex_log_fun),       // CLOG
    rc(37, x1clist, real_sin_fun, complex_sin_fun),       // CSIN
    rc(38, x1clist, real_sqrt_fun, complex_sqrt_fun),     // CSQRT
    one(39, a1dlist, SF_ABS),                             // DABS
    real(40, x1dlist, real_acos_fun),                     // DACOS
    real(41, x1dlist, real_asin_fun),                     // DASIN
    real(42, x1dlist, real_atan_fun),                     // DATAN
    two(43, yxdlist, SF_ATAN2),                           // DATAN2
    real(46, x1dlist, real_cos_fun),                      // DCOS
    real(47, x1dlist, real_cosh_fun),                     // DCOSH
    two(48, xydlist, SF_DIM),                             // DDIM
    real(49, x1dlist, real_exp_fun),                      // DEXP
    real(52, a1dlist, aint_fun),                          // DINT
    real(53, x1dlist, real_log_fun),                      // DLOG
    real(54, x1dlist, log10_fun),                         // DLOG10
    many(55, d_n_list1, SF_MAX),                          // DMAX1
    many(56, d_n_list1, SF_MIN),                          // DMIN1
    two(57, daplist, SF_MOD),                             // DMOD
    real(58, a1dlist, anint_fun),                         // DNINT
    two(61, dablist, SF_SIGN),                            // DSIGN
    real(62, x1dlist, real_sin_fun),                      // DSIN
    real(63, x1dlist, real_sinh_fun),                     // DSINH
    real(64, x1dlist, real_sqrt_fun),                     // DSQRT
    real(65, x1dlist, real_tan_fun),                      // DTAN
    real(66, x1dlist, real_tanh_fun),                     // DTANH
    conversion(71, a1ilist, "FLOAT"),                     // FLOAT
    one(75, a1ilist, SF_ABS),                             // IABS
    two(82, xyilist, SF_DIM),                             // IDIM
    conversion(83, a1dlist, "IDINT"),                     // IDINT
    real(84, a1dlist, anint_fun),                         // IDNINT
    conversion(86, a1list, "IFIX"),                       // IFIX
    two(92, abilist, SF_SIGN),                            // ISIGN
    many(106, a_n_list0, SF_MAX),                         // MAX0
    many(107, a_n_list1, SF_CONVERTING_MAX),              // MAX1
    many(113, a_n_list0, SF_MIN),                         // MIN0
    many(114, a_n_list1, SF_CONVERTING_MIN),              // MIN1
    conversion(146, a1dlist, "SNGL"),                     // SNGL
    one(165, a1dclist, SF_ABS),                           // CDABS
    one(167, z1dclist, SF_CONJG),                         // DCONJG
    one(168, z1dclist, SF_AIMAG),                         // DIMAG
    conversion(169, a1dclist, "DREAL"),                   // DREAL
};

// The specific names that are allowed in a constant expression without
// comment: IABS, IDIM, ISIGN, MAX0 and MIN0.
bool specific_ok_in_constant_expression(int32_t index)
{
    return index == 75 || index == 82 || index == 92 || index == 106 || index == 113;
}

const Specific_row *specific_row(int32_t index)
{
    const Specific_row *end = std::end(specific_rows);
    const Specific_row *r = std::lower_bound(std::begin(specific_rows), end, index,
                                             [](const Specific_row &e, int32_t i) { return e.index < i; });
    return r != end && r->index == index ? r : nullptr;
}

int32_t fold_specific(const Specific_row &row, Inode reference, int32_t mode)
{
    switch (row.folder) {
    case SF_RC_FUNX1: return evaluate_rc_funx1(reference, *row.real_table, *row.complex_table);
    case SF_REAL_FUN: return evaluate_real_fun(reference, *row.real_table);
    case SF_ABS: return evaluate_abs(reference, mode);
    case SF_MAX: return evaluate_max(reference, mode);
    case SF_MIN: return evaluate_min(reference, mode);
    case SF_CONVERTING_MAX: return evaluate_converting_maxmin(reference, mode, 1);
    case SF_CONVERTING_MIN: return evaluate_converting_maxmin(reference, mode, 0);
    case SF_MOD: return evaluate_mod(reference, mode, 1);
    case SF_DIM: return evaluate_dim(reference, mode, 1);
    case SF_SIGN: return evaluate_sign(reference, mode, 1);
    case SF_ATAN2: return evaluate_atan2(reference, 1);
    case SF_CONVERSION: return evaluate_conversion(reference, row.name);
    case SF_CONJG: {
        const Inode z = Inode(arg[0]);
        if (!fold_support::is_constant(z)) return 1;
        return evaluate_complex_funx1(reference, z, complex_conjg_fun);
    }
    case SF_AIMAG: evaluate_aimag(reference); return 1;
    }
    return 0;
}

int32_t evaluate_specific_intrinsic(Inode reference, Symbol *intrinsic, int32_t mode)
{
    const int32_t index = intrinsic->proc.intrinsic_index;
    if (mode == EXPR_CONSTANT && !specific_ok_in_constant_expression(index)) {
        display_error_message(MC_EXTENSION_F2003, 4294, intrinsic);
        tree_node(reference)->flags |= NODE_FLAG_INTRINSIC_DONE;
    }
    const Specific_row *row = specific_row(index);
    if (row == nullptr) Panic("P: Intrinsic index $I not found", index);
    const uint64_t counts = uint64_t(uint32_t(row->minimum)) | uint64_t(uint32_t(row->maximum)) << 32;
    if (check_specific_intrinsic(intrinsic, counts, row->list, reference) == 0) return 0;
    return fold_specific(*row, reference, mode) != 0 ? 1 : 0;
}

// The generics that take an assumed-size array as an actual argument: the
// inquiries, which read its attributes and not its elements.
bool is_inquiry_generic(int32_t generic)
{
    switch (generic) {
    case GENERIC_ALLOCATED: case GENERIC_BIT_SIZE: case GENERIC_DIGITS: case GENERIC_EPSILON:
    case GENERIC_HUGE: case GENERIC_KIND: case GENERIC_LBOUND: case GENERIC_LEN:
    case GENERIC_MAXEXPONENT: case GENERIC_MINEXPONENT: case GENERIC_PRECISION: case GENERIC_PRESENT:
    case GENERIC_RADIX: case GENERIC_RANGE: case GENERIC_SIZE: case GENERIC_TINY: case GENERIC_UBOUND:
    case GENERIC_EXTENDS_TYPE_OF: case GENERIC_NEW_LINE: case GENERIC_SAME_TYPE_AS:
    case GENERIC_IS_CONTIGUOUS: case GENERIC_STORAGE_SIZE: case GENERIC_RANK:
        return true;
    default: return false;
    }
}

// The first actual (a bare name) that is an assumed-size array is refused;
// keyword arguments and expressions are not looked into.
int32_t refuse_assumed_size_actual(Inode reference, Symbol *intrinsic)
{
    const int64_t name = DOWN(reference);
    if (name <= 0) return 1;
    for (Inode a = NEXT(Inode(name)); a != 0; a = NEXT(a)) {
        Symbol *array = nullptr;
        if (names_assumed_size_array(a, &array)) {
            display_error_message(MC_ERROR, 4890, array, intrinsic);
            return 0;
        }
    }
    return 1;
}

// An actual of no type (a name whose type nothing settled, or the error
// type an earlier error left) leaves nothing to check the reference by: the reference is
// invalid without a message of its own, as an operation on such an operand
// is.  A procedure name is typed by its interface, not here.
bool has_untyped_actual(Inode reference)
{
    const int64_t name = DOWN(reference);
    if (name <= 0) return false;
    for (Inode a = NEXT(Inode(name)); a != 0; a = NEXT(a)) {
        Inode value = a;
        if (tree_node(a)->ntype == N_KEYWORD_ARGUMENT) {
            const int64_t keyword = DOWN(a);
            value = keyword > 0 ? NEXT(Inode(keyword)) : 0;
            if (value == 0) continue;
        }
        const Tree_node *p = tree_node(value);
        const bool no_type = p->type == DT_UNKNOWN || p->type == DT_ERROR;
        if (no_type && p->cdtype == 0 && (p->flags & NODE_FLAG_PROCEDURE) == 0) return true;
    }
    return false;
}

// A module procedure of an intrinsic module that is evaluated as an
// intrinsic (IEEE_SELECTED_REAL_KIND).
bool is_intrinsic_module_function(const Symbol *s)
{
    return is_proc_kind(s, PK_MODULE) && s->proc.known_code == KNOWN_AS_INTRINSIC;
}

} // namespace

int32_t evaluate_intrinsic_function(Inode reference, Symbol *intrinsic, int32_t context, Symbol *unit,
                                    int32_t final_flag)
{
    if (has_untyped_actual(reference)) return 0;
    const bool generic = is_intrinsic_module_function(intrinsic) ||
                         (is_intrinsic_proc(intrinsic) && intrinsic->len != GENERIC_NONE);
    if (!generic) return evaluate_specific_intrinsic(reference, intrinsic, context);
    if (evaluate_generic_intrinsic(intrinsic, reference, context, unit, final_flag) == 0) return 0;
    // The case may have renumbered the symbol (a procedure of an intrinsic
    // module becomes generic 120).
    if (is_inquiry_generic(intrinsic->len)) return 1;
    return refuse_assumed_size_actual(reference, intrinsic);
}
