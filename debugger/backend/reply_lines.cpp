// The sorting of reply lines.  gdb 13 on Linux adds noise of its own to a
// run (thread library, fork and address-space notes), dropped like the
// noise gdb has always written.
#include "backend/reply_lines.h"

#include <cctype>
#include <cstring>

namespace {

bool begins(const char *line, const char *prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

bool contains(const char *line, const char *text)
{
    return std::strstr(line, text) != nullptr;
}

const char *const dropped_prefixes[] = {
    "Signal", "[tcsetpgrp", "Num Type", "Cannot access memory at address",
    "[Thread debugging using libthread_db enabled]", "Using host libthread_db library",
    "[Detaching after fork", "[Detaching after vfork",
    "warning: Error disabling address space randomization",
};
const char *const dropped_texts[] = {
    "already hit", "= void", "Warning: the current language", "Current language:",
};
const char *const dropped_warnings[] = {
    "Unable to find dyn", "GDB will be un", "and track expl",
};
const char *const significant_texts[] = {
    ") at ", "Program exited normally.", "The program is not being run.",
    "Program terminated with signal", "Starting program", "Breakpoint", "The program being",
    "0x", "Program received signal", "watchpoint",
};

} // namespace

int dropped_reply_line(const char *line)
{
    for (const char *p : dropped_prefixes)
        if (begins(line, p)) return 1;
    for (const char *t : dropped_texts)
        if (contains(line, t)) return 1;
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
    for (const char *t : significant_texts)
        if (contains(line, t)) return 1;
    if (line[0] == '$') return 1;
    // A frame line, "name (arguments) ...", as gdb writes on entering or
    // leaving a procedure.
    size_t n = std::strlen(line);
    if (std::isalpha(static_cast<unsigned char>(line[0])) && contains(line, " (") && n > 0 &&
        line[n - 1] == '\n')
        return 1;
    return begins(line, "*kelvo*") || begins(line, "Note: breakpoint");
}

int gdb_help_banner_line(const char *line)
{
    return std::strcmp(line, "For help, type \"help\".\n") == 0 ||
           begins(line, "Type \"apropos word\" to search for commands related to \"word\"");
}

int program_end_line(const char *line)
{
    return begins(line, "Program exited") || begins(line, "Program terminated with signal") ||
           (begins(line, "[Inferior ") && contains(line, "exited"));
}
