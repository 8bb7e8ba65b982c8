// gdb's report lines, told by their exact forms.
//
// Each form is read from the line's start to its end: fixed texts where
// gdb writes fixed texts, a number where it writes a number, a C name
// where it writes a function's name.  The forms are those of gdb 13 when
// the program stops at a breakpoint or watchpoint, receives or is ended by
// a signal, starts and exits.  A frame line is read from both ends: its
// start is the optional address, the C name and the opening parenthesis;
// its end is the location gdb appends (" at FILE:LINE" or " from
// LIBRARY"), sought from the end, since an argument's value (a character
// text) may hold anything, parentheses and " at " included.
#include "backend/report_lines.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

const char WATCH_SCOPE_SECOND_LINE[] = "which its expression is valid.";

namespace {

// The text without its final newline (and a carriage return before it).
std::string without_newline(const std::string &line)
{
    size_t n = line.size();
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) n--;
    return line.substr(0, n);
}

bool begins(const std::string &text, size_t at, const char *prefix)
{
    return text.compare(at, std::strlen(prefix), prefix) == 0;
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The end of a run of decimal digits from `at` (at itself when none).
size_t digits_end(const std::string &text, size_t at)
{
    while (at < text.size() && is_digit(text[at])) at++;
    return at;
}

// After `prefix` at the start: one or more digits, then `suffix`.  The
// position after the suffix, or npos.
size_t numbered(const std::string &text, const char *prefix, const char *suffix)
{
    if (!begins(text, 0, prefix)) return std::string::npos;
    size_t at = std::strlen(prefix);
    size_t end = digits_end(text, at);
    if (end == at || !begins(text, end, suffix)) return std::string::npos;
    return end + std::strlen(suffix);
}

// "SIGNAME, DESCRIPTION." from `at` to the end.
bool signal_and_description(const std::string &text, size_t at)
{
    if (!begins(text, at, "SIG")) return false;
    size_t end = at + 3;
    while (end < text.size() && (std::isupper(static_cast<unsigned char>(text[end])) || is_digit(text[end])))
        end++;
    if (end == at + 3 || !begins(text, end, ", ")) return false;
    return text.size() > end + 3 && text.back() == '.';
}

bool c_name_start(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '?';
}

bool c_name_char(char c)
{
    return c_name_start(c) || is_digit(c) || c == '.' || c == '@';
}

// From `at`: an optional "0xHEX in ", a C name and " (".  The position
// after the parenthesis, with the name, or npos.
size_t frame_head(const std::string &text, size_t at, std::string *name)
{
    if (begins(text, at, "0x")) {
        size_t end = at + 2;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) end++;
        if (end == at + 2 || !begins(text, end, " in ")) return std::string::npos;
        at = end + 4;
    }
    if (at >= text.size() || !c_name_start(text[at])) return std::string::npos;
    size_t end = at;
    while (end < text.size() && c_name_char(text[end])) end++;
    if (!begins(text, end, " (")) return std::string::npos;
    if (name != nullptr) *name = text.substr(at, end - at);
    return end + 2;
}

// The arguments start as gdb writes them: none (")"), or a name and "=".
bool arguments_start(const std::string &text, size_t at)
{
    if (at < text.size() && text[at] == ')') return true;
    if (at >= text.size() || !(std::isalpha(static_cast<unsigned char>(text[at])) || text[at] == '_'))
        return false;
    size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        end++;
    return end < text.size() && text[end] == '=';
}

// "FILE:LINE" from `at` to the end of the text.
bool file_and_line(const std::string &text, size_t at, std::string *file, std::string *line)
{
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon <= at || colon + 1 >= text.size()) return false;
    if (digits_end(text, colon + 1) != text.size()) return false;
    *file = text.substr(at, colon - at);
    *line = text.substr(colon + 1);
    return true;
}

} // namespace

int read_frame_line(const std::string &whole, Frame_line *frame)
{
    std::string text = without_newline(whole);
    Frame_line f;
    size_t args = frame_head(text, 0, &f.procedure);
    if (args == std::string::npos || !arguments_start(text, args)) return 0;
    // The location, sought from the end: the last ") at " whose rest is
    // FILE:LINE, else the last ") from ", else a final ")".
    size_t close = std::string::npos;
    for (size_t at = text.rfind(") at "); at != std::string::npos && at >= args;
         at = at == 0 ? std::string::npos : text.rfind(") at ", at - 1)) {
        if (file_and_line(text, at + 5, &f.file, &f.line)) {
            close = at;
            break;
        }
    }
    if (close == std::string::npos) {
        size_t from = text.rfind(") from ");
        if (from != std::string::npos && from >= args && from + 7 < text.size()) {
            close = from;
            f.library = text.substr(from + 7);
        } else if (!text.empty() && text.back() == ')' && text.size() - 1 >= args) {
            close = text.size() - 1;
        } else {
            return 0;
        }
    }
    f.arguments = text.substr(args, close - args);
    if (frame != nullptr) *frame = f;
    return 1;
}

