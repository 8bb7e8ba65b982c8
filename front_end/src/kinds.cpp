#include "kinds.h"

// Initial values; the first information file read may change them.
int32_t default_integer = 3, default_real = 4, default_double = 5, default_logical = 7,
        default_complex = 8, default_dcomplex = 9;
int32_t default_integer_kind = 4, default_real_kind = 4, default_double_kind = 8,
        default_logical_kind = 4;
