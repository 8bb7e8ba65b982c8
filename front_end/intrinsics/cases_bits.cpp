// The dispatcher cases of the elemental bit functions: IAND, IEOR, IOR,
// IBCLR, IBSET, the shifts ISHFT, SHIFTA, SHIFTL and SHIFTR, the bit
// comparisons BGE, BGT, BLE and BLT, DSHIFTL, DSHIFTR, MASKL, MASKR, the
// counts LEADZ, TRAILZ, POPCNT and POPPAR, the subroutine MVBITS and the
// unnamed significant-bits generic.
//
// All but the last two follow one pattern: the reference is matched and
// typed by check_special_generic against the member's descriptor, then
// handed to a bit folder of intrinsics/folding.h with the member's kernel
// (and, for the shifts, the name of its messages; for the comparisons, the
// relational node type).  The folder checks what the descriptor cannot,
// reports a rejection itself and folds when its arguments are constant.
// The final flag silences the checker on a trial; only IBCLR and IBSET
// wait for the final evaluation to fold, and the counts hand it on to the
// folder's own matching.  The comparisons' folder has no failure, so their
// cases are valid once matched.
//
// MVBITS is a subroutine: a function reference to it never reaches the
// dispatcher from a sound caller, so its case is an internal error.  The
// significant-bits generic (one INTEGER or BOZ argument I; the number of
// binary digits of I, or of its complement when I is negative, at least 1)
// has no name a user can write; it is checked by check_numeric_generic
// and folded here, element by element in the width of I's kind.
#include "intrinsics/cases.h"

#include "core/node_types.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/bit_values.h"
#include "intrinsics/folding.h"
#include "types/sizes.h"

namespace {

using namespace bit_values;

// check_numeric_generic's accepted-type code for an INTEGER or BOZ
// argument whose type and kind the result takes.
constexpr int32_t numeric_integer_or_boz = 6;

int32_t matched(const Intrinsic_call &call, const Special_descriptor &descriptor)
{
    return check_special_generic(call.intrinsic, call.reference, call.final_flag, descriptor);
}

int32_t valid(int32_t folded) { return folded != 0 ? 1 : 0; }

// IAND, IEOR and IOR.
int32_t bitwise_case(const Intrinsic_call &call, Bit2_kernel kernel)
{
    if (!matched(call, special_iand)) return 0;
    return valid(evaluate_bit2fun(call.reference, call.intrinsic, kernel));
}

// IBCLR and IBSET: typed on a trial, folded only on the final evaluation.
int32_t bit_position_case(const Intrinsic_call &call, Bit_position_kernel kernel)
{
    if (!matched(call, special_ibclr)) return 0;
    if (call.final_flag == 0) return 1;
    return evaluate_ibclrset(call.reference, kernel);
}

// ISHFT (the only one whose SHIFT may be negative), SHIFTA, SHIFTL, SHIFTR.
int32_t shift_case(const Intrinsic_call &call, const char *name, int32_t negative_ok, Shift_kernel kernel)
{
    if (!matched(call, special_ishft)) return 0;
    return valid(evaluate_shift_function(call.reference, name, negative_ok, kernel));
}

// BGE, BGT, BLE and BLT by the relational node type.
int32_t comparison_case(const Intrinsic_call &call, int32_t op)
{
    if (!matched(call, special_bge)) return 0;
    evaluate_bit_comparison(call.reference, op);
    return 1;
}

int32_t dshift_case(const Intrinsic_call &call, Dshift_kernel kernel)
{
    if (!matched(call, special_dshift)) return 0;
    return valid(evaluate_dshift(call.reference, call.intrinsic, kernel));
}

int32_t mask_case(const Intrinsic_call &call, Mask_kernel kernel)
{
    if (!matched(call, special_maskl)) return 0;
    return valid(evaluate_masklr(call.reference, kernel));
}

// LEADZ and TRAILZ, whose kernels take the bit size.
int32_t sized_count_case(const Intrinsic_call &call, Bit_count_bs_kernel kernel)
{
    if (!matched(call, special_leadz)) return 0;
    return valid(evaluate_defint_bitint_1bs_fun(call.reference, kernel, call.final_flag));
}

// POPCNT and POPPAR.
int32_t count_case(const Intrinsic_call &call, Bit_count_kernel kernel)
{
    if (!matched(call, special_leadz)) return 0;
    return valid(evaluate_defint_bitint_1_fun(call.reference, kernel, call.final_flag));
}

// The number of binary digits of v, or of its complement when v is
// negative; 1 for 0, 1, -1 and -2.
int64_t significant_bits(int64_t v)
{
    uint64_t c = v >= 0 ? uint64_t(v) : ~uint64_t(v);
    int64_t digits = 1;
    while (c > 1) {
        ++digits;
        c >>= 1;
    }
    return digits;
}

// Folds the significant-bits generic of a constant I into the reference,
// which the checker typed with I's cdtype and shape.
void fold_significant_bits(Inode reference, Inode i)
{
    if (!is_array(i)) {
        store_iscalar(reference, significant_bits(get_iscalar(i)));
        set_constant(reference);
        return;
    }
    const int32_t bytes = integer_bytes(cdtype_of(reference));
    if (bytes == 0) semerr("P: Unknown data type in bit intrinsic");
    const int64_t n = nelts_from_shape(tree_node(i)->shape);
    // The store owns the buffer, empty or not.  A zero-sized constant I
    // may carry no value at all (the folders store none), so its buffer is
    // read only when there are elements to read.
    void *out = malloc90(uint64_t(n > 0 ? n : 0) * uint64_t(node_datum_size(reference)));
    store_valuep(reference, out);
    const void *in = n > 0 ? get_valuep(i) : nullptr;
    for (int64_t k = 0; k < n; ++k) write_element(out, k, bytes, significant_bits(read_element(in, k, bytes)));
    set_constant(reference);
}

}  // namespace

