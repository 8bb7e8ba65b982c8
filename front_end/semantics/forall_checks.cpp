// FORALL, DO CONCURRENT and WHERE checks.
//
// The checks read the evaluated nodes they are given: the header analysis
// evaluates each limit before it asks, and the mask check evaluates the
// mask itself.  Every message is an Error; each check stops at its first.

#include "semantics/forall_checks.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "declarations/statement_checks.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/program_units.h"
#include "statements/statement_context.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

// Decides whether limits, masks and body statements may stand in FORALL, DO CONCURRENT and WHERE.
// Limits and masks go through a ladder of tests on node flags, type and rank, and the int answer
// tells the caller whether to go on. Body statements are instead walked recursively and only
// reported on, with one helper per form of procedure reference choosing the message. The index
// list below is shared state that this code searches and clears, so the index queries answer for
// whatever headers are on it at the time of the call.
Symptr *forall_index = nullptr;
int32_t n_forall_index = 0;
int32_t max_forall_index = 0;

namespace {

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    // A negative DOWN is not a daughter: index_occurs_not_in takes it as the mark of a name that
    // carries a symbol. Turning it into 0 makes the sibling loops end at once on such leaves.
    return d > 0 ? Inode(d) : 0;
}

// True only when all the bits asked for are set, so POINTER | CONSTANT matches neither a plain
// constant nor an ordinary pointer.
bool has_flags(const Tree_node *n, uint32_t flags) { return (n->flags & flags) == flags; }

// The values an index variable of the cdtype can take, for the kinds whose
// range is checked.
bool index_range(uint32_t cdtype, int64_t *low, int64_t *high)
{
    switch (cdtype) {
    case CD_INTEGER4: *low = INT32_MIN; *high = INT32_MAX; return true;
    case CD_INTEGER2: *low = INT16_MIN; *high = INT16_MAX; return true;
    case CD_INTEGER1: *low = INT8_MIN; *high = INT8_MAX; return true;
    // The bounds stay unset here, so a caller may read them only after a true answer.
    default: return false;
    }
}

// The text naming a procedure reference's designator: its description
// when it has one, else the name given.
Stringptr designator_text(Inode designator, Stringptr otherwise)
{
    return designator && describable(designator) ? description_of(designator) : otherwise;
}

void report_impure_assignment(const Symbol *p, const char *phrase)
{
    display_error_message(MC_ERROR, p->sclass == S_TBP ? 4529 : 4530, p, phrase);
}

void report_impure_function(Inode t, const Symbol *p)
{
    // Type 0 is tolerated only if an error is already on record; the function then stays silent
    // rather than add a second message.
    if (tree_node(t)->type == 0) {
        // A reference that was never typed is one whose evaluation failed.
        if (ypnerr_() != 0) return;
        Panic("No dtype but no error?");
    }
    Stringptr text = designator_text(first_daughter(t), p->name);
    if (p->sclass == S_PROC_COMPONENT) display_error_message(MC_ERROR, 4532, text);
    else if (p->sclass == S_TBP) display_error_message(MC_ERROR, 4531, text);
    else display_error_message(MC_ERROR, 3550, p->name);
}

void report_impure_generic(Inode t, const Symbol *p, const char *phrase)
{
    Inode designator = first_daughter(t);
    if (p->sclass == S_TBP) {
        // The designator is a component reference whose third daughter is
        // the generic binding.
        Inode binding = designator ? first_daughter(designator) : 0;
        // Two steps along the siblings lead from the first daughter to the third. A shorter list
        // leaves binding at 0, and the procedure's own name is used instead.
        for (int k = 0; binding && k < 2; ++k) binding = NEXT(binding);
        Stringptr fallback = binding ? symptr_to_symbolptr(SYMPTR(binding))->name : p->name;
        display_error_message(MC_ERROR, 4533, designator_text(designator, fallback), p, phrase);
        return;
    }
    Inode generic = designator ? NEXT(designator) : 0;
    const Symbol *g = generic ? symptr_to_symbolptr(SYMPTR(generic)) : p;
    display_error_message(MC_ERROR, 4534, g, p, phrase);
}

void report_impure_operation(Inode t, const Symbol *p, const char *phrase)
{
    Inode d = first_daughter(t);
    Inode op = d ? NEXT(d) : 0;
    bool binding = p->sclass == S_TBP;
    // Without a describable operator node the shorter message is used, which names only the
    // procedure.
    if (op && describable(op))
        display_error_message(MC_ERROR, binding ? 4535 : 4536, description_of(op), p, phrase);
    else
        display_error_message(MC_ERROR, binding ? 4537 : 4538, p);
}

} // namespace

