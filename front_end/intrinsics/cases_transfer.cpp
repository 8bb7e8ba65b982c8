// The dispatcher cases of TRANSFER.
#include "intrinsics/cases.h"

int32_t case_transfer(const Intrinsic_call &call) { return case_not_built(call); }
