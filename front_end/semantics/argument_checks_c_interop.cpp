// The argument checks of the procedures of ISO_C_BINDING that take an
// address or give a pointer: the argument of C_LOC, the procedure passed
// to C_FUNLOC, and FPTR of C_F_POINTER.
//
// Those procedures are referenced through their module interfaces like any
// module procedure; what selects these rules is a mark on the dummy that
// arrives with the module's information (the C-address argument mark on
// the argument of C_LOC, a data dummy, and of C_FUNLOC, a dummy procedure;
// the FPTR mark on FPTR of C_F_POINTER).  A dummy carries at most one of
// them, so at most one check applies.  The C_LOC check, once it applies,
// goes straight on to the last check of the pair.
#include "semantics/argument_checks.h"

#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "semantics/designators.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"

namespace {

// The last check of a pair: the pointer function reference for an
// INTENT(OUT) or INTENT(INOUT) dummy.
constexpr int32_t LAST_CHECK = ARGUMENT_CHECK_COUNT;

Check_outcome go_on() { return {Check_answer::go_on, 0}; }
Check_outcome reject() { return {Check_answer::reject, 0}; }
Check_outcome on_to_last_check() { return {Check_answer::resume, LAST_CHECK}; }

const Tree_node &node_of(const Argument_pair &p) { return *tree_node(p.actual); }

bool is_derived_actual(const Argument_pair &p) { return is_derived_type_code(node_of(p).type); }
bool is_array_actual(const Argument_pair &p) { return node_of(p).rank != 0; }

// CHARACTER of a kind other than the default, or a derived type with
// length type parameters: a type with a length parameter C cannot take.
bool has_non_interoperable_length_parameter(const Argument_pair &p)
{
    const Tree_node &n = node_of(p);
    if (n.type == DT_CHARACTER) return n.cdtype != CD_CHARACTER;
    return is_derived_type_code(n.type) && n.length != 0;
}

// The data type of the actual has no C counterpart: a derived type
// without BIND(C) (other than C_PTR and C_FUNPTR), LOGICAL other than
// C_BOOL's, CHARACTER other than the default, and the REAL and COMPLEX
// kinds of double-double and half precision.
bool non_interoperable_type(const Argument_pair &p)
{
    const Tree_node &n = node_of(p);
    if (is_derived_type_code(n.type)) {
        Symbol *t = derived_type_of(n.type);
        return t == nullptr || !type_is_interoperable(t);
    }
    if (n.type == DT_LOGICAL) return int32_t(n.cdtype) != ctype_bool;
    if (n.type == DT_CHARACTER) return n.cdtype != CD_CHARACTER;
    return n.cdtype == CD_DDREAL || n.cdtype == CD_DDCOMPLEX || n.cdtype == CD_HREAL || n.cdtype == CD_HCOMPLEX;
}

// The length of a default CHARACTER argument of C_LOC: 1 is what C
// expects; 0 is refused; longer and non-constant lengths are extensions.
// 0 after an error.
int c_loc_character_length(const Argument_pair &p)
{
    if (node_of(p).cdtype != CD_CHARACTER || p.actual_length == 1) return 1;
    if (p.actual_length == 0) {
        if (p.actual_text != 0)
            display_error_message(MC_ERROR, 4176, p.actual_text);
        else
            display_error_message(MC_ERROR, 4177);
        return 0;
    }
    display_error_message(MC_EXTENSION_F2008, p.actual_length > 0 ? 4178 : 4179);
    return 1;
}

// An array argument of C_LOC: array pointers and assumed-shape arrays are
// extensions; an array known to be empty or not contiguous is refused.
// 0 after an error.
int c_loc_array(const Argument_pair &p)
{
    const Tree_node &n = node_of(p);
    if (n.flags & NODE_FLAG_POINTER) {
        display_error_message(MC_EXTENSION_F2008, 4180);
        return 1;
    }
    if (is_assumed_shape_array(p.actual)) {
        display_error_message(MC_EXTENSION_F2008, 4181, SYMPTR(p.actual));
        return 1;
    }
    if (constant_shapep(n.shape) && nelts_from_shape(n.shape) == 0) {
        if (p.actual_text != 0)
            display_error_message(MC_ERROR, 4182, p.actual_text);
        else
            display_error_message(MC_ERROR, 4183);
        return 0;
    }
    int contiguous = 1;
    if (set_known_contiguous(p.actual, &contiguous) && !contiguous) {
        if (p.actual_text != 0)
            display_error_message(MC_ERROR, 4981, p.actual_text);
        else
            display_error_message(MC_ERROR, 4982);
        return 0;
    }
    return 1;
}

} // namespace

