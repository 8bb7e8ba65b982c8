// check_specific_intrinsic_procarg is declared with the other checks of
// the specific intrinsic names in intrinsics/arg_checks.h.
#pragma once

#include "intrinsics/arg_checks.h"
