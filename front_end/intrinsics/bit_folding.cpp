// The bitwise intrinsics: IAND, IOR and IEOR with the BOZ rules of their
// operands (the range check and the conversion of a BOZ literal to its
// partner's kind), IBCLR and IBSET, the unsigned comparisons BGE, BGT, BLE
// and BLT with their folds from one constant, MASKL and MASKR, and the
// kernels of POPCNT, POPPAR, LEADZ and TRAILZ.
//
// Values are widened to 64 bits and narrowed to the result's kind as each
// folder says: IAND, IOR, IEOR and the bit positions sign-extend, the
// comparisons and counts zero-extend.  A folder that reports an error
// leaves the reference without the constant flag and attaches no buffer.
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "core/node_types.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/bit_values.h"
#include "intrinsics/folding.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"

using namespace bit_values;

// ---------------------------------------------------------------------------
// Kernels.

uint64_t iand_function(uint64_t a, uint64_t b) { return a & b; }
uint64_t ior_function(uint64_t a, uint64_t b) { return a | b; }
uint64_t ieor_function(uint64_t a, uint64_t b) { return a ^ b; }

int64_t ibclr_function(int64_t value, int64_t position)
{
    return int64_t(uint64_t(value) & ~(uint64_t(1) << (uint64_t(position) & 63)));
}

int64_t ibset_function(int64_t value, int64_t position)
{
    return int64_t(uint64_t(value) | (uint64_t(1) << (uint64_t(position) & 63)));
}

int64_t maskl_function(int64_t n, int32_t bit_size)
{
    if (n == 0) return 0;
    // The n leftmost of b bits and every bit above them: the b-bit mask
    // sign-extended.
    return int64_t(~uint64_t(0) << ((uint64_t(int64_t(bit_size)) - uint64_t(n)) & 63));
}

int64_t maskr_function(int64_t n, int32_t bit_size)
{
    if (n == bit_size) return -1;
    return int64_t((uint64_t(1) << (uint64_t(n) & 63)) - 1);
}

int64_t popcnt_function(uint64_t value) { return std::popcount(value); }
int64_t poppar_function(uint64_t value) { return std::popcount(value) & 1; }

int64_t leadz_function(uint64_t value, int32_t bit_size)
{
    if (value == 0) return bit_size;
    if (int64_t(value) < 0) return 0;
    return std::countl_zero(value) - (64 - bit_size);
}

int64_t trailz_function(uint64_t value, int32_t bit_size)
{
    if (value == 0) return bit_size;
    return std::countr_zero(value);
}

// ---------------------------------------------------------------------------
// BOZ operands.

namespace {

// The text of a BOZ literal's leaf (its base letter and digits); empty when
// the leaf holds none.
const char *boz_text(Inode boz)
{
    int64_t down = tree_node(boz)->down;
    if (down >= 0) return "";
    const char *text = strptr_to_charp(Stringptr(-down));
    return text != nullptr ? text : "";
}

// The cdtype the literal has as an expression, from its text: the default
// INTEGER for at most 8 hexadecimal, 10 octal or 32 binary digits, else
// INTEGER(8).  Read from the text, not from the node, because the
// double-shift folder gives the node its partner's kind while the value it
// holds stays the one of the literal's own kind.
uint32_t boz_own_cdtype(Inode boz)
{
    const char *text = boz_text(boz);
    if (text[0] == '\0') return cdtype_of(boz);
    size_t digits = std::strlen(text) - 1;
    size_t limit = 32;
    switch (text[0]) {
    case 'Z': case 'z': case 'X': case 'x': limit = 8; break;
    case 'O': case 'o': limit = 10; break;
    default: break;
    }
    return digits <= limit ? uint32_t(default_integer) : uint32_t(CD_INTEGER8);
}

}  // namespace

int64_t boz_value_in_kind(Inode boz, int32_t cdtype)
{
    uint64_t v = uint64_t(get_iscalar(boz));
    // A default-INTEGER literal of 4 bytes is held sign-extended from 32
    // bits: its bits are the low 32.
    if (boz_own_cdtype(boz) == CD_INTEGER4) v = low_bits(v, 32);
    int32_t bytes = integer_bytes(uint32_t(cdtype));
    return bytes == 0 ? int64_t(v) : sign_extend(v, bytes * 8);
}

void boz_constant_range_check(Inode boz, int32_t cdtype, Symbol *intrinsic)
{
    if (cdtype != CD_INTEGER1 && cdtype != CD_INTEGER2 && cdtype != CD_INTEGER4) return;
    uint64_t v = uint64_t(get_iscalar(boz));
    uint64_t m = umax_intrinsic(uint32_t(cdtype));
    if ((v & m) == v) return;
    // The letter, the digits between apostrophes, in 80 characters: a
    // literal of more than 76 digits shows its first 73 and "...".
    const char *text = boz_text(boz);
    std::string shown;
    if (text[0] != '\0') {
        std::string digits(text + 1);
        if (digits.size() > 76) digits = digits.substr(0, 73) + "...";
        shown = std::string(1, text[0]) + "'" + digits + "'";
    }
    display_error_message(MC_WARNING, 4801, shown.c_str(), intrinsic, bit_size_intrinsic(uint32_t(cdtype)));
}

