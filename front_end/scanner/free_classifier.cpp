// The free-form statement classifier: `read_token`, the scanner's interface
// to the parser.  Fortran has no reserved words, so a word is a keyword
// only by its context; the classifier is a state machine over the tokens
// of a statement, which peeks ahead in the token queue where a decision
// needs it, splits run-together keywords and combined punctuation, and
// hands on a pending token (the second word of a pair, a word read ahead
// and given back, a piece of a split token) on the following call.
//
// States below 900 are rules applied to the token read; states of 900 and
// above first hand on the pending token `nexttoken`.  The rules live in
// four tables (statement start and pending tokens here; declarations,
// OpenMP directives and executable statements in the files of those
// names), gathered into one array indexed by state on first use.  A state
// without a rule gives the error token "Token read routine in invalid
// state".
//
// This file holds the mechanism, the statement start, the statement-
// keyword recogniser `analyse` with its special cases, the assignment test
// and the INCLUDE line.

#include <cstdarg>
#include <cstring>

#include "core/string_table.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include <iterator>

#include "scanner/free_internal.h"

namespace free_form {

int32_t state = 0;
int32_t nesting = 0;
uint16_t this_stmt = 0;
int32_t block_nesting = 0;
int32_t where_nesting = 0;
int32_t select_nesting = 0;
int32_t in_data_statement = 0;
token_record nexttoken{};
bool nexttoken_then_data = false;
char include_filename[INCLUDE_NAME_LIMIT + 1];

namespace {

// After TZEOF has been handed on.
constexpr int32_t AFTER_END_OF_SOURCE = -1;
constexpr int32_t LAST_STATE = 922;

// Entries of the lexical-error phrase table.
enum { LEX_RECURSIVE = 12, LEX_TOO_DEEP = 13, LEX_CANNOT_OPEN = 14, LEX_BAD_INCLUDE = 15,
       LEX_UNRECOGNISED = 16 };

char *out_buffer = nullptr;  // the caller's text buffer during a call
char nexttoken_text[TOKEN_STORE + 1];
bool keyword_found = false;  // analyse found the word in the table

// Pieces of a split token still to be handed on.
struct Piece {
    int code;
    int offset;  // columns right of the split token
};
Piece pieces[4];
int n_pieces = 0;
int piece_at = 0;
token_record piece_place{};
int32_t piece_resume = 0;

using Rule = int (*)(token_record &);
Rule rules[LAST_STATE + 1];
bool rules_built = false;

void build_rules()
{
    const State_rule *tables[] = {statement_rules, declaration_rules, openmp_rules, executable_rules};
    const int sizes[] = {n_statement_rules, n_declaration_rules, n_openmp_rules, n_executable_rules};
    for (int k = 0; k < 4; k++) {
        for (int j = 0; j < sizes[k]; j++) {
            int32_t s = tables[k][j].state;
            if (s < 0 || s > LAST_STATE || rules[s] != nullptr)
                Panic("P: Classifier state $I has no single rule", s);
            rules[s] = tables[k][j].rule;
        }
    }
    rules_built = true;
}

// The text of a token with one goes into the caller's buffer.
void deliver(token_record &t)
{
    if (t.code != TZEOS && t.length > 0 && t.text != out_buffer) {
        int32_t n = t.length < SCANNER_TEXT_BUFFER - 1 ? t.length : SCANNER_TEXT_BUFFER - 1;
        std::memmove(out_buffer, t.text, size_t(n));
        out_buffer[n] = 0;
    }
    t.text = out_buffer;
}

// An error token of the classifier: its message in the caller's buffer.
int classifier_error(token_record &t, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(out_buffer, SCANNER_TEXT_BUFFER, format, ap);
    va_end(ap);
    if (n < 0) n = 0;
    if (n > SCANNER_TEXT_BUFFER - 1) n = SCANNER_TEXT_BUFFER - 1;
    t.text = out_buffer;
    t.length = n;
    return TERROR;
}

int apply_rule(token_record &t)
{
    if (!rules_built) build_rules();
    if (state >= 0 && state <= LAST_STATE && rules[state] != nullptr) return rules[state](t);
    classifier_error(t, "Token read routine in invalid state");
    t.line = 0;
    t.column = 0;
    t.comments = 0;
    return TERROR;
}

// ---- INCLUDE ---------------------------------------------------------------

// The INCLUDE line's end of statement: the file is opened and read next;
// on failure an error token comes first and the end of statement after it.
int include_line(token_record &t)
{
    char path[INCLUDE_NAME_LIMIT + scanner::INCLUDE_PATH_LIMIT + 2];
    char failure[256] = "";
    // The name shown in a message is cut to 5,000 characters.
    char shown[5001];
    size_t shown_length = strnlen(include_filename, sizeof shown - 1);
    std::memcpy(shown, include_filename, shown_length);
    shown[shown_length] = 0;
    FILE *f = scanner::open_include_file(include_filename, path, sizeof path, failure, sizeof failure);
    int result = 0;
    if (f != nullptr) {
        result = push_include(f, mkstring(path));
        if (result == 1) {
            state = 0;
            return TZEOS;
        }
    }
    nexttoken = t;
    state = 908;
    if (f == nullptr) return classifier_error(t, lexer_error_message[LEX_CANNOT_OPEN], shown, failure);
    if (result == 2) return classifier_error(t, lexer_error_message[LEX_RECURSIVE], shown);
    return classifier_error(t, lexer_error_message[LEX_TOO_DEEP], shown);
}

int end_of_statement(token_record &t)
{
    if (state == 142) return include_line(t);
    if (state == 412 && nesting == 0) where_nesting++;
    state = 0;
    // A depth counted in one statement never carries into the next.
    nesting = 0;
    return TZEOS;
}

// ---- Statement start --------------------------------------------------------

int statement_keyword_of(token_record &t)
{
    int code = analyse(t);
    this_stmt = uint16_t(code);
    if (!keyword_found) {
        pend(TERROR, t, 0);
        state = 909;
        return TNAME;
    }
    if (code == TUSE && peek(0) == TCOMMA) state = 234;
    return code;
}

int after_label(token_record &t)
{
    if (t.code == TOMPDIR) return to_state(42, TOMPDIR);
    if (t.code == TNAME) return statement_start_name(t, true);
    return t.code;
}

int rule_statement_start(token_record &t)
{
    in_data_statement = 0;
    if (t.code == TICONST) return to_state(1, TLABEL);
    return after_label(t);
}

int rule_after_label(token_record &t) { return after_label(t); }

// ---- Pending tokens ---------------------------------------------------------

int pending_word(token_record &t)
{
    state = t.code == TZEOS ? 0 : 2;
    return t.code;
}

int pending_bad_include(token_record &t)
{
    state = 2;
    return classifier_error(t, "%s", lexer_error_message[LEX_BAD_INCLUDE]);
}

int pending_end_of_statement(token_record &t)
{
    state = 0;
    return t.code;
}

int pending_unrecognised(token_record &t)
{
    state = 2;
    return classifier_error(t, "%s", lexer_error_message[LEX_UNRECOGNISED]);
}

// The second word of SELECTCASE or SELECTTYPE: a SELECT construct opens.
int pending_select(token_record &t)
{
    select_nesting++;
    state = 33;
    return t.code;
}

// ---- analyse's special cases --------------------------------------------------

// The word is no keyword after all: its text is handed on.
int plain_name(token_record &t, int32_t length, int32_t next_state)
{
    t.length = length;
    state = next_state;
    return TNAME;
}

// The result is `first`; the taken word follows it as `second`, a code of
// no text.
int with_pending(int first, int second)
{
    nexttoken.code = uint16_t(second);
    nexttoken.length = 0;
    state = 900;
    return first;
}

int special_case(int action, token_record &t, int32_t length)
{
    switch (action) {
    case -12:  // MODULE: a procedure prefix, or a module
        if (peek(0) == TNAME && !peek_name(0, "PROCEDURE") && peek(1) != TZEOS) return to_state(24, TMODULEX);
        return to_state(25, TMODULE);
    case -11:  // ERROR STOP
        if (peek(0) != TNAME) return plain_name(t, length, 2);
        take_next();
        if (spelled(nexttoken, "STOP")) return to_state(15, TERRORSTOP);
        return plain_name(t, length, 900);
    case -9:  // ELSEWHERE, masked or not
        if (peek(0) == TLPAREN) return to_state(240, TELSEWHERE_MASKED);
        return to_state(5, TELSEWHERE);
    case -8:
        return type_special_case(t);
    case -7:  // DOUBLE PRECISION, DOUBLE COMPLEX
        if (peek(0) != TNAME) return plain_name(t, length, 2);
        take_next();
        if (spelled(nexttoken, "PRECISION")) return to_state(183, TDOUBLE);
        if (spelled(nexttoken, "COMPLEX")) return to_state(183, TDOUBLECOMPLEX);
        return plain_name(t, length, 900);
    case -6:  // GO TO
        if (peek(0) != TNAME) return plain_name(t, length, 2);
        take_next();
        if (spelled(nexttoken, "TO")) return to_state(9, TGOTO);
        return plain_name(t, length, 900);
    case -5:  // SELECT CASE, RANK, TYPE
        state = 2;
        if (peek(0) != TNAME) return plain_name(t, length, 2);
        select_nesting++;
        take_next();
        if (spelled(nexttoken, "CASE")) return with_pending(TSELECT, TCASE);
        if (spelled(nexttoken, "RANK")) return with_pending(TSELECT, TRANK);
        if (spelled(nexttoken, "TYPE")) return with_pending(TSELECT, TTYPE);
        return plain_name(t, length, 900);
    case -4:  // ELSE, ELSE IF, ELSE WHERE
        if (peek(0) != TNAME) return to_state(2, TELSE);
        if (peek(1) != TLPAREN) {
            if (where_nesting == 0) return to_state(5, TELSE);
            take_next();
            if (spelled(nexttoken, "WHERE")) return to_state(5, TELSEWHERE2);
            nexttoken.code = TCNAME;
            return to_state(900, TELSE);
        }
        take_next();
        if (spelled(nexttoken, "IF")) return to_state(6, TELSEIF);
        if (spelled(nexttoken, "WHERE")) return to_state(240, TELSEWHERE2_MASKED);
        return plain_name(t, length, 900);
    case -3:  // BLOCK, BLOCK DATA
        if (peek(0) == TZEOS) {
            block_nesting++;
            return to_state(2, TBLOCK);
        }
        if (peek(0) != TNAME) return plain_name(t, length, 2);
        take_next();
        if (spelled(nexttoken, "DATA")) {
            block_nesting = 0;
            return to_state(2, TBLOCKDATA);
        }
        return plain_name(t, length, 900);
    case -2:  // ENDBLOCK
        if (block_nesting > 0) {
            block_nesting--;
            return to_state(5, TENDBLOCK);
        }
        if (peek_name(0, "DATA")) {
            take_next();
            return with_pending(TEND, TBLOCKDATA);
        }
        return plain_name(t, length, 2);
    case -1:
        break;
    default:
        return t.code;
    }
    // END and the word after it.
    if (peek(0) == TZEOS) return to_state(2, TEND);
    if (peek(0) != TNAME) return plain_name(t, length, 2);
    take_next();
    const keyword_entry *row = look_up(nexttoken, end_followers);
    if (row == nullptr) return plain_name(t, length, 900);
    if (row->action == -1) {  // END BLOCK, END BLOCK DATA
        if (block_nesting > 0) {
            block_nesting--;
            return to_state(5, TENDBLOCK);
        }
        if (peek_name(0, "DATA")) {
            drop_next();
            return with_pending(TEND, TBLOCKDATA);
        }
        return to_state(peek(0) == TNAME ? 5 : 2, TENDBLOCK);
    }
    if (row->action == -10) {  // END WHERE
        where_nesting--;
        return to_state(5, TENDWHERE);
    }
    bool then_data = false;
    int second = keyword_second(*row, &then_data);
    if (second != 0) return with_pending(TEND, second);
    if (row->action == 34) select_nesting--;
    return to_state(row->action, keyword_first(*row));
}

} // namespace

// ---- Shared helpers of the state files ----------------------------------------

int peek(int32_t n) { return check_tokenq(n); }
const token_record &peek_token(int32_t n) { return *tokenq_record(n); }

bool spelled(const token_record &t, const char *word)
{
    if (t.code == TZEOS || t.length <= 0) return false;
    size_t n = std::strlen(word);
    return size_t(t.length) == n && std::memcmp(t.text, word, n) == 0;
}

bool peek_name(int32_t n, const char *word)
{
    if (peek(n) != TNAME) return false;
    return spelled(peek_token(n), word);
}

const char *text_buffer() { return out_buffer; }

int become(token_record &t, int code)
{
    t.length = 0;
    return code;
}

int to_state(int32_t s, int code)
{
    state = s;
    return code;
}

void take_next()
{
    read_tokenq(&nexttoken);
    nexttoken_then_data = false;
    if (nexttoken.code != TZEOS && nexttoken.length > 0) {
        int32_t n = nexttoken.length < TOKEN_STORE ? nexttoken.length : TOKEN_STORE;
        std::memcpy(nexttoken_text, nexttoken.text, size_t(n));
        nexttoken_text[n] = 0;
    } else {
        nexttoken_text[0] = 0;
    }
    nexttoken.text = nexttoken_text;
}

void drop_next()
{
    token_record dropped;
    read_tokenq(&dropped);
}

void pend(int code, const token_record &t, int offset)
{
    nexttoken = t;
    nexttoken.text = nexttoken_text;
    nexttoken_text[0] = 0;
    nexttoken.length = 0;
    nexttoken.comments = 0;
    int column = t.column + offset;
    nexttoken.column = int16_t(column > INT16_MAX ? INT16_MAX : column);
    nexttoken.code = uint16_t(code);
    nexttoken_then_data = false;
}

const keyword_entry *look_up(const token_record &t, const keyword_table_ref &table)
{
    if (t.code != TNAME || t.length <= 0 || t.length > TOKEN_TEXT_LIMIT) return nullptr;
    if (std::memchr(t.text, 0, size_t(t.length)) != nullptr) return nullptr;
    char word[64];
    if (t.length >= int32_t(sizeof word)) return nullptr;  // longer than any keyword
    std::memcpy(word, t.text, size_t(t.length));
    word[t.length] = 0;
    return find_keyword(table, word);
}

int row_keyword(token_record &t, const keyword_entry &row, int offset, bool use_action)
{
    bool then_data = false;
    int second = keyword_second(row, &then_data);
    int first = keyword_first(row);
    if (use_action) state = row.action;
    if (second != 0) {
        pend(second, t, offset);
        nexttoken_then_data = then_data;
    }
    t.length = 0;
    return first;
}

void pend_pieces(const int *codes, const int *offsets, int n, const token_record &at,
                 int32_t resume_state)
{
    n_pieces = n < 4 ? n : 4;
    for (int k = 0; k < n_pieces; k++) pieces[k] = {codes[k], offsets[k]};
    piece_place = at;
    piece_resume = resume_state;
    piece_at = 1;
    pend(pieces[0].code, piece_place, pieces[0].offset);
}

int next_piece(token_record &t)
{
    if (piece_at < n_pieces) {
        pend(pieces[piece_at].code, piece_place, pieces[piece_at].offset);
        piece_at++;
    } else {
        state = piece_resume;
    }
    return t.code;
}

bool has_rule_for_state(int32_t s)
{
    if (!rules_built) build_rules();
    return s >= 0 && s <= LAST_STATE && rules[s] != nullptr;
}

int analyse(token_record &t)
{
    const keyword_entry *row = look_up(t, keyword_table);
    keyword_found = row != nullptr;
    if (row == nullptr) return TNAME;
    int32_t length = t.length;
    if (row->action >= 0) state = row->action;
    if (row->action == 34) select_nesting--;  // ENDSELECT closes a SELECT construct
    t.length = 0;
    bool then_data = false;
    pend(keyword_second(*row, &then_data), t, 0);
    nexttoken_then_data = then_data;
    if (keyword_first(*row) == TFORMAT) free_rescan_format();
    if (row->action < 0) return special_case(row->action, t, length);
    return keyword_first(*row);
}

int check_for_assignment()
{
    int32_t k = 0;
    int groups = 0;
    for (;;) {
        // After a name.
        int c = peek(k++);
        if (c == TPERCENT) {
            if (peek(k++) != TNAME) return -2;
            groups = 0;
            continue;
        }
        if (c == TEQUAL || c == TARROW) return -1;
        if (c != TLPAREN && c != TLBRACKET && c != TLBRACKET2) return 0;
        for (;;) {
            // A parenthesised group, to its close.
            groups++;
            int depth = 1;
            while (depth > 0) {
                c = peek(k++);
                if (c == TLPAREN || c == TLBRACKET || c == TLBRACKET2) depth++;
                else if (c == TRPAREN || c == TRBRACKET || c == TRBRACKET2) depth--;
                else if (c == TZEOS || c == TZEOF || c == TIEOF) return -4;
            }
            c = peek(k++);
            if (c == TLPAREN || c == TLBRACKET2) {
                if (groups == 2) return -3;
                continue;
            }
            if (c == TPERCENT) break;
            if (c == TEQUAL || c == TARROW) return -1;
            return 0;
        }
        if (peek(k++) != TNAME) return -2;
        groups = 0;
    }
}

int statement_keyword(token_record &t) { return statement_keyword_of(t); }

int statement_start_name(token_record &t, bool construct_name_allowed)
{
    if (check_for_assignment() != 0) return to_state(2, TNAME);
    if (construct_name_allowed && peek(0) == TCOLON) return to_state(3, TCNAME);
    return statement_keyword(t);
}

const State_rule statement_rules[] = {
    {0, rule_statement_start},
    {1, rule_after_label},
    {900, pending_word},
    {907, pending_bad_include},
    {908, pending_end_of_statement},
    {909, pending_unrecognised},
    {911, pending_select},
};
const int n_statement_rules = int(std::size(statement_rules));

void free_scanner_init()
{
    state = 0;
    init_scanq();
    init_scan90();
}

int read_token(token_record *t, char *text)
{
    if (state == AFTER_END_OF_SOURCE) yperr("P: Impossible read past eof");
    out_buffer = text;
    int code;
    if (state >= PENDING_STATES) {
        *t = nexttoken;
        deliver(*t);
        code = apply_rule(*t);
    } else {
        read_tokenq(t);
        deliver(*t);
        switch (t->code) {
        case TZEOF:
            state = AFTER_END_OF_SOURCE;
            code = TZEOF;
            break;
        case TZEOS:
            code = end_of_statement(*t);
            break;
        case TLBRACKET: case TLBRACKET2:
            array_constructor_rule();
            code = apply_rule(*t);
            break;
        case DOUBLE_MARK:
            code = marked_double(*t);
            break;
        default:
            code = apply_rule(*t);
            break;
        }
    }
    t->code = uint16_t(code);
    return code;
}

} // namespace free_form
