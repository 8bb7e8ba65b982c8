// The rules on what a pure procedure may define and finalise: whether an
// expression designates a variable at all, the checks of a variable (or
// symbol) about to be defined, finalisation by impure FINAL subroutines
// (of an object, of a function result), and the rules on a pure unit's
// own entities.  The same definitions are reported as thread-safety
// faults when thread-safe code is asked for.
//
// Each caller decides when to call; the routines read the program-unit
// stack for the state of the unit being analysed (an empty stack is a
// unit that is neither pure nor a main program).
#pragma once

#include "core/uindex.h"

struct Scope;
struct Symbol;

// 1 when the expression designates a variable: a data object name, or an
// element, section, substring or component of one, a coindexed object, a
// function's name inside that function (its result) or inside one of its
// internal procedures.  On 0 the phrase of node_is_writable_condition that
// says why is stored through `why` when it is not null: "is not a
// variable", "is a subroutine", "is a function (not its result)", "is a
// module function" or "is an external function".
int node_is_variable(Inode node, const char **why);

// Checks a variable about to be defined in the context that the message
// number names (3826 assignment ... 3845 IOMSG=): a coindexed object
// defined in a pure unit is reported in that context's coindexed form;
// an associate name is followed to its selector; the base symbol goes to
// check_pure_symbol.  An associate name with no association record is
// the internal error "Could not find association on stack.".
void check_pure_variable(Inode node, int message);
// Reports message `message` for the symbol when defining it breaks the
// purity rules of current_pu (or, with thread_safe, the thread-safety
// rules); 1 when it reported.
int check_pure_symbol(Symbol *sym, int message);

// Reports finalisation by an impure FINAL subroutine of derived type
// `type`, of its parent types or of its components' types: of the entity
// (a local variable, an INTENT(OUT) dummy of `unit`, or a function whose
// result is finalised), of its subcomponent `component` (or of the entity
// itself when component is the entity), or of the object that `node`
// designates under an assignment or a DEALLOCATE statement (node 0 for
// none).  `unit` is the unit the messages name.
void check_type_for_final_purity(Symbol *entity, Symbol *component, Symbol *type, Symbol *unit, Inode node);
// The same for the result of the function reference `node` to `function`,
// in current_pu.
void report_impure_finalisation_of_funref(Symbol *function, Inode node);

// The rules on the entities of a pure unit's scope, or of a BLOCK
// construct inside one: a polymorphic ALLOCATABLE result, a result whose
// finalisation is impure, SAVEd locals, locals finalised impurely.
void analyse_pure_symbol_table(Scope *scope);
