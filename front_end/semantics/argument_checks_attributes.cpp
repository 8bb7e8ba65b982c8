// The argument checks of procedure, POINTER and polymorphism
// correspondence; ALLOCATABLE dummies and coarray correspondence;
// non-pointer actuals for POINTER dummies and CONTIGUOUS pointers; the
// kinds of function actuals and the character lengths that must agree;
// known-disassociated actuals for OPTIONAL dummies and NULL() for dummies
// that are neither pointers nor allocatable.
//
// Each check reports its own message and answers for check_argument.  Most
// end the pair with their error; three go on after theirs: a dummy
// function and an actual function that differ in polymorphism (the
// pointer, allocatable and coindexed checks of that group are then not
// made), the TARGET extension for a POINTER dummy, and a deferred-length
// mismatch, which, like a known-null actual for an OPTIONAL dummy, passes
// the pair straight to the length type parameter check.
#include "semantics/argument_checks.h"

#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/operands.h"
#include "semantics/contiguity.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/program_units.h"
#include "symbols/symbols.h"

namespace {

constexpr uint8_t INTENT_IN = 1;
// The check a deferred-length mismatch and a known-null actual for an
// OPTIONAL dummy go on with: the length type parameters of POINTER and
// ALLOCATABLE dummies.
constexpr int32_t LENGTH_TYPE_PARAMETER_CHECK = 29;

Check_outcome go_on() { return {Check_answer::go_on, 0}; }
Check_outcome reject() { return {Check_answer::reject, 0}; }
Check_outcome resume_at(int32_t row) { return {Check_answer::resume, row}; }

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }
Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

bool actual_has(const Argument_pair &p, uint32_t node_flag) { return (tree_node(p.actual)->flags & node_flag) != 0; }
bool designates_procedure(const Argument_pair &p) { return actual_has(p, NODE_FLAG_PROCEDURE); }
bool pointer_actual(const Argument_pair &p) { return actual_has(p, NODE_FLAG_POINTER); }
bool allocatable_actual(const Argument_pair &p) { return actual_has(p, NODE_FLAG_ALLOCATABLE); }
bool coindexed_actual(const Argument_pair &p) { return actual_has(p, NODE_FLAG_COINDEXED); }

bool has_attr(const Symbol *s, uint32_t attr) { return (s->flags & attr) != 0; }
bool is_class(const Symbol *s) { return (s->eeflags & EEATTR_CLASS) != 0; }
bool procedure_dummy(const Symbol *d) { return d->sclass == S_PROCEDURE; }
bool variable_dummy(const Symbol *d) { return d->sclass == S_VARIABLE; }
bool character_dummy(const Symbol *d) { return d->type == DT_CHARACTER; }
bool pointer_or_allocatable(const Symbol *d) { return has_attr(d, ATTR_POINTER | ATTR_ALLOCATABLE); }
// The dummies of C_LOC, C_FUNLOC, C_F_POINTER and C_F_PROCPOINTER take
// actuals of any type, procedures of any kind among them.
bool any_type_dummy(const Symbol *d) { return (d->eeflags & (EEATTR_ANY_TYPE_ARG | EEATTR_ANY_TYPE_POINTER_ARG)) != 0; }

// A dummy procedure that is no procedure pointer, or a dummy variable
// that is neither a POINTER nor ALLOCATABLE.
bool plain_dummy(const Symbol *d)
{
    if (procedure_dummy(d)) return (d->eeflags & EEATTR_PROC_POINTER) == 0;
    return variable_dummy(d) && !pointer_or_allocatable(d);
}

// The procedure a procedure actual denotes; null for a NULL() without
// MOLD, which never gets this far.
Symbol *actual_function(const Argument_pair &p) { return function_symbol_from_tree(p.actual); }

// The actual's text for the messages that always show it: those given
// only for names, components and coindexed objects.
Stringptr text_of_actual(const Argument_pair &p)
{
    return p.actual_text != 0 ? p.actual_text : description_of(p.actual);
}

// The actual's text, or the empty text when it cannot be shown.
Stringptr text_or_empty(const Argument_pair &p) { return p.actual_text != 0 ? p.actual_text : mkstring(""); }

int32_t signed_corank(uint32_t corank) { return int32_t(int8_t(uint8_t(corank))); }

// ---------------------------------------------------------------------------
// POINTER, polymorphism and coindexed actuals.

