// Types, kinds and constant values: the default kinds.
#pragma once

#include <cstdint>

// cdtype codes of the default kinds, and their KIND numbers; set when the
// first information file fixes the kind settings.
extern int32_t default_integer, default_real, default_double, default_logical, default_complex,
    default_dcomplex;
extern int32_t default_integer_kind, default_real_kind, default_double_kind, default_logical_kind;
