// The functions of the intrinsic modules whose value is known at compile
// time: the IEEE support enquiries, C_SIZEOF, the compiler version and
// options.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Checks and, where the value is known, folds a reference to the
// procedure (one with an intrinsic-module procedure code); 1 when valid.
int ev_known_function(Inode reference, Symbol *procedure, int mode);
