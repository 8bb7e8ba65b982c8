// The stand-ins of the evaluators not built yet (see seams.h).
#include "expr/seams.h"

#include "diagnostics/diagnostics.h"

int not_evaluated_yet(const char *construct)
{
    semerr("R: $C is not evaluated yet", construct);
    return 0;
}

int decode_nondecl_type_spec(Inode, uint32_t) { return not_evaluated_yet("A type specifier in an expression"); }
int ev_ac_ido(Inode, int, Inode) { return not_evaluated_yet("An implied DO in an array constructor"); }
int eval_array_cons(Inode, Inode) { return not_evaluated_yet("An array constructor"); }
int ev_structure_cons(Inode, int, int) { return not_evaluated_yet("A structure constructor"); }
int evfunc(Inode, int) { return not_evaluated_yet("A function reference"); }
int ev_sfref(Inode, int) { return not_evaluated_yet("A statement-function reference"); }
int ev_user_operator(Inode, Inode, Inode, int) { return not_evaluated_yet("A user-defined operator"); }
int find_defined_operation(Inode, Inode, Inode, int)
{
    return not_evaluated_yet("The search for a defined operation");
}
