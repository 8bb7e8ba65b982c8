// Literal constants: the texts of logical, integer, real and BOZ literals
// turned into values.  Each converter reports a malformed or unrepresentable
// literal with a numbered message and tells its caller whether the value
// may be used; the caller stores it.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "zunf90.h"

// 1 for ".TRUE.", 0 for ".FALSE.", -1 for any other text.
int32_t evall(Stringptr text);
// A signed decimal integer: 1 with the value, or 0 with the value 0 after
// message 3025.
int32_t evali_s(Stringptr text, int64_t *value);
int64_t evali(Stringptr text);
// A real literal as a double, or as a double-double: 1 on success (with a
// warning or not), 0 after an error.
int32_t evald(Stringptr text, double *value);
int32_t evaldd(Stringptr text, DDReal *value);
// A BOZ literal (base letter, then digits): 1 with the value, or 0 with the
// value 0 after message 3033.
int32_t evalboz(Stringptr text, uint64_t *value);
