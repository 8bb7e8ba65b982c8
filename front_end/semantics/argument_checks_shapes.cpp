// The argument checks of rank, shape and size: assumed-rank dummies and
// actuals, scalars for arrays and arrays for scalars, the rank of
// assumed-shape, ALLOCATABLE and POINTER array dummies, assumed-size
// actuals, coarray dummies, an array actual too small for an explicit-shape
// dummy, an array element too near the end of its array for the dummy it
// stands for (sequence association), the length type parameters of POINTER
// and ALLOCATABLE dummies, and a scalar CHARACTER actual for an array dummy.
//
// Sizes are compared in characters for CHARACTER dummies.  Element counts
// are 64-bit and lengths reach 2^31 - 1, so every product is formed in 128
// bits: a product past 64 bits is simply greater than any 64-bit one.
#include "semantics/argument_checks.h"

#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "semantics/argument_check_support.h"
#include "semantics/contiguity.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/known_codes.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/type_params.h"

namespace {

// The row the procedure and data agreement checks start at, where the
// rank, coarray and size checks end.
constexpr int32_t AFTER_SHAPE_CHECKS = 13;

using Wide = __int128;

const Tree_node *node(Inode n) { return tree_node(n); }
uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }
Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

// The rank byte of the actual; RANK_ASSUMED for an assumed-rank entity.
uint8_t actual_rank(const Argument_pair &p) { return uint8_t(node(p.actual)->rank); }

uint8_t shape_kind(const Symbol *s) { return s->ai != nullptr ? s->ai->shape_kind : 0; }
bool assumed_shape(const Symbol *s)
{
    return shape_kind(s) == SHAPE_ASSUMED || shape_kind(s) == SHAPE_ASSUMED_VARIABLE;
}
bool assumed_size(const Symbol *s)
{
    return shape_kind(s) == SHAPE_ASSUMED_SIZE || shape_kind(s) == SHAPE_ASSUMED_SIZE_VARIABLE;
}
bool explicit_constant_shape(const Symbol *s) { return shape_kind(s) == SHAPE_EXPLICIT; }

bool elemental_dummy(const Symbol *d) { return (d->eflags & EATTR_ELEMENTAL) != 0; }
bool character_dummy(const Symbol *d) { return d->type == DT_CHARACTER; }

// The actual is a name, and its symbol an assumed-size array.
bool assumed_size_name(const Argument_pair &p)
{
    return ntype_of(p.actual) == N_NAME && p.base != nullptr && assumed_size(p.base);
}

// The selected part of a component reference (its second daughter).
Inode component_part(Inode reference)
{
    Inode base = first_daughter(reference);
    return base != 0 ? NEXT(base) : 0;
}

// x%c(i): a component reference whose selected part is an array element.
bool component_element(Inode actual)
{
    if (ntype_of(actual) != N_COMPONENT) return false;
    Inode part = component_part(actual);
    return part != 0 && ntype_of(part) == N_ARELM;
}

// The text the VOLATILE messages show the actual by: its own text, or what
// the description makes of an actual that cannot be shown (those messages
// have no form without the text).
Stringptr shown_actual(const Argument_pair &p)
{
    return p.actual_text != 0 ? p.actual_text : description_of(p.actual);
}

// a * b < c * d, exactly.
bool product_less(int64_t a, int64_t b, int64_t c, int64_t d) { return Wide(a) * b < Wide(c) * d; }

void report_dummy(int number, const Argument_pair &p)
{
    display_error_message(MC_ERROR, number, p.dummy->name, p.position, p.function_name);
}

// ---------------------------------------------------------------------------
// The rank checks.

// Scalars for array dummies: only array elements, Hollerith constants and
// default CHARACTER scalars stand for an element sequence, and only to a
// dummy that is not assumed-shape; TYPE(*) assumed-size dummies take any
// scalar.
bool scalar_for_array_accepted(const Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (assumed_shape(d)) return false;
    const Tree_node *a = node(p.actual);
    if (a->type == DT_HOLLERITH || a->ntype == N_ARELM || component_element(p.actual)) return true;
    if (a->cdtype == CD_CHARACTER) return true;
    return is_assumed_type(d) && assumed_size(d);
}

