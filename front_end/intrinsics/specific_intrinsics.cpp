// Specific intrinsic functions named as procedures (see the header).
#include "intrinsics/specific_intrinsics.h"

#include "core/type_codes.h"

void set_specific_intrinsic_type(Symbol *, uint32_t *type, int32_t *kind)
{
    *type = DT_ERROR;
    *kind = 0;
}
