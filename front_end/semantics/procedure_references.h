// References to procedures: the signed argument count of a procedure, and
// the headers of argument association through an explicit interface, the
// argument information of a procedure without one, the choice of a
// generic's specific and the passed object.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "semantics/argument_association.h"
#include "semantics/generic_resolution.h"
#include "semantics/implicit_interfaces.h"
#include "semantics/passed_object.h"

struct Symbol;

// The argument count recorded for a procedure without explicit interface:
// 0 before its first reference, -1 when that reference had no arguments,
// else the count.  The count field is 16 bits wide and read as signed, so
// -1 is never taken for 65535.
int32_t recorded_argument_count(const Symbol *procedure);
void set_recorded_argument_count(Symbol *procedure, int32_t count);

