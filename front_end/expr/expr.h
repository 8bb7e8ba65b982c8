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
    EXPR_COMPONENT_SPECIFICATION = 5,
};

// Evaluates the tree in place; 1 when it succeeded, 0 after an error was
// reported; a null node gives 1.  For now the least form: a tree is left as
// it is (a length expression stays the tree it was read as), and the number
// of calls is counted.
int expr(Inode node, int mode, int leaf);
extern int64_t expr_calls;
