// The record one evaluation of a function reference carries, and the steps
// of that evaluation kept in files of their own: the restrictions by
// context and evaluation mode, and the references made through a binding
// or a procedure pointer component.  Internal to the function-reference
// evaluation.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

struct Function_reference {
    Inode reference;     // the reference node (128 or 219)
    Inode designator;    // its first daughter
    Inode name;          // the node the actual arguments follow
    // What the designator names (for messages about bindings), and what is
    // invoked: a binding's procedure, a component's interface, the target
    // of a reference symbol.
    Symbol *designated;
    Symbol *procedure;
    // The object a NOPASS binding or a type-bound generic is invoked
    // through, and the object moved into the actual arguments as the
    // passed object (0 for none).
    Inode object;
    Inode passed;
    // The first specific of a type-bound generic when it is a binding.
    Symbol *first_binding;
    int recursive;
};

// The first actual argument: the node after the name node.
Inode first_actual_of(const Function_reference &f);

// The designator that is a component reference: the binding or component
// named and the procedure behind it, the passed object moved into the
// actual arguments, the polymorphic coindexed object.  -1 after a message
// given before anything moved (the evaluation ends at once), 0 after a
// message given once the object may have moved, 1 to go on.
int component_designator(Function_reference &f);
// A NOPASS binding invoked through an array object, and a type-bound
// generic whose first specific is one: 1, or 0 after the message.
int check_nopass_binding_object(const Function_reference &f);
int check_nopass_generic_object(const Function_reference &f);
// A reference through a procedure pointer component without an interface:
// the reference takes the designator's attributes, and each actual is
// checked as a procedure without explicit interface requires.
int evaluate_component_without_interface(const Function_reference &f);
// Puts a moved passed object back where it came from.
void restore_passed_object(Function_reference &f);

// The restrictions of the context (pure procedure, DO CONCURRENT,
// WORKSHARE) and of the evaluation mode: 1, or 0 after the message.
int check_reference_context(const Function_reference &f);
int check_reference_mode(const Function_reference &f, int mode);
