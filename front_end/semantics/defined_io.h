// The user-defined derived-type input/output procedure that applies to a
// type for one kind of transfer (READ(FORMATTED), WRITE(UNFORMATTED) ...),
// and whether some subcomponent of a type has one.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// The specific (procedure or binding) that transfers a value of the
// derived type `type` with the kind and length parameters for the generic
// `name`: the type's own binding of that name first, then the generic
// interfaces from the current scope outwards.  A local interface against
// a USE-reached one giving two different specifics is reported (5650,
// 5651, 5652) and the local one is returned.  Null when none applies.
Symbol *resolve_defio(uint32_t type, uint32_t kind, uint32_t len, Stringptr name);

// resolve_defio for the type, kind and length words of an I/O item.
Symbol *resolve_defio_node(Inode node, Stringptr name);

// 1 when a component of the type or of its parent types, at any depth,
// not reached through a POINTER or ALLOCATABLE component, has a procedure
// for the generic `name`.
int has_a_dtio_subcomponent(Symbol *type, Stringptr name);
