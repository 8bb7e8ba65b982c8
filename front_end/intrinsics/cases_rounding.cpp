// The dispatcher cases of the rounding functions (AINT, ANINT, NINT,
// CEILING, FLOOR), the real-model functions (EXPONENT, FRACTION, NEAREST,
// RRSPACING, SCALE, SET_EXPONENT, SPACING), the remainder and sign
// functions (MOD, MODULO, DIM, SIGN) and DPROD.
//
// Most members follow one pattern: the matcher (check_special_generic with
// the member's descriptor, or check_numeric_generic with "X"), then the
// folder of the member's kernel table.  AINT, ANINT and NINT go through
// evaluate_real_fun, which sends the AINT and ANINT tables to the
// kind-converting driver: that is how NINT gets its INTEGER value (and its
// range check) from the ANINT kernels.  CEILING and FLOOR fold only on the
// final evaluation; every other member folds a constant reference on a
// trial too.  DIM, MOD and SIGN are matched, typed and folded by their
// folders as a whole.  MODULO and DPROD are computed here.
//
// A reference carries the constant flag only together with its value: a
// failed fold takes the flag and any value left on the node away again
// (fold_support.h), so generic resolution's final call asks once more.
#include "intrinsics/cases.h"

#include "arith/kernel_table.h"
#include "arith/real_fold.h"
#include "core/generic_numbers.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/elemental_kernels.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

using fold_support::fold_failed;
using fold_support::is_constant;
using fold_support::mark_constant;

// The numeric generics' result codes used here: the argument's type, kind
// and shape (FRACTION, RRSPACING, SPACING), and a default INTEGER of the
// argument's shape (EXPONENT).
constexpr int32_t NUMERIC_RESULT_AS_ARGUMENT = 2;
constexpr int32_t NUMERIC_RESULT_DEFAULT_INTEGER = 5;

enum class Matcher { special, numeric };

// The matcher of a member: its descriptor, or the numeric checker with the
// result code.
struct Member_check {
    Matcher matcher;
    const Special_descriptor *descriptor;
    int32_t numeric_code;
};

int32_t matched(const Intrinsic_call &call, const Member_check &check)
{
    if (check.matcher == Matcher::special)
        return check_special_generic(call.intrinsic, call.reference, call.final_flag, *check.descriptor);
    return check_numeric_generic(call.intrinsic, "X", check.numeric_code, call.reference, call.final_flag);
}

// A member folded by evaluate_real_fun with its table.
int32_t real_fun_case(const Intrinsic_call &call, const Member_check &check, const Kernel_table &table)
{
    if (!matched(call, check)) return 0;
    return evaluate_real_fun(call.reference, table) != 0 ? 1 : 0;
}

// A member with a REAL argument and an INTEGER result folded by the
// real-to-integer driver (CEILING, FLOOR, EXPONENT).  A table without a
// half kernel folds a half argument with its single one (the driver's own
// rule).
int32_t real_to_integer_case(const Intrinsic_call &call, const Member_check &check, const Kernel_table &table,
                             bool final_only)
{
    if (!matched(call, check)) return 0;
    if (final_only && call.final_flag == 0) return 1;
    const Inode x = Inode(arg[0]);
    if (!is_constant(x)) return 1;
    if (!evaluate_real_to_integer_fun(call.reference, x, table)) return fold_failed(call.reference);
    return 1;
}

Member_check special(const Special_descriptor &d) { return {Matcher::special, &d, 0}; }
Member_check numeric(int32_t code) { return {Matcher::numeric, nullptr, code}; }

// ---------------------------------------------------------------------------
// DPROD.

