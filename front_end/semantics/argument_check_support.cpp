// The queries that several families of argument checks share.
#include "semantics/argument_check_support.h"

#include "core/generic_numbers.h"
#include "core/node_types.h"

bool is_null_function_reference(Inode node)
{
    const Tree_node *n = tree_node(node);
    if (n->ntype != N_FUNCTION_REFERENCE && n->ntype != N_FUNCTION_REFERENCE_2) return false;
    if (n->down <= 0) return false;
    Inode name = Inode(n->down);
    uint32_t t = tree_node(name)->ntype;
    // A procedure called through a component answers false here, before SYMPTR is read.
    if (t != N_NAME && t != N_PROCEDURE_NAME) return false;
    const Symbol *s = symptr_to_symbolptr(SYMPTR(name));
    // In other symbols len can be a character length, so a match with GENERIC_NULL counts only for
    // an intrinsic procedure.
    return is_intrinsic_proc(s) && s->len == GENERIC_NULL;
}
