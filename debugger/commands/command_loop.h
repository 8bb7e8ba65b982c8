// The debugger's start-up and command loop.
#pragma once

#include <cstdio>

// Runs the whole debugger with the command line: the result is the exit
// status.
int kelvo_main(int argc, char **argv);

// The scanner of "@($)" markers: calls `load` with each source path found
// in the stream, in the order they stand, and returns the number found, or
// -1 as soon as `load` returns 0.  A path ends at a NUL, a newline, a
// double quote, ">" or the end of the file.
int scan_markers(FILE *f, int (*load)(const char *path));
// The longest marker path taken; the bytes after it up to the terminator
// are passed over.
constexpr size_t MAX_MARKER_PATH = 4095;