namespace {

bool is_boz(Inode n) { return tree_node(n)->ntype == N_BOZ_LITERAL; }

int32_t refuse(Inode reference)
{
    clear_constant(reference);
    return 0;
}

// The name of the intrinsic the reference's name leaf names.
const char *reference_name(Inode reference)
{
    Inode leaf = Inode(DOWN(reference));
    return strptr_to_charp(symptr_to_symbolptr(SYMPTR(leaf))->name);
}

}  // namespace

// ---------------------------------------------------------------------------
// IAND, IOR and IEOR.

int32_t evaluate_bit2fun(Inode reference, Symbol *intrinsic, Bit2_kernel kernel)
{
    Inode i = Inode(arg[0]);
    Inode j = Inode(arg[1]);
    bool i_boz = is_boz(i), j_boz = is_boz(j);
    uint32_t k = cdtype_of(i);

    if (i_boz && j_boz) {
        display_error_message(MC_EXTENSION_ZUN, 4802, intrinsic);
    } else if (i_boz || j_boz) {
        Inode boz = i_boz ? i : j;
        display_error_message(MC_EXTENSION_F2008, 4803, i_boz ? "I" : "J", intrinsic->name);
        k = cdtype_of(i_boz ? j : i);
        if (cdtype_of(boz) != k) boz_constant_range_check(boz, int32_t(k), intrinsic);
    }
    if (i_boz == j_boz && cdtype_of(j) != k) {
        std::string i_text = describe_type_and_kind_of_node(i);
        display_error_message(MC_ERROR, 4800, intrinsic, i_text.c_str(), describe_type_and_kind_of_node(j));
        return refuse(reference);
    }
    if (i_boz && !j_boz) {
        tree_node(reference)->kind = tree_node(j)->kind;
        tree_node(reference)->cdtype = k;
    }
    if (!is_constant(i) || !is_constant(j)) return 1;

    // The operations commute: an array operand comes first.
    if (!is_array(i) && is_array(j)) {
        std::swap(arg[0], arg[1]);
        std::swap(i, j);
        std::swap(i_boz, j_boz);
    }
    int32_t bytes = integer_bytes(k);
    if (bytes == 0) {
        if (!is_array(i)) semerr("P: Unexpected data type $I in bit intrinsic", int32_t(k));
        semerr("P: Unexpected data type in bit intrinsic");
    }
    int32_t b = bytes * 8;
    // A BOZ operand converted to the kind of the result; the others
    // sign-extended from it.
    auto value_of = [&](Inode n, bool boz) {
        Operand o = operand_of(n);
        if (boz) o.scalar = boz_value_in_kind(n, int32_t(k));
        else if (!o.array) o.scalar = sign_extend(uint64_t(o.scalar), b);
        return o;
    };
    Operand iv = value_of(i, i_boz);
    Operand jv = value_of(j, j_boz);
    if (!iv.array) {
        store_iscalar(reference, sign_extend(kernel(uint64_t(iv.scalar), uint64_t(jv.scalar)), b));
    } else {
        void *out = result_buffer(iv.count, bytes);
        for (int64_t e = 0; out != nullptr && e < iv.count; ++e)
            write_element(out, e, bytes, int64_t(kernel(uint64_t(iv.at(e)), uint64_t(jv.at(e)))));
        if (out != nullptr) store_valuep(reference, out);
    }
    set_constant(reference);
    return 1;
}

// ---------------------------------------------------------------------------
// IBCLR and IBSET.

int32_t evaluate_ibclrset(Inode reference, Bit_position_kernel kernel)
{
    Inode i = Inode(arg[0]);
    Inode pos = Inode(arg[1]);
    if (!is_constant(pos)) return 1;
    int32_t b = bit_size_intrinsic(cdtype_of(i));
    // The position is checked also when I is not constant.
    if (!check_constant_range(pos, "POS", reference_name(reference), 0, b - 1)) return refuse(reference);
    if (!is_constant(i)) return 1;

    Operand iv = operand_of(i);
    Operand pv = operand_of(pos);
    if (!iv.array && !pv.array) {
        store_iscalar(reference, sign_extend(uint64_t(kernel(iv.scalar, pv.scalar)), b));
    } else {
        int32_t bytes = integer_bytes(cdtype_of(i));
        int64_t n = pv.array ? pv.count : iv.count;
        void *out = result_buffer(n, bytes);
        for (int64_t e = 0; out != nullptr && e < n; ++e) write_element(out, e, bytes, kernel(iv.at(e), pv.at(e)));
        if (out != nullptr) store_valuep(reference, out);
    }
    set_constant(reference);
    return 1;
}

