// Standard input, shared by the command loop (when commands come from it)
// and by the forwarding of lines typed while the program under debug runs,
// so that neither reads bytes the other has buffered.
#pragma once

#include <string>

enum Typed_input : int {
    TYPED_EOF = 0,      // the end of standard input, nothing left
    TYPED_LINE = 1,     // a line (or a piece of at most max characters)
    TYPED_NOTHING = 2,  // nothing complete is there yet (only without waiting)
};

// Takes the next line, newline included, or a piece of at most `max`
// characters of a longer line; at the end of input the text left without
// a newline.  With `wait` false it returns TYPED_NOTHING rather than block.
int read_typed_line(std::string &line, size_t max, bool wait);
// 1 when a complete line is buffered or standard input has bytes to read.
int typed_input_pending();
// 1 once standard input has ended and nothing of it is left.
int typed_input_ended();
