// The dispatcher cases of the folded bit functions.
#include "intrinsics/cases.h"

int32_t case_btest(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ibits(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ishftc(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_not(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_merge_bits(const Intrinsic_call &call) { return case_not_built(call); }
