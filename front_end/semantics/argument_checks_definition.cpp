// The argument checks of the definition of an actual through its dummy:
// known-disassociated and known-unallocated actuals for plain dummies,
// definability for INTENT(OUT) and INTENT(INOUT), active DO variables,
// the purity of defining the actual, impure finalisation through an
// INTENT(OUT) dummy, and pointer function references for INTENT(OUT) and
// INTENT(INOUT) (the last check of all, which accepts the pair); and the
// checks of actuals that are not simply contiguous or are coindexed:
// ASYNCHRONOUS and VOLATILE dummies, POINTER dummies and types with
// ultimate pointer components.
//
// The purity checks read the program-unit stack: an empty stack is a
// unit that is not pure, so without thread_safe they call nothing.  The
// impure-finalisation check hands the actual itself to
// check_type_for_final_purity; the actual's parent is the reference, which
// is neither an assignment nor a DEALLOCATE, so nothing is reported there
// for it: the check stands as the rule is written.
#include "semantics/argument_checks.h"

#include "semantics/argument_check_support.h"

#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/contiguity.h"
#include "semantics/definability.h"
#include "semantics/designators.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"
#include "semantics/purity.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"

namespace {

// The check a pair goes on with once its definition has been checked for
// purity: the length type parameters of POINTER and ALLOCATABLE dummies.
constexpr int32_t LENGTH_TYPE_PARAMETER_ROW = 29;

constexpr uint8_t INTENT_OUT = 2, INTENT_INOUT = 3;

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }
uint32_t flags_of(Inode n) { return tree_node(n)->flags; }
Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}
Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(SYMPTR(n)); }

bool is_variable_dummy(const Symbol *d) { return d->sclass == S_VARIABLE; }
bool has_pointer(const Symbol *d) { return (d->flags & ATTR_POINTER) != 0; }
bool defines_actual(const Symbol *d) { return d->intent == INTENT_OUT || d->intent == INTENT_INOUT; }
const char *intent_text(const Symbol *d) { return d->intent == INTENT_OUT ? "OUT" : "INOUT"; }

// The unit on top of the program-unit stack is a pure procedure.
bool current_unit_is_pure() { return sp >= 0 && ispure[sp] == 1; }

bool is_function_reference(Inode n)
{
    uint32_t t = ntype_of(n);
    return t == N_FUNCTION_REFERENCE || t == N_FUNCTION_REFERENCE_2;
}

// An actual known to be a disassociated pointer or an unallocated
// allocatable: a pointer or allocatable that is constant, a component of a
// constant, or a reference to NULL.
bool is_known_null(Inode a)
{
    if (!(flags_of(a) & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE))) return false;
    if (flags_of(a) & NODE_FLAG_CONSTANT) return true;
    if (ntype_of(a) == N_COMPONENT) {
        Inode base = first_daughter(a);
        if (base != 0 && (flags_of(base) & NODE_FLAG_CONSTANT)) return true;
    }
    return is_null_function_reference(a);
}

// The procedure that owns the dummy has the ELEMENTAL attribute.  A dummy
// that belongs to no scope has no owner.
bool owner_is_elemental(const Symbol *d)
{
    if (d->scope_id == 0) return false;
    const Symbol *owner = get_scope(d->scope_id)->own_symbol;
    return owner != nullptr && (owner->eflags & EATTR_ELEMENTAL);
}

// An ELEMENTAL procedure may be given an array with a vector subscript
// for a dummy it defines.
bool elemental_exception(const Argument_pair &p)
{
    return is_mapped_array(p.actual) && owner_is_elemental(p.dummy);
}

// The dummy's own attribute, as the contiguity and coindexed messages
// name it.
const char *async_or_volatile_text(const Symbol *s)
{
    return (s->eeflags & EEATTR_ASYNCHRONOUS) ? "ASYNCHRONOUS" : "VOLATILE";
}
bool async_or_volatile(const Symbol *s) { return (s->eeflags & (EEATTR_ASYNCHRONOUS | EEATTR_VOLATILE)) != 0; }
bool has_value(const Symbol *s) { return (s->eflags & EATTR_VALUE) != 0; }
bool coindexed(Inode a) { return (flags_of(a) & NODE_FLAG_COINDEXED) != 0; }

} // namespace

// ---------------------------------------------------------------------------
// Known-disassociated and known-unallocated actuals for plain dummies.

Check_outcome check_disassociated_or_unallocated(Argument_pair &p)
{
    if (!is_known_null(p.actual) || !is_plain_dummy(p.dummy)) return check_go_on();
    bool pointer = (flags_of(p.actual) & NODE_FLAG_POINTER) != 0;
    if (p.actual_text != 0)
        display_error_message(MC_ERROR, pointer ? 3600 : 3601, p.actual_text, p.dummy, p.position, p.function_name);
    else
        display_error_message(MC_ERROR, pointer ? 3602 : 3603, p.dummy, p.position, p.function_name);
    return check_reject();
}

// ---------------------------------------------------------------------------
// Definability for INTENT(OUT) and INTENT(INOUT).

