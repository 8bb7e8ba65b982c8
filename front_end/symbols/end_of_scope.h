// The end of a scope: its symbols are completed and checked as a whole,
// and the end-of-scope messages are printed sorted by name.  The work of
// program units and subprograms and the scans of contained procedures are
// in end_of_units.h.
#pragma once

struct Symbol;
struct Queued_message;

// Ends the current scope and makes the enclosing one current (the global
// scope after a submodule).
void end_scope();

// The per-symbol steps that the end of a module, of a program unit and of a
// subprogram share.  Each queues its message on the queue (at once with a
// null queue).

// A generic declared in the current scope without any specific procedure:
// 1929 (ASSIGNMENT(=)), 1930 (an operator) or 1931 (a name), Warnings.
void check_generic_has_specifics(Symbol *g, Queued_message **queue);
// A generic whose specific procedure of the same name is not in its set:
// 1847.  Returns 1 when it reported.
int check_generic_specific_in_set(Symbol *g, Queued_message **queue);
// A reference (class 19) or MODULE PROCEDURE name (class 20): 1123 for a
// MODULE PROCEDURE name without a target; otherwise a target entity (class
// 13 or above) gives the reference its type, KIND, LEN, array information
// and attribute word.
void complete_reference(Symbol *r, Queued_message **queue);
// A procedure of kind 12 (named by a generic or a binding, never defined):
// an intrinsic becomes kind 6; one named by a binding gives 1657; any other
// goes back to kind 0.
void settle_pending_procedure(Symbol *p, Queued_message **queue);
// A label used but never defined: 1150.  An alternate-return label ("*n")
// only stands for a dummy argument and is never defined.
void check_label_defined(Symbol *l, Queued_message **queue);
// A procedure of kind 1, 2, 4 or 6, or of kind 10 that is not a dummy,
// whose name is also a COMMON block visible in the current scope: 1151.
void check_procedure_common_clash(Symbol *p, Queued_message **queue);
