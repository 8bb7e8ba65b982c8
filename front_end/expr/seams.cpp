// The stand-ins of the evaluators not built yet (see seams.h).
#include "expr/seams.h"

#include "diagnostics/diagnostics.h"

int not_evaluated_yet(const char *construct)
{
    semerr("R: $C is not evaluated yet", construct);
    return 0;
}

int ev_sfref(Inode, int) { return not_evaluated_yet("A statement-function reference"); }
int ev_user_operator(Inode, Inode, Inode, int) { return not_evaluated_yet("A user-defined operator"); }
int find_defined_operation(Inode, Inode, Inode, int)
{
    return not_evaluated_yet("The search for a defined operation");
}

// Temporary: the evaluators that other work brings; each owner deletes
// its line here when the real routine lands.
int associate_statement_function_arguments(Inode, Symbol *, int)
{
    return not_evaluated_yet("A statement-function reference");
}
