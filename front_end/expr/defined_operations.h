// Defined operations: an operation whose function has been found becomes a
// reference to it and then the resolved form 218, and back.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Checks the call of `called` (a procedure or a binding) for the operator
// node and rewrites the node into a resolved defined operation; the result
// of evaluating it as a function reference, or 0 after a message (the
// node unchanged).
int overload_operator(Inode node, Symbol *called, int mode);
// Turns a resolved defined operation or generic reference back into its
// operator or plain form and evaluates it again in mode 0.
int recalc_node(Inode node);
