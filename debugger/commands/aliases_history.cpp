// Aliases and the history ring.
//
// Aliases live in a table of at most MAX_ALIASES entries in the order they
// were first defined; a redefinition replaces the value in place.  The
// first word of a line is compared in lower case, as far as its first 11
// characters; a longer word matches no alias.  So that every alias the
// user defines can be used, `alias` keeps names in lower case (PP is the
// alias pp, whichever case it is typed in), and refuses a name longer than
// 11 characters and one beginning with "!", which would take the history
// forms' place.
//
// The history is a ring of history_len slots with the event number of each
// line beside it.  last_cmnd is the slot of the newest line and the next line
// goes to the slot after it, so after start slot 0 stays empty until the
// ring has wrapped once.  Event numbers grow by one per line recorded and
// survive a resize; a ring re-created after the history was disabled starts
// again at 1.
#include "commands/aliases_history.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"

namespace {

alias_entry *alias_table[MAX_ALIASES];
int no_aliases = 0;

const char *const initial[][2] = {
    {"a", "assign"}, {"b", "stop at"}, {"bp", "stop in"}, {"c", "cont"},
    {"h", "help"},   {"l", "list"},    {"n", "next"},     {"p", "print"},
    {"q", "quit"},   {"r", "rerun"},   {"s", "step"},
};

// The lower-cased copy of a first word holds this many characters.
constexpr size_t ALIAS_WORD_LEN = 11;

int history_len = INITIAL_HISTORY_LEN;
char **hist_buff = nullptr;
int *hist_numb = nullptr;
int last_cmnd = 0;
int last_numb = 1;

void free_rings()
{
    if (hist_buff != nullptr)
        for (int k = 0; k < history_len; k++) std::free(hist_buff[k]);
    delete[] hist_buff;
    delete[] hist_numb;
    hist_buff = nullptr;
    hist_numb = nullptr;
}

void new_rings(int n)
{
    hist_buff = new char *[n]();
    hist_numb = new int[n]();
}

// The slot k lines back from the newest, or -1 when k is out of range.
int slot_back(int k)
{
    if (k < 0 || k >= history_len) return -1;
    int slot = last_cmnd - k;
    return slot < 0 ? slot + history_len : slot;
}

// The leading digits of a text as a number, held at most `cap`.
int leading_number(const char *p, int cap)
{
    long n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); p++)
        if (n <= cap) n = n * 10 + (*p - '0');
    return n > cap ? cap + 1 : int(n);
}

// The newest slot whose line begins with the prefix, or -1.
int find_prefix(const std::string &prefix)
{
    for (int k = 0; k < history_len; k++) {
        int slot = slot_back(k);
        if (hist_buff[slot] != nullptr &&
            std::strncmp(hist_buff[slot], prefix.c_str(), prefix.size()) == 0)
            return slot;
    }
    return -1;
}

void recall(char *line, char **dbx_buff, int *reply_mode)
{
    if (history_len == 0) {
        semerr("E: History facility has been disabled");
        return;
    }
    char c = line[1];
    int slot = -1;
    bool numbered = false;
    std::string typed(line + 1, std::strcspn(line + 1, "\n"));
    if (c == '!') {
        slot = slot_back(0);
    } else if (c == '-') {
        if (!std::isdigit(static_cast<unsigned char>(line[2]))) {
            semerr("E: Syntax error on \"history\" command");
            semerr("E: Event not found");
            return;
        }
        numbered = true;
        slot = slot_back(leading_number(line + 2, history_len) - 1);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
        numbered = true;
        int n = leading_number(line + 1, last_numb);
        slot = slot_back(last_numb - n - 1);
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
        slot = find_prefix(typed);
    } else {
        semerr("E: Syntax error on \"!\" command");
        return;
    }
    if (slot < 0 || hist_buff[slot] == nullptr) {
        semerr("E: Event not found");
        return;
    }
    std::string recalled = hist_buff[slot];
    std::string shown(recalled, 0, recalled.find('\n'));
    if (numbered) std::fprintf(screen, "(!%d = %s)\n", hist_numb[slot], shown.c_str());
    else std::fprintf(screen, "(!%s = %s)\n", typed.c_str(), shown.c_str());

    char *copy = strdup(recalled.c_str());
    int row = get_cmnd_name_sub(copy);
    handler = commands_table[row].translator;
    decoder = commands_table[row].decoder;
    handler(copy, dbx_buff, reply_mode);
    std::free(copy);
    hist_add(recalled.c_str());
}

void list_history()
{
    if (history_len == 0) {
        semerr("E: History facility has been disabled");
        return;
    }
    for (int k = 1; k <= history_len; k++) {
        int slot = (last_cmnd + k) % history_len;
        if (hist_buff[slot] != nullptr) std::fprintf(screen, "%3d    %s", hist_numb[slot], hist_buff[slot]);
    }
}

