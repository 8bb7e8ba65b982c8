// Operations that have no intrinsic meaning for their operands.
//
// Such an operation may still be defined by a procedure: a type-bound
// operator of an operand's derived type or an interface for the operator,
// whatever the operands' types (an interface may extend .NOT. to INTEGER).
// When the search finds nothing the operation is reported by the table of
// its operator: why the operands are not acceptable.  Each report is class
// 3 and gives 0.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// An intrinsic logical or arithmetic operator (91 to 95, 102 to 108)
// whose operands have no intrinsic meaning; `second` is 0 for a unary one.
int extended_operator(Inode node, Inode first, Inode second, int mode);
// The reports when no procedure was found, by operator.
int no_procedure_for_operator(Inode node, Inode first, Inode second);
int no_procedure_for_concatenation(Inode node, Inode left, Inode right);
int no_procedure_for_relation(Inode node, Inode left, Inode right);
