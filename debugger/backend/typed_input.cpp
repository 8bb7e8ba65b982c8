// Standard input as the command loop and the input forwarding share it.
//
// One buffer holds what was read from descriptor 0 and not yet taken, so a
// line read ahead by one reader is not lost to the other.  Reads take what
// the descriptor has (a terminal gives one line per read).
//
// An interrupt at the prompt only sets a flag; the read it interrupts (no
// SA_RESTART) sees the flag and ends the wait, as a shell's line editor
// gives a fresh prompt.
#include "backend/typed_input.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>

#include "diagnostics/diagnostics.h"

namespace {

std::string buffered;
bool at_eof = false;
volatile sig_atomic_t prompt_interrupt = 0;

void on_prompt_interrupt(int) { prompt_interrupt = 1; }

enum Fill : int { FILL_END = 0, FILL_BYTES = 1, FILL_INTERRUPTED = 2 };

// Reads what descriptor 0 has into the buffer.
int fill()
{
    char buf[4096];
    for (;;) {
        if (prompt_interrupt) return FILL_INTERRUPTED;
        ssize_t n = read(0, buf, sizeof buf);
        if (n > 0) {
            buffered.append(buf, size_t(n));
            return FILL_BYTES;
        }
        if (n < 0 && errno == EINTR) continue;
        at_eof = true;
        return FILL_END;
    }
}

bool readable_now()
{
    pollfd p = {0, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

} // namespace

int typed_input_pending()
{
    if (buffered.find('\n') != std::string::npos) return 1;
    return !at_eof && readable_now() ? 1 : 0;
}

int read_typed_line(std::string &line, size_t max, bool wait)
{
    for (;;) {
        size_t nl = buffered.find('\n');
        if (nl != std::string::npos || buffered.size() >= max || (at_eof && !buffered.empty())) {
            size_t take = nl != std::string::npos ? nl + 1 : buffered.size();
            if (take > max) take = max;
            line.assign(buffered, 0, take);
            buffered.erase(0, take);
            return TYPED_LINE;
        }
        if (at_eof) return TYPED_EOF;
        if (!wait && !readable_now()) return TYPED_NOTHING;
        if (fill() == FILL_INTERRUPTED) {
            prompt_interrupt = 0;
            // The line being typed goes, as the terminal's own did.
            buffered.clear();
            return TYPED_INTERRUPTED;
        }
    }
}

int typed_input_ended()
{
    return at_eof && buffered.empty() ? 1 : 0;
}

void catch_terminal_interrupts(void (*handler)(int))
{
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    if (sigaction(SIGINT, &sa, nullptr) != 0) semerr("W: can't catch SIGINT");
    if (sigaction(SIGQUIT, &sa, nullptr) != 0) semerr("W: can't catch SIGQUIT");
}

void ignore_terminal_interrupts()
{
    if (signal(SIGINT, SIG_IGN) == SIG_ERR) semerr("W: can't ignore SIGINT");
    if (signal(SIGQUIT, SIG_IGN) == SIG_ERR) semerr("W: can't ignore SIGQUIT");
}

void catch_prompt_interrupts()
{
    prompt_interrupt = 0;
    catch_terminal_interrupts(on_prompt_interrupt);
}

void ignore_prompt_interrupts()
{
    ignore_terminal_interrupts();
    prompt_interrupt = 0;
}
