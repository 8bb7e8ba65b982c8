// The stand-ins of the evaluators not built yet (see seams.h).
#include "expr/seams.h"

#include "diagnostics/diagnostics.h"

int not_evaluated_yet(const char *construct)
{
    semerr("R: $C is not evaluated yet", construct);
    return 0;
}
