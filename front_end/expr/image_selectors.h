// The specifiers of an image selector (see image_selectors.cpp).
#pragma once

#include "core/uindex.h"

// The STAT=, TEAM= or TEAM_NUMBER= specifier node and its expression,
// evaluated: 1 when acceptable, 0 after the one message of the first check
// that refuses it.
int ev_image_selector_specifier(Inode specifier, Inode value, int mode);
