// The shift intrinsics: the checks and folds of ISHFT, SHIFTL, SHIFTR and
// SHIFTA (one folder with the kernel of each), of ISHFTC and of DSHIFTL and
// DSHIFTR, with their kernels.
//
// Shift counts are checked against the bit size b of the kind before any
// kernel sees them, and every kernel decides a shift by the whole width (b,
// -b, 0 for the double shifts) before it shifts, so no machine shift is ever
// by 64 or more.  A folder that reports an error leaves the reference
// without the constant flag and attaches no buffer; an array result is
// computed only after every count has passed.
#include <cstring>
#include <string>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/bit_values.h"
#include "intrinsics/folding.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_descriptions.h"

using namespace bit_values;

// ---------------------------------------------------------------------------
// Kernels.

int64_t ishft(int64_t value, int64_t shift, int32_t cdtype)
{
    int32_t b = integer_bytes(uint32_t(cdtype)) * 8;
    if (b == 0) return 0;
    // A shift by the whole width, or beyond it, leaves no bit.
    if (shift >= b || shift <= -b) return 0;
    uint64_t v = low_bits(uint64_t(value), b);
    uint64_t r = shift > 0 ? v << shift : v >> -shift;
    return sign_extend(r, b);
}

int64_t shiftr(int64_t value, int64_t shift, int32_t cdtype)
{
    int32_t b = integer_bytes(uint32_t(cdtype)) * 8;
    if (b == 0) return 0;
    if (shift >= b) return 0;
    uint64_t v = low_bits(uint64_t(value), b);
    // A negative count, which the folder never passes, shifts nothing.
    return sign_extend(shift > 0 ? v >> shift : v, b);
}

int64_t shifta(int64_t value, int64_t shift, int32_t cdtype)
{
    int32_t b = integer_bytes(uint32_t(cdtype)) * 8;
    if (b != 0) value = sign_extend(uint64_t(value), b);
    // By the whole width (or more) every bit is the sign bit.
    if (shift >= 63) return value < 0 ? -1 : 0;
    return shift > 0 ? value >> shift : value;
}

uint64_t ishftc(int64_t value, int64_t shift, int64_t size, int32_t bit_size, int32_t cdtype)
{
    // Outside 1 <= size <= bit_size <= 64 there is no field to rotate.
    if (bit_size < 1 || bit_size > 64 || size < 1 || size > bit_size) return uint64_t(value);
    uint64_t field_mask = low_bits(~uint64_t(0), int32_t(size));
    uint64_t upper = 0;
    if (bit_size > size) {
        uint64_t above = low_bits(uint64_t(value) >> size, int32_t(bit_size - size));
        upper = uint64_t(ishft(int64_t(above), size, cdtype));
    }
    uint64_t field = uint64_t(value) & field_mask;
    // A rotation right by k is one left by size - k; a rotation by a
    // multiple of size gives the field back.
    int64_t left = shift % size;
    if (left < 0) left += size;
    if (left != 0) field = ((field << left) | (field >> (size - left))) & field_mask;
    return field | upper;
}

uint64_t dshiftl_function(uint64_t i, uint64_t j, int64_t shift, int32_t bit_size)
{
    if (shift >= bit_size) return j;
    if (shift <= 0) return i;
    return (i << shift) | (j >> (bit_size - shift));
}

uint64_t dshiftr_function(uint64_t i, uint64_t j, int64_t shift, int32_t bit_size)
{
    if (shift <= 0) return j;
    if (shift >= bit_size) return i;
    return (j >> shift) | (i << (bit_size - shift));
}

