/*
 * Defines the process-wide reader settings, all of which start at zero.
 */
#include "info_reader.h"

int32_t w_option = 0;
Symptr c_ptr_symptr = 0, c_funptr_symptr = 0;
