// The search for a reallocating subcomponent of a derived type, and type
// texts qualified by the scope that declares the type.
#pragma once

#include "core/uindex.h"

struct Symbol;

// The first component, depth first from the parent, of the derived type
// that makes an intrinsic assignment reallocate (polymorphic, array,
// deferred length or deferred LEN parameter, ALLOCATABLE); null when none.
Symbol *find_reallocating_subcomponent(Symbol *derived_type);

// The type and kind of the node as a message shows them, a derived type
// qualified by its host where two types share a name (an interned text).
Stringptr describe_qualified_type_and_kind_of_node(Inode node);
