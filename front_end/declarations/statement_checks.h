// Checks of single constructs that the declaration and statement analysis
// call.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// 1 when the FORALL or DO CONCURRENT limit or step expression uses none of
// the indices of its own header (the last n entries of forall_index),
// except as an argument of a function reference whose value is constant;
// otherwise 0 after message 3545 ("$C index $S referred to in same
// concurrent-control-list") with the construct text.
int traverse_check_forall_limit(const char *text, Inode expression, int32_t n);
