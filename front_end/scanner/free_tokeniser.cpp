// The free-form tokeniser: one raw token per call, cut from the reader's
// characters.  It knows nothing of keywords: every word is a TNAME and the
// classifier decides.  Malformed input never stops it: it returns an
// error token (code 0 with its message as text, or one of the codes
// TERRNUM to TERRKND with the offending text) and goes on with the next
// character.
//
// The record's text is written into the queue's string buffer; at most
// TOKEN_STORE characters of a token, and never more than the buffer has
// room for, are stored, while the length counts every character, so that
// the queue can report a token or a statement that is too long.  Letters
// of names, numbers and operators are stored in upper case; literal
// contents as read.
//
// State kept between calls, for the whole run (a new file begins in the
// state the previous one ended in): the previous token's code, a token due
// before anything is read (`pending`), and whether the scanner stands at
// the start of a line (`eoln`: line directives and OpenMP sentinels are
// recognised only there).

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <strings.h>

#include "core/settings.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "scanner/free_internal.h"

namespace free_form {

int32_t last_token = TZEOS;

namespace {

// Tokens due before anything more is read.
enum : int32_t {
    PENDING_NONE = 0,
    PENDING_ZEOCC = -4,
    PENDING_ERRKND = -3,
    PENDING_KIND = -2,
    PENDING_POINT = -1,  // a "." begins the next token; a positive value: "." and that letter
};

constexpr int32_t HOLLERITH_MAX = 5277;

// Entries of the lexical-error phrase table.
enum {
    LEX_EOF_BOZ = 0, LEX_CONTINUATION_BOZ = 1, LEX_HOLLERITH = 3, LEX_EOF_CHARACTER = 4,
    LEX_CONTINUATION_CHARACTER = 5, LEX_CONTINUATION = 6, LEX_AMPERSAND = 8,
    LEX_CHARACTER = 9, LEX_CHARACTER_OCTAL = 10, LEX_LINE_DIRECTIVE = 11,
};

int32_t pending = PENDING_NONE;
bool eoln = true;
// Comment lines passed while a token was read (between continued lines)
// come before the next token, not the one being read.
int32_t carried_comments = 0;
int32_t comments_before = 0;  // of the token being read

token_record *tk;  // the record being filled
char *space;       // where its text goes
int64_t room;      // characters that may be stored there

bool blank(int32_t c) { return c == ' ' || c == '\t'; }
bool digit(int32_t c) { return c >= '0' && c <= '9'; }
bool letter(int32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool letter_or_dollar(int32_t c) { return letter(c) || c == '$'; }
bool quote(int32_t c) { return c == '\'' || c == '"'; }
int32_t upper(int32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

void store(int32_t c)
{
    if (tk->length < room) space[tk->length] = char(c);
    if (tk->length < INT32_MAX) tk->length++;
}

char stored(int32_t k) { return k < room ? space[k] : 0; }

// An error token: its message as text, its length the message's.
int error_token(const char *format, ...)
{
    char message[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    tk->length = 0;
    for (const char *p = message; *p != 0; p++) store(*p);
    return TERROR;
}

int lexical_error(int entry) { return error_token("%s", lexer_error_message[entry]); }

int16_t column_of(int32_t c) { return int16_t(c < 0 ? 0 : c > INT16_MAX ? INT16_MAX : c); }

void take_place()
{
    tk->file = cur_fileno;
    tk->line = cur_lineno;
    tk->column = column_of(cur_colno);
}

void skip_blanks()
{
    while (blank(nextchar)) get();
}

// Blanks skipped, then a "_": consumed, and the kind-space error is due.
// Returns whether it was.
bool kind_after_blanks()
{
    if (!blank(nextchar)) return false;
    skip_blanks();
    if (nextchar != '_') return false;
    get();
    pending = PENDING_ERRKND;
    return true;
}

void collect_digits()
{
    while (digit(nextchar)) {
        store(nextchar);
        get();
    }
}

// The exponent of a number after its exponent letter (E or D, the last
// stored character).  With `field`, the EN and ES descriptors and a width
// with a point are FORMAT fields.
int exponent(bool field)
{
    int cls = stored(tk->length - 1) == 'D' ? TDCONST : TRCONST;
    if (nextchar == '+' || nextchar == '-') {
        store(nextchar);
        get();
    } else if (field && (upper(nextchar) == 'N' || upper(nextchar) == 'S')) {
        store(upper(nextchar));
        get();
        cls = TFIELD;
    }
    if (!digit(nextchar)) {
        if (!field) {
            while (letter(nextchar) || digit(nextchar) || nextchar == '_') {
                store(upper(nextchar));
                get();
            }
            return TERRNUM;
        }
        // The character that is no digit belongs to the bad field, unless
        // it ends the line or is no character at all.
        if (nextchar >= 0 && nextchar != '\n') {
            store(upper(nextchar));
            get();
        }
        return TERRFLD;
    }
    collect_digits();
    if (field && nextchar == '.') {
        get();
        if (!digit(nextchar)) {
            give_back('.');
            return cls;
        }
        store('.');
        collect_digits();
        if (upper(nextchar) == 'E') {
            store('E');
            get();
            if (!digit(nextchar)) return TERRFLD;
            collect_digits();
        }
        return TFIELD;
    }
    return cls;
}

// Digits after a point: a real literal, with an exponent.
int fraction()
{
    collect_digits();
    if (upper(nextchar) == 'D' || upper(nextchar) == 'E') {
        store(upper(nextchar));
        get();
        return exponent(false);
    }
    return TRCONST;
}

int real_literal(int code)
{
    // A real literal with a point, blanks and "_": the kind is misplaced.
    if (code == TRCONST) kind_after_blanks();
    return code;
}

bool hollerith_context()
{
    switch (last_token) {
    case TSLASH: case TCONCAT: case TLPAREN: case TRPAREN: case TCOMMA: case TCOLON:
    case TPLUS: case TMINUS: case TEQUAL: case TLBRACKET: case TLSLSH: case TFIELDX:
        return true;
    case TSTAR:
        return in_data_statement != 0;
    default:
        return false;
    }
}

int hollerith(int64_t count)
{
    if (count < 1 || count > HOLLERITH_MAX) return lexical_error(LEX_HOLLERITH);
    charget();  // the H
    tk->length = 0;
    for (int64_t k = 0; k < count; k++) {
        // A Hollerith constant never swallows the end of its line.
        if (nextchar == '\n' || nextchar == END_OF_FILE) break;
        store(nextchar < 0 ? ' ' : nextchar);
        charget();
    }
    // The constant has ended: a continuation after it is ordinary text.
    if (nextchar == MARK_INVALID_CONTINUATION) nextchar = ' ';
    return THCONST;
}

int number()
{
    int64_t value = 0;
    while (digit(nextchar)) {
        if (value <= HOLLERITH_MAX) value = value * 10 + (nextchar - '0');
        store(nextchar);
        get();
    }
    int32_t c = upper(nextchar);
    if (c == 'D') {
        store('D');
        get();
        if (upper(nextchar) == 'T') {
            store('T');
            get();
            return TDT;
        }
        return exponent(true);
    }
    if (c == 'E') {
        store('E');
        get();
        return exponent(true);
    }
    if (c == 'P') {
        store('P');
        get();
        return TSCALE;
    }
    if (c == '.') {
        get();
        if (digit(nextchar)) {
            store('.');
            return real_literal(fraction());
        }
        c = upper(nextchar);
        if (c == 'D' || c == 'E') {
            get();
            if (letter_or_dollar(nextchar)) {
                // ".EQ." and the like after an integer.
                pending = c;
                return TICONST;
            }
            store('.');
            store(c);
            return real_literal(exponent(false));
        }
        if (letter_or_dollar(c)) {
            pending = PENDING_POINT;
            return TICONST;
        }
        store('.');
        return real_literal(TRCONST);
    }
    if ((last_token == TZEOS || last_token == TNAME) && letter_or_dollar(nextchar)) return TERRLBL;
    if (c == 'X') {
        store('X');
        get();
        return TFIELDX;
    }
    if (c == 'H' && hollerith_context()) return hollerith(value);
    if (blank(nextchar)) {
        skip_blanks();
        if (nextchar == '_') {
            get();
            pending = PENDING_ERRKND;
            return TICONST;
        }
        if (upper(nextchar) == 'H' && hollerith_context()) return hollerith(value);
    }
    return TICONST;
}

// A dotted word after its "." (and any letter kept pending) is stored:
// letters and "$", then the closing ".".
int dotted_word()
{
    while (letter_or_dollar(nextchar)) {
        store(upper(nextchar));
        get();
    }
    if (nextchar != '.') return TERROP;
    store('.');
    get();
    int32_t n = tk->length;
    int code = decode_namop(space, &n);
    tk->length = n;
    if (code == TLCONST) kind_after_blanks();
    return code;
}

int point()
{
    store('.');
    get();
    if (digit(nextchar)) return real_literal(fraction());
    if (letter_or_dollar(nextchar)) return dotted_word();
    if (last_token == TLPAREN && nextchar == '.') {
        get();
        tk->length = 0;
        return TDOTDOT;
    }
    return TERRDOT;
}

bool edit_descriptor_name()
{
    int32_t n = tk->length;
    if (n < 2 || n > room) return false;
    int k = 1;
    switch (space[0]) {
    case 'B': case 'D': case 'F': case 'I': case 'O': case 'Z': case 'G':
        break;
    case 'E':
        if (space[1] == 'N' || space[1] == 'S') k = 2;
        break;
    default:
        return false;
    }
    if (k >= n) return false;
    for (int j = k; j < n; j++)
        if (!digit(space[j])) return false;
    return true;
}

// The characters of a BOZ literal after its letter, up to the closing
// delimiter.
int boz_literal()
{
    int32_t delimiter = nextchar;
    charget();
    for (;;) {
        int32_t c = nextchar;
        if (c == delimiter) {
            get();
            return TBOZ;
        }
        if (c == '\n') return TERRBOZ;
        if (c == END_OF_FILE) return lexical_error(LEX_EOF_BOZ);
        if (c < 0) {
            charget();
            return lexical_error(LEX_CONTINUATION_BOZ);
        }
        store(c);
        charget();
    }
}

int name()
{
    while (letter(nextchar) || digit(nextchar) || nextchar == '$' || nextchar == '_') {
        store(upper(nextchar));
        get();
    }
    int32_t n = tk->length;
    if (n >= 2 && stored(n - 1) == '_' && quote(nextchar)) {
        tk->length = n - 1;
        pending = PENDING_KIND;
        return TNAME;
    }
    if (nextchar == '.' && edit_descriptor_name()) {
        get();
        if (!digit(nextchar)) {
            pending = PENDING_POINT;
            return TNAME;
        }
        char first = space[0];
        store('.');
        collect_digits();
        if ((first == 'E' || first == 'G') && upper(nextchar) == 'E') {
            store('E');
            get();
            if (!digit(nextchar)) return TERRFLD;
            collect_digits();
        }
        return TFIELD;
    }
    if (n == 1 && (space[0] == 'B' || space[0] == 'O' || space[0] == 'Z') && quote(nextchar))
        return boz_literal();
    kind_after_blanks();
    return TNAME;
}

// The three messages of a continuation line of another OpenMP kind.
int sentinel_mismatch()
{
    if (openmp_context == OPENMP_NONE)
        return error_token("Ordinary continued line followed by OpenMP directive");
    if (openmp_context == OPENMP_DIRECTIVE)
        return error_token(
            "Continued OpenMP directive followed by OpenMP conditional compilation sentinel (!$)");
    return error_token("Continued OpenMP conditional compilation (!$) followed by OpenMP directive");
}

int character_literal()
{
    int32_t delimiter = nextchar;
    charget();
    for (;;) {
        int32_t c = nextchar;
        if (c == delimiter) {
            // The closing delimiter ends the character context: an "&"
            // right after it is an ordinary continuation.
            get();
            if (nextchar == delimiter) {
                store(delimiter);
                charget();
                continue;
            }
            break;
        }
        switch (c) {
        case '\n':
            return TERRCHR;
        case END_OF_FILE:
            return lexical_error(LEX_EOF_CHARACTER);
        case MARK_CHARACTER_SENTINEL:
            charget();
            return error_token(openmp_context == OPENMP_DIRECTIVE
                                   ? "Continued OpenMP directive followed by ordinary continuation"
                                   : "Continued OpenMP conditional compilation (!$) followed by "
                                     "ordinary continuation");
        case MARK_SENTINEL_MISMATCH:
            charget();
            return sentinel_mismatch();
        default:
            if (c < 0) {
                charget();
                return lexical_error(LEX_CONTINUATION_CHARACTER);
            }
            store(c);
            charget();
        }
    }
    int32_t as_read = nextchar;
    int32_t x = upper(as_read);
    if (dusty_option && (x == 'O' || x == 'X')) {
        get();
        if (!letter(nextchar) && !digit(nextchar)) {
            // A postfixed BOZ constant: the letter, in lower case, first.
            int32_t n = tk->length;
            if (room > 0) {
                std::memmove(space + 1, space, size_t(n < room - 1 ? n : room - 1));
                space[0] = char(x - 'A' + 'a');
            }
            if (n < INT32_MAX) tk->length = n + 1;
            return TBOZ;
        }
        give_back(as_read);
    }
    return TCCONST;
}

// "(" and what it opens.
int left_parenthesis()
{
    get();
    if (nextchar != '/') return TLPAREN;
    get();
    if (nextchar == '=') {
        give_back('/');
        return TLPAREN;
    }
    if (nextchar == '/') {
        get();
        if (nextchar == ')') {
            get();
            return TLRB;
        }
        return TLSLSH;
    }
    return TLBRACKET;
}

// One character, and a second that makes a longer operator.
int operator_token(int single, int32_t second, int twice)
{
    get();
    if (nextchar != second) return single;
    get();
    return twice;
}

int end_of_line()
{
    eoln = true;
    if (openmp_context == OPENMP_CONDITIONAL) pending = PENDING_ZEOCC;
    openmp_context = OPENMP_NONE;
    return TZEOS;
}

int semicolon()
{
    while (nextchar == ';' || blank(nextchar)) get();
    if (nextchar == '!' || nextchar == '\n' || nextchar == END_OF_FILE) {
        if (nextchar == '!') {
            pass_comment();
            if (n_comments < INT32_MAX) n_comments++;
        }
        if (nextchar == '\n') get();
        tk->length = 1;
        end_of_line();
        return TZEOS;
    }
    tk->length = 2;
    return TZEOS;
}

int end_of_file()
{
    if (scanner::source_failed()) {
        scanner::clear_source_failure();
        place_message(cur_colno);
        display_error_message(MC_FATAL, 4033);
    }
    if (last_token != TZEOS) {
        // The last line has no line feed: its statement ends here.
        if (include_nesting == 0) {
            set_error_file_line(0, cur_lineno, cur_colno);
            display_error_message(MC_INFO, 4040);
        } else {
            place_message(cur_colno);
            display_error_message(MC_INFO, 4791);
        }
        return end_of_line();
    }
    // The end of a file stands at the start of a line: a file read next
    // may begin with a line directive.
    eoln = true;
    return TZEOF;
}

int by_lookahead()
{
    int32_t c = nextchar;
    switch (c) {
    case MARK_SENTINEL_MISMATCH:
        get();
        return sentinel_mismatch();
    case MARK_AMPERSAND_TEXT:
        get();
        return lexical_error(LEX_AMPERSAND);
    case MARK_INVALID_CONTINUATION:
        get();
        return lexical_error(LEX_CONTINUATION);
    case END_OF_FILE:
        return end_of_file();
    case '\n':
        end_of_line();
        get();
        return TZEOS;
    case ';':
        get();
        return semicolon();
    case '\'': case '"':
        return character_literal();
    case '.':
        return point();
    case '%': get(); return TPERCENT;
    case ')': get(); return TRPAREN;
    case '+': get(); return TPLUS;
    case ',': get(); return TCOMMA;
    case '-': get(); return TMINUS;
    case '[': get(); return TLBRACKET2;
    case ']': get(); return TRBRACKET2;
    case '(': return left_parenthesis();
    case '*': return operator_token(TSTAR, '*', TDSTAR);
    case ':': return operator_token(TCOLON, ':', TDCOLON);
    case '<': return operator_token(TLT, '=', TLE);
    case '>': return operator_token(TGT, '=', TGE);
    case '/':
        get();
        if (nextchar == ')') { get(); return TRBRACKET; }
        if (nextchar == '=') { get(); return TNE; }
        if (nextchar == '/') { get(); return TCONCAT; }
        return TSLASH;
    case '=':
        get();
        if (nextchar == '=') { get(); return TEQ; }
        if (nextchar == '>') { get(); return TARROW; }
        return TEQUAL;
    case '_':
        get();
        return blank(nextchar) ? TERRKND : TKIND;
    default:
        break;
    }
    if (letter_or_dollar(c)) return name();
    if (digit(c)) return number();
    get();
    if (c > ' ' && c < 127) return error_token(lexer_error_message[LEX_CHARACTER], c);
    return error_token(lexer_error_message[LEX_CHARACTER_OCTAL], unsigned(c));
}

uint16_t comment_count(int32_t n) { return uint16_t(n < 0 ? 0 : n < 0xffff ? n : 0xffff); }

int finish(int code)
{
    tk->code = uint16_t(code);
    tk->comments = comment_count(comments_before);
    carried_comments = n_comments;
    last_token = code;
    return code;
}

// A token due from the one before: a kind or an end of a conditional
// part, served as it is (it does not become the previous token), or a "."
// (with a letter) that begins a dotted word.
int serve_pending()
{
    int32_t p = pending;
    pending = PENDING_NONE;
    comments_before = n_comments;
    n_comments = 0;
    tk->comments = comment_count(comments_before);
    switch (p) {
    case PENDING_ZEOCC: return tk->code = TZEOCC;
    case PENDING_ERRKND: return tk->code = TERRKND;
    case PENDING_KIND: return tk->code = TKIND;
    default: break;
    }
    // A "." (and a letter) read with the token before.
    store('.');
    if (p > 0) store(p);
    return finish(dotted_word());
}

// Lines without tokens: comment lines, empty lines after a statement, and
// line directives.  Returns a token when one of them makes one (an OpenMP
// sentinel, a malformed directive), else -1.
int lines_without_tokens()
{
    for (;;) {
        if (nextchar == '#' && eoln) {
            if (read_line_directive()) {
                skip_blanks();
                take_place();
                continue;
            }
            pass_comment();
            lexical_error(LEX_LINE_DIRECTIVE);
            tk->code = TERROR;
            tk->comments = comment_count(n_comments);
            n_comments = 0;
            return TERROR;  // last_token stays as it was
        }
        if (nextchar == '!') {
            if (openmp_option) {
                // A sentinel counts only as the first thing on its line; a
                // trailing comment that begins with "$" is a comment.
                if (eoln) {
                    int16_t column = column_of(nextcol - 1);
                    int kind = openmp_sentinel(true);
                    if (kind != 0) {
                        openmp_context = kind;
                        tk->column = column;
                        tk->line = cur_lineno;
                        comments_before = n_comments;
                        n_comments = 0;
                        return finish(kind == OPENMP_DIRECTIVE ? TOMPDIR : TOMPCC);
                    }
                }
            } else if (!openmp_warned) {
                check_for_openmp_directive();
            }
            pass_comment();
            if (n_comments < INT32_MAX) n_comments++;
            continuations = 0;
            if (last_token != TZEOS || nextchar != '\n') return -1;
            get();
            skip_blanks();
            take_place();
            continue;
        }
        if (nextchar == '\n' && last_token == TZEOS) {
            if (n_comments < INT32_MAX) n_comments++;
            continuations = 0;
            get();
            skip_blanks();
            take_place();
            continue;
        }
        return -1;
    }
}

} // namespace

int decode_namop(const char *text, int32_t *length)
{
    struct Dotted {
        const char *text;
        int code;
    };
    static const Dotted dotted[] = {
        {".AND.", TAND}, {".OR.", TOR}, {".NOT.", TNOT}, {".EQ.", TEQ}, {".NE.", TNE},
        {".LT.", TLT},   {".LE.", TLE}, {".GT.", TGT},   {".GE.", TGE}, {".EQV.", TEQV},
        {".NEQV.", TNEQV},
    };
    int32_t n = *length;
    for (const Dotted &d : dotted) {
        if (int32_t(std::strlen(d.text)) == n && strncasecmp(text, d.text, size_t(n)) == 0) {
            *length = 0;
            return d.code;
        }
    }
    if ((n == 6 && strncasecmp(text, ".TRUE.", 6) == 0) ||
        (n == 7 && strncasecmp(text, ".FALSE.", 7) == 0))
        return TLCONST;
    return TNAMOP;
}

int intoken(token_record *t, char *text_space, int64_t text_room)
{
    if (!reader_initialised) init_scan90();
    tk = t;
    space = text_space;
    room = text_room < TOKEN_STORE ? text_room : TOKEN_STORE;
    if (room < 0) room = 0;
    t->text = text_space;
    t->length = 0;
    t->comments = 0;
    n_comments = carried_comments;
    carried_comments = 0;
    skip_blanks();
    take_place();
    if (pending != PENDING_NONE) return serve_pending();
    int made = lines_without_tokens();
    if (made >= 0) return made;
    eoln = false;
    t->length = 0;
    comments_before = n_comments;
    n_comments = 0;
    if (last_token == TZEOS) t->column = column_of(nextcol - 1);
    if (need_correct) {
        t->line = nextline;
        t->column = column_of(nextcol - 1);
        need_correct = false;
    }
    int code = by_lookahead();
    if (code == TZEOF && include_nesting > 0) {
        // The end of an INCLUDE file: back in the including file, at the
        // INCLUDE line.
        pop_include();
        eoln = true;
        t->line = cur_lineno > 0 ? cur_lineno - 1 : 0;
        t->column = column_of(cur_colno);
        t->file = cur_fileno;
        t->length = 0;
        t->comments = 0;
        carried_comments = comments_before;
        return t->code = TIEOF;
    }
    if (code == TZEOF) {
        // The end of the source is a statement start for a file read next.
        t->code = TZEOF;
        t->comments = comment_count(comments_before);
        return TZEOF;
    }
    return finish(code);
}

} // namespace free_form
