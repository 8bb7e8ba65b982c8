// Standard input as the command loop and the input forwarding share it.
//
// One buffer holds what was read from descriptor 0 and not yet taken, so a
// line read ahead by one reader is not lost to the other.  Reads take what
// the descriptor has (a terminal gives one line per read).
#include "backend/typed_input.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

std::string buffered;
bool at_eof = false;

// Reads what descriptor 0 has into the buffer: 1 when bytes came, 0 at the
// end of input or on an error.
int fill()
{
    char buf[4096];
    for (;;) {
        ssize_t n = read(0, buf, sizeof buf);
        if (n > 0) {
            buffered.append(buf, size_t(n));
            return 1;
        }
        if (n < 0 && errno == EINTR) continue;
        at_eof = true;
        return 0;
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
        fill();
    }
}

int typed_input_ended()
{
    return at_eof && buffered.empty() ? 1 : 0;
}
