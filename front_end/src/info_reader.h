// The debug- and module-information reader: its process-wide settings.
#pragma once

#include <cstdint>

#include "uindex.h"

// Set once the header of the first information file has been read;
// cleared by main when every file is loaded.  Warnings are muted while set.
extern int32_t w_option;

// The derived types C_PTR and C_FUNPTR of ISO_C_BINDING, set when the
// reader loads them; 0 before.
extern Symptr c_ptr_symptr, c_funptr_symptr;
