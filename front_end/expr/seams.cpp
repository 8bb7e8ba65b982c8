// The stand-ins of the evaluators not built yet (see seams.h).
#include "expr/seams.h"

#include "diagnostics/diagnostics.h"
#include "expr/generic_references.h"

int not_evaluated_yet(const char *construct)
{
    semerr("R: $C is not evaluated yet", construct);
    return 0;
}

// Temporary: the evaluator that other work brings; its owner deletes the
// line here when the real routine lands.
int evfgen(Inode, Symbol *, int) { return not_evaluated_yet("A reference through a generic name"); }
