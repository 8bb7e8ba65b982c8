// Operations without intrinsic meaning: the way to the search for a
// defining procedure, and the reports of each operator's table when there
// is none.
#include "expr/operator_failures.h"

#include <string>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/operands.h"
#include "expr/operator_texts.h"
#include "expr/seams.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "types/type_descriptions.h"

namespace {

bool names_procedure(Inode operand) { return operand != 0 && (tree_node(operand)->flags & NODE_FLAG_PROCEDURE); }

const char *text_of(Stringptr s) { return strptr_to_charp(s); }

// 3212: the two operands' types and kinds.  The first text is copied: a
// derived type's text is built in a buffer the second call reuses.
void report_type_pair(Stringptr op, Inode left, Inode right)
{
    std::string l = describe_type_and_kind_of_node(left);
    display_error_message(MC_ERROR, 3212, text_of(op), l.c_str(), describe_type_and_kind_of_node(right));
}

} // namespace

int extended_operator(Inode node, Inode first, Inode second, int mode)
{
    return find_defined_operation(node, first, second, mode);
}

int no_procedure_for_operator(Inode node, Inode first, Inode second)
{
    uint32_t ntype = tree_node(node)->ntype;
    Stringptr op = operator_name(node);
    switch (ntype) {
    case N_NOT:
        if (names_procedure(first)) return report_procedure_operand(first, op);
        display_error_message(MC_ERROR, 3191);
        return 0;
    case N_EQV: case N_NEQV: case N_OR: case N_AND:
        if (!names_procedure(first) && !names_procedure(second)) {
            display_error_message(MC_ERROR, 3194, text_of(op));
        } else if (names_procedure(first) && describable(first)) {
            display_error_message(MC_ERROR, 3181, description_of(first), op);
        } else if (names_procedure(second) && describable(second)) {
            display_error_message(MC_ERROR, 3181, description_of(second), op);
        } else {
            display_error_message(MC_ERROR, 3182, op);
        }
        return 0;
    case N_UPLUS:
        display_error_message(MC_ERROR, 3200);
        return 0;
    case N_UMINUS:
        display_error_message(MC_ERROR, 3204);
        return 0;
    default: {
        const Tree_node *l = tree_node(first), *r = tree_node(second);
        if (l->rank != 0 && r->rank != 0 && l->rank != r->rank)
            display_error_message(MC_ERROR, 4003, int32_t(l->rank), int32_t(r->rank));
        else if (l->type == DT_CLASS_STAR || r->type == DT_CLASS_STAR || (l->cdtype != 0 && r->cdtype != 0))
            display_error_message(MC_ERROR, 3208, text_of(op));
        // Otherwise an operand of unknown type, after an earlier error.
        return 0;
    }
    }
}

// An operand of no known type (a name whose role nothing settled, or a
// node after an earlier error) has nothing to report by: the operation
// fails without a message of its own.
namespace {
bool untyped(const Tree_node *operand) { return operand->cdtype == 0; }
} // namespace

int no_procedure_for_concatenation(Inode, Inode left, Inode right)
{
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    if (untyped(l) || untyped(r)) return 0;
    const bool lchar = l->type == DT_CHARACTER, rchar = r->type == DT_CHARACTER;
    if (!(lchar && rchar && l->cdtype == r->cdtype)) {
        if (lchar && rchar) report_type_pair(concat_string, left, right);
        else if (lchar)
            display_error_message(MC_ERROR, 4724, "//", describe_type_and_kind_of_node(right), "CHARACTER");
        else
            display_error_message(MC_ERROR, 4723, "//", describe_type_and_kind_of_node(left), "CHARACTER");
    } else {
        display_error_message(MC_ERROR, 3213, "//", int32_t(l->rank), int32_t(r->rank));
    }
    return 0;
}

int no_procedure_for_relation(Inode node, Inode left, Inode right)
{
    Stringptr op = operator_name(node);
    const Tree_node *l = tree_node(left), *r = tree_node(right);
    if (untyped(l) || untyped(r)) return 0;
    if (l->type == DT_LOGICAL && r->type == DT_LOGICAL) {
        display_error_message(MC_ERROR, 3179, text_of(op));
    } else if (is_derived_type_code(l->type) && l->type == r->type) {
        display_error_message(MC_ERROR, 3180, text_of(op));
    } else if (!names_procedure(left) && !names_procedure(right)) {
        if (l->rank != 0 && r->rank != 0 && l->rank != r->rank)
            display_error_message(MC_ERROR, 3213, text_of(op), int32_t(l->rank), int32_t(r->rank));
        else
            report_type_pair(op, left, right);
    } else {
        report_procedure_operand(names_procedure(left) ? left : right, op);
    }
    return 0;
}
