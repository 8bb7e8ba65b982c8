// Operator texts: the handles inistr_ interned for the intrinsic
// operators, indexed by node type, and the names of user-defined ones.
#include "expr/operator_texts.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"

namespace {

// The global that holds each intrinsic operator's text, from N_CONCAT on.
Stringptr *const intrinsic_texts[] = {
    &concat_string, &op_eqv_string, &op_neqv_string, &op_or_string, &op_and_string,
    &op_not_string, &op_lt_string, &op_le_string, &op_eq_string, &op_ne_string,
    &op_gt_string, &op_ge_string, &plus_string, &minus_string, &star_string,
    &slash_string, &plus_string, &minus_string, &expon_string,
};
static_assert(sizeof intrinsic_texts / sizeof intrinsic_texts[0] == N_POWER - N_CONCAT + 1,
              "one text for each intrinsic operator");

bool intrinsic_operator(uint32_t ntype) { return ntype >= N_CONCAT && ntype <= N_POWER; }

} // namespace

Stringptr oprchs(uint32_t ntype)
{
    if (!intrinsic_operator(ntype)) {
        yperr("P: oprchs unexpected node type $I", int32_t(ntype));
        return 0;
    }
    return *intrinsic_texts[ntype - N_CONCAT];
}

Stringptr operator_name(Inode node)
{
    uint32_t ntype = tree_node(node)->ntype;
    if (intrinsic_operator(ntype)) return *intrinsic_texts[ntype - N_CONCAT];
    if (ntype == N_USER_BINARY || ntype == N_USER_UNARY) {
        int64_t down = DOWN(node);
        for (Inode d = down > 0 ? Inode(down) : 0; d != 0; d = NEXT(d))
            if (tree_node(d)->ntype == N_OPERATOR_NAME) return symptr_to_symbolptr(SYMPTR(d))->name;
        return mkstring("unknown user operator");
    }
    semerr("P: operator_name: unexpected node type $I", int32_t(ntype));
    return 0;
}
