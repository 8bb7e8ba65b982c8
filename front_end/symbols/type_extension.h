// Type extension, type-bound procedures, FINAL subroutines and type
// parameters of the derived type being defined (current_scope is its
// definition scope for all but extends_type).
#pragma once

#include "core/uindex.h"

// Makes t an extension of p: parent, inherited flags, type parameters,
// bindings and generic bindings.
void extends_type(Symptr t, Symptr p);
// A specific binding (class 25), or 0 when refused.
Symptr new_type_bound_procedure(Stringptr name);
// Adds a specific binding name to the generic binding g.
void add_tbp_name_to_generic(Stringptr name, Symptr g);
// Records a FINAL subroutine; the subroutine's Symptr.
Symptr new_final_subroutine(Stringptr name);
// A KIND or LEN type parameter (class 27).
Symptr new_type_param(Stringptr name);
