// The STAT=, TEAM= and TEAM_NUMBER= specifiers of an image selector,
// a[i, STAT=s, TEAM=t].  Each specifier node has the specifier's
// expression as its one daughter, evaluated before; the checks read its
// attributes and change nothing.  They run in a fixed order, so that a bad
// specifier gets one message: the first that applies.
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "expr/image_selectors.h"
#include "expr/operands.h"
#include "reader/info_reader.h"
#include "semantics/definability.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

// Checks one specifier per call: ev_image_selector_specifier switches on the specifier's node type
// and passes the value expression to the routine for STAT=, TEAM= or TEAM_NUMBER=. Each routine is
// a chain of early returns, so a later test may rely on what the earlier ones established. The
// small helpers report their own message, and the routines only pass the refusal on. No state is
// kept between calls.
bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

const char *image_selector_text() { return operandtext[6]; }

int procedure_check(Inode e, const char *specifier)
{
    if (!flag(e, NODE_FLAG_PROCEDURE)) return 1;
    // The message quotes the expression when it can be described; otherwise 5039 names the
    // specifier alone.
    if (describable(e)) display_error_message(MC_ERROR, 5038, description_of(e), specifier);
    else display_error_message(MC_ERROR, 5039, specifier);
    return 0;
}

int null_check(Inode e, const char *specifier)
{
    if (!known_absent_value(e)) return 1;
    display_error_message(MC_ERROR, 5083, specifier);
    return 0;
}

// The sense is the reverse of the two checks above: 1 means refused and reported, so callers
// return 0 on it.
int not_scalar(Inode e, const char *specifier)
{
    if (tree_node(e)->rank == 0) return 0;
    display_error_message(MC_ERROR, 5081, specifier);
    return 1;
}

int stat_specifier(Inode e)
{
    const Tree_node *x = tree_node(e);
    if (x->rank != 0) {
        display_error_message(MC_ERROR, 3346, image_selector_text());
        return 0;
    }
    // Only the type is compared, so this test lets every integer kind through.
    if (x->type != DT_INTEGER) {
        display_error_message(MC_ERROR, 3347, image_selector_text());
        return 0;
    }
    // Tested ahead of definability, so a coindexed variable gets this specific message and not a
    // general reason from node_is_writable.
    if (flag(e, NODE_FLAG_COINDEXED)) {
        display_error_message(MC_ERROR, 5158, "STAT=", image_selector_text());
        return 0;
    }
    if (!procedure_check(e, "STAT=")) return 0;
    const char *reason = nullptr;
    if (!node_is_writable(e, &reason, 0)) {
        display_error_message(MC_ERROR, 5165, "STAT=", reason != nullptr ? reason : "");
        return 0;
    }
    return 1;
}

int team_specifier(Inode e)
{
    if (not_scalar(e, "TEAM=")) return 0;
    const uint32_t type = tree_node(e)->type;
    // An intrinsic type fails on the first test, so it cannot match whatever team_type_symptr
    // holds.
    if (!is_derived_type_code(type) || type != team_type_symptr) {
        display_error_message(MC_ERROR, 5167, "TEAM=", describe_type_and_kind_of_node(e));
        return 0;
    }
    return procedure_check(e, "TEAM=") && null_check(e, "TEAM=");
}

int team_number_specifier(Inode e)
{
    if (not_scalar(e, "TEAM_NUMBER=")) return 0;
    if (tree_node(e)->type != DT_INTEGER) {
        display_error_message(MC_ERROR, 5166, "TEAM_NUMBER=", describe_type_and_kind_of_node(e));
        return 0;
    }
    if (!procedure_check(e, "TEAM_NUMBER=") || !null_check(e, "TEAM_NUMBER=")) return 0;
    // The range can be tested only for a constant whose value is stored; any other integer scalar
    // is accepted here. Of constants, -1 and 1 pass, while 0 and -2 are refused.
    if (flag(e, NODE_FLAG_CONSTANT) && value_exists(e)) {
        // Team numbers count from 1; -1 names the initial team.
        const int64_t v = get_iscalar(e);
        if (v != -1 && v < 1) {
            semerr("E: Value $V in TEAM_NUMBER= specifier is out of range", v);
            return 0;
        }
    }
    return 1;
}

} // namespace

int ev_image_selector_specifier(Inode specifier, Inode value, int)
{
    switch (tree_node(specifier)->ntype) {
    case N_IMAGE_STAT: return stat_specifier(value);
    case N_IMAGE_TEAM: return team_specifier(value);
    case N_IMAGE_TEAM_NUMBER: return team_number_specifier(value);
    default: break;
    }
    Panic("P: ev_image_selector_specifier - node type $I", int32_t(tree_node(specifier)->ntype));
}
