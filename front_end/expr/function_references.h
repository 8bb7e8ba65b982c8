// Function references: the evaluation of a reference by the kind of the
// name it is made through, the restrictions by context and evaluation
// mode, and references through bindings and procedure pointer components.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// Evaluates the function reference (node type 128, or a resolved 219)
// whose actual arguments are evaluated; 1 when it is valid and typed.
int evfunc(Inode reference, int mode);
