// State the statement analysis keeps while it walks the statements of a
// program unit, for the checks it calls.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// The shape of the mask of the enclosing WHERE construct; 0 outside one.
extern Shapeptr where_shape;

// The pass of the statement analysis over a program unit (0: the
// declarations and statements are being read).
extern int32_t passno;
// The DO CONCURRENT constructs around the statement being analysed.
extern int32_t do_concurrent_nesting;
