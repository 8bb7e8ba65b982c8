// Function references made through a generic name: the choice of the
// specific, the checks against it, the result, and the resolved form 219.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Evaluates the reference (128 or 219) through the generic (or an
// intrinsic that a generic extends; ignored for a 219); 1 when valid.
int evfgen(Inode reference, Symbol *generic, int mode);
