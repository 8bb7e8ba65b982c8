// Folding of EOSHIFT(ARRAY, SHIFT [, BOUNDARY] [, DIM]) references whose
// present arguments are all constant.  The shifting itself is done by the
// run-time library's EOSHIFT line routines, called here at analysis time
// over descriptors that point into the argument values the value store
// holds; the routine writes straight into the result buffer.
//
// The line routines report a DIM out of range, SHIFT or BOUNDARY extents
// unlike ARRAY's and a boundary length unlike ARRAY's through the run-time
// error hook, and a character descriptor whose length is not the length
// argument through the crash hook; both end the program here.  So every
// one of these is settled before a routine is called: DIM is in range,
// the extents of SHIFT and BOUNDARY are compared (4634), and the lengths
// of ARRAY and BOUNDARY are resolved (a length expression as the element
// size resolves it) and compared (3998).
//
// The fold rule: the reference gets the constant flag only once its value
// is complete; a fold that fails (0 after its message) leaves it without
// the flag and without a value.  Every scratch block (descriptors, the
// blank element) is released on every path.
#include "intrinsics/array_folding.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "arith/half_convert.h"
#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

using fold_support::is_constant;

namespace {

constexpr int32_t ARRAY_SLOT = 0;
constexpr int32_t SHIFT_SLOT = 1;
constexpr int32_t BOUNDARY_SLOT = 2;
constexpr int32_t DIM_SLOT = 3;

// The boundary element of every non-character ARRAY without BOUNDARY: zero
// of every INTEGER, REAL and COMPLEX kind, false of every LOGICAL kind.
// 32 bytes hold the largest intrinsic element (COMPLEX double-double).
constexpr int64_t zero_boundary_bytes = 32;
const unsigned char zero_boundary[zero_boundary_bytes] = {};

struct Free_block {
    void operator()(void *p) const { std::free(p); }
};
using Dope_holder = std::unique_ptr<__ZUNf90_Dope, Free_block>;
using Block_holder = std::unique_ptr<unsigned char, Free_block>;

int32_t folded(Inode reference)
{
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}

int32_t fold_failed(Inode reference)
{
    tree_node(reference)->flags &= ~uint32_t(NODE_FLAG_CONSTANT);
    return 0;
}

// The intrinsic named in the reference (the symbol of its name leaf).
Symbol *named_intrinsic(Inode reference)
{
    const int64_t d = DOWN(reference);
    if (d <= 0) return nullptr;
    return symptr_to_symbolptr(SYMPTR(Inode(d)));
}

Inode present(int32_t slot) { return arg_present[slot] ? Inode(uint32_t(arg[slot])) : 0; }

// The extents of a SHIFT or BOUNDARY array (`what`) against ARRAY's along
// the dimensions other than DIM, in order; an extent not known on either
// side is not compared.  0 after 4634 for the first mismatch.
int32_t extents_agree(Inode array, Inode other, const char *what, int64_t dim)
{
    Shape_record a{}, o{};
    get_shape(&a, tree_node(array)->shape);
    get_shape(&o, tree_node(other)->shape);
    // Ranks the checker has not settled leave nothing to compare.
    if (a.rank < 1 || o.rank != a.rank - 1) return 1;
    int32_t j = 1;
    for (int32_t i = 1; i <= a.rank; ++i) {
        if (i == dim) continue;
        const int64_t ea = a.extent[i - 1];
        const int64_t eo = o.extent[j - 1];
        if (ea >= 0 && eo >= 0 && ea != eo) {
            display_error_message(MC_ERROR, 4634, j, what, eo, i, ea, "EOSHIFT", int32_t(dim));
            return 0;
        }
        ++j;
    }
    return 1;
}

// The length in characters of a CHARACTER node, a length expression
// resolved as the element size resolves it (a constant INTEGER scalar,
// negative counting as 0); false when it cannot be resolved or does not
// fit the routines' 32-bit length arguments.
bool resolved_length(Inode node, int32_t *length)
{
    const int32_t word = int32_t(tree_node(node)->length);
    if (word >= 0) {
        *length = word;
        return true;
    }
    if (!len_is_expression(word)) return false;
    const Inode e = expression_of(word);
    const Tree_node *x = tree_node(e);
    if ((x->flags & NODE_FLAG_CONSTANT) == 0 || x->type != DT_INTEGER || x->rank != 0) return false;
    int64_t v = get_iscalar(e);
    if (v < 0) v = 0;
    if (v > INT32_MAX) return false;
    *length = int32_t(v);
    return true;
}

Dope_holder dope_for(int32_t slot)
{
    __ZUNf90_Dope *d = nullptr;
    make_dope_for_arg(&d, slot);
    return Dope_holder(d);
}

// The character descriptor of a CHARACTER array argument, held by value,
// with the resolved length in `len`: the routines compare that word with
// their length argument.  The strides come from the element size, which
// resolves a length expression the same way.
__ZUNf90_ChDope chdope_for(int32_t slot, int32_t length)
{
    Dope_holder d = dope_for(slot);
    __ZUNf90_ChDope c{};
    c.addr = d->addr;
    c.len = length;
    c.offset = d->offset;
    std::memcpy(c.dim, d->dim, sizeof c.dim);
    return c;
}

// The width code of SHIFT's elements that the routines read it by.
int32_t shift_element_code(Inode shift)
{
    switch (tree_node(shift)->cdtype) {
    case CD_INTEGER1: return 1;
    case CD_INTEGER2: return 2;
    case CD_INTEGER8: return 4;
    default: return 3;
    }
}

template <class T> void put(unsigned char *element, T value) { std::memcpy(element, &value, sizeof value); }

// A scalar BOUNDARY in the element form of its type, into `element` (32
// bytes) or, for a derived type, as its own value image through *image.
// 0 after the overflow error of a half value.
int32_t scalar_boundary(Inode boundary, unsigned char *element, const void **image)
{
    *image = element;
    const Tree_node *b = tree_node(boundary);
    switch (b->cdtype) {
    case CD_INTEGER1:
    case CD_LOGICAL1: put(element, uint8_t(uint64_t(get_iscalar(boundary)))); break;
    case CD_INTEGER2:
    case CD_LOGICAL2: put(element, uint16_t(uint64_t(get_iscalar(boundary)))); break;
    case CD_INTEGER4:
    case CD_LOGICAL4: put(element, uint32_t(uint64_t(get_iscalar(boundary)))); break;
    case CD_INTEGER8:
    case CD_LOGICAL8: put(element, uint64_t(get_iscalar(boundary))); break;
    case CD_REAL4: put(element, get_fscalar(boundary)); break;
    case CD_REAL8: put(element, get_dscalar(boundary)); break;
    case CD_DDREAL: put(element, get_ddscalar(boundary)); break;
    case CD_COMPLEX4: put(element, get_cscalar(boundary)); break;
    case CD_COMPLEX8: put(element, get_dcscalar(boundary)); break;
    case CD_DDCOMPLEX: put(element, get_ddcscalar(boundary)); break;
    case CD_HCOMPLEX: put(element, uint32_t(get_hcscalar(boundary))); break;
    case CD_HREAL: {
        uint16_t bits = 0;
        const int status = round_floated_HReal(&bits, get_hscalar(boundary));
        const bool named = describable(boundary) != 0;
        if (status == ST_OVERFLOW) {
            if (named) display_error_message(MC_ERROR, 5330, description_of(boundary));
            else display_error_message(MC_ERROR, 5329);
            return 0;
        }
        if (status == ST_UNDERFLOW) {
            if (named) display_error_message(MC_WARNING, 5331, description_of(boundary));
            else display_error_message(MC_WARNING, 5332);
        }
        put(element, bits);
        break;
    }
    default:
        // A derived-type BOUNDARY is its value image, as the ARRAY
        // elements are.
        if (type_is_derived(b->type)) {
            *image = get_valuep(boundary);
            break;
        }
        semerr("P: EOSHIFT unrecognised boundary type");
        return 0;
    }
    return 1;
}

// The blank element of `length` characters of `char_size` bytes: code 32
// in every character unit.
Block_holder blank_element(int32_t length, int32_t char_size)
{
    const size_t units = size_t(length);
    Block_holder b(static_cast<unsigned char *>(malloc90(units * size_t(char_size))));
    for (size_t k = 0; k < units; ++k) {
        unsigned char *p = b.get() + k * size_t(char_size);
        if (char_size == 4) put(p, uint32_t(32));
        else if (char_size == 2) put(p, uint16_t(32));
        else *p = 32;
    }
    return b;
}

struct Eoshift_fold {
    Inode reference;
    Inode array;
    Inode shift;
    Inode boundary;  // 0 when absent
    int64_t dim;
    int32_t rank;
    int64_t count;   // ARRAY's elements
    int64_t size;    // bytes of one element
};

// A result buffer for the fold, or null when its byte count does not fit.
void *result_buffer(const Eoshift_fold &f)
{
    int64_t bytes = 0;
    if (__builtin_mul_overflow(f.count, f.size, &bytes)) return nullptr;
    return malloc90(size_t(bytes));
}

int32_t fold_numeric(const Eoshift_fold &f)
{
    const bool array_boundary = f.boundary != 0 && tree_node(f.boundary)->rank != 0;
    unsigned char element[zero_boundary_bytes] = {};
    const void *boundary_element = zero_boundary;
    if (f.boundary == 0) {
        // A longer element (a derived type always comes with BOUNDARY)
        // has no default to take.
        if (f.size > zero_boundary_bytes) return 1;
    } else {
        // A BOUNDARY of another element size would be read past its end.
        if (node_datum_size(f.boundary) != f.size) return 1;
        if (!array_boundary && !scalar_boundary(f.boundary, element, &boundary_element))
            return fold_failed(f.reference);
    }

    void *result = result_buffer(f);
    if (result == nullptr) return 1;
    Dope_holder array = dope_for(ARRAY_SLOT);
    Dope_holder boundary = array_boundary ? dope_for(BOUNDARY_SLOT) : nullptr;
    const int32_t boundary_rank = array_boundary ? int32_t(tree_node(f.boundary)->rank) : 0;
    store_valuep(f.reference, result);
    if (tree_node(f.shift)->rank == 0) {
        const int64_t s = get_iscalar(f.shift);
        if (array_boundary)
            __ZUNf90_eoshift_aa_line(0, 0, f.rank, array.get(), s, f.dim, boundary_rank, boundary.get(), result,
                                     f.size);
        else
            __ZUNf90_eoshift_as_line(0, 0, f.rank, array.get(), s, f.dim, boundary_element, result, f.size);
    } else {
        Dope_holder shift = dope_for(SHIFT_SLOT);
        const int32_t shift_rank = int32_t(tree_node(f.shift)->rank);
        const int32_t code = shift_element_code(f.shift);
        if (array_boundary)
            __ZUNf90_eoshift_aaa_line(0, 0, f.rank, array.get(), shift_rank, shift.get(), f.dim, boundary_rank,
                                      boundary.get(), result, f.size, code);
        else
            __ZUNf90_eoshift_aas_line(0, 0, f.rank, array.get(), shift_rank, shift.get(), f.dim, boundary_element,
                                      result, f.size, code);
    }
    return folded(f.reference);
}

int32_t fold_character(const Eoshift_fold &f, int32_t length, int32_t char_size)
{
    const bool array_boundary = f.boundary != 0 && tree_node(f.boundary)->rank != 0;
    int32_t boundary_length = length;
    if (f.boundary != 0 && !resolved_length(f.boundary, &boundary_length)) return 1;
    // Lengths that differ were refused before; this keeps the routines'
    // own length test from ever firing.
    if (boundary_length != length) return 1;

    void *result = result_buffer(f);
    if (result == nullptr) return 1;
    Block_holder blank;
    const void *boundary_element = nullptr;
    if (f.boundary == 0) {
        blank = blank_element(length, char_size);
        boundary_element = blank.get();
    } else if (!array_boundary) {
        boundary_element = get_valuep(f.boundary);
    }
    const __ZUNf90_ChDope array = chdope_for(ARRAY_SLOT, length);
    __ZUNf90_ChDope boundary{};
    if (array_boundary) boundary = chdope_for(BOUNDARY_SLOT, boundary_length);
    const int32_t boundary_rank = array_boundary ? int32_t(tree_node(f.boundary)->rank) : 0;
    store_valuep(f.reference, result);
    if (tree_node(f.shift)->rank == 0) {
        const int64_t s = get_iscalar(f.shift);
        if (array_boundary)
            __ZUNf90_eoshift_xaa_line(0, 0, f.rank, &array, s, f.dim, boundary_rank, &boundary, result, length,
                                      char_size);
        else
            __ZUNf90_eoshift_xas_line(0, 0, f.rank, &array, s, f.dim, boundary_element, boundary_length, result,
                                      length, char_size);
    } else {
        Dope_holder shift = dope_for(SHIFT_SLOT);
        const int32_t shift_rank = int32_t(tree_node(f.shift)->rank);
        const int32_t code = shift_element_code(f.shift);
        if (array_boundary)
            __ZUNf90_eoshift_xaaa_line(0, 0, f.rank, &array, shift_rank, shift.get(), f.dim, boundary_rank,
                                       &boundary, result, length, code, char_size);
        else
            __ZUNf90_eoshift_xaas_line(0, 0, f.rank, &array, shift_rank, shift.get(), f.dim, boundary_element,
                                       boundary_length, result, length, code, char_size);
    }
    return folded(f.reference);
}

} // namespace

