// The dispatcher cases of the rounding, real-model and remainder functions.
#include "intrinsics/cases.h"

int32_t case_aint(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_anint(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ceiling(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_dim(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_dprod(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_exponent(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_floor(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_fraction(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_mod(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_modulo(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_nearest(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_nint(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_rrspacing(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_scale(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_set_exponent(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_sign(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_spacing(const Intrinsic_call &call) { return case_not_built(call); }
