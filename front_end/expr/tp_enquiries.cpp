// Type-parameter enquiries: c%LEN and r%KIND on objects of intrinsic type,
// x%k on a KIND or LEN parameter k of a parameterised derived type.
//
// The enquiry node has the object and the parameter's name as daughters:
// for an intrinsic-typed object the name leaf holds the name's text, for a
// derived-typed object it is bound to the type parameter.  The node gets
// the parameter's INTEGER type and kind, and its value when the value is
// constant.  A value that is not constant is an error only in a constant
// expression; in a declaration expression, the enquiry on an OPTIONAL
// dummy without a constant value is refused.
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "expr/operands.h"
#include "expr/tp_enquiries.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/type_rules.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }

void set_integer_result(Inode node, uint32_t cdtype, uint32_t kind)
{
    SET_TYPE_INFO(node, cdtype, DT_INTEGER, kind, 0, 0);
    tree_node(node)->shape = 0;
}

void set_value(Inode node, int64_t value)
{
    store_iscalar(node, value);
    tree_node(node)->flags |= NODE_FLAG_CONSTANT;
}

// The object's description, or the text "operand".
Stringptr object_text(Inode object)
{
    return describable(object) ? description_of(object) : mkstring(operandtext[2]);
}

// 5022, 5023 or 5024 for a length that is assumed, deferred or otherwise
// not constant; 0.
int non_constant_length(int32_t code, Stringptr name, Inode object)
{
    const int number = code == int32_t(LEN_ASSUMED) ? 5022 : code == int32_t(LEN_DEFERRED) ? 5023 : 5024;
    display_error_message(MC_ERROR, number, name, object_text(object));
    return 0;
}

// 0 after the message, 1 to go on, 2 when the enquiry is complete without
// the checks that follow.
int intrinsic_object(Inode node, Inode object, Stringptr name, int mode)
{
    const Tree_node *x = tree_node(object);
    if (name == name_kind) {
        const int32_t kind = find_kind(x->cdtype);
        set_integer_result(node, uint32_t(default_integer), uint32_t(default_integer_kind));
        set_value(node, kind);
    } else if (x->type == DT_CHARACTER && name == name_len) {
        const int32_t length = int32_t(x->length);
        set_integer_result(node, CD_INTEGER4, uint32_t(chrlen_kind));
        if (length >= 0) set_value(node, length);
        else if (mode == EXPR_CONSTANT) return non_constant_length(length, name, object);
    } else {
        display_error_message(MC_ERROR, 4830, name, describe_type_and_kind_of_node(object));
        return 0;
    }
    display_error_message(MC_EXTENSION_F2003, 4831, name);
    return 1;
}

int derived_object(Inode node, Inode object, Inode leaf, int mode)
{
    Symbol *q = symptr_to_symbolptr(SYMPTR(leaf));
    Symbol *type = symptr_to_symbolptr(tree_node(object)->type);
    int32_t kind_position = 1, len_position = 1;
    for (Symbol_cell *c = type->dt.type_params; c != nullptr && c->sym != q; c = c->next) {
        if (c->sym->tparam.param_kind == TP_KIND) ++kind_position;
        else if (c->sym->tparam.param_kind == TP_LEN) ++len_position;
    }
    uint32_t cdtype = q->cdtype, kind = uint32_t(q->kind);
    if (q->tparam.kind_dtpi != 0) {
        const int64_t *dtp = dtp_for_node_kind_len(object);
        if (dtp != nullptr && dtp[q->tparam.kind_dtpi] != 0) {
            kind = uint32_t(dtp[q->tparam.kind_dtpi]);
            const uint32_t resolved = resolve_kind(DT_INTEGER, int32_t(kind));
            cdtype = resolved != 0 ? resolved : q->cdtype;
        } else if (tree_node(leaf)->cdtype != 0) {
            cdtype = tree_node(leaf)->cdtype;
            kind = tree_node(leaf)->kind;
        }
    }
    SET_TYPE_INFO(node, cdtype, q->type, kind, 0, 0);
    tree_node(node)->shape = 0;
    const Tree_node *x = tree_node(object);
    if (q->tparam.param_kind == TP_KIND) {
        if (!known_kind_param(x->kind, kind_position)) Panic("P: Nonconstant KIND type parameter");
        set_value(node, get_kind_param(x->kind, kind_position));
        return 1;
    }
    const Len_param l = get_len_param(x->length, len_position);
    if (l.code == LEN_CONSTANT) {
        set_value(node, l.value);
        return 1;
    }
    if (mode == EXPR_SPECIFICATION) return 1;
    if (mode == EXPR_CONSTANT) return non_constant_length(l.code, q->name, object);
    return 2;
}

} // namespace

int ev_type_parameter_enquiry(Inode node, int mode)
{
    Inode object = first_daughter_of(node);
    Inode leaf = object != 0 ? NEXT(object) : 0;
    if (leaf == 0) Panic("P: ev_type_parameter_enquiry - no parameter name");
    const Tree_node *x = tree_node(object);
    const bool derived = is_derived_type_code(x->type);
    const Stringptr name = derived ? symptr_to_symbolptr(SYMPTR(leaf))->name : Stringptr(SYMPTR(leaf));
    if (flag(object, NODE_FLAG_PROCEDURE)) {
        if (describable(object)) display_error_message(MC_ERROR, 4826, name, description_of(object));
        else display_error_message(MC_ERROR, 4827, name);
        return 0;
    }
    if (x->type == DT_CLASS_STAR) {
        if (describable(object)) display_error_message(MC_ERROR, 4828, name, description_of(object));
        else display_error_message(MC_ERROR, 4829, name);
        return 0;
    }
    const int r = derived ? derived_object(node, object, leaf, mode) : intrinsic_object(node, object, name, mode);
    if (r != 1) return r == 2 ? 1 : 0;
    if (mode == EXPR_SPECIFICATION && !flag(node, NODE_FLAG_CONSTANT) && tree_node(object)->ntype == N_NAME) {
        Symbol *s = symptr_to_symbolptr(SYMPTR(object));
        if ((s->flags & ATTR_OPTIONAL) != 0) {
            display_error_message(MC_ERROR, 5495, SYMPTR(object));
            return 0;
        }
    }
    return 1;
}
