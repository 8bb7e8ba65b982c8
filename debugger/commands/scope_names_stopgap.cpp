// Stand-ins until the translation of generated C names lands: no C name
// names a scope, and a name is shown as gdb gave it.
#include "commands/command_loop.h"

Scope *unmangle_scope_name(char *)
{
    return nullptr;
}

char *trans_scope_name(char *name, char *)
{
    return name;
}
