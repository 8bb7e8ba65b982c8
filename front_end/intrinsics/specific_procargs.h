// Specific intrinsic procedures passed as actual arguments for dummy
// procedures: whether the specific's own argument list fits the dummy
// procedure's interface.
#pragma once

struct Symbol;

// 1 when the specific intrinsic fits the dummy procedure (its argument
// count, the type of each argument, INTENT(IN)); 0 after the messages
// that say why not.
//
// The lists of the specifics' arguments are not compared yet: every
// specific intrinsic fits, without a message.
int check_specific_intrinsic_procarg(Symbol *dummy_procedure, Symbol *intrinsic);
