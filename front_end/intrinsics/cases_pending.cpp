// The dispatcher cases whose families are not built yet.  A reference to
// one of them is not checked, typed or folded: typing it from the
// intrinsic's name alone would give NULL() the type of no object and SUM,
// RESHAPE and their kin rank 0, and what is built on such a result would
// be wrong.  So a trial answers "does not fit", silently, and the
// evaluation for good stops at the Remark of a construct not evaluated
// yet, which counts no error: the tree stays as the caller left it, and a
// loaded length or bound that uses one stays as loaded, silently.
#include "intrinsics/cases.h"

#include "expr/seams.h"

int32_t case_not_built(const Intrinsic_call &call)
{
    if (call.final_flag != 0) return not_evaluated_yet("An intrinsic function reference");
    return 0;
}
