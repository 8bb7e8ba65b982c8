// The execution commands run, rerun, cont, next and step.
//
// Their translators only queue gdb commands and leave the reply mode at
// "running", so that until gdb's first significant line the program's
// output is shown as it comes, lines typed reach the program and an
// interrupt is passed on to it.  Their decoder is the stop report
// (run_output).  run clears gdb's arguments first, so that run alone runs
// the program with none; rerun is sent as run with the arguments typed, so
// rerun alone keeps gdb's previous arguments.
#include <cstdlib>
#include <cstring>

#include "backend/conversation.h"
#include "commands/command_table.h"

void run_run(char *line, char **dbx_buff, int *)
{
    dbx_buff[0] = strdup("set args\n");
    dbx_buff[1] = strdup(line);
    catch_quit = 0;
    core_active = 0;
    // A new process: the one of an earlier run must never be signalled.
    forget_program_process();
}

void re_run(char *line, char **dbx_buff, int *)
{
    // "rerun ..." without its first two characters is "run ...".
    dbx_buff[0] = strdup(std::strlen(line) >= 2 ? line + 2 : line);
    catch_quit = 0;
    // Like run, it leaves the core file for a process of the program.
    core_active = 0;
    forget_program_process();
}

void cont_run(char *line, char **dbx_buff, int *)
{
    dbx_buff[0] = strdup(line);
    catch_quit = 0;
}

void nextstep_run(char *line, char **dbx_buff, int *)
{
    dbx_buff[0] = strdup(line);
}
