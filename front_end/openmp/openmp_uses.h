// The OpenMP data-sharing model's record of the variables and procedures
// used inside open OpenMP regions.  This system analyses no OpenMP
// directive, so no region is ever open: the counts stay 0 and a use is
// returned from at once.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// How a variable is used, as the expression evaluation reports it.
enum : int {
    OMP_USE_ORDINARY = 0,        // an ordinary use (also a function result)
    OMP_USE_IMPLIED_DO = 2,      // the index of a DATA or array-constructor implied DO
    OMP_USE_ATOMIC_OPERAND = 3,  // the first daughter of an OpenMP atomic-update node
};

// The open OpenMP regions, and those of them of a PARALLEL kind.
extern int32_t OpenMP_region_nesting;
extern int32_t OpenMP_parallel_nesting;
// The directive node of the enclosing WORKSHARE region; 0 outside one.
extern Inode OpenMP_workshare_region_node;

// Records a use of the variable (or of the procedure) in the open regions.
void OpenMP_use_variable(Symbol *variable, int use_mode);
void OpenMP_use_procedure(Symbol *procedure);
