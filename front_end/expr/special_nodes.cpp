// A reference name(list) whose meaning was left open by the parser: an
// array element, a function reference or a structure constructor, settled
// here by what the name turns out to be.  The name leaf is bound to the
// entity itself (past every reference to another scope), and the node is
// retyped for good before it is evaluated as what it now is.
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "expr/constructors.h"
#include "expr/designators.h"
#include "expr/evnode.h"
#include "expr/operands.h"
#include "expr/seams.h"
#include "expr/special_nodes.h"
#include "symbols/symbols.h"

int ev_deferred_reference(Inode node, int mode)
{
    Inode name = first_daughter_of(node);
    if (name == 0 || tree_node(name)->ntype != N_NAME) Panic("P: Impossible deferral 2");
    Symbol *s = ultimate_entity(symptr_to_symbolptr(SYMPTR(name)));
    PT_set_symptr(name, int64_t(find_symptr(s)));
    switch (s->sclass) {
    case S_ENTRY: case S_PROCEDURE: case S_GENERIC:
        PT_settype(node, N_FUNCTION_REFERENCE);
        return evnode(node, mode);
    case S_TYPE:
        PT_settype(node, N_STRUCTURE_CONSTRUCTOR);
        return ev_structure_cons(node, mode, 0);
    default:
        PT_settype(node, N_ARELM);
        if (tree_node(name)->corank != 0) tree_node(node)->corank = tree_node(name)->corank;
        return evarel(node);
    }
}
