// The commands on values, which are not built yet: each says so.
#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"

namespace {

void not_yet_built(const char *command)
{
    semerr("E: $C is not yet built", command);
    decoder = nullptr;
}

} // namespace

void print_var(char *, char **, int *) { not_yet_built("print"); }
void set_variable(char *, char **, int *) { not_yet_built("assign"); }
void display_var(char *, char **, int *) { not_yet_built("display"); }
void undisplay_var(char *, char **, int *) { not_yet_built("undisplay"); }
void dump_var(char *, char **, int *) { not_yet_built("dump"); }
void print_output(char **) {}
void set_output(char **) {}
// No display expression exists yet.
void do_display() {}
