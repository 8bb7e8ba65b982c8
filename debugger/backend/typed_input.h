// Standard input, shared by the command loop (when commands come from it)
// and by the forwarding of lines typed while the program under debug runs,
// so that neither reads bytes the other has buffered.
#pragma once

#include <string>

enum Typed_input : int {
    TYPED_EOF = 0,      // the end of standard input, nothing left
    TYPED_LINE = 1,     // a line (or a piece of at most max characters)
    TYPED_NOTHING = 2,  // nothing complete is there yet (only without waiting)
    TYPED_INTERRUPTED = 3,  // an interrupt ended the wait (only while they are caught)
};

// Takes the next line, newline included, or a piece of at most `max`
// characters of a longer line; at the end of input the text left without
// a newline.  With `wait` false it returns TYPED_NOTHING rather than block.
int read_typed_line(std::string &line, size_t max, bool wait);
// 1 when a complete line is buffered or standard input has bytes to read.
int typed_input_pending();
// 1 once standard input has ended and nothing of it is left.
int typed_input_ended();

// While a command line is awaited at the prompt, the interrupt and quit
// signals of the terminal (^C, ^\) each end the wait: read_typed_line then
// drops the part of a line typed so far and returns TYPED_INTERRUPTED.
// Outside that wait both are ignored (the reply reader catches them while
// it reads a reply).
void catch_prompt_interrupts();
void ignore_prompt_interrupts();

// The terminal's interrupt and quit signals alike: each calls `handler`,
// and a wait it interrupts ends (no SA_RESTART); or both are ignored.  A
// signal that cannot be handled so is warned of.
void catch_terminal_interrupts(void (*handler)(int));
void ignore_terminal_interrupts();