// ---------------------------------------------------------------------------
// BGE, BGT, BLE and BLT.

namespace {

bool relation(int32_t op, uint64_t a, uint64_t b)
{
    switch (op) {
    case N_GE: return a >= b;
    case N_GT: return a > b;
    case N_LE: return a <= b;
    case N_LT: return a < b;
    default: semerr("P: Unexpected relational operator $I in bit comparison", op); return false;
    }
}

// A LOGICAL result of one value for every element.
void store_logical_result(Inode reference, bool value)
{
    Shapeptr shape = tree_node(reference)->shape;
    if (shape == 0) {
        store_iscalar(reference, value ? 1 : 0);
    } else {
        int64_t n = nelts_from_shape(shape);
        int32_t bytes = int32_t(node_datum_size(reference));
        void *out = result_buffer(n, bytes);
        for (int64_t e = 0; out != nullptr && e < n; ++e) write_element(out, e, bytes, value ? 1 : 0);
        if (n > 0 && out == nullptr) return;  // no buffer holds it: left unfolded
        if (out != nullptr) store_valuep(reference, out);
    }
    set_constant(reference);
}

}  // namespace

void evaluate_bit_comparison(Inode reference, int32_t op)
{
    Inode i = Inode(arg[0]);
    Inode j = Inode(arg[1]);
    bool ci = is_constant(i), cj = is_constant(j);

    if (ci && cj) {
        int32_t ib = bit_size_intrinsic(cdtype_of(i)), jb = bit_size_intrinsic(cdtype_of(j));
        Operand iv = operand_of(i);
        Operand jv = operand_of(j);
        if (!iv.array && !jv.array) {
            bool r = relation(op, low_bits(uint64_t(iv.scalar), ib), low_bits(uint64_t(jv.scalar), jb));
            store_iscalar(reference, r ? 1 : 0);
        } else {
            int64_t n = iv.array ? iv.count : jv.count;
            int32_t bytes = int32_t(node_datum_size(reference));
            void *out = result_buffer(n, bytes);
            for (int64_t e = 0; out != nullptr && e < n; ++e) {
                bool r = relation(op, low_bits(uint64_t(iv.at(e)), ib), low_bits(uint64_t(jv.at(e)), jb));
                write_element(out, e, bytes, r ? 1 : 0);
            }
            if (out != nullptr) store_valuep(reference, out);
        }
        set_constant(reference);
        return;
    }

    // One constant scalar against an unknown value of another kind: the
    // constant may settle the result for every value the other can hold.
    if (ci == cj) return;
    Inode c = ci ? i : j;
    Inode other = ci ? j : i;
    if (is_array(c)) return;
    Shapeptr shape = tree_node(reference)->shape;
    if (shape != 0 && !constant_shapep(shape)) return;
    uint64_t cv = low_bits(uint64_t(get_iscalar(c)), bit_size_intrinsic(cdtype_of(c)));
    uint64_t m = umax_intrinsic(cdtype_of(other));
    switch (op) {
    case N_GE:
        if (ci && cv >= m) store_logical_result(reference, true);
        if (cj && m < cv) store_logical_result(reference, false);
        break;
    case N_GT:
        if (ci && cv > m) store_logical_result(reference, true);
        if (cj && m <= cv) store_logical_result(reference, false);
        break;
    case N_LE:
        if (ci && cv > m) store_logical_result(reference, false);
        if (cj && m <= cv) store_logical_result(reference, true);
        break;
    case N_LT:
        if (ci && cv >= m) store_logical_result(reference, false);
        if (cj && m < cv) store_logical_result(reference, true);
        break;
    default: relation(op, 0, 0); break;
    }
}

// ---------------------------------------------------------------------------
// MASKL and MASKR.

int32_t evaluate_masklr(Inode reference, Mask_kernel kernel)
{
    Inode i = Inode(arg[0]);
    if (!is_constant(i)) return 1;
    const char *name = kernel == maskl_function ? "MASKL" : "MASKR";
    uint32_t code = cdtype_of(reference);
    int32_t b = bit_size_intrinsic(code);
    // Every count is checked before any reaches the kernel.
    if (!check_constant_range(i, "I", name, 0, b)) return refuse(reference);
    Operand iv = operand_of(i);
    if (!iv.array) {
        store_iscalar(reference, kernel(iv.scalar, b));
    } else {
        int32_t bytes = int32_t(node_datum_size(reference));
        void *out = result_buffer(iv.count, bytes);
        for (int64_t e = 0; out != nullptr && e < iv.count; ++e) write_element(out, e, bytes, kernel(iv.at(e), b));
        if (out != nullptr) store_valuep(reference, out);
    }
    set_constant(reference);
    return 1;
}
