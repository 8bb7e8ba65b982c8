// The stand-ins of the evaluators not built yet (see seams.h).
#include "expr/seams.h"

#include "diagnostics/diagnostics.h"
#include "expr/generic_references.h"
#include "semantics/passed_object.h"
#include "symbols/symbols.h"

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

// Temporary: the evaluators and the passed-object moves that other work
// brings; each owner deletes its line here when the real routine lands.
int evfgen(Inode, Symbol *, int) { return not_evaluated_yet("A reference through a generic name"); }
int associate_statement_function_arguments(Inode, Symbol *, int)
{
    return not_evaluated_yet("A statement-function reference");
}
Stringptr reorder_passed_object(Symbol **procedure, Inode)
{
    Symbol *p = *procedure;
    if (p->sclass == S_TBP) *procedure = p->tbp.procedure != nullptr ? p->tbp.procedure : p->tbp.interface;
    else if (p->sclass == S_PROC_COMPONENT && p->comp.interface != nullptr) *procedure = p->comp.interface;
    if (*procedure == nullptr) *procedure = p;
    return PASS_NONE;
}
void put_back_passed_object(Inode, Inode) {}
