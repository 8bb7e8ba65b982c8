// The dispatcher cases of the logical reductions, COUNT, SUM and PRODUCT.
#include "intrinsics/cases.h"

int32_t case_all(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_any(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_count(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_product(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_sum(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_parity(const Intrinsic_call &call) { return case_not_built(call); }
