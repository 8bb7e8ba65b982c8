// The rows of integer_fold_golden.inc (written by
// front_end/tools/make_integer_fold_golden.py), read by the INTEGER folder's
// diff test and by the MODULO case's: the function, the type and kind of
// its arguments, their words, gfortran's diagnostic code, whether it
// folded a value, and that value.
#pragma once

#include <cstdint>

namespace integer_fold_golden {

struct Golden_fold {
    const char *name;
    const char *type;
    uint64_t x0, x1, y0, y1;
    int diagnostic;
    int has_value;
    uint64_t r;
};
inline const Golden_fold golden[] = {
#include "integer_fold_golden.inc"
};

}  // namespace integer_fold_golden
