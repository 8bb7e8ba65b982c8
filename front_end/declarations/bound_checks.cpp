// Bound, cobound and LEN-parameter checks of declarators.  The bound
// checks read the evaluation attributes `expr` left; the two checks differ
// only in their messages.

#include "declarations/bound_checks.h"

#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "symbols/symbols.h"
#include "types/value_store.h"

namespace {

// Message numbers in the order check_bound tests for the failures; the tables below are filled by
// position, so reordering the fields would swap messages.
struct Bound_messages {
    int not_scalar_integer;
    int procedure;
    int null_pointer;
};
constexpr Bound_messages array_bound_messages{3351, 3352, 3353};
constexpr Bound_messages cobound_messages{5115, 5116, 5117};

// Reads type, rank and flags from the node, so the bound must already have been through expr. Only
// the first failing test is reported: a REAL array bound gives 3351 and nothing more.
int check_bound(Inode b, const Bound_messages &m)
{
    const Tree_node *n = tree_node(b);
    int message = 0;
    if (n->type != DT_INTEGER || n->rank != 0) message = m.not_scalar_integer;
    else if (n->flags & NODE_FLAG_PROCEDURE) message = m.procedure;
    else if ((n->flags & NODE_FLAG_POINTER) && (n->flags & NODE_FLAG_CONSTANT)) message = m.null_pointer;
    if (message == 0) return 1;
    display_error_message(MC_ERROR, message);
    return 0;
}

// On failure the outputs stay untouched. *all_constant is only ever cleared, so the caller must
// set it beforehand and can share one flag between several bounds.
int ev_bound(Inode b, int32_t *all_constant, int64_t *value, uint8_t *kind, int mode, const Bound_messages &m)
{
    if (!expr(b, mode, 0)) return 0;
    if (!check_bound(b, m)) return 0;
    // Only *kind tells the two cases apart: the node 0x28000005 is stored as plain 671088645,
    // which a constant bound could equal.
    if (tree_node(b)->flags & NODE_FLAG_CONSTANT) {
        *kind = BOUND_CONSTANT;
        *value = get_iscalar(b);
    } else {
        *kind = BOUND_EXPRESSION;
        *value = int64_t(b);
        *all_constant = 0;
    }
    return 1;
}

} // namespace

int check_array_bound(Inode b) { return check_bound(b, array_bound_messages); }

int check_cobound(Inode b) { return check_bound(b, cobound_messages); }

int ev_array_bound(Inode b, int32_t *all_constant, int64_t *value, uint8_t *kind, int mode)
{
    return ev_bound(b, all_constant, value, kind, mode, array_bound_messages);
}

int ev_cobound(Inode b, int32_t *all_constant, int64_t *value, uint8_t *kind, int mode)
{
    return ev_bound(b, all_constant, value, kind, mode, cobound_messages);
}

int nonactual_len_parameter_occurs_in_expr(Inode e)
{
    const Tree_node *n = tree_node(e);
    // A negative down marks a leaf that names a symbol; a positive one is the first child.
    if (n->ntype == N_NAME && n->down < 0) {
        const Symbol *s = symptr_to_symbolptr(SYMPTR(e));
        if (s->sclass != S_TYPE_PARAM || s->tparam.param_kind != TP_LEN) return 0;
        // Only the immediate parent exempts a name: n passes in f(n) but not in f(n + 1).
        Inode parent = UP(e);
        if (parent && tree_node(parent)->ntype == N_FUNCTION_REFERENCE) return 0;
        display_error_message(MC_ERROR, 4985, s);
        return 1;
    }
    // Stops at the first hit, so one call gives at most one message.
    for (Inode d = n->down > 0 ? Inode(n->down) : 0; d; d = NEXT(d))
        if (nonactual_len_parameter_occurs_in_expr(d)) return 1;
    return 0;
}
