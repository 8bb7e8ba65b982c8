// Procedure pointer assignment and initialisation: whether a procedure may
// become the target of a procedure pointer, in a pointer assignment
// (pointer => target) and in the initial target of a PROCEDURE statement.
//
// The check runs in three phases over one working record: the pointer and
// the target are found, targets that cannot be pointed at are refused and
// the two interfaces chosen (procedure_pointer_targets.cpp); the results
// are compared (procedure_pointer_results.cpp); the dummy arguments are
// compared, or the explicit side's checked when only one interface is
// explicit (procedure_pointer_arguments.cpp).  Each failure is an Error
// that ends the check, except where a phase says otherwise.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Checks pointer => target.  `lhs` is the pointer's node (a name leaf or a
// component reference) or 0 for an initial target, whose pointer is then
// `pointer`; `rhs` is the evaluated target.  Reports its own messages.
void check_proc_pointer_assignment(Inode lhs, Inode rhs, Symbol *pointer);

// Checks the initial targets of the entities of a PROCEDURE statement,
// from `first_entity` along its siblings: each entity with an initial
// target (N_INIT_POINTER: the pointer's name leaf, then the target).
void analyse_procedure_stmt_initial_procptr(Inode first_entity);

// The working record the phases share.
struct Procptr_assignment {
    Inode lhs;                  // 0 for an initial target
    Inode rhs;
    Symbol *pointer;            // the procedure pointer assigned to
    Stringptr pointer_text;     // how messages name it
    Symbol *pointer_interface;
    int pointer_explicit;
    Symbol *target;             // the symbol the target names; null for a
                                // reference to a function returning a pointer
    Stringptr target_text;
    Symbol *target_interface;
    int target_explicit;
    // The result types compared: type class, kind word, length word.
    uint32_t pt;
    int32_t pk, pl;
    uint32_t tt;
    int32_t tk, tl;
};

// The result phase: 1 when the argument phase follows, 0 when a message
// ended the check.
int check_procptr_results(Procptr_assignment &a);
// The argument phase.
void check_procptr_arguments(Procptr_assignment &a);

// The dummy list, the number of dummies (the 16-bit signed count) and
// BIND(C) of a procedure or ENTRY; nothing for other symbols.
struct Symbol_cell;
Symbol_cell *procptr_dummies(const Symbol *s);
int procptr_dummy_count(const Symbol *s);
int procptr_has_bind_c(const Symbol *s);
