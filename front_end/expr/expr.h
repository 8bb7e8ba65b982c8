// The expression evaluator's entry point.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "semantics/program_units.h"

// Evaluation modes.
enum : int {
    EXPR_ORDINARY = 0,
    EXPR_SPECIFICATION = 1,
    EXPR_CONSTANT = 2,
    EXPR_DATA = 3,                     // a DATA value or DATA implied-DO limit
    EXPR_STATEMENT_FUNCTION = 4,       // a statement function's definition
    EXPR_COMPONENT_SPEC = 5,
};

// Evaluates the tree in place; 1 when it succeeded, 0 after an error was
// reported; a null node gives 1.  For now the least form: the integer-
// constant subtrees (literals, type parameters, INTEGER named constants and
// the arithmetic over them) are evaluated, everything else is left as it
// stands, nothing is reported and the result is 1.  The number of calls
// is counted.
int expr(Inode node, int mode, int leaf);
extern int64_t expr_calls;
