// stop, status and delete: breakpoints on lines and procedures, with an
// optional condition, and watchpoints on variables.
//
// gdb numbers every breakpoint; the debugger keeps, per number, the
// request as the user sees it in Fortran terms and shows it with the
// number in brackets ("[2] stop in SUB in file ...").  stop talks to gdb by
// itself (reply mode 1, one command at a time, judging the first reply
// line) and answers by itself; status and delete queue one gdb command
// each.  Only the first two characters after "stop" choose the form:
// "at" a line, "in" a procedure, "if" a condition alone, anything else a
// variable to watch.
#include "commands/breakpoints.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/conversation.h"
#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"
#include "fortran/names.h"
#include "printers/stop_reports.h"
#include "reader/info_reader.h"
#include "symbols/scopes.h"

std::vector<breakpoint_entry> bp_list;
Frame_exchange command_exchange = dbx_process;

namespace {

// The longest procedure or variable name taken from a request.
constexpr size_t MAX_REQUEST_NAME = 799;
// The longest condition description kept after rebuilding a MAIN qualifier.
constexpr size_t MAX_CONDITION_TEXT = 99;
// The largest line number sent; gdb answers "No line" for it.

const char *skip_blanks(const char *p)
{
    while (*p == ' ') p++;
    return p;
}

bool name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '$' || c == '_' || c == '`';
}

// From `p`, `n` characters on, but never past the end of the text.
const char *advance(const char *p, size_t n)
{
    size_t length = std::strlen(p);
    return p + (n < length ? n : length);
}

std::string name_at(const char *p)
{
    size_t n = 0;
    while (name_char(p[n]) && n < MAX_REQUEST_NAME) n++;
    return std::string(p, n);
}