// Arrays for scalar dummies: an ELEMENTAL procedure's dummies, and the
// marked dummies of the intrinsic-module procedures, take any rank.
bool scalar_takes_arrays(const Symbol *d)
{
    constexpr uint32_t marks = EEATTR_FPTR_ARGUMENT | EEATTR_ANY_RANK_ARG | EEATTR_C_ADDRESS_ARGUMENT;
    return elemental_dummy(d) || (d->eeflags & marks) != 0;
}

// ---------------------------------------------------------------------------
// The size checks.

// The array of an element a(i), or of the element of x%c(i), when it has
// a constant shape.
bool element_of_constant_array(Inode actual)
{
    Inode element = ntype_of(actual) == N_ARELM ? actual : component_element(actual) ? component_part(actual) : 0;
    if (element == 0) return false;
    Inode array = first_daughter(element);
    return array != 0 && node(array)->rank != 0 && constant_shapep(node(array)->shape);
}

// The elements (or, for a CHARACTER dummy, the characters) that an actual
// of `count` elements of the actual's length gives are fewer than the
// dummy needs.  A CHARACTER dummy is compared only when both lengths are
// known: `need_positive` asks for a dummy length above 0 rather than 0 or
// more.
enum class Compared { shorter, enough, not_known };
Compared sequence_shorter(const Argument_pair &p, int64_t count, bool need_positive)
{
    const Symbol *d = p.dummy;
    int64_t size = d->ai->size;
    if (!character_dummy(d)) return size > count ? Compared::shorter : Compared::enough;
    bool dummy_known = need_positive ? p.dummy_length > 0 : p.dummy_length >= 0;
    if (!dummy_known || p.actual_length < 0) return Compared::not_known;
    return product_less(count, p.actual_length, p.dummy_length, size) ? Compared::shorter : Compared::enough;
}

// ---------------------------------------------------------------------------
// Length type parameters.

// The n-th LEN parameter (from 1) of the type's parameter list, KIND
// parameters skipped; null when the list is shorter.
const Symbol *len_parameter(const Symbol *type, int32_t n)
{
    // The list holds the type's KIND and LEN parameters, no more.
    int32_t bound = int32_t(type->dt.n_kind_params) + type->dt.n_len_params;
    int32_t seen = 0;
    for (const Symbol_cell *c = type->dt.type_params; c != nullptr && bound-- > 0; c = c->next) {
        if (c->sym == nullptr || c->sym->tparam.param_kind != TP_LEN) continue;
        if (++seen == n) return c->sym;
    }
    return nullptr;
}

