// The argument checks of one actual/dummy pair that look at what the actual
// is before its shape and attributes are judged: a coindexed actual whose
// type holds a polymorphic ALLOCATABLE subobject, assumed-type actuals and
// the argumentless NULL() (which takes its dummy's characteristics here),
// alternate returns, a plain procedure for a procedure-pointer dummy, a
// Hollerith constant for CLASS(*); then the data type and kind of the
// actual against the dummy's, and a scalar CHARACTER actual shorter than
// its dummy.
#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "semantics/argument_check_support.h"
#include "semantics/argument_checks.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/procedure_comparisons.h"
#include "semantics/type_compatibility.h"
#include "semantics/type_texts.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"

namespace {

Tree_node *actual_node(const Argument_pair &p) { return tree_node(p.actual); }

// A variable or procedure, not a label.
bool is_entity(const Symbol *d) { return d->sclass >= S_NAME; }

bool has_array_information(const Symbol *d) { return is_entity(d) && d->ai != nullptr; }

// A derived-type dummy whose LEN word is a length-parameter handle (not
// the unanalysed parameter list that a pending KIND word announces).
bool has_len_param_handle(const Symbol *d)
{
    return type_is_derived(d->type) && d->len != 0 && d->kind != KIND_PARAMS_PENDING;
}

Symbol *type_record(uint32_t type)
{
    Symbol *t = derived_type_of(type);
    return t != nullptr ? t : symptr_to_symbolptr(type);
}

// ---------------------------------------------------------------------------
// The argumentless NULL().

// The first LEN parameter of the dummy's type, in the order of the type's
// parameter list, whose value in the dummy's handle is assumed; the type
// itself when the list names none (a handle that does not match its type).
Symbol *first_assumed_len_param(const Symbol *d)
{
    Symbol *type = type_record(d->type);
    Len_param_ptr h = Len_param_ptr(uint32_t(d->len));
    int32_t count = number_of_len_params(h);
    int32_t n = 0;
    for (Symbol_cell *c = type->dt.type_params; c != nullptr && n < count; c = c->next) {
        if (c->sym->tparam.param_kind != TP_LEN) continue;
        ++n;
        if (get_len_param(h, n).code == LEN_ASSUMED) return c->sym;
    }
    return type;
}

// The dummy's type, kind, length and rank become the NULL()'s own; a
// dummy procedure makes it designate a procedure.  The shape is left.
void give_null_the_dummy_characteristics(Argument_pair &p)
{
    Tree_node *a = actual_node(p);
    const Symbol *d = p.dummy;
    a->cdtype = d->cdtype;
    a->type = d->type;
    a->kind = uint32_t(d->kind);
    a->length = uint32_t(d->len);
    a->rank = has_array_information(d) ? d->ai->rank : 0;
    if (d->sclass == S_PROCEDURE) a->flags |= NODE_FLAG_PROCEDURE;
}

// A NULL() that the dummy cannot take whatever its attributes: one of
// assumed length, of assumed LEN parameters, or of assumed rank.
bool null_refused_by_dummy_form(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (d->type == DT_CHARACTER && d->len == LEN_ASSUMED) {
        display_error_message(MC_ERROR, 3576);
        return true;
    }
    if (has_len_param_handle(d) && has_an_assumed_len_type_param(Len_param_ptr(uint32_t(d->len)))) {
        display_error_message(MC_ERROR, 5479, d, p.position, p.function_name, d, first_assumed_len_param(d));
        return true;
    }
    if (has_array_information(d) && d->ai->shape_kind == SHAPE_ASSUMED_RANK) {
        display_error_message(MC_ERROR, 5642, d, p.position, p.function_name, d);
        return true;
    }
    return false;
}

// Whether the NULL() is a constant, with its length word.  A CHARACTER
// dummy of deferred length, or of a length not known here, leaves a
// length that is no constant.  A derived-type dummy keeps its
// length-parameter handle as it stands: the character codes say nothing
// about a handle, and the NULL() is a constant only when every LEN
// parameter the handle names is.  The flag is cleared where the NULL()
// is no constant, so the node says the same whatever its evaluation left.
void set_null_length(Argument_pair &p)
{
    Tree_node *a = actual_node(p);
    const Symbol *d = p.dummy;
    bool constant = true;
    if (d->type == DT_CHARACTER) {
        if (d->len == LEN_DEFERRED) {
            a->length = uint32_t(int32_t(LEN_DEFERRED));
            constant = false;
        } else if (d->len <= LEN_NONE) {
            a->length = uint32_t(int32_t(LEN_NONE));
            constant = false;
        }
    } else if (has_len_param_handle(d)) {
        constant = constant_len_params(Len_param_ptr(uint32_t(d->len))) != 0;
    }
    if (constant) a->flags |= NODE_FLAG_CONSTANT;
    else a->flags &= ~NODE_FLAG_CONSTANT;
}

// What the dummy makes of the NULL(): a plain dummy takes none (an
// OPTIONAL one takes it as absent, with a warning); an ALLOCATABLE one
// takes it as unallocated; a POINTER or procedure pointer as
// disassociated.
Check_outcome null_for_dummy(Argument_pair &p)
{
    Symbol *d = p.dummy;
    if (is_plain_dummy(d)) {
        if (d->flags & ATTR_OPTIONAL) {
            display_error_message(MC_EXTENSION_F2008, 4916, description_of(p.actual), d, p.position,
                                  p.function_name);
            return check_accept();
        }
        display_error_message(MC_ERROR, 3599, d->name, p.position, p.function_name);
        return check_reject();
    }
    if (d->sclass == S_VARIABLE && (d->flags & ATTR_ALLOCATABLE)) {
        Tree_node *a = actual_node(p);
        a->flags &= ~NODE_FLAG_POINTER;
        a->flags |= NODE_FLAG_ALLOCATABLE;
    }
    return check_accept();
}

Check_outcome associate_argumentless_null(Argument_pair &p)
{
    give_null_the_dummy_characteristics(p);
    if (null_refused_by_dummy_form(p)) return check_reject();
    set_null_length(p);
    return null_for_dummy(p);
}

// ---------------------------------------------------------------------------
// Data type and kind.

// The dummy takes an actual of any type: an argument of C_LOC or
// C_FUNLOC, or the pointer argument of C_F_POINTER or C_F_PROCPOINTER.
bool takes_any_type(const Symbol *d)
{
    if (d->eeflags & EEATTR_C_ADDRESS_ARGUMENT) return true;
    return (d->eeflags & EEATTR_FPTR_ARGUMENT) && ((d->flags & ATTR_POINTER) || is_procedure_pointer(d));
}

// An ALLOCATABLE dummy, and a POINTER dummy that is to be associated with
// the actual's pointer, need the actual's declared type to be theirs.  An
// INTENT(IN) POINTER dummy given a non-pointer takes the actual as a
// target, which asks only for type compatibility.
bool strict_type_rule(const Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (d->flags & ATTR_ALLOCATABLE) return true;
    if (!(d->flags & ATTR_POINTER)) return false;
    return !(d->intent == 1 && !(actual_flags(p) & NODE_FLAG_POINTER));
}

bool types_disagree_strictly(const Argument_pair &p)
{
    const Symbol *d = p.dummy;
    const Tree_node *a = actual_node(p);
    if (is_unlimited_polymorphic(d)) return a->type != DT_CLASS_STAR;
    if (a->type == DT_CLASS_STAR) return d->type != DT_CLASS_STAR;
    return !same_type_and_params(d->type, uint32_t(d->kind), 0, a->type, a->kind, 0);
}

bool types_disagree(const Argument_pair &p)
{
    if (actual_designates_procedure(p))
        return p.actual_procedure != nullptr && wrong_proc_data_type(p.dummy, p.actual_procedure);
    if (strict_type_rule(p)) return types_disagree_strictly(p);
    return !sym_is_type_compatible_with_node(p.dummy, p.actual, 1);
}

// The texts of the actual's type and of the dummy's.  Two derived types
// of one name (from different scopes) read the same: they are then shown
// with the scopes that declare them.
void type_texts(const Argument_pair &p, const char **actual_text, const char **dummy_text)
{
    const Symbol *d = p.dummy;
    const bool derived = type_is_derived(d->type);
    *actual_text = describe_type_and_kind_of_node(p.actual);
    *dummy_text = derived ? describe_type_and_type_params(d->type, uint32_t(d->kind), uint32_t(d->len))
                          : describe_type_kind(d->type, d->kind, int32_t(d->cdtype));
    if (!derived || std::strcmp(*actual_text, *dummy_text) != 0) return;
    *actual_text = strptr_to_charp(describe_qualified_type_and_kind_of_node(p.actual));
    *dummy_text = describe_derived_type(type_record(d->type), uint32_t(d->kind), uint32_t(d->len), 1);
}

} // namespace

