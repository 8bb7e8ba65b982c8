// Checks of single constructs for the declaration and statement analysis.

#include "declarations/statement_checks.h"

#include <algorithm>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "semantics/forall_checks.h"

namespace {

// 1 when the leaf names one of the last n indices of the active list.
bool index_of_this_header(Symptr s, int32_t n)
{
    int32_t first = std::max(0, n_forall_index - std::max(0, n));
    for (int32_t k = first; k < n_forall_index; ++k)
        if (forall_index[k] == s) return true;
    return false;
}

// A use of an index as an argument of a function reference that has a
// constant value (KIND(I)): the reference is the leaf's parent, or its
// grandparent through a keyword argument.
bool argument_of_constant_reference(Inode leaf)
{
    Inode at = UP(leaf);
    if (at && tree_node(at)->ntype == N_KEYWORD_ARGUMENT) at = UP(at);
    if (!at) return false;
    const Tree_node *r = tree_node(at);
    return (r->ntype == N_FUNCTION_REFERENCE || r->ntype == N_FUNCTION_REFERENCE_2) &&
           (r->flags & NODE_FLAG_CONSTANT);
}

} // namespace

int traverse_check_forall_limit(const char *text, Inode x, int32_t n)
{
    const Tree_node *node = tree_node(x);
    if (node->ntype == N_NAME && node->down < 0) {
        Symptr s = SYMPTR(x);
        if (!index_of_this_header(s, n) || argument_of_constant_reference(x)) return 1;
        display_error_message(MC_ERROR, 3545, text, s);
        return 0;
    }
    for (Inode d = node->down > 0 ? Inode(node->down) : 0; d; d = NEXT(d))
        if (!traverse_check_forall_limit(text, d, n)) return 0;
    return 1;
}
