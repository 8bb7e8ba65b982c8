// The dispatcher cases of the masked array construction: MERGE, PACK,
// UNPACK and SPREAD.
//
// MERGE is matched and typed by check_special_generic, the other three by
// check_transformational over their interface descriptors; PACK is then
// completed by evaluate_pack.  MERGE, UNPACK and SPREAD carry their own
// checks (MERGE's character lengths, UNPACK's VECTOR size, SPREAD's result
// size) and fold constant references by copying element bytes of the
// result's node_datum_size into one new element buffer, so one path serves
// every type, kind and length.  None of the cases reads the final flag:
// their own messages and folds come on trials too; only the checkers stay
// silent without it.
//
// Sizes.  SPREAD refuses a result beyond SPREAD_LIMIT bytes (4682), the
// check made by a division so that NCOPIES times the source size is never
// formed, for an array SOURCE of constant shape and for a scalar SOURCE
// alike.  Three results are bounded by no value already stored: SPREAD's,
// MERGE's with scalar TSOURCE and FSOURCE under an array MASK, and
// UNPACK's with a scalar FIELD.  Their fold is not made when the buffer
// would exceed max_param_size bytes (the budget of a named constant's
// value image); the reference stays valid and typed, not constant.  The
// constant flag is set only by a fold that succeeds, with its value (an
// empty result is constant with no value stored).
#include "intrinsics/cases.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "arith/half_convert.h"
#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

using fold_support::is_constant;
using fold_support::mark_constant;

