// Folding of MAX and MIN references whose arguments are all constant:
// INTEGER, REAL and CHARACTER scalars of every kind here, INTEGER arrays
// through the integer folders, REAL and CHARACTER arrays through
// evaluate_max_min_anytype (maxmin_arrays.cpp); and the specific names
// AMAX0, AMIN0, MAX1 and MIN1, folded in their arguments' type and then
// converted to their own.
//
// A fold either leaves the reference alone (an argument not constant:
// result 1, no flag, no value), or stores the value and sets the constant
// flag (result 1), or fails (0 after its message).  A failed fold leaves
// the reference without the constant flag and without the value it
// attached: generic resolution evaluates a candidate again, with its
// messages, only while the reference is not yet constant.
#include "intrinsics/array_folding.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "arith/convert.h"
#include "arith/compare.h"
#include "arith/half_convert.h"
#include "arith/real_fold.h"
#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/maxmin_values.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

constexpr int32_t maxmin_slots = 100;

using fold_support::fold_failed;
using fold_support::is_constant;
using fold_support::mark_constant;

// The intrinsic named in the reference (the symbol of its name leaf).
Symbol *named_intrinsic(Inode reference)
{
    const int64_t d = DOWN(reference);
    if (d <= 0) return nullptr;
    return symptr_to_symbolptr(SYMPTR(Inode(d)));
}

// The note that MAX or MIN of a non-INTEGER type is an extension in a
// constant or component specification expression, given until the
// dispatcher marks the reference analysed.
void constant_expression_note(Inode reference, int32_t mode, const char *name)
{
    const Tree_node *r = tree_node(reference);
    if (r->type == DT_INTEGER || (r->flags & NODE_FLAG_INTRINSIC_DONE) != 0) return;
    if (mode == EXPR_CONSTANT) display_error_message(MC_EXTENSION_F2003, 4303, name);
    else if (mode == EXPR_COMPONENT_SPEC) display_error_message(MC_EXTENSION_F2003, 4304, name);
}

bool all_constant()
{
    for (int32_t k = 0; k < maxmin_slots; ++k)
        if (arg_present[k] && !is_constant(Inode(arg[k]))) return false;
    return true;
}

// The 64-bit value cut to the width of the INTEGER cdtype and
// sign-extended (a BOZ argument may be held wider than the result).
int64_t narrowed(int64_t value, uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return int8_t(uint8_t(uint64_t(value)));
    case CD_INTEGER2: return int16_t(uint16_t(uint64_t(value)));
    case CD_INTEGER4: return int32_t(uint32_t(uint64_t(value)));
    default: return value;
    }
}

void fold_integer_scalar(Inode reference, bool max)
{
    int64_t current = get_iscalar(Inode(arg[0]));
    for (int32_t k = 1; k < maxmin_slots; ++k) {
        if (!arg_present[k]) continue;
        const int64_t v = get_iscalar(Inode(arg[k]));
        if (max ? v > current : v < current) current = v;
    }
    store_iscalar(reference, narrowed(current, tree_node(reference)->cdtype));
}

// A half result: kept in single precision as an operand of a larger
// expression, otherwise rounded; 0 after the overflow error.
int32_t store_half(Inode reference, float value)
{
    store_hscalar(reference, value);
    if (round_hreal_option == 0 && half_operand_context(reference)) return 1;
    float rounded = value;
    switch (round_float_to_HReal_as_float(&rounded, value)) {
    case ST_OVERFLOW:
        display_error_message(MC_ERROR, 4432, named_intrinsic(reference));
        return 0;
    case ST_UNDERFLOW: display_error_message(MC_WARNING, 5332); break;
    case ST_SUBNORMAL:
        if (Warn_subnormal != 0) display_error_message(MC_WARNING, 5334);
        break;
    default: break;
    }
    store_hscalar(reference, rounded);
    return 1;
}

// Every argument in the result's precision, compared as a double-double
// (a narrower value exactly in the high part, low part 0): strictly
// greater (smaller) replaces, so ties keep the earliest argument and a NaN
// neither replaces nor is replaced.
int32_t fold_real_scalar(Inode reference, bool max)
{
    const uint32_t code = tree_node(reference)->cdtype;
    DDReal current = maxmin_real_scalar(Inode(arg[0]), code);
    for (int32_t k = 1; k < maxmin_slots; ++k) {
        if (!arg_present[k]) continue;
        const DDReal v = maxmin_real_scalar(Inode(arg[k]), code);
        const bool better = max ? (v.hi > current.hi || (v.hi == current.hi && v.lo > current.lo))
                                : (v.hi < current.hi || (v.hi == current.hi && v.lo < current.lo));
        if (better) current = v;
    }
    switch (code) {
    case CD_HREAL: return store_half(reference, float(current.hi));
    case CD_REAL4: store_fscalar(reference, float(current.hi)); return 1;
    case CD_REAL8: store_dscalar(reference, current.hi); return 1;
    case CD_DDREAL: store_ddscalar(reference, current.hi, current.lo); return 1;
    default: break;
    }
    semerr("P: Bad cdtype");
    return 0;
}

