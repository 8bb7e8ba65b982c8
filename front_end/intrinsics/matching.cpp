// The matched-argument arrays shared by the matchers, checkers and folders
// of the intrinsics (intrinsics/arg_checks.h), and the test of a null
// actual argument that every matcher applies.
#include "intrinsics/arg_checks.h"

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "symbols/symbols.h"

int32_t arg[matched_argument_slots];
int32_t arg_present[matched_argument_slots];

namespace {

// 1 when the node is a name node naming the intrinsic NULL.
bool names_null(Inode name)
{
    uint32_t t = tree_node(name)->ntype;
    if (t != N_NAME && t != N_PROCEDURE_NAME) return false;
    Symptr h = SYMPTR(name);
    if (h == 0) return false;
    const Symbol *s = symptr_to_symbolptr(h);
    return is_intrinsic_proc(s) && s->len == GENERIC_NULL;
}

}  // namespace

int32_t is_null_actual(Inode actual)
{
    const Tree_node *p = tree_node(actual);
    if ((p->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) == 0) return 0;
    if (p->flags & NODE_FLAG_CONSTANT) return 1;
    Inode first = p->down > 0 ? Inode(p->down) : 0;
    switch (p->ntype) {
    case N_COMPONENT: return first != 0 && (tree_node(first)->flags & NODE_FLAG_CONSTANT) ? 1 : 0;
    case N_FUNCTION_REFERENCE:
    case N_FUNCTION_REFERENCE_2:
    case N_DEFINED_OPERATION: return first != 0 && names_null(first) ? 1 : 0;
    default: return 0;
    }
}
