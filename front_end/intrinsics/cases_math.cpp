// The dispatcher cases of the elemental mathematical functions.
#include "intrinsics/cases.h"

int32_t case_abs(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_acos(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_aimag(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_asin(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_atan(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_atan2(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_conjg(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_cos(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_cosh(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_exp(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_log(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_log10(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_sin(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_sinh(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_sqrt(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_tan(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_tanh(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_acosh(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_asinh(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_atanh(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_bessel_j0(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_bessel_j1(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_bessel_jn(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_bessel_y0(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_bessel_y1(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_bessel_yn(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_erf(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_erfc(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_erfc_scaled(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_gamma(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_hypot(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_log_gamma(const Intrinsic_call &call) { return case_not_built(call); }
