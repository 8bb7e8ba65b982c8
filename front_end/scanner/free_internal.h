// The free-form scanner's stages as they see each other: the character
// reader, the tokeniser, the token queue and the statement classifier.
// The parser sees only source_scanners.h; the tests look inside through
// this header.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/tokens.h"
#include "core/uindex.h"
#include "scanner/keyword_tables.h"
#include "scanner/source_scanners.h"

namespace free_form {

// ---- The character reader ------------------------------------------------

// What stands in the look-ahead instead of a character.
enum : int32_t {
    END_OF_FILE = -1,
    MARK_INVALID_CONTINUATION = -2,  // "&" continuing nothing, or a bad continuation line
    MARK_AMPERSAND_TEXT = -4,        // "&" followed by more than blanks or a comment
    MARK_SENTINEL_MISMATCH = -5,     // a continuation line of another OpenMP kind
    MARK_CHARACTER_SENTINEL = -6,    // the same, continuing a character context
};

// OpenMP kinds of a line.
enum : int32_t { OPENMP_NONE = 0, OPENMP_CONDITIONAL = 199, OPENMP_DIRECTIVE = 200 };

// Files that may be open at once besides the main file.
constexpr int INCLUDE_DEPTH = 63;

extern int32_t nextchar, nextline, nextcol, nextcount;
extern Stringptr cur_fileno;
extern int32_t cur_lineno, cur_colno, cur_count;
extern int32_t continuations, openmp_context, openmp_warned, n_comments, include_nesting;
extern bool need_correct, reader_initialised;

void readnext();
int get();
int charget();
int read_line_directive();
int openmp_sentinel(bool blank_in_place);
void check_for_openmp_directive();
int push_include(FILE *file, Stringptr name);
void pop_include();
int init_scan90();
// The character last consumed goes back in front of the look-ahead, at
// its own place.
void give_back(int c);
// Passes over the rest of a comment line, up to its line feed (or the end
// of the file), which stays the look-ahead.
void pass_comment();
// Places a message at the reader's current place, or at a column of it.
void place_message(int32_t column);

// ---- The tokeniser ---------------------------------------------------------

// Characters of a token kept; more are counted in its length only.
constexpr int32_t TOKEN_STORE = 33792;

extern int32_t last_token;
// Reads one raw token into t, whose text is written at `space`, at most
// `room` bytes.
int intoken(token_record *t, char *space, int64_t room);
int decode_namop(const char *text, int32_t *length);

// ---- The token queue -------------------------------------------------------

constexpr int32_t TOKEN_TEXT_LIMIT = 33791;  // characters a queued token keeps
constexpr int32_t TOKEN_QUEUE_LIMIT = 1048576;

void init_scanq();
int look_tokenq();
int next_tokenq();
const char *next_tokenq_value();
int check_tokenq(int32_t n);
void set_next_tokenq_type(int code);
void read_tokenq(token_record *destination);
void tokenq_delete(int32_t index);
void free_rescan_format();
// The record n places after the head, reading tokens until it exists; its
// ring index.
token_record *tokenq_record(int32_t n);
int32_t tokenq_index(int32_t n);
// What the tests look at: queued records, ring capacity, string buffer.
int32_t tokenq_length();
int32_t tokenq_capacity();
int64_t string_buffer_bytes();
int32_t string_buffer_top();

// ---- The statement classifier ----------------------------------------------

// A state of the classifier and the rule applied to a token in it; the
// rule returns the code handed to the parser.
struct State_rule {
    int32_t state;
    int (*rule)(token_record &t);
};
extern const State_rule statement_rules[], declaration_rules[], openmp_rules[],
    executable_rules[];
extern const int n_statement_rules, n_declaration_rules, n_openmp_rules, n_executable_rules;
bool has_rule_for_state(int32_t state);

// States of a pending token (handed on without reading) start here.
constexpr int32_t PENDING_STATES = 900;

extern int32_t state, nesting;
extern uint16_t this_stmt;
extern int32_t block_nesting, where_nesting, select_nesting, in_data_statement;
extern token_record nexttoken;
extern bool nexttoken_then_data;  // the pending TENTER or TEXIT is followed by TDATA
constexpr int INCLUDE_NAME_LIMIT = 5500;
extern char include_filename[INCLUDE_NAME_LIMIT + 1];

// Looking ahead from the head of the queue without taking.
int peek(int32_t n);
const token_record &peek_token(int32_t n);
bool peek_name(int32_t n, const char *word);
// Whether a token is a name (or any token with text) spelled `word`.
bool spelled(const token_record &t, const char *word);
// The text of the last token that had one (the caller's buffer).
const char *text_buffer();

// The current token becomes a keyword of the given code.
int become(token_record &t, int code);
int to_state(int32_t s, int code);
// The head of the queue taken into nexttoken (its text kept), or dropped.
void take_next();
void drop_next();
// nexttoken becomes a token of no text at a place of t, `offset` columns
// to the right.
void pend(int code, const token_record &t, int offset);
// The current word looked up in a table: the row, or null.
const keyword_entry *look_up(const token_record &t, const keyword_table_ref &table);
// A row's code given to t, with its second token pending at `offset`
// columns; the row's action becomes the state when `use_action`.
int row_keyword(token_record &t, const keyword_entry &row, int offset, bool use_action);

// How a state treats the word DOUBLE met in a type table.
enum Double_mode {
    DOUBLE_TAKE_ANY,      // the next token is taken whatever it is; COMPLEX accepted
    DOUBLE_TAKE_NAME,     // only a name is taken; COMPLEX accepted
    DOUBLE_PRECISION_ONLY // only a name is taken; only PRECISION accepted
};
// The word DOUBLE where a type is read: PRECISION (and COMPLEX, as the
// mode allows) after it make the type, and `success_state` follows (-1:
// the state stays); without a name after it the word stays a name and
// `state_without_name` follows (-1: the state stays); another word is
// handed on after it.
int double_rule(token_record &t, Double_mode mode, int32_t success_state,
                int32_t state_without_name);
// The current word looked up in a type table, with the DOUBLE rule: its
// code, or -1 when no row has it.
int type_word(token_record &t, const keyword_table_ref &table, Double_mode mode,
              int32_t success_state, int32_t state_without_name);

int analyse(token_record &t);
int check_for_assignment();
// A name where a statement may begin: assignment, construct name or keyword.
int statement_start_name(token_record &t, bool construct_name_allowed);
// The statement keyword of a name (after a construct name, or where no
// assignment can stand); a word that is none gives "Unrecognised statement"
// after it.
int statement_keyword(token_record &t);
// The type-definition, type-output and declaration forms of TYPE.
int type_special_case(token_record &t);
// Rewrites the type name of an array constructor after "(/" or "[".
void array_constructor_rule();
int marked_double(token_record &t);
constexpr int DOUBLE_MARK = 324;

// Pieces of a split token handed on one per call.
void pend_pieces(const int *codes, const int *offsets, int n, const token_record &at,
                 int32_t resume_state);
int next_piece(token_record &t);

} // namespace free_form
