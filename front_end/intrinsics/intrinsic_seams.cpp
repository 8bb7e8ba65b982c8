// The doors into intrinsic subroutine checking and intrinsic function
// dispatch (see the header).  Neither has its argument descriptions yet,
// so both refuse every reference, silently: a caller that tries an
// intrinsic as one candidate among others (generic resolution) then goes
// on with the others, and no message is given for a reference that a
// later, complete checker might accept.
#include "intrinsics/intrinsic_seams.h"

#include "expr/seams.h"

int check_intrinsic_subroutine(Symbol *, Inode, int)
{
    return 0;
}

// A reference to be evaluated for good (final flag 1) stops at the
// Remark of a construct not evaluated yet: the walk ends there without an
// error, so that a valid program loads silently.  The silent test (final
// flag 0) answers "does not fit" as before.
int32_t evaluate_intrinsic_function(Inode, Symbol *, int32_t, Symbol *, int32_t final_flag)
{
    if (final_flag == 1) return not_evaluated_yet("An intrinsic function reference");
    return 0;
}
