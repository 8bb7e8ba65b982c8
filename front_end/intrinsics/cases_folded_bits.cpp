// The dispatcher cases of the bit functions that check their bit-position
// arguments and fold themselves: BTEST, IBITS, ISHFTC, NOT and MERGE_BITS,
// over scalars and arrays of every INTEGER kind.
//
// Each case matches the reference (get_actuals, check_special_generic or
// check_numeric_generic), types the result or accepts the matcher's type,
// checks the constant position, length, size and shift arguments against
// the bit size of I's kind (whatever the final flag, except IBITS, which is
// only typed on a trial), and folds when every argument it needs is
// constant: a scalar result stored sign-extended from the kind's width, an
// array result as an element buffer in that width, a zero-sized result
// marked constant without a buffer.  ISHFTC's checks and fold are
// evaluate_ishftc's.
//
// IBITS never shifts by the bit size or more: LEN 0 gives 0 whatever POS
// is (POS may then equal the bit size), and LEN equal to the bit size takes
// every bit, so IBITS(I, 0, BIT_SIZE(I)) is I for INTEGER(8) too.
//
// MERGE_BITS gives a BOZ literal among I and J the kind of the other
// argument (and a BOZ MASK the result's kind) and reads every BOZ literal
// through boz_value_in_kind in that width: the literal's own bits, not a
// sign extension of them from the default INTEGER.
#include "intrinsics/cases.h"

#include <string>

#include "core/node_types.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/bit_values.h"
#include "intrinsics/folding.h"
#include "types/kinds.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"

namespace {

using namespace bit_values;

// check_numeric_generic's accepted-type code for an INTEGER or BOZ
// argument whose type and kind the result takes.
constexpr int32_t numeric_integer_or_boz = 6;

int32_t refuse(Inode reference)
{
    clear_constant(reference);
    return 0;
}

// A result whose element buffer cannot be had: valid, not folded.
int32_t unfolded(Inode reference)
{
    clear_constant(reference);
    return 1;
}

bool is_boz(Inode n) { return tree_node(n)->ntype == N_BOZ_LITERAL; }

// The element count of the first array among the nodes (0 entries are
// skipped), or -1 when none is an array.
int64_t first_array_count(std::initializer_list<Inode> nodes)
{
    for (Inode n : nodes)
        if (n != 0 && is_array(n)) return nelts_from_shape(tree_node(n)->shape);
    return -1;
}

// Bit p of i (0 <= p < 64).
int64_t bit_of(int64_t i, int64_t p) { return (uint64_t(i) >> p) & 1u; }

// IBITS of one element: bits pos .. pos+len-1 of i moved to the right,
// sign-extended from the bit size; 0 <= len, pos+len <= bs <= 64.
int64_t ibits_value(int64_t i, int64_t pos, int64_t len, int32_t bs)
{
    if (len <= 0) return 0;
    uint64_t field = uint64_t(i) >> pos;  // pos < 64 since len >= 1
    uint64_t mask = len >= 64 ? ~uint64_t(0) : (uint64_t(1) << len) - 1;
    return sign_extend(field & mask, bs);
}

// The IBITS checks of one set of POS and LEN values (k = 0 for scalars).
int32_t ibits_values_ok(bool pos_known, int64_t pos, bool len_known, int64_t len, int32_t bs)
{
    if (pos_known && (pos < 0 || pos > bs)) {
        display_error_message(MC_ERROR, 3933, "POS", pos, "IBITS", 0, bs);
        return 0;
    }
    if (len_known && (len < 0 || len > bs)) {
        display_error_message(MC_ERROR, 3933, "LEN", len, "IBITS", 0, bs);
        return 0;
    }
    if (pos_known && len_known && pos + len > bs) {
        display_error_message(MC_ERROR, 3937, pos + len, 0, bs);
        return 0;
    }
    return 1;
}

// An operand read as a BOZ literal in a given width, or from its node.
struct Merge_operand {
    Operand values;
    bool boz = false;
    int64_t boz_value = 0;

