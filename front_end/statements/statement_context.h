// State the statement analysis keeps while it walks the statements of a
// program unit, for the checks it calls.
#pragma once

#include "core/uindex.h"

// The shape of the mask of the enclosing WHERE construct; 0 outside one.
extern Shapeptr where_shape;
