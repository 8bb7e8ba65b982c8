// The cases of the generic intrinsic dispatcher, one per generic number,
// and the record a case receives.  Internal to intrinsics/: the dispatcher
// (dispatch.cpp) holds the one table that maps a generic number to its
// case; each family of cases lives in its own file, named below.
//
// A case runs inside the dispatcher's frame: the prologue has given the
// constant- and specification-expression messages, and the common exit
// sets the analysed bit after a final evaluation.  The case matches the
// actual arguments with a checker of intrinsics/arg_checks.h (the final
// flag as the checker's report flag, so a trial is silent), gives its own
// checks, types the reference node and, when the arguments are constant,
// folds it.  It returns 1 when the reference is valid (folded or not) and
// 0 when it is not, its messages given when they are due.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// One reference as the dispatcher hands it to a case.
struct Intrinsic_call {
    Symbol *intrinsic;   // the intrinsic's symbol (its generic number in LEN)
    Inode reference;     // the function reference: name leaf, then actuals
    int32_t mode;        // the evaluation mode of the enclosing expression
    Symbol *unit;        // the program unit under analysis
    int32_t final_flag;  // 0 for a trial during generic resolution, else 1
    int32_t generic;     // the generic number the case was chosen by
};

using Intrinsic_case = int32_t (*)(const Intrinsic_call &call);

// The case of a generic number, or null for a number that has none (the
// intrinsic subroutines, the unnamed numbers and anything outside 1..203).
Intrinsic_case generic_case(int32_t generic);

// 1 for a generic (1 to 130) that a constant expression allows without
// comment, 0 for one it allows only as an extension and for every number
// above 130.
int32_t generic_ok_in_constant_expression(int32_t generic);

// cases_math.cpp
int32_t case_abs(const Intrinsic_call &call);
int32_t case_acos(const Intrinsic_call &call);
int32_t case_aimag(const Intrinsic_call &call);
int32_t case_asin(const Intrinsic_call &call);
int32_t case_atan(const Intrinsic_call &call);
int32_t case_atan2(const Intrinsic_call &call);
int32_t case_conjg(const Intrinsic_call &call);
int32_t case_cos(const Intrinsic_call &call);
int32_t case_cosh(const Intrinsic_call &call);
int32_t case_exp(const Intrinsic_call &call);
int32_t case_log(const Intrinsic_call &call);
int32_t case_log10(const Intrinsic_call &call);
int32_t case_sin(const Intrinsic_call &call);
int32_t case_sinh(const Intrinsic_call &call);
int32_t case_sqrt(const Intrinsic_call &call);
int32_t case_tan(const Intrinsic_call &call);
int32_t case_tanh(const Intrinsic_call &call);
int32_t case_acosh(const Intrinsic_call &call);
int32_t case_asinh(const Intrinsic_call &call);
int32_t case_atanh(const Intrinsic_call &call);
int32_t case_bessel_j0(const Intrinsic_call &call);
int32_t case_bessel_j1(const Intrinsic_call &call);
int32_t case_bessel_jn(const Intrinsic_call &call);
int32_t case_bessel_y0(const Intrinsic_call &call);
int32_t case_bessel_y1(const Intrinsic_call &call);
int32_t case_bessel_yn(const Intrinsic_call &call);
int32_t case_erf(const Intrinsic_call &call);
int32_t case_erfc(const Intrinsic_call &call);
int32_t case_erfc_scaled(const Intrinsic_call &call);
int32_t case_gamma(const Intrinsic_call &call);
int32_t case_hypot(const Intrinsic_call &call);
int32_t case_log_gamma(const Intrinsic_call &call);

