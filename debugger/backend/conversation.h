// The conversation with gdb: gdb runs as a child on the slave side of a
// pseudo-terminal pair; commands are written to the master side and replies
// read from it line by line up to the prompt.  Every exchange with gdb goes
// through dbx_process.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

// Reply modes of dbx_process.
enum Reply_mode : int {
    REPLY_DISCARD = 0,   // discard every line
    REPLY_COLLECT = 1,   // collect every line that is not dropped
    REPLY_RUNNING = 2,   // the program runs: input forwarding and process
                         // tracking on; lines echoed until the first
                         // significant one, which switches to REPLY_CONTINUE
    REPLY_CONTINUE = 3,  // collect (the continuation of the others)
    REPLY_STARTUP = 4,   // start-up output echoed to screen
};

// A reply list: the collected lines, heap copies in the order they came,
// always ended by a null pointer (so that a decoder takes its data()).  It
// grows with the reply, up to MAX_REPLY_LINES lines for one command.
using Reply_lines = std::vector<char *>;
// The lines one command's reply may add to a list: gdb's reply is read to
// its prompt whatever its length, but the lines after these are dropped,
// with a message.
constexpr size_t MAX_REPLY_LINES = size_t(1) << 20;
// Frees every line of a list and leaves it holding the null pointer alone.
void free_reply_list(Reply_lines &replies);

// Starts gdb on a new pseudo-terminal pair.
void initialise_dbxtalk();
// Sends the start-up commands in REPLY_DISCARD.
void init_dbx();
// Writes one command to gdb (a newline is added when it has none).
void send_command_to_dbx(const char *command);
// Sends `command` (when not null) and reads the reply up to the prompt,
// appending each collected line (a heap copy, newline included) after the
// lines `replies` already holds, the list kept null-terminated.  Returns
// the number of lines collected.  `replies` may be null in REPLY_DISCARD.
int dbx_process(int reply_mode, const char *command, Reply_lines *replies);
// Closes the master side (gdb sees a hang-up) and forgets the reply
// reader's unread bytes.  gdb is not waited for.
void close_dbxtalk();
// Ends gdb.  After "quit" was sent, gdb is given up to `grace_ms` to end by
// itself (it ends the program under debug first); a gdb that is still there
// then, or that was never told to quit, is killed together with its
// children, so that no program under debug outlives the debugger.  gdb is
// reaped; nothing is written.  Also run at exit, so that a Fatal Error after
// gdb was started does not leave it behind.
void end_back_end(int grace_ms);
// Forgets the program under debug: a new run is about to start.
void forget_program_process();

// The program under debug among gdb's children, found by the base name of
// its command (both sides compared by base name), or 0.
pid_t find_process(const char *name);
// The state of a process: 0 none, 1 running, 2 sleeping (waiting, for
// instance for input), 3 other, 4 zombie, 5 stopped.
int proc_status(pid_t pid);
enum Process_state : int {
    PROC_NONE = 0, PROC_RUNNING = 1, PROC_SLEEPING = 2, PROC_OTHER = 3,
    PROC_ZOMBIE = 4, PROC_STOPPED = 5,
};
// The parent of a process, or 0 when it is gone.
pid_t parent_process(pid_t pid);
// The children of a process (none when it is gone).
std::vector<pid_t> child_processes(pid_t parent);
// How often a process has gone to sleep of its own accord (-1 when it is
// gone): it grows each time the process waits again, for instance for the
// next line of input.
long voluntary_sleeps(pid_t pid);

// 1 when the core file names the program: the process name recorded in
// the core's process-information note is the executable's base name (as
// far as the note holds it), and the file is whole.
int core_names_program(const char *core_path, const char *executable_path);
// Whether gdb is to open the core file with the executable: CORE_NONE when
// there is no such file, CORE_USABLE for a whole core of the program, else
// CORE_IGNORED with the reason ("it is truncated", say) in `reason`.
enum Core_state : int { CORE_NONE = 0, CORE_USABLE = 1, CORE_IGNORED = 2 };
int check_core_file(const char *core_path, const char *executable_path, std::string *reason);

extern const char *executable;  // the program under debug, as typed
extern pid_t dbx_pid;           // gdb
extern pid_t child_pid;         // the program as last found
extern int core_active;   // gdb reported a core file
extern int catch_quit;    // an interrupt arrived
extern int do_exit;       // quit: commands are still sent, no reply is read
extern int display_translated_commands;  // dispcom: every command sent is echoed
extern int current_process;              // the program under debug, 0 when unknown
// Set while the commands of an assignment or a raw command are answered:
// gdb's "Cannot access memory at address ..." is then a reply line like any
// other, which the command shows as its failure.  Elsewhere it is dropped:
// the printers probe addresses and name a pointer's state themselves, and
// in a stop report it is noise.
extern int keep_memory_errors;
