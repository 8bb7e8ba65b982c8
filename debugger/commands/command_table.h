// The command table: each row pairs a command word with its translator,
// which turns the line into gdb commands (or answers by itself), and its
// decoder, which turns the collected reply lines into the user's answer.
#pragma once

#include <cstdio>

// Where answers, echoed program output and the prompt go.
extern FILE *screen;

// A translator gets the command line as rebuilt by the dispatcher (a heap
// text ending in a newline, freed by the dispatcher when the translator
// returns; it may be split in place), the command array (heap command texts
// stored from slot 0 on, sent in order by the command loop) and the reply
// mode (preset to 2; it may change it).  A translator that produced the
// whole answer clears `decoder`.
using Translator = void (*)(char *line, char **dbx_buff, int *reply_mode);
// A decoder gets the null-terminated list of reply lines (each ending in
// its newline, owned by the command loop) and writes the answer to screen.
using Decoder = void (*)(char **replies);

struct command_entry {
    const char *name;   // lower case; null for the row of unknown words
    Translator translator;
    Decoder decoder;
};

extern Translator handler;
extern Decoder decoder;

// The rows, 0 to 27 sorted by name in byte order, and the row for words
// that name no command.
constexpr int N_COMMAND_ROWS = 29;
constexpr int UNKNOWN_COMMAND_ROW = 28;
constexpr int HISTORY_RECALL_ROW = 0;
extern const command_entry commands_table[N_COMMAND_ROWS];

// notrans: the command loop writes the raw reply lines instead of decoding.
extern int display_untranslated_returns;

// Dispatches one input line: expands an alias in its first word, finds the
// row, records the rebuilt line in the history, sets handler and decoder,
// presets the reply mode to 2 and calls the translator.  A blank line
// clears handler and does nothing else.
void parse_tty(char *line, char **dbx_buff, int *reply_mode);
// The row of a command word (cut at its first blank, else its first
// newline, for the comparison); UNKNOWN_COMMAND_ROW for none.
int get_cmnd_name_sub(char *word);

// Re-prints the display list after an execution command.
void do_display();

// The shared word splitter: words are separated by runs of blanks and
// newlines (tabs belong to words); returning a word overwrites the separator
// after it with a NUL.  get_cmnd_word restarts it on a new text.
char *get_cmnd_word(char *text);
char *get_arg();

// A line number typed as an argument: the leading digits at *p, which is
// moved past them.  A number above the largest line number a command takes
// is refused, never cut: false after "E: Line number $C too large" with the
// digits as typed.
constexpr long MAX_LINE_NUMBER = 999999999;
bool read_line_number(const char **p, long *n);

// The rows' translators and decoders, each defined with the commands it
// belongs to.
void hist_cmnd(char *, char **, int *);
void alias_cmnd(char *, char **, int *);
void set_variable(char *, char **, int *);
void cont_run(char *, char **, int *);
void delete_bp(char *, char **, int *);
void dispcom_com(char *, char **, int *);
void display_var(char *, char **, int *);
void updown_stack(char *, char **, int *);
void dump_var(char *, char **, int *);
void help(char *, char **, int *);
void list_com(char *, char **, int *);
void nextstep_run(char *, char **, int *);
void notrans_com(char *, char **, int *);
void print_var(char *, char **, int *);
void quit_quit(char *, char **, int *);
void raw_com(char *, char **, int *);
void re_run(char *, char **, int *);
void run_run(char *, char **, int *);
void func_stack(char *, char **, int *);
void status_run(char *, char **, int *);
void stop_bp(char *, char **, int *);
void undisplay_var(char *, char **, int *);
void where_stack(char *, char **, int *);
void whatis_var(char *, char **, int *);
void which_var(char *, char **, int *);
void bad_cmnd(char *, char **, int *);

void pass_thru(char **);
void run_output(char **);
void print_output(char **);
void set_output(char **);
void status_output(char **);
void stop_output(char **);
void updown_output(char **);
void where_output(char **);