int32_t evaluate_eoshift(Inode reference)
{
    Eoshift_fold f{};
    f.reference = reference;
    f.array = present(ARRAY_SLOT);
    f.shift = present(SHIFT_SLOT);
    f.boundary = present(BOUNDARY_SLOT);
    const Inode dim = present(DIM_SLOT);
    if (f.array == 0 || f.shift == 0) return 1;

    // A DIM not known yet leaves everything to run time, the checks too.
    if (dim != 0 && !is_constant(dim)) return 1;
    f.dim = dim != 0 ? get_iscalar(dim) : 1;
    f.rank = int32_t(tree_node(reference)->rank);
    // The checker refuses a constant DIM out of range; nothing is compared
    // or folded along a dimension that does not exist.
    if (f.dim < 1 || f.dim > f.rank || f.rank != int32_t(tree_node(f.array)->rank)) return 1;

    // The extents of an array BOUNDARY and an array SHIFT, whatever is
    // constant: the line routines need both to equal ARRAY's.
    if (f.boundary != 0 && tree_node(f.boundary)->rank != 0 && !extents_agree(f.array, f.boundary, "BOUNDARY", f.dim))
        return fold_failed(reference);
    if (tree_node(f.shift)->rank != 0 && !extents_agree(f.array, f.shift, "SHIFT", f.dim))
        return fold_failed(reference);

    // Lengths the checker could not compare (a length expression on
    // either side) are compared once resolved.
    const bool character = tree_node(f.array)->type == DT_CHARACTER;
    int32_t length = 0;
    const bool length_known = character && resolved_length(f.array, &length);
    if (character && f.boundary != 0 && length_known) {
        int32_t boundary_length = 0;
        if (resolved_length(f.boundary, &boundary_length) && boundary_length != length) {
            display_error_message(MC_ERROR, 3998, "BOUNDARY", named_intrinsic(reference));
            return fold_failed(reference);
        }
    }

    if (!is_constant(f.array) || !is_constant(f.shift) || (f.boundary != 0 && !is_constant(f.boundary))) return 1;
    if (character && !length_known) return 1;

    f.count = nelts_from_shape(tree_node(f.array)->shape);
    if (f.count < 0) return 1;
    int32_t char_size = 0;
    if (character) {
        const Tree_node *r = tree_node(reference);
        char_size = int32_t(cdtype_size(r->cdtype, r->kind));
        if (char_size != 1 && char_size != 2 && char_size != 4) return 1;
        f.size = int64_t(length) * char_size;
    } else {
        f.size = node_datum_size(f.array);
    }
    // No elements, or elements of no bytes: a constant without a value.
    if (f.count == 0 || f.size <= 0) return folded(reference);

    return character ? fold_character(f, length, char_size) : fold_numeric(f);
}
