// The door into intrinsic function dispatch (intrinsics/dispatch.h).  It
// has no argument descriptions yet, so it refuses every reference,
// silently: a caller that tries an intrinsic as one candidate among others
// (generic resolution) then goes on with the others, and no message is
// given for a reference that a later, complete dispatcher might accept.
// Tests may put an acceptance predicate in front of it.
#include "intrinsics/dispatch.h"

#include "expr/seams.h"

Intrinsic_function_acceptance intrinsic_function_acceptance_for_tests = nullptr;

int32_t evaluate_intrinsic_function(Inode reference, Symbol *intrinsic, int32_t context, Symbol *unit,
                                    int32_t final_flag)
{
    if (intrinsic_function_acceptance_for_tests != nullptr)
        return intrinsic_function_acceptance_for_tests(reference, intrinsic, context, unit, final_flag);
    // A reference to be evaluated for good (final flag 1) stops at the
    // Remark of a construct not evaluated yet: the walk ends there without
    // an error, so that a valid program loads silently.  The silent test
    // (final flag 0) answers "does not fit" as before.
    if (final_flag == 1) return not_evaluated_yet("An intrinsic function reference");
    return 0;
}
