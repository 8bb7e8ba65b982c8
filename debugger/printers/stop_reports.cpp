// The stop report: gdb's reply to run, rerun, cont, next and step told in
// Fortran terms.
//
// The reply lines arrive from the first significant line on (the program's
// output before it has already been shown as it came).  Each line, or each
// breakpoint report joined from the lines gdb folded it over, is decoded by
// the first rule that claims it: a breakpoint or watchpoint report, a frame
// line of next or step, a signal, the end of the program; anything else is
// shown as gdb (or the program) wrote it.  The procedure the program
// stopped in becomes the current scope: the global scope once the program
// has ended, no scope when the stop names a C function that is no Fortran
// procedure.
#include "printers/stop_reports.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

bool begins(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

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

// The text of a report line after its "=": gdb's value, which may hold
// blanks (a complex or a structure value), without the line's newline.
std::string value_after_equals(const std::string &text)
{
    size_t at = text.find("= ");
    std::string value = at == std::string::npos ? "" : text.substr(at + 2);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
}

// "Breakpoint N, NAME (...) at FILE:LINE": where the program stopped.
void breakpoint_stop(const std::vector<std::string> &words)
{
    size_t at = words.size() > 2 && words[2].compare(0, 2, "0x") == 0 ? 4 : 2;
    if (at >= words.size()) return;
    std::string proc = kept_name(words[at]);
    if (debug != nullptr) {
        std::fprintf(debug, "gdb_proc = %s\n", proc.c_str());
        std::fprintf(debug, "handler is%s nextstep_run\n", stepping() ? "" : " not");
    }
    if (std::isdigit(static_cast<unsigned char>(proc[0])) && stepping()) {
        std::fprintf(screen, "stopped at line %s\n", proc.c_str());
        return;
    }
    for (size_t w = at + 1; w < words.size(); ++w) {
        size_t colon = words[w].rfind(':');
        if (colon == std::string::npos) continue;
        std::string file = words[w].substr(0, colon);
        std::string line = words[w].substr(colon + 1);
        char buffer[QUOTED_NAME_BUFFER];
        std::fprintf(screen, "stopped in %s at line %s in file \"%s\"\n",
                     trans_scope_name(proc.c_str(), buffer), line.c_str(), file.c_str());
        current_scope = unmangle_scope_name(proc.c_str());
        return;
    }
}

// The variable of watchpoint N as the user's request named it ("stop
// SUB`X"), or empty.  The C expression gdb reports would be translated in
// the scope current now, which after a change in another procedure is not
// the scope the variable was named in.
std::string watched_name(uint32_t number)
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

// A text holding "Breakpoint", "Hardware" or "value", read word by word.
// Returns 1 for a watchpoint's change report.
int report_words(const std::string &text)
{
    std::vector<std::string> words = reply_words(text);
    if (words.empty()) return 0;
    const std::string &first = words[0];
    if (first == "Hardware") {
        // "Hardware watchpoint N: EXPRESSION"
        if (words.size() < 4) return 0;
        int number = std::atoi(words[2].c_str());
        std::string watched = watched_name(uint32_t(number));
        char buffer[QUOTED_NAME_BUFFER];
        std::string expression = kept_name(words[3]);
        if (watched.empty()) watched = trans_symbol_name(expression.c_str(), buffer);
        std::fprintf(screen, "[%d] %s changed\n", number, watched.c_str());
        return 1;
    } else if (first == "Breakpoint") {
        breakpoint_stop(words);
    } else if (first == "Old") {
        std::fprintf(screen, "  Old value = %s\n", value_after_equals(text).c_str());
    } else if (first == "New") {
        std::fprintf(screen, "  New value = %s\n", value_after_equals(text).c_str());
    }
    // Any other first word: nothing is shown.
    return 0;
}

// gdb's frame line after a watchpoint's change report, "NAME (...) at
// FILE:LINE" or "ADDRESS in NAME (...) ...": the procedure's C name, or
// empty when the text is no frame line.
std::string watch_frame_procedure(const std::string &text)
{
    std::vector<std::string> words = reply_words(text);
    if (words.empty() || text.find(" (") == std::string::npos) return "";
    if (words[0].compare(0, 2, "0x") == 0) return words.size() > 2 && words[1] == "in" ? words[2] : "";
    return std::isalpha(static_cast<unsigned char>(text[0])) ? words[0] : "";
}

// "Program received signal ...": the line, the procedure of the frame line
// after it made current, and the source line of the fault.
void signal_report(char **lines, size_t i)
{
    show(lines[i]);
    const char *frame = lines[i + 1];
    if (frame == nullptr) return;
    const char *in = std::strstr(frame, "in ");
    const char *name = in != nullptr ? in + 3 : frame;
    size_t length = name[0] == '\0' ? 0 : 1 + std::strcspn(name + 1, " \n");
    std::string proc = kept_name(std::string(name, length));
    current_scope = unmangle_scope_name(proc.c_str());
    for (size_t k = i + 1; lines[k] != nullptr; ++k) {
        const char *at = std::strstr(lines[k], " at ");
        if (at == nullptr || std::strchr(at, ':') == nullptr) continue;
        if (lines[k + 1] != nullptr) show(lines[k + 1]);
        return;
    }
}

// next or step entering or leaving a procedure: gdb's frame line, then the
// lines it folded, up to the one with FILE:LINE.  Returns the index of the
// line after them.
size_t frame_change(char **lines, size_t i, const std::string &text)
{
    size_t blank = text.find(' ');
    if (blank == std::string::npos) {
        semerr("E: Processing nextstep output");
        show(text);
        return i + 1;
    }
    std::string proc = kept_name(text.substr(0, blank));
    current_scope = unmangle_scope_name(proc.c_str());
    if (debug != nullptr) std::fprintf(debug, "Scope changed using %s to $T\n", proc.c_str());
    for (size_t k = i; lines[k] != nullptr; ++k) {
        const char *colon = std::strchr(lines[k], ':');
        for (; colon != nullptr; colon = std::strchr(colon + 1, ':'))
            if (std::isdigit(static_cast<unsigned char>(colon[1]))) return k + 1;
    }
    for (; lines[i] != nullptr; ++i) {}
    return i;
}

// gdb's frame line after next or step ("NAME (ARGUMENTS) at FILE:LINE").
// It is told from the reports before the words those hold are looked for:
// the frame line of a procedure in a directory such as ".../values/" or
// with an argument named like "value_" holds them too, and read as a report
// it would be passed over with the program's scope left behind.
bool step_frame_line(const std::string &text)
{
    if (!stepping() || !std::isalpha(static_cast<unsigned char>(text[0])) || !contains(text, "(")) return false;
    std::vector<std::string> words = reply_words(text);
    const std::string first = words.empty() ? std::string() : words[0];
    if (first == "Breakpoint" || first == "Hardware" || first == "Old" || first == "New") return false;
    // The arguments follow the name ("sub_ (k_=...)"); a text without a
    // blank is taken too, and refused by the frame rule.
    return words.size() == 1 || words[1][0] == '(';
}

} // namespace