    int64_t at(int64_t k) const { return boz ? boz_value : values.at(k); }
};

Merge_operand merge_operand(Inode n, uint32_t width_cdtype)
{
    Merge_operand o;
    if (is_boz(n)) {
        o.boz = true;
        o.boz_value = boz_value_in_kind(n, int32_t(width_cdtype));
    }
    return o;
}

// Gives a BOZ literal (and, with `reference`, the result) the kind word of
// `like` and the cdtype d, warning when the literal is too long for d.
void boz_takes_kind(Inode boz, uint32_t kind, uint32_t d, Inode reference, Symbol *intrinsic)
{
    if (cdtype_of(boz) == d) return;
    tree_node(boz)->kind = kind;
    tree_node(boz)->cdtype = d;
    if (reference != 0) {
        tree_node(reference)->kind = kind;
        tree_node(reference)->cdtype = d;
    }
    boz_constant_range_check(boz, int32_t(d), intrinsic);
}

}  // namespace

int32_t case_btest(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 2, btest_actuals, call.final_flag)) return 0;
    const Inode i = Inode(arg[0]);
    const Inode pos = Inode(arg[1]);
    if (is_array(i) && is_array(pos) && neqshape(tree_node(i)->shape, tree_node(pos)->shape, 1)) return 0;

    // The result is of the default LOGICAL; its elements are of that
    // kind's size, which is the size i8_option chooses.
    const Inode shaped = is_array(i) ? i : pos;
    SET_TYPE_INFO(call.reference, uint32_t(default_logical), DT_LOGICAL, uint32_t(default_logical_kind), 0,
                  tree_node(shaped)->rank);
    tree_node(call.reference)->shape = tree_node(shaped)->shape;

    if (!is_constant(pos)) return 1;
    const int32_t bs = bit_size_intrinsic(cdtype_of(i));
    if (!check_constant_range(pos, "POS", "BTEST", 0, bs - 1)) return refuse(call.reference);
    if (!is_constant(i)) return 1;

    Operand iv = operand_of(i);
    Operand pv = operand_of(pos);
    if (!iv.array && !pv.array) {
        store_iscalar(call.reference, bit_of(iv.scalar, pv.scalar));
        set_constant(call.reference);
        return 1;
    }
    const int64_t n = iv.array ? iv.count : pv.count;
    set_constant(call.reference);
    if (n <= 0) return 1;
    const int32_t bytes = int32_t(cdtype_size(uint32_t(default_logical), uint32_t(default_logical_kind)));
    void *out = result_buffer(n, bytes);
    if (out == nullptr) return unfolded(call.reference);
    for (int64_t k = 0; k < n; ++k) write_element(out, k, bytes, bit_of(iv.at(k), pv.at(k)));
    store_valuep(call.reference, out);
    return 1;
}

int32_t case_ibits(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_ibits)) return 0;
    if (call.final_flag == 0) return 1;
    const Inode i = Inode(arg[0]);
    const Inode pos = Inode(arg[1]);
    const Inode len = Inode(arg[2]);
    const bool pos_known = is_constant(pos);
    const bool len_known = is_constant(len);
    if (!pos_known && !len_known) return 1;

    const int32_t bs = bit_size_intrinsic(cdtype_of(i));
    Operand pv, lv;
    if (pos_known) pv = operand_of(pos);
    if (len_known) lv = operand_of(len);
    const int64_t checks = pos_known && pv.array ? pv.count : len_known && lv.array ? lv.count : 0;
    if (checks <= 0) {
        if (!ibits_values_ok(pos_known && !pv.array, pv.scalar, len_known && !lv.array, lv.scalar, bs))
            return refuse(call.reference);
    } else {
        for (int64_t k = 0; k < checks; ++k)
            if (!ibits_values_ok(pos_known, pos_known ? pv.at(k) : 0, len_known, len_known ? lv.at(k) : 0, bs))
                return refuse(call.reference);
    }

    if (!pos_known || !len_known || !is_constant(i)) return 1;
    Operand iv = operand_of(i);
    if (!iv.array && !pv.array && !lv.array) {
        store_iscalar(call.reference, ibits_value(iv.scalar, pv.scalar, lv.scalar, bs));
        set_constant(call.reference);
        return 1;
    }
    const int64_t n = first_array_count({pos, len, i});
    set_constant(call.reference);
    if (n <= 0) return 1;
    const int32_t bytes = integer_bytes(cdtype_of(i));
    void *out = result_buffer(n, bytes);
    if (out == nullptr) return unfolded(call.reference);
    for (int64_t k = 0; k < n; ++k) write_element(out, k, bytes, ibits_value(iv.at(k), pv.at(k), lv.at(k), bs));
    store_valuep(call.reference, out);
    return 1;
}

int32_t case_ishftc(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_ishftc)) return 0;
    return evaluate_ishftc(call.reference);
}

