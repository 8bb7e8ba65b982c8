// The end-of-scope work of program units (directly under the global scope,
// and submodules) and of subprograms (nested, and every non-nested scope),
// with the scans that settle references between contained procedures.
#pragma once

#include "core/uindex.h"

struct Symbol;
struct Symbol_cell;
struct Queued_message;

// Both leave current_scope as it was.
void end_programunit_scope();
void end_subprogram_scope();
// Settles, in procedure p's scope, its references to sibling internal
// procedures and to module procedures, and completes its procedures.
// A null queue reports at once.
void scan_internal(Symbol *p, Symbol_cell *siblings, Symbol_cell *modprocs,
                   Queued_message **queue);
// scan_internal for a module procedure and each of its internal procedures,
// then the unclassified names of their scopes.  parent is the module or
// submodule symbol.
void scan_modproc(Symbol *p, Symbol *parent, Queued_message **queue);
// Records a possible statement-function definition of s.
void set_maybe_stmt_fn(Symptr s, Inode definition);
