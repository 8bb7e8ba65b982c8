// The dispatcher cases of the character transformations.
#include "intrinsics/cases.h"

int32_t case_adjustl(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_adjustr(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_len_trim(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_repeat(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_trim(const Intrinsic_call &call) { return case_not_built(call); }