// ---------------------------------------------------------------------------

Check_outcome check_coindexed_polymorphic_subcomponent(Argument_pair &p)
{
    const Tree_node *a = actual_node(p);
    if (!type_is_derived(a->type) || !(a->flags & NODE_FLAG_COINDEXED)) return check_go_on();
    Symbol *type = derived_type_of(a->type);
    if (type == nullptr || !(type->dt.type_flags & TF_ALLOCATABLE_COMPONENT)) return check_go_on();
    Symbol *component = has_a_polymorphic_allocatable_component(type);
    if (component == nullptr) return check_go_on();
    if (p.actual_text != 0)
        display_error_message(MC_ERROR, 5693, p.dummy, p.position, p.function_name, p.actual_text, type,
                              component);
    else
        display_error_message(MC_ERROR, 5694, p.dummy, p.position, p.function_name, type, component);
    return check_reject();
}

// An actual of the assumed type: a TYPE(*) variable passed on, which only
// a TYPE(*) dummy takes, or the argumentless NULL(), which ends the
// checks of its pair here.  A CLASS(*) actual (polymorphic), a procedure,
// and any other function reference of that type are for the later checks.
Check_outcome check_assumed_type_or_null(Argument_pair &p)
{
    const Tree_node *a = actual_node(p);
    if (a->type != DT_CLASS_STAR) return check_go_on();
    if ((a->flags & NODE_FLAG_PROCEDURE) || node_is_polymorphic(p.actual)) return check_go_on();
    if (a->ntype == N_NAME) {
        if (is_assumed_type(p.dummy)) return check_go_on();
        display_error_message(MC_ERROR, 5517, SYMPTR(p.actual), p.dummy, p.position, p.function_name);
        return check_reject();
    }
    if (a->ntype == N_FUNCTION_REFERENCE || a->ntype == N_FUNCTION_REFERENCE_2) {
        if (!is_null_function_reference(p.actual)) return check_go_on();
        return associate_argumentless_null(p);
    }
    Panic("Unexpected TYPE_ANY");
}

