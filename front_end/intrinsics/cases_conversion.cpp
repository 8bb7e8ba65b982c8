// The dispatcher cases of the type conversions: CMPLX, DBLE, INT, LOGICAL,
// REAL and DCMPLX.
//
// Each case matches its arguments, which types the elemental result, and
// folds the reference when the arguments are constant, whatever the final
// flag: INT here, by copying or converting its argument's value; DBLE,
// REAL and LOGICAL through evaluate_conversion; CMPLX and DCMPLX through
// evaluate_cmplx, which alone reads the final flag (for 3918).
//
// INT of a BOZ constant takes the constant's bits through
// boz_value_in_kind when the result is the 8-byte INTEGER: a literal of at
// most 32 bits is held sign-extended from them, and widening it must add
// zero bits (INT(Z'FFFFFFFF', 8) is 4294967295, not -1).  Into a narrower
// kind the conversion keeps its truncation warning.
#include "intrinsics/cases.h"

#include "arith/convert.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "types/value_copy.h"
#include "types/value_store.h"

using fold_support::is_constant;
using fold_support::mark_constant;

namespace {

// Type code of DBLE's one argument: any numeric type, a BOZ constant
// included.
constexpr int32_t dble_argument_code = 4;

bool analysed_before(Inode reference) { return (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) != 0; }

// INT of an argument that is neither INTEGER nor BOZ, once per reference
// node, in a constant or a component specification expression.
void note_non_integer_int(Inode reference, Inode a, int32_t mode)
{
    const uint32_t type = tree_node(a)->type;
    if (type == DT_INTEGER || type == DT_BOZ || analysed_before(reference)) return;
    if (mode == EXPR_COMPONENT_SPEC) display_error_message(MC_EXTENSION_F2003, 4304, "INT");
    else if (mode == EXPR_CONSTANT) display_error_message(MC_EXTENSION_F2003, 4303, "INT");
}

// The CMPLX form: a first actual written without a keyword and of type
// COMPLEX takes KIND as its second argument; any other first actual (none,
// a keyword argument, another type) takes Y.
const Special_descriptor &cmplx_form(Inode reference)
{
    const Inode first = NEXT(Inode(DOWN(reference)));
    if (first != 0 && tree_node(first)->ntype != N_KEYWORD_ARGUMENT && tree_node(first)->type == DT_COMPLEX)
        return special_cmplx2;
    return special_cmplx;
}

}  // namespace

int32_t case_cmplx(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, cmplx_form(call.reference)))
        return 0;
    return evaluate_cmplx(call.reference, call.final_flag);
}

int32_t case_dble(const Intrinsic_call &call)
{
    if (!check_numeric_generic(call.intrinsic, "A", dble_argument_code, call.reference, call.final_flag)) return 0;
    return evaluate_conversion(call.reference, "DBLE");
}

int32_t case_int(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_int)) return 0;
    const Inode a = Inode(arg[0]);
    note_non_integer_int(call.reference, a, call.mode);
    if (!is_constant(a)) return 1;
    const Tree_node *r = tree_node(call.reference);
    const Tree_node *p = tree_node(a);
    if (p->cdtype == r->cdtype)
        node_copy_value(a, call.reference);
    else if (p->type == DT_BOZ && r->cdtype == CD_INTEGER8)
        store_iscalar(call.reference, boz_value_in_kind(a, CD_INTEGER8));
    else
        node_convert_value(a, call.reference);
    mark_constant(call.reference);
    return 1;
}

int32_t case_logical(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_logical)) return 0;
    return evaluate_conversion(call.reference, "LOGICAL");
}

int32_t case_real(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_real)) return 0;
    return evaluate_conversion(call.reference, "REAL");
}

int32_t case_dcmplx(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_dcmplx)) return 0;
    return evaluate_cmplx(call.reference, call.final_flag);
}
