// The dispatcher cases of the image, team and co-array inquiries.
#include "intrinsics/cases.h"

int32_t case_num_images(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_this_image(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_lcobound(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_ucobound(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_image_index(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_coshape(const Intrinsic_call &call) { return case_not_built(call); }