// cases_rounding.cpp
int32_t case_aint(const Intrinsic_call &call);
int32_t case_anint(const Intrinsic_call &call);
int32_t case_ceiling(const Intrinsic_call &call);
int32_t case_dim(const Intrinsic_call &call);
int32_t case_dprod(const Intrinsic_call &call);
int32_t case_exponent(const Intrinsic_call &call);
int32_t case_floor(const Intrinsic_call &call);
int32_t case_fraction(const Intrinsic_call &call);
int32_t case_mod(const Intrinsic_call &call);
int32_t case_modulo(const Intrinsic_call &call);
int32_t case_nearest(const Intrinsic_call &call);
int32_t case_nint(const Intrinsic_call &call);
int32_t case_rrspacing(const Intrinsic_call &call);
int32_t case_scale(const Intrinsic_call &call);
int32_t case_set_exponent(const Intrinsic_call &call);
int32_t case_sign(const Intrinsic_call &call);
int32_t case_spacing(const Intrinsic_call &call);

// cases_model.cpp
int32_t case_bit_size(const Intrinsic_call &call);
int32_t case_digits(const Intrinsic_call &call);
int32_t case_epsilon(const Intrinsic_call &call);
int32_t case_huge(const Intrinsic_call &call);
int32_t case_kind(const Intrinsic_call &call);
int32_t case_maxexponent(const Intrinsic_call &call);
int32_t case_minexponent(const Intrinsic_call &call);
int32_t case_precision(const Intrinsic_call &call);
int32_t case_radix(const Intrinsic_call &call);
int32_t case_range(const Intrinsic_call &call);
int32_t case_tiny(const Intrinsic_call &call);
int32_t case_storage_size(const Intrinsic_call &call);

// cases_kind_selection.cpp
int32_t case_selected_int_kind(const Intrinsic_call &call);
int32_t case_selected_real_kind(const Intrinsic_call &call);
int32_t case_ieee_selected_real_kind(const Intrinsic_call &call);
int32_t case_selected_char_kind(const Intrinsic_call &call);

// cases_conversion.cpp
int32_t case_cmplx(const Intrinsic_call &call);
int32_t case_dble(const Intrinsic_call &call);
int32_t case_int(const Intrinsic_call &call);
int32_t case_logical(const Intrinsic_call &call);
int32_t case_real(const Intrinsic_call &call);
int32_t case_dcmplx(const Intrinsic_call &call);

// cases_character.cpp
int32_t case_achar(const Intrinsic_call &call);
int32_t case_char(const Intrinsic_call &call);
int32_t case_iachar(const Intrinsic_call &call);
int32_t case_ichar(const Intrinsic_call &call);
int32_t case_index(const Intrinsic_call &call);
int32_t case_len(const Intrinsic_call &call);
int32_t case_lge(const Intrinsic_call &call);
int32_t case_lgt(const Intrinsic_call &call);
int32_t case_lle(const Intrinsic_call &call);
int32_t case_llt(const Intrinsic_call &call);
int32_t case_scan(const Intrinsic_call &call);
int32_t case_verify(const Intrinsic_call &call);
int32_t case_new_line(const Intrinsic_call &call);

// cases_bits.cpp
int32_t case_iand(const Intrinsic_call &call);
int32_t case_ibclr(const Intrinsic_call &call);
int32_t case_ibset(const Intrinsic_call &call);
int32_t case_ieor(const Intrinsic_call &call);
int32_t case_ior(const Intrinsic_call &call);
int32_t case_ishft(const Intrinsic_call &call);
int32_t case_mvbits(const Intrinsic_call &call);
int32_t case_significant_bits(const Intrinsic_call &call);
int32_t case_bge(const Intrinsic_call &call);
int32_t case_bgt(const Intrinsic_call &call);
int32_t case_ble(const Intrinsic_call &call);
int32_t case_blt(const Intrinsic_call &call);
int32_t case_dshiftl(const Intrinsic_call &call);
int32_t case_dshiftr(const Intrinsic_call &call);
int32_t case_leadz(const Intrinsic_call &call);
int32_t case_maskl(const Intrinsic_call &call);
int32_t case_maskr(const Intrinsic_call &call);
int32_t case_popcnt(const Intrinsic_call &call);
int32_t case_poppar(const Intrinsic_call &call);
int32_t case_shifta(const Intrinsic_call &call);
int32_t case_shiftl(const Intrinsic_call &call);
int32_t case_shiftr(const Intrinsic_call &call);
int32_t case_trailz(const Intrinsic_call &call);

