// The free-form token queue: the classifier's look-ahead over the raw
// tokens of the current statement.
//
// The queue is a ring of token records, its capacity a power of two (64 at
// first, doubled whenever it fills, never shrunk); `qfirst` is the head,
// `qlast` the first free record, and the queue is empty when they are
// equal, so it holds at most capacity - 1 records.  The texts of the queued
// tokens lie in one string buffer in reading order, each followed by a NUL;
// a text is written once, by the tokeniser, and never moved while queued.
// Taking the last queued token empties the buffer, so a text taken earlier
// is valid only until the next token is read.  The buffer holds the
// longest statement the continuation limit allows (264 bytes a line).
//
// The FORMAT rescan re-cuts the items of a FORMAT statement in place: a
// joined text is built over the texts of the tokens it absorbs, which lie
// after it in the buffer.

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "scanner/free_internal.h"

namespace free_form {

namespace {

constexpr int32_t FIRST_CAPACITY = 64;
constexpr int64_t BYTES_PER_LINE = 264;

token_record *queue = nullptr;
int32_t max_tok_queue = FIRST_CAPACITY;
int32_t qfirst = 0;
int32_t qlast = 0;
char *string_buffer = nullptr;
int64_t string_buffer_size = 0;  // the texts of a statement stay below this
int64_t allocated_size = 0;
int64_t string_top = 0;

int32_t ring(int32_t i) { return i & (max_tok_queue - 1); }
int32_t queued() { return ring(qlast - qfirst); }

// The ring is full: twice the records, the queued ones kept in order from
// the head (the part that had wrapped round moves after the rest).
void grow_ring(const token_record &t)
{
    if (max_tok_queue >= TOKEN_QUEUE_LIMIT) {
        set_error_file_line(t.file, t.line, t.column);
        semerr("F: Statement too complicated - more than $I tokens", int32_t(max_tok_queue - 1));
    }
    int32_t old = max_tok_queue;
    queue = static_cast<token_record *>(realloc90(queue, uint64_t(2 * old) * sizeof(token_record)));
    std::memcpy(queue + old, queue, size_t(qfirst) * sizeof(token_record));
    qlast = old + qfirst;
    max_tok_queue = 2 * old;
}

char *writable(const token_record &t) { return const_cast<char *>(t.text); }

// Appends the text of `from` to that of `to`, in place (`from` lies after
// it in the buffer); blanks are dropped when `no_blanks`.
void append_text(token_record &to, const token_record &from, bool no_blanks)
{
    char *p = writable(to);
    int32_t n = to.length;
    for (int32_t k = 0; k < from.length; k++) {
        char c = from.text[k];
        if (no_blanks && (c == ' ' || c == '\t')) continue;
        p[n++] = c;
    }
    p[n] = 0;
    to.length = n;
}

bool text_equals(const token_record &t, const char *word)
{
    return t.length == int32_t(std::strlen(word)) && std::memcmp(t.text, word, size_t(t.length)) == 0;
}

bool joins_item(int code)
{
    return code == TNAME || code == TICONST || code == TRCONST || code == TDCONST ||
           code == TERROP || code == TERRDOT;
}

} // namespace

void init_scanq()
{
    int64_t lines = max_continuations > 0 ? max_continuations : 0;
    int64_t need = lines * BYTES_PER_LINE + 1;
    if (need > allocated_size) {
        std::free(string_buffer);
        string_buffer = static_cast<char *>(malloc90(uint64_t(need) + 1));
        allocated_size = need;
    }
    string_buffer_size = need;
    if (queue == nullptr) {
        queue = static_cast<token_record *>(malloc90(FIRST_CAPACITY * sizeof(token_record)));
        max_tok_queue = FIRST_CAPACITY;
    }
    qfirst = qlast = 0;
    string_top = 0;
}

int look_tokenq()
{
    if (queue == nullptr) init_scanq();
    token_record &t = queue[qlast];
    int code = intoken(&t, string_buffer + string_top, string_buffer_size - string_top);
    t.code = uint16_t(code);
    // An end of statement's length says how it ended; it has no text.
    bool text = code != TZEOS;
    if (text && t.length > TOKEN_TEXT_LIMIT) {
        set_error_file_line(t.file, t.line, t.column);
        display_error_message(MC_ERROR, 4349, t.length, TOKEN_TEXT_LIMIT);
        t.length = TOKEN_TEXT_LIMIT;
    }
    int64_t length = text ? t.length : 0;
    if (string_top + length >= string_buffer_size) {
        set_error_file_line(t.file, t.line, t.column);
        display_error_message(MC_FATAL, 4348, int32_t(string_buffer_size - 1));
    }
    string_top += length;
    string_buffer[string_top++] = 0;
    qlast = ring(qlast + 1);
    if (qlast == qfirst) grow_ring(t);
    return code;
}

int next_tokenq()
{
    if (queued() == 0) look_tokenq();
    return queue[qfirst].code;
}

const char *next_tokenq_value()
{
    if (queued() == 0) look_tokenq();
    return queue[qfirst].text;
}

int check_tokenq(int32_t n)
{
    while (queued() <= n) look_tokenq();
    return queue[ring(qfirst + n)].code;
}

token_record *tokenq_record(int32_t n)
{
    check_tokenq(n);
    return &queue[ring(qfirst + n)];
}

int32_t tokenq_index(int32_t n)
{
    check_tokenq(n);
    return ring(qfirst + n);
}

void set_next_tokenq_type(int code)
{
    if (queued() == 0) look_tokenq();
    queue[qfirst].code = uint16_t(code);
}

void read_tokenq(token_record *destination)
{
    if (queued() == 0) look_tokenq();
    *destination = queue[qfirst];
    qfirst = ring(qfirst + 1);
    if (qfirst == qlast) {
        qfirst = qlast = 0;
        string_top = 0;
    }
}

void tokenq_delete(int32_t index)
{
    int32_t i = ring(index);
    if (ring(i + 1) == qlast) {
        qlast = i;
        return;
    }
    for (int32_t next = ring(i + 1); next != qlast; i = next, next = ring(next + 1))
        queue[i] = queue[next];
    qlast = ring(qlast - 1);
}

void free_rescan_format()
{
    int32_t i = 0;
    for (;;) {
        int code = check_tokenq(i);
        if (code == TZEOS || code == TZEOF || code == TIEOF) return;
        check_tokenq(i + 1);
        token_record *cur = tokenq_record(i);
        token_record *next = tokenq_record(i + 1);
        // A scale factor written with a blank before its P.
        if ((cur->code == TICONST || cur->code == TSCALE) && next->code == TNAME && next->length > 0 &&
            next->text[0] == 'P') {
            cur->code = TSCALE;
            char *p = writable(*cur);
            p[cur->length++] = 'P';
            p[cur->length] = 0;
            next->text++;
            next->length--;
            if (next->length == 0) tokenq_delete(tokenq_index(i + 1));
            next = tokenq_record(i + 1);
            cur = tokenq_record(i);
        }
        if (cur->code == TNAME && text_equals(*cur, "DT") &&
            (next->code == TCCONST || next->code == TLPAREN))
            cur->code = TDT;
        if (cur->code == TDT) {
            if (next->code == TLPAREN) {
                next->code = TDTLPAREN;
            } else if (check_tokenq(i + 2) == TLPAREN) {
                tokenq_record(i + 2)->code = TDTLPAREN;
                cur = tokenq_record(i);
                next = tokenq_record(i + 1);
            }
        }
        switch (cur->code) {
        case TFIELDX:
            cur->code = TFIELD;
            i++;
            continue;
        case TNAME: case TRCONST: case TDCONST: case TFIELD:
            cur->code = TNAME;
            break;
        case TICONST:
            break;
        default:
            i++;
            continue;
        }
        if (joins_item(next->code)) {
            // A repeat count and a name-like item, or the pieces of one
            // item, become one name.
            cur->code = TNAME;
            append_text(*cur, *next, false);
            tokenq_delete(tokenq_index(i + 1));
            continue;
        }
        if ((next->code == TERRNUM || next->code == TERRFLD) && check_tokenq(i + 2) == TICONST) {
            cur = tokenq_record(i);
            next = tokenq_record(i + 1);
            append_text(*cur, *next, true);
            tokenq_delete(tokenq_index(i + 1));
            continue;
        }
        i++;
    }
}

int32_t tokenq_length() { return queued(); }
int32_t tokenq_capacity() { return max_tok_queue; }
int64_t string_buffer_bytes() { return string_buffer_size; }
int32_t string_buffer_top() { return int32_t(string_top); }

} // namespace free_form
