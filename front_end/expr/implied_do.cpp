// The stack of open array-constructor implied-DO loops (see the header).
#include "expr/implied_do.h"

Array_implied_do ac_ido_stack[ARRAY_IMPLIED_DO_DEPTH];
int32_t ac_ido_sp = 0;
