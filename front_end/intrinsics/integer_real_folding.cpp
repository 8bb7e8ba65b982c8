// The folders of the elemental intrinsics with an INTEGER argument: SCALE
// and SET_EXPONENT, the elemental (N, X) functions with a REAL result
// (BESSEL_JN and BESSEL_YN), which hand their kernel tables to the
// integer-and-real element driver, and IS_IOSTAT_END and IS_IOSTAT_EOR,
// which compare I with a fixed IOSTAT value by themselves.
#include "intrinsics/folding.h"

#include <cstring>

#include "arith/real_fold.h"
#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using fold_support::is_constant;

// A reference that is refused is not constant, whatever it was marked
// before.
int32_t refused(Inode reference)
{
    tree_node(reference)->flags &= ~NODE_FLAG_CONSTANT;
    return 0;
}

// The element driver's result, with the constant flag of the reference
// left only on a fold that succeeded; a failed fold also gives back the
// block the driver may have attached.
int32_t fold_through_driver(Inode reference, Inode integer_operand, Inode real_operand, Kernel_table table)
{
    if (evaluate_real_fun_ri(reference, integer_operand, real_operand, table)) return 1;
    if (value_exists(reference)) free_valuep(reference);
    return refused(reference);
}

// The byte width of an INTEGER element of the cdtype.
size_t integer_width(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: return 1;
    case CD_INTEGER2: return 2;
    case CD_INTEGER4: return 4;
    case CD_INTEGER8: return 8;
    default: semerr("P: Bad cdtype $I for IS_IOSTAT_END/EOR", int32_t(code)); return 8;
    }
}

// Element k of an INTEGER array of elements `width` bytes wide,
// sign-extended.
int64_t integer_element(const unsigned char *p, size_t width, int64_t k)
{
    p += size_t(k) * width;
    switch (width) {
    case 1: return int8_t(*p);
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

}  // namespace

int32_t evaluate_scale_or_set_exponent(Inode reference, Kernel_table table)
{
    // Matched again here, always with messages: the reference has passed
    // its matcher before it is folded, so nothing new is reported.
    if (!get_actuals(reference, 2, set_exponent_actuals, 1)) return refused(reference);
    Inode x = Inode(arg[0]);
    Inode i = Inode(arg[1]);
    if (!is_constant(x) || !is_constant(i)) return 1;
    return fold_through_driver(reference, i, x, table);
}

int32_t evaluate_integer_real_to_real_fun(Inode reference, Kernel_table table)
{
    Inode n = Inode(arg[0]);
    Inode x = Inode(arg[1]);
    if (!is_constant(n) || !is_constant(x)) return 1;
    return fold_through_driver(reference, n, x, table);
}

int32_t evaluate_endeor(Inode reference, int32_t value, int32_t final_flag)
{
    if (!get_actuals(reference, 1, endeor_actuals, final_flag)) return refused(reference);
    Inode i = Inode(arg[0]);
    const Tree_node *in = tree_node(i);
    Tree_node *r = tree_node(reference);
    SET_TYPE_INFO(reference, uint32_t(default_logical), DT_LOGICAL, uint32_t(default_logical_kind), 0, in->rank);
    r->shape = in->rank > 0 ? in->shape : 0;
    if (!is_constant(i)) return 1;

    r->flags |= NODE_FLAG_CONSTANT;
    if (in->rank == 0) {
        store_iscalar(reference, get_iscalar(i) == value ? 1 : 0);
        return 1;
    }
    const int64_t count = nelts_from_shape(in->shape);
    if (count <= 0) return 1;
    const size_t from = integer_width(in->cdtype);
    const unsigned char *elements = static_cast<const unsigned char *>(get_valuep(i));
    const size_t width = i8_option ? 8 : 4;
    unsigned char *block = static_cast<unsigned char *>(malloc90(uint64_t(count) * width));
    for (int64_t k = 0; k < count; ++k) {
        const int64_t answer = integer_element(elements, from, k) == value ? 1 : 0;
        if (width == 8) {
            std::memcpy(block + 8 * k, &answer, 8);
        } else {
            const int32_t a = int32_t(answer);
            std::memcpy(block + 4 * k, &a, 4);
        }
    }
    store_valuep(reference, block);
    return 1;
}
