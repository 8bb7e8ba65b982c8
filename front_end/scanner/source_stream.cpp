// The source stream both scanners read, with the bytes returned to it, and
// the choice of the source encoding from a byte-order mark.
//
// stdio's ungetc promises one byte of push-back; the scanners return up to
// three (the undone byte-order mark, the undone sentinel of a continuation
// line).  The returned bytes are kept here, beside the stream, and read
// again before the stream's next byte; an INCLUDE saves them with the
// stream it suspends.

#include <cerrno>
#include <cstdio>

#include "diagnostics/diagnostics.h"
#include "scanner/source_scanners.h"

namespace scanner {

FILE *source = nullptr;

namespace {

constexpr int RETURNED_MAX = 4;
int n_returned = 0;
unsigned char returned[RETURNED_MAX];

} // namespace

int source_byte()
{
    if (n_returned > 0) return returned[--n_returned];
    if (source == nullptr) return EOF;
    return getc_unlocked(source);
}

void unread_source_byte(int c)
{
    if (c == EOF) return;
    if (n_returned == RETURNED_MAX) Panic("P: Too many bytes returned to the source file");
    returned[n_returned++] = static_cast<unsigned char>(c);
}

bool source_failed() { return source != nullptr && ferror(source) != 0; }

void clear_source_failure()
{
    if (source != nullptr) clearerr(source);
}

Source_state save_source()
{
    Source_state s{source, n_returned, {}};
    for (int k = 0; k < n_returned; k++) s.returned[k] = returned[k];
    return s;
}

void restore_source(const Source_state &s)
{
    source = s.stream;
    n_returned = s.n_returned;
    for (int k = 0; k < n_returned; k++) returned[k] = s.returned[k];
}

void forget_returned_bytes() { n_returned = 0; }

void check_encoding()
{
    static const int mark[3] = {0xEF, 0xBB, 0xBF};
    input_file_bom = 0;
    if (encoding_option != 0 && encoding_option != 2) return;
    int got[3];
    int n = 0;
    while (n < 3) {
        int c = source_byte();
        if (c == EOF) break;
        got[n++] = c;
        if (c != mark[n - 1]) break;
    }
    if (n == 3 && got[2] == mark[2]) {
        input_file_bom = 1;
        encoding_option = 2;
        return;
    }
    for (int k = n - 1; k >= 0; k--) unread_source_byte(got[k]);
    if (encoding_option == 0) encoding_option = language_option == 1 ? 1 : 3;
}

} // namespace scanner
