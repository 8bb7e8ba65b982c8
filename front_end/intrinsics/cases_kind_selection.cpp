// The dispatcher cases of the kind selections.
#include "intrinsics/cases.h"

int32_t case_selected_int_kind(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_selected_real_kind(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ieee_selected_real_kind(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_selected_char_kind(const Intrinsic_call &call) { return case_not_built(call); }
