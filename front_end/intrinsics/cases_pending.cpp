// The dispatcher cases whose families are not built yet.  A reference to
// one of them is not checked, typed or folded: typing it from the
// intrinsic's name alone would give NULL() the type of no object and SUM,
// RESHAPE and their kin rank 0, and what is built on such a result would
// be wrong.  So a trial answers "does not fit", silently, and the
// evaluation for good stops at the Remark of a construct not evaluated
// yet, which counts no error: the tree stays as the caller left it, and a
// loaded length or bound that uses one stays as loaded, silently.
#include "intrinsics/cases.h"

#include "expr/seams.h"

int32_t case_not_built(const Intrinsic_call &call)
{
    if (call.final_flag != 0) return not_evaluated_yet("An intrinsic function reference");
    return 0;
}

int32_t case_adjustl(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_adjustr(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_all(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_allocated(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_any(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_associated(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_btest(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_count(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_cshift(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_eoshift(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ibits(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ishftc(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_len_trim(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_maxval(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_merge(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_minval(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_not(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_pack(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_present(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_product(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_repeat(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_reshape(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_spread(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_sum(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_transfer(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_transpose(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_trim(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_unpack(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_null(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_command_argument_count(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_extends_type_of(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_is_iostat_end(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_is_iostat_eor(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_same_type_as(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_iall(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_iany(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_iparity(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_is_contiguous(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_merge_bits(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_norm2(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_num_images(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_parity(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_this_image(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_lcobound(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ucobound(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_image_index(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_coshape(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_failed_images(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_get_team(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_image_status(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_reduce(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_stopped_images(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_team_number(const Intrinsic_call &call) { return case_not_built(call); }
