// Compile-time contiguity of an array designator or array-valued
// expression, in the form that stands until the intrinsic argument
// checkers are built.
#pragma once

#include "core/uindex.h"

// 1 when the contiguity of the array node is known without running the
// program, with 1 (contiguous) or 0 (not contiguous) stored through
// `contiguous`; 0 when it cannot be decided, and then nothing is stored.
//
// Nothing is decided yet: every node answers 0 and `contiguous` is left
// as it was, so the callers take their "cannot be decided" branch.
int set_known_contiguous(Inode node, int *contiguous);

// For tests only: when set, set_known_contiguous answers what it says, so
// that the callers' branches for a known answer can be exercised before
// the real decision stands.  Null by default; nothing in the system sets
// it.
using Known_contiguity = int (*)(Inode node, int *contiguous);
extern Known_contiguity known_contiguity_for_tests;
