// The rules on what may be defined inside a pure procedure: for now the
// question they start from, whether an expression designates a variable
// at all, and the check of a variable being defined, which reports
// nothing yet.
#pragma once

#include "core/uindex.h"

// 1 when the expression designates a variable: a data object name, or an
// element, section, substring or component of one, a coindexed object, a
// function's name inside that function (its result) or inside one of its
// internal procedures.  On 0 the phrase of node_is_writable_condition that
// says why is stored through `why` when it is not null: "is not a
// variable", "is a subroutine", "is a function (not its result)", "is a
// module function" or "is an external function".
int node_is_variable(Inode node, const char **why);

// Checks a variable about to be defined (in the context that the message
// number names) against the rules of the pure unit under analysis.  For
// now it accepts every variable and reports nothing.
void check_pure_variable(Inode node, int message);
