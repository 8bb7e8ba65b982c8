// Derived-type specifiers with type-parameter values, such as
// TYPE(matrix(8, n=10, m=*)): the list of values checked against the
// type's parameters, evaluated, completed from the defaults, range
// checked, and turned into the instance's kind and length handles, the
// instance (and its dtp vector) recorded on the type.
#pragma once

#include <cstdint>

#include "core/type_spec.h"
#include "core/uindex.h"

struct Symbol;

// The statement code with which the initial-value checks decode a type
// specifier (the list's checks are not repeated for it).
constexpr int STMT_INITIAL_VALUE = 34;

// 1 with the instance's handles in the record's kind and length words (a
// type without parameters gives 0 and 0); 0 after a message.  `list` is
// the node of the value list (N_TYPE_PARAMS), or 0 when the specifier has
// none; `mode` the evaluation mode of LEN values; `statement` the node
// type of the statement holding the specifier, or STMT_INITIAL_VALUE.
int decode_type_and_type_params(Symbol *type, Inode list, Type_spec *out, int mode, int statement);
// Checks and evaluates one value for the parameter, the number-th of the
// type's list (from 1); 1, or 0 after a message.
int decode_type_param(Inode value, Symbol *type, Symbol *parameter, int number, int mode, int statement);
