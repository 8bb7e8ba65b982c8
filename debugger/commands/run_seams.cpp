// The execution, breakpoint and stack commands, which are not built yet:
// each says so.
#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"

namespace {

// Shared by every command below: it ignores the line and leaves the caller's buffer and reply mode
// untouched, so no gdb command is handed back.
void not_yet_built(const char *command)
{
    semerr("E: $C is not yet built", command);
    decoder = nullptr;
}

} // namespace

void run_run(char *, char **, int *) { not_yet_built("run"); }
void re_run(char *, char **, int *) { not_yet_built("rerun"); }
void cont_run(char *, char **, int *) { not_yet_built("cont"); }
// Serves two commands, told apart by the first character alone: "step 3" reports step, and
// anything not starting with a lower-case s reports next.
void nextstep_run(char *line, char **, int *) { not_yet_built(line[0] == 's' ? "step" : "next"); }
void stop_bp(char *, char **, int *) { not_yet_built("stop"); }
void status_run(char *, char **, int *) { not_yet_built("status"); }
void delete_bp(char *, char **, int *) { not_yet_built("delete"); }
void where_stack(char *, char **, int *) { not_yet_built("where"); }
void updown_stack(char *line, char **, int *) { not_yet_built(line[0] == 'u' ? "up" : "down"); }
void func_stack(char *, char **, int *) { not_yet_built("scope"); }
// The output halves write nothing, since their commands request no reply and clear decoder.
void run_output(char **) {}
void status_output(char **) {}
void stop_output(char **) {}
void updown_output(char **) {}
void where_output(char **) {}
