// The dispatcher cases of the array products, locations and extremes.
#include "intrinsics/cases.h"

int32_t case_dot_product(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_matmul(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_max(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_maxloc(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_min(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_minloc(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_findloc(const Intrinsic_call &call) { return case_not_built(call); }
