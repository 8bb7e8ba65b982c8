// The fixed-form scanner's stages as they see each other: the statement
// reader, the tokeniser, the token queue, the statement-keyword
// recognition and the token classifier.  The parser sees only
// source_scanners.h; the tests look inside through this header.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/tokens.h"
#include "core/uindex.h"
#include "scanner/keyword_tables.h"
#include "scanner/source_scanners.h"

namespace fixed_form {

// Width of the statement field, max_line_length - 6 (columns 7 to
// max_line_length); set by fixed_scanner_init.
extern int32_t chars_per_line;

// The line of a statement that draws the continuation-count remark
// (its 20th continuation line).
constexpr int32_t CONTINUATION_REMARK_LINE = 21;
// Rows every per-statement store holds: one per line the reader may store,
// which is max_continuations + 1 lines, and the remark's line even when
// the limit is lower than that.
int64_t statement_rows();

// ---- The statement reader --------------------------------------------------

constexpr int INCLUDE_DEPTH = 63;        // files suspended at most
constexpr int32_t LINE_LIMIT = 1049;     // characters of a line that are kept
constexpr int32_t STATUS_END_OF_FILE = -100;
constexpr int32_t STATUS_READ_ERROR = -1;

void fx0_init();
// Gathers the next statement into the caller's stores (rows of
// chars_per_line characters; per row its line, comment count, file and
// tail).  A statement of no rows is the end of a file.
void fixed_read_stmt(char *text, char *label, int32_t *lnum, int32_t *cmts, Stringptr *fnum,
                     int32_t *lines, int32_t *endinp, const char **tail);
// Makes the open stream the current input under the file name: 1; 0 when
// INCLUDE_DEPTH files are suspended, 2 when the file is already being read
// (the stream is closed in both cases).
int fixed_push_include(const char *name, FILE *stream);
int32_t get_next_line();
int openmp_sentinel(int32_t length);
int end_statement_tail(const char *text, const char *tail);
// The statement last gathered was an INCLUDE line: nothing of its file
// was read past it, so the included file can be read next.
bool statement_was_include_line();
// What the tests look at.
const char *line_buffer();
int32_t include_depth();
int32_t current_lineno();

// ---- The tokeniser -----------------------------------------------------------

void fx1_init();
// The next raw token.  Its text goes to `text`, of which `room` bytes may
// be written; `length` receives the whole length even when it does not
// fit.  An error token's text is its message with the terminating NUL,
// which the length counts.
int fixed_get_token1(char *text, int64_t room, int32_t *length, Stringptr *file, int32_t *line,
                     int32_t *column, int32_t *comments);

// ---- The token queue -----------------------------------------------------------

// One raw token waiting in the queue; its text lies in the string buffer.
struct fixed_tokenq_slot {
    Stringptr file;
    int32_t line;
    int64_t text;      // offset in the string buffer
    int32_t length;
    uint16_t comments;
    int16_t column;    // the whole column: a line may be 1049 characters long
    uint16_t code;
};

void fx2_init();
int fixed_look_tokenq();
int fixed_next_tokenq();
int fixed_check_tokenq(int32_t n);
void fixed_set_next_tokenq_type(int code);
void fixed_next_tokenq_value(const char **text, int32_t *length);
void fixed_read_tokenq(token_record *t);
void tokenq_delete(int32_t slot);
void rescan_format();
// The slot n places after the head (reading tokens until it is queued),
// its text, and the ring index of a place.
fixed_tokenq_slot &tokenq_slot(int32_t n);
const char *tokenq_text(const fixed_tokenq_slot &s);
int32_t tokenq_ring_index(int32_t n);
// Sizes and fill, for the tests.
int32_t max_tok_queue();
int64_t string_buffer_size();
int64_t string_buffer_top();
int32_t tokenq_length();

// ---- Statement keywords ----------------------------------------------------------

int is_assignment_stmt(const char *name, int32_t length);
int analyse(token_record &t);

// ---- The classifier -----------------------------------------------------------------

// A state of the classifier and the rule applied to a token in it; the rule
// returns the code handed to the parser.
struct State_rule {
    int32_t state;
    int (*rule)(token_record &t);
};
extern const State_rule general_rules[], declaration_rules[], executable_rules[],
    openmp_rules[];
extern const int n_general_rules, n_declaration_rules, n_executable_rules, n_openmp_rules;
bool has_rule_for_state(int32_t state);

// States from here on first hand on the pending token.
constexpr int32_t PENDING_STATES = 450;

extern int32_t state, nesting;
extern uint16_t this_stmt, last_stmt;
extern int32_t subprogram_nesting, interface_nesting, where_nest, block_nest;
extern int32_t in_data_statement;
// The pending token (the rest of a split word, a piece of a split
// operator) and whether one is pending; its text is kept here.
extern token_record nexttoken;
extern bool nexttoken_pending;
extern char include_filename[SCANNER_TEXT_BUFFER];

// Looking ahead from the head of the queue without taking; nothing past
// the end of the statement is read (TZEOS is given for it).
int peek(int32_t n);
bool peek_spelled(int32_t n, const char *word);
// Whether the token's text is the word, or begins with it.
bool spelled(const token_record &t, const char *word);
bool begins_with(const token_record &t, const char *word);
// The code of the token handed on before the current one.
int previous_code();

// The current token becomes a keyword of the code (its text dropped) and
// the state changes.
int keyword(token_record &t, int code, int32_t next_state);
int to_state(int32_t next_state, int code);
// The word covers `taken` characters of t; the rest becomes the pending
// token (TICONST when it starts with a digit, else TNAME) at the place
// `taken` columns to the right.  t keeps only its first `taken` characters.
void split_rest(token_record &t, int32_t taken);
// A token of no text becomes pending at t's place, `offset` columns right.
void pend(int code, const token_record &t, int32_t offset);
// The head of the queue is taken and becomes pending.
void pend_next();
// The head of the queue is taken and becomes pending without its first
// `skip` characters (it begins that many columns further right).
void pend_next_part(int32_t skip);
// The current token (its text kept) becomes pending.
void pend_token(const token_record &t);
// The head of the queue is taken and dropped.
void drop_next();
// Table look-ups of the current word: the row whose text equals it; the
// row whose text is the longest beginning of it.
const keyword_entry *look_exact(const token_record &t, const keyword_table_ref &table);
const keyword_entry *look_prefix(const token_record &t, const keyword_table_ref &table);
// The parenthesis depth: "(" counts up and ")" down; true when t was one.
bool count_parentheses(const token_record &t);
// The caller's text buffer during a call (the current token's text).
char *text_buffer();

} // namespace fixed_form
