// The argument information of a procedure without explicit interface: what
// its first reference implies about each argument, recorded in the
// procedure, and the checks of each later reference against it.  The
// information-file reader writes the same records for a loaded procedure.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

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

// The element-sequence size of a record to which no size applies.
constexpr int64_t AA_NO_SIZE = 2147483647;

// Records what the first reference implies (count: the number of actuals,
// -1 for none; the actuals from first_actual by next sibling), reporting
// actuals that need an explicit interface.
void make_implicit_interface(Symbol *procedure, int32_t count, Inode first_actual);
// 1 when a later reference agrees with what was recorded (refining the
// records), 0 after an error.
int check_implicit_interface(Symbol *procedure, Inode first_actual);
