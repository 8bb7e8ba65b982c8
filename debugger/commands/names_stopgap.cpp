// Stand-ins until whatis and which land.
#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"

void whatis_var(char *, char **, int *)
{
    semerr("E: whatis is not yet built");
    decoder = nullptr;
}

void which_var(char *, char **, int *)
{
    semerr("E: which is not yet built");
    decoder = nullptr;
}