int32_t case_iand(const Intrinsic_call &call) { return bitwise_case(call, iand_function); }
int32_t case_ieor(const Intrinsic_call &call) { return bitwise_case(call, ieor_function); }
int32_t case_ior(const Intrinsic_call &call) { return bitwise_case(call, ior_function); }

int32_t case_ibclr(const Intrinsic_call &call) { return bit_position_case(call, ibclr_function); }
int32_t case_ibset(const Intrinsic_call &call) { return bit_position_case(call, ibset_function); }

int32_t case_ishft(const Intrinsic_call &call) { return shift_case(call, "ISHFT", 1, ishft); }
int32_t case_shifta(const Intrinsic_call &call) { return shift_case(call, "SHIFTA", 0, shifta); }
int32_t case_shiftl(const Intrinsic_call &call) { return shift_case(call, "SHIFTL", 0, ishft); }
int32_t case_shiftr(const Intrinsic_call &call) { return shift_case(call, "SHIFTR", 0, shiftr); }

int32_t case_bge(const Intrinsic_call &call) { return comparison_case(call, N_GE); }
int32_t case_bgt(const Intrinsic_call &call) { return comparison_case(call, N_GT); }
int32_t case_ble(const Intrinsic_call &call) { return comparison_case(call, N_LE); }
int32_t case_blt(const Intrinsic_call &call) { return comparison_case(call, N_LT); }

int32_t case_dshiftl(const Intrinsic_call &call) { return dshift_case(call, dshiftl_function); }
int32_t case_dshiftr(const Intrinsic_call &call) { return dshift_case(call, dshiftr_function); }

int32_t case_maskl(const Intrinsic_call &call) { return mask_case(call, maskl_function); }
int32_t case_maskr(const Intrinsic_call &call) { return mask_case(call, maskr_function); }

int32_t case_leadz(const Intrinsic_call &call) { return sized_count_case(call, leadz_function); }
int32_t case_trailz(const Intrinsic_call &call) { return sized_count_case(call, trailz_function); }
int32_t case_popcnt(const Intrinsic_call &call) { return count_case(call, popcnt_function); }
int32_t case_poppar(const Intrinsic_call &call) { return count_case(call, poppar_function); }

int32_t case_mvbits(const Intrinsic_call &)
{
    semerr("P: Impossible - function reference to MVBITS");
    return 0;
}

int32_t case_significant_bits(const Intrinsic_call &call)
{
    if (!check_numeric_generic(call.intrinsic, "I", numeric_integer_or_boz, call.reference, call.final_flag))
        return 0;
    const Inode i = Inode(arg[0]);
    if (is_constant(i)) fold_significant_bits(call.reference, i);
    return 1;
}
