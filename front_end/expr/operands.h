// What the operator evaluators share about their operands: whether an
// operand's value is known to be a disassociated pointer or an
// unallocated allocatable, the reports about such operands and about
// procedures used as operands, whether a constant operand's value can be
// read, and the writing of an operation's result attributes.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// The node's first daughter, 0 for a leaf or a node without daughters.
Inode first_daughter_of(Inode node);

// 1 for a reference to the intrinsic NULL: a function reference (128, 219,
// or a resolved defined operation 218) whose first daughter is a name or
// procedure-designator leaf naming the intrinsic procedure NULL.
bool is_null_reference(Inode node);
// 1 when the operand has the POINTER or ALLOCATABLE flag and its value is
// known: it is constant, a component of a constant, or a NULL reference.
bool known_absent_value(Inode operand);
// The operand value check of the intrinsic operators: 1 when the operand
// passes; otherwise 3187, 3188, 3189 or 3190 (the operator text given) and
// 0.
int check_operand_value(Inode operand, Stringptr operator_text);
// 3181 with the operand's description, or 3182 when it cannot be
// described; 0.
int report_procedure_operand(Inode operand, Stringptr operator_text);

// An array whose shape is constant and holds no element.
bool without_elements(Inode node);
// The number of elements of the node's value: 1 for a scalar, 0 for an
// array whose shape is not constant.
int64_t element_count(Inode node);
// 1 when the constant node's value can be read: it is in the value store,
// or there is nothing to read (no element, or a CHARACTER value of length
// 0).  A constant flag without a value is otherwise what a NULL or an
// omitted bound carries.
bool readable_constant(Inode node);

// Writes an operation's result attributes: SET_TYPE_INFO, the shape, the
// corank cleared, and the constant, polymorphic, procedure, POINTER,
// ALLOCATABLE and coindexed flags cleared (the constant flag is set by the
// caller once the value is stored).
void set_operation_result(Inode node, uint32_t cdtype, uint32_t type, uint32_t kind, uint32_t length,
                          uint32_t rank, Shapeptr shape);
void mark_constant(Inode node);
