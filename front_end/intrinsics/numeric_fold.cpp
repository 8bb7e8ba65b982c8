// Folding of SELECTED_REAL_KIND and of the two-argument elemental
// intrinsics ATAN2 (with the two-argument ATAN), DIM, MOD and SIGN under
// their generic and specific names.
//
// Each folder matches its own arguments, checks the pair against each other
// (type class, kind, shape), writes the result attributes on the reference
// and, when both arguments are constant, folds: REAL results through the
// two-operand driver with the intrinsic's kernel table, INTEGER arrays
// through the integer array driver, INTEGER scalars here.
//
// A reference carries the constant flag only when its fold succeeded.  The
// flag is set before a driver runs (an empty array result is constant and
// stores nothing) and taken away again whenever the folder returns 0, so
// that generic resolution, which does not evaluate a reference already
// marked constant, asks again with its messages and nothing reads a
// half-made value.
#include "intrinsics/array_folding.h"

#include <limits>

#include "core/generic_numbers.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using fold_support::fold_failed;
using fold_support::is_constant;
using fold_support::mark_constant;

Symbol *reference_symbol(Inode reference) { return symptr_to_symbolptr(SYMPTR(Inode(DOWN(reference)))); }

enum class Member { atan2, dim, mod, sign };

struct Member_rules {
    Member member;
    const Actuals_entry *actuals;
    const char *first_keyword;
    const char *second_keyword;
    int32_t generic;  // the integer array driver's selector
    Kernel_table table;
};

// The result attributes the pair of arguments gives.
struct Result_type {
    uint32_t cdtype;
    uint32_t type;
    uint32_t kind;
};

// DIM and MOD type a BOZ first argument as the INTEGER it is held as.
uint32_t result_type_word(Member m, uint32_t type)
{
    if ((m == Member::dim || m == Member::mod) && type == DT_BOZ) return DT_INTEGER;
    return type;
}

// The note for a non-INTEGER fold in a constant or component
// specification expression, given once per reference.
void non_integer_note(Inode reference, int32_t mode, const char *name)
{
    if (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) return;
    if (mode == EXPR_CONSTANT) display_error_message(MC_EXTENSION_F2003, 4303, name);
    else if (mode == EXPR_COMPONENT_SPEC) display_error_message(MC_EXTENSION_F2003, 4304, name);
}

// The type names of the two arguments, with their keywords and the name.
void argument_type_message(int msg_class, const Member_rules &m, Inode first, Inode second, const char *name)
{
    display_error_message(msg_class, 4321, m.first_keyword, cdtype_name(tree_node(first)->cdtype),
                          m.second_keyword, cdtype_name(tree_node(second)->cdtype), name);
}

// DIM of two 64-bit values: a - b when a > b, else 0.  A difference beyond
// 64 bits, or beyond the result's kind, is reported and folded all the
// same (0 for the first, the 64-bit difference for the second).
int64_t integer_dim(int64_t a, int64_t b, uint32_t cdtype)
{
    if (a <= b) return 0;
    if (b < 0 && a > b + std::numeric_limits<int64_t>::max()) {
        display_error_message(MC_ERROR, 3936, uint32_t(CD_INTEGER8), "DIM");
        return 0;
    }
    const int64_t v = a - b;
    check_integer_value(v, int32_t(cdtype), "DIM");
    return v;
}

// MOD of two 64-bit values into *result; 0 after 3956 for a zero P.  A P
// of -1 gives 0 by test: the most negative value divided by -1 does not fit
// and traps the machine's division.
int32_t integer_mod(int64_t a, int64_t b, int64_t *result)
{
    if (b == 0) {
        display_error_message(MC_ERROR, 3956, "P", "MOD");
        return 0;
    }
    *result = b == -1 ? 0 : a % b;
    return 1;
}

// The integer scalar rule of the member, the value stored on success.
int32_t fold_integer_scalar(Inode reference, Member m, Inode first, Inode second)
{
    const int64_t a = get_iscalar(first), b = get_iscalar(second);
    int64_t v = 0;
    switch (m) {
    case Member::dim: v = integer_dim(a, b, tree_node(reference)->cdtype); break;
    case Member::mod:
        if (!integer_mod(a, b, &v)) return fold_failed(reference);
        break;
    case Member::sign:
        if (!integer_signfun(int32_t(tree_node(first)->cdtype), a, b, &v)) return fold_failed(reference);
        break;
    case Member::atan2: return fold_failed(reference);
    }
    store_iscalar(reference, v);
    mark_constant(reference);
    return 1;
}