Check_outcome check_definability_for_intent(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!defines_actual(d)) return check_go_on();
    const char *why = nullptr;
    if (d->sclass == S_PROCEDURE && (d->eeflags & EEATTR_PROC_POINTER)) {
        if (node_is_writable(p.actual, &why, 1)) return check_go_on();
        display_error_message(MC_ERROR, 3604, d->name, p.position, p.function_name, why);
        return check_reject();
    }
    if (!is_variable_dummy(d)) return check_go_on();
    // Context 1 asks of a pointer itself; context 2 lets an INTENT(INOUT)
    // dummy be given an object of LOCK_TYPE or EVENT_TYPE.
    int context = has_pointer(d) ? 1 : d->intent == INTENT_OUT ? 0 : 2;
    if (node_is_writable(p.actual, &why, context) || elemental_exception(p)) return check_go_on();
    if (has_pointer(d)) display_error_message(MC_ERROR, 3604, d->name, p.position, p.function_name, why);
    else display_error_message(MC_ERROR, 3605, d->name, p.position, p.function_name, intent_text(d), why);
    return check_reject();
}

// ---------------------------------------------------------------------------
// An active DO variable for an INTENT(OUT) dummy.

Check_outcome check_active_do_variable(Argument_pair &p)
{
    if (!is_variable_dummy(p.dummy) || p.dummy->intent != INTENT_OUT || ntype_of(p.actual) != N_NAME)
        return check_go_on();
    Symptr v = SYMPTR(p.actual);
    for (int32_t k = 0; k < do_level; ++k) {
        const Do_loop &loop = doloop[k];
        bool active = false;
        if (loop.n_concurrent != 0) {
            for (int32_t i = 0; i < loop.n_concurrent && !active; ++i) active = loop.concurrent_indices[i] == v;
        } else {
            active = loop.variable == v;
        }
        if (active) {
            display_error_message(MC_ERROR, 4260, v, p.dummy, p.position, p.function_name);
            return check_reject();
        }
    }
    return check_go_on();
}

// ---------------------------------------------------------------------------
// The purity of defining the actual.  Once the definition has been
// checked, whatever was reported, the pair goes on with the length type
// parameters: the dummy-procedure and sequence-association checks are not
// made.

Check_outcome check_purity_in_pure_unit(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!is_variable_dummy(d)) return check_go_on();
    if (defines_actual(d) && (current_unit_is_pure() || thread_safe)) {
        check_pure_variable(p.actual, d->intent == INTENT_OUT ? 3837 : 3838);
        return check_resume_at(LENGTH_TYPE_PARAMETER_ROW);
    }
    if (has_pointer(d) && current_unit_is_pure()) {
        check_pure_variable(p.actual, 3839);
        return check_resume_at(LENGTH_TYPE_PARAMETER_ROW);
    }
    return check_go_on();
}

// ---------------------------------------------------------------------------
// ASYNCHRONOUS and VOLATILE dummies: an actual that is not simply
// contiguous would be passed as a copy.

namespace {

bool is_section(Inode n) { return ntype_of(n) == N_SECTION || ntype_of(n) == N_AM; }

// A section, or an array-valued component reference whose base is an
// array or whose selected part is a section.
bool is_array_section(Inode a)
{
    if (is_section(a)) return true;
    if (ntype_of(a) != N_COMPONENT || tree_node(a)->rank == 0) return false;
    Inode base = first_daughter(a);
    if (base == 0) return false;
    Inode part = NEXT(base);
    return tree_node(base)->rank != 0 || (part != 0 && is_section(part));
}

bool assumed_shape_or_rank(uint8_t k)
{
    return k == SHAPE_ASSUMED || k == SHAPE_ASSUMED_VARIABLE || k == SHAPE_ASSUMED_RANK;
}

} // namespace

Check_outcome check_asynchronous_volatile(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!is_variable_dummy(d) || d->ai == nullptr || !async_or_volatile(d) || has_value(d)) return check_go_on();
    uint8_t shape = d->ai->shape_kind;
    bool contiguous = (d->eeflags & EEATTR_CONTIGUOUS) != 0;
    bool needs_contiguous =
        shape == SHAPE_ASSUMED || shape == SHAPE_ASSUMED_VARIABLE || shape == SHAPE_DEFERRED || shape == SHAPE_ASSUMED_RANK;
    if (needs_contiguous && !contiguous) return check_go_on();

    const char *q = object_is_async_or_volatile(p.actual);
    if (q == nullptr || is_simply_contiguous(p.actual)) return check_go_on();
    const char *own = async_or_volatile_text(d);
    Inode a = p.actual;
    Stringptr text = p.actual_text;
    if (flags_of(a) & NODE_FLAG_POINTER) {
        int number = contiguous ? (text ? 4461 : 4462) : (text ? 4463 : 4464);
        if (text) display_error_message(MC_ERROR, number, q, text, d, p.position, p.function_name, own);
        else display_error_message(MC_ERROR, number, q, d, p.position, p.function_name, own);
    } else if (is_assumed_shape_array(a)) {
        int number = assumed_shape_or_rank(shape) ? 4465 : 4467;
        display_error_message(MC_ERROR, number, q, SYMPTR(a), d, p.position, p.function_name, own);
    } else if (is_array_section(a)) {
        int number = assumed_shape_or_rank(shape) ? (text ? 4468 : 4469) : (text ? 4470 : 4471);
        if (text) display_error_message(MC_ERROR, number, q, text, d, p.position, p.function_name, own);
        else display_error_message(MC_ERROR, number, q, d, p.position, p.function_name, own);
    } else if (tree_node(a)->rank == RANK_ASSUMED) {
        // The rank checks pass an assumed-rank actual only to an
        // assumed-rank dummy (or to the argument of C_LOC).
        if (shape != SHAPE_ASSUMED_RANK) Panic("Not assumed-rank?");
        display_error_message(MC_ERROR, 4466, q, SYMPTR(a), d, p.position, p.function_name, own);
    } else {
        return check_go_on();
    }
    return check_reject();
}

