// Module use and submodules: use_module hangs a module on the current
// scope's USE list (loading it through the information-file reader when it
// is not yet known), the submodule openers, and the body of a separate
// module procedure.
#pragma once

#include "core/uindex.h"

// USE of module `name`; only 1 for a USE with an ONLY list; nature 0 none,
// 1 INTRINSIC, 2 NON_INTRINSIC (3, the reader's "either", is taken as 0).
// The module's Symptr, which is the handle use_list and end_use_statement
// take, or 0 after a message.
Symptr use_module(Stringptr name, int only, int nature);
// Opens a submodule scope under the global scope (parent 0: the parent is
// the ancestor module); the submodule's Symptr, or 0 after a message.
// old_submodule is for a submodule read from its information file.
Symptr old_submodule(Stringptr ancestor, Stringptr parent, Stringptr name);
Symptr new_submodule(Stringptr ancestor, Stringptr parent, Stringptr name);
// Names the scope just opened as the body of the separate module procedure
// `name` and gives it its interface.
Symptr isep_mp_subprogram(Stringptr name);