// A dummy function with a POINTER result takes a pointer-valued function.
bool pointer_valued_function_expected(const Argument_pair &p)
{
    if (!designates_procedure(p) || !has_attr(p.dummy, ATTR_POINTER)) return true;
    const Symbol *f = actual_function(p);
    if (f == nullptr || has_attr(f, ATTR_POINTER)) return true;
    display_error_message(MC_ERROR, 4397, p.dummy, p.position, p.function_name);
    return false;
}

// A POINTER dummy that may be redefined takes a pointer; one with
// INTENT(IN) may take a TARGET, which the TARGET check judges.
bool pointer_expected(const Argument_pair &p)
{
    if (!has_attr(p.dummy, ATTR_POINTER) || p.dummy->intent == INTENT_IN) return true;
    if (designates_procedure(p) || pointer_actual(p)) return true;
    display_error_message(MC_ERROR, 3593, p.dummy->name, p.position, p.function_name);
    return false;
}

// 1 when the result polymorphism of a procedure actual differs from the
// dummy function's (reported), 0 when it agrees or is not compared.
bool function_polymorphism_differs(const Argument_pair &p)
{
    if (!designates_procedure(p) || p.actual_procedure == nullptr || any_type_dummy(p.dummy)) return false;
    const Symbol *f = actual_function(p);
    if (f == nullptr || is_class(f) == is_class(p.dummy)) return false;
    display_error_message(MC_ERROR, is_class(p.dummy) ? 4611 : 4612, p.dummy, p.position, p.function_name);
    return true;
}

bool pointer_class_agrees(const Argument_pair &p)
{
    if (!has_attr(p.dummy, ATTR_POINTER) || !pointer_actual(p) || designates_procedure(p)) return true;
    if ((node_is_polymorphic(p.actual) != 0) == is_class(p.dummy)) return true;
    display_error_message(MC_ERROR, is_class(p.dummy) ? 3594 : 3595, p.dummy->name, p.position, p.function_name);
    return false;
}

// Whether the actual is allocatable at all is the ALLOCATABLE check's
// business; this one compares polymorphism only.
bool allocatable_class_agrees(const Argument_pair &p)
{
    if (!has_attr(p.dummy, ATTR_ALLOCATABLE) || designates_procedure(p)) return true;
    if ((node_is_polymorphic(p.actual) != 0) == is_class(p.dummy)) return true;
    display_error_message(MC_ERROR, is_class(p.dummy) ? 4132 : 4133, p.dummy->name, p.position, p.function_name);
    return false;
}

bool polymorphic_coindexed_refused(const Argument_pair &p)
{
    if (!is_class(p.dummy) || !actual_has(p, NODE_FLAG_POLYMORPHIC) || !coindexed_actual(p)) return false;
    if (p.actual_text != 0)
        display_error_message(MC_ERROR, 5271, p.dummy, p.position, p.function_name, p.actual_text);
    else
        display_error_message(MC_ERROR, 5272, p.dummy, p.position, p.function_name);
    return true;
}

// A coindexed object whose type has an ALLOCATABLE ultimate component
// may only be passed by value or for INTENT(IN).
bool coindexed_with_allocatable_component_refused(const Argument_pair &p)
{
    if (!coindexed_actual(p)) return false;
    uint32_t type = tree_node(p.actual)->type;
    if (!is_derived_type_code(type)) return false;
    if ((p.dummy->eflags & EATTR_VALUE) || p.dummy->intent == INTENT_IN) return false;
    const Symbol *t = symptr_to_symbolptr(type);
    if (t->sclass != S_TYPE || !(t->dt.type_flags & TF_ALLOCATABLE_COMPONENT)) return false;
    if (p.actual_text != 0)
        display_error_message(MC_ERROR, 5273, p.actual_text, p.dummy, p.position, p.function_name);
    else
        display_error_message(MC_ERROR, 5274, p.dummy, p.position, p.function_name);
    return true;
}

// ---------------------------------------------------------------------------
// ALLOCATABLE dummies.

// NULL(MOLD) of an allocatable MOLD stands for an unallocated allocatable
// of the dummy's kind.
bool null_with_allocatable_mold(const Argument_pair &p)
{
    return allocatable_actual(p) && is_null_reference(p.actual);
}

// A whole allocatable variable: a name, a component or a coindexed object
// that is allocatable.  An element or section of an allocatable array,
// or a function with an ALLOCATABLE result, is not.
bool allocatable_variable(const Argument_pair &p)
{
    if (!allocatable_actual(p)) return false;
    uint32_t t = ntype_of(p.actual);
    return t == N_NAME || t == N_COMPONENT || t == N_COINDEXED;
}