// The product of the two default REAL arguments in the reference's DOUBLE
// PRECISION kind: in double precision when the default REAL is single (a
// product of two singles is exact in a double), as a double-double pair
// (the rounded product and its rounding error) when the default REAL is
// double.  The KIND settings may make the default REAL half and the
// DOUBLE PRECISION kind anything: the arguments are read through the
// converting fetch (a half or single value is exact in a double, and so is
// the product of two of them), and the product is stored in the result's
// kind, rounded once for a single or half DOUBLE PRECISION.
int32_t fold_dprod(Inode reference, Inode x, Inode y)
{
    const double a = get_cvt_dscalar(x), b = get_cvt_dscalar(y);
    switch (tree_node(reference)->cdtype) {
    case CD_REAL8: store_dscalar(reference, a * b); break;
    case CD_DDREAL: {
        const DDReal p = __ZUNf90_ddprod_d_d(a, b);
        store_ddscalar(reference, p.hi, p.lo);
        break;
    }
    case CD_REAL4: store_fscalar(reference, float(a * b)); break;
    case CD_HREAL: store_hscalar(reference, float(a * b)); break;
    default: return 1;
    }
    mark_constant(reference);
    return 1;
}

// ---------------------------------------------------------------------------
// MODULO.

// The type word of a MODULO result: a BOZ operand counts as the INTEGER it
// is held as.
uint32_t modulo_type_word(uint32_t type) { return type == DT_BOZ ? uint32_t(DT_INTEGER) : type; }

// MODULO of two 64-bit values: the truncating remainder, moved by P when it
// is nonzero and the signs differ.  A P of -1 gives 0 by test: the most
// negative value divided by -1 does not fit and traps the machine's
// division.
int64_t integer_modulo(int64_t a, int64_t p)
{
    if (p == -1) return 0;
    int64_t r = a % p;
    if (r != 0 && ((r < 0) != (p < 0))) r += p;
    return r;
}

// The fold of a MODULO reference with constant arguments.
int32_t fold_modulo(Inode reference, Inode a, Inode p)
{
    const Tree_node *r = tree_node(reference);
    if (r->type != DT_INTEGER) {
        mark_constant(reference);
        if (!evaluate_real_binfun(reference, modulo_fun)) return fold_failed(reference);
        return 1;
    }
    if (r->rank != 0) {
        mark_constant(reference);
        if (!evaluate_integer_array_binfun(reference, GENERIC_MODULO)) return fold_failed(reference);
        return 1;
    }
    const int64_t pv = get_iscalar(p);
    if (pv == 0) {
        display_error_message(MC_ERROR, 3956, "P", "MODULO");
        return fold_failed(reference);
    }
    store_iscalar(reference, integer_modulo(get_iscalar(a), pv));
    mark_constant(reference);
    return 1;
}

// The result attributes of MODULO.
struct Modulo_type {
    uint32_t cdtype;
    uint32_t type;
    uint32_t kind;
};

int32_t modulo_case(const Intrinsic_call &call)
{
    const Inode reference = call.reference;
    if (!get_actuals(reference, 2, mod_actuals, call.final_flag)) return fold_failed(reference);
    const Inode a = Inode(arg[0]), p = Inode(arg[1]);
    const Tree_node *an = tree_node(a), *pn = tree_node(p);

    Modulo_type result{an->cdtype, modulo_type_word(an->type), an->kind};
    if (an->cdtype != pn->cdtype) {
        // Messages of the case itself are given on a trial too.
        const int msg_class = find_dtype(an->cdtype) != find_dtype(pn->cdtype) ? MC_ERROR : MC_EXTENSION_ZUN;
        display_error_message(msg_class, 4321, "A", cdtype_name(an->cdtype), "P", cdtype_name(pn->cdtype),
                              "MODULO");
        if (msg_class == MC_ERROR) return fold_failed(reference);
        const uint32_t wider = binary_op_result(an->cdtype, pn->cdtype);
        if (wider != an->cdtype) result = Modulo_type{wider, modulo_type_word(pn->type), pn->kind};
    } else if (result.type != DT_INTEGER && (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0) {
        if (call.mode == EXPR_CONSTANT) display_error_message(MC_EXTENSION_F2003, 4303, "MODULO");
        else if (call.mode == EXPR_COMPONENT_SPEC) display_error_message(MC_EXTENSION_F2003, 4304, "MODULO");
    }

    if (an->rank != 0 && pn->rank != 0 && neqshape(an->shape, pn->shape, 0)) {
        display_error_message(MC_ERROR, 3958);
        return fold_failed(reference);
    }

    const uint32_t rank = an->rank != 0 ? an->rank : pn->rank;
    Shapeptr shape = 0;
    if (rank != 0) {
        if (an->rank == 0) shape = pn->shape;
        else if (pn->rank == 0) shape = an->shape;
        else shape = fold_support::merged_shape(an->shape, pn->shape, rank);
    }
    SET_TYPE_INFO(reference, result.cdtype, result.type, result.kind, 0, rank);
    tree_node(reference)->shape = shape;

    if (!is_constant(a) || !is_constant(p)) return 1;
    return fold_modulo(reference, a, p);
}

}  // namespace

