// The end of a scope: its symbols are completed and checked as a whole,
// and the end-of-scope messages are printed sorted by name.  The work of
// program units and subprograms and the scans of contained procedures are
// in end_of_units.h.
#pragma once

// Ends the current scope and makes the enclosing one current (the global
// scope after a submodule).
void end_scope();
