// The dispatcher cases of the array shifts and rearrangement: CSHIFT,
// EOSHIFT, RESHAPE and TRANSPOSE.
//
// CSHIFT and TRANSPOSE are checked here and folded by the run-time array
// kernels over descriptors of the constant arguments' element buffers.
// EOSHIFT is matched and typed by check_transformational and folded by
// evaluate_eoshift; RESHAPE is evaluate_reshape's whole.  The folds run on
// trials and final evaluations alike.
//
// CSHIFT compares an array SHIFT's extents with ARRAY's (the dimensions
// other than DIM, in order) before anything else is done, on trials too:
// the kernel's own comparison is a run-time error that ends the program.
// A DIM that is not constant leaves the reference valid and unfolded; on a
// rank-one ARRAY the line direction is dimension 1 whatever DIM says (the
// checker has required DIM to be 1 there), so the SHIFT check still runs.
//
// A reference is marked constant only once its value is stored (the fold
// rule); an ARRAY or MATRIX without elements gives a constant without an
// element buffer, whose readers take the element count first.
#include "intrinsics/cases.h"

#include <cstdint>
#include <cstdlib>

#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

using fold_support::is_constant;
using fold_support::mark_constant;

enum : int32_t { CSHIFT_ARRAY = 0, CSHIFT_SHIFT = 1, CSHIFT_DIM = 2 };

Inode matched(int32_t slot) { return arg_present[slot] ? Inode(uint32_t(arg[slot])) : 0; }

// The width code by which the kernel reads a SHIFT array's elements: 1 for
// 1-byte, 2 for 2-byte, 3 for 4-byte and 4 for 8-byte integers.
int32_t shift_kind_code(Inode shift)
{
    switch (tree_node(shift)->cdtype) {
    case CD_INTEGER1: return 1;
    case CD_INTEGER2: return 2;
    case CD_INTEGER8: return 4;
    default: return 3;
    }
}

// The extent of dimension d (from 1), -1 when not a known constant.
int64_t known_extent(Shapeptr s, int32_t d)
{
    const int64_t e = extent_intrinsic(s, d);
    return e < 0 ? -1 : e;
}

// An array SHIFT's extents against ARRAY's along the dimensions other than
// dim, in order; extents not known on either side are not compared.  0
// after 4634 for the first mismatch.
int32_t shift_extents_agree(Inode array, Inode shift, int64_t dim)
{
    const Tree_node *a = tree_node(array), *s = tree_node(shift);
    int32_t j = 1;
    for (int32_t k = 1; k <= int32_t(a->rank); ++k) {
        if (k == dim) continue;
        if (j > int32_t(s->rank)) break;
        const int64_t ea = known_extent(a->shape, k), es = known_extent(s->shape, j);
        if (ea >= 0 && es >= 0 && ea != es) {
            display_error_message(MC_ERROR, 4634, j, "SHIFT", es, k, ea, "CSHIFT", int32_t(dim));
            return 0;
        }
        ++j;
    }
    return 1;
}

