// The dispatcher cases of the image status and team inquiries.
#include "intrinsics/cases.h"

int32_t case_failed_images(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_get_team(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_image_status(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_stopped_images(const Intrinsic_call &call) { return case_not_built(call); }
int32_t case_team_number(const Intrinsic_call &call) { return case_not_built(call); }
