// The dispatcher cases of the numeric model inquiries: BIT_SIZE, DIGITS,
// EPSILON, HUGE, KIND, MAXEXPONENT, MINEXPONENT, PRECISION, RADIX, RANGE,
// TINY and STORAGE_SIZE.
//
// Their values depend only on the type, kind or storage size of the
// argument, never on its value, so every case folds whenever its match
// succeeds, on a trial (final flag 0) as on the reference itself; the
// final flag only silences the matcher.  The messages KIND and
// STORAGE_SIZE give of their own are given whatever the final flag.  Each
// result is a scalar; an INTEGER result is stored as a 64-bit value, a
// REAL one by the store routine of its cdtype.  The constant flag and the
// value are set together, only once every check has passed.  An argument
// whose kind did not resolve (cdtype 0) makes every inquiry invalid
// without a message of its own, as HUGE and KIND have it: the model
// routines know no such cdtype and would end in an internal error.
//
// The model numbers are those of the kind state (types/kinds.h): the
// per-cdtype model record, the KIND number of the active numbering, and
// the huge and tiny values the default kinds fixed.
#include "intrinsics/cases.h"

#include <cstdint>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "semantics/designators.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

// The huge and tiny values of the half-precision kind.
constexpr float half_huge = 65504.0f;
constexpr float half_tiny = 6.103515625e-05f;  // 2**-14

// The rank byte of an assumed-rank entity.
constexpr uint32_t assumed_rank = 255;

// The flag-byte bits a KIND result clears: it is a plain value.
constexpr uint32_t kind_result_cleared_flags =
    NODE_FLAG_POLYMORPHIC | NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE;

Inode first_argument() { return Inode(arg[0]); }

// Whether the matched argument's kind resolved.  One that did not (cdtype
// 0) has no model: the reference is refused without a message of its own,
// the kind's error being given where it is declared.
bool kind_resolved() { return tree_node(first_argument())->cdtype != 0; }

int32_t fold_integer(Inode reference, int64_t value)
{
    store_iscalar(reference, value);
    fold_support::mark_constant(reference);
    return 1;
}

// A REAL result of the cdtype: single, double, double-double or half.
int32_t fold_real(Inode reference, uint32_t cdtype, double single_or_double, DDReal dd, const char *bad_cdtype)
{
    switch (cdtype) {
    case CD_REAL4: store_fscalar(reference, float(single_or_double)); break;
    case CD_REAL8: store_dscalar(reference, single_or_double); break;
    case CD_DDREAL: store_ddscalar(reference, dd.hi, dd.lo); break;
    case CD_HREAL: store_hscalar(reference, float(single_or_double)); break;
    default: Panic(bad_cdtype);
    }
    fold_support::mark_constant(reference);
    return 1;
}

// The inquiries matched by check_numeric_generic whose default INTEGER
// value is a function of the argument's node alone.
using Integer_inquiry = int64_t (*)(Inode x);

int32_t numeric_inquiry(const Intrinsic_call &call, int32_t type_code, Integer_inquiry value)
{
    if (!check_numeric_generic(call.intrinsic, "X", type_code, call.reference, call.final_flag)) return 0;
    if (!kind_resolved()) return 0;
    return fold_integer(call.reference, value(first_argument()));
}

// check_numeric_generic's codes used here (see arg_checks.h).
constexpr int32_t NUMERIC_AS_ARGUMENT = 8;         // INTEGER or REAL, typed as X
constexpr int32_t REAL_AS_ARGUMENT = 9;            // REAL, typed as X
constexpr int32_t INTEGER_OR_REAL_INQUIRY = 10;    // INTEGER or REAL, default INTEGER
constexpr int32_t REAL_INQUIRY = 11;               // REAL, default INTEGER
constexpr int32_t NUMERIC_OR_BOZ_INQUIRY = 12;     // any numeric or BOZ, default INTEGER
constexpr int32_t REAL_OR_COMPLEX_INQUIRY = 13;    // REAL or COMPLEX, default INTEGER

// The name node an assumed-type actual is reached through: the actual
// itself when it is a name, else the name at the base of its designator
// (bounded by the depth of the tree; 0 when there is none).
Inode base_name(Inode a)
{
    for (int depth = 0; a != 0 && depth < 256; ++depth) {
        const Tree_node *p = tree_node(a);
        if (p->ntype == N_NAME) return a;
        if (p->down <= 0) return 0;
        a = Inode(p->down);
    }
    return 0;
}

