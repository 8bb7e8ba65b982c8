// The arithmetic status of one fold and its messages: shared by the real
// and complex folding drivers.
#pragma once

#include <cstdint>

#include "arith/kernel_table.h"
#include "core/uindex.h"

struct Fold_state {
    int status = 1;
    bool underflow = false;
    bool subnormal = false;
    void note(int s)
    {
        status = s;
        if (s == 2) subnormal = true;
        if (s == 3) underflow = true;
    }
};

// How a driver names the operation in its messages.
enum Message_style {
    OPERATOR_OR_INTRINSIC,  // two operands: operator texts for generic 0, half expression texts
    REAL_WITH_INTEGER,      // as above without the half expression texts; overflow names the symbol
    COMPLEX_OPERATOR,       // operator texts only
    ONE_ARGUMENT,           // intrinsic texts with the table's name
    ONE_ARGUMENT_SYMBOL,    // intrinsic texts, overflow and invalid operand name the symbol
    TO_INTEGER              // no warnings; overflow and invalid operand name the symbol
};

// Reports the fold's outcome, sets the constant flag on success; 1 or 0.
int finish_fold(Inode result, const Kernel_table &table, const Fold_state &state, Message_style style);
// The element count of a result node: 1 for a scalar.
int64_t result_elements(Inode result);
// A new block of the result's full size, attached to the node.
unsigned char *attach_result_block(Inode result, int64_t n);
