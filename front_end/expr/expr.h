// The expression evaluator's entry point.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "semantics/program_units.h"

// Evaluation modes: what kind of expression the tree stands in, and so
// what it may contain.
enum : int {
    EXPR_ORDINARY = 0,
    EXPR_SPECIFICATION = 1,
    EXPR_CONSTANT = 2,
    EXPR_DATA = 3,                     // a DATA value or DATA implied-DO limit
    EXPR_STATEMENT_FUNCTION = 4,       // a statement function's definition
    EXPR_COMPONENT_SPEC = 5,           // a component declaration expression
};

// Evaluates the tree in place, children before parents: every node gets
// its type, kind, length, rank, shape and flags, and a constant node its
// value in the value store.  1 when the whole tree was evaluated (or the
// node is 0); 0 as soon as one evaluator failed: after its error, or
// silently where it meets a construct this system does not evaluate yet.
// `leaf` is handed unchanged to the leaf evaluation and to the parts of a
// kind-suffixed literal.
int expr(Inode node, int mode, int leaf);
// The number of calls of expr so far (callers that must not evaluate a
// tree twice are checked by it).
extern int64_t expr_calls;
