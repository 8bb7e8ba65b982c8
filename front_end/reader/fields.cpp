// The field readers of the information files.
//
// Each reader takes characters through take_char, which ends the run at
// the end of the file or on a read error (no reader returns there), and
// pushes back at most the one character it took last.  Numbers are
// accumulated with overflow checks; words stop at the keyword buffer's
// capacity.  A text that breaks a rule is the format error 4059 naming the
// reader, so that a damaged file is reported as such and never read past
// a buffer's end.
#include "reader/fields.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "types/value_store.h"

char keyword[KEYWORD_CAPACITY];

namespace {

// Character classes of the C locale; bytes of 128 and above are none of
// them, so that the reading does not depend on the host's locale.
bool is_alpha(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(int c)
{
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading ':' or blanks, then one optional ','; the character now held.
int skip_number_lead(Info_file &f)
{
    int c = take_char(f);
    if (c == ':' || c == ' ') {
        c = take_char(f);
        while (c == ' ') c = take_char(f);
    }
    if (c == ',') c = take_char(f);
    return c;
}

// Stores c at position n of keyword, or reports the tag when it is full.
void keyword_put(const Info_file &f, size_t n, int c, const char *tag)
{
    if (n + 1 >= size_t(KEYWORD_CAPACITY)) report_format_error(f, tag);
    keyword[n] = char(c);
}

} // namespace

bool is_word_start(int c) { return is_alpha(c) || c == '$' || c == '_'; }
bool is_word_char(int c) { return is_word_start(c) || is_digit(c); }
bool is_graphic(int c) { return c > ' ' && c < 127; }

int take_char(Info_file &f)
{
    int c = getc(f.fp);
    if (c == EOF) report_io_error(f);
    return c;
}

void push_back(Info_file &f, int c) { ungetc(c, f.fp); }

int peek_char(Info_file &f)
{
    int c = getc(f.fp);
    if (c != EOF) ungetc(c, f.fp);
    return c;
}

void report_io_error(Info_file &f)
{
    if (ferror(f.fp)) {
        display_error_message(MC_FATAL, 4057, strerror(errno), f.name.c_str());
    } else if (feof(f.fp)) {
        display_error_message(MC_FATAL, 4058, f.name.c_str());
    } else {
        Panic("Error reported on file \"$C\" but no error found", f.name.c_str());
    }
    exit(2);
}

void report_format_error(const Info_file &f, const char *tag)
{
    if (tag != nullptr)
        display_error_message(MC_FATAL, 4059, tag, f.name.c_str());
    else
        display_error_message(MC_FATAL, 4060, f.name.c_str());
    exit(2);
}

void expect_char(Info_file &f, int c, const char *tag)
{
    if (take_char(f) != c) report_format_error(f, tag);
}

bool keyword_is(const char *text) { return std::strcmp(keyword, text) == 0; }

int32_t readint(Info_file &f, int *look)
{
    int c = skip_number_lead(f);
    bool negative = false;
    if (c == '-') {
        negative = true;
        c = take_char(f);
    }
    if (!is_digit(c)) report_format_error(f, "readint");
    int64_t value = 0;
    while (is_digit(c)) {
        value = value * 10 + (c - '0');
        if (value > int64_t(INT32_MAX) + 1) report_format_error(f, "readint");
        c = take_char(f);
    }
    if (look != nullptr) *look = c;
    if (negative) value = -value;
    if (value > INT32_MAX) report_format_error(f, "readint");
    return int32_t(value);
}

int64_t read_Long_look(Info_file &f, int *look)
{
    int c = take_char(f);
    if (c == ':' || c == ' ') {
        c = take_char(f);
        while (c == ' ') c = take_char(f);
    }
    if (c == ',') {
        c = take_char(f);
        while (c == ' ') c = take_char(f);
    }
    bool negative = false;
    if (c == '-') {
        negative = true;
        c = take_char(f);
    }
    uint64_t value = 0;
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    while (is_digit(c)) {
        uint64_t d = uint64_t(c - '0');
        if (value > (limit - d) / 10) report_format_error(f, "read_Long");
        value = value * 10 + d;
        c = take_char(f);
    }
    if (look != nullptr) *look = c;
    if (negative) return value == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(value);
    return int64_t(value);
}

uint32_t readhex(Info_file &f, int last)
{
    int c = skip_number_lead(f);
    if (hex_value(c) < 0) report_format_error(f, "readhex");
    uint64_t value = 0;
    while (hex_value(c) >= 0) {
        value = value * 16 + uint64_t(hex_value(c));
        if (value > UINT32_MAX) report_format_error(f, "readhex");
        c = take_char(f);
    }
    if (last && c != '\n') report_format_error(f, "readhex");
    return uint32_t(value);
}

void load_256bit_from_words(uint32_t words[8], Info_file &f)
{
    for (int k = 0; k < 8; ++k) words[k] = readhex(f, k == 7);
}

void read_word(Info_file &f)
{
    int c = take_char(f);
    if (!is_word_start(c)) {
        keyword[0] = 0;
        report_format_error(f, "read_word");
    }
    size_t n = 0;
    while (is_word_char(c)) {
        keyword_put(f, n++, c, "read_word");
        c = take_char(f);
    }
    keyword[n] = 0;
    if (c != ' ') push_back(f, c);
}

void read_word_or_operator(Info_file &f)
{
    int c = take_char(f);
    size_t n = 0;
    if (c == '*' || c == '/' || c == '<' || c == '=' || c == '>') {
        keyword[n++] = char(c);
        int d = take_char(f);
        if ((c != '*' && (d == '/' || d == '=')) || (c == '*' && d == '*'))
            keyword[n++] = char(d);
        else
            push_back(f, d);
        keyword[n] = 0;
        return;
    }
    if (c == '+' || c == '-') {
        keyword[0] = char(c);
        keyword[1] = 0;
        return;
    }
    if (c == '.') {
        keyword_put(f, n++, c, "read_word_or_operator");
        do {
            c = take_char(f);
            keyword_put(f, n++, c, "read_word_or_operator");
        } while (c != '.');
        keyword[n] = 0;
        return;
    }
    if (!is_word_start(c)) {
        keyword[0] = 0;
        report_format_error(f, "read_word_or_operator");
    }
    while (is_word_char(c)) {
        keyword_put(f, n++, c, "read_word_or_operator");
        c = take_char(f);
    }
    keyword[n] = 0;
    if (c == '(' && (keyword_is("READ") || keyword_is("WRITE"))) {
        keyword_put(f, n++, c, "read_word_or_operator");
        c = take_char(f);
        while (is_alpha(c)) {
            keyword_put(f, n++, c, "read_word_or_operator");
            c = take_char(f);
        }
        if (c == ')') {
            keyword_put(f, n++, c, "read_word_or_operator");
            c = take_char(f);
        }
        keyword[n] = 0;
    }
    if (c != ' ') push_back(f, c);
}

void read_thing(Info_file &f)
{
    int c = take_char(f);
    if (!is_graphic(c) || c == ':') {
        keyword[0] = 0;
        report_format_error(f, "read_thing");
    }
    size_t n = 0;
    while (is_graphic(c) && c != ':' && c != ',') {
        keyword_put(f, n++, c, "read_thing");
        c = take_char(f);
    }
    keyword[n] = 0;
    if (c != ' ') push_back(f, c);
}

int32_t load_bindname(Info_file &f)
{
    if (take_char(f) != '(') semerr("F: load_: bad input 1");
    int c = take_char(f);
    int32_t result = 0;
    if (c == '-') {
        // "(-d)": a small number, 0 for no label.  Only a digit may follow
        // the sign; any other character makes no sense as a number.
        c = take_char(f);
        if (!is_digit(c)) semerr("F: load_var: bad input 2");
        result = 48 - c;
    } else if (c == '"') {
        std::string label;
        for (c = take_char(f); c != '"'; c = take_char(f)) {
            if (!is_graphic(c)) semerr("F: load_var: bad input 3");
            label += char(c);
        }
        Inode leaf;
        if (label.empty()) {
            leaf = PT_leaf(N_CHARACTER_LITERAL, 0);
        } else {
            Stringptr text = addchs_(label.data(), int32_t(label.size()));
            leaf = PT_leaf(N_CHARACTER_LITERAL, text);
            store_valuep_borrowed(leaf, const_cast<char *>(strptr_to_charp(text)));
        }
        tree_node(leaf)->length = uint32_t(label.size());
        result = int32_t(leaf);
    } else {
        semerr("F: load_var: bad input 2");
    }
    if (take_char(f) != ')') semerr("F: load_var: bad input 4");
    c = take_char(f);
    if (c != ' ') push_back(f, c);
    return result;
}
