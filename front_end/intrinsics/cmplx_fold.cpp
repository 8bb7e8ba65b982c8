// Folding of CMPLX and DCMPLX: the argument form (a COMPLEX X with KIND,
// or X with an optional Y and KIND), the questionable precision of a
// double or double-double argument to CMPLX without KIND, and the complex
// value of a constant reference in each of the four complex kinds, scalar
// or array.
//
// A scalar X or Y is read as one part of the result's kind by the part
// fetchers (conversion_fold.cpp, constant_fetch.cpp); a scalar COMPLEX X is
// converted as a whole.  An array result is built element by element, a
// scalar argument standing for every element; a scalar BOZ constant beside
// an array argument is fetched once, as in the scalar case, and that part
// is used for every element.
//
// A failed fold leaves the reference without the constant flag and
// without a value: generic resolution evaluates a candidate again, with
// its messages, only while the reference is not yet constant.
#include "intrinsics/array_folding.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "arith/convert.h"
#include "arith/half_convert.h"
#include "arith/transfer.h"
#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

using fold_support::fold_failed;
using fold_support::is_constant;

namespace {

bool is_boz(Inode n) { return n != 0 && tree_node(n)->type == DT_BOZ; }

// The intrinsic named in the reference (the symbol of its name leaf).
Symbol *named_intrinsic(Inode reference)
{
    const int64_t d = DOWN(reference);
    if (d <= 0) return nullptr;
    return symptr_to_symbolptr(SYMPTR(Inode(d)));
}

// The arguments in their roles.
struct Cmplx_form {
    Inode x = 0;
    Inode y = 0;     // 0 when absent
    Inode kind = 0;  // 0 when absent
};

// Sorts the matched slots into X, Y and KIND; 0 after 3918 (reported with
// the final flag only).  A positional COMPLEX X was matched with the
// descriptor whose slot 1 is KIND; a COMPLEX X given by keyword, and every
// DCMPLX reference, with the one whose slot 1 is Y, which a COMPLEX X
// cannot have.
int32_t argument_form(Inode reference, int32_t final_flag, Cmplx_form *form)
{
    const Symbol *intrinsic = named_intrinsic(reference);
    const bool dcmplx = intrinsic != nullptr && intrinsic->len == GENERIC_DCMPLX;
    form->x = Inode(arg[0]);
    const bool x_positional = UP(form->x) == reference;
    if (tree_node(form->x)->type == DT_COMPLEX) {
        if (arg_present[1] && (dcmplx || !x_positional)) {
            if (final_flag) display_error_message(MC_ERROR, 3918);
            return 0;
        }
        if (arg_present[1]) {
            form->kind = Inode(arg[1]);
            if (UP(form->kind) == reference) display_error_message(MC_EXTENSION_F2018, 3919);
        } else if (!dcmplx && !x_positional && arg_present[2]) {
            form->kind = Inode(arg[2]);
        }
        return 1;
    }
    if (arg_present[1]) form->y = Inode(arg[1]);
    if (!dcmplx && arg_present[2]) form->kind = Inode(arg[2]);
    return 1;
}

// 4400 or 4401 for a double or double-double argument to CMPLX without
// KIND whose result is single, once per reference.
void precision_warnings(Inode reference, const Cmplx_form &form)
{
    const Tree_node *r = tree_node(reference);
    if (form.kind != 0 || int32_t(r->cdtype) != default_complex || default_complex == default_dcomplex) return;
    if ((r->flags & NODE_FLAG_INTRINSIC_DONE) != 0) return;
    const int32_t x = int32_t(tree_node(form.x)->cdtype);
    const int32_t y = form.y != 0 ? int32_t(tree_node(form.y)->cdtype) : 0;
    if (x == default_double || (form.y != 0 && y == default_double))
        display_error_message(MC_QUESTIONABLE, 4400);
    else if (x == CD_DDREAL || (form.y != 0 && y == CD_DDREAL))
        display_error_message(MC_QUESTIONABLE, 4401);
}

// ---------------------------------------------------------------------------
// Scalar results.

// X and Y as the two parts of the result's kind.
int32_t fold_parts(Inode reference, const Cmplx_form &form)
{
    const int32_t code = int32_t(tree_node(reference)->cdtype);
    switch (code) {
    case CD_COMPLEX4: {
        float re = 0, im = 0;
        if (!fetch_fscalar(code, &re, form.x)) return 0;
        if (form.y != 0 && !fetch_fscalar(code, &im, form.y)) return 0;
        store_cscalar(reference, Complex{re, im});
        return 1;
    }
    case CD_COMPLEX8: {
        double re = 0, im = 0;
        if (!fetch_dscalar(code, &re, form.x)) return 0;
        if (form.y != 0 && !fetch_dscalar(code, &im, form.y)) return 0;
        store_dcscalar(reference, re, im);
        return 1;
    }
    case CD_DDCOMPLEX: {
        DDReal re{0, 0}, im{0, 0};
        if (!fetch_ddscalar(code, &re, form.x)) return 0;
        if (form.y != 0 && !fetch_ddscalar(code, &im, form.y)) return 0;
        store_ddcscalar(reference, DDComplex{re, im});
        return 1;
    }
    case CD_HCOMPLEX: {
        uint16_t re = 0, im = 0;
        if (!fetch_hscalar_bits(&re, form.x)) return 0;
        if (form.y != 0 && !fetch_hscalar_bits(&im, form.y)) return 0;
        store_hcscalar(reference, HComplex(uint32_t(re) | uint32_t(im) << 16));
        return 1;
    }
    default: break;
    }
    semerr("P: cmplx bad cdtype");
    return 0;
}

// Both parts of a double or double-double X rounded to single; 0 after
// 3936 when either becomes infinite.
int32_t narrow_to_single(Inode reference, double re, double im)
{
    const Complex c{float(re), float(im)};
    if (std::isinf(c.re) || std::isinf(c.im)) {
        display_error_message(MC_ERROR, 3936, int32_t(tree_node(reference)->cdtype), "CMPLX");
        return 0;
    }
    store_cscalar(reference, c);
    return 1;
}

int32_t store_half_complex(Inode reference, int converted, uint16_t parts[2])
{
    if (!converted) return 0;
    store_hcscalar(reference, HComplex(uint32_t(parts[0]) | uint32_t(parts[1]) << 16));
    return 1;
}

// A COMPLEX X in its own kind converted to the result's.
int32_t fold_complex(Inode reference, Inode x)
{
    const uint32_t to = tree_node(reference)->cdtype;
    const uint32_t from = tree_node(x)->cdtype;
    if (to != CD_COMPLEX4 && to != CD_COMPLEX8 && to != CD_DDCOMPLEX && to != CD_HCOMPLEX) {
        semerr("P: bad cdtype");
        return 0;
    }
    if (from == to) {
        node_copy_value(x, reference);
        return 1;
    }
    uint16_t half[2] = {0, 0};
    switch (from) {
    case CD_COMPLEX4: {
        const Complex c = get_cscalar(x);
        if (to == CD_COMPLEX8) store_dcscalar(reference, double(c.re), double(c.im));
        else if (to == CD_DDCOMPLEX)
            store_ddcscalar(reference, DDComplex{{double(c.re), 0.0}, {double(c.im), 0.0}});
        else return store_half_complex(reference, convert_Complex_to_HComplex(half, c), half);
        return 1;
    }
    case CD_COMPLEX8: {
        const DComplex c = get_dcscalar(x);
        if (to == CD_COMPLEX4) return narrow_to_single(reference, c.re, c.im);
        if (to == CD_DDCOMPLEX) store_ddcscalar(reference, DDComplex{{c.re, 0.0}, {c.im, 0.0}});
        else return store_half_complex(reference, convert_DComplex_to_HComplex(half, c.re, c.im), half);
        return 1;
    }
    case CD_DDCOMPLEX: {
        const DDComplex c = get_ddcscalar(x);
        if (to == CD_COMPLEX4) return narrow_to_single(reference, c.re.hi, c.im.hi);
        if (to == CD_COMPLEX8) store_dcscalar(reference, c.re.hi, c.im.hi);
        else return store_half_complex(reference, convert_DDComplex_to_HComplex(half, c), half);
        return 1;
    }
    case CD_HCOMPLEX: {
        const uint32_t h = uint32_t(get_hcscalar(x));
        const float re = __ZUNf90_HReal_to_float(int32_t(h & 0xFFFFu));
        const float im = __ZUNf90_HReal_to_float(int32_t(h >> 16));
        if (to == CD_COMPLEX4) store_cscalar(reference, Complex{re, im});
        else if (to == CD_COMPLEX8) store_dcscalar(reference, double(re), double(im));
        else store_ddcscalar(reference, DDComplex{{double(re), 0.0}, {double(im), 0.0}});
        return 1;
    }
    default: break;
    }
    semerr("P: bad cdtype");
    return 0;
}

// ---------------------------------------------------------------------------
// Array results.

// One part as read from a source: an INTEGER value, or a REAL value as a
// double-double pair (a single or half value widened exactly).
struct Part_value {
    bool integer = false;
    int64_t i = 0;
    double hi = 0;
    double lo = 0;
};

// A source of parts: an array advancing by one element per result element,
// a scalar value, or a part fetched once in the result's kind (a BOZ
// constant), or nothing (an absent Y: zero parts).
struct Part_source {
    const unsigned char *element = nullptr;  // array elements, else null
    int64_t stride = 0;
    uint32_t cdtype = 0;
    Part_value scalar;
    bool fetched = false;  // `fixed` holds the part in the result's kind
    unsigned char fixed[16] = {};
};

template <typename T> T read_as(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Part_value part_from_element(const unsigned char *p, uint32_t code)
{
    Part_value v;
    switch (code) {
    case CD_INTEGER1: v.integer = true; v.i = read_as<int8_t>(p); break;
    case CD_INTEGER2: v.integer = true; v.i = read_as<int16_t>(p); break;
    case CD_INTEGER4: v.integer = true; v.i = read_as<int32_t>(p); break;
    case CD_INTEGER8: v.integer = true; v.i = read_as<int64_t>(p); break;
    case CD_REAL4: v.hi = double(read_as<float>(p)); break;
    case CD_REAL8: v.hi = read_as<double>(p); break;
    case CD_DDREAL: v.hi = read_as<double>(p); v.lo = read_as<double>(p + 8); break;
    case CD_HREAL: v.hi = double(__ZUNf90_HReal_to_float(int32_t(read_as<uint16_t>(p)))); break;
    default: Panic("Bad cdtype");
    }
    return v;
}

Part_value part_from_scalar(Inode n)
{
    Part_value v;
    const uint32_t code = tree_node(n)->cdtype;
    switch (code) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
        v.integer = true;
        v.i = get_iscalar(n);
        break;
    case CD_REAL4: v.hi = double(get_fscalar(n)); break;
    case CD_REAL8: v.hi = get_dscalar(n); break;
    case CD_DDREAL: {
        const DDReal d = get_ddscalar(n);
        v.hi = d.hi;
        v.lo = d.lo;
        break;
    }
    case CD_HREAL: v.hi = double(get_hscalar(n)); break;
    default: Panic("Bad cdtype");
    }
    return v;
}

// Prepares a source; 0 when a BOZ constant's fetch fails.
int32_t prepare_source(Part_source *s, Inode n, int32_t result_code)
{
    if (n == 0) return 1;
    const Tree_node *p = tree_node(n);
    s->cdtype = p->cdtype;
    if (is_boz(n)) {
        s->fetched = true;
        switch (result_code) {
        case CD_COMPLEX4: {
            float f = 0;
            if (!fetch_fscalar(result_code, &f, n)) return 0;
            std::memcpy(s->fixed, &f, sizeof f);
            return 1;
        }
        case CD_COMPLEX8: {
            double d = 0;
            if (!fetch_dscalar(result_code, &d, n)) return 0;
            std::memcpy(s->fixed, &d, sizeof d);
            return 1;
        }
        case CD_DDCOMPLEX: {
            DDReal d{0, 0};
            if (!fetch_ddscalar(result_code, &d, n)) return 0;
            std::memcpy(s->fixed, &d, sizeof d);
            return 1;
        }
        default: {
            uint16_t h = 0;
            if (!fetch_hscalar_bits(&h, n)) return 0;
            std::memcpy(s->fixed, &h, sizeof h);
            return 1;
        }
        }
    }
    if (p->rank != 0) {
        s->element = static_cast<const unsigned char *>(get_valuep(n));
        s->stride = cdtype_size(p->cdtype, 0);
    } else {
        s->scalar = part_from_scalar(n);
    }
    return 1;
}

// Writes element e's part in the result's kind (width bytes at out);
// 0 after a half conversion's overflow error.
int32_t write_part(const Part_source &s, int64_t e, int32_t result_code, unsigned char *out)
{
    const size_t width = result_code == CD_COMPLEX4 ? 4 : result_code == CD_COMPLEX8 ? 8
                         : result_code == CD_DDCOMPLEX ? 16 : 2;
    if (s.cdtype == 0) {
        std::memset(out, 0, width);
        return 1;
    }
    if (s.fetched) {
        std::memcpy(out, s.fixed, width);
        return 1;
    }
    const Part_value v = s.element != nullptr ? part_from_element(s.element + e * s.stride, s.cdtype) : s.scalar;
    switch (result_code) {
    case CD_COMPLEX4: {
        const float f = v.integer ? float(v.i) : float(v.hi);
        std::memcpy(out, &f, sizeof f);
        return 1;
    }
    case CD_COMPLEX8: {
        const double d = v.integer ? double(v.i) : v.hi;
        std::memcpy(out, &d, sizeof d);
        return 1;
    }
    case CD_DDCOMPLEX: {
        const DDReal d = v.integer ? DDReal{double(v.i), 0.0} : DDReal{v.hi, v.lo};
        std::memcpy(out, &d, sizeof d);
        return 1;
    }
    default: {
        uint16_t h = 0;
        const int ok = v.integer ? convert_Integer_to_HComplex_part(s.cdtype, v.i, &h)
                                 : convert_float_to_HComplex_part(s.cdtype, &h, float(v.hi));
        std::memcpy(out, &h, sizeof h);
        return ok;
    }
    }
}

int32_t fold_array(Inode reference, const Cmplx_form &form)
{
    const Tree_node *r = tree_node(reference);
    const int64_t n = nelts_from_shape(r->shape);
    if (n <= 0) return 1;
    if (tree_node(form.x)->type == DT_COMPLEX) {
        // A buffer of the result's own, copied or converted.
        if (tree_node(form.x)->cdtype == r->cdtype) node_copy_value(form.x, reference);
        else node_convert_value(form.x, reference);
        return 1;
    }
    const int32_t code = int32_t(r->cdtype);
    if (code != CD_COMPLEX4 && code != CD_COMPLEX8 && code != CD_DDCOMPLEX && code != CD_HCOMPLEX) {
        semerr("P: cmplx bad cdtype");
        return 0;
    }
    Part_source x, y;
    if (!prepare_source(&x, form.x, code) || !prepare_source(&y, form.y, code)) return 0;
    const int64_t size = node_datum_size(reference);
    if (size <= 0 || n > std::numeric_limits<int64_t>::max() / size) {
        semerr("F: Out of memory");
        return 0;
    }
    unsigned char *buffer = static_cast<unsigned char *>(malloc90(uint64_t(n * size)));
    store_valuep(reference, buffer);
    const int64_t half = size / 2;
    for (int64_t e = 0; e < n; ++e) {
        unsigned char *element = buffer + e * size;
        if (!write_part(x, e, code, element) || !write_part(y, e, code, element + half)) return 0;
        if (code == CD_COMPLEX4) {
            float re, im;
            std::memcpy(&re, element, sizeof re);
            std::memcpy(&im, element + 4, sizeof im);
            if (std::isinf(re) || std::isinf(im)) {
                display_error_message(MC_ERROR, 4432, named_intrinsic(reference));
                return 0;
            }
        }
    }
    return 1;
}

}  // namespace

int32_t evaluate_cmplx(Inode reference, int32_t final_flag)
{
    Cmplx_form form;
    if (!argument_form(reference, final_flag, &form)) return fold_failed(reference);
    precision_warnings(reference, form);
    if (!is_constant(form.x) || (form.y != 0 && !is_constant(form.y))) return 1;
    int32_t folded;
    if (tree_node(reference)->rank != 0) {
        folded = fold_array(reference, form);
    } else if (tree_node(form.x)->type == DT_COMPLEX) {
        folded = fold_complex(reference, form.x);
    } else {
        folded = fold_parts(reference, form);
        // A NaN or an infinity made from a BOZ constant is an error, but the
        // value stays folded.
        if (folded && (is_boz(form.x) || is_boz(form.y))) check_transfer_value(reference, "CMPLX");
    }
    if (!folded) return fold_failed(reference);
    tree_node(reference)->flags |= NODE_FLAG_CONSTANT;
    return 1;
}
