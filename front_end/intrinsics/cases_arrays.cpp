// The dispatcher cases of the array products, locations and extremes:
// DOT_PRODUCT, MATMUL, MAX, MIN, MAXLOC, MINLOC and FINDLOC.
//
// Six of them are thin.  DOT_PRODUCT is matched and typed by
// check_transformational over its interface descriptor and folded only on
// the final evaluation; MAX and MIN are matched and typed by check_minmax
// and folded on every call, trials included (the length expressions of
// loaded procedures reach them: MAX(LEN(A), 2*N) stays a valid INTEGER
// reference, not constant); MAXLOC, MINLOC and FINDLOC are checked, typed
// and folded by their checkers, whose answer is the case's.
//
// MATMUL carries its own checks after matching its two actuals: the
// arguments agree in being LOGICAL or not, each is a vector or a matrix,
// not both vectors, and the inner extents agree where both are known.  A
// failing check is reported only on the final evaluation; a trial answers
// 0 silently.  The case types the result itself (the binary operation's
// cdtype, its rank and shape by the forms below) and hands the fold to
// evaluate_matmul on every call that passes, trials included.
//
// MATMUL's result extents are taken from the operands' shapes; an extent
// that is not a known constant (the shape store may record it as the
// operand's bounds node) becomes -1 in the result, the form every reader
// of a reference's shape takes for "not known": the bounds node belongs to
// the operand's declaration, not to the reference.
#include "intrinsics/cases.h"

#include <cstdint>

#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/kinds.h"
#include "types/shape_store.h"

namespace {

// Reports a failed MATMUL check on the final evaluation; the reference is
// invalid either way.
int32_t matmul_refused(const Intrinsic_call &call, int32_t number)
{
    if (call.final_flag) display_error_message(MC_ERROR, number);
    return 0;
}

// The extent of dimension d (from 1) of the operand, -1 when not known.
int64_t known_extent(Inode operand, int32_t d)
{
    const int64_t e = extent_intrinsic(tree_node(operand)->shape, d);
    return e < 0 ? -1 : e;
}

// The result's extents and the inner extents to compare, by the operands'
// ranks (each 1 or 2, not both 1): vector by matrix, matrix by vector,
// matrix by matrix.
struct Matmul_form {
    Shape_record result;
    int64_t inner_a;
    int64_t inner_b;
};

Matmul_form matmul_form(Inode a, Inode b)
{
    const uint32_t rank_a = tree_node(a)->rank, rank_b = tree_node(b)->rank;
    Matmul_form f{{0, {}}, known_extent(a, int32_t(rank_a)), known_extent(b, 1)};
    if (rank_a == 2) f.result.extent[f.result.rank++] = known_extent(a, 1);
    if (rank_b == 2) f.result.extent[f.result.rank++] = known_extent(b, 2);
    return f;
}

}  // namespace

int32_t case_dot_product(const Intrinsic_call &call)
{
    const int32_t checked =
        check_transformational(call.intrinsic, call.reference, call.final_flag, dot_product_interface);
    if (checked == 0) return 0;
    if (!call.final_flag) return checked;
    return evaluate_dot_product(call.reference);
}

int32_t case_matmul(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 2, matmul_actuals, call.final_flag)) return 0;
    const Inode a = Inode(arg[0]), b = Inode(arg[1]);
    const Tree_node *pa = tree_node(a), *pb = tree_node(b);

    if ((pa->type == DT_LOGICAL) != (pb->type == DT_LOGICAL)) {
        if (call.final_flag)
            display_error_message(MC_ERROR, 4321, "MATRIX_A", cdtype_name(pa->cdtype), "MATRIX_B",
                                  cdtype_name(pb->cdtype), "MATMUL");
        return 0;
    }
    if (pa->rank != 1 && pa->rank != 2) return matmul_refused(call, 3921);
    if (pb->rank != 1 && pb->rank != 2) return matmul_refused(call, 3922);
    if (pa->rank == 1 && pb->rank == 1) return matmul_refused(call, 3923);

    const uint32_t code = binary_op_result(pa->cdtype, pb->cdtype);
    if (code == 0) semerr("P: Impossible error return from MATMUL binary-op-result");

    const Matmul_form form = matmul_form(a, b);
    if (form.inner_a >= 0 && form.inner_b >= 0 && form.inner_a != form.inner_b)
        return matmul_refused(call, 3924);

    SET_TYPE_INFO(call.reference, code, uint32_t(find_dtype(code)), uint32_t(find_kind(code)), 0,
                  uint32_t(form.result.rank));
    tree_node(call.reference)->shape = mkshape(form.result);
    return evaluate_matmul(call.reference) ? 1 : 0;
}

int32_t case_max(const Intrinsic_call &call)
{
    if (!check_minmax(call.intrinsic, call.reference, call.final_flag)) return 0;
    return evaluate_max(call.reference, call.mode) ? 1 : 0;
}

int32_t case_min(const Intrinsic_call &call)
{
    if (!check_minmax(call.intrinsic, call.reference, call.final_flag)) return 0;
    return evaluate_min(call.reference, call.mode) ? 1 : 0;
}

int32_t case_maxloc(const Intrinsic_call &call)
{
    return check_maxminloc(call.intrinsic, call.reference, call.final_flag);
}

int32_t case_minloc(const Intrinsic_call &call)
{
    return check_maxminloc(call.intrinsic, call.reference, call.final_flag);
}

int32_t case_findloc(const Intrinsic_call &call)
{
    return check_findloc(call.intrinsic, call.reference, call.final_flag);
}
