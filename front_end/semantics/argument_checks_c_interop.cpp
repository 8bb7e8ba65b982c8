// The argument checks of the arguments of C_LOC, C_FUNLOC and C_F_POINTER.
//
// Not built yet: every pair passes each check.
#include "semantics/argument_checks.h"

Check_outcome check_c_loc_argument(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_c_funloc_argument(Argument_pair &) { return {Check_answer::go_on, 0}; }
Check_outcome check_c_f_pointer_argument(Argument_pair &) { return {Check_answer::go_on, 0}; }
