// The sorting of reply lines.  gdb 13 on Linux adds noise of its own to a
// run (thread library, fork and address-space notes), dropped like the
// noise gdb has always written.
//
// The program under debug writes to the same terminal, so every rule is a
// form of a whole line that gdb writes, read from the line's start: a line
// of the program's that holds the same words somewhere is the program's,
// neither dropped nor taken for the start of a stop report.
#include "backend/reply_lines.h"

#include <cctype>
#include <cstring>
#include <string>

#include "backend/report_lines.h"

namespace {

bool begins(const char *line, const char *prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

bool contains(const char *line, const char *text)
{
    return std::strstr(line, text) != nullptr;
}

// Lines that start with these texts are gdb's notes.
const char *const dropped_prefixes[] = {
    "Signal        Stop\tPrint\tPass to program\tDescription", "[tcsetpgrp", "Num Type",
    "Cannot access memory at address",
    "[Thread debugging using libthread_db enabled]", "Using host libthread_db library",
    "[Detaching after fork", "[Detaching after vfork",
    "warning: Error disabling address space randomization",
    // The hit count under a breakpoint of gdb's listing.
    "\tbreakpoint already hit ",
    "Warning: the current language does not match this frame.", "Current language:",
};
// gdb's warnings that it cannot follow the dynamic linker.
const char *const dropped_warnings[] = {
    "Unable to find dyn", "GDB will be un", "and track expl",
};

// "$N = void": the value of a call that returns none.
bool void_value(const char *line)
{
    if (line[0] != '$' || !std::isdigit(static_cast<unsigned char>(line[1]))) return false;
    const char *p = line + 1;
    while (std::isdigit(static_cast<unsigned char>(*p))) p++;
    return std::strcmp(p, " = void\n") == 0 || std::strcmp(p, " = void") == 0;
}

// "$N = ...": a value gdb keeps in its history.
bool history_value(const char *line)
{
    if (line[0] != '$' || !std::isdigit(static_cast<unsigned char>(line[1]))) return false;
    const char *p = line + 1;
    while (std::isdigit(static_cast<unsigned char>(*p))) p++;
    return begins(p, " = ");
}

bool line_is(const char *line, const char *text)
{
    size_t n = std::strlen(text);
    return std::strncmp(line, text, n) == 0 && (line[n] == '\0' || std::strcmp(line + n, "\n") == 0);
}

} // namespace

int dropped_reply_line(const char *line)
{
    for (const char *p : dropped_prefixes)
        if (begins(line, p)) return 1;
    if (void_value(line)) return 1;
    if (begins(line, "warning:"))
        for (const char *t : dropped_warnings)
            if (contains(line, t)) return 1;
    return 0;
}

int memory_error_line(const char *line)
{
    return begins(line, "Cannot access memory at address");
}

int significant_reply_line(const char *line)
{
    switch (report_line_kind(line)) {
    case REPORT_BREAKPOINT:
    case REPORT_WATCHPOINT:
    case REPORT_WATCH_SCOPE:
    case REPORT_SIGNAL:
    case REPORT_TERMINATED:
    case REPORT_EXITED:
    case REPORT_STARTING:
    case REPORT_FRAME:
    case REPORT_STACK_FRAME:
        return 1;
    default:
        break;
    }
    // The start of a frame line that gdb folds over further lines.
    if (begins_frame_line(line)) return 1;
    return line_is(line, "The program is not being run.") || begins(line, "The program being debugged ") ||
           history_value(line) || begins(line, "*kelvo*") || begins(line, "Note: breakpoint");
}

int gdb_help_banner_line(const char *line)
{
    return std::strcmp(line, "For help, type \"help\".\n") == 0 ||
           begins(line, "Type \"apropos word\" to search for commands related to \"word\"");
}

int program_end_line(const char *line)
{
    int kind = report_line_kind(line);
    return kind == REPORT_EXITED || kind == REPORT_TERMINATED || kind == REPORT_INFERIOR_EXITED;
}