// A label actual goes with an alternate-return dummy, and with nothing
// else; the pair needs no further check.
Check_outcome check_alternate_returns(Argument_pair &p)
{
    const bool label_dummy = p.dummy->sclass == S_LABEL;
    const bool label_actual = actual_node(p)->ntype == N_LABEL_REFERENCE;
    if (label_actual && label_dummy) return check_accept();
    if (label_actual) {
        display_error_message(MC_ERROR, 3578, p.dummy->name, p.position, p.function_name);
        return check_reject();
    }
    if (label_dummy) {
        display_error_message(MC_ERROR, 3577, p.position, p.function_name);
        return check_reject();
    }
    return check_go_on();
}

// A procedure that is no pointer, for a procedure-pointer dummy: an
// INTENT(IN) dummy takes it (an extension), any other refuses it.
Check_outcome check_procedure_pointer_dummy(Argument_pair &p)
{
    if (!is_procedure_pointer(p.dummy)) return check_go_on();
    const Tree_node *a = actual_node(p);
    if (!(a->flags & NODE_FLAG_PROCEDURE) || (a->flags & NODE_FLAG_POINTER)) return check_go_on();
    // Every procedure designator but a name has the pointer flag.
    if (a->ntype != N_NAME) Panic("Procedure not named?");
    const bool in = p.dummy->intent == 1;
    display_error_message(in ? MC_EXTENSION_F2008 : MC_ERROR, 4380, p.dummy, p.position, p.function_name,
                          SYMPTR(p.actual));
    return in ? check_go_on() : check_reject();
}

Check_outcome check_hollerith_for_unlimited(Argument_pair &p)
{
    if (actual_node(p)->type != DT_HOLLERITH || !is_unlimited_polymorphic(p.dummy)) return check_go_on();
    display_error_message(MC_ERROR, 5043, p.dummy, p.position, p.function_name);
    return check_reject();
}

// The actual's type and kind against the dummy's.  A CLASS(t) dummy that
// is neither POINTER nor ALLOCATABLE would take an extension of t, and
// says so.
Check_outcome check_data_type_and_kind(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (takes_any_type(d) || !types_disagree(p)) return check_go_on();
    const char *actual_type = nullptr, *dummy_type = nullptr;
    type_texts(p, &actual_type, &dummy_type);
    const bool extension = !actual_designates_procedure(p) && has_class_attribute(d) &&
                           !(d->flags & (ATTR_POINTER | ATTR_ALLOCATABLE));
    display_error_message(MC_ERROR, extension ? 4310 : 4309, actual_type, dummy_type, d, p.position,
                          p.function_name);
    return check_reject();
}

// A scalar CHARACTER actual of a known length shorter than the known
// length of its scalar dummy.  An array dummy's size is checked with its
// shape.
Check_outcome check_character_length_too_short(Argument_pair &p)
{
    const Tree_node *a = actual_node(p);
    if (a->type != DT_CHARACTER || a->rank != 0 || p.dummy->ai != nullptr) return check_go_on();
    if (p.actual_length < 0 || p.actual_length >= p.dummy_length) return check_go_on();
    display_error_message(MC_ERROR, 4311, int64_t(p.actual_length), int64_t(p.dummy_length), p.dummy, p.position,
                          p.function_name);
    return check_reject();
}
