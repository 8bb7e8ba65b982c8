// The dispatcher cases of the dynamic type and association inquiries.
#include "intrinsics/cases.h"

int32_t case_associated(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_null(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_command_argument_count(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_extends_type_of(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_is_iostat_end(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_is_iostat_eor(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_same_type_as(const Intrinsic_call &call) { return case_not_built(call); }
