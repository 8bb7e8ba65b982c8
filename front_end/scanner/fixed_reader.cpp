// The fixed-form statement reader: reads the source line by line and
// gathers one statement at a time (its initial line and its continuation
// lines) into rows of the statement field, with the label field of the
// initial line and, per line, its file, line number, the comment lines
// before it and its tail beyond the statement field.
//
// A line is kept in `inbuff`, at most LINE_LIMIT characters, with its
// newline, a carriage return before it and trailing blanks removed and
// tab format expanded.  Line directives are obeyed where they stand and
// never reach a statement.  The reader looks at most one line beyond the
// current statement: the line that ended the search for continuation
// lines stays in `inbuff` as the next statement's initial line (`doread`
// clear).  INCLUDE lines and program-unit END lines end their statement at
// once, so that nothing of the file is read past them (`doread` set).
//
// OpenMP sentinels are classified as each line is read; a continuation
// line of another kind than its statement's first line is reported when it
// proves to be a continuation line.
//
// The per-statement stores hold statement_rows() rows: the lines a
// statement may have, and the line that draws the continuation remark even
// when the limit is lower (the remark's line is stored before the next one
// draws the fatal limit).
//
// INCLUDE files stack up to INCLUDE_DEPTH deep; a file already being read
// (the main file or a suspended one) is refused as recursive by its
// identity (device and inode), since its name depends on how it was written
// and on line directives.

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "scanner/fixed_internal.h"