Check_outcome allocatable_variable_dummy(const Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!allocatable_variable(p)) {
        display_error_message(MC_ERROR, 3596, d, p.position, p.function_name);
        return reject();
    }
    if (d->intent != INTENT_IN && coindexed_actual(p)) {
        if (p.actual_text != 0)
            display_error_message(MC_ERROR, 5223, d, p.position, p.function_name, p.actual_text);
        else
            display_error_message(MC_ERROR, 5224, d, p.position, p.function_name);
        return reject();
    }
    int32_t actual_corank = signed_corank(tree_node(p.actual)->corank);
    if (d->coai == nullptr) {
        if (actual_corank == 0) return go_on();
        display_error_message(MC_ERROR, 5225, d, p.position, p.function_name, text_of_actual(p));
        return reject();
    }
    if (actual_corank == 0) {
        if (p.actual_text != 0)
            display_error_message(MC_ERROR, 5226, d, p.position, p.function_name, p.actual_text);
        else
            display_error_message(MC_ERROR, 5227, d, p.position, p.function_name);
        return reject();
    }
    int32_t dummy_corank = signed_corank(d->coai->corank);
    if (dummy_corank != actual_corank) {
        display_error_message(MC_ERROR, 5228, d, p.position, p.function_name, dummy_corank, text_of_actual(p),
                              actual_corank);
        return reject();
    }
    return go_on();
}

// ---------------------------------------------------------------------------
// A non-pointer actual for a POINTER dummy.

bool walks_to_base(uint32_t t)
{
    return t == N_COMPONENT || t == N_ARELM || t == N_SECTION || t == N_SUBSTRING || t == N_COINDEXED;
}

// The name or other node a designator is made from: the first daughters
// of components, elements, sections, substrings and coindexed objects.
Inode designator_base(Inode n)
{
    while (walks_to_base(ntype_of(n))) {
        Inode d = first_daughter(n);
        if (d == 0) break;
        n = d;
    }
    return n;
}

// The component a component reference selects, under the subscripts and
// substring range of its component part (s%c(1)(2:3) selects c).
Inode selected_component(Inode reference)
{
    Inode base = first_daughter(reference);
    Inode part = base != 0 ? NEXT(base) : 0;
    if (part != 0 && ntype_of(part) == N_SUBSTRING) part = first_daughter(part);
    if (part != 0 && (ntype_of(part) == N_ARELM || ntype_of(part) == N_SECTION)) part = first_daughter(part);
    return part;
}

// A pointer component selected on the way down from the top of the
// actual, through its component references only.
bool selects_pointer_component(Inode m)
{
    while (m != 0 && ntype_of(m) == N_COMPONENT) {
        Inode c = selected_component(m);
        if (c != 0 && ntype_of(c) == N_COMPONENT_NAME) {
            const Symbol *s = symptr_to_symbolptr(SYMPTR(c));
            if (has_attr(s, ATTR_POINTER) || (s->eeflags & EEATTR_PROC_POINTER)) return true;
        }
        m = first_daughter(m);
    }
    return false;
}

// Whether the actual has the TARGET attribute: its base name is a TARGET
// or a POINTER, or it selects a pointer component.
bool actual_is_target(const Argument_pair &p)
{
    Inode base = designator_base(p.actual);
    if (ntype_of(base) != N_NAME) return false;
    const Symbol *s = symptr_to_symbolptr(SYMPTR(base));
    if (has_attr(s, ATTR_TARGET | ATTR_POINTER)) return true;
    return selects_pointer_component(p.actual);
}

// ---------------------------------------------------------------------------
// Character lengths.

// A CHARACTER dummy function against the actual function's length.
Check_outcome character_function_length(const Argument_pair &p)
{
    const int64_t a = p.actual_length, d = p.dummy_length;
    const Symbol *dummy = p.dummy;
    if (a >= 0 && d >= 0 && a != d) {
        display_error_message(MC_ERROR, 4967, a, d, dummy, p.position, p.function_name);
        return reject();
    }
    if (a <= LEN_NONE && d >= 0) {
        display_error_message(MC_ERROR, 4968, dummy, p.position, p.function_name, d);
        return reject();
    }
    if (a >= 0 && d <= LEN_NONE && dummy->pkind != PK_DUMMY) {
        display_error_message(MC_ERROR, 4969, dummy, p.position, p.function_name, a);
        return reject();
    }
    if (a <= LEN_NONE && d == LEN_ASSUMED) {
        display_error_message(MC_ERROR, 4970, dummy, p.position, p.function_name);
        return reject();
    }
    return go_on();
}

