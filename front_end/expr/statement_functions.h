// References to statement functions and the association of their actual
// arguments with the statement function's dummies.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// A statement-function reference (node type 129) met again.
int ev_sfref(Inode reference, int mode);
// Associates the actuals of the reference (node type 128, retyped 129)
// with the dummies of the statement function; 1 when they agree.
int associate_statement_function_arguments(Inode reference, Symbol *function, int mode);
