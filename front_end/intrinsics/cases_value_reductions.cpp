// The dispatcher cases of MAXVAL, MINVAL, NORM2, the bit reductions and REDUCE.
#include "intrinsics/cases.h"

int32_t case_maxval(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_minval(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_iall(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_iany(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_iparity(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_norm2(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_reduce(const Intrinsic_call &call) { return case_not_built(call); }
