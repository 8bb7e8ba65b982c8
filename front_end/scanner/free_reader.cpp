// The free-form character reader: one character of look-ahead over the
// source stream, with line and column counting, "&" continuation, comment
// lines between continued lines, line directives, OpenMP sentinels and the
// stack of INCLUDE files.
//
// The look-ahead is `nextchar` at (`nextline`, `nextcol`, `nextcount`);
// `get` and `charget` consume it, record its place in the cur_ variables
// and read the next one, resolving a continuation that follows (in
// ordinary text and in a character context respectively).  Characters the
// reader or the tokeniser give back stand on a small stack in front of the
// stream, each with its own place, so that delivering one restores the
// place it was read at; the stack's bottom is always the character read
// furthest, so counting resumes correctly when it empties.  Irregular
// continuations are not reported here: a negative marker stands in the
// look-ahead instead of a character, and the tokeniser turns it into an
// error token, so that each reaches the parser once.
//
// An INCLUDE file saves the whole reader state of the including file in a
// stack record, with the identity of the file pushed: a file already open
// (the main file, or any file on the stack) is refused as recursive, by
// identity rather than by name.

#include <climits>
#include <cstring>

#include "core/settings.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "scanner/free_internal.h"

namespace free_form {

int32_t nextchar = '\n';
int32_t nextline = 1;
int32_t nextcol = 0;
int32_t nextcount = 0;
Stringptr cur_fileno = 0;
int32_t cur_lineno = 0;
int32_t cur_colno = 0;
int32_t cur_count = 0;
int32_t continuations = 0;
int32_t openmp_context = OPENMP_NONE;
int32_t openmp_warned = 0;
int32_t n_comments = 0;
int32_t include_nesting = 0;
bool need_correct = false;
bool reader_initialised = false;

namespace {

constexpr int32_t LONG_LINE = 132;        // characters a line may have without a warning
constexpr int32_t LONG_LINE_WARNINGS = 10;
constexpr int32_t CONTINUATION_REMARK = 40;  // the continuation line that draws 1760
constexpr int PUT_BACK_MAX = 4;

// A character given back, with the place it was read at.
struct Put_back {
    int32_t c, line, col, count;
};

Put_back put_back[PUT_BACK_MAX];
int n_put_back = 0;
int32_t blanks_skipped = 0;
bool in_line_directive = false;
bool in_continuation = false;  // a continuation line is being looked for

// Per run, across every file.
bool crlf_remarked = false;
int32_t long_lines = 0;

struct Include_record {
    scanner::Source_state source;
    int32_t nextchar, nextline, nextcol, nextcount;
    Put_back put_back[PUT_BACK_MAX];
    int n_put_back;
    int32_t blanks_skipped;
    int32_t cur_lineno, cur_colno, cur_count;
    Stringptr cur_fileno;
};

Include_record include_stack[INCLUDE_DEPTH];
// The files open: [0] the main file, [k] the k-th INCLUDE file.
scanner::File_identity open_files[INCLUDE_DEPTH + 1];

bool blank(int32_t c) { return c == ' ' || c == '\t'; }
int32_t upper(int32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

template <typename... A> void message(int msg_class, int number, A... args)
{
    set_error_file_line(cur_fileno, cur_lineno, cur_colno);
    display_error_message(msg_class, number, args...);
}

// Characters are given back in front of the look-ahead (the stack's
// bottom is the character read furthest).
void push_put_back(const Put_back &p)
{
    if (n_put_back == PUT_BACK_MAX) Panic("P: Too many characters given back to the reader");
    put_back[n_put_back++] = p;
}

void push_back_lookahead() { push_put_back({nextchar, nextline, nextcol, nextcount}); }

// The look-ahead becomes c, one column before the character it displaces
// (a blank in place of a character, a marker before one).
void displace_lookahead(int32_t c)
{
    push_back_lookahead();
    nextchar = c;
    nextcol = nextcol > 0 ? nextcol - 1 : 0;
    nextcount = nextcount > 0 ? nextcount - 1 : 0;
}

// The next character from the stream, counted: a carriage return before
// a line feed is dropped, a line feed starts a new line, other characters
// advance the column.
int32_t read_raw()
{
    int c = scanner::source_byte();
    if (c == '\r') {
        int d = scanner::source_byte();
        if (d == '\n') {
            if (!crlf_remarked) {
                crlf_remarked = true;
                message(MC_REMARK, 4231);
            }
            c = '\n';
        } else {
            scanner::unread_source_byte(d);
        }
    }
    if (c == EOF) return END_OF_FILE;
    if (c == '\n') {
        if (nextline < INT32_MAX) nextline++;
        nextcol = 0;
        nextcount = 0;
        return c;
    }
    if (nextcount == LONG_LINE && !in_line_directive && wlonglines_option == 0 &&
        long_lines < LONG_LINE_WARNINGS) {
        long_lines++;
        message(MC_EXTENSION_ZUN, long_lines < LONG_LINE_WARNINGS ? 4346 : 4347);
    }
    if (c == '\t') nextcol = (nextcol / 8 + 1) * 8;
    else if (nextcol < INT32_MAX) nextcol++;
    if (nextcount < INT32_MAX) nextcount++;
    return c;
}

void skip_blanks_raw()
{
    while (blank(nextchar)) readnext();
}

// One more continuation line of the current statement.  1760 marks the
// 40th continuation line and 4038 the first beyond max_continuations;
// the two are independent, so a limit of 39 draws both at the 40th.
void count_continuation()
{
    if (continuations < INT32_MAX) continuations++;
    if (continuations == CONTINUATION_REMARK)
        message(MC_EXTENSION_F2003, 1760, int32_t(CONTINUATION_REMARK - 1));
    if (int64_t(continuations) == int64_t(max_continuations) + 1) message(MC_ERROR, 4038);
}

// The next character with its place: a character given back, else one
// read from the stream.
Put_back pull()
{
    if (n_put_back > 0) return put_back[--n_put_back];
    int32_t c = read_raw();
    return {c, nextline, nextcol, nextcount};
}

// A continuation line of another OpenMP kind than the line it continues:
// its text after the sentinel returns to the stream (unless it is the
// continuation's "&"), to be read again after a blank and the mismatch
// marker.
void deliver_sentinel_mismatch()
{
    int32_t first = nextchar;
    if (first >= 0 && first != '&') {
        scanner::unread_source_byte(first);
        // It is counted again when it is read again.
        nextcol = nextcol > 0 ? nextcol - 1 : 0;
        nextcount = nextcount > 0 ? nextcount - 1 : 0;
    }
    nextchar = MARK_SENTINEL_MISMATCH;
    displace_lookahead(' ');
    need_correct = true;
}

// The lines after an "&" (ordinary text, get): blank lines, comment lines
// and line directives are passed over; the first other line is the
// continuation line.  Returns with the look-ahead at its first character.
void find_ordinary_continuation()
{
    in_continuation = true;
    for (;;) {
        if (nextchar == '\n' || blank(nextchar)) {
            readnext();
            continue;
        }
        if (nextchar == '#') {
            if (!read_line_directive()) {
                set_error_file_line(cur_fileno, nextline, 0);
                display_error_message(MC_ERROR, 4041);
                pass_comment();
            }
            continue;
        }
        if (nextchar == '!') {
            if (openmp_option) {
                int kind = openmp_sentinel(false);
                if (kind == OPENMP_CONDITIONAL && openmp_context == OPENMP_NONE) {
                    message(MC_QUESTIONABLE, 4759);
                    skip_blanks_raw();
                    break;
                }
                if (kind != 0 && kind == openmp_context) {
                    skip_blanks_raw();
                    break;
                }
                if (kind != 0) {
                    in_continuation = false;
                    deliver_sentinel_mismatch();
                    return;
                }
            } else if (!openmp_warned) {
                check_for_openmp_directive();
            }
            pass_comment();
            if (n_comments < INT32_MAX) n_comments++;
            continue;
        }
        // An ordinary line continuing a directive or conditional line.
        if (openmp_context == OPENMP_DIRECTIVE) {
            set_error_file_line(cur_fileno, cur_lineno, 0);
            display_error_message(MC_ERROR, 4761);
        } else if (openmp_context == OPENMP_CONDITIONAL) {
            message(MC_QUESTIONABLE, 4756);
            openmp_context = OPENMP_NONE;
        }
        break;
    }
    in_continuation = false;
    if (nextchar == '&') {
        readnext();
        if (nextchar != ' ' && nextchar != '\t' && nextchar != '\n' && nextchar != '!' &&
            nextchar != END_OF_FILE) {
            need_correct = true;  // the text continues directly
            return;
        }
        skip_blanks_raw();
        bool alone = nextchar == '\n' || nextchar == '!' || nextchar == END_OF_FILE;
        displace_lookahead(alone ? int32_t(MARK_INVALID_CONTINUATION) : int32_t(' '));
    } else {
        displace_lookahead(' ');
    }
    need_correct = true;
}

// The lines after an "&" ending a line inside a character context
// (charget).  The first other line must begin with "&" and be of the
// continued line's OpenMP kind.
void find_character_continuation()
{
    in_continuation = true;
    int32_t kind = OPENMP_NONE;
    nextchar = '\n';
    for (;;) {
        readnext();
        if (nextchar == '\n' || blank(nextchar)) continue;
        if (nextchar != '!') break;
        if (openmp_option) {
            int s = openmp_sentinel(false);
            if (s != 0 && (s == openmp_context || (s == OPENMP_CONDITIONAL && openmp_context == OPENMP_NONE))) {
                kind = s;
                skip_blanks_raw();
                break;
            }
            if (s != 0) {
                // Another kind of line: its text after the sentinel (but a
                // leading "&") is read again after the mismatch marker.
                if (nextchar != '&') push_back_lookahead();
                nextchar = MARK_SENTINEL_MISMATCH;
                in_continuation = false;
                return;
            }
        } else if (!openmp_warned) {
            check_for_openmp_directive();
        }
        pass_comment();
        if (n_comments < INT32_MAX) n_comments++;
        // The line feed is read by the next pass.
    }
    in_continuation = false;
    if (nextchar != '&') {
        displace_lookahead(MARK_INVALID_CONTINUATION);
        return;
    }
    if (kind == openmp_context) {
        readnext();
        return;
    }
    if (kind == OPENMP_DIRECTIVE || openmp_context == OPENMP_DIRECTIVE) {
        readnext();
        displace_lookahead(MARK_CHARACTER_SENTINEL);
        return;
    }
    message(MC_QUESTIONABLE, openmp_context == OPENMP_CONDITIONAL ? 4756 : 4759);
    openmp_context = kind;
    readnext();
}

} // namespace

void place_message(int32_t column) { set_error_file_line(cur_fileno, cur_lineno, column); }

void readnext()
{
    if (blanks_skipped < 0) Panic("P: blanks_skipped==$I", blanks_skipped);
    if (blanks_skipped > 0) {
        blanks_skipped--;
        nextchar = ' ';
        return;
    }
    if (n_put_back > 0) {
        const Put_back &p = put_back[--n_put_back];
        nextchar = p.c;
        nextline = p.line;
        nextcol = p.col;
        nextcount = p.count;
        return;
    }
    if (nextchar == END_OF_FILE) return;
    nextchar = read_raw();
}

void give_back(int c)
{
    push_back_lookahead();
    nextchar = c;
    nextline = cur_lineno;
    nextcol = cur_colno;
    nextcount = cur_count;
}

void pass_comment()
{
    while (nextchar != '\n' && nextchar != END_OF_FILE) readnext();
}

int get()
{
    int32_t c0 = nextchar;
    cur_lineno = nextline;
    cur_colno = nextcol;
    cur_count = nextcount;
    readnext();
    if (c0 == '\n') {
        skip_blanks_raw();
        if (nextchar == '&') {
            // A line that begins with "&" but continues nothing.
            nextchar = MARK_INVALID_CONTINUATION;
            return c0;
        }
    }
    if (nextchar == '\n') {
        continuations = 0;
        return c0;
    }
    if (nextchar != '&') return c0;
    count_continuation();
    readnext();
    skip_blanks_raw();
    if (nextchar != '!' && nextchar != '\n') {
        displace_lookahead(MARK_AMPERSAND_TEXT);
        return c0;
    }
    find_ordinary_continuation();
    return c0;
}

int charget()
{
    int32_t c0 = nextchar;
    cur_lineno = nextline;
    cur_colno = nextcol;
    cur_count = nextcount;
    readnext();
    if (nextchar != '&') return c0;
    // Blanks after an "&" are text of the literal unless the line ends.
    int32_t saved_line = nextline, saved_col = nextcol, saved_count = nextcount;
    Put_back c;
    int32_t blanks = 0;
    for (;;) {
        c = pull();
        if (!blank(c.c)) break;
        blanks++;
    }
    if (c.c != '\n') {
        // The "&" and the blanks are characters of the literal.
        push_put_back(c);
        nextline = saved_line;
        nextcol = saved_col;
        nextcount = saved_count;
        blanks_skipped = blanks;
        return c0;
    }
    count_continuation();
    find_character_continuation();
    return c0;
}

int read_line_directive()
{
    in_line_directive = true;
    readnext();  // the "#"
    skip_blanks_raw();
    int64_t number = -1;
    Stringptr name = 0;
    bool ok = true;
    auto read_number = [&]() {
        int digits = 0;
        int64_t value = 0;
        while (nextchar >= '0' && nextchar <= '9') {
            if (++digits > 1023) return false;
            value = value * 10 + (nextchar - '0');
            if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;  // stays too large
            readnext();
        }
        if (digits == 0 || value > INT32_MAX) return false;
        number = value;
        return true;
    };
    auto read_name = [&]() {
        static char text[1024];
        int32_t n = 0;
        readnext();  // the opening quote
        while (nextchar != '"') {
            if (nextchar == '\n' || nextchar < 0 || n == 1023) return false;
            text[n++] = char(nextchar);
            readnext();
        }
        readnext();  // the closing quote
        name = addchs_(text, n);
        return true;
    };
    if (upper(nextchar) == 'L') {
        for (const char *w = "LINE"; *w != 0 && ok; w++) {
            if (upper(nextchar) != *w) ok = false;
            else readnext();
        }
        skip_blanks_raw();
        if (ok) ok = read_number();
    } else if (nextchar >= '0' && nextchar <= '9') {
        ok = read_number();
    } else if (nextchar == '"') {
        ok = read_name();
        skip_blanks_raw();
        if (ok) ok = read_number();
        name = ok ? name : 0;
        if (ok) {
            skip_blanks_raw();
            ok = nextchar == '\n' || nextchar == END_OF_FILE;
        }
        in_line_directive = false;
        if (!ok) return 0;
        cur_lineno = nextline = int32_t(number);
        cur_fileno = name;
        return 1;
    } else {
        ok = false;
    }
    if (ok) {
        skip_blanks_raw();
        if (nextchar == '"') {
            ok = read_name();
            // Flags after the name are passed over.
            for (;;) {
                skip_blanks_raw();
                if (!(nextchar >= '0' && nextchar <= '9')) break;
                while (nextchar >= '0' && nextchar <= '9') readnext();
            }
        }
    }
    if (ok) {
        skip_blanks_raw();
        ok = nextchar == '\n' || nextchar == END_OF_FILE;
    }
    in_line_directive = false;
    if (!ok) return 0;
    cur_lineno = nextline = int32_t(number);
    if (name != 0) cur_fileno = name;
    return 1;
}

int openmp_sentinel(bool blank_in_place)
{
    readnext();  // the "!"
    if (nextchar != '$') return 0;
    readnext();
    int matched = 0;
    while (matched < 3 && upper(nextchar) == "OMP"[matched]) {
        readnext();
        matched++;
    }
    int kind;
    if (matched == 3) kind = OPENMP_DIRECTIVE;
    else if (matched == 0 && (blank(nextchar) || in_continuation)) kind = OPENMP_CONDITIONAL;
    else return 0;
    if (kind == OPENMP_DIRECTIVE && !in_continuation && !blank(nextchar) && nextchar != '\n') {
        message(MC_ERROR, 4760);
        return 0;
    }
    skip_blanks_raw();
    if (nextchar == '\n') {
        message(MC_WARNING, 4763);
        return 0;
    }
    if (nextchar == '!') return 0;
    if (blank_in_place && openmp_context == OPENMP_NONE) displace_lookahead(' ');
    return kind;
}

void check_for_openmp_directive()
{
    readnext();  // the "!"
    for (const char *w = "$OMP"; *w != 0; w++) {
        if (upper(nextchar) != *w) return;
        readnext();
    }
    message(MC_QUESTIONABLE, 4844);
    openmp_warned = 1;
}

int push_include(FILE *file, Stringptr name)
{
    if (include_nesting == INCLUDE_DEPTH) {
        std::fclose(file);
        return 0;
    }
    scanner::File_identity id = scanner::file_identity(file);
    for (int k = 0; k <= include_nesting; k++) {
        if (scanner::same_file(id, open_files[k])) {
            std::fclose(file);
            return 2;
        }
    }
    Include_record &r = include_stack[include_nesting++];
    r.source = scanner::save_source();
    r.nextchar = nextchar;
    r.nextline = nextline;
    r.nextcol = nextcol;
    r.nextcount = nextcount;
    std::memcpy(r.put_back, put_back, sizeof put_back);
    r.n_put_back = n_put_back;
    r.blanks_skipped = blanks_skipped;
    r.cur_lineno = cur_lineno;
    r.cur_colno = cur_colno;
    r.cur_count = cur_count;
    r.cur_fileno = cur_fileno;
    open_files[include_nesting] = id;
    scanner::restore_source({file, 0, {}});
    cur_count = cur_colno = cur_lineno = 0;
    n_put_back = 0;
    blanks_skipped = 0;
    nextcol = nextcount = 0;
    nextchar = 0;
    nextline = 1;
    cur_fileno = name;
    get();
    return 1;
}

void pop_include()
{
    if (include_nesting == 0) Panic("P: pop_include with no INCLUDE file open");
    if (scanner::source != nullptr) std::fclose(scanner::source);
    const Include_record &r = include_stack[--include_nesting];
    scanner::restore_source(r.source);
    nextchar = r.nextchar;
    nextline = r.nextline;
    nextcol = r.nextcol;
    nextcount = r.nextcount;
    std::memcpy(put_back, r.put_back, sizeof put_back);
    n_put_back = r.n_put_back;
    blanks_skipped = r.blanks_skipped;
    cur_lineno = r.cur_lineno;
    cur_colno = r.cur_colno;
    cur_count = r.cur_count;
    cur_fileno = r.cur_fileno;
}

// A new main file: no INCLUDE file is open and nothing read before is
// pending.  The CRLF remark and the long-line count belong to the run.
int init_scan90()
{
    scanner::forget_returned_bytes();
    scanner::check_encoding();
    include_nesting = 0;
    open_files[0] = scanner::main_file_identity();
    n_put_back = 0;
    blanks_skipped = 0;
    cur_fileno = 0;
    cur_lineno = cur_colno = cur_count = 0;
    continuations = 0;
    openmp_context = OPENMP_NONE;
    need_correct = false;
    in_continuation = false;
    n_comments = 0;
    nextline = 1;
    nextcol = nextcount = 0;
    nextchar = '\n';
    openmp_warned = not_openmp_option;
    int c = get();
    reader_initialised = true;
    return c;
}

} // namespace free_form