bool assumed_shape_dummy(const Symbol *d)
{
    return d->ai != nullptr && (d->ai->shape_kind == SHAPE_ASSUMED || d->ai->shape_kind == SHAPE_ASSUMED_VARIABLE);
}

// A deferred-length dummy that is ALLOCATABLE, or gets a pointer, takes
// only a deferred-length actual.
bool deferred_length_dummy_refused(const Argument_pair &p)
{
    const Symbol *d = p.dummy;
    const int64_t a = p.actual_length;
    if (!character_dummy(d) || d->len != LEN_DEFERRED || a == LEN_DEFERRED) return false;
    if (!has_attr(d, ATTR_ALLOCATABLE) && !pointer_actual(p)) return false;
    Stringptr text = text_or_empty(p);
    if (a >= 0)
        display_error_message(MC_ERROR, 4562, d, p.position, p.function_name, text, a);
    else if (a == LEN_ASSUMED)
        display_error_message(MC_ERROR, 4563, d, p.position, p.function_name, text);
    else
        display_error_message(MC_ERROR, 4564, d, p.position, p.function_name, text);
    return true;
}

// A POINTER or ALLOCATABLE dummy of a length that is not deferred does
// not take a deferred-length actual.
bool deferred_length_actual_refused(const Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!pointer_or_allocatable(d) || !character_dummy(d)) return false;
    if (d->len == LEN_DEFERRED || p.actual_length != LEN_DEFERRED) return false;
    Stringptr text = text_or_empty(p);
    if (d->len >= 0)
        display_error_message(MC_ERROR, 4565, d, p.position, p.function_name, int64_t(d->len), text);
    else if (d->len == LEN_ASSUMED)
        display_error_message(MC_ERROR, 4566, d, p.position, p.function_name, text);
    else
        display_error_message(MC_ERROR, 4567, d, p.position, p.function_name, text);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The checks.

Check_outcome check_procedure_expected(Argument_pair &p)
{
    bool procedure = designates_procedure(p);
    if (procedure_dummy(p.dummy) && !procedure) {
        display_error_message(MC_ERROR, 3591, p.dummy->name, p.position, p.function_name);
        return reject();
    }
    if (!procedure_dummy(p.dummy) && procedure) {
        display_error_message(MC_ERROR, 3592, p.dummy->name, p.position, p.function_name);
        return reject();
    }
    return go_on();
}

// A difference in result polymorphism is reported and the pair goes on
// to the ALLOCATABLE check; the pointer, allocatable and coindexed
// comparisons after it are not made for that pair.
Check_outcome check_pointer_and_polymorphic(Argument_pair &p)
{
    if (!pointer_valued_function_expected(p) || !pointer_expected(p)) return reject();
    if (function_polymorphism_differs(p)) return go_on();
    if (!pointer_class_agrees(p) || !allocatable_class_agrees(p)) return reject();
    if (polymorphic_coindexed_refused(p) || coindexed_with_allocatable_component_refused(p)) return reject();
    return go_on();
}

Check_outcome check_allocatable_dummy(Argument_pair &p)
{
    if (!has_attr(p.dummy, ATTR_ALLOCATABLE) || null_with_allocatable_mold(p)) return go_on();
    if (variable_dummy(p.dummy)) return allocatable_variable_dummy(p);
    if (procedure_dummy(p.dummy)) {
        const Symbol *f = actual_function(p);
        if (f != nullptr && !has_attr(f, ATTR_ALLOCATABLE)) {
            display_error_message(MC_ERROR, 3597, p.dummy, p.position, p.function_name);
            return reject();
        }
    }
    return go_on();
}

// Only an INTENT(IN) POINTER dummy gets a non-pointer this far.  A TARGET
// is taken, as an extension; anything else is refused.
Check_outcome check_pointer_dummy_target(Argument_pair &p)
{
    if (!has_attr(p.dummy, ATTR_POINTER) || designates_procedure(p) || pointer_actual(p)) return go_on();
    if (!actual_is_target(p)) {
        display_error_message(MC_ERROR, 3593, p.dummy->name, p.position, p.function_name);
        return reject();
    }
    if (p.actual_text != 0)
        display_error_message(MC_EXTENSION_F2008, 4926, p.dummy, p.position, p.function_name, p.actual_text);
    else
        display_error_message(MC_EXTENSION_F2008, 4925, p.dummy, p.position, p.function_name);
    return go_on();
}