// The shared check, typing and fold of the four members.
int32_t fold_pair(Inode reference, int32_t mode, int32_t final_flag, const Member_rules &m, const char *name)
{
    if (!get_actuals(reference, 2, m.actuals, final_flag)) return fold_failed(reference);
    const Inode first = Inode(arg[0]), second = Inode(arg[1]);
    const Tree_node *a = tree_node(first), *b = tree_node(second);
    const bool sign = m.member == Member::sign;
    // SIGN's own messages follow the final flag; the others' do not.
    const bool report = !sign || final_flag != 0;

    Result_type r{a->cdtype, result_type_word(m.member, a->type), a->kind};
    if (sign) r = Result_type{a->cdtype, uint32_t(find_dtype(a->cdtype)), uint32_t(find_kind(a->cdtype))};

    if (a->cdtype == b->cdtype) {
        bool non_integer = false;
        if (m.member == Member::dim || m.member == Member::mod) non_integer = a->type != DT_INTEGER;
        else if (sign) non_integer = find_dtype(a->cdtype) != DT_INTEGER && final_flag != 0;
        if (non_integer) non_integer_note(reference, mode, name);
    } else if (m.member != Member::atan2 && find_dtype(a->cdtype) != find_dtype(b->cdtype)) {
        if (report) argument_type_message(MC_ERROR, m, first, second, name);
        return fold_failed(reference);
    } else if (sign) {
        if (report) argument_type_message(MC_EXTENSION_F2018, m, first, second, name);
    } else {
        argument_type_message(MC_EXTENSION_ZUN, m, first, second, name);
        const uint32_t wider = binary_op_result(a->cdtype, b->cdtype);
        if (wider != a->cdtype) r = Result_type{wider, result_type_word(m.member, b->type), b->kind};
        else r.cdtype = wider;
    }

    if (a->rank != 0 && b->rank != 0 && neqshape(a->shape, b->shape, 0)) {
        if (m.member == Member::mod) display_error_message(MC_ERROR, 3955);
        else if (report) display_error_message(MC_ERROR, 3966, m.first_keyword, m.second_keyword, name);
        return fold_failed(reference);
    }

    const uint32_t rank = a->rank != 0 ? a->rank : b->rank;
    Shapeptr shape = 0;
    if (rank != 0) {
        if (a->rank == 0) shape = b->shape;
        else if (b->rank == 0) shape = a->shape;
        else if (sign && a->shape == b->shape) shape = a->shape;
        else shape = fold_support::merged_shape(a->shape, b->shape, rank);
    }
    SET_TYPE_INFO(reference, r.cdtype, r.type, r.kind, 0, rank);
    tree_node(reference)->shape = shape;

    if (!is_constant(first) || !is_constant(second)) return 1;
    if (r.type != DT_INTEGER) {
        mark_constant(reference);
        if (!evaluate_real_binfun(reference, m.table)) return fold_failed(reference);
        return 1;
    }
    if (rank != 0) {
        mark_constant(reference);
        if (!evaluate_integer_array_binfun(reference, m.generic)) return fold_failed(reference);
        return 1;
    }
    return fold_integer_scalar(reference, m.member, first, second);
}

}  // namespace

int32_t evaluate_selected_real_kind(Inode reference, int32_t final_flag)
{
    if (!get_actuals(reference, 3, rselect_actuals, final_flag)) return fold_failed(reference);
    if (!arg_present[0] && !arg_present[1] && !arg_present[2]) {
        display_error_message(MC_ERROR, 3973);
        return fold_failed(reference);
    }
    // An absent P or R asks for nothing, an absent RADIX for radix 2.
    int64_t values[3] = {0, 0, 2};
    for (int slot = 0; slot < 3; ++slot) {
        if (!arg_present[slot]) continue;
        const Inode a = Inode(arg[slot]);
        if (!is_constant(a)) return 1;
        values[slot] = get_iscalar(a);
    }
    store_iscalar(reference, int64_t(rselect_intrinsic(values[0], values[1], values[2])));
    mark_constant(reference);
    return 1;
}

int32_t evaluate_atan2(Inode reference, int32_t final_flag)
{
    Symbol *s = reference_symbol(reference);
    Member_rules m{Member::atan2, atan2_actuals, "Y", "X", GENERIC_ATAN2, atan2_fun};
    // The two-argument ATAN folds with ATAN2's kernels under its own name;
    // the shared table is left as it is.
    if (s->len == GENERIC_ATAN) m.table.name = "ATAN";
    return fold_pair(reference, 0, final_flag, m, strptr_to_charp(s->name));
}

int32_t evaluate_dim(Inode reference, int32_t mode, int32_t final_flag)
{
    return fold_pair(reference, mode, final_flag, {Member::dim, dim_actuals, "X", "Y", GENERIC_DIM, dim_fun}, "DIM");
}

int32_t evaluate_mod(Inode reference, int32_t mode, int32_t final_flag)
{
    return fold_pair(reference, mode, final_flag, {Member::mod, mod_actuals, "A", "P", GENERIC_MOD, mod_fun}, "MOD");
}

int32_t evaluate_sign(Inode reference, int32_t mode, int32_t final_flag)
{
    return fold_pair(reference, mode, final_flag, {Member::sign, sign_actuals, "A", "B", GENERIC_SIGN, sign_fun},
                     "SIGN");
}
