// The folds of POPCNT, POPPAR, LEADZ and TRAILZ: each matches its one
// argument again against the table of NOT, then applies its kernel to
// every value of I zero-extended from I's kind; the result is a default
// INTEGER whatever the kind of I.
#include "intrinsics/arg_checks.h"
#include "intrinsics/bit_values.h"
#include "intrinsics/folding.h"
#include "types/sizes.h"

using namespace bit_values;

namespace {

// The kernel of a value (and, for LEADZ and TRAILZ, I's bit size) folded
// over I; 1, or 0 when the argument does not match.
template <class Apply> int32_t fold_bit_count(Inode reference, int32_t final_flag, Apply apply)
{
    if (!get_actuals(reference, 1, not_actuals, final_flag)) {
        clear_constant(reference);
        return 0;
    }
    Inode i = Inode(arg[0]);
    if (!is_constant(i)) return 1;
    int32_t in_bytes = integer_bytes(cdtype_of(i));
    if (in_bytes == 0) semerr("P: Unknown data type in bit intrinsic");
    int32_t b = in_bytes * 8;
    Operand iv = operand_of(i);
    if (!iv.array) {
        store_iscalar(reference, apply(low_bits(uint64_t(iv.scalar), b), b));
    } else {
        int32_t bytes = int32_t(node_datum_size(reference));
        void *out = result_buffer(iv.count, bytes);
        for (int64_t e = 0; out != nullptr && e < iv.count; ++e)
            write_element(out, e, bytes, apply(low_bits(uint64_t(iv.at(e)), b), b));
        if (out != nullptr) store_valuep(reference, out);
    }
    set_constant(reference);
    return 1;
}

}  // namespace

int32_t evaluate_defint_bitint_1_fun(Inode reference, Bit_count_kernel kernel, int32_t final_flag)
{
    return fold_bit_count(reference, final_flag, [kernel](uint64_t v, int32_t) { return kernel(v); });
}

int32_t evaluate_defint_bitint_1bs_fun(Inode reference, Bit_count_bs_kernel kernel, int32_t final_flag)
{
    return fold_bit_count(reference, final_flag, [kernel](uint64_t v, int32_t b) { return kernel(v, b); });
}
