// The debug- and module-information reader: its process-wide settings.
#pragma once

#include <cstdint>

// Set once the header of the first information file has been read;
// cleared by main when every file is loaded.  Warnings are muted while set.
extern int32_t w_option;