bool begins(const std::string &text, const char *prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// One command sent in reply mode 1; the reply lines are kept until the
// exchange is destroyed.
struct Exchange {
    Reply_lines lines;

    Exchange(const char *command) { command_exchange(REPLY_COLLECT, command, &lines); }
    ~Exchange() { free_reply_list(lines); }
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;

    // The first reply line, passing over gdb's notes about other
    // breakpoints at the same place ("Note: breakpoint 1 also set at pc
    // ..."), which come before the line that reports the new one.
    std::string first() const
    {
        for (char *line : lines) {
            if (line == nullptr) break;
            if (std::strncmp(line, "Note: ", 6) != 0) return line;
        }
        return "";
    }
};

void record(uint32_t number, const std::string &text)
{
    std::fprintf(screen, "[%u] %s", number, text.c_str());
    bp_list.push_back({number, text});
}

// The number word of gdb's "Breakpoint N at ...": from its twelfth
// character, blanks skipped, the leading digits of a text that holds a
// further blank.  Empty (after the message) when there is none.
std::string breakpoint_number(const std::string &reply)
{
    const char *p = skip_blanks(advance(reply.c_str(), 11));
    if (std::strchr(p, ' ') == nullptr) {
        semerr("E: Cannot identify breakpoint");
        return "";
    }
    size_t n = 0;
    while (std::isdigit(static_cast<unsigned char>(p[n])) && n < 9) n++;
    return n == 0 ? "0" : std::string(p, n);
}

// "Breakpoint N at ADDRESS: file FILE, line L." gives FILE and L; 0 after
// the message when the reply has no file or line.
int file_and_line(const std::string &reply, std::string &file, long &line)
{
    size_t file_at = reply.find("file");
    size_t comma = reply.rfind(',');
    // The line is sought after the last comma, so that a directory whose
    // name holds "line" is not taken for it.
    size_t line_at = reply.find("line", comma == std::string::npos ? 0 : comma);
    if (file_at == std::string::npos || line_at == std::string::npos) {
        semerr("E: Cannot find stopped at line in gdb reply");
        return 0;
    }
    line = std::strtol(reply.c_str() + line_at + 4, nullptr, 10);
    if (comma == std::string::npos || comma < file_at + 5) {
        semerr("E: Cannot find end of filename marker");
        return 0;
    }
    file = reply.substr(file_at + 5, comma - (file_at + 5));
    return 1;
}

// The file of a reply that names one, for a procedure breakpoint: 1 with
// the file, 1 with an empty file when the reply names none, 0 after the
// message when the file has no end.
int reply_file(const std::string &reply, std::string &file)
{
    file.clear();
    size_t file_at = reply.find("file");
    if (file_at == std::string::npos) return 1;
    size_t comma = reply.rfind(',');
    if (comma == std::string::npos || comma < file_at + 5) {
        semerr("E: Cannot find end of filename marker");
        return 0;
    }
    file = reply.substr(file_at + 5, comma - (file_at + 5));
    return 1;
}

// "break N": 1 with gdb's reply when gdb set it; 0 when the line does not
// exist (said here).
int break_at_line(long line, std::string &reply)
{
    char command[64];
    std::snprintf(command, sizeof command, "break %ld\n", line);
    Exchange x(command);
    reply = x.first();
    if (begins(reply, "No line")) {
        // "No line N in file "F"." or gdb 13's "No line N in the current
        // file.": the place is what follows "No line N in ".
        size_t in = reply.find(" in ");
        std::fprintf(screen, "Line %ld does not exist in %s", line,
                     in == std::string::npos ? reply.c_str() : reply.c_str() + in + 4);
        if (reply.empty() || reply.back() != '\n') std::fputc('\n', screen);
        return 0;
    }
    return 1;
}

// "condition N EXPRESSION": 1 when gdb took it.  gdb answers a condition
// it accepts with nothing; any reply is a refusal, after which the
// breakpoint is deleted again, so that no unconditional breakpoint is left
// that the user asked to be conditional.
int set_condition(const std::string &number, const std::string &c_expression)
{
    std::string command = "condition " + number + " " + c_expression + "\n";
    Exchange x(command.c_str());
    std::string reply = x.first();
    if (reply.empty()) return 1;
    if (begins(reply, "No symbol"))
        semerr("E: Part of IF clause isn't in scope - cannot do breakpoint");
    else
        std::fputs(reply.c_str(), screen);
    std::string del = "delete " + number + "\n";
    command_exchange(REPLY_DISCARD, del.c_str(), nullptr);
    return 0;
}

void line_breakpoint(long line)
{
    std::string reply;
    if (!break_at_line(line, reply)) return;
    std::string number = breakpoint_number(reply);
    if (number.empty()) return;
    std::string file;
    long set_at = 0;
    if (!file_and_line(reply, file, set_at)) return;
    if (set_at != line) std::fprintf(screen, "No executable code found at line %ld\n", line);
    record(uint32_t(std::strtoul(number.c_str(), nullptr, 10)),
           "stop at " + std::to_string(line) + " in file \"" + file + "\"\n");
}

// "break" on a procedure's C name: gdb's reply, or empty after the message.
std::string break_in(const std::string &typed, std::string &c_name)
{
    char buffer[C_NAME_BUFFER];
    std::string name = typed;
    if (f2c_proc(name.data(), buffer) == nullptr) {
        semerr("E: Function \"$C\" not found", typed.c_str());
        return "";
    }
    c_name = buffer;
    Exchange x(("break " + c_name + "\n").c_str());
    std::string reply = x.first();
    if (!begins(reply, "Breakpoint")) {
        semerr("E: Function \"$C\" not found", typed.c_str());
        return "";
    }
    return reply;
}

std::string procedure_description(const std::string &c_name, const std::string &file)
{
    char buffer[QUOTED_NAME_BUFFER];
    std::string text = std::string("stop in ") + trans_symbol_name(c_name.c_str(), buffer);
    if (!file.empty()) text += " in file \"" + file + "\"";
    return text;
}

void procedure_breakpoint(const std::string &typed)
{
    std::string c_name;
    std::string reply = break_in(typed, c_name);
    if (reply.empty()) return;
    std::string number = breakpoint_number(reply);
    if (number.empty()) return;
    std::string file;
    if (!reply_file(reply, file)) return;
    record(uint32_t(std::strtoul(number.c_str(), nullptr, 10)),
           procedure_description(c_name, file) + "\n");
}

// The condition as the description shows it: "if" and the rest upper
// cased, a leading MAIN qualifier replaced by the main program's name.
std::string condition_description(const std::string &condition)
{
    std::string text = condition;
    for (size_t k = 3; k < text.size(); ++k)
        text[k] = char(std::toupper(static_cast<unsigned char>(text[k])));
    size_t blank = text.find(' ');
    if (blank != std::string::npos && text.find("MAIN", 2) != std::string::npos &&
        text.find('`', 2) != std::string::npos) {
        std::string rest = text.substr(blank + 1);
        std::string rebuilt = text.substr(0, blank) + " " + check_for_main(rest.data());
        if (debug != nullptr)
            std::fprintf(debug, "Found main. check for main gives: %s", rebuilt.c_str());
        if (rebuilt.size() > MAX_CONDITION_TEXT) {
            rebuilt.resize(MAX_CONDITION_TEXT - 1);
            rebuilt += '\n';
        }
        text = rebuilt;
    }
    if (text.empty() || text.back() != '\n') text += '\n';
    return text;
}

// A condition is written in the names of the procedure that holds the
// breakpoint, wherever the program is stopped (or before it runs): gdb
// tests it there.  The procedure holding line N is the one gdb's "info
// line N" names ("... at address 0x... <bump_+19> ..."); null when gdb
// names none, and the condition is then read in the current scope.
Scope *line_scope(long line)
{
    char command[64];
    std::snprintf(command, sizeof command, "info line %ld\n", line);
    Exchange x(command);
    std::string reply = x.first();
    size_t open = reply.find('<');
    if (open == std::string::npos) return nullptr;
    size_t end = reply.find_first_of("+>", open + 1);
    if (end == std::string::npos || end == open + 1) return nullptr;
    return unmangle_scope_name(reply.substr(open + 1, end - open - 1).c_str());
}

Scope *procedure_scope(const std::string &typed)
{
    char buffer[C_NAME_BUFFER];
    std::string name = typed;
    if (f2c_proc(name.data(), buffer) == nullptr) return nullptr;
    return unmangle_scope_name(buffer);
}

void conditional_breakpoint(int at_line, long line, const std::string &typed,
                            const std::string &condition)
{
    std::string parsed = condition;
    std::string c_expression;
    Scope *saved = current_scope;
    Scope *scope = at_line ? line_scope(line) : procedure_scope(typed);
    if (scope != nullptr) current_scope = scope;
    int ok = condition_parser(parsed.data(), c_expression);
    current_scope = saved;
    std::string described = condition_description(condition);
    if (!ok) return;
    if (at_line) {
        std::string reply;
        if (!break_at_line(line, reply)) return;
        std::string number = breakpoint_number(reply);
        if (number.empty() || !set_condition(number, c_expression)) return;
        std::string file;
        long set_at = 0;
        if (!file_and_line(reply, file, set_at)) return;
        if (set_at != line) std::fprintf(screen, "No executable code found at line %ld\n", line);
        record(uint32_t(std::strtoul(number.c_str(), nullptr, 10)),
               "stop at " + std::to_string(line) + " in file \"" + file + "\" " + described);
    } else {
        std::string c_name;
        std::string reply = break_in(typed, c_name);
        if (reply.empty()) return;
        std::string number = breakpoint_number(reply);
        if (number.empty() || !set_condition(number, c_expression)) return;
        std::string file;
        if (!reply_file(reply, file)) return;
        record(uint32_t(std::strtoul(number.c_str(), nullptr, 10)),
               procedure_description(c_name, file) + " " + described);
    }
}

// The variable a watch request names, resolved as f2c_name resolves it
// (nothing is reported or moved here), or null.
Symbol *named_variable(const std::string &typed)
{
    std::string name = typed;
    char *text = name.data();
    if (text[0] == '`') ++text;
    std::string checked = check_for_main(text);
    return identify_var(checked.data());
}

void watchpoint(const std::string &typed)
{
    if (current_frame() == NO_FRAME) {
        semerr("E: Cannot set a watchpoint until process is running");
        return;
    }
    char buffer[C_NAME_BUFFER];
    std::string name = typed;
    Symbol *variable = named_variable(typed);
    if (f2c_name(name.data(), buffer) != nullptr) {
        std::string expression = buffer;
        // The variable itself, as print reads it: a dummy argument is
        // watched where its pointer points, not the pointer.
        char target[C_NAME_BUFFER];
        if (variable != nullptr) write_var(variable, target);
        Exchange x(("watch " + std::string(variable != nullptr ? target : buffer) + "\n").c_str());
        std::string reply = x.first();
        if (begins(reply, "Hardware watchpoint")) {
            uint32_t number = uint32_t(std::strtoul(reply.c_str() + 20, nullptr, 10));
            // A generated name with no way back (a SAVE variable, blank
            // COMMON, a function result) is shown as it was typed.
            Symbol *s = unmangle_symbol_name(expression.c_str());
            char quoted[QUOTED_NAME_BUFFER];
            std::string shown = s != nullptr ? produce_quoted_symbol_name(s, quoted) : typed;
            record(number, "stop " + shown + "\n");
        } else {
            std::fputs(reply.c_str(), screen);
        }
    }
    if (saved_frame) {
        jump_to_old_frame(frame_number);
        saved_frame = 0;
        current_scope = frame_saved_scope;
    }
}

// A condition text after a line number or a procedure name: "if ..." to
// the end of the line, or empty.
std::string condition_after(const char *p)
{
    p = skip_blanks(p);
    return std::strncmp(p, "if", 2) == 0 ? std::string(p) : std::string();
}

} // namespace