// cases_arrays.cpp
int32_t case_dot_product(const Intrinsic_call &call);
int32_t case_matmul(const Intrinsic_call &call);
int32_t case_max(const Intrinsic_call &call);
int32_t case_maxloc(const Intrinsic_call &call);
int32_t case_min(const Intrinsic_call &call);
int32_t case_minloc(const Intrinsic_call &call);
int32_t case_findloc(const Intrinsic_call &call);

// cases_bounds.cpp
int32_t case_lbound(const Intrinsic_call &call);
int32_t case_shape(const Intrinsic_call &call);
int32_t case_size(const Intrinsic_call &call);
int32_t case_ubound(const Intrinsic_call &call);
int32_t case_rank(const Intrinsic_call &call);


// cases_character_transformations.cpp
int32_t case_adjustl(const Intrinsic_call &call);
int32_t case_adjustr(const Intrinsic_call &call);
int32_t case_len_trim(const Intrinsic_call &call);
int32_t case_repeat(const Intrinsic_call &call);
int32_t case_trim(const Intrinsic_call &call);

// cases_reductions.cpp
int32_t case_all(const Intrinsic_call &call);
int32_t case_any(const Intrinsic_call &call);
int32_t case_count(const Intrinsic_call &call);
int32_t case_product(const Intrinsic_call &call);
int32_t case_sum(const Intrinsic_call &call);
int32_t case_parity(const Intrinsic_call &call);

// cases_value_reductions.cpp
int32_t case_maxval(const Intrinsic_call &call);
int32_t case_minval(const Intrinsic_call &call);
int32_t case_iall(const Intrinsic_call &call);
int32_t case_iany(const Intrinsic_call &call);
int32_t case_iparity(const Intrinsic_call &call);
int32_t case_norm2(const Intrinsic_call &call);
int32_t case_reduce(const Intrinsic_call &call);

// cases_allocation.cpp
int32_t case_allocated(const Intrinsic_call &call);
int32_t case_present(const Intrinsic_call &call);
int32_t case_is_contiguous(const Intrinsic_call &call);

// cases_types.cpp
int32_t case_associated(const Intrinsic_call &call);
int32_t case_null(const Intrinsic_call &call);
int32_t case_command_argument_count(const Intrinsic_call &call);
int32_t case_extends_type_of(const Intrinsic_call &call);
int32_t case_is_iostat_end(const Intrinsic_call &call);
int32_t case_is_iostat_eor(const Intrinsic_call &call);
int32_t case_same_type_as(const Intrinsic_call &call);

// cases_folded_bits.cpp
int32_t case_btest(const Intrinsic_call &call);
int32_t case_ibits(const Intrinsic_call &call);
int32_t case_ishftc(const Intrinsic_call &call);
int32_t case_not(const Intrinsic_call &call);
int32_t case_merge_bits(const Intrinsic_call &call);

// cases_shifts.cpp
int32_t case_cshift(const Intrinsic_call &call);
int32_t case_eoshift(const Intrinsic_call &call);
int32_t case_reshape(const Intrinsic_call &call);
int32_t case_transpose(const Intrinsic_call &call);

// cases_masked.cpp
int32_t case_merge(const Intrinsic_call &call);
int32_t case_pack(const Intrinsic_call &call);
int32_t case_spread(const Intrinsic_call &call);
int32_t case_unpack(const Intrinsic_call &call);

// cases_transfer.cpp
int32_t case_transfer(const Intrinsic_call &call);

// cases_images.cpp
int32_t case_num_images(const Intrinsic_call &call);
int32_t case_this_image(const Intrinsic_call &call);
int32_t case_lcobound(const Intrinsic_call &call);
int32_t case_ucobound(const Intrinsic_call &call);
int32_t case_image_index(const Intrinsic_call &call);
int32_t case_coshape(const Intrinsic_call &call);

// cases_teams.cpp
int32_t case_failed_images(const Intrinsic_call &call);
int32_t case_get_team(const Intrinsic_call &call);
int32_t case_image_status(const Intrinsic_call &call);
int32_t case_stopped_images(const Intrinsic_call &call);
int32_t case_team_number(const Intrinsic_call &call);