namespace {

// The largest result SPREAD accepts, in bytes.
constexpr int64_t SPREAD_LIMIT = (int64_t(1) << 40) - 1;

// MERGE's row of the polymorphic pairs.
constexpr int32_t MERGE_POLYMORPHIC_ROW = 1;

bool polymorphic(Inode n) { return (tree_node(n)->flags & NODE_FLAG_POLYMORPHIC) != 0; }

// The element count of a node of constant shape (1 for a scalar), -1 when
// the shape is not constant.
int64_t element_count(Inode n)
{
    const Shapeptr s = tree_node(n)->shape;
    if (s == 0) return 1;
    if (!constant_shapep(s)) return -1;
    return nelts_from_shape(s);
}

// The bytes of n elements of e bytes, when the product stays within
// max_param_size; false otherwise (the fold is then not made).
bool buffer_fits(int64_t n, int64_t e, int64_t *bytes)
{
    if (n < 0 || e < 0 || __builtin_mul_overflow(n, e, bytes)) return false;
    return *bytes <= max_param_size;
}

// Element k of a LOGICAL mask block of the width of its cdtype.
bool mask_element(const unsigned char *mask, int64_t k, uint32_t cdtype)
{
    switch (cdtype) {
    case CD_LOGICAL1: return mask[k] != 0;
    case CD_LOGICAL2: {
        uint16_t v;
        std::memcpy(&v, mask + 2 * k, 2);
        return v != 0;
    }
    case CD_LOGICAL8: {
        uint64_t v;
        std::memcpy(&v, mask + 8 * k, 8);
        return v != 0;
    }
    default: {
        uint32_t v;
        std::memcpy(&v, mask + 4 * k, 4);
        return v != 0;
    }
    }
}

// One source of merged or scattered elements: an array's own block, or a
// scalar staged once in element form and supplied for every element.
struct Element_source {
    const unsigned char *bytes = nullptr;
    int64_t stride = 0;
    std::vector<unsigned char> staged;
};

void open_source(Element_source *s, Inode n, int64_t e)
{
    if (tree_node(n)->rank != 0) {
        s->bytes = static_cast<const unsigned char *>(get_valuep(n));
        s->stride = e;
        return;
    }
    s->staged.assign(size_t(e > 0 ? e : 1), 0);
    if (e > 0) value_copy(n, s->staged.data());
    s->bytes = s->staged.data();
    s->stride = 0;
}

// Writes the n elements of e bytes of a result, element i copied from
// pick(i).  The common widths copy by a fixed size, which the compiler
// turns into one move instead of a call per element.
template <class Pick> void copy_elements(unsigned char *out, int64_t n, int64_t e, Pick pick)
{
    auto fixed = [&](auto width) {
        constexpr size_t w = decltype(width)::value;
        for (int64_t i = 0; i < n; ++i) std::memcpy(out + i * int64_t(w), pick(i), w);
    };
    switch (e) {
    case 1: fixed(std::integral_constant<size_t, 1>{}); break;
    case 2: fixed(std::integral_constant<size_t, 2>{}); break;
    case 4: fixed(std::integral_constant<size_t, 4>{}); break;
    case 8: fixed(std::integral_constant<size_t, 8>{}); break;
    case 16: fixed(std::integral_constant<size_t, 16>{}); break;
    default:
        for (int64_t i = 0; i < n; ++i) std::memcpy(out + i * e, pick(i), size_t(e));
    }
}

// ---------------------------------------------------------------------------
// MERGE.

// A CHARACTER argument's length: the constant value of a length
// expression, else the word itself (a code when negative).
int64_t known_length(Inode n)
{
    const int64_t word = int32_t(tree_node(n)->length);
    if (!len_is_expression(word)) return word;
    const Inode e = expression_of(word);
    return is_constant(e) ? get_iscalar(e) : word;
}

// Step of the character lengths: 0 after 3953.
int32_t merge_lengths(Inode reference, Inode tsource, Inode fsource)
{
    const int64_t t = known_length(tsource), f = known_length(fsource);
    if (t >= 0 && f >= 0 && t != f) {
        display_error_message(MC_ERROR, 3953, t, f, "MERGE");
        return 0;
    }
    Tree_node *r = tree_node(reference);
    if (int32_t(r->length) < 0 && (t >= 0 || f >= 0)) r->length = uint32_t(t >= 0 ? t : f);
    return 1;
}

// Folds a MERGE of constant arguments; false when the result would exceed
// the budget (the reference left unfolded).
bool fold_merge(Inode reference, Inode tsource, Inode fsource, Inode mask)
{
    const Tree_node *pt = tree_node(tsource), *pf = tree_node(fsource), *pm = tree_node(mask);
    if (pt->rank == 0 && pf->rank == 0 && pm->rank == 0) {
        node_copy_value(get_iscalar(mask) != 0 ? tsource : fsource, reference);
        mark_constant(reference);
        return true;
    }
    const Shapeptr shape = pt->rank != 0 ? pt->shape : pf->rank != 0 ? pf->shape : pm->shape;
    const int64_t n = nelts_from_shape(shape);
    const int64_t e = node_datum_size(reference);
    int64_t bytes = 0;
    // Array sources bound the result by a value stored already; only two
    // scalars under an array MASK are checked against the budget.
    if (pt->rank == 0 && pf->rank == 0) {
        if (!buffer_fits(n, e, &bytes)) return false;
    } else {
        bytes = n * e;
    }
    mark_constant(reference);
    if (n <= 0) return true;

    Element_source t, f;
    open_source(&t, tsource, e);
    open_source(&f, fsource, e);
    const int64_t scalar_mask = pm->rank == 0 ? get_iscalar(mask) : 0;
    const unsigned char *m = pm->rank != 0 ? static_cast<const unsigned char *>(get_valuep(mask)) : nullptr;
    unsigned char *out = static_cast<unsigned char *>(malloc90(uint64_t(bytes > 0 ? bytes : 1)));
    const uint32_t mask_code = pm->cdtype;
    if (e > 0)
        copy_elements(out, n, e, [&](int64_t i) {
            const bool take_t = m != nullptr ? mask_element(m, i, mask_code) : scalar_mask != 0;
            const Element_source &s = take_t ? t : f;
            return s.bytes + i * s.stride;
        });
    store_valuep(reference, out);
    return true;
}

// The polymorphism of the result: 4635 when exactly one source is
// polymorphic, the flag set when both are.
void merge_polymorphism(Inode reference, Inode tsource, Inode fsource)
{
    const bool pt = polymorphic(tsource), pf = polymorphic(fsource);
    Tree_node *r = tree_node(reference);
    if (pt != pf) {
        const Polymorphic_pair &row = polymorphic_mismatch[MERGE_POLYMORPHIC_ROW];
        if (pt)
            display_error_message(MC_WARNING, 4635, row.first_keyword, row.first + 1, row.intrinsic,
                                  row.second_keyword, row.second + 1);
        else
            display_error_message(MC_WARNING, 4635, row.second_keyword, row.second + 1, row.intrinsic,
                                  row.first_keyword, row.first + 1);
        r->flags &= ~uint32_t(NODE_FLAG_POLYMORPHIC);
        return;
    }
    if (pt) r->flags |= NODE_FLAG_POLYMORPHIC;
    else r->flags &= ~uint32_t(NODE_FLAG_POLYMORPHIC);
}

// ---------------------------------------------------------------------------
// UNPACK.

// The UNPACK fold of constant VECTOR, MASK and FIELD; false when a scalar
// FIELD's result would exceed the budget.
bool fold_unpack(Inode reference, Inode vector, Inode mask, Inode field)
{
    const int64_t n = nelts_from_shape(tree_node(mask)->shape);
    const int64_t e = node_datum_size(reference);
    int64_t bytes = 0;
    if (tree_node(field)->rank == 0) {
        if (!buffer_fits(n, e, &bytes)) return false;
    } else {
        bytes = n * e;
    }
    const uint32_t mask_code = tree_node(mask)->cdtype;
    if (mask_code != CD_LOGICAL1 && mask_code != CD_LOGICAL2 && mask_code != CD_LOGICAL4 &&
        mask_code != CD_LOGICAL8) {
        semerr("P: bad mask cdtype");
        return false;
    }
    mark_constant(reference);
    if (bytes <= 0) return true;

    const unsigned char *v = element_count(vector) > 0 ? static_cast<const unsigned char *>(get_valuep(vector)) : nullptr;
    const unsigned char *m = static_cast<const unsigned char *>(get_valuep(mask));
    Element_source f;
    open_source(&f, field, e);
    unsigned char *out = static_cast<unsigned char *>(malloc90(uint64_t(bytes)));
    int64_t taken = 0;
    copy_elements(out, n, e, [&](int64_t i) {
        return mask_element(m, i, mask_code) ? v + (taken++) * e : f.bytes + i * f.stride;
    });
    store_valuep(reference, out);
    return true;
}

// ---------------------------------------------------------------------------
// SPREAD.

// 4682 when NCOPIES copies of SOURCE would exceed SPREAD_LIMIT bytes,
// found by a division; checked for an array SOURCE of constant shape and
// for a scalar SOURCE, unless SOURCE is polymorphic or a CHARACTER whose
// length is not a positive constant.  0 after the message.
int32_t spread_size_check(Inode source, Inode ncopies)
{
    const Tree_node *s = tree_node(source);
    if (!is_constant(ncopies) || polymorphic(source)) return 1;
    if (s->type == DT_CHARACTER && int32_t(s->length) <= 0) return 1;
    const int64_t count = element_count(source);
    if (count < 0) return 1;
    int64_t b = 0;
    if (__builtin_mul_overflow(node_datum_size(source), count, &b) || b <= 0) return 1;
    if (get_iscalar(ncopies) > SPREAD_LIMIT / b) {
        display_error_message(MC_ERROR, 4682, SPREAD_LIMIT);
        return 0;
    }
    return 1;
}

// A half SOURCE rounded to its binary16 bits, with the message its
// rounding calls for; the fold goes on with the rounded bits.
uint16_t staged_half(Inode source)
{
    uint16_t bits = 0;
    const int status = round_floated_HReal(&bits, get_hscalar(source));
    const bool named = describable(source) != 0;
    if (status == ST_OVERFLOW) {
        if (named) display_error_message(MC_ERROR, 5330, description_of(source));
        else display_error_message(MC_ERROR, 5329);
    } else if (status == ST_UNDERFLOW) {
        if (named) display_error_message(MC_WARNING, 5331, description_of(source));
        else display_error_message(MC_WARNING, 5332);
    } else if (status == ST_SUBNORMAL && Warn_subnormal) {
        if (named) display_error_message(MC_WARNING, 5333, description_of(source));
        else display_error_message(MC_WARNING, 5334);
    }
    return bits;
}

// Writes a scalar SOURCE in element form into the staging area; false
// after the internal error for a cdtype no scalar value has.
bool stage_scalar(Inode source, std::vector<unsigned char> *staged, int64_t e)
{
    const Tree_node *s = tree_node(source);
    staged->assign(size_t(e > 0 ? e : 1), 0);
    if (s->type == DT_CHARACTER || type_is_derived(s->type)) {
        if (e > 0) std::memcpy(staged->data(), get_valuep(source), size_t(e));
        return true;
    }
    switch (s->cdtype) {
    case CD_HREAL: {
        const uint16_t bits = staged_half(source);
        std::memcpy(staged->data(), &bits, 2);
        return true;
    }
    case CD_INTEGER1: case CD_LOGICAL1: case CD_INTEGER2: case CD_LOGICAL2: case CD_INTEGER4:
    case CD_LOGICAL4: case CD_INTEGER8: case CD_LOGICAL8: case CD_REAL4: case CD_REAL8: case CD_DDREAL:
    case CD_COMPLEX4: case CD_COMPLEX8: case CD_DDCOMPLEX: case CD_HCOMPLEX:
        value_copy(source, staged->data());
        return true;
    default:
        semerr("P: evaluate_spread unexpected cdtype");
        return false;
    }
}

// Folds SPREAD of constant SOURCE, DIM and NCOPIES; false when the result
// would exceed the budget (or after an internal error).
bool fold_spread(Inode reference, Inode source, Inode dim, Inode ncopies)
{
    const int64_t d = get_iscalar(dim), c = get_iscalar(ncopies);
    const int64_t e = node_datum_size(source);
    Shape_record shape{};
    get_shape(&shape, tree_node(source)->shape);
    const int32_t rank = tree_node(source)->shape == 0 ? 0 : shape.rank;
    int64_t block = e, blocks = 1;
    for (int32_t k = 0; k < rank; ++k) (k + 1 < d ? block : blocks) *= shape.extent[k];
    if (c <= 0 || block <= 0 || blocks <= 0) {
        mark_constant(reference);
        return true;
    }
    int64_t bytes = 0;
    if (__builtin_mul_overflow(block, c, &bytes) || !buffer_fits(bytes, blocks, &bytes)) return false;

    std::vector<unsigned char> staged;
    const void *from = nullptr;
    if (rank != 0) {
        from = get_valuep(source);
    } else {
        if (!stage_scalar(source, &staged, e)) return false;
        from = staged.data();
    }
    void *out = malloc90(uint64_t(bytes));
    __ZUNf90_aspread(from, out, uint64_t(block), c, blocks);
    store_valuep(reference, out);
    mark_constant(reference);
    return true;
}

}  // namespace

