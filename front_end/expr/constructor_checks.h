// The stages of the check of one structure-constructor value that look at
// what the value refers to: the targets of pointer components and the
// rules of pure procedures, the values of procedure pointer components
// with their result characteristics, and the comparison of their dummy
// arguments.  Private to the expression folder.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct constructor_context;

// The KIND, LEN and cdtype a component has in one constructor (a component
// of a parameterised type can depend on the constructor's parameters).
struct Resolved_component {
    int32_t kind;
    int32_t len;
    uint32_t cdtype;
};

// How a stage ends: the value is refused (its message given), accepted at
// once, or the remaining checks follow.
enum class Stage { reject, accept, go_on };

// A reference to the intrinsic function NULL (a function reference whose
// first daughter names it), with or without arguments.
bool is_null_function_reference(Inode value);
// The symbol a name leaf is bound to, references of every kind followed.
Symbol *bound_entity(Inode leaf);

// The target of a POINTER data component: go_on or reject.
Stage check_pointer_component_target(const constructor_context *context, Symbol *component, Inode value);
// The rules of pure procedures on a value for a pointer component or for a
// component with a pointer subcomponent: go_on or reject.
Stage check_pure_component_value(const constructor_context *context, Symbol *component, Inode value);

// A value for a procedure pointer component: reject, accept (a NULL
// reference) or go_on.
Stage check_procedure_component_value(const constructor_context *context, Symbol *component, Inode value,
                                      const Resolved_component &resolved);
// Whether a procedure name keeps a constant constructor constant.
bool procedure_target_keeps_constant(const constructor_context *context, Symbol *value_symbol);
// Compares the dummy arguments of the component's interface and of the
// value's procedure pair by pair, reporting each mismatch; the value is
// never refused here.
void compare_procedure_component_dummies(const Symbol *type, const Symbol *component, const Symbol *interface,
                                         const Symbol *value_procedure, Stringptr value_name);