int begins_frame_line(const std::string &whole)
{
    std::string text = without_newline(whole);
    size_t args = frame_head(text, 0, nullptr);
    return args != std::string::npos && arguments_start(text, args);
}

namespace {

// The kinds told by a fixed start: REPORT_NONE when the text has none of
// those forms.
int fixed_form_kind(const std::string &text)
{
    switch (text[0]) {
    case 'B': {
        // The frame follows, or (a stop on a line of the procedure gdb
        // stepped in) the line number and a tab.
        size_t at = numbered(text, "Breakpoint ", ", ");
        if (at == std::string::npos) return REPORT_NONE;
        size_t end = digits_end(text, at);
        if (end > at && end < text.size() && text[end] == '\t') return REPORT_BREAKPOINT;
        return frame_head(text, at, nullptr) != std::string::npos ? REPORT_BREAKPOINT : REPORT_NONE;
    }
    case 'H': {
        size_t at = numbered(text, "Hardware watchpoint ", ": ");
        return at != std::string::npos && at < text.size() ? REPORT_WATCHPOINT : REPORT_NONE;
    }
    case 'W': {
        size_t at = numbered(text, "Watchpoint ", " deleted because the program has left the block in");
        return at == text.size() ? REPORT_WATCH_SCOPE : REPORT_NONE;
    }
    case 'P':
        if (begins(text, 0, "Program received signal ") && signal_and_description(text, 24))
            return REPORT_SIGNAL;
        if (begins(text, 0, "Program terminated with signal ") && signal_and_description(text, 31))
            return REPORT_TERMINATED;
        return text == "Program exited normally." ? REPORT_EXITED : REPORT_NONE;
    case '[': {
        size_t at = numbered(text, "[Inferior ", " (process ");
        if (at == std::string::npos) return REPORT_NONE;
        size_t end = digits_end(text, at);
        if (end == at) return REPORT_NONE;
        if (text.compare(end, std::string::npos, ") exited normally]") == 0) return REPORT_INFERIOR_EXITED;
        if (!begins(text, end, ") exited with code ")) return REPORT_NONE;
        size_t code = end + 19;
        size_t code_end = digits_end(text, code);
        return code_end > code && text.compare(code_end, std::string::npos, "]") == 0
                   ? REPORT_INFERIOR_EXITED : REPORT_NONE;
    }
    case 'S':
        return begins(text, 0, "Starting program: ") ? REPORT_STARTING : REPORT_NONE;
    case '#': {
        size_t end = digits_end(text, 1);
        if (end == 1 || end >= text.size() || text[end] != ' ') return REPORT_NONE;
        while (end < text.size() && text[end] == ' ') end++;
        return begins_frame_line(text.substr(end)) ? REPORT_STACK_FRAME : REPORT_NONE;
    }
    default:
        return REPORT_NONE;
    }
}

} // namespace

int report_line_kind(const std::string &whole)
{
    std::string text = without_newline(whole);
    if (text.empty()) return REPORT_NONE;
    int kind = fixed_form_kind(text);
    if (kind != REPORT_NONE) return kind;
    return read_frame_line(text, nullptr) ? REPORT_FRAME : REPORT_NONE;
}

unsigned long report_number(const std::string &line)
{
    size_t at = line.find_first_of("0123456789");
    return at == std::string::npos ? 0 : std::strtoul(line.c_str() + at, nullptr, 10);
}

std::string watched_expression(const std::string &line)
{
    std::string text = without_newline(line);
    size_t at = numbered(text, "Hardware watchpoint ", ": ");
    return at == std::string::npos ? std::string() : text.substr(at);
}

int watch_value_line(const std::string &line, const char *which, std::string &value)
{
    std::string text = without_newline(line);
    std::string prefix = std::string(which) + " value = ";
    if (text.compare(0, prefix.size(), prefix) != 0) return 0;
    value = text.substr(prefix.size());
    return 1;
}

int source_line_of(const std::string &line, const std::string &number)
{
    if (number.empty()) return 0;
    if (line.compare(0, number.size(), number) == 0 && line.size() > number.size() &&
        line[number.size()] == '\t')
        return 1;
    std::string note = "Line number " + number + " out of range;";
    return line.compare(0, note.size(), note) == 0;
}
