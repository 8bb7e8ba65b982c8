// The evaluators of operator and literal nodes that the interior-node
// evaluation dispatches to: parentheses and the logical operators, the
// arithmetic operators, concatenation, the relational operators, literals
// with a kind suffix, complex literals and the complex part selectors.
//
// Each is given its node once the daughters are evaluated, writes the
// node's attributes and, when every operand is constant, folds the value
// into the value store.  Each returns 1 when the node is evaluated and 0
// after an error was reported (or at a construct not evaluated yet).
#pragma once

#include <cstdint>

#include "core/uindex.h"

// Parentheses (109) around x.
int ev_parentheses(Inode node, Inode x);
// .NOT. (95).
int ev_not(Inode node, Inode x, int mode);
// .EQV. .NEQV. .OR. .AND. (91 to 94).
int ev_logical(Inode node, Inode left, Inode right, int mode);
// Binary + - * / ** (102 to 105, 108).
int ev_arithmetic(Inode node, Inode left, Inode right, int mode);
// Unary + and - (106, 107).
int ev_unary(Inode node, Inode x, int mode);
// Concatenation (90).
int evconcat(Inode node, Inode left, Inode right, int mode);
// The relational operators (96 to 101).
int ev_relational(Inode node, Inode left, Inode right, int mode);
// A comparison (node type `op`) of a non-constant INTEGER with a constant
// INTEGER scalar, exactly one of the operands constant: 1 with the truth
// value in *result when every value the other operand's kind can hold
// gives the same result, else 0.
int isoverrange_integer_comparison(uint32_t op, Inode left, Inode right, int32_t *result);
// A literal with a kind suffix (214).
int ev_kindof(Inode node);
// A complex literal (115) of the two parts.
int ev_complex_constant(Inode node, Inode real_part, Inode imaginary_part);
// %RE and %IM (278, 279) of a complex designator.
int ev_complex_part(Inode node);
