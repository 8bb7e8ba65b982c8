// The dispatcher cases of the dynamic type and association inquiries:
// ASSOCIATED, NULL, EXTENDS_TYPE_OF and SAME_TYPE_AS, and the three small
// inquiries COMMAND_ARGUMENT_COUNT, IS_IOSTAT_END and IS_IOSTAT_EOR.
//
// The four main cases match with get_actuals and then check the pointer,
// target, procedure, polymorphism, rank and type attributes the evaluator
// left on the argument nodes.  Every message needs the final flag; without
// it a failed check answers 0 silently.
//
// ASSOCIATED writes no type into its reference: it keeps the LOGICAL the
// function-reference evaluation gave it from the intrinsic's symbol before
// the dispatch (and the symbol's cdtype, filled in after it).  It folds
// only to .FALSE., when POINTER or a pointer or allocatable TARGET is a
// null actual (a constant, a component of a constant, or a reference to
// NULL); it never folds to .TRUE.  A TARGET that is NULL() without MOLD
// is not held to POINTER's type, rank and length: it has none of its own.
//
// NULL types its reference only on the final evaluation: from MOLD through
// PT_copy_attr, or as CLASS(*) where the parent node supplies the
// characteristics (with the procedure flag on the right of a procedure
// pointer assignment).  A NULL(MOLD) whose type parameters are known or
// deferred is a constant with a null payload.
//
// EXTENDS_TYPE_OF and SAME_TYPE_AS type and fold on a trial as on the
// final evaluation; they fold only when neither argument is polymorphic.
// EXTENDS_TYPE_OF answers through type_compatible (MOLD's declared type
// accepting A's), so MOLD's kind parameters take part; SAME_TYPE_AS
// compares the type words only.
//
// IS_IOSTAT_END and IS_IOSTAT_EOR are evaluate_endeor, whose array result
// has elements of the size i8_option chooses, the size of default_logical.
#include "intrinsics/cases.h"

#include <cstdint>

#include "core/arrayinfo.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"
#include "semantics/designators.h"
#include "semantics/procedure_comparisons.h"
#include "semantics/type_compatibility.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

// Matched-argument slots.
enum : int32_t { ASSOCIATED_POINTER = 0, ASSOCIATED_TARGET = 1 };
enum : int32_t { NULL_MOLD = 0 };
enum : int32_t { INQUIRY_FIRST = 0, INQUIRY_SECOND = 1 };

// The values IS_IOSTAT_END and IS_IOSTAT_EOR compare I with.
constexpr int32_t IOSTAT_END_VALUE = -1;
constexpr int32_t IOSTAT_EOR_VALUE = -2;

bool has_flag(Inode n, uint32_t flag) { return (tree_node(n)->flags & flag) != 0; }

bool is_assumed_rank(Inode n) { return tree_node(n)->rank == RANK_ASSUMED; }

// The first daughter of a node, 0 for none or for a leaf.
Inode first_daughter(Inode n)
{
    const int64_t d = tree_node(n)->down;
    return d > 0 ? Inode(d) : 0;
}

// The symbol at the base of a designator: the node itself when it is a
// name, else the name its first daughters lead to (bounded by the depth of
// the tree); null when there is none.
Symbol *base_symbol(Inode a)
{
    for (int depth = 0; a != 0 && depth < 256; ++depth) {
        const Tree_node *p = tree_node(a);
        if (p->ntype == N_NAME || p->ntype == N_PROCEDURE_NAME) {
            const Symptr h = SYMPTR(a);
            return h != 0 ? symptr_to_symbolptr(h) : nullptr;
        }
        if (p->down <= 0) return nullptr;
        a = Inode(p->down);
    }
    return nullptr;
}

// 5627 for an assumed-rank argument; the answer is 0.
int32_t refuse_assumed_rank(Inode a, int32_t final_flag)
{
    if (final_flag) {
        Symbol *s = base_symbol(a);
        if (s != nullptr) display_error_message(MC_ERROR, 5627, s);
    }
    return 0;
}

// The reference folded to a default LOGICAL scalar value.
int32_t fold_logical(Inode reference, bool value)
{
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
    store_iscalar(reference, value ? 1 : 0);
    return 1;
}

// ---------------------------------------------------------------------------
// ASSOCIATED

// Whether TARGET may be associated with POINTER: equal or assumed ranks,
// the same type and kind (type-compatible with a polymorphic POINTER), and
// agreeing character lengths.
bool target_agrees(Inode pointer, Inode target)
{
    const Tree_node *p = tree_node(pointer);
    const Tree_node *t = tree_node(target);
    if (p->rank != t->rank && p->rank != RANK_ASSUMED && t->rank != RANK_ASSUMED) return false;
    const bool types = node_is_polymorphic(pointer) ? type_compatible(p->type, p->kind, t->type, t->kind) != 0
                                                    : is_same_data_or_proc_type(pointer, target) != 0;
    return types && is_same_data_or_proc_chrlen(pointer, target) != 0;
}

}  // namespace

