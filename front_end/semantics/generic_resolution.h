// Generic resolution: the choice of the specific procedure a reference
// through a generic name, a defined operator or defined assignment
// selects, through the scopes around the reference, the modules they use
// and the intrinsic of the same name.  The matching it drives is in
// generic_matching.h, which is included here for its callers.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "semantics/generic_matching.h"

struct Symbol;

// The specific procedure the actual arguments select for a reference
// through the generic (a generic name, operator or assignment): the
// generic's own specifics, then the generics of that name in the scopes
// around the reference and those their USE lists reach, then an intrinsic
// of that name; null when none fits.  With `report` set the ambiguities
// and a reference that fits no specific are reported, and the arguments
// of the chosen specific are checked through its explicit interface.
Symbol *find_generic(Symbol *generic, Inode reference, Inode first_actual, int report);

// The name argument messages give a chosen specific: its own, or, for a
// PRIVATE specific (explicitly or by its module's default) referenced from
// outside the scope it belongs to and that scope's inner scopes, the
// generic's local name.
Stringptr name_of_specific_in_messages(const Symbol *specific, Stringptr local_name);
