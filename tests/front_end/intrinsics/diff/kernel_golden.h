// The rows of kernel_golden.inc and kernel_golden_half.inc (written by
// front_end/tools/make_intrinsic_kernel_golden.py), read by the kernel
// diff tests and by the rounding dispatch's: a function's single or double
// case (its kind, the argument words, gfortran's diagnostic code and
// result word), and a half case (the half argument, gfortran's REAL(4)
// result, the integer of FLOOR and CEILING, and that result rounded to
// half).
#pragma once

#include <cstdint>

namespace kernel_golden {

struct Golden_kernel {
    const char *name;
    int kind;
    uint64_t x, y;
    int diagnostic;
    uint64_t r;
};
inline const Golden_kernel golden[] = {
#include "kernel_golden.inc"
};

struct Golden_half {
    const char *name;
    uint32_t x;
    uint64_t y;
    int diagnostic;
    uint64_t single;
    uint32_t half;
};
inline const Golden_half golden_half[] = {
#include "kernel_golden_half.inc"
};

}  // namespace kernel_golden
