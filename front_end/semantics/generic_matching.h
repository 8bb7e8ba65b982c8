// The matching of a reference's actual arguments against the dummies of
// one specific procedure, the choice among the specifics of one generic,
// and the search for a generic through the modules a scope uses (with
// renames, ONLY lists and PRIVATE entities).  The walk through the scopes
// of a reference, the fallback to an intrinsic of the same name and the
// message when nothing matches are generic resolution's
// (generic_resolution.h).
//
// An actual argument list is the chain of argument nodes linked by next
// sibling from the first actual: a keyword argument is a node of type 170
// over the keyword leaf and the value, an alternate-return actual a label
// leaf (127).  A dummy list is the chain of cells of a procedure's dummies
// in declaration order; a dummy of class 1 is an alternate return "*".
//
// Only two messages are given here, both Errors that let the analysis go
// on with the earlier specific: 3931 (a NULL without MOLD selects two
// specifics) and 3793 (two different specifics reached through USE).
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Queued_message;
struct Scope;
struct Symbol;
struct Symbol_cell;
struct Use_node;

// The rank of the first actual of nonzero rank (of a keyword argument's
// value), 0 when every actual is a scalar.
int first_array_arg_rank(Inode first_actual);
// 1 when the actual may be associated with the dummy in a reference to
// this specific; `elemental_rank` is the rank of an elemental reference
// (0 for none).
int specific_argument_matches(Symbol *dummy, Inode actual, int elemental_rank);
// 1 when the whole actual list matches the dummy list, positionally and
// then by keyword.
int specific_procedure_matches(Symbol_cell *dummies, Inode first_actual, int elemental_rank);
// The specific of the generic that the reference selects, or null.  A
// non-elemental match wins over elemental ones; among non-elemental
// matches the first in list order, among elemental ones the last.
Symbol *search_one_generic(Symbol *generic, Inode reference, Inode first_actual, int elemental_rank);
// The specific selected through the generics of the name visible through
// the USE list (and through the used modules' own USE lists), or null;
// `searched` is the generic already searched, which is not searched again.
Symbol *find_generic_in_use(Symbol *searched, Use_node *uses, Stringptr name, Inode reference,
                            Inode first_actual, int elemental_rank);
// The procedure a specific of a generic designates: a binding's bound
// procedure (its interface when it has none), any other specific through
// its reference links.
Symbol *procedure_of_specific(Symbol *specific);
// Whether the search for a name through a used module goes on through the
// module's own USE lists: not when the name (as the module knows it) is
// PRIVATE there, explicitly or by the module's default.  `visible_here` is
// set when the module itself gave a symbol of that name.
bool use_search_goes_deeper(Scope *module, Stringptr module_name, bool visible_here);

// The defined operator visible from the program unit under analysis, or
// null (also when no unit is under analysis).
Symbol *find_extended_operator(Stringptr name);
// Queues (or, without a queue, reports) the note that an intrinsic outside
// the standard, or a specific intrinsic name, was used.
void check_for_extension_intrinsic(Queued_message **queue, Symbol *intrinsic);