namespace fixed_form {

int32_t chars_per_line = 66;

int64_t statement_rows()
{
    int64_t rows = int64_t(max_continuations) + 1;
    return rows > CONTINUATION_REMARK_LINE ? rows : CONTINUATION_REMARK_LINE;
}

namespace {

// What must follow END and its first letter for an END statement of a
// program unit.
const char *const end_block = "LOCKDATA";
const char *const end_func = "UNCTION";
const char *const end_mod = "ODULE";
const char *const end_prog = "ROGRAM";
const char *const end_subr = "UBROUTINE";

constexpr int32_t TAB_WARNINGS = 10;
constexpr int32_t LINE_DIRECTIVE_DIGITS = 1023;

// OpenMP kinds of a statement, and the transitions a continuation line of
// another kind makes (negative while not yet settled).
enum : int32_t {
    CONTEXT_ORDINARY = 0,
    CONTEXT_DIRECTIVE = 2,
    CONTEXT_CONDITIONAL = 3,
    SENTINEL_NO_CHANGE = 1,
};

struct Transition {
    int32_t code;
    int number;
    int msg_class;
    int32_t after;       // the context when the line continues the statement
    int32_t own_kind;    // the line's own kind, when it begins a statement
};
const Transition transitions[] = {
    {-1, 4754, MC_ERROR, CONTEXT_ORDINARY, CONTEXT_DIRECTIVE},
    {-2, 4755, MC_ERROR, CONTEXT_DIRECTIVE, CONTEXT_ORDINARY},
    {-3, 4756, MC_QUESTIONABLE, CONTEXT_ORDINARY, CONTEXT_ORDINARY},
    {-4, 4757, MC_ERROR, CONTEXT_DIRECTIVE, CONTEXT_CONDITIONAL},
    {-5, 4758, MC_ERROR, CONTEXT_CONDITIONAL, CONTEXT_DIRECTIVE},
    {-6, 4759, MC_QUESTIONABLE, CONTEXT_CONDITIONAL, CONTEXT_CONDITIONAL},
};

char inbuff[LINE_LIMIT + 1];
int32_t status = 0;
// The sentinel class of the line in inbuff (SENTINEL_NO_CHANGE when
// sentinels are not honoured).
int32_t line_sentinel = SENTINEL_NO_CHANGE;

bool doread = true;
bool endinc = false;
bool endinc_was_last = false;
bool end_was_last_stmt = false;
bool include_line = false;
bool debug_statement = false;
int32_t ncmts = 0;
int32_t lineno = 0;
Stringptr filename = 0;
bool tab_format_found = false;
int32_t tab_format_warned = 0;
bool crlf_format = false;
int32_t openmp_fixed_context = CONTEXT_ORDINARY;
bool openmp_warned = false;
bool openmp_warning = false;
Stringptr openmp_warn_filename = 0;
int32_t openmp_warn_lineno = 0;
char *stmt_tail_text = nullptr;
int64_t stmt_tail_size = 0;
int64_t tail_top = 0;

struct Include_record {
    Stringptr filename;
    scanner::Source_state source;
    int32_t lineno;
};
Include_record include_stack[INCLUDE_DEPTH];
int sp = 0;
// The files being read: [0] the main file, [k] the k-th INCLUDE file.
scanner::File_identity open_files[INCLUDE_DEPTH + 1];

bool blank(int c) { return c == ' ' || c == '\t'; }
bool digit(int c) { return c >= '0' && c <= '9'; }
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Column k (from 1) of the line in inbuff; a blank past its end.
int column(int32_t k) { return k <= status ? static_cast<unsigned char>(inbuff[k - 1]) : ' '; }

// Column 6 continues the line before it: anything but a blank, a tab or a
// zero.  A tab there is a blank like the tab-format tab the reader turns
// into one: the sentinel classification reads it so, and so does this.
bool continuation_mark(int c) { return c != ' ' && c != '\t' && c != '0'; }

void count_line()
{
    if (lineno < INT32_MAX) lineno++;
}

void message_at(int32_t line, int32_t col, int msg_class, int number)
{
    set_error_file_line(filename, line, col);
    display_error_message(msg_class, number);
}

// ---- Line directives --------------------------------------------------------------

struct Directive_scan {
    const char *p;
    const char *end;
    void skip_blanks()
    {
        while (p < end && blank(*p)) p++;
    }
    bool at_end() const { return p == end; }
};

// A decimal number of at most LINE_DIRECTIVE_DIGITS digits that fits in
// 32 bits; anything else makes the directive malformed.
bool directive_number(Directive_scan &s, int32_t *value)
{
    int64_t v = 0;
    int digits = 0;
    while (s.p < s.end && digit(*s.p)) {
        if (++digits > LINE_DIRECTIVE_DIGITS) return false;
        v = v * 10 + (*s.p - '0');
        if (v > INT32_MAX) v = int64_t(INT32_MAX) + 1;  // stays too large
        s.p++;
    }
    if (digits == 0 || v > INT32_MAX) return false;
    *value = int32_t(v);
    return true;
}

bool directive_name(Directive_scan &s, Stringptr *name)
{
    s.p++;  // the opening quote
    const char *start = s.p;
    while (s.p < s.end && *s.p != '"') s.p++;
    if (s.p == s.end) return false;
    *name = addchs_(start, int32_t(s.p - start));
    s.p++;
    return true;
}

// The directive in line[0..n) (its "#" first, the newline and a carriage
// return before it removed): "#" [line] N ["name" [N2]] or "#" "name" N.
// Sets the next line's number and the file name; false when malformed.
bool line_directive(const char *line, int32_t n)
{
    Directive_scan s{line + 1, line + n};
    s.skip_blanks();
    int32_t number = 0;
    Stringptr name = 0;
    if (!s.at_end() && *s.p == '"') {
        if (!directive_name(s, &name)) return false;
        s.skip_blanks();
        if (!directive_number(s, &number)) return false;
    } else {
        if (s.end - s.p >= 4 && upper(s.p[0]) == 'L' && upper(s.p[1]) == 'I' && upper(s.p[2]) == 'N' &&
            upper(s.p[3]) == 'E') {
            s.p += 4;
            s.skip_blanks();
        }
        if (!directive_number(s, &number)) return false;
        s.skip_blanks();
        if (!s.at_end() && *s.p == '"') {
            if (!directive_name(s, &name)) return false;
            s.skip_blanks();
            int32_t ignored = 0;
            if (!s.at_end() && digit(*s.p) && !directive_number(s, &ignored)) return false;
        }
    }
    s.skip_blanks();
    if (!s.at_end()) return false;
    lineno = number - 1;  // the next line counted gets the number
    if (name != 0) filename = name;
    return true;
}

// ---- Tab format -----------------------------------------------------------------

// Replaces line[at] (a tab) by `blanks` blanks, cutting the result at
// `limit` characters.
int32_t expand_tab(char *line, int32_t n, int32_t at, int32_t blanks, int32_t limit)
{
    char rest[LINE_LIMIT + 1];
    int32_t rest_length = n - at - 1;
    std::memcpy(rest, line + at + 1, size_t(rest_length));
    int32_t k = at;
    for (int32_t b = 0; b < blanks && k < limit; b++) line[k++] = ' ';
    for (int32_t j = 0; j < rest_length && k < limit; j++) line[k++] = rest[j];
    line[k] = 0;
    return k;
}

int32_t tab_format(char *line, int32_t n)
{
    tab_format_found = false;
    if (n == 0) return 0;
    if (line[0] == '\t') {
        tab_format_found = true;
        // A digit after the tab is the continuation mark in column 6.
        if (n > 1 && line[1] >= '1' && line[1] <= '9') return expand_tab(line, n, 0, 5, LINE_LIMIT);
        return expand_tab(line, n, 0, 6, LINE_LIMIT);
    }
    bool debug_line = d_lines_option && (line[0] == 'D' || line[0] == 'd');
    if (debug_line && n > 1 && line[1] == '\t') {
        tab_format_found = true;
        if (n > 2 && line[2] >= '1' && line[2] <= '9') return expand_tab(line, n, 1, 4, max_line_length);
        return expand_tab(line, n, 1, 5, max_line_length);
    }
    for (int32_t p = debug_line ? 1 : 0; p < 6 && p < n; p++) {
        if (line[p] == '\t') {
            tab_format_found = true;
            return expand_tab(line, n, p, 6 - p, LINE_LIMIT);
        }
        if (line[p] != ' ' && !digit(line[p])) break;
    }
    return n;
}

// ---- Reading a line ----------------------------------------------------------------

// One raw line: its characters (at most LINE_LIMIT, the rest dropped) in
// line; whether a newline ended it.  -100 at the end of the file, -1 for
// a read error, else the length.
int32_t read_raw_line(char *line, bool *newline)
{
    int32_t n = 0;
    bool any = false;
    *newline = false;
    for (;;) {
        int c = scanner::source_byte();
        if (c == EOF) break;
        any = true;
        if (c == '\n') {
            *newline = true;
            break;
        }
        if (n < LINE_LIMIT) line[n++] = char(c);
    }
    if (scanner::source_failed()) return STATUS_READ_ERROR;
    if (!any) return STATUS_END_OF_FILE;
    line[n] = 0;
    return n;
}

// 4844's pending warning, at the sentinel line that made it pending.
void give_openmp_warning()
{
    if (!openmp_warning) return;
    openmp_warning = false;
    set_error_file_line(openmp_warn_filename, openmp_warn_lineno, 0);
    display_error_message(MC_QUESTIONABLE, 4844);
}

// A line that begins with the OpenMP directive sentinel while sentinels are
// not honoured: 4844 becomes due, once per source file.
void note_unhonoured_sentinel()
{
    if (openmp_option || openmp_warned || status < 6) return;
    if (inbuff[1] == '$' && upper(inbuff[2]) == 'O' && upper(inbuff[3]) == 'M' && upper(inbuff[4]) == 'P' &&
        blank(inbuff[5])) {
        openmp_warned = true;
        openmp_warning = true;
        openmp_warn_filename = filename;
        openmp_warn_lineno = lineno;
    }
}

// Reads and counts the next line, classifying its sentinel.
int32_t read_counted_line()
{
    status = get_next_line();
    if (status < 0) return status;
    count_line();
    line_sentinel = SENTINEL_NO_CHANGE;
    if (openmp_option && status > 0) {
        line_sentinel = openmp_sentinel(status);
        if (line_sentinel != SENTINEL_NO_CHANGE) openmp_fixed_context = line_sentinel;
    }
    return status;
}

bool comment_character(int c) { return c == 'C' || c == 'c' || c == '*'; }

// Whether the line in inbuff is a statement line (else a comment line).
bool statement_line()
{
    if (status == 0) return false;
    bool sentinel_line = openmp_option && line_sentinel != SENTINEL_NO_CHANGE &&
                         (comment_character(inbuff[0]) || inbuff[0] == '!');
    if (comment_character(inbuff[0]) && !sentinel_line) return false;
    int32_t first = 0;
    while (first < status && blank(inbuff[first])) first++;
    if (inbuff[first] == '!' && first != 5 && !sentinel_line) return false;
    if (first >= chars_per_line + 6) return false;
    if ((inbuff[0] == 'D' || inbuff[0] == 'd') && !d_lines_option) {
        message_at(lineno, 0, MC_NONSTANDARD, 5095);
        return false;
    }
    return true;
}

const Transition *transition_of(int32_t code)
{
    for (const Transition &t : transitions)
        if (t.code == code) return &t;
    return nullptr;
}

void tab_warning()
{
    if (!tab_format_found || tab_format_warned >= TAB_WARNINGS) return;
    tab_format_warned++;
    message_at(lineno, 0, MC_NONSTANDARD, tab_format_warned == TAB_WARNINGS ? 4232 : 4037);
}

// The letters of `word` (upper case) from text[*k], with blanks and tabs
// between them.
bool letters_follow(const char *text, int32_t *k, const char *word)
{
    for (const char *w = word; *w != 0; w++) {
        while (blank(text[*k])) (*k)++;
        if (upper(text[*k]) != *w) return false;
        (*k)++;
    }
    return true;
}

bool name_character(int c)
{
    return (upper(c) >= 'A' && upper(c) <= 'Z') || digit(c) || c == '_' || c == '$';
}

// INCLUDE and program-unit END lines, which end their statement at once.
void include_or_end_line()
{
    if (status < 9) return;
    int32_t k = 6;
    while (blank(inbuff[k])) k++;
    int32_t at = k;
    if (letters_follow(inbuff, &at, "INCLUDE")) {
        while (blank(inbuff[at])) at++;
        if (inbuff[at] == '"' || inbuff[at] == '\'') {
            doread = true;
            include_line = true;
        }
        return;
    }
    at = k;
    if (openmp_fixed_context == CONTEXT_DIRECTIVE || !letters_follow(inbuff, &at, "END")) return;
    while (blank(inbuff[at])) at++;
    bool is_end = false;
    switch (upper(inbuff[at])) {
    case 0: is_end = true; break;
    case 'B': is_end = end_statement_tail(inbuff + at + 1, end_block); break;
    case 'F': is_end = end_statement_tail(inbuff + at + 1, end_func); break;
    case 'M': is_end = end_statement_tail(inbuff + at + 1, end_mod); break;
    case 'P': is_end = end_statement_tail(inbuff + at + 1, end_prog); break;
    case 'S': is_end = end_statement_tail(inbuff + at + 1, end_subr); break;
    default: break;
    }
    if (is_end) {
        doread = true;
        end_was_last_stmt = true;
    }
}

struct Stores {
    char *text;
    int32_t *lnum;
    int32_t *cmts;
    Stringptr *fnum;
    const char **tail;
};

// The line in inbuff becomes row `row` (from 0) of the statement.
void store_line(const Stores &s, int32_t row)
{
    int32_t lines = row + 1;
    if (lines == CONTINUATION_REMARK_LINE) {
        set_error_file_line(filename, lineno, 0);
        display_error_message(MC_EXTENSION_F2003, 1760, int32_t(CONTINUATION_REMARK_LINE - 2));
    } else if (int64_t(lines) > int64_t(max_continuations) + 1) {
        message_at(lineno, 0, MC_FATAL, 4038);
    }
    char *r = s.text + int64_t(row) * chars_per_line;
    int32_t k = 0;
    for (int32_t c = 6; c < status && c < max_line_length; c++) r[k++] = inbuff[c];
    while (k < chars_per_line) r[k++] = ' ';
    s.tail[row] = nullptr;
    if (status > max_line_length) {
        int32_t n = status - max_line_length;
        if (tail_top + n + 1 <= stmt_tail_size) {
            char *t = stmt_tail_text + tail_top;
            std::memcpy(t, inbuff + max_line_length, size_t(n));
            t[n] = 0;
            s.tail[row] = t;
            tail_top += n + 1;
        }
    }
    s.fnum[row] = filename;
    s.lnum[row] = lineno;
    s.cmts[row] = ncmts;
    ncmts = 0;
}

// The end of an INCLUDE file: its stream is closed and the including file
// is read on.
void pop_include()
{
    if (sp == 0) Panic("P: fixed_read_stmt: no INCLUDE file to close");
    if (scanner::source != nullptr) std::fclose(scanner::source);
    const Include_record &r = include_stack[--sp];
    scanner::restore_source(r.source);
    lineno = r.lineno;
    filename = r.filename;
}

// The empty statement that marks the end of a file: its first comment
// count is the comment lines after the last statement, and its place the
// last line counted before them.
void end_of_file_statement(const Stores &s, int32_t *lines)
{
    *lines = 0;
    s.cmts[0] = ncmts;
    s.lnum[0] = lineno - ncmts;
    s.fnum[0] = filename;
    ncmts = 0;
}

} // namespace

const char *line_buffer() { return inbuff; }
int32_t include_depth() { return sp; }
int32_t current_lineno() { return lineno; }
bool statement_was_include_line() { return include_line; }

int32_t get_next_line()
{
    for (;;) {
        bool newline = false;
        int32_t n = read_raw_line(inbuff, &newline);
        if (n < 0) return n;
        if (!newline) {
            // 4040 names the last line counted before this one.
            message_at(lineno, 0, MC_INFO, 4040);
        }
        if (newline && n > 0 && inbuff[n - 1] == '\r') {
            if (!crlf_format) {
                crlf_format = true;
                message_at(lineno < INT32_MAX ? lineno + 1 : lineno, 0, MC_REMARK, 4231);
            }
            inbuff[--n] = 0;
        }
        if (n > 0 && inbuff[0] == '#') {
            // A malformed directive is still a line of its file: it is
            // counted, so that the lines after it keep their numbers, and
            // the message names it.
            if (!line_directive(inbuff, n)) {
                count_line();
                message_at(lineno, 0, MC_ERROR, 4041);
            }
            continue;
        }
        while (n > 0 && blank(inbuff[n - 1])) n--;
        inbuff[n] = 0;
        return tab_format(inbuff, n);
    }
}

int openmp_sentinel(int32_t length)
{
    (void)length;  // the columns past the line's end read as blanks
    int c1 = column(1);
    bool debug_line = c1 == 'D' || c1 == 'd';
    if (debug_line && !d_lines_option) return SENTINEL_NO_CHANGE;
    int c6 = column(6);
    if (debug_line || !(c1 == '!' || comment_character(c1))) {
        if (continuation_mark(c6)) {
            if (openmp_fixed_context == CONTEXT_DIRECTIVE) return -2;
            if (openmp_fixed_context == CONTEXT_CONDITIONAL) return -3;
        }
        int32_t k = 2;
        while (k <= status && blank(column(k))) k++;
        return k <= status && column(k) == '!' ? SENTINEL_NO_CHANGE : CONTEXT_ORDINARY;
    }
    if (column(2) != '$') return SENTINEL_NO_CHANGE;
    if (upper(column(3)) == 'O' && upper(column(4)) == 'M' && upper(column(5)) == 'P') {
        if (c6 == '0') return CONTEXT_DIRECTIVE;
        if (!continuation_mark(c6) || openmp_fixed_context == CONTEXT_DIRECTIVE) {
            int32_t k = 7;
            while (k <= status && blank(column(k))) k++;
            if (k > status || column(k) == '!') return SENTINEL_NO_CHANGE;
            return CONTEXT_DIRECTIVE;
        }
        if (openmp_fixed_context == CONTEXT_ORDINARY) return -1;
        return -5;
    }
    if (continuation_mark(c6)) {
        for (int32_t k = 3; k <= 5; k++)
            if (!blank(column(k))) return SENTINEL_NO_CHANGE;
        if (openmp_fixed_context == CONTEXT_DIRECTIVE) return -4;
        if (openmp_fixed_context == CONTEXT_CONDITIONAL) return CONTEXT_CONDITIONAL;
        return -6;
    }
    for (int32_t k = 3; k <= 5; k++)
        if (!blank(column(k)) && !digit(column(k))) return SENTINEL_NO_CHANGE;
    return CONTEXT_CONDITIONAL;
}

int end_statement_tail(const char *text, const char *tail)
{
    int32_t k = 0;
    if (!letters_follow(text, &k, tail)) return 0;
    while (blank(text[k])) k++;
    if (name_character(text[k]) && !digit(text[k])) {
        while (name_character(text[k]) || blank(text[k])) k++;
    }
    return text[k] == 0 || text[k] == '!' || text[k] == ';' ? 1 : 0;
}

int fixed_push_include(const char *name, FILE *stream)
{
    if (sp == INCLUDE_DEPTH) {
        std::fclose(stream);
        return 0;
    }
    scanner::File_identity id = scanner::file_identity(stream);
    for (int k = 0; k <= sp; k++) {
        if (scanner::same_file(id, open_files[k])) {
            std::fclose(stream);
            return 2;
        }
    }
    include_stack[sp] = {filename, scanner::save_source(), lineno};
    sp++;
    open_files[sp] = id;
    filename = mkstring(name);
    lineno = 0;
    scanner::restore_source({stream, 0, {}});
    return 1;
}

// A new main file: nothing read before is pending and no INCLUDE file is
// open.  Its lines are counted from 1 under no name, whatever the file
// before it reached; the CRLF remark and the TAB-format warnings belong to
// the run.
void fx0_init()
{
    scanner::forget_returned_bytes();
    scanner::check_encoding();
    doread = true;
    endinc = false;
    ncmts = 0;
    end_was_last_stmt = false;
    endinc_was_last = false;
    include_line = false;
    lineno = 0;
    filename = 0;
    sp = 0;
    open_files[0] = scanner::main_file_identity();
    status = 0;
    inbuff[0] = 0;
    openmp_fixed_context = CONTEXT_ORDINARY;
    openmp_warned = not_openmp_option != 0;
    openmp_warning = false;
    int64_t size = statement_rows() * (1051 - chars_per_line);
    if (size != stmt_tail_size) {
        std::free(stmt_tail_text);
        stmt_tail_text = static_cast<char *>(malloc90(uint64_t(size)));
        stmt_tail_size = size;
    }
}

namespace {

// The next statement's initial line, read into inbuff: true; false when
// the file ended first (its empty statement is then gathered).
bool find_initial_line(const Stores &s, int32_t *lines, int32_t *endinp)
{
    *lines = 0;
    for (;;) {
        int32_t st = read_counted_line();
        if (st == STATUS_END_OF_FILE) {
            end_of_file_statement(s, lines);
            if (sp > 0) {
                doread = true;
                pop_include();
            } else {
                *endinp = 1;
            }
            return false;
        }
        if (st == STATUS_READ_ERROR) message_at(lineno, 0, MC_FATAL, 4033);
        if (statement_line()) break;
        if (ncmts < INT32_MAX) ncmts++;
    }
    if (status >= 6 && continuation_mark(inbuff[5])) {
        int number = end_was_last_stmt ? 4034 : endinc_was_last ? 4035 : 4036;
        message_at(lineno, 6, MC_ERROR, number);
    }
    // A line of another OpenMP kind than the statement before it, with a
    // continuation mark, begins a statement here: it is of its own kind.
    if (const Transition *t = transition_of(openmp_fixed_context)) openmp_fixed_context = t->own_kind;
    endinc_was_last = false;
    end_was_last_stmt = false;
    return true;
}

// The line in inbuff as the statement's first row, with its label.
void begin_statement(const Stores &s, char *label, int32_t *lines)
{
    tab_warning();
    debug_statement = false;
    if (inbuff[0] == 'D' || inbuff[0] == 'd') {
        message_at(lineno, 1, MC_NONSTANDARD, 5096);
        inbuff[0] = ' ';
        debug_statement = true;
    }
    for (int k = 0; k < 5; k++) label[k] = k < status ? inbuff[k] : ' ';
    label[5] = 0;
    *lines = 1;
    doread = false;
    include_or_end_line();
    store_line(s, 0);
}

// The columns 1 to 5 of a continuation line of an ordinary statement.
void check_continuation_field()
{
    if (d_lines_option) {
        bool d = inbuff[0] == 'D' || inbuff[0] == 'd';
        if (d && !debug_statement) message_at(lineno, 0, MC_ERROR, 5098);
        if (!d && debug_statement) message_at(lineno, 0, MC_ERROR, 5097);
        if (d) inbuff[0] = ' ';
    }
    for (int k = 0; k < 5; k++) {
        if (!blank(inbuff[k])) {
            message_at(lineno, 0, MC_ERROR, 4039);
            return;
        }
    }
}

// The continuation lines of the statement, up to the next statement's
// initial line (which stays in inbuff) or the end of the file.
void gather_continuation_lines(const Stores &s, int32_t *lines, int32_t *endinp)
{
    for (;;) {
        int32_t st = read_counted_line();
        if (st > 0) note_unhonoured_sentinel();
        if (st == STATUS_END_OF_FILE) {
            if (sp == 0) {
                *endinp = 1;
                // No later call gathers a statement of this file.
                give_openmp_warning();
            } else {
                endinc = true;
            }
            return;
        }
        if (st == STATUS_READ_ERROR) message_at(lineno, 0, MC_FATAL, 4033);
        if (!statement_line()) {
            if (ncmts < INT32_MAX) ncmts++;
            continue;
        }
        if (status < 6 || !continuation_mark(inbuff[5])) return;
        if (const Transition *t = transition_of(openmp_fixed_context)) {
            message_at(lineno, 0, t->msg_class, t->number);
            openmp_fixed_context = t->after;
        } else if (openmp_fixed_context == CONTEXT_ORDINARY) {
            check_continuation_field();
        }
        tab_warning();
        store_line(s, *lines);
        (*lines)++;
    }
}

} // namespace

void fixed_read_stmt(char *text, char *label, int32_t *lnum, int32_t *cmts, Stringptr *fnum,
                     int32_t *lines, int32_t *endinp, const char **tail)
{
    const Stores s{text, lnum, cmts, fnum, tail};
    // A warning made due while the last statement was gathered is given
    // before the next one.
    give_openmp_warning();
    include_line = false;
    tail_top = 0;
    if (endinc) {
        end_of_file_statement(s, lines);
        endinc = false;
        doread = true;
        pop_include();
        endinc_was_last = true;
        return;
    }
    if (doread) {
        doread = false;
        if (!find_initial_line(s, lines, endinp)) return;
    }
    begin_statement(s, label, lines);
    // An INCLUDE or END line has no continuation lines.
    if (doread) return;
    gather_continuation_lines(s, lines, endinp);
}

} // namespace fixed_form
