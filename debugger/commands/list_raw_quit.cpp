// list, raw and quit: commands passed to gdb nearly as typed.
//
// raw passes any gdb command through, except those that would take the
// conversation from under the debugger: the display commands (the debugger
// keeps its own display list), shell escapes and the commands that run
// other interpreters, quit in any abbreviation, the settings the
// conversation relies on (the prompt, confirmation, the screen height and
// the other terminal settings, the language of expressions), and the
// commands after which gdb reads lines of a body at its ">" prompt (define,
// document, if, while, commands, the tracepoint actions, compile) or runs
// a file of commands that may hold them (source): the reply would never
// end.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/conversation.h"
#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"

namespace {

// The largest line number list passes on.

const char *skip_blanks(const char *p)
{
    while (*p == ' ') p++;
    return p;
}

bool at_end(const char *p)
{
    return *p == '\n' || *p == '\0';
}

// The text after the command word: from the fifth character, blanks
// skipped (the word and one separator before it).
const char *argument_text(const char *line)
{
    size_t n = std::strlen(line);
    return skip_blanks(line + (n < 4 ? n : 4));
}

// A word of the text as gdb would read it: up to a blank, newline or end.
std::string word_at(const char *p)
{
    return std::string(p, std::strcspn(p, " \t\n"));
}

// The word abbreviates the command: at least `least` characters of it.
bool abbreviates(const std::string &word, const char *command, size_t least)
{
    return word.size() >= least && std::strncmp(command, word.c_str(), word.size()) == 0 &&
           word.size() <= std::strlen(command);
}

const char *const interpreters[] = {"pipe", "make", "python", "py", "pi", "python-interactive",
                                    "guile", "gu", "interpreter-exec", "tui", "layout"};
const char *const kept_settings[] = {"prompt", "confirm", "height", "width", "pagination",
                                     "style", "editing", "interactive-mode", "language"};

// The commands that read a body (or a file of commands), each with the
// shortest abbreviation gdb 13 takes for it and the command it names.
struct Body_command {
    const char *name;
    size_t least;
    const char *command;
};
const Body_command body_commands[] = {
    {"define", 6, "define"},
    {"document", 3, "document"},
    {"if", 2, "if"},
    {"while", 5, "while"},
    {"commands", 4, "commands"},
    {"source", 2, "source"},
    {"actions", 2, "actions"},
    {"while-stepping", 6, "while-stepping"},
    {"stepping", 5, "while-stepping"},
    {"ws", 2, "while-stepping"},
    {"compile", 5, "compile"},
    {"expression", 4, "compile"},
};

// The command word as gdb reads it: letters, digits, "-", "_" and ".", so
// that "if(x)" is the command if.
std::string gdb_command_word(const char *p)
{
    size_t n = 0;
    while (std::isalnum(static_cast<unsigned char>(p[n])) || p[n] == '-' || p[n] == '_' || p[n] == '.') n++;
    return std::string(p, n);
}

// The refused command's name for the note, or null when it may be sent.
const char *refusal(const char *text, std::string &word)
{
    if (std::strncmp(text, "display", 7) == 0 || std::strncmp(text, "undisplay", 9) == 0)
        return "display";
    if (std::strncmp(text, "sh", 2) == 0) return "sh";
    if (std::strncmp(text, "quit", 4) == 0) return "quit";
    word = word_at(text);
    if (text[0] == '!' || text[0] == '|') return word.c_str();
    if (abbreviates(word, "quit", 1)) return "quit";
    std::string command = gdb_command_word(text);
    for (const Body_command &b : body_commands)
        if (abbreviates(command, b.name, b.least)) return b.command;
    for (const char *c : interpreters)
        if (word == c) return c;
    if (word == "set") {
        std::string setting = word_at(skip_blanks(text + 3));
        for (const char *s : kept_settings)
            if (abbreviates(setting, s, 2)) return "set";
    }
    return nullptr;
}

} // namespace

void list_com(char *line, char **dbx_buff, int *reply_mode)
{
    *reply_mode = REPLY_COLLECT;
    const char *p = argument_text(line);
    char command[64];
    if (at_end(p)) {
        dbx_buff[0] = strdup(line);
        return;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        semerr("E: 'list' must be followed by a number");
        decoder = nullptr;
        return;
    }
    long n = 0;
    if (!read_line_number(&p, &n)) {
        decoder = nullptr;
        return;
    }
    p = skip_blanks(p);
    if (*p == ',') p = skip_blanks(p + 1);
    if (at_end(p)) {
        std::snprintf(command, sizeof command, "list %ld,%ld\n", n, n + 9);
    } else if (std::isdigit(static_cast<unsigned char>(*p))) {
        long m = 0;
        if (!read_line_number(&p, &m)) {
            decoder = nullptr;
            return;
        }
        std::snprintf(command, sizeof command, "list %ld,%ld\n", n, m);
    } else {
        semerr("E: 2nd argument to list must be numeric");
        decoder = nullptr;
        return;
    }
    dbx_buff[0] = strdup(command);
}

void raw_com(char *line, char **dbx_buff, int *)
{
    const char *text = argument_text(line);
    std::string word;
    if (const char *refused = refusal(text, word)) {
        // Notes are muted at the reporter's fixed settings, but a refusal
        // must be seen: it is written as the reporter would write it.
        std::fprintf(stderr, "Info: raw %s command is not available\n", refused);
        decoder = nullptr;
        return;
    }
    if (at_end(text)) return;
    // gdb's memory error is the answer to a raw command like any other
    // line: it is kept for this command's reply and shown.
    keep_memory_errors = 1;
    dbx_buff[0] = strdup(text);
}

void quit_quit(char *line, char **dbx_buff, int *)
{
    do_exit = 1;
    dbx_buff[0] = strdup(line);
}