// A CHARACTER argument's text (null for length 0) and length.
struct Text {
    const unsigned char *units;
    int32_t length;
};

Text text_of(Inode argument)
{
    const int32_t length = int32_t(tree_node(argument)->length);
    if (length <= 0) return Text{nullptr, length};
    return Text{static_cast<const unsigned char *>(get_valuep(argument)), length};
}

void fold_character_scalar(Inode reference, bool max)
{
    const Tree_node *r = tree_node(reference);
    const uint32_t code = r->cdtype;
    const int32_t length = int32_t(r->length);
    Text current = text_of(Inode(arg[0]));
    for (int32_t k = 1; k < maxmin_slots; ++k) {
        if (!arg_present[k]) continue;
        const Text candidate = text_of(Inode(arg[k]));
        const int c = maxmin_compare_text(code, current.units, current.length, candidate.units, candidate.length);
        if (max ? c < 0 : c > 0) current = candidate;
    }
    if (length <= 0) return;
    const int64_t unit = cdtype_size(code, 0);
    void *block = malloc90(uint64_t(length) * uint64_t(unit));
    maxmin_pad_text(block, code, length, current.units, current.length);
    store_valuep(reference, block);
}

int32_t evaluate_maxmin(Inode reference, int32_t mode, bool max)
{
    constant_expression_note(reference, mode, max ? "MAX" : "MIN");
    if (!all_constant()) return 1;
    const Tree_node *r = tree_node(reference);
    // A CHARACTER result whose length is not known cannot be built; the
    // checker gives such a length only when an argument's is not constant.
    if (r->type == DT_CHARACTER && int32_t(r->length) < 0) return 1;
    mark_constant(reference);
    if (r->shape != 0) {
        if (r->type == DT_INTEGER) evaluate_integer_array_maxmin(reference, max ? GENERIC_MAX : GENERIC_MIN);
        else evaluate_max_min_anytype(reference, max ? anytype_max_compare : anytype_min_compare);
        return 1;
    }
    switch (r->type) {
    case DT_INTEGER: fold_integer_scalar(reference, max); return 1;
    case DT_CHARACTER: fold_character_scalar(reference, max); return 1;
    default: break;
    }
    if (!fold_real_scalar(reference, max)) return fold_failed(reference);
    return 1;
}

// The result attributes of a specific name, kept while the reference is
// folded in its arguments' type.
struct Saved_attributes {
    uint32_t cdtype, type, kind, rank;
};

void restore(Inode reference, const Saved_attributes &s)
{
    SET_TYPE_INFO(reference, s.cdtype, s.type, s.kind, 0, s.rank);
}

// The reference's value, in the arguments' type, converted to the saved
// type through a temporary node.  An array buffer passes to the
// reference: its old buffer is released, the new one attached, and the
// temporary lets go of its record, which leaves the reference the one
// holder (the store frees a block only when no record holds it).
void convert_to_specific_type(Inode reference, const Saved_attributes &s)
{
    Tree_node *r = tree_node(reference);
    Inode temporary = PT_new(0, 0);
    SET_TYPE_INFO(temporary, s.cdtype, s.type, s.kind, 0, s.rank);
    if (s.rank == 0) {
        node_convert_value(reference, temporary);
        if (s.type == DT_INTEGER) store_iscalar(reference, get_iscalar(temporary));
        else if (s.cdtype == CD_REAL8) store_dscalar(reference, get_dscalar(temporary));
        else if (s.cdtype == CD_REAL4) store_fscalar(reference, get_fscalar(temporary));
        else node_copy_value(temporary, reference);
    } else {
        tree_node(temporary)->shape = r->shape;
        node_convert_value(reference, temporary);
        free_valuep(reference);
        store_valuep(reference, get_valuep(temporary));
    }
    if (value_exists(temporary)) free_valuep(temporary);
    PT_delete(temporary);
}

}  // namespace

int32_t evaluate_max(Inode reference, int32_t mode) { return evaluate_maxmin(reference, mode, true); }

int32_t evaluate_min(Inode reference, int32_t mode) { return evaluate_maxmin(reference, mode, false); }

int32_t evaluate_converting_maxmin(Inode reference, int32_t mode, int32_t selector)
{
    const Tree_node *r = tree_node(reference);
    const Saved_attributes saved{r->cdtype, r->type, r->kind, r->rank};
    const Tree_node *first = tree_node(Inode(arg[0]));
    SET_TYPE_INFO(reference, first->cdtype, first->type, first->kind, 0, saved.rank);
    const int32_t folded = selector != 0 ? evaluate_max(reference, mode) : evaluate_min(reference, mode);
    if (folded == 0) {
        restore(reference, saved);
        return 0;
    }
    const int64_t count = saved.rank == 0 ? 1 : nelts_from_shape(tree_node(reference)->shape);
    if (is_constant(reference) && count != 0) convert_to_specific_type(reference, saved);
    restore(reference, saved);
    return 1;
}
