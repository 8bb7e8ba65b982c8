// Whether an expression may be defined (the variable of an assignment, an
// INTENT(OUT) or INTENT(INOUT) actual argument, a specifier variable, the
// object of a pointer association) and, when it may not, the phrase of
// node_is_writable_condition that says why.
//
// Definition contexts: 0 an ordinary definition; 1 a pointer association
// (the pointer itself is examined, not its target); 2 an actual argument
// for a non-pointer INTENT(INOUT) dummy (as 0, but a value of LOCK_TYPE or
// EVENT_TYPE may be defined).
#pragma once

#include "core/uindex.h"

struct Symbol;

// The node of a designator whose symbol decides its definability, or 0
// when the designator reaches its object through a POINTER.  With the
// pointer-context flag (context 1) a name, or the base of a component
// reference, is examined itself, pointer or not.  A vector-subscripted
// section, a function reference, an operator or a literal decides for
// itself.
Inode writability_node(Inode node, int pointer_context);
// 1 when the node may be defined in the context; else 0, with the phrase
// stored through reason when it is not null.  Nothing is reported or
// changed.
int node_is_writable(Inode node, const char **reason, int context);
// The same question asked of the decisive node (so that the type of the
// base object decides the LOCK_TYPE and EVENT_TYPE test), after setting the
// value-set attribute of its symbol.  A designator reached through a
// pointer is definable.
int set_node_is_writable(Inode node, const char **reason, int context);
// The phrase for a derived type that is, extends or contains LOCK_TYPE or
// EVENT_TYPE.
const char *type_not_in_vardefn_ctx_reason(Symbol *type);
// The component (or LOCK_TYPE or EVENT_TYPE itself, as a parent type) that
// gives the type its LOCK_TYPE or EVENT_TYPE subobject; the internal error
// "Could not find mbc comp" when there is none.
Symbol *find_must_be_coarray_component(Symbol *type);
