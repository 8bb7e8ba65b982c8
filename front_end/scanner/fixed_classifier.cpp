// The fixed-form token classifier: `fixed_read_token`, the fixed-form
// scanner's interface to the parser.  Fortran has no reserved words and
// fixed form no significant blanks, so a word is a keyword only by its
// context and keywords arrive run together with what follows them.  The
// classifier is a state machine over the tokens of a statement: it peeks
// ahead in the token queue where a decision needs it, splits run-together
// words one keyword per call (the rest waits as the pending token), re-cuts
// operator tokens that the tokeniser glued together, and opens INCLUDE
// files.
//
// A state below PENDING_STATES is a rule applied to the token read from
// the queue; from PENDING_STATES on, the pending token is handed on first
// and the state's rule applied to it.  The rules live in four tables (the
// general states here; declarations, executable statements and OpenMP
// directive lines in the files of those names), gathered into one array
// indexed by state on first use.  A state without a rule gives the error
// token "Token read routine in invalid state".
//
// The classifier never looks past the end of the statement it is
// classifying (peek gives TZEOS for anything beyond), so the queue empties
// at every statement's end and the next statement's lines are read only
// when its first token is needed.  An INCLUDE line is therefore opened
// before anything of the file after it has been read.

#include <climits>
#include <cstdarg>
#include <cstring>
#include <iterator>

#include "core/settings.h"
#include "core/string_table.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "scanner/fixed_internal.h"