Check_outcome check_contiguous_pointer_dummy(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!variable_dummy(d) || !has_attr(d, ATTR_POINTER) || d->ai == nullptr || !(d->eeflags & EEATTR_CONTIGUOUS))
        return go_on();
    if (is_simply_contiguous(p.actual)) return go_on();
    if (p.actual_text != 0)
        display_error_message(MC_ERROR, 5213, d, p.position, p.function_name, p.actual_text);
    else
        display_error_message(MC_ERROR, 5214, d, p.position, p.function_name);
    return reject();
}

// A dummy function without a POINTER or ALLOCATABLE result takes neither
// kind of function.  The POINTER result is asked of the function the
// actual denotes, the ALLOCATABLE one of its base symbol, which a
// reference to a function returning a procedure pointer does not have.
Check_outcome check_function_actual_kinds(Argument_pair &p)
{
    if (!designates_procedure(p) || any_type_dummy(p.dummy)) return go_on();
    const Symbol *d = p.dummy;
    if (!has_attr(d, ATTR_POINTER)) {
        const Symbol *f = actual_function(p);
        if (f != nullptr && has_attr(f, ATTR_POINTER)) {
            if (p.actual_text != 0)
                display_error_message(MC_ERROR, 4796, d, p.position, p.function_name, p.actual_text);
            else
                display_error_message(MC_ERROR, 4798, d, p.position, p.function_name);
            return reject();
        }
    }
    if (!has_attr(d, ATTR_ALLOCATABLE) && p.base != nullptr && has_attr(p.base, ATTR_ALLOCATABLE)) {
        if (p.actual_text != 0)
            display_error_message(MC_ERROR, 4797, d, p.position, p.function_name, p.actual_text);
        else
            display_error_message(MC_ERROR, 4799, d, p.position, p.function_name);
        return reject();
    }
    return go_on();
}

// The lengths of CHARACTER dummy functions, of assumed-shape CHARACTER
// arrays and of POINTER or ALLOCATABLE CHARACTER dummies.  The last two
// compare the dummy's declared LEN, so a length given by an expression
// is not compared there even when it is constant.
Check_outcome check_function_and_data_lengths(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (procedure_dummy(d) && character_dummy(d)) {
        Check_outcome o = character_function_length(p);
        if (o.answer != Check_answer::go_on) return o;
    }
    const int64_t a = p.actual_length;
    if (character_dummy(d) && assumed_shape_dummy(d) && a >= 0 && d->len >= 0 && a != d->len) {
        display_error_message(MC_ERROR, 4263, a, int64_t(d->len), d, p.position, p.function_name);
        return reject();
    }
    if (pointer_or_allocatable(d) && character_dummy(d) && d->len >= 0 && a >= 0 && a != d->len) {
        display_error_message(MC_ERROR, 3598, d->name, p.position, p.function_name);
        return reject();
    }
    return go_on();
}

// A deferred-length mismatch is an error, yet the pair goes on with the
// length type parameter check and may still be accepted there; the
// checks between (known-null actuals, definability, DO variables,
// purity, dummy procedures) are not made for it.
Check_outcome check_deferred_length(Argument_pair &p)
{
    if (deferred_length_dummy_refused(p) || deferred_length_actual_refused(p))
        return resume_at(LENGTH_TYPE_PARAMETER_CHECK);
    return go_on();
}

// A disassociated pointer or unallocated allocatable known as such
// stands for an absent OPTIONAL argument, as an extension; the checks of
// known-null actuals, definability and purity then do not apply.
Check_outcome check_disassociated_for_optional(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!known_absent_value(p.actual) || !has_attr(d, ATTR_OPTIONAL) || !plain_dummy(d)) return go_on();
    const bool pointer = pointer_actual(p);
    if (p.actual_text != 0)
        display_error_message(MC_EXTENSION_F2008, pointer ? 4916 : 4918, p.actual_text, d, p.position,
                              p.function_name);
    else
        display_error_message(MC_EXTENSION_F2008, pointer ? 4917 : 4919, d, p.position, p.function_name);
    return resume_at(LENGTH_TYPE_PARAMETER_CHECK);
}

Check_outcome check_null_for_non_pointer(Argument_pair &p)
{
    if (!(pointer_actual(p) || allocatable_actual(p)) || !is_null_reference(p.actual) || !plain_dummy(p.dummy))
        return go_on();
    display_error_message(MC_ERROR, 3599, p.dummy->name, p.position, p.function_name);
    return reject();
}
