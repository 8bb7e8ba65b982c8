// The evaluators of the constructs this system does not evaluate yet.
//
// Each stands in for the evaluator of one construct under the name that
// evaluator has: it reports the Remark "R: <construct> is not evaluated
// yet" (class 19, which counts no error and is not written at the fixed
// settings) and returns 0, so that the walk of the expression stops there
// without an error.  On the debugger's road (the lengths of loaded
// procedures) such a stop is silent: the tree stays as far as it was
// evaluated.  An evaluator that lands replaces its stand-in here.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// The Remark for the construct named, then 0.
int not_evaluated_yet(const char *construct);

// The evaluators that replace stand-ins declare them in their own
// headers.
#include "expr/function_references.h"
#include "expr/statement_functions.h"
#include "expr/user_operators.h"
