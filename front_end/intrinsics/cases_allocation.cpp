// The dispatcher cases of the allocation, presence and contiguity
// inquiries: ALLOCATED, PRESENT and IS_CONTIGUOUS.
//
// ALLOCATED and PRESENT match their one argument themselves, by the
// keyword's text (ARRAY or SCALAR, A), and only check the reference: they
// never fold.  Their messages are given with the final flag only; a trial
// meeting the same conditions is invalid without a message.  ALLOCATED
// leaves the typing the reference carries on entry; PRESENT types it
// default LOGICAL.
//
// PRESENT without an argument is "Too few arguments" (3890) with the final
// flag, and invalid either way.
//
// IS_CONTIGUOUS matches through get_actuals and folds, on a trial as on
// the final evaluation, whenever the contiguity is known at compile time:
// an ALLOCATABLE array is contiguous (unless P_option is set, when it is
// left to the running program), anything else is asked of
// set_known_contiguous, which counts a constant that is not a section as
// contiguous.  In a constant expression an argument whose answer is not
// known here is an error (3877 or 3878), whatever the final flag.
#include "intrinsics/cases.h"

#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/value_store.h"

namespace {

enum : int32_t { IS_CONTIGUOUS_ARRAY = 0 };

Inode first_daughter(Inode n)
{
    const int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

// The first actual argument of the reference (the name leaf's sibling).
Inode first_actual(Inode reference)
{
    const Inode name = first_daughter(reference);
    return name != 0 ? NEXT(name) : 0;
}

// The symbol a name-like leaf holds, or null.
Symbol *symbol_of(Inode leaf)
{
    const Symptr h = SYMPTR(leaf);
    return h != 0 ? symptr_to_symbolptr(h) : nullptr;
}

// The symbol of a whole object: a name, a component reference ending in a
// component name, or a coindexed name; null for anything else.
Symbol *whole_object(Inode v)
{
    switch (tree_node(v)->ntype) {
    case N_NAME: return symbol_of(v);
    case N_COMPONENT: {
        const Inode base = first_daughter(v);
        const Inode component = base != 0 ? NEXT(base) : 0;
        if (component == 0 || tree_node(component)->ntype != N_COMPONENT_NAME) return nullptr;
        return symbol_of(component);
    }
    case N_COINDEXED: {
        const Inode base = first_daughter(v);
        if (base == 0 || tree_node(base)->ntype != N_NAME) return nullptr;
        return symbol_of(base);
    }
    default: return nullptr;
    }
}

// A keyword argument's keyword text (its leaf holds the Stringptr).
Stringptr keyword_of(Inode keyword_argument)
{
    const Inode leaf = first_daughter(keyword_argument);
    return leaf != 0 ? Stringptr(SYMPTR(leaf)) : Stringptr(0);
}

// A keyword argument's value (the keyword leaf's next sibling), or 0.
Inode value_of(Inode keyword_argument)
{
    const Inode leaf = first_daughter(keyword_argument);
    return leaf != 0 ? NEXT(leaf) : 0;
}

bool keyword_is(Stringptr keyword, const char *text)
{
    return keyword != 0 && std::strcmp(strptr_to_charp(keyword), text) == 0;
}

// 3877 with the argument's text when it can be shown, else 3878.
void not_in_constant_expression(Inode array)
{
    if (describable(array))
        display_error_message(MC_ERROR, 3877, description_of(array));
    else
        display_error_message(MC_ERROR, 3878);
}

void fold_logical(Inode reference, bool value)
{
    store_iscalar(reference, value ? 1 : 0);
    fold_support::mark_constant(reference);
}

} // namespace

int32_t case_allocated(const Intrinsic_call &call)
{
    const bool report = call.final_flag != 0;
    const Inode a = first_actual(call.reference);
    if (a == 0) {
        if (report) display_error_message(MC_ERROR, 4361);
        return 0;
    }
    if (NEXT(a) != 0) {
        if (report) display_error_message(MC_ERROR, 3871, call.intrinsic);
        return 0;
    }
    Inode v = a;
    const char *keyword;
    if (tree_node(a)->ntype == N_KEYWORD_ARGUMENT) {
        const Stringptr k = keyword_of(a);
        v = value_of(a);
        if (v == 0) return 0;
        if (keyword_is(k, "ARRAY")) {
            if (tree_node(v)->rank == 0) {
                if (report) display_error_message(MC_ERROR, 3914, "ARRAY", "ALLOCATED");
                return 0;
            }
            keyword = "ARRAY";
        } else if (keyword_is(k, "SCALAR")) {
            if (tree_node(v)->rank != 0) {
                if (report) display_error_message(MC_ERROR, 4362);
                return 0;
            }
            keyword = "SCALAR";
        } else {
            if (report) display_error_message(MC_ERROR, 3872, k, call.intrinsic);
            return 0;
        }
    } else {
        keyword = tree_node(v)->rank != 0 ? "ARRAY" : "SCALAR";
    }
    const Symbol *object = whole_object(v);
    if (object == nullptr) {
        if (report) display_error_message(MC_ERROR, 4363, keyword, "ALLOCATED");
        return 0;
    }
    if (!(object->flags & ATTR_ALLOCATABLE)) {
        if (report) display_error_message(MC_ERROR, 4364, keyword, int32_t(1), "ALLOCATED");
        return 0;
    }
    return 1;
}

int32_t case_present(const Intrinsic_call &call)
{
    const bool report = call.final_flag != 0;
    const Inode a = first_actual(call.reference);
    if (a == 0) {
        if (report) display_error_message(MC_ERROR, 3890, call.intrinsic->name);
        return 0;
    }
    if (NEXT(a) != 0) {
        if (report) display_error_message(MC_ERROR, 3871, call.intrinsic);
        return 0;
    }
    Inode v = a;
    if (tree_node(a)->ntype == N_KEYWORD_ARGUMENT) {
        const Stringptr k = keyword_of(a);
        if (!keyword_is(k, "A")) {
            if (report) display_error_message(MC_ERROR, 3872, k, call.intrinsic);
            return 0;
        }
        v = value_of(a);
        if (v == 0) return 0;
    }
    const Symbol *s = tree_node(v)->ntype == N_NAME ? symbol_of(v) : nullptr;
    if (s == nullptr) {
        if (report) display_error_message(MC_ERROR, 3893);
        return 0;
    }
    if (!(s->flags & ATTR_DUMMY)) {
        if (report) display_error_message(MC_ERROR, 3894, s->name);
        return 0;
    }
    if (!(s->flags & ATTR_OPTIONAL)) {
        if (report) display_error_message(MC_ERROR, 3895, s->name);
        return 0;
    }
    SET_TYPE_INFO(call.reference, uint32_t(default_logical), DT_LOGICAL, uint32_t(default_logical_kind), 0, 0);
    return 1;
}

int32_t case_is_contiguous(const Intrinsic_call &call)
{
    const Inode reference = call.reference;
    if (!get_actuals(reference, 1, is_contiguous_actuals, call.final_flag)) return 0;
    const Inode array = Inode(arg[IS_CONTIGUOUS_ARRAY]);
    if (tree_node(array)->rank == 0) {
        if (call.final_flag) display_error_message(MC_ERROR, 3914, "ARRAY", "IS_CONTIGUOUS");
        return 0;
    }
    SET_TYPE_INFO(reference, uint32_t(default_logical), DT_LOGICAL, 0, 0, 0);
    if (tree_node(array)->flags & NODE_FLAG_ALLOCATABLE) {
        if (call.mode == EXPR_CONSTANT) {
            not_in_constant_expression(array);
            return 0;
        }
        if (P_option == 0) fold_logical(reference, true);
        return 1;
    }
    int contiguous = 0;
    if (set_known_contiguous(array, &contiguous)) {
        fold_logical(reference, contiguous != 0);
        return 1;
    }
    if (call.mode == EXPR_CONSTANT) {
        not_in_constant_expression(array);
        return 0;
    }
    return 1;
}