void run_output(char **lines)
{
    size_t i = 0;
    // After a watchpoint's change report gdb names the frame the program
    // stopped in; its procedure becomes current, so that names typed next
    // are those of the procedure that changed the variable.
    bool watch_frame = false;
    while (lines[i] != nullptr) {
        if (begins(lines[i], "Program received signal")) {
            signal_report(lines, i);
            return;
        }
        std::string text = lines[i];
        size_t next = i + 1;
        if (begins(lines[i], "Breakpoint")) {
            // gdb folds a long report; the pieces are joined up to the one
            // that holds FILE:LINE.
            while (!contains(text, ":") && lines[next] != nullptr && lines[next][0] != '#') {
                if (!text.empty() && text.back() == '\n') text.pop_back();
                text += lines[next++];
            }
        }
        if (step_frame_line(text)) {
            next = frame_change(lines, i, text);
        } else if (contains(text, "Breakpoint") || contains(text, "Hardware") || contains(text, "value")) {
            if (report_words(text) == 1) watch_frame = true;
        } else if (contains(text, "Program received signal")) {
            size_t comma = text.find(", ");
            std::fprintf(screen, "Signal caught: %s",
                         comma == std::string::npos ? "\n" : text.c_str() + comma + 2);
        } else if (contains(text, "DOMAIN")) {
            std::fputs("Caught DOMAIN error\n", screen);
        } else if (contains(text, "Program exited normally.")) {
            current_scope = global_scope;
            show(text);
        } else if (begins(text.c_str(), "[Inferior ") && contains(text, "exited normally]\n")) {
            current_scope = global_scope;
            std::fputs("Program exited normally.\n", screen);
        } else if (watch_frame && !watch_frame_procedure(text).empty()) {
            watch_frame = false;
            current_scope = unmangle_scope_name(kept_name(watch_frame_procedure(text)).c_str());
            show(text);
        } else {
            // The program has ended otherwise too (an exit code, a fatal
            // signal): no procedure of it is active any more, so its
            // scope must not stay current.
            if ((begins(text.c_str(), "[Inferior ") && contains(text, "exited")) ||
                begins(text.c_str(), "Program terminated with signal"))
                current_scope = global_scope;
            show(text);
        }
        i = next;
    }
}