int active_forall_index(Symptr s)
{
    // Symbols are compared by handle, and an empty list gives 0.
    for (int32_t k = 0; k < n_forall_index; ++k)
        if (forall_index[k] == s) return 1;
    return 0;
}

int index_occurs_not_in(Inode node)
{
    const Tree_node *n = tree_node(node);
    if (n->ntype == N_NAME && n->down < 0) return active_forall_index(SYMPTR(node)) ? 0 : 1;
    // One active index anywhere below settles the answer, so the walk stops there. A node without
    // daughters that is not such a name counts as free of indices.
    for (Inode d = first_daughter(node); d; d = NEXT(d))
        if (!index_occurs_not_in(d)) return 0;
    return 1;
}

int check_forall_limit(const char *text, Inode x, int32_t n, Inode index, int which)
{
    const Tree_node *limit = tree_node(x);
    if (limit->flags & NODE_FLAG_PROCEDURE) {
        display_error_message(MC_ERROR, 3546, text);
        return 0;
    }
    if (limit->type != DT_INTEGER) {
        display_error_message(MC_ERROR, 3547, text);
        return 0;
    }
    if (limit->rank != 0) {
        display_error_message(MC_ERROR, 3548, text);
        return 0;
    }
    // Both flags must be set together; a limit with just one of them passes.
    if (has_flags(limit, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT)) {
        display_error_message(MC_ERROR, 3549, text);
        return 0;
    }
    if (!traverse_check_forall_limit(text, x, n)) return 0;
    int64_t low, high;
    // The range test comes last because get_iscalar needs the scalar INTEGER constant established
    // above. With an INTEGER(1) index, a constant limit of 200 exceeds 127 and is refused; with an
    // INTEGER(8) index, index_range answers false and the value is not tested.
    if ((limit->flags & NODE_FLAG_CONSTANT) && index_range(tree_node(index)->cdtype, &low, &high)) {
        int64_t v = get_iscalar(x);
        if (v < low || v > high) {
            display_error_message(MC_ERROR, which == FORALL_STEP ? 4995 : 4996, v, text, description_of(index),
                                  describe_type_and_kind_of_node(index));
            return 0;
        }
    }
    return 1;
}

void traverse_check_forall(Inode t)
{
    uint32_t ntype = tree_node(t)->ntype;
    switch (ntype) {
    case N_DEFINED_ASSIGNMENT: case N_FUNCTION_REFERENCE: case N_SFREF: case N_FUNCTION_REFERENCE_2:
    case N_DEFINED_OPERATION: {
        const Symbol *p = impure_procref(t);
        // Leaves only the switch: the operands of an acceptable reference are still walked below.
        if (!p) break;
        const char *phrase = construct_name(N_FORALL);
        if (ntype == N_DEFINED_ASSIGNMENT) report_impure_assignment(p, phrase);
        else if (ntype == N_FUNCTION_REFERENCE_2) report_impure_generic(t, p, phrase);
        else if (ntype == N_DEFINED_OPERATION) report_impure_operation(t, p, phrase);
        else report_impure_function(t, p);
        break;
    }
    default:
        break;
    }
    // The descent also follows a reported reference, so an impure call nested in the arguments of
    // another gets its own message.
    for (Inode d = first_daughter(t); d; d = NEXT(d)) traverse_check_forall(d);
}

int check_mask_expr(Inode m, const char *text)
{
    // The node's type, rank and shape are read only after this evaluation has succeeded.
    if (!expr(m, EXPR_ORDINARY, 0)) return 0;
    const Tree_node *mask = tree_node(m);
    int message = 0;
    if (mask->type != DT_LOGICAL) message = 3559;
    else if (mask->flags & NODE_FLAG_PROCEDURE) message = 3560;
    else if (mask->rank == 0) message = 3561;
    else if (has_flags(mask, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT)) message = 3562;
    if (message) {
        display_error_message(MC_ERROR, message, text);
        return 0;
    }
    // With no shape in force there is nothing to conform to, and any array mask that passed the
    // tests above is accepted. Otherwise a nonzero answer from neqshape refuses the mask.
    if (where_shape == 0) return 1;
    return neqshape(mask->shape, where_shape, 1) ? 0 : 1;
}

void reset_forall_indices()
{
    // Pointer, count and room are cleared together, so the state again describes an empty list
    // with no room.
    forall_index = nullptr;
    n_forall_index = 0;
    max_forall_index = 0;
}
