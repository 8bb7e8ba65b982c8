// The program unit under analysis and the units enclosing it (the
// program-unit stack), the purity of procedures and of references to them,
// dependence between items, per-thread copies of THREADPRIVATE variables,
// the procedures named by the mismatch-warning setting, and the implicit
// type of an external function not yet typed.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Scope;
struct Symbol;

// The program unit whose entities are being analysed, or null.  Pushing
// and popping the stack make it the unit on top; the information-file
// reader also sets it by itself, around the analysis of a loaded length
// expression, with the stack left empty.
extern Symbol *current_pu;

// The program-unit stack: the units being analysed, innermost on top
// (entries 0 to sp), with the scope of each and whether it is a pure
// procedure.  sp is -1 while the stack is empty; saved_current_scope
// is the scope that was current when the first unit was pushed.
constexpr int PU_STACK_ENTRIES = 20;
extern Symbol *pus[PU_STACK_ENTRIES];
extern Scope *puscope[PU_STACK_ENTRIES];
extern int32_t ispure[PU_STACK_ENTRIES];
extern int32_t sp;
extern Scope *saved_current_scope;

// Pushes the unit and makes it and its scope current; returns the scope.
// A 21st entry is the internal error "pus overflow".
Scope *push_current_pu(Symbol *unit);
// Pops the top entry; the entry below (or, from the last entry, the scope
// saved at the first push and no unit) becomes current.  Returns the new
// current scope.  "pus underflow" on an empty stack.
Scope *pop_current_pu();
// Empties the stack: no unit, the stack as at start-up.
void reset_pu_stack();

// Re-enters the unit in the top entry at the start of an analysis pass
// (the top entry is replaced; the stack must hold it): makes the unit and
// its scope current and records whether it is pure, then checks, once per
// scope, the modules its USE list names (a module that had errors, the
// features of IEEE_FEATURES that the target does not support), and that an
// internal procedure of a pure host is pure.
void enter_pu(Symptr unit);
// Gives the entities the definition of the statement function `sf`
// (which is referenced from a contained procedure) references the
// internally referenced attribute, and lists them on the current unit's
// internal-reference lists.
void promulgate_ireffed(Inode node, Symbol *sf);

// current_pu, or the topmost unit on the stack; "Not within any pu?"
// when there is none.
Symbol *current_subprogram();
// 1 when the unit is on the stack.
int currently_within(const Symbol *unit);

// 1 when the procedure is not pure: intrinsic functions, MVBITS and
// MOVE_ALLOC are pure; another procedure without PURE or ELEMENTAL is
// pure when its interface is.
int not_pure(Symbol *procedure);
// The procedure a reference (function, statement-function, generic or
// type-bound reference, defined operation or assignment) calls when it is
// impure, else null.  The interface of a procedure is not consulted.
Symbol *impure_procref(Inode reference);
// 1 when the expression references an impure function.
int impure_function_in_expr(Inode expression);
// The procedure a procedure designator denotes (through a reference to
// NULL, its argument).  A reference to NULL without an argument denotes
// no procedure: null.
Symbol *function_symbol_from_tree(Inode designator);

// One pair of the dependence list: `item` depends on `depends_on`.
struct Dependence_cell {
    uint32_t item;
    uint32_t depends_on;
    Dependence_cell *next;
};
// 1 when a depends on b directly or through a chain of pairs.
int dependent_on(uint32_t a, uint32_t b, const Dependence_cell *list);

// Turns s into the per-thread copy of the THREADPRIVATE variable `model`
// in the scope, and records the replacement on the scope's list.
void munge_threadprivate(Scope *scope, Symbol *s, Symbol *model);

// 1 for an external procedure known by its references (or one whose
// interface is a specific intrinsic) named in the mismatch-warning list.
int symbol_is_wmismatched(const Symbol *s);

// The implicit type of an external procedure known by its references that
// has no type yet (type 8, no explicit type): sets *type and *kind and
// returns 1; otherwise 0 and they are left.
int get_symbol_implicit_type(const Symbol *s, uint32_t *type, int32_t *kind);
// The same for a name leaf while *type is 8: 1 (also when the symbol does
// not qualify); 0 for another node or another type.
int get_node_implicit_type(Inode node, uint32_t *type, int32_t *kind);
// 1 for an external procedure known by its references, of no type yet,
// whose implicit type is CHARACTER.
int is_symbol_implicit_char(const Symbol *s);
