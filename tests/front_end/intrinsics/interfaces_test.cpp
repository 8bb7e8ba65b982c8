// The shared interfaces of the intrinsic subsystems: every element
// callback has the one callback type that the traversal calls through, the
// FINDLOC operand keeps its field order, and the record types of the
// argument tables keep their layout.  Checked at compile time, without
// calling anything that is not built yet.
#include <cstddef>
#include <type_traits>

#include <gtest/gtest.h>

#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/dispatch.h"
#include "intrinsics/folding.h"

namespace {

template <typename F> constexpr bool is_callback = std::is_same_v<F, Reduction_callback>;

static_assert(is_callback<decltype(&reduce_add_i8)> && is_callback<decltype(&reduce_mul_i64)> &&
              is_callback<decltype(&reduce_add_rh1)> && is_callback<decltype(&reduce_mul_ch)> &&
              is_callback<decltype(&reduce_parity_l64)> && is_callback<decltype(&reduce_iparity_i64)>);
// The callbacks built with the array folders, NORM2's included, have the
// same type: a call through a pointer of another function type would be
// undefined.
static_assert(is_callback<decltype(&reduce_add_i64)> && is_callback<decltype(&reduce_add_dd)> &&
              is_callback<decltype(&reduce_mul_ddc)> && is_callback<decltype(&reduce_norm2_r1)> &&
              is_callback<decltype(&reduce_norm2_h)> && is_callback<decltype(&reduce_norm2_dd)>);

// The four numeric slots that findloc_eq reads follow the three words.
static_assert(offsetof(Findloc_value, cdtype) == 4 && offsetof(Findloc_value, type_class) == 8);
static_assert(offsetof(Findloc_value, payload) < offsetof(Findloc_value, real_low) &&
              offsetof(Findloc_value, real_low) < offsetof(Findloc_value, imaginary) &&
              offsetof(Findloc_value, imaginary) < offsetof(Findloc_value, imaginary_low));
static_assert(sizeof(Findloc_value::payload) == 8);

// Entries of 16 and 24 bytes, descriptors passed by value.
static_assert(sizeof(Actuals_entry) == 16 && sizeof(Special_argument) == 24 && sizeof(Interface_argument) == 24);
static_assert(sizeof(Interface_descriptor) == 24 && sizeof(Special_descriptor) == 24);
static_assert(std::is_trivially_copyable_v<Interface_descriptor> && std::is_trivially_copyable_v<Special_descriptor>);

// The kernels are stored in the folders' kernel types as they are.
static_assert(std::is_same_v<decltype(&ishft), Shift_kernel> && std::is_same_v<decltype(&shifta), Shift_kernel>);
static_assert(std::is_same_v<decltype(&dshiftl_function), Dshift_kernel>);
static_assert(std::is_same_v<decltype(&ieor_function), Bit2_kernel>);
static_assert(std::is_same_v<decltype(&ibset_function), Bit_position_kernel>);
static_assert(std::is_same_v<decltype(&maskr_function), Mask_kernel>);
static_assert(std::is_same_v<decltype(&poppar_function), Bit_count_kernel>);
static_assert(std::is_same_v<decltype(&trailz_function), Bit_count_bs_kernel>);
static_assert(std::is_same_v<decltype(&verify_intrinsic), String_search_kernel>);
static_assert(std::is_same_v<decltype(&anytype_min_compare), Anytype_compare>);

TEST(IntrinsicInterfaces, MatchedArgumentsHaveOneSlotPerEntry)
{
    EXPECT_EQ(sizeof(arg) / sizeof(arg[0]), 104u);
    EXPECT_EQ(sizeof(arg_present) / sizeof(arg_present[0]), 104u);
}

} // namespace
