// The half-precision view of a constant value.
//
// A REAL node's value is the single in its payload (a half scalar is held
// so); any other node's payload is read as a 64-bit integer and rounded to
// single.  The single is then rounded to half, to nearest with ties to
// even.
#include "arith/half_view.h"

#include "arith/half_convert.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

// A literal with a kind suffix or a name, alone or under a unary sign: its
// subnormal value was written so on purpose.
bool plain_literal_or_name(Inode node)
{
    const Tree_node *n = tree_node(node);
    if (n->ntype == N_UPLUS || n->ntype == N_UMINUS) {
        if (n->down <= 0) return false;
        n = tree_node(uint64_t(n->down));
    }
    return n->ntype == N_KIND_LITERAL || n->ntype == N_NAME;
}

void described(Inode node, int with_text, int without_text, int msg_class)
{
    if (describable(node)) display_error_message(msg_class, with_text, description_of(node));
    else display_error_message(msg_class, without_text);
}

} // namespace

int get_value_as_HReal(Inode node, uint16_t *result)
{
    const Tree_node *n = tree_node(node);
    const bool real = n->type == DT_REAL;
    const int64_t integer = real ? 0 : get_iscalar(node);
    const float x = real ? get_fscalar(node) : float(integer);
    float slot = x;
    const int status = round_float_to_HReal_as_float(&slot, x);
    switch (status) {
    case ST_OVERFLOW:
        if (n->type == DT_INTEGER)
            display_error_message(MC_ERROR, 5328, describe_type_kind(n->type, int32_t(n->kind), int32_t(n->cdtype)),
                                  integer);
        else
            described(node, 5330, 5329, MC_ERROR);
        return 0;
    case ST_UNDERFLOW: described(node, 5331, 5332, MC_WARNING); break;
    case ST_SUBNORMAL:
        if (Warn_subnormal && !plain_literal_or_name(node)) described(node, 5333, 5334, MC_WARNING);
        break;
    default: break;
    }
    *result = uint16_t(__ZUNf90_float_to_HReal_rounded(1, slot) & 0xffffu);
    return 1;
}
