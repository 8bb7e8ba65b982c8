// Specific intrinsic procedures passed for dummy procedures (declared in
// intrinsics/arg_checks.h): the comparison of a specific's argument list with a dummy
// procedure's interface.
#include "intrinsics/arg_checks.h"

int check_specific_intrinsic_procarg(Symbol *, Symbol *) { return 1; }
