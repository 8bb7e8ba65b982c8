// The association of a reference's actual arguments with the dummies of an
// explicit interface, by position and then by keyword, and the check of
// each actual against its dummy.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct Symbol_cell;

// 1 when the actual arguments (the first, the others chained by next
// sibling; 0 for none) associate with the dummies and every pair passes
// its checks; 0 after the first message of class Error.  `function_name`
// is the name the messages give; `module_procedure_code` the referenced
// procedure's intrinsic-module procedure code, or 0.
int check_explicit_interface(Stringptr function_name, Symbol_cell *dummies, Inode first_actual,
                             int module_procedure_code);

// Checks the actual (a keyword actual's value, or the actual itself)
// against the dummy it is associated with at 1-based `position`; 1 when
// it is accepted, 0 after its message.
int check_argument(int32_t position, Symbol *dummy, Inode actual, Stringptr function_name,
                   int module_procedure_code);