Check_outcome check_c_loc_argument(Argument_pair &p)
{
    if (p.dummy->sclass != S_VARIABLE || !(p.dummy->eeflags & EEATTR_C_ADDRESS_ARGUMENT)) return go_on();
    if (!node_is_pointer_or_target(p.actual)) {
        display_error_message(MC_ERROR, 4174);
        return reject();
    }
    if (node_is_polymorphic(p.actual)) {
        display_error_message(MC_ERROR, 4175);
        return reject();
    }
    if (node_of(p).flags & NODE_FLAG_COINDEXED) {
        if (p.actual_text != 0)
            display_error_message(MC_ERROR, 5221, p.actual_text);
        else
            display_error_message(MC_ERROR, 5222);
        return reject();
    }
    if (!c_loc_character_length(p)) return reject();
    if (!is_array_actual(p)) {
        if (has_non_interoperable_length_parameter(p)) {
            display_error_message(MC_ERROR, 4954, describe_type_and_kind_of_node(p.actual));
            return reject();
        }
        return on_to_last_check();
    }
    if (!c_loc_array(p)) return reject();
    if (non_interoperable_type(p))
        display_error_message(MC_EXTENSION_F2018, 4184, describe_type_and_kind_of_node(p.actual));
    return on_to_last_check();
}

Check_outcome check_c_funloc_argument(Argument_pair &p)
{
    if (p.dummy->sclass != S_PROCEDURE || !(p.dummy->eeflags & EEATTR_C_ADDRESS_ARGUMENT)) return go_on();
    // A procedure of another class (a procedure pointer component, say),
    // and a function result that is a procedure pointer, give nothing.
    const Symbol *q = p.actual_procedure;
    if (q == nullptr || (q->sclass != S_ENTRY && q->sclass != S_PROCEDURE)) return go_on();
    Stringptr bind = q->sclass == S_ENTRY ? q->entry.bind_name : q->proc.bind_name;
    if (bind != 0) return go_on();
    if (p.actual_text != 0)
        display_error_message(MC_EXTENSION_F2018, 5326, p.actual_text, p.dummy, p.position, p.function_name);
    else
        display_error_message(MC_EXTENSION_F2018, 5327, p.dummy, p.position, p.function_name);
    return go_on();
}

Check_outcome check_c_f_pointer_argument(Argument_pair &p)
{
    if (p.dummy->sclass != S_VARIABLE || !(p.dummy->eeflags & EEATTR_FPTR_ARGUMENT)) return go_on();
    const Tree_node &n = node_of(p);
    bool deferred_length = n.type == DT_CHARACTER ? p.actual_length == LEN_DEFERRED
                                                  : is_derived_actual(p) && n.length != 0 &&
                                                        has_a_deferred_len_type_param(n.length);
    if (deferred_length) {
        display_error_message(MC_ERROR, 4514);
        return reject();
    }
    if (is_array_actual(p)) {
        if (non_interoperable_type(p))
            display_error_message(MC_EXTENSION_F2018, 4515, describe_type_and_kind_of_node(p.actual));
        return go_on();
    }
    if (has_non_interoperable_length_parameter(p)) {
        display_error_message(MC_ERROR, 5318, describe_type_and_kind_of_node(p.actual));
        return reject();
    }
    return go_on();
}
