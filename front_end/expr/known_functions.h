// The functions of the intrinsic modules whose value is known at compile
// time: the IEEE support enquiries, C_SIZEOF, the compiler version and
// options.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// The compiler's options as a text, and its length, as the compiler's
// driver sets them; nothing in this system does, so they are the empty
// text of length 0.
extern const char *compiler_options;
extern int32_t compiler_options_len;

// The compiler-version text the version enquiry folds to.
extern const char *const compiler_version_text;

// Checks and, where the value is known, folds a reference (already typed
// from the procedure's declaration) to the procedure, one with an
// intrinsic-module procedure code other than KNOWN_AS_INTRINSIC, made
// through `generic` (the name the source used); 1 when valid, folded or
// not, 0 after an error.
int ev_known_function(Inode reference, Symbol *procedure, Symbol *generic, int mode);
