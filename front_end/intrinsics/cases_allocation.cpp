// The dispatcher cases of the allocation, presence and contiguity inquiries.
#include "intrinsics/cases.h"

int32_t case_allocated(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_present(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_is_contiguous(const Intrinsic_call &call) { return case_not_built(call); }