int32_t case_aint(const Intrinsic_call &call) { return real_fun_case(call, special(special_aint), aint_fun); }
int32_t case_anint(const Intrinsic_call &call) { return real_fun_case(call, special(special_aint), anint_fun); }
int32_t case_nint(const Intrinsic_call &call) { return real_fun_case(call, special(special_nint), anint_fun); }
int32_t case_fraction(const Intrinsic_call &call)
{
    return real_fun_case(call, numeric(NUMERIC_RESULT_AS_ARGUMENT), fraction_fun);
}
int32_t case_rrspacing(const Intrinsic_call &call)
{
    return real_fun_case(call, numeric(NUMERIC_RESULT_AS_ARGUMENT), rrspacing_fun);
}
int32_t case_spacing(const Intrinsic_call &call)
{
    return real_fun_case(call, numeric(NUMERIC_RESULT_AS_ARGUMENT), real_spacing_fun);
}

int32_t case_ceiling(const Intrinsic_call &call)
{
    return real_to_integer_case(call, special(special_nint), ceiling_fun, true);
}
int32_t case_floor(const Intrinsic_call &call)
{
    return real_to_integer_case(call, special(special_nint), floor_fun, true);
}
int32_t case_exponent(const Intrinsic_call &call)
{
    return real_to_integer_case(call, numeric(NUMERIC_RESULT_DEFAULT_INTEGER), exponent_fun, false);
}

int32_t case_nearest(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_nearest)) return 0;
    return evaluate_real_binfun(call.reference, nearest_fun) != 0 ? 1 : 0;
}

int32_t case_scale(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_scale)) return 0;
    return evaluate_scale_or_set_exponent(call.reference, scale_fun) != 0 ? 1 : 0;
}

int32_t case_set_exponent(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_set_exponent)) return 0;
    return evaluate_scale_or_set_exponent(call.reference, set_exponent_fun) != 0 ? 1 : 0;
}

int32_t case_dim(const Intrinsic_call &call)
{
    return evaluate_dim(call.reference, call.mode, call.final_flag) != 0 ? 1 : 0;
}
int32_t case_mod(const Intrinsic_call &call)
{
    return evaluate_mod(call.reference, call.mode, call.final_flag) != 0 ? 1 : 0;
}
int32_t case_sign(const Intrinsic_call &call)
{
    return evaluate_sign(call.reference, call.mode, call.final_flag) != 0 ? 1 : 0;
}

int32_t case_modulo(const Intrinsic_call &call) { return modulo_case(call); }

int32_t case_dprod(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_dprod)) return 0;
    const Inode x = Inode(arg[0]), y = Inode(arg[1]);
    if (!is_constant(x) || !is_constant(y)) return 1;
    // DPROD of arrays is typed and never folded.
    if (tree_node(call.reference)->rank != 0) return 1;
    return fold_dprod(call.reference, x, y);
}