void stop_bp(char *line, char **, int *)
{
    decoder = nullptr;
    const char *r = skip_blanks(advance(line, 5));
    if (std::strncmp(r, "at", 2) == 0) {
        const char *p = skip_blanks(advance(r, 3));
        if (!std::isdigit(static_cast<unsigned char>(*p))) {
            semerr("E: 'stop at' must be followed by a line number");
            return;
        }
        long n = 0;
        if (!read_line_number(&p, &n)) return;
        std::string condition = condition_after(p);
        if (condition.empty())
            line_breakpoint(n);
        else
            conditional_breakpoint(1, n, "", condition);
    } else if (std::strncmp(r, "in", 2) == 0) {
        const char *p = skip_blanks(advance(r, 3));
        std::string name = name_at(p);
        std::string condition = condition_after(p + name.size());
        if (condition.empty())
            procedure_breakpoint(name);
        else
            conditional_breakpoint(0, 0, name, condition);
    } else if (std::strncmp(r, "if", 2) == 0) {
        std::string parsed = r;
        std::string c_expression;
        if (condition_parser(parsed.data(), c_expression))
            semerr("E: stop if <expr> not supported on this machine");
    } else {
        watchpoint(name_at(r));
    }
}

void status_run(char *, char **dbx_buff, int *reply_mode)
{
    dbx_buff[0] = strdup("info breakpoints\n");
    *reply_mode = REPLY_COLLECT;
}

