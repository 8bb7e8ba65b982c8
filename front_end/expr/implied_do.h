// The stack of open array-constructor implied-DO loops, which the
// evaluation of array constructors pushes and the evaluation of the loop
// variables' leaves reads.  Index 0 is the outermost loop; ac_ido_sp is the
// number of open loops (0 when none is open).
#pragma once

#include <cstddef>
#include <cstdint>

struct Symbol;

// One open loop (40 bytes): its variable, the current value, the end value
// and the step (words 0 and 1), and whether the current value is known
// (non-zero while it is).  At most 98 loops are open at once: the 99th is
// refused before it is pushed.
struct Array_implied_do {
    Symbol *variable;
    int64_t value;
    int64_t words[2];
    int32_t count;
    int32_t value_valid;
};
static_assert(sizeof(Array_implied_do) == 40, "an array-constructor implied-DO entry is 40 bytes");
static_assert(offsetof(Array_implied_do, value_valid) == 36, "the valid flag is at byte 36");

constexpr int ARRAY_IMPLIED_DO_DEPTH = 99;
extern Array_implied_do ac_ido_stack[ARRAY_IMPLIED_DO_DEPTH];
extern int32_t ac_ido_sp;
