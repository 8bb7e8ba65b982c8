// Defined assignment: the type-bound ASSIGNMENT(=) binding that fits an
// assignment statement, and the checks of the call of the chosen
// subroutine or binding with the rewrite of the statement into a defined
// assignment statement.
#pragma once

#include "core/uindex.h"

struct Symbol;

// The specific binding of a type-bound ASSIGNMENT(=) that accepts the two
// sides (evaluated; `rhs` is the next sibling of `lhs`): the left side's
// type is asked first, then the right side's.  Two different bindings of
// different names are reported (4588) and the left side's is kept.  Null
// when neither type has one that fits.
Symbol *find_tb_assignment(Inode lhs, Inode rhs);

// Checks the call of `called` (a subroutine or a type-bound binding; null:
// nothing is done) for the assignment statement `statement` whose variable
// is `lhs`, and rewrites the statement into a defined assignment statement
// whose first daughter names `called`.  With `matched` not 0 the arguments
// have been checked already and are not checked again.  A recursion or
// purity fault ends it with the statement left as it was.
void overload_asgn(Inode statement, Inode lhs, Symbol *called, int matched);
