// The evaluators of constructors, as the expression walk calls them.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// Array constructors: the type specifier at the head (context: the node
// type of the construct that holds it), an implied-DO item, and the
// constructor once its items are evaluated.
int decode_nondecl_type_spec(Inode type_spec, uint32_t context);
int ev_ac_ido(Inode item, int mode, Inode type_spec);
int eval_array_cons(Inode constructor, Inode type_spec);
// A structure constructor with its component values.
int ev_structure_cons(Inode constructor, int mode, int evaluate_values);
