// The fixed-form token queue: the look-ahead between the tokeniser and the
// classifiers, and the FORMAT rescan.
//
// `queue` is a ring of `max_tok_queue` slots from `qfirst` (the next token
// to be taken) to `qlast` (the next free slot); the texts of the queued
// tokens lie one after another, in reading order and without NULs, in
// `string_buffer` up to `string_top`.  The texts of consecutive tokens are
// therefore adjacent, which the FORMAT rescan relies on when it joins
// tokens.  Taking the end of a statement when it leaves the queue empty
// starts the buffer and the ring again from 0; the classifiers never look
// past the end of a statement, so this happens at every statement's end.
//
// Both stores are sized once for the longest statement: the statement
// stores' rows of chars_per_line characters, each character at most one
// token, with the label's digits and the longest error text besides, and
// never less than the sizes a statement of max_continuations continuation
// lines of 132 and 66 characters would want.  The tokeniser is given the
// free part of the buffer as its bound, so a statement too long for it is
// refused before anything is written past its end.

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/alloc.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "scanner/fixed_internal.h"

namespace fixed_form {

namespace {

constexpr int32_t TOKEN_TEXT_LIMIT = 33792;  // a token text this long is refused
constexpr int32_t LABEL_DIGITS = 5;
// The longest error text of the tokeniser, with its NUL.
constexpr int32_t LONGEST_ERROR_TEXT = 64;

int32_t queue_slots = 0;
int64_t buffer_size = 0;
fixed_tokenq_slot *queue = nullptr;
char *string_buffer = nullptr;
int32_t qfirst = 0;
int32_t qlast = 0;
int64_t string_top = 0;

int32_t queued() { return (qlast - qfirst + queue_slots) % queue_slots; }

int32_t advance(int32_t slot) { return slot + 1 == queue_slots ? 0 : slot + 1; }

// Text bytes a token holds: an end of statement's length tells how the
// statement ended and is no text.
int32_t text_bytes(const fixed_tokenq_slot &s) { return s.code == TZEOS ? 0 : s.length; }

void statement_too_long(const fixed_tokenq_slot &s)
{
    set_error_file_line(s.file, s.line, s.column + 1);
    int64_t limit = buffer_size - 1;
    display_error_message(MC_FATAL, 4348, int32_t(limit > INT32_MAX ? INT32_MAX : limit));
}

void token_too_long(const fixed_tokenq_slot &s, int32_t length)
{
    set_error_file_line(s.file, s.line, s.column + 1);
    display_error_message(MC_FATAL, 4349, length, TOKEN_TEXT_LIMIT - 1);
}

} // namespace

int32_t max_tok_queue() { return queue_slots; }
int64_t string_buffer_size() { return buffer_size; }
int64_t string_buffer_top() { return string_top; }
int32_t tokenq_length() { return queue_slots == 0 ? 0 : queued(); }

void fx2_init()
{
    int64_t statement_chars = statement_rows() * chars_per_line;
    int64_t slots = int64_t(max_continuations) * 66 + 2;
    if (statement_chars + 2 > slots) slots = statement_chars + 2;
    int64_t bytes = int64_t(max_continuations) * 132;
    if (statement_chars + LABEL_DIGITS + LONGEST_ERROR_TEXT > bytes)
        bytes = statement_chars + LABEL_DIGITS + LONGEST_ERROR_TEXT;
    fx1_init();
    if (slots != queue_slots) {
        std::free(queue);
        queue = static_cast<fixed_tokenq_slot *>(malloc90(uint64_t(slots) * sizeof(fixed_tokenq_slot)));
        queue_slots = int32_t(slots);
    }
    if (bytes != buffer_size) {
        std::free(string_buffer);
        string_buffer = static_cast<char *>(malloc90(uint64_t(bytes)));
        buffer_size = bytes;
    }
    qfirst = qlast = 0;
    string_top = 0;
}

int fixed_look_tokenq()
{
    fixed_tokenq_slot &s = queue[qlast];
    int32_t length = 0, line = 0, column = 0, comments = 0;
    Stringptr file = 0;
    int code = fixed_get_token1(string_buffer + string_top, buffer_size - string_top, &length, &file, &line,
                                &column, &comments);
    s.file = file;
    s.line = line;
    s.text = string_top;
    s.length = length;
    s.comments = uint16_t(comments > UINT16_MAX ? UINT16_MAX : comments);
    s.column = int16_t(column);
    s.code = uint16_t(code);
    int32_t bytes = text_bytes(s);
    if (bytes >= TOKEN_TEXT_LIMIT) token_too_long(s, bytes);
    if (string_top + bytes >= buffer_size) statement_too_long(s);
    string_top += bytes;
    qlast = advance(qlast);
    if (qlast == qfirst) statement_too_long(s);
    return code;
}

int fixed_next_tokenq()
{
    if (qfirst == qlast) fixed_look_tokenq();
    return queue[qfirst].code;
}

int fixed_check_tokenq(int32_t n)
{
    while (queued() <= n) fixed_look_tokenq();
    return queue[(qfirst + n) % queue_slots].code;
}

int32_t tokenq_ring_index(int32_t n)
{
    fixed_check_tokenq(n);
    return (qfirst + n) % queue_slots;
}

fixed_tokenq_slot &tokenq_slot(int32_t n) { return queue[tokenq_ring_index(n)]; }

const char *tokenq_text(const fixed_tokenq_slot &s) { return string_buffer + s.text; }

void fixed_set_next_tokenq_type(int code)
{
    fixed_next_tokenq();
    queue[qfirst].code = uint16_t(code);
}

void fixed_next_tokenq_value(const char **text, int32_t *length)
{
    fixed_next_tokenq();
    *text = string_buffer + queue[qfirst].text;
    *length = queue[qfirst].length;
}

void fixed_read_tokenq(token_record *t)
{
    fixed_next_tokenq();
    const fixed_tokenq_slot &s = queue[qfirst];
    t->text = string_buffer + s.text;
    t->length = s.length;
    t->line = s.line;
    t->file = s.file;
    t->column = s.column;
    t->comments = s.comments;
    t->code = s.code;
    qfirst = advance(qfirst);
    if (qfirst == qlast && s.code == TZEOS) qfirst = qlast = 0, string_top = 0;
}

void tokenq_delete(int32_t slot)
{
    if (queued() == 0) Panic("P: tokenq_delete: the token queue is empty");
    for (int32_t k = slot; advance(k) != qlast; k = advance(k)) queue[k] = queue[advance(k)];
    qlast = qlast == 0 ? queue_slots - 1 : qlast - 1;
}

namespace {

bool one_of(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (code == c) return true;
    return false;
}

} // namespace

// The items of a FORMAT statement, re-cut: a count and P make a scale
// factor, DT before a type name or "(" is the derived-type descriptor and
// the "(" after it its own, and the pieces of an edit descriptor that the
// tokeniser cut as names and numbers (E12 .4, 1 I5) are joined into one
// field.  The statement is read to its end first; the tokens are then
// re-cut in one pass, the joined and emptied ones dropped as the rest move
// up behind them (a statement of many fields costs no more than one of
// few).
void rescan_format()
{
    for (int32_t k = 0; fixed_check_tokenq(k) != TZEOS; k++) {
    }
    auto at = [](int32_t position) -> fixed_tokenq_slot & { return queue[(qfirst + position) % queue_slots]; };
    int32_t w = 0;  // the token being re-cut
    int32_t r = 1;  // its successor
    while (at(w).code != TZEOS) {
        fixed_tokenq_slot &token = at(w);
        fixed_tokenq_slot *next = &at(r);
        if (one_of(token.code, {TICONST, TSCALE}) && next->code == TNAME && next->length > 0 &&
            tokenq_text(*next)[0] == 'P') {
            token.code = TSCALE;
            token.length++;
            next->text++;
            next->length--;
            next->column++;
            if (next->length == 0) next = &at(++r);
        }
        // DT keeps its text, as the tokeniser's 10DT does.
        if (token.code == TNAME && token.length == 2 && std::memcmp(tokenq_text(token), "DT", 2) == 0 &&
            one_of(next->code, {TCCONST, TLPAREN}))
            token.code = TDT;
        if (token.code == TDT) {
            if (next->code == TLPAREN) next->code = TDTLPAREN;
            else if (next->code != TZEOS && at(r + 1).code == TLPAREN) at(r + 1).code = TDTLPAREN;
        }
        int before = token.code;
        if (one_of(before, {TNAME, TRCONST, TDCONST, TFIELD, TFIELDX})) token.code = TFIELD;
        if (one_of(before, {TICONST, TNAME, TRCONST, TDCONST, TFIELD})) {
            while (one_of(next->code, {TNAME, TICONST, TRCONST, TDCONST})) {
                // The texts of consecutive tokens are adjacent.
                token.code = TFIELD;
                token.length += next->length;
                next = &at(++r);
            }
            if (token.length >= TOKEN_TEXT_LIMIT) token_too_long(token, token.length);
        }
        w++;
        if (w != r) at(w) = at(r);
        r++;
    }
    qlast = (qfirst + w + 1) % queue_slots;
}

} // namespace fixed_form
