// The printer of values reached through derived-type components, and of
// derived-type values themselves.
//
// An item whose reference goes through components, or whose value is of a
// derived type, cannot be printed by one gdb expression.  process_dt_expr
// asks gdb for each scalar value and formats the item in Fortran terms:
// - a scalar of intrinsic type: its value text is left in the token (no
//   lines), so that it can take part in an operation;
// - an array of intrinsic type: one line per element, "X%A(1) = 1.5";
// - a derived-type scalar: "X = T(", its components, ")"; the components
//   stand at the column after "= " plus two blanks per nesting level,
//   nested structures "C = U(" ... ")" two blanks further in, array
//   components as "A = <array>" (or "<derived type array>");
// - an array of derived type: each element as a derived-type scalar.
// Lines are appended to the parse result, and the token's line count says
// how many.  In an assignment or a condition only a scalar of intrinsic
// type is accepted: its C expression is left in the token.
#pragma once

#include <string>
#include <vector>

#include "printers/component_ranges.h"

struct parse_result;
struct Symbol;

// The item form of an item whose lines the printer has produced: they
// are written as they stand.
constexpr uint32_t FORM_DT_LINES = 128;

// Prints (or, in an assignment or condition, translates) the token; false
// after a message (the item fails).
bool process_dt_expr(Dt_token &t, parse_result &out);

// The component of a derived type (searched in the type, then in its
// parent types); `parents` gets the parent types passed through, from the
// type's parent on.  Null when there is none.
Symbol *find_component(uint32_t type, const char *upper_name, std::vector<Symbol *> &parents);

// The separator after a part: "->" after a scalar POINTER or ALLOCATABLE
// (the generated C holds a pointer), "." otherwise.
const char *part_separator(const Symbol *part);

// The C text of the parent structure of an extension: "t_." for T.
std::string parent_part(const Symbol *parent_type);