// Messages of the size inquiry.
int32_t refuse_assumed_type(Inode a)
{
    Inode name = base_name(a);
    if (name == 0) return 0;
    display_error_message(MC_ERROR, 5518, "A", int32_t(1), "STORAGE_SIZE", uint32_t(SYMPTR(name)));
    return 0;
}

// The size in bytes of one element of a derived-type actual: 1 and the size
// when it is known here, 1 and -1 when it depends on type parameters not
// all constant, 0 after 5143.  A type counts as defined once its
// definition's scope is named (so for every loaded type); one still
// without a scope is only declared.
int32_t derived_element_size(Inode a, int64_t *size)
{
    const Tree_node *p = tree_node(a);
    Symbol *type = symptr_to_symbolptr(p->type);
    if (type->sclass != S_TYPE || type->dt.own_scope == nullptr) {
        display_error_message(MC_ERROR, 5143, type);
        return 0;
    }
    if (type->dt.type_size < 0) {
        if ((p->kind != 0 && !all_kind_params_known(Kind_param_ptr(p->kind))) ||
            (p->length != 0 && !constant_len_params(Len_param_ptr(p->length)))) {
            *size = -1;
            return 1;
        }
    }
    *size = node_datum_size(a);
    return 1;
}

}  // namespace

int32_t case_bit_size(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 1, bit_size_actuals, call.final_flag)) return 0;
    if (!kind_resolved()) return 0;
    const Tree_node *i = tree_node(first_argument());
    SET_TYPE_INFO(call.reference, i->cdtype, DT_INTEGER, i->kind, 0, 0);
    return fold_integer(call.reference, bit_size_intrinsic(i->cdtype));
}

int32_t case_digits(const Intrinsic_call &call)
{
    return numeric_inquiry(call, INTEGER_OR_REAL_INQUIRY,
                           [](Inode x) { return int64_t(digits_intrinsic(tree_node(x)->cdtype)); });
}

int32_t case_epsilon(const Intrinsic_call &call)
{
    if (!check_numeric_generic(call.intrinsic, "X", REAL_AS_ARGUMENT, call.reference, call.final_flag)) return 0;
    if (!kind_resolved()) return 0;
    const uint32_t cdtype = tree_node(first_argument())->cdtype;
    switch (cdtype) {
    case CD_REAL4: return fold_real(call.reference, cdtype, fepsilon_intrinsic(), {}, "P: Bad cdtype");
    case CD_REAL8: return fold_real(call.reference, cdtype, depsilon_intrinsic(), {}, "P: Bad cdtype");
    case CD_DDREAL: return fold_real(call.reference, cdtype, 0.0, ddepsilon_intrinsic(), "P: Bad cdtype");
    case CD_HREAL: return fold_real(call.reference, cdtype, hepsilon_intrinsic(), {}, "P: Bad cdtype");
    default: Panic("P: Bad cdtype");
    }
}

int32_t case_huge(const Intrinsic_call &call)
{
    if (!check_numeric_generic(call.intrinsic, "X", NUMERIC_AS_ARGUMENT, call.reference, call.final_flag)) return 0;
    const Tree_node *x = tree_node(first_argument());
    const uint32_t cdtype = x->cdtype;
    if (cdtype == 0) return 0;
    if (x->type == DT_INTEGER || x->type == DT_BOZ) return fold_integer(call.reference, ihuge_intrinsic(cdtype));
    switch (cdtype) {
    case CD_REAL4: return fold_real(call.reference, cdtype, fhuge_value, {}, "P: HUGE cdtype");
    case CD_REAL8: return fold_real(call.reference, cdtype, dhuge_value, {}, "P: HUGE cdtype");
    case CD_DDREAL: return fold_real(call.reference, cdtype, 0.0, ddhuge_value, "P: HUGE cdtype");
    case CD_HREAL: return fold_real(call.reference, cdtype, half_huge, {}, "P: HUGE cdtype");
    default: Panic("P: HUGE cdtype");
    }
}

