// The evaluation of one interior node of an expression tree.
#pragma once

#include "core/uindex.h"

// Evaluates the node once its daughters are evaluated: the restrictions of
// the evaluation mode on the node as a whole, then the evaluator of its
// node type.  1 when the node is evaluated, 0 after an error (or at a
// construct not evaluated yet).  A node type no evaluator takes is an
// internal error.
int evnode(Inode node, int mode);
