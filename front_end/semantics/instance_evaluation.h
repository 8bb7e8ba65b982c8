// Evaluating one expression of a derived type's definition (a kind
// selector, a length, a bound, a type-parameter value, a default value)
// for one instance of the type, and the one place that decides what an
// evaluation that gave no constant means.
//
// The nodes of a definition serve every instance: each evaluation clears
// the node's constant flag before it, and the caller clears it again once
// it has taken the value (integer_for_instance does both), so that no node
// keeps the value of one instance.  A tree that names no type parameter
// has one value for every instance and keeps its flag: the evaluator does
// not compute every kind of value yet (a REAL or CHARACTER constant keeps
// the value it was given), and such a value belongs to no one instance.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

enum Evaluation : int {
    // expr failed and counted an error: the caller's own outcome (its
    // messages have been given).
    EVALUATION_FAILED,
    // No value for this instance, and nothing to report: expr gave 0
    // without counting an error, or the type was read from an information
    // file (whose definitions the compiler has checked) and the value came
    // out not constant.
    EVALUATION_NOT_KNOWN,
    // Evaluated, but not constant: the caller reports what the rule asks.
    EVALUATION_NOT_CONSTANT,
    EVALUATION_CONSTANT,
};

// expr read by the one rule on failures: 0 only when expr failed and
// counted an error (its messages are given); an expr that gave 0 without
// counting one gives a tree whose value is not known, and 1.
int evaluate_expression(Inode node, int mode);

// Evaluates the node with expr in the mode, its constant flag cleared
// first; `type` is the type whose definition holds the node (null outside
// one).  The node keeps its attributes and, when constant, its flag.
Evaluation evaluate_for_instance(Inode node, int mode, const Symbol *type);

// A constant scalar INTEGER: constant, rank 0, not a procedure, type
// word INTEGER.
bool constant_scalar_integer(Inode node);

// Evaluates the node as above and takes its value when it is a constant
// scalar INTEGER (any other constant counts as not constant); the
// constant flag is cleared again after.
Evaluation integer_for_instance(Inode node, int mode, const Symbol *type, int64_t *value);

// Clears the node's constant flag when its tree names a type parameter.
void forget_instance_value(Inode node);
