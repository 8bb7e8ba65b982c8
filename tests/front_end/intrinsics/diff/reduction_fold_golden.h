// The rows of reduction_fold_golden.inc (written by
// front_end/tools/make_reduction_fold_golden.py), read by the reduction
// folders' diff test and by the reduction cases' test through the
// intrinsic entry: the function, the type, kind, rank and extents of ARRAY,
// DIM, the MASK's form and words, ARRAY's words, gfortran's diagnostic
// code and the result's words.
#pragma once

#include <cstdint>

namespace reduction_fold_golden {

struct Golden_reduction {
    const char *function;
    char type;
    int kind;
    int rank;
    int64_t extent[3];
    int dim;
    int mask_form;  // 0 none, 1 scalar, 2 LOGICAL(4) array
    uint64_t mask[12];
    int n_in;
    uint64_t in[24];
    int diagnostic;
    int n_out;
    uint64_t out[24];
};
inline const Golden_reduction golden[] = {
#include "reduction_fold_golden.inc"
};

}  // namespace reduction_fold_golden
