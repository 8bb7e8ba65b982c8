// The argument lists of the specific intrinsic names (declared with the
// other argument tables in intrinsics/arg_checks.h), chosen by intrinsic
// index for a specific name passed for a dummy procedure or named as an
// interface, and the type class of a list entry's cdtype.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "intrinsics/arg_checks.h"

struct Symbol;

struct Specific_name_list {
    const Specific_argument *arguments;
    int32_t count;
};

// The list of the specific name with this intrinsic index, or null when the
// name has none (it cannot be passed or named as an interface by its list).
const Specific_name_list *specific_name_list(int32_t intrinsic_index);

// The type class of an entry's cdtype: INTEGER, REAL, DOUBLE PRECISION,
// COMPLEX or CHARACTER.  The lists hold no other code; any other is an
// internal error.
uint32_t specific_argument_type(uint32_t cdtype);

// 1 when the actual is a bare name (not a keyword argument, not an
// expression) of an assumed-size array; *array is then its symbol.
bool names_assumed_size_array(Inode actual, Symbol **array);
