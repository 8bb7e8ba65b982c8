// Routes of the elemental mathematical intrinsics: a reference whose
// matched arguments (arg[0], and arg[1] for two arguments) are constant is
// handed, with the kernel table of its intrinsic, to the element driver of
// the constant arithmetic that fits the argument: the plain real driver,
// the kind-converting one for AINT and ANINT (so that NINT and IDNINT get
// their INTEGER results from the ANINT kernels), the complex driver, or
// the two-operand driver.  The drivers report the kernels' statuses with
// the table's name; a two-argument ATAN passes a copy of ATAN2's table
// named ATAN.
//
// A reference carries the constant flag only when its fold succeeded: a
// failed fold clears a flag set before it and releases whatever value the
// driver left on the node, so that generic resolution, which skips a
// reference already marked constant, asks for the fold again with its
// messages and nothing reads a partial value.
#include "intrinsics/array_folding.h"

#include "arith/fold_status.h"
#include "arith/real_fold.h"
#include "core/generic_numbers.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "intrinsics/arg_checks.h"
#include "types/value_store.h"

namespace {

// 1 when the matched argument is present and carries the constant flag.
bool constant_argument(int32_t slot)
{
    const Inode a = Inode(arg[slot]);
    return a > 0 && (tree_node(a)->flags & NODE_FLAG_CONSTANT) != 0;
}

// The driver's result, with the reference's flag and value made to agree
// with it.
int32_t settle(Inode reference, int result)
{
    Tree_node *p = tree_node(reference);
    if (result == 0) {
        p->flags &= ~uint32_t(NODE_FLAG_CONSTANT);
        if (value_exists(reference)) free_valuep(reference);
        return 0;
    }
    // A result without elements has no value to store and is constant all
    // the same (the two-operand driver returns before it marks one).
    if (p->rank > 0 && result_elements(reference) == 0) p->flags |= NODE_FLAG_CONSTANT;
    return 1;
}

} // namespace

int32_t evaluate_real_fun(Inode reference, Kernel_table table)
{
    if (!constant_argument(0)) return 1;
    const Inode argument = Inode(arg[0]);
    // The driver follows the table, not the name referenced: DINT passes
    // aint_fun, NINT, DNINT and IDNINT pass anint_fun.
    if (table.generic == GENERIC_AINT || table.generic == GENERIC_ANINT)
        return settle(reference, evaluate_real_fun_1c(reference, argument, table));
    return settle(reference, evaluate_real_fun_1x(reference, argument, table));
}

int32_t evaluate_rc_funx1(Inode reference, Kernel_table real_table, Kernel_table complex_table)
{
    if (!constant_argument(0)) return 1;
    const Inode argument = Inode(arg[0]);
    if (tree_node(argument)->type == DT_COMPLEX)
        return settle(reference, evaluate_complex_funx1(reference, argument, complex_table));
    return settle(reference, evaluate_real_fun_1x(reference, argument, real_table));
}

int32_t evaluate_real_binfun(Inode reference, Kernel_table table)
{
    if (!constant_argument(0) || !constant_argument(1)) return 1;
    return settle(reference, evaluate_real_funx2(reference, Inode(arg[0]), Inode(arg[1]), table));
}
