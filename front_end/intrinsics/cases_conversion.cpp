// The dispatcher cases of the type conversions.
#include "intrinsics/cases.h"

int32_t case_cmplx(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_dble(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_int(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_logical(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_real(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_dcmplx(const Intrinsic_call &call) { return case_not_built(call); }
