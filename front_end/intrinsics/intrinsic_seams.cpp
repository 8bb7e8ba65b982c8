// The doors into intrinsic subroutine checking and intrinsic function
// dispatch (see the header).  Neither has its argument descriptions yet,
// so both refuse every reference, silently: a caller that tries an
// intrinsic as one candidate among others (generic resolution) then goes
// on with the others, and no message is given for a reference that a
// later, complete checker might accept.
#include "intrinsics/intrinsic_seams.h"

int check_intrinsic_subroutine(Symbol *, Inode, int)
{
    return 0;
}

int32_t evaluate_intrinsic_function(Inode, Symbol *, int32_t, Symbol *, int32_t)
{
    return 0;
}
