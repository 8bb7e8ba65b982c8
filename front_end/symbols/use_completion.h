// Completion of a USE statement: the names the scope met before the USE
// became visible are turned into references to the module's entities, or
// reported as clashes; and the NAMELIST step of the end of a scope.
#pragma once

#include "core/uindex.h"

struct Symbol;

// Completes the current scope's USE of module m (its Symptr, as use_module
// returns it); 0 is ignored.
void end_use_statement(Symptr m);
// Marks the objects of a NAMELIST group as referenced from an inner scope.
void iref_namelist_syms(Symbol *group);
