/*
 * Runs expr on a definition's nodes and sorts the outcome by comparing the error count before and
 * after the call, with integer_for_instance adding the integer test and the value on top of
 * evaluate_for_instance.
 */
#include "semantics/instance_evaluation.h"

#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/tp_dependence.h"
#include "symbols/symbols.h"
#include "types/value_store.h"

void forget_instance_value(Inode node)
{
    // Only the flag of this top node is cleared; its operands are left as they are.
    if (kind_parameter_occurs_in_expr(node) || len_parameter_occurs_in_expr(node))
        tree_node(node)->flags &= ~NODE_FLAG_CONSTANT;
}

bool constant_scalar_integer(Inode node)
{
    const Tree_node *n = tree_node(node);
    return (n->flags & NODE_FLAG_CONSTANT) != 0 && n->rank == 0 && (n->flags & NODE_FLAG_PROCEDURE) == 0 &&
           n->type == DT_INTEGER;
}

int evaluate_expression(Inode node, int mode)
{
    int errors = ypnerr_();
    return expr(node, mode, 0) || ypnerr_() == errors;
}

Evaluation evaluate_for_instance(Inode node, int mode, const Symbol *type)
{
    forget_instance_value(node);
    int errors = ypnerr_();
    // With 3 errors before, a count of 4 after gives EVALUATION_FAILED, and a count still at 3
    // gives EVALUATION_NOT_KNOWN.
    if (!expr(node, mode, 0)) return ypnerr_() > errors ? EVALUATION_FAILED : EVALUATION_NOT_KNOWN;
    if (tree_node(node)->flags & NODE_FLAG_CONSTANT) return EVALUATION_CONSTANT;
    if (type != nullptr && (type->dt.type_flags & TF_FROM_FILE)) return EVALUATION_NOT_KNOWN;
    return EVALUATION_NOT_CONSTANT;
}

Evaluation integer_for_instance(Inode node, int mode, const Symbol *type, int64_t *value)
{
    Evaluation e = evaluate_for_instance(node, mode, type);
    if (e != EVALUATION_CONSTANT) return e;
    // On this path *value stays unwritten, so callers may read it only after EVALUATION_CONSTANT.
    if (!constant_scalar_integer(node)) {
        forget_instance_value(node);
        return type != nullptr && (type->dt.type_flags & TF_FROM_FILE) ? EVALUATION_NOT_KNOWN
                                                                       : EVALUATION_NOT_CONSTANT;
    }
    *value = get_iscalar(node);
    // Clearing before the constant_scalar_integer test would make that test reject every tree
    // naming a type parameter.
    forget_instance_value(node);
    return EVALUATION_CONSTANT;
}
