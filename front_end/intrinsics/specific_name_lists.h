// The argument lists of the specific intrinsic names that may be passed
// for a dummy procedure or named as an interface: one list per shape of
// argument list, each entry a keyword and the argument's cdtype (a default
// kind of its type), and the lists chosen by intrinsic index.
#pragma once

#include <cstdint>

struct Specific_argument {
    const char *keyword;
    uint32_t cdtype;  // CD_INTEGER4, CD_REAL4, CD_REAL8, CD_COMPLEX4 or CD_CHARACTER
};

struct Specific_name_list {
    const Specific_argument *arguments;
    int32_t count;
};

extern const Specific_argument a1list[1], x1list[1], z1clist[1], aplist[2], yxlist[2], xylist[2],
    ablist[2], a1clist[1], x1clist[1], a1dlist[1], x1dlist[1], yxdlist[2], xydlist[2], daplist[2],
    dablist[2], a1ilist[1], xyilist[2], abilist[2], apilist[2], slist[1], sslist[2];

// The list of the specific name with this intrinsic index, or null when the
// name has none (it cannot be passed or named as an interface by its list).
const Specific_name_list *specific_name_list(int32_t intrinsic_index);

// The type class of an entry's cdtype: INTEGER, REAL, DOUBLE PRECISION,
// COMPLEX or CHARACTER.  The lists hold no other code; any other is an
// internal error.
uint32_t specific_argument_type(uint32_t cdtype);
