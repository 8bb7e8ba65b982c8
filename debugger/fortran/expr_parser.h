// The expression parser of print, assign and stop conditions.
//
// parseexpr lexes and parses one command line ("print" list, "assign"
// designator = expression, "if" condition) and does the request's gdb work
// while it parses: every operand and every operation is folded into a value
// by asking gdb as soon as it is complete (outside a condition), named
// constants are written from the value store without asking gdb, and the
// result lines of the items, separated by the marker line "__kelvo__", are
// left in the parse result together with each item's type and form.  For
// assign the result lines are the gdb commands that perform the assignment;
// for a condition the one line "if " and the condition in C terms.
//
// Operators follow Fortran precedence, from the tightest: unary minus,
// * and /, binary + and -, the relational operators, .NOT., .AND., .OR.,
// .EQV. and .NEQV.; within a level from the left.  In a condition the
// operand texts are only joined, every binary operation parenthesised, so
// that gdb's C precedence keeps the Fortran grouping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fortran/names.h"

struct Symbol;

// Item forms.
enum Item_form : uint32_t {
    FORM_PRINTED = 0,      // the value is in result lines already
    FORM_WHOLE_ARRAY = 2,
    FORM_SECTION = 4,
    FORM_ELEMENT = 8,
    FORM_PROCEDURE = 16,
    FORM_SCALAR = 32,      // scalar variable, not yet printed
    FORM_VALUE = 64,       // a value text
};

// Type field values besides the type classes: operator records.
constexpr uint32_t TYPE_RELATIONAL_OPERATOR = 22;
constexpr uint32_t TYPE_ARITHMETIC_OPERATOR = 23;

struct parse_result {
    std::vector<uint32_t> dtype;  // per item
    std::vector<uint32_t> flags;  // per item: the form
    std::vector<int> counts;      // per item of a print list: its result lines
    int n_items = 0;
    std::vector<std::string> lines;  // each ending in a newline
};

// Parses and evaluates one line (ending in a newline).  Returns the number
// of result lines, 0 when the parse failed or gave nothing; `out` points at
// the result, which stays valid until the next call.
int parseexpr(const char *line, parse_result **out);

// Set while the line being parsed is an assignment or a condition.
extern int processing_assign;
extern int processing_if;

// The exchange the evaluation uses: dbx_process, unless a test puts a
// recording stand-in in its place.
extern Frame_exchange evaluate_exchange;

// Sends one command through evaluate_exchange and appends its reply lines
// (each ending in a newline); returns their number.
int dbx_evaluate(const std::string &command, std::vector<std::string> &replies);

// The value text converted for a target of the given type class and cdtype
// ("re,im" for a COMPLEX target), or an empty text after a message.
std::string convert_asgn(uint32_t target_type, uint32_t target_cdtype, uint32_t value_type,
                         const std::string &value);

// The value text of a named constant from the value store.
std::string named_constant_text(Symbol *s);

// A float or a double as gdb prints a variable of that type holding it.
std::string float_text(float value);
std::string double_text(double value);

// Double-double value as the printer writes it.
std::string ddrtostr_s(double high, double low);

// Upper-cases the letters of a text in place, except inside literals.
void expr_to_upper(char *text);