int32_t case_not(const Intrinsic_call &call)
{
    if (!check_numeric_generic(call.intrinsic, "I", numeric_integer_or_boz, call.reference, call.final_flag))
        return 0;
    if (!get_actuals(call.reference, 1, not_actuals, call.final_flag)) return 0;
    const Inode i = Inode(arg[0]);
    if (!is_constant(i)) return 1;
    const uint32_t code = cdtype_of(i);
    const int32_t bytes = integer_bytes(code);
    if (!is_array(i)) {
        // Complemented within the kind's width; every code other than the
        // three narrow ones is taken as 64 bits.
        const int32_t bits = bytes == 1 || bytes == 2 || bytes == 4 ? bytes * 8 : 64;
        store_iscalar(call.reference, sign_extend(~uint64_t(get_iscalar(i)), bits));
        set_constant(call.reference);
        return 1;
    }
    if (bytes == 0) semerr("P: Unknown data type in bit intrinsic");
    Operand iv = operand_of(i);
    set_constant(call.reference);
    if (iv.count <= 0) return 1;
    void *out = result_buffer(iv.count, bytes);
    if (out == nullptr) return unfolded(call.reference);
    for (int64_t k = 0; k < iv.count; ++k) write_element(out, k, bytes, ~iv.at(k));
    store_valuep(call.reference, out);
    return 1;
}

int32_t case_merge_bits(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_merge_bits)) return 0;
    const Inode i = Inode(arg[0]);
    const Inode j = Inode(arg[1]);
    const Inode mask = Inode(arg[2]);
    const bool i_boz = is_boz(i), j_boz = is_boz(j), mask_boz = is_boz(mask);
    const bool one_boz = i_boz != j_boz;
    uint32_t d = cdtype_of(i);
    if (one_boz) d = cdtype_of(i_boz ? j : i);

    // The literals' values in the width d, read before their kinds change.
    Merge_operand iv = merge_operand(i, d), jv = merge_operand(j, d), mv = merge_operand(mask, d);

    if (i_boz && j_boz) {
        display_error_message(MC_EXTENSION_ZUN, 4802, call.intrinsic);
    } else if (one_boz) {
        const Inode other = i_boz ? j : i;
        boz_takes_kind(i_boz ? i : j, tree_node(other)->kind, d, call.reference, call.intrinsic);
    }
    if (!one_boz && cdtype_of(j) != d) {
        std::string i_text = describe_type_and_kind_of_node(i);
        display_error_message(MC_ERROR, 4800, call.intrinsic, i_text.c_str(), describe_type_and_kind_of_node(j));
        return refuse(call.reference);
    }
    if (!mask_boz || (i_boz && j_boz)) {
        if (cdtype_of(mask) != d) {
            std::string i_text = describe_type_and_kind_of_node(i);
            display_error_message(MC_ERROR, 4815, call.intrinsic, i_text.c_str(),
                                  describe_type_and_kind_of_node(mask));
            return refuse(call.reference);
        }
    } else {
        boz_takes_kind(mask, tree_node(call.reference)->kind, d, 0, call.intrinsic);
    }

    if (!is_constant(i) || !is_constant(j) || !is_constant(mask)) return 1;
    const int32_t bytes = integer_bytes(d);
    const int64_t n = first_array_count({i, j, mask});
    if (bytes == 0) {
        if (n < 0) semerr("P: Unexpected data type $I in MERGE_BITS", int32_t(d));
        semerr("P: Unexpected array type $I in MERGE_BITS", int32_t(d));
    }
    if (!iv.boz) iv.values = operand_of(i);
    if (!jv.boz) jv.values = operand_of(j);
    if (!mv.boz) mv.values = operand_of(mask);
    auto merged = [&](int64_t k) {
        const uint64_t m = uint64_t(mv.at(k));
        return int64_t((uint64_t(iv.at(k)) & m) | (uint64_t(jv.at(k)) & ~m));
    };
    if (n < 0) {
        store_iscalar(call.reference, sign_extend(uint64_t(merged(0)), bytes * 8));
        set_constant(call.reference);
        return 1;
    }
    set_constant(call.reference);
    if (n == 0) return 1;
    void *out = result_buffer(n, bytes);
    if (out == nullptr) return unfolded(call.reference);
    for (int64_t k = 0; k < n; ++k) write_element(out, k, bytes, merged(k));
    store_valuep(call.reference, out);
    return 1;
}
