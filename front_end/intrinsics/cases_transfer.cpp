// The dispatcher case of TRANSFER: a result of MOLD's type, kind and
// length holding SOURCE's bytes.
//
// The case checks SOURCE, MOLD and SIZE, works out the result's shape (a
// scalar for a scalar MOLD without SIZE, else a rank-one array whose
// extent is SIZE, or the number of MOLD elements SOURCE's bytes fill, or
// -1 when that cannot be known), types the reference from MOLD and, when
// SOURCE, MOLD and SIZE are constant, folds it with node_transfer_value.
// Two working flags come out of the sizing: `partial`, that the result
// extends beyond SOURCE's bytes (a warning), and `differs`, that the two
// byte sizes differ (handed to the fold).
//
// Sizes: a result of 2**40 bytes or more is refused (4139, 4138 beyond
// 64 bits); the extent without SIZE is the ceiling of SOURCE's bytes over
// MOLD's element size, computed in integers (exact for every size below
// that limit).  A result whose buffer would exceed max_param_size bytes is
// not folded; the reference stays valid and typed.
#include "intrinsics/cases.h"

#include <cstdint>

#include "core/parse_tree.h"
#include "core/node_types.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "arith/transfer.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

// The largest result TRANSFER makes, in bytes (exclusive).
constexpr int64_t largest_result_bytes = int64_t(1) << 40;

bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }
bool polymorphic(Inode n) { return (tree_node(n)->flags & NODE_FLAG_POLYMORPHIC) != 0; }
bool array(Inode n) { return tree_node(n)->shape != 0; }
bool class_star(Inode n) { return tree_node(n)->type == DT_CLASS_STAR; }

// A CHARACTER node whose length word is not a known length.
bool unknown_length(Inode n)
{
    return is_character_cdtype(tree_node(n)->cdtype) && int32_t(tree_node(n)->length) < 0;
}

// The derived type of a node with an ALLOCATABLE component, or 0.
Symptr type_with_allocatable_component(Inode n)
{
    uint32_t t = tree_node(n)->type;
    if (!is_derived_type_code(t)) return 0;
    const Symbol *s = symptr_to_symbolptr(Symptr(t));
    return (s->dt.type_flags & TF_ALLOCATABLE_COMPONENT) != 0 ? Symptr(t) : 0;
}

// The symbol of a name node, or 0.
Symptr named_symbol(Inode n) { return tree_node(n)->down < 0 ? SYMPTR(n) : 0; }

bool optional_dummy_name(Inode n)
{
    if (tree_node(n)->ntype != N_NAME) return false;
    Symptr h = named_symbol(n);
    if (h == 0) return false;
    const Symbol *s = symptr_to_symbolptr(h);
    return (s->flags & ATTR_OPTIONAL) != 0 && (s->flags & ATTR_DUMMY) != 0;
}

// The byte size of a node whose shape, if any, is constant.
int64_t byte_size(Inode n)
{
    int64_t e = node_datum_size(n);
    if (!array(n)) return e;
    int64_t count = nelts_from_shape(tree_node(n)->shape);
    if (e == 0 || count == 0) return 0;
    if (count < 0 || !__ZUNf90_multiply_i64_by_i64(&count, e)) return -1;
    return count;
}

