// The keyword tables of the two source scanners: constant rows sorted in
// ascending byte order of their texts, searched by bisection.
#pragma once

#include <cstdint>

#include "core/tokens.h"

// One row.  token: low 16 bits the code given for the word; high 16 bits 0,
// or the code of a second token that follows it (a run-together keyword is
// handed on as two tokens), or, read as a 16-bit two's-complement value,
// minus TENTER or TEXIT: that code follows and then a third token TDATA.
// action: the classifier state entered after the word (a state of the
// scanner's pending range first hands on the second token), or a negative
// special case that looks at the following tokens before deciding.  A row
// whose code is 0 marks a word that is never a keyword by itself.
struct keyword_entry {
    const char *text;  // upper case, internal blanks removed; null in an empty row
    int32_t token;
    int32_t action;
};

constexpr int32_t keyword_pair(int first, int second) { return first | (second << 16); }
// A row handed on as first, second and then TDATA.
constexpr int32_t keyword_then_data(int first, int second)
{
    return first | int32_t(uint32_t(uint16_t(-second)) << 16);
}
constexpr int keyword_first(const keyword_entry &e) { return e.token & 0xffff; }
// The second code of a row, 0 for none; *then_data is set when TDATA
// follows it.
constexpr int keyword_second(const keyword_entry &e, bool *then_data)
{
    int16_t high = int16_t(uint16_t(uint32_t(e.token) >> 16));
    *then_data = high < 0;
    return high < 0 ? -high : high;
}

// A table by name, for the tests and the look-ups.
struct keyword_table_ref {
    const char *name;
    const keyword_entry *rows;
    int32_t n_rows;  // rows with a keyword (an empty row after them is not counted)
};

// The row whose text equals the word, comparing whole texts byte by byte;
// null when there is none.
const keyword_entry *find_keyword(const keyword_table_ref &table, const char *word);

namespace free_form {
// The statement keywords, the word after a separate END, the type names
// of the several type contexts, the words after a type or a prefix in a
// procedure heading, the attributes after a type and a comma, the I/O
// control specifiers that take a label or a format, and the OpenMP
// directive words, the words after their END, and the clause words.
extern const keyword_table_ref keyword_table, end_followers, type_name, data_types,
    intrinsic_type_name, fun_prefix_followers, subfun_prefix_followers, type_followers,
    io_keywords, OpenMP_directives, OpenMP_end_followers, OpenMP_clauses;
extern const keyword_table_ref all_tables[];
extern const int n_all_tables;
} // namespace free_form

namespace fixed_form {
// The fixed-form tables of the same layout, matched against the start of
// the blank-free statement text; their actions are fixed-form states.
extern const keyword_table_ref type_name, data_types, type_followers, io_keywords, end_followers,
    sub_fun_prefix, OpenMP_directives, OpenMP_end_followers, OpenMP_clauses,
    OpenMP_cancel_clauses;
extern const keyword_table_ref all_tables[];
extern const int n_all_tables;
} // namespace fixed_form
