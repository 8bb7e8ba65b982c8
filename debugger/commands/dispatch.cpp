// The command table and the dispatcher.
//
// A command line's first word selects a row by binary search over rows 0 to
// 27, which are sorted by name in byte order; words are matched exactly (the
// alias lookup before it is the only case-blind step), and every line whose
// first character is "!" selects the history row.  The word splitter has
// one state for the whole program: get_cmnd_word starts it on a text and
// get_arg continues there, each word cut off in place with a NUL.
#include "commands/command_table.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/conversation.h"
#include "commands/aliases_history.h"
#include "diagnostics/diagnostics.h"

FILE *screen = nullptr;
Translator handler = nullptr;
Decoder decoder = nullptr;
int display_untranslated_returns = 0;

const command_entry commands_table[N_COMMAND_ROWS] = {
    {"!", hist_cmnd, pass_thru},
    {"alias", alias_cmnd, pass_thru},
    {"assign", set_variable, set_output},
    {"cont", cont_run, run_output},
    {"delete", delete_bp, pass_thru},
    {"dispcom", dispcom_com, nullptr},
    {"display", display_var, pass_thru},
    {"down", updown_stack, updown_output},
    {"dump", dump_var, pass_thru},
    {"help", help, pass_thru},
    {"history", hist_cmnd, pass_thru},
    {"list", list_com, pass_thru},
    {"next", nextstep_run, run_output},
    {"notrans", notrans_com, nullptr},
    {"print", print_var, print_output},
    {"quit", quit_quit, pass_thru},
    {"raw", raw_com, pass_thru},
    {"rerun", re_run, run_output},
    {"run", run_run, run_output},
    {"scope", func_stack, pass_thru},
    {"status", status_run, status_output},
    {"step", nextstep_run, run_output},
    {"stop", stop_bp, stop_output},
    {"undisplay", undisplay_var, pass_thru},
    {"up", updown_stack, updown_output},
    {"whatis", whatis_var, pass_thru},
    {"where", where_stack, where_output},
    {"which", which_var, pass_thru},
    {nullptr, bad_cmnd, pass_thru},
};

namespace {

char *splitter_at = nullptr;

bool separator(char c)
{
    return c == ' ' || c == '\n';
}

} // namespace

char *get_arg()
{
    char *p = splitter_at;
    if (p == nullptr) return nullptr;
    while (separator(*p)) p++;
    if (*p == '\0') {
        splitter_at = p;
        return nullptr;
    }
    char *word = p;
    while (*p != '\0' && !separator(*p)) p++;
    if (*p != '\0') *p++ = '\0';
    splitter_at = p;
    return word;
}

bool read_line_number(const char **p, long *n)
{
    const char *digits = *p;
    long value = 0;
    bool too_large = false;
    for (; std::isdigit(static_cast<unsigned char>(**p)); (*p)++) {
        too_large = too_large || value > (MAX_LINE_NUMBER - (**p - '0')) / 10;
        if (!too_large) value = value * 10 + (**p - '0');
    }
    if (too_large) {
        semerr("E: Line number $C too large", std::string(digits, size_t(*p - digits)).c_str());
        return false;
    }
    *n = value;
    return true;
}

char *get_cmnd_word(char *text)
{
    splitter_at = text;
    return get_arg();
}

int get_cmnd_name_sub(char *word)
{
    if (word == nullptr) return UNKNOWN_COMMAND_ROW;
    if (word[0] == '!') return HISTORY_RECALL_ROW;
    char *cut = std::strchr(word, ' ');
    if (cut == nullptr) cut = std::strchr(word, '\n');
    char saved = '\0';
    if (cut != nullptr) {
        saved = *cut;
        *cut = '\0';
    }
    int row = UNKNOWN_COMMAND_ROW;
    int low = 0, high = UNKNOWN_COMMAND_ROW - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int c = std::strcmp(commands_table[middle].name, word);
        if (c == 0) {
            row = middle;
            break;
        }
        if (c < 0) low = middle + 1;
        else high = middle - 1;
    }
    if (cut != nullptr) *cut = saved;
    return row;
}

void parse_tty(char *line, char **dbx_buff, int *reply_mode)
{
    char *rest = line;
    while (*rest == ' ') rest++;
    if (*rest == '\n' || *rest == '\0') {
        handler = nullptr;
        return;
    }
    char *blank = std::strchr(rest, ' ');
    char *word = get_cmnd_word(rest);
    char *expanded = expand_aliases(word);
    int row = get_cmnd_name_sub(expanded);

    std::string rebuilt = expanded;
    if (blank != nullptr) {
        char *after = blank + 1;
        while (*after == ' ') after++;
        rebuilt += ' ';
        rebuilt += after;
    }
    if (rebuilt.empty() || rebuilt.back() != '\n') rebuilt += '\n';
    char *command = strdup(rebuilt.c_str());

    handler = commands_table[row].translator;
    decoder = commands_table[row].decoder;
    hist_add(command);
    *reply_mode = REPLY_RUNNING;
    // Each command starts with gdb's memory errors dropped as noise; the
    // translators whose replies they answer keep them.
    keep_memory_errors = 0;
    handler(command, dbx_buff, reply_mode);
    std::free(expanded);
    std::free(command);
}

void dispcom_com(char *, char **, int *)
{
    display_translated_commands = !display_translated_commands;
    std::fprintf(screen, "Display Translated Command is %s\n",
                 display_translated_commands ? "ON" : "OFF");
    decoder = nullptr;
}

void notrans_com(char *, char **, int *)
{
    display_untranslated_returns = !display_untranslated_returns;
    std::fprintf(screen, "Display Untranslated Returns is %s\n",
                 display_untranslated_returns ? "ON" : "OFF");
    decoder = nullptr;
}

void bad_cmnd(char *line, char **, int *)
{
    std::fputs(line, screen);
    std::fputs(" ^ Unrecognised command\n", screen);
    decoder = nullptr;
}

void pass_thru(char **replies)
{
    for (int k = 0; replies[k] != nullptr; k++) std::fputs(replies[k], screen);
}
