// The checks of OPERATOR(op) and ASSIGNMENT(=) interfaces (interface
// blocks and type-bound generics), and the search for a user-defined
// derived-type input/output procedure among the modules a scope uses.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct Use_node;

// Reports every problem of every specific of the operator or assignment
// generic: the kind of procedure, the number and attributes of its
// arguments, a clash with an intrinsic operation or assignment, and two
// specifics that one reference could select.
void analyse_symbol_operator(Symbol *generic);
// Reports when S1 and S2 are ambiguous; `kind` is "OPERATOR" or
// "ASSIGNMENT", `op` the generic's name.
void check_opr_procs_for_ambiguity(const char *kind, const char *op, Symbol *s1, Symbol *s2);
// The specific (procedure or binding) of the defined input/output generic
// `name` whose first dummy accepts the type, found through the USE list;
// null when there is none.  Two different ones are reported (5650, 5651)
// and the first is kept.
Symbol *find_defio_in_use(Use_node *uses, Stringptr name, uint32_t type, uint32_t kind, uint32_t len);
