// Component references and the values of components of constants (see
// component_refs.cpp and constant_components.cpp).
#pragma once

#include "core/uindex.h"

// The component reference node with its base and component part, both
// evaluated.  1 when the node is complete; 0 after a message, or when the
// base's type is already in error; a reference naming a type parameter
// becomes a type-parameter enquiry and returns what that returns.
int ev_component(Inode reference, Inode base, Inode part, int mode);
// The value of the component reference whose base is constant: the node
// gets the constant flag and its value, or stays without one when the
// value cannot be folded.  Reports 4884 to 4887 (a subscripted pointer or
// allocatable component), and 3136/3137 for a subscript outside the bounds
// the base's instance gives the component; none of them fails the
// reference.
void maybe_constant_component(Inode reference, Inode base, Inode part);
