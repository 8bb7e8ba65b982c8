// gdb's own report lines, told by their exact forms.
//
// The program under debug writes to the terminal gdb writes to, so a line
// of its output may hold any word gdb's reports hold.  A line is gdb's
// report only when the whole line has the form gdb 13 writes; a word
// anywhere in a line decides nothing.  The reply reader (which lines start
// a stop report) and the stop-report decoder (what each line of it says)
// both ask here.
#pragma once

#include <string>

// The kinds of line gdb writes when the program stops, starts or ends.
enum Report_line : int {
    REPORT_NONE = 0,        // not one of gdb's report lines
    REPORT_BREAKPOINT,      // "Breakpoint N, " and the start of a frame
    REPORT_WATCHPOINT,      // "Hardware watchpoint N: EXPRESSION"
    REPORT_WATCH_SCOPE,     // "Watchpoint N deleted because the program has left the block in"
    REPORT_SIGNAL,          // "Program received signal SIGNAME, DESCRIPTION."
    REPORT_TERMINATED,      // "Program terminated with signal SIGNAME, DESCRIPTION."
    REPORT_EXITED,          // "Program exited normally."
    REPORT_INFERIOR_EXITED, // "[Inferior N (process P) exited normally]" or "... exited with code C]"
    REPORT_STARTING,        // "Starting program: PATH ARGUMENTS"
    REPORT_FRAME,           // a whole frame line (see read_frame_line)
    REPORT_STACK_FRAME,     // "#N  " and a frame, as in a stack listing
};

// The second line of gdb's report that a watchpoint went out of scope.
extern const char WATCH_SCOPE_SECOND_LINE[];

// The kind of one line (its newline, if any, is no part of the form).
int report_line_kind(const std::string &line);

// The number N of a breakpoint or watchpoint report line, or 0.
unsigned long report_number(const std::string &line);

// The watched expression of "Hardware watchpoint N: EXPRESSION".
std::string watched_expression(const std::string &line);

// The value of "Old value = V" or "New value = V" (`which` "Old" or
// "New"): 1 with the value (newline gone), else 0.
int watch_value_line(const std::string &line, const char *which, std::string &value);

// A frame as gdb writes it:
//   [0xADDRESS in ]NAME (ARGUMENTS)[ at FILE:LINE| from LIBRARY]
// where NAME is a C name (or "??") and ARGUMENTS is empty or begins with
// an argument's name and "=".
struct Frame_line {
    std::string procedure;
    std::string arguments;  // between the parentheses
    std::string file;       // empty when gdb names no source file
    std::string line;       // the line number's digits, empty with no file
    std::string library;    // after "from", empty when none
};

// 1 when the text (one line, or the lines of a folded frame joined) is a
// whole frame line, read into `frame` when that is not null.
int read_frame_line(const std::string &text, Frame_line *frame);

// 1 when the text begins as a frame line does: an optional address and
// "in", a C name, " (" and an empty argument list or an argument's name
// and "=".  gdb may fold the rest of the frame over further lines.
int begins_frame_line(const std::string &text);

// 1 when `line` is gdb's source line for line number `number` of a stop:
// the number and a tab (the source text, or gdb's note that the file is
// not found), or gdb's "Line number N out of range" note.
int source_line_of(const std::string &line, const std::string &number);
