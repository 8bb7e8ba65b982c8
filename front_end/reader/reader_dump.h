// A stable text form of what the reader loaded: every scope in creation
// order and its symbols sorted by name, with class, type, kind, length,
// cdtype, storage class, access, intent, procedure kind, attribute words,
// array bounds and constant values.  Tests compare it with golden texts;
// it is also handy when tracing a load by hand.
#pragma once

#include <string>

std::string dump_loaded_scopes();
