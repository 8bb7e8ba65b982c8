// Initial values in declarations: "= value" for a named constant, a
// variable or a component's default value, "=> target" for a data or
// procedure pointer.  The form of the initialisation, the value's type,
// kind, shape, constancy, character length and size against the
// declaration, and for a named constant its value image (the value
// converted to the declared type, kind, length and shape, in element
// format); for a pointer, NULL() or a target that may be one.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Checks the initialisation node (N_INIT_ASSIGN or N_INIT_POINTER: the
// declarator, then the value).  A component's default value that depends
// on KIND type parameters gets a slot of its type's dtp vector and is left
// for each instance to evaluate.  Reports what is wrong; no result.
void decode_initial_value(Inode init);
// 1 when the evaluated value is accepted as the entity's initialisation
// (also when a check is left to each instance of its type), 0 when it is
// rejected; every rejection is reported or follows an error reported
// before.  A named constant accepted keeps its value image.
int check_initial_value(Symbol *entity, Inode value);
