// References whose meaning is settled when they are evaluated (see
// special_nodes.cpp).
#pragma once

#include "core/uindex.h"

// The reference name(list): retyped as a function reference, a structure
// constructor or an array element by its name's entity, then evaluated as
// that; what that evaluation returns.
int ev_deferred_reference(Inode reference, int mode);
