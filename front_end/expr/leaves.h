// The evaluation of the leaves of expression trees: names bound to their
// symbols, literal constants turned into values, and the attributes every
// leaf is given.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// Evaluates one leaf for the expression driver: 1 when the leaf is
// evaluated (its attributes written, or its parent rewritten), 0 after an
// error (the leaf's attributes are then not written).  `mode` is the
// driver's evaluation mode; `defined_name`, in the mode of a statement-
// function definition, the name of the statement function being defined
// (otherwise 0).
//
// A name leaf may change the node type of its parent: a function reference
// that is an array element or a structure constructor, a component
// reference that is a type-parameter enquiry or a complex part designator,
// a component reference over an element that is a type-bound call.
int evleaf(Inode node, int mode, Stringptr defined_name);
