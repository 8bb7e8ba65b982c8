// User-defined operators, and the search for the function that defines an
// operation without intrinsic meaning.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// A user-defined operator: its operator-name leaf and its operands.
int ev_user_operator(Inode node, Inode first, Inode second, int mode);
// The search for a procedure that defines an operation without intrinsic
// meaning: type-bound operators, then the operator's interface.
int find_defined_operation(Inode node, Inode first, Inode second, int mode);
