// State of the statement analysis.  Set and cleared by the analysis of the
// constructs it belongs to; between program units every field is at its
// initial value.

#include "statements/statement_context.h"

Shapeptr where_shape = 0;
int32_t passno = 0;
int32_t do_concurrent_nesting = 0;