namespace {

int32_t refuse(Inode reference)
{
    clear_constant(reference);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// ISHFT, SHIFTL, SHIFTR and SHIFTA.

int32_t evaluate_shift_function(Inode reference, const char *name, int32_t negative_ok, Shift_kernel kernel)
{
    Inode i = Inode(arg[0]);
    Inode shift = Inode(arg[1]);
    uint32_t code = cdtype_of(i);
    int32_t b = bit_size_intrinsic(code);
    int64_t lo = negative_ok ? -int64_t(b) : 0;

    // A constant SHIFT is checked whether or not I is constant.
    if (is_constant(shift) && !check_constant_range(shift, "SHIFT", name, lo, b)) return refuse(reference);

    if (is_constant(i) && is_constant(shift)) {
        Operand iv = operand_of(i);
        Operand sv = operand_of(shift);
        if (!iv.array && !sv.array) {
            store_iscalar(reference, kernel(iv.scalar, sv.scalar, int32_t(code)));
        } else {
            int32_t bytes = integer_bytes(code);
            int64_t n = iv.array ? iv.count : sv.count;
            void *out = result_buffer(n, bytes);
            for (int64_t k = 0; out != nullptr && k < n; ++k)
                write_element(out, k, bytes, kernel(iv.at(k), sv.at(k), int32_t(code)));
            if (out != nullptr) store_valuep(reference, out);
        }
        set_constant(reference);
        return 1;
    }

    // Shifted by the whole width every bit of I is gone, whatever I is;
    // not for SHIFTA, whose result then is I's sign.
    if (!is_constant(i) && is_constant(shift) && !is_array(shift) && kernel != shifta) {
        int64_t s = get_iscalar(shift);
        if (s != b && s != -int64_t(b)) return 1;
        if (!is_array(i)) {
            store_iscalar(reference, 0);
        } else {
            Shapeptr shape = tree_node(i)->shape;
            if (!constant_shapep(shape)) return 1;
            int64_t n = nelts_from_shape(shape);
            if (n < 0) return 1;  // no count that a buffer could hold
            int32_t bytes = integer_bytes(code);
            void *out = result_buffer(n, bytes);
            if (n > 0 && out == nullptr) return 1;
            if (out != nullptr) {
                std::memset(out, 0, size_t(n) * size_t(bytes));
                store_valuep(reference, out);
            }
        }
        set_constant(reference);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// ISHFTC.

int32_t evaluate_ishftc(Inode reference)
{
    Inode i = Inode(arg[0]);
    Inode shift = Inode(arg[1]);
    Inode size = arg_present[2] ? Inode(arg[2]) : 0;
    uint32_t code = cdtype_of(i);
    int32_t b = bit_size_intrinsic(code);
    bool size_constant = size != 0 && is_constant(size);

    if (size_constant && !check_constant_range(size, "SIZE", "ISHFTC", 1, b)) return refuse(reference);

    // The SIZE that bounds each SHIFT: the element of a constant SIZE
    // array, a constant scalar SIZE, else (absent or not constant) b.
    Operand zv;
    zv.scalar = b;
    if (size_constant) zv = operand_of(size);
    auto size_at = [&](int64_t k) { return zv.array && k >= zv.count ? int64_t(b) : zv.at(k); };

    if (is_constant(shift)) {
        Operand sv = operand_of(shift);
        if (sv.array) {
            for (int64_t k = 0; k < sv.count; ++k) {
                int64_t s = sv.at(k), z = size_at(k);
                if (s < -z || s > z) {
                    display_error_message(MC_ERROR, 3939, k + 1, "SHIFT", s, "ISHFTC", -z, z);
                    return refuse(reference);
                }
            }
        } else if (zv.array) {
            for (int64_t k = 0; k < zv.count; ++k) {
                int64_t s = sv.scalar, z = zv.at(k);
                if (s < -z || s > z) {
                    display_error_message(MC_ERROR, 3940, "SHIFT", s, "ISHFTC", "SIZE", -z, z, k + 1);
                    return refuse(reference);
                }
            }
        } else if (sv.scalar < -zv.scalar || sv.scalar > zv.scalar) {
            display_error_message(MC_ERROR, 3941, "SHIFT", sv.scalar, "ISHFTC", "SIZE", -zv.scalar, zv.scalar);
            return refuse(reference);
        }
    }

    if (!is_constant(i) || !is_constant(shift) || (size != 0 && !size_constant)) return 1;

    Operand iv = operand_of(i);
    Operand sv = operand_of(shift);
    if (!iv.array && !sv.array && !zv.array) {
        store_iscalar(reference, sign_extend(ishftc(iv.scalar, sv.scalar, zv.scalar, b, int32_t(code)), b));
    } else {
        int32_t bytes = integer_bytes(code);
        int64_t n = iv.array ? iv.count : sv.array ? sv.count : zv.count;
        void *out = result_buffer(n, bytes);
        for (int64_t k = 0; out != nullptr && k < n; ++k)
            write_element(out, k, bytes, int64_t(ishftc(iv.at(k), sv.at(k), size_at(k), b, int32_t(code))));
        if (out != nullptr) store_valuep(reference, out);
    }
    set_constant(reference);
    return 1;
}

// ---------------------------------------------------------------------------
// DSHIFTL and DSHIFTR.

namespace {

// The rightmost b bits of I or J, zero-extended: a BOZ literal converted
// to the working kind first.
struct Dshift_operand {
    Operand values;
    bool boz = false;
    int64_t boz_value = 0;

    uint64_t at(int64_t k, int32_t b) const
    {
        return low_bits(uint64_t(boz ? boz_value : values.at(k)), b);
    }
};

}  // namespace

int32_t evaluate_dshift(Inode reference, Symbol *intrinsic, Dshift_kernel kernel)
{
    Inode i = Inode(arg[0]);
    Inode j = Inode(arg[1]);
    Inode shift = Inode(arg[2]);
    bool i_boz = tree_node(i)->ntype == N_BOZ_LITERAL;
    bool j_boz = tree_node(j)->ntype == N_BOZ_LITERAL;
    uint32_t work = cdtype_of(i);
    int64_t boz_value = 0;

    if (i_boz && j_boz) {
        display_error_message(MC_EXTENSION_ZUN, 4802, intrinsic);
    } else if (i_boz || j_boz) {
        // The BOZ literal takes the kind of the other argument; its value
        // is taken before its own kind word is overwritten.
        Inode boz = i_boz ? i : j;
        Inode other = i_boz ? j : i;
        work = cdtype_of(other);
        if (integer_bytes(work) != 0) boz_value = boz_value_in_kind(boz, int32_t(work));
        if (cdtype_of(boz) != work) {
            tree_node(boz)->kind = tree_node(other)->kind;
            tree_node(boz)->cdtype = work;
            tree_node(reference)->kind = tree_node(other)->kind;
            tree_node(reference)->cdtype = work;
            boz_constant_range_check(boz, int32_t(work), intrinsic);
        }
    }
    if (tree_node(shift)->ntype == N_BOZ_LITERAL)
        display_error_message(MC_EXTENSION_ZUN, 4803, "SHIFT", intrinsic->name);

    if (i_boz == j_boz && cdtype_of(j) != work) {
        std::string i_text = describe_type_and_kind_of_node(i);
        display_error_message(MC_ERROR, 4800, intrinsic, i_text.c_str(), describe_type_and_kind_of_node(j));
        return refuse(reference);
    }

    if (!is_constant(i) || !is_constant(j) || !is_constant(shift)) return 1;

    int32_t bytes = integer_bytes(work);
    if (bytes == 0) semerr("P: Unexpected data type $I for I/J in DSHIFTL/R", int32_t(work));
    int32_t b = bytes * 8;
    const char *name = strptr_to_charp(intrinsic->name);
    if (is_array(shift) && integer_bytes(cdtype_of(shift)) == 0)
        semerr("P: Unexpected data type $I for array SHIFT in DSHIFTL/R", int32_t(cdtype_of(shift)));
    if (!check_constant_range(shift, "SHIFT", name, 0, b)) return refuse(reference);

    Dshift_operand iv, jv;
    iv.boz = i_boz && !j_boz;
    jv.boz = j_boz && !i_boz;
    if (iv.boz) iv.boz_value = boz_value;
    else iv.values = operand_of(i);
    if (jv.boz) jv.boz_value = boz_value;
    else jv.values = operand_of(j);
    Operand sv = operand_of(shift);

    if (!iv.values.array && !jv.values.array && !sv.array) {
        store_iscalar(reference, sign_extend(kernel(iv.at(0, b), jv.at(0, b), sv.scalar, b), b));
    } else {
        int64_t n = iv.values.array ? iv.values.count : jv.values.array ? jv.values.count : sv.count;
        void *out = result_buffer(n, bytes);
        for (int64_t k = 0; out != nullptr && k < n; ++k)
            write_element(out, k, bytes, int64_t(kernel(iv.at(k, b), jv.at(k, b), sv.at(k), b)));
        if (out != nullptr) store_valuep(reference, out);
    }
    set_constant(reference);
    return 1;
}
