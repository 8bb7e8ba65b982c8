// The dispatcher cases of the masked array construction.
#include "intrinsics/cases.h"

int32_t case_merge(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_pack(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_spread(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_unpack(const Intrinsic_call &call) { return case_not_built(call); }