int32_t case_associated(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 2, associated_actuals, call.final_flag)) return 0;
    const Inode pointer = Inode(arg[ASSOCIATED_POINTER]);
    const Inode target = arg_present[ASSOCIATED_TARGET] ? Inode(arg[ASSOCIATED_TARGET]) : 0;
    if (!has_flag(pointer, NODE_FLAG_POINTER)) {
        if (call.final_flag) display_error_message(MC_ERROR, 3915, "POINTER", "ASSOCIATED");
        return 0;
    }
    if (target != 0) {
        if (!has_flag(target, NODE_FLAG_PROCEDURE) && !node_is_pointer_or_target(target)) {
            if (call.final_flag) display_error_message(MC_ERROR, 3916);
            return 0;
        }
        // A NULL() without MOLD takes its characteristics from its context:
        // as TARGET it has no type, kind or rank of its own to disagree with
        // POINTER's (typed CLASS(*) and scalar, it would fail every test),
        // and it is disassociated, so the reference folds below.
        const bool context_null = is_null_actual(target) && tree_node(target)->type == DT_CLASS_STAR &&
                                  !node_is_polymorphic(target);
        if (!context_null && !target_agrees(pointer, target)) {
            if (call.final_flag) display_error_message(MC_ERROR, 3917);
            return 0;
        }
        if (is_assumed_rank(target)) return call.final_flag ? refuse_assumed_rank(target, 1) : 1;
    }
    // POINTER carries the pointer flag, so a null actual is exactly one
    // disassociated by construction; a TARGET is tested only when it is a
    // pointer or allocatable, which is_null_actual requires as well.
    if (is_null_actual(pointer) || (target != 0 && is_null_actual(target))) return fold_logical(call.reference, false);
    return 1;
}

// ---------------------------------------------------------------------------
// NULL

namespace {

// Whether the parent of a NULL without MOLD supplies the characteristics
// of its result: a pointer assignment, an initialisation, a DATA value, a
// structure constructor, a keyword or procedure argument, a CALL; a
// function reference only when it is not to EXTENDS_TYPE_OF, SAME_TYPE_AS
// or STORAGE_SIZE, whose arguments characterise nothing.
bool context_supplies_characteristics(Inode parent)
{
    if (parent == 0) return false;
    switch (tree_node(parent)->ntype) {
    case N_DATA_VALUE:
    case N_DATA_REPEATED_VALUE:
    case N_DATA_IMPLIED_DO:
    case N_POINTER_ASSIGNMENT:
    case N_STRUCTURE_CONSTRUCTOR:
    case N_INIT_POINTER:
    case N_KEYWORD_ARGUMENT:
    case N_CALL:
    case N_SUBROUTINE_CALL_RESOLVED:
    case N_DEFINED_OPERATION:
    case N_FUNCTION_REFERENCE_2: return true;
    case N_FUNCTION_REFERENCE: {
        const Inode name = first_daughter(parent);
        if (name == 0 || tree_node(name)->ntype != N_NAME || SYMPTR(name) == 0) return true;
        const Symbol *s = symptr_to_symbolptr(SYMPTR(name));
        if (!is_intrinsic_proc(s)) return true;
        return s->len != GENERIC_EXTENDS_TYPE_OF && s->len != GENERIC_SAME_TYPE_AS && s->len != GENERIC_STORAGE_SIZE;
    }
    default: return false;
    }
}

// Whether a NULL(MOLD) typed as its node is has known or deferred type
// parameters, and so a constant null value.
bool null_value_is_constant(Inode reference)
{
    const Tree_node *r = tree_node(reference);
    const int32_t length = int32_t(r->length);
    if (r->type == DT_CHARACTER) return length >= 0 || length == LEN_DEFERRED;
    if (!type_is_derived(r->type)) return true;
    if (r->length == 0) return true;
    int32_t assumed = 0, deferred = 0, expression = 0;
    get_nonconstant_len_param_info(Len_param_ptr(r->length), &assumed, &deferred, &expression);
    return assumed == 0 && expression == 0;
}

}  // namespace

