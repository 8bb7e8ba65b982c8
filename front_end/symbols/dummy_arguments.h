// What a subprogram's heading and its declarations say about its
// interface: dummy arguments (alternate returns included), RESULT
// variables, initial values, ASSIGNed labels and PROCEDURE(...) interfaces.
// Called with current_scope the subprogram's (or ENTRY's) scope, or the
// derived-type definition for components.
#pragma once

#include "core/uindex.h"

struct Symbol_cell;

// Appends a dummy argument; 0 when the name could not be entered.
Symptr new_dummy_arg(Stringptr name);
// A "*" of a subroutine's argument list: the label "*n".
Symptr alternate_return();
// The RESULT(r) clause of the current function or ENTRY.
void declare_result(Symptr r);
// ASSIGN label TO v: the label's new cell, or the cell after it when it
// was already listed.
Symbol_cell *set_assign_value(Symptr v, Symptr label);
// The initial value (or default initialisation, or definition) of s.
void set_initial_value(Symptr s, Inode value);
// PROCEDURE(i) for p.
void set_interface_name(Symptr p, Symptr i);
