// Components of derived types, array and co-array bounds, explicit
// character lengths and byte counts, and COMMON membership.
#pragma once

#include <cstdint>

#include "core/type_spec.h"
#include "core/uindex.h"

Symptr new_component(Stringptr name);
Symptr new_proc_component(Stringptr name);
void set_component(Symptr c, const Type_spec &spec, int dimensions, int pointer, int allocatable);
void set_array_dimensions(Symptr s, int dimensions, int array_flag);
void set_coarray_dimensions(Symptr s, int corank, int coarray_flag);
void set_override_chrlen(Symptr s, int64_t len);
void addto_common(Symptr s, Symptr block);

// set_component with the CLASS bit held for its duration, then CLASS
// recorded with eeflag.
void poly_component(Symptr c, const Type_spec &spec, int dimensions, int pointer, int allocatable);
