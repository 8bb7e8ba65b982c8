// References to procedures: the association of actual with dummy
// arguments through an explicit interface, the argument information of a
// procedure without one, and the choice of a generic's specific.
//
// These are the forms the expression evaluation calls today: an explicit
// interface accepts every reference without associating its arguments, the
// first reference of a procedure without explicit interface records only
// its argument count and later references agree with it, and no generic
// selects a specific.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct Symbol_cell;

// The argument count recorded for a procedure without explicit interface:
// 0 before its first reference, -1 when that reference had no arguments,
// else the count.  The count field is 16 bits wide and read as signed, so
// -1 is never taken for 65535.
int32_t recorded_argument_count(const Symbol *procedure);
void set_recorded_argument_count(Symbol *procedure, int32_t count);

// 1 when the actual arguments (the first, the others chained by next
// sibling) associate with the dummies and pass their checks.
int check_explicit_interface(Stringptr function_name, Symbol_cell *dummies, Inode first_actual,
                             int module_procedure_code);
// Records what the first reference implies (its argument count, -1 for
// none).
void make_implicit_interface(Symbol *procedure, int32_t count, Inode first_actual);
// 1 when a later reference agrees with what was recorded.
int check_implicit_interface(Symbol *procedure, Inode first_actual);
// The specific procedure the actual arguments select, or null.
Symbol *find_generic(Symbol *generic, Inode reference, Inode first_actual, int flag);
