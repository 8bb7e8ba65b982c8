// The interior-node evaluation: the restrictions of the evaluation mode on
// a node as a whole, and the dispatch on its node type.
//
// Node types whose evaluators take the node alone are dispatched first;
// the operators and the complex literal have their operands fetched (the
// first daughter, or for a user-defined operator the daughter after its
// operator-name leaf, and its next sibling) and are dispatched then.
// Array constructors, implied DOs and type-parameter lists are evaluated
// by their holders and never reach here; a node type that no evaluator
// takes is an internal error.
#include "expr/constructors.h"
#include "expr/evnode.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "expr/designators.h"
#include "expr/expr.h"
#include "expr/operands.h"
#include "expr/operators.h"
#include "expr/component_refs.h"
#include "expr/image_selectors.h"
#include "expr/seams.h"
#include "expr/tp_enquiries.h"
#include "expr/special_nodes.h"
#include "expr/substrings.h"
#include "semantics/do_control.h"
#include "symbols/intrinsic_names.h"
#include "symbols/symbols.h"

namespace {

bool constant(Inode node) { return node != 0 && (tree_node(node)->flags & NODE_FLAG_CONSTANT); }

bool subobject_node(uint32_t ntype)
{
    return ntype == N_SUBSTRING || ntype == N_ARELM || ntype == N_COMPONENT || ntype == N_SECTION;
}

// A reference to NULL without arguments: the name leaf alone.
bool bare_null_reference(Inode reference)
{
    Inode name = first_daughter_of(reference);
    return name != 0 && tree_node(name)->ntype == N_NAME && NEXT(name) == 0 && is_null_reference(reference);
}

// The checks of the DATA-implied-DO and statement-function modes: 0 after
// an error that stops the node, 1 otherwise (notices go on).
int mode_checks(Inode node, int mode)
{
    const Tree_node *p = tree_node(node);
    Inode first = first_daughter_of(node);
    if (mode == EXPR_STATEMENT_FUNCTION) {
        if (constant(first) && subobject_node(p->ntype)) {
            display_error_message(MC_ERROR, 3062);
            return 0;
        }
    } else if (mode == EXPR_DATA) {
        if (p->ntype == N_FUNCTION_REFERENCE && !(p->flags & NODE_FLAG_INTRINSIC_DONE) &&
            !bare_null_reference(node))
            display_error_message(MC_EXTENSION_F2008, 3057);
        if (f90_option && (constant(node) || constant(first))) {
            switch (p->ntype) {
            case N_ARELM: display_error_message(MC_EXTENSION_ZUN, 3058); break;
            case N_SUBSTRING: display_error_message(MC_EXTENSION_ZUN, 3059); break;
            case N_COMPONENT: display_error_message(MC_EXTENSION_ZUN, 3060); break;
            case N_SECTION: display_error_message(MC_EXTENSION_ZUN, 3061); break;
            default: break;
            }
        }
    }
    return 1;
}

// The node types evaluated as a whole.  -1 for the others.
int whole_node(Inode node, int mode)
{
    const uint32_t ntype = tree_node(node)->ntype;
    switch (ntype) {
    case N_IMPLIED_DO:
        Panic("P: EVNODE encountered I/O implied DO loop");
    case N_IMPLIED_DO_CONTROL:
        // The DO control's own result is not the node's: it reports
        // its errors, and the node is evaluated.
        decode_do_spec(node, 1);
        return 1;
    case N_PAREN: return ev_parentheses(node, first_daughter_of(node));
    case N_SUBSTRING: return evsubstr(node, mode);
    case N_SE: return evsssp(node);
    case N_ARELM: {
        Inode base = first_daughter_of(node);
        if (base != 0 && tree_node(base)->corank != 0) tree_node(node)->corank = tree_node(base)->corank;
        return evarel(node);
    }
    case N_FUNCTION_REFERENCE: case N_FUNCTION_REFERENCE_2: return evfunc(node, mode);
    case N_SFREF: return ev_sfref(node, mode);
    case N_STRUCTURE_CONSTRUCTOR: return ev_structure_cons(node, mode, 0);
    case N_ARRAY_CONSTRUCTOR:
        Panic("P: EVNODE encounted array constructor");
    case N_TYPE_SPEC_PART_2: case N_KEYWORD_ARGUMENT: return 1;
    case N_TYPE_PARAMS:
        Panic("P: EVNODE encounted type params");
    case N_COMPONENT: {
        Inode base = first_daughter_of(node);
        return ev_component(node, base, base != 0 ? NEXT(base) : 0, mode);
    }
    case N_TRIPLET: return ev_triplet(node);
    case N_AM: case N_SECTION: return ev_array_section(node);
    case N_KIND_LITERAL: return ev_kindof(node);
    case N_TP_ENQUIRY: return ev_type_parameter_enquiry(node, mode);
    case N_RE: case N_IM: return ev_complex_part(node);
    case N_COINDEXED: return evcoindexed(node);
    case N_PROVISIONAL_ELEMENT: return ev_deferred_reference(node, mode);
    default: return -1;
    }
}

bool binary_operator(uint32_t ntype)
{
    return (ntype >= N_CONCAT && ntype <= N_AND) || (ntype >= N_LT && ntype <= N_DIVIDE) || ntype == N_POWER ||
           ntype == N_PZ;
}

// The operators, the complex literal and the image-selector specifiers,
// with their operands.
int with_operands(Inode node, int mode)
{
    const uint32_t ntype = tree_node(node)->ntype;
    Inode first = first_daughter_of(node);
    if ((ntype == N_USER_BINARY || ntype == N_USER_UNARY) && first != 0) first = NEXT(first);
    Inode second = first != 0 ? NEXT(first) : 0;
    if (first == 0 || (second == 0 && (binary_operator(ntype) || ntype == N_USER_BINARY)))
        Panic("P: Missing operand of node type $I", int32_t(ntype));
    switch (ntype) {
    case N_CONCAT: return evconcat(node, first, second, mode);
    case N_EQV: case N_NEQV: case N_OR: case N_AND: return ev_logical(node, first, second, mode);
    case N_NOT: return ev_not(node, first, mode);
    case N_LT: case N_LE: case N_EQ: case N_NE: case N_GT: case N_GE:
        return ev_relational(node, first, second, mode);
    case N_PLUS: case N_MINUS: case N_TIMES: case N_DIVIDE: case N_POWER:
        return ev_arithmetic(node, first, second, mode);
    case N_UPLUS: case N_UMINUS: return ev_unary(node, first, mode);
    case N_PZ: return ev_complex_constant(node, first, second);
    case N_IMAGE_STAT: case N_IMAGE_TEAM: case N_IMAGE_TEAM_NUMBER:
        return ev_image_selector_specifier(node, first, mode);
    case N_USER_BINARY: case N_USER_UNARY: return ev_user_operator(node, first, second, mode);
    default: break;
    }
    Panic("P: Unknown operator node (type $I)", int32_t(ntype));
}

bool has_operands(uint32_t ntype)
{
    return (ntype >= N_CONCAT && ntype <= N_POWER) || ntype == N_PZ || ntype == N_IMAGE_STAT ||
           ntype == N_IMAGE_TEAM || ntype == N_IMAGE_TEAM_NUMBER || ntype == N_USER_BINARY ||
           ntype == N_USER_UNARY;
}

} // namespace

int evnode(Inode node, int mode)
{
    if (!mode_checks(node, mode)) return 0;
    int r = whole_node(node, mode);
    if (r >= 0) return r;
    const uint32_t ntype = tree_node(node)->ntype;
    if (!has_operands(ntype)) Panic("P: Unknown operator node (type $I)", int32_t(ntype));
    return with_operands(node, mode);
}
