// The OpenMP use record.  No directive opens a region in this system, so
// both routines have nothing to record: a use outside every region is
// governed by the ordinary rules alone.
#include "openmp/openmp_uses.h"

int32_t OpenMP_region_nesting = 0;
Inode OpenMP_workshare_region_node = 0;
int32_t OpenMP_parallel_nesting = 0;

void OpenMP_use_variable(Symbol *, int) {}

void OpenMP_use_procedure(Symbol *) {}