namespace fixed_form {

int32_t state = 0;
int32_t nesting = 0;
uint16_t this_stmt = 0;
// The first statement of a file is treated as following an END.
uint16_t last_stmt = TEND;
int32_t subprogram_nesting = 0;
int32_t interface_nesting = 0;
int32_t where_nest = 0;
int32_t block_nest = 0;
int32_t in_data_statement = 0;
token_record nexttoken{};
bool nexttoken_pending = false;
char include_filename[SCANNER_TEXT_BUFFER];

namespace {

constexpr int32_t AFTER_END_OF_SOURCE = 457;
constexpr int32_t LAST_STATE = 500;
// Characters of an INCLUDE file's name shown in a message.
constexpr size_t SHOWN_NAME_LIMIT = 5000;

// Entries of the lexical-error phrase table.
enum { LEX_RECURSIVE = 12, LEX_TOO_DEEP = 13, LEX_CANNOT_OPEN = 14, LEX_BAD_INCLUDE = 15,
       LEX_UNRECOGNISED = 16 };

char *out_buffer = nullptr;
char nexttoken_text[SCANNER_TEXT_BUFFER];
int previous = 0;

using Rule = int (*)(token_record &);
Rule rules[LAST_STATE + 1];
bool rules_built = false;

void build_rules()
{
    const State_rule *tables[] = {general_rules, declaration_rules, executable_rules, openmp_rules};
    const int sizes[] = {n_general_rules, n_declaration_rules, n_executable_rules, n_openmp_rules};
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

bool has_text(const token_record &t) { return t.code != TZEOS && t.length > 0; }

// The token's text goes into the caller's buffer (with a NUL after it, for
// callers that read it as a string).
void deliver(token_record &t)
{
    if (has_text(t)) {
        int32_t n = t.length < SCANNER_TEXT_BUFFER - 1 ? t.length : SCANNER_TEXT_BUFFER - 1;
        if (t.text != out_buffer) std::memmove(out_buffer, t.text, size_t(n));
        out_buffer[n] = 0;
        t.length = n;
    } else {
        out_buffer[0] = 0;
    }
    t.text = out_buffer;
}

// An error token of the classifier: its message in the caller's buffer,
// its length without the NUL.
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
    t.code = TERROR;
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

int16_t column_after(const token_record &t, int32_t offset, int32_t *line)
{
    int32_t column = t.column + offset;
    *line = t.line;
    // A word that runs past the statement field goes on in the next row.
    while (column >= max_line_length) {
        column -= chars_per_line;
        (*line)++;
    }
    return int16_t(column);
}

void copy_word(char *to, size_t size, const token_record &t)
{
    size_t n = t.length > 0 ? size_t(t.length) : 0;
    if (n > size - 1) n = size - 1;
    std::memcpy(to, t.text, n);
    to[n] = 0;
}

// ---- The end of a statement and INCLUDE --------------------------------------

int end_of_statement(token_record &)
{
    state = 0;
    nesting = 0;
    last_stmt = this_stmt;
    return TZEOS;
}

int include_failed(token_record &t, int result, const char *failure)
{
    nexttoken = t;
    nexttoken_pending = true;
    state = 455;
    char shown[SHOWN_NAME_LIMIT + 1];
    size_t shown_length = strnlen(include_filename, SHOWN_NAME_LIMIT);
    std::memcpy(shown, include_filename, shown_length);
    shown[shown_length] = 0;
    if (result < 0) return classifier_error(t, lexer_error_message[LEX_CANNOT_OPEN], shown, failure);
    if (result == 2) return classifier_error(t, lexer_error_message[LEX_RECURSIVE], shown);
    return classifier_error(t, lexer_error_message[LEX_TOO_DEEP], shown);
}

// The end of an INCLUDE line: the file is opened and read next, or an
// error token comes before the end of statement.  Only a line the reader
// took as an INCLUDE line is opened: a statement continued onto a second
// line, or one that follows a ";" on its line, has had the line after it
// read already (or shares its line with another statement), so the
// included file could not be read in its place.
int include_line(token_record &t)
{
    if (!statement_was_include_line() || t.length == 2) {
        nexttoken = t;
        nexttoken_pending = true;
        state = 455;
        return classifier_error(t, "%s", lexer_error_message[LEX_BAD_INCLUDE]);
    }
    char path[SCANNER_TEXT_BUFFER + scanner::INCLUDE_PATH_LIMIT + 2];
    char failure[256] = "";
    FILE *f = scanner::open_include_file(include_filename, path, sizeof path, failure, sizeof failure);
    if (f == nullptr) return include_failed(t, -1, failure);
    int result = fixed_push_include(path, f);
    if (result != 1) return include_failed(t, result, failure);
    size_t kept = strnlen(path, sizeof include_filename - 1);
    std::memcpy(include_filename, path, kept);
    include_filename[kept] = 0;
    return end_of_statement(t);
}

// "(/" or "[" followed by a name, a type and "::": an array constructor
// with a type specifier.  The name becomes the type's keyword, or a
// derived-type name.
void array_constructor_type()
{
    int32_t k = 1;
    auto skip_parentheses = [&]() {
        int32_t depth = 1;
        for (k++; depth > 0; k++) {
            int c = peek(k);
            if (c == TZEOS) return;
            if (c == TLPAREN) depth++;
            if (c == TRPAREN) depth--;
        }
    };
    if (peek(k) == TSTAR) {
        k++;
        if (peek(k) == TICONST) k++;
        else if (peek(k) == TLPAREN) skip_parentheses();
    } else if (peek(k) == TLPAREN) {
        skip_parentheses();
    }
    if (peek(k) != TDCOLON) return;
    fixed_tokenq_slot &name = tokenq_slot(0);
    token_record word{tokenq_text(name), name.length, 0, 0, 0, 0, TNAME};
    if (const keyword_entry *row = look_exact(word, type_name)) {
        name.code = uint16_t(keyword_first(*row));
        name.length = 0;
    } else {
        name.code = TTYPENAME;
    }
}

// ---- General states -----------------------------------------------------------

int rule_statement_start(token_record &t)
{
    in_data_statement = 0;
    if (t.code == TOMPDIR) return keyword(t, TOMPDIR, 40);
    if (t.code != TNAME) return t.code;
    if (is_assignment_stmt(t.text, t.length) != 0) {
        this_stmt = TNAME;
        return to_state(2, TNAME);
    }
    if (peek(0) == TCOLON) {
        this_stmt = TCNAME;
        return to_state(3, TCNAME);
    }
    int code = analyse(t);
    this_stmt = uint16_t(code);
    if (code == TNAME) {
        pend(TERROR, t, 0);
        state = 456;
    }
    return code;
}

int rule_unchanged(token_record &t) { return t.code; }

int rule_construct_colon(token_record &t) { return to_state(4, t.code); }

int rule_after_construct_name(token_record &t)
{
    state = 2;
    int code = analyse(t);
    this_stmt = uint16_t(code);
    return code;
}

int rule_pending_handed_on(token_record &t) { return to_state(2, t.code); }

int rule_pending_end_of_statement(token_record &t) { return end_of_statement(t); }

int rule_unrecognised(token_record &t)
{
    state = 2;
    return classifier_error(t, "%s", lexer_error_message[LEX_UNRECOGNISED]);
}

int rule_read_past_end(token_record &)
{
    yperr("P: Impossible read past eof");
    return TERROR;
}

int rule_include(token_record &t)
{
    if (t.code == TCCONST && peek(0) == TZEOS) {
        copy_word(include_filename, sizeof include_filename, t);
        return to_state(142, t.code);
    }
    pend(TERROR, t, 0);
    state = 454;
    return t.code;
}

// After the message the rest of the line is not classified.
int rule_bad_include(token_record &t)
{
    state = 2;
    return classifier_error(t, "%s", lexer_error_message[LEX_BAD_INCLUDE]);
}

} // namespace

const State_rule general_rules[] = {
    {0, rule_statement_start},
    {2, rule_unchanged},
    {3, rule_construct_colon},
    {4, rule_after_construct_name},
    {14, rule_include},
    {142, rule_unchanged},
    {450, rule_pending_handed_on},
    {454, rule_bad_include},
    {455, rule_pending_end_of_statement},
    {456, rule_unrecognised},
    {AFTER_END_OF_SOURCE, rule_read_past_end},
};
const int n_general_rules = int(std::size(general_rules));

bool has_rule_for_state(int32_t s)
{
    if (!rules_built) build_rules();
    return s >= 0 && s <= LAST_STATE && rules[s] != nullptr;
}

// ---- Helpers of the rules -------------------------------------------------------

char *text_buffer() { return out_buffer; }

int previous_code() { return previous; }

// Nothing is ever queued past an end of statement, so one can only be the
// last token queued: a token already queued is the answer, and otherwise
// tokens are read one at a time until it is queued or the statement ends.
// A walk over a statement's tokens is thereby linear in its length.
int peek(int32_t n)
{
    int32_t queued = tokenq_length();
    if (n < queued) return tokenq_slot(n).code;
    if (queued > 0 && tokenq_slot(queued - 1).code == TZEOS) return TZEOS;
    for (int32_t k = queued;; k++) {
        int c = fixed_check_tokenq(k);
        if (k == n || c == TZEOS) return c;
    }
}

bool peek_spelled(int32_t n, const char *word)
{
    int c = peek(n);
    if (c == TZEOS) return false;
    const fixed_tokenq_slot &s = tokenq_slot(n);
    size_t length = std::strlen(word);
    return s.code != TZEOS && size_t(s.length) == length && std::memcmp(tokenq_text(s), word, length) == 0;
}

bool spelled(const token_record &t, const char *word)
{
    size_t length = std::strlen(word);
    return t.code != TZEOS && t.length >= 0 && size_t(t.length) == length &&
           std::memcmp(t.text, word, length) == 0;
}

bool begins_with(const token_record &t, const char *word)
{
    size_t length = std::strlen(word);
    return t.code != TZEOS && t.length >= 0 && size_t(t.length) >= length &&
           std::memcmp(t.text, word, length) == 0;
}

int keyword(token_record &t, int code, int32_t next_state)
{
    t.code = uint16_t(code);
    t.length = 0;
    state = next_state;
    return code;
}

int to_state(int32_t next_state, int code)
{
    state = next_state;
    return code;
}

void split_rest(token_record &t, int32_t taken)
{
    int32_t rest = t.length - taken;
    if (rest <= 0) {
        nexttoken_pending = false;
        return;
    }
    std::memmove(nexttoken_text, t.text + taken, size_t(rest));
    nexttoken_text[rest] = 0;
    int32_t line = 0;
    int16_t column = column_after(t, taken, &line);
    nexttoken = {nexttoken_text, rest, line, t.file, column, 0,
                 uint16_t(nexttoken_text[0] >= '0' && nexttoken_text[0] <= '9' ? TICONST : TNAME)};
    nexttoken_pending = true;
    t.length = taken;
}

void pend(int code, const token_record &t, int32_t offset)
{
    int32_t line = 0;
    int16_t column = column_after(t, offset, &line);
    nexttoken = {nexttoken_text, 0, line, t.file, column, 0, uint16_t(code)};
    nexttoken_text[0] = 0;
    nexttoken_pending = true;
}

void pend_token(const token_record &t);

void pend_next()
{
    token_record r{};
    fixed_read_tokenq(&r);
    pend_token(r);
}

void pend_token(const token_record &t)
{
    int32_t n = has_text(t) ? t.length : 0;
    if (n > SCANNER_TEXT_BUFFER - 1) n = SCANNER_TEXT_BUFFER - 1;
    std::memmove(nexttoken_text, t.text, size_t(n));
    nexttoken_text[n] = 0;
    nexttoken = t;
    nexttoken.text = nexttoken_text;
    if (has_text(t)) nexttoken.length = n;
    nexttoken_pending = true;
}

void pend_next_part(int32_t skip)
{
    pend_next();
    if (skip <= 0 || skip > nexttoken.length) return;
    nexttoken.length -= skip;
    std::memmove(nexttoken_text, nexttoken_text + skip, size_t(nexttoken.length));
    nexttoken_text[nexttoken.length] = 0;
    int32_t line = 0;
    nexttoken.column = column_after(nexttoken, skip, &line);
    nexttoken.line = line;
}

void drop_next()
{
    token_record r{};
    fixed_read_tokenq(&r);
}

namespace {

// The longest row text of the fixed-form tables is shorter than this.
constexpr int32_t WORD_LIMIT = 64;

} // namespace

const keyword_entry *look_exact(const token_record &t, const keyword_table_ref &table)
{
    if (t.length <= 0 || t.length >= WORD_LIMIT) return nullptr;
    char word[WORD_LIMIT];
    std::memcpy(word, t.text, size_t(t.length));
    word[t.length] = 0;
    return find_keyword(table, word);
}

// The longest row that the word begins with: every beginning of the word,
// longest first, looked up by bisection.  (Where one row begins another,
// as SECTION and SECTIONS, the longer is the word's.)
const keyword_entry *look_prefix(const token_record &t, const keyword_table_ref &table)
{
    if (t.length <= 0) return nullptr;
    char word[WORD_LIMIT];
    int32_t n = t.length < WORD_LIMIT - 1 ? t.length : WORD_LIMIT - 1;
    std::memcpy(word, t.text, size_t(n));
    for (; n > 0; n--) {
        word[n] = 0;
        if (const keyword_entry *row = find_keyword(table, word)) return row;
    }
    return nullptr;
}

bool count_parentheses(const token_record &t)
{
    if (t.code == TLPAREN) {
        nesting++;
        return true;
    }
    if (t.code == TRPAREN) {
        nesting--;
        return true;
    }
    return false;
}

// ---- The entry points ----------------------------------------------------------------

void fixed_scanner_init()
{
    if (max_line_length < 7 || max_line_length > LINE_LIMIT || max_continuations < 0)
        Panic("P: fixed_scanner_init: line length $I or continuation limit $I out of range",
              max_line_length, max_continuations);
    chars_per_line = max_line_length - 6;
    // The statement's characters are counted in 32 bits.
    if (statement_rows() * chars_per_line >= INT32_MAX / 2)
        Panic("P: fixed_scanner_init: continuation limit $I out of range", max_continuations);
    fx2_init();
    // A file begins outside every program unit and construct, as after an
    // END, whatever the file before it left open.
    where_nest = 0;
    block_nest = 0;
    subprogram_nesting = 0;
    interface_nesting = 0;
    last_stmt = TEND;
    this_stmt = 0;
    state = 0;
    nesting = 0;
    nexttoken_pending = false;
    in_data_statement = 0;
}

int fixed_read_token(token_record *t, char *text_buffer)
{
    out_buffer = text_buffer;
    if (state == AFTER_END_OF_SOURCE) {
        yperr("P: Impossible read past eof");
        return TERROR;
    }
    token_record current{};
    int code;
    if (state >= PENDING_STATES && nexttoken_pending) {
        current = nexttoken;
        nexttoken_pending = false;
        deliver(current);
        code = apply_rule(current);
    } else {
        fixed_read_tokenq(&current);
        deliver(current);
        if (current.code == TZEOF) {
            state = AFTER_END_OF_SOURCE;
            code = TZEOF;
        } else if (current.code == TZEOS) {
            code = state == 142 ? include_line(current) : end_of_statement(current);
        } else {
            if ((current.code == TLBRACKET || current.code == TLBRACKET2) && peek(0) == TNAME)
                array_constructor_type();
            code = apply_rule(current);
        }
    }
    current.code = uint16_t(code);
    *t = current;
    previous = code;
    return code;
}

} // namespace fixed_form
