// Questions the evaluation of leaves and implied-DO loops asks about the
// tree around a node: the statement that contains it, whether a subtree
// references a variable, the current value of an implied-DO variable, and
// the value of a node that is a constant scalar INTEGER.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// The statement containing the node (a node whose parent holds
// statements; a statement is its own), or 0 when it has none.
Inode find_stmt(Inode node);
// 1 when the subtree references the variable; a bare name given to a type
// enquiry (KIND, DIGITS, HUGE ...) is not a use of its value.
int variable_referenced_in(Symbol *variable, Inode node);
// Stores the current value of the open DATA or array-constructor implied
// DO of the variable (outermost first) as the leaf's value: 1, or 0 after
// message 3255.
int evdvar(Symbol *variable, Inode leaf);

// 1 for the node types of executable statements.
bool is_executable_statement(uint32_t ntype);
// 1 when the node is a constant scalar INTEGER that is not a procedure
// and has its value in the value store, with the value in *value.
bool integer_constant_value(Inode node, int64_t *value);