void status_output(char **lines)
{
    for (size_t i = 0; lines[i] != nullptr; ++i) {
        const char *p = skip_blanks(lines[i]);
        unsigned long number = std::isdigit(static_cast<unsigned char>(*p)) ? std::strtoul(p, nullptr, 10) : 0;
        for (const breakpoint_entry &e : bp_list)
            if (number != 0 && e.number == number)
                std::fprintf(screen, "[%u] %s", e.number, e.text.c_str());
    }
}

void delete_bp(char *line, char **dbx_buff, int *reply_mode)
{
    get_cmnd_word(line);
    const char *word = get_arg();
    if (word == nullptr) {
        semerr("E: No argument to delete");
        decoder = nullptr;
        return;
    }
    *reply_mode = REPLY_COLLECT;
    if (std::strcmp(word, "all") == 0) {
        dbx_buff[0] = strdup("delete \n");
        return;
    }
    // Only a breakpoint number goes to gdb: anything else could be another
    // gdb command's words ("delete display", ...).
    size_t n = std::strlen(word);
    bool number = n > 0 && n <= 9;
    for (size_t k = 0; k < n && number; ++k)
        number = std::isdigit(static_cast<unsigned char>(word[k])) != 0;
    if (!number) {
        semerr("E: \"$C\" is not a breakpoint number", word);
        decoder = nullptr;
        return;
    }
    dbx_buff[0] = strdup(("delete " + std::string(word) + "\n").c_str());
}

// The decoder registered for stop.  stop answers every request itself and
// records each breakpoint as gdb reports it, so the command loop hands this
// decoder nothing, and no breakpoint ever waits here for its number: the
// breakpoint reports ("B", "H") have nothing to complete.  gdb's refusals
// are told in the user's terms.
void stop_output(char **lines)
{
    for (size_t i = 0; lines[i] != nullptr; ++i) {
        std::string text = lines[i];
        if (text[0] == 'B' || text[0] == 'H' || text.find("Note:") != std::string::npos) continue;
        std::vector<std::string> words = reply_words(text);
        if (begins(text, "No line"))
            semerr("E: No executable code found at line $C", words.size() > 2 ? words[2].c_str() : "");
        else if (text.find("Function") != std::string::npos)
            semerr("E: $C is not defined", words.size() > 1 ? words[1].c_str() : "");
        else if (text.find("No frame is") != std::string::npos)
            semerr("E: Must start process before setting 'stop <var>'");
        else if (text == "\n" || text == "\n\r")
            std::fputs(text.c_str(), screen);
    }
}
