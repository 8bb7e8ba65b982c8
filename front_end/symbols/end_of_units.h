// The end-of-scope work of program units (directly under the global scope,
// and submodules) and of subprograms (nested, and every non-nested scope),
// with the scans that settle references between contained procedures.
#pragma once

#include <unordered_map>
#include <vector>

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
// The module procedures of one module or submodule by name and by the
// names of their ENTRYs, read on the first scan and kept for the scans of
// all of them: scanning every module procedure of a module through one
// index takes time linear in the module's names.
struct Modproc_index {
    bool built = false;
    std::vector<Symbol *> order;  // the module procedures in list order
    std::unordered_map<Stringptr, std::vector<uint32_t>> places;
    std::unordered_map<Stringptr, std::vector<uint32_t>> entry_places;
};
// scan_modproc with the index shared by the scans of one module's
// procedures (parent the same for all of them).
void scan_modproc_indexed(Symbol *p, Symbol *parent, Modproc_index *index, Queued_message **queue);
// Records a possible statement-function definition of s.
void set_maybe_stmt_fn(Symptr s, Inode definition);
