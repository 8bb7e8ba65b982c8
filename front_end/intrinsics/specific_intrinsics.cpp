// Specific intrinsic functions named as procedures (intrinsics/arg_checks.h).
#include "intrinsics/arg_checks.h"

#include "core/type_codes.h"

void set_specific_intrinsic_type(Symbol *, uint32_t *type, int32_t *kind)
{
    *type = DT_ERROR;
    *kind = 0;
}
