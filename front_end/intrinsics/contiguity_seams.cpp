// Compile-time contiguity (intrinsics/arg_checks.h): nothing is decided yet, so
// every caller is told "cannot be decided" and gives no message that a
// later, complete decision might not give.
#include "intrinsics/arg_checks.h"

Known_contiguity known_contiguity_for_tests = nullptr;

int set_known_contiguous(Inode node, int *contiguous)
{
    if (known_contiguity_for_tests != nullptr) return known_contiguity_for_tests(node, contiguous);
    return 0;
}