void resize_history(int n)
{
    if (n == 0) {
        if (history_len != 0) {
            std::printf("Disabling history facility\n");
            std::fflush(stdout);
            free_rings();
            history_len = 0;
        }
        return;
    }
    if (history_len == 0) {
        new_rings(n);
        last_numb = 1;
        last_cmnd = 0;
        history_len = n;
        return;
    }
    if (n == history_len) return;
    char **old_buff = hist_buff;
    int *old_numb = hist_numb;
    int old_len = history_len;
    new_rings(n);
    int to = 0;
    for (int k = 1; k <= old_len; k++) {
        int from = (last_cmnd + k) % old_len;
        if (old_buff[from] == nullptr) continue;
        std::free(hist_buff[to]);
        hist_buff[to] = old_buff[from];
        hist_numb[to] = old_numb[from];
        old_buff[from] = nullptr;
        to = (to + 1) % n;
    }
    last_cmnd = (to + n - 1) % n;
    delete[] old_buff;
    delete[] old_numb;
    history_len = n;
}

} // namespace

int new_alias(const char *name, const char *value)
{
    for (int k = 0; k < no_aliases; k++) {
        if (std::strcmp(alias_table[k]->name, name) == 0) {
            std::free(alias_table[k]->value);
            alias_table[k]->value = strdup(value);
            return 1;
        }
    }
    if (no_aliases == MAX_ALIASES) {
        semerr("E: Too many aliases (at most $I)", MAX_ALIASES);
        return 0;
    }
    alias_table[no_aliases++] = new alias_entry{strdup(name), strdup(value)};
    return 1;
}

void init_aliases()
{
    for (const auto &a : initial) new_alias(a[0], a[1]);
}

char *expand_aliases(const char *word)
{
    if (std::strlen(word) <= ALIAS_WORD_LEN) {
        char lower[ALIAS_WORD_LEN + 1];
        size_t k = 0;
        for (; word[k] != '\0'; k++) lower[k] = char(std::tolower(static_cast<unsigned char>(word[k])));
        lower[k] = '\0';
        for (int a = 0; a < no_aliases; a++)
            if (std::strcmp(alias_table[a]->name, lower) == 0) return strdup(alias_table[a]->value);
    }
    return strdup(word);
}

void alias_cmnd(char *line, char **, int *)
{
    decoder = nullptr;
    char *end = line + std::strlen(line);
    get_cmnd_word(line);
    char *name = get_arg();
    if (name == nullptr) {
        std::fputs("Current aliases:\n", screen);
        for (int k = 0; k < no_aliases; k++)
            std::fprintf(screen, "%-10s %s\n", alias_table[k]->name, alias_table[k]->value);
        return;
    }
    // The value: the rest of the line after the one separator that follows
    // the name (the splitter overwrote it), its newline cut.
    char *value = name + std::strlen(name);
    if (value < end) value++;
    std::string text(value, std::strcspn(value, "\n"));
    if (std::strlen(name) > ALIAS_WORD_LEN) {
        semerr("E: Alias name \"$C\" is too long: at most $I characters", name, int(ALIAS_WORD_LEN));
        return;
    }
    if (name[0] == '!') {
        semerr("E: Alias name \"$C\" begins with \"!\", which recalls a line of the history", name);
        return;
    }
    std::string lower = name;
    for (char &c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    new_alias(lower.c_str(), text.c_str());
}

void initialise_history()
{
    free_rings();
    if (history_len > 0) new_rings(history_len);
    last_numb = 1;
    last_cmnd = 0;
}

void hist_add(const char *line)
{
    if (line[0] == '\0' || line[0] == '!' || history_len == 0) return;
    int slot = (last_cmnd + 1) % history_len;
    std::free(hist_buff[slot]);
    hist_buff[slot] = strdup(line);
    hist_numb[slot] = last_numb++;
    last_cmnd = slot;
}

void hist_cmnd(char *line, char **dbx_buff, int *reply_mode)
{
    decoder = nullptr;
    if (line[0] == '!') {
        recall(line, dbx_buff, reply_mode);
        return;
    }
    get_cmnd_word(line);
    char *arg = get_arg();
    if (arg == nullptr) {
        list_history();
        return;
    }
    if (!std::isdigit(static_cast<unsigned char>(arg[0]))) {
        semerr("E: Argument to history command must be a number");
        return;
    }
    int n = leading_number(arg, MAX_HISTORY_LEN);
    if (n > MAX_HISTORY_LEN) {
        semerr("W: History length limited to $I", MAX_HISTORY_LEN);
        n = MAX_HISTORY_LEN;
    }
    resize_history(n);
}

int history_length()
{
    return history_len;
}

int history_last_event()
{
    return last_numb - 1;
}

void free_aliases_and_history()
{
    for (int k = 0; k < no_aliases; k++) {
        std::free(alias_table[k]->name);
        std::free(alias_table[k]->value);
        delete alias_table[k];
        alias_table[k] = nullptr;
    }
    no_aliases = 0;
    free_rings();
    history_len = INITIAL_HISTORY_LEN;
    last_cmnd = 0;
    last_numb = 1;
}