int32_t case_merge(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_merge)) return 0;
    const Inode tsource = Inode(arg[0]), fsource = Inode(arg[1]), mask = Inode(arg[2]);
    if (tree_node(tsource)->type == DT_CHARACTER && !merge_lengths(call.reference, tsource, fsource)) return 0;
    if (is_constant(tsource) && is_constant(fsource) && is_constant(mask))
        fold_merge(call.reference, tsource, fsource, mask);
    merge_polymorphism(call.reference, tsource, fsource);
    return 1;
}

int32_t case_pack(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, pack_interface)) return 0;
    return evaluate_pack(call.reference) ? 1 : 0;
}

int32_t case_unpack(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, unpack_interface)) return 0;
    const Inode vector = Inode(arg[0]), mask = Inode(arg[1]), field = Inode(arg[2]);
    if (!constant_shapep(tree_node(vector)->shape) || !is_constant(mask)) return 1;
    const int64_t v = nelts_from_shape(tree_node(vector)->shape);
    const int64_t t = count_mask(mask);
    if (v < t) {
        display_error_message(MC_ERROR, 4718, "UNPACK", v, t);
        return 0;
    }
    if (!is_constant(vector) || !is_constant(field)) return 1;
    fold_unpack(call.reference, vector, mask, field);
    return 1;
}

int32_t case_spread(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, spread_interface)) return 0;
    const Inode source = Inode(arg[0]), dim = Inode(arg[1]), ncopies = Inode(arg[2]);
    if (!spread_size_check(source, ncopies)) return 0;
    if (!is_constant(source) || !is_constant(dim) || !is_constant(ncopies)) return 1;
    fold_spread(call.reference, source, dim, ncopies);
    return 1;
}
