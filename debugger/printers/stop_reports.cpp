// The stop report: gdb's reply to run, rerun, cont, next and step told in
// Fortran terms.
//
// The reply lines arrive from the first significant line on (the program's
// output before it has already been shown as it came).  Each line, or each
// report joined from the lines gdb folded it over, is decoded by the first
// rule that claims it: a breakpoint or watchpoint report, a frame line of
// next or step, a signal, the end of the program; anything else is shown
// as gdb (or the program) wrote it.  A rule claims a line only in the exact
// form gdb writes (backend/report_lines.h), and a frame line only where gdb
// writes one: after the report it belongs to, or, for next and step, just
// before the source line of the line it names.  So the program's output,
// whatever words it holds, is shown as it came.
//
// The procedure the program stopped in becomes the current scope: the
// global scope once the program has ended, no scope when the stop is in a
// C function that is no Fortran procedure; such a stop is told as a C
// frame ("[C] name").
#include "printers/stop_reports.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/report_lines.h"
#include "commands/breakpoints.h"
#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"
#include "fortran/names.h"
#include "reader/info_reader.h"
#include "symbols/scopes.h"

std::vector<std::string> reply_words(const std::string &text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(" \n", at);
        if (at == std::string::npos) break;
        size_t end = text.find_first_of(" \n", at);
        if (end == std::string::npos) end = text.size();
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string frame_procedure(const std::vector<std::string> &words, size_t at)
{
    if (at >= words.size()) return "";
    if (words[at].compare(0, 2, "0x") == 0) at += 2;
    return at < words.size() ? words[at] : "";
}

namespace {

// The most lines of one folded report that are joined.
constexpr size_t MAX_FOLDED_LINES = 64;

std::string kept_name(const std::string &name)
{
    return name.substr(0, MAX_REPORTED_NAME);
}

bool stepping()
{
    return handler == nextstep_run;
}

void show(const std::string &text)
{
    std::fputs(text.c_str(), screen);
}

std::string without_newline(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The rest of a frame's location that gdb folded onto its own line.
bool location_piece(const char *piece)
{
    while (*piece == ' ') piece++;
    return std::strncmp(piece, "at ", 3) == 0 || std::strncmp(piece, "from ", 5) == 0;
}

// A frame that starts at `at` in lines[i] and that gdb may have folded over
// the lines after it (each further piece indented): the pieces are joined,
// each newline and the blanks that indent the next piece becoming one
// blank, until they make a whole frame line.  Returns the index after the
// last line joined, with the frame read; 0 when no frame is made (the
// lines are then no frame).
size_t joined_frame(char **lines, size_t i, size_t at, Frame_line &frame)
{
    std::string text = without_newline(std::string(lines[i]).substr(at));
    size_t next = i + 1;
    for (;;) {
        bool whole = read_frame_line(text, &frame);
        const char *piece = lines[next];
        bool folded = piece != nullptr && piece[0] == ' ' && next - i < MAX_FOLDED_LINES &&
                      begins_frame_line(text);
        if (whole && !(folded && frame.file.empty() && frame.library.empty() && location_piece(piece)))
            return next;
        if (!folded) return 0;
        next++;
        while (*piece == ' ') piece++;
        if (!text.empty() && text.back() != ' ' && text.back() != '(') text += ' ';
        text += without_newline(piece);
    }
}

// Where the program stopped, in the words every stop uses after `lead`
// ("stopped in", "Process stopped in"): the qualified name of the Fortran
// procedure, or "[C]" and the C function's name; the line and the file
// when gdb names them, else the library.  Returns the procedure's scope,
// null for a C function.
Scope *write_stop(const char *lead, const Frame_line &frame)
{
    std::string proc = kept_name(frame.procedure);
    Scope *scope = unmangle_scope_name(proc.c_str());
    char buffer[QUOTED_NAME_BUFFER];
    std::string shown = scope != nullptr ? trans_scope_name(proc.c_str(), buffer) : "[C] " + proc;
    if (!frame.line.empty())
        std::fprintf(screen, "%s %s at line %s in file \"%s\"\n", lead, shown.c_str(), frame.line.c_str(),
                     frame.file.c_str());
    else if (!frame.library.empty())
        std::fprintf(screen, "%s %s in \"%s\"\n", lead, shown.c_str(), frame.library.c_str());
    else
        std::fprintf(screen, "%s %s\n", lead, shown.c_str());
    return scope;
}

// Where the program stopped, as every stop is told; the procedure becomes
// the current scope, a C function leaving none.
void report_stop(const Frame_line &frame)
{
    current_scope = write_stop("stopped in", frame);
}

// The frame gdb writes after a watchpoint's report (at lines[i], blank
// lines and the values already passed): reported as a stop.  Returns the
// index after it, or i when lines[i] is no frame.
size_t frame_after_report(char **lines, size_t i)
{
    Frame_line frame;
    size_t next = lines[i] != nullptr ? joined_frame(lines, i, 0, frame) : 0;
    if (next == 0) return i;
    report_stop(frame);
    return next;
}

// "Breakpoint N, FRAME", the frame possibly folded over the lines after
// it, and the source line of the line it names: where the program
// stopped.  A frame without a file and line writes nothing.  Returns the
// index after the report.
size_t breakpoint_stop(char **lines, size_t i)
{
    std::string text = lines[i];
    size_t at = text.find(", ") + 2;
    size_t digits = at;
    while (std::isdigit(static_cast<unsigned char>(text[digits]))) digits++;
    if (digits > at && text[digits] == '\t') {
        // "Breakpoint N, LINE\tSOURCE": a stop on a line of the procedure
        // gdb stepped in; the source line follows as gdb writes it alone.
        if (stepping()) std::fprintf(screen, "stopped at line %s\n", text.substr(at, digits - at).c_str());
        show(stepping() ? text.substr(at) : text);
        return i + 1;
    }
    Frame_line frame;
    size_t next = joined_frame(lines, i, at, frame);
    // gdb follows a stop at a line with that line's source line.
    if (next == 0 || (!frame.line.empty() && (lines[next] == nullptr || !source_line_of(lines[next], frame.line)))) {
        show(text);
        return i + 1;
    }
    std::string proc = kept_name(frame.procedure);
    if (debug != nullptr) {
        std::fprintf(debug, "gdb_proc = %s\n", proc.c_str());
        std::fprintf(debug, "handler is%s nextstep_run\n", stepping() ? "" : " not");
    }
    if (!frame.line.empty()) report_stop(frame);
    return next;
}

// The variable of watchpoint N as the user's request named it ("stop
// SUB`X"), or empty.  The C expression gdb reports would be translated in
// the scope current now, which after a change in another procedure is not
// the scope the variable was named in.
std::string watched_name(unsigned long number)
{
    for (const breakpoint_entry &e : bp_list) {
        if (e.number != number || e.text.compare(0, 5, "stop ") != 0) continue;
        if (e.text.compare(0, 8, "stop at ") == 0 || e.text.compare(0, 8, "stop in ") == 0) continue;
        std::string name = e.text.substr(5);
        if (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }
    return "";
}

// The watched variable's name for a report: as the request named it, else
// gdb's expression translated.
std::string watched_variable(unsigned long number, const std::string &expression)
{
    std::string watched = watched_name(number);
    if (!watched.empty()) return watched;
    char buffer[QUOTED_NAME_BUFFER];
    std::string kept = kept_name(expression);
    return trans_symbol_name(kept.c_str(), buffer);
}

// Blank lines are shown as gdb wrote them; returns the first other line.
size_t show_blank_lines(char **lines, size_t i)
{
    for (; lines[i] != nullptr && lines[i][0] == '\n'; ++i) show(lines[i]);
    return i;
}

// "Hardware watchpoint N: EXPRESSION", then the old and the new value, then
// the frame where the program stopped.  Returns the index after them.
size_t watchpoint_change(char **lines, size_t i)
{
    std::string text = lines[i];
    unsigned long number = report_number(text);
    std::fprintf(screen, "[%lu] %s changed\n", number,
                 watched_variable(number, watched_expression(text)).c_str());
    size_t k = show_blank_lines(lines, i + 1);
    std::string value;
    if (lines[k] != nullptr && watch_value_line(lines[k], "Old", value)) {
        std::fprintf(screen, "  Old value = %s\n", value.c_str());
        k = show_blank_lines(lines, k + 1);
    }
    if (lines[k] != nullptr && watch_value_line(lines[k], "New", value)) {
        std::fprintf(screen, "  New value = %s\n", value.c_str());
        k++;
    }
    return frame_after_report(lines, k);
}

// "Watchpoint N deleted because the program has left the block in" and
// "which its expression is valid.": the procedure of the watched variable
// has returned.  Told in the request's names, then the stop.  Returns the
// index after the report.
size_t watchpoint_gone(char **lines, size_t i)
{
    if (lines[i + 1] == nullptr || without_newline(lines[i + 1]) != WATCH_SCOPE_SECOND_LINE) {
        show(lines[i]);
        return i + 1;
    }
    unsigned long number = report_number(lines[i]);
    std::string watched = watched_name(number);
    if (watched.empty()) {
        // A watchpoint stop did not set (one raw set): told in gdb's words.
        show(lines[i]);
        show(lines[i + 1]);
    } else {
        // The procedure is the qualifier of the variable's name.
        size_t tick = watched.rfind('`');
        std::string procedure = tick == std::string::npos ? "its procedure" : watched.substr(0, tick);
        std::fprintf(screen, "[%lu] %s deleted: %s has returned\n", number, watched.c_str(), procedure.c_str());
    }
    return frame_after_report(lines, i + 2);
}

// "Program received signal ...": the line, where the program stopped (the
// frame line after it), and the source line of the fault.  Nothing after
// it is decoded.
void signal_report(char **lines, size_t i)
{
    show(lines[i]);
    if (lines[i + 1] == nullptr) return;
    Frame_line frame;
    size_t next = joined_frame(lines, i + 1, 0, frame);
    if (next == 0) return;
    report_stop(frame);
    if (lines[next] != nullptr && source_line_of(lines[next], frame.line)) show(lines[next]);
}

// next or step entering or leaving a procedure: gdb's frame line, as gdb
// writes it there, right before the source line of the line it names (a
// frame without a line is the reply's last).  Returns the index after the
// frame, or 0 when lines[i] is no such frame.
size_t frame_change(char **lines, size_t i)
{
    Frame_line frame;
    size_t next = joined_frame(lines, i, 0, frame);
    if (next == 0) return 0;
    bool placed = frame.line.empty() ? lines[next] == nullptr
                                     : lines[next] != nullptr && source_line_of(lines[next], frame.line);
    if (!placed) return 0;
    std::string proc = kept_name(frame.procedure);
    Scope *scope = unmangle_scope_name(proc.c_str());
    if (scope == nullptr) {
        // A C function: told as such, and no Fortran scope stays current.
        report_stop(frame);
        return next;
    }
    current_scope = scope;
    if (debug != nullptr) std::fprintf(debug, "Scope changed using %s to $T\n", proc.c_str());
    return next;
}

// "NAME: DOMAIN error", the math library's report of an argument outside
// a function's domain.
bool domain_error(const std::string &text)
{
    std::string line = without_newline(text);
    const char tail[] = ": DOMAIN error";
    size_t n = std::strlen(tail);
    if (line.size() <= n || line.compare(line.size() - n, n, tail) != 0) return false;
    for (size_t k = 0; k < line.size() - n; ++k)
        if (!std::isalnum(static_cast<unsigned char>(line[k])) && line[k] != '_') return false;
    return true;
}

} // namespace

void run_output(char **lines)
{
    size_t i = 0;
    while (lines[i] != nullptr) {
        std::string text = lines[i];
        size_t next = i + 1;
        switch (report_line_kind(text)) {
        case REPORT_SIGNAL:
            signal_report(lines, i);
            return;
        case REPORT_BREAKPOINT:
            next = breakpoint_stop(lines, i);
            break;
        case REPORT_WATCHPOINT:
            next = watchpoint_change(lines, i);
            break;
        case REPORT_WATCH_SCOPE:
            next = watchpoint_gone(lines, i);
            break;
        case REPORT_EXITED:
            current_scope = global_scope;
            show(text);
            break;
        case REPORT_INFERIOR_EXITED:
        case REPORT_TERMINATED:
            // The program has ended: no procedure of it is active any
            // more, so its scope must not stay current.
            current_scope = global_scope;
            if (text.find(") exited normally]") != std::string::npos)
                std::fputs("Program exited normally.\n", screen);
            else
                show(text);
            break;
        default: {
            size_t after = stepping() && begins_frame_line(text) ? frame_change(lines, i) : 0;
            if (after != 0) {
                next = after;
            } else if (domain_error(text)) {
                std::fputs("Caught DOMAIN error\n", screen);
            } else {
                show(text);
            }
            break;
        }
        }
        i = next;
    }
}

void report_core_stop(char **lines)
{
    if (lines[0] == nullptr || report_line_kind(lines[0]) != REPORT_STACK_FRAME) {
        std::fputs("Process stopped\n", screen);
        return;
    }
    // The frame after "#0" and its blanks, possibly folded.
    std::string first = lines[0];
    size_t at = first.find_first_not_of(' ', first.find(' '));
    Frame_line frame;
    if (joined_frame(lines, 0, at, frame) == 0) {
        std::fputs("Process stopped\n", screen);
        return;
    }
    Scope *scope = write_stop("Process stopped in", frame);
    if (scope != nullptr) current_scope = scope;
}
