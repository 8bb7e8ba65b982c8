// The conversation with gdb: gdb runs as a child on the slave side of a
// pseudo-terminal pair; commands are written to the master side and replies
// read from it line by line up to the prompt.  Every exchange with gdb goes
// through dbx_process.
#pragma once

#include <cstdio>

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

// Starts gdb on a new pseudo-terminal pair.
void initialise_dbxtalk();
// Sends the start-up commands in REPLY_DISCARD.
void init_dbx();
// Writes one command to gdb (a newline is added when it has none).
void send_command_to_dbx(const char *command);
// Sends `command` (when not null) and reads the reply up to the prompt,
// storing each collected line (a heap copy, newline included) into
// `replies` from index `first` on, the list kept null-terminated.  Returns
// the number of lines collected.  `replies` may be null in REPLY_DISCARD.
int dbx_process(int reply_mode, const char *command, char **replies, int first = 0);

extern int core_active;   // gdb reported a core file
extern int catch_quit;    // an interrupt arrived
extern int do_exit;       // quit: commands are still sent, no reply is read
extern int display_translated_commands;  // dispcom: every command sent is echoed
extern int current_process;              // the program under debug, 0 when unknown
