// The layout of one instance of a parameterised derived type into its dtp
// vector: for every component, in declaration order after the parent's,
// its kind and cdtype, character length, bounds, element count and
// multipliers, default initial value, size and offset.
#pragma once

#include <cstdint>

struct Symbol;

// Fills `dtp`, started by establish_type_param_values for the instance
// (kpp, lpp) of `type`, and returns the offset just past the last
// component (not rounded to the type's alignment), or -1 when it cannot be
// computed.  `init` is the address of the vector's image pointer, or null.
int64_t recursive_create_dtp_vector(Symbol *type, uint32_t kpp, uint32_t lpp, int64_t *dtp, uint8_t **init);
