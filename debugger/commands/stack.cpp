// The stack commands: where, up, down and scope.
//
// where lists the active procedures in Fortran terms, innermost first:
// each frame as the qualified procedure name, its arguments' names (never
// their values) wrapped so that no line passes 80 columns, and the line
// and file; a frame of a C function that is no Fortran procedure is marked
// "[C]".  up and down move gdb's selected frame and make the procedure of
// the new frame the current scope, reporting it once.  scope shows the
// current scope, or makes a named procedure current and moves gdb to its
// innermost frame; the current scope decides how names typed later are
// resolved.  No scope current (a stop in a C function) is treated as the
// global scope.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/conversation.h"
#include "commands/breakpoints.h"
#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"
#include "fortran/names.h"
#include "printers/stop_reports.h"
#include "reader/info_reader.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

namespace {

// A frame line is at most this wide before its argument names wrap.
constexpr size_t WHERE_COLUMNS = 80;
// The continuation of wrapped argument names.
constexpr const char *WHERE_CONTINUATION = "\n      ";
constexpr size_t WHERE_INDENT = 6;
// The longest argument word copied.
constexpr size_t MAX_ARGUMENT_WORD = 799;
// The largest count passed to up and down.
constexpr long MAX_FRAME_COUNT = 999999;

// up and down ask their decoder to report the new scope once.
bool report_scope = false;

bool name_start(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool ends_with(const std::string &text, char c)
{
    return !text.empty() && text.back() == c;
}

// The frame text: the line of "#N" and the lines gdb folded it over, up to
// the next frame.  Returns the index after the last line joined.
size_t join_frame(char **lines, size_t i, std::string &text)
{
    text = lines[i++];
    for (; lines[i] != nullptr && lines[i][0] != '#'; ++i) {
        if (ends_with(text, '\n')) text.pop_back();
        const char *next = lines[i];
        if (ends_with(text, '('))
            while (*next == ' ') next++;
        text += next;
    }
    if (debug != nullptr) std::fprintf(debug, "long where : %s", text.c_str());
    return i;
}

// The C parameter through which an internal procedure reaches its host's
// frame structure ("host", never a Fortran name, which would end in "_").
// It is no argument of the Fortran procedure.
constexpr const char *HOST_FRAME_PARAMETER = "host";

// The length the generated C passes beside a CHARACTER dummy whose length
// is assumed: its C name is the dummy's and "Len" (w_ and w_Len), which no
// Fortran name gives (those are lower case and end in "_").  It is no
// argument of the Fortran procedure either.
bool hidden_length_parameter(const std::string &name, const std::vector<std::string> &earlier)
{
    if (name.size() <= 3 || name.compare(name.size() - 3, 3, "Len") != 0) return false;
    std::string dummy = name.substr(0, name.size() - 3);
    return std::find(earlier.begin(), earlier.end(), dummy) != earlier.end();
}

bool internal_procedure_scope(const Scope *scope)
{
    const Symbol *own = scope != nullptr ? own_of(scope) : nullptr;
    return own != nullptr && own->sclass == S_PROCEDURE && own->pkind == PK_INTERNAL;
}

// The argument words from `w` on of the value of an argument that goes on
// over further words (a character value with blanks, a structure), up to
// the next argument or the end of the list: the index after them, and
// whether the list ended.
size_t skip_value(const std::vector<std::string> &words, size_t w, bool &ended)
{
    ended = false;
    for (; w < words.size(); ++w) {
        const std::string &value = words[w];
        if (debug != nullptr) std::fprintf(debug, "cur_arg='%s'\n", value.c_str());
        if (name_start(value[0]) && value.find('=') != std::string::npos) return w;
        if (ends_with(value, ')')) {
            ended = true;
            return w + 1;
        }
    }
    return w;
}

// Moves `w` past the argument `word` (its name ends at `equals`) and the
// further words its value goes on over (a character value with blanks, a
// structure): up to the next argument or the end.  True when the list
// ends with it.
bool past_argument(const std::vector<std::string> &words, const std::string &word, size_t equals, size_t &w)
{
    w++;
    if (word.find(')', equals + 1) != std::string::npos || ends_with(word, ')')) return true;
    if (ends_with(word, ',')) return false;
    bool ended = false;
    w = skip_value(words, w, ended);
    return ended || w >= words.size();
}

// The argument names of a frame, from word `w` on; returns the index of
// the first word after the list.  With `internal` the host frame's
// parameter is left out, and so are the lengths passed beside CHARACTER
// dummies.
size_t write_arguments(const std::vector<std::string> &words, size_t w, size_t &columns, bool internal)
{
    bool first = true;
    std::vector<std::string> earlier;
    while (w < words.size()) {
        std::string word = words[w];
        if (!word.empty() && word[0] == '(') word.erase(0, 1);
        word.resize(std::min(word.size(), MAX_ARGUMENT_WORD));
        size_t equals = word.find('=');
        if (equals == std::string::npos) {
            if (!word.empty() && word[0] == '<' && word.find(">)") != std::string::npos) {
                w++;
                continue;
            }
            // The list is over; "at" or "from" already belongs to the
            // location.
            if (word != "at" && word != "from") w++;
            return w;
        }
        std::string name = word.substr(0, equals);
        bool hidden = (internal && name == HOST_FRAME_PARAMETER) || hidden_length_parameter(name, earlier);
        earlier.push_back(name);
        if (hidden) {
            // Passed over with its value; the separator after it is not
            // written.
            if (past_argument(words, word, equals, w)) return w;
            continue;
        }
        if (!first) {
            std::fputs(", ", screen);
            columns += 2;
        }
        first = false;
        char buffer[QUOTED_NAME_BUFFER];
        const char *shown = current_scope != nullptr ? trans_symbol_name(name.c_str(), buffer) : name.c_str();
        size_t length = std::strlen(shown);
        if (debug != nullptr)
            std::fprintf(debug, "cols = %zu, strlen(%s) = %zu\n", columns, shown, length);
        if (columns + length >= WHERE_COLUMNS) {
            std::fputs(WHERE_CONTINUATION, screen);
            columns = length + WHERE_INDENT;
        } else {
            columns += length;
        }
        std::fputs(shown, screen);
        if (past_argument(words, word, equals, w)) return w;
    }
    return w;
}

void write_frame(const std::string &text)
{
    std::vector<std::string> words = reply_words(text);
    std::string name = frame_procedure(words, 1);
    if (name.find("<function") != std::string::npos) {
        std::fputs("    <function call from gdb>\n", screen);
        return;
    }
    if (name.find("<signal") != std::string::npos) {
        std::fputs("    <signal handler called>\n", screen);
        return;
    }
    size_t name_at = words.size() > 1 && words[1].compare(0, 2, "0x") == 0 ? 3 : 1;
    Scope *saved = current_scope;
    current_scope = unmangle_scope_name(name.c_str());
    char buffer[QUOTED_NAME_BUFFER];
    std::string shown = current_scope != nullptr ? trans_scope_name(name.c_str(), buffer) : name;
    std::fprintf(screen, "%s %s(", current_scope != nullptr ? "   " : "[C]", shown.c_str());
    size_t columns = shown.size() + WHERE_INDENT;
    size_t w = write_arguments(words, name_at + 1, columns, internal_procedure_scope(current_scope));
    if (w + 1 < words.size()) {
        const std::string &location = words[w + 1];
        size_t colon = location.rfind(':');
        std::string file = location.substr(0, colon);
        size_t slash = file.rfind('/');
        if (slash != std::string::npos) file.erase(0, slash + 1);
        if (colon != std::string::npos)
            std::fprintf(screen, ") at line %s in \"%s\"\n", location.substr(colon + 1).c_str(), file.c_str());
        else
            std::fprintf(screen, ") in \"%s\"\n", file.c_str());
    } else {
        std::fputs(")\n", screen);
    }
    current_scope = saved;
}

// The frame number of a "#N ..." line, or -1.
long frame_number_of(const char *line)
{
    if (line == nullptr || line[0] != '#' || !std::isdigit(static_cast<unsigned char>(line[1]))) return -1;
    return std::strtol(line + 1, nullptr, 10);
}

struct Reply_list {
    Reply_lines lines;

    Reply_list(const char *command) { command_exchange(REPLY_COLLECT, command, &lines); }
    ~Reply_list() { free_reply_list(lines); }
    Reply_list(const Reply_list &) = delete;
    Reply_list &operator=(const Reply_list &) = delete;
};

} // namespace

void where_stack(char *line, char **dbx_buff, int *reply_mode)
{
    size_t n = std::strlen(line);
    const char *p = line + (n < 5 ? n : 5);
    while (*p == ' ') p++;
    if (*p != '\n' && *p != '\0' && std::isalnum(static_cast<unsigned char>(*p)))
        semerr("W: Discarding argument to where");
    dbx_buff[0] = strdup("where\n");
    *reply_mode = REPLY_COLLECT;
}

void where_output(char **lines)
{
    if (current_scope == nullptr) current_scope = global_scope;
    size_t i = 0;
    while (lines[i] != nullptr) {
        if (std::strstr(lines[i], "No stack.") != nullptr) {
            semerr("E: Process not active");
            i++;
            continue;
        }
        std::string text;
        i = join_frame(lines, i, text);
        write_frame(text);
    }
}

void updown_stack(char *line, char **dbx_buff, int *reply_mode)
{
    std::string command = get_cmnd_word(line);
    const char *word = get_arg();
    char text[64];
    if (word != nullptr && std::isdigit(static_cast<unsigned char>(word[0]))) {
        long count = 0;
        for (const char *p = word; std::isdigit(static_cast<unsigned char>(*p)); p++)
            if (count <= MAX_FRAME_COUNT) count = count * 10 + (*p - '0');
        if (count > MAX_FRAME_COUNT) count = MAX_FRAME_COUNT;
        std::snprintf(text, sizeof text, "%s %ld\n", command.c_str(), count);
    } else {
        if (word != nullptr) semerr("W: Discarding invalid argument to $C", command.c_str());
        std::snprintf(text, sizeof text, "%s\n", command.c_str());
    }
    dbx_buff[0] = strdup(text);
    *reply_mode = REPLY_COLLECT;
    report_scope = true;
}

void updown_output(char **lines)
{
    for (size_t i = 0; lines[i] != nullptr; ++i) {
        const char *line = lines[i];
        if (std::strstr(line, "you cannot go") != nullptr) {
            std::fprintf(screen, "Already at %s call level\n", std::strstr(line, "up") != nullptr ? "highest" : "lowest");
            continue;
        }
        if (std::strstr(line, "No stack.") != nullptr) {
            semerr("E: Process not yet active");
            report_scope = false;
            continue;
        }
        std::string text(line, std::strcspn(line, "("));
        std::vector<std::string> words = reply_words(text);
        if (words.empty() || words[0][0] != '#') return;
        std::string name = frame_procedure(words, 1);
        if (current_scope == nullptr) current_scope = global_scope;
        Scope *scope = unmangle_scope_name(name.c_str());
        if (report_scope) {
            // A C function's frame is shown as where shows it.
            char buffer[QUOTED_NAME_BUFFER];
            std::string shown = scope != nullptr ? trans_scope_name(name.c_str(), buffer) : "[C] " + name;
            std::fprintf(screen, "Current scope is %s\n", shown.c_str());
            report_scope = false;
        }
        // In a C function's frame no Fortran name is local: the global
        // scope is current there.
        current_scope = scope != nullptr ? scope : global_scope;
    }
}

void func_stack(char *line, char **dbx_buff, int *reply_mode)
{
    get_cmnd_word(line);
    const char *word = get_arg();
    std::string name;
    if (word != nullptr)
        for (const char *p = word; std::isalnum(static_cast<unsigned char>(*p)) || *p == '$' || *p == '_'; p++)
            name += *p;
    if (name.empty()) {
        char buffer[QUOTED_NAME_BUFFER];
        if (current_scope == global_scope)
            std::fputs("At global scope", screen);
        else if (current_scope == nullptr)
            std::fputs("No scope active", screen);
        else
            std::fputs(produce_quoted_scope_name(current_scope, buffer), screen);
        std::fputc('\n', screen);
        decoder = nullptr;
        return;
    }
    std::string typed = name;
    Symbol *s = identify_func(name.data());
    if (s == nullptr) {
        semerr("E: Scope \"$C\" not found", name.c_str());
        decoder = nullptr;
        return;
    }
    if (s->sclass == S_MODULE && s->scope_id != global_scope->id) {
        current_scope = global_scope;
        name = typed;
        s = identify_func(name.data());
    } else if (s->sclass == S_PROCEDURE && s->pkind != PK_EXTERNAL && s->pkind != PK_INTERNAL) {
        Scope *saved = current_scope;
        Scope *owner = get_scope(s->scope_id);
        current_scope = owner != nullptr ? owner->parent : nullptr;
        name = typed;
        s = identify_func(name.data());
        current_scope = saved;
    }
    if (debug != nullptr && s != nullptr)
        std::fprintf(debug, "Found %s, class=%d,pclass = %d\n", typed.c_str(), s->sclass,
                     s->sclass == S_PROCEDURE ? s->pkind : 0);
    if (s == nullptr) {
        semerr("E: $C is not defined", typed.c_str());
        decoder = nullptr;
        return;
    }
    // The procedure's scope is current while its frame is sought, and stays
    // current only when gdb is moved there: a procedure that is not active
    // leaves the scope the user was in, where gdb still is.
    Scope *before = current_scope;
    current_scope = scope_named_by(s);
    if (current_scope != nullptr && current_scope->kind == SCOPE_MODULE) {
        semerr("W: Scope only partially set to module");
        decoder = nullptr;
        return;
    }
    Reply_list where("where\n");
    Reply_list frame("frame\n");
    long current = frame_number_of(frame.lines[0]);
    // The C function's own name: the access expression seen from inside a
    // function would name its result variable ("f_Result") instead.
    std::string c_name = c_base_name(s);
    long found = -1;
    for (size_t i = 0; where.lines[i] != nullptr && found < 0; ++i) {
        long n = frame_number_of(where.lines[i]);
        if (n < 0) continue;
        std::string text(where.lines[i], std::strcspn(where.lines[i], "("));
        if (frame_procedure(reply_words(text), 1) == c_name) found = n;
    }
    char quoted[QUOTED_NAME_BUFFER];
    if (found < 0 || current < 0) {
        current_scope = before;
        semerr("E: Scope not found");
        decoder = nullptr;
        return;
    }
    if (found == current) {
        std::fprintf(screen, "Already in scope %s\n", produce_quoted_symbol_name(s, quoted));
        decoder = nullptr;
        return;
    }
    char move[64];
    std::snprintf(move, sizeof move, "%s %ld\n", found > current ? "up" : "down",
                  found > current ? found - current : current - found);
    dbx_buff[0] = strdup(move);
    *reply_mode = REPLY_DISCARD;
    std::fprintf(screen, "Scope changed to %s\n", produce_quoted_symbol_name(s, quoted));
}
