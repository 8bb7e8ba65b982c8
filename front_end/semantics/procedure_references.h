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

// The argument information of a procedure without explicit interface: one
// record per actual argument of its first reference, in argument order
// (the procedure's aainfo vector, which exists while its argument count is
// 1 or more and lives as long as the symbol).  Later references lower the
// character length and the element-sequence size, change the actual class
// and the type word, and set the not-definable flag.
struct aainfo {
    // The actual's length word (for a procedure actual the length word it
    // carries, possibly negative); 2147483647 for a negative length word of
    // an actual that is no procedure.
    int64_t chrlen;
    // The element-sequence size: the element count of an array actual
    // (2147483647 when its shape is not constant), the elements from an
    // array element to the end of its array, the length of a Hollerith
    // constant; not set for the other classes.
    int64_t asize;
    uint32_t kind;            // the actual's kind word
    uint32_t type;            // its type word (18 Hollerith, 25 CLASS(*) or TYPE(*))
    uint32_t actual_class : 8;  // AA_ classes
    uint32_t not_definable : 1; // node_is_writable said no
    uint32_t : 23;
};
static_assert(sizeof(aainfo) == 32, "an argument-information record is 32 bytes");

// Actual classes of an argument-information record.
enum : uint8_t {
    AA_SCALAR = 1,
    AA_ELEMENT_SEQUENCE = 2,  // an element of a contiguous array, or a Hollerith constant
    AA_ARRAY = 3,
    AA_PROCEDURE = 4,
    AA_LABEL = 5,
};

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
