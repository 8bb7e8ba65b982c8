// Substrings of character designators (see substrings.cpp).
#pragma once

#include "core/uindex.h"

// The substring node: parent and range evaluated before.  1 when the node
// is complete, 0 after an error was reported (3146, 3147 to 3150, 4876 to
// 4879), or what the evaluation of a rebuilt component section returns.
int evsubstr(Inode substring, int mode);
