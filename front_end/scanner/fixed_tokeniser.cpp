// The fixed-form tokeniser: cuts the statement the reader gathered into
// raw tokens, one per call.
//
// The statement is `stmt`: `lines` rows of chars_per_line characters, the
// statement field of each of its lines, with a NUL after the last row.
// Blanks mean nothing outside character and Hollerith constants, so every
// look at the next character goes through `chr`, which passes over blanks,
// tabs and inline comments; literals, Hollerith texts and BOZ digits are
// read as they stand.  `ptr` is the last character consumed; the rows of
// the token being cut decide its line, file and comment count, its column
// is its place in its row (the first character of a row, column 7 of its
// line, is 6).
//
// A token's text is written into the caller's space, of which `room`
// bytes may be written; the length counts every character even when they
// do not fit, so that the queue can refuse a statement that does not fit
// without anything being written past its buffer.
//
// Names and numbers are not keywords here: the classifier decides that.

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/settings.h"
#include "diagnostics/catalogues.h"
#include "scanner/fixed_internal.h"

namespace fixed_form {

namespace {

// Entries of the lexical-error phrase table.
enum {
    LEX_INVALID_CHARACTER = 9,
    LEX_INVALID_OCTAL = 10,
    LEX_LABEL_ZERO = 17,
    LEX_LABEL_CHARACTER = 18,
    LEX_UNTERMINATED_LITERAL = 19,
    LEX_SHORT_HOLLERITH = 20,
    LEX_UNTERMINATED_BOZ = 21,
    LEX_BINARY_CHARACTER = 22,
    LEX_OCTAL_CHARACTER = 23,
    LEX_HEXADECIMAL_CHARACTER = 24,
    LEX_INCOMPLETE_OPERATOR = 25,
    LEX_DANGLING_POINT = 26,
    LEX_LABEL_WITHOUT_STATEMENT = 27,
};

struct Dotted_word {
    const char *text;
    int code;
};
// Tried in this order; the first match wins.
const Dotted_word name_operators[] = {
    {".AND.", TAND}, {".EQ.", TEQ}, {".EQV.", TEQV}, {".FALSE.", TLCONST}, {".GE.", TGE},
    {".GT.", TGT},   {".LE.", TLE}, {".LT.", TLT},   {".NE.", TNE},        {".NEQV.", TNEQV},
    {".NOT.", TNOT}, {".OR.", TOR}, {".TRUE.", TLCONST},
};

// The statement stores, sized for statement_rows() rows.
char *stmt = nullptr;
int32_t *lnum = nullptr;
int32_t *cmts = nullptr;
Stringptr *fnum = nullptr;
const char **tail = nullptr;
int64_t last_itablesize = -1;
int32_t sized_chars_per_line = -1;

bool begin = false;
int32_t endinp = 0;
int32_t eofline = 0;
char label[7];
int32_t lines = 0;
int32_t chars = 0;
bool readl = false;
int32_t ptr = -1;
int32_t curlin = -1;
int32_t eolpos = -1;
int32_t n_comments = 0;
int32_t n_inline_comments = 0;
bool hollrs = false;
bool hollok = false;
bool last_will_be_tlparen = false;
bool last_was_tlparen = false;
int ompcc_status = 0;

bool blank(int c) { return c == ' ' || c == '\t'; }
bool digit(int c) { return c >= '0' && c <= '9'; }
bool letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
bool quote(int c) { return c == '\'' || c == '"'; }

int at(int32_t k) { return k < chars ? static_cast<unsigned char>(stmt[k]) : 0; }

void add_comments(int32_t n)
{
    int64_t sum = int64_t(n_comments) + n;
    n_comments = sum > INT32_MAX ? INT32_MAX : int32_t(sum);
}

// The token's text as it is cut.
struct Text_out {
    char *buffer;
    int64_t room;
    int64_t length;
    void put(int c)
    {
        if (length < room) buffer[length] = char(c);
        length++;
    }
    void clear() { length = 0; }
};

// The place of the token being cut.
struct Place {
    Stringptr file;
    int32_t line;
    int32_t column;
    int32_t comments;
};

// The next character after `pos` that is not a blank or a tab; a "!" met
// on the way starts an inline comment, which is blanked to the end of its
// row and counted.  `chars` when there is none.
int32_t chr(int32_t pos)
{
    int32_t k = pos + 1;
    while (k < chars) {
        int c = static_cast<unsigned char>(stmt[k]);
        if (blank(c)) {
            k++;
            continue;
        }
        if (c == '!') {
            int32_t row_end = (k / chars_per_line + 1) * chars_per_line;
            std::memset(stmt + k, ' ', size_t(row_end - k));
            if (n_inline_comments < INT32_MAX) n_inline_comments++;
            k = row_end;
            continue;
        }
        return k;
    }
    return chars;
}

// The character found by chr after pos.
int next_after(int32_t pos) { return at(chr(pos)); }

int error_token(Text_out &out, int entry, ...)
{
    char message[128];
    va_list ap;
    va_start(ap, entry);
    std::vsnprintf(message, sizeof message, lexer_error_message[entry], ap);
    va_end(ap);
    out.clear();
    for (const char *m = message; *m != 0; m++) out.put(*m);
    out.put(0);  // the message's NUL is part of the text
    return TERROR;
}

// Digits from ptr on (the first consumed already).
void collect_digits(Text_out &out)
{
    while (digit(next_after(ptr))) {
        ptr = chr(ptr);
        out.put(at(ptr));
    }
}

// The exponent part after a number, when one follows: E (real) or D
// (double precision), a sign, digits; with fields allowed, a point and
// digits after them make an edit descriptor field (2E12.4).
void chkexp(Text_out &out, int *code, bool field_allowed)
{
    int32_t e = chr(ptr);
    int c = upper(at(e));
    int exponent_code = c == 'E' ? TRCONST : c == 'D' ? TDCONST : 0;
    if (exponent_code == 0) return;
    int32_t s = chr(e);
    int sign = 0;
    if (at(s) == '+' || at(s) == '-') {
        sign = at(s);
        s = chr(s);
    }
    if (!digit(at(s))) return;
    *code = exponent_code;
    out.put(c);
    if (sign != 0) out.put(sign);
    ptr = s;
    out.put(at(ptr));
    collect_digits(out);
    if (!field_allowed) return;
    int32_t point = chr(ptr);
    if (at(point) == '.' && digit(next_after(point))) {
        *code = TFIELD;
        out.put('.');
        ptr = point;
        collect_digits(out);
    }
}

int hollerith(Text_out &out, int32_t h)
{
    int64_t count = 0;
    for (int64_t k = 0; k < out.length && k < out.room; k++) {
        count = count * 10 + (out.buffer[k] - '0');
        if (count > INT32_MAX) count = int64_t(INT32_MAX) + 1;
    }
    if (out.length > out.room) count = int64_t(INT32_MAX) + 1;  // digits beyond the buffer
    ptr = h;
    if (int64_t(ptr) + count >= int64_t(chars)) {
        ptr = chars - 1;  // the end of the text is reached
        return error_token(out, LEX_SHORT_HOLLERITH);
    }
    out.clear();
    for (int64_t k = 0; k < count; k++) out.put(stmt[++ptr]);
    return THCONST;
}

int number(Text_out &out)
{
    out.put(at(ptr));
    collect_digits(out);
    int32_t n = chr(ptr);
    int c = at(n);
    if ((c == 'H' || c == 'h') && (hollok || in_data_statement)) return hollerith(out, n);
    if ((c == 'X' || c == 'x') && hollok) {
        out.put('X');
        ptr = n;
        return TFIELDX;
    }
    if ((c == 'D' || c == 'd') && upper(next_after(n)) == 'T') {
        out.put('D');
        out.put('T');
        ptr = chr(n);
        return TDT;
    }
    int code = TICONST;
    if (c == '.') {
        int32_t m = chr(n);
        int d = at(m);
        if (m >= chars) {
            out.put('.');
            ptr = n;
            return TRCONST;
        }
        if (digit(d)) {
            out.put('.');
            ptr = n;
            collect_digits(out);
            code = TRCONST;
            chkexp(out, &code, false);
            return code;
        }
        if (letter(d) || d == '$') {
            int e = upper(d);
            int after = next_after(m);
            if ((e == 'D' || e == 'E') && (after == '+' || after == '-' || digit(after))) {
                out.put('.');
                ptr = n;
                code = TRCONST;
                chkexp(out, &code, false);
                return code;
            }
            return TICONST;  // the point begins the next token (.EQ.)
        }
        out.put('.');
        ptr = n;
        return TRCONST;
    }
    chkexp(out, &code, true);
    return code;
}

bool boz_digit(int letter_code, int c)
{
    switch (letter_code) {
    case 'B': return c == '0' || c == '1';
    case 'O': return c >= '0' && c <= '7';
    default: return std::isxdigit(c) != 0;
    }
}

// A BOZ literal: the letter consumed, q the index of its opening quote.
int boz(Text_out &out, int letter_code, int32_t q)
{
    int delimiter = at(q);
    out.clear();
    out.put(letter_code);
    for (int32_t k = q + 1;; k++) {
        if (k >= chars) {
            ptr = chars - 1;  // the end of the text is reached
            return error_token(out, LEX_UNTERMINATED_BOZ);
        }
        int c = at(k);
        if (c == delimiter) {
            ptr = k;
            return TBOZ;
        }
        if (blank(c)) continue;
        if (boz_digit(letter_code, c)) {
            out.put(upper(c));
            continue;
        }
        // The rest of the literal is passed over, to its closing quote.
        while (k < chars && at(k) != delimiter) k++;
        ptr = k < chars ? k : chars - 1;
        int entry = letter_code == 'B'   ? LEX_BINARY_CHARACTER
                    : letter_code == 'O' ? LEX_OCTAL_CHARACTER
                                         : LEX_HEXADECIMAL_CHARACTER;
        return error_token(out, entry);
    }
}

int name(Text_out &out)
{
    out.put(upper(at(ptr)));
    for (;;) {
        int32_t n = chr(ptr);
        int c = at(n);
        if (!(letter(c) || digit(c) || c == '$' || c == '_')) break;
        // An "_" before a quote joins a kind to a literal.
        if (c == '_' && quote(next_after(n))) break;
        out.put(upper(c));
        ptr = n;
    }
    if (out.length == 1) {
        int32_t q = chr(ptr);
        int l = out.length <= out.room ? upper(out.buffer[0]) : 0;
        if ((l == 'B' || l == 'O' || l == 'Z') && quote(at(q))) return boz(out, l, q);
    }
    return TNAME;
}

int character_literal(Text_out &out)
{
    int delimiter = at(ptr);
    int32_t k = ptr + 1;
    for (;;) {
        if (k >= chars) {
            ptr = chars - 1;  // the end of the text is reached
            return error_token(out, LEX_UNTERMINATED_LITERAL);
        }
        int c = at(k);
        if (c == delimiter) {
            if (k + 1 < chars && at(k + 1) == delimiter) {
                out.put(c);
                k += 2;
                continue;
            }
            break;
        }
        out.put(stmt[k]);
        k++;
    }
    ptr = k;
    if (dusty_option) {
        int32_t n = chr(ptr);
        int l = upper(at(n));
        int after = next_after(n);
        if ((l == 'O' || l == 'X') && !(letter(after) || digit(after))) {
            // A typeless literal: its letter, in lower case, before the text.
            int64_t shown = out.length < out.room ? out.length : out.room - 1;
            if (shown >= 0) {
                std::memmove(out.buffer + 1, out.buffer, size_t(shown));
                out.buffer[0] = char(l == 'O' ? 'o' : 'x');
            }
            out.length++;
            ptr = n;
            return TBOZ;
        }
    }
    return TCCONST;
}

int dotted(Text_out &out)
{
    int32_t n = chr(ptr);
    int c = at(n);
    if (digit(c)) {
        out.put('.');
        ptr = n;
        out.put(at(ptr));
        collect_digits(out);
        int code = TRCONST;
        chkexp(out, &code, false);
        return code;
    }
    if (letter(c) || c == '$') {
        out.put('.');
        int32_t k = n;
        out.put(upper(at(k)));
        for (;;) {
            int32_t m = chr(k);
            if (!(letter(at(m)) || at(m) == '$')) break;
            k = m;
            out.put(upper(at(k)));
        }
        int32_t close = chr(k);
        if (at(close) != '.') {
            ptr = k;
            return error_token(out, LEX_INCOMPLETE_OPERATOR);
        }
        ptr = close;
        out.put('.');
        if (out.length <= out.room) {
            for (const Dotted_word &w : name_operators) {
                if (int64_t(std::strlen(w.text)) == out.length &&
                    std::memcmp(w.text, out.buffer, size_t(out.length)) == 0) {
                    if (w.code != TLCONST) out.clear();
                    return w.code;
                }
            }
        }
        return TNAMOP;
    }
    if (c == '.' && last_was_tlparen && next_after(n) == ')') {
        ptr = n;
        return TDOTDOT;
    }
    return error_token(out, LEX_DANGLING_POINT);
}

int semicolon(Place &place)
{
    while (next_after(ptr) == ';') ptr = chr(ptr);
    (void)place;
    if (ompcc_status == 1) ompcc_status = 2;
    if (chr(ptr) >= chars) {
        begin = false;
        return 1;
    }
    return 2;
}

// The token that begins at ptr.
int token(Text_out &out, Place &place, int32_t *zeos_length)
{
    int c = at(ptr);
    if (letter(c) || c == '$') return name(out);
    if (digit(c)) return number(out);
    if (quote(c)) return character_literal(out);
    int next = next_after(ptr);
    auto two = [&](int code) {
        ptr = chr(ptr);
        return code;
    };
    switch (c) {
    case '.': return dotted(out);
    case '(':
        if (next == '/') return two(TLBRACKET);
        last_will_be_tlparen = true;
        return TLPAREN;
    case ')': return TRPAREN;
    case '/':
        if (next == ')') return two(TRBRACKET);
        if (next == '/') return two(TCONCAT);
        if (next == '=') return two(TNE);
        return TSLASH;
    case '*':
        if (next == '*') return two(TDSTAR);
        if (next != 'D' && next != 'd') hollrs = true;
        return TSTAR;
    case '+': return TPLUS;
    case '-': return TMINUS;
    case ',': return TCOMMA;
    case '%': return TPERCENT;
    case '[': return TLBRACKET2;
    case ']': return TRBRACKET2;
    case '_': return TKIND;
    case ':':
        if (next == ':') return two(TDCOLON);
        return TCOLON;
    case '<':
        if (next == '=') return two(TLE);
        return TLT;
    case '=':
        if (next == '=') return two(TEQ);
        if (next == '>') return two(TARROW);
        return TEQUAL;
    case '>':
        if (next == '=') return two(TGE);
        return TGT;
    case ';': *zeos_length = semicolon(place); return TZEOS;
    default: break;
    }
    if (std::isgraph(c)) return error_token(out, LEX_INVALID_CHARACTER, c);
    return error_token(out, LEX_INVALID_OCTAL, unsigned(c));
}

int32_t row_column(int32_t k) { return (k >= 0 ? k % chars_per_line : -1) + 6; }

void row_place(Place &place, int32_t row)
{
    if (row < 0) row = 0;
    place.file = fnum[row];
    place.line = lnum[row];
}

// The label field of the statement's first line (or, on an OpenMP
// conditional-compilation line, what stands in it after the sentinel).
int label_field(Text_out &out, Place &place)
{
    row_place(place, 0);
    place.column = 0;
    if ((label[0] == '!' || label[0] == '*' || label[0] == 'C' || label[0] == 'c') && label[1] == '$') {
        add_comments(cmts[0]);
        place.comments = n_comments;
        curlin = 0;
        eolpos = chars_per_line - 1;
        if (label[2] != 'O' && label[2] != 'o') {
            ompcc_status = 1;
            label[0] = label[1] = ' ';
            readl = true;
            return TOMPCC;
        }
        std::memset(label, ' ', 5);
        return TOMPDIR;
    }
    place.comments = 0;
    int k = 0;
    while (k < 5 && (label[k] == ' ' || label[k] == '0')) k++;
    if (k == 5) return error_token(out, LEX_LABEL_ZERO);
    for (; k < 5; k++) {
        if (label[k] == ' ') continue;
        if (!digit(label[k])) return error_token(out, LEX_LABEL_CHARACTER);
        out.put(label[k]);
    }
    return TLABEL;
}

void allocate_stores()
{
    int64_t rows = statement_rows();
    int64_t itablesize = 4 * rows;
    if (itablesize == last_itablesize && sized_chars_per_line == chars_per_line) return;
    std::free(stmt);
    std::free(lnum);
    std::free(cmts);
    std::free(fnum);
    std::free(tail);
    stmt = static_cast<char *>(malloc90(uint64_t(rows * chars_per_line + 1)));
    lnum = static_cast<int32_t *>(malloc90(uint64_t(rows) * sizeof(int32_t)));
    cmts = static_cast<int32_t *>(malloc90(uint64_t(rows) * sizeof(int32_t)));
    fnum = static_cast<Stringptr *>(malloc90(uint64_t(rows) * sizeof(Stringptr)));
    tail = static_cast<const char **>(malloc90(uint64_t(rows) * sizeof(const char *)));
    last_itablesize = itablesize;
    sized_chars_per_line = chars_per_line;
}

} // namespace

// The stores depend on the number of rows and on their width; they are
// made again when either changed since they were made.
void fx1_init()
{
    allocate_stores();
    fnum[0] = 0;
    lnum[0] = 0;
    cmts[0] = 0;
    hollrs = false;
    endinp = 0;
    begin = false;
    ompcc_status = 0;
    eofline = 0;
    lines = 0;
    chars = 0;
    stmt[0] = 0;
    n_inline_comments = 0;
    last_will_be_tlparen = false;
    fx0_init();
}

namespace {

void read_next_statement()
{
    begin = true;
    fixed_read_stmt(stmt, label, lnum, cmts, fnum, &lines, &endinp, tail);
    chars = lines * chars_per_line;
    stmt[chars] = 0;
    ptr = eolpos = curlin = -1;
    readl = true;
    if (endinp && lines > 0) eofline = lnum[lines - 1] < INT32_MAX ? lnum[lines - 1] + 1 : INT32_MAX;
}

// The empty statement that ends a file: TIEOF, or TZEOF at the end of
// input, after the file's last line.
int end_of_file(Place &place)
{
    int code = endinp ? TZEOF : TIEOF;
    if (!endinp) begin = false;
    place.file = fnum[0];
    int64_t l = int64_t(lnum[0]) + cmts[0] + 1;
    place.line = l > INT32_MAX ? INT32_MAX : int32_t(l);
    place.comments = cmts[0];
    if (endinp) eofline = place.line;
    return code;
}

// The next token of the statement's text, or its end.
int text_token(Text_out &out, Place &place)
{
    n_comments = n_inline_comments;
    n_inline_comments = 0;
    int32_t previous = ptr;
    int32_t p = chr(ptr);
    // The rows the token begins in, and those passed on the way to it.
    while (p < chars && p > eolpos) {
        curlin++;
        eolpos += chars_per_line;
        add_comments(cmts[curlin]);
    }
    if (p >= chars && curlin < 0) {
        curlin = 0;
        eolpos = chars_per_line - 1;
        add_comments(cmts[0]);
        row_place(place, 0);
        place.column = row_column(p);
        place.comments = n_comments;
        return error_token(out, LEX_LABEL_WITHOUT_STATEMENT);
    }
    row_place(place, curlin);
    if (p >= chars) {
        // The end of the statement, just after its last character: in the
        // row of that character, which a token begun in an earlier row may
        // have run into.
        if (previous >= 0 && previous < chars) row_place(place, previous / chars_per_line);
        ptr = chars;
        begin = false;
        add_comments(n_inline_comments);
        n_inline_comments = 0;
        place.column = row_column(previous) + 1;
        place.comments = n_comments;
        if (ompcc_status == 1) ompcc_status = 2;
        out.length = 0;
        return TZEOS;
    }
    ptr = p;
    place.column = row_column(p);
    place.comments = n_comments;
    int32_t zeos_length = 0;
    int code = token(out, place, &zeos_length);
    if (code == TZEOS) out.length = zeos_length;
    return code;
}

} // namespace

int fixed_get_token1(char *text, int64_t room, int32_t *length, Stringptr *file, int32_t *line,
                     int32_t *column, int32_t *comments)
{
    Text_out out{text, room < 0 ? 0 : room, 0};
    Place place{0, 0, 0, 0};
    auto finish = [&](int code) {
        *length = out.length > INT32_MAX ? INT32_MAX : int32_t(out.length);
        *file = place.file;
        *line = place.line;
        *column = place.column;
        *comments = place.comments;
        return code;
    };
    if (ompcc_status == 2) {
        // The end of an OpenMP conditional-compilation part.
        ompcc_status = 0;
        row_place(place, curlin);
        place.column = row_column(ptr);
        return finish(TZEOCC);
    }
    n_comments = 0;
    if (!begin) {
        if (endinp) {
            place.line = eofline;
            return finish(TZEOF);
        }
        read_next_statement();
    }
    if (lines == 0) return finish(end_of_file(place));
    hollok = !hollrs;
    hollrs = false;
    last_was_tlparen = last_will_be_tlparen;
    last_will_be_tlparen = false;
    if (readl) {
        readl = false;
        if (std::memcmp(label, "     ", 5) != 0) return finish(label_field(out, place));
    }
    return finish(text_token(out, place));
}

} // namespace fixed_form
