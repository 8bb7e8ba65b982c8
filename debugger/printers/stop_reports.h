// Reading gdb's reports of stops and frames, shared by the stop report of
// the execution commands, the breakpoint commands and the stack commands.
//
// gdb writes a frame as "#N  [ADDRESS in ]NAME (ARG=VALUE, ...) at
// FILE:LINE" and a stop as "Breakpoint N, [ADDRESS in ]NAME (...) at
// FILE:LINE"; a long one it folds over several lines.  These helpers split
// such texts into words (runs of blanks and newlines separate them) and
// join folded lines, without touching the reply lines themselves.
#pragma once

#include <string>
#include <vector>

// The words of a text, separated by runs of blanks and newlines.
std::vector<std::string> reply_words(const std::string &text);

// The procedure word of a frame text whose words are `words`: word `at`,
// or, when that word is an address ("0x..."), the word two further on
// (after the address and "in").  Empty when there is no such word.
std::string frame_procedure(const std::vector<std::string> &words, size_t at);

// The longest texts kept of a procedure name or a watched expression taken
// from a stop report.
constexpr size_t MAX_REPORTED_NAME = 200;

// Where a core file stopped the program, from gdb's stack listing (its
// first frame, "#0  ..."): "Process stopped in", the procedure, and the
// line and file as every stop is told.  A Fortran procedure's scope
// becomes current; a frame that names none leaves the scope as it was.
void report_core_stop(char **where_lines);
