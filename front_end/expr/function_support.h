// What the evaluation of function references, defined operators and
// kind-suffixed literals leans on: finishing a reference to a function
// with or without an explicit interface, the rank and shape of an
// elemental reference, the specific of a defined operator, the text of a
// literal's kind, and the enquiry functions whose argument need not have a
// value.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// A reference to a function with an explicit interface: the reference
// node takes the function's CLASS and procedure-pointer-result marks; 1
// when the actual arguments agree with the interface.
int ev_explicit_fun(Inode reference, Symbol *function);
// A reference to a function without explicit interface: keyword arguments
// are refused (3123); the first reference records the argument count,
// later ones are checked against it (3124).  1 or 0.
int evfext(Inode reference, Symbol *function);
// The value (a keyword actual's value) of the actual associated with the
// procedure's first dummy: the first actual when it is positional, else the
// keyword actual naming that dummy; 0 when there is none (no dummies, no
// actuals, or an OPTIONAL first dummy left out).  A result of type class
// DT_AS_FIRST_ARGUMENT takes its type from this node.
Inode actual_of_first_dummy(const Symbol *procedure, Inode first_actual);
// The actual arguments of an elemental reference: 1 with the result rank
// in *rank (and the result shape in the reference node when it is an
// array), or 0 after a message.
int check_elemental_funref(Symbol *procedure, Inode reference, int32_t *rank);
// The specific procedure of a defined or extended operator, or null after
// 3795.
Symbol *resolve_operator(Symbol *op, Inode reference, Inode first_actual);
// The text of the kind of a kind-suffixed literal: the digits of a literal
// kind, or the name under which a named constant's symbol is visible in
// the current scope.
Stringptr kindspec(Inode kind);
// 1 for the enquiry functions whose argument need not have a value: the
// intrinsic type, shape and length enquiries and the IEEE_SUPPORT_
// enquiries of the intrinsic modules.
int nice_enquiry_function(const Symbol *procedure);
