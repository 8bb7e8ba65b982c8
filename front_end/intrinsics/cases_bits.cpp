// The dispatcher cases of the elemental bit functions.
#include "intrinsics/cases.h"

int32_t case_iand(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ibclr(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ibset(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ieor(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ior(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ishft(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_mvbits(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_significant_bits(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_bge(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_bgt(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ble(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_blt(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_dshiftl(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_dshiftr(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_leadz(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_maskl(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_maskr(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_popcnt(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_poppar(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_shifta(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_shiftl(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_shiftr(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_trailz(const Intrinsic_call &call) { return case_not_built(call); }