// The checks that reject the reference before any sizing.
int32_t arguments_accepted(const Intrinsic_call &call, Inode source, Inode mold, Inode size)
{
    if (Symptr t = type_with_allocatable_component(source)) {
        display_error_message(MC_ERROR, 3977, t);
        return 0;
    }
    if (Symptr t = type_with_allocatable_component(mold)) {
        display_error_message(MC_ERROR, 3978, t);
        return 0;
    }
    const Inode assumed[2] = {source, mold};
    const char *keywords[2] = {"SOURCE", "MOLD"};
    for (int32_t k = 0; k < 2; ++k) {
        if (!class_star(assumed[k]) || polymorphic(assumed[k])) continue;
        if (call.final_flag)
            display_error_message(MC_ERROR, 5518, keywords[k], k + 1, "TRANSFER", named_symbol(assumed[k]));
        return 0;
    }
    if (size != 0 && array(size)) {
        if (call.final_flag) display_error_message(MC_ERROR, 3951, "SIZE", "TRANSFER");
        return 0;
    }
    if (call.final_flag && f90_option && call.mode == EXPR_SPECIFICATION &&
        (tree_node(call.reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0) {
        auto integer_or_character = [](Inode n) {
            uint32_t c = tree_node(n)->cdtype;
            return is_integer_cdtype(c) || is_character_cdtype(c);
        };
        if (!integer_or_character(source) || !integer_or_character(mold))
            display_error_message(MC_EXTENSION_F2003, 3979);
    }
    return 1;
}

// The result's shape and the two flags.
struct Sizing {
    bool is_array = false;
    int64_t extent = -1;  // of an array result; -1 not known
    bool partial = false;
    bool differs = false;
};

// With SIZE: 1, or 0 after a refusal.  `known` is the sizing's starting
// flag (SOURCE's and MOLD's sizes known, SIZE constant).
int32_t size_with_size(Sizing &z, bool known, Inode source, Inode mold, Inode size, const Intrinsic_call &call)
{
    z.is_array = true;
    if (!constant(size)) {
        if (optional_dummy_name(size)) {
            display_error_message(MC_ERROR, 3980);
            return 0;
        }
        return 1;
    }
    const int64_t n = get_iscalar(size);
    if (n < 0) {
        display_error_message(MC_ERROR, 3909, "SIZE", call.intrinsic);
        return 0;
    }
    z.extent = n;
    if (!known) return 1;
    int64_t bytes = n;
    if (!__ZUNf90_multiply_i64_by_i64(&bytes, node_datum_size(mold))) {
        display_error_message(MC_ERROR, 4138);
        return 0;
    }
    if (bytes >= largest_result_bytes) {
        display_error_message(MC_ERROR, 4139, bytes);
        return 0;
    }
    if (class_star(source)) return 1;
    const int64_t s = byte_size(source);
    z.partial = s < bytes;
    z.differs = s != bytes;
    return 1;
}

// Without SIZE and with an array MOLD: 1, or 0 after a refusal.
int32_t size_from_mold_array(Sizing &z, bool known, Inode source, Inode mold)
{
    z.is_array = true;
    const int64_t e = polymorphic(mold) || unknown_length(mold) ? -1 : node_datum_size(mold);
    int64_t s = -1;
    const bool shape_known = !array(source) || constant_shapep(tree_node(source)->shape);
    if (polymorphic(source) || unknown_length(source)) {
        if (array(source) && shape_known && nelts_from_shape(tree_node(source)->shape) == 0) s = 0;
    } else if (shape_known) {
        s = byte_size(source);
    } else if (node_datum_size(source) == 0) {
        s = 0;
    }
    if (s == 0) {
        z.extent = 0;
        return 1;
    }
    if (e == 0) {
        if (s > 0) {
            display_error_message(MC_ERROR, 4957);
            return 0;
        }
        display_error_message(MC_WARNING, 4958);
        return 1;
    }
    if (s < 0 || e < 0) return 1;
    z.extent = s / e + (s % e != 0 ? 1 : 0);
    if (known) {
        z.differs = z.extent * e != s;
        z.partial = z.extent * e > s;
    }
    return 1;
}

// Without SIZE and with a scalar MOLD.
void size_from_mold_scalar(Sizing &z, bool known, bool folded, Inode source, Inode mold)
{
    if (!known) return;
    if (class_star(source)) {
        if (folded) semerr("P: poly const?");
        z.partial = true;
        return;
    }
    if (array(source) && !constant_shapep(tree_node(source)->shape)) return;
    const int64_t s = byte_size(source);
    const int64_t m = node_datum_size(mold);
    z.partial = s < m;
    z.differs = s != m;
}

// 1 when a folded result would need a buffer beyond max_param_size.
bool beyond_fold_limit(const Sizing &z, Inode mold)
{
    if (!z.is_array || z.extent <= 0) return false;
    int64_t bytes = z.extent;
    return !__ZUNf90_multiply_i64_by_i64(&bytes, node_datum_size(mold)) || bytes > max_param_size;
}

}  // namespace

int32_t case_transfer(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 3, transfer_actuals, call.final_flag)) return 0;
    const Inode source = Inode(arg[0]);
    const Inode mold = Inode(arg[1]);
    const Inode size = arg_present[2] ? Inode(arg[2]) : 0;
    if (!arguments_accepted(call, source, mold, size)) return 0;

    const bool size_constant = size == 0 || constant(size);
    bool folded = constant(source) && constant(mold) && size_constant;
    const bool known = (!array(source) || constant_shapep(tree_node(source)->shape)) && !class_star(mold) &&
                       !unknown_length(source) && !unknown_length(mold) && size_constant;

    Sizing z;
    if (size != 0) {
        if (!size_with_size(z, known, source, mold, size, call)) return 0;
    } else if (array(mold)) {
        if (!size_from_mold_array(z, known, source, mold)) return 0;
    } else {
        size_from_mold_scalar(z, known, folded, source, mold);
    }

    const Tree_node *m = tree_node(mold);
    SET_TYPE_INFO(call.reference, m->cdtype, m->type, m->kind, m->length, z.is_array ? 1 : 0);
    Tree_node *r = tree_node(call.reference);
    if (m->flags & NODE_FLAG_POLYMORPHIC) r->flags |= NODE_FLAG_POLYMORPHIC;
    else r->flags &= ~NODE_FLAG_POLYMORPHIC;
    r->shape = z.is_array ? mkvshape(z.extent) : 0;

    if (folded && (z.is_array && z.extent < 0)) folded = false;
    if (folded && beyond_fold_limit(z, mold)) folded = false;
    if (folded) {
        r->flags |= NODE_FLAG_CONSTANT;
        node_transfer_value(source, call.reference, z.differs ? 1 : 0);
    }
    if (z.partial) {
        if (polymorphic(source)) display_error_message(MC_WARNING, 4959);
        else display_error_message(MC_WARNING, 3981);
    }
    const bool logical_mold = is_logical_cdtype(m->cdtype);
    if (folded && logical_mold && !z.is_array) {
        if (uint64_t(get_iscalar(call.reference)) >= 2) display_error_message(MC_ERROR_U, 4290);
    } else if (logical_mold && tree_node(source)->cdtype != m->cdtype) {
        display_error_message(MC_WARNING, 4291);
    }
    return 1;
}