// The message, if any, for the n-th LEN parameter of the dummy and of the
// actual; 1 when one was given.
int compare_len_parameter(const Argument_pair &p, const Symbol *param, Len_param dv, Len_param av)
{
    const Symbol *d = p.dummy;
    const Stringptr text = p.actual_text;
    const bool dummy_deferred = dv.code == LEN_DEFERRED, actual_deferred = av.code == LEN_DEFERRED;
    if (dummy_deferred && !actual_deferred) {
        if (text != 0) display_error_message(MC_ERROR, 5311, param, d, p.position, p.function_name, text);
        else display_error_message(MC_ERROR, 5312, param, d, p.position, p.function_name);
        return 1;
    }
    if (!dummy_deferred && actual_deferred) {
        if (text != 0) display_error_message(MC_ERROR, 5313, param, text, d, p.position, p.function_name, d);
        else display_error_message(MC_ERROR, 5314, param, d, p.position, p.function_name, d);
        return 1;
    }
    if (dv.code == LEN_CONSTANT && av.code == LEN_CONSTANT && dv.value != av.value) {
        if (text != 0)
            display_error_message(MC_ERROR, 5315, param, d, p.position, p.function_name, dv.value, text, av.value);
        else display_error_message(MC_ERROR, 5316, param, d, p.position, p.function_name, dv.value, av.value);
        return 1;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Assumed rank.  An assumed-rank dummy takes an actual of any rank and is
// past the rank, coarray and size checks, except for the assumed-size
// arrays that C_SIZEOF and polymorphic dummies refuse.  An assumed-rank
// actual needs an assumed-rank dummy, or the C-address argument of C_LOC
// or C_FUNLOC.
Check_outcome check_assumed_rank(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (shape_kind(d) == SHAPE_ASSUMED_RANK) {
        if (p.module_procedure_code == KNOWN_C_SIZEOF && assumed_size_name(p)) {
            display_error_message(MC_ERROR, 5630, p.base, d, p.position, "C_SIZEOF");
            return check_reject();
        }
        if (has_class_attribute(d) && assumed_size_name(p)) {
            display_error_message(MC_ERROR, 5647, p.base, d, p.position, p.function_name);
            return check_reject();
        }
        return check_resume_at(AFTER_SHAPE_CHECKS);
    }
    if (actual_rank(p) != RANK_ASSUMED) return check_go_on();
    if (d->sclass == S_VARIABLE && (d->eeflags & EEATTR_C_ADDRESS_ARGUMENT)) return check_resume_at(AFTER_SHAPE_CHECKS);
    // Only a name is of assumed rank; its symbol is the base.
    display_error_message(MC_ERROR, 5628, p.base, d, p.position, p.function_name);
    return check_reject();
}

// Scalars for arrays and arrays for scalars, the rank of assumed-shape,
// ALLOCATABLE and POINTER dummies, and whole assumed-size arrays.
Check_outcome check_rank_and_shape(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    const Tree_node *a = node(p.actual);
    const uint8_t rank = actual_rank(p);
    const bool array_dummy = d->ai != nullptr;

    if (array_dummy && rank == 0 && !scalar_for_array_accepted(p)) {
        report_dummy(3581, p);
        return check_reject();
    }
    // An element stands for the elements after it only in an array that is
    // neither a pointer nor assumed-shape.
    if (array_dummy && rank == 0 && a->cdtype != CD_CHARACTER && p.subobject_of_pointer_or_assumed_shape) {
        int number = shape_kind(p.base) == SHAPE_DEFERRED ? 3582 : 3583;
        display_error_message(MC_ERROR, number, p.base->name, d->name, p.position, p.function_name);
        return check_reject();
    }
    if (!array_dummy && rank != 0 && !scalar_takes_arrays(d)) {
        report_dummy(3584, p);
        return check_reject();
    }
    if (assumed_shape(d) && d->ai->rank != rank) {
        report_dummy(3585, p);
        return check_reject();
    }
    if (elemental_dummy(d) && rank != 0 && assumed_size_name(p)) {
        display_error_message(MC_ERROR, 3586, p.base->name, d->name, p.position, p.function_name);
        return check_reject();
    }
    if (assumed_size_name(p) && assumed_shape(d)) {
        display_error_message(MC_ERROR, 3587, p.base->name, d->name, p.position, p.function_name);
        return check_reject();
    }
    if (shape_kind(d) == SHAPE_DEFERRED && d->ai->rank != rank) {
        report_dummy((d->flags & ATTR_POINTER) ? 3589 : 3588, p);
        return check_reject();
    }
    return check_go_on();
}

// Coarray dummies: a non-ALLOCATABLE coarray dummy needs a coarray; the
// VOLATILE attributes of coarrays, and of objects with a coarray
// component, agree; an array coarray that is CONTIGUOUS or not
// assumed-shape needs a simply contiguous actual.  That last message does
// not end the checks: they go on past the size check.
Check_outcome check_coarray_dummy(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    const Tree_node *a = node(p.actual);
    const bool coarray = d->coai != nullptr;
    const bool dummy_volatile = (d->eeflags & EEATTR_VOLATILE) != 0;

    if (coarray && !(d->flags & ATTR_ALLOCATABLE) && a->corank == 0) {
        if (p.actual_text != 0) display_error_message(MC_ERROR, 5275, d, p.position, p.function_name, p.actual_text);
        else display_error_message(MC_ERROR, 5276, d, p.position, p.function_name);
        return check_reject();
    }
    if (coarray && a->corank != 0 && dummy_volatile != (node_is_volatile(p.actual) != 0)) {
        display_error_message(MC_ERROR, dummy_volatile ? 5277 : 5278, d, p.position, p.function_name,
                              shown_actual(p));
        return check_reject();
    }
    if (is_derived_type_code(d->type)) {
        const Symbol *type = symptr_to_symbolptr(d->type);
        if ((type->dt.type_flags & TF_COARRAY_COMPONENT) && dummy_volatile != (node_is_volatile(p.actual) != 0)) {
            display_error_message(MC_ERROR, dummy_volatile ? 5438 : 5439, d, p.position, p.function_name,
                                  shown_actual(p));
            return check_reject();
        }
    }
    if (actual_rank(p) != 0 && coarray && d->ai != nullptr &&
        ((d->eeflags & EEATTR_CONTIGUOUS) || !assumed_shape(d)) && !is_simply_contiguous(p.actual)) {
        if (p.actual_text != 0) display_error_message(MC_ERROR, 5302, p.actual_text, d, p.position, p.function_name);
        else display_error_message(MC_ERROR, 5303, d, p.position, p.function_name);
        return check_resume_at(AFTER_SHAPE_CHECKS);
    }
    return check_go_on();
}

// An array actual of constant shape with fewer elements, or for a
// CHARACTER dummy fewer characters, than an explicit-shape dummy of
// constant bounds.
Check_outcome check_explicit_shape_too_small(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    const Tree_node *a = node(p.actual);
    if (!explicit_constant_shape(d) || a->rank == 0 || !constant_shapep(a->shape)) return check_go_on();
    int64_t count = nelts_from_shape(a->shape);
    if (count < 0) return check_go_on();
    if (sequence_shorter(p, count, false) != Compared::shorter) return check_go_on();
    report_dummy(3590, p);
    return check_reject();
}

// An array element for an explicit-shape dummy of constant bounds: the
// elements from it to the end of its array must fill the dummy.  An
// element outside its array has a negative count, and is too small for
// any dummy.
Check_outcome check_sequence_association_size(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (!explicit_constant_shape(d) || actual_rank(p) != 0 || !element_of_constant_array(p.actual)) return check_go_on();
    if (sequence_shorter(p, arelm_slice_size(p.actual), true) != Compared::shorter) return check_go_on();
    report_dummy(3590, p);
    return check_reject();
}

// The LEN type parameters of a POINTER or ALLOCATABLE dummy of derived
// type and of its actual: deferred on both sides or on neither, and equal
// where both are constants.
Check_outcome check_length_type_parameters(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    if (d->sclass != S_VARIABLE || !is_derived_type_code(d->type)) return check_go_on();
    if (!(d->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) || d->len == 0) return check_go_on();
    // Type parameters not analysed yet: the LEN word holds their list.
    if (d->kind == KIND_PARAMS_PENDING) return check_go_on();
    // The type checks before compare derived types without their length
    // parameters, so an actual of the dummy's type may come without any;
    // there is then nothing to compare.
    const Len_param_ptr dummy_lens = Len_param_ptr(d->len);
    const Len_param_ptr actual_lens = Len_param_ptr(node(p.actual)->length);
    if (actual_lens == 0) return check_go_on();
    const Symbol *type = symptr_to_symbolptr(d->type);
    // A parameter that either vector lacks (an actual of an extension, a
    // damaged vector) has nothing to compare with.
    int32_t count = type->dt.n_len_params;
    if (number_of_len_params(dummy_lens) < count) count = number_of_len_params(dummy_lens);
    if (number_of_len_params(actual_lens) < count) count = number_of_len_params(actual_lens);
    for (int32_t n = 1; n <= count; ++n) {
        const Symbol *param = len_parameter(type, n);
        if (param == nullptr) break;
        if (compare_len_parameter(p, param, get_len_param(dummy_lens, n), get_len_param(actual_lens, n)))
            return check_reject();
    }
    return check_go_on();
}

// A scalar of default CHARACTER, not an element of an ordinary array, for
// an array dummy: an error when it is shorter than an explicit-shape dummy
// of known length, an extension otherwise.
Check_outcome check_scalar_character_for_array(Argument_pair &p)
{
    const Symbol *d = p.dummy;
    const Tree_node *a = node(p.actual);
    if (d->sclass != S_VARIABLE || d->ai == nullptr || a->rank != 0 || a->cdtype != CD_CHARACTER) return check_go_on();
    // An assumed-rank dummy takes a scalar as a scalar: no sequence
    // association is involved.
    if (shape_kind(d) == SHAPE_ASSUMED_RANK) return check_go_on();
    if (p.subobject && !p.subobject_of_pointer_or_assumed_shape) return check_go_on();
    if (explicit_constant_shape(d) && p.dummy_length > 0 && p.actual_length >= 0 &&
        product_less(p.actual_length, 1, p.dummy_length, d->ai->size)) {
        display_error_message(MC_ERROR, 4172, int64_t(p.actual_length), d, p.position, p.function_name);
        return check_reject();
    }
    display_error_message(MC_EXTENSION_F2003, 4173, d, p.position, p.function_name);
    return check_go_on();
}
