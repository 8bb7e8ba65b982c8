// The state of the DATA statement analysis that the expression evaluation
// reads: whether a DATA statement is being analysed, and the stack of its
// open implied-DO loops.  This system analyses no DATA statement, so the
// stack stays empty and the flag 0; they are here so that the evaluation
// of variables and implied-DO variables reads them as the compiler does.
#pragma once

#include <cstdint>

struct Symbol;

// One open DATA implied-DO loop (40 bytes): its variable, the current
// value, the end and the step, and the first item of its list.
struct Data_implied_do {
    Symbol *variable;
    int64_t value;
    int64_t end;
    int64_t step;
    void *first_item;
};
static_assert(sizeof(Data_implied_do) == 40, "a DATA implied-DO entry is 40 bytes");

// The open loops, outermost at index 0, and their number.
constexpr int DATA_IMPLIED_DO_DEPTH = 64;
extern Data_implied_do did_stack[DATA_IMPLIED_DO_DEPTH];
extern int32_t did_sp;

// Non-zero while a DATA statement is analysed.
extern int32_t in_data_statement;
