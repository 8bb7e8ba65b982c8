// The passed object of a reference through a type-bound procedure or a
// procedure pointer component, and the resolution of type-bound generics.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Replaces *procedure (a binding or a procedure pointer component) by the
// procedure invoked and moves the object of the designator (its first
// daughter) into the actual argument list after the designator, at the
// place of the PASS dummy: positionally, or as a new keyword actual.
// Returns the PASS dummy's name, or PASS_NONE for NOPASS.
Stringptr reorder_passed_object(Symbol **procedure, Inode designator);

// Puts an object that reorder_passed_object moved back as the first
// daughter of the designator, deleting the keyword actual made for it.
void put_back_passed_object(Inode designator, Inode object);

// Resolves the type-bound generic *binding to the specific binding whose
// interface accepts the actuals (from `first`; for a named generic the
// designator, whose object is `object`).  On success *binding is the
// specific, *pass_result what reorder_passed_object returned for it (0 for
// an operator or assignment) and 1 is returned; on failure the tree is as
// it was and 0 is returned.
int resolve_tb_generic(Stringptr *pass_result, Symbol **binding, Inode first, Inode object);
