// The dispatcher cases of the array shifts and rearrangement.
#include "intrinsics/cases.h"

int32_t case_cshift(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_eoshift(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_reshape(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_transpose(const Intrinsic_call &call) { return case_not_built(call); }