// ---------------------------------------------------------------------------
// Coindexed actuals: for an ASYNCHRONOUS or VOLATILE dummy, for a POINTER
// dummy (reported, and checking goes on), and of a type with an ultimate
// pointer component.

namespace {

// The named object of a coindexed designator, through its components'
// bases; null when a component on the way is a pointer (the object lies
// on no other image) or the designator ends in no name.
Symbol *coindexed_base(Inode a)
{
    Inode n = a;
    for (;;) {
        uint32_t t = ntype_of(n);
        if (t == N_NAME) return leaf_symbol(n);
        if (t == N_COMPONENT) {
            Inode base = first_daughter(n);
            if (base == 0) return nullptr;
            Inode part = NEXT(base);
            while (part != 0 && ntype_of(part) != N_COMPONENT_NAME) part = first_daughter(part);
            if (part != 0 && (flags_of(part) & NODE_FLAG_POINTER)) return nullptr;
            n = base;
            continue;
        }
        n = first_daughter(n);
        if (n == 0) return nullptr;
    }
}

} // namespace

Check_outcome check_coindexed_actual(Argument_pair &p)
{
    if (!coindexed(p.actual)) return check_go_on();
    const Symbol *d = p.dummy;
    Stringptr text = p.actual_text;
    if (async_or_volatile(d) && !has_value(d)) {
        Symbol *base = coindexed_base(p.actual);
        if (base != nullptr && async_or_volatile(base)) {
            const char *own = async_or_volatile_text(d), *theirs = async_or_volatile_text(base);
            if (text) display_error_message(MC_ERROR, 5251, d, p.position, p.function_name, own, text, theirs);
            else display_error_message(MC_ERROR, 5252, d, p.position, p.function_name, own, base, theirs);
            return check_reject();
        }
    }
    // Reported as an error, but the checks of the pair go on.
    if (has_pointer(d)) {
        if (text) display_error_message(MC_ERROR, 5253, d, p.position, p.function_name, text);
        else display_error_message(MC_ERROR, 5254, d, p.position, p.function_name);
    }
    Symbol *type = derived_type_of(tree_node(p.actual)->type);
    if (type != nullptr) {
        if (Symbol *c = ultimate_pointer_component(type)) {
            if (text) display_error_message(MC_ERROR, 5231, text, d, p.position, p.function_name, type, c);
            else display_error_message(MC_ERROR, 5232, d, p.position, p.function_name, type, c);
            return check_reject();
        }
    }
    return check_go_on();
}

// ---------------------------------------------------------------------------
// Impure finalisation through an INTENT(OUT) dummy in a pure unit.  The
// finalisation check's messages do not decide the pair.

Check_outcome check_impure_finalisation_intent_out(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!current_unit_is_pure() || !is_variable_dummy(d) || d->intent != INTENT_OUT || has_pointer(d))
        return check_go_on();
    if (derived_type_of(d->type) == nullptr) return check_go_on();
    Symbol *type = derived_type_of(tree_node(p.actual)->type);
    if (type == nullptr) return check_go_on();
    uint32_t r = tree_node(p.actual)->rank;
    uint32_t ranks = type->dt.impure_final_ranks;
    if ((ranks & (1u << (r % 32))) || (ranks & 1u)) check_type_for_final_purity(p.dummy, nullptr, type, pus[sp], p.actual);
    return check_go_on();
}

// ---------------------------------------------------------------------------
// A reference to a function with a pointer result (the definability check
// let no other function reference through) for INTENT(OUT) or
// INTENT(INOUT): an extension, and the pair is accepted.

Check_outcome check_pointer_function_for_intent(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!is_variable_dummy(d) || !defines_actual(d) || !is_function_reference(p.actual)) return check_go_on();
    if (p.actual_text != 0)
        display_error_message(MC_EXTENSION_F2008, 5519, intent_text(d), d, p.position, p.function_name, p.actual_text);
    else
        display_error_message(MC_EXTENSION_F2008, 5520, intent_text(d), d, p.position, p.function_name);
    return check_accept();
}