int32_t case_null(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 1, null_actuals, call.final_flag)) return 0;
    const Inode mold = arg_present[NULL_MOLD] ? Inode(arg[NULL_MOLD]) : 0;
    if (mold != 0 && !has_flag(mold, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) {
        if (call.final_flag) display_error_message(MC_ERROR, 4792);
        return 0;
    }
    if (!call.final_flag) return 1;

    Tree_node *r = tree_node(call.reference);
    if (mold != 0) {
        PT_copy_attr(mold, call.reference);
        r = tree_node(call.reference);
        r->flags |= has_flag(mold, NODE_FLAG_ALLOCATABLE) ? NODE_FLAG_ALLOCATABLE : NODE_FLAG_POINTER;
        if (!null_value_is_constant(call.reference)) {
            r->flags &= ~NODE_FLAG_CONSTANT;
            return 1;
        }
        r->flags |= NODE_FLAG_CONSTANT;
        store_valuep(call.reference, nullptr);
        return 1;
    }

    const Inode parent = Inode(r->up);
    if (!context_supplies_characteristics(parent)) {
        display_error_message(MC_ERROR, 3931);
        return 0;
    }
    SET_TYPE_INFO(call.reference, 0, DT_CLASS_STAR, 0, 0, 0);
    r = tree_node(call.reference);
    r->shape = 0;
    r->flags |= NODE_FLAG_POINTER;
    if (tree_node(parent)->ntype == N_POINTER_ASSIGNMENT) {
        const Inode object = first_daughter(parent);
        if (object != 0 && has_flag(object, NODE_FLAG_PROCEDURE)) r->flags |= NODE_FLAG_PROCEDURE;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// EXTENDS_TYPE_OF and SAME_TYPE_AS

namespace {

// Whether the argument is of an extensible type: a derived type that is
// neither SEQUENCE nor BIND(C), or CLASS(*).  Otherwise 5518 (TYPE(*)) or
// 4568 with the final flag.
bool extensible_argument(Inode a, const char *keyword, int32_t position, const char *name, int32_t final_flag)
{
    const Tree_node *p = tree_node(a);
    if (type_is_derived(p->type)) {
        const Symbol *type = symptr_to_symbolptr(Symptr(p->type));
        if ((type->dt.type_flags & (TF_SEQUENCE | TF_BIND_C)) == 0) return true;
    } else if (p->type == DT_CLASS_STAR) {
        if (node_is_polymorphic(a)) return true;
        if (final_flag) {
            Symbol *s = base_symbol(a);
            display_error_message(MC_ERROR, 5518, keyword, position, name,
                                  uint32_t(s != nullptr ? find_symptr(s) : 0));
        }
        return false;
    }
    if (final_flag) display_error_message(MC_ERROR, 4568, keyword, name, describe_type_and_kind_of_node(a));
    return false;
}

struct Type_inquiry {
    const char *name;
    const Actuals_entry *table;
    const char *first_keyword;
    const char *second_keyword;
    bool extends;  // EXTENDS_TYPE_OF, else SAME_TYPE_AS
};

const Type_inquiry extends_type_of_inquiry = {"EXTENDS_TYPE_OF", extends_type_of_actuals, "A", "MOLD", true};
const Type_inquiry same_type_as_inquiry = {"SAME_TYPE_AS", same_type_as_actuals, "A", "B", false};

int32_t type_inquiry(const Intrinsic_call &call, const Type_inquiry &inquiry)
{
    // Refused in a component's specification expression; said once per
    // node, as the frame says its own constant-expression messages.
    if (call.final_flag && call.mode == EXPR_COMPONENT_SPEC) {
        if ((tree_node(call.reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0)
            display_error_message(MC_ERROR, 4295, call.intrinsic);
        return 0;
    }
    if (!get_actuals(call.reference, 2, inquiry.table, call.final_flag)) return 0;
    const Inode first = Inode(arg[INQUIRY_FIRST]);
    const Inode second = Inode(arg[INQUIRY_SECOND]);
    if (!extensible_argument(first, inquiry.first_keyword, 1, inquiry.name, call.final_flag)) return 0;
    if (!extensible_argument(second, inquiry.second_keyword, 2, inquiry.name, call.final_flag)) return 0;
    if (is_assumed_rank(second)) return refuse_assumed_rank(second, call.final_flag);

    SET_TYPE_INFO(call.reference, uint32_t(default_logical), DT_LOGICAL, uint32_t(default_logical_kind), 0, 0);
    tree_node(call.reference)->shape = 0;
    // The answer depends on dynamic types not known here.
    if (node_is_polymorphic(first) || node_is_polymorphic(second)) return 1;
    const Tree_node *a = tree_node(first);
    const Tree_node *b = tree_node(second);
    const bool answer = inquiry.extends ? type_compatible(b->type, b->kind, a->type, a->kind) != 0 : a->type == b->type;
    return fold_logical(call.reference, answer);
}

}  // namespace

int32_t case_extends_type_of(const Intrinsic_call &call) { return type_inquiry(call, extends_type_of_inquiry); }

int32_t case_same_type_as(const Intrinsic_call &call) { return type_inquiry(call, same_type_as_inquiry); }

// ---------------------------------------------------------------------------
// COMMAND_ARGUMENT_COUNT, IS_IOSTAT_END and IS_IOSTAT_EOR

int32_t case_command_argument_count(const Intrinsic_call &call)
{
    return check_special_generic(call.intrinsic, call.reference, call.final_flag, special_command_argument_count);
}

int32_t case_is_iostat_end(const Intrinsic_call &call)
{
    return evaluate_endeor(call.reference, IOSTAT_END_VALUE, call.final_flag);
}

int32_t case_is_iostat_eor(const Intrinsic_call &call)
{
    return evaluate_endeor(call.reference, IOSTAT_EOR_VALUE, call.final_flag);
}
