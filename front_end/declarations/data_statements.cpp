// The DATA statement state (see the header): empty, as it stays.
#include "declarations/data_statements.h"

Data_implied_do did_stack[DATA_IMPLIED_DO_DEPTH];
int32_t did_sp = 0;
int32_t in_data_statement = 0;
