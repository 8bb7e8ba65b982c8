// The dispatcher cases of the character functions.
#include "intrinsics/cases.h"

int32_t case_achar(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_char(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_iachar(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ichar(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_index(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_len(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_lge(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_lgt(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_lle(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_llt(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_scan(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_verify(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_new_line(const Intrinsic_call &call) { return case_not_built(call); }