// Folds CSHIFT over the constant ARRAY and SHIFT along dim into the
// reference's value.
void fold_cshift(Inode reference, Inode array, Inode shift, int64_t dim)
{
    const Tree_node *a = tree_node(array);
    const int64_t n = nelts_from_shape(a->shape);
    const int64_t size = node_datum_size(array);
    if (n <= 0 || size <= 0) {
        mark_constant(reference);
        return;
    }
    void *result = malloc90(uint64_t(n) * uint64_t(size));
    store_valuep(reference, result);

    // The kernel reads ARRAY's data address and dimension triples only; a
    // CHARACTER ARRAY's descriptor has the same triples, the element size
    // carrying the length.  A length given by a length expression (already
    // resolved in the element size) has no length word for the character
    // descriptor, so that ARRAY is described by the plain form.
    const __ZUNf90_DopeDim *dims = nullptr;
    const void *base = nullptr;
    __ZUNf90_Dope *array_dope = nullptr;
    __ZUNf90_ChDope *array_chdope = nullptr;
    if (a->type == DT_CHARACTER && int32_t(a->length) >= 0) {
        make_chdope_for_arg(&array_chdope, CSHIFT_ARRAY);
        dims = array_chdope->dim;
        base = array_chdope->addr;
    } else {
        make_dope_for_arg(&array_dope, CSHIFT_ARRAY);
        dims = array_dope->dim;
        base = array_dope->addr;
    }
    const int32_t rank = int32_t(a->rank);
    if (tree_node(shift)->rank != 0) {
        __ZUNf90_Dope *shift_dope = nullptr;
        make_dope_for_arg(&shift_dope, CSHIFT_SHIFT);
        __ZUNf90_cshift_xa(0, 0, rank, base, dims, rank - 1, shift_dope, dim, result, uint64_t(size),
                           shift_kind_code(shift));
        std::free(shift_dope);
    } else {
        __ZUNf90_cshift_x(0, 0, rank, base, dims, get_iscalar(shift), dim, result, uint64_t(size));
    }
    std::free(array_dope);
    std::free(array_chdope);
    mark_constant(reference);
}

// TRANSPOSE's refusal: 3932 on the final evaluation, silent on a trial.
int32_t transpose_refused(const Intrinsic_call &call)
{
    if (call.final_flag) display_error_message(MC_ERROR, 3932);
    return 0;
}

}  // namespace

int32_t case_cshift(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, cshift_interface)) return 0;
    const Inode array = matched(CSHIFT_ARRAY), shift = matched(CSHIFT_SHIFT), dim = matched(CSHIFT_DIM);
    const uint32_t rank = tree_node(array)->rank;
    const bool dim_constant = dim == 0 || is_constant(dim);
    if (rank >= 2 && !dim_constant) return 1;
    const int64_t d = (rank == 1 || dim == 0) ? 1 : get_iscalar(dim);

    if (tree_node(shift)->rank != 0 && !shift_extents_agree(array, shift, d)) return 0;
    if (!is_constant(array) || !is_constant(shift) || !dim_constant) return 1;
    fold_cshift(call.reference, array, shift, d);
    return 1;
}

int32_t case_eoshift(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, eoshift_interface)) return 0;
    return evaluate_eoshift(call.reference) ? 1 : 0;
}

int32_t case_reshape(const Intrinsic_call &call) { return evaluate_reshape(call.reference, call.final_flag); }

int32_t case_transpose(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 1, transpose_actuals, call.final_flag)) return 0;
    const Inode matrix = Inode(uint32_t(arg[0]));
    const Tree_node *m = tree_node(matrix);
    if (m->rank != 2) return transpose_refused(call);

    Shape_record shape{};
    get_shape(&shape, m->shape);
    const int64_t rows = shape.extent[0], cols = shape.extent[1];
    Shape_record swapped{};
    swapped.rank = 2;
    swapped.extent[0] = cols;
    swapped.extent[1] = rows;

    SET_TYPE_INFO(call.reference, m->cdtype, m->type, m->kind, m->length, 2);
    Tree_node *r = tree_node(call.reference);
    r->shape = mkshape(swapped);
    if (m->flags & NODE_FLAG_POLYMORPHIC) r->flags |= NODE_FLAG_POLYMORPHIC;
    if (!is_constant(matrix)) return 1;

    // A constant's extents are constants.
    if (rows <= 0 || cols <= 0) {
        mark_constant(call.reference);
        return 1;
    }
    const int64_t size = node_datum_size(call.reference);
    if (size <= 0) {
        mark_constant(call.reference);
        return 1;
    }
    void *result = malloc90(uint64_t(rows) * uint64_t(cols) * uint64_t(size));
    __ZUNf90_transpose(get_valuep(matrix), result, rows, cols, uint64_t(size), size, rows * size, size,
                       cols * size);
    store_valuep(call.reference, result);
    mark_constant(call.reference);
    return 1;
}
