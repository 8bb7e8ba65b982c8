// Folding of the lexical comparisons LGE, LGT, LLE and LLT: the reference
// stands for the matching relational operation while the evaluator's
// comparison folds it, and gets its own node type back afterwards, folded
// or not.
#include "intrinsics/array_folding.h"

#include "arith/compare.h"
#include "core/parse_tree.h"
#include "intrinsics/arg_checks.h"

namespace {

bool is_constant(Inode n) { return n > 0 && (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

}  // namespace

void evaluate_string_compare(Inode reference, int32_t op)
{
    const uint32_t own = tree_node(reference)->ntype;
    PT_settype(reference, uint32_t(op));
    const Inode a = Inode(arg[0]), b = Inode(arg[1]);
    if (is_constant(a) && is_constant(b)) {
        // The comparison reads the relation from the node type and orders
        // the characters as unsigned codes of their kind, the shorter value
        // padded with blanks.
        test_comparison(reference, a, b);
        tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
    }
    PT_settype(reference, own);
}
