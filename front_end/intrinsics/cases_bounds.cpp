// The dispatcher cases of the bounds and shape inquiries.
#include "intrinsics/cases.h"

int32_t case_lbound(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_shape(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_size(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ubound(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_rank(const Intrinsic_call &call) { return case_not_built(call); }
