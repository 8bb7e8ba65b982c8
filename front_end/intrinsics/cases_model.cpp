// The dispatcher cases of the numeric model inquiries.
#include "intrinsics/cases.h"

int32_t case_bit_size(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_digits(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_epsilon(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_huge(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_kind(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_maxexponent(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_minexponent(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_precision(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_radix(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_range(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_tiny(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_storage_size(const Intrinsic_call &call) { return case_not_built(call); }
