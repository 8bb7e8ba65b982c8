// Aliases, which replace the first word of a command line before it is
// dispatched, and the history ring of the last command lines.
#pragma once

constexpr int MAX_ALIASES = 100;
constexpr int INITIAL_HISTORY_LEN = 20;
// The largest history the history command sets up.
constexpr int MAX_HISTORY_LEN = 1000;

struct alias_entry {
    char *name;   // as typed
    char *value;  // the replacement of the first word; may be empty
};

// Defines or redefines one alias (names compared exactly); 0 when the
// table is full.
int new_alias(const char *name, const char *value);
// Defines the built-in aliases.
void init_aliases();
// A heap copy of the value of the alias the word names (the word compared
// in lower case), or of the word itself.
char *expand_aliases(const char *word);

// Creates the history rings with the current length, all empty.
void initialise_history();
// Records a dispatched line (not an empty line, not one beginning "!").
void hist_add(const char *line);

// For tests: the state of the history.
int history_length();
int history_last_event();  // the event number the next line gets, less one
// Frees the aliases and the history (at the end of a session).
void free_aliases_and_history();