int32_t case_kind(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 1, kind_actuals, call.final_flag)) return 0;
    const Inode x = first_argument();
    const Tree_node *p = tree_node(x);
    if (type_is_derived(p->type) || p->type == DT_CLASS_STAR) {
        display_error_message(MC_ERROR, 3942, describe_type_and_kind_of_node(x));
        return 0;
    }
    if (p->ntype == N_NAME) {
        // A kind word below zero is minus the node of the kind expression
        // still to be evaluated: this very reference, or one not reached yet.
        const int32_t kind = int32_t(p->kind);
        if (kind < 0 && Inode(-kind) == call.reference) {
            display_error_message(MC_ERROR, 3943, uint32_t(symptr_to_symbolptr(SYMPTR(x))->name));
            return 0;
        }
        if (kind < 0 && tree_node(Inode(-kind))->type == DT_UNKNOWN) {
            display_error_message(MC_ERROR, 3944, uint32_t(symptr_to_symbolptr(SYMPTR(x))->name));
            return 0;
        }
    }
    if (p->cdtype == 0) return 0;
    const int32_t value = find_kind(p->cdtype);
    SET_TYPE_INFO(call.reference, uint32_t(default_integer), DT_INTEGER, 0, 0, 0);
    tree_node(call.reference)->flags &= ~kind_result_cleared_flags;
    return fold_integer(call.reference, value);
}

int32_t case_maxexponent(const Intrinsic_call &call)
{
    return numeric_inquiry(call, REAL_INQUIRY,
                           [](Inode x) { return int64_t(maxexponent_intrinsic(tree_node(x)->cdtype)); });
}

int32_t case_minexponent(const Intrinsic_call &call)
{
    return numeric_inquiry(call, REAL_INQUIRY,
                           [](Inode x) { return int64_t(minexponent_intrinsic(tree_node(x)->cdtype)); });
}

int32_t case_precision(const Intrinsic_call &call)
{
    return numeric_inquiry(call, REAL_OR_COMPLEX_INQUIRY,
                           [](Inode x) { return int64_t(precision_intrinsic(find_kind(tree_node(x)->cdtype))); });
}

int32_t case_radix(const Intrinsic_call &call)
{
    return numeric_inquiry(call, INTEGER_OR_REAL_INQUIRY,
                           [](Inode x) { return int64_t(radix_intrinsic(tree_node(x)->cdtype)); });
}

int32_t case_range(const Intrinsic_call &call)
{
    // The type and kind words, resolved to a cdtype by the model routine: a
    // DOUBLE PRECISION argument has the double range.
    return numeric_inquiry(call, NUMERIC_OR_BOZ_INQUIRY, [](Inode x) {
        const Tree_node *p = tree_node(x);
        return int64_t(range_intrinsic(p->type, int32_t(p->kind)));
    });
}

int32_t case_tiny(const Intrinsic_call &call)
{
    if (!check_numeric_generic(call.intrinsic, "X", REAL_AS_ARGUMENT, call.reference, call.final_flag)) return 0;
    if (!kind_resolved()) return 0;
    const uint32_t cdtype = tree_node(first_argument())->cdtype;
    switch (cdtype) {
    case CD_REAL4: return fold_real(call.reference, cdtype, ftiny_value, {}, "P: TINY cdtype");
    case CD_REAL8: return fold_real(call.reference, cdtype, dtiny_value, {}, "P: TINY cdtype");
    case CD_DDREAL: return fold_real(call.reference, cdtype, 0.0, ddtiny_value, "P: TINY cdtype");
    case CD_HREAL: return fold_real(call.reference, cdtype, half_tiny, {}, "P: TINY cdtype");
    default: Panic("P: TINY cdtype");
    }
}

int32_t case_storage_size(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_storage_size)) return 0;
    Tree_node *r = tree_node(call.reference);
    r->shape = 0;
    r->rank = 0;
    const Inode a = first_argument();
    const Tree_node *p = tree_node(a);
    // The dynamic type of a polymorphic argument is not known here.
    if (node_is_polymorphic(a)) return 1;
    if (p->type == DT_CLASS_STAR) {
        if (p->rank == assumed_rank) return 1;
        return refuse_assumed_type(a);
    }
    if (!type_is_derived(p->type) && !kind_resolved()) return 0;
    int64_t bytes = 0;
    if (p->type == DT_CHARACTER) {
        if (!check_character_len_enquiry(call.reference, call.mode, call.unit, "STORAGE_SIZE")) return 0;
        if (int32_t(p->length) < 0) return 1;
        bytes = int64_t(p->length) * cdtype_size(p->cdtype, p->kind);
    } else {
        if (type_is_derived(p->type)) {
            if (!derived_element_size(a, &bytes)) return 0;
            if (bytes < 0) return 1;
        } else {
            bytes = node_datum_size(a);
        }
    }
    const int64_t bits = bytes * 8;
    if (!fold_support::fits_integer(bits, r->cdtype)) {
        display_error_message(MC_ERROR, 3936, r->cdtype, "STORAGE_SIZE");
        return fold_support::fold_failed(call.reference);
    }
    return fold_integer(call.reference, bits);
}
